#pragma once

#include "forms/base/ufrmCad_SP.h"

class QLineEdit;

// Register of the streets, each in a neighbourhood and/or a district. The rental, sale and reservation
// registers open it as a picker (isCadastroContrato: the address fields are then required).
class TfrmCadLogradouro : public TfrmCad_SP
{
    Q_OBJECT
public:
    explicit TfrmCadLogradouro(QWidget *parent = nullptr);

    bool Homologa = false;
    int idBairro = 0;
    int idDistrito = 0;
    QString nmLogradouro;
    bool Altera = true;
    bool isCadastroContrato = false;

    QLineEdit *edtNmLogradouro;
    TMaskEdit *edtCdCEP;
    QLineEdit *edtNmBairro;
    QLineEdit *edtNmCidade;
    QLineEdit *edtNmEstado;
    QLineEdit *edtSgEstado;
    QLineEdit *edtDistrito;
    QPushButton *BtnBairro;
    QPushButton *btnDistrito;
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
    void btnBairroClick();
    void btnDistritoClick();
    void cmbLocalizaPorClick();
    // The CEP rule; false (after the message, with the edit emptied) when the CEP is refused.
    bool edtCdCEPExit();
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool existeDuplicado();
    int escolheSemelhante();
    bool faltaCampoObrigatorio();
    void parametrosDoLogradouro(db::StoredProc &procedimento, bool homologado);
};
