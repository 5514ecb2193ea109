/*
 * Shows one report from three sums of the quantities still out: by branch and item, by item, and
 * by regional, branch and item. The base class supplies the filters and the first two queries;
 * only the third has its SQL here. The keys must be stored before any of them is built.
 */
#include "reports/ufrmImpItensNaoDevolvidosSintetico.h"

#include "data/uDM.h"

namespace {

// The summaries by item and by regional read the branch's regional: a branch without one is left out.
constexpr const char *kRegional = "INNER JOIN tbgRegional R WITH (NOLOCK) ON R.idRegional = F.idRegional ";

} // namespace

TfrmImpItensNaoDevolvidosSintetico::TfrmImpItensNaoDevolvidosSintetico(QWidget *parent)
    : TfrmImpNaoDevolvidos("Itens Não Devolvidos (Sintético)", "ItensNaoDevolvidosSintetico.fr3", parent),
      qryRelatorio(DM->ADOConnection1), qryResumo(DM->ADOConnection1), qryResumoRegiao(DM->ADOConnection1)
{
}

void TfrmImpItensNaoDevolvidosSintetico::btnVisualizaClick()
{
    if (!ValidaEGuardaChaves())
        return;
    MontaRelatorio();
    MontaResumo();
    MontaResumoRegiao();
    Visualiza({{"Relatorio", &qryRelatorio}, {"Resumo", &qryResumo}, {"ResumoRegiao", &qryResumoRegiao}});
}

void TfrmImpItensNaoDevolvidosSintetico::MontaRelatorio()
{
    MontaPorFilialEItem(qryRelatorio);
}

void TfrmImpItensNaoDevolvidosSintetico::MontaResumo()
{
    MontaPorItem(qryResumo, kRegional);
}

void TfrmImpItensNaoDevolvidosSintetico::MontaResumoRegiao()
{
    // Origem adds the filters' values to these while the text is joined, so the query is opened
    // afterwards.
    db::Params parametros;
    const QString sql = "SELECT I.nmItemTombamento AS nmItem, R.nmRegional, F.nmFilial, "
                        "SUM(M.qtMovimento) AS qtMovimento" +
                        Origem(kRegional, parametros) +
                        " GROUP BY I.nmItemTombamento, F.nmFilial, R.nmRegional "
                        "ORDER BY R.nmRegional, F.nmFilial, nmItem";
    TMolduraRelatorio::Abre(qryResumoRegiao, sql, parametros);
}
