#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(SOLVENA_SQL_TOOL, arguments);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return ToolRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                   QString::fromUtf8(process.readAllStandardError())};
}

TEST(SqlToolDatabase, LoadsTheDatabaseFolderAndPrintsOutputValuesOfAnExec)
{
    const ToolRun run = runTool({"--load", SOLVENA_DATABASE_DIR, "-"},
                                "EXEC @rv = dbo.SPIsegConexao @idPessoa = 1, @nmSistema = N'Solvena', "
                                "@Retorno = @r OUTPUT\n"
                                "GO\n"
                                "SELECT nmLogin, nmSistema FROM segConexao\n"
                                "GO\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "@r\t@rv\n1\t1\n\nnmLogin\tnmSistema\nadmin\tSolvena\n");
}

TEST(SqlToolDatabase, BuildsANewFileFromTheBareSchema)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("novo.db");
    EXPECT_EQ(runTool({"--database", file, "--load", ":/database", "--schema-only"}, {}).exitCode, 0);
    const ToolRun run = runTool({"--database", file}, "SELECT COUNT(*) AS n FROM segUsuario\nGO\n"
                                                      "EXEC dbo.SPIsegConexao @idPessoa = 1\nGO\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "n\n0\n");
    EXPECT_TRUE(run.err.contains("Usuário não encontrado para registrar a conexão."))
        << run.err.toStdString();
}

} // namespace
