/*
 * Opens the real main window on a copy of the demo database and checks login, permissions, menus,
 * child windows, reminders, restart and version installs by what the user would see. A test calls
 * the fixture's abre(), and the window's constructor runs the login through a stubbed dialog, so
 * whatever steers that login must be set before the call. Messages, modal dialogs, started
 * processes and the exit code go through one scripted interface: answers are queued there first,
 * an item is triggered by its object name, and the records are read afterwards. The database copy
 * and the engine clock are given the same fixed instant, which the date expectations rely on.
 */
#include "app/Startup.h"
#include "app/ufrmPrincipal.h"
#include "data/uDM.h"
#include "db/sqlite/Embedded.h"
#include "login/ufrmProtocolosConcluidosOuRejeitados.h"
#include "services/uLocal.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/InterfaceRoteirizada.h"
#include "tests/support/JanelaDaDemonstracao.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TdsPeer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class TfrmFilho : public QDialog
{
    Q_OBJECT
};

// The test framework builds a new fixture for each test, so the login count, the recorded messages
// and the database copy do not carry over from one test to the next.
struct JanelaPrincipal : ::testing::Test
{
    // Handed to openDemoCopy together with the connection. It is declared before dm because
    // members are destroyed in reverse order: the data module and its connection go first, while
    // the peer still exists.
    std::unique_ptr<testsupport::TdsPeer> peer;
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    // Shared with the window, so the test can go on reading the records and changing the answers
    // while the window uses the same object.
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    // Counts each run of the login dialog, refused ones included.
    int logins = 0;
    // Read when the dialog runs, not when it is built, so it must be set before abre() to refuse
    // the first login.
    bool aceitaLogin = true;
    // Also read at each login: changing it between two logins switches the user without opening
    // another window.
    QString loginDoUsuario = "admin";
    std::vector<ParametrosDeLogin> parametrosRecebidos;

    // The window reads the database while it is being constructed, so the connection, DM and the
    // clock all have to be ready before a test calls abre().
    JanelaPrincipal()
    {
        app::configureApplication(*qApp);
        // One value serves both the demo data and the engine clock. With two different instants
        // the reminder limits and the clock adjustment expected after a login would no longer
        // agree with the data.
        const QDateTime agora(QDate(2026, 12, 19), QTime(10, 0));
        testsupport::openDemoCopy(dm->ADOConnection1, peer, agora);
        // A plain pointer to the module that dm owns; the destructor has to clear it again.
        DM = dm.get();
        db::sqlite::engineClock().fix(agora);
    }
    // The body runs before the members are destroyed, so DM is cleared while the module still
    // exists and never points to a dead one. Releasing the clock keeps the fixed time from
    // reaching tests that run later in the same process.
    ~JanelaPrincipal() override
    {
        DM = nullptr;
        db::sqlite::engineClock().release();
    }

    // Stands in for the login dialog and the login checks: the user of that login logs in.
    TfrmPrincipal::DialogoDeLogin dialogo()
    {
        // The returned function holds the fixture by its this pointer, so a window that keeps it
        // must not outlive the fixture. Windows are locals of the test bodies, which end first.
        return [this](const ParametrosDeLogin &p) {
            ++logins;
            parametrosRecebidos.push_back(p);
            // Decided after the count and the parameters are stored, so a refused login can be
            // examined as well.
            if (!aceitaLogin)
                return false;
            testsupport::entraComoUsuario(loginDoUsuario);
            return true;
        };
    }

    // By the time this returns, the login has already run inside the constructor. The default
    // argument list is empty, so the login then gets nothing from a command line.
    std::unique_ptr<TfrmPrincipal> abre(const QStringList &argumentos = {})
    {
        // The last argument is the password dialog, replaced here by a function that does nothing.
        auto janela = std::make_unique<TfrmPrincipal>(argumentos, interface, dialogo(), [] {});
        janela->show();
        return janela;
    }

    // Gives null when no child has that name and type, so a misspelt name ends in a null
    // dereference where the caller does not check.
    template <class T> T *item(QWidget &janela, const char *nome) { return janela.findChild<T *>(nome); }
};

} // namespace

TEST_F(JanelaPrincipal, LoginPreencheRotulosBarraDeStatusEPermissoes)
{
    // The first entry takes the place of the program name. Login appears twice on purpose, to show
    // which of the two wins.
    auto janela = abre({"programa", "Login=admin", "Filial=2", "Senha=x", "Login=outro"});
    // Checked with ASSERT because the next lines index the vector, which would be out of range if
    // no login had run.
    ASSERT_EQ(parametrosRecebidos.size(), 1u);
    EXPECT_EQ(parametrosRecebidos[0].Login, "outro"); // a later argument replaces an earlier one
    EXPECT_EQ(parametrosRecebidos[0].Filial, 2);
    EXPECT_TRUE(janela->Parametros.Login.isEmpty()); // not reused by a later login
    EXPECT_TRUE(janela->Parametros.Senha.isEmpty());

    EXPECT_TRUE(janela->windowTitle().startsWith("Solvena - Versão "));
    EXPECT_EQ(item<QLabel>(*janela, "LBLUsuario")->text(), "ADMIN");
    EXPECT_EQ(janela->PaineisStatus[0]->text(), "Solvena");
    EXPECT_EQ(janela->PaineisStatus[1]->text(), "Versão: " + Local->Versao);
    EXPECT_EQ(janela->PaineisStatus[3]->text(), "ADMIN");
    EXPECT_FALSE(janela->PaineisStatus[4]->text().isEmpty());
    // One login asks for one clock adjustment, and its value is the instant the fixture fixed, not
    // the time of the machine running the test.
    ASSERT_EQ(interface->relogiosAjustados.size(), 1u);
    EXPECT_EQ(interface->relogiosAjustados[0], QDateTime(QDate(2026, 12, 19), QTime(10, 0)));

    // "Locação" and its tool button open the rental register as an MDI child.
    QAction *locacao = item<QAction>(*janela, "Locao1");
    ASSERT_NE(locacao, nullptr);
    // The Tag property carries the item's operation code, the value that the user's permissions
    // are matched against after a login.
    EXPECT_EQ(locacao->property("Tag").toInt(), 1002);
    EXPECT_TRUE(locacao->isEnabled());
    EXPECT_TRUE(item<QToolButton>(*janela, "tbtLocacao")->isEnabled());
    locacao->trigger();
    // The list is a copy taken now, so janelas[0] can still be used to close the window after the
    // area has been asked for its list again.
    const auto janelas = janela->AreaMDI->subWindowList();
    ASSERT_EQ(janelas.size(), 1);
    EXPECT_EQ(janelas[0]->widget()->windowTitle(), "Cadastro de Locação");
    // The menu item and the tool button lead to the same form: a second request by the other route
    // must leave the count at one.
    item<QToolButton>(*janela, "tbtLocacao")->click(); // the open one comes forward
    EXPECT_EQ(janela->AreaMDI->subWindowList().size(), 1);
    janelas[0]->close();
    // Two items that open different forms but share one code, so a permission on that code governs
    // both.
    EXPECT_EQ(item<QAction>(*janela, "Locao2")->property("Tag"),
              item<QAction>(*janela, "Venda2")->property("Tag"));
    EXPECT_TRUE(item<QAction>(*janela, "FazerLogin")->isEnabled());
    EXPECT_TRUE(item<QAction>(*janela, "CalculadoradoWindows1")->isEnabled());
    EXPECT_TRUE(janela->menuBar()->isEnabled());
    // Compares the titles in their order from left to right. The & marks the access key and is
    // part of the text, so moving a key fails here too.
    QStringList menus;
    for (QAction *acao : janela->menuBar()->actions())
        menus << acao->text();
    EXPECT_EQ(menus, QStringList({"&Programa", "Cadastro", "&Ferramentas", "Auditoria", "Impressão",
                                  "Relatórios", "&Janela", "Aj&uda"}));
    testsupport::saveSnapshot(*janela, "principal");
}

// A refused login does not make the constructor throw: the window is built, but is already marked
// as ending.
TEST_F(JanelaPrincipal, LoginCanceladoEncerraOPrograma)
{
    // Has to come before abre(), because the login runs during construction.
    aceitaLogin = false;
    auto janela = abre();
    EXPECT_TRUE(janela->Encerrando());
    // The exit code is optional and empty until the program asks to quit, so this also fails when
    // no exit was requested.
    EXPECT_EQ(interface->codigoDeSaida, 0);
    janela->close(); // no close question when ending
    EXPECT_TRUE(interface->mensagens.empty());
}

// Open child windows block both a new login and closing the program. Once they are gone, closing
// still depends on the user's answer.
TEST_F(JanelaPrincipal, ComJanelasAbertasNaoFazLoginNemFecha)
{
    auto janela = abre();
    TfrmFilho *filho = nullptr;
    // Creates the dialog as a child of the main window and stores it in filho; from here on the
    // window counts as having something open.
    Local->CriaForm(filho, false);
    item<QAction>(*janela, "FazerLogin")->trigger();
    // Still the one login made by abre(): the second was turned away before its dialog was
    // reached.
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(interface->textos(), QStringList{"Feche todas as janelas antes de Fazer Login."});
    janela->close();
    // close() only asks. The window refuses the close event, so it stays visible and the test can
    // go on with it.
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(interface->textos().last(), "Feche todas as janelas primeiro.");

    item<QAction>(*janela, "FecharTodas")->trigger();
    // Deferred deletions wait for an event loop, and none is running here. Without this call the
    // closed children could still be listed when the next line counts them.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela->AreaMDI->subWindowList().isEmpty());
    // Answers are used up in order: No for the first close, which leaves the window open, and Yes
    // for the second, which closes it.
    interface->respostas = {ModalResult::No, ModalResult::Yes};
    janela->close();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(interface->textos().last(), "Deseja realmente sair do programa?");
    janela->close();
    EXPECT_FALSE(janela->isVisible());
}

// The restarted program receives user and branch so that the login can be filled in again, while
// the password must not show up on a command line.
TEST_F(JanelaPrincipal, ReiniciarLevaLoginEFilialNuncaASenha)
{
    auto janela = abre({"programa", "Senha=segredo"});
    // Confirms the question asked before restarting.
    interface->respostas = {ModalResult::Yes};
    janela->findChild<QAction *>("ReiniciarProgra2")->trigger();
    ASSERT_EQ(interface->processos.size(), 1u);
    // Each recorded process is a pair whose second half is the argument list.
    const QStringList argumentos = interface->processos[0].second;
    // No Login argument was passed to this window, so admin can only come from the user who logged
    // in; the branch is likewise that user's current one.
    EXPECT_EQ(argumentos, QStringList({"Login=admin", "Filial=" + QString::number(Local->idFilialUsuario)}));
    EXPECT_FALSE(argumentos.join(' ').contains("segredo"));
    // The running instance has to end as well, or two copies would stay open.
    EXPECT_TRUE(janela->Encerrando());
}

// Errors of the main window's creation, before and after the services object exists, are shown and end the
// start-up.
TEST_F(JanelaPrincipal, ErroAoCriarAJanelaEMostradoAntesDeEncerrar)
{
    // One way for the construction to fail, with the text the user should then read.
    struct Caso
    {
        QStringList argumentos;
        bool loginFalha;
        QString mensagem;
    };
    // In the first case the argument itself is rejected, since 12a is not a number, and the login
    // is not told to fail. In the second the arguments are fine and the exception comes out of the
    // login dialog, which runs inside the constructor.
    const Caso casos[] = {
        {{"programa", "Filial=12a"}, false, "A filial da linha de comando (Filial=12a) deve ser um número."},
        {{"programa"}, true, "sem conexão"},
    };
    for (const Caso &c : casos) {
        // Both cases share one interface, and each expects exactly one message, so the first
        // case's message has to be removed.
        interface->mensagens.clear();
        // Holds the case by reference, which is enough because the window lives and dies within
        // the same pass of the loop.
        auto dialogoQueFalha = [&c, this](const ParametrosDeLogin &p) {
            if (c.loginFalha)
                throw std::runtime_error("sem conexão");
            return dialogo()(p);
        };
        // The exception must leave the constructor itself; getting past the declaration counts as
        // a failure.
        try {
            TfrmPrincipal janela(c.argumentos, interface, dialogoQueFalha, TfrmPrincipal::DialogoDeSenha{});
            ADD_FAILURE() << "created";
        } catch (const std::exception &erro) {
            app::showStartupError(erro, *interface);
        }
        // A constructor that throws does not get its own destructor run, so the services object
        // has to be taken down some other way. A pointer left in Local would mislead the next
        // window.
        EXPECT_EQ(Local, nullptr);
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].texto, "ACONTECEU UM ERRO: \r" + c.mensagem);
        EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
    }
}

// The reminder names the user's own open reservations that are past the limit, and only on the
// window's first activation.
TEST_F(JanelaPrincipal, LembreteDeReservasAntigasDoUsuario)
{
    auto janela = abre();
    // Read after abre(), because the login is what fills in the user.
    const int admin = Local->idUsuario;
    // One reservation row. The last two cases are far past the limit and differ from a listed one
    // only in owner or status, so each shows one condition at work alone.
    struct Caso
    {
        const char *codigo;
        const char *data;
        int usuario;
        const char *status;
    };
    // Old when now (19/12/2026 10:00) is later than the reservation date plus one day plus three months.
    // The demo's open reservations 1 and 4 are the administrator's, and old by then.
    const Caso casos[] = {
        {"101", "2026-09-17 09:59:00.000", admin, "ABERTA"},     // 18/12 09:59 < now: old
        {"102", "2026-09-18 10:00:00.000", admin, "ABERTA"},     // exactly now: not old
        {"103", "2026-08-31 00:00:00.000", admin, "ABERTA"},     // 31/08 + 3 months = 30/11 (+1 day): old
        {"104", "2026-01-01 00:00:00.000", admin + 1, "ABERTA"}, // another user's
        {"105", "2026-01-01 00:00:00.000", admin, "CONCLUÍDA"},
    };
    // Inserted after the window opened, so the activation that abre() may have caused cannot have
    // seen these rows.
    for (const Caso &c : casos)
        DM->ADOConnection1.execute(
            "INSERT INTO slvReserva (cdReserva, dtReserva, idUsuarioReserva, cdStatus) "
            "VALUES (:cd, :dt, :usuario, :status)",
            {{"cd", c.codigo}, {"dt", c.data}, {"usuario", c.usuario}, {"status", c.status}});
    // Makes the next activation count as the first again; otherwise the reminder check would be
    // skipped.
    janela->PrimeiraExecucao = true;
    interface->mensagens.clear();
    // Activation is forced through the application as well, so that the test does not depend on a
    // window system granting focus, and the pending events are then processed so that the window
    // reacts.
    janela->activateWindow();
    QApplication::setActiveWindow(janela.get());
    QApplication::processEvents();
    // Compares the whole list of messages, so a second reminder or any other message fails too.
    // Codes 102, 104 and 105 are missing from the text as expected.
    ASSERT_EQ(interface->textos(),
              QStringList{"Você possui RESERVA(S) DE LOCAÇÃO em ABERTO com Mais de 3 Meses!\r"
                          "Seguem abaixo os códigos das mesmas:\r\r1, 4, 101, 103"});
    EXPECT_FALSE(janela->PrimeiraMensagem);
}

#include "test_principal.moc"

namespace {

// The named menu items and tool buttons of the window that the user can use now.
QStringList habilitados(QWidget &janela)
{
    // Separators and entries that only open a submenu are passed over, because they start nothing
    // themselves.
    QStringList nomes;
    for (QAction *acao : janela.findChildren<QAction *>())
        if (!acao->isSeparator() && !acao->menu() && acao->isEnabled())
            nomes << acao->objectName();
    for (QToolButton *botao : janela.findChildren<QToolButton *>())
        if (botao->isEnabled())
            nomes << botao->objectName();
    // Drops children without a name and those Qt creates for its own use, whose names start with
    // qt_; they would change with the toolkit and not with the program.
    nomes.removeIf([](const QString &nome) { return nome.isEmpty() || nome.startsWith("qt_"); });
    // Makes the result independent of the order of creation. The sort goes by character code, so
    // capitals come before small letters: VendasSinttico1 stands before abeladePreos1, and the
    // expected list must keep that order.
    nomes.sort();
    return nomes;
}

} // namespace

// A new form, menu item or button changes this list, so it has to be extended together with them.
TEST_F(JanelaPrincipal, ItensHabilitadosParaOAdministradorDaDemonstracao)
{
    auto janela = abre();
    // The shell's own twelve items and the built forms' items; every other item waits for its form.
    const QStringList esperados = {"AlterarMinhaSenha",
                                   "AlterarSenha1",
                                   "BaixaRetroativa1",
                                   "BoletimSolvena1",
                                   "CaixaAnaltico1",
                                   "CaixaAnalticoPorFilial1",
                                   "CalculadoradoWindows1",
                                   "Carn1",
                                   "ComissesVenda1",
                                   "ComissoPorVenda1",
                                   "Comparativo1",
                                   "ContratodeLocao1",
                                   "ContratodeLocao2",
                                   "Desconto1",
                                   "DevoluoPorDataeFilial1",
                                   "DevoluodeMaterial1",
                                   "FazerLogin",
                                   "FecharPrograma",
                                   "FecharTodas",
                                   "HistricodeLocaesdeItensdeTombamento1",
                                   "Inadomplncia1",
                                   "InstalarPenltimaVerso1",
                                   "InstalarltimaVerso2",
                                   "ItensNoDevolvidoSinttico1",
                                   "ItensNoDevolvidos1",
                                   "ItensRecuperados1",
                                   "LiberarLocao1",
                                   "LisadeNotificao1",
                                   "Locaes1",
                                   "LocaesPorDataeFilial1",
                                   "LocaesemAbertoComFalecido1",
                                   "Locao1",
                                   "Locao2",
                                   "Locao3",
                                   "MinimizarTodas",
                                   "Novidades2",
                                   "OrganizaremCascata1",
                                   "Parcelamento1",
                                   "PortalGrupoTavessa1",
                                   "Recibo1",
                                   "RecibodeDevoluo1",
                                   "RedutorPorPerformance1",
                                   "ReiniciarProgra2",
                                   "Reserva1",
                                   "ReservasporDataeFilial1",
                                   "RestaurarTodas",
                                   "Sobre1",
                                   "SolicitaesdeExcluses1",
                                   "SolicitaesdeExcluso1",
                                   "ToolButton1",
                                   "ToolButton2",
                                   "ToolButton4",
                                   "ToolButton6",
                                   "ToolButton7",
                                   "Venda1",
                                   "Venda2",
                                   "Venda3",
                                   "VendasPorDataeFilial1",
                                   "VendasSinttico1",
                                   "abeladePreos1",
                                   "btnTabelaPrecos",
                                   "ipodeVenda1",
                                   "mniCadastrodeProtocolo1",
                                   "mniProtocolosConcludosouRejeitados1",
                                   "mniVendaPorUsuario",
                                   "tbtDevolucao",
                                   "tbtLocacao",
                                   "tbtMonitoramentoEmissao",
                                   "tbtReserva",
                                   "tbtVenda"};
    // Each list is joined into one string, so that a failure prints both complete and readable.
    EXPECT_EQ(habilitados(*janela).join(" ").toStdString(), esperados.join(" ").toStdString());
    // Each enabled item with an operation code opens its form once; choosing it again brings that form
    // to the front.
    for (QAction *acao : janela->findChildren<QAction *>()) {
        // Items without a code, such as those that arrange windows or log in, do not open a
        // register and are left out.
        if (!acao->property("Tag").isValid() || !acao->isEnabled())
            continue;
        SCOPED_TRACE(acao->objectName().toStdString());
        acao->trigger();
        const QList<QMdiSubWindow *> abertas = janela->AreaMDI->subWindowList();
        // Requires the window of the previous pass to be really gone, otherwise two would be
        // counted here.
        ASSERT_EQ(abertas.size(), 1);
        janela->AreaMDI->activatePreviousSubWindow();
        acao->trigger();
        // The same pointers, not just the same number: the second choice neither opened another
        // window nor replaced the first.
        EXPECT_EQ(janela->AreaMDI->subWindowList(), abertas);
        EXPECT_EQ(janela->AreaMDI->activeSubWindow(), abertas[0]);
        abertas[0]->close();
        // Deletes the closed window now, so that the next pass starts with an empty area.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Checked once for the whole loop: opening these forms must not raise a single message.
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
    // Items of forms still to be built are all disabled with their hint.
    for (QAction *acao : janela->findChildren<QAction *>()) {
        if (acao->property("Tag").isValid() && !acao->isEnabled()) {
            EXPECT_EQ(acao->toolTip(), "Ainda não disponível") << acao->objectName().toStdString();
        }
    }
}

// A re-login applies the new user's codes to every item that carries one: granted enables, a denying group
// disables, a code of no group disables; items whose form is not built stay disabled.
TEST_F(JanelaPrincipal, CodigosDoUsuarioHabilitamEDesabilitamOsItens)
{
    auto janela = abre();
    // What rafael.barbosa is expected to get: 1002 enabled, 1020 and 1015 disabled.
    const std::pair<int, bool> codigos[] = {{1002, true}, {1020, false}, {1015, false}};
    std::vector<QAction *> itens;
    for (const auto &[codigo, habilitado] : codigos) {
        // Plain actions added after the first login. They start out enabled and belong to the
        // window, so a later change of state can only come from the second login finding them by
        // their Tag.
        auto *item = new QAction(QString::number(codigo), janela.get());
        item->setProperty("Tag", codigo);
        itens.push_back(item);
    }
    loginDoUsuario = "rafael.barbosa"; // attendance, with the audit restriction
    item<QAction>(*janela, "FazerLogin")->trigger();
    // Stops here if the login did not run, since the states below would then say nothing about the
    // new user.
    ASSERT_EQ(logins, 2);
    for (size_t i = 0; i < itens.size(); ++i)
        EXPECT_EQ(itens[i]->isEnabled(), codigos[i].second) << codigos[i].first;

    loginDoUsuario = "admin";
    item<QAction>(*janela, "FazerLogin")->trigger();
    // The administrator gets all three back, which shows that an item disabled for one user is not
    // stuck that way for the next.
    for (QAction *item : itens)
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
}

// The concluded or rejected protocols: shown on the first activation when the user has any (the
// administrator's demo protocols), always from the menu; the register and the procedures viewer.
TEST_F(JanelaPrincipal, ProtocolosEProcedimentos)
{
    // One user with the number of protocols expected and the dialogs, in order, of the first
    // activation.
    const struct
    {
        QString login;
        int protocolos;
        QStringList naAtivacao;
    } casos[] = {
        // On first activation: the protocols when there are any, then the gates, then the CPF capture, then
        // once per run the sales with overdue invoices of the branches seen (sale 2's, for admin).
        {"admin",
         3,
         {"TfrmProtocolosConcluidosOuRejeitados 3", "TfrmPendenciaTransferenciaEstoque", "TfrmAtualizaCPF",
          "TfrmListaVendaFaturaAberta"}},
        {"rafael.barbosa", 0, {"TfrmPendenciaTransferenciaEstoque", "TfrmAtualizaCPF"}}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.login.toStdString());
        // Set before abre(), as the login inside it picks the user.
        loginDoUsuario = caso.login;
        // Declared before the window, so the handler that writes to it still has a valid list
        // while the window is being destroyed.
        QStringList abertos;
        // Stands in for running a dialog: it notes the class and answers Cancel without showing
        // anything. For the protocols it adds the row count, which makes an empty list differ from
        // a filled one.
        interface->aoExecutarModal = [&abertos](QDialog &d) {
            QString aberto = d.metaObject()->className();
            if (auto *protocolos = qobject_cast<TfrmProtocolosConcluidosOuRejeitados *>(&d))
                aberto += " " + QString::number(protocolos->lsvProtocolo->topLevelItemCount());
            abertos << aberto;
            return int(ModalResult::Cancel);
        };
        auto janela = abre();
        // Forgets the dialogs the login itself brought up, leaving only those of the activation.
        abertos.clear();
        // Activates the window as if for the first time, as the reminder test does.
        janela->PrimeiraExecucao = true;
        janela->activateWindow();
        QApplication::setActiveWindow(janela.get());
        QApplication::processEvents();
        EXPECT_EQ(abertos, caso.naAtivacao);

        abertos.clear();
        // The menu opens the list even with nothing in it: the second user gets the entry with a
        // count of 0, although activation did not show it.
        item<QAction>(*janela, "mniProtocolosConcludosouRejeitados1")->trigger();
        item<QToolButton>(*janela, "ToolButton1")->click();
        EXPECT_EQ(abertos,
                  QStringList({"TfrmProtocolosConcluidosOuRejeitados " + QString::number(caso.protocolos),
                               "TfrmVisualizaProcedimentosEmpresa"}));
        EXPECT_EQ(item<QToolButton>(*janela, "ToolButton1")->toolTip(), "Procedimentos da Empresa");

        item<QAction>(*janela, "mniCadastrodeProtocolo1")->trigger();
        const auto filhos = janela->AreaMDI->subWindowList();
        // The protocol register is a child window, unlike the two dialogs above, so it appears in
        // the area and not in abertos.
        ASSERT_EQ(filhos.size(), 1);
        EXPECT_EQ(filhos[0]->widget()->windowTitle(), "Cadastro de Protocolo");
        filhos[0]->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// After a login the what's-new window shows while the version differs from the one recorded when it was
// last closed; "Novidades" and "Sobre..." open their windows modally.
TEST_F(JanelaPrincipal, NovidadesAposOLoginEMenuAjuda)
{
    // A new, empty folder, so no version has been recorded yet and the first login has to show the
    // news.
    QTemporaryDir configuracao;
    // Must be set before the window exists, since the login in its constructor already looks for
    // the recorded version.
    qputenv("SOLVENA_COMMON_APPDATA", configuracao.path().toUtf8());
    QStringList abertas;
    interface->aoExecutarModal = [&abertas](QDialog &d) {
        const QString classe = d.metaObject()->className();
        if (classe != "TfrmExibirMensagem") // the administrator's demo messages follow the what's-new window
            abertas << classe;
        // The version is recorded when the dialog closes. Returning Cancel alone would not close
        // it, and the second login would show the news again.
        d.done(int(ModalResult::Cancel));
        return int(ModalResult::Cancel);
    };
    auto janela = abre();
    EXPECT_EQ(abertas, QStringList{"TfrmBoasVindas"});
    item<QAction>(*janela, "FazerLogin")->trigger();
    EXPECT_EQ(abertas, QStringList{"TfrmBoasVindas"}); // recorded when it closed
    // The menu item shows the news whatever version is recorded, which accounts for the second
    // TfrmBoasVindas.
    item<QAction>(*janela, "Novidades2")->trigger();
    item<QAction>(*janela, "Sobre1")->trigger();
    // The outer parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(abertas, (QStringList{"TfrmBoasVindas", "TfrmBoasVindas", "TfrmSobre"}));
    EXPECT_TRUE(janela->AreaMDI->subWindowList().isEmpty());
    // Keeps later tests in the same process from using a folder that is deleted at the end of this
    // one.
    qunsetenv("SOLVENA_COMMON_APPDATA");
}

// The menu installs the newest or the one before it after asking; a failed download keeps the program
// running.
TEST_F(JanelaPrincipal, InstalarUltimaEPenultimaVersao)
{
    auto janela = abre();
    // Nothing listens on this local port, so the download fails at once and without a network.
    const QString fechado = QString("http://127.0.0.1:%1/Setup.exe").arg(testsupport::closedLoopbackPort());
    // Both versions get the same unreachable source; the parameter is bound once and used twice in
    // the statement.
    DM->ADOConnection1.execute("UPDATE segVersaoSistema SET dsArquivoOrigem1 = :o, dsArquivoOrigem2 = :o",
                               {{"o", fechado}});
    interface->mensagens.clear();
    // No for the newest version and Yes for the one before it.
    interface->respostas = {ModalResult::No, ModalResult::Yes};
    item<QAction>(*janela, "InstalarltimaVerso2")->trigger();
    item<QAction>(*janela, "InstalarPenltimaVerso1")->trigger();
    // Two questions and one failure: the No ends the first request before any download, and only
    // the second one goes on to fail.
    ASSERT_EQ(interface->textos().size(), 3);
    EXPECT_EQ(interface->textos()[0], "A versão que será instalada é: 1.0.7.6\r\rDESEJA INSTALAR?");
    EXPECT_EQ(interface->textos()[1], "A versão que será instalada é: 1.0.7.5\r\rDESEJA INSTALAR?");
    // Only the beginning is compared, so what follows in the message may vary.
    EXPECT_TRUE(interface->textos()[2].startsWith("Não foi possível baixar o arquivo de instalação."));
    // After the failure no installer was started and no exit asked for, so the user keeps working
    // in the same session.
    EXPECT_TRUE(interface->processos.empty());
    EXPECT_FALSE(interface->codigoDeSaida.has_value());
    EXPECT_FALSE(janela->Encerrando());

    // With one active version there is no penultimate one: nothing is asked or installed.
    DM->ADOConnection1.execute("UPDATE segVersaoSistema SET flAtiva = 0 WHERE nnVersao4 <> 6");
    // Clears the three messages from above, so that an empty list means this request stayed
    // silent.
    interface->mensagens.clear();
    item<QAction>(*janela, "InstalarPenltimaVerso1")->trigger();
    EXPECT_TRUE(interface->mensagens.empty());
    EXPECT_TRUE(interface->processos.empty());
}
