#pragma once

#include "operations/ufrmLocalizaPorTitular.h"

// Finds a rental by its number or its contract holder's name; on OK the current row of qry is the
// chosen rental (idLocacao, Locacao, Titular, Contrato, ...).
class TfrmLocalizaLocacao : public TfrmLocalizaPorTitular
{
    Q_OBJECT
public:
    explicit TfrmLocalizaLocacao(QWidget *parent = nullptr);

protected:
    void MontaColunas() override;
};
