/*
 * Records the sale of an item to a buyer and follows it through invoices, payment links,
 * cancellation and printing. SetFields copies the list's row to the screen, CalculaValores keeps
 * unit price, total, discount and charged amount in step, and ValidaGravacao and the Set methods
 * pass the result to the stored procedures. The contract narrows the sale types, and the type
 * decides the payment forms and where the buyer is picked from. Invoices are launched apart from
 * the save, and only an unpaid one can then get an order at the payment gateway. idItemLocal,
 * PermiteDesconto and AlteraDesconto are shared state that steer the next calculation.
 */
#include "operations/ufrmCadVenda.h"

#include "controls/FloatEdt.h"
#include "controls/IntegerEdt.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "operations/uBlocoEndereco.h"
#include "operations/uCamposDoBalcao.h"
#include "operations/uCamposDoSolicitante.h"
#include "operations/uFaturasAuditoria.h"
#include "operations/uHistoricoDeCobranca.h"
#include "operations/uImpressoesDoBalcao.h"
#include "operations/uListaDeLocacoes.h"
#include "operations/uLocalizadores.h"
#include "operations/uPagarMe.h"
#include "operations/uPedidoDaVenda.h"
#include "operations/uSolicitacaoDeExclusao.h"
#include "operations/ufrmImpContratoVenda.h"
#include "operations/ufrmSelecionarItemVenda.h"
#include "registers/uEnderecos.h"
#include "registers/uValorDaVenda.h"
#include "registers/uVendas.h"
#include "registers/ufrmCadPessoaFisica.h"
#include "registers/ufrmLocalizaContrato.h"
#include "services/uEnderecosConfigurados.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace balcao;

namespace {

// Payment forms with rules of their own.
constexpr int kDoacao = 24;
// MontaFormasDePagamento offers this form for every sale type, and btnGerarLinkDePagamentoClick
// refuses sales recorded with another one.
constexpr int kLinkDePagamento = 32;
// Members of this user group may type a sale's discount.
constexpr int kGrupoDesconto = 139;

// Shared by the check before saving and the one before launching the invoice, which both refuse a
// discount above the total.
const char *const kValorNegativo =
    "O desconto não pode ser maior que o valor total: uma venda não pode ter valor negativo.";

TFloatEdt *campoDeValor(QWidget *pai, const char *nome, bool somenteLeitura)
{
    auto *edit = new TFloatEdt(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(somenteLeitura);
    return edit;
}

QComboBox *combo(QWidget *pai, const char *nome)
{
    auto *cbb = new QComboBox(pai);
    cbb->setObjectName(nome);
    return cbb;
}

// An editable control in the window colour, a locked one in the button-face colour.
void pintaEditavel(QWidget *controle, bool editavel)
{
    QPalette paleta;
    if (!editavel)
        paleta.setColor(QPalette::Base, paleta.color(QPalette::Button));
    controle->setPalette(paleta);
}

// The edits hold amounts as double; this brings them to two decimal places before they are
// compared or stored. A sum such as 0.1 + 0.2, which a double holds as 0.30000000000000004,
// becomes 0.30.
db::Decimal decimal(double valor)
{
    return db::Decimal::fromDouble(valor, 2);
}

} // namespace

TfrmCadVenda::TfrmCadVenda(QWidget *parent)
    : TfrmCad_SPMestreDetalhe(parent), SPIFaturaVenda(DM->ADOConnection1, "dbo.spGeraFaturaVendaSolvena"),
      SPUCancelaVenda(DM->ADOConnection1, "dbo.SPUslvCancelaVenda"),
      SPISolicitacao(DM->ADOConnection1, "dbo.SPIslvSolicitacao"),
      SPIfinPedidoPagarMe(DM->ADOConnection1, "dbo.SPIfinPedidoPagarMe")
{
    setWindowTitle("Cadastro de Venda");
    QtdAbasFixas = 2;
    cmbLocalizaPor->clear();
    // MontaQry goes by these positions: 0 and 1 search by code, 2 to 4 by the beginning of a name.
    // The order here and the field list there must match.
    cmbLocalizaPor->addItems(
        {"Cód. Venda", "Cód. Contrato", "Títular do Contrato", "Solicitante", "Material"});
    // The exclusion request and its follow-up hang on this button.
    tbtExclui->setText("S&olicitação");

    // The tabs appear in the order of these calls, since each method adds its own tab to pgcDados.
    criaAbaPrincipal();
    criaAbaComprador();
    criaAbaFaturas();
    criaAbaHistoricoCobranca();
    criaProcedimentos();
    criaMenus();
    resize(900, 600);
}

void TfrmCadVenda::criaAbaFaturas()
{
    tbsFaturas = new QWidget;
    tbsFaturas->setObjectName("tbsFaturas");
    pgcDados->addTab(tbsFaturas, "Faturas");
    lsvFaturas = new QTreeWidget(tbsFaturas);
    lsvFaturas->setObjectName("lsvFaturas");
    lsvFaturas->setRootIsDecorated(false);
    lsvFaturas->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvFaturas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvFaturas->setHeaderLabels({"Referência", "Valor", "Vencimento", "Pagamento", "Valor Pago", "Usuário",
                                 "Filial Baixa", "Link de Pagamento"});
    int coluna = 0;
    // One width for each of the eight header labels, in the same order; a new column needs an
    // entry in both lists.
    for (const int largura : {80, 90, 90, 120, 90, 100, 140, 260})
        lsvFaturas->setColumnWidth(coluna++, largura);
    SelecionaPrimeiraAoEntrar(lsvFaturas);
    btnGeraFatura = new QPushButton("Lançar Faturas", tbsFaturas);
    btnGeraFatura->setObjectName("btnGeraFatura");
    btnGeraFatura->setAutoDefault(false);
    btnGerarLinkDePagamento = new QPushButton("Gerar Link de Pagamento", tbsFaturas);
    btnGerarLinkDePagamento->setObjectName("btnGerarLinkDePagamento");
    btnGerarLinkDePagamento->setAutoDefault(false);
    lblStatusPagamento = new QLabel("Status do Pagamento: ", tbsFaturas);
    lblStatusPagamento->setObjectName("lblStatusPagamento");
    auto *layout = new QVBoxLayout(tbsFaturas);
    layout->addWidget(new QLabel("Faturas da Venda", tbsFaturas));
    layout->addWidget(lsvFaturas, 1);
    auto *baixo = new QHBoxLayout;
    auto *notas = new QVBoxLayout;
    notas->addWidget(new QLabel("As faturas Vencidas aparecem com o texto vermelho", tbsFaturas));
    notas->addWidget(lblStatusPagamento);
    baixo->addLayout(notas, 1);
    baixo->addWidget(btnGerarLinkDePagamento);
    baixo->addWidget(btnGeraFatura);
    layout->addLayout(baixo);
    connect(btnGeraFatura, &QPushButton::clicked, this, [this] { btnGeraFaturaClick(); });
    connect(btnGerarLinkDePagamento, &QPushButton::clicked, this, [this] { btnGerarLinkDePagamentoClick(); });
    PopFaturas = new QMenu(this);
    PopFaturas->setObjectName("PopFaturas");
    QAction *copiar = PopFaturas->addAction("Copiar link de pagamento");
    copiar->setObjectName("Copiarlinkdepagamento1");
    connect(copiar, &QAction::triggered, this, [this] { Copiarlinkdepagamento1Click(); });
    lsvFaturas->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the requested point is relative to the viewport, not to the widget with
    // its header, so the viewport has to convert it to screen coordinates.
    connect(lsvFaturas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &ponto) { PopFaturas->popup(lsvFaturas->viewport()->mapToGlobal(ponto)); });
    // The first function tells whether there is a sale to show and the second fills the tree, so
    // the invoices are queried for the tab and not for every row passed in the list.
    MontaAoMostrar(
        pgcDados, tbsFaturas, lsvFaturas, [this] { return registroNaLista(); }, [this] { MontaFaturas(); });
}

void TfrmCadVenda::criaAbaHistoricoCobranca()
{
    // The function gives 0 when the list has no row, so that a key left in ChaveID by an earlier
    // record is not taken for the current sale.
    const historicoDeCobranca::Aba aba = historicoDeCobranca::CriaAba(
        pgcDados, "Histórico Cobrança", {"Data", "Histórico", "Usuário"}, {120, 480, 140},
        {this, false, [this] { return registroNaLista() ? ChaveID : 0; },
         [this](int id) { MontaHistoricoCobranca(id); }});
    tbsHistoricoCobranca = aba.aba;
    lvHistoricoCobranca = aba.lista;
    btnIncluirHistoricoCobranca = aba.btnIncluir;
}

void TfrmCadVenda::criaMenus()
{
    tbtOpcoes = new QToolButton(ToolBar1);
    tbtOpcoes->setObjectName("tbtOpcoes");
    tbtOpcoes->setText("Opções");
    ToolBar1->addWidget(tbtOpcoes);
    // Each menu entry gives its object name, its caption, a numeric code and the handler to run.
    PopOpcoes = menuDoBotao(this, tbtOpcoes, "PopOpcoes",
                            {{"MenuItem1", "Cancelar Venda", 10033, [this] { MenuItem1Click(); }}});
    // The button's click stays the delete.
    PopSolicitacao =
        menuDoBotao(this, tbtExclui, "PopSolicitacao",
                    {{"MenuItem2", "Solicitação de Exclusão", 10032, [this] { MenuItem2Click(); }},
                     {"MenuItem3", "Acompanhemento de Exclusão", 10032, [this] { MenuItem3Click(); }}},
                    QToolButton::MenuButtonPopup);
    tbtImprimir = new QToolButton(ToolBar1);
    tbtImprimir->setObjectName("tbtImprimir");
    tbtImprimir->setText("Imprimir");
    ToolBar1->addWidget(tbtImprimir);
    PopImprimir =
        menuDoBotao(this, tbtImprimir, "PopImprimir",
                    {{"mniContratoVenda", "Contrato de Venda", 10036, [this] { mniContratoVendaClick(); }},
                     {"Carn1", "Carnê", 10025, [this] { Carn1Click(); }},
                     {"Recibo1", "Recibo de Pagamento", 1017, [this] { Recibo1Click(); }}});
}

void TfrmCadVenda::criaAbaPrincipal()
{
    QWidget *aba = tbsPrincipal;
    pgcDados->setTabText(0, "Dados Principais");
    auto *grade = new QGridLayout(aba);
    criaContrato(aba, grade, "Contrato");
    edtcdVenda = new TIntegerEdt(aba);
    edtcdVenda->setObjectName("edtcdVenda");
    edtcdVenda->setReadOnly(true);
    edtDtVenda = campoComMascara(aba, "edtDtVenda", "!99/99/9999;1;_");
    edtDtVenda->setReadOnly(true);
    edtQtd = new TIntegerEdt(aba);
    edtQtd->setObjectName("edtQtd");
    edtQtd->setValor(1);
    edtItem = campo(aba, "edtItem", 0, true);
    btnLimpaItem = new QPushButton("X", aba);
    btnLimpaItem->setObjectName("btnLimpaItem");
    btnLimpaItem->setAutoDefault(false);
    btnLimpaItem->setToolTip("Limpar o item");
    btnItem = BotaoDoSeletor(aba, "btnItem");
    for (QPushButton *botao : {btnLimpaItem, btnItem})
        botao->setFixedWidth(30);
    // Of the four amounts only the discount is open to typing, and FormShow locks it again for
    // users outside the discount group. Total and charged amount are results of CalculaValores;
    // the unit price comes with the chosen item.
    edtVlUnitario = campoDeValor(aba, "edtVlUnitario", true);
    edtValorTotal = campoDeValor(aba, "edtValorTotal", true);
    edtDesconto = campoDeValor(aba, "edtDesconto", false);
    edtVlCobrado = campoDeValor(aba, "edtVlCobrado", true);
    cbbTipoVenda = combo(aba, "cbbTipoVenda");
    cbbFormaPagamento = combo(aba, "cbbFormaPagamento");
    cmbFuncionarioVendedor = combo(aba, "cmbFuncionarioVendedor");
    mmoDsObservacao = new QPlainTextEdit(aba);
    mmoDsObservacao->setObjectName("mmoDsObservacao");
    mmoDsObservacao->setTabChangesFocus(true);

    linha(grade, 3, 0, "Nº da Venda", edtcdVenda);
    linha(grade, 3, 2, "Data Da Venda*", edtDtVenda);
    linha(grade, 3, 4, "Qtd. Item*", edtQtd);
    auto *item = new QHBoxLayout;
    item->setSpacing(0);
    item->addWidget(btnLimpaItem);
    item->addWidget(edtItem, 1);
    item->addWidget(btnItem);
    auto *rotuloItem = new QLabel("Item / Local *", aba);
    rotuloItem->setBuddy(edtItem);
    grade->addWidget(rotuloItem, 4, 0);
    grade->addLayout(item, 4, 1, 1, 5);
    linha(grade, 5, 0, "Vl. Unitário Item", edtVlUnitario);
    linha(grade, 5, 2, "Vl. Total da Venda", edtValorTotal);
    linha(grade, 5, 4, "vl. Desconto", edtDesconto);
    linha(grade, 6, 0, "Tipo de Venda*", cbbTipoVenda);
    linha(grade, 6, 2, "Forma de Pagamento*", cbbFormaPagamento);
    // The label is kept because mostraCobrado shows and hides it together with its edit.
    lblTotalVenda = linha(grade, 6, 4, "Vl. Total Cobrado", edtVlCobrado);
    lblTotalVenda->setObjectName("lblTotalVenda");
    linha(grade, 7, 0, "Funcionário vendedor", cmbFuncionarioVendedor, 3);
    linha(grade, 8, 0, "Observações", mmoDsObservacao, 5);
    mmoDsObservacao->setMaximumHeight(90);
    grade->setRowStretch(9, 1);
    for (int coluna : {1, 3, 5})
        grade->setColumnStretch(coluna, 1);
    // The tab key goes from the quantity to the item picker, then to the discount and the sale
    // type, passing over the read-only edits between them.
    setTabOrder(edtQtd, btnItem);
    setTabOrder(btnItem, edtDesconto);
    setTabOrder(edtDesconto, cbbTipoVenda);

    connect(btnContrato, &QPushButton::clicked, this, [this] { btnContratoClick(); });
    connect(btnItem, &QPushButton::clicked, this, [this] { btnItemClick(); });
    connect(btnLimpaItem, &QPushButton::clicked, this, [this] { btnLimpaItemClick(); });
    // Both combos use activated, which is emitted only for a choice made by the user. Refilling
    // and selecting them in SetFields or tbtIncluiClick therefore does not start a recalculation.
    connect(cbbTipoVenda, &QComboBox::activated, this, [this] { cbbTipoVendaClick(); });
    connect(cbbFormaPagamento, &QComboBox::activated, this, [this] { cbbFormaPagamentoClick(); });
    // These two edits are watched by eventFilter, which recalculates the sale when the focus
    // leaves them.
    edtQtd->installEventFilter(this);
    edtDesconto->installEventFilter(this);
}

void TfrmCadVenda::criaAbaComprador()
{
    // The buyer uses the requester's shared controls under another caption, with room for 200
    // characters of phones.
    criaSolicitante(pgcDados, " Comprador", "Comprador", 200);
    QWidget *aba = tbsComprador;
    btnComprador->setProperty("Tag", 102022000);
    medtFoneSMS = campoComMascara(aba, "medtFoneSMS", "!(99)99999-9999;0;_");
    edtDsEmailComprador = campo(aba, "edtDsEmailComprador", 100);
    criaEndereco();
    Endereco->SempreComAviso = true;
    edtPontoReferencia = campo(aba, "edtPontoReferencia", 80);
    criaBotaoDaRua(this);
    BtnLogradouroReside->setProperty("Tag", 102014000);
    BtnLogradouroReside->setFixedWidth(30);
    // The street button comes right after the address, before the number.
    setTabOrder(EdtCep, BtnLogradouroReside);

    auto *grade = new QGridLayout(aba);
    linha(grade, 0, 0, "Comprador*", edtComprador, 5);
    linha(grade, 1, 0, "RG*", edtRgComprador);
    linha(grade, 1, 2, "CPF*", EdtCPFComprador);
    linha(grade, 1, 4, "WhatsApp", medtFoneSMS);
    linha(grade, 2, 0, "Telefones*", EdtFonesComprador, 3);
    linha(grade, 3, 0, "E-mail", edtDsEmailComprador, 5);
    // The address block starts at row 4 and the number sits at row 6, which leaves two rows to the
    // block.
    Endereco->Coloca(grade, 4, "Estado", BtnLogradouroReside);
    linha(grade, 6, 0, "Número*", EdtNn);
    linha(grade, 6, 2, "Complemento", EdtDsComplemento, 3);
    linha(grade, 7, 0, "Ponto de Referência", edtPontoReferencia, 5);
    grade->setRowStretch(8, 1);
    for (int coluna : {1, 3, 5})
        grade->setColumnStretch(coluna, 1);

    connect(btnComprador, &QPushButton::clicked, this, [this] { btnCompradorClick(); });
}

// Declares the parameters that come back from the server. @Retorno is 1 on success, as
// GeraFaturaVenda and CancelaVenda test it, and SPI also returns the @idVenda that SetKey reads.
// The exclusion request is prepared by its own module.
void TfrmCadVenda::criaProcedimentos()
{
    using db::ParamDirection;
    using db::Type;
    SPI.setProcedureName("dbo.SPIslvMovVenda");
    SPI.declare("@idMovimento", ParamDirection::InOut, Type::Integer);
    SPI.declare("@idVenda", ParamDirection::InOut, Type::Integer);
    SPI.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPU.setProcedureName("dbo.SPUslvVenda");
    SPU.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPD.setProcedureName("dbo.SPDslvVenda");
    SPD.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPIFaturaVenda.declare("@idFatura", ParamDirection::InOut, Type::Integer);
    SPIFaturaVenda.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPUCancelaVenda.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPIfinPedidoPagarMe.declare("@idPedido", ParamDirection::InOut, Type::Integer);
    SPIfinPedidoPagarMe.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    solicitacaoDeExclusao::Prepara(SPISolicitacao);
}

// ---------------------------------------------------------------- list and record

void TfrmCadVenda::FormShow()
{
    TfrmCad_SPMestreDetalhe::FormShow();
    Endereco->MontaEstado();
    // The types come before the forms, because the forms are searched for the type selected in the
    // combo.
    MontaTiposDeVenda();
    MontaFormasDePagamento();
    // Asked when the window is shown and then kept in PermiteDesconto: the edit's lock, its colour
    // and each later CalculaValores go by this one answer.
    PermiteDesconto = Local
                          ->Volte("SELECT COUNT(*) AS Qtd FROM dbo.segUsuarioGrupo "
                                  "WHERE idPessoa = :usuario AND idGrupo = :grupo",
                                  "Qtd", 0, {{"usuario", Local->idUsuario}, {"grupo", kGrupoDesconto}})
                          .toInt() > 0;
    edtDesconto->setReadOnly(!PermiteDesconto);
    pintaEditavel(edtDesconto, PermiteDesconto);
}

// The sellers are read again after the base class has done its part, and MontaVendedores puts the
// selection back.
void TfrmCadVenda::RetornaDados()
{
    TfrmCad_SPMestreDetalhe::RetornaDados();
    MontaVendedores();
}

// Builds one statement for three uses: the list by search text, a single sale by key, and an empty
// result that only supplies the columns. The conditions and their parameters are set side by side,
// so each name in the SQL has its value.
void TfrmCadVenda::MontaQry(bool PreencherCampos)
{
    const TOperacao op = GetOp();
    // The %1 becomes nothing for a list or when fields are to be filled, and otherwise TOP 0,
    // which returns the columns without rows. The item shown is that of the stock movement, with
    // the sale's own column as fallback, while idItemLocalVenda keeps the movement's value alone
    // and may be null.
    QString sql =
        QString("SELECT %1 V.*, C.cdContrato, T.nmPessoa AS Titular, P.nmPessoa AS Comprador, "
                "P.flPessoaFisica AS flPessoaFisicaComprador, P.flMasculino AS flMasculinoComprador, "
                "ISNULL(M.idItemLocal, V.idItemLocal) AS ItemMovimento, M.idItemLocal AS idItemLocalVenda, "
                "M.qtMovimento, I.vlLocacao, I.nmItem + ' | ' + I.nmFilial + ' | ' + I.nmLocal AS nmItem, "
                "TV.nmTipoVenda, S.idStatusPagamento, S.dsStatusPagamento, E.nmLogradouro, E.cdCEP, "
                "E.nmBairro, E.nmCidade, E.sgEstado "
                "FROM dbo.slvVenda V WITH (NOLOCK) "
                "LEFT JOIN dbo.cntContrato C WITH (NOLOCK) ON C.idContrato = V.idContrato "
                "LEFT JOIN dbo.vwPessoa T WITH (NOLOCK) ON T.idPessoa = C.idPessoa "
                "INNER JOIN dbo.vwPessoa P WITH (NOLOCK) ON P.idPessoa = V.idPessoaCompra "
                "INNER JOIN dbo.estMovimento M WITH (NOLOCK) ON M.idMovimento = V.idMovimento "
                "INNER JOIN dbo.vwItemLocal I WITH (NOLOCK) ON I.idItemLocal = ISNULL(M.idItemLocal, "
                "V.idItemLocal) "
                // Sales recorded before the sale types were kept have none, and still are listed.
                "LEFT JOIN dbo.slvTipoVenda TV WITH (NOLOCK) ON TV.idTipoVenda = V.idTipoVenda "
                "LEFT JOIN dbo.vwSlvStatusPagamentoVenda S WITH (NOLOCK) ON S.idVenda = V.idVenda "
                "LEFT JOIN dbo.vwEndereco E WITH (NOLOCK) ON E.idLogradouro = V.idLogradouro")
            .arg(op == TOperacao::l || PreencherCampos ? "" : "TOP 0");
    // The parameters of the last search are dropped, since the new statement may use other names.
    QRY.params().clear();
    // Including, altering and filling the fields all work on one sale, so the key is used and the
    // search text is ignored.
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        sql += " WHERE V.idVenda = :idVenda";
        QRY.setParam("idVenda", ChaveID);
    } else if (op == TOperacao::l) {
        const QString digitado = EdtTextoLocaliza->text().trimmed();
        const int por = cmbLocalizaPor->currentIndex();
        if (por == 0 || por == 1) {
            // A code typed with other characters finds nothing.
            sql += por == 0 ? " WHERE V.cdVenda = :codigo" : " WHERE C.cdContrato = :codigo";
            QRY.setParam("codigo", localizadores::Numero(digitado));
        } else {
            static const char *const campos[] = {"T.nmPessoa", "P.nmPessoa", "I.nmItem"};
            // Positions 2, 3 and 4 become 0, 1 and 2 in the array. The clamp keeps other positions
            // inside it: with nothing selected, -1 gives -3, which is raised to 0, the holder.
            sql += QString(" WHERE %1 LIKE :texto").arg(campos[std::clamp(por - 2, 0, 2)]);
            // The wildcard stands only at the end, so "MAR" finds "MARIA" but not "ANA MARIA".
            QRY.setParam("texto", digitado + "%");
        }
    }
    QRY.setSql(sql + " ORDER BY V.cdVenda");
}

void TfrmCadVenda::SetVisible()
{
    MostraColunas(dbg, {{"cdVenda", "Cód. Venda", 80},
                        {"dtVenda", "Data", 100, TDateColumn},
                        {"cdContrato", "Contrato", 80},
                        {"Titular", "Titular", 200},
                        {"Comprador", "Comprador", 200},
                        {"nmTipoVenda", "Tipo de Venda", 160}});
}

// Fills the screen from the list's row. Ids and plain fields are copied first, and the combos, the
// sellers, the contract and the street are built from them afterwards, so that order has to be
// kept.
void TfrmCadVenda::SetFields()
{
    if (!registroNaLista())
        return;
    ChaveID = int(QRY.field("idVenda").toInt());
    edtcdVenda->setValor(int(QRY.field("cdVenda").toInt()));
    idContrato = int(QRY.field("idContrato").toInt());
    idItemLocal = int(QRY.field("ItemMovimento").toInt());
    edtDtVenda->setText(mostraData(QRY.field("dtVenda")));
    edtQtd->setValor(int(QRY.field("qtMovimento").toInt()));
    mmoDsObservacao->setPlainText(texto(QRY, "dsObservacao"));
    // RG, CPF and phones come from the columns of the sale itself, as they were recorded with it,
    // and not from the person register.
    mostraDaLista(QRY, {"idPessoaCompra", "Comprador", "rgSolicitante", "cpfSolicitante",
                        "cdTelefoneSolicitante", "idLogradouro", "nnEndereco", "dsComplemento"});
    medtFoneSMS->setText(texto(QRY, "cdFoneSMS"));
    edtDsEmailComprador->setText(texto(QRY, "dsEmailSolicitante"));
    edtPontoReferencia->setText(texto(QRY, "dsPontoRef"));
    const db::Decimal unitario = QRY.field("vlItem").toDecimal(2);
    edtVlUnitario->setValor(unitario.toDouble());
    edtDesconto->setValor(QRY.field("vlDesconto").toDecimal(2).toDouble());
    // The total is worked out from the row and not read from it: 3 items at 49.90 give 149.70.
    // Multiplying as decimals avoids the rounding errors of double.
    edtValorTotal->setValor((db::Decimal::fromInt(edtQtd->Valor()) * unitario).rescaled(2).toDouble());
    // The combos are refilled for the sale shown: its contract chooses the sale types, its type the forms.
    MontaTiposDeVenda();
    SelecionaChave(cbbTipoVenda, int(QRY.field("idTipoVenda").toInt()));
    MontaFormasDePagamento();
    SelecionaChave(cbbFormaPagamento, int(QRY.field("idFormaPagamento").toInt()));
    idStatusPagamento = int(QRY.field("idStatusPagamento").toInt());
    lblStatusPagamento->setText("Status do Pagamento: " + texto(QRY, "dsStatusPagamento"));
    // Set before MontaVendedores runs, because that method selects this employee in the refilled
    // combo.
    idFuncionarioVendedor = int(QRY.field("idFuncionarioVendedor").toInt());
    edtItem->setText(texto(QRY, "nmItem"));
    MontaVendedores();
    MontaContrato();
    Endereco->Mostra(idLogradouro);
    mostraCobrado(QRY.field("vlCobrado"));
}

// A null amount means that nothing has been charged yet, and label and edit are hidden instead of
// showing a zero. Hidden, the edit still works as storage: CalculaValores writes the charged
// amount there and SetInsert reads it.
void TfrmCadVenda::mostraCobrado(const db::Value &valor)
{
    lblTotalVenda->setVisible(!valor.isNull());
    edtVlCobrado->setVisible(!valor.isNull());
    edtVlCobrado->setValor(valor.isNull() ? 0.0 : valor.toDecimal(2).toDouble());
}

void TfrmCadVenda::Foco()
{
    edtContrato->setFocus();
}

// ---------------------------------------------------------------- combos and values

void TfrmCadVenda::MontaTiposDeVenda()
{
    // The parameter is 1 with a contract and 0 without. Given a contract, only types that require
    // one are listed; without it, all active types are, including those for which
    // tipoExigeContrato will ask for a contract later.
    const db::Dataset tipos = DM->ADOConnection1.query(
        "SELECT idTipoVenda, nmTipoVenda FROM dbo.slvTipoVenda WITH (NOLOCK) "
        "WHERE flDesativado = 0 AND (:contrato = 0 OR flExigeContrato = 1) ORDER BY nmTipoVenda",
        {{"contrato", idContrato > 0 ? 1 : 0}});
    TGeral::MontaCbb({}, "idTipoVenda", "nmTipoVenda", cbbTipoVenda, tipos);
}

// Lists the active forms that have a row in slvDesconto for the selected type and adds the payment
// link form in any case. UNION drops equal rows, so the link form is not listed twice when it also
// has a discount row.
void TfrmCadVenda::MontaFormasDePagamento()
{
    const db::Dataset formas = DM->ADOConnection1.query(
        "SELECT F.idFormaPagamento, F.nmFormaPagamento FROM dbo.tbgFormaPagamento F WITH (NOLOCK) "
        "WHERE F.flDesativado = 0 AND F.flSolvena = 1 AND EXISTS (SELECT 1 FROM dbo.slvDesconto D "
        "WHERE D.idFormaPagamento = F.idFormaPagamento AND D.idTipoVenda = :tipo) "
        "UNION SELECT F.idFormaPagamento, F.nmFormaPagamento FROM dbo.tbgFormaPagamento F WITH (NOLOCK) "
        "WHERE F.idFormaPagamento = :link "
        "ORDER BY nmFormaPagamento",
        {{"tipo", TGeral::CbbChave(cbbTipoVenda)}, {"link", kLinkDePagamento}});
    TGeral::MontaCbb("-- ESCOLHA UMA FORMA DE PAGAMENTO --", "idFormaPagamento", "nmFormaPagamento",
                     cbbFormaPagamento, formas);
}

void TfrmCadVenda::MontaVendedores()
{
    // The sellers come from a view in another database on the same server, with its default
    // schema.
    const db::Dataset vendedores = DM->ADOConnection1.query(
        "SELECT idFuncionario, nmFuncionario FROM dbFolha..vwCarreiraAtiva ORDER BY nmFuncionario");
    TGeral::MontaCbb("-- Nenhum vendedor --", "idFuncionario", "nmFuncionario", cmbFuncionarioVendedor,
                     vendedores);
    // Refilling the combo loses the selection, so it is restored from idFuncionarioVendedor, where
    // SetFields and tbtIncluiClick keep it.
    if (idFuncionarioVendedor > 0)
        SelecionaChave(cmbFuncionarioVendedor, idFuncionarioVendedor);
}

// Gathers the state of the screen, leaves the rule to CalculaValorDaVenda and writes the four
// resulting amounts back. It returns false, after a message and with the amounts untouched, when
// the calculation gives no result for the quantity typed.
bool TfrmCadVenda::CalculaValores()
{
    EntradaDoValorDaVenda entrada;
    entrada.Quantidade = edtQtd->Valor();
    entrada.TemItem = idItemLocal >= 1;
    entrada.ValorUnitario = decimal(edtVlUnitario->Valor());
    entrada.SemFormaDePagamento = !EscolheuItem(cbbFormaPagamento);
    // The table's percentage belongs to a pair of sale type and payment form, so it is looked up
    // only once a form is chosen. The 0 passed to Volte is the default for a pair without a row.
    if (!entrada.SemFormaDePagamento)
        entrada.PercentualDaTabela =
            Local
                ->Volte("SELECT prDesconto FROM dbo.slvDesconto WHERE idTipoVenda = :tipo AND "
                        "idFormaPagamento = :forma",
                        "prDesconto", 0,
                        {{"tipo", TGeral::CbbChave(cbbTipoVenda)},
                         {"forma", TGeral::CbbChave(cbbFormaPagamento)}})
                .toDecimal(4);
    entrada.PermiteDesconto = PermiteDesconto;
    // Tells the calculation what happened last: true after a payment form was chosen, false after
    // the user left the discount edit.
    entrada.AlteraDesconto = AlteraDesconto;
    entrada.DescontoMostrado = decimal(edtDesconto->Valor());
    const std::optional<ValorDaVenda> valor = CalculaValorDaVenda(entrada);
    if (!valor) {
        Local->MSG_OK("A Qtd. Informa é Menor ou igual a Zero!", true);
        edtQtd->setFocus();
        return false;
    }
    edtVlUnitario->setValor(valor->ValorUnitario.toDouble());
    edtValorTotal->setValor(valor->Total.toDouble());
    edtDesconto->setValor(valor->Desconto.toDouble());
    edtVlCobrado->setValor(valor->Cobrado.toDouble());
    return true;
}

void TfrmCadVenda::cbbTipoVendaClick()
{
    // The forms are reloaded before the calculation, which reads the percentage for whatever pair
    // is selected at that moment.
    MontaFormasDePagamento();
    CalculaValores();
}

void TfrmCadVenda::cbbFormaPagamentoClick()
{
    // Raised before the calculation, so that the newly chosen form counts as the latest decision
    // about the discount.
    AlteraDesconto = true;
    CalculaValores();
}

bool TfrmCadVenda::eventFilter(QObject *objeto, QEvent *evento)
{
    // Leaving a control for another one of this window; a dialog or pop-up taking the focus does not count.
    const auto saiDoControle = [evento] {
        if (evento->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
        return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
    };
    if (saiDoControle()) {
        // In an alter the quantity is disabled, so leaving it recalculates nothing there.
        if (objeto == edtQtd && edtQtd->isEnabled() && !edtQtd->isReadOnly())
            CalculaValores();
        else if (objeto == edtDesconto && !edtDesconto->isReadOnly()) {
            // Lowered before the calculation, which this time starts from a discount set by hand
            // and not from a newly chosen form.
            AlteraDesconto = false;
            CalculaValores();
        }
    }
    // The event is passed on in every case: the edit needs its own FocusOut, and returning true
    // here would swallow it.
    return TfrmCad_SPMestreDetalhe::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------- contract, buyer, street, item

void TfrmCadVenda::btnContratoClick()
{
    TfrmLocalizaContrato localiza;
    localiza.setModal(true);
    if (Local->Interface().executaModal(localiza) != int(ModalResult::Ok)) {
        // The search form leaves its query open for the caller to read the chosen row, so it is
        // closed here when nothing was chosen.
        localiza.qry.close();
        return;
    }
    // Checked before idContrato changes: a refused contract leaves the earlier one and its sale
    // types in place.
    if (!TGeral::ValidaCPF(TGeral::RetornaNumeros(localiza.qry.field("cdCPF").toString()))) {
        Local->MSG_OK("Não é possível cadastrar uma venda para este contrato porque o titular não possui CPF "
                      "cadastrado no sistema.",
                      true);
        return;
    }
    idContrato = int(localiza.qry.field("idContrato").toInt());
    MontaContrato();
    MontaTiposDeVenda();
    // Refilling the types emits no activated signal, so the handler is called directly to reload
    // the forms and recalculate for the type now selected.
    cbbTipoVendaClick();
}

void TfrmCadVenda::MontaContrato()
{
    // The join to tbgPessoaFisica is a left one, so a holder without a row there still shows the
    // contract, with blank documents and birth date.
    const db::Dataset contrato = DM->ADOConnection1.query(
        "SELECT C.cdContrato, dbo.fnServicosContrato(C.idContrato) AS dsServicos, P.nmPessoa, "
        "CONVERT(VARCHAR(10), C.dtAdesao, 103) AS dtAdesao, CONVERT(VARCHAR(10), PF.dtNascimento, 103) AS "
        "dtNascimento, PF.cdCPF, PF.cdRG "
        "FROM dbo.cntContrato C WITH (NOLOCK) "
        "INNER JOIN dbo.tbgPessoa P WITH (NOLOCK) ON P.idPessoa = C.idPessoa "
        "LEFT JOIN dbo.tbgPessoaFisica PF WITH (NOLOCK) ON PF.idPessoa = P.idPessoa "
        "WHERE C.idContrato = :id",
        {{"id", idContrato}});
    if (contrato.isEmpty())
        limpaContrato();
    else
        mostraContrato(contrato, 0);
}

// Asks the database about the type selected now. A type without a row counts as not requiring a
// contract, because of the default 0. The buyer picker and ValidaGravacao both go by this answer.
bool TfrmCadVenda::tipoExigeContrato() const
{
    return Local
               ->Volte("SELECT flExigeContrato FROM dbo.slvTipoVenda WHERE idTipoVenda = :id",
                       "flExigeContrato", 0, {{"id", TGeral::CbbChave(cbbTipoVenda)}})
               .toInt() == 1;
}

// The sale type decides where the buyer comes from: the whole person register, or only the people
// of the chosen contract. In the second case a missing contract leads the user back to the first
// tab.
void TfrmCadVenda::btnCompradorClick()
{
    if (!tipoExigeContrato()) {
        compradorDoCadastro();
        return;
    }
    if (idContrato == 0) {
        Local->MSG_OK("O tipo de Venda Exige um Contrato, Informe o Número do Contrato!", true);
        pgcDados->setCurrentWidget(tbsPrincipal);
        btnContrato->setFocus();
        return;
    }
    escolheSolicitanteDoContrato(idContrato, edtContrato->text());
}

void TfrmCadVenda::compradorDoCadastro()
{
    TfrmCadPessoaFisica pessoas;
    pessoas.Secundaria = true;
    pessoas.Consulta = Consulta;
    // In an alter the register opens on the current buyer, found by its key.
    if (GetOp() == TOperacao::u) {
        pessoas.ChaveID = idComprador;
        pessoas.LocalizaID = true;
    } else if (GetOp() == TOperacao::i) {
        pessoas.IncluiTitular = false;
    }
    pessoas.move(mapToGlobal(QPoint(0, 0)) + QPoint(25, 25));
    pessoas.setModal(true);
    if (Local->Interface().executaModal(pessoas) != int(ModalResult::Ok))
        return;
    // The person register leaves the chosen id in this shared field, so it has to be read before
    // another window puts something else there.
    idComprador = Local->Coringa.toInt();
    const db::Value idade =
        Local->Volte("SELECT FLOOR(DATEDIFF(DAY, dtNascimento, GETDATE()) / 365.25) AS Idade "
                     "FROM dbo.tbgPessoaFisica WHERE idPessoa = :id AND dtNascimento IS NOT NULL",
                     "Idade", db::Value(), {{"id", idComprador}});
    // A person without a birth date gives no row and thus a null age, which passes; only a known
    // age below 18 is refused.
    if (!idade.isNull() && idade.toInt() < 18) {
        Local->MSG_OK("O Comprador não pode ter menos de 18 anos!", true);
        // Back to 0, so that ValidaGravacao refuses the sale until another buyer is chosen.
        idComprador = 0;
        edtComprador->setFocus();
        return;
    }
    mostraPessoa();
}

void TfrmCadVenda::btnItemClick()
{
    // The selector receives the quantity, so it must be known before the window opens.
    if (edtQtd->Valor() <= 0) {
        Local->MSG_OK("Informe a Qtd Vendida.", true);
        edtQtd->setFocus();
        return;
    }
    TfrmSelecionarItemVenda seletor;
    seletor.QtVenda = edtQtd->Valor();
    seletor.setModal(true);
    if (Local->Interface().executaModal(seletor) != int(ModalResult::Ok))
        return;
    idItemLocal = seletor.idItemLocal;
    // The stock seen by the selector is kept for ValidaGravacao, which compares it with the
    // quantity when a new sale is saved.
    QtAtualItem = seletor.QtAtual;
    edtVlUnitario->setValor(seletor.vlVenda.toDouble());
    // The dialog is closed but still alive as a local variable, so its selected row can be read.
    // The text is joined with the same separator as the nmItem built in MontaQry.
    const QTreeWidgetItem *escolhido = seletor.LSV->currentItem();
    edtItem->setText(escolhido->text(0) + " | " + escolhido->text(3) + " | " + escolhido->text(4));
    CalculaValores();
}

void TfrmCadVenda::btnLimpaItemClick()
{
    edtItem->clear();
    edtVlUnitario->setValor(0);
    // Id and price are cleared before the calculation, which takes an id below 1 as a sale without
    // an item.
    idItemLocal = 0;
    QtAtualItem = 0;
    CalculaValores();
}

// ---------------------------------------------------------------- include, alter, save, delete

void TfrmCadVenda::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // When the base class turns the include down, nothing on the screen may change.
    if (NaoInclui)
        return;
    // Undoes the locks of tbtAlteraClick, which may have been used in this same window before.
    edtQtd->setEnabled(true);
    btnItem->setEnabled(true);
    btnLimpaItem->setEnabled(true);
    btnItem->setVisible(true);
    btnLimpaItem->setVisible(true);
    edtItem->clear();
    // These values do not show on the form. Left from the previous sale, they would pass the
    // checks and be saved with the new one, and the stock comparison would use the old item's
    // quantity.
    idItemLocal = idContrato = idComprador = idLogradouro = QtAtualItem = 0;
    for (QComboBox *cbb : {cbbTipoVenda, cbbFormaPagamento}) {
        cbb->setEnabled(true);
        pintaEditavel(cbb, true);
    }
    btnContrato->setVisible(true);
    btnComprador->setVisible(true);
    edtQtd->setValor(1);
    edtDtVenda->setText(Local->DataServidor().date().toString(kFormatoData));
    // Null hides the charged amount, which a new sale does not have yet.
    mostraCobrado(db::Value());
    lblStatusPagamento->setText("Status do Pagamento: ");
    // Comes after the ids were reset: with idContrato at 0 all active sale types are offered
    // again.
    MontaTiposDeVenda();
    MontaFormasDePagamento();
    // The seller proposed is the employee linked to the logged-in user; the user can pick another.
    idFuncionarioVendedor =
        int(Local
                ->Volte("SELECT idFuncionarioQuorel FROM dbo.segUsuario WHERE idPessoa = :id",
                        "idFuncionarioQuorel", 0, {{"id", Local->idUsuario}})
                .toInt());
    SelecionaChave(cmbFuncionarioVendedor, idFuncionarioVendedor);
    // Without a match among the active sellers the combo would be left with nothing selected, so
    // it goes to the first entry, "Nenhum vendedor".
    if (cmbFuncionarioVendedor->currentIndex() < 0)
        cmbFuncionarioVendedor->setCurrentIndex(0);
}

void TfrmCadVenda::tbtAlteraClick()
{
    TfrmCad_SPMestreDetalhe::tbtAlteraClick();
    if (NaoAltera)
        return;
    // Quantity, item, contract and buyer stay as recorded. Type and payment form are decided
    // below, each by a permission of its own.
    edtQtd->setEnabled(false);
    btnItem->setVisible(false);
    btnLimpaItem->setVisible(false);
    btnContrato->setVisible(false);
    btnComprador->setVisible(false);
    // A denial of either code wins over its grant.
    const std::pair<QComboBox *, int> travas[] = {{cbbFormaPagamento, kAlteraFormaPagamento},
                                                  {cbbTipoVenda, kAlteraTipoVenda}};
    for (const auto &[cbb, codigo] : travas) {
        const bool permitido = Local->Permitido(codigo);
        cbb->setEnabled(permitido);
        pintaEditavel(cbb, permitido);
    }
}

// The result is false in every case, so ValidaGravacao can return the call itself. The tab is
// brought forward before the focus is set, so that the field is visible to the user.
bool TfrmCadVenda::recusa(const QString &mensagem, QWidget *aba, QWidget *foco, bool erro)
{
    Local->MSG_OK(mensagem, erro);
    pgcDados->setCurrentWidget(aba);
    foco->setFocus();
    return false;
}

// Checks the first tab, then the buyer's, and stops at the first failure. The order matters to the
// user, who is led to one field at a time.
bool TfrmCadVenda::ValidaGravacao()
{
    QWidget *principal = tbsPrincipal;
    if (tipoExigeContrato() && idContrato == 0)
        return recusa("O Nº do Contrato é obrigatório!", principal, edtContrato);
    if (!TGeral::ValidaData(edtDtVenda->text(), true))
        return recusa("A Data da Venda digitada é inválida!", principal, edtDtVenda);
    if (edtQtd->Valor() <= 0)
        return recusa("A Qtd. de Item para locação NÃO pode ser menor ou igual a zero!", principal, edtQtd);
    if (idItemLocal < 1)
        return recusa("ERRO: O Item da Venda é obrigatório.", principal, edtItem);
    // Checked only for a new sale: in an alter the quantity is locked and SetFields does not load
    // QtAtualItem. With 2 in stock, a quantity of 3 is refused and 2 passes.
    if (GetOp() == TOperacao::i && QtAtualItem < edtQtd->Valor())
        return recusa("A Qtd. informada para venda é maior que a Qtd. em Estoque!\rQtd. Atual em estoque: " +
                          QString::number(QtAtualItem) +
                          "\rVerifique a posibilidade de pegar o item em outra filial próxima!",
                      principal, edtItem, false);
    if (!EscolheuItem(cbbFormaPagamento))
        return recusa("ERRO: A Forma de Pagamento da venda é obrigatória.", principal, cbbFormaPagamento);
    // A discount above 100 % may stand in the discount register, but a sale is never charged below zero.
    if (edtVlCobrado->Valor() < 0 || edtDesconto->Valor() > edtValorTotal->Valor())
        return recusa(kValorNegativo, principal, edtDesconto);
    // A donation has to be explained. Spaces at both ends do not count, and a text of 19
    // characters is refused while one of 20 passes.
    if (TGeral::CbbChave(cbbFormaPagamento) == kDoacao &&
        mmoDsObservacao->toPlainText().trimmed().size() < 20)
        return recusa(
            "A Observação é obrigatória para a forma de pagamento \"Doação\" e deve conter no mínimo "
            "20 caracteres!",
            principal, mmoDsObservacao);
    const QString email = edtDsEmailComprador->text().trimmed();
    // Each entry holds a condition that must be true, the message for when it is not, and the
    // field to go to. One of the two phone fields is enough, and an empty e-mail passes while a
    // typed one must be valid.
    return verificaSolicitante(
        pgcDados, {{idComprador != 0, "O Comprador é obrigatório!", edtComprador},
                   {TGeral::ValidaCPF(TGeral::RetornaNumeros(EdtCPFComprador->text())),
                    "O CPF é obrigatório E/OU foi informado errado!", EdtCPFComprador},
                   {!TGeral::RetornaNumeros(edtRgComprador->text()).isEmpty(),
                    "O RG do comprador é obrigatório!", edtRgComprador},
                   {!TGeral::RetornaNumeros(EdtFonesComprador->text()).isEmpty() ||
                        !TGeral::RetornaNumeros(medtFoneSMS->text()).isEmpty(),
                    "Informe pelo Menos um telefone do Comprador para contato!", EdtFonesComprador},
                   {email.isEmpty() || TGeral::ValidaEmail(email), "O E-mail digitado é inválido!",
                    edtDsEmailComprador},
                   {idLogradouro != 0, "O Endereço do Comprador é obrigatório!", cmbEstado},
                   {!EdtNn->text().trimmed().isEmpty(), "O Número do Endereço é obrigatório!", EdtNn}});
}

// Fills what insert and update have in common. Amounts go out as two-place decimals and the CPF
// and the SMS phone as digits only.
void TfrmCadVenda::ParametrosDaVenda(db::StoredProc &procedimento)
{
    const QDate data = leData(edtDtVenda->text());
    // Text that does not read as a date goes out as null, as does a contract id of 0 below, since
    // 0 stands for no contract on this form.
    procedimento.setParam("@dtVenda", data.isValid() ? db::Value(data) : db::Value());
    procedimento.setParam("@idContrato", idContrato == 0 ? db::Value() : db::Value(idContrato));
    procedimento.setParam("@idPessoaCompra", idComprador);
    procedimento.setParam("@idLogradouro", idLogradouro);
    procedimento.setParam("@nnEndereco", TGeral::RetornaNulo(EdtNn->text()));
    procedimento.setParam("@dsComplemento", TGeral::RetornaNulo(EdtDsComplemento->text()));
    procedimento.setParam("@dsPontoRef", TGeral::RetornaNulo(edtPontoReferencia->text()));
    procedimento.setParam("@dsObservacao", TGeral::RetornaNulo(mmoDsObservacao->toPlainText()));
    procedimento.setParam("@cpfSolicitante",
                          TGeral::RetornaNulo(TGeral::RetornaNumeros(EdtCPFComprador->text())));
    procedimento.setParam("@rgSolicitante", TGeral::RetornaNulo(edtRgComprador->text()));
    procedimento.setParam("@cdTelefoneSolicitante", TGeral::RetornaNulo(EdtFonesComprador->text()));
    procedimento.setParam("@cdFoneSMS", TGeral::RetornaNulo(TGeral::RetornaNumeros(medtFoneSMS->text())));
    procedimento.setParam("@dsEmailSolicitante", TGeral::RetornaNulo(edtDsEmailComprador->text()));
    procedimento.setParam("@idTipoVenda", TGeral::CbbChave(cbbTipoVenda));
    procedimento.setParam("@idFormaPagamento", TGeral::CbbChave(cbbFormaPagamento));
    procedimento.setParam("@vlItem", decimal(edtVlUnitario->Valor()));
    procedimento.setParam("@vlDesconto", decimal(edtDesconto->Valor()));
    // The entry for no seller has no employee behind it and is stored as null.
    procedimento.setParam("@idFuncionarioVendedor", EscolheuItem(cmbFuncionarioVendedor)
                                                        ? db::Value(TGeral::CbbChave(cmbFuncionarioVendedor))
                                                        : db::Value());
}

void TfrmCadVenda::SetInsert()
{
    // Calculated once more because saving can start while the cursor is still in the quantity or
    // the discount; a button that does not take the focus gives eventFilter nothing to react to.
    CalculaValores();
    ParametrosDaVenda(SPI);
    SPI.setParam("@qtMovimento", edtQtd->Valor());
    SPI.setParam("@vlMovimento", decimal(edtVlCobrado->Valor()));
    SPI.setParam("@idItemLocal", idItemLocal);
    SPI.setParam("@idUsuario", Local->idUsuario);
    SPI.setParam("@idUsuarioVende", Local->idUsuario);
    SPI.setParam("@cdVenda", db::Value());
    // The sale is recorded without a charged amount, although the calculated one goes to the stock
    // movement above. mostraCobrado hides the field for as long as it is null.
    SPI.setParam("@vlCobrado", db::Value());
    SPI.setParam("@idFilial", Local->idFilialUsuario);
    SPI.setParam("@idReserva", idReserva);
}

void TfrmCadVenda::SetUpdate()
{
    ParametrosDaVenda(SPU);
    SPU.setParam("@idVenda", ChaveID);
    SPU.setParam("@cdVenda", edtcdVenda->Valor());
    const db::Decimal cobrado = decimal(edtVlCobrado->Valor());
    // Zero goes out as null, which keeps "not charged yet" distinct from an amount. A sale charged
    // 150.00 sends 150.00 again.
    SPU.setParam("@vlCobrado", cobrado.toDouble() > 0 ? db::Value(cobrado) : db::Value());
}

void TfrmCadVenda::SetDelete()
{
    SPD.setParam("@idVenda", ChaveID);
    SPD.setParam("@nmLoginConectado", Local->nmLogin);
}

void TfrmCadVenda::SetKey()
{
    // The new key comes back through the InOut parameter declared in criaProcedimentos, and the
    // invoices are then listed and launched by it.
    ChaveID = int(SPI.param("@idVenda").toInt());
    edtcdVenda->setValor(ChaveID);
}

void TfrmCadVenda::tbtExcluiClick()
{
    if (!TemRegistroAtual())
        return;
    // Counts the invoices of the sale that received money and were not excluded. A single one
    // blocks the deletion, as the payment has to be reversed first; open invoices do not block it
    // here.
    const int pagas = int(Local
                              ->Volte("SELECT COUNT(*) AS Qtd FROM dbo.slvFaturaVenda FV "
                                      "INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura "
                                      "WHERE FV.idVenda = :id AND F.vlPago > 0 AND F.flExcluida = 0",
                                      "Qtd", 0, {{"id", QRY.field("idVenda")}})
                              .toInt());
    if (pagas > 0) {
        Local->MSG_OK(
            "Existem Faturas Lançadas e Pagas Para esta Venda!\rSe for o Caso Estornar e Excluir as "
            "Faturas da Venda para Exclusão da Mesma!",
            false);
        return;
    }
    TfrmCad_SPMestreDetalhe::tbtExcluiClick();
}

// ---------------------------------------------------------------- invoices

void TfrmCadVenda::MontaFaturas()
{
    lsvFaturas->clear();
    // An invoice may have several orders. The inner SELECT takes the latest by date, with the
    // higher idPedido deciding a tie, so each invoice fills one row and shows its newest link.
    // Excluded invoices are left out.
    const db::Dataset faturas = DM->ADOConnection1.query(
        "SELECT F.idFatura, F.cdReferencia, F.vlFatura, F.vlPago, F.dtVencimento, F.dtPago, U.nmLogin, "
        "FB.nmFilial, P.idPedido, P.dsLinkPagamento "
        "FROM dbo.slvVenda V "
        "INNER JOIN dbo.slvFaturaVenda FV ON FV.idVenda = V.idVenda "
        "INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura "
        "LEFT JOIN dbo.vwUsuario U ON U.idPessoa = F.idPessoaBaixa "
        "LEFT JOIN dbo.tbgFilial FB ON FB.idFilial = F.idFilialBaixa "
        "LEFT JOIN dbo.finPedidoPagarMe P ON P.idPedido = (SELECT TOP 1 UP.idPedido FROM "
        "dbo.finPedidoPagarMe UP "
        "WHERE UP.idFatura = F.idFatura ORDER BY UP.dtPedido DESC, UP.idPedido DESC) "
        "WHERE V.idVenda = :id AND F.flExcluida = 0 ORDER BY F.dtVencimento, F.idFatura",
        {{"id", ChaveID}});
    // One reading of the server's clock colours the whole list.
    const QDateTime agora = Local->DataServidor();
    for (int i = 0; i < faturas.rowCount(); ++i) {
        QTreeWidgetItem *item = AdicionaFaturaDaLocacao(lsvFaturas, faturas, i, agora);
        // The values needed later travel with the row: btnGerarLinkDePagamentoClick and
        // Copiarlinkdepagamento1Click read this object and not the column texts, which are
        // formatted for display.
        const TFatura fatura{int(faturas.value(i, "idFatura").toInt()),
                             faturas.value(i, "vlFatura").toDecimal(2).toDouble(),
                             faturas.value(i, "dsLinkPagamento").toString().trimmed()};
        item->setData(0, Qt::UserRole, fatura.idFatura);
        item->setData(0, kFatura, QVariant::fromValue(fatura));
        // Setting a state is what makes the check box appear. Rebuilding the list starts with all
        // of them unchecked.
        item->setCheckState(0, Qt::Unchecked);
        item->setText(6, faturas.value(i, "nmFilial").toString().trimmed());
        item->setText(7, fatura.dsLinkDePagamento);
    }
    // Launching is offered only while the sale has no invoice in force; once all were excluded the
    // button becomes available again.
    btnGeraFatura->setEnabled(faturas.isEmpty());
}

// Passes the instalment plan to the procedure and reports whether @Retorno came back as 1. The
// sale is the one in ChaveID, but its date is read from the screen.
bool TfrmCadVenda::GeraFaturaVenda(int idFormaPagamento, int qtdFatura, double vlEntrada, double vlParcela,
                                   bool comEntrada)
{
    const QDate dataDaVenda = QDate::fromString(edtDtVenda->text().trimmed(), kFormatoData);
    SPIFaturaVenda.setParam("@idVenda", ChaveID);
    SPIFaturaVenda.setParam("@qtFaturas", qtdFatura);
    SPIFaturaVenda.setParam("@vlParcela", decimal(vlParcela));
    SPIFaturaVenda.setParam("@vlEntrada", decimal(vlEntrada));
    // Due one month after the sale. addMonths stays inside the target month: a sale of 31/01/2025
    // is due on 28/02/2025.
    SPIFaturaVenda.setParam("@dtVencimento",
                            dataDaVenda.isValid() ? db::Value(dataDaVenda.addMonths(1)) : db::Value());
    SPIFaturaVenda.setParam("@nmLoginConectado", Local->nmLogin.left(20));
    SPIFaturaVenda.setParam("@comEntrada", comEntrada);
    // No form chosen (a sale recorded without one): the sale keeps its own.
    SPIFaturaVenda.setParam("@idFormaPagamento",
                            idFormaPagamento > 0 ? db::Value(idFormaPagamento) : db::Value());
    SPIFaturaVenda.execute();
    return SPIFaturaVenda.param("@Retorno").toInt() == 1;
}

void TfrmCadVenda::btnGeraFaturaClick()
{
    // One invoice for the total less the discount, with no down payment: 200.00 with a discount of
    // 30.00 gives a single invoice of 170.00.
    const double parcela = edtValorTotal->Valor() - edtDesconto->Valor();
    // Only a negative amount is refused; a discount equal to the total gives 0 and goes on.
    if (parcela < 0) {
        Local->MSG_OK(kValorNegativo, true);
        return;
    }
    if (!GeraFaturaVenda(TGeral::CbbChave(cbbFormaPagamento), 1, 0, parcela, false)) {
        Local->MSG_OK("Erro ao lançar as faturas!", true);
        // Refused, the list shows what another window or desk launched meanwhile (and disables the button).
        MontaFaturas();
        return;
    }
    // The amount is shown directly, as the list's row was read before the launch and does not have
    // it.
    mostraCobrado(db::Value(decimal(parcela)));
    mostraStatusPagamento();
    Local->MSG_OK("Faturas Lançadas com Sucesso!", false);
    // Reloading also disables the launch button, now that the sale has an invoice.
    MontaFaturas();
}

void TfrmCadVenda::mostraStatusPagamento()
{
    // The list's row still holds the status from before the launch.
    const db::Dataset status = DM->ADOConnection1.query(
        "SELECT idStatusPagamento, dsStatusPagamento FROM dbo.vwSlvStatusPagamentoVenda WITH (NOLOCK) "
        "WHERE idVenda = :id",
        {{"id", ChaveID}});
    // A sale without a row in the view is shown with status 0 and an empty text, not with the
    // status of the sale before it.
    idStatusPagamento = status.isEmpty() ? 0 : int(status.value(0, "idStatusPagamento").toInt());
    lblStatusPagamento->setText(
        "Status do Pagamento: " +
        (status.isEmpty() ? QString() : status.value(0, "dsStatusPagamento").toString().trimmed()));
}

// Paid and open invoices both count, excluded ones do not. The contract and the "Carnê" are
// printed only when the result is above 0.
int TfrmCadVenda::qtdFaturasLancadas() const
{
    return int(Local
                   ->Volte("SELECT COUNT(*) AS Qtd FROM dbo.slvFaturaVenda FV "
                           "INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura "
                           "WHERE FV.idVenda = :id AND F.flExcluida = 0",
                           "Qtd", 0, {{"id", QRY.field("idVenda")}})
                   .toInt());
}

// ---------------------------------------------------------------- payment link

void TfrmCadVenda::btnGerarLinkDePagamentoClick()
{
    if (!registroNaLista())
        return;
    // The recorded form of the sale counts, not the one selected in the combo, which may not have
    // been saved.
    if (QRY.field("idFormaPagamento").toInt() != kLinkDePagamento) {
        Local->MSG_OK("Não é possível gerar link de pagamento, porque a forma de pagamento desta venda não é "
                      "\"LINK DE PAGAMENTO PAGAR.ME\"",
                      true);
        return;
    }
    // Noted before any order: storing one rebuilds the list, which clears the check marks.
    std::vector<std::pair<TFatura, QString>> marcadas;
    for (int i = 0; i < lsvFaturas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lsvFaturas->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        const TFatura fatura = item->data(0, kFatura).value<TFatura>();
        // Read anew: another window or desk may have generated one since the list was filled.
        if (temPedidoGuardado(fatura.idFatura) &&
            Local->MSG_SIM_NAO("Já existe um link de pagamento emitido para a fatura " + item->text(0) +
                               ". Deseja gerar outro?") != int(ModalResult::Yes)) {
            Local->MSG_OK("Operação de geração de link cancelada.", false);
            // Declining for one invoice ends the whole operation. Nothing has been ordered at this
            // point, so there is nothing to undo.
            return;
        }
        marcadas.emplace_back(fatura, item->text(0));
    }
    if (marcadas.empty()) {
        Local->MSG_OK("Marque na lista as faturas para a geração do link de pagamento.", true);
        return;
    }
    // Buyer and gateway address are the same for all checked invoices, so they are verified once,
    // before the first order is created.
    if (!VerificaCamposObgiratorios_PagarMe())
        return;
    if (!EnderecoWebConfigurado(Local->Implantacao.enderecoGateway)) {
        Local->MSG_OK("ERRO: " + FaltaGateway(), true);
        return;
    }
    // Each invoice stands alone: when one fails, GeraLinkDePagamento reports it and returns, and
    // the loop goes on with the next.
    for (const auto &[fatura, referencia] : marcadas)
        GeraLinkDePagamento(fatura, referencia);
}

bool TfrmCadVenda::VerificaCamposObgiratorios_PagarMe()
{
    // An empty text means that nothing is missing. The buyer is read from the list's row, so a
    // change on screen counts only after it was saved and read again.
    const QString recusa = RecusaDoComprador(TCompradorDaVenda::DaLinha(QRY));
    if (recusa.isEmpty())
        return true;
    Local->MSG_OK(recusa, true);
    return false;
}

void TfrmCadVenda::GeraLinkDePagamento(const TFatura &fatura, const QString &referencia)
{
    // A paid invoice given a new link could be paid twice; a deleted one is no longer owed.
    const bool emAberto = Local
                              ->Volte("SELECT COUNT(*) AS Qtd FROM dbo.cntFatura WHERE idFatura = :id "
                                      "AND dtPago IS NULL AND flExcluida = 0",
                                      "Qtd", 0, {{"id", fatura.idFatura}})
                              .toInt() > 0;
    if (!emAberto) {
        Local->MSG_OK("A fatura " + referencia +
                          " já foi paga ou excluída: nenhum link de pagamento foi gerado para ela.",
                      true);
        return;
    }
    // Filled by CriarPedido and needed by both try blocks. A failure in the first one just ends
    // the attempt, while in the second the order already exists at the gateway and its code must
    // not get lost.
    TCriacaoDoPedido criado;
    try {
        TPagarMe pagarMe(QUrl(Local->Implantacao.enderecoGateway), Local->OpcoesRede);
        pagarMe.SecretKey = Local->PagarMe_SecretKey_Producao;
        pagarMe.PublicKey = Local->PagarMe_PublicKey_Producao;
        const TPedido pedido = PedidoDaFatura(TCompradorDaVenda::DaLinha(QRY), edtItem->text().trimmed(),
                                              int(QRY.field("idItemLocalVenda").toInt()), fatura.vlFatura);
        if (!pagarMe.CriarPedido(pedido, criado)) {
            // The gateway's reply is shown with the error, since it is not stored when the order
            // is refused.
            Local->MSG_Simples(criado.Erro + "\r\rJson de Retorno: " + criado.dsJsonRetorno);
            return;
        }
    } catch (const std::exception &e) {
        Local->MSG_OK("ERRO: " + QString::fromUtf8(e.what()), true);
        return;
    }
    try {
        // First attempt with everything, including the status and the link that the list shows
        // later.
        GuardaPedido(fatura.idFatura, criado, true);
    } catch (const std::exception &e) {
        if (criado.cdPedido.trimmed().isEmpty()) {
            // Without an id there is nothing to keep nor to name.
            Local->MSG_OK("ERRO: " + QString::fromUtf8(e.what()), true);
            return;
        }
        // The order exists at the gateway: without at least its id stored, nobody would see it paid.
        bool guardouOCodigo = true;
        // Second attempt without status and link. Its outcome chooses the ending of the message:
        // only the code was stored, or nothing was and the user has to pass the code on.
        try {
            GuardaPedido(fatura.idFatura, criado, false);
        } catch (const std::exception &) {
            guardouOCodigo = false;
        }
        Local->MSG_OK("ERRO: " + QString::fromUtf8(e.what()) + "\r\rO pedido " + criado.cdPedido +
                          " foi criado na PagarMe para a fatura " + referencia +
                          (guardouOCodigo
                               ? ", mas foi gravado só o seu código, sem o link: o Monitoramento de "
                                 "Emissão Fiscal o consulta. Não gere outro link para a fatura."
                               : ", mas não foi gravado: informe o código do pedido ao suporte antes "
                                 "de gerar outro link para a fatura."),
                      true);
        MontaFaturas();
        return;
    }
    // The rebuilt list carries the new link in its rows, where the copy command looks for it.
    MontaFaturas();
    Local->MSG_OK("Operação concluída!\r\rVocê pode clicar com o botão direito na fatura para copiar o link "
                  "de pagamento.",
                  false);
}

// Stores one gateway order for an invoice. With completo false, status and link go out as null,
// while the order's code and both JSON texts are sent either way.
void TfrmCadVenda::GuardaPedido(int idFatura, const TCriacaoDoPedido &criado, bool completo)
{
    // The parameter is InOut and the procedure object is reused for each checked invoice, so the
    // id returned for the previous order must not be sent again.
    SPIfinPedidoPagarMe.setParam("@idPedido", db::Value());
    SPIfinPedidoPagarMe.setParam("@cdPedido", criado.cdPedido);
    SPIfinPedidoPagarMe.setParam("@dtPedido", Local->DataServidor());
    SPIfinPedidoPagarMe.setParam("@dsStatus", completo ? db::Value(criado.dsStatus) : db::Value());
    SPIfinPedidoPagarMe.setParam("@idFatura", idFatura);
    SPIfinPedidoPagarMe.setParam("@dsLinkPagamento",
                                 completo ? db::Value(criado.dsLinkDePagamento) : db::Value());
    SPIfinPedidoPagarMe.setParam("@dsJsonEnvio", criado.dsJsonEnvio);
    SPIfinPedidoPagarMe.setParam("@dsJsonRetorno", criado.dsJsonRetorno);
    SPIfinPedidoPagarMe.setParam("@idUsuario", Local->idUsuario);
    SPIfinPedidoPagarMe.setParam("@flAmbienteDeProducao", false);
    SPIfinPedidoPagarMe.execute();
}

// An order of any status counts, including one stored without its link, so the user is asked
// before a second one is created.
bool TfrmCadVenda::temPedidoGuardado(int idFatura) const
{
    return Local
               ->Volte("SELECT COUNT(*) AS Qtd FROM dbo.finPedidoPagarMe WHERE idFatura = :id", "Qtd", 0,
                       {{"id", idFatura}})
               .toInt() > 0;
}

void TfrmCadVenda::Copiarlinkdepagamento1Click()
{
    const QList<QTreeWidgetItem *> selecionadas = lsvFaturas->selectedItems();
    if (selecionadas.isEmpty()) {
        Local->MSG_OK("Clique com o botão direito na fatura.", true);
        return;
    }
    // The link comes from the data attached to the row and is empty when the invoice has no order
    // or its order was stored without a link.
    const QString link = selecionadas.front()->data(0, kFatura).value<TFatura>().dsLinkDePagamento.trimmed();
    if (link.isEmpty()) {
        Local->MSG_OK("A fatura selecionada não tem link de pagamento gerado.", true);
        return;
    }
    Local->Interface().copiaTexto(link);
}

// ---------------------------------------------------------------- exclusion request and collection history

void TfrmCadVenda::MenuItem2Click()
{
    if (!registroNaLista())
        return;
    solicitacaoDeExclusao::Solicita(SPISolicitacao, solicitacaoDeExclusao::kVenda,
                                    int(QRY.field("idVenda").toInt()));
}

void TfrmCadVenda::MenuItem3Click()
{
    if (registroNaLista())
        solicitacaoDeExclusao::Acompanha(this, solicitacaoDeExclusao::kVenda,
                                         int(QRY.field("idVenda").toInt()));
}

void TfrmCadVenda::MontaHistoricoCobranca(int idVenda)
{
    lvHistoricoCobranca->clear();
    // The first SELECT makes a history line out of the sale itself, so the history of a listed
    // sale starts with its registration. Its idHistorico of 0 places it below the recorded entries
    // of the same moment, as the newest come first.
    const db::Dataset linhas = DM->ADOConnection1.query(
        "SELECT V.dtVenda AS dtHistorico, 'CADASTRO DE VENDA' AS dsHistorico, U.Usuario, 0 AS idHistorico "
        "FROM dbo.slvVenda V WITH (NOLOCK) "
        "LEFT JOIN dbo.vwUsuario U ON U.idPessoa = V.idUsuarioVende WHERE V.idVenda = :id "
        "UNION ALL "
        "SELECT H.dtHistoricoCobranca, H.dsHistoricoCobranca, U.Usuario, H.idHistoricoCobranca "
        "FROM dbo.slvHistoricoCobranca H WITH (NOLOCK) "
        "LEFT JOIN dbo.vwUsuario U ON U.idUsuario = H.idUsuario WHERE H.idVenda = :id "
        "ORDER BY dtHistorico DESC, idHistorico DESC",
        {{"id", idVenda}});
    for (int i = 0; i < linhas.rowCount(); ++i) {
        auto *item = new QTreeWidgetItem(lvHistoricoCobranca);
        item->setText(0, linhas.value(i, "dtHistorico").toDateTime().toString("dd/MM/yyyy hh:mm"));
        item->setText(1, linhas.value(i, "dsHistorico").toString());
        item->setText(2, linhas.value(i, "Usuario").toString().trimmed());
    }
}

// ---------------------------------------------------------------- options and prints

void TfrmCadVenda::MenuItem1Click()
{
    if (!registroNaLista())
        return;
    const db::Value venda = QRY.field("idVenda");
    // The flag is read anew from the database, because the list's row may be older than a
    // cancellation made at another desk.
    if (Local
            ->Volte("SELECT flCancelada FROM dbo.slvVenda WHERE idVenda = :id", "flCancelada", 0,
                    {{"id", venda}})
            .toBool()) {
        Local->MSG_OK("Venda Já se Encontra Cancelada!", false);
        return;
    }
    // At least one open invoice is required: a sale without invoices, or with all of them paid, is
    // not cancelled here.
    if (Local
            ->Volte("SELECT COUNT(*) AS Qtd FROM dbo.slvFaturaVenda FV "
                    "INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura "
                    "WHERE FV.idVenda = :id AND F.dtPago IS NULL AND F.flExcluida = 0",
                    "Qtd", 0, {{"id", venda}})
            .toInt() == 0) {
        Local->MSG_OK("Não Existe Faturas Abertas Para Essa Venda!Não é Possível Cancelar.", true);
        return;
    }
    QString motivo;
    Local->InputBox("Motivo Cancelamento", "Informe o Motivo do Cancelamento", motivo);
    // The text starts empty, so leaving the box without typing ends here just as a reason made of
    // spaces does.
    if (motivo.trimmed().isEmpty()) {
        Local->MSG_OK("O Motivo do Cancelamento é Obrigátório!", true);
        return;
    }
    CancelaVenda(motivo);
}

// Sends the cancellation for the sale in the list's row with the reason, the user and the branch;
// the checks were done by MenuItem1Click.
void TfrmCadVenda::CancelaVenda(const QString &motivo)
{
    SPUCancelaVenda.setParam("@idVenda", QRY.field("idVenda"));
    SPUCancelaVenda.setParam("@idUsuario", Local->idUsuario);
    SPUCancelaVenda.setParam("@Motivo", motivo);
    SPUCancelaVenda.setParam("@idFilial", Local->idFilialUsuario);
    SPUCancelaVenda.setParam("@nmLoginConectado", Local->nmLogin.left(20));
    SPUCancelaVenda.execute();
    const bool cancelada = SPUCancelaVenda.param("@Retorno").toInt() == 1;
    Local->MSG_OK(cancelada ? "Venda Cancela com Sucesso!" : "Tentativa de Cancelar a Venda falhou!", false);
    // The cancellation deleted the open invoices: a link still live on one of them can still be paid.
    if (cancelada)
        for (const QString &aviso : auditoria::avisosDeLinkAtivoDaVenda(int(QRY.field("idVenda").toInt())))
            Local->MSG_OK(aviso, false);
    // Done after the link warnings, which still take the sale's id from the list's current row.
    Relocaliza();
    PGC->setCurrentWidget(tbsLista);
}

void TfrmCadVenda::mniContratoVendaClick()
{
    if (!registroNaLista())
        return;
    // The contract is printed only for a sale with an invoice in force.
    if (qtdFaturasLancadas() == 0) {
        Local->MSG_OK("Nenhuma fatura lançada para essa venda!", false);
        return;
    }
    TfrmImpContratoVenda contrato;
    contrato.idVenda = int(QRY.field("idVenda").toInt());
    // The print form is never shown: it receives the sale's id and its button handler is called
    // directly.
    contrato.btnImprimirClick();
}

void TfrmCadVenda::Carn1Click()
{
    if (!registroNaLista())
        return;
    if (qtdFaturasLancadas() == 0) {
        Local->MSG_OK("Não Existe Faturas Lançadas Para Essa Venda!", true);
        return;
    }
    // Rentals use the same print module, so the sale type goes along to tell which kind of record
    // the id belongs to.
    impressoesDoBalcao::ImprimeCarne(TfrmImpVendaLocacao::kTipoVenda, int(QRY.field("idVenda").toInt()));
}

void TfrmCadVenda::Recibo1Click()
{
    if (!registroNaLista())
        return;
    // The receipts follow the check marks in the invoice list, the same marks that select invoices
    // for a payment link.
    impressoesDoBalcao::ImprimeReciboDasMarcadas(TfrmImpVendaLocacao::kTipoVenda, lsvFaturas);
}
