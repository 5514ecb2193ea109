/*
 * Prepares what the main window needs and takes it down again, as free functions that main calls
 * in a fixed order: browser flags before the application object, then names and version, then the
 * data module, then the window. The global DM is the state they share with the rest of the
 * program. It must exist before the window, whose first login already queries it, and is freed
 * after the window is gone.
 */
#include "app/Startup.h"

#include "app/ufrmPrincipal.h"
#include "data/Configuracoes.h"
#include "data/uDM.h"
#include "db/Error.h"
#include "login/ufrmAlteraSenha.h"
#include "login/ufrmLogin.h"
#include "services/InterfaceUsuario.h"
#include "services/uLocal.h"

#include <QApplication>
#include <QDir>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace app {

void prepareEmbeddedBrowser()
{
#if defined(Q_OS_UNIX)
    if (geteuid() != 0)
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--no-sandbox"))
        return;
    // The variable is a space-separated list: an empty one becomes "--no-sandbox", while "--x"
    // becomes "--x --no-sandbox".
    flags += flags.isEmpty() ? "--no-sandbox" : " --no-sandbox";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
#endif
}

void configureApplication(QApplication &application)
{
    application.setApplicationName(kApplicationTitle);
    application.setApplicationDisplayName(kApplicationTitle);
    application.setApplicationVersion(QStringLiteral(SOLVENA_VERSION));
}

bool createDataModule(InterfaceUsuario &interfaceUsuario)
{
    const ConfiguracaoImplantacao implantacao = ConfiguracaoImplantacao::carrega();
    const QString pasta = TGeral::PastaDeConfiguracao(TLocal::ConfiguracaoProduto().NomeDaPastaTemporaria);
    QDir().mkpath(pasta);
    // The file name is joined without a separator, so pasta has to end with one.
    const QString arquivo =
        implantacao.bancoEmbutido.isEmpty() ? pasta + "Solvena.db" : implantacao.bancoEmbutido;
    DM = new TDM();
    try {
        if (!implantacao.servidorPadrao.isEmpty()) {
            DM->AbreConexaoPadrao(implantacao.servidorPadrao, implantacao.databasePadrao, arquivo);
            return true;
        }
        const QString aviso =
            TGeral::AbreBancoEmbutido(DM->ADOConnection1, arquivo, implantacao.databasePadrao);
        // A text here is a notice, not a failure: the function still returns true.
        if (!aviso.isEmpty())
            interfaceUsuario.mensagem(aviso, kApplicationTitle, IconeMensagem::Informacao,
                                      BotoesMensagem::Ok);
        return true;
    } catch (const std::exception &erro) {
        interfaceUsuario.mensagem(QString::fromUtf8(erro.what()), kApplicationTitle, IconeMensagem::Erro,
                                  BotoesMensagem::Ok);
        destroyDataModule();
        return false;
    }
}

void destroyDataModule()
{
    delete DM;
    DM = nullptr;
}

std::unique_ptr<TfrmPrincipal> createMainWindow(const QStringList &argumentos,
                                                std::shared_ptr<InterfaceUsuario> interfaceUsuario)
{
    auto dialogoDeLogin = [](const ParametrosDeLogin &p) {
        TParametrosLogin parametros;
        parametros.Login = p.Login;
        parametros.Senha = p.Senha;
        parametros.Servidor = p.Servidor;
        parametros.Database = p.Database;
        parametros.Filial = p.Filial;
        return ExecutaLogin(parametros);
    };
    auto dialogoDeSenha = [] {
        TfrmAlteraSenha alteracao;
        Local->Interface().executaModal(alteracao);
    };
    // The constructor already calls dialogoDeLogin, while dialogoDeSenha waits for a menu click
    // and so finds Local set.
    return std::make_unique<TfrmPrincipal>(argumentos, std::move(interfaceUsuario), dialogoDeLogin,
                                           dialogoDeSenha);
}

void showStartupError(const std::exception &erro, InterfaceUsuario &interfaceUsuario)
{
    // An error in the first login unwinds through the base destructor, which clears Local, so it
    // is shown directly. Local is still set when the base constructor itself failed after creating
    // it.
    if (Local) {
        AppException(erro);
        return;
    }
    interfaceUsuario.mensagem("ACONTECEU UM ERRO: \r" + QString::fromUtf8(erro.what()), kApplicationTitle,
                              IconeMensagem::Erro, BotoesMensagem::Ok);
}

} // namespace app
