#pragma once

#include <QStringList>
#include <memory>

class QApplication;
class InterfaceUsuario;
class TDM;
class TfrmPrincipal;

namespace app {

inline constexpr const char *kApplicationTitle = "Solvena";

// Before the application exists: the embedded browser's processes run without their sandbox when the
// program runs as root, where Chromium refuses to start with it. Other users keep the sandbox.
void prepareEmbeddedBrowser();

// Application-wide settings made before any window exists.
void configureApplication(QApplication &application);

// Creates the data module DM and opens its connection on the installation's default database (the embedded
// one when no server is set). On failure the error is shown and DM is freed: the caller ends the program.
bool createDataModule(InterfaceUsuario &interfaceUsuario);
void destroyDataModule();

// The program's main window, which runs the first login cycle as it is created.
std::unique_ptr<TfrmPrincipal> createMainWindow(const QStringList &argumentos,
                                                std::shared_ptr<InterfaceUsuario> interfaceUsuario);

// Shows an error of the main window's creation as the application-wide handler does, also when it came
// before the services object existed (a bad command line).
void showStartupError(const std::exception &erro, InterfaceUsuario &interfaceUsuario);

} // namespace app
