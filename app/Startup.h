#pragma once

#include <QMainWindow>
#include <memory>

class QApplication;

namespace app {

inline constexpr const char *kApplicationTitle = "Solvena";

// Application-wide settings made before any window exists.
void configureApplication(QApplication &application);

// The program's main window: an MDI frame titled after the application.
std::unique_ptr<QMainWindow> createMainWindow();

} // namespace app
