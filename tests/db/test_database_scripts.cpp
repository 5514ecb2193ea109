#include "db/Connection.h"
#include "db/Error.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "tests/support/DemoDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using db::Value;

namespace {

// The permission query of the login, as the program sends it.
const char *const permissionQuery =
    "SELECT O.cdOperacao, G.flExclusao FROM SegUsuario U WITH (NOLOCK), SegUsuarioGrupo UG WITH (NOLOCK), "
    "SegGrupo G WITH (NOLOCK), SegOperacaoGrupo OG WITH (NOLOCK), SegOperacao O WITH (NOLOCK) "
    "WHERE UG.idPessoa = U.idPessoa AND UG.idGrupo = G.idGrupo AND OG.idGrupo = G.idGrupo "
    "AND OG.idOperacao = O.idOperacao AND U.idPessoa = :idPessoa";

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const db::Error &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(DatabaseScripts, TheWholeFolderLoadsWithItsDemoAdministrator)
{
    testsupport::DemoDatabase demo;
    db::Connection &c = demo.connection();
    const int admin = testsupport::userId(c, "admin");
    const db::Dataset grants = c.query(permissionQuery, {{"idPessoa", admin}});
    // Every operation code, none denied, but the three that narrow the cash report (granted to nobody).
    const db::Dataset operations = c.query(
        "SELECT cdOperacao FROM segOperacao WHERE cdOperacao NOT IN (105010004, 105340010, 107051032)");
    EXPECT_EQ(grants.rowCount(), operations.rowCount());
    for (int row = 0; row < grants.rowCount(); ++row)
        EXPECT_EQ(grants.value(row, "flExclusao"), Value(false));
    EXPECT_TRUE(c.query("SELECT dsSenha FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).isNull());
    // The view that reads the staff database exists on the copy too.
    EXPECT_FALSE(c.query("SELECT nmLogin FROM vwUsuarioDesativadoFerias").isEmpty());
    EXPECT_EQ(c.query("SELECT GETDATE() AS agora").value(0, 0), Value(testsupport::fixedNow()));
}

TEST(DatabaseScripts, CopiesAreIndependent)
{
    testsupport::DemoDatabase first;
    testsupport::DemoDatabase second;
    const int idFilial = testsupport::branchId(first.connection(), "FILIAL CENTRO");
    const int id = testsupport::addUser(first.connection(), "teste", "segredo", idFilial);
    testsupport::grantOperation(first.connection(), id, 1001);
    EXPECT_EQ(first.connection().query(permissionQuery, {{"idPessoa", id}}).rowCount(), 1);
    EXPECT_TRUE(second.connection().query("SELECT 1 FROM segUsuario WHERE nmLogin = 'teste'").isEmpty());

    db::Params params{{"@idPessoa", id}, {"@nmSistema", "Solvena"}};
    params.declare("@Retorno", db::ParamDirection::InOut);
    first.connection().call("SPIsegConexao", params);
    EXPECT_EQ(params.value("@Retorno"), Value(1));
    EXPECT_EQ(first.connection().query("SELECT dtConexao FROM segConexao").value(0, 0),
              Value(testsupport::fixedNow()));
}

TEST(DatabaseScripts, TheBareSchemaHasNoDemoData)
{
    db::Connection c;
    db::sqlite::openEmbedded(c);
    db::sqlite::loadDatabase(c, SOLVENA_DATABASE_DIR, false);
    EXPECT_TRUE(c.query("SELECT * FROM segUsuario").isEmpty());
    db::Params params{{"@idPessoa", 1}};
    EXPECT_EQ(errorOf([&] { c.call("dbo.SPIsegConexao", params); }),
              "Usuário não encontrado para registrar a conexão.");
    EXPECT_FALSE(db::sqlite::loadOrder(SOLVENA_DATABASE_DIR, false).join(' ').contains("demo/"));
}

TEST(DatabaseScripts, AFailingScriptIsNamedWithItsFileAndLine)
{
    struct Case
    {
        QByteArray script;
        QString where;
        QString message;
    };
    const Case cases[] = {
        {"CREATE TABLE dbo.t (n INT)\nGO\n\n-- comment\nINSERT INTO dbo.semTabela (n) VALUES (1)\nGO\n",
         "main/tables/b.sql, line 5", "Invalid object name 'dbo.semTabela'."},
        {"CREATE PROCEDURE dbo.p AS\nBEGIN\n  SET NOCOUNT ON;\n  SELECT FROM WHERE;\nEND\nGO\n",
         "main/tables/b.sql, line 4", "Incorrect syntax"},
        {"-- two batches\nSELECT 1 AS um\nGO\nCREATE PROCEDURE dbo.p AS\n  PRINT 'x'\nGO\n",
         "main/tables/b.sql, line 5", "PRINT"},
    };
    for (const Case &c : cases) {
        QTemporaryDir folder;
        writeFile(folder.filePath("load-order.txt"), "# test\nmain/tables/a.sql\n\nmain/tables/b.sql\n");
        writeFile(folder.filePath("main/tables/a.sql"), "CREATE TABLE dbo.a (n INT)\nGO\n");
        writeFile(folder.filePath("main/tables/b.sql"), c.script);
        db::Connection connection;
        db::sqlite::openEmbedded(connection);
        const QString message = errorOf([&] { db::sqlite::loadDatabase(connection, folder.path()); });
        EXPECT_TRUE(message.startsWith(c.where)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        // The load is one transaction: nothing of it stays.
        EXPECT_TRUE(connection.query("SELECT name FROM sqlite_master WHERE name = 'a'").isEmpty());
    }
}

TEST(DatabaseScripts, SiblingFilesRunInsideTheirDatabase)
{
    QTemporaryDir folder;
    writeFile(folder.filePath("load-order.txt"), "dbFolha/tables/x.sql\nmain/views/v.sql\n");
    writeFile(folder.filePath("dbFolha/tables/x.sql"),
              "CREATE TABLE dbo.folX (n INT)\nGO\nINSERT INTO dbo.folX (n) VALUES (7)\nGO\n"
              "CREATE VIEW dbo.vwX AS SELECT n FROM dbo.folX\nGO\n");
    writeFile(folder.filePath("main/views/v.sql"), "CREATE VIEW dbo.vwY AS SELECT n FROM dbFolha..vwX\nGO\n");
    db::Connection connection;
    db::sqlite::openEmbedded(connection);
    db::sqlite::loadDatabase(connection, folder.path());
    EXPECT_EQ(connection.query("SELECT n FROM dbFolha.dbo.folX").value(0, 0), Value(7));
    EXPECT_EQ(connection.query("SELECT n FROM vwY").value(0, 0), Value(7));
    // Created in the staff database's file, not in the main one.
    EXPECT_FALSE(
        connection.query("SELECT name FROM dbFolha.dbo.sqlite_master WHERE name = 'folX'").isEmpty());
    EXPECT_TRUE(connection.query("SELECT name FROM sqlite_master WHERE name = 'folX'").isEmpty());
}

class DemoFile : public ::testing::Test
{
protected:
    void TearDown() override { qunsetenv("SOLVENA_DEMO_PASSWORD"); }
    QTemporaryDir folder;
};

TEST_F(DemoFile, BuildsTheFileWithAGeneratedAdministratorPassword)
{
    qunsetenv("SOLVENA_DEMO_PASSWORD");
    const QString path = folder.filePath("dados/solvena.db");
    const db::sqlite::DemoLogin demo = db::sqlite::buildDemoDatabase(path);
    EXPECT_EQ(demo.login, "admin");
    EXPECT_GE(demo.password.size(), 12);
    const db::sqlite::DemoLogin other = db::sqlite::buildDemoDatabase(folder.filePath("outra.db"));
    EXPECT_NE(other.password, demo.password);

    db::Connection c;
    db::sqlite::Options options;
    options.path = path;
    db::sqlite::openEmbedded(c, options);
    const db::Dataset admin = c.query("SELECT idPessoa, dsSenha, dtVencimentoSenha FROM segUsuario "
                                      "WHERE nmLogin = 'admin'");
    EXPECT_EQ(admin.value(0, "dsSenha"), Value(db::sqlite::passwordDigest(demo.password)));
    EXPECT_TRUE(admin.value(0, "dtVencimentoSenha").isNull());
    EXPECT_EQ(db::sqlite::passwordDigest("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_FALSE(c.query(permissionQuery, {{"idPessoa", admin.value(0, "idPessoa")}}).isEmpty());
    EXPECT_FALSE(c.query("SELECT * FROM vwUsuarioDesativadoFerias").isEmpty());
}

TEST_F(DemoFile, TakesThePasswordFromTheEnvironmentAndRefusesAnExistingFile)
{
    qputenv("SOLVENA_DEMO_PASSWORD", "Senha-de-teste 1");
    const QString path = folder.filePath("solvena.db");
    EXPECT_EQ(db::sqlite::buildDemoDatabase(path).password, "Senha-de-teste 1");
    EXPECT_TRUE(errorOf([&] { db::sqlite::buildDemoDatabase(path); }).contains("already exists"));
    db::Connection c;
    db::sqlite::Options options;
    options.path = path;
    db::sqlite::openEmbedded(c, options);
    EXPECT_EQ(c.query("SELECT dsSenha FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0),
              Value(db::sqlite::passwordDigest("Senha-de-teste 1")));
}

} // namespace

TEST(DatabaseScripts, BranchViewsNameTheBranchRegionAndDeactivations)
{
    testsupport::DemoDatabase demo;
    db::Connection &c = demo.connection();
    const db::Dataset item =
        c.query("SELECT nmFilial, nmRegional FROM vwItemLocal WHERE cdTombamento = 'SOL-0003'");
    ASSERT_EQ(item.rowCount(), 1);
    EXPECT_EQ(item.value(0, "nmFilial"), Value("FILIAL SÃO CRISTÓVÃO"));
    EXPECT_EQ(item.value(0, "nmRegional"), Value("REGIONAL SUL"));

    c.execute("UPDATE tbgEmpresa SET flDesativado = 1");
    c.execute("UPDATE tbgFilial SET flDesativada = 1 WHERE nmFilial = 'FILIAL CENTRO'");
    const QString visiveis = "SELECT nmFilial, flEmpresaDesativada, flFilialDesativada FROM "
                             "vwVisibilidadeFilialUsuario WHERE idUsuario = :u ORDER BY nmFilial";
    const db::Dataset atendente = c.query(visiveis, {{"u", testsupport::userId(c, "rafael.barbosa")}});
    const db::Dataset grantedRows = c.query("SELECT idFilial FROM segVisibilidadeFilial WHERE idUsuario = :u",
                                            {{"u", testsupport::userId(c, "rafael.barbosa")}});
    ASSERT_EQ(atendente.rowCount(), grantedRows.rowCount());
    ASSERT_EQ(atendente.rowCount(), 1);
    EXPECT_EQ(atendente.value(0, "flEmpresaDesativada"), Value(true));
    EXPECT_EQ(atendente.value(0, "flFilialDesativada"),
              Value(atendente.value(0, "nmFilial") == Value("FILIAL CENTRO")));
    EXPECT_EQ(c.query(visiveis, {{"u", testsupport::userId(c, "admin")}}).rowCount(), 3);
}
