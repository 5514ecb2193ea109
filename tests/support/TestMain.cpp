#include "platform/os/Clock.h"

#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

// Every test binary runs with one QApplication, offscreen unless told otherwise, drawing text only with the
// project's fonts.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("FONTCONFIG_FILE", SOLVENA_TEST_FONTCONFIG);
    os::readLocalTimeZoneOnce();
    // The embedded browser shares its OpenGL contexts; the attribute must be set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int resultado = RUN_ALL_TESTS();
    // Lists still being read on connections of their own end before the connections' registry does.
    QThreadPool::globalInstance()->waitForDone();
    return resultado;
}
