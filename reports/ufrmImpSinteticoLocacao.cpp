/*
 * Gathers a period, a set of branches and a set of items, and prints what the matching rentals
 * were charged and paid. The region and administrative branch combos only narrow the branch list;
 * the queries filter by the keys marked in the two lists. A click on btnVisualizar copies those
 * keys into ListaFilial and ListaItem, runs Valida on them, then MontaRelatorio, then MontaResumo,
 * which wraps the SQL the former left in QryRelatorio. QryDados is shared by the list fills, so
 * each fill must finish with it before the next begins.
 */
#include "reports/ufrmImpSinteticoLocacao.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The two date edits are created in the initialiser list because Moldura receives their pointers.
// Members are initialised in the order the class declares them, so edtInicio and edtFim must stay
// declared before Moldura.
TfrmSinteticoLocacao::TfrmSinteticoLocacao(QWidget *parent)
    : TfrmSimples(parent), edtInicio(TMolduraRelatorio::EditDeData(this, "edtInicio", "99/99/9999")),
      edtFim(TMolduraRelatorio::EditDeData(this, "edtFim", "99/99/9999")), QryDados(DM->ADOConnection1),
      QryRelatorio(DM->ADOConnection1), QryResumo(DM->ADOConnection1),
      Moldura("SinteticoLocacao.fr3", TMolduraRelatorio::expPDF | TMolduraRelatorio::expXLS, edtInicio,
              edtFim)
{
    setWindowTitle("Relatório Sintético Locação");

    cbbRegional = new QComboBox(this);
    cbbRegional->setObjectName("cbbRegional");
    cbbFilialAdm = new QComboBox(this);
    cbbFilialAdm->setObjectName("cbbFilialAdm");
    for (QComboBox *combo : {cbbRegional, cbbFilialAdm})
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    clbFilial = new QListWidget(this);
    clbFilial->setObjectName("clbFilial");
    chkFilial = TMolduraRelatorio::CaixaDeMarcar(this, "chkFilial", "Marcar / Desmarcar Todas");
    clbItem = new QListWidget(this);
    clbItem->setObjectName("clbItem");
    chkItem = TMolduraRelatorio::CaixaDeMarcar(this, "chkItem", "Marcar / Desmarcar Todos");
    btnVisualizar = new QPushButton("Visualizar", this);
    btnVisualizar->setObjectName("btnVisualizar");

    auto *topo = new QGridLayout;
    topo->addWidget(new QLabel("Início", this), 0, 0);
    topo->addWidget(edtInicio, 1, 0);
    topo->addWidget(new QLabel("Fim", this), 0, 1);
    topo->addWidget(edtFim, 1, 1);
    topo->addWidget(new QLabel("Regional", this), 0, 2);
    topo->addWidget(cbbRegional, 1, 2);
    topo->addWidget(new QLabel("Filial Administrativa", this), 0, 3);
    topo->addWidget(cbbFilialAdm, 1, 3);
    auto *listas = new QGridLayout;
    listas->addWidget(new QLabel("Filiais", this), 0, 0);
    listas->addWidget(clbFilial, 1, 0);
    listas->addWidget(chkFilial, 2, 0);
    listas->addWidget(new QLabel("Items", this), 0, 1);
    listas->addWidget(clbItem, 1, 1);
    listas->addWidget(chkItem, 2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(listas, 1);
    layout->addLayout(botoes);

    // currentIndexChanged also fires when code changes the index, not only when the user does, so
    // these handlers must cope with combos that are still being filled.
    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] { cbbRegionalChange(); });
    connect(cbbFilialAdm, &QComboBox::currentIndexChanged, this, [this] { cbbFilialAdmChange(); });
    // clicked reports only the user's own clicks, so setting the box from code would not remark
    // the list.
    connect(chkFilial, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(clbFilial, marcado); });
    connect(chkItem, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(clbItem, marcado); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmSinteticoLocacao::FormShow()
{
    // The region list comes first because the branch and administrative branch lists both take
    // cbbRegional as a filter.
    MontaRegional();
    MontaFilial();
    MontaItem();
    MontaFilialAdm();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::InicioDoMesAteHoje,
                          Local->DataServidor().date());
}

bool TfrmSinteticoLocacao::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmSinteticoLocacao::cbbRegionalChange()
{
    // The administrative branches are refilled first: MontaFilial reads both combos and would
    // otherwise filter by a choice belonging to the previous region.
    MontaFilialAdm();
    MontaFilial();
}

void TfrmSinteticoLocacao::cbbFilialAdmChange()
{
    MontaFilial();
}

void TfrmSinteticoLocacao::MontaRegional()
{
    TMolduraRelatorio::MontaRegionais(cbbRegional, "-- TODAS AS REGIONAIS --", QryDados);
}

void TfrmSinteticoLocacao::MontaFilialAdm()
{
    TMolduraRelatorio::MontaFiliaisAdm(cbbFilialAdm, "-- TODAS AS FILIAIS ADM--", cbbRegional, QryDados);
}

void TfrmSinteticoLocacao::MontaFilial()
{
    TMolduraRelatorio::MontaFiliais(clbFilial, cbbRegional, cbbFilialAdm, QryDados);
}

// Every active rentable item, of any group.
void TfrmSinteticoLocacao::MontaItem()
{
    // Adding NULL to a string yields NULL in SQL Server, so ISNULL wraps the whole suffix: 'Caixa'
    // with cdTombamento '12' reads 'Caixa - 12', and with NULL it stays 'Caixa'.
    TMolduraRelatorio::Abre(
        QryDados,
        "SELECT idItem, nmItem + ISNULL(' - ' + cdTombamento, '') AS nmItem "
        "FROM estItem WITH (NOLOCK) WHERE flDesativado = 0 AND flLocacao = 1 ORDER BY nmItem",
        {});
    // The list is filled from the open dataset, so the close has to come after it.
    TGeral::MontaClb("idItem", "nmItem", clbItem, QryDados.dataset(), true);
    QryDados.close();
}

bool TfrmSinteticoLocacao::Valida()
{
    // Building the array evaluates all four conditions at once; the loop then reports just the
    // first failure. With a bad start date and no branch marked, the user sees only the start date
    // message. The last two entries read ListaFilial and ListaItem, which the caller must have
    // refilled beforehand.
    const std::tuple<bool, const char *, QWidget *> verificacoes[] = {
        {TGeral::ValidaData(edtInicio->text(), true), "Informe uma Data Inicio Válida", edtInicio},
        {TGeral::ValidaData(edtFim->text(), true), "Informe uma Data Fim Válida", edtFim},
        {!ListaFilial.isEmpty(), "Selecione Uma Filial", edtFim},
        {!ListaItem.isEmpty(), "Selecione um Item", edtFim}};
    for (const auto &[valido, mensagem, foco] : verificacoes) {
        if (!valido) {
            Local->MSG_OK(mensagem, true);
            foco->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmSinteticoLocacao::btnVisualizarClick()
{
    // The marks are read before Valida because it tests these lists, not the widgets.
    ListaFilial = TMolduraRelatorio::ChavesMarcadas(clbFilial);
    ListaItem = TMolduraRelatorio::ChavesMarcadas(clbItem);
    if (!Valida())
        return;
    MontaRelatorio();
    // Must follow MontaRelatorio, whose SQL and parameters it reuses.
    MontaResumo();
    // The rows are sorted here and not in the SQL, because MontaResumo nests that SQL as a derived
    // table, where SQL Server refuses an ORDER BY without TOP.
    QryRelatorio.sortBy({"nmFilial"});
    // The form can print repeatedly, so the bindings of the previous run are dropped first.
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", QryRelatorio.dataset());
    frxReport1.setDataset("Resumo", QryResumo.dataset());
    Moldura.Visualiza(frxReport1, {{"Periodo", "Periodo: " + edtInicio->text() + " a " + edtFim->text()},
                                   {"Regional", "Regional: " + cbbRegional->currentText()}});
}

// A rental's invoices are summed first, only those not deleted, so that its quantity counts once however
// many invoices it has; a rental without such invoices is not listed.
void TfrmSinteticoLocacao::MontaRelatorio()
{
    db::Params parametros;
    // FT reduces the invoices to one row per rental before the join. A rental of 2 units with
    // invoices of 100 and 50 gives one row with 150 and 2; joining the invoices directly would
    // give two rows and a quantity of 4. The period tests the rental's date, not the invoices'.
    // GROUP BY repeats the item name expression because SQL Server does not accept a SELECT alias
    // there. The clause helpers add their values to parametros while the text is being built.
    const QString sql =
        "SELECT CO.cdContrato, RE.nmRegional, FD.nmFilialAdministrativa, FI.nmFilial, "
        "IT.nmItem + ISNULL(' - ' + IT.cdTombamento, '') AS nmItem, SUM(FT.vlCobrado) AS vlCobrado, "
        "SUM(ISNULL(FT.vlRecebido, 0)) AS vlRecebido, SUM(MO.qtMovimento) AS qtItem "
        "FROM slvLocacao LO WITH (NOLOCK) "
        "INNER JOIN (SELECT FL.idLocacao, SUM(FA.vlFatura) AS vlCobrado, SUM(ISNULL(FA.vlPago, 0)) AS "
        "vlRecebido "
        "FROM slvFaturaLocacao FL WITH (NOLOCK) "
        "INNER JOIN cntFatura FA WITH (NOLOCK) ON FA.idFatura = FL.idFatura "
        "WHERE FA.flExcluida = 0 GROUP BY FL.idLocacao) FT ON FT.idLocacao = LO.idLocacao "
        "INNER JOIN cntContrato CO WITH (NOLOCK) ON CO.idContrato = LO.idContrato "
        "INNER JOIN tbgFilial FI WITH (NOLOCK) ON FI.idFilial = LO.idFilial "
        "INNER JOIN tbgFilialAdministrativa FD WITH (NOLOCK) ON FD.idFilialAdministrativa = "
        "FI.idFilialAdministrativa "
        "INNER JOIN tbgRegional RE WITH (NOLOCK) ON RE.idRegional = FD.idRegional "
        "INNER JOIN estMovimento MO WITH (NOLOCK) ON MO.idMovimento = LO.idMovimento "
        "INNER JOIN estItemLocal IL WITH (NOLOCK) ON IL.idItemLocal = MO.idItemLocal "
        "INNER JOIN estItem IT WITH (NOLOCK) ON IT.idItem = IL.idItem "
        "WHERE " +
        Moldura.ClausulaPeriodo("LO.dtLocacao", parametros) + " AND " +
        TMolduraRelatorio::ClausulaIn("FI.idFilial", ListaFilial, "idFilial", parametros) + " AND " +
        TMolduraRelatorio::ClausulaIn("IT.idItem", ListaItem, "idItem", parametros) +
        " GROUP BY CO.cdContrato, RE.nmRegional, FD.nmFilialAdministrativa, FI.nmFilial, "
        "IT.nmItem + ISNULL(' - ' + IT.cdTombamento, '')";
    TMolduraRelatorio::Abre(QryRelatorio, sql, parametros);
}

void TfrmSinteticoLocacao::MontaResumo()
{
    // Nesting the detail query keeps both datasets on the same selection, and its placeholders are
    // still in the text, so its parameters go along. The contract is dropped from the grouping:
    // two contracts of 100 and 50 for one item in one branch are two detail rows but a single
    // summary row of 150.
    TMolduraRelatorio::Abre(QryResumo,
                            "SELECT X.nmRegional, X.nmFilial, X.nmItem, SUM(X.vlCobrado) AS vlCobrado, "
                            "SUM(ISNULL(X.vlRecebido, 0)) AS vlRecebido, SUM(X.qtItem) AS qtItem FROM (" +
                                QryRelatorio.sql() +
                                ") X GROUP BY X.nmRegional, X.nmFilial, X.nmItem "
                                "ORDER BY X.nmRegional, X.nmFilial, X.nmItem",
                            QryRelatorio.params());
}
