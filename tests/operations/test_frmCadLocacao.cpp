/*
 * Drives the rental form the way a desk clerk would, with clicks, typed keys and scripted dialogs,
 * then checks what the form shows, which messages came up and what the tables hold. The fixture
 * sets the user, branch and date, and reads its reference counts before a test adds a rental.
 * Tests either fill a new rental through the pickers or insert one with SQL helpers and open it by
 * number. A dialog's answer has to be scripted before the click that opens it, and message checks
 * count from an index taken just before the action. Some tests also call the stored procedures
 * directly, to show that the server refuses on its own what the form refuses.
 */
#include "controls/FloatEdt.h"
#include "controls/IntegerEdt.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "db/odbc/OdbcBackend.h"
#include "db/sqlite/Embedded.h"
#include "operations/ufrmCadHistoricoCobranca.h"
#include "operations/ufrmCadLocacao.h"
#include "operations/ufrmExibeSolicitacao.h"
#include "registers/ufrmCadLogradouro.h"
#include "registers/ufrmHistorico.h"
#include "registers/ufrmLocalizaContrato.h"
#include "registers/ufrmLocalizaPessoaContrato.h"
#include "tests/operations/RoteirosDoBalcao.h"
#include "tests/support/Contracts.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Locacoes.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TdsPeer.h"
#include "tests/support/Typing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <deque>
#include <functional>
#include <optional>

using namespace testsupport;

namespace {

// Whether the tool bar shows the button: its action is visible.
bool naBarra(QToolButton *botao)
{
    // The button must sit directly on a QToolBar: qobject_cast gives null for another kind of
    // parent, and the next line dereferences the result.
    auto *barra = qobject_cast<QToolBar *>(botao->parentWidget());
    // A tool bar holds a widget through an action, and hiding that action is what takes the button
    // off the bar. Reading the action rather than the button's own isVisible() gives the same
    // answer while the window or its tab is not on screen.
    for (QAction *acao : barra->actions())
        if (barra->widgetForAction(acao) == botao)
            return acao->isVisible();
    // A button that no action of the bar stands for counts as not shown.
    return false;
}

// The rental register on the demo data, used by the administrator at FILIAL CENTRO on the fixed date.
class CadastroDeLocacao : public DemoDataModule
{
protected:
    // Sets the session before a test builds a form, because the tests expect the form to open with
    // this user, branch, date and set of codes. The members below are already constructed when
    // this body runs, so noDialogo can be handed over here although it is declared last.
    CadastroDeLocacao()
    {
        db::Connection &c = connection();
        filial = branchId(c, "FILIAL CENTRO");
        local->idUsuario = userId(c, "admin");
        local->nmLogin = "admin";
        local->idFilialUsuario = filial;
        local->dtServidor = fixedNow();
        // The starting codes leave out the ones for the exclusion request, the collection notes
        // and printing. Tests that need those append them before building their form; the
        // exclusion test first opens a form without them to see the actions disabled.
        local->Permissoes = {"1002", "1003", "102014000"};
        contrato = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10231");
        maria = id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'MARIA APARECIDA PEREIRA'");
        // Taken before a test adds rentals, so later counts can be written as this number plus
        // what the test itself added.
        locacoesDaDemonstracao = qtdLocacoes();
        // Foretells the number of the first rental a test adds. With the demo data it is 10, as
        // the name search shows by listing its two new rentals as 10 and 11. For later rentals use
        // cdLocacao() with the key instead.
        proximaLocacao = id("SELECT MAX(cdLocacao) + 1 FROM slvLocacao");
        // Connects the script map to the interface. Tests fill it afterwards under the dialog's
        // class name, such as noDialogo["TfrmHistorico"], and the entry runs in place of a person
        // when that dialog opens.
        roteirizaDialogos(*interface, noDialogo);
    }

    // Reads the first column of the first row as an integer, which serves for keys, counts and
    // single numbers alike. An empty result gives 0, so a lookup that finds nothing does not fail
    // here but passes 0 on to the caller.
    int id(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = connection().query(sql, parametros);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    // Shows the form and makes it the active window. Keyboard focus lands on a widget only in the
    // active window, so the typing and the focus checks in the tests depend on the second step.
    void mostra(TfrmCadLocacao &f)
    {
        f.show();
        ativa(f);
    }

    // Prepares the answer of the contract picker without opening it. Call it before clicking
    // btnContrato, since the picker runs inside that click.
    void escolheContratoNoLocalizador(const QString &cdContrato)
    {
        testsupport::escolheContratoNoLocalizador(noDialogo, cdContrato);
    }

    void escolhePessoaNoSeletor(const QString &nome) { testsupport::escolhePessoaNoSeletor(noDialogo, nome); }

    // Looks an item up as the clerk does: the old code is selected and deleted first, so the new
    // one does not get appended to it, and Enter starts the search.
    void digitaTombamento(TfrmCadLocacao &f, const QString &tombamento)
    {
        f.edtCdTombamento->setFocus();
        type(*f.edtCdTombamento, "{ALL}{DEL}" + tombamento + "{ENTER}");
    }

    // An include with every field valid, filled by the pickers and typing: contract 10231, Maria as
    // requester and user, the free wheelchair SOL-0001.
    void preencheLocacaoValida(TfrmCadLocacao &f)
    {
        // Opens a blank record, leaving the form in TOperacao::i. The pickers come next, contract
        // first, because the person pickers refuse to open while no contract is chosen.
        clica(f, "tbtInclui");
        escolheContratoNoLocalizador("10231");
        clica(f, "btnContrato");
        f.pgcDados->setCurrentWidget(f.tbsSolicitante);
        // One script serves both clicks that follow, so requester and user become the same person.
        // The saved row is later checked with the same key in both columns.
        escolhePessoaNoSeletor("MARIA APARECIDA PEREIRA");
        clica(f, "btnSolicitante");
        clica(f, "btnPessoaUtiliza");
        // The item code is on the main tab, so that tab has to be current again before the field
        // can take focus and keys.
        f.pgcDados->setCurrentWidget(f.tbsPrincipal);
        digitaTombamento(f, "SOL-0001");
        // Back on the register once the pickers closed.
        QApplication::setActiveWindow(&f);
        // An ASSERT in a helper leaves the helper only, not the test that called it. A failure
        // here is recorded, yet the calling test goes on with its next line.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    int qtdLocacoes() { return id("SELECT COUNT(*) FROM slvLocacao"); }
    // The demo data's rentals, and the number the next one gets.
    int locacoesDaDemonstracao = 0;
    int proximaLocacao = 0;

    // Shows a rental in browse, as found by its number.
    void mostraLocacao(TfrmCadLocacao &f, int cdLocacao)
    {
        // The first search criterion is the rental number, not the key: pass what cdLocacao()
        // returns, not what novaLocacao() returns.
        f.cmbLocalizaPor->setCurrentIndex(0);
        digita(f.EdtTextoLocaliza, QString::number(cdLocacao));
        clica(f, "BtnLocaliza");
        // Exactly one row must come back, so the data tab opened next shows this rental and not a
        // neighbour. As in the other helpers, a failure here returns to the test, which continues.
        ASSERT_EQ(colunaDaLista(f, "cdLocacao"), QStringList{QString::number(cdLocacao)});
        f.PGC->setCurrentWidget(f.tbsDados);
    }

    // A rental of a new item on contract 10231, for Maria.
    int novaLocacao(const QString &tombamento, int qtdRenovacoes = -1)
    {
        // Builds the chain a rental needs: a new item, a new place in the branch, the item at that
        // place, then the rental. With -1 the renewal count stays NULL in the table, which the
        // refused renewals check later. Validity and forecast both start at 01/04/2025.
        db::Connection &c = connection();
        const int item = addItemAtPlace(c, addItem(c, "MULETA", tombamento), addPlace(c, "DEPÓSITO", filial));
        return addRental(c, {.idContrato = contrato,
                             .idItemLocal = item,
                             .idPessoaSolicitante = maria,
                             .idFilial = filial,
                             .qtdRenovacoes = qtdRenovacoes});
    }

    // Turns the internal key into the number a clerk sees. The two are separate columns, and the
    // form's search takes the number while the SQL checks use the key.
    int cdLocacao(int idLocacao)
    {
        return id("SELECT cdLocacao FROM slvLocacao WHERE idLocacao = :id", {{"id", idLocacao}});
    }

    // Gives the messages shown from the given index on. Take interface->mensagens.size() right
    // before the action, so earlier messages do not slip into the comparison.
    QStringList mensagensDesde(size_t inicio) { return testsupport::mensagensDesde(*interface, inicio); }

    RoteiroDeDialogos noDialogo;
    // Keys filled by the constructor. They are looked up by name or number there, so the tests do
    // not depend on the identity values of the demo data.
    int filial = 0, contrato = 0, maria = 0;
};

} // namespace

// Takes one rental from blank record to launched invoices. The first part reads what the pickers
// filled in, the second reads the saved row with its stock movement, and the third launches the
// invoices and checks due dates, bonus and history.
TEST_F(CadastroDeLocacao, UmaPessoaIncluiGravaELancaAsFaturas)
{
    TfrmCadLocacao f;
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Cadastro de Locação");
    // The space at the end belongs to the expected caption; the comparison is exact.
    EXPECT_EQ(f.pgcDados->tabText(2), "Faturas ");
    preencheLocacaoValida(f);
    EXPECT_EQ(f.edtNome->text(), "JOSÉ CARLOS PEREIRA");
    EXPECT_EQ(f.edtBonus->text(), "2");
    EXPECT_EQ(f.edtPlano->text(), "PLANO SOLVENA FAMÍLIA / TAXA DO FUNERÁRIO");
    EXPECT_EQ(f.edtNmItem->text(), "CADEIRA DE RODAS / ALMOXARIFADO - FILIAL CENTRO");
    EXPECT_DOUBLE_EQ(f.edtValorTotal->Valor(), 39.90);
    EXPECT_EQ(f.edtDtLocacao->text(), "14/03/2025");
    // A new rental proposes one month: the fixed date 14/03/2025 gives 14/04/2025. Choosing 3
    // months further down moves the validity to 14/06/2025.
    EXPECT_EQ(f.edtDtPrevisao->text(), "14/04/2025");
    EXPECT_EQ(f.EdtCPFSolicitante->text(), "41827365080");
    EXPECT_EQ(f.cmbLogradouro->currentText(), "RUA T-30");
    f.cbbMesesLocacao->setCurrentText("3");
    EXPECT_EQ(f.edtDtValidade->text(), "14/06/2025");
    f.pgcDados->setCurrentWidget(f.tbsSolicitante);
    saveSnapshot(f, "frmCadLocacao_solicitante");
    f.pgcDados->setCurrentWidget(f.tbsPrincipal);
    saveSnapshot(f, "frmCadLocacao_dados");

    clica(f, "tbtGrava");
    // A saved record returns the form to TOperacao::b, while a refused one stays in i. This is an
    // ASSERT because the queries below use f.ChaveID of the saved row; on failure it prints the
    // messages shown, which usually name the reason.
    ASSERT_EQ(f.GetOp(), TOperacao::b) << interface->textos().join("\n").toStdString();
    // Follows the rental to its movement, from there to the place and on to the item, so a single
    // row proves that the save wrote the rental and the stock movement together and tied them to
    // the right wheelchair.
    const db::Dataset linha = connection().query(
        "SELECT L.cdLocacao, L.idContrato, L.idPessoaSolicitante, L.idPessoaUtiliza, L.dtValidade, "
        "L.Bonificacao, "
        "L.idFilial, L.dsFoneSMSSolicitante, M.qtMovimento, M.idTipoMovimento, IL.qtAtual, I.cdTombamento "
        "FROM slvLocacao L INNER JOIN estMovimento M ON M.idMovimento = L.idMovimento "
        "INNER JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal INNER JOIN estItem I ON I.idItem = "
        "IL.idItem "
        "WHERE L.idLocacao = :id",
        {{"id", f.ChaveID}});
    ASSERT_EQ(linha.rowCount(), 1);
    EXPECT_EQ(linha.value(0, "cdLocacao").toInt(), proximaLocacao);
    EXPECT_EQ(linha.value(0, "idContrato").toInt(), contrato);
    EXPECT_EQ(linha.value(0, "idPessoaSolicitante").toInt(), maria);
    EXPECT_EQ(linha.value(0, "idPessoaUtiliza").toInt(), maria);
    EXPECT_EQ(linha.value(0, "dtValidade").toDate(), QDate(2025, 6, 14));
    EXPECT_EQ(linha.value(0, "Bonificacao").toInt(), 2);
    EXPECT_EQ(linha.value(0, "idFilial").toInt(), filial);
    EXPECT_EQ(linha.value(0, "qtMovimento").toInt(), 1);
    EXPECT_EQ(linha.value(0, "idTipoMovimento").toInt(), 1);
    // The place held one unit and the rental took it, so nothing is left there.
    EXPECT_EQ(linha.value(0, "qtAtual").toInt(), 0);
    EXPECT_EQ(linha.value(0, "cdTombamento").toString(), "SOL-0001");
    EXPECT_EQ(f.edtcdLocacao->Valor(), proximaLocacao);
    EXPECT_EQ(f.cbbMesesLocacao->currentText(), "3");
    EXPECT_FALSE(naBarra(f.btnRenovar)) << "no renewal before the first launch";
    EXPECT_TRUE(f.tbtHistorico->isEnabled());

    f.pgcDados->setCurrentWidget(f.tbsFaturas);
    // The index is taken after the save, so the list compared next holds the launch's message
    // alone.
    const size_t antes = interface->mensagens.size();
    clica(f, "btnGeraFatura");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Faturas Lançadas com Sucesso!"});
    // Invoices hang on the rental through slvFaturaLocacao. Ordering by due date makes row i the
    // i-th month, which the loop below counts on.
    const db::Dataset faturas = connection().query(
        "SELECT F.cdReferencia, F.dtVencimento, F.dtPago, F.vlPago, F.idTipoFatura FROM cntFatura F "
        "INNER JOIN slvFaturaLocacao FL ON FL.idFatura = F.idFatura WHERE FL.idLocacao = :id ORDER BY "
        "F.dtVencimento",
        {{"id", f.ChaveID}});
    // Three months chosen give three invoices. The count is asserted first because the loop reads
    // rows 0 to 2.
    ASSERT_EQ(faturas.rowCount(), 3);
    const QStringList referencias = {"03/2025", "04/2025", "05/2025"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(faturas.value(i, "cdReferencia").toString(), referencias[i]);
        // Due dates run monthly from the rental date: 14/03, 14/04 and 14/05/2025. The reference
        // is the month and year of each of them.
        EXPECT_EQ(faturas.value(i, "dtVencimento").toDate(), QDate(2025, 3, 14).addMonths(i));
        EXPECT_EQ(faturas.value(i, "idTipoFatura").toInt(), 2);
        // The plan's two bonus months are settled at once, paid 0.
        EXPECT_EQ(faturas.value(i, "dtPago").isNull(), i >= 2) << i;
    }
    EXPECT_EQ(faturas.value(0, "vlPago").toDouble(), 0.0);
    // One launch leaves one history line, however many invoices it creates.
    EXPECT_EQ(
        id("SELECT COUNT(*) FROM slvHistorico WHERE idLocacao = :id AND dsHistorico = 'FATURAS LANÇADAS'",
           {{"id", f.ChaveID}}),
        1);
    // After the launch the two buttons change places: launching again is blocked and renewing
    // becomes possible.
    EXPECT_FALSE(f.btnGeraFatura->isEnabled());
    EXPECT_TRUE(naBarra(f.btnRenovar));
    EXPECT_EQ(f.lsvFaturas->topLevelItemCount(), 3);
    EXPECT_EQ(f.lsvFaturas->topLevelItem(0)->text(2), "14/03/2025");
    saveSnapshot(f, "frmCadLocacao_faturas");
}

// The SQL Server road with the connection dropped as a request goes: the save and the invoice launch show
// that the connection was lost, never their success, and the server keeps what was committed before.
TEST_F(CadastroDeLocacao, ConexaoQueCaiAoGravarOuLancarNaoDaPorFeito)
{
    const QString perdida = "A conexão com o banco de dados foi perdida: ";
    {
        // The peer stands in for the server and cuts the connection when the named procedure is
        // called, here the one that saves the rental. The inner block ends this peer before the
        // second one starts.
        testsupport::TdsPeer peer({"--drop-on", "SPIslvMovLocacao2"});
        db::odbc::open(connection(), peer.options());
        TfrmCadLocacao f;
        mostra(f);
        preencheLocacaoValida(f);
        const size_t antes = interface->mensagens.size();
        clica(f, "tbtGrava");
        // The form stays in inclusion, so the clerk keeps what was typed, and the one message
        // names the lost connection under the save's usual prefix.
        EXPECT_EQ(f.GetOp(), TOperacao::i);
        EXPECT_EQ(mensagensDesde(antes), QStringList{"Aconteceu um erro ao tentar gravar: \r\r" + perdida +
                                                     "Unexpected EOF from the server"});
        // The fixture's connection is the one that was cut, so the count is read through a new
        // one. It must equal the demo data's count: nothing of the interrupted save was kept.
        db::Connection depois;
        db::odbc::open(depois, peer.options());
        EXPECT_EQ(depois.query("SELECT COUNT(*) AS n FROM slvLocacao").value(0, "n").toInt(),
                  locacoesDaDemonstracao);
    }
    // This time the cut comes at the invoice launch. The rental has been saved by then, so the
    // second half can tell committed work from interrupted work.
    testsupport::TdsPeer peer({"--drop-on", "spGeraFaturaLocacao"});
    db::odbc::open(connection(), peer.options());
    TfrmCadLocacao f;
    mostra(f);
    preencheLocacaoValida(f);
    clica(f, "tbtGrava");
    ASSERT_EQ(f.GetOp(), TOperacao::b);
    f.pgcDados->setCurrentWidget(f.tbsFaturas);
    const size_t antes = interface->mensagens.size();
    // Unlike the save, the launch does not turn the error into a message of its own: db::Error
    // leaves the click handler and reaches this catch. Getting past the click without an exception
    // is therefore the failure.
    try {
        clica(f, "btnGeraFatura"); // the main window's handler shows what goes out of a handler
        ADD_FAILURE() << "the launch went through";
    } catch (const db::Error &error) {
        EXPECT_TRUE(error.message().startsWith(perdida)) << error.message().toStdString();
    }
    // No message at all may appear, above all not the one announcing launched invoices.
    EXPECT_EQ(mensagensDesde(antes), QStringList());
    db::Connection depois;
    db::odbc::open(depois, peer.options());
    // The rental is looked up by its expected number on a new connection. It must be there once,
    // since its save was committed before the cut, and have no invoice linked to it.
    const db::Params cd{{"cd", proximaLocacao}};
    EXPECT_EQ(
        depois.query("SELECT COUNT(*) AS n FROM slvLocacao WHERE cdLocacao = :cd", cd).value(0, "n").toInt(),
        1);
    EXPECT_EQ(depois
                  .query("SELECT COUNT(*) AS n FROM slvFaturaLocacao FL INNER JOIN slvLocacao L ON "
                         "L.idLocacao = FL.idLocacao WHERE L.cdLocacao = :cd",
                         cd)
                  .value(0, "n")
                  .toInt(),
              0);
}

// Starts from a valid record for each row and spoils one rule, so the message can come from that
// rule alone. Besides the text it checks the icon, the tab brought forward, the focused field and
// that no rental was written.
TEST_F(CadastroDeLocacao, CadaVerificacaoDaGravacaoRecusaComSuaMensagemAbaEFoco)
{
    const struct
    {
        const char *regra;
        // Spoils the filled form by setting its fields directly, without going through the
        // pickers. Rows that set a key to 0 leave the visible text in place, which shows that the
        // check looks at the key.
        std::function<void(TfrmCadLocacao &)> quebra;
        QString mensagem;
        bool abaSolicitante;
        // Object name of the field that must hold the focus after the refusal.
        const char *foco;
    } casos[] = {
        {"1", [](TfrmCadLocacao &f) { f.idContrato = 0; }, "O Nº do Contrato é obrigatório!", false,
         "edtContrato"},
        {"2", [](TfrmCadLocacao &f) { f.edtDtLocacao->setText("31/02/2025"); },
         "A data de Locação Digitada é Inválida!", false, "edtDtLocacao"},
        {"3", [](TfrmCadLocacao &f) { f.edtDtValidade->setText(""); },
         "A data de Validade Digitada é Inválida!", false, "edtDtValidade"},
        {"4", [](TfrmCadLocacao &f) { f.edtDtValidade->setText("16/06/2025"); },
         "A Validade da Locação Não Pode ser maior que 91 Dias!", false, "edtDtValidade"},
        {"5", [](TfrmCadLocacao &f) { f.edtDtPrevisao->setText("32/01/2025"); },
         "A data de Previsão de Entrega digitada é inválida!", false, "edtDtPrevisao"},
        {"6", [](TfrmCadLocacao &f) { f.idItemLocal = 0; }, "ERRO: É obrigatório o Item da Locação.", false,
         "edtNmItem"},
        {"7", [](TfrmCadLocacao &f) { f.idSolicitante = 0; }, "O Solicitante da locação é obrigatório!", true,
         "edtSolicitante"},
        {"8", [](TfrmCadLocacao &f) { f.edtRgSolicitante->setText("  "); },
         "O RG do Solicitante  é obrigatório!", true, "edtRgSolicitante"},
        {"9", [](TfrmCadLocacao &f) { f.EdtCPFSolicitante->setText(""); },
         "O CPF é Obrigatório E/OU foi Informado Errado!", true, "EdtCPFSolicitante"},
        {"10",
         [](TfrmCadLocacao &f) {
             // Both phone fields are changed because one phone is enough for this rule; leaving
             // either of them filled would let the record pass.
             f.EdtFonesSolicitante->setText("");
             f.medtFoneSMS->setText("");
         },
         "Informa pelo Menos um telefone do Solicitante para Contato!", true, "EdtFonesSolicitante"},
        {"11", [](TfrmCadLocacao &f) { f.edtNascimentoSolicitante->setText(""); },
         "A data de Nascimento do Solicitante digitada é inválida!", true, "edtNascimentoSolicitante"},
        {"12", [](TfrmCadLocacao &f) { f.idLogradouro = 0; }, "O Endereço do Solicitante é obrigatório!",
         true, "cmbEstado"},
        {"13", [](TfrmCadLocacao &f) { f.idPessoaUtiliza = 0; },
         "A Pessoa que irá  Utilizar o Item da locação é obrigatório!", true, "edtPessoaUtiliza"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.regra);
        TfrmCadLocacao f;
        mostra(f);
        preencheLocacaoValida(f);
        caso.quebra(f);
        const size_t antes = interface->mensagens.size();
        clica(f, "tbtGrava");
        // Exactly one message: the save stops at the rule it finds broken. It is asserted because
        // the next line reads back(), which needs a message in the list.
        ASSERT_EQ(mensagensDesde(antes), QStringList{caso.mensagem});
        EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
        // The filling helper ends on the main tab, so for the requester's fields this proves that
        // the refusal switched tabs. Without the switch the field named below could not receive
        // the focus.
        EXPECT_EQ(f.pgcDados->currentWidget(), caso.abaSolicitante ? f.tbsSolicitante : f.tbsPrincipal);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), caso.foco);
        EXPECT_EQ(f.GetOp(), TOperacao::i) << "the typed record stays";
        EXPECT_EQ(qtdLocacoes(), locacoesDaDemonstracao);
    }
}

// Checks two rules of calendar months. Adding months keeps the day where it exists and falls back
// to the month's last day otherwise; the validity may reach three such months plus one day after
// the rental date.
TEST_F(CadastroDeLocacao, DatasSomamMesesDeCalendarioEValidadeAteTresMesesEUmDia)
{
    // 31/01 plus one month ends on 28/02, or on 29/02 in the leap year 2024, and plus three months
    // on 30/04. Adding 30 days per month would miss these dates.
    const struct
    {
        QString locacao;
        QString meses;
        QString ate;
    } somas[] = {
        {"31/01/2025", "1", "28/02/2025"},
        {"31/01/2024", "1", "29/02/2024"},
        {"31/01/2025", "3", "30/04/2025"},
    };
    TfrmCadLocacao f;
    mostra(f);
    clica(f, "tbtInclui");
    for (const auto &soma : somas) {
        SCOPED_TRACE(soma.locacao.toStdString() + " + " + soma.meses.toStdString());
        // The combo returns to 1 before the date is typed. In the rows for one month the later
        // choice of months changes nothing, so their result comes from leaving the date field; in
        // the last row it comes from choosing 3.
        f.cbbMesesLocacao->setCurrentText("1");
        f.edtDtLocacao->setFocus();
        // The date is typed as digits alone: 31/01/2025 goes in as 31012025, and the field
        // supplies the slashes.
        type(*f.edtDtLocacao, "{ALL}{DEL}" + QString(soma.locacao).remove('/'));
        f.cbbMesesLocacao->setFocus(); // leaving the rental date
        f.cbbMesesLocacao->setCurrentText(soma.meses);
        EXPECT_EQ(f.edtDtPrevisao->text(), soma.ate);
        EXPECT_EQ(f.edtDtValidade->text(), soma.ate);
    }

    // From 31/01/2025 three months lead to 30/04/2025 and the extra day to 01/05/2025, the last
    // date accepted; 02/05/2025 is refused. The limit follows the calendar and not a count of
    // days, whatever number the message gives.
    const struct
    {
        QString validade;
        bool aceita;
    } validades[] = {{"01/05/2025", true}, {"02/05/2025", false}};
    for (const auto &caso : validades) {
        SCOPED_TRACE(caso.validade.toStdString());
        TfrmCadLocacao g;
        mostra(g);
        preencheLocacaoValida(g);
        g.edtDtLocacao->setText("31/01/2025");
        g.edtDtValidade->setText(caso.validade);
        // Counted inside the loop, since the accepted row adds a rental that the following row
        // must not mistake for its own.
        const int locacoes = qtdLocacoes();
        const size_t antes = interface->mensagens.size();
        clica(g, "tbtGrava");
        EXPECT_EQ(mensagensDesde(antes).contains("A Validade da Locação Não Pode ser maior que 91 Dias!"),
                  !caso.aceita);
        EXPECT_EQ(qtdLocacoes(), locacoes + (caso.aceita ? 1 : 0));
        // The accepted save took the unit from place 1, so the quantity goes back to 1 and the
        // next row starts with the same stock.
        connection().execute("UPDATE estItemLocal SET qtAtual = 1 WHERE idItemLocal = 1");
    }
}

// Types the number into the field as a clerk would, instead of setting it, and then saves. A
// refused number keeps the form in inclusion; the accepted one is saved and found in the table as
// plain digits.
TEST_F(CadastroDeLocacao, CPFDoSolicitante)
{
    // The good number ends in 80. Weighted by 10 down to 2, its first nine digits sum to 223; 223
    // mod 11 is 3 and 11 - 3 gives 8. The second sum is 275, with remainder 0, which gives 0.
    // Ending in 81 breaks the second digit. Eleven zeros satisfy the same arithmetic, so they need
    // a refusal of their own.
    const struct
    {
        QString cpf;
        bool aceito;
    } casos[] = {{"", false}, {"00000000000", false}, {"41827365081", false}, {"41827365080", true}};
    // The accepted number has to stay last: its save takes the one free wheelchair, which the
    // filling helper needs in each row.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.cpf.toStdString());
        TfrmCadLocacao f;
        mostra(f);
        preencheLocacaoValida(f);
        f.pgcDados->setCurrentWidget(f.tbsSolicitante);
        f.EdtCPFSolicitante->setFocus();
        type(*f.EdtCPFSolicitante, "{ALL}{DEL}" + caso.cpf);
        const size_t antes = interface->mensagens.size();
        clica(f, "tbtGrava");
        EXPECT_EQ(mensagensDesde(antes).contains("O CPF é Obrigatório E/OU foi Informado Errado!"),
                  !caso.aceito);
        EXPECT_EQ(f.GetOp(), caso.aceito ? TOperacao::b : TOperacao::i);
    }
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvLocacao WHERE cpfSolicitante = '41827365080' AND cdLocacao = :cd",
                 {{"cd", proximaLocacao}}),
              1);
}

// Runs the lookup by item code through its outcomes: unknown or not available, in stock at more
// than one place, still rented, and chosen. A refused code must leave idItemLocal at 0, so the
// save cannot go through with it.
TEST_F(CadastroDeLocacao, TombamentoEscolheSoOItemLocavelEmUmLugarSemLocacaoAberta)
{
    // SOL-0007 is at one place with quantity 1 but still has an open rental on its movement.
    db::Connection &c = connection();
    const int aberto = addItemAtPlace(c, addItem(c, "ANDADOR", "SOL-0007"), addPlace(c, "DEPÓSITO", filial));
    addRental(
        c, {.idContrato = contrato, .idItemLocal = aberto, .idPessoaSolicitante = maria, .idFilial = filial});
    // The quantity is set to 1 again while the rental stays open. That leaves the open rental as
    // the sole reason to refuse, and the expected message names it.
    c.execute("UPDATE estItemLocal SET qtAtual = 1 WHERE idItemLocal = :id", {{"id", aberto}});
    const struct
    {
        QString tombamento;
        QString mensagem; // empty: chosen
    } casos[] = {
        {"SOL-9999", "O item não foi localizado. Verifique se digitou o código de tombamento corretamente"},
        {"SOL-0002", "O item não foi localizado. Verifique se digitou o código de tombamento corretamente"},
        {"SOL-0005", "ERRO: O item está com quantidade 1 em mais de um local."},
        {"SOL-0007",
         "O item possui locação ativa. Não é possível alugar novamente antes de fazer a devolução."},
        {"SOL-0003", ""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tombamento.toStdString());
        TfrmCadLocacao f;
        mostra(f);
        clica(f, "tbtInclui");
        const size_t antes = interface->mensagens.size();
        digitaTombamento(f, caso.tombamento);
        EXPECT_EQ(mensagensDesde(antes),
                  caso.mensagem.isEmpty() ? QStringList() : QStringList{caso.mensagem});
        EXPECT_EQ(f.idItemLocal != 0, caso.mensagem.isEmpty());
        if (caso.mensagem.isEmpty()) {
            // The item chosen is at another branch than the user's, so the lookup is not tied to
            // the user's branch. It also brings in the item's own value, 89.90.
            EXPECT_EQ(f.edtNmItem->text(), QString("CAMA HOSPITALAR / ALMOXARIFADO - FILIAL SÃO CRISTÓVÃO"));
            EXPECT_DOUBLE_EQ(f.edtValorTotal->Valor(), 89.90);
        }
    }

    // While altering the key does nothing.
    TfrmCadLocacao f;
    mostra(f);
    mostraLocacao(f, 1);
    clica(f, "tbtAltera");
    // The key is noted before typing, and SOL-0001 is an item that an inclusion would accept. Only
    // the altering state can explain that the key does not change.
    const int item = f.idItemLocal;
    const size_t antes = interface->mensagens.size();
    digitaTombamento(f, "SOL-0001");
    EXPECT_EQ(f.idItemLocal, item);
    EXPECT_EQ(mensagensDesde(antes), QStringList());
}

// A suspended or cancelled contract is refused when picked for a new rental, yet an existing
// rental of such a contract opens without a message and shows number and holder.
TEST_F(CadastroDeLocacao, ContratoSuspensoOuCanceladoSoSeMostraForaDaInclusao)
{
    db::Connection &c = connection();
    // A cancelled contract with no plan service: its status is still seen.
    const int semServico =
        addContract(c, {.cdContrato = 10240,
                        .idPessoa = addNaturalPerson(c, "SEM SERVIÇO", "71428793860"),
                        .idFilial = filial,
                        .idLogradouroReside = addStreet(c, "RUA SEM SERVIÇO", "MORRINHOS")});
    // The contract is added first and cancelled by a direct update. Having no plan service, it
    // would drop out of a lookup that requires one, and its status would go unnoticed.
    c.execute("UPDATE cntContrato SET idStatus = 3 WHERE idContrato = :id", {{"id", semServico}});
    for (const QString cdContrato : {"10236", "10240"}) {
        SCOPED_TRACE(cdContrato.toStdString());
        TfrmCadLocacao f;
        mostra(f);
        clica(f, "tbtInclui");
        escolheContratoNoLocalizador(cdContrato);
        const size_t antes = interface->mensagens.size();
        clica(f, "btnContrato");
        EXPECT_EQ(mensagensDesde(antes),
                  QStringList{"Contrato Suspenso ou Cancelado! Impossível Realizar Locação!"});
        EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Informacao);
        // The refusal takes the whole choice back: key, number and holder's name. A key left
        // behind would satisfy the save's contract check.
        EXPECT_EQ(f.idContrato, 0);
        EXPECT_EQ(f.edtContrato->text(), "");
        EXPECT_EQ(f.edtNome->text(), "");
        // Focus can only be checked in the active window, and the picker that just closed may have
        // taken that place from the form.
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_EQ(QApplication::focusWidget(), f.edtContrato);
    }

    // An old rental of the suspended contract is shown as it is.
    const int suspenso = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10236");
    const int item = addItemAtPlace(c, addItem(c, "MULETA", "SOL-0020"), addPlace(c, "DEPÓSITO", filial));
    // Inserted through the SQL helper because the form would refuse this contract for a new
    // rental.
    const int locacao = addRental(
        c, {.idContrato = suspenso, .idItemLocal = item, .idPessoaSolicitante = maria, .idFilial = filial});
    TfrmCadLocacao f;
    mostra(f);
    // Taken before the search, so that finding the rental and loading its data are both covered by
    // the check for no messages.
    const size_t antes = interface->mensagens.size();
    mostraLocacao(f, cdLocacao(locacao));
    EXPECT_EQ(mensagensDesde(antes), QStringList());
    EXPECT_EQ(f.edtContrato->text(), "10236");
    EXPECT_EQ(f.edtNome->text(), "RAIMUNDO NONATO BARROS");
}

// Finds a rental of the demo data by part of its holder's name, checks the fields the form works
// out, and reads the history window through a scripted dialog. A second rental with other counts
// confirms how the months are derived.
TEST_F(CadastroDeLocacao, LocacaoDeDemonstracaoMostraMesesHistoricoEBuscaPorTitular)
{
    TfrmCadLocacao f;
    mostra(f);
    f.cmbLocalizaPor->setCurrentText("Títular do Contrato");
    digita(f.EdtTextoLocaliza, "josé");
    clica(f, "BtnLocaliza");
    EXPECT_EQ(colunaDaLista(f, "Titular"), QStringList{"JOSÉ CARLOS PEREIRA"});
    f.PGC->setCurrentWidget(f.tbsDados);
    // Four invoice links and one renewal: three months.
    EXPECT_EQ(f.cbbMesesLocacao->currentText(), "3");
    EXPECT_EQ(f.edtRenovacoes->Valor(), 1);
    EXPECT_EQ(f.edtDtPrevisao->text(), "03/06/2025");
    EXPECT_EQ(f.edtCdTombamento->text(), "SOL-0002");
    EXPECT_EQ(f.edtNascimentoSolicitante->text(), "11/02/1954");
    EXPECT_TRUE(naBarra(f.btnRenovar));
    f.pgcDados->setCurrentWidget(f.tbsFaturas);
    ASSERT_EQ(f.lsvFaturas->topLevelItemCount(), 4);
    EXPECT_FALSE(f.btnGeraFatura->isEnabled());

    QString titulo;
    int linhas = 0;
    // The script reads the window while it is open and copies the values out, since the window may
    // be gone when the checks below run. The static_cast relies on the map key being the dialog's
    // class.
    noDialogo["TfrmHistorico"] = [&](QDialog &d) {
        auto &historico = static_cast<TfrmHistorico &>(d);
        titulo = historico.Panel1->text();
        linhas = historico.lvHistoricoCobranca->topLevelItemCount();
        return int(ModalResult::Cancel);
    };
    clica(f, "tbtHistorico");
    EXPECT_EQ(titulo, "Locação Nº 1");
    EXPECT_EQ(linhas, 4);

    // Five links and two renewals show three months.
    const int locacao = novaLocacao("SOL-0030", 2);
    // Each renewal adds one invoice link, so links less renewals give back the months first
    // launched: 4 - 1 = 3 for the demo rental and 5 - 2 = 3 here.
    for (int mes = 0; mes < 5; ++mes)
        addRentalInvoice(connection(), locacao, QDate(2025, 3, 1).addMonths(mes));
    TfrmCadLocacao g;
    mostra(g);
    mostraLocacao(g, cdLocacao(locacao));
    EXPECT_EQ(g.cbbMesesLocacao->currentText(), "3");
}

// A name search lists every rental whose holder, requester or item starts with the typed text, in any
// case, by rental number, although the names' order is another: ANA's rental 10 comes among ANTÔNIA's 2, 4
// and 11.
TEST_F(CadastroDeLocacao, BuscaPorNomeListaCadaLocacaoDoNomePeloNumero)
{
    db::Connection &c = connection();
    const int ana = addNaturalPerson(c, "ANA PAULA MOURA", "71428793860");
    const int contratoDaAna = addContract(c, {.cdContrato = 10240, .idPessoa = ana, .idFilial = filial});
    const int antonia = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10232");
    // Gives each rental an item and a place of its own, so the two new rentals cannot get in each
    // other's way through stock or an open rental.
    const auto item = [&](const QString &tombamento) {
        return addItemAtPlace(c, addItem(c, "MULETA", tombamento), addPlace(c, "DEPÓSITO", filial));
    };
    // The order of these two insertions matters: the first becomes rental 10 and the second 11,
    // and the expected lists below name them by those numbers.
    addRental(c, {.idContrato = contratoDaAna,
                  .idItemLocal = item("SOL-0040"),
                  .idPessoaSolicitante = ana,
                  .idFilial = filial});
    // Holder and requester are different people here. Rental 11 must therefore come up under its
    // holder's name in one criterion and under the requester's in the other, which would expose a
    // search in the wrong column.
    addRental(c, {.idContrato = antonia,
                  .idItemLocal = item("SOL-0041"),
                  .idPessoaSolicitante = maria,
                  .idFilial = filial});

    const struct
    {
        const char *criterio;
        QString texto;
        QStringList locacoes;
    } casos[] = {
        {"Títular do Contrato", "an", {"2", "4", "10", "11"}},
        {"Títular do Contrato", "ANTÔNIA F", {"2", "4", "11"}},
        {"Títular do Contrato", "Beatriz ", {"3", "5", "6", "7"}},
        {"Títular do Contrato", "MARIA", {}},
        {"Solicitante", "an", {"4", "10"}},
        {"Solicitante", "maria", {"1", "11"}},
        {"Material", "muleta", {"10", "11"}},
    };
    TfrmCadLocacao f;
    mostra(f);
    for (const auto &caso : casos) {
        SCOPED_TRACE(QString("%1 \"%2\"").arg(caso.criterio, caso.texto).toStdString());
        f.cmbLocalizaPor->setCurrentText(caso.criterio);
        digita(f.EdtTextoLocaliza, caso.texto);
        clica(f, "BtnLocaliza");
        EXPECT_EQ(colunaDaLista(f, "cdLocacao"), caso.locacoes);
        // The label counts the rows listed, also when there are none: the criterion that matches
        // no holder must show "Qtd.: 0".
        EXPECT_EQ(f.lblQtdResultado->text(), "Qtd.: " + QString::number(caso.locacoes.size()));
    }
    f.cmbLocalizaPor->setCurrentText("Solicitante");
    digita(f.EdtTextoLocaliza, "an");
    clica(f, "BtnLocaliza");
    // Rentals 4 and 10, in number order, put the names in reverse alphabetical order, so sorting
    // by name would fail here. The outer parentheses keep the commas inside the braces from being
    // taken as separators of macro arguments.
    EXPECT_EQ(colunaDaLista(f, "Titular"), (QStringList{"ANTÔNIA FERREIRA LIMA", "ANA PAULA MOURA"}));
    EXPECT_EQ(colunaDaLista(f, "Solicitante"), (QStringList{"ANTÔNIA FERREIRA LIMA", "ANA PAULA MOURA"}));
}

// While a rental has no invoices its months can still be changed, and saving keeps its number. As
// soon as one invoice is linked, the month choice is locked, because the months then follow from
// the invoices.
TEST_F(CadastroDeLocacao, AlterarSemFaturasMudaOsMesesEGravaSemRenumerar)
{
    const int locacao = novaLocacao("SOL-0031");
    TfrmCadLocacao f;
    mostra(f);
    mostraLocacao(f, cdLocacao(locacao));
    clica(f, "tbtAltera");
    EXPECT_TRUE(f.cbbMesesLocacao->isEnabled());
    EXPECT_EQ(f.cbbMesesLocacao->count(), 3);
    EXPECT_FALSE(f.btnContrato->isVisible());
    f.cbbMesesLocacao->setCurrentText("2");
    f.pgcDados->setCurrentWidget(f.tbsSolicitante);
    // The save checks the requester's document, phone, CPF, birth date and address on an altered
    // record as well. They are filled in here so the record passes whatever the SQL helper stored
    // in those columns.
    f.edtRgSolicitante->setText("1876532");
    f.EdtFonesSolicitante->setText("(62) 3295-1174");
    f.EdtCPFSolicitante->setText("41827365080");
    f.edtNascimentoSolicitante->setText("11/02/1954");
    f.idLogradouro = id("SELECT idLogradouro FROM tbgLogradouro WHERE nmLogradouro = 'RUA T-30'");
    clica(f, "tbtGrava");
    ASSERT_EQ(f.GetOp(), TOperacao::b) << interface->textos().join("\n").toStdString();
    // DATEDIFF counts the month boundaries between the two dates, so 2 means that the new choice
    // reached the stored validity and not just the combo.
    EXPECT_EQ(id("SELECT DATEDIFF(MONTH, dtLocacao, dtValidade) FROM slvLocacao WHERE idLocacao = :id",
                 {{"id", locacao}}),
              2);
    EXPECT_EQ(id("SELECT cdLocacao FROM slvLocacao WHERE idLocacao = :id", {{"id", locacao}}),
              proximaLocacao);
    EXPECT_EQ(f.cbbMesesLocacao->currentText(), "2");

    // With an invoice the months are fixed.
    addRentalInvoice(connection(), locacao, QDate(2025, 3, 1));
    // The invoice was inserted behind the open form, so the months can only come up locked if the
    // form takes notice of the table again.
    clica(f, "tbtAltera");
    EXPECT_FALSE(f.cbbMesesLocacao->isEnabled());
}

// Renews the same rental four times. Each round launches one invoice, moves the forecast by a
// month and writes a numbered history line; from the second round on the form also suggests a
// sale, and after the fourth the button leaves the bar.
TEST_F(CadastroDeLocacao, RenovacoesAteAQuartaSugeremVendaAPartirDaSegunda)
{
    const int locacao = novaLocacao("SOL-0032");
    // One invoice is needed before the first round, since the renewal button is not on the bar
    // until a launch has been made.
    addRentalInvoice(connection(), locacao, QDate(2025, 3, 1));
    TfrmCadLocacao f;
    mostra(f);
    mostraLocacao(f, cdLocacao(locacao));
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(naBarra(f.btnRenovar));
        const size_t antes = interface->mensagens.size();
        clica(f, "btnRenovar");
        // Round 1 shows the launch message alone. Rounds 2 to 4 add the hint after it, with the
        // round's number in the text, and the order is part of the check.
        QStringList esperadas = {"Faturas Lançadas com Sucesso!"};
        if (n >= 2)
            esperadas << "Essa já é " + QString::number(n) +
                             "º renovação desse cliente, favor tentar efetuar a venda.";
        EXPECT_EQ(mensagensDesde(antes), esperadas);
        EXPECT_EQ(f.edtRenovacoes->Valor(), n);
        // Each round adds one link and one renewal, so the months worked out from them stay at 1:
        // in round 3 there are 4 links and 3 renewals.
        EXPECT_EQ(f.cbbMesesLocacao->currentText(), "1");
        EXPECT_EQ(id("SELECT COUNT(*) FROM slvHistorico WHERE idLocacao = :id AND dsHistorico = :texto",
                     {{"id", locacao}, {"texto", "RENOVAÇÃO DE LOCAÇÃO: " + QString::number(n)}}),
                  1);
    }
    EXPECT_FALSE(naBarra(f.btnRenovar));
    // The invoice added at the start plus one for each of the four renewals. The history counts 4
    // launches, because the first invoice was inserted by the helper and not by a launch.
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvFaturaLocacao WHERE idLocacao = :id", {{"id", locacao}}), 5);
    EXPECT_EQ(
        id("SELECT COUNT(*) FROM slvHistorico WHERE idLocacao = :id AND dsHistorico = 'FATURAS LANÇADAS'",
           {{"id", locacao}}),
        4);
    // The forecast moved a month per renewal; the validity stayed.
    const db::Dataset datas = connection().query(
        "SELECT dtValidade, dtPrevisaoDevolucao FROM slvLocacao WHERE idLocacao = :id", {{"id", locacao}});
    EXPECT_EQ(datas.value(0, "dtValidade").toDate(), QDate(2025, 4, 1));
    // From 01/04/2025 four renewals lead to 01/08/2025.
    EXPECT_EQ(datas.value(0, "dtPrevisaoDevolucao").toDate(), QDate(2025, 8, 1));
}

// The due date of a renewal is the server's day less 15 days, plus one month, in that order.
// Adding the month first gives other dates: 10/03/2025 would lead to 26/03 instead of 23/03.
TEST_F(CadastroDeLocacao, RenovacaoVenceUmMesDepoisDeQuinzeDiasAntesDoDiaDoServidor)
{
    // The cases work by moving the clock of the embedded engine in the middle of the test, which
    // does not reach a peer process already running.
    if (pelaRedeTds())
        GTEST_SKIP() << "the TDS peer's clock is fixed when it starts";
    // 10/03/2025 less 15 days is 23/02, and a month later 23/03. In the leap year 2024 the same
    // day leads back to 24/02 and on to 24/03. 31/03/2025 goes to 16/03 and then to 16/04.
    const struct
    {
        QDateTime servidor;
        QDate vencimento;
    } casos[] = {
        {QDateTime(QDate(2025, 3, 10), QTime(16, 45)), QDate(2025, 3, 23)},
        {QDateTime(QDate(2024, 3, 10), QTime(8, 0)), QDate(2024, 3, 24)},
        {QDateTime(QDate(2025, 3, 31), QTime(23, 59)), QDate(2025, 4, 16)},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.servidor.toString(Qt::ISODate).toStdString());
        // The clock is fixed before the rental is added and the form is built, so the whole row
        // happens on the server day under test.
        db::sqlite::engineClock().fix(caso.servidor);
        // The date in the item code, such as R-20250310, keeps the codes of the three rows apart.
        const int locacao = novaLocacao("R-" + caso.servidor.toString("yyyyMMdd"));
        addRentalInvoice(connection(), locacao, QDate(2024, 1, 1));
        TfrmCadLocacao f;
        mostra(f);
        mostraLocacao(f, cdLocacao(locacao));
        clica(f, "btnRenovar");
        // The newest invoice is found by its key and not by its due date, so the row read is the
        // one inserted by the renewal just made.
        const db::Dataset ultima = connection().query(
            "SELECT TOP 1 F.dtVencimento, F.cdReferencia FROM cntFatura F INNER JOIN slvFaturaLocacao FL "
            "ON FL.idFatura = F.idFatura WHERE FL.idLocacao = :id ORDER BY F.idFatura DESC",
            {{"id", locacao}});
        // The server's time of day must not carry over: 16:45 and 23:59 still give a due date at
        // midnight.
        EXPECT_EQ(ultima.value(0, "dtVencimento").toDateTime(), QDateTime(caso.vencimento, QTime(0, 0)));
        EXPECT_EQ(ultima.value(0, "cdReferencia").toString(), caso.vencimento.toString("MM/yyyy"));
    }
}

// A renewal changes the rental first and then launches an invoice. When the launch refuses, the
// count, forecast and history must read as they did before the click, so both parts have to be
// undone together.
TEST_F(CadastroDeLocacao, RenovacaoCujoLancamentoFalhaNaoDeixaRastro)
{
    const int locacao = novaLocacao("SOL-0033", 1);
    addRentalInvoice(connection(), locacao, QDate(2025, 3, 1));
    // The launch refuses from now on.
    connection().execute("DROP PROCEDURE dbo.spGeraFaturaLocacao");
    // The replacement keeps the parameter names, so the form's call still reaches it, and returns
    // -1, the value used for a refusal.
    connection().execute(
        "CREATE PROCEDURE dbo.spGeraFaturaLocacao @idFatura INT = NULL OUTPUT, @idLocacao INT = NULL, "
        "@qtFaturas INT = NULL, @Bonus INT = 0, @vlParcela DECIMAL(18,2) = NULL, "
        "@dtVencimento DATETIME = NULL, @nmLoginConectado VARCHAR(20) = NULL, "
        "@idFilialBaixa INT = NULL, @idPessoaBaixa INT = NULL, @Retorno INT = NULL OUTPUT "
        "AS BEGIN SET @Retorno = -1; RETURN @Retorno; END");
    TfrmCadLocacao f;
    mostra(f);
    mostraLocacao(f, cdLocacao(locacao));
    const size_t antes = interface->mensagens.size();
    clica(f, "btnRenovar");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Tentativa de Inserir falhou!"});
    // The rental began with one renewal and a forecast in April. A renewal kept by mistake would
    // show 2 and May.
    EXPECT_EQ(id("SELECT qtdRenovacoes FROM slvLocacao WHERE idLocacao = :id", {{"id", locacao}}), 1);
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvHistorico WHERE idLocacao = :id", {{"id", locacao}}), 0);
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvFaturaLocacao WHERE idLocacao = :id", {{"id", locacao}}), 1);
    EXPECT_EQ(
        id("SELECT MONTH(dtPrevisaoDevolucao) FROM slvLocacao WHERE idLocacao = :id", {{"id", locacao}}), 4);
}

// An invoice is painted red when it is unpaid and due today or earlier. The cases place one unpaid
// invoice on each side of that limit and one on it, with a paid overdue one as contrast.
TEST_F(CadastroDeLocacao, FaturasVencidasENaoPagasEmVermelho)
{
    const QDate hoje = fixedNow().date();
    const struct
    {
        QDate vencimento;
        bool paga;
        bool vermelha;
    } casos[] = {
        {hoje.addDays(-1), false, true},
        {hoje, false, true},
        {hoje.addDays(-1), true, false},
        {hoje.addDays(1), false, false},
    };
    const int locacao = novaLocacao("SOL-0034");
    for (const auto &caso : casos)
        addRentalInvoice(connection(), locacao, caso.vencimento, caso.paga ? fixedNow() : QDateTime(), 39.90);
    // A deleted invoice is not listed.
    addRentalInvoice(connection(), locacao, hoje.addDays(-30), {}, 0, true);
    TfrmCadLocacao f;
    mostra(f);
    mostraLocacao(f, cdLocacao(locacao));
    f.pgcDados->setCurrentWidget(f.tbsFaturas);
    // Five invoices were inserted and four are listed, because the last one is marked as deleted.
    ASSERT_EQ(f.lsvFaturas->topLevelItemCount(), 4);
    // The list is ordered by due date: yesterday (unpaid, paid), today, tomorrow.
    QList<bool> vermelhas;
    for (int i = 0; i < 4; ++i)
        vermelhas << (f.lsvFaturas->topLevelItem(i)->foreground(0).color() == QColor(Qt::red));
    QList<bool> esperadas;
    QList<std::pair<QDate, bool>> ordem;
    for (const auto &caso : casos)
        ordem << std::pair{caso.vencimento, caso.paga};
    // The sort has to be stable: two cases share yesterday's date, and keeping them in the order
    // they were inserted, unpaid before paid, is what matches them to the list's rows.
    std::stable_sort(ordem.begin(), ordem.end(), [](auto a, auto b) { return a.first < b.first; });
    for (const auto &[vencimento, paga] : ordem)
        esperadas << (!paga && vencimento <= hoje);
    EXPECT_EQ(vermelhas, esperadas);
    // Row 1 is the invoice paid yesterday, so its 39.90 shows in column 4 with the currency sign
    // and a decimal comma.
    EXPECT_EQ(f.lsvFaturas->topLevelItem(1)->text(4), QString("R$ 39,90"));
}

// Two desks compete for one wheelchair. The form chose it while it was free, so the refusal has to
// come from the procedure at the save, and the refused save must write neither a movement nor a
// rental.
TEST_F(CadastroDeLocacao, ItemLevadoEmOutroBalcaoRecusaSemEscrever)
{
    TfrmCadLocacao f;
    mostra(f);
    preencheLocacaoValida(f);
    // Another desk rents the same wheelchair meanwhile.
    addRental(connection(),
              {.idContrato = contrato, .idItemLocal = 1, .idPessoaSolicitante = maria, .idFilial = filial});
    // Puts the quantity back to 1, so stock alone would still allow the rental and the other
    // desk's open rental is what the save has to notice.
    connection().execute("UPDATE estItemLocal SET qtAtual = 1 WHERE idItemLocal = 1");
    // Counted after the other desk's rental, whose own movement would otherwise look like a trace
    // of the refused save.
    const int movimentos = id("SELECT COUNT(*) FROM estMovimento");
    const size_t antes = interface->mensagens.size();
    clica(f, "tbtGrava");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Tentativa de Inserir falhou!"});
    EXPECT_EQ(f.GetOp(), TOperacao::i);
    EXPECT_EQ(f.edtNmItem->text(), "CADEIRA DE RODAS / ALMOXARIFADO - FILIAL CENTRO");
    EXPECT_EQ(id("SELECT COUNT(*) FROM estMovimento"), movimentos);
    EXPECT_EQ(id("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = 1"), 1);
    EXPECT_EQ(qtdLocacoes(), locacoesDaDemonstracao + 1);
}

// Picks an address through the street register, opened as a secondary window, and checks that
// street and state are filled and the focus moves on to the number. Then it shows that the person
// pickers depend on a contract.
TEST_F(CadastroDeLocacao, ReservaEnderecoPeloCadastroDeLogradouros)
{
    const int rua = id("SELECT idLogradouro FROM tbgLogradouro WHERE nmLogradouro = 'AVENIDA GOIÁS'");
    bool flags = false;
    noDialogo["TfrmCadLogradouro"] = [&](QDialog &d) {
        auto &ruas = static_cast<TfrmCadLogradouro &>(d);
        flags = ruas.Secundaria && !ruas.Altera && ruas.isCadastroContrato;
        // The register hands its choice back through the shared local->Coringa, as text holding
        // the street's key, and the Ok result tells the form to use it. The script plays that part
        // here.
        local->Coringa = QString::number(rua);
        return int(ModalResult::Ok);
    };
    TfrmCadLocacao f;
    mostra(f);
    clica(f, "tbtInclui");
    f.pgcDados->setCurrentWidget(f.tbsSolicitante);
    clica(f, "BtnLogradouroReside");
    EXPECT_TRUE(flags);
    EXPECT_EQ(f.idLogradouro, rua);
    EXPECT_EQ(f.cmbLogradouro->currentText(), "AVENIDA GOIÁS");
    EXPECT_EQ(f.cmbEstado->currentText(), "GO");
    EXPECT_EQ(QApplication::focusWidget(), f.EdtNn);
    EXPECT_EQ(f.EdtNn->maxLength(), 5);

    // Without a contract the person pickers do not open.
    f.pgcDados->setCurrentWidget(f.tbsSolicitante);
    const size_t antes = interface->mensagens.size();
    clica(f, "btnPessoaUtiliza");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"O Contrato é Obrigatório!"});
    // The refusal also brings the main tab forward, where the missing contract has to be filled
    // in.
    EXPECT_EQ(f.pgcDados->currentWidget(), f.tbsPrincipal);
}

// The procedure itself re-checks what the form checked.
TEST_F(CadastroDeLocacao, InclusaoRecusadaPeloServidor)
{
    db::Connection &c = connection();
    const int suspenso = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10236");
    // This item is at more than one place, so MIN picks one of them. The procedure must refuse it
    // although the place passed is a single one.
    const int muleta = id("SELECT MIN(idItemLocal) FROM vwItemLocal WHERE cdTombamento = 'SOL-0005'");
    c.execute("INSERT INTO slvReserva (cdReserva, dtReserva, idItemLocal, cdStatus) "
              "VALUES (1, '2025-03-01', 1, 'CANCELADA')");
    // Read on the same connection directly after its insert, because the second insert replaces
    // the value.
    const int cancelada = id("SELECT SCOPE_IDENTITY()");
    c.execute("INSERT INTO slvReserva (cdReserva, dtReserva, idItemLocal, cdStatus) VALUES (2, '2025-03-01', "
              "1, 'ABERTA')");
    const int aberta = id("SELECT SCOPE_IDENTITY()");
    const struct
    {
        const char *caso;
        int idContrato, idItemLocal, idReserva, retorno;
    } casos[] = {
        {"contrato suspenso", suspenso, 1, 0, -1},  {"item em dois lugares", contrato, muleta, 0, -1},
        {"item locado", contrato, 2, 0, -1},        {"reserva cancelada", contrato, 1, cancelada, -1},
        {"reserva aberta", contrato, 1, aberta, 1},
    };
    // The accepted row must stay last: it takes the unit at place 1, which the suspended contract
    // and the cancelled reservation rows also use and have to find free.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        const int movimentos = id("SELECT COUNT(*) FROM estMovimento");
        // Calls the procedure with no form in between, so the return value is its own judgement: 1
        // for accepted, -1 for refused. A reservation of 0 stands for a rental made without one.
        const db::Dataset r =
            c.query("DECLARE @r INT, @id INT, @mov INT; "
                    "EXEC dbo.SPIslvMovLocacao2 @idMovimento = @mov OUTPUT, @vlMovimento = 39.90, "
                    "@idItemLocal = :item, "
                    "@idLocacao = @id OUTPUT, @dtLocacao = '2025-03-14', @idContrato = :contrato, "
                    "@idPessoaSolicitante = :pessoa, @idFilial = :filial, @idReserva = :reserva, @Retorno = "
                    "@r OUTPUT; "
                    "SELECT @r AS r, @id AS id",
                    {{"item", caso.idItemLocal},
                     {"contrato", caso.idContrato},
                     {"pessoa", maria},
                     {"filial", filial},
                     {"reserva", caso.idReserva}});
        EXPECT_EQ(r.value(0, "r").toInt(), caso.retorno);
        // A refused call must not leave a stock movement behind; the accepted one adds exactly
        // one.
        EXPECT_EQ(id("SELECT COUNT(*) FROM estMovimento"), movimentos + (caso.retorno == 1 ? 1 : 0));
    }
    const auto status = [&](int reserva) {
        return c.query("SELECT cdStatus FROM slvReserva WHERE idReserva = :id", {{"id", reserva}})
            .value(0, 0)
            .toString();
    };
    // The accepted rental closes its reservation, while the refused one stays as it was.
    EXPECT_EQ(status(aberta), "CONCLUÍDA");
    EXPECT_EQ(status(cancelada), "CANCELADA");
    EXPECT_EQ(id("SELECT cdLocacao FROM slvLocacao WHERE idReserva = :r", {{"r", aberta}}), proximaLocacao);
    EXPECT_EQ(id("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = 1"), 0);
}

// The procedure accepts a renewal only when it is the next in count. For the rental with 2
// renewals, passing 2 or 4 is refused and 3 is accepted. A rental without invoices, a returned one
// and a fifth renewal are refused too.
TEST_F(CadastroDeLocacao, RenovacaoRecusadaPeloServidor)
{
    db::Connection &c = connection();
    const int semFaturas = novaLocacao("SOL-0040");
    const int devolvida = novaLocacao("SOL-0041");
    addRentalInvoice(c, devolvida, QDate(2025, 3, 1));
    c.execute("UPDATE slvLocacao SET dtDevolucao = '2025-03-10' WHERE idLocacao = :id", {{"id", devolvida}});
    const int aberta = novaLocacao("SOL-0042", 2);
    addRentalInvoice(c, aberta, QDate(2025, 3, 1));
    const int quarta = novaLocacao("SOL-0043", 4);
    addRentalInvoice(c, quarta, QDate(2025, 3, 1));
    const struct
    {
        const char *caso;
        int idLocacao, qtdRenovacoes, retorno;
    } casos[] = {
        {"sem faturas", semFaturas, 1, -1},   {"devolvida", devolvida, 1, -1},
        {"contagem repetida", aberta, 2, -1}, {"contagem pulada", aberta, 4, -1},
        {"quinta renovação", quarta, 5, -1},  {"a seguinte", aberta, 3, 1},
    };
    // The one accepted row comes last because it raises the count from 2 to 3, and the repeated
    // and skipped rows for the same rental are written against 2.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        const db::Dataset r = c.query("DECLARE @r INT; EXEC dbo.SPUslvLocacaoRenovacao @idLocacao = :id, "
                                      "@qtdRenovacoes = :n, @Retorno = @r OUTPUT; SELECT @r AS r",
                                      {{"id", caso.idLocacao}, {"n", caso.qtdRenovacoes}});
        EXPECT_EQ(r.value(0, "r").toInt(), caso.retorno);
    }
    EXPECT_EQ(id("SELECT qtdRenovacoes FROM slvLocacao WHERE idLocacao = :id", {{"id", aberta}}), 3);
    // Both rentals were added with no renewal count, so a refusal that still wrote something would
    // show up here as a value that is not NULL.
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvLocacao WHERE qtdRenovacoes IS NOT NULL AND idLocacao IN (:a, :b)",
                 {{"a", semFaturas}, {"b", devolvida}}),
              0);

    // From the register, a refused renewal says so, shows the rental again and changes nothing.
    TfrmCadLocacao f;
    mostra(f);
    mostraLocacao(f, cdLocacao(devolvida));
    const size_t antes = interface->mensagens.size();
    clica(f, "btnRenovar");
    EXPECT_EQ(
        mensagensDesde(antes),
        QStringList{"A renovação não foi feita: esta locação foi renovada ou alterada em outra janela ou "
                    "estação. Os dados da locação foram atualizados."});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvFaturaLocacao WHERE idLocacao = :id", {{"id", devolvida}}), 1);
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvHistorico WHERE idLocacao = :id", {{"id", devolvida}}), 0);
}

// ---------------------------------------------------------------- delete, exclusion request, notes

namespace {

// Expected message texts, compared character by character. Their spelling and the \r line breaks
// have to match what the form shows, so change them only together with the form.
const char *const kExisteFaturaPaga =
    "Existem Faturas Lançadas e Pagas Para esta Locação!\r"
    "Se for o Caso Estornar e Excluir as Faturas da Locação para Exclusão da "
    "Locação!";
const char *const kPedidoComFaturaPaga =
    "Já Existe Faturas Pagas Para esta Locação. Para solicitação de "
    "Exclusão, Deve se solicitar o Estorno da Fatura e fazer a solicitação "
    "de Exclusão!";
const char *const kPedidoPendente = "Já Existe uma Solicitação Pendente Para a Locação Selecionada!";
const char *const kPedidoDeDevolvida =
    "Não se Pode Solicitar uma exclusão de Locação que já se encontra Devolvida!";
const char *const kPedidoCadastrado =
    "Solicitação Cadastrada com Sucesso!\rNo Aguardo do Gerente Rudavozadoz para Deferir ou Indeferir!\r"
    "Caso não seja Aceita a Exclusão. O Motivo da Rejeição pode ser visto no menu 'Acompanhemento de "
    "Exclusão' no Botão Solicitação";

} // namespace

// Shows that deleting and asking for a deletion follow different rules. A paid invoice of value 0
// blocks the request but not the delete, while one paid above 0 blocks both. Deleted invoices
// count for neither.
TEST_F(CadastroDeLocacao, ExclusaoDiretaOuPedidoConformeFaturasPedidosEDevolucao)
{
    {
        // The request, its follow-up and the notes need their codes; the delete needs none.
        TfrmCadLocacao semCodigos;
        mostra(semCodigos);
        EXPECT_FALSE(semCodigos.MenuItem2->isEnabled());
        EXPECT_FALSE(semCodigos.MenuItem3->isEnabled());
        EXPECT_FALSE(semCodigos.btnIncluirHistoricoCobranca->isEnabled());
        EXPECT_TRUE(semCodigos.tbtExclui->isEnabled());
    }
    local->Permissoes << "10031";
    db::Connection &c = connection();
    const int admin = local->idUsuario;
    // Inserts a request directly with status 1, the pending one, so a case can begin with a
    // request that the form itself might refuse to record.
    const auto pedidoPendente = [&](int locacao) {
        c.execute(
            "INSERT INTO slvSolicitacao (idLocacao, idUsuarioSolicita, dtSolicitacao, dsMotivo, idStatus) "
            "VALUES (:l, :u, '2025-03-10', 'LANÇADA EM DUPLICIDADE', 1)",
            {{"l", locacao}, {"u", admin}});
    };
    const struct
    {
        const char *caso;
        const char *tombamento;
        std::function<void(int)> prepara;
        // Where several reasons apply, this is the one that must win. The returned rental also has
        // a paid invoice and a pending request, and still the message about the return comes
        // first.
        const char *recusaDoPedido;
        bool excluida;
    } casos[] = {
        {"fatura paga com valor 0", "SOL-0050",
         [&](int l) { addRentalInvoice(c, l, QDate(2025, 3, 1), fixedNow(), 0); }, kPedidoComFaturaPaga,
         true},
        {"fatura paga acima de 0", "SOL-0051",
         [&](int l) { addRentalInvoice(c, l, QDate(2025, 3, 1), fixedNow(), 39.90); }, kPedidoComFaturaPaga,
         false},
        {"fatura paga e excluída", "SOL-0052",
         [&](int l) {
             // The last argument marks the paid invoice as deleted, which leaves the pending
             // request as the reason to refuse the new one.
             addRentalInvoice(c, l, QDate(2025, 3, 1), fixedNow(), 39.90, true);
             pedidoPendente(l);
         },
         kPedidoPendente, true},
        {"devolvida", "SOL-0053",
         [&](int l) {
             addRentalInvoice(c, l, QDate(2025, 3, 1), fixedNow(), 39.90);
             pedidoPendente(l);
             c.execute("UPDATE slvLocacao SET dtDevolucao = '2025-03-10' WHERE idLocacao = :id", {{"id", l}});
         },
         kPedidoDeDevolvida, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        const int locacao = novaLocacao(caso.tombamento);
        // Each case also gets an unpaid invoice, so a successful delete can be checked for what it
        // does to invoices still open.
        const int emAberto = addRentalInvoice(c, locacao, QDate(2025, 4, 1));
        caso.prepara(locacao);
        // The place is read now because the way to it runs through the rental's row, which a
        // successful delete removes.
        const int item = id("SELECT M.idItemLocal FROM slvLocacao L INNER JOIN estMovimento M "
                            "ON M.idMovimento = L.idMovimento WHERE L.idLocacao = :id",
                            {{"id", locacao}});
        const int pedidos = id("SELECT COUNT(*) FROM slvSolicitacao");
        const int pedidosDaLocacao =
            id("SELECT COUNT(*) FROM slvSolicitacao WHERE idLocacao = :id", {{"id", locacao}});
        TfrmCadLocacao f;
        mostra(f);
        mostraLocacao(f, cdLocacao(locacao));
        EXPECT_EQ(f.tbtExclui->text(), "S&olicitação");
        // With this mode a click on the button itself deletes, and the small arrow opens the menu
        // with the request and its follow-up.
        EXPECT_EQ(f.tbtExclui->popupMode(), QToolButton::MenuButtonPopup);

        size_t antes = interface->mensagens.size();
        f.MenuItem2->trigger();
        ASSERT_EQ(mensagensDesde(antes), QStringList{caso.recusaDoPedido});
        EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
        EXPECT_EQ(id("SELECT COUNT(*) FROM slvSolicitacao"), pedidos);

        antes = interface->mensagens.size();
        // The answer to the confirmation is queued first, since the question comes up inside the
        // click.
        interface->respostas.push_back(ModalResult::Yes);
        clica(f, "tbtExclui");
        const auto existe = [&](const char *sql) { return id(sql, {{"id", locacao}}); };
        if (!caso.excluida) {
            EXPECT_EQ(mensagensDesde(antes), QStringList{kExisteFaturaPaga});
            EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Informacao);
            // A refused delete never asks for confirmation, so the queued Yes is still there. It
            // is removed to keep it from answering a question in a later case.
            interface->respostas.clear();
            EXPECT_EQ(existe("SELECT COUNT(*) FROM slvLocacao WHERE idLocacao = :id"), 1);
            continue;
        }
        EXPECT_EQ(mensagensDesde(antes), QStringList{"Deseja realmente excluir este cadastro?"});
        EXPECT_EQ(existe("SELECT COUNT(*) FROM slvLocacao WHERE idLocacao = :id"), 0);
        EXPECT_EQ(existe("SELECT COUNT(*) FROM slvFaturaLocacao WHERE idLocacao = :id"), 0);
        // The open invoice's row stays and is flagged as deleted; only its link to the rental is
        // gone.
        EXPECT_EQ(id("SELECT flExcluida FROM cntFatura WHERE idFatura = :f", {{"f", emAberto}}), 1);
        // The delete gives the unit back to its place and records that as a movement of type 2,
        // where the rental itself had written type 1.
        EXPECT_EQ(id("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = :i", {{"i", item}}), 1);
        EXPECT_EQ(id("SELECT COUNT(*) FROM estMovimento WHERE idItemLocal = :i AND idTipoMovimento = 2",
                     {{"i", item}}),
                  1);
        EXPECT_EQ(
            c.query("SELECT nmLoginExclusao FROM slvLocacaoExcluida WHERE idLocacao = :id", {{"id", locacao}})
                .value(0, 0)
                .toString(),
            "admin");
        // A request outlives the rental, with its key.
        EXPECT_EQ(existe("SELECT COUNT(*) FROM slvSolicitacao WHERE idLocacao = :id"), pedidosDaLocacao);
        EXPECT_EQ(colunaDaLista(f, "cdLocacao"), QStringList());
    }
}

// Asks for a deletion four times on one form, with a different answer to the prompt each time, and
// checks that only a real reason writes the request and its history line. The second half repeats
// the refusals against the procedure.
TEST_F(CadastroDeLocacao, PedidoDeExclusaoPedeOMotivoEGravaPedidoEHistoricoJuntos)
{
    local->Permissoes << "10031"
                      << "107051006";
    const int locacao = novaLocacao("SOL-0060");
    TfrmCadLocacao f;
    mostra(f);
    mostraLocacao(f, cdLocacao(locacao));
    // Cancel, OK with nothing, OK with blanks, then a reason.
    std::deque<std::optional<QString>> respostas = {std::nullopt, QString(), QString("   "),
                                                    QString("CONTRATO ERRADO")};
    // The prompt for the reason is a plain QDialog without a class of its own, hence this key.
    // Each opening takes one answer from the queue, so the number of calls to pedido() has to
    // match the four answers.
    noDialogo["QDialog"] = [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Incluir Solicitação de Exclusão");
        const auto rotulos = d.findChildren<QLabel *>();
        EXPECT_TRUE(!rotulos.isEmpty() && rotulos.front()->text() == "Digite o Motivo da Solicitação:");
        const std::optional<QString> resposta = respostas.front();
        respostas.pop_front();
        // An answer without a value means the Cancel button. It differs from OK without a reason:
        // cancelling ends quietly, while OK brings up the message.
        if (!resposta) {
            clica(d, "btnCancelar");
        } else {
            digita(controle<QLineEdit>(d, "edtValor"), *resposta);
            clica(d, "btnOK");
        }
        return d.result();
    };
    const auto pedido = [&] {
        const size_t antes = interface->mensagens.size();
        f.MenuItem2->trigger();
        return mensagensDesde(antes);
    };
    const QString obrigatorio = "O motivo da Solicitação é Obrigatória!";
    EXPECT_EQ(pedido(), QStringList());
    EXPECT_EQ(pedido(), QStringList{obrigatorio});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    EXPECT_EQ(pedido(), QStringList{obrigatorio});
    // Counted after the three attempts without a reason and before the good one, so an early write
    // cannot hide behind the row expected later.
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvSolicitacao WHERE idLocacao = :id", {{"id", locacao}}), 0);
    EXPECT_EQ(pedido(), QStringList{kPedidoCadastrado});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Informacao);

    const db::Dataset gravado =
        connection().query("SELECT idStatus, dtAtendida, dsMotivo, idUsuarioSolicita, dtSolicitacao "
                           "FROM slvSolicitacao WHERE idLocacao = :id",
                           {{"id", locacao}});
    ASSERT_EQ(gravado.rowCount(), 1);
    // A fresh request is pending: status 1 and no date of attendance. Its own date is the server's
    // full date and time, not just the day.
    EXPECT_EQ(gravado.value(0, "idStatus").toInt(), 1);
    EXPECT_TRUE(gravado.value(0, "dtAtendida").isNull());
    EXPECT_EQ(gravado.value(0, "dsMotivo").toString(), "CONTRATO ERRADO");
    EXPECT_EQ(gravado.value(0, "idUsuarioSolicita").toInt(), local->idUsuario);
    EXPECT_EQ(gravado.value(0, "dtSolicitacao").toDateTime(), fixedNow());
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvHistorico WHERE idLocacao = :id AND dsHistorico = 'SOLICITAÇÃO DE "
                 "EXCLUSÃO'",
                 {{"id", locacao}}),
              1);

    // The procedure checks again what the form checked: a second pending request, a paid invoice, a
    // returned rental; each raises and writes nothing.
    db::Connection &c = connection();
    const auto pede = [&](int l) {
        c.execute("DECLARE @id INT, @r INT; EXEC dbo.SPIslvSolicitacao @idSolicitacao = @id OUTPUT, "
                  "@idUsuarioSolicita = :u, @dtSolicitacao = '2025-03-14', @dsMotivo = 'DE NOVO', "
                  "@idLocacao = :l, @idVenda = NULL, @Retorno = @r OUTPUT",
                  {{"u", local->idUsuario}, {"l", l}});
    };
    const int paga = novaLocacao("SOL-0061");
    addRentalInvoice(c, paga, QDate(2025, 3, 1), fixedNow(), 0);
    const int devolvida = novaLocacao("SOL-0062");
    c.execute("UPDATE slvLocacao SET dtDevolucao = '2025-03-14' WHERE idLocacao = :id", {{"id", devolvida}});
    const int pedidos = id("SELECT COUNT(*) FROM slvSolicitacao");
    // The first rental has been holding the pending request since the form recorded it above. The
    // second has an invoice paid with value 0, which the procedure counts as paid just as the form
    // does.
    for (const int l : {locacao, paga, devolvida}) {
        SCOPED_TRACE(l);
        EXPECT_THROW(pede(l), std::exception);
    }
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvSolicitacao"), pedidos);
}

// The follow-up opens its window only for a request that was answered with a reason; otherwise a
// message says that there is none or that it is still pending. With two answers on the same
// rental, the later one is shown.
TEST_F(CadastroDeLocacao, AcompanhamentoMostraARespostaDoUltimoPedidoAtendido)
{
    local->Permissoes << "10031"
                      << "107051006";
    db::Connection &c = connection();
    const int admin = local->idUsuario;
    // Without a date the request is written as pending, with status 1 and no attendant. With a
    // date it gets status 2 and this user as the attendant.
    const auto pedido = [&](int locacao, const char *atendida, const db::Value &resposta) {
        c.execute(
            "INSERT INTO slvSolicitacao (idLocacao, idUsuarioSolicita, dtSolicitacao, dsMotivo, idStatus, "
            "idUsuarioAtende, dtAtendida, dsAtendimento) VALUES (:l, :u, '2025-03-01', 'ENGANO', :s, :a, "
            ":dt, :r)",
            {{"l", locacao},
             {"u", admin},
             {"s", atendida ? 2 : 1},
             {"a", atendida ? db::Value(admin) : db::Value()},
             {"dt", atendida ? db::Value(QString(atendida)) : db::Value()},
             {"r", resposta}});
    };
    const int semPedido = novaLocacao("SOL-0070");
    const int pendente = novaLocacao("SOL-0071");
    pedido(pendente, nullptr, db::Value());
    const int semMotivo = novaLocacao("SOL-0072");
    pedido(semMotivo, "2025-03-02", QString(""));
    const int recusada = novaLocacao("SOL-0073");
    pedido(recusada, "2025-03-02", QString("PRIMEIRA RECUSA"));
    // The second refusal is ten days later than the first and has blanks around its text, so the
    // checks at the end can tell which answer was shown and that the blanks were trimmed.
    pedido(recusada, "2025-03-12 16:40", QString("  CLIENTE USOU O ITEM  "));

    QString data, atendente, motivo;
    int chave = 0;
    bool locacaoMarcada = false;
    // Copies the window's fields out and closes it with its own button. Only the last case opens
    // the window, so the values checked after the loop belong to that one.
    noDialogo["TfrmExibeSolicitacao"] = [&](QDialog &d) {
        auto &exibe = static_cast<TfrmExibeSolicitacao &>(d);
        EXPECT_EQ(d.windowTitle(), "Solicitação de Exclusão");
        EXPECT_FALSE(exibe.edtIndeferir->isEnabled());
        chave = exibe.id;
        locacaoMarcada = exibe.Locacao;
        data = exibe.EdtDtOS->text();
        atendente = exibe.edtAtendente->text();
        motivo = exibe.edtIndeferir->toPlainText();
        clica(d, "btnVoltar");
        return d.result();
    };
    TfrmCadLocacao f;
    mostra(f);
    const struct
    {
        int locacao;
        QStringList mensagens;
    } casos[] = {
        {semPedido, {"Não Existe uma Solicitação Pendente Para a Locação Selecionada!"}},
        {pendente, {"Solicitação Ainda Pendente!"}},
        {semMotivo, {"Solicitação Ainda Pendente!"}},
        {recusada, {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.locacao);
        mostraLocacao(f, cdLocacao(caso.locacao));
        const size_t antes = interface->mensagens.size();
        f.MenuItem3->trigger();
        EXPECT_EQ(mensagensDesde(antes), caso.mensagens);
    }
    // The window receives the rental's key and a mark that it is a rental, not the key of the
    // request. Had it never opened, the key would still be 0.
    EXPECT_EQ(chave, recusada);
    EXPECT_TRUE(locacaoMarcada);
    // The answer was stored with the time 16:40; the window shows the day alone.
    EXPECT_EQ(data, "12/03/2025");
    EXPECT_EQ(atendente, "MARIANA COSTA DE OLIVEIRA");
    EXPECT_EQ(motivo, "CLIENTE USOU O ITEM");
}

// Reads the collection notes newest first and adds one through the dialog. It also checks whose
// clock dates the note, that the list is read again even after a cancelled dialog, and that the
// same dialog can serve a sale.
TEST_F(CadastroDeLocacao, HistoricoDeCobrancaMaisRecentePrimeiroEInclusaoPeloDialogo)
{
    local->Permissoes << "10031"
                      << "107051006";
    db::Connection &c = connection();
    const int locacao = novaLocacao("SOL-0080");
    const auto nota = [&](const char *quando, const char *textoDaNota) {
        c.execute("INSERT INTO slvHistoricoCobranca (dtHistoricoCobranca, dsHistoricoCobranca, idUsuario, "
                  "idLocacao) VALUES (:dt, :t, :u, :l)",
                  {{"dt", quando}, {"t", textoDaNota}, {"u", local->idUsuario}, {"l", locacao}});
    };
    nota("2025-03-01 10:00", "LIGOU, NÃO ATENDEU");
    nota("2025-03-05 09:00", "PROMETEU PAGAR");
    // The dialog shows the working clock's day; the note takes the server's time.
    local->dtServidor = QDateTime(QDate(2025, 3, 13), QTime(8, 0));
    TfrmCadLocacao f;
    mostra(f);
    mostraLocacao(f, cdLocacao(locacao));
    f.pgcDados->setCurrentWidget(f.tbsHistoricoCobranca);
    // Joins a row's four columns with bars, so date, text, login and name are compared as one
    // string and a failure prints the whole row.
    const auto linhas = [&] {
        QStringList textos;
        for (int i = 0; i < f.lvHistoricoCobranca->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = f.lvHistoricoCobranca->topLevelItem(i);
            textos << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join("|");
        }
        return textos;
    };
    EXPECT_EQ(f.pgcDados->tabText(f.pgcDados->indexOf(f.tbsHistoricoCobranca)), "Histórico de Cobrança");
    // The notes were inserted oldest first, so this order must come from the list itself.
    EXPECT_EQ(linhas(), (QStringList{"05/03/2025|PROMETEU PAGAR|admin|MARIANA COSTA DE OLIVEIRA",
                                     "01/03/2025|LIGOU, NÃO ATENDEU|admin|MARIANA COSTA DE OLIVEIRA"}));

    QStringList vistas;
    // Saves twice in one opening. The first try has no text, so it brings up the message and
    // leaves the dialog open; the second passes with three blanks, since this check refuses a
    // missing text but not a blank one.
    noDialogo["TfrmCadHistoricoCobranca"] = [&](QDialog &d) {
        auto &dialogo = static_cast<TfrmCadHistoricoCobranca &>(d);
        EXPECT_EQ(d.windowTitle(), "Cadasto Historico de Cobranca");
        EXPECT_EQ(dialogo.idChaveRegistro, locacao);
        EXPECT_TRUE(dialogo.flLocacao);
        EXPECT_EQ(dialogo.edtData->text(), "13/03/2025");
        const size_t antes = interface->mensagens.size();
        clica(d, "btnSalvar");
        vistas << mensagensDesde(antes);
        EXPECT_TRUE(d.isVisible());
        dialogo.mmoDsHistorico->setPlainText("   ");
        clica(d, "btnSalvar");
        return d.result();
    };
    clica(f, "btnIncluirHistoricoCobranca");
    EXPECT_EQ(vistas, QStringList{"Texto do Histórico não pode estar vazio!"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Informacao);
    EXPECT_EQ(linhas().size(), 3);
    // The new note carries 14/03, the server's day, although the dialog showed 13/03. Being the
    // newest, it also comes first.
    EXPECT_EQ(linhas().front(), "14/03/2025|   |admin|MARIANA COSTA DE OLIVEIRA");
    saveSnapshot(f, "frmCadLocacao_historicoCobranca");
    EXPECT_EQ(c.query("SELECT dtHistoricoCobranca FROM slvHistoricoCobranca WHERE idLocacao = :l AND "
                      "dsHistoricoCobranca = '   ' AND idVenda IS NULL",
                      {{"l", locacao}})
                  .value(0, 0)
                  .toDateTime(),
              fixedNow());

    // Closed without saving, the list is still read again.
    nota("2025-03-06 09:00", "OUTRA MESA");
    noDialogo["TfrmCadHistoricoCobranca"] = [](QDialog &) { return int(ModalResult::Cancel); };
    clica(f, "btnIncluirHistoricoCobranca");
    // Two notes at the start, one from the dialog and one from the other desk, which appears
    // although this dialog was cancelled.
    EXPECT_EQ(linhas().size(), 4);

    // A sale's note goes to idVenda.
    const int venda = addSale(c, {.idContrato = contrato, .idPessoaCompra = maria, .idFilial = filial});
    TfrmCadHistoricoCobranca daVenda;
    // The key and the flag have to be set before saving: together they decide whether the note is
    // written to idLocacao or idVenda. Here the test does what the calling form would do.
    daVenda.idChaveRegistro = venda;
    daVenda.flLocacao = false;
    daVenda.show();
    daVenda.mmoDsHistorico->setPlainText(QString(300, 'A'));
    // The field cuts 300 typed characters to 250, and the same length is found in the table, so
    // the save does not shorten the text any further.
    EXPECT_EQ(daVenda.mmoDsHistorico->toPlainText().size(), 250);
    clica(daVenda, "btnSalvar");
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvHistoricoCobranca WHERE idVenda = :v AND idLocacao IS NULL "
                 "AND LEN(dsHistoricoCobranca) = 250",
                 {{"v", venda}}),
              1);
}

// A contract that rented an item within the last 365 days needs the earlier rental released before
// it can rent the item again. After the release, the same filled form saves without being typed
// anew.
TEST_F(CadastroDeLocacao, SegundaLocacaoDoItemNoAnoEsperaALiberacao)
{
    db::Connection &c = connection();
    // The free wheelchair SOL-0001, rented by contract 10231 on 10/01/2025 and returned.
    const int primeira = addRental(c, {.idContrato = contrato,
                                       .idItemLocal = 1,
                                       .idPessoaSolicitante = maria,
                                       .idFilial = filial,
                                       .dtLocacao = QDate(2025, 1, 10),
                                       .dtDevolucao = QDate(2025, 2, 10)});
    // The rental was returned and the unit is back, so the item can be chosen. From 10/01 to
    // 14/03/2025 there are 63 days, well within 365, and that leaves the waiting period as the
    // reason to refuse.
    c.execute("UPDATE estItemLocal SET qtAtual = 1 WHERE idItemLocal = 1");
    TfrmCadLocacao f;
    mostra(f);
    preencheLocacaoValida(f);
    size_t antes = interface->mensagens.size();
    clica(f, "tbtGrava");
    EXPECT_EQ(
        mensagensDesde(antes),
        QStringList{"Aconteceu um erro ao tentar gravar: \r\rO contrato já locou este item nos últimos 365 "
                    "dias. A locação anterior precisa ser liberada (Liberar Locação)."});
    EXPECT_EQ(f.GetOp(), TOperacao::i);
    EXPECT_EQ(f.edtNmItem->text(), "CADEIRA DE RODAS / ALMOXARIFADO - FILIAL CENTRO");
    EXPECT_EQ(qtdLocacoes(), locacoesDaDemonstracao + 1);
    EXPECT_EQ(id("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = 1"), 1);

    c.execute("EXEC dbo.SPLiberaLocacao @idLocacao = :id", {{"id", primeira}});
    antes = interface->mensagens.size();
    clica(f, "tbtGrava");
    EXPECT_EQ(mensagensDesde(antes), QStringList());
    EXPECT_EQ(f.GetOp(), TOperacao::b);
    // One rental came from the helper and one from this second save; the refused first save added
    // none.
    EXPECT_EQ(qtdLocacoes(), locacoesDaDemonstracao + 2);
}

// A receipt needs ticked invoices that are paid, and the payment booklet needs at least one
// invoice. What was printed is read from the recorded reports and from the rental's history.
TEST_F(CadastroDeLocacao, ImprimirReciboSoDasMarcadasPagasECarneSoComFaturas)
{
    local->Permissoes << "1012"
                      << "10025"
                      << "1017";
    const int locacao = novaLocacao("SOL-0035");
    const QDate hoje = fixedNow().date();
    // The list follows the due dates, so these become rows 0, 1 and 2, with the unpaid one in the
    // middle. The ticks below rely on those positions.
    addRentalInvoice(connection(), locacao, hoje.addMonths(-2), fixedNow(), 39.90);
    addRentalInvoice(connection(), locacao, hoje.addMonths(-1), {});
    addRentalInvoice(connection(), locacao, hoje, fixedNow(), 39.90);
    const int semFatura = novaLocacao("SOL-0036");
    TfrmCadLocacao f;
    mostra(f);
    QAction *recibo = f.findChild<QAction *>("Recibo1");
    QAction *carne = f.findChild<QAction *>("CarndeLocao1");
    ASSERT_TRUE(recibo && carne && f.findChild<QAction *>("ContratodeLocao1"));
    EXPECT_EQ(f.tbtImprimir->menu(), f.PopImprimir);

    mostraLocacao(f, cdLocacao(semFatura));
    size_t antes = interface->mensagens.size();
    carne->trigger();
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Não Existe Faturas Lançadas Para Essa Locação!"});

    // Back to the list tab, so the next rental is searched from there and its data is loaded
    // afresh when the data tab opens again.
    f.PGC->setCurrentWidget(f.tbsLista);
    mostraLocacao(f, cdLocacao(locacao));
    f.pgcDados->setCurrentWidget(f.tbsFaturas);
    ASSERT_EQ(f.lsvFaturas->topLevelItemCount(), 3);
    // Only the open invoice ticked: nothing to receipt.
    f.lsvFaturas->topLevelItem(1)->setCheckState(0, Qt::Checked);
    antes = interface->mensagens.size();
    recibo->trigger();
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Selecione as Faturas que Deseja Gerar o Recibo!"});
    // Neither the refused booklet nor the refused receipt may have produced a report, so the two
    // counted below come from the calls that follow.
    EXPECT_TRUE(interface->relatorios.empty());
    // The unpaid row stays ticked next to the two paid ones. It must not keep the receipt from
    // being printed once there are paid invoices among the ticked.
    for (int i : {0, 2})
        f.lsvFaturas->topLevelItem(i)->setCheckState(0, Qt::Checked);
    recibo->trigger();
    carne->trigger();
    ASSERT_EQ(interface->relatorios.size(), 2u);
    const QStringList historico = rentalHistory(connection(), cdLocacao(locacao));
    // Just the last two history lines are compared, in the order of printing, so lines written
    // earlier for this rental do not matter.
    EXPECT_EQ(historico.mid(historico.size() - 2),
              (QStringList{"IMPRESSÃO DE RECIBO", "IMPRESSÃO DE CARNÊ"}));
}
