#include "app/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    app::configureApplication(application);
    auto mainWindow = app::createMainWindow();
    mainWindow->show();
    return application.exec();
}
