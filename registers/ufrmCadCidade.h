#pragma once

#include "registers/ufrmCadGeografia.h"

// Register of the cities, each in a state picked in the state register. Before a save the name is
// checked for a duplicate and for similar names in the same state.
class TfrmCadCidade : public TfrmCadGeografia
{
    Q_OBJECT
public:
    explicit TfrmCadCidade(QWidget *parent = nullptr);

    int idEstado = 0;
    QString nmCidade;

    QLineEdit *EdtNmCidade;
    QLineEdit *edtNmEstado;
    QLineEdit *edtSgEstado;
    QPushButton *btnEstado;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetFields() override;
    void Foco() override;

protected:
    void Parametros(db::StoredProc &procedimento, bool homologado) override;
    void LimpaPais() override { idEstado = 0; }
    bool ExisteDuplicado() override;
    int EscolheSemelhante() override;
};
