// solvena-sql pointed at a SQL Server: the secrets come from the environment and never show up in its output.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/odbc/OdbcBackend.h"
#include "tests/support/TdsPeer.h"

#include <QDir>
#include <QFile>
#include <QMap>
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

ToolRun runTool(const QStringList &arguments, const QMap<QString, QString> &variables = {},
                const QByteArray &script = "SELECT 1\n")
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SOLVENA_SQL_LOGIN", "solvena");
    environment.insert("SOLVENA_SQL_PASSWORD", "Segr3do-da-implantacao");
    for (auto it = variables.begin(); it != variables.end(); ++it) {
        if (it.value().isEmpty())
            environment.remove(it.key());
        else
            environment.insert(it.key(), it.value());
    }
    process.setProcessEnvironment(environment);
    process.start(SOLVENA_SQL_TOOL, arguments);
    process.write(script);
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

void write(const QString &path, const QByteArray &text, QFile::Permissions permissions)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();
    file.setPermissions(permissions);
}

// Without --server the tool goes to the server of the deployment settings, with the program's secrets file;
// it says once what the driver cannot check of the certificate, and refuses a secrets file others may read.
TEST(SqlToolServer, ReadsTheDeploymentSettingsAndTheSecretsFileAsTheProgramDoes)
{
    QTemporaryDir folder;
    write(folder.filePath("solvena.ini"),
          "[Banco]\nServidor=127.0.0.1\\\\SOLVENA,1\nDriverODBC=ODBC Driver 18 for SQL Server\n"
          "ArquivoCA=/etc/solvena/ca.pem\n",
          QFile::ReadOwner | QFile::WriteOwner);
    const QString secrets = folder.filePath("segredos.ini");
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    write(secrets, "[Segredos]\nSQL_LOGIN=solvena\nSQL_PASSWORD=Segr3do-do-arquivo\n", owner);
    const QMap<QString, QString> fromFiles{{"SOLVENA_SETTINGS", folder.filePath("solvena.ini")},
                                           {"SOLVENA_SECRETS", secrets},
                                           {"SOLVENA_SQL_LOGIN", ""},
                                           {"SOLVENA_SQL_PASSWORD", ""}};
    const ToolRun run = runTool({"--login-timeout", "2"}, fromFiles);
    EXPECT_EQ(run.exitCode, 1); // the embedded database would have answered
    EXPECT_EQ(run.err.count("takes no CA file: add /etc/solvena/ca.pem"), 1) << run.err.toStdString();
    EXPECT_FALSE((run.out + run.err).contains("Segr3do")) << run.err.toStdString();

    QFile(secrets).setPermissions(owner | QFile::ReadOther);
    const ToolRun refused = runTool({"--login-timeout", "2"}, fromFiles);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("O arquivo de segredos " + secrets +
                                     " pode ser lido por outros usuários e foi ignorado."))
        << refused.err.toStdString();
}

// The tool against the TDS peer: the login and password of the environment, FreeTDS without encryption.
ToolRun runOnPeer(const testsupport::TdsPeer &peer, const QByteArray &script, const QStringList &more = {})
{
    const db::odbc::Options options = peer.options();
    return runTool(
        QStringList{"--server", options.server, "--catalog", options.database, "--no-encrypt"} + more,
        {{"SOLVENA_SQL_LOGIN", options.login}, {"SOLVENA_SQL_PASSWORD", options.password}}, script);
}

TEST(SqlToolOnPeer, RunsBatchesProceduresWithOutputsAndShowsTheErrorsNumber)
{
    testsupport::TdsPeer peer;
    const ToolRun batch =
        runOnPeer(peer, "SELECT nmFilial FROM dbo.tbgFilial WHERE idFilial = 1; SELECT 2 AS b\n");
    EXPECT_EQ(batch.exitCode, 0) << batch.err.toStdString();
    EXPECT_EQ(batch.out.toStdString(), "nmFilial\nFILIAL CENTRO\n\nb\n2\n");

    const ToolRun call = runOnPeer(peer, "CREATE PROCEDURE dbo.tstSoma @a int, @b int, @total int OUTPUT AS "
                                         "BEGIN SET @total = @a + @b; RETURN 3 END\nGO\n"
                                         "EXEC @r = dbo.tstSoma @a = 2, @b = 5, "
                                         "@total = @t OUTPUT\n");
    EXPECT_EQ(call.exitCode, 0) << call.err.toStdString();
    EXPECT_EQ(call.out.toStdString(), "@t\t@r\n7\t3\n");

    const ToolRun error = runOnPeer(peer, "SELECT 1 AS a\nGO\nRAISERROR('Filial sem caixa.', 16, 1)\n");
    EXPECT_EQ(error.exitCode, 1);
    EXPECT_EQ(error.err.toStdString(),
              "Msg 50000, Level 16, State 1\nFilial sem caixa.\n(standard input, batch 2)\n");
    EXPECT_FALSE((error.out + error.err).contains(peer.options().password));
}

// The whole schema goes to an empty database in one transaction; a failing file leaves nothing behind.
TEST(SqlToolOnPeer, DeploysTheWholeSchemaInOneTransaction)
{
    testsupport::TdsPeer peer({}, false);
    QTemporaryDir broken;
    QDir(broken.path()).mkpath("main/tables");
    write(broken.filePath("load-order.txt"), "main/tables/a.sql\nmain/tables/b.sql\n", QFile::ReadOwner);
    write(broken.filePath("main/tables/a.sql"), "CREATE TABLE dbo.tstA (v int)\nGO\n", QFile::ReadOwner);
    write(broken.filePath("main/tables/b.sql"), "CREATE TABLE dbo.tstB (v int\nGO\n", QFile::ReadOwner);
    const ToolRun failed = runOnPeer(peer, {}, {"--deploy", broken.path()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains("main/tables/b.sql, batch 1")) << failed.err.toStdString();
    db::Connection connection;
    db::odbc::open(connection, peer.options());
    EXPECT_THROW(connection.query("SELECT v FROM dbo.tstA"), db::Error);

    const ToolRun deployed = runOnPeer(peer, {}, {"--deploy", SOLVENA_DATABASE_FOLDER});
    EXPECT_EQ(deployed.exitCode, 0) << deployed.err.toStdString();
    EXPECT_EQ(connection.query("SELECT count(*) AS n FROM dbo.tbgFilial").value(0, "n").toInt(), 0);
    EXPECT_EQ(connection.query("SELECT count(*) AS n FROM dbFolha.dbo.folFerias").value(0, "n").toInt(), 0);
}

} // namespace
