#pragma once

#include "registers/ufrmCadNaCidade.h"

// Register of the districts, each in a city picked in the city register.
class TfrmCadDistrito : public TfrmCadNaCidade
{
    Q_OBJECT
public:
    explicit TfrmCadDistrito(QWidget *parent = nullptr);

    void MontaQry(bool PreencherCampos) override;
};
