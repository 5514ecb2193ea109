/*
 * Builds the sales commission report from four datasets: a list of paid sale invoices with their
 * commission for sellers, another for branches, and a summary of each. The combos narrow one
 * another from region to branch, and their keys are stored in members that the SQL builder turns
 * into filters. On preview, the two lists are queried through one shared statement that differs
 * only in commission type and sort order. The summaries are then added up from the rows already
 * loaded, so the lists must be opened first.
 */
#include "reports/ufrmImpComissaoVendaSolv.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "reports/uFiltrosDeFilial.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These are values of slvComissao.idTipoComissao. The type selects which rates apply, so the same
// invoice can earn different amounts in the two lists.
constexpr int kTipoVendedor = 1;
constexpr int kTipoFilial = 2;

// An instalment sale's invoice paid on the sale's own day.
const char *const kEntrada =
    "FP.flAvista = 0 AND CONVERT(varchar(10), F.dtPago, 103) = CONVERT(varchar(10), V.dtVenda, 103)";
// The year is compared with the database server's current date, not with the period chosen. An
// invoice paid in December takes prDescontoAtu while that year lasts and prDescontoAnt when the
// same period is printed in January.
const char *const kEsteAno = "YEAR(F.dtPago) = YEAR(GETDATE())";

// The column name is concatenated into the SQL, so pass only literals from the code. As a scalar
// subquery it must find at most one row for form 15 and the type: a second row makes the statement
// fail, and none leaves the commission NULL.
QString taxaDaEntrada(const QString &coluna)
{
    return "(SELECT C15." + coluna +
           " FROM slvComissao C15 WITH (NOLOCK) WHERE C15.idFormaPagamento = 15 "
           "AND C15.idTipoComissao = :idTipoComissao)";
}

} // namespace

TfrmImpComissaoVendasSolv::TfrmImpComissaoVendasSolv(QWidget *parent)
    : TfrmSimples(parent), edtEdtDtIni(TMolduraRelatorio::EditDeData(this, "edtEdtDtIni")),
      edtEdtDtFim(TMolduraRelatorio::EditDeData(this, "edtEdtDtFim")), qryDados(DM->ADOConnection1),
      qryComissaoVende(DM->ADOConnection1), qryComissaoFilial(DM->ADOConnection1),
      Moldura("ComissaoVendas.fr3", TMolduraRelatorio::expTodas, edtEdtDtIni, edtEdtDtFim)
{
    setWindowTitle("Impressão de Comissão Vendas - Solvena");
    // The callbacks use the combo members, which are assigned only below, so the lists are filled
    // in FormShow and not here.
    const filtros::Regionais regionais = filtros::CriaRegionais(
        this, [this] { MontaFilialAdm(); }, [this] { MontaFilial(); });
    cbbRegional = regionais.cbbRegional;
    cbbFilialAdm = regionais.cbbFilialAdm;
    cbbFilial = new QComboBox(this);
    cbbFilial->setObjectName("cbbFilial");
    btnVisualiza = new QPushButton("&Visualiza", this);
    btnVisualiza->setObjectName("btnVisualiza");

    auto *layout = new QVBoxLayout(this);
    filtros::ColocaRegionais(layout, regionais);
    layout->addWidget(new QLabel("Filial", this));
    layout->addWidget(cbbFilial);
    layout->addLayout(Moldura.LinhaDoPeriodo(this, "Faturas de:"));
    layout->addStretch();
    layout->addWidget(btnVisualiza);

    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpComissaoVendasSolv::FormShow()
{
    // The order matters, as each list is filtered by the keys selected in the ones before it.
    MontaRegional();
    MontaFilialAdm();
    MontaFilial();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Mes, Local->DataServidor().date());
}

bool TfrmImpComissaoVendasSolv::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpComissaoVendasSolv::MontaRegional()
{
    filtros::MontaRegional(cbbRegional, qryDados, "-- TODAS AS REGIONAIS --");
}

void TfrmImpComissaoVendasSolv::MontaFilialAdm()
{
    idregional = TGeral::CbbChave(cbbRegional);
    filtros::MontaFilialAdm(cbbFilialAdm, qryDados, idregional, "-- TODAS AS FILIAIS ADM --");
}

void TfrmImpComissaoVendasSolv::MontaFilial()
{
    idregional = TGeral::CbbChave(cbbRegional);
    idFilialAdm = TGeral::CbbChave(cbbFilialAdm);
    filtros::MontaFilial(cbbFilial, qryDados, idregional, idFilialAdm, "-- TODAS AS FILIAIS  --");
}

void TfrmImpComissaoVendasSolv::btnVisualizaClick()
{
    if (!Moldura.ValidaPeriodo())
        return;
    // The keys are read again so that the filters match what is on screen; idFilial is set nowhere
    // else.
    idregional = TGeral::CbbChave(cbbRegional);
    idFilialAdm = TGeral::CbbChave(cbbFilialAdm);
    idFilial = TGeral::CbbChave(cbbFilial);
    MontaComissaoVendedor();
    MontaComissaoFilial();
    MontaComissaoVendedorResumo();
    MontaComissaoFilialResumo();
    frxReport1.clearBindings();
    frxReport1.setDataset("Vendedor", qryComissaoVende.dataset());
    frxReport1.setDataset("Filial", qryComissaoFilial.dataset());
    frxReport1.setDataset("VendedorResumo", qryResumoVendedor);
    frxReport1.setDataset("FilialResumo", qryResumoGerencia);
    Moldura.Visualiza(frxReport1,
                      {{"Periodo", "Periodo: " + edtEdtDtIni->text() + " a " + edtEdtDtFim->text()},
                       {"Regional", "Regional: " + cbbRegional->currentText()},
                       {"FilialAdm", "Filial ADM: " + cbbFilialAdm->currentText()},
                       {"Filial", "Filial: " + cbbFilial->currentText()}});
}

// Rates in percent: a cash form's own of this year or of earlier years; an instalment sale's down
// payment form 15's; its other invoices its form's. A form without a rate of the type drops out.
QString TfrmImpComissaoVendasSolv::Comissoes(int TipoComissao, db::Params &Parametros) const
{
    // Bound once, although the statement names it in three places: the WHERE clause and both down
    // payment subqueries.
    Parametros.set("idTipoComissao", TipoComissao);
    // Both fragments join their conditions with AND alone, which lets them be combined below
    // without parentheses; an OR added to either would need them.
    const QString entrada = kEntrada, esteAno = kEsteAno;
    // The first matching WHEN wins, so the down payment tests must precede the general instalment
    // ones, or form 15's rates would never apply. An invoice of 1000.00 at a rate of 2.5 gives
    // 1000.00 * 2.5 / 100 = 25.00.
    QString sql = "SELECT V.cdVenda, V.dtVenda, F.dtPago, F.vlPago, LTRIM(RTRIM(U.nmUsuario)) AS nmUsuario, "
                  "FI.nmFilial, "
                  "CASE WHEN " +
                  entrada +
                  " THEN 'ENTRADA' ELSE FP.nmFormaPagamento END AS nmFormaPagamento, "
                  "CAST(F.vlPago * CASE "
                  "WHEN FP.flAvista = 1 AND " +
                  esteAno +
                  " THEN C.prDescontoAtu "
                  "WHEN FP.flAvista = 1 THEN C.prDescontoAnt "
                  "WHEN " +
                  entrada + " AND " + esteAno + " THEN " + taxaDaEntrada("prDescontoAtu") + " WHEN " +
                  entrada + " THEN " + taxaDaEntrada("prDescontoAnt") + " WHEN FP.flAvista = 0 AND " +
                  esteAno +
                  " THEN C.prDescontoAtu "
                  "WHEN FP.flAvista = 0 THEN C.prDescontoAnt END / 100 AS decimal(18,2)) AS Comissao "
                  "FROM slvVenda V WITH (NOLOCK) "
                  "INNER JOIN tbgFilial FI WITH (NOLOCK) ON V.idFilial = FI.idFilial "
                  "INNER JOIN vwUsuario U WITH (NOLOCK) ON V.idUsuarioVende = U.idUsuario "
                  "INNER JOIN tbgFormaPagamento FP WITH (NOLOCK) ON V.idFormaPagamento = FP.idFormaPagamento "
                  "INNER JOIN slvFaturaVenda FV WITH (NOLOCK) ON V.idVenda = FV.idVenda "
                  "INNER JOIN cntFatura F WITH (NOLOCK) ON FV.idFatura = F.idFatura "
                  "INNER JOIN slvComissao C WITH (NOLOCK) ON FP.idFormaPagamento = C.idFormaPagamento "
                  "WHERE F.flExcluida = 0 AND C.idTipoComissao = :idTipoComissao AND " +
                  Moldura.ClausulaPeriodo("F.dtPago", Parametros);
    const std::pair<const char *, int> filtros[] = {
        {"FI.idRegional", idregional}, {"FI.idFilialAdministrativa", idFilialAdm}, {"FI.idFilial", idFilial}};
    for (const auto &[coluna, chave] : filtros) {
        if (chave <= 0)
            continue;
        // Drops the three characters of "FI." to name the parameter: "FI.idFilial" with key 7 adds
        // " AND FI.idFilial = :idFilial" and binds 7. A column under a longer alias would break
        // this.
        const QString parametro = QString(coluna).mid(3);
        sql += QString(" AND %1 = :%2").arg(coluna, parametro);
        Parametros.set(parametro, chave);
    }
    // Returned without ORDER BY, so that each caller can append its own.
    return sql;
}

void TfrmImpComissaoVendasSolv::MontaComissaoVendedor()
{
    db::Params parametros;
    // Comissoes fills parametros while building the text, so it runs in a statement of its own
    // before both are handed to Abre.
    const QString sql = Comissoes(kTipoVendedor, parametros);
    TMolduraRelatorio::Abre(qryComissaoVende, sql + " ORDER BY nmUsuario, F.dtPago", parametros);
}

void TfrmImpComissaoVendasSolv::MontaComissaoFilial()
{
    db::Params parametros;
    const QString sql = Comissoes(kTipoFilial, parametros);
    TMolduraRelatorio::Abre(qryComissaoFilial, sql + " ORDER BY FI.nmFilial, F.dtPago", parametros);
}

void TfrmImpComissaoVendasSolv::MontaComissaoVendedorResumo()
{
    qryResumoVendedor = qryComissaoVende.sumsBy("nmUsuario", "Comissao");
}

void TfrmImpComissaoVendasSolv::MontaComissaoFilialResumo()
{
    // Adds up commissions already rounded to two decimals per invoice, so the totals agree with
    // the printed list.
    qryResumoGerencia = qryComissaoFilial.sumsBy("nmFilial", "Comissao");
}
