#include "app/Startup.h"

#include <QApplication>
#include <QMdiArea>

namespace app {

void configureApplication(QApplication &application)
{
    application.setApplicationName(kApplicationTitle);
    application.setApplicationDisplayName(kApplicationTitle);
    application.setApplicationVersion(QStringLiteral(SOLVENA_VERSION));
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
