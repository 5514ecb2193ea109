// Row counts, identities, statement-ending errors, recursion and the names in messages of the embedded
// engine, each case as SQL Server's documentation gives it.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/sqlite/Embedded.h"
#include "db/sqlite/SqliteBackend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using db::Value;

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class Batches : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::sqlite::openEmbedded(connection);
        connection.run("CREATE TABLE dbo.tbItem (idItem INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                       "nmItem VARCHAR(5) NOT NULL UNIQUE, qtItem INT NULL)");
        connection.run("CREATE PROCEDURE dbo.pAtualiza AS BEGIN UPDATE tbItem SET qtItem = 1 END");
        connection.run("CREATE PROCEDURE dbo.pRetorna AS BEGIN UPDATE tbItem SET qtItem = 1; RETURN END");
    }

    void fill() { connection.run("INSERT INTO tbItem (nmItem) VALUES ('a'), ('b'), ('c')"); }

    // The error a batch ends with (0: none) and the number of the error, in `error`.
    int errorOf(const std::function<void()> &action, QString *message = nullptr)
    {
        try {
            action();
        } catch (const db::Error &error) {
            if (message)
                *message = error.message();
            return error.number();
        }
        return 0;
    }

    // "idItem nmItem" of every row, in key order.
    QStringList items()
    {
        const db::Dataset rows = connection.query("SELECT idItem, nmItem FROM tbItem ORDER BY idItem");
        QStringList found;
        for (int row = 0; row < rows.rowCount(); ++row)
            found.append(rows.value(row, 0).toString() + ' ' + rows.value(row, 1).toString());
        return found;
    }

    // Whether a failed insert used an identity value is left out: only the names are compared.
    QStringList names()
    {
        QStringList found = items();
        for (QString &row : found)
            row = row.section(' ', 1);
        return found;
    }

    Value lastValue(const QString &batch)
    {
        const db::StatementResult result = connection.run(batch);
        return result.resultSets.empty() ? Value() : result.resultSets.back().value(0, 0);
    }

    db::Connection connection;
};

// @@ROWCOUNT: DML and assigning selects set it to their rows, simple assignments and RETURN to 1, SET
// options, BEGIN TRANSACTION and COMMIT TRANSACTION reset it to 0, EXECUTE keeps the count the procedure's
// last statement left.
TEST_F(Batches, RowCountFollowsTheDocumentedStatements)
{
    fill();
    const struct
    {
        const char *batch;
        int rowcount;
    } cases[] = {
        {"UPDATE tbItem SET qtItem = 2; SELECT @@ROWCOUNT AS n", 3},
        {"UPDATE tbItem SET qtItem = 2 WHERE 1 = 0; SELECT @@ROWCOUNT AS n", 0},
        {"UPDATE tbItem SET qtItem = 2; BEGIN TRAN; SELECT @@ROWCOUNT AS n; COMMIT", 0},
        {"BEGIN TRAN; UPDATE tbItem SET qtItem = 2; COMMIT TRAN; SELECT @@ROWCOUNT AS n", 0},
        {"UPDATE tbItem SET qtItem = 2; SET NOCOUNT ON; SELECT @@ROWCOUNT AS n", 0},
        {"UPDATE tbItem SET qtItem = 2; SET XACT_ABORT OFF; SELECT @@ROWCOUNT AS n", 0},
        {"DECLARE @v INT; UPDATE tbItem SET qtItem = 2; SET @v = 5; SELECT @@ROWCOUNT AS n", 1},
        {"DECLARE @v INT; SELECT @v = qtItem FROM tbItem; SELECT @@ROWCOUNT AS n", 3},
        {"SELECT GETDATE() AS agora; SELECT @@ROWCOUNT AS n", 1},
        {"UPDATE tbItem SET qtItem = 2 WHERE idItem = 1; EXEC dbo.pAtualiza; SELECT @@ROWCOUNT AS n", 3},
        {"EXEC dbo.pRetorna; SELECT @@ROWCOUNT AS n", 1},
        {"DECLARE @n INT; UPDATE tbItem SET qtItem = 2; SET @n = @@ROWCOUNT; SELECT @n AS n", 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lastValue(c.batch), Value(c.rowcount)) << c.batch;

    // The next batch reads what the program's last statement left.
    connection.execute("UPDATE tbItem SET qtItem = 3 WHERE idItem > 1");
    EXPECT_EQ(lastValue("SELECT @@ROWCOUNT AS n"), Value(2));
    connection.query("SELECT nmItem FROM tbItem");
    EXPECT_EQ(lastValue("SELECT @@ROWCOUNT AS n"), Value(3));
    db::Params none;
    connection.call("pAtualiza", none);
    EXPECT_EQ(lastValue("SELECT @@ROWCOUNT AS n"), Value(3));
    connection.run("DECLARE @n INT; SELECT @n = qtItem FROM tbItem WHERE idItem = 1");
    EXPECT_EQ(lastValue("SELECT @@ROWCOUNT AS n"), Value(1));
    db::OpenedRows opened = connection.openRows("SELECT nmItem FROM tbItem", {}, 1);
    while (opened.rest && opened.rest->fetch(1, opened.rows)) {
    }
    EXPECT_EQ(lastValue("SELECT @@ROWCOUNT AS n"), Value(3));
}

// An identity value handed out is never handed out again, even when the transaction that took it rolls
// back; a table the rollback took away starts again from its seed.
TEST_F(Batches, IdentitiesTakenByARolledBackTransactionStayTaken)
{
    connection.run("CREATE PROCEDURE dbo.pInsere @nome VARCHAR(5) AS BEGIN "
                   "BEGIN TRY BEGIN TRAN; INSERT INTO tbItem (nmItem) VALUES (@nome); "
                   "RAISERROR('Recusado.', 16, 1); COMMIT TRAN END TRY "
                   "BEGIN CATCH IF @@TRANCOUNT > 0 ROLLBACK TRAN END CATCH END");
    const struct
    {
        const char *batch;
        QStringList rows;
    } cases[] = {
        {"BEGIN TRAN; INSERT INTO tbItem (nmItem) VALUES ('a'); ROLLBACK; "
         "INSERT INTO tbItem (nmItem) VALUES ('b')",
         {"2 b"}},
        {"BEGIN TRAN; INSERT INTO tbItem (nmItem) VALUES ('a'); SAVE TRAN s; "
         "INSERT INTO tbItem (nmItem) VALUES ('b'); ROLLBACK TRAN s; "
         "INSERT INTO tbItem (nmItem) VALUES ('c'); COMMIT",
         {"1 a", "3 c"}},
        {"EXEC dbo.pInsere 'a'; INSERT INTO tbItem (nmItem) VALUES ('b')", {"2 b"}},
    };
    for (const auto &c : cases) {
        connection.run("DROP TABLE tbItem; CREATE TABLE dbo.tbItem (idItem INT IDENTITY(1,1) NOT NULL "
                       "PRIMARY KEY, nmItem VARCHAR(5) NOT NULL UNIQUE, qtItem INT NULL)");
        connection.run(c.batch);
        EXPECT_EQ(items(), c.rows) << c.batch;
    }

    // The program's own transaction.
    connection.begin();
    connection.run("INSERT INTO tbItem (nmItem) VALUES ('x')");
    connection.rollback();
    connection.run("INSERT INTO tbItem (nmItem) VALUES ('y')");
    EXPECT_EQ(items(), (QStringList{"2 b", "4 y"}));

    connection.run("BEGIN TRAN; CREATE TABLE dbo.tbNova (id INT IDENTITY(10,1) PRIMARY KEY, n INT); "
                   "INSERT INTO tbNova (n) VALUES (1); ROLLBACK");
    connection.run("CREATE TABLE dbo.tbNova (id INT IDENTITY(10,1) PRIMARY KEY, n INT); "
                   "INSERT INTO tbNova (n) VALUES (2)");
    EXPECT_EQ(connection.query("SELECT id FROM tbNova").value(0, 0), Value(10));
}

// Without TRY, these errors end their statement and the batch goes on; the program gets the first one once
// the batch has ended, with what the batch did after it kept.
TEST_F(Batches, ErrorsThatEndOnlyTheirStatementLetTheBatchGoOn)
{
    const struct
    {
        const char *batch;
        QStringList rows;
        int number;
    } cases[] = {
        {"INSERT INTO tbItem (nmItem) VALUES ('longo demais'); INSERT INTO tbItem (nmItem) VALUES ('b')",
         {"b"},
         2628},
        {"INSERT INTO tbItem (idItem, nmItem) VALUES (7, 'a'); INSERT INTO tbItem (nmItem) VALUES ('b')",
         {"b"},
         544},
        {"RAISERROR('Aviso %d.', 18, 1, 5); INSERT INTO tbItem (nmItem) VALUES ('b')", {"b"}, 50000},
        // above 18 only a sysadmin may raise, WITH LOG: the refusal ends the statement
        {"RAISERROR('Grave.', 20, 1); INSERT INTO tbItem (nmItem) VALUES ('b')", {"b"}, 2754},
        {"INSERT INTO tbItem (nmItem) VALUES (NULL); INSERT INTO tbItem (nmItem) VALUES ('b')", {"b"}, 515},
        {"DECLARE @n INT = 1 / 0; INSERT INTO tbItem (nmItem) VALUES ('b')", {"b"}, 8134},
        // a conversion error ends the batch
        {"INSERT INTO tbItem (nmItem) VALUES ('a'); INSERT INTO tbItem (nmItem, qtItem) VALUES ('b', "
         "CAST('x' AS INT)); INSERT INTO tbItem (nmItem) VALUES ('c')",
         {"a"},
         245},
        // also from inside a procedure: its caller stops too
        {"EXEC dbo.pConverte; INSERT INTO tbItem (nmItem) VALUES ('c')", {"a"}, 245},
    };
    connection.run(
        "CREATE PROCEDURE dbo.pConverte AS BEGIN INSERT INTO tbItem (nmItem) VALUES ('a'); "
        "UPDATE tbItem SET qtItem = CAST('x' AS INT); INSERT INTO tbItem (nmItem) VALUES ('b') END");
    for (const auto &c : cases) {
        connection.run("DROP TABLE tbItem; CREATE TABLE dbo.tbItem (idItem INT IDENTITY(1,1) NOT NULL "
                       "PRIMARY KEY, nmItem VARCHAR(5) NOT NULL UNIQUE, qtItem INT NULL)");
        EXPECT_EQ(errorOf([&] { connection.run(c.batch); }), c.number) << c.batch;
        EXPECT_EQ(names(), c.rows) << c.batch;
    }

    // A procedure goes on past an insert that failed: its later statements and its output reach the
    // caller with the error.
    connection.run("CREATE PROCEDURE dbo.pSegue @nome VARCHAR(20), @Retorno INT = NULL OUTPUT AS BEGIN "
                   "INSERT INTO tbItem (nmItem) VALUES (@nome); "
                   "INSERT INTO tbItem (nmItem) VALUES ('fim'); SET @Retorno = 1 END");
    connection.run("DELETE FROM tbItem");
    db::Params params{{"@nome", QString("comprido")}};
    params.declare("@Retorno", db::ParamDirection::Out);
    EXPECT_EQ(errorOf([&] { connection.call("pSegue", params); }), 2628);
    EXPECT_EQ(params.value("@Retorno"), Value(1));
    EXPECT_EQ(connection.query("SELECT nmItem FROM tbItem").value(0, 0), Value(QString("fim")));
}

// ERROR_NUMBER() in CATCH is the number of the error the TRY block raised.
TEST_F(Batches, CatchSeesTheCaughtErrorsNumber)
{
    fill();
    connection.run("CREATE TABLE dbo.tbFilho (id INT PRIMARY KEY, idItem INT NOT NULL REFERENCES "
                   "dbo.tbItem (idItem))");
    const struct
    {
        const char *statement;
        int number;
    } cases[] = {
        {"INSERT INTO tbItem (nmItem) VALUES ('longo demais')", 2628},
        {"INSERT INTO tbItem (idItem, nmItem) VALUES (9, 'z')", 544},
        {"INSERT INTO tbItem (nmItem) VALUES ('a')", 2627},
        {"INSERT INTO tbItem (nmItem) VALUES (NULL)", 515},
        {"INSERT INTO tbFilho (id, idItem) VALUES (1, 99)", 547},
        {"SET @n = 1 / 0", 8134},
        {"SET @n = CAST('x' AS INT)", 245},
        {"RAISERROR('Recusado.', 16, 1)", 50000},
        {"THROW 50001, 'Recusado.', 1", 50001},
        {"EXEC dbo.pNenhuma", 2812},
    };
    for (const auto &c : cases) {
        const QString batch =
            QString("DECLARE @n INT, @numero INT; BEGIN TRY %1 END TRY "
                    "BEGIN CATCH SET @numero = ERROR_NUMBER() END CATCH; SELECT @numero AS n")
                .arg(c.statement);
        EXPECT_EQ(lastValue(batch), Value(c.number)) << c.statement;
    }
    // A name resolved as the statement runs is not caught by a TRY of the same level.
    EXPECT_EQ(errorOf([&] {
                  connection.run(
                      "BEGIN TRY SELECT * FROM dbo.tbNenhuma END TRY BEGIN CATCH SELECT 1 AS n END CATCH");
              }),
              208);
}

// A recursive common table expression runs at most 100 levels, or OPTION (MAXRECURSION n) of them (0: no
// limit); past them the statement fails with error 530.
TEST_F(Batches, RecursionStopsAtItsLimit)
{
    const QString counting = "WITH n AS (SELECT 1 AS i UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "SELECT COUNT(*) AS c, MAX(i) AS m FROM n %2";
    const struct
    {
        int upTo;
        const char *option;
        int number; // 0: the query gives upTo rows
        int limit;  // named by error 530
    } cases[] = {
        {101, "", 0, 100}, // 100 levels after the anchor
        {102, "", 530, 100},
        {102, "OPTION (MAXRECURSION 101)", 0, 101},
        {5, "OPTION (MAXRECURSION 3)", 530, 3},
        {5000, "OPTION (MAXRECURSION 0)", 0, 0},
        {32768, "OPTION (MAXRECURSION 32767)", 0, 32767},
    };
    for (const auto &c : cases) {
        const QString query = counting.arg(c.upTo).arg(c.option);
        QString message;
        db::Dataset rows;
        EXPECT_EQ(errorOf([&] { rows = connection.query(query); }, &message), c.number)
            << query.toStdString();
        if (c.number == 530) {
            EXPECT_EQ(message,
                      QString("The statement terminated. The maximum recursion %1 has been exhausted "
                              "before statement completion.")
                          .arg(c.limit))
                << query.toStdString();
        }
        if (c.number == 0) {
            EXPECT_EQ(rows.value(0, 0), Value(c.upTo));
            EXPECT_EQ(rows.value(0, 1), Value(c.upTo));
        }
    }

    // Without an end: the limit stops it, unless the query stops reading first.
    const QString endless = "WITH n (i) AS (SELECT 1 UNION ALL SELECT x.i + 1 FROM n AS x) ";
    EXPECT_EQ(errorOf([&] { connection.query(endless + "SELECT i FROM n"); }), 530);
    EXPECT_EQ(connection.query(endless + "SELECT TOP 3 i FROM n").rowCount(), 3);
    // A tree: levels count, not rows.
    fill();
    connection.run("UPDATE tbItem SET qtItem = idItem - 1");
    EXPECT_EQ(connection
                  .query("WITH t AS (SELECT idItem, 0 AS nivel FROM tbItem WHERE qtItem = 0 UNION ALL "
                         "SELECT F.idItem, t.nivel + 1 FROM tbItem F INNER JOIN t ON F.qtItem = t.idItem) "
                         "SELECT MAX(nivel) AS m FROM t OPTION (MAXRECURSION 2)")
                  .value(0, 0),
              Value(2));
    EXPECT_EQ(
        errorOf([&] { connection.query("WITH n AS (SELECT 1 UNION ALL SELECT 2 FROM n) SELECT * FROM n"); }),
        8155);
    EXPECT_EQ(errorOf([&] { connection.query(endless + "SELECT i FROM n OPTION (MAXRECURSION 32768)"); }),
              310);
}

// A statement whose rows would take more memory than a statement may take fails with error 701 and the
// engine goes on.
TEST_F(Batches, AStatementCannotTakeTheProcessDown)
{
    db::sqlite::Options options;
    options.resultMemoryLimit = 4 << 20;
    db::Connection small;
    db::sqlite::openEmbedded(small, options);
    const QString endless = "WITH n (i) AS (SELECT 1 UNION ALL SELECT x.i + 1 FROM n AS x) "
                            "SELECT i, REPLICATE('x', 100) AS texto FROM n OPTION (MAXRECURSION 0)";
    EXPECT_EQ(errorOf([&] { small.query(endless); }), 701);
    EXPECT_EQ(errorOf([&] {
                  db::OpenedRows rows = small.openRows(endless, {}, 50);
                  while (rows.rest && rows.rest->fetch(1000, rows.rows)) {
                  }
              }),
              701);
    EXPECT_EQ(small.query("SELECT 1 AS n").value(0, 0), Value(1));

    // An allocation SQLite cannot make fails the statement, not the program.
    const sqlite3_int64 heapLimit = sqlite3_hard_heap_limit64(-1);
    sqlite3_hard_heap_limit64(sqlite3_memory_used() + (32 << 20));
    const int number =
        errorOf([&] { small.query("SELECT LEN(REPLICATE(CAST('x' AS VARCHAR(MAX)), 200000000)) AS n"); });
    sqlite3_hard_heap_limit64(heapLimit);
    EXPECT_EQ(number, 701);
    EXPECT_EQ(small.query("SELECT LEN(REPLICATE(CAST('x' AS VARCHAR(MAX)), 1000)) AS n").value(0, 0),
              Value(1000));
}

// Messages name objects as SQL Server does: as the statement wrote them, the constraint that refused.
TEST_F(Batches, MessagesNameTheirObjects)
{
    fill();
    connection.run(
        "CREATE TABLE dbo.tbFilhoA (id INT PRIMARY KEY, idItem INT NULL CONSTRAINT FK_tbFilhoA_tbItem "
        "REFERENCES dbo.tbItem (idItem))");
    connection.run(
        "CREATE TABLE dbo.tbFilhoB (id INT PRIMARY KEY, idItem INT NULL CONSTRAINT FK_tbFilhoB_tbItem "
        "REFERENCES dbo.tbItem (idItem))");
    connection.run(
        "INSERT INTO tbFilhoA (id, idItem) VALUES (1, 1); INSERT INTO tbFilhoB (id, idItem) VALUES (1, 2)");
    // A child with two keys: the one whose column the statement writes is the one named.
    connection.run(
        "CREATE TABLE dbo.tbNeto (id INT PRIMARY KEY, idFilhoA INT NULL CONSTRAINT FK_tbNeto_tbFilhoA "
        "REFERENCES dbo.tbFilhoA (id), idFilhoB INT NULL CONSTRAINT FK_tbNeto_tbFilhoB REFERENCES "
        "dbo.tbFilhoB "
        "(id), nmNeto VARCHAR(10) NULL)");
    connection.run("INSERT INTO tbNeto (id, idFilhoA, idFilhoB) VALUES (1, 1, 1)");
    connection.run("CREATE PROCEDURE dbo.pLe AS BEGIN SELECT * FROM [dbo].[tbNenhuma] END");
    connection.run(
        "CREATE PROCEDURE dbo.pApaga @id INT AS BEGIN DELETE FROM dbo.tbItem WHERE idItem = @id END");
    const struct
    {
        const char *batch;
        const char *message;
    } cases[] = {
        {"SELECT * FROM dbo.tbNenhuma", "Invalid object name 'dbo.tbNenhuma'."},
        {"SELECT * FROM tbNenhuma", "Invalid object name 'tbNenhuma'."},
        {"SELECT * FROM dbFolha..tbNenhuma", "Invalid object name 'dbFolha..tbNenhuma'."},
        {"EXEC dbo.pLe", "Invalid object name 'dbo.tbNenhuma'."},
        {"DELETE FROM tbItem WHERE idItem = 2",
         "The DELETE statement conflicted with the REFERENCE constraint \"FK_tbFilhoB_tbItem\". The conflict "
         "occurred in database \"dbRerudovavid\", table \"dbo.tbFilhoB\", column 'idItem'."},
        {"EXEC dbo.pApaga 1",
         "The DELETE statement conflicted with the REFERENCE constraint \"FK_tbFilhoA_tbItem\". The conflict "
         "occurred in database \"dbRerudovavid\", table \"dbo.tbFilhoA\", column 'idItem'."},
        {"EXEC dbo.pApaga 2",
         "The DELETE statement conflicted with the REFERENCE constraint \"FK_tbFilhoB_tbItem\". The conflict "
         "occurred in database \"dbRerudovavid\", table \"dbo.tbFilhoB\", column 'idItem'."},
        {"UPDATE tbNeto SET nmNeto = 'x', idFilhoA = 9 WHERE id = 1",
         "The UPDATE statement conflicted with the FOREIGN KEY constraint \"FK_tbNeto_tbFilhoA\". The "
         "conflict "
         "occurred in database \"dbRerudovavid\", table \"dbo.tbFilhoA\", column 'id'."},
        {"UPDATE tbNeto SET idFilhoB = 9 WHERE id = 1",
         "The UPDATE statement conflicted with the FOREIGN KEY constraint \"FK_tbNeto_tbFilhoB\". The "
         "conflict "
         "occurred in database \"dbRerudovavid\", table \"dbo.tbFilhoB\", column 'id'."},
        {"INSERT INTO tbNeto (id, idFilhoA) VALUES (2, 9)",
         "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_tbNeto_tbFilhoA\". The "
         "conflict "
         "occurred in database \"dbRerudovavid\", table \"dbo.tbFilhoA\", column 'id'."},
        {"INSERT INTO tbNeto (id, idFilhoB) VALUES (2, 9)",
         "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_tbNeto_tbFilhoB\". The "
         "conflict "
         "occurred in database \"dbRerudovavid\", table \"dbo.tbFilhoB\", column 'id'."},
    };
    for (const auto &c : cases) {
        QString message;
        errorOf([&] { connection.run(c.batch); }, &message);
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.batch;
    }

    // The columns of an APPLY keep their names.
    const db::Dataset applied = connection.query(
        "SELECT P.idItem, X.total, X.maior FROM tbItem P CROSS APPLY (SELECT COUNT(*) AS total, MAX(F.id) AS "
        "maior FROM tbFilhoB F WHERE F.idItem = P.idItem) X ORDER BY P.idItem");
    ASSERT_EQ(applied.columnCount(), 3);
    EXPECT_EQ(applied.columns()[1].name, "total");
    EXPECT_EQ(applied.columns()[2].name, "maior");
    EXPECT_EQ(applied.value(1, 1), Value(1));
}

} // namespace
