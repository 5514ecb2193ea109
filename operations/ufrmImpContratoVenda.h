#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"

class QLineEdit;
class QPushButton;
class TDBGrid;

// "Impressão de Contrato de Venda": the purchase-and-sale contract of a sale ("ContratoVenda.fr3", dataset
// "Contrato"). Opened from the menu it finds the sale by number or buyer; the sale register sets idVenda
// and runs the print step without showing it.
class TfrmImpContratoVenda : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpContratoVenda(QWidget *parent = nullptr);

    // The sale set by the register; 0 takes the selected row of the list on each print.
    int idVenda = 0;
    bool FocalizaLista = false;

    QLineEdit *EdtLocaliza;
    TDBGrid *dbg;
    QPushButton *btnImprimir;
    db::Query qry, qryVenda;
    report::Report frxReport1;

    // Searches the sales by number (digits) or by the start of the buyer's name.
    void Montaqry();
    // The dataset "Contrato": one row for the sale Venda.
    void MontaContrato(int Venda);
    // Builds and previews the contract of the sale set, or of the selected row; false when nothing shown.
    bool btnImprimirClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
};
