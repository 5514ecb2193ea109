#pragma once

#include "registers/ufrmCadGeografia.h"

// Register of the states, each in a region chosen in cmbRegiao or picked in the region register.
class TfrmCadEstado : public TfrmCadGeografia
{
    Q_OBJECT
public:
    explicit TfrmCadEstado(QWidget *parent = nullptr);

    int idRegiao = 0;

    QLineEdit *EdtSgEstado;
    QLineEdit *EdtNmEstado;
    QComboBox *cmbRegiao;
    QPushButton *btnRegiao;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetFields() override;
    void Foco() override;

protected:
    void Parametros(db::StoredProc &procedimento, bool homologado) override;
    void LimpaPais() override { idRegiao = 0; }
    void btnRegiaoClick();
};
