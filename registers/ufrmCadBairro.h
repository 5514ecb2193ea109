#pragma once

#include "registers/ufrmCadNaCidade.h"

// Register of the neighbourhoods, each in a city picked in the city register. Before a save the name is
// checked for a duplicate and for similar names in the same city.
class TfrmCadBairro : public TfrmCadNaCidade
{
    Q_OBJECT
public:
    explicit TfrmCadBairro(QWidget *parent = nullptr);

    void MontaQry(bool PreencherCampos) override;

protected:
    bool ExisteDuplicado() override;
    int EscolheSemelhante() override;
};
