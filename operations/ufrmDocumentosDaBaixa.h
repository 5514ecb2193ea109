#pragma once

#include "db/Decimal.h"
#include "db/StoredProc.h"
#include "forms/base/ufrmSimples.h"

#include <QDateTime>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFloatEdt;
class TMaskEdit;

// A payment type of the combo: the payment form its documents record and the data they require.
struct TTipoPagamento
{
    int idTipoPagamento = 0;
    int idFormaPagamentoAntiga = 0;
    bool flExigeDadosDeposito = false;
    bool flExigeDadosCartao = false;
};

// The documents that paid part of a settlement (a card transaction, a deposit or PIX, ...); what they do
// not cover came in cash. The caller fills vlTotal and the date, runs the dialog modally and, on OK,
// records everything with GravaPagamentos.
class TfrmDocumentosDaBaixa : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmDocumentosDaBaixa(QWidget *parent = nullptr);

    // The whole payment: the sum of the invoices being settled.
    db::Decimal vlTotal;
    // The payment is dated dtPagamento instead of the server's current time.
    bool flDataRetroativa = false;
    QDateTime dtPagamento;

    // Writes the payment of vlTotal, the documents in list order and one link per id above 0, in one
    // transaction; a failure rolls everything back and is thrown again.
    void GravaPagamentos(const db::Decimal &vlTotal, const std::vector<int> &idFaturas);
    // The same writes inside the caller's transaction, so that they stand or fall with what the caller
    // writes after them (the settlement of the invoices).
    void EscrevePagamentos(const db::Decimal &vlTotal, const std::vector<int> &idFaturas);

    QComboBox *CmbFormaPagamento;
    TFloatEdt *EdtValor;
    QLineEdit *EdtObservacoes;
    QWidget *pnlDadosDepositante;
    QComboBox *CmbBancoDeposito;
    TMaskEdit *edtDtDeposito;
    QLineEdit *edtNmDepositante;
    QWidget *pnlCartao;
    QLineEdit *edtAutenticacao;
    QLineEdit *edtCartao;
    QPushButton *btnAdicionar;
    QPushButton *btnRemover;
    QTreeWidget *LSV;
    QLabel *LblValorTotal;
    QLabel *LblValorRestante;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

    db::StoredProc SPITbgPagamento;
    db::StoredProc SPITbgPagamentoDoc;
    db::StoredProc SPITbgFaturaPagamento;

protected:
    void FormShow() override;
    // Esc cancels, as "Cancelar" does.
    bool FormKeyDown(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *criaEntrada();
    QWidget *criaPainelDepositante();
    QWidget *criaPainelCartao();
    void criaProcedimentos();

    void CmbFormaPagamentoChange();
    void btnAdicionarClick();
    void btnRemoverClick();
    void LSVEnter();
    // Checks the entry for the chosen type; shows the first failure and focuses its control.
    bool EntradaValida(const TTipoPagamento &tipo, qint64 centavos);
    void adicionaLinha(const TTipoPagamento &tipo, qint64 centavos);
    void mostraValores();
    void gravaDocumento(const QTreeWidgetItem &linha, int idPagamento);

    std::vector<TTipoPagamento> tiposPagamento_;
    // The part of vlTotal no document covers, in cents.
    qint64 vlRestante_ = 0;
};
