/*
 * Prints the sales of a period as a detail list, a summary per item and place, and a summary per
 * region. The filter widgets come from filtros::CriaFiliais; the region and administrative branch
 * combos act on the queries only through the branches left to mark. btnVisualizaClick stores the
 * marked keys in idFilial, checks the input, runs the three queries and binds them to the report.
 * MontaRelatorio and MontaResumo share Filtro, while MontaResumoRegiao applies the period alone.
 */
#include "reports/ufrmImpVendaSintetica.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "reports/uFiltrosDeFilial.h"
#include "reports/uVendasDosRelatorios.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kTabelas =
    QString(" FROM slvVenda V WITH (NOLOCK) "
            "INNER JOIN tbgFilial F WITH (NOLOCK) ON V.idFilial = F.idFilial "
            "INNER JOIN slvTipoVenda TP WITH (NOLOCK) ON V.idTipoVenda = TP.idTipoVenda") +
    vendasDosRelatorios::kJuncaoDoItem +
    " INNER JOIN tbgRegional R WITH (NOLOCK) ON R.idRegional = F.idRegional";

} // namespace

TfrmImpVendaSintetica::TfrmImpVendaSintetica(QWidget *parent)
    : TfrmSimples(parent), EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1), qryResumo(DM->ADOConnection1), QryResumoRegiao(DM->ADOConnection1),
      Moldura("VendasSintetico.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Vendas Sintética");
    // The callbacks capture this and not a copy of FiltroDeFiliais, so when a combo changes later
    // they work on the finished filter with its widgets in place.
    FiltroDeFiliais = filtros::CriaFiliais(
        this, "ChbMarcaDesmarcaFilial", [this] { FiltroDeFiliais.MontaFilialAdm(qryDados); },
        [this] { MontaFilial(); });
    // These members point to the same widgets that FiltroDeFiliais holds; they are shortcuts, not
    // second controls.
    cbbRegional = FiltroDeFiliais.regionais.cbbRegional;
    cbbFilialAdm = FiltroDeFiliais.regionais.cbbFilialAdm;
    lsvFilial = FiltroDeFiliais.lsvFilial;
    ChbMarcaDesmarcaFilial = FiltroDeFiliais.marcaTodos;
    cbbItem = new QComboBox(this);
    cbbItem->setObjectName("cbbItem");
    cbbTipo = new QComboBox(this);
    cbbTipo->setObjectName("cbbTipo");
    btnVisualiza = new QPushButton("&Visualiza", this);
    btnVisualiza->setObjectName("btnVisualiza");

    auto *layout = new QVBoxLayout(this);
    filtros::ColocaFiliais(layout, FiltroDeFiliais);
    layout->addWidget(new QLabel("Item", this));
    layout->addWidget(cbbItem);
    layout->addWidget(new QLabel("Tipo De Venda", this));
    layout->addWidget(cbbTipo);
    layout->addLayout(Moldura.LinhaDoPeriodo(this, "Vendas de:"));
    layout->addWidget(btnVisualiza);

    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpVendaSintetica::FormShow()
{
    // The filter lists are filled from region down to branch, since each level is narrowed by the
    // ones above it. qryDados serves all these fills in turn.
    FiltroDeFiliais.MontaRegional(qryDados);
    FiltroDeFiliais.MontaFilialAdm(qryDados);
    MontaFilial();
    Montaitem();
    MontaTipoVenda();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, Local->DataServidor().date());
    cbbRegional->setFocus();
}

bool TfrmImpVendaSintetica::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpVendaSintetica::MontaFilial()
{
    FiltroDeFiliais.MontaFilial(qryDados, true);
}

void TfrmImpVendaSintetica::Montaitem()
{
    // There is no test on flDesativado, so a deactivated item can still be chosen to look up its
    // past sales.
    TMolduraRelatorio::Abre(
        qryDados,
        "SELECT idItem, nmItem + ISNULL(' - ' + cdTombamento, '') AS nmItem "
        "FROM estItem WITH (NOLOCK) WHERE idTipoItem = 4 AND idGrupo = 27 ORDER BY nmItem",
        {});
    // The combo is filled while the dataset is open; closing comes afterwards and leaves qryDados
    // ready for the next list.
    TMolduraRelatorio::MontaCbbManual(cbbItem, "--TODOS OS ITENS", "idItem", "nmItem", qryDados.dataset());
    qryDados.close();
}

void TfrmImpVendaSintetica::MontaTipoVenda()
{
    TMolduraRelatorio::Abre(
        qryDados, "SELECT idTipoVenda, nmTipoVenda FROM slvTipoVenda WITH (NOLOCK) ORDER BY nmTipoVenda", {});
    TMolduraRelatorio::MontaCbbManual(cbbTipo, "--TODOS OS TIPOS", "idTipoVenda", "nmTipoVenda",
                                      qryDados.dataset());
    qryDados.close();
}

void TfrmImpVendaSintetica::btnVisualizaClick()
{
    // Stored in the member because Filtro later reads idFilial and not the widget. The period is
    // checked first, so with both inputs wrong the branch message does not appear.
    idFilial = TMolduraRelatorio::ChavesMarcadas(lsvFilial);
    if (!Moldura.ValidaPeriodo())
        return;
    if (idFilial.isEmpty()) {
        Local->MSG_OK("Escolha pelo Menos uma Filial!", true);
        lsvFilial->setFocus();
        return;
    }
    MontaRelatorio();
    MontaResumo();
    MontaResumoRegiao();
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    frxReport1.setDataset("Resumo", qryResumo.dataset());
    frxReport1.setDataset("ResumoRegiao", QryResumoRegiao.dataset());
    Moldura.Visualiza(frxReport1, {{"Regional", "Regional: " + cbbRegional->currentText()},
                                   {"Item", "Item : " + cbbItem->currentText()},
                                   {"Tipo", "Tipo de Venda: " + cbbTipo->currentText()}});
}

QString TfrmImpVendaSintetica::Filtro(db::Params &Parametros) const
{
    // Uses the aliases V and I, so the text must follow kTabelas. Each call registers its values
    // in the caller's Parametros, which lets each query own its set.
    QString filtro = " WHERE " + Moldura.ClausulaPeriodo("V.dtVenda", Parametros) + " AND " +
                     TMolduraRelatorio::ClausulaIn("V.idFilial", idFilial, "idFilial", Parametros);
    // Index 0 is the entry for all, which adds no condition. With one item chosen and all sale
    // types, the filter holds the period, the branches and I.idItem only.
    if (cbbItem->currentIndex() > 0) {
        filtro += " AND I.idItem = :idItem";
        Parametros.set("idItem", TGeral::CbbChave(cbbItem));
    }
    if (cbbTipo->currentIndex() > 0) {
        filtro += " AND V.idTipoVenda = :idTipoVenda";
        Parametros.set("idTipoVenda", TGeral::CbbChave(cbbTipo));
    }
    return filtro;
}

// vlPago: the amount of the sale's paid invoices, deleted ones left out.
void TfrmImpVendaSintetica::MontaRelatorio()
{
    db::Params parametros;
    // The invoices are summed in a subquery and not joined, so a sale with several of them stays
    // one row and vlCobrado is not repeated. With invoices of 100 paid, 50 with vlPago 0 and 70
    // deleted, vlPago is 100. SUM over no rows is NULL, which ISNULL turns into 0.
    TMolduraRelatorio::Abre(
        qryRelatorio,
        QString("SELECT V.cdVenda, ") + vendasDosRelatorios::kItemComLocal +
            ", V.vlCobrado, R.nmRegional, F.nmFilial, TP.nmTipoVenda, ISNULL((SELECT SUM(FA.vlFatura) "
            "FROM slvFaturaVenda FV WITH (NOLOCK) "
            "INNER JOIN cntFatura FA WITH (NOLOCK) ON FA.idFatura = FV.idFatura "
            "WHERE FV.idVenda = V.idVenda AND FA.vlPago > 0 AND FA.flExcluida = 0), 0) AS vlPago" +
            kTabelas + Filtro(parametros) + " ORDER BY R.nmRegional, F.nmFilial, V.dtVenda",
        parametros);
}

void TfrmImpVendaSintetica::MontaResumo()
{
    db::Params parametros;
    // Grouping by place as well as by item gives an item sold from two places two rows, each with
    // its own count and quantity.
    TMolduraRelatorio::Abre(qryResumo,
                            QString("SELECT ") + vendasDosRelatorios::kItemComLocal +
                                ", COUNT(V.idVenda) AS qtdVenda, SUM(M.qtMovimento) AS qtdMovimento" +
                                kTabelas + Filtro(parametros) +
                                " GROUP BY I.nmItemTombamento, I.nmLocalCompleto ORDER BY nmItem",
                            parametros);
}

// Every branch's sales of the period, by the region and branch of the item's place.
void TfrmImpVendaSintetica::MontaResumoRegiao()
{
    db::Params parametros;
    // Filtro is not used here, so the marked branches, the item and the sale type do not narrow
    // this summary. RI is a second join to tbgRegional because R already stands for the selling
    // branch's region. vlCobrado is part of the grouping and not summed: for one item, place and
    // type, two sales at 500 and one at 700 give a row of 500 with count 2 and a row of 700 with
    // count 1.
    TMolduraRelatorio::Abre(
        QryResumoRegiao,
        QString(
            "SELECT I.nmItemTombamento AS nmItem, COUNT(V.idVenda) AS qtdVenda, "
            "SUM(M.qtMovimento) AS qtdMovimento, RI.nmRegional, I.nmFilial, V.vlCobrado, TP.nmTipoVenda") +
            kTabelas + " INNER JOIN tbgRegional RI WITH (NOLOCK) ON RI.idRegional = I.idRegional WHERE " +
            Moldura.ClausulaPeriodo("V.dtVenda", parametros) +
            " GROUP BY I.nmItemTombamento, I.nmLocalCompleto, RI.nmRegional, I.nmFilial, V.vlCobrado, "
            "TP.nmTipoVenda ORDER BY RI.nmRegional, I.nmFilial, TP.nmTipoVenda, nmItem",
        parametros);
}
