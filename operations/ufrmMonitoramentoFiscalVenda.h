#pragma once

#include "db/Dataset.h"
#include "db/StoredProc.h"
#include "forms/base/ufrmSimples.h"
#include "reports/uMolduraRelatorio.h"

#include <QTimeZone>

class QAction;
class QCheckBox;
class QIcon;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMaskEdit;
class TPagarMe;
struct TPedidoRetorno;

// The sales whose type issues a fiscal coupon, one row per invoice, by period, branch, payment form and
// coupon state: marks their coupons issued or pending, and settles the checked invoices that the payment
// gateway reports paid, each in its own transaction under the gateway's service user.
class TfrmMonitoramentoFiscalVenda : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmMonitoramentoFiscalVenda(QWidget *parent = nullptr);
    ~TfrmMonitoramentoFiscalVenda() override;

    // The list's columns.
    enum Coluna {
        colVenda,
        colData,
        colFilial,
        colVendedor,
        colValor,
        colStatus,
        colItem,
        colEmissor,
        colDataEmissao
    };
    // Row data beside kPapelChave (idVenda on colVenda, idFatura on colData, idStatusPagamento on colStatus).
    static constexpr int kPapelPedido = Qt::UserRole + 2; // on colVenda: the invoice's latest gateway order

    TMaskEdit *edtDe;
    TMaskEdit *edtAte;
    QComboBox *cbbFilial;
    QComboBox *cmbFormaDePagamento;
    QComboBox *cbbStatus;
    QPushButton *btnListar;
    QLabel *lblQuantidade;
    QTreeWidget *LSV;
    QCheckBox *chbMarcarTodos;
    QPushButton *btnMarcarEmitidas;
    QPushButton *btnConsultarPagamentos;
    QMenu *PopupMenu;
    QAction *menuEmitir;
    QAction *menuDesmarcarEmitida;

    // The zone the gateway's UTC payment times are stored in.
    QTimeZone FusoHorario = QTimeZone::systemTimeZone();

    // Fills the list from the filters.
    void Lista();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnListarClick();
    // A row of the list for the sale invoice of that row of the query.
    static QTreeWidgetItem *novaLinha(const db::Dataset &vendas, int i, const QIcon &imagem);
    void btnMarcarEmitidasClick();
    void marcaSelecionada(bool emitir);
    void btnConsultarPagamentosClick();
    // Reads the row's order and, when paid, settles its invoice; true when the order counts as consulted
    // (read, and saying what was paid when it says paid).
    bool consulta(const TPagarMe &pagarMe, const QTreeWidgetItem &linha, int idPessoaServico,
                  int idFilialServico);
    void baixa(int idFatura, const TPedidoRetorno &pedido, int idPessoaServico, int idFilialServico);
    // True when the invoice is paid, or its latest order was settled already (a later reversal does not
    // make that order settle it again).
    bool pedidoJaBaixado(int idFatura) const;
    void emite(int idVenda, bool emitir);
    void declaraProcedimentos();

    TMolduraRelatorio periodo_;
    db::StoredProc SPU;
    db::StoredProc SPUBaixaFatura;
    db::StoredProc SPITbgPagamento;
    db::StoredProc SPITbgPagamentoDoc;
    db::StoredProc SPITbgFaturaPagamento;
    db::StoredProc SPIfinPagamento;
    db::StoredProc SPIfinFaturaPagamento;
};
