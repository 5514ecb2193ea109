/*
 * Takes back rented items from the shared list of rentals. The current row is copied by SetFields
 * into read-only boxes, leaving the return date and the name of who brought the item to be typed.
 * Saving runs through the base form's alter path, for which SetUpdate fills the procedure;
 * tbtGravaClick then compares the operation before and after to tell a stored return from a
 * refused one. A stored return leads to the history line, the receipt and the notices, which
 * depend on the ids and the invoice count that SetFields and MontaFaturas last loaded.
 */
#include "operations/ufrmCadDevolucao.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "operations/uHistoricoDaLocacao.h"
#include "operations/uListaDeLocacoes.h"
#include "operations/ufrmImpReciboDevolucao.h"
#include "registers/uEnderecos.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char *const kFormatoData = "dd/MM/yyyy";
// Must equal the text that the CASE in MontaQry yields for a rental without a return date. Aberta
// compares the two, and a difference would make every rental count as returned.
const char *const kAberta = "EM ABERTO";

QLineEdit *campoDeLeitura(QWidget *pai, const char *nome)
{
    auto *edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QString texto(const db::Cursor &qry, const char *campo)
{
    return qry.field(campo).toString().trimmed();
}

} // namespace

TfrmCadDevolucao::TfrmCadDevolucao(QWidget *parent)
    : TfrmCad_SP(parent), SPIHistorico(DM->ADOConnection1, "dbo.SPIslvHistorico")
{
    setWindowTitle("Cadastro de Devolução");
    cmbLocalizaPor->addItems(
        {"Cód. Locação", "Cód. Contrato", "Títular do Contrato", "Solicitante", "Material"});
    tbtInclui->setText("&Visualiza");
    tbtAltera->setText("&Devolver");
    // A widget in a QToolBar is shown or hidden through the action that holds it, so the loop
    // looks for the action behind tbtExclui; hiding the button itself would not hold.
    for (QAction *acao : ToolBar1->actions())
        if (ToolBar1->widgetForAction(acao) == tbtExclui)
            acao->setVisible(false);

    tbtImprimir = new QToolButton(ToolBar1);
    tbtImprimir->setObjectName("tbtImprimir");
    tbtImprimir->setText("Imprimir");
    tbtImprimir->setPopupMode(QToolButton::InstantPopup);
    mnuImprimir = new QMenu(tbtImprimir);
    mniReciboDevolucao = mnuImprimir->addAction("Recibo de Devolução");
    mniReciboDevolucao->setObjectName("mniReciboDevolucao");
    tbtImprimir->setMenu(mnuImprimir);
    tbtHistorico = new QToolButton(ToolBar1);
    tbtHistorico->setObjectName("tbtHistorico");
    tbtHistorico->setText("Histórico");
    for (QToolButton *botao : {tbtImprimir, tbtHistorico}) {
        botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
        ToolBar1->addWidget(botao);
    }
    connect(mniReciboDevolucao, &QAction::triggered, this, [this] { ImprimeReciboDevolucao(); });
    connect(tbtHistorico, &QToolButton::clicked, this, [this] { tbtHistoricoClick(); });

    SPU.setProcedureName("dbo.SPIslvMovLocacaoDevolucao");
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    historicoDaLocacao::Prepara(SPIHistorico);
    criaAbaDados();
}

void TfrmCadDevolucao::criaAbaDados()
{
    QWidget *aba = tbsDados;
    edtContrato = campoDeLeitura(aba, "edtContrato");
    edtTitular = campoDeLeitura(aba, "edtTitular");
    edtLocacao = campoDeLeitura(aba, "edtLocacao");
    edtSolicitante = campoDeLeitura(aba, "edtSolicitante");
    edtDtLocacao = campoDeLeitura(aba, "edtDtLocacao");
    edtItem = campoDeLeitura(aba, "edtItem");
    edtQtd = campoDeLeitura(aba, "edtQtd");
    edtStatus = campoDeLeitura(aba, "edtStatus");
    edtDtDevolucao = new TMaskEdit(aba);
    edtDtDevolucao->setObjectName("edtDtDevolucao");
    edtDtDevolucao->setEditMask("!99/99/9999;1;_");
    edtPessoaDevolve = new QLineEdit(aba);
    edtPessoaDevolve->setObjectName("edtPessoaDevolve");
    edtPessoaDevolve->setMaxLength(100);
    lsvFaturas = new QTreeWidget(aba);
    lsvFaturas->setObjectName("lsvFaturas");
    lsvFaturas->setRootIsDecorated(false);
    lsvFaturas->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvFaturas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvFaturas->setHeaderLabels({"Referência", "Valor", "Vencimento", "Pagamento", "Valor Pago", "Usuário"});
    int coluna = 0;
    for (const int largura : {80, 90, 90, 125, 90, 110})
        lsvFaturas->setColumnWidth(coluna++, largura);
    lsvFaturas->installEventFilter(this);

    auto *grade = new QGridLayout;
    // Puts a label in column c and its control in c + 1, spanning largura columns. The titular
    // box, given column 2 and a span of 3, fills columns 3 to 5 and so ends level with the return
    // date, which stands in column 5.
    const auto linha = [&](int l, int c, const QString &rotulo, QWidget *controle, int largura = 1) {
        auto *label = new QLabel(rotulo, aba);
        label->setBuddy(controle);
        grade->addWidget(label, l, c);
        grade->addWidget(controle, l, c + 1, 1, largura);
    };
    linha(0, 0, "Contrato", edtContrato);
    linha(0, 2, "Titular", edtTitular, 3);
    linha(1, 0, "Locação", edtLocacao);
    linha(1, 2, "Solicitante", edtSolicitante, 3);
    linha(2, 0, "Dt. Locação", edtDtLocacao);
    linha(2, 2, "Item", edtItem, 3);
    linha(3, 0, "Qtd. ", edtQtd);
    linha(3, 2, "Status", edtStatus);
    linha(3, 4, "Dt. Devolução", edtDtDevolucao);
    auto *rotuloPessoa = new QLabel("Responsável pela Devolução (nome Completo)*", aba);
    rotuloPessoa->setBuddy(edtPessoaDevolve);
    auto *layout = new QVBoxLayout(aba);
    layout->addLayout(grade);
    layout->addWidget(rotuloPessoa);
    layout->addWidget(edtPessoaDevolve);
    layout->addWidget(new QLabel("Faturas da Locação", aba));
    layout->addWidget(lsvFaturas, 1);
    setTabOrder(edtDtDevolucao, edtPessoaDevolve);
}

// ---------------------------------------------------------------- list and record

void TfrmCadDevolucao::MontaQry(bool PreencherCampos)
{
    MontaListaDeLocacoes(*this, PreencherCampos,
                         ", I.nmItem, CASE WHEN L.dtDevolucao IS NULL THEN 'EM ABERTO' ELSE 'CONCLUÍDA' END "
                         "AS Status");
}

void TfrmCadDevolucao::SetVisible()
{
    MostraColunas(dbg, {{"cdLocacao", "Cód. Locação", 80},
                        {"dtLocacao", "Data", 100, TDateColumn},
                        {"Contrato", "Contrato", 80},
                        {"Solicitante", "Solicitante", 200},
                        {"Status", "Status", 200}});
}

// Asks the database and not the list row, which may be older than a return recorded elsewhere. The
// count is above 0 once the rental shown has a return date.
bool TfrmCadDevolucao::devolvidaEmOutraMesa() const
{
    return Local
               ->Volte("SELECT COUNT(*) AS Qtd FROM dbo.slvLocacao WHERE idLocacao = :id AND dtDevolucao IS "
                       "NOT NULL",
                       "Qtd", 0, {{"id", ChaveID}})
               .toInt() > 0;
}

// Judges by the list row as last read, so a return stored elsewhere goes unnoticed here until the
// list is reopened.
bool TfrmCadDevolucao::Aberta() const
{
    return QRY.field("Status").toString().trimmed() == kAberta;
}

// With no current row the boxes and ids keep their former content. ChaveID is set first because
// MontaFaturas, at the end, selects the invoices by it.
void TfrmCadDevolucao::SetFields()
{
    if (!TemRegistroAtual())
        return;
    ChaveID = int(QRY.field("idLocacao").toInt());
    edtLocacao->setText(texto(QRY, "cdLocacao"));
    edtContrato->setText(texto(QRY, "Contrato"));
    edtTitular->setText(texto(QRY, "Titular"));
    edtSolicitante->setText(texto(QRY, "Solicitante"));
    edtDtLocacao->setText(QRY.field("dtLocacao").toDate().toString(kFormatoData));
    edtQtd->setText(texto(QRY, "qtMovimento"));
    edtItem->setText(texto(QRY, "nmItem"));
    edtStatus->setText(texto(QRY, "Status"));
    edtPessoaDevolve->setText(texto(QRY, "nmPessoaDevolve"));
    vlMovimento = QRY.field("vlLocacao");
    idItemLocal = int(QRY.field("idItemLocal").toInt());
    // An open rental has no return date, so the server's date is proposed; a returned one shows
    // the date stored.
    const db::Value devolucao = QRY.field("dtDevolucao");
    edtDtDevolucao->setText(
        (devolucao.isNull() ? Local->dtServidor.date() : devolucao.toDate()).toString(kFormatoData));
    MontaFaturas();
}

void TfrmCadDevolucao::Foco()
{
    edtPessoaDevolve->setFocus();
}

// Rebuilds the list and recounts qtdFaturaAberta from zero, which SetUpdate sends and
// AvisaFaturasAbertas tests. The LEFT JOIN keeps invoices that have no settling user, such as
// unpaid ones.
void TfrmCadDevolucao::MontaFaturas()
{
    lsvFaturas->clear();
    qtdFaturaAberta = 0;
    const db::Dataset faturas = DM->ADOConnection1.query(
        "SELECT F.cdReferencia, F.vlFatura, F.vlPago, F.dtVencimento, F.dtPago, U.nmLogin "
        "FROM dbo.cntFatura F "
        "INNER JOIN dbo.slvFaturaLocacao FL ON FL.idFatura = F.idFatura "
        "LEFT JOIN dbo.segUsuario U ON U.idPessoa = F.idPessoaBaixa "
        "WHERE FL.idLocacao = :id AND F.flExcluida = 0 ORDER BY F.dtVencimento",
        {{"id", ChaveID}});
    const QDateTime agora = Local->DataServidor();
    for (int i = 0; i < faturas.rowCount(); ++i) {
        AdicionaFaturaDaLocacao(lsvFaturas, faturas, i, agora);
        // An unpaid invoice due on the 10th at midnight counts until midnight of the 11th: at
        // 18:00 on the 10th it is included, a minute into the 11th it is not. One without a due
        // date is not counted.
        const db::Value vencimento = faturas.value(i, "dtVencimento");
        // Not yet due: unpaid, and its day not over.
        if (faturas.value(i, "vlPago").isNull() && !vencimento.isNull() &&
            vencimento.toDateTime().addDays(1) >= agora)
            ++qtdFaturaAberta;
    }
}

// Selects the first invoice when the list gains focus. The event still goes on to the base form,
// so normal focus handling is kept.
bool TfrmCadDevolucao::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == lsvFaturas && evento->type() == QEvent::FocusIn && lsvFaturas->topLevelItemCount() > 0) {
        lsvFaturas->setCurrentItem(lsvFaturas->topLevelItem(0));
        lsvFaturas->topLevelItem(0)->setSelected(true);
    }
    return TfrmCad_SP::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------- view, return, save

void TfrmCadDevolucao::tbtIncluiClick()
{
    if (TemRegistroAtual())
        AtivaPagina(tbsDados);
}

void TfrmCadDevolucao::tbtAlteraClick()
{
    if (!TemRegistroAtual())
        return;
    // Tested before the base click, which is what starts the edition.
    if (!Aberta()) {
        Local->MSG_OK("Não é Possivel Alterar uma Devolução Após o Status Não Está como CONCLUÍDA!", false);
        return;
    }
    TfrmCad_SP::tbtAlteraClick();
}

bool TfrmCadDevolucao::recusa(const QString &mensagem, QWidget *foco)
{
    Local->MSG_OK(mensagem, true);
    foco->setFocus();
    return false;
}

// The value and the item id come from the members loaded with the row, as no box holds them in
// full. @Qtd carries the count of invoices not yet due, while the rented quantity goes in
// @qtMovimento.
void TfrmCadDevolucao::SetUpdate()
{
    SPU.setParam("@idLocacao", ChaveID);
    SPU.setParam("@cdLocacao", edtLocacao->text().trimmed());
    SPU.setParam("@qtMovimento", edtQtd->text().toInt());
    SPU.setParam("@vlMovimento", vlMovimento);
    SPU.setParam("@idItemLocal", idItemLocal);
    SPU.setParam("@idUsuario", Local->idUsuario);
    SPU.setParam("@nmLoginConectado", Local->nmLogin.left(20));
    SPU.setParam("@nmPessoaDevolve", edtPessoaDevolve->text().trimmed());
    SPU.setParam("@Qtd", qtdFaturaAberta);
    // Text that does not parse would give an invalid QDate; tbtGravaClick checks the date before
    // the save reaches this point.
    SPU.setParam("@dtDevolucao", QDate::fromString(edtDtDevolucao->text(), kFormatoData));
}

void TfrmCadDevolucao::tbtGravaClick()
{
    if (GetOp() == TOperacao::u) {
        if (!TGeral::ValidaData(edtDtDevolucao->text(), true)) {
            recusa("A data de Devolução Informada é inválida!", edtDtDevolucao);
            return;
        }
        if (edtPessoaDevolve->text().trimmed().isEmpty()) {
            recusa("Informe o Nome Completo da Pessoa!!", edtPessoaDevolve);
            return;
        }
    }
    // Kept because a successful save leaves the update state. Update before and update after means
    // refused or failed; update before and another state after means stored.
    const TOperacao op = GetOp();
    TfrmCad_SP::tbtGravaClick();
    // A refused or failed save leaves the record in edition after its message: nothing follows it. A
    // rental returned meanwhile from another window or desk is shown as it now stands.
    if (op == TOperacao::u && GetOp() == TOperacao::u && devolvidaEmOutraMesa()) {
        Local->MSG_OK("Esta locação já foi devolvida em outra janela ou estação. Os dados foram atualizados.",
                      true);
        // The edition is left first, then the list is read again, and SetFields last copies the
        // fresh row into the boxes.
        tbtCancelaClick();
        ReabreLista(true);
        SetFields();
        return;
    }
    if (op != TOperacao::u || GetOp() == TOperacao::u)
        return;
    InserirHistorico("DEVOLUÇÃO DE MATERIAL FEITA");
    // Runs before the notices because it reloads idItemLocal and recounts the open invoices they
    // use. The receipt also needs a row read after the save: while Status still says EM ABERTO it
    // is refused.
    SetFields();
    Local->MSG_OK("Devolução Realizada com Sucesso!", false);
    ImprimeReciboDevolucao();
    AvisaReserva();
    AvisaFaturasAbertas();
}

// ---------------------------------------------------------------- receipt, notices, history

void TfrmCadDevolucao::ImprimeReciboDevolucao()
{
    if (!TemRegistroAtual())
        return;
    if (Aberta()) {
        Local->MSG_OK("A Locação se Encontra EM ABERTO, Não se Pode Imprimir o Recibo de devolução!", false);
        return;
    }
    TfrmImpReciboDevolucao recibo;
    // The id has to be set before MontaLocacao loads the rental. The history line is written only
    // when Visualizar reports success.
    recibo.idLocacao = int(QRY.field("idLocacao").toInt());
    recibo.MontaLocacao();
    if (recibo.Visualizar())
        InserirHistorico("IMPRESSÃO RECIBO DEVOLUÇÃO");
}

// Looks for the open reservation with the lowest idReserva for the returned item, and stays silent
// when there is none. The LEFT JOINs keep a reservation that lacks a person or a contract, and the
// person's telephones stand in when the reservation has none of its own.
void TfrmCadDevolucao::AvisaReserva()
{
    const db::Dataset reserva = DM->ADOConnection1.query(
        "SELECT TOP 1 R.cdReserva, P.nmPessoa, ISNULL(R.dsTelefone, P.cdTelefones) AS Contato, C.cdContrato "
        "FROM dbo.slvReserva R "
        "LEFT JOIN dbo.tbgPessoa P ON P.idPessoa = R.idPessoaReserva "
        "LEFT JOIN dbo.cntContrato C ON C.idContrato = R.idContrato "
        "WHERE R.idItemLocal = :idItemLocal AND R.cdStatus = 'ABERTA' ORDER BY R.idReserva",
        {{"idItemLocal", idItemLocal}});
    if (reserva.isEmpty())
        return;
    const auto valor = [&](const char *campo) { return reserva.value(0, campo).toString().trimmed(); };
    Local->MSG_OK("Existe uma Reserva para o Item em Devolução!\r"
                  "Entre em Contato com o Cliente e Informe se o Mesmo ainda Deseja a Locação.\r"
                  "Item : " +
                      edtItem->text() + "\rCod. Reserva: " + valor("cdReserva") +
                      "\rPessoa Reserva: " + valor("nmPessoa") + "\rContato: " + valor("Contato") +
                      "\rNº Contrato: " + valor("cdContrato"),
                  false);
}

// Relies on the count made by the last MontaFaturas, so paid and overdue invoices raise no notice.
void TfrmCadDevolucao::AvisaFaturasAbertas()
{
    if (qtdFaturaAberta > 0)
        Local->MSG_OK("Existem faturas abertas para esta locação.\r"
                      "entre em contato com a auditoria e solicite a exclusão das mesmas!",
                      false);
}

void TfrmCadDevolucao::InserirHistorico(const QString &Mensagem)
{
    historicoDaLocacao::Insere(SPIHistorico, ChaveID, Mensagem);
}

void TfrmCadDevolucao::tbtHistoricoClick()
{
    if (TemRegistroAtual())
        historicoDaLocacao::Mostra(int(QRY.field("idLocacao").toInt()), texto(QRY, "cdLocacao"));
}
