#pragma once

#include "forms/base/ufrmCad_SP.h"

class QLineEdit;

// Register of the neighbourhoods, each in a city picked in the city register. Before a save the name is
// checked for a duplicate and for similar names in the same city.
class TfrmCadBairro : public TfrmCad_SP
{
    Q_OBJECT
public:
    explicit TfrmCadBairro(QWidget *parent = nullptr);

    bool Homologa = false;
    int idCidade = 0;
    QString nmBairro;

    QLineEdit *EdtNmBairro;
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
    bool existeDuplicado();
    int escolheSemelhante();
    void parametrosDoBairro(db::StoredProc &procedimento, bool homologado);
};
