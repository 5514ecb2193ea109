/*
 * Lists the recovered items whose return was forecast for a period, with a count per type, in one
 * report. The three lists depend on each other from top to bottom: regionals narrow the
 * administrative branches, and both narrow the branches, so a change above rebuilds what is below.
 * On the button the marks are copied into the key lists, and Filtros turns them into the same
 * WHERE for both queries, which keeps the detail and the summary in step.
 */
#include "reports/ufrmImpItensRecuperados.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Moldura receives the two date edits, so the class must declare them before it, whatever the
// order written here.
TfrmImpItensRecuperados::TfrmImpItensRecuperados(QWidget *parent)
    : TfrmSimples(parent), lsvRegional(TMolduraRelatorio::ListaDeMarcar(this, "lsvRegional")),
      clbFilialAdm(TMolduraRelatorio::ListaDeMarcar(this, "clbFilialAdm")),
      ChbMarcaDesmarcaRegional(
          TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaRegional", "Marca/desmarca todos")),
      chkFilialAdm(TMolduraRelatorio::CaixaDeMarcar(this, "chkFilialAdm", "Marca/desmarca todos")),
      lsvFilial(TMolduraRelatorio::ListaDeFiliais(this, "lsvFilial")),
      ChbMarcaDesmarcaFilial(
          TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaFilial", "Marca/desmarca todos")),
      EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")),
      btnVisualiza(new QPushButton("&Visualiza", this)), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1), qryResumo(DM->ADOConnection1),
      Moldura("ItensRecuperados.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Itens Recuperados");
    btnVisualiza->setObjectName("btnVisualiza");

    auto *layout = new QVBoxLayout(this);
    // Each list is stacked between its label and its mark-all box. The lists are handled as plain
    // QWidget pointers, since only their place matters here.
    for (const auto &[rotulo, lista, caixa] :
         {std::tuple<const char *, QWidget *, QCheckBox *>{"Regional", lsvRegional, ChbMarcaDesmarcaRegional},
          {"Filial Administrativa", clbFilialAdm, chkFilialAdm},
          {"Filial", lsvFilial, ChbMarcaDesmarcaFilial}}) {
        layout->addWidget(new QLabel(rotulo, this));
        layout->addWidget(lista, 1);
        layout->addWidget(caixa);
    }
    layout->addWidget(new QLabel("Previsão de Devoluções", this));
    auto *periodo = Moldura.LinhaDoPeriodo(this, "De:");
    periodo->addWidget(btnVisualiza);
    layout->addLayout(periodo);

    connect(lsvRegional, &QListWidget::itemChanged, this, [this] { lsvRegionalClickCheck(); });
    // `clicked` comes from the user's click and not from setChecked, so setting the box in code
    // would not mark the list. The lists below are rebuilt here once all the regionals have their
    // new mark.
    connect(ChbMarcaDesmarcaRegional, &QCheckBox::clicked, this, [this](bool marcado) {
        TMolduraRelatorio::MarcaTodos(lsvRegional, marcado);
        lsvRegionalClickCheck();
    });
    // Unlike in the "Comparativo" form, marking an administrative branch does narrow the branches.
    connect(clbFilialAdm, &QListWidget::itemChanged, this, [this] { MontaFilial(); });
    connect(chkFilialAdm, &QCheckBox::clicked, this, [this](bool marcado) {
        TMolduraRelatorio::MarcaTodos(clbFilialAdm, marcado);
        MontaFilial();
    });
    // Nothing depends on the branches, so there is no list to rebuild.
    connect(ChbMarcaDesmarcaFilial, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(lsvFilial, marcado); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpItensRecuperados::FormShow()
{
    // From the top down, as each list is built from the marks of those above it.
    MontaRegional();
    MontaFilialAdm();
    MontaFilial();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, Local->DataServidor().date());
    lsvRegional->setFocus();
}

bool TfrmImpItensRecuperados::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpItensRecuperados::lsvRegionalClickCheck()
{
    // The administrative branches first: MontaFilial reads their marks, and those of the old list
    // must be gone by then.
    MontaFilialAdm();
    MontaFilial();
}

void TfrmImpItensRecuperados::MontaRegional()
{
    TMolduraRelatorio::MontaClbRegionais(lsvRegional, qryDados);
}

void TfrmImpItensRecuperados::MontaFilialAdm()
{
    // The marks are read straight from the list; the key members change only on the button, so
    // they keep describing the last report asked for.
    TMolduraRelatorio::MontaClbFiliaisAdm(clbFilialAdm, TMolduraRelatorio::ChavesMarcadas(lsvRegional),
                                          qryDados);
}

void TfrmImpItensRecuperados::MontaFilial()
{
    TMolduraRelatorio::MontaLsvFiliais(lsvFilial, TMolduraRelatorio::ChavesMarcadas(lsvRegional),
                                       TMolduraRelatorio::ChavesMarcadas(clbFilialAdm), qryDados);
}

void TfrmImpItensRecuperados::btnVisualizaClick()
{
    // Filtros reads these members and not the lists, so they have to be filled before either query
    // is built. They are updated even when the period is then refused, but no query runs in that
    // case.
    idFilial = TMolduraRelatorio::ChavesMarcadas(lsvFilial);
    idRegional = TMolduraRelatorio::ChavesMarcadas(lsvRegional);
    idFilialAdm = TMolduraRelatorio::ChavesMarcadas(clbFilialAdm);
    if (!Moldura.ValidaPeriodo())
        return;
    MontaRelatorio();
    MontaResumo();
    // Removes what an earlier preview bound, so that the report sees only the datasets of this
    // one.
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    frxReport1.setDataset("Resumo", qryResumo.dataset());
    Moldura.Visualiza(frxReport1, {});
}

// Returns the filter text and adds its values to the caller's parameters, so text and parameters
// must go to the same query. The leading space separates it from the table hint before it.
QString TfrmImpItensRecuperados::Filtros(db::Params &Parametros) const
{
    // The period is always there, which lets each further filter start with " AND ".
    QString sql = " WHERE " + Moldura.ClausulaPeriodo("I.dtPrevisaoDevolucao", Parametros);
    const std::tuple<const char *, const QList<int> &, const char *> filtros[] = {
        {"I.idRegional", idRegional, "idRegional"},
        {"I.idFilialAdministrativa", idFilialAdm, "idFilialAdm"},
        {"I.idFilial", idFilial, "idFilial"}};
    // An empty list adds nothing and so restricts nothing; each column passes a prefix of its own
    // for its parameters.
    for (const auto &[coluna, chaves, prefixo] : filtros)
        if (!chaves.isEmpty())
            sql += " AND " + TMolduraRelatorio::ClausulaIn(coluna, chaves, prefixo, Parametros);
    return sql;
}

void TfrmImpItensRecuperados::MontaRelatorio()
{
    // A fresh set for each query, as Filtros fills it anew on every call.
    db::Params parametros;
    const QString sql =
        "SELECT I.cdLocacao, I.nmItemTombamento AS nmItem, I.nmLocalCompleto, I.qtAtual, "
        "I.dtValidade, I.dtDevolucao, I.dtLocacao, I.Tipo FROM vwItensRecuperados I WITH (NOLOCK)" +
        Filtros(parametros) + " ORDER BY I.nmLocalCompleto, I.nmItemTombamento, I.cdLocacao";
    TMolduraRelatorio::Abre(qryRelatorio, sql, parametros);
}

void TfrmImpItensRecuperados::MontaResumo()
{
    db::Params parametros;
    // Counts rows and not distinct rentals: a rental with two rows of the same type counts twice.
    // Three rows of one type and two of another give five lines in the detail and two here, with 3
    // and 2. Rows without cdLocacao are not counted.
    const QString sql = "SELECT I.Tipo, COUNT(I.cdLocacao) AS Qtd FROM vwItensRecuperados I WITH (NOLOCK)" +
                        Filtros(parametros) + " GROUP BY I.Tipo ORDER BY I.Tipo";
    TMolduraRelatorio::Abre(qryResumo, sql, parametros);
}
