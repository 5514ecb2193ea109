#pragma once

#include "db/StoredProc.h"
#include "forms/base/ufrmSimples.h"

#include <QElapsedTimer>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "Definir Valores do Parcelamento": the items sold in instalments in an editable grid, one price column
// per number of instalments, written row by row by "Definir" with its progress shown as it goes. There is
// no transaction: a failure keeps the rows written before it.
class TfrmDefinirValoresParcelas : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmDefinirValoresParcelas(QWidget *parent = nullptr);

    QLineEdit *EdtTextoLocaliza;
    QPushButton *BtnLocaliza, *btnDefinir;
    QTableWidget *stg1;
    QProgressBar *pgb1;
    QLabel *lblProgresso;

    void BtnLocalizaClick();
    void btnDefinirClick();
    bool EmExecucao() const { return emExecucao_; }

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
    // Refused while "Definir" runs: the batch lets the window repaint and take input between rows.
    void closeEvent(QCloseEvent *evento) override;

private:
    // Writes every price typed; false at the first cell that is not a number or call that fails.
    bool DefineValores();
    // The row's price, when typed and not negative; false when it is no number or its call fails.
    bool DefineValor(int Linha, int Parcelas);
    // The rows done, with a repaint that lets the window take input: after the first row, then at most once
    // a screen frame, and always when asked (the last row, a failure).
    void MostraProgresso(int Posicao, bool Sempre);

    db::StoredProc SPU;
    bool emExecucao_ = false;
    QElapsedTimer ultimaPintura_;
};
