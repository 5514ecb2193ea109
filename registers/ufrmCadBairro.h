#pragma once

#include "registers/ufrmCadGeografia.h"

// Register of the neighbourhoods, each in a city picked in the city register. Before a save the name is
// checked for a duplicate and for similar names in the same city.
class TfrmCadBairro : public TfrmCadGeografia
{
    Q_OBJECT
public:
    explicit TfrmCadBairro(QWidget *parent = nullptr);

    int idCidade = 0;
    QString nmBairro;

    QLineEdit *EdtNmBairro;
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
    bool ExisteDuplicado() override;
    int EscolheSemelhante() override;
};
