/*
 * Checks how the embedded SQLite engine keeps several databases behind one connection, and what is
 * still there when their files are opened again. Statements take two paths: runSqlite hands native
 * SQLite text to the engine, while execute and query take T-SQL names such as
 * dbFolha..tbFuncionario, so a row written by one path and read by the other shows that the names
 * meet. The Embedded tests use the fixture's connection; the EmbeddedFile tests open their own,
 * and those that need a disk file put it in a temporary folder.
 */
#include "EmbeddedFixture.h"

#include "db/Error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using db::Value;

namespace {

QStringList attachedSchemas(db::sqlite::SqliteBackend &engine)
{
    QStringList names;
    const db::Dataset list = engine.runSqlite("PRAGMA database_list", {}).resultSets.at(0);
    for (int row = 0; row < list.rowCount(); ++row)
        names << list.value(row, "name").toString();
    return names;
}

TEST_F(Embedded, SiblingDatabasesAreAttachedInMemory)
{
    EXPECT_EQ(attachedSchemas(engine()), QStringList({"main", "dbFolha", "dbFlorvia", "dbMONTRIX"}));
    engine().runSqlite("CREATE TABLE dbFolha.tbFuncionario (id int, nome varchar(30))", {});
    engine().runSqlite("INSERT INTO dbFolha.tbFuncionario VALUES (1, 'Ana')", {});
    // The empty part between the dots stands for the default schema, so this T-SQL name has to
    // reach the same table that native SQLite calls dbFolha.tbFuncionario.
    EXPECT_EQ(connection.query("SELECT nome FROM dbFolha..tbFuncionario").value(0, 0), Value("Ana"));
}

TEST_F(Embedded, ThreePartNamesReachTheSiblings)
{
    connection.execute("CREATE TABLE dbFolha.dbo.tbFuncionario (id int, nome varchar(30))");
    connection.execute("INSERT INTO dbFolha..tbFuncionario (id, nome) VALUES (1, 'Ana')");
    connection.execute("CREATE TABLE dbo.tbLocal (id int)");
    // The main database answers to its own name too: the table made as dbo.tbLocal takes the 5
    // through dbRerudovavid..tbLocal, and the bare name reads it back.
    connection.execute("INSERT INTO dbRerudovavid..tbLocal (id) VALUES (5)");
    EXPECT_EQ(connection.query("SELECT nome FROM dbFolha.dbo.tbFuncionario").value(0, 0), Value("Ana"));
    EXPECT_EQ(connection.query("SELECT id FROM tbLocal").value(0, 0), Value(5));
}

TEST_F(Embedded, ForeignKeysAreEnforced)
{
    connection.execute("CREATE TABLE tbPai (id int PRIMARY KEY)");
    connection.execute("CREATE TABLE tbFilho (id int, idPai int REFERENCES tbPai (id))");
    // tbPai is empty, so idPai 9 has no parent. SQLite enforces this only while foreign keys are
    // switched on for the connection.
    EXPECT_THROW(connection.execute("INSERT INTO tbFilho (id, idPai) VALUES (1, 9)"), db::Error);
}

TEST(EmbeddedFile, SiblingFilesLieBesideTheMainOneInWalMode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    db::sqlite::Options options;
    // Only the main path is given. The sibling files take their names from the schemas and go into
    // the same folder, as the check for dbMONTRIX.db shows.
    options.path = folder.filePath("solvena.db");
    {
        db::Connection connection;
        db::sqlite::open(connection, options);
        auto &engine = static_cast<db::sqlite::SqliteBackend &>(*connection.backend());
        // The journal mode belongs to each database file, so every schema is asked by itself; the
        // failure text names the one that differs.
        for (const QString schema : {"main", "dbFolha", "dbFlorvia", "dbMONTRIX"}) {
            const db::Dataset mode =
                engine.runSqlite(QString("PRAGMA %1.journal_mode").arg(schema), {}).resultSets[0];
            EXPECT_EQ(mode.value(0, 0), Value("wal")) << schema.toStdString();
        }
        engine.runSqlite("CREATE TABLE dbMONTRIX.tbTitulo (id int)", {});
        engine.runSqlite("INSERT INTO dbMONTRIX.tbTitulo VALUES (3)", {});
        // Created before begin(), the table is kept while its row is not: after reopening, the
        // query on tbLocal must succeed with 0 rows instead of failing on an unknown name.
        connection.execute("CREATE TABLE tbLocal (id int)");
        connection.begin();
        connection.execute("INSERT INTO tbLocal (id) VALUES (1)");
        connection.close(); // an open transaction is rolled back
    }
    EXPECT_TRUE(QFile::exists(folder.filePath("dbMONTRIX.db")));
    db::Connection reopened;
    db::sqlite::open(reopened, options);
    EXPECT_EQ(reopened.query("SELECT id FROM dbMONTRIX.dbo.tbTitulo").value(0, 0), Value(3));
    EXPECT_EQ(reopened.query("SELECT id FROM tbLocal").rowCount(), 0);
}

TEST(EmbeddedFile, AReopenedDatabaseKnowsTheTypesOfItsTables)
{
    QTemporaryDir folder;
    db::sqlite::Options options;
    options.path = folder.filePath("solvena.db");
    {
        db::Connection connection;
        db::sqlite::open(connection, options);
        connection.execute("CREATE TABLE tbNota (idNota int IDENTITY(1,1) PRIMARY KEY, dsNota varchar(max), "
                           "vlNota decimal(10,2))");
        connection.execute(
            "CREATE TABLE dbFolha.dbo.tbFerias (idFerias int IDENTITY(1,1) PRIMARY KEY, flFerias bit)");
    }
    db::Connection reopened;
    db::sqlite::open(reopened, options);
    // The identity column is left out of an INSERT without a column list only when the table is known.
    reopened.execute("INSERT INTO tbNota VALUES ('primeira', 1.005)");
    reopened.execute("INSERT INTO dbFolha..tbFerias VALUES (1)");
    const db::Dataset nota = reopened.query("SELECT idNota, dsNota, vlNota * 2 AS dobro FROM tbNota");
    EXPECT_EQ(nota.value(0, "idNota"), Value(1));
    EXPECT_EQ(nota.columns()[1].type, db::Type::Text);
    // The double nearest to 1.005 lies just below it and would round to 1.00. Getting 202 at scale
    // 2 therefore needs decimal rounding first: 1.005 to 1.01, then times 2.
    EXPECT_EQ(nota.value(0, "dobro").toDecimal(2), db::Decimal(202, 2)); // written rounded to 1.01
    // SQLite has no boolean storage class, so Value(true) instead of 1 depends on the declared bit
    // type being found again.
    EXPECT_EQ(reopened.query("SELECT flFerias FROM dbFolha..tbFerias").value(0, 0), Value(true));
    // Types are read when a statement first names the table: two at once, and one another connection made
    // after this one opened.
    const db::Dataset ambas = reopened.query(
        "SELECT N.vlNota * 2 AS dobro, F.flFerias FROM tbNota N CROSS JOIN dbFolha..tbFerias F");
    EXPECT_EQ(ambas.value(0, "dobro").toDecimal(2), db::Decimal(202, 2));
    EXPECT_EQ(ambas.value(0, "flFerias"), Value(true));
    {
        db::Connection other;
        db::sqlite::open(other, options);
        other.execute("CREATE TABLE tbTaxa (idTaxa int IDENTITY(1,1) PRIMARY KEY, vlTaxa decimal(10,2))");
    }
    // Leaving out idTaxa and storing 2.675 as 2.68 both need the declared columns of tbTaxa;
    // rounding the nearest double would give 2.67.
    reopened.execute("INSERT INTO tbTaxa VALUES (2.675)");
    EXPECT_EQ(reopened.query("SELECT idTaxa, vlTaxa FROM tbTaxa").value(0, "vlTaxa").toDecimal(2),
              db::Decimal(268, 2));
}

// Ten times 0.10 added as floating point is 0.9999999999999999: a view's decimal column is added exactly,
// as its table's, whether the view was made in this run or found in the file.
TEST(EmbeddedFile, AViewsDecimalColumnsAreAddedExactly)
{
    QTemporaryDir folder;
    db::sqlite::Options options;
    options.path = folder.filePath("solvena.db");
    // The same text runs before the view exists, after it is made and after reopening, so nothing
    // remembered from the first failure may change the later answers.
    const QString total = "SELECT SUM(vlPago) AS total, SUM(dobro) AS dobro FROM vwPago";
    {
        db::Connection connection;
        db::sqlite::open(connection, options);
        connection.execute("CREATE TABLE tbPago (vlPago decimal(10,2))");
        connection.execute("CREATE TABLE tbEstorno (vlPago decimal(10,2))");
        // Five rows in each table give the view ten rows of 0.10: 1.00 in total, and 2.00 for the
        // doubled column.
        for (int i = 0; i < 5; ++i)
            connection.execute("INSERT INTO tbPago VALUES (0.10); INSERT INTO tbEstorno VALUES (0.10)");
        EXPECT_THROW(connection.query(total), db::Error); // looked up before the view exists
        connection.execute("CREATE VIEW vwPago AS SELECT vlPago, vlPago * 2 AS dobro FROM tbPago "
                           "UNION ALL SELECT vlPago, vlPago * 2 FROM tbEstorno");
        EXPECT_EQ(connection.query(total).value(0, "total").toDecimal(2), db::Decimal(100, 2));
    }
    db::Connection reopened;
    db::sqlite::open(reopened, options);
    const db::Dataset totals = reopened.query(total);
    EXPECT_EQ(totals.value(0, "total").toDecimal(2), db::Decimal(100, 2));
    EXPECT_EQ(totals.columns()[0].type, db::Type::Decimal);
    EXPECT_NEAR(totals.value(0, "dobro").toDouble(), 2.0, 1e-9); // computed: its type is not declared
}

TEST(EmbeddedFile, AWriterWaitsForTheBusyTimeOutThenFails)
{
    QTemporaryDir folder;
    db::sqlite::Options options;
    options.path = folder.filePath("solvena.db");
    options.busyTimeoutMs = 200;
    db::Connection first;
    db::Connection second;
    db::sqlite::open(first, options);
    db::sqlite::open(second, options);
    first.execute("CREATE TABLE tbLocal (id int)");
    first.begin();
    // The insert leaves the first connection holding SQLite's single write lock until its commit,
    // so the second can only wait.
    first.execute("INSERT INTO tbLocal (id) VALUES (1)");
    QElapsedTimer timer;
    timer.start();
    try {
        second.execute("INSERT INTO tbLocal (id) VALUES (2)");
        FAIL() << "no error";
    } catch (const db::Error &error) {
        EXPECT_EQ(error.message(), "Lock request time out period exceeded.");
        EXPECT_EQ(error.number(), 1222);
    }
    // A bound under the 200 ms leaves room for timer slack, yet still tells a wait from an
    // immediate failure.
    EXPECT_GE(timer.elapsed(), 150);
    first.commit();
    // The insert that timed out now succeeds with one row affected: the error left the second
    // connection usable.
    EXPECT_EQ(second.execute("INSERT INTO tbLocal (id) VALUES (2)"), 1);
}

TEST(EmbeddedFile, DatabaseNamesFromSettingsMustBePlainIdentifiers)
{
    db::sqlite::Options options;
    options.names.attached = {"dbFolha", "x\" AS y; --"};
    db::Connection connection;
    EXPECT_THROW(db::sqlite::open(connection, options), db::Error);
    // The attached list is valid here, so the second refusal comes from the space in the main
    // name.
    options.names.attached = {"dbFolha"};
    options.names.mainDatabase = "db Rerudovavid";
    EXPECT_THROW(db::sqlite::open(connection, options), db::Error);
}

} // namespace
