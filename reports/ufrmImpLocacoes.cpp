/*
 * Builds the "Impressão de locações" window and its report: four check lists and a period become
 * one filtered statement, which feeds both the detail dataset and the summary per branch. Marks
 * flow downwards, from regional to administrative branch to branch, each list being refilled from
 * the marks above it, while the item list stands apart. "&Visualiza" copies the marks into key
 * lists, checks the period, opens the two datasets and hands them to the report. The summary wraps
 * the detail statement and reuses its parameters, so the detail has to be built first.
 */
#include "reports/ufrmImpLocacoes.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "TODAS AS REGIONAIS" when no item or every item is marked, else the marked names.
QString rotuloDaLista(const QListWidget *lista, const QString &todos)
{
    // Position 1 holds the marked names and position 2 the flag for the whole list; value() gives
    // an empty string instead of failing if the list returned is shorter.
    const QStringList valores = TGeral::RetornaValoresCheckList(lista, 0);
    return valores.value(2) == "1" ? todos : valores.value(1);
}

// The statement of "Resumo" around the statement of "Relatorio" (X): one row per administrative branch
// and branch with its counts, the branch's item of largest quantity (ties by name) with that item's
// quantity over every branch, and the item of largest quantity over every branch.
QString resumoSobre(const QString &relatorio)
{
    // Example: branch A rents 5 of item X in 3 rentals and 2 of item Y in 1, branch B rents 4 of Y
    // in 1. A's row shows Qtd 4, QtdItens 7 and item X with total 5; B's shows item Y with total
    // 6; both name Y, 6, as the overall leader.
    const QString filial = "B.nmFilialAdministrativa, B.nmFilial";
    // The nnPosicao = 1 filter stays outermost because window functions see just the rows of their
    // own level: applied earlier, it would drop items that lead in no branch before the overall
    // leader is chosen. The wrapped statement must carry no ORDER BY, which SQL Server rejects in
    // a derived table without TOP, and must give dtDevolucao as '' for an open rental, since that
    // is what QtdNaoDevolvida counts.
    return "SELECT R.nmFilialAdministrativa, R.nmFilial, R.Qtd, R.QtdItens, R.QtdNaoDevolvida, R.nmItem, "
           "R.QtdTotalItem, R.nmItemMaisSaiu, R.QtdItemMaisSaiu FROM ("
           "SELECT W.nmFilialAdministrativa, W.nmFilial, W.Qtd, W.QtdItens, W.QtdNaoDevolvida, W.nmItem, "
           "W.QtdTotalItem, W.nnPosicao, "
           "FIRST_VALUE(W.nmItem) OVER (ORDER BY W.QtdTotalItem DESC, W.nmItem) AS nmItemMaisSaiu, "
           "MAX(W.QtdTotalItem) OVER () AS QtdItemMaisSaiu FROM ("
           "SELECT B.nmFilialAdministrativa, B.nmFilial, B.nmItem, "
           "SUM(B.Qtd) OVER (PARTITION BY " +
           filial + ") AS Qtd, SUM(B.QtdItem) OVER (PARTITION BY " + filial +
           ") AS QtdItens, SUM(B.QtdNaoDevolvida) OVER (PARTITION BY " + filial +
           ") AS QtdNaoDevolvida, SUM(B.QtdItem) OVER (PARTITION BY B.nmItem) AS QtdTotalItem, "
           "ROW_NUMBER() OVER (PARTITION BY " +
           filial +
           " ORDER BY B.QtdItem DESC, B.nmItem) AS nnPosicao FROM ("
           "SELECT X.nmFilialAdministrativa, X.nmFilial, X.nmItem, COUNT(X.cdLocacao) AS Qtd, "
           "SUM(X.qtMovimento) AS QtdItem, SUM(CASE WHEN X.dtDevolucao = '' THEN 1 ELSE 0 END) AS "
           "QtdNaoDevolvida "
           "FROM (" +
           relatorio +
           ") X GROUP BY X.nmFilialAdministrativa, X.nmFilial, X.nmItem) B) W) R "
           "WHERE R.nnPosicao = 1 ORDER BY R.nmFilialAdministrativa, R.QtdItens, R.nmFilial";
}

} // namespace

// Moldura receives the two date edits, so they must exist before it; members are initialised in
// the order the header declares them, where Moldura comes last. DM must already exist, as its
// connection is handed to the three queries.
TfrmImpLocacoes::TfrmImpLocacoes(QWidget *parent)
    : TfrmSimples(parent), clbRegional(TMolduraRelatorio::ListaDeMarcar(this, "clbRegional")),
      clbFilialAdm(TMolduraRelatorio::ListaDeMarcar(this, "clbFilialAdm")),
      clbFilial(TMolduraRelatorio::ListaDeMarcar(this, "clbFilial")),
      clbItem(TMolduraRelatorio::ListaDeMarcar(this, "clbItem")),
      chkRegional(TMolduraRelatorio::CaixaDeMarcar(this, "chkRegional", "Marcar / Desmarcar Todos")),
      chkFilialAdm(TMolduraRelatorio::CaixaDeMarcar(this, "chkFilialAdm", "Marcar / Desmarcar Todos")),
      ChbMarcaDesmarcaFilial(
          TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaFilial", "Marcar / Desmarcar Todos")),
      chkItem(TMolduraRelatorio::CaixaDeMarcar(this, "chkItem", "Marcar / Desmarcar Todos")),
      EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")),
      chkAberta(TMolduraRelatorio::CaixaDeMarcar(this, "chkAberta", "Exibir Somente Locações Em Aberto")),
      btnVisualiza(new QPushButton("&Visualiza", this)), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1), qryResumo(DM->ADOConnection1),
      Moldura("Locacoes.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Impressão de locações");
    btnVisualiza->setObjectName("btnVisualiza");

    auto *listas =
        TMolduraRelatorio::ColunasDeListas(this, {{"Regional", clbRegional, chkRegional},
                                                  {"Filial Administrativa", clbFilialAdm, chkFilialAdm},
                                                  {"Filial", clbFilial, ChbMarcaDesmarcaFilial},
                                                  {"Item", clbItem, chkItem}});
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel("Locações de:", this));
    periodo->addWidget(EdtDtIni);
    periodo->addWidget(new QLabel("Até:", this));
    periodo->addWidget(EdtDtFim);
    periodo->addSpacing(20);
    periodo->addWidget(chkAberta);
    periodo->addStretch();
    periodo->addWidget(btnVisualiza);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(listas, 1);
    layout->addLayout(periodo);

    // itemChanged fires for a change to an item's data, the check mark included, so marking one
    // line is enough to refill the lists that depend on it.
    connect(clbRegional, &QListWidget::itemChanged, this, [this] { clbRegionalClickCheck(); });
    connect(clbFilialAdm, &QListWidget::itemChanged, this, [this] { clbFilialAdmClickCheck(); });
    // clicked answers the user and not setChecked(), so code that sets the box does not mark the
    // list. The explicit call after MarcaTodos refills the dependent lists even when no mark
    // actually changed.
    connect(chkRegional, &QCheckBox::clicked, this, [this](bool marcado) {
        TMolduraRelatorio::MarcaTodos(clbRegional, marcado);
        clbRegionalClickCheck();
    });
    connect(chkFilialAdm, &QCheckBox::clicked, this, [this](bool marcado) {
        TMolduraRelatorio::MarcaTodos(clbFilialAdm, marcado);
        clbFilialAdmClickCheck();
    });
    // No other list is filtered by branch or by item, so these two boxes have nothing to refill.
    connect(ChbMarcaDesmarcaFilial, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(clbFilial, marcado); });
    connect(chkItem, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(clbItem, marcado); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

// The lists are filled from the top down because each filler reads the marks of the lists above
// it: administrative branches need the regionals, and branches need both.
void TfrmImpLocacoes::FormShow()
{
    MontaRegional();
    MontaFilialAdministrativa();
    MontaFilial();
    MontaItem();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Mes, Local->DataServidor().date());
}

bool TfrmImpLocacoes::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

// The administrative list is rebuilt first, since MontaFilial reads its marks as well as those of
// the regionals; the other way round, the branches would be filtered by marks about to be
// replaced.
void TfrmImpLocacoes::clbRegionalClickCheck()
{
    MontaFilialAdministrativa();
    MontaFilial();
}

void TfrmImpLocacoes::clbFilialAdmClickCheck()
{
    MontaFilial();
}

void TfrmImpLocacoes::MontaRegional()
{
    TMolduraRelatorio::MontaClbRegionais(clbRegional, qryDados);
}

void TfrmImpLocacoes::MontaFilialAdministrativa()
{
    TMolduraRelatorio::MontaClbFiliaisAdm(clbFilialAdm, TMolduraRelatorio::ChavesMarcadas(clbRegional),
                                          qryDados);
}

// Lists the branches that satisfy both upper lists. A list without marks adds no condition: with
// regionals marked and no administrative branch, just idRegional is restricted; with neither
// marked, the statement has no WHERE and brings every branch.
void TfrmImpLocacoes::MontaFilial()
{
    db::Params parametros;
    QStringList condicoes;
    const std::tuple<const char *, QListWidget *> listas[] = {{"idRegional", clbRegional},
                                                              {"idFilialAdministrativa", clbFilialAdm}};
    for (const auto &[coluna, lista] : listas) {
        const QList<int> chaves = TMolduraRelatorio::ChavesMarcadas(lista);
        // The column name also serves as the parameter prefix, which keeps the values of the two
        // lists under different names in the same set.
        if (!chaves.isEmpty())
            condicoes << TMolduraRelatorio::ClausulaIn(coluna, chaves, coluna, parametros);
    }
    QString sql = "SELECT idFilial, nmFilial FROM tbgFilial WITH (NOLOCK)";
    if (!condicoes.isEmpty())
        sql += " WHERE " + condicoes.join(" AND ");
    TMolduraRelatorio::Abre(qryDados, sql + " ORDER BY nmFilial", parametros);
    TGeral::MontaClb("idFilial", "nmFilial", clbFilial, qryDados.dataset(), true);
    // qryDados is shared by the fillers of this form, so it is closed once the list has been read
    // from its dataset.
    qryDados.close();
}

void TfrmImpLocacoes::MontaItem()
{
    TMolduraRelatorio::Abre(qryDados, TMolduraRelatorio::SqlDosItens(), {});
    TGeral::MontaClb("idItem", "nmItem", clbItem, qryDados.dataset(), true);
    qryDados.close();
}

void TfrmImpLocacoes::btnVisualizaClick()
{
    // The keys are copied from the lists before the period is checked, so a rejected period still
    // leaves them refreshed. The queries read these copies, not the lists.
    idFilial = TMolduraRelatorio::ChavesMarcadas(clbFilial);
    idFilialAdm = TMolduraRelatorio::ChavesMarcadas(clbFilialAdm);
    idRegional = TMolduraRelatorio::ChavesMarcadas(clbRegional);
    idItem = TMolduraRelatorio::ChavesMarcadas(clbItem);
    const QString regional = rotuloDaLista(clbRegional, "TODAS AS REGIONAIS");
    const QString item = rotuloDaLista(clbItem, "TODOS OS ITENS");
    if (!Moldura.ValidaPeriodo())
        return;
    MontaDatasets();
    // The report object outlives the click, so the bindings of the previous preview are dropped
    // before the freshly opened datasets are bound.
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    frxReport1.setDataset("Resumo", qryResumo.dataset());
    Moldura.Visualiza(frxReport1, {{"Regional", "Regional: " + regional}, {"Item", "Item : " + item}});
}

// MontaResumo takes its text and parameters from qryRelatorio, so it depends on MontaRelatorio
// having run. The detail is sorted in its dataset because its statement has to stay free of ORDER
// BY to be nested in the summary.
void TfrmImpLocacoes::MontaDatasets()
{
    MontaRelatorio();
    MontaResumo();
    qryRelatorio.sortBy({"nmFilialAdministrativa", "nmFilial", "dtLocacao"});
}

void TfrmImpLocacoes::MontaRelatorio()
{
    db::Params parametros;
    // The period condition closes the base text, so every optional filter below can simply append
    // " AND ". The forecast and return dates leave as dd/mm/yyyy text, with '' for a rental not
    // yet returned, while dtLocacao stays unconverted and can be sorted as a date. The inner joins
    // leave out a rental lacking any of the joined rows.
    QString sql =
        "SELECT L.cdLocacao, C.cdContrato, L.dtLocacao, L.dtValidade, "
        "CONVERT(varchar(10), L.dtPrevisaoDevolucao, 103) AS dtPrevisaoDevolucao, "
        "ISNULL(CONVERT(varchar(10), L.dtDevolucao, 103), '') AS dtDevolucao, I.nmItemTombamento AS nmItem, "
        "M.qtMovimento, P.nmPessoa, F.nmFilial, FA.nmFilialAdministrativa "
        "FROM slvLocacao L WITH (NOLOCK) "
        "INNER JOIN cntContrato C WITH (NOLOCK) ON L.idContrato = C.idContrato "
        "INNER JOIN tbgFilial F WITH (NOLOCK) ON L.idFilial = F.idFilial "
        "INNER JOIN tbgFilialAdministrativa FA WITH (NOLOCK) "
        "ON F.idFilialAdministrativa = FA.idFilialAdministrativa "
        "INNER JOIN estMovimento M WITH (NOLOCK) ON L.idMovimento = M.idMovimento "
        "INNER JOIN vwItemLocal I WITH (NOLOCK) ON M.idItemLocal = I.idItemLocal "
        "INNER JOIN tbgPessoa P WITH (NOLOCK) ON P.idPessoa = L.idPessoaSolicitante "
        "WHERE " +
        Moldura.ClausulaPeriodo("L.dtLocacao", parametros);
    // Each entry has its own prefix, so the values of the four lists do not collide in the shared
    // parameters. Filters combine with AND, and an empty key list adds nothing.
    const std::tuple<const char *, const QList<int> &, const char *> filtros[] = {
        {"F.idRegional", idRegional, "idRegional"},
        {"F.idFilialAdministrativa", idFilialAdm, "idFilialAdm"},
        {"F.idFilial", idFilial, "idFilial"},
        {"I.idItem", idItem, "idItem"}};
    for (const auto &[coluna, chaves, prefixo] : filtros)
        if (!chaves.isEmpty())
            sql += " AND " + TMolduraRelatorio::ClausulaIn(coluna, chaves, prefixo, parametros);
    // The restriction enters the detail statement and therefore the summary too, where
    // QtdNaoDevolvida then equals Qtd as long as cdLocacao is never null.
    if (chkAberta->isChecked())
        sql += " AND L.dtDevolucao IS NULL";
    qryRelatorio.close();
    qryRelatorio.setSql(sql);
    qryRelatorio.params() = parametros;
    // Called after the text and the parameters are set, so it receives the query exactly as it is
    // about to be opened.
    Local->SalvaTextoSQL(qryRelatorio, "Solvena_LocacoesPorDataFilial_MontaQRY.SQL", "");
    qryRelatorio.open();
}

// Runs the detail statement again inside the summary with the same parameters, so a filter added
// to MontaRelatorio reaches both datasets without a change here.
void TfrmImpLocacoes::MontaResumo()
{
    TMolduraRelatorio::Abre(qryResumo, resumoSobre(qryRelatorio.sql()), qryRelatorio.params());
}
