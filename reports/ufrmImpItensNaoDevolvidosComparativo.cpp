/*
 * Compares, for the rentals forecast to return in a period, what was rented with what is still
 * out. Marks in the regional list rebuild the lists below it, and the button reads all marks into
 * the key lists. MontaContagem then runs twice over the same filters, once grouped by the chosen
 * level and once by item, and both datasets go to one report. The key lists are the state shared
 * between the form and the SQL, so they must be read before the queries are built.
 */
#include "reports/ufrmImpItensNaoDevolvidosComparativo.h"

#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Per "Agrupar Por" choice: the column that names a row of "Comparativo" and the text of "Grupo".
struct Agrupamento
{
    // Goes into the SQL as it is, in both SELECT and GROUP BY, so it must be a column of a table
    // that MontaContagem joins.
    const char *coluna;
    const char *grupo;
};

// In the order of the choices given to rgGrupo in the constructor, since the index of the choice
// picks the entry.
constexpr Agrupamento kAgrupamentos[] = {
    {"R.nmRegional", "REGIONAL"},
    {"FA.nmFilialAdministrativa", "FILIAL ADMINISTRATIVA"},
    {"F.nmFilial", "FILIAL"},
};

const Agrupamento &agrupamento(const TRadioGroup *Grupo)
{
    // The clamp keeps the index within the table: -1, no choice made, gives REGIONAL, and anything
    // above 2 gives FILIAL.
    return kAgrupamentos[std::clamp(Grupo->itemIndex(), 0, int(std::size(kAgrupamentos)) - 1)];
}

} // namespace

// Moldura takes the two date edits, so it has to be declared after them in the class: members are
// initialised in the order of declaration, not in the order written here.
TfrmImpItensNaoDevolvicoComparativo::TfrmImpItensNaoDevolvicoComparativo(QWidget *parent)
    : TfrmSimples(parent), EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")),
      btnVisualizar(new QPushButton("Visualizar", this)), rgGrupo(new TRadioGroup(this)),
      clbRegional(TMolduraRelatorio::ListaDeMarcar(this, "clbRegional")),
      clbFilialAdm(TMolduraRelatorio::ListaDeMarcar(this, "clbFilialAdm")),
      clbFilial(TMolduraRelatorio::ListaDeMarcar(this, "clbFilial")),
      clbItens(TMolduraRelatorio::ListaDeMarcar(this, "clbItens")), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1), qryResumoItens(DM->ADOConnection1),
      Moldura("ItensNaoDevolvidosComparativo.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Itens Não Devolvidos Comparativo");
    btnVisualizar->setObjectName("btnVisualizar");
    rgGrupo->setObjectName("rgGrupo");
    rgGrupo->setTitle("Agrupar Por");
    rgGrupo->setItems({"Regional", "Filial Administrativa", "Filial"});
    rgGrupo->setItemIndex(0);
    // A whole group's stock: laid out a batch at a time, so that the window goes on meanwhile.
    clbItens->setLayoutMode(QListView::Batched);

    auto *previsao = new QGroupBox("Previsão de Entrega", this);
    auto *periodo = Moldura.LinhaDoPeriodo(previsao, "De:");
    previsao->setLayout(periodo);
    auto *topo = new QHBoxLayout;
    topo->addWidget(previsao);
    topo->addWidget(rgGrupo);
    topo->addStretch();
    topo->addWidget(btnVisualizar, 0, Qt::AlignBottom);

    auto *filtros = new QGroupBox("Filtro Opcionais", this);
    auto *listas = new QGridLayout(filtros);
    int coluna = 0;
    // One grid column per list, the label on row 0 and the list on row 1. The first pair spells
    // out the type that the other braces take.
    for (const auto &[rotulo, lista] : {std::pair<const char *, QListWidget *>{"REGIONAIS", clbRegional},
                                        {"FILIAIS ADM", clbFilialAdm},
                                        {"FILIAIS", clbFilial},
                                        {"ITENS", clbItens}}) {
        listas->addWidget(new QLabel(rotulo, filtros), 0, coluna);
        listas->addWidget(lista, 1, coluna);
        listas->setColumnStretch(coluna, 1);
        ++coluna;
    }
    // `coluna` is 4 after the loop, so this is column 3, "ITENS", whose stretch goes from 1 to 2.
    listas->setColumnStretch(coluna - 1, 2); // the items' names are the longest

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(filtros, 1);
    resize(760, 440);

    // Only the regional list has a handler; marks in the other three are read when the button is
    // pressed.
    connect(clbRegional, &QListWidget::itemChanged, this, [this] { clbRegionalClickCheck(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpItensNaoDevolvicoComparativo::FormShow()
{
    // The server's date sets the period, so a wrong clock on the workstation does not shift it.
    // The regionals come before the lists that read their marks.
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Mes, Local->DataServidor().date());
    MontaRegional();
    MontaFilialAdm();
    MontaFilial();
    MontaItens();
}

bool TfrmImpItensNaoDevolvicoComparativo::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

// The lists under the regionals are rebuilt, unmarked; marking an administrative branch narrows nothing.
void TfrmImpItensNaoDevolvicoComparativo::clbRegionalClickCheck()
{
    // The administrative branches go first, because MontaFilial reads their marks; the other way
    // round it would filter by marks about to disappear.
    MontaFilialAdm();
    MontaFilial();
    MontaItens();
}

void TfrmImpItensNaoDevolvicoComparativo::MontaRegional()
{
    TMolduraRelatorio::MontaClbRegionais(clbRegional, qryDados);
}

void TfrmImpItensNaoDevolvicoComparativo::MontaFilialAdm()
{
    idRegional = TMolduraRelatorio::ChavesMarcadas(clbRegional);
    TMolduraRelatorio::MontaClbFiliaisAdm(clbFilialAdm, idRegional, qryDados);
}

// The active branches of the marked regionals and administrative branches, whatever the user may see.
void TfrmImpItensNaoDevolvicoComparativo::MontaFilial()
{
    idRegional = TMolduraRelatorio::ChavesMarcadas(clbRegional);
    idFilialAdm = TMolduraRelatorio::ChavesMarcadas(clbFilialAdm);
    db::Params parametros;
    QString sql = "SELECT idFilial, nmFilial FROM tbgFilial WITH (NOLOCK) WHERE flDesativada = 0";
    // With nothing marked the clause is left out, which means all; an IN with an empty list would
    // not be valid SQL.
    if (!idRegional.isEmpty())
        sql += " AND " + TMolduraRelatorio::ClausulaIn("idRegional", idRegional, "idRegional", parametros);
    if (!idFilialAdm.isEmpty())
        sql += " AND " + TMolduraRelatorio::ClausulaIn("idFilialAdministrativa", idFilialAdm, "idFilialAdm",
                                                       parametros);
    TMolduraRelatorio::Abre(qryDados, sql + " ORDER BY nmFilial", parametros);
    TGeral::MontaClb("idFilial", "nmFilial", clbFilial, qryDados.dataset(), true);
    // The same query serves the lists in turn, so it is closed only after the list has been filled
    // from it.
    qryDados.close();
}

// A whole group's stock is a long list: read apart while the form opens, the list empty meanwhile.
void TfrmImpItensNaoDevolvicoComparativo::MontaItens()
{
    clbItens->clear();
    // The work is in two steps: the outer function takes the rows out of the dataset, the one it
    // returns puts them in the list. Keep the widget out of the first step, as Qt widgets may be
    // touched only from the GUI thread.
    LeListaLonga(DM->ADOConnection1, TMolduraRelatorio::SqlDosItensDeLocacao(),
                 [this](const db::Dataset &itens) {
                     // Shared, so that the rows live on after the outer function returns and until
                     // the list is filled.
                     auto linhas = std::make_shared<TGeral::ItensDoClb>("idItem", "nmItem", itens);
                     return [this, linhas] { TGeral::MontaClb(clbItens, *linhas); };
                 });
}

void TfrmImpItensNaoDevolvicoComparativo::btnVisualizarClick()
{
    if (!Moldura.ValidaPeriodo())
        return;
    // Read again here because marks made since the lists were built are not yet in the keys. If
    // the items are still being read, their list is empty and no item filter applies.
    idRegional = TMolduraRelatorio::ChavesMarcadas(clbRegional);
    idFilialAdm = TMolduraRelatorio::ChavesMarcadas(clbFilialAdm);
    idFilial = TMolduraRelatorio::ChavesMarcadas(clbFilial);
    idItens = TMolduraRelatorio::ChavesMarcadas(clbItens);
    MontaComparativo();
    MontaComparativoItens();
    // The bindings of an earlier run are dropped before the new datasets are set.
    frxReport1.clearBindings();
    frxReport1.setDataset("Comparativo", qryRelatorio.dataset());
    frxReport1.setDataset("ComparativoItens", qryResumoItens.dataset());
    Moldura.Visualiza(frxReport1, {{"Grupo", agrupamento(rgGrupo).grupo}});
}

void TfrmImpItensNaoDevolvicoComparativo::MontaComparativo()
{
    // Whatever the level, the column is called nmDados, so one report layout serves the three
    // choices.
    MontaContagem(qryRelatorio, "nmDados", agrupamento(rgGrupo).coluna);
}

void TfrmImpItensNaoDevolvicoComparativo::MontaComparativoItens()
{
    MontaContagem(qryResumoItens, "nmItem", "I.nmItemTombamento");
}

// Returned and open rentals both count; only the branches the user may see.
void TfrmImpItensNaoDevolvicoComparativo::MontaContagem(db::Query &Query, const QString &Nome,
                                                        const QString &Coluna)
{
    // A group with one returned rental of 3 items and one open rental of 5 gives QtdLocacao 2,
    // QtdItens 8, QtdLocacaoNaoDevolvido 1 and QtdItensNaoDevolvido 5. The joins are inner, so a
    // branch without a regional or an administrative branch is missing from every grouping. The
    // sums also need a single visibility row per user and branch, since a second one would double
    // them.
    db::Params parametros;
    parametros.set("idUsuario", Local->idUsuario);
    QString sql =
        "SELECT " + Coluna + " AS " + Nome +
        ", COUNT(L.idLocacao) AS QtdLocacao, SUM(M.qtMovimento) AS QtdItens, "
        "SUM(CASE WHEN L.dtDevolucao IS NULL THEN 1 ELSE 0 END) AS QtdLocacaoNaoDevolvido, "
        "SUM(CASE WHEN L.dtDevolucao IS NULL THEN M.qtMovimento ELSE 0 END) AS QtdItensNaoDevolvido "
        "FROM slvLocacao L WITH (NOLOCK) "
        "INNER JOIN estMovimento M WITH (NOLOCK) ON L.idMovimento = M.idMovimento "
        "INNER JOIN vwItemLocal I WITH (NOLOCK) ON M.idItemLocal = I.idItemLocal "
        "INNER JOIN tbgFilial F WITH (NOLOCK) ON L.idFilial = F.idFilial "
        "INNER JOIN tbgFilialAdministrativa FA WITH (NOLOCK) "
        "ON F.idFilialAdministrativa = FA.idFilialAdministrativa "
        "INNER JOIN tbgRegional R WITH (NOLOCK) ON F.idRegional = R.idRegional "
        "INNER JOIN segVisibilidadeFilial V WITH (NOLOCK) ON F.idFilial = V.idFilial "
        "WHERE V.idUsuario = :idUsuario AND " +
        Moldura.ClausulaPeriodo("L.dtPrevisaoDevolucao", parametros);
    // The tuples refer to the key lists and do not copy them, so the filters are those that
    // btnVisualizarClick has just read.
    const std::tuple<const char *, const QList<int> &, const char *> filtros[] = {
        {"F.idRegional", idRegional, "idRegional"},
        {"F.idFilialAdministrativa", idFilialAdm, "idFilialAdm"},
        {"F.idFilial", idFilial, "idFilial"},
        {"I.idItem", idItens, "idItem"}};
    for (const auto &[coluna, chaves, prefixo] : filtros)
        if (!chaves.isEmpty())
            sql += " AND " + TMolduraRelatorio::ClausulaIn(coluna, chaves, prefixo, parametros);
    // SQL Server does not accept a column alias in GROUP BY but does in ORDER BY, hence the column
    // in one and the name in the other.
    sql += " GROUP BY " + Coluna + " ORDER BY " + Nome;
    TMolduraRelatorio::Abre(Query, sql, parametros);
}
