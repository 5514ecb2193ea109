// solvena-sql pointed at a SQL Server: the secrets come from the environment and never show up in its output.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SOLVENA_SQL_LOGIN", "solvena");
    environment.insert("SOLVENA_SQL_PASSWORD", "Segr3do-da-implantacao");
    process.setProcessEnvironment(environment);
    process.start(SOLVENA_SQL_TOOL, arguments);
    process.write("SELECT 1\n");
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return ToolRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                   QString::fromUtf8(process.readAllStandardError())};
}

TEST(SqlToolServer, AnUnreachableServerGivesTheDriversMessageWithoutThePassword)
{
    for (const char *driver : {"FreeTDS", "Driver That Is Not Installed"}) {
        SCOPED_TRACE(driver);
        const ToolRun run = runTool({"--server", "127.0.0.1\\SOLVENA,1", "--catalog", "dbRerudovavid",
                                     "--driver", driver, "--login-timeout", "2", "--no-encrypt"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(run.err.trimmed().isEmpty());
        EXPECT_FALSE((run.out + run.err).contains("Segr3do")) << run.err.toStdString();
    }
}

TEST(SqlToolServer, DeployNeedsAServerAndACatalogAndNoScripts)
{
    QTemporaryDir folder;
    for (const QStringList &arguments :
         {QStringList{"--deploy", folder.path()}, QStringList{"--server", "db01", "--deploy", folder.path()},
          QStringList{"--server", "db01", "--catalog", "dbRerudovavid", "--deploy", folder.path(),
                      "x.sql"}}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("--deploy needs --server and --catalog")) << run.err.toStdString();
    }
}

} // namespace
