#pragma once

#include "db/StoredProc.h"
#include "forms/base/ufrmSimples.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// One collection note of a rental (flLocacao) or a sale, stamped with the server's time. The caller sets
// idChaveRegistro and flLocacao, runs it modally and owns it.
class TfrmCadHistoricoCobranca : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmCadHistoricoCobranca(QWidget *parent = nullptr);

    int idChaveRegistro = 0;
    bool flLocacao = true;

    QLineEdit *edtData;
    QPlainTextEdit *mmoDsHistorico;
    QPushButton *btnSalvar;

    db::StoredProc spiHistoricoCobranca;

protected:
    void FormShow() override;

private:
    void btnSalvarClick();
};
