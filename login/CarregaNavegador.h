#pragma once

#include <QUrl>

class QWidget;

// The embedded browser module, loaded on first use: beside the executable, else where the build put it.
// Before the browser first starts in this process, a probe process starts it once (Chromium ends the
// process it runs in when it cannot start). CriaNavegadorEmbutido answers nullptr, with the reason in
// Portuguese in erro, when the browser cannot start or its module cannot be loaded.
QWidget *CriaNavegadorEmbutido(QWidget *pai, const QString &hostPermitido, QString &erro);
void NavegaNoNavegadorEmbutido(QWidget *navegador, const QUrl &url);
