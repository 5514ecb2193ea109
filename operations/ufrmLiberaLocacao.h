#pragma once

#include "db/StoredProc.h"
#include "forms/base/ufrmSimples.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

// Releases one rental of a plan contract, so that the contract may rent that item again within the year.
// The list holds the contract's rentals not yet released.
class TfrmLiberaLocacao : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmLiberaLocacao(QWidget *parent = nullptr);

    int idContrato = 0;

    QLineEdit *edtContrato;
    QPushButton *btnContrato;
    QTreeWidget *lsvLocacaoes;
    QPushButton *btnOk;

    db::StoredProc SPILibera;

    void MontaLocacoes();

protected:
    bool FormKeyDown(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void btnContratoClick();
    void btnOkClick();
};
