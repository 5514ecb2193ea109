#pragma once

#include "db/Query.h"
#include "operations/uImpressaoVendaLocacao.h"
#include "platform/report/Report.h"

#include <QList>

class QTreeWidget;

// "Impressão De Recibo": a payment receipt for the ticked paid invoices of a rental or a sale, one
// receipt per rental or sale.
class TfrmImpRecibo : public TfrmImpVendaLocacao
{
    Q_OBJECT
public:
    explicit TfrmImpRecibo(QWidget *parent = nullptr);

    QTreeWidget *lsvFaturas;
    // The invoice list, and the dataset "Recibo".
    db::Query qryDados, qryFaturas;
    report::Report frxReport1;

    // The paid invoices of ID, by due date.
    void MontaFaturas();
    // One row per rental or sale among the invoices: only paid, not deleted ones count, whatever keys
    // are given.
    void MontaQryRecibos(const QList<int> &Faturas);
    // "Recibo.fr3" with qryFaturas; false when no preview was shown. Writes no history line.
    bool VisualizaRecibo();

protected:
    void RegistroEscolhido() override;

private:
    void btnImprimirClick();
};
