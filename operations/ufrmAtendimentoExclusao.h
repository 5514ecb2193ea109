#pragma once

#include "db/StoredProc.h"
#include "forms/base/ufrmCad_SP.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TRadioGroup;

// Where a manager attends the exclusion requests of rentals and sales: granting one deletes the rental or
// the sale and closes the request in one transaction; refusing it records the reason.
class TfrmAtendimentoExclusao : public TfrmCad_SP
{
    Q_OBJECT
public:
    explicit TfrmAtendimentoExclusao(QWidget *parent = nullptr);

    // The rental or sale of the request shown, and its kind (0 rental, 1 sale).
    int id = 0;
    int Tipo = 0;

    TRadioGroup *rgTipo;
    QCheckBox *chkTodas;
    QLineEdit *EdtData, *edtnmFilial, *edtNmFalecido, *edtCod;
    QPlainTextEdit *edtMotivo;
    TRadioGroup *rgDeferir;
    QLabel *lblMotivo;
    QPlainTextEdit *edtIndeferir;
    QPushButton *btnGravar, *btnVoltar;

    db::StoredProc SPDLocacao;
    db::StoredProc SPDVenda;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetFields() override;

protected:
    void FormShow() override;
    void tbsDadosShow() override;

private:
    void rgTipoClick();
    void rgDeferirClick();
    void AtendeSolicitacao();
    void Indefere();
    void Defere();
    // A cancelled sale is refused by its deletion: the request can only be refused.
    bool vendaCancelada() const;
    // After a refusal, the request as it now stands (attended, or its record gone, from another window).
    void MostraComoEstaAgora();
    // Closes the request as attended by the logged-in user; false when it was no longer pending.
    bool FechaSolicitacao(const db::Value &Motivo);
    // The list closed, empty, and its tab shown.
    void EncerraAtendimento(const QString &Mensagem);
};
