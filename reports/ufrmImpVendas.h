#pragma once

#include "reports/uImpPorDataEFilial.h"

// "Relatório de Vendas": the sales of a period in the marked branches, cancelled ones too, by branch, with
// the quantity sold per item; a sale type restricts both.
class TfrmImpVendas : public TfrmImpPorDataEFilial
{
    Q_OBJECT
public:
    explicit TfrmImpVendas(QWidget *parent = nullptr);
};
