#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// Lists the holder and the dependants of one plan contract and returns the person chosen as requester,
// buyer or user of a rented item. The caller sets Contrato, Solicitante and the text of lblPravel, runs the
// dialog modally and, on OK, reads idPessoa and the current row of qry (the chosen person). The caller owns
// the dialog.
class TfrmLocalizaPessoaContrato : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmLocalizaPessoaContrato(QWidget *parent = nullptr);

    int Contrato = 0;
    // True for a requester or a buyer, who must not be under 18; false for the user of a rented item.
    bool Solicitante = false;
    int idPessoa = 0;
    db::Query qry;

    QLabel *lblPravel;
    QTreeWidget *LSV;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

    void MontaQRY();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void btnOkClick();
    void LSVEnter();
    // Refuses the choice with the message, the focus back on the list.
    void recusa(const QString &texto);
};
