#pragma once

#include "reports/uImpNaoDevolvidos.h"

// "Itens Não Devolvidos (Sintético)": the quantities still out of the open rentals whose return forecast
// falls in a period, per branch and item at its place, per item, and per regional, branch and item.
class TfrmImpItensNaoDevolvidosSintetico : public TfrmImpNaoDevolvidos
{
    Q_OBJECT
public:
    explicit TfrmImpItensNaoDevolvidosSintetico(QWidget *parent = nullptr);

    db::Query qryRelatorio, qryResumo, qryResumoRegiao;

protected:
    void btnVisualizaClick() override;

private:
    void MontaRelatorio();
    void MontaResumo();
    void MontaResumoRegiao();
};
