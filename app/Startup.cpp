#include "app/Startup.h"

#include "app/uDM.h"
#include "db/Error.h"
#include "services/Configuracoes.h"
#include "services/InterfaceUsuario.h"
#include "services/uLocal.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>

namespace app {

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
    const QString arquivo =
        implantacao.bancoEmbutido.isEmpty() ? pasta + "Solvena.db" : implantacao.bancoEmbutido;
    DM = new TDM();
    try {
        DM->AbreConexaoPadrao(implantacao.servidorPadrao, implantacao.databasePadrao, arquivo);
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

std::unique_ptr<QMainWindow> createMainWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName("frmPrincipal");
    window->setWindowTitle(kApplicationTitle);
    auto *mdiArea = new QMdiArea(window.get());
    mdiArea->setObjectName("mdiArea");
    window->setCentralWidget(mdiArea);
    window->resize(1024, 700);
    return window;
}

} // namespace app
