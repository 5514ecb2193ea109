#pragma once

#include <QApplication>

// The application object: an error that escapes a handler reaches the application-wide handler
// (AppException) instead of ending the program.
class AplicacaoSolvena : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receptor, QEvent *evento) override;
};
