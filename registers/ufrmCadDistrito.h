#pragma once

#include "registers/ufrmCadGeografia.h"

// Register of the districts, each in a city picked in the city register.
class TfrmCadDistrito : public TfrmCadGeografia
{
    Q_OBJECT
public:
    explicit TfrmCadDistrito(QWidget *parent = nullptr);

    int idCidade = 0;

    QLineEdit *EdtNmDistrito;
    QLineEdit *edtNmCidade;
    QLineEdit *edtNmEstado;
    QLineEdit *edtSgEstado;
    QPushButton *BtnCidade;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetFields() override;
    void Foco() override;

protected:
    void Parametros(db::StoredProc &procedimento, bool homologado) override;
    void LimpaPais() override { idCidade = 0; }
};
