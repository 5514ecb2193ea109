#pragma once

#include "db/Dataset.h"
#include "db/StoredProc.h"
#include "forms/base/ufrmSimples.h"
#include "reports/uMolduraRelatorio.h"

#include <QStringList>
#include <QTimeZone>
#include <memory>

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
    // The listing's filters (period, branch, payment form, coupon state) over the sale V.
    QStringList filtrosDaLista(db::Params &parametros);
    // The order as the gateway reads it; null when the read failed or a paid order says not what or when.
    static std::unique_ptr<TPedidoRetorno> lePedido(const TPagarMe &pagarMe, const QString &cdPedido);
    // Reads each stored order of the open invoice that settled nothing yet and settles the invoice with
    // the first one paid; gives the number of orders read.
    int consulta(const TPagarMe &pagarMe, int idFatura, int idPessoaServico, int idFilialServico);
    // Reads the orders that settled nothing of the listing's invoices that are deleted or paid otherwise;
    // each paid one is money with no open invoice, described in achados and never settled.
    void procuraPagosSemFaturaEmAberto(const TPagarMe &pagarMe, QStringList &achados);
    void baixa(int idFatura, int idPedido, const TPedidoRetorno &pedido, int idPessoaServico,
               int idFilialServico);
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
