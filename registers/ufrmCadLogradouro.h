#pragma once

#include "registers/ufrmCadGeografia.h"

// Register of the streets, each in a neighbourhood and/or a district. The rental, sale and reservation
// registers open it as a picker (isCadastroContrato: the address fields are then required).
class TfrmCadLogradouro : public TfrmCadGeografia
{
    Q_OBJECT
public:
    explicit TfrmCadLogradouro(QWidget *parent = nullptr);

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

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetDelete() override;
    void SetFields() override;
    void Foco() override;

protected:
    void Parametros(db::StoredProc &procedimento, bool homologado) override;
    void LimpaPais() override;
    bool ExisteDuplicado() override;
    int EscolheSemelhante() override;
    void tbtAlteraClick() override;
    void tbtGravaClick() override;
    void cmbLocalizaPorClick();
    // The CEP rule; false (after the message, with the edit emptied) when the CEP is refused.
    bool edtCdCEPExit();
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool faltaCampoObrigatorio();
};
