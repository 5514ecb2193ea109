#pragma once

#include "forms/base/ufrmCad_SPMestreDetalhe.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TBlocoEndereco;
class TFloatEdt;
class TIntegerEdt;

// The sale register: an item for sale taken out of a branch's stock and sold to a buyer, with or without
// a plan contract as its sale type asks, with its payment form, table discount and seller. The pages
// after the two fixed ones hold what hangs on a saved sale.
class TfrmCadVenda : public TfrmCad_SPMestreDetalhe
{
    Q_OBJECT
public:
    explicit TfrmCadVenda(QWidget *parent = nullptr);

    int idContrato = 0;
    int idComprador = 0;
    int idLogradouro = 0;
    int idItemLocal = 0;
    // The stock of the item at its place when it was picked.
    int QtAtualItem = 0;
    int idReserva = 0;
    // The user may type the discount (user group 139).
    bool PermiteDesconto = false;
    int idStatusPagamento = 0;
    int idFuncionarioVendedor = 0;

    // Page "Dados Principais"
    QLineEdit *edtContrato;
    QPushButton *btnContrato;
    QLineEdit *edtPlano, *edtAdesao, *EdtRG, *EdtCPF, *edtNascimento, *edtNome;
    TIntegerEdt *edtcdVenda;
    TMaskEdit *edtDtVenda;
    TIntegerEdt *edtQtd;
    QLineEdit *edtItem;
    QPushButton *btnItem, *btnLimpaItem;
    TFloatEdt *edtVlUnitario, *edtValorTotal, *edtDesconto, *edtVlCobrado;
    QLabel *lblTotalVenda;
    QComboBox *cbbTipoVenda, *cbbFormaPagamento, *cmbFuncionarioVendedor;
    QPlainTextEdit *mmoDsObservacao;

    // Page " Comprador"
    QWidget *tbsComprador;
    QLineEdit *edtComprador;
    QPushButton *btnComprador;
    TMaskEdit *EdtCPFComprador, *medtFoneSMS;
    QLineEdit *edtRgComprador, *EdtFonesComprador, *edtDsEmailComprador;
    TBlocoEndereco *Endereco;
    QComboBox *cmbEstado, *cmbCidade, *cmbBairro, *cmbLogradouro;
    QLineEdit *EdtCep;
    QPushButton *BtnLogradouroReside;
    QLineEdit *EdtNn, *EdtDsComplemento, *edtPontoReferencia;

    // The detail pages of a saved sale: its invoices with its payment status, and its collection history.
    QWidget *tbsFaturas, *tbsHistoricoCobranca;
    QLabel *lblStatusPagamento;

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

protected:
    void FormShow() override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtGravaClick() override;
    void tbtExcluiClick() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criaAbaPrincipal();
    void criaAbaComprador();
    void criaProcedimentos();
    // The parameters the insert and the update share.
    void ParametrosDaVenda(db::StoredProc &procedimento);

    void btnContratoClick();
    void MontaContrato();
    void btnCompradorClick();
    void compradorDoContrato();
    void compradorDoCadastro();
    void RetornaDadosComprador();
    void BtnLogradouroResideClick();
    void RetornaLogradouro();
    void btnItemClick();
    void btnLimpaItemClick();
    void cbbTipoVendaClick();
    void cbbFormaPagamentoClick();

    bool VerificaCamposObrigatorios();
    bool tipoExigeContrato() const;
    bool registroNaLista() const;
    void mostraCobrado(const db::Value &valor);
    // Shows the check's message, its page and focus; always false.
    bool recusa(const QString &mensagem, QWidget *aba, QWidget *foco, bool erro = true);

    // The next calculation takes the table discount (true) or keeps the one shown (false).
    bool AlteraDesconto = false;
};
