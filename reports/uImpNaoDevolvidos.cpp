/*
 * Gives the not-returned reports their common form and SQL. The region and branch lists are filled
 * from the region down, and a change in one refills those below it; they share qryDados, so they
 * are filled one after another. For a preview, ValidaEGuardaChaves stores the marked keys, the
 * MontaPor methods open a report's queries with the text that Origem builds from those keys, and
 * Visualiza binds the results to the template. Origem just turns the form's state into
 * TFiltrosNaoDevolvidos; OrigemNaoDevolvidos writes the SQL from it and can serve without this
 * form.
 */
#include "reports/uImpNaoDevolvidos.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "reports/uImpPorDataEFilial.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const kTodosOsItens = "-- TODOS OS ITENS --";

} // namespace

// Builds the text and fills Parametros in step: a clause is added together with the values it
// names, so the statement must be opened with the same Parametros. Juncoes goes between the last
// join and WHERE with nothing put around it, so unless it is empty it has to end in a space.
QString OrigemNaoDevolvidos(const TMolduraRelatorio &Moldura, const TFiltrosNaoDevolvidos &Filtros,
                            const QString &Juncoes, db::Params &Parametros)
{
    QString sql = " FROM slvLocacao L WITH (NOLOCK) "
                  "INNER JOIN tbgFilial F WITH (NOLOCK) ON L.idFilial = F.idFilial "
                  "INNER JOIN cntContrato C WITH (NOLOCK) ON L.idContrato = C.idContrato "
                  "INNER JOIN estMovimento M WITH (NOLOCK) ON L.idMovimento = M.idMovimento "
                  "INNER JOIN vwItemLocal I WITH (NOLOCK) ON M.idItemLocal = I.idItemLocal "
                  "INNER JOIN tbgPessoa P WITH (NOLOCK) ON P.idPessoa = L.idPessoaSolicitante " +
                  Juncoes;
    // These two conditions are there whatever the filters, so each optional one below can simply
    // start with AND.
    sql += "WHERE L.dtDevolucao IS NULL AND " + Moldura.ClausulaPeriodo("L.dtPrevisaoDevolucao", Parametros);
    if (Filtros.idRegional > 0) {
        sql += " AND F.idRegional = :idRegional";
        Parametros.set("idRegional", Filtros.idRegional);
    }
    if (!Filtros.FiliaisAdm.isEmpty())
        sql += " AND " + TMolduraRelatorio::ClausulaIn("F.idFilialAdministrativa", Filtros.FiliaisAdm,
                                                       "idFilialAdm", Parametros);
    if (!Filtros.Filiais.isEmpty())
        sql += " AND " + TMolduraRelatorio::ClausulaIn("L.idFilial", Filtros.Filiais, "idFilial", Parametros);
    if (Filtros.idItem > 0) {
        sql += " AND I.idItem = :idItem";
        Parametros.set("idItem", Filtros.idItem);
    }
    return sql;
}

// Members are initialized in the order the class declares them, not the order written here. The
// date edits are declared before Moldura, which receives them, and Botoes has to exist before the
// body adds to it; keep that order when moving declarations.
TfrmImpNaoDevolvidos::TfrmImpNaoDevolvidos(const QString &Titulo, const QString &Modelo, QWidget *parent)
    : TfrmSimples(parent), EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")), qryDados(DM->ADOConnection1),
      Botoes(new QHBoxLayout), Moldura(Modelo, TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle(Titulo);

    cbbRegional = new QComboBox(this);
    cbbRegional->setObjectName("cbbRegional");
    clbFilialAdm = TMolduraRelatorio::ListaDeMarcar(this, "clbFilialAdm");
    chkFilialAdm = TMolduraRelatorio::CaixaDeMarcar(this, "chkFilialAdm", "Marca/desmarca todos");
    clbFilial = TMolduraRelatorio::ListaDeMarcar(this, "clbFilial");
    ChbMarcaDesmarcaFilial =
        TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaFilial", "Marca/desmarca todos");
    cbbItem = new QComboBox(this);
    cbbItem->setObjectName("cbbItem");
    btnVisualiza = new QPushButton("&Visualiza", this);
    btnVisualiza->setObjectName("btnVisualiza");

    auto *filtros = new QGridLayout;
    filtros->addWidget(new QLabel("Regional", this), 0, 0, 1, 2);
    filtros->addWidget(cbbRegional, 1, 0, 1, 2);
    filtros->addWidget(new QLabel("Filial Administrativa", this), 2, 0);
    filtros->addWidget(clbFilialAdm, 3, 0);
    filtros->addWidget(chkFilialAdm, 4, 0);
    filtros->addWidget(new QLabel("Filial", this), 2, 1);
    filtros->addWidget(clbFilial, 3, 1);
    filtros->addWidget(ChbMarcaDesmarcaFilial, 4, 1);
    filtros->addWidget(new QLabel("Item", this), 5, 0, 1, 2);
    filtros->addWidget(cbbItem, 6, 0, 1, 2);
    // The stretch comes first and pushes the buttons to the right; a button that a report adds to
    // Botoes later lands after "&Visualiza".
    Botoes->addStretch();
    Botoes->addWidget(btnVisualiza);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtros, 1);
    layout->addWidget(new QLabel("Previsão de Devoluções", this));
    layout->addLayout(Moldura.LinhaDoPeriodo(this, "De:"));
    layout->addLayout(Botoes);

    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] { cbbRegionalClick(); });
    connect(clbFilialAdm, &QListWidget::itemChanged, this, [this] { clbFilialAdmClickCheck(); });
    connect(chkFilialAdm, &QCheckBox::clicked, this, [this](bool marcado) {
        TMolduraRelatorio::MarcaTodos(clbFilialAdm, marcado);
        // The branches depend on these marks, so they are rebuilt once the whole list has its new
        // state.
        clbFilialAdmClickCheck();
    });
    // No list hangs on the branch marks, so nothing is refilled here; they are read when
    // ValidaEGuardaChaves runs.
    connect(ChbMarcaDesmarcaFilial, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(clbFilial, marcado); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpNaoDevolvidos::FormShow()
{
    // The order matters: the administrative branches read the chosen region, and the branches read
    // both the region and the administrative marks.
    MontaRegional();
    MontaFilialAdm();
    MontaFilial();
    Montaitem();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, Local->DataServidor().date());
    cbbRegional->setFocus();
}

bool TfrmImpNaoDevolvidos::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpNaoDevolvidos::cbbRegionalClick()
{
    MontaFilialAdm();
    MontaFilial();
}

void TfrmImpNaoDevolvidos::clbFilialAdmClickCheck()
{
    MontaFilial();
}

void TfrmImpNaoDevolvidos::MontaRegional()
{
    TMolduraRelatorio::MontaRegionais(cbbRegional, "-- TODAS AS REGIONAIS --", qryDados);
}

void TfrmImpNaoDevolvidos::MontaFilialAdm()
{
    db::Params parametros;
    QString sql =
        "SELECT idFilialAdministrativa, nmFilialAdministrativa FROM tbgFilialAdministrativa WITH (NOLOCK)";
    // Index 0 is the entry for all regions and an empty combo gives -1, so neither adds a filter;
    // a real region starts at 1.
    if (cbbRegional->currentIndex() > 0) {
        sql += " WHERE idRegional = :idRegional";
        parametros.set("idRegional", TGeral::CbbChave(cbbRegional));
    }
    TMolduraRelatorio::Abre(qryDados, sql + " ORDER BY nmFilialAdministrativa", parametros);
    TGeral::MontaClb("idFilialAdministrativa", "nmFilialAdministrativa", clbFilialAdm, qryDados.dataset(),
                     true);
    qryDados.close();
}

// Every active branch of the choices: no visibility rule of the user applies here.
void TfrmImpNaoDevolvidos::MontaFilial()
{
    // Taken from the list as it stands now, so after a change of region this must run after
    // MontaFilialAdm. With nothing marked the clause below is left out, and the region alone
    // narrows the branches.
    idFilialAdm = TMolduraRelatorio::ChavesMarcadas(clbFilialAdm);
    db::Params parametros;
    QString sql = "SELECT idFilial, nmFilial FROM tbgFilial WITH (NOLOCK) WHERE flDesativada = 0";
    if (cbbRegional->currentIndex() > 0) {
        sql += " AND idRegional = :idRegional";
        parametros.set("idRegional", TGeral::CbbChave(cbbRegional));
    }
    if (!idFilialAdm.isEmpty())
        sql += " AND " + TMolduraRelatorio::ClausulaIn("idFilialAdministrativa", idFilialAdm, "idFilialAdm",
                                                       parametros);
    TMolduraRelatorio::Abre(qryDados, sql + " ORDER BY nmFilial", parametros);
    TGeral::MontaClb("idFilial", "nmFilial", clbFilial, qryDados.dataset(), true);
    qryDados.close();
}

// A whole group's stock is a long list: read apart while the form opens, the list holding
// "-- TODOS OS ITENS --" alone meanwhile.
void TfrmImpNaoDevolvidos::Montaitem()
{
    LeListaLongaNoCbb(cbbItem, DM->ADOConnection1, TMolduraRelatorio::SqlDosItensDeLocacao(), kTodosOsItens,
                      "idItem", "nmItem");
}

// Must succeed before Origem is used, since Origem reads the stored keys and not the lists. The
// period is checked first: on a refusal idFilial keeps the keys of the last accepted call.
bool TfrmImpNaoDevolvidos::ValidaEGuardaChaves()
{
    if (!Moldura.ValidaPeriodo())
        return false;
    idFilial = TMolduraRelatorio::ChavesMarcadas(clbFilial);
    idFilialAdm = TMolduraRelatorio::ChavesMarcadas(clbFilialAdm);
    return true;
}

QString TfrmImpNaoDevolvidos::Origem(const QString &Juncoes, db::Params &Parametros) const
{
    // The branch keys are those stored earlier, while the region and item are read from the combos
    // at this moment. While the item list holds just its first entry, the index is 0 and no item
    // filter is added.
    const TFiltrosNaoDevolvidos filtros{
        .idRegional = cbbRegional->currentIndex() > 0 ? TGeral::CbbChave(cbbRegional) : 0,
        .FiliaisAdm = idFilialAdm,
        .Filiais = idFilial,
        .idItem = cbbItem->currentIndex() > 0 ? TGeral::CbbChave(cbbItem) : 0};
    return OrigemNaoDevolvidos(Moldura, filtros, Juncoes, Parametros);
}

void TfrmImpNaoDevolvidos::MontaPorFilialEItem(db::Query &Query) const
{
    db::Params parametros;
    // Origem fills `parametros` while the text is put together, so the query is opened only
    // afterwards. Grouping includes the stock place: 2 units of an item at one place and 3 at
    // another, in the same branch, give two rows.
    const QString sql =
        QString("SELECT ") + kItemDoLocal + ", SUM(M.qtMovimento) AS qtMovimento, F.nmFilial" +
        Origem({}, parametros) +
        " GROUP BY F.nmFilial, I.nmItemTombamento, I.nmLocalCompleto ORDER BY F.nmFilial, nmItem";
    TMolduraRelatorio::Abre(Query, sql, parametros);
}

void TfrmImpNaoDevolvidos::MontaPorItem(db::Query &Query, const QString &Juncoes) const
{
    db::Params parametros;
    // Grouped by the item name alone, so 2 units at one place and 3 at another give one row of 5.
    // An extra join must match one row a movement at most: matching two would count a quantity of
    // 3 as 6.
    const QString sql = "SELECT I.nmItemTombamento AS nmItem, SUM(M.qtMovimento) AS qtMovimento" +
                        Origem(Juncoes, parametros) +
                        " GROUP BY I.nmItemTombamento ORDER BY I.nmItemTombamento";
    TMolduraRelatorio::Abre(Query, sql, parametros);
}

void TfrmImpNaoDevolvidos::Visualiza(const std::vector<std::pair<QString, const db::Query *>> &Conjuntos)
{
    // The report object is reused between previews, so the bindings of the last one are dropped
    // before the new names are set. The caller must have opened the queries by now.
    frxReport1.clearBindings();
    for (const auto &[nome, query] : Conjuntos)
        frxReport1.setDataset(nome, query->dataset());
    Moldura.Visualiza(frxReport1, {{"Regional", "Regional: " + cbbRegional->currentText()},
                                   {"Item", "Item : " + cbbItem->currentText()}});
}
