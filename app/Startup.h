#pragma once

#include <QMainWindow>
#include <memory>

class QApplication;
class InterfaceUsuario;
class TDM;

namespace app {

inline constexpr const char *kApplicationTitle = "Solvena";

// Application-wide settings made before any window exists.
void configureApplication(QApplication &application);

// Creates the data module DM and opens its connection on the installation's default database (the embedded
// one when no server is set). On failure the error is shown and DM is freed: the caller ends the program.
bool createDataModule(InterfaceUsuario &interfaceUsuario);
void destroyDataModule();

// The program's main window: an MDI frame titled after the application.
std::unique_ptr<QMainWindow> createMainWindow();

} // namespace app
