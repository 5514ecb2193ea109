#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QComboBox;
class QPushButton;

// "Tabela de Preços - Venda Solvena": the sale price list of the items with instalment prices, each with
// its cash price first and then one line per instalment count, for every item or the one chosen.
class TfrmImpListaTabelaPrecos : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpListaTabelaPrecos(QWidget *parent = nullptr);

    QComboBox *cbbItem;
    QPushButton *btnCalcular;

    db::Query qryRelatorio;
    report::Report frxReport1;

    void MontaRelatorio();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnCalcularClick();

    TMolduraRelatorio Moldura;
};
