#include "app/Startup.h"
#include "services/InterfaceUsuario.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    app::configureApplication(application);
    InterfaceUsuarioDesktop interfaceUsuario;
    if (!app::createDataModule(interfaceUsuario))
        return 1;
    int resultado = 0;
    {
        auto mainWindow = app::createMainWindow();
        mainWindow->show();
        resultado = application.exec();
    }
    app::destroyDataModule();
    return resultado;
}
