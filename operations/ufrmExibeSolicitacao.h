#pragma once

#include "forms/base/ufrmSimples.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TMaskEdit;

// The answer to the latest attended exclusion request of a rental (Locacao) or a sale: when, by whom and
// why it was refused. The caller sets id and Locacao, runs it modally and owns it.
class TfrmExibeSolicitacao : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmExibeSolicitacao(QWidget *parent = nullptr);

    int id = 0;
    bool Locacao = true;

    TMaskEdit *EdtDtOS;
    QLineEdit *edtAtendente;
    QPlainTextEdit *edtIndeferir;
    QPushButton *btnVoltar;

protected:
    void FormShow() override;

private:
    void MontaSolicitacao();
};
