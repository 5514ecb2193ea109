#include "app/AplicacaoSolvena.h"
#include "app/Startup.h"
#include "app/ufrmPrincipal.h"
#include "platform/os/Clock.h"
#include "services/InterfaceUsuario.h"

#include <QThreadPool>

int main(int argc, char *argv[])
{
    os::readLocalTimeZoneOnce();
    // The procedures viewer's browser shares OpenGL contexts; set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app::prepareEmbeddedBrowser();
    AplicacaoSolvena application(argc, argv);
    app::configureApplication(application);
    auto interfaceUsuario = std::make_shared<InterfaceUsuarioDesktop>();
    if (!app::createDataModule(*interfaceUsuario))
        return 1;
    int resultado = 0;
    {
        std::unique_ptr<TfrmPrincipal> principal;
        try {
            principal = app::createMainWindow(application.arguments(), interfaceUsuario);
        } catch (const std::exception &erro) {
            // An error of the first login cycle: shown, and the program ends before the window is usable.
            app::showStartupError(erro, *interfaceUsuario);
            app::destroyDataModule();
            return 1;
        }
        if (principal->Encerrando()) {
            app::destroyDataModule();
            return 0;
        }
        principal->showMaximized();
        resultado = application.exec();
    }
    // Lists still being read on connections of their own end before the connections' registry does.
    QThreadPool::globalInstance()->waitForDone();
    app::destroyDataModule();
    return resultado;
}
