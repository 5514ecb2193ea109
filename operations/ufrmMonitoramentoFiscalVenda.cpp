/*
 * Lists the sales whose type issues a fiscal coupon, one row per invoice, marks or unmarks their
 * coupon as issued, and settles invoices paid through the Pagar.me gateway. filtrosDaLista turns
 * the controls into conditions shared by the listing and by the search for paid orders without an
 * open invoice. novaLinha stores the keys of sale, invoice and payment status in the row, and the
 * later actions work from them. A payment query goes from the ticked rows through consulta and
 * lePedido to baixa, which runs six procedures in one transaction.
 */
#include "operations/ufrmMonitoramentoFiscalVenda.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "db/Transaction.h"
#include "operations/uCamposDoBalcao.h"
#include "operations/uFaturasAuditoria.h"
#include "operations/uPagarMe.h"
#include "services/uEnderecosConfigurados.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The two rights tested with Permitido in FormShow; the same numbers are kept as Tag on the
// controls they enable.
constexpr int kMarcarEmitida = 10045;
constexpr int kDesmarcarEmissao = 10046;
// The idStatusPagamento a sale must have before btnMarcarEmitidasClick marks it.
constexpr int kStatusConcluida = 3;
// The payment form that baixa records for a gateway payment. FormShow offers it in the filter even
// when the general condition would leave it out.
constexpr int kFormaLinkDePagamento = 32;
constexpr int kTipoPagamentoGateway = 19;
// Login whose person and branch are recorded on gateway settlements; without it no payment is
// queried.
const char *const kUsuarioDoGateway = "PAGARME";
const char *const kPrefixoPagamento = "Pagamento via Pagar.Me. Forma de pagamento: ";

enum StatusDoCupom { Pendente, Emitido, Todos };

// The list's two images: 0 coupon pending, 1 coupon issued.
QIcon imagemDoCupom(bool emitido)
{
    QPixmap imagem(16, 16);
    // A new pixmap's content is undefined, so it is cleared before the circle is drawn.
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(emitido ? QColor(0x2e, 0x8b, 0x57) : QColor(0xe0, 0x8e, 0x0b));
    pintor.drawEllipse(QRectF(2, 2, 12, 12));
    return QIcon(imagem);
}

// One row per invoice of each listed sale, with the invoice's latest gateway order.
QString sqlDaLista(const QString &filtros)
{
    // Inner joins decide what is listed: a sale needs an invoice not deleted, a type with
    // flEmiteCupom = 1 and a branch visible to :idUsuario. A sale with three such invoices gives
    // three rows that repeat its code and value. Issuer and payment status are left joined, so a
    // sale still pending stays in the list. filtros follows WHERE directly, so it must hold at
    // least one condition, written against the aliases used here.
    return "SELECT V.idVenda, V.cdVenda, CONVERT(VARCHAR(10), V.dtVenda, 103) AS dtVenda, IL.nmItem, "
           "FI.nmFilial, UV.nmUsuario AS nmVendedor, UE.nmUsuario AS nmEmissor, "
           "CONVERT(VARCHAR(10), V.dtEmissaoCupom, 103) AS dtEmissaoCupom, " +
           balcao::ValorCobradoDaVenda("V", "M") +
           " AS vlCobrado, M.qtMovimento, "
           "CASE WHEN V.idUsuarioEmiteCupom IS NULL THEN 0 ELSE 1 END AS idImagem, SP.idStatusPagamento, "
           "SP.dsStatusPagamento, F.idFatura, "
           "(SELECT TOP 1 P.cdPedido FROM dbo.finPedidoPagarMe P WITH (NOLOCK) WHERE P.idFatura = F.idFatura "
           "ORDER BY P.dtPedido DESC, P.idPedido DESC) AS cdPedido "
           "FROM dbo.slvVenda V WITH (NOLOCK) "
           "INNER JOIN dbo.estMovimento M WITH (NOLOCK) ON M.idMovimento = V.idMovimento "
           "INNER JOIN dbo.slvTipoVenda T WITH (NOLOCK) ON T.idTipoVenda = V.idTipoVenda "
           "AND T.flEmiteCupom = 1 "
           "INNER JOIN dbo.vwItemLocal IL WITH (NOLOCK) ON IL.idItemLocal = M.idItemLocal "
           "INNER JOIN dbo.tbgFilial FI WITH (NOLOCK) ON FI.idFilial = V.idFilial "
           "INNER JOIN dbo.vwsegVisibilidadeFilial VF WITH (NOLOCK) ON VF.idFilial = FI.idFilial "
           "AND VF.idUsuario = :idUsuario "
           "INNER JOIN dbo.vwUsuario UV WITH (NOLOCK) ON UV.idUsuario = V.idUsuarioVende "
           "LEFT JOIN dbo.vwUsuario UE WITH (NOLOCK) ON UE.idUsuario = V.idUsuarioEmiteCupom "
           "LEFT JOIN dbo.vwSlvStatusPagamentoVenda SP WITH (NOLOCK) ON SP.idVenda = V.idVenda "
           "INNER JOIN dbo.slvFaturaVenda FV WITH (NOLOCK) ON FV.idVenda = V.idVenda "
           "INNER JOIN dbo.cntFatura F WITH (NOLOCK) ON F.idFatura = FV.idFatura AND F.flExcluida = 0 "
           "WHERE " +
           filtros + " ORDER BY V.dtVenda, V.idVenda, F.dtVencimento, F.idFatura";
}

QString textoDoPagamento(const QString &metodo)
{
    return kPrefixoPagamento + metodo;
}

} // namespace

// periodo_ takes the two date fields, so the class must declare edtDe and edtAte before it:
// members are initialized in the order of their declaration, not of this list.
TfrmMonitoramentoFiscalVenda::TfrmMonitoramentoFiscalVenda(QWidget *parent)
    : TfrmSimples(parent), edtDe(TMolduraRelatorio::EditDeData(this, "edtDe")),
      edtAte(TMolduraRelatorio::EditDeData(this, "edtAte")), periodo_(QString(), 0, edtDe, edtAte),
      SPU(DM->ADOConnection1, "SPUslvVenda_Emissao"),
      SPUBaixaFatura(DM->ADOConnection1, "SPUcntFatura_BaixaUnificada"),
      SPITbgPagamento(DM->ADOConnection1, "SPITbgPagamento"),
      SPITbgPagamentoDoc(DM->ADOConnection1, "SPITbgPagamentoDoc"),
      SPITbgFaturaPagamento(DM->ADOConnection1, "SPITbgFaturaPagamento"),
      SPIfinPagamento(DM->ADOConnection1, "SPIfinPagamento"),
      SPIfinFaturaPagamento(DM->ADOConnection1, "SPIfinFaturaPagamento")
{
    setWindowTitle("Monitoramento de Emissão Fiscal - Vendas");
    const auto combo = [this](const char *nome) {
        auto *cbb = new QComboBox(this);
        cbb->setObjectName(nome);
        return cbb;
    };
    const auto botao = [this](const char *nome, const QString &texto) {
        auto *btn = new QPushButton(texto, this);
        btn->setObjectName(nome);
        btn->setAutoDefault(false);
        return btn;
    };
    cbbFilial = combo("cbbFilial");
    cmbFormaDePagamento = combo("cmbFormaDePagamento");
    cbbStatus = combo("cbbStatus");
    cbbStatus->addItems({"PENDENTE", "EMITIDO", "TODOS"});
    btnListar = botao("btnListar", "Listar");
    lblQuantidade = new QLabel("Quantidade: 0", this);
    lblQuantidade->setObjectName("lblQuantidade");

    // The headings stand in the order of the col constants that novaLinha writes to; a heading
    // moved here needs its constant moved too.
    LSV = auditoria::criaListaFaturas(this, {"Cód. Venda", "dt. Venda", "Filial Venda", "Usuário Venda",
                                             "Vl. Venda", "Status Pgto.", "Item", "Usuário Emissão",
                                             "dt. Emissão"});
    LSV->setObjectName("LSV");
    LSV->setIconSize(QSize(16, 16));
    LSV->headerItem()->setTextAlignment(colValor, Qt::AlignRight | Qt::AlignVCenter);
    LSV->setColumnWidth(colVenda, 90);
    LSV->setColumnWidth(colFilial, 150);
    LSV->setColumnWidth(colVendedor, 170);
    LSV->setColumnWidth(colStatus, 95);
    LSV->setColumnWidth(colItem, 190);
    LSV->setColumnWidth(colEmissor, 170);
    LSV->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    menuEmitir = PopupMenu->addAction("Marcar Como Emitida");
    menuEmitir->setObjectName("menuEmitir");
    menuEmitir->setProperty("Tag", kMarcarEmitida);
    menuDesmarcarEmitida = PopupMenu->addAction("Desmarcar Emissão");
    menuDesmarcarEmitida->setObjectName("menuDesmarcarEmitida");
    menuDesmarcarEmitida->setProperty("Tag", kDesmarcarEmissao);

    chbMarcarTodos = new QCheckBox("Marcar todos", this);
    chbMarcarTodos->setObjectName("chbMarcarTodos");
    btnMarcarEmitidas = botao("btnMarcarEmitidas", "Marcar como Emitidas");
    btnMarcarEmitidas->setProperty("Tag", kMarcarEmitida);
    btnConsultarPagamentos = botao("btnConsultarPagamentos", "Consultar Pgto. PagarMe");

    auto *filtros = new QGridLayout;
    const auto rotulo = [this](const QString &texto, QWidget *buddy) {
        auto *lbl = new QLabel(texto, this);
        lbl->setBuddy(buddy);
        return lbl;
    };
    // Label above, field below, one column per pair. After the five pairs coluna is 5, which puts
    // btnListar beside the last field.
    const std::pair<QString, QWidget *> campos[] = {{"Vendas De", edtDe},
                                                    {"Até", edtAte},
                                                    {"Filial", cbbFilial},
                                                    {"Forma de Pagamento", cmbFormaDePagamento},
                                                    {"Status", cbbStatus}};
    int coluna = 0;
    for (const auto &[texto, campo] : campos) {
        filtros->addWidget(rotulo(texto, campo), 0, coluna);
        filtros->addWidget(campo, 1, coluna++);
    }
    filtros->addWidget(btnListar, 1, coluna);
    filtros->setColumnStretch(2, 1);
    filtros->setColumnStretch(3, 1);

    auto *legendas = new QHBoxLayout;
    for (const bool emitido : {true, false}) {
        auto *imagem = new QLabel(this);
        imagem->setPixmap(imagemDoCupom(emitido).pixmap(16, 16));
        legendas->addWidget(imagem);
        legendas->addWidget(
            new QLabel(emitido ? "Cupom Fiscal Emitido" : "Cupom Fiscal Pendente Emissão", this));
        legendas->addSpacing(16);
    }
    legendas->addStretch(1);
    legendas->addWidget(lblQuantidade);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(chbMarcarTodos);
    rodape->addStretch(1);
    rodape->addWidget(btnConsultarPagamentos);
    rodape->addWidget(btnMarcarEmitidas);

    auto *principal = new QVBoxLayout(this);
    principal->addLayout(filtros);
    principal->addLayout(legendas);
    principal->addWidget(LSV, 1);
    principal->addLayout(rodape);
    resize(1100, 560);

    declaraProcedimentos();
    connect(btnListar, &QPushButton::clicked, this, [this] { btnListarClick(); });
    // clicked fires on the person's action and not on setChecked, so code that changes the box
    // does not touch the rows.
    connect(chbMarcarTodos, &QCheckBox::clicked, this,
            [this] { auditoria::marcaTodas(LSV, chbMarcarTodos->isChecked()); });
    connect(btnMarcarEmitidas, &QPushButton::clicked, this, [this] { btnMarcarEmitidasClick(); });
    connect(btnConsultarPagamentos, &QPushButton::clicked, this, [this] { btnConsultarPagamentosClick(); });
    connect(menuEmitir, &QAction::triggered, this, [this] { marcaSelecionada(true); });
    connect(menuDesmarcarEmitida, &QAction::triggered, this, [this] { marcaSelecionada(false); });
    // A scroll area reports the point in viewport coordinates, so the viewport maps it, not LSV
    // itself.
    connect(LSV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &ponto) { PopupMenu->popup(LSV->viewport()->mapToGlobal(ponto)); });
}

TfrmMonitoramentoFiscalVenda::~TfrmMonitoramentoFiscalVenda() = default;

// Declares the parameters once, from the constructor; emite and baixa then set values and execute.
// The two loops give the seven procedures @RETURN_VALUE as first and @Retorno as last parameter.
void TfrmMonitoramentoFiscalVenda::declaraProcedimentos()
{
    using db::ParamDirection;
    using db::Type;
    for (db::StoredProc *sp : {&SPU, &SPUBaixaFatura, &SPITbgPagamento, &SPITbgPagamentoDoc,
                               &SPITbgFaturaPagamento, &SPIfinPagamento, &SPIfinFaturaPagamento})
        sp->declare("@RETURN_VALUE", ParamDirection::ReturnValue, Type::Integer);
    SPU.declare("@idVenda", ParamDirection::In, Type::Integer);
    SPU.declare("@idUsuario", ParamDirection::In, Type::Integer);
    SPU.declare("@flEmitir", ParamDirection::In, Type::Boolean);

    SPUBaixaFatura.declare("@idFatura", ParamDirection::In, Type::Integer);
    SPUBaixaFatura.declare("@nmLoginConectado", ParamDirection::In, Type::Text);
    SPUBaixaFatura.declare("@idFilial", ParamDirection::In, Type::Integer);
    SPUBaixaFatura.declare("@idUsuario", ParamDirection::In, Type::Integer);
    SPUBaixaFatura.declare("@vlPago", ParamDirection::In, Type::Decimal);
    SPUBaixaFatura.declare("@dtpago", ParamDirection::In, Type::DateTime);
    SPUBaixaFatura.declare("@vlMulta", ParamDirection::In, Type::Decimal);
    SPUBaixaFatura.declare("@vlJuros", ParamDirection::In, Type::Decimal);
    SPUBaixaFatura.declare("@vlDesconto", ParamDirection::In, Type::Decimal);

    // InOut because the payment's key comes back in it; baixa reads it for the calls that follow.
    // SPIfinPagamento works the same way with a key of its own.
    SPITbgPagamento.declare("@idPagamento", ParamDirection::InOut, Type::Integer);
    SPITbgPagamento.declare("@dtPagamento", ParamDirection::In, Type::DateTime);
    SPITbgPagamento.declare("@vlPagamento", ParamDirection::In, Type::Decimal);
    SPITbgPagamento.declare("@idUsuario", ParamDirection::In, Type::Integer);

    SPITbgPagamentoDoc.declare("@idPagamentoDoc", ParamDirection::InOut, Type::Integer);
    SPITbgPagamentoDoc.declare("@idPagamento", ParamDirection::In, Type::Integer);
    SPITbgPagamentoDoc.declare("@idFormaPagamento", ParamDirection::In, Type::Integer);
    SPITbgPagamentoDoc.declare("@vlPagamento", ParamDirection::In, Type::Decimal);
    SPITbgPagamentoDoc.declare("@dsObservacoes", ParamDirection::In, Type::Text);

    SPITbgFaturaPagamento.declare("@idFatura", ParamDirection::In, Type::Integer);
    SPITbgFaturaPagamento.declare("@idPagamento", ParamDirection::In, Type::Integer);

    SPIfinPagamento.declare("@idPagamento", ParamDirection::InOut, Type::Integer);
    SPIfinPagamento.declare("@dtPagamento", ParamDirection::In, Type::DateTime);
    SPIfinPagamento.declare("@vlPagamento", ParamDirection::In, Type::Decimal);
    SPIfinPagamento.declare("@idUsuario", ParamDirection::In, Type::Integer);
    SPIfinPagamento.declare("@idTipoPagamento", ParamDirection::In, Type::Integer);
    SPIfinPagamento.declare("@dsPagamento", ParamDirection::In, Type::Text);

    SPIfinFaturaPagamento.declare("@idFaturaPagamento", ParamDirection::InOut, Type::Integer);
    SPIfinFaturaPagamento.declare("@idFatura", ParamDirection::In, Type::Integer);
    SPIfinFaturaPagamento.declare("@idPagamento", ParamDirection::In, Type::Integer);
    SPIfinFaturaPagamento.declare("@vlPago", ParamDirection::In, Type::Decimal);
    SPIfinFaturaPagamento.declare("@idEstorno", ParamDirection::In, Type::Integer);
    SPIfinFaturaPagamento.declare("@idPedido", ParamDirection::In, Type::Integer);

    for (db::StoredProc *sp : {&SPU, &SPUBaixaFatura, &SPITbgPagamento, &SPITbgPagamentoDoc,
                               &SPITbgFaturaPagamento, &SPIfinPagamento, &SPIfinFaturaPagamento})
        sp->declare("@Retorno", ParamDirection::InOut, Type::Integer);
}

void TfrmMonitoramentoFiscalVenda::FormShow()
{
    TfrmSimples::FormShow();
    db::Connection &conexao = DM->ADOConnection1;
    // Entry 0 is the text for no filter, which filtrosDaLista relies on when it tests for an index
    // above 0.
    TGeral::MontaCbb("--TODAS AS FILIAIS", "idFilial", "nmFilial", cbbFilial,
                     conexao.query("SELECT F.idFilial, F.nmFilial FROM dbo.tbgFilial F WITH (NOLOCK) "
                                   "INNER JOIN dbo.segVisibilidadeFilial VF WITH (NOLOCK) "
                                   "ON VF.idFilial = F.idFilial WHERE VF.idUsuario = :idUsuario "
                                   "ORDER BY F.nmFilial",
                                   {{"idUsuario", Local->idUsuario}}));
    // The second SELECT adds the payment link form even when it is deactivated or not marked
    // flSolvena. UNION drops duplicate rows, so a form that meets both conditions appears once.
    TGeral::MontaCbb(
        "-- TODAS --", "idFormaPagamento", "nmFormaPagamento", cmbFormaDePagamento,
        conexao.query("SELECT idFormaPagamento, nmFormaPagamento FROM dbo.tbgFormaPagamento "
                      "WITH (NOLOCK) WHERE flDesativado = 0 AND flSolvena = 1 "
                      "UNION SELECT idFormaPagamento, nmFormaPagamento FROM dbo.tbgFormaPagamento "
                      "WITH (NOLOCK) WHERE idFormaPagamento = :link ORDER BY nmFormaPagamento",
                      {{"link", kFormaLinkDePagamento}}));
    cbbStatus->setCurrentIndex(Pendente);
    periodo_.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::InicioDoMesAteHoje, Local->dtServidor.date());
    // The button and the menu entry for marking share one right; unmarking has its own.
    const bool podeEmitir = Local->Permitido(kMarcarEmitida);
    btnMarcarEmitidas->setEnabled(podeEmitir);
    menuEmitir->setEnabled(podeEmitir);
    menuDesmarcarEmitida->setEnabled(Local->Permitido(kDesmarcarEmissao));
}

bool TfrmMonitoramentoFiscalVenda::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento) || TfrmSimples::FormKeyDown(evento);
}

void TfrmMonitoramentoFiscalVenda::btnListarClick()
{
    // Lista does not check the period itself, so the check comes before it.
    if (periodo_.ValidaPeriodo())
        Lista();
}

// Returns the conditions and puts their values in parametros, so both must go into the same
// statement. That statement needs slvVenda as V and has to use :idUsuario, which is set here but
// appears in no condition. With a branch chosen and status PENDENTE the list holds the period
// clause, "V.idFilial = :idFilial" and "V.idUsuarioEmiteCupom IS NULL".
QStringList TfrmMonitoramentoFiscalVenda::filtrosDaLista(db::Params &parametros)
{
    parametros.set("idUsuario", Local->idUsuario);
    QStringList filtros{periodo_.ClausulaPeriodo("V.dtVenda", parametros)};
    if (cbbFilial->currentIndex() > 0) {
        filtros << "V.idFilial = :idFilial";
        parametros.set("idFilial", TGeral::CbbChave(cbbFilial));
    }
    if (cmbFormaDePagamento->currentIndex() > 0) {
        filtros << "V.idFormaPagamento = :idFormaPagamento";
        parametros.set("idFormaPagamento", TGeral::CbbChave(cmbFormaDePagamento));
    }
    if (cbbStatus->currentIndex() == Pendente)
        filtros << "V.idUsuarioEmiteCupom IS NULL";
    else if (cbbStatus->currentIndex() == Emitido)
        filtros << "V.idUsuarioEmiteCupom IS NOT NULL";
    return filtros;
}

void TfrmMonitoramentoFiscalVenda::Lista()
{
    db::Params parametros;
    const QStringList filtros = filtrosDaLista(parametros);
    const db::Dataset vendas = DM->ADOConnection1.query(sqlDaLista(filtros.join(" AND ")), parametros);

    // Index 1 is the issued coupon, matching idImagem. The two icons are drawn once per listing
    // and shared by the rows.
    const QIcon imagens[] = {imagemDoCupom(false), imagemDoCupom(true)};
    LSV->clear();
    // The rows are built without a parent and handed over together; addTopLevelItems then makes
    // the tree their owner.
    QList<QTreeWidgetItem *> linhas;
    linhas.reserve(vendas.rowCount());
    for (int i = 0; i < vendas.rowCount(); ++i)
        linhas << novaLinha(vendas, i, imagens[vendas.value(i, "idImagem").toInt() == 1 ? 1 : 0]);
    LSV->addTopLevelItems(linhas);
    // Counts rows, that is invoices: a sale with two invoices counts twice.
    lblQuantidade->setText("Quantidade: " + QString::number(vendas.rowCount()));
}

// Builds one row from record i. Three columns carry a key under the same role: the sale's in
// colVenda, the invoice's in colData and the payment status in colStatus. Code that reads a key
// must name the right column, since the number alone does not tell what it identifies. The row has
// no owner until the caller adds it to the tree.
QTreeWidgetItem *TfrmMonitoramentoFiscalVenda::novaLinha(const db::Dataset &vendas, int i,
                                                         const QIcon &imagem)
{
    const auto texto = [&](const char *campo) { return vendas.value(i, campo).toString().trimmed(); };
    auto *item = new QTreeWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(colVenda, Qt::Unchecked);
    item->setText(colVenda, texto("cdVenda"));
    item->setData(colVenda, kPapelChave, int(vendas.value(i, "idVenda").toInt()));
    item->setData(colVenda, kPapelPedido, texto("cdPedido"));
    item->setIcon(colVenda, imagem);
    item->setText(colData, texto("dtVenda"));
    item->setData(colData, kPapelChave, int(vendas.value(i, "idFatura").toInt()));
    item->setText(colFilial, texto("nmFilial"));
    item->setText(colVendedor, texto("nmVendedor"));
    const db::Value valor = vendas.value(i, "vlCobrado");
    // A null value stays blank rather than 0; otherwise 1234.50 shows as 1234,50.
    item->setText(colValor, valor.isNull() ? QString() : valor.toDecimal(2).toString().replace('.', ','));
    item->setTextAlignment(colValor, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(colStatus, texto("dsStatusPagamento"));
    // btnMarcarEmitidasClick tests the status by this number; the column's text serves its
    // message.
    item->setData(colStatus, kPapelChave, int(vendas.value(i, "idStatusPagamento").toInt()));
    item->setText(colItem, texto("nmItem"));
    item->setText(colEmissor, texto("nmEmissor"));
    item->setText(colDataEmissao, texto("dtEmissaoCupom"));
    return item;
}

// Records the coupon as issued (emitir true) or takes the mark back (false), under the connected
// user. It catches nothing, so a failed execution reaches the caller.
void TfrmMonitoramentoFiscalVenda::emite(int idVenda, bool emitir)
{
    SPU.setParam("@idVenda", idVenda);
    SPU.setParam("@idUsuario", Local->idUsuario);
    SPU.setParam("@flEmitir", emitir);
    // The object keeps its parameters between calls, so the InOut value is set back to null and
    // does not carry the last result into this call.
    SPU.setParam("@Retorno", db::Value());
    SPU.execute();
}

// Works on the ticked rows from the top, whichever row is selected. The first ticked row whose
// status is not kStatusConcluida ends the run with a message that names the sale.
void TfrmMonitoramentoFiscalVenda::btnMarcarEmitidasClick()
{
    int marcadas = 0;
    for (int i = 0; i < LSV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *linha = LSV->topLevelItem(i);
        if (linha->checkState(colVenda) != Qt::Checked)
            continue;
        if (linha->data(colStatus, kPapelChave).toInt() != kStatusConcluida) {
            Local->MSG_OK(
                "ERRO: a venda nº " + linha->text(colVenda) + " ainda está com o status do pagamento \"" +
                    linha->text(colStatus) +
                    "\". \r\rApenas vendas com status do pagamento \"Concluída\" podem ser marcadas "
                    "como Emitida.",
                true);
            return;
        }
        // A row that already had an issuer when the list was read is passed over, so it is neither
        // sent again nor counted.
        if (!linha->text(colEmissor).isEmpty())
            continue;
        emite(linha->data(colVenda, kPapelChave).toInt(), true);
        ++marcadas;
    }
    if (marcadas == 0) {
        Local->MSG_OK("Nenhuma Venda Seleciona pra emissão de Venda!", false);
        return;
    }
    Local->MSG_OK(QString::number(marcadas) + " Vendas Marcadas como Emitidas com Sucesso!", true);
    // Read again because marking changes image, issuer and date, and a list filtered by PENDENTE
    // must lose the marked sales.
    Lista();
}

// Serves the two menu entries and acts on the selected row; the ticks play no part.
void TfrmMonitoramentoFiscalVenda::marcaSelecionada(bool emitir)
{
    const QTreeWidgetItem *linha = LSV->currentItem();
    if (!linha || !linha->isSelected()) {
        Local->MSG_OK(emitir ? "Selecione a Venda que Deseja Marcar como emitida."
                             : "Selecione a Venda que Deseja Desmarcar a emissão.",
                      true);
        LSV->setFocus();
        return;
    }
    try {
        emite(linha->data(colVenda, kPapelChave).toInt(), emitir);
    } catch (const std::exception &) {
        Local->MSG_OK(emitir ? "erro ao marcar como emitida" : "erro ao Desmarcar como emitida", false);
        return;
    }
    Local->MSG_OK(emitir ? "Venda Marcada como Emitida com Sucesso!"
                         : "Venda Desmarcada como Emitida com Sucesso!",
                  false);
    Lista();
}

// Settles the ticked invoices first and then looks for paid orders that had no open invoice to
// settle. Two things are required beforehand: a configured gateway address and the service user,
// whose person and branch go into the settlements. Each settlement has its own transaction, so an
// exception on the third invoice leaves the first two settled.
void TfrmMonitoramentoFiscalVenda::btnConsultarPagamentosClick()
{
    if (!EnderecoWebConfigurado(Local->Implantacao.enderecoGateway)) {
        Local->MSG_OK("Não é possível consultar os pagamentos: " + FaltaGateway(), true);
        return;
    }
    TPagarMe pagarMe(QUrl(Local->Implantacao.enderecoGateway), Local->OpcoesRede);
    pagarMe.SecretKey = Local->PagarMe_SecretKey_Producao;
    pagarMe.PublicKey = Local->PagarMe_PublicKey_Producao;
    const db::Dataset servico = DM->ADOConnection1.query(
        "SELECT idPessoa, idFilial FROM dbo.segUsuario WITH (NOLOCK) WHERE nmLogin = :login",
        {{"login", QString(kUsuarioDoGateway)}});
    const int idPessoaServico = servico.isEmpty() ? 0 : int(servico.value(0, "idPessoa").toInt());
    const int idFilialServico = servico.isEmpty() ? 0 : int(servico.value(0, "idFilial").toInt());
    if (idPessoaServico == 0) {
        Local->MSG_OK("Não é possível continuar, pois o usuário 'PAGARME' não foi encontrado no sistema. "
                      "Informe ao NUSO",
                      true);
        return;
    }
    int consultados = 0;
    QStringList semFaturaEmAberto;
    try {
        for (int i = 0; i < LSV->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *linha = LSV->topLevelItem(i);
            // colData holds the invoice's key; the sale's key is in colVenda.
            if (linha->checkState(colVenda) == Qt::Checked)
                consultados += consulta(pagarMe, linha->data(colData, kPapelChave).toInt(), idPessoaServico,
                                        idFilialServico);
        }
        // Must follow the loop: when an invoice has two paid orders, consulta settles with one,
        // and the other is found here once the invoice counts as paid.
        procuraPagosSemFaturaEmAberto(pagarMe, semFaturaEmAberto);
    } catch (const std::exception &erro) {
        Local->MSG_OK("ERRO: " + QString::fromUtf8(erro.what()), true);
        return;
    }
    if (consultados == 0)
        Local->MSG_OK("Operação concluída! Nenhum pedido da PagarMe foi consultado.", false);
    else if (consultados == 1)
        Local->MSG_OK("Operação concluída! 1 pedido da PagarMe foi consultado.", false);
    else
        Local->MSG_OK("Operação concluída! " + QString::number(consultados) +
                          " pedidos da PagarMe foram consultados.",
                      false);
    // A message of its own, since these payments ask for action by hand although the query itself
    // has succeeded.
    if (!semFaturaEmAberto.isEmpty())
        Local->MSG_OK("Pagamentos recebidos pela PagarMe para faturas que não estão em aberto. Nenhuma baixa "
                      "foi feita por eles; providencie a devolução ou o acerto:\n" +
                          semFaturaEmAberto.join("\n"),
                      true);
}

// Reads one order from the gateway; null means it could not be used. A returned order with status
// "paid" therefore has a first charge with a valid paid_at, which is why callers read
// charges.front() after testing the status and nothing more.
std::unique_ptr<TPedidoRetorno> TfrmMonitoramentoFiscalVenda::lePedido(const TPagarMe &pagarMe,
                                                                       const QString &cdPedido)
{
    std::unique_ptr<TPedidoRetorno> pedido;
    QString erro;
    if (!pagarMe.ConsultaPedido(cdPedido, pedido, erro))
        return nullptr;
    // A paid order must say what was paid and when; one that does not is passed over like a failed read.
    if (pedido->status == "paid" && (pedido->charges.empty() || !pedido->charges.front().paid_at.isValid()))
        return nullptr;
    return pedido;
}

// Returns how many orders were read usably, paid or not. With a first order pending and a second
// paid it returns 2 and settles with the second; with the first one paid it stops there and
// returns 1. An order that cannot be read is not counted and stays for a later run, since nothing
// is stored for it.
int TfrmMonitoramentoFiscalVenda::consulta(const TPagarMe &pagarMe, int idFatura, int idPessoaServico,
                                           int idFilialServico)
{
    // Every stored order of the open invoice that has settled nothing yet: a link generated twice has two.
    const db::Dataset pedidos =
        DM->ADOConnection1.query("SELECT P.idPedido, P.cdPedido FROM dbo.finPedidoPagarMe P WITH (NOLOCK) "
                                 "INNER JOIN dbo.cntFatura F WITH (NOLOCK) ON F.idFatura = P.idFatura "
                                 "WHERE P.idFatura = :idFatura AND F.dtPago IS NULL AND F.flExcluida = 0 "
                                 "AND NOT EXISTS (SELECT 1 FROM dbo.finFaturaPagamento FP WITH (NOLOCK) "
                                 "WHERE FP.idPedido = P.idPedido) "
                                 "ORDER BY P.dtPedido, P.idPedido",
                                 {{"idFatura", idFatura}});
    int consultados = 0;
    for (int i = 0; i < pedidos.rowCount(); ++i) {
        const QString cdPedido = pedidos.value(i, "cdPedido").toString().trimmed();
        // An order without a gateway code cannot be asked about and is skipped like a failed read.
        const std::unique_ptr<TPedidoRetorno> pedido =
            cdPedido.isEmpty() ? nullptr : lePedido(pagarMe, cdPedido);
        if (!pedido)
            continue;
        ++consultados;
        if (pedido->status != "paid")
            continue;
        baixa(idFatura, int(pedidos.value(i, "idPedido").toInt()), *pedido, idPessoaServico, idFilialServico);
        // Another paid order of the invoice is a payment without an open invoice, found after this.
        break;
    }
    return consultados;
}

// Finds orders the gateway reports as paid although their invoice is deleted or already paid and
// no finFaturaPagamento row names the order. It adds a line for each to achados and writes nothing
// to the database. The filters come from the controls as they stand now, so the search covers the
// sales they select, ticked or not.
void TfrmMonitoramentoFiscalVenda::procuraPagosSemFaturaEmAberto(const TPagarMe &pagarMe,
                                                                 QStringList &achados)
{
    db::Params parametros;
    const QStringList filtros = filtrosDaLista(parametros);
    // Keeps the alias V and the :idUsuario of sqlDaLista, because the shared conditions and
    // parameters are put into this text too.
    const db::Dataset pedidos = DM->ADOConnection1.query(
        "SELECT V.cdVenda, F.cdReferencia, F.flExcluida, P.cdPedido FROM dbo.finPedidoPagarMe P WITH "
        "(NOLOCK) "
        "INNER JOIN dbo.cntFatura F WITH (NOLOCK) ON F.idFatura = P.idFatura "
        "INNER JOIN dbo.slvFaturaVenda FV WITH (NOLOCK) ON FV.idFatura = F.idFatura "
        "INNER JOIN dbo.slvVenda V WITH (NOLOCK) ON V.idVenda = FV.idVenda "
        "INNER JOIN dbo.slvTipoVenda T WITH (NOLOCK) ON T.idTipoVenda = V.idTipoVenda AND T.flEmiteCupom = 1 "
        "INNER JOIN dbo.vwsegVisibilidadeFilial VF WITH (NOLOCK) ON VF.idFilial = V.idFilial "
        "AND VF.idUsuario = :idUsuario "
        "WHERE (F.flExcluida = 1 OR F.dtPago IS NOT NULL) "
        "AND NOT EXISTS (SELECT 1 FROM dbo.finFaturaPagamento FP WITH (NOLOCK) WHERE FP.idPedido = "
        "P.idPedido) "
        "AND " +
            filtros.join(" AND ") +
            " ORDER BY V.dtVenda, V.idVenda, F.dtVencimento, F.idFatura, P.dtPedido, P.idPedido",
        parametros);
    for (int i = 0; i < pedidos.rowCount(); ++i) {
        const QString cdPedido = pedidos.value(i, "cdPedido").toString().trimmed();
        const std::unique_ptr<TPedidoRetorno> pedido =
            cdPedido.isEmpty() ? nullptr : lePedido(pagarMe, cdPedido);
        if (!pedido || pedido->status != "paid")
            continue;
        const TCharge &cobranca = pedido->charges.front();
        // flExcluida is tested alone, so an invoice both deleted and paid is labelled as deleted.
        achados << "Venda nº " + pedidos.value(i, "cdVenda").toString().trimmed() + ", fatura " +
                       pedidos.value(i, "cdReferencia").toString().trimmed() +
                       (pedidos.value(i, "flExcluida").toBool() ? " (excluída)" : " (já baixada)") +
                       ": pedido " + cdPedido + ", " + auditoria::moeda(db::Decimal(cobranca.amount, 2)) +
                       " pago em " + cobranca.paid_at.toTimeZone(FusoHorario).toString("dd/MM/yyyy HH:mm");
    }
}

// Settles the invoice with one paid order through six calls: SPUBaixaFatura for the invoice, three
// that share the key returned by SPITbgPagamento, and two that share the key returned by
// SPIfinPagamento. The two keys are separate, and mixing them up would tie a link to the wrong
// payment. The order must be paid and come from lePedido, since its first charge is read without a
// test.
void TfrmMonitoramentoFiscalVenda::baixa(int idFatura, int idPedido, const TPedidoRetorno &pedido,
                                         int idPessoaServico, int idFilialServico)
{
    const TCharge &cobranca = pedido.charges.front();
    // The gateway counts in hundredths: 12345 with scale 2 is 123.45.
    const db::Decimal valor(cobranca.amount, 2);
    const QDateTime local = cobranca.paid_at.toTimeZone(FusoHorario);
    // Rebuilt from date and time alone, the value keeps the wall clock of FusoHorario without its
    // zone. If FusoHorario is three hours behind UTC, a payment at 01:30 UTC on 10 May is recorded
    // as 22:30 on 9 May.
    const QDateTime dtPago(local.date(), local.time());
    const QString descricao = textoDoPagamento(cobranca.payment_method);
    const db::Decimal zero(0, 2);

    // Opened before the first procedure, with the commit after the sixth, so that the invoice is
    // not settled in one set of tables and missing in the other.
    db::Transaction transacao(DM->ADOConnection1);
    SPUBaixaFatura.setParam("@idFatura", idFatura);
    // The login is the connected user's, while the person and branch below are the service user's.
    SPUBaixaFatura.setParam("@nmLoginConectado", Local->nmLogin);
    SPUBaixaFatura.setParam("@idFilial", idFilialServico);
    SPUBaixaFatura.setParam("@idUsuario", idPessoaServico);
    SPUBaixaFatura.setParam("@vlPago", valor);
    SPUBaixaFatura.setParam("@dtpago", dtPago);
    SPUBaixaFatura.setParam("@vlMulta", zero);
    SPUBaixaFatura.setParam("@vlJuros", zero);
    SPUBaixaFatura.setParam("@vlDesconto", zero);
    SPUBaixaFatura.setParam("@Retorno", db::Value());
    SPUBaixaFatura.execute();

    // Set back to null, since the object still holds the key returned at the previous settlement.
    SPITbgPagamento.setParam("@idPagamento", db::Value());
    SPITbgPagamento.setParam("@dtPagamento", dtPago);
    SPITbgPagamento.setParam("@vlPagamento", valor);
    SPITbgPagamento.setParam("@idUsuario", idPessoaServico);
    SPITbgPagamento.setParam("@Retorno", db::Value());
    SPITbgPagamento.execute();
    // Taken after execute, because the procedure supplies it; the next two calls need it.
    const db::Value idPagamento = SPITbgPagamento.param("@idPagamento");

    SPITbgPagamentoDoc.setParam("@idPagamentoDoc", db::Value());
    SPITbgPagamentoDoc.setParam("@idPagamento", idPagamento);
    SPITbgPagamentoDoc.setParam("@idFormaPagamento", kFormaLinkDePagamento);
    SPITbgPagamentoDoc.setParam("@vlPagamento", valor);
    SPITbgPagamentoDoc.setParam("@dsObservacoes", descricao);
    SPITbgPagamentoDoc.setParam("@Retorno", db::Value());
    SPITbgPagamentoDoc.execute();

    SPITbgFaturaPagamento.setParam("@idFatura", idFatura);
    SPITbgFaturaPagamento.setParam("@idPagamento", idPagamento);
    SPITbgFaturaPagamento.setParam("@Retorno", db::Value());
    SPITbgFaturaPagamento.execute();

    SPIfinPagamento.setParam("@idPagamento", db::Value());
    SPIfinPagamento.setParam("@dtPagamento", dtPago);
    SPIfinPagamento.setParam("@vlPagamento", valor);
    SPIfinPagamento.setParam("@idUsuario", idPessoaServico);
    SPIfinPagamento.setParam("@idTipoPagamento", kTipoPagamentoGateway);
    SPIfinPagamento.setParam("@dsPagamento", descricao);
    SPIfinPagamento.setParam("@Retorno", db::Value());
    SPIfinPagamento.execute();

    SPIfinFaturaPagamento.setParam("@idFaturaPagamento", db::Value());
    SPIfinFaturaPagamento.setParam("@idFatura", idFatura);
    // The key from SPIfinPagamento, not idPagamento above, which belongs to SPITbgPagamento.
    SPIfinFaturaPagamento.setParam("@idPagamento", SPIfinPagamento.param("@idPagamento"));
    SPIfinFaturaPagamento.setParam("@vlPago", valor);
    SPIfinFaturaPagamento.setParam("@idEstorno", db::Value());
    // The order that settled, so that it never settles again whatever the two clocks say.
    SPIfinFaturaPagamento.setParam("@idPedido", idPedido);
    SPIfinFaturaPagamento.setParam("@Retorno", db::Value());
    SPIfinFaturaPagamento.execute();

    if (DM->ADOConnection1.inTransaction())
        transacao.commit();
}
