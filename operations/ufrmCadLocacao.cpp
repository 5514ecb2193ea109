/*
 * Keeps the rentals: include, alter, delete or ask for exclusion, launch invoices, renew, note and
 * print. SetFields loads the list row into the boxes and id members, the lookups replace those ids
 * during an edition, ValidaGravacao checks them, and SetInsert or SetUpdate sends them; for
 * contract, item and people the id is saved, not the name shown. Invoices come once the rental is
 * stored: btnGeraFaturaClick makes the first launch and btnRenovarClick adds one invoice per
 * renewal, both through LancaFaturasLocacao, whose course isRenovacao decides. The row must
 * therefore be read again after a change before buttons and counts are trusted.
 */
#include "operations/ufrmCadLocacao.h"

#include "controls/FloatEdt.h"
#include "controls/IntegerEdt.h"
#include "controls/MaskEdit.h"
#include "controls/TextoLimitado.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "db/Transaction.h"
#include "operations/uBlocoEndereco.h"
#include "operations/uCamposDoBalcao.h"
#include "operations/uCamposDoSolicitante.h"
#include "operations/uHistoricoDaLocacao.h"
#include "operations/uHistoricoDeCobranca.h"
#include "operations/uImpressoesDoBalcao.h"
#include "operations/uListaDeLocacoes.h"
#include "operations/uSolicitacaoDeExclusao.h"
#include "operations/ufrmImpContratoLocacao.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmHistorico.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace balcao;

TfrmCadLocacao::TfrmCadLocacao(QWidget *parent)
    : TfrmCad_SPMestreDetalhe(parent), SPIFaturaLocacao(DM->ADOConnection1, "dbo.spGeraFaturaLocacao"),
      SPURenovacaoLocacao(DM->ADOConnection1, "dbo.SPUslvLocacaoRenovacao"),
      SPIHistorico(DM->ADOConnection1, "dbo.SPIslvHistorico"),
      SPISolicitacao(DM->ADOConnection1, "dbo.SPIslvSolicitacao")
{
    setWindowTitle("Cadastro de Locação");
    QtdAbasFixas = 2;
    cmbLocalizaPor->clear();
    cmbLocalizaPor->addItems(
        {"Cód. Locação", "Cód. Contrato", "Títular do Contrato", "Solicitante", "Material"});
    tbtAltera->setProperty("Tag", 1003);
    // The button deletes a rental without money received; its menu asks a manager to exclude one.
    tbtExclui->setText("S&olicitação");
    tbtExclui->setToolTip("Solicitação da exclusão de Locação");
    tbtExclui->setProperty("Tag", 0);
    criaMenuSolicitacao();
    // Each button is made before the menu or the click that is attached to it; criaMenuImprimir
    // below needs tbtImprimir.
    tbtImprimir = botaoDaBarra(ToolBar1, "tbtImprimir", "Imprimir");
    btnRenovar = botaoDaBarra(ToolBar1, "btnRenovar", "Renovar");
    tbtHistorico = botaoDaBarra(ToolBar1, "tbtHistorico", "Histórico");
    connect(btnRenovar, &QToolButton::clicked, this, [this] { btnRenovarClick(); });
    connect(tbtHistorico, &QToolButton::clicked, this, [this] { tbtHistoricoClick(); });
    criaMenuImprimir();

    criaAbaPrincipal();
    criaAbaSolicitante();
    criaAbaFaturas();
    criaAbaHistoricoCobranca();
    criaProcedimentos();
    resize(900, 560);
}

void TfrmCadLocacao::criaAbaPrincipal()
{
    QWidget *aba = tbsPrincipal;
    pgcDados->setTabText(0, "Dados Locação");
    auto *grade = new QGridLayout(aba);
    criaContrato(aba, grade, "Contrato*");
    edtBonus = campo(aba, "edtBonus", 0, true);
    edtcdLocacao = new TIntegerEdt(aba);
    edtcdLocacao->setObjectName("edtcdLocacao");
    edtcdLocacao->setReadOnly(true);
    edtDtLocacao = campoComMascara(aba, "edtDtLocacao", kMascaraData);
    cbbMesesLocacao = new QComboBox(aba);
    cbbMesesLocacao->setObjectName("cbbMesesLocacao");
    // Not typed: calculaDatas derives it from the rental date and the month count. The expected
    // return below gets the same date but stays open to change during an include.
    edtDtValidade = campoComMascara(aba, "edtDtValidade", kMascaraData);
    edtDtValidade->setReadOnly(true);
    edtDtPrevisao = campoComMascara(aba, "edtDtPrevisao", kMascaraData);
    edtOBs = new QPlainTextEdit(aba);
    edtOBs->setObjectName("edtOBs");
    edtOBs->setTabChangesFocus(true);
    edtCdTombamento = campo(aba, "edtCdTombamento", 20);
    edtNmItem = campo(aba, "edtNmItem", 0, true);
    edtValorTotal = new TFloatEdt(aba);
    edtValorTotal->setObjectName("edtValorTotal");
    edtValorTotal->setReadOnly(true);
    edtRenovacoes = new TIntegerEdt(aba);
    edtRenovacoes->setObjectName("edtRenovacoes");
    edtRenovacoes->setReadOnly(true);

    linha(grade, 3, 0, "Meses Boficação", edtBonus);
    linha(grade, 3, 2, "Nº da Locação", edtcdLocacao);
    linha(grade, 3, 4, "Qtd. Renovações", edtRenovacoes);
    linha(grade, 4, 0, "Data Da Locação*", edtDtLocacao);
    linha(grade, 4, 2, "Qtd. Meses", cbbMesesLocacao);
    linha(grade, 4, 4, "Validade*", edtDtValidade);
    linha(grade, 5, 0, "Previsão de Entrega*", edtDtPrevisao);
    linha(grade, 5, 2, "Cód. de Tombamento (ENTER)", edtCdTombamento);
    linha(grade, 5, 4, "Valor da Locação", edtValorTotal);
    linha(grade, 6, 0, "Item / Local *", edtNmItem, 5);
    linha(grade, 7, 0, "Observações", edtOBs, 5);
    edtOBs->setMaximumHeight(90);
    grade->setRowStretch(8, 1);
    setTabOrder(edtDtLocacao, cbbMesesLocacao);
    setTabOrder(cbbMesesLocacao, edtDtPrevisao);
    setTabOrder(edtDtPrevisao, edtCdTombamento);

    connect(btnContrato, &QPushButton::clicked, this, [this] { btnContratoClick(); });
    // The asset code is looked up on Enter alone; leaving the box does not change the item.
    connect(edtCdTombamento, &QLineEdit::returnPressed, this, [this] { edtCdTombamentoEnter(); });
    // This signal also fires when code changes the selection, which is why preencheMeses blocks it
    // while filling the combo.
    connect(cbbMesesLocacao, &QComboBox::currentIndexChanged, this, [this] { calculaDatas(); });
    // At most 150 characters, as the procedures take.
    LimitaTexto(edtOBs, 150);
    // Lets eventFilter recalculate the dates when the user leaves the rental date.
    edtDtLocacao->installEventFilter(this);
}

void TfrmCadLocacao::criaAbaSolicitante()
{
    // Comes first because the page and the shared requester boxes placed in the grid further down
    // are made by it.
    criaSolicitante(pgcDados, "Solicitante", "Solicitante", 200);
    QWidget *aba = tbsSolicitante;
    edtNascimentoSolicitante = campoComMascara(aba, "edtNascimentoSolicitante", kMascaraData);
    medtFoneSMS = campoComMascara(aba, "medtFoneSMS", "!(99)99999-9999;0;_");
    EdtDsEmail = campo(aba, "EdtDsEmail", 70);
    criaEndereco();
    edtPontoReferencia = campo(aba, "edtPontoReferencia", 80);
    criaBotaoDaRua(this);
    BtnLogradouroReside->setProperty("Tag", 102014000);
    edtPessoaUtiliza = campo(aba, "edtPessoaUtiliza", 0, true);
    btnPessoaUtiliza = botaoDeBusca(aba, "btnPessoaUtiliza", edtPessoaUtiliza);

    auto *grade = new QGridLayout(aba);
    linha(grade, 0, 0, "Solicitante*", edtSolicitante, 5);
    linha(grade, 1, 0, "RG*", edtRgSolicitante);
    linha(grade, 1, 2, "CPF*", EdtCPFSolicitante);
    linha(grade, 1, 4, "Nascimento*", edtNascimentoSolicitante);
    linha(grade, 2, 0, "Telefones*", EdtFonesSolicitante, 3);
    linha(grade, 2, 4, "Celular Contato*", medtFoneSMS);
    linha(grade, 3, 0, "E-mail", EdtDsEmail, 5);
    Endereco->Coloca(grade, 4, "UF", BtnLogradouroReside);
    linha(grade, 6, 0, "Número", EdtNn);
    linha(grade, 6, 2, "Complemento", EdtDsComplemento, 3);
    linha(grade, 7, 0, "Ponto Referência", edtPontoReferencia, 5);
    linha(grade, 8, 0, "Pessoa Utiliza*", edtPessoaUtiliza, 5);
    grade->setRowStretch(9, 1);

    // One picker serves both buttons: true fills the requester, false the person who will use the
    // item.
    connect(btnSolicitante, &QPushButton::clicked, this, [this] { escolhePessoa(true); });
    connect(btnPessoaUtiliza, &QPushButton::clicked, this, [this] { escolhePessoa(false); });
}

void TfrmCadLocacao::criaAbaFaturas()
{
    tbsFaturas = new QWidget;
    tbsFaturas->setObjectName("tbsFaturas");
    pgcDados->addTab(tbsFaturas, "Faturas ");
    auto *titulo = new QLabel("Faturas da Locação", tbsFaturas);
    auto *nota = new QLabel("As faturas Vencidas aparecem com o texto vermelho", tbsFaturas);
    lsvFaturas = new QTreeWidget(tbsFaturas);
    lsvFaturas->setObjectName("lsvFaturas");
    lsvFaturas->setRootIsDecorated(false);
    lsvFaturas->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvFaturas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvFaturas->setHeaderLabels(
        {"Referência", "Valor", "Vencimento", "Pagamento", "Valor Pago", "Usuário", "Filial Baixa"});
    SelecionaPrimeiraAoEntrar(lsvFaturas);
    int coluna = 0;
    for (const int largura : {80, 90, 90, 125, 90, 110, 160})
        lsvFaturas->setColumnWidth(coluna++, largura);
    btnGeraFatura = new QPushButton("Lançar Faturas", tbsFaturas);
    btnGeraFatura->setObjectName("btnGeraFatura");
    btnGeraFatura->setAutoDefault(false);
    auto *layout = new QVBoxLayout(tbsFaturas);
    layout->addWidget(titulo);
    layout->addWidget(nota);
    layout->addWidget(lsvFaturas, 1);
    auto *baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(btnGeraFatura);
    layout->addLayout(baixo);
    connect(btnGeraFatura, &QPushButton::clicked, this, [this] { btnGeraFaturaClick(); });
    // SetFields does not read the invoices. The tab gets two callbacks instead: one tells whether
    // there is a row to load for, the other loads its invoices.
    MontaAoMostrar(
        pgcDados, tbsFaturas, lsvFaturas, [this] { return registroNaLista(); }, [this] { MontaFaturas(); });
}

void TfrmCadLocacao::criaAbaHistoricoCobranca()
{
    // The key is passed as a callback, so it is worked out when asked for and follows the row then
    // current; 0 stands for no row.
    const historicoDeCobranca::Aba aba =
        historicoDeCobranca::CriaAba(pgcDados, "Histórico de Cobrança",
                                     {"Data", "Histórico", "Usuário", "Nome do Usuário"}, {90, 420, 110, 200},
                                     {this, true, [this] { return registroNaLista() ? ChaveID : 0; },
                                      [this](int id) { MontaHistoricoCobranca(id); }});
    tbsHistoricoCobranca = aba.aba;
    lvHistoricoCobranca = aba.lista;
    btnIncluirHistoricoCobranca = aba.btnIncluir;
}

void TfrmCadLocacao::criaMenuSolicitacao()
{
    // With MenuButtonPopup the face of the button keeps its own click, handled by tbtExcluiClick,
    // and the arrow beside it opens this menu.
    PopSolicitacao =
        menuDoBotao(this, tbtExclui, "PopSolicitacao",
                    {{"MenuItem2", "Solicitação de Exclusão", 10031, [this] { MenuItem2Click(); }},
                     {"MenuItem3", "Acompanhemento de Exclusão", 10031, [this] { MenuItem3Click(); }}},
                    QToolButton::MenuButtonPopup);
    // The actions are fetched by position, so these indexes must follow the order of the entries
    // above.
    MenuItem2 = PopSolicitacao->actions().at(0);
    MenuItem3 = PopSolicitacao->actions().at(1);
}

// Sets up the procedures once, declaring the parameters whose values come back. SetKey reads
// @idLocacao after an insert, and the launch and the renewal test @Retorno; the input values are
// set before each run.
void TfrmCadLocacao::criaProcedimentos()
{
    using db::ParamDirection;
    using db::Type;
    SPI.setProcedureName("dbo.SPIslvMovLocacao2");
    SPI.declare("@idMovimento", ParamDirection::InOut, Type::Integer);
    SPI.declare("@idLocacao", ParamDirection::InOut, Type::Integer);
    SPI.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPU.setProcedureName("dbo.SPUslvMovLocacao2");
    SPU.declare("@idMovimentoNovo", ParamDirection::InOut, Type::Integer);
    SPU.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPD.setProcedureName("dbo.SPDslvLocacao");
    SPD.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    solicitacaoDeExclusao::Prepara(SPISolicitacao);
    SPIFaturaLocacao.declare("@idFatura", ParamDirection::InOut, Type::Integer);
    SPIFaturaLocacao.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPURenovacaoLocacao.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    historicoDaLocacao::Prepara(SPIHistorico);
}

// ---------------------------------------------------------------- list and record

void TfrmCadLocacao::FormShow()
{
    TfrmCad_SPMestreDetalhe::FormShow();
    Endereco->MontaEstado();
    AtivaRenovacao();
    // Printing and history stay off until SetFields has loaded a rental.
    tbtImprimir->setEnabled(false);
    tbtHistorico->setEnabled(false);
}

void TfrmCadLocacao::MontaQry(bool PreencherCampos)
{
    // DATEDIFF counts the month boundaries crossed, not full months: 31 January to 28 February
    // gives 1. SetFields uses the result as the month count of a rental whose renewal count is
    // null.
    MontaListaDeLocacoes(*this, PreencherCampos, ", DATEDIFF(MONTH, L.dtLocacao, L.dtValidade) AS QtdMeses");
}

void TfrmCadLocacao::SetVisible()
{
    MostraColunas(dbg, {{"cdLocacao", "Cód. Locação", 80},
                        {"dtLocacao", "Data", 100, TDateColumn},
                        {"Contrato", "Contrato", 80},
                        {"Titular", "Titular", 200},
                        {"Solicitante", "Solicitante", 200}});
}

// Loads the current row into the members and boxes; without a row everything stays as it was. The
// ids must be set before the lookups at the end, as MontaItem, MontaContrato and Endereco->Mostra
// each search by one of them.
void TfrmCadLocacao::SetFields()
{
    if (!registroNaLista())
        return;
    ChaveID = int(QRY.field("idLocacao").toInt());
    edtcdLocacao->setValor(int(QRY.field("cdLocacao").toInt()));
    idContrato = int(QRY.field("idContrato").toInt());
    idItemLocal = int(QRY.field("idItemLocal").toInt());
    idPessoaUtiliza = int(QRY.field("idPessoaUtiliza").toInt());
    {
        const QSignalBlocker bloqueio(cbbMesesLocacao);
        edtDtLocacao->setText(mostraData(QRY.field("dtLocacao")));
        edtDtValidade->setText(mostraData(QRY.field("dtValidade")));
        edtDtPrevisao->setText(mostraData(QRY.field("dtPrevisaoDevolucao")));
    }
    edtRenovacoes->setValor(int(QRY.field("qtdRenovacoes").toInt()));
    edtOBs->setPlainText(texto(QRY, "dsObs"));
    mostraDaLista(QRY, {"idPessoaSolicitante", "Solicitante", "rgSolicitante", "cpfSolicitante",
                        "cdTelefoneSolicitante", "idLogradouroSolicitante", "nnEnderecoSolicitante",
                        "dsComplementoEndSolicitante"});
    edtPontoReferencia->setText(texto(QRY, "dsPontoRefEndSolicitante"));
    edtPessoaUtiliza->setText(texto(QRY, "PessoaUtiliza"));
    // Kept with the rental at its insert, so that the checks of an alter find them.
    edtNascimentoSolicitante->setText(mostraData(QRY.field("dtNascimentoSolicitante")));
    medtFoneSMS->setText(texto(QRY, "dsFoneSMSSolicitante"));
    EdtDsEmail->setText(texto(QRY, "dsEmailSolicitante"));
    edtValorTotal->setValor(QRY.field("vlCobrado").toDouble());

    // Without a renewal count, the months come from the rental and validity dates. Otherwise they
    // are the linked invoices less the renewals: a rental launched with 3 invoices and renewed
    // twice has 5 links, and 5 - 2 gives back 3.
    int meses = int(QRY.field("QtdMeses").toInt());
    if (!QRY.field("qtdRenovacoes").isNull()) {
        // One invoice is added per renewal.
        meses = int(Local
                        ->Volte("SELECT COUNT(*) AS Qtd FROM dbo.slvFaturaLocacao WHERE idLocacao = :id",
                                "Qtd", 0, {{"id", ChaveID}})
                        .toInt()) -
                int(QRY.field("qtdRenovacoes").toInt());
    }
    // Offers the stored count as the sole entry. tbtAlteraClick widens the choice when the rental
    // has no invoices.
    preencheMeses({QString::number(meses)}, QString::number(meses));

    MontaItem();
    MontaContrato();
    Endereco->Mostra(idLogradouro);
    AtivaRenovacao();
    tbtImprimir->setEnabled(true);
    tbtHistorico->setEnabled(true);
}

// Shows data already placed in the members, so idItemLocal, idContrato and idLogradouro must be
// set before the call. A month count outside 1 to 3 becomes 1. The dates are calculated explicitly
// because preencheMeses blocks the signal that would otherwise do it.
void TfrmCadLocacao::MostraDadosDaReserva(int meses)
{
    preencheMeses({"1", "2", "3"}, meses >= 1 && meses <= 3 ? QString::number(meses) : "1");
    MontaItem();
    MontaContrato();
    Endereco->Mostra(idLogradouro);
    calculaDatas();
}

void TfrmCadLocacao::Foco()
{
    edtContrato->setFocus();
}

// Fills the combo without triggering calculaDatas, which would overwrite the dates on the screen.
// A count that is not among the entries selects the first: findText gives -1 for 6 in 1, 2, 3, and
// max turns that into index 0.
void TfrmCadLocacao::preencheMeses(const QStringList &meses, const QString &selecionado)
{
    const QSignalBlocker bloqueio(cbbMesesLocacao);
    cbbMesesLocacao->clear();
    cbbMesesLocacao->addItems(meses);
    cbbMesesLocacao->setCurrentIndex(std::max(0, cbbMesesLocacao->findText(selecionado)));
}

// ---------------------------------------------------------------- include, alter, cancel, save

void TfrmCadLocacao::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // The base click may refuse the include; then nothing of the record shown may be cleared.
    if (NaoInclui)
        return;
    edtNmItem->setEnabled(true);
    // Ids left over from the row shown before would pass ValidaGravacao and be saved with the new
    // rental. idReserva is cleared too, so that an ordinary include carries no reservation.
    idItemLocal = idContrato = idPessoaUtiliza = idSolicitante = idLogradouro = idReserva = 0;
    mostraNaBarra(btnRenovar, false);
    tbtImprimir->setEnabled(false);
    tbtHistorico->setEnabled(false);
    edtDtLocacao->setReadOnly(false);
    edtDtPrevisao->setReadOnly(false);
    cbbMesesLocacao->setEnabled(true);
    preencheMeses({"1", "2", "3"}, "1");
    btnContrato->setVisible(true);
    btnSolicitante->setVisible(true);
    Endereco->MontaEstado();
    // The dates are written here because preencheMeses stays silent. They match the one month
    // selected above; addMonths falls back to the last day of a shorter month, so 31 January leads
    // to the end of February.
    const QDate hoje = Local->dtServidor.date();
    edtDtLocacao->setText(hoje.toString(kFormatoData));
    edtDtPrevisao->setText(hoje.addMonths(1).toString(kFormatoData));
    edtDtValidade->setText(hoje.addMonths(1).toString(kFormatoData));
}

// Counts the invoices of the rental that are not marked as deleted. AtivaRenovacao and SetFields
// count the links instead, so their numbers can be higher.
int TfrmCadLocacao::qtdFaturasAtivas() const
{
    return int(Local
                   ->Volte("SELECT COUNT(*) AS Qtd FROM dbo.cntFatura F "
                           "INNER JOIN dbo.slvFaturaLocacao FL ON FL.idFatura = F.idFatura "
                           "WHERE FL.idLocacao = :id AND F.flExcluida = 0",
                           "Qtd", 0, {{"id", ChaveID}})
                   .toInt());
}

// Opens the edition with the contract, the requester and the rental date locked. Item name and
// month count are opened again further down when the rental has no active invoice.
void TfrmCadLocacao::tbtAlteraClick()
{
    TfrmCad_SPMestreDetalhe::tbtAlteraClick();
    if (NaoAltera)
        return;
    edtNmItem->setEnabled(false);
    edtDtLocacao->setReadOnly(true);
    edtDtPrevisao->setReadOnly(true);
    btnContrato->setVisible(false);
    btnSolicitante->setVisible(false);
    tbtImprimir->setEnabled(false);
    tbtHistorico->setEnabled(false);
    mostraNaBarra(btnRenovar, false);
    // The first launch takes its number of invoices from the month combo, so the count may change
    // as long as no active invoice stands for it.
    const bool semFatura = qtdFaturasAtivas() == 0;
    cbbMesesLocacao->setEnabled(semFatura);
    edtNmItem->setEnabled(semFatura);
    // Without invoices the month count may still change.
    if (semFatura)
        preencheMeses({"1", "2", "3"}, cbbMesesLocacao->currentText());
}

void TfrmCadLocacao::tbtCancelaClick()
{
    TfrmCad_SPMestreDetalhe::tbtCancelaClick();
    // The button stays hidden after a cancel until AtivaRenovacao runs again, as it does whenever
    // SetFields loads a row.
    mostraNaBarra(btnRenovar, false);
    tbtImprimir->setEnabled(true);
    tbtHistorico->setEnabled(true);
}

// Checks the rental tab first and then the requester tab, stopping at the first failure; each
// refusal is given the page and the control it concerns. It reads the id members, so a name in a
// box without a chosen record does not pass.
bool TfrmCadLocacao::ValidaGravacao()
{
    QWidget *principal = tbsPrincipal;
    if (idContrato == 0)
        return recusa(pgcDados, "O Nº do Contrato é obrigatório!", principal, edtContrato);
    if (!TGeral::ValidaData(edtDtLocacao->text(), true))
        return recusa(pgcDados, "A data de Locação Digitada é Inválida!", principal, edtDtLocacao);
    // Both dates are known to be valid before they are compared below. For a rental on 10 January
    // the limit is 10 April plus a day, so a validity of 11 April passes and 12 April is refused.
    if (!TGeral::ValidaData(edtDtValidade->text(), true))
        return recusa(pgcDados, "A data de Validade Digitada é Inválida!", principal, edtDtValidade);
    // A calendar rule: three months and a day after the rental date.
    if (leData(edtDtValidade->text()) > leData(edtDtLocacao->text()).addMonths(3).addDays(1))
        return recusa(pgcDados, "A Validade da Locação Não Pode ser maior que 91 Dias!", principal,
                      edtDtValidade);
    if (!TGeral::ValidaData(edtDtPrevisao->text(), true))
        return recusa(pgcDados, "A data de Previsão de Entrega digitada é inválida!", principal,
                      edtDtPrevisao);
    if (idItemLocal == 0)
        return recusa(pgcDados, "ERRO: É obrigatório o Item da Locação.", principal, edtNmItem);
    // Eleven zeros satisfy the arithmetic of the CPF check digits, so that number is refused by an
    // explicit comparison below.
    const QString cpf = EdtCPFSolicitante->text().trimmed();
    // The masked SMS field holds blanks when untouched: only its digits count.
    const bool temTelefone = !EdtFonesSolicitante->text().trimmed().isEmpty() ||
                             !TGeral::RetornaNumeros(medtFoneSMS->text()).isEmpty();
    // All the conditions are worked out while the list is built, before the call, so none may
    // count on an earlier one having passed. Their order decides which message is shown when
    // several fail.
    return verificaSolicitante(
        pgcDados,
        {{idSolicitante != 0, "O Solicitante da locação é obrigatório!", edtSolicitante},
         {!edtRgSolicitante->text().trimmed().isEmpty(), "O RG do Solicitante  é obrigatório!",
          edtRgSolicitante},
         {!cpf.isEmpty() && TGeral::ValidaCPF(cpf) && cpf != "00000000000",
          "O CPF é Obrigatório E/OU foi Informado Errado!", EdtCPFSolicitante},
         {temTelefone, "Informa pelo Menos um telefone do Solicitante para Contato!", EdtFonesSolicitante},
         {TGeral::ValidaData(edtNascimentoSolicitante->text(), true),
          "A data de Nascimento do Solicitante digitada é inválida!", edtNascimentoSolicitante},
         {idLogradouro != 0, "O Endereço do Solicitante é obrigatório!", cmbEstado},
         {idPessoaUtiliza != 0, "A Pessoa que irá  Utilizar o Item da locação é obrigatório!",
          edtPessoaUtiliza}});
}

// Sets the values that insert and update have in common, so a new shared parameter belongs here
// and must exist in both procedures. Boxes that may be blank go through RetornaNulo, and dates
// through dataOuNulo.
void TfrmCadLocacao::ParametrosDaLocacao(db::StoredProc &procedimento)
{
    // A rental covers one unit of one item, which fits the stock of exactly 1 that
    // edtCdTombamentoEnter asks for.
    procedimento.setParam("@qtMovimento", 1);
    procedimento.setParam("@vlMovimento", edtValorTotal->Valor());
    procedimento.setParam("@idItemLocal", idItemLocal);
    procedimento.setParam("@idUsuario", Local->idUsuario);
    procedimento.setParam("@dtLocacao", dataOuNulo(edtDtLocacao->text()));
    procedimento.setParam("@dtValidade", dataOuNulo(edtDtValidade->text()));
    procedimento.setParam("@dtPrevisaoDevolucao", dataOuNulo(edtDtPrevisao->text()));
    procedimento.setParam("@idContrato", idContrato);
    procedimento.setParam("@idPessoaSolicitante", idSolicitante);
    procedimento.setParam("@idLogradouroSolicitante", idLogradouro);
    procedimento.setParam("@nnEnderecoSolicitante", TGeral::RetornaNulo(EdtNn->text()));
    procedimento.setParam("@dsComplementoEndSolicitante", TGeral::RetornaNulo(EdtDsComplemento->text()));
    procedimento.setParam("@dsObs", TGeral::RetornaNulo(edtOBs->toPlainText()));
    procedimento.setParam("@cpfSolicitante", TGeral::RetornaNulo(EdtCPFSolicitante->text()));
    procedimento.setParam("@rgSolicitante", TGeral::RetornaNulo(edtRgSolicitante->text()));
    procedimento.setParam("@cdTelefoneSolicitante", TGeral::RetornaNulo(EdtFonesSolicitante->text()));
    procedimento.setParam("@idPessoaUtiliza", idPessoaUtiliza);
    procedimento.setParam("@dsPontoRefEndSolicitante", TGeral::RetornaNulo(edtPontoReferencia->text()));
}

void TfrmCadLocacao::SetInsert()
{
    ParametrosDaLocacao(SPI);
    // A new rental has no number to send yet; SetUpdate sends the one shown.
    SPI.setParam("@cdLocacao", db::Value());
    SPI.setParam("@vlCobrado", edtValorTotal->Valor());
    SPI.setParam("@idFilial", Local->idFilialUsuario);
    // Stays 0 for an include that did not come from a reservation, as tbtIncluiClick clears it.
    SPI.setParam("@idReserva", idReserva);
    SPI.setParam("@dsEmailSolicitante", TGeral::RetornaNulo(EdtDsEmail->text()));
    SPI.setParam("@dtNascimentoSolicitante", dataOuNulo(edtNascimentoSolicitante->text()));
    SPI.setParam("@dsFoneSMSSolicitante", TGeral::RetornaNulo(medtFoneSMS->text()));
    SPI.setParam("@nmUsuarioConectado", Local->nmLogin);
}

void TfrmCadLocacao::SetUpdate()
{
    // The update carries no branch, reservation, e-mail, SMS phone or birth date.
    ParametrosDaLocacao(SPU);
    SPU.setParam("@idLocacao", ChaveID);
    SPU.setParam("@cdLocacao", edtcdLocacao->Valor());
}

// Takes the id from the list row, the same one tbtExcluiClick has just checked for paid invoices.
void TfrmCadLocacao::SetDelete()
{
    SPD.setParam("@idLocacao", QRY.field("idLocacao"));
    SPD.setParam("@nmLoginConectado", Local->nmLogin.left(50));
}

// Works only after the insert has run, since the new id comes back in the in-out parameter
// @idLocacao.
void TfrmCadLocacao::SetKey()
{
    ChaveID = int(SPI.param("@idLocacao").toInt());
}

// ---------------------------------------------------------------- lookups

void TfrmCadLocacao::limpaContrato()
{
    CamposDoContrato::limpaContrato();
    // The bonus box belongs to this form and is not among the shared contract boxes, so it is
    // cleared here.
    edtBonus->clear();
}

// Shows the contract held in idContrato, after checking its status. It serves the lookup, the
// display of a stored rental and the data of a reservation, so the refusal depends on the
// operation in course.
void TfrmCadLocacao::MontaContrato()
{
    // The status is read on its own: a contract without a plan service must not escape it.
    const int status = int(Local
                               ->Volte("SELECT idStatus FROM dbo.cntContrato WHERE idContrato = :id",
                                       "idStatus", 0, {{"id", idContrato}})
                               .toInt());
    // Only an include is stopped: a rental already stored can still be shown and altered after its
    // contract was suspended or cancelled. Setting idContrato to 0 makes ValidaGravacao refuse the
    // save until another contract is chosen.
    if (GetOp() == TOperacao::i && (status == 2 || status == 3)) {
        Local->MSG_OK("Contrato Suspenso ou Cancelado! Impossível Realizar Locação!", false);
        idContrato = 0;
        limpaContrato();
        edtContrato->setFocus();
        return;
    }
    // Cleared before the query, so that a contract without a matching service shows empty boxes
    // and not those of the contract before it.
    limpaContrato();
    // The conditions on S in the WHERE drop the rows where the LEFT JOIN found no service. The one
    // on tbgPessoaFisica does keep its rows, so a holder without personal data still appears.
    const db::Dataset linhas = DM->ADOConnection1.query(
        "SELECT C.idContrato, C.cdContrato, CONVERT(VARCHAR(10), C.dtAdesao, 103) AS dtAdesao, "
        "dbo.fnServicosContrato(C.idContrato) AS dsServicos, P.nmPessoa, PF.cdCPF, PF.cdRG, "
        "CONVERT(VARCHAR(10), PF.dtNascimento, 103) AS dtNascimento, C.idStatus, "
        "ISNULL(S.qtBonusSolvena, 0) AS qtBonusSolvena "
        "FROM dbo.cntContrato C "
        "LEFT JOIN dbo.cntServicoContrato SC ON SC.idContrato = C.idContrato "
        "LEFT JOIN dbo.cntServico S ON S.idServico = SC.idServico "
        "INNER JOIN dbo.tbgPessoa P ON P.idPessoa = C.idPessoa "
        "LEFT JOIN dbo.tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
        "WHERE C.idContrato = :id AND S.flUnico = 1 AND S.flTaxaDoFunerario = 0",
        {{"id", idContrato}});
    // Of several plan services the last one is shown.
    if (linhas.isEmpty())
        return;
    const int ultima = linhas.rowCount() - 1;
    mostraContrato(linhas, ultima);
    edtBonus->setText(linhas.value(ultima, "qtBonusSolvena").toString().trimmed());
}

void TfrmCadLocacao::btnContratoClick()
{
    const int escolhido = EscolheContrato();
    // No choice made: the contract already in the form is kept.
    if (escolhido == 0)
        return;
    idContrato = escolhido;
    MontaContrato();
}

// People are chosen from within a contract, so one must be set first; without it nothing opens.
// The callback receives the person picked and writes either the requester with the address or just
// the id and name of the user of the item.
void TfrmCadLocacao::escolhePessoa(bool solicitante)
{
    if (!ExigeContrato(idContrato, pgcDados, tbsPrincipal, edtContrato))
        return;
    EscolhePessoaDoContrato(idContrato, edtContrato->text(), solicitante,
                            [this, solicitante](int idPessoa, const db::Cursor &pessoa) {
                                if (solicitante) {
                                    // The id is set first because RetornaDadosSolicitante searches
                                    // by the current requester. The address number and complement
                                    // come from the picked row, and Endereco->Mostra then fills
                                    // the rest from idLogradouro.
                                    idSolicitante = idPessoa;
                                    idLogradouro = int(pessoa.field("idLogradouro").toInt());
                                    EdtNn->setText(texto(pessoa, "nnLogradouro"));
                                    EdtDsComplemento->setText(texto(pessoa, "dsComplemento"));
                                    RetornaDadosSolicitante();
                                    Endereco->Mostra(idLogradouro);
                                } else {
                                    idPessoaUtiliza = idPessoa;
                                    edtPessoaUtiliza->setText(texto(pessoa, "nmPessoa"));
                                }
                            });
}

// The shared mostraPessoa fills the common boxes and returns the row it read; the three boxes
// known to this form alone are filled from that row. When it finds nobody they keep their content.
void TfrmCadLocacao::RetornaDadosSolicitante()
{
    const db::Dataset dados = mostraPessoa();
    if (dados.isEmpty())
        return;
    medtFoneSMS->setText(dados.value(0, "cdFoneSMS").toString().trimmed());
    EdtDsEmail->setText(dados.value(0, "dsEmail").toString().trimmed());
    edtNascimentoSolicitante->setText(mostraData(dados.value(0, "dtNascimento")));
}

// Finds the item by its asset code during an include; in any other state Enter does nothing. Every
// refusal returns before the first assignment, so a rejected code leaves the item chosen earlier,
// its name and its value together.
void TfrmCadLocacao::edtCdTombamentoEnter()
{
    if (GetOp() != TOperacao::i)
        return;
    // Limits the search to rentable items controlled by asset code with a stock of exactly 1. The
    // subquery counts their rentals without a return date, which the check further down uses to
    // refuse an item still out.
    const db::Dataset itens = ItensDoTombamento(
        "SELECT DISTINCT I.idItemLocal, I.cdTombamento, I.nmItem + ' / ' + I.nmLocalCompleto AS Item, "
        "I.vlLocacao, "
        "I.qtAtual, (SELECT COUNT(*) FROM dbo.slvLocacao L "
        "INNER JOIN dbo.estMovimento M ON M.idMovimento = L.idMovimento "
        "WHERE M.idItemLocal = I.idItemLocal AND L.dtDevolucao IS NULL) AS qtLocacoesAtivas "
        "FROM dbo.vwItemLocal I "
        "WHERE I.flTombamento = 1 AND I.flLocacao = 1 AND I.qtAtual = 1 AND I.cdTombamento = :tombamento",
        edtCdTombamento);
    if (itens.isEmpty())
        return;
    // One asset code stands for one physical item; two rows would mean it is in two places, and
    // neither can be picked for the user.
    if (itens.rowCount() > 1) {
        Local->MSG_OK("ERRO: O item está com quantidade 1 em mais de um local.", true);
        return;
    }
    if (itens.value(0, "qtLocacoesAtivas").toInt() > 0) {
        Local->MSG_OK(
            "O item possui locação ativa. Não é possível alugar novamente antes de fazer a devolução.", true);
        return;
    }
    // The id is what gets saved. The value taken here becomes both the movement and the charged
    // value in SetInsert.
    idItemLocal = int(itens.value(0, "idItemLocal").toInt());
    edtNmItem->setText(itens.value(0, "Item").toString().trimmed());
    edtValorTotal->setValor(itens.value(0, "vlLocacao").toDouble());
}

void TfrmCadLocacao::MontaItem()
{
    // The value shown stays the one charged on the rental.
    MostraItem(idItemLocal, edtCdTombamento, edtNmItem);
}

// Adds the chosen months to the rental date and writes the result to both the expected return and
// the validity: 15 March with 3 months gives 15 June. An expected return typed by hand is replaced
// at each recalculation. While the rental date is incomplete or invalid, both dates stay as they
// are.
void TfrmCadLocacao::calculaDatas()
{
    const QDate locacao = leData(edtDtLocacao->text());
    if (!locacao.isValid())
        return;
    const QString ate = locacao.addMonths(cbbMesesLocacao->currentText().toInt()).toString(kFormatoData);
    edtDtPrevisao->setText(ate);
    edtDtValidade->setText(ate);
}

bool TfrmCadLocacao::eventFilter(QObject *objeto, QEvent *evento)
{
    // The box is read-only during an alter, so merely passing through it does not replace the
    // stored dates. The event is still handed to the base form.
    if (objeto == edtDtLocacao && evento->type() == QEvent::FocusOut && !edtDtLocacao->isReadOnly())
        calculaDatas();
    return TfrmCad_SPMestreDetalhe::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------- invoices, renewal, history

void TfrmCadLocacao::MontaFaturas()
{
    lsvFaturas->clear();
    // The LEFT JOINs keep invoices without a settling user or branch, such as unpaid ones. Those
    // marked as deleted are left out.
    const db::Dataset faturas =
        DM->ADOConnection1.query("SELECT F.idFatura, F.cdReferencia, F.vlFatura, F.vlPago, F.dtVencimento, "
                                 "F.dtPago, U.nmLogin, FB.nmFilial "
                                 "FROM dbo.cntFatura F "
                                 "INNER JOIN dbo.slvFaturaLocacao FL ON FL.idFatura = F.idFatura "
                                 "LEFT JOIN dbo.vwUsuario U ON U.idPessoa = F.idPessoaBaixa "
                                 "LEFT JOIN dbo.tbgFilial FB ON FB.idFilial = F.idFilialBaixa "
                                 "WHERE FL.idLocacao = :id AND F.flExcluida = 0 ORDER BY F.dtVencimento",
                                 {{"id", ChaveID}});
    // Read once, so that all rows are compared with the same moment.
    const QDateTime agora = Local->DataServidor();
    for (int i = 0; i < faturas.rowCount(); ++i) {
        QTreeWidgetItem *item = AdicionaFaturaDaLocacao(lsvFaturas, faturas, i, agora);
        // The hidden id and the check box let the receipt print act on the invoices the user marks
        // in this list.
        item->setData(0, Qt::UserRole, int(faturas.value(i, "idFatura").toInt()));
        item->setCheckState(0, Qt::Unchecked);
        item->setText(6, faturas.value(i, "nmFilial").toString().trimmed());
    }
    // Launching is offered only while there is no active invoice, which keeps a second full set
    // from being added.
    btnGeraFatura->setEnabled(faturas.isEmpty());
}

// Runs the invoice procedure in one of two ways, and the flag reads contrary to its name:
// isRenovacao true is the first launch, with one invoice per month chosen and the plan's bonus;
// false is a renewal, with a single invoice and no bonus. The caller must set it beforehand.
// Returns false after showing its own message, so callers need not show another.
bool TfrmCadLocacao::LancaFaturasLocacao()
{
    if (isRenovacao) {
        // Read again for the stored rental and not taken from the bonus box, which is for display.
        const int bonus =
            int(Local
                    ->Volte("SELECT S.qtBonusSolvena FROM dbo.slvLocacao L "
                            "INNER JOIN dbo.cntServicoContrato SC ON SC.idContrato = L.idContrato "
                            "INNER JOIN dbo.cntServico S ON S.idServico = SC.idServico "
                            "WHERE L.idLocacao = :id AND S.flTaxaDoFunerario = 0 AND S.flUnico = 1",
                            "qtBonusSolvena", 0, {{"id", ChaveID}})
                    .toInt());
        SPIFaturaLocacao.setParam("@qtFaturas", cbbMesesLocacao->currentText().toInt());
        SPIFaturaLocacao.setParam("@Bonus", bonus);
        SPIFaturaLocacao.setParam("@dtVencimento", dataOuNulo(edtDtLocacao->text()));
    } else {
        SPIFaturaLocacao.setParam("@qtFaturas", 1);
        SPIFaturaLocacao.setParam("@Bonus", 0);
        // Fifteen days back, then a month ahead: a renewal on 20 March goes to 5 March and falls
        // due on 5 April.
        SPIFaturaLocacao.setParam("@dtVencimento", Local->DataServidor().addDays(-15).addMonths(1));
    }
    SPIFaturaLocacao.setParam("@idLocacao", ChaveID);
    SPIFaturaLocacao.setParam("@vlParcela", edtValorTotal->Valor());
    SPIFaturaLocacao.setParam("@nmLoginConectado", Local->nmLogin.left(20));
    SPIFaturaLocacao.setParam("@idFilialBaixa", Local->idFilialUsuario);
    SPIFaturaLocacao.setParam("@idPessoaBaixa", Local->idUsuario);
    SPIFaturaLocacao.execute();
    // A result of 1 is the sole success. On any other the method returns before the history line,
    // and a renewal in course is not committed.
    if (SPIFaturaLocacao.param("@Retorno").toInt() != 1) {
        Local->MSG_OK("Tentativa de Inserir falhou!", true);
        return false;
    }
    InserirHistorico("FATURAS LANÇADAS");
    return true;
}

void TfrmCadLocacao::btnGeraFaturaClick()
{
    // The first launch: the months chosen, with the plan's bonus.
    isRenovacao = true;
    // A failure has already been reported inside the call, so only success gets a message here.
    const bool lancadas = LancaFaturasLocacao();
    if (lancadas)
        Local->MSG_OK("Faturas Lançadas com Sucesso!", false);
    // Refused, the list shows what another window or desk launched meanwhile (and disables the button).
    MontaFaturas();
    // With invoices the rental may now be renewed.
    AtivaRenovacao();
}

// Renews the rental by raising its count and launching one more invoice, then reads everything
// again. The new count is worked out from the list row, so the procedure can turn down a request
// based on an outdated row.
void TfrmCadLocacao::btnRenovarClick()
{
    try {
        isRenovacao = false;
        const int renovacoes = int(QRY.field("qtdRenovacoes").toInt()) + 1;
        // Declared outside the inner block because it is tested after the transaction has ended.
        // The braces close the transaction before the list is read again, so the reload shows what
        // was really stored.
        bool renovada = false;
        {
            // The count, its invoice and their lines stand or fall together.
            db::Transaction transacao(DM->ADOConnection1);
            SPURenovacaoLocacao.setParam("@idLocacao", ChaveID);
            SPURenovacaoLocacao.setParam("@qtdRenovacoes", renovacoes);
            SPURenovacaoLocacao.execute();
            if (SPURenovacaoLocacao.param("@Retorno").toInt() != 1)
                // The count shown is no longer the stored one: another window or desk renewed it.
                Local->MSG_OK("A renovação não foi feita: esta locação foi renovada ou alterada em outra "
                              "janela ou estação. Os dados da locação foram atualizados.",
                              true);
            else if (LancaFaturasLocacao()) {
                // Written before the commit, so the line cannot remain for a renewal that was
                // undone.
                InserirHistorico("RENOVAÇÃO DE LOCAÇÃO: " + QString::number(renovacoes));
                transacao.commit();
                renovada = true;
            }
        }
        if (renovada)
            Local->MSG_OK("Faturas Lançadas com Sucesso!", false);
        // The order matters: the list is read again, SetFields copies the fresh row and sets
        // ChaveID, and MontaFaturas selects by that key. This runs after a refusal too, so the
        // user sees the current count.
        ReabreLista(true);
        SetFields();
        MontaFaturas();
        if (!renovada) {
            AtivaRenovacao();
            return;
        }
        // Taken from the row just reloaded. A first renewal passes without remark; from the second
        // on, a sale is suggested.
        const int atual = int(QRY.field("qtdRenovacoes").toInt());
        if (atual >= 2)
            Local->MSG_OK("Essa já é " + QString::number(atual) +
                              "º renovação desse cliente, favor tentar efetuar a venda.",
                          false);
        AtivaRenovacao();
    } catch (const std::exception &) {
        // The transaction object is destroyed while the exception leaves its block, so it has
        // ended by the time this message appears.
        Local->MSG_OK("Erro ao tentar realizar renovação.", true);
    }
}

// Shows or hides the button for the current row: counts up to 3 allow one more renewal, and a
// count of 4 hides it. The row is tested first, so QRY is not read when the list is empty. The
// links are counted whether or not their invoices were deleted.
void TfrmCadLocacao::AtivaRenovacao()
{
    // At most 4 renewals, and only once the invoices were launched.
    mostraNaBarra(btnRenovar,
                  registroNaLista() && QRY.field("qtdRenovacoes").toInt() <= 3 &&
                      Local->Volte("SELECT COUNT(*) AS Qtd FROM dbo.slvFaturaLocacao WHERE idLocacao = :id",
                                   "Qtd", 0, {{"id", QRY.field("idLocacao")}})
                              .toInt() > 0);
}

// Files the line under the list's current row, so it must be called while that row is still the
// rental concerned.
void TfrmCadLocacao::InserirHistorico(const QString &Mensagem)
{
    historicoDaLocacao::Insere(SPIHistorico, QRY.field("idLocacao"), Mensagem);
}

void TfrmCadLocacao::tbtHistoricoClick()
{
    if (registroNaLista())
        historicoDaLocacao::Mostra(int(QRY.field("idLocacao").toInt()), texto(QRY, "cdLocacao"));
}

// ---------------------------------------------------------------- delete, exclusion request, notes

int TfrmCadLocacao::contaDaLocacao(const QString &sql) const
{
    // The statement passed in must name its result Qtd and take the rental as :id.
    return int(Local->Volte(sql, "Qtd", 0, {{"id", QRY.field("idLocacao")}}).toInt());
}

// Deletes through the base form when no active invoice has money received. An invoice with vlPago
// null or 0 does not count as paid, so unpaid invoices do not block the deletion, while a single
// paid one does.
void TfrmCadLocacao::tbtExcluiClick()
{
    if (!registroNaLista())
        return;
    const int pagas = contaDaLocacao("SELECT ISNULL(COUNT(*), 0) AS Qtd FROM dbo.cntFatura F "
                                     "INNER JOIN dbo.slvFaturaLocacao FL ON FL.idFatura = F.idFatura "
                                     "WHERE FL.idLocacao = :id AND F.vlPago > 0 AND F.flExcluida = 0");
    if (pagas < 1) {
        TfrmCad_SPMestreDetalhe::tbtExcluiClick();
        return;
    }
    Local->MSG_OK("Existem Faturas Lançadas e Pagas Para esta Locação!\r"
                  "Se for o Caso Estornar e Excluir as Faturas da Locação para Exclusão da Locação!",
                  false);
}

void TfrmCadLocacao::MenuItem2Click()
{
    if (!registroNaLista())
        return;
    // Read before the request is made, so the request is tied to the row current at the click.
    const int locacao = int(QRY.field("idLocacao").toInt());
    if (!QRY.field("dtDevolucao").isNull()) {
        Local->MSG_OK("Não se Pode Solicitar uma exclusão de Locação que já se encontra Devolvida!", true);
        return;
    }
    // The request and its history line stand or fall together.
    solicitacaoDeExclusao::Solicita(SPISolicitacao, solicitacaoDeExclusao::kLocacao, locacao,
                                    [this] { InserirHistorico("SOLICITAÇÃO DE EXCLUSÃO"); });
}

void TfrmCadLocacao::MenuItem3Click()
{
    if (registroNaLista())
        solicitacaoDeExclusao::Acompanha(this, solicitacaoDeExclusao::kLocacao,
                                         int(QRY.field("idLocacao").toInt()));
}

// Lists the notes newest first; the id breaks the tie between notes of the same moment. NOLOCK
// keeps the reading from waiting for others who are writing, at the price of possibly showing a
// note not yet committed.
void TfrmCadLocacao::MontaHistoricoCobranca(int idLocacao)
{
    lvHistoricoCobranca->clear();
    const db::Dataset notas = DM->ADOConnection1.query(
        "SELECT H.idHistoricoCobranca, H.dtHistoricoCobranca, H.dsHistoricoCobranca, U.nmLogin, U.nmUsuario "
        "FROM dbo.slvHistoricoCobranca H WITH (NOLOCK) "
        "LEFT JOIN dbo.vwUsuario U ON U.idUsuario = H.idUsuario "
        "WHERE H.idLocacao = :id ORDER BY H.dtHistoricoCobranca DESC, H.idHistoricoCobranca DESC",
        {{"id", idLocacao}});
    for (int i = 0; i < notas.rowCount(); ++i) {
        auto *item = new QTreeWidgetItem(lvHistoricoCobranca);
        item->setText(0, mostraData(notas.value(i, "dtHistoricoCobranca")));
        // Keeps the note's id in the row, out of sight, so that code working on the list can tell
        // which note it is.
        item->setData(0, kPapelChave, int(notas.value(i, "idHistoricoCobranca").toInt()));
        item->setText(1, notas.value(i, "dsHistoricoCobranca").toString());
        item->setText(2, notas.value(i, "nmLogin").toString().trimmed());
        item->setText(3, notas.value(i, "nmUsuario").toString().trimmed());
    }
}

// ---------------------------------------------------------------- prints

void TfrmCadLocacao::criaMenuImprimir()
{
    // The entries do not depend on a row being there: each handler tests for one itself before
    // printing.
    PopImprimir =
        menuDoBotao(this, tbtImprimir, "PopImprimir",
                    {{"ContratodeLocao1", "Contrato de Locação", 1012, [this] { ContratodeLocao1Click(); }},
                     {"CarndeLocao1", "Carnê", 10025, [this] { CarndeLocao1Click(); }},
                     {"Recibo1", "Recibo de Pagamento", 1017, [this] { Recibo1Click(); }}});
}

void TfrmCadLocacao::ContratodeLocao1Click()
{
    if (!registroNaLista())
        return;
    // The print form is a local object, so it lives until executaModal returns. It is tied to the
    // row's rental, hence the hidden button for choosing another one, and the labels are filled
    // here from the list.
    TfrmImpContratoLocacao contrato;
    contrato.idLocacao = int(QRY.field("idLocacao").toInt());
    contrato.btnOutraLocacao->setVisible(false);
    contrato.lblContrato->setText("Contrato : " + texto(QRY, "Contrato"));
    contrato.lblLocacao->setText("Locação : " + texto(QRY, "cdLocacao"));
    // This label receives the requester of the rental, not the holder of the contract.
    contrato.lblTitular->setText("Solicitante : " + texto(QRY, "Solicitante"));
    Local->Interface().executaModal(contrato);
}

void TfrmCadLocacao::CarndeLocao1Click()
{
    if (!registroNaLista())
        return;
    // Deleted invoices keep their links, so a rental whose invoices were all deleted opens an empty
    // booklet.
    if (Local
            ->Volte("SELECT COUNT(*) AS Qtd FROM dbo.slvFaturaLocacao WHERE idLocacao = :id", "Qtd", 0,
                    {{"id", QRY.field("idLocacao")}})
            .toInt() == 0) {
        Local->MSG_OK("Não Existe Faturas Lançadas Para Essa Locação!", true);
        return;
    }
    // The history records the booklet only when the print call reports success.
    if (impressoesDoBalcao::ImprimeCarne(TfrmImpVendaLocacao::kTipoLocacao,
                                         int(QRY.field("idLocacao").toInt())))
        InserirHistorico("IMPRESSÃO DE CARNÊ");
}

void TfrmCadLocacao::Recibo1Click()
{
    if (!registroNaLista())
        return;
    // Works on the rows checked in the invoice list, relying on the check boxes and ids that
    // MontaFaturas put there. The history line again depends on the call's success.
    if (impressoesDoBalcao::ImprimeReciboDasMarcadas(TfrmImpVendaLocacao::kTipoLocacao, lsvFaturas))
        InserirHistorico("IMPRESSÃO DE RECIBO");
}
