#pragma once

#include "db/Query.h"
#include "operations/uImpressaoVendaLocacao.h"
#include "platform/report/Report.h"

#include <QDate>

class TMaskEdit;

// "Impressão de Carnê": the payment booklet of a rental or a sale, one coupon per open invoice with its
// bar code and "Nosso Número", optionally only the invoices due in a span of months.
class TfrmImpCarne : public TfrmImpVendaLocacao
{
    Q_OBJECT
public:
    explicit TfrmImpCarne(QWidget *parent = nullptr);

    // Months as MM/YYYY.
    TMaskEdit *edtRefInicial, *edtRefFinal;
    // Apply the months of the two edits in MontaQryCarne.
    bool FiltraData = false;
    db::Query qryCarne;
    report::Report frxReport1;

    // The dataset "Carne": the open invoices of the rental or sale, by due month.
    void MontaQryCarne(int Chave);
    // "CarneVenda.fr3" or "CarneLocacao.fr3" with qryCarne; false when no preview was shown. Writes no
    // history line.
    bool VisualizaCarne();

private:
    void btnImprimirClick();
    // The first day of the month typed, or an invalid date.
    static QDate PrimeiroDia(const TMaskEdit *Edit);
};
