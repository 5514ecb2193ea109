#include "app/Startup.h"
#include "tests/support/Snapshot.h"

#include <QApplication>
#include <QMdiArea>
#include <gtest/gtest.h>

TEST(Startup, MainWindowIsAnMdiFrameTitledSolvena)
{
    app::configureApplication(*qApp);
    EXPECT_EQ(QApplication::applicationName(), "Solvena");

    auto window = app::createMainWindow();
    window->show();
    EXPECT_TRUE(window->windowTitle().startsWith("Solvena"));
    auto *mdiArea = qobject_cast<QMdiArea *>(window->centralWidget());
    ASSERT_NE(mdiArea, nullptr);
    EXPECT_TRUE(mdiArea->isVisible());
    testsupport::saveSnapshot(*window, "main-window");
}
