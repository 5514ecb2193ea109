#include "tests/support/JanelaDaDemonstracao.h"

#include "app/Startup.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "services/uLocal.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Snapshot.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace testsupport {

namespace {

const QString nomeDoBanco = "dbRerudovavid";

// The folder of the demo database the program built at its first start, once per test binary.
const QTemporaryDir &demonstracaoConstruida()
{
    static QTemporaryDir pasta;
    static const bool construida = [] {
        db::sqlite::buildDemoDatabase(pasta.filePath("Solvena.db"));
        return true;
    }();
    (void)construida;
    return pasta;
}

} // namespace

BancoDaDemonstracao::BancoDaDemonstracao()
{
    const QDir origem(demonstracaoConstruida().path());
    for (const QString &arquivo : origem.entryList({"*.db"}, QDir::Files))
        QFile::copy(origem.filePath(arquivo), pasta_.filePath(arquivo));
}

QString BancoDaDemonstracao::arquivo() const
{
    return pasta_.filePath("Solvena.db");
}

void BancoDaDemonstracao::abre(db::Connection &conexao) const
{
    db::sqlite::Options opcoes;
    opcoes.path = arquivo();
    opcoes.names.mainDatabase = nomeDoBanco;
    db::sqlite::openEmbedded(conexao, opcoes);
}

void entraComoUsuario(const QString &login)
{
    const db::Dataset u = DM->ADOConnection1.query(
        "SELECT U.idPessoa, U.nmLogin, U.idFilial, P.nmPessoa, F.nmFilial FROM segUsuario U "
        "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa JOIN tbgFilial F ON F.idFilial = U.idFilial "
        "WHERE U.nmLogin = :login",
        {{"login", login}});
    Local->idUsuario = int(u.value(0, "idPessoa").toInt());
    Local->nmLogin = u.value(0, "nmLogin").toString();
    Local->Nome = u.value(0, "nmPessoa").toString();
    Local->idFilialUsuario = int(u.value(0, "idFilial").toInt());
    Local->nmFilial = u.value(0, "nmFilial").toString();
    Local->Logado = true;
}

JanelaDaDemonstracao::JanelaDaDemonstracao()
{
    app::configureApplication(*qApp);
    db::sqlite::engineClock().fix(fixedNow());
    banco.abre(dm->ADOConnection1);
    banco.abre(outraMesa);
    DM = dm.get();
}

JanelaDaDemonstracao::~JanelaDaDemonstracao()
{
    janela.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DM = nullptr;
    db::sqlite::engineClock().release();
}

void JanelaDaDemonstracao::entra(const QString &login)
{
    auto dialogo = [login](const ParametrosDeLogin &) {
        entraComoUsuario(login);
        // The working clock, as the login checks read it.
        Local->dtServidor = Local->DataServidor();
        return true;
    };
    interface->aoExecutarModal = [](QDialog &) { return int(ModalResult::Cancel); };
    janela = std::make_unique<TfrmPrincipal>(QStringList{}, interface, dialogo, [] {});
    janela->show();
    // The window takes its screen when shown; the offscreen screen is smaller than the clerk's.
    janela->resize(1600, 1000);
    janela->activateWindow();
    QApplication::setActiveWindow(janela.get());
    QApplication::processEvents();
    interface->mensagens.clear();
}

QWidget *JanelaDaDemonstracao::acionaDoMenu(const QString &item)
{
    if (auto *acao = janela->findChild<QAction *>(item)) {
        EXPECT_TRUE(acao->isEnabled()) << item.toStdString() << " is disabled";
        acao->trigger();
    } else if (auto *botao = janela->findChild<QToolButton *>(item)) {
        EXPECT_TRUE(botao->isEnabled()) << item.toStdString() << " is disabled";
        botao->click();
    } else {
        ADD_FAILURE() << "no menu item or tool button " << item.toStdString();
        return nullptr;
    }
    QApplication::processEvents();
    // A dialog the form ran as it opened took the activation; closed, it gives it back to the main window.
    if (!QApplication::activeWindow()) {
        QApplication::setActiveWindow(janela.get());
        QApplication::processEvents();
    }
    QMdiSubWindow *filho = janela->AreaMDI->activeSubWindow();
    // A form that ran a scripted dialog while opening is not made active again: it is the newest child.
    const QList<QMdiSubWindow *> filhos = janela->AreaMDI->subWindowList(QMdiArea::CreationOrder);
    if (!filho && !filhos.isEmpty())
        filho = filhos.last();
    return filho ? filho->widget() : nullptr;
}

void JanelaDaDemonstracao::maximizaERestaura(QWidget &form)
{
    auto *filho = qobject_cast<QMdiSubWindow *>(form.parentWidget());
    ASSERT_NE(filho, nullptr) << "the form is not a child of the main window";
    filho->showMaximized();
    QApplication::processEvents();
    filho->showNormal();
    QApplication::processEvents();
}

void JanelaDaDemonstracao::foto(const QString &nome)
{
    saveSnapshot(*janela, nome);
}

} // namespace testsupport
