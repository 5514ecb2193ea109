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

ToolRun runTool(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(SOLVENA_SQL_TOOL, arguments);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return ToolRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                   QString::fromUtf8(process.readAllStandardError())};
}

const QByteArray script =
    "CREATE TABLE tbItem (id int, nome varchar(30), preco decimal(10,2), dtCadastro datetime)\n"
    "GO\n"
    "INSERT INTO tbItem (id, nome, preco, dtCadastro)\n"
    "  VALUES (1, 'Cadeira de rodas nº 1', 1234.5, '2024-01-31 08:00:00'), (2, NULL, 0.1, NULL)\n"
    "go\n"
    "SELECT id, nome, preco, dtCadastro FROM tbItem ORDER BY id;\n"
    "SELECT count(*) AS total, 0.5 AS metade FROM tbItem\n"
    "GO\n";

const char *const expected = "id\tnome\tpreco\tdtCadastro\n"
                             "1\tCadeira de rodas nº 1\t1234.50\t2024-01-31 08:00:00.000\n"
                             "2\tNULL\t0.10\tNULL\n"
                             "\n"
                             "total\tmetade\n"
                             "2\t0.5\n";

TEST(SqlTool, PrintsEachResultSetOfAScriptFile)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("itens.sql"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    const ToolRun run = runTool({file.fileName()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, expected);
    EXPECT_TRUE(run.err.isEmpty());
}

TEST(SqlTool, ReadsStandardInputAndKeepsAFileDatabase)
{
    QTemporaryDir folder;
    const QString database = folder.filePath("solvena.db");
    EXPECT_EQ(runTool({"--database", database}, script).out, expected);
    const ToolRun again = runTool({"--database", database, "-"}, "SELECT nome FROM tbItem WHERE id = 1");
    EXPECT_EQ(again.out, "nome\nCadeira de rodas nº 1\n");
}

TEST(SqlTool, StopsAtAnErrorWithItsMessageAndANonZeroExit)
{
    const ToolRun run = runTool({}, "SELECT 1 AS um\nGO\nSELECT * FROM tbNada\nGO\nSELECT 2 AS dois\n");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.out, "um\n1\n");
    EXPECT_TRUE(run.err.contains("tbNada")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("batch 2")) << run.err.toStdString();

    EXPECT_NE(runTool({"/nao/existe.sql"}).exitCode, 0);
    EXPECT_NE(runTool({"--desconhecida"}).exitCode, 0);
}

} // namespace
