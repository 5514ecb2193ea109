#pragma once

#include "forms/base/ufrmCad_SP.h"

class QLineEdit;

// Register of the states, each in a region chosen in cmbRegiao or picked in the region register.
class TfrmCadEstado : public TfrmCad_SP
{
    Q_OBJECT
public:
    explicit TfrmCadEstado(QWidget *parent = nullptr);

    bool Homologa = false;
    int idRegiao = 0;

    QLineEdit *EdtSgEstado;
    QLineEdit *EdtNmEstado;
    QComboBox *cmbRegiao;
    QPushButton *btnRegiao;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

protected:
    void FormShow() override;
    void tbtIncluiClick() override;
    void btnRegiaoClick();

private:
    void parametrosDoEstado(db::StoredProc &procedimento, bool homologado);
};
