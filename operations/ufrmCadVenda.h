#pragma once

#include "db/StoredProc.h"
#include "forms/base/ufrmCad_SPMestreDetalhe.h"
#include "operations/uCamposDoBalcao.h"
#include "operations/uCamposDoSolicitante.h"

#include <QMetaType>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TFloatEdt;
class TIntegerEdt;
class QToolButton;
struct TCriacaoDoPedido;
class QTreeWidget;

// What a row of a sale's invoice list keeps of its invoice.
struct TFatura
{
    int idFatura = 0;
    double vlFatura = 0;
    // The payment address of the invoice's latest gateway order, trimmed; empty without one.
    QString dsLinkDePagamento;
};
Q_DECLARE_METATYPE(TFatura)

// The sale register: an item for sale taken out of a branch's stock and sold to a buyer, with or without
// a plan contract as its sale type asks, with its payment form, table discount and seller. The pages
// after the two fixed ones hold what hangs on a saved sale.
class TfrmCadVenda : public TfrmCad_SPMestreDetalhe,
                     public balcao::CamposDoContrato,
                     public balcao::CamposDoSolicitante
{
    Q_OBJECT
public:
    // Codes that let a saved sale's payment form and sale type be changed.
    static constexpr int kAlteraFormaPagamento = 10035;
    static constexpr int kAlteraTipoVenda = 10048;

    explicit TfrmCadVenda(QWidget *parent = nullptr);

    int idContrato = 0;
    // The buyer is the sale's requester, by its own names.
    int &idComprador = idSolicitante;
    int idItemLocal = 0;
    // The stock of the item at its place when it was picked.
    int QtAtualItem = 0;
    int idReserva = 0;
    // The user may type the discount (user group 139).
    bool PermiteDesconto = false;
    int idStatusPagamento = 0;
    int idFuncionarioVendedor = 0;

    // Page "Dados Principais", below the contract's rows
    TIntegerEdt *edtcdVenda;
    TMaskEdit *edtDtVenda;
    TIntegerEdt *edtQtd;
    QLineEdit *edtItem;
    QPushButton *btnItem, *btnLimpaItem;
    TFloatEdt *edtVlUnitario, *edtValorTotal, *edtDesconto, *edtVlCobrado;
    QLabel *lblTotalVenda;
    QComboBox *cbbTipoVenda, *cbbFormaPagamento, *cmbFuncionarioVendedor;
    QPlainTextEdit *mmoDsObservacao;

    // Page " Comprador": the requester's page, named after the buyer, with the SMS phone, e-mail and
    // reference point.
    QWidget *&tbsComprador = tbsSolicitante;
    QLineEdit *&edtComprador = edtSolicitante;
    QPushButton *&btnComprador = btnSolicitante;
    QLineEdit *&edtRgComprador = edtRgSolicitante;
    TMaskEdit *&EdtCPFComprador = EdtCPFSolicitante;
    QLineEdit *&EdtFonesComprador = EdtFonesSolicitante;
    TMaskEdit *medtFoneSMS;
    QLineEdit *edtDsEmailComprador, *edtPontoReferencia;

    // The detail pages of a saved sale: its invoices with its payment status, and its collection history.
    QWidget *tbsFaturas, *tbsHistoricoCobranca;
    QLabel *lblStatusPagamento;
    // Each row keeps its TFatura as the data of column 0 (role kFatura) and the invoice's key (UserRole).
    QTreeWidget *lsvFaturas;
    static constexpr int kFatura = Qt::UserRole + 1;
    QPushButton *btnGeraFatura;
    // A gateway order with its checkout link for each checked invoice of a sale paid by payment link.
    QPushButton *btnGerarLinkDePagamento;
    // The invoice list's pop-up: "Copiar link de pagamento".
    QMenu *PopFaturas;
    // Newest first: the sale's own line and its collection notes.
    QTreeWidget *lvHistoricoCobranca;
    QPushButton *btnIncluirHistoricoCobranca;

    QToolButton *tbtOpcoes, *tbtImprimir;
    QMenu *PopOpcoes, *PopSolicitacao, *PopImprimir;

    db::StoredProc SPIFaturaVenda;
    db::StoredProc SPUCancelaVenda;
    db::StoredProc SPISolicitacao;
    db::StoredProc SPIfinPedidoPagarMe;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    // The active sale types (only those requiring a contract once one is chosen), the first selected.
    void MontaTiposDeVenda();
    // The payment forms of the selected sale type and the payment link, after a prompt left selected.
    void MontaFormasDePagamento();
    // The active staff after "-- Nenhum vendedor --", idFuncionarioVendedor selected.
    void MontaVendedores();
    // Recalculates unit price, total, discount and amount charged; false when the quantity is refused.
    bool CalculaValores();

    // Rebuilds the invoice list of ChaveID, each invoice with its latest gateway order; "Lançar Faturas"
    // is enabled exactly while the sale has no invoice.
    void MontaFaturas();
    // Launches the sale's invoices, the first due a month after the sale; true when the procedure did.
    bool GeraFaturaVenda(int idFormaPagamento, int qtdFatura, double vlEntrada, double vlParcela,
                         bool comEntrada);
    // Cancels the sale of the current row for the reason given, tells the outcome and searches again.
    void CancelaVenda(const QString &motivo);
    // Rebuilds the collection history of the sale.
    void MontaHistoricoCobranca(int idVenda);
    // The buyer checks of the payment link on the list row; the first failure is shown. True when all pass.
    bool VerificaCamposObgiratorios_PagarMe();

protected:
    void FormShow() override;
    bool ValidaGravacao() override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtExcluiClick() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criaAbaPrincipal();
    void criaAbaComprador();
    void criaProcedimentos();
    void criaAbaFaturas();
    void criaMenus();
    void btnGeraFaturaClick();
    // The payment status of the sale as the database has it now.
    void mostraStatusPagamento();
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItem3Click();
    void criaAbaHistoricoCobranca();
    void mniContratoVendaClick();
    void Carn1Click();
    void Recibo1Click();
    void btnGerarLinkDePagamentoClick();
    // Creates and stores the gateway order of one checked invoice; every outcome has its own message.
    void GeraLinkDePagamento(const TFatura &fatura, const QString &referencia);
    // Stores the order created for the invoice; without completo only what the monitoring needs (no status
    // nor link). Throws when it cannot.
    void GuardaPedido(int idFatura, const TCriacaoDoPedido &criado, bool completo);
    // Whether the invoice has a stored gateway order, read from the database.
    bool temPedidoGuardado(int idFatura) const;
    void Copiarlinkdepagamento1Click();
    // The sale's invoices that are not deleted.
    int qtdFaturasLancadas() const;
    // The parameters the insert and the update share.
    void ParametrosDaVenda(db::StoredProc &procedimento);

    void btnContratoClick();
    void MontaContrato();
    void btnCompradorClick();
    void compradorDoCadastro();
    void btnItemClick();
    void btnLimpaItemClick();
    void cbbTipoVendaClick();
    void cbbFormaPagamentoClick();

    bool tipoExigeContrato() const;
    void mostraCobrado(const db::Value &valor);
    // Shows the check's message, its page and focus; always false.
    bool recusa(const QString &mensagem, QWidget *aba, QWidget *foco, bool erro = true);

    // The next calculation takes the table discount (true) or keeps the one shown (false).
    bool AlteraDesconto = false;
};
