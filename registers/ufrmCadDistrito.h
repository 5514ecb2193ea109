#pragma once

#include "forms/base/ufrmCad_SP.h"

class QLineEdit;

// Register of the districts, each in a city picked in the city register.
class TfrmCadDistrito : public TfrmCad_SP
{
    Q_OBJECT
public:
    explicit TfrmCadDistrito(QWidget *parent = nullptr);

    bool Homologa = false;
    int idCidade = 0;

    QLineEdit *EdtNmDistrito;
    QLineEdit *edtNmCidade;
    QLineEdit *edtNmEstado;
    QLineEdit *edtSgEstado;
    QPushButton *BtnCidade;
    QLabel *lblAviso;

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
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void btnCidadeClick();

private:
    void parametrosDoDistrito(db::StoredProc &procedimento, bool homologado);
};
