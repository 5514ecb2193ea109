/*
 * Splits a payment into documents, such as a deposit or a card transaction, and a cash remainder,
 * then writes the payment, its documents and its invoice links through three stored procedures.
 * FormShow needs vlTotal set beforehand: it loads the banks and payment types and starts
 * vlRestante_ at that total. Adding a document validates the entry, lowers vlRestante_ and keeps
 * the data in a row of LSV; removing one recalculates the remainder. The button handlers write
 * nothing to the database. GravaPagamentos does that by reading the rows of LSV, so the form
 * object must still exist with its rows when it is called.
 */
#include "operations/ufrmDocumentosDaBaixa.h"

#include "controls/FloatEdt.h"
#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "db/Transaction.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// What a row of LSV keeps beside its three shown columns.
enum PapelDaLinha {
    // Roles start at Qt::UserRole because the lower ones belong to Qt, and all of them are stored
    // on column 0. This one holds idFormaPagamentoAntiga, not idTipoPagamento, and is what
    // gravaDocumento sends as @idFormaPagamento.
    kFormaPagamento = Qt::UserRole,
    // The amount as whole cents, so that rows are added up exactly instead of from the formatted
    // text of column 1.
    kCentavos,
    kTipoPagamento,
    kBancoDeposito,
    // The date as the masked text typed; gravaDocumento turns it into a date only when writing.
    kDataDeposito,
    kDepositante,
    kAutenticacao,
    kDigitosCartao,
};

const char kBancos[] = "Select idBanco, nmBanco From tbgBanco With (NoLock) Where flExibeNaTelaDeBaixa = 1 "
                       "Order By nmBanco";
// A type without an idFormaPagamentoAntiga above zero is left out, since that key is what gets
// stored with the document.
const char kTiposPagamento[] =
    "Select idTipoPagamento, nmTipoPagamento, IsNull(idFormaPagamentoAntiga, 0) As idFormaPagamentoAntiga, "
    "flExigeDadosDeposito, flExigeDadosCartao From finTipoPagamento With (NoLock) "
    "Where flExibeNaTelaDeBaixa = 1 And IsNull(idFormaPagamentoAntiga, 0) > 0 Order By nmTipoPagamento";

// Text for display only, in Brazilian format: 123456 cents become "1.234,56". Calculations stay in
// the integer cents.
QString mostraCentavos(qint64 centavos)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(centavos) / 100.0, 'f', 2);
}

// Places the cents in a decimal of scale 2 without passing through a double: 12345 becomes 123.45.
db::Decimal emReais(qint64 centavos)
{
    return db::Decimal(centavos, 2);
}

QLineEdit *campo(QWidget *pai, const char *nome, int tamanho)
{
    auto *edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setMaxLength(tamanho);
    return edit;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // Push buttons in a Qt dialog are auto-default, so Enter in a field could press one; this
    // turns that off.
    b->setAutoDefault(false);
    return b;
}

// A heading over the controls below it, in a grid cell.
void rotulado(QGridLayout *grade, int linha, int coluna, const QString &rotulo, QWidget *controle)
{
    auto *texto = new QLabel(rotulo, controle->parentWidget());
    texto->setBuddy(controle);
    grade->addWidget(texto, linha, coluna);
    // The control takes the row below its heading, so each labelled field uses two grid rows and
    // the next free one is linha + 2.
    grade->addWidget(controle, linha + 1, coluna);
}

} // namespace

// Declares the procedure parameters and builds the controls. The signals are connected last
// because criaEntrada creates the combo box and the add button they use.
TfrmDocumentosDaBaixa::TfrmDocumentosDaBaixa(QWidget *parent)
    : TfrmSimples(parent), SPITbgPagamento(DM->ADOConnection1, "SPITbgPagamento"),
      SPITbgPagamentoDoc(DM->ADOConnection1, "SPItbgPagamentoDoc3"),
      SPITbgFaturaPagamento(DM->ADOConnection1, "SPITbgFaturaPagamento")
{
    setWindowTitle("Documentos da Baixa");
    criaProcedimentos();

    LSV = new QTreeWidget(this);
    LSV->setObjectName("LSV");
    LSV->setRootIsDecorated(false);
    LSV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LSV->setHeaderLabels({"Forma de Pagamento", "Valor", "Observações"});
    LSV->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    LSV->setColumnWidth(0, 180);
    LSV->setColumnWidth(1, 90);
    // The focus event of the list reaches this form through eventFilter, which then calls
    // LSVEnter.
    LSV->installEventFilter(this);
    btnRemover = botao(this, "btnRemover", "Remover");
    LblValorTotal = new QLabel("0,00", this);
    LblValorTotal->setObjectName("LblValorTotal");
    LblValorRestante = new QLabel("0,00", this);
    LblValorRestante->setObjectName("LblValorRestante");
    btnOK = botao(this, "btnOK", "OK");
    // Stays disabled until a document is in the list; btnAdicionarClick and btnRemoverClick keep
    // it so.
    btnOK->setEnabled(false);
    btnCancelar = botao(this, "btnCancelar", "Cancelar");

    auto *valores = new QGridLayout;
    valores->addWidget(new QLabel("Valor Total do pagamento:", this), 0, 0);
    valores->addWidget(LblValorTotal, 0, 1);
    valores->addWidget(new QLabel("Valor a pagar em espécie:", this), 1, 0);
    valores->addWidget(LblValorRestante, 1, 1);
    valores->setColumnStretch(2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addLayout(valores, 1);
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    auto *lista = new QHBoxLayout;
    lista->addWidget(new QLabel("DOCUMENTOS INCLUÍDOS", this), 1);
    lista->addWidget(btnRemover);

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(new QLabel(
        "Digite as informações referentes aos documentos utilizados como forma de pagamento:", this));
    principal->addWidget(criaEntrada());
    principal->addLayout(lista);
    principal->addWidget(LSV, 1);
    principal->addLayout(botoes);
    setFixedSize(720, 560);

    connect(CmbFormaPagamento, &QComboBox::currentIndexChanged, this, [this] { CmbFormaPagamentoChange(); });
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { btnAdicionarClick(); });
    connect(btnRemover, &QPushButton::clicked, this, [this] { btnRemoverClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Fecha(ModalResult::Ok); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Fecha(ModalResult::Cancel); });
}

// Builds the entry area. Rows 0 to 3 hold the labelled fields, rows 4 and 5 the two optional
// panels and row 6 the add button; a hidden panel takes no space in the layout.
QWidget *TfrmDocumentosDaBaixa::criaEntrada()
{
    auto *entrada = new QWidget(this);
    CmbFormaPagamento = new QComboBox(entrada);
    CmbFormaPagamento->setObjectName("CmbFormaPagamento");
    EdtValor = new TFloatEdt(entrada);
    EdtValor->setObjectName("EdtValor");
    EdtValor->setValor(0);
    EdtObservacoes = campo(entrada, "EdtObservacoes", 150);
    btnAdicionar = botao(entrada, "btnAdicionar", "Adicionar");

    auto *grade = new QGridLayout(entrada);
    grade->setContentsMargins(0, 0, 0, 0);
    rotulado(grade, 0, 0, "Forma de Pagamento", CmbFormaPagamento);
    rotulado(grade, 0, 1, "Valor", EdtValor);
    // Laid out by hand instead of with rotulado because the heading and its field span both
    // columns.
    auto *rotuloObs =
        new QLabel("Observações (Ex: Nº de autorização do cartão ou remetente do PIX)", entrada);
    rotuloObs->setBuddy(EdtObservacoes);
    grade->addWidget(rotuloObs, 2, 0, 1, 2);
    grade->addWidget(EdtObservacoes, 3, 0, 1, 2);
    grade->addWidget(criaPainelDepositante(), 4, 0, 1, 2);
    grade->addWidget(criaPainelCartao(), 5, 0, 1, 2);
    grade->addWidget(btnAdicionar, 6, 1, Qt::AlignRight);
    grade->setColumnStretch(0, 1);
    return entrada;
}

QWidget *TfrmDocumentosDaBaixa::criaPainelDepositante()
{
    auto *painel = new QGroupBox("Quando a forma de pagamento Exigir dados do Depositante", this);
    painel->setObjectName("pnlDadosDepositante");
    pnlDadosDepositante = painel;
    CmbBancoDeposito = new QComboBox(painel);
    CmbBancoDeposito->setObjectName("CmbBancoDeposito");
    edtDtDeposito = new TMaskEdit(painel);
    edtDtDeposito->setObjectName("edtDtDeposito");
    edtDtDeposito->setEditMask("99/99/9999");
    edtNmDepositante = campo(painel, "edtNmDepositante", 60);
    auto *grade = new QGridLayout(painel);
    rotulado(grade, 0, 0, "Banco do Depósito/PIX:", CmbBancoDeposito);
    rotulado(grade, 0, 1, "Dt.Depósito/PIX", edtDtDeposito);
    rotulado(grade, 0, 2, "Nome do Depositante", edtNmDepositante);
    grade->setColumnStretch(2, 1);
    // Hidden until CmbFormaPagamentoChange finds a payment type that requires deposit data.
    painel->hide();
    return painel;
}

QWidget *TfrmDocumentosDaBaixa::criaPainelCartao()
{
    auto *painel = new QGroupBox("Quando a forma de pagamento Exigir dados da transação/Cartão", this);
    painel->setObjectName("pnlCartao");
    pnlCartao = painel;
    // These maximum lengths work with EntradaValida, which refuses shorter entries: six characters
    // for the code and four for the card.
    edtAutenticacao = campo(painel, "edtAutenticacao", 6);
    edtCartao = campo(painel, "edtCartao", 4);
    auto *grade = new QGridLayout(painel);
    rotulado(grade, 0, 0, "Código de autenticação(6 digitos)", edtAutenticacao);
    rotulado(grade, 0, 1, "Últimos 4 digitos do Cartão", edtCartao);
    grade->setColumnStretch(2, 1);
    painel->hide();
    return painel;
}

// Declares the parameters of the three procedures. The key parameters @idPagamento and
// @idPagamentoDoc are InOut: they go in as null, and EscrevePagamentos reads the new payment key
// back from the first.
void TfrmDocumentosDaBaixa::criaProcedimentos()
{
    using db::ParamDirection;
    using db::Type;
    SPITbgPagamento.declare("@RETURN_VALUE", ParamDirection::ReturnValue, Type::Integer);
    SPITbgPagamento.declare("@idPagamento", ParamDirection::InOut, Type::Integer);
    SPITbgPagamento.declare("@dtPagamento", ParamDirection::In, Type::DateTime);
    SPITbgPagamento.declare("@vlPagamento", ParamDirection::In, Type::Decimal);
    SPITbgPagamento.declare("@idUsuario", ParamDirection::In, Type::Integer);
    SPITbgPagamento.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPITbgPagamentoDoc.declare("@RETURN_VALUE", ParamDirection::ReturnValue, Type::Integer);
    SPITbgPagamentoDoc.declare("@idPagamentoDoc", ParamDirection::InOut, Type::Integer);
    const std::pair<const char *, Type> documento[] = {
        {"@idPagamento", Type::Integer},     {"@idFormaPagamento", Type::Integer},
        {"@vlPagamento", Type::Decimal},     {"@dsObservacoes", Type::Text},
        {"@idBancoDeposito", Type::Integer}, {"@dtDeposito", Type::DateTime},
        {"@nmDepositante", Type::Text},      {"@cdAUT", Type::Text},
        {"@cd4DigitosCartao", Type::Text},
    };
    for (const auto &[nome, tipo] : documento)
        SPITbgPagamentoDoc.declare(nome, ParamDirection::In, tipo);
    SPITbgPagamentoDoc.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPITbgFaturaPagamento.declare("@RETURN_VALUE", ParamDirection::ReturnValue, Type::Integer);
    SPITbgFaturaPagamento.declare("@idFatura", ParamDirection::In, Type::Integer);
    SPITbgFaturaPagamento.declare("@idPagamento", ParamDirection::In, Type::Integer);
    SPITbgFaturaPagamento.declare("@Retorno", ParamDirection::InOut, Type::Integer);
}

bool TfrmDocumentosDaBaixa::FormKeyDown(QKeyEvent *evento)
{
    // Esc is tried first; the base form sees the key only when FechaComEsc did not take it.
    return FechaComEsc(evento) || TfrmSimples::FormKeyDown(evento);
}

// Loads the lists and resets the remainder. The order matters: the banks and tiposPagamento_ must
// be ready before the payment type combo is filled, because a change of its index runs
// CmbFormaPagamentoChange, which uses both.
void TfrmDocumentosDaBaixa::FormShow()
{
    TfrmSimples::FormShow();
    db::Connection &conexao = DM->ADOConnection1;
    TGeral::MontaCbb("-- Selecione", "idBanco", "nmBanco", CmbBancoDeposito, conexao.query(kBancos));
    const db::Dataset tipos = conexao.query(kTiposPagamento);
    // Emptied first so that showing the form again does not append the types a second time and
    // shift the positions.
    tiposPagamento_.clear();
    for (int linha = 0; linha < tipos.rowCount(); ++linha)
        tiposPagamento_.push_back({int(tipos.value(linha, "idTipoPagamento").toInt()),
                                   int(tipos.value(linha, "idFormaPagamentoAntiga").toInt()),
                                   tipos.value(linha, "flExigeDadosDeposito").toBool(),
                                   tipos.value(linha, "flExigeDadosCartao").toBool()});
    // Filled from the same dataset as tiposPagamento_ and with an empty prompt, because the other
    // methods use the combo's index directly as the index in that vector. An extra or reordered
    // row would apply another type's rules.
    TGeral::MontaCbb({}, "idTipoPagamento", "nmTipoPagamento", CmbFormaPagamento, tipos);
    // Called directly so that the panels match the selected type even when filling the combo
    // signalled no change of index.
    CmbFormaPagamentoChange();
    CmbFormaPagamento->setFocus();
    // The remainder is kept in cents: a vlTotal of 150.00 gives 15000.
    vlRestante_ = vlTotal.rescaled(2).units();
    mostraValores();
}

void TfrmDocumentosDaBaixa::mostraValores()
{
    LblValorTotal->setText(mostraCentavos(vlTotal.rescaled(2).units()));
    LblValorRestante->setText(mostraCentavos(vlRestante_));
}

// Clears the deposit and card fields before showing the panels the new type asks for.
// adicionaLinha copies these fields even when their panel is hidden, so without the clearing a
// card document could carry the bank and depositor typed for an earlier deposit.
void TfrmDocumentosDaBaixa::CmbFormaPagamentoChange()
{
    // Index 0 is the "-- Selecione" prompt; -1 covers a bank list that is still empty.
    CmbBancoDeposito->setCurrentIndex(CmbBancoDeposito->count() > 0 ? 0 : -1);
    edtDtDeposito->setText("");
    edtNmDepositante->clear();
    edtAutenticacao->clear();
    edtCartao->clear();
    const int indice = CmbFormaPagamento->currentIndex();
    // The index is -1 when the combo has no selection; both panels then stay hidden.
    const bool escolhido = indice >= 0 && indice < int(tiposPagamento_.size());
    pnlDadosDepositante->setVisible(escolhido && tiposPagamento_[indice].flExigeDadosDeposito);
    pnlCartao->setVisible(escolhido && tiposPagamento_[indice].flExigeDadosCartao);
}

// Checks the entry against what its payment type requires, then against the remainder. The first
// failure shows its message, moves the focus to the field and returns false, so the user sees one
// message at a time.
bool TfrmDocumentosDaBaixa::EntradaValida(const TTipoPagamento &tipo, qint64 centavos)
{
    const auto recusa = [](const QString &mensagem, QWidget *foco) {
        Local->MSG_OK(mensagem, true);
        foco->setFocus();
        return false;
    };
    if (tipo.flExigeDadosDeposito) {
        // Index 0 is the prompt and -1 an empty list, so both count as no bank chosen.
        if (CmbBancoDeposito->currentIndex() <= 0)
            return recusa("Informe o Banco do Déposito.", CmbBancoDeposito);
        if (!TGeral::ValidaData(edtDtDeposito->text(), true))
            return recusa("A data do Déposito é Obrigatória.", edtDtDeposito);
        if (edtNmDepositante->text().trimmed().isEmpty())
            return recusa("O nome do depositante é obrigatório .", edtNmDepositante);
    }
    if (tipo.flExigeDadosCartao) {
        if (edtAutenticacao->text().trimmed().isEmpty())
            return recusa("Informe o Código de Autenticação.", edtAutenticacao);
        if (edtAutenticacao->text().length() < 6)
            return recusa("Informe o Código de Autenticação deve contér 6 digitos.", edtAutenticacao);
        // The field takes at most four characters, so all four must remain after RetornaNumeros.
        if (TGeral::RetornaNumeros(edtCartao->text()).length() < 4)
            return recusa("Informe os 4 últimos número do cartão.", edtCartao);
    }
    // An amount equal to the remainder passes and leaves nothing to pay in cash. With 5000 cents
    // left, 50.00 is accepted and 50.01 refused.
    if (centavos > vlRestante_)
        return recusa("O valor digitado não pode ser maior que o restante.", EdtValor);
    // A negative document would raise the cash part above the payment.
    if (centavos < 0)
        return recusa("O valor do documento não pode ser negativo.", EdtValor);
    return true;
}

// Adds the entry as a document. The remainder changes only after EntradaValida accepts it, since
// that check compares against the value before the subtraction.
void TfrmDocumentosDaBaixa::btnAdicionarClick()
{
    const int indice = CmbFormaPagamento->currentIndex();
    if (indice < 0 || indice >= int(tiposPagamento_.size()))
        return;
    const TTipoPagamento &tipo = tiposPagamento_[indice];
    // Converted to cents once, here, so that the check, the remainder and the stored row all use
    // the same integer: 19.99 becomes 1999.
    const qint64 centavos = db::Decimal::fromDouble(EdtValor->Valor(), 2).units();
    if (!EntradaValida(tipo, centavos))
        return;
    // With 15000 cents left, a document of 100.00 leaves 5000, shown as "50,00" to pay in cash.
    vlRestante_ -= centavos;
    mostraValores();
    adicionaLinha(tipo, centavos);
    CmbFormaPagamento->setFocus();
    // One document is enough: the documents need not cover the total, as the rest counts as cash.
    btnOK->setEnabled(true);
}

// Copies the entry into a new row. The row must hold everything gravaDocumento needs, because the
// entry fields are reused for the next document.
void TfrmDocumentosDaBaixa::adicionaLinha(const TTipoPagamento &tipo, qint64 centavos)
{
    auto *linha = new QTreeWidgetItem(LSV);
    linha->setText(0, CmbFormaPagamento->currentText());
    linha->setText(1, mostraCentavos(centavos));
    linha->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    linha->setText(2, EdtObservacoes->text());
    linha->setData(0, kFormaPagamento, tipo.idFormaPagamentoAntiga);
    linha->setData(0, kCentavos, centavos);
    linha->setData(0, kTipoPagamento, tipo.idTipoPagamento);
    linha->setData(0, kBancoDeposito, TGeral::CbbChave(CmbBancoDeposito));
    linha->setData(0, kDataDeposito, edtDtDeposito->text());
    linha->setData(0, kDepositante, edtNmDepositante->text().trimmed());
    linha->setData(0, kAutenticacao, edtAutenticacao->text().trimmed());
    linha->setData(0, kDigitosCartao, edtCartao->text().trimmed());
}

void TfrmDocumentosDaBaixa::btnRemoverClick()
{
    QTreeWidgetItem *linha = LSV->currentItem();
    // The current row may be unselected, so both are checked before anything is removed.
    if (!linha || !linha->isSelected()) {
        Local->MSG_OK("Você deve selecionar uma linha antes de clicar em 'Remover'", true);
        return;
    }
    // Deleting a QTreeWidgetItem also takes it out of its tree, so the loop below sees only the
    // rows that remain.
    delete linha;
    qint64 cobertos = 0;
    for (int i = 0; i < LSV->topLevelItemCount(); ++i)
        cobertos += LSV->topLevelItem(i)->data(0, kCentavos).toLongLong();
    // Recalculated from the total instead of adding the removed amount back. With a total of 15000
    // and one remaining row of 4000, the remainder is 11000.
    vlRestante_ = vlTotal.rescaled(2).units() - cobertos;
    mostraValores();
    btnOK->setEnabled(LSV->topLevelItemCount() > 0);
}

bool TfrmDocumentosDaBaixa::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == LSV && evento->type() == QEvent::FocusIn)
        LSVEnter();
    // The event still goes on to the base class, so the list handles its focus as usual.
    return TfrmSimples::eventFilter(objeto, evento);
}

// Makes sure a row is selected when the list gains focus, so that btnRemoverClick has one to act
// on. An empty list is left alone.
void TfrmDocumentosDaBaixa::LSVEnter()
{
    if (LSV->topLevelItemCount() == 0)
        return;
    if (!LSV->currentItem())
        LSV->setCurrentItem(LSV->topLevelItem(0));
    // A current row is not necessarily a selected one, so the selection is set explicitly.
    LSV->currentItem()->setSelected(true);
}

// Writes everything in one transaction. An exception in EscrevePagamentos skips the commit, so a
// payment is not committed without its documents and invoice links.
void TfrmDocumentosDaBaixa::GravaPagamentos(const db::Decimal &vlTotalPago, const std::vector<int> &idFaturas)
{
    db::Transaction transacao(DM->ADOConnection1);
    EscrevePagamentos(vlTotalPago, idFaturas);
    transacao.commit();
}

// Writes the payment first, because its documents and invoice links need its key. It opens no
// transaction of its own. The cash remainder gets no document row; it is the part of vlTotalPago
// that the documents do not cover.
void TfrmDocumentosDaBaixa::EscrevePagamentos(const db::Decimal &vlTotalPago,
                                              const std::vector<int> &idFaturas)
{
    // Sent as null on every call, so the key returned by an earlier execution is not passed in
    // again; the new one is read after execute.
    SPITbgPagamento.setParam("@idPagamento", db::Value());
    // A retroactive payment takes the date set in dtPagamento; otherwise the date comes from
    // DataServidor.
    SPITbgPagamento.setParam("@dtPagamento", flDataRetroativa ? dtPagamento : Local->DataServidor());
    SPITbgPagamento.setParam("@vlPagamento", vlTotalPago);
    SPITbgPagamento.setParam("@idUsuario", Local->idUsuario);
    SPITbgPagamento.execute();
    const int idPagamento = int(SPITbgPagamento.param("@idPagamento").toInt());

    for (int i = 0; i < LSV->topLevelItemCount(); ++i)
        gravaDocumento(*LSV->topLevelItem(i), idPagamento);

    for (const int idFatura : idFaturas) {
        // Entries without a positive key are passed over and get no link to the payment.
        if (idFatura <= 0)
            continue;
        SPITbgFaturaPagamento.setParam("@idFatura", idFatura);
        SPITbgFaturaPagamento.setParam("@idPagamento", idPagamento);
        SPITbgFaturaPagamento.execute();
    }
}

// Stores one list row as a document of the payment. Bank, date, depositor and card data that were
// not filled in are meant to arrive as null, while the notes are sent as typed.
void TfrmDocumentosDaBaixa::gravaDocumento(const QTreeWidgetItem &linha, int idPagamento)
{
    const auto texto = [&linha](int papel) { return TGeral::RetornaNulo(linha.data(0, papel).toString()); };
    const int banco = linha.data(0, kBancoDeposito).toInt();
    const QString dataDeposito = linha.data(0, kDataDeposito).toString();
    db::Value deposito;
    // The masked text can hold its slashes with no date typed, so the test looks for digits
    // instead of an empty string. "05/03/2024" becomes 5 March 2024 at midnight.
    if (!TGeral::RetornaNumeros(dataDeposito).isEmpty())
        deposito = QDateTime(QDate::fromString(dataDeposito.trimmed(), "dd/MM/yyyy"), QTime(0, 0));
    SPITbgPagamentoDoc.setParam("@idPagamentoDoc", db::Value());
    SPITbgPagamentoDoc.setParam("@idPagamento", idPagamento);
    SPITbgPagamentoDoc.setParam("@idFormaPagamento", linha.data(0, kFormaPagamento).toInt());
    SPITbgPagamentoDoc.setParam("@vlPagamento", emReais(linha.data(0, kCentavos).toLongLong()));
    SPITbgPagamentoDoc.setParam("@dsObservacoes", linha.text(2));
    // The prompt has no bank key, so a value that is not positive is stored as null.
    SPITbgPagamentoDoc.setParam("@idBancoDeposito", banco > 0 ? db::Value(banco) : db::Value());
    SPITbgPagamentoDoc.setParam("@dtDeposito", deposito);
    SPITbgPagamentoDoc.setParam("@nmDepositante", texto(kDepositante));
    SPITbgPagamentoDoc.setParam("@cdAUT", texto(kAutenticacao));
    SPITbgPagamentoDoc.setParam("@cd4DigitosCartao", texto(kDigitosCartao));
    SPITbgPagamentoDoc.execute();
}
