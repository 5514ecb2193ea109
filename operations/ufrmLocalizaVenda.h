#pragma once

#include "operations/ufrmLocalizaPorTitular.h"

// Finds a sale by its number or by the beginning of the buyer's name; on OK the current row of qry is
// the chosen sale (idVenda).
class TfrmLocalizaVenda : public TfrmLocalizaPorTitular
{
    Q_OBJECT
public:
    explicit TfrmLocalizaVenda(QWidget *parent = nullptr);

protected:
    void MontaColunas() override;
};
