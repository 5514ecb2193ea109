// The ODBC backend on the SQL Server road: FreeTDS's ODBC driver over TDS to the test peer, which runs the
// statements on the embedded engine.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/odbc/OdbcBackend.h"

#include "tests/support/TdsPeer.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <thread>

namespace {

using db::Decimal;
using db::Params;
using db::Type;
using db::Value;

class FreeTdsPeer : public ::testing::Test
{
protected:
    void SetUp() override { db::odbc::open(connection, peer.options()); }

    testsupport::TdsPeer peer;
    db::Connection connection;
};

struct TypeCase
{
    const char *declared;
    Value value;
    Type expectedType;
};

TEST_F(FreeTdsPeer, ParametersOfTheSchemasTypesComeBackAsTheyWent)
{
    const TypeCase cases[] = {
        {"int", Value(-7), Type::Integer},
        {"bigint", Value(qint64(1) << 40), Type::Integer},
        {"smallint", Value(-300), Type::Integer},
        {"tinyint", Value(255), Type::Integer},
        {"bit", Value(true), Type::Boolean},
        {"bit", Value(false), Type::Boolean},
        {"decimal(19,4)", Value(Decimal::parse("-1234567.8912").value()), Type::Decimal},
        {"numeric(9,2)", Value(Decimal::parse("0.05").value()), Type::Decimal},
        {"money", Value(Decimal::parse("-98765432.1234").value()), Type::Decimal},
        {"float", Value(2.5e-7), Type::Float},
        // Qt sends a datetime to FreeTDS without its milliseconds (it takes the driver for 19 digits).
        {"datetime", Value(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7))), Type::DateTime},
        {"date", Value(QDate(2024, 1, 31)), Type::Date},
        {"varchar(50)", Value("Conceição d'Ávila — 5€"), Type::Text},
        {"char(5)", Value("AB   "), Type::Text},
        {"varchar(3000)", Value(QString(2100, u'ç')), Type::Text},
        {"varchar(max)", Value(QString(5000, u'ç')), Type::Text},
    };
    int table = 0;
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(c.declared);
        const QString name = QString("#t%1").arg(++table);
        connection.execute(QString("CREATE TABLE %1 (v %2)").arg(name, c.declared));
        EXPECT_EQ(connection.execute("INSERT INTO " + name + " (v) VALUES (:v)", Params{{":v", c.value}}), 1);
        const db::Dataset rows =
            connection.query("SELECT v FROM " + name + " WHERE v = :v", Params{{":v", c.value}});
        ASSERT_EQ(rows.rowCount(), 1);
        EXPECT_EQ(rows.columns()[0].type, c.expectedType);
        if (c.expectedType == Type::Decimal)
            EXPECT_EQ(rows.value(0, 0).toDecimal(4), c.value.toDecimal(4));
        else if (c.expectedType == Type::Date)
            EXPECT_EQ(rows.value(0, 0).toDate(), c.value.toDate());
        else
            EXPECT_EQ(rows.value(0, 0), c.value) << rows.value(0, 0).toString().left(50).toStdString();
    }
}

// Qt's ODBC driver binds text as UTF-8 varchar with FreeTDS, which sends it in the server's code page (1252,
// as the schema's varchar columns hold it) and cannot go on after a character outside it: such a text is
// refused before it is sent, and the connection stays usable. Text the server sends as nvarchar arrives
// whole.
TEST_F(FreeTdsPeer, TextOutsideTheServersCodePageIsRefusedAsAParameterAndReadWhole)
{
    connection.execute("CREATE TABLE #t (v varchar(50))");
    try {
        connection.execute("INSERT INTO #t (v) VALUES (:v)", Params{{":v", "Łódź 😀"}});
        FAIL() << "the text went";
    } catch (const db::Error &error) {
        EXPECT_EQ(error.message(), "The text holds characters the database cannot store: Łź😀")
            << error.message().toStdString();
    }
    EXPECT_EQ(connection.query("SELECT count(*) AS n FROM #t").value(0, "n").toInt(), 0);
    EXPECT_EQ(connection.query("SELECT N'Łódź, Ελλάδα, 日本 😀' AS v").value(0, "v").toString(),
              "Łódź, Ελλάδα, 日本 😀");
}

TEST_F(FreeTdsPeer, NullParametersOfEveryType)
{
    for (Type type : {Type::Null, Type::Boolean, Type::Integer, Type::Float, Type::Decimal, Type::Text,
                      Type::Date, Type::DateTime, Type::Binary}) {
        SCOPED_TRACE(int(type));
        Params params;
        params.declare(":p", db::ParamDirection::In, type);
        const db::Dataset rows =
            connection.query("SELECT CASE WHEN :p IS NULL THEN 1 ELSE 0 END AS vazio", params);
        ASSERT_EQ(rows.rowCount(), 1);
        EXPECT_EQ(rows.value(0, "vazio").toInt(), 1);
    }
}

// FreeTDS gives no count for the writes of a batch before its first result set; a write alone gives its
// count.
TEST_F(FreeTdsPeer, ABatchGivesEveryResultSetInOrder)
{
    connection.execute("CREATE TABLE #t (v int)");
    EXPECT_EQ(connection.execute("INSERT INTO #t (v) VALUES (1), (2), (3)"), 3);
    const db::StatementResult result =
        connection.run("SELECT v FROM #t ORDER BY v; UPDATE #t SET v = v + 10 WHERE v >= :de; "
                       "SELECT count(*) AS n FROM #t WHERE v > 10",
                       Params{{":de", 2}});
    ASSERT_EQ(result.resultSets.size(), 2u);
    EXPECT_EQ(result.resultSets[0].rowCount(), 3);
    EXPECT_EQ(result.resultSets[1].value(0, "n").toInt(), 2);
    EXPECT_EQ(connection.execute("UPDATE #t SET v = 0 WHERE v > :de", Params{{":de", 11}}), 2);
}

TEST_F(FreeTdsPeer, AProcedureGivesItsRowsOutputsAndReturnValue)
{
    connection.execute(
        "CREATE PROCEDURE dbo.tstDobro @x int, @nome varchar(30), @valor decimal(19,2) OUTPUT, "
        "@Retorno int OUTPUT AS BEGIN "
        "SELECT @x AS eco, @nome AS nome; SELECT 2 AS segundo; "
        "SET @valor = @valor * 2; SET @Retorno = @x + 1; RETURN 7 END");
    Params params{{"@x", 20}, {"@nome", "Ação"}};
    params.declare("@valor", db::ParamDirection::InOut, Type::Decimal).value =
        Decimal::parse("10.25").value();
    params.declare("@Retorno", db::ParamDirection::Out, Type::Integer);
    const db::StatementResult result = connection.call("dbo.tstDobro", params);
    ASSERT_EQ(result.resultSets.size(), 2u);
    EXPECT_EQ(result.resultSets[0].value(0, "eco").toInt(), 20);
    EXPECT_EQ(result.resultSets[0].value(0, "nome").toString(), "Ação");
    EXPECT_EQ(params.value("@valor").toDecimal(2), Decimal::parse("20.50").value());
    EXPECT_EQ(params.value("@retorno").toInt(), 21);
    EXPECT_EQ(params.returnValue().toInt(), 7);
}

// A procedure called by name as an RPC (ODBC's call escape, which the program does not use: its outputs
// come only after the last result set) gives its rows, then its return status and output values.
TEST_F(FreeTdsPeer, AnRpcByNameGivesTheReturnStatusAndTheOutputValues)
{
    connection.execute("CREATE PROCEDURE dbo.tstRpc @x int, @dobro int OUTPUT AS BEGIN "
                       "SET @dobro = 2 * @x; RETURN 5 END");
    QSqlQuery call(QSqlDatabase::database(QSqlDatabase::connectionNames().first()));
    call.setForwardOnly(true);
    ASSERT_TRUE(call.prepare("{? = call dbo.tstRpc(?, ?)}"));
    call.bindValue(0, 0, QSql::Out);
    call.bindValue(1, 21);
    call.bindValue(2, 0, QSql::Out);
    ASSERT_TRUE(call.exec()) << call.lastError().text().toStdString();
    EXPECT_EQ(call.boundValue(0).toInt(), 5);
    EXPECT_EQ(call.boundValue(2).toInt(), 42);
}

TEST_F(FreeTdsPeer, ErrorsCarryTheServersNumberAndMessageAlsoAfterRows)
{
    struct Case
    {
        const char *sql;
        const char *message;
        int number;
    };
    const Case cases[] = {
        {"SELECT * FROM dbo.tabelaAusente", "Invalid object name 'dbo.tabelaAusente'.", 208},
        {"RAISERROR('Registro em uso.', 16, 1)", "Registro em uso.", 50000},
        {"SELECT 1 AS a; RAISERROR('Depois das linhas.', 16, 1)", "Depois das linhas.", 50000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            connection.run(c.sql);
            FAIL() << "the statement ran";
        } catch (const db::Error &error) {
            EXPECT_EQ(error.message().toStdString(), c.message);
            EXPECT_EQ(error.number(), c.number);
            EXPECT_EQ(error.statement(), c.sql);
        }
    }
    // A message below severity 11 is no error; the connection stays usable after one.
    EXPECT_EQ(connection.query("RAISERROR('Só um aviso.', 10, 1); SELECT 5 AS v").value(0, "v").toInt(), 5);
}

TEST_F(FreeTdsPeer, TransactionsAndTemporaryTablesStayWithTheirConnection)
{
    db::Connection other;
    db::odbc::open(other, peer.options());
    connection.execute("CREATE TABLE dbo.tstT (v int)");
    connection.execute("CREATE TABLE #so_minha (v int)");
    EXPECT_THROW(other.query("SELECT v FROM #so_minha"), db::Error);

    connection.begin();
    connection.execute("INSERT INTO dbo.tstT (v) VALUES (1)");
    connection.rollback();
    {
        db::Transaction guard(connection);
        connection.execute("INSERT INTO dbo.tstT (v) VALUES (2)");
        guard.commit();
    }
    {
        db::Transaction guard(connection);
        connection.execute("INSERT INTO dbo.tstT (v) VALUES (3)");
    }
    const db::Dataset rows = other.query("SELECT v FROM dbo.tstT");
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "v").toInt(), 2);
}

// FreeTDS runs one statement at a time on a connection: a list read as it is shown goes on a connection of
// its own, so that the saves go on while it is open, and its count comes from the server.
TEST_F(FreeTdsPeer, AListOpenForBrowsingLeavesTheConnectionFreeForSaves)
{
    connection.execute("CREATE TABLE dbo.tstLista (id int, nome varchar(40))");
    connection.execute("INSERT INTO dbo.tstLista (id, nome) SELECT a.idFilial * 10000 + b.idFilial * 100 + "
                       "c.idFilial, 'ITEM' FROM dbo.tbgFilial a CROSS JOIN dbo.tbgFilial b CROSS JOIN "
                       "dbo.tbgFilial c");
    for (int i = 0; i < 8; ++i)
        connection.execute("INSERT INTO dbo.tstLista (id, nome) SELECT id + :mais, nome FROM dbo.tstLista",
                           Params{{":mais", 1000000 * (i + 1)}});
    const int total = 27 * 256;
    db::Query list(connection);
    list.setSql("SELECT id, nome FROM dbo.tstLista WHERE nome = :nome ORDER BY id");
    list.setParam(":nome", "ITEM");
    list.openForBrowsing();
    ASSERT_TRUE(list.hasUnreadRows());
    EXPECT_LT(list.rowsRead().rowCount(), total);

    connection.execute("CREATE TABLE dbo.tstGravado (v int)");
    connection.execute("CREATE PROCEDURE dbo.tstGrava @v int, @Retorno int OUTPUT AS BEGIN "
                       "INSERT INTO dbo.tstGravado (v) VALUES (@v); SET @Retorno = 1 END");
    Params params{{"@v", 7}};
    params.declare("@Retorno", db::ParamDirection::Out, Type::Integer);
    connection.call("dbo.tstGrava", params);
    EXPECT_EQ(params.value("@Retorno").toInt(), 1);
    EXPECT_EQ(connection.query("SELECT v FROM dbo.tstGravado").value(0, "v").toInt(), 7);
    EXPECT_EQ(list.recordCount(), total);
    int read = 0;
    for (list.first(); !list.eof(); list.next())
        ++read;
    EXPECT_EQ(read, total);
    EXPECT_FALSE(list.hasUnreadRows());

    // A list closed before its end leaves its connection ready for the next one.
    for (int i = 0; i < 3; ++i) {
        db::Query again(connection);
        again.setSql("SELECT id, nome FROM dbo.tstLista WHERE nome = :nome ORDER BY id");
        again.setParam(":nome", "ITEM");
        again.openForBrowsing();
        EXPECT_TRUE(again.hasUnreadRows());
    }
    list.openForBrowsing();
    EXPECT_EQ(list.recordCount(), total);

    // Inside a transaction the list is read on the program's connection, with what it has written.
    db::Transaction transaction(connection);
    connection.execute("INSERT INTO dbo.tstLista (id, nome) VALUES (0, 'ITEM')");
    list.openForBrowsing();
    EXPECT_EQ(list.recordCount(), total + 1);
    EXPECT_EQ(list.field("id").toInt(), 0);
}

// A long list or its count can be read on another thread, on a connection that thread opens, while the
// program's connection and its window go on; inside a transaction only the program's connection sees its
// rows.
TEST_F(FreeTdsPeer, AQueryAndAListsCountRunElsewhereOnAThreadOfTheirOwn)
{
    connection.execute("CREATE TABLE dbo.tstLonga (id int, nome varchar(40))");
    connection.execute("INSERT INTO dbo.tstLonga (id, nome) SELECT a.idFilial * 100 + b.idFilial, 'ITEM' "
                       "FROM dbo.tbgFilial a CROSS JOIN dbo.tbgFilial b");
    const int total = connection.query("SELECT COUNT(*) FROM dbo.tstLonga").value(0, 0).toInt();
    for (int i = 0; i < 5; ++i)
        connection.execute("INSERT INTO dbo.tstLonga (id, nome) SELECT id + :mais, nome FROM dbo.tstLonga",
                           Params{{":mais", 10000 * (i + 1)}});
    const auto runOnAThread = [](const auto &task) {
        decltype(task()) result{};
        std::thread thread([&] { result = task(); });
        thread.join();
        return result;
    };

    const auto read = connection.queryElsewhere("SELECT id FROM dbo.tstLonga WHERE id < :ate ORDER BY id",
                                                Params{{":ate", 10000}});
    ASSERT_TRUE(read);
    const db::Dataset rows = runOnAThread(read);
    ASSERT_EQ(rows.rowCount(), total);
    EXPECT_LT(rows.value(0, "id").toInt(), rows.value(1, "id").toInt());

    db::Query list(connection);
    list.setSql("SELECT id, nome FROM dbo.tstLonga WHERE nome = :nome ORDER BY id");
    list.setParam(":nome", "ITEM");
    list.openForBrowsing();
    ASSERT_TRUE(list.hasUnreadRows());
    const auto count = list.countElsewhere();
    ASSERT_TRUE(count);
    EXPECT_EQ(runOnAThread(count), total * 32);
    EXPECT_EQ(connection.query("SELECT COUNT(*) FROM dbo.tstLonga").value(0, 0).toInt(), total * 32);

    db::Transaction transaction(connection);
    connection.execute("INSERT INTO dbo.tstLonga (id, nome) VALUES (0, 'ITEM')");
    EXPECT_FALSE(connection.queryElsewhere("SELECT id FROM dbo.tstLonga"));
}

TEST(FreeTdsPeerLogin, AWrongPasswordIsRefusedWithTheServersMessage)
{
    testsupport::TdsPeer peer;
    db::odbc::Options options = peer.options();
    options.password = "errada";
    db::Connection connection;
    try {
        db::odbc::open(connection, options);
        FAIL() << "a wrong password logged in";
    } catch (const db::Error &error) {
        EXPECT_TRUE(error.message().contains("Login failed for user 'solvena'."))
            << error.message().toStdString();
        EXPECT_EQ(error.number(), 18456);
    }
    EXPECT_FALSE(connection.isOpen());
}

TEST(FreeTdsPeerLogin, ALoginThatGetsNoAnswerEndsAtItsTimeOut)
{
    testsupport::TdsPeer peer({"--mute"});
    db::odbc::Options options = peer.options();
    options.loginTimeoutSeconds = 1;
    db::Connection connection;
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(db::odbc::open(connection, options), db::Error);
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_FALSE(connection.isOpen());
}

TEST(FreeTdsPeerFaults, ADroppedConnectionFailsTheStatementAndKeepsWhatWasCommitted)
{
    testsupport::TdsPeer peer({"--drop-on", "tstQueda"});
    db::Connection connection;
    db::odbc::open(connection, peer.options());
    connection.execute("CREATE TABLE dbo.tstGuardado (v int)");
    connection.execute("INSERT INTO dbo.tstGuardado (v) VALUES (1)");
    connection.begin();
    connection.execute("INSERT INTO dbo.tstGuardado (v) VALUES (2)");
    for (const char *sql : {"SELECT 1 AS tstQueda", "SELECT 1 AS v"}) {
        try {
            connection.query(sql);
            ADD_FAILURE() << "ran on a dropped connection";
        } catch (const db::Error &error) {
            EXPECT_TRUE(error.message().startsWith("A conexão com o banco de dados foi perdida: "))
                << error.message().toStdString();
        }
    }

    db::Connection later;
    db::odbc::open(later, peer.options());
    const db::Dataset rows = later.query("SELECT v FROM dbo.tstGuardado");
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "v").toInt(), 1);
}

TEST(FreeTdsPeerFaults, AConnectionDroppedMidResultGivesAnErrorNotHalfTheRows)
{
    testsupport::TdsPeer peer({"--drop-mid-result", "tbgFilial"});
    db::Connection connection;
    db::odbc::open(connection, peer.options());
    try {
        connection.query("SELECT idFilial FROM dbo.tbgFilial");
        FAIL() << "half the rows came as the whole";
    } catch (const db::Error &error) {
        EXPECT_TRUE(error.message().startsWith("A conexão com o banco de dados foi perdida: "))
            << error.message().toStdString();
    }
}

// Statements run without a time-out, as the program's queries do: a slow answer is waited for.
TEST(FreeTdsPeerFaults, ASlowAnswerIsWaitedFor)
{
    testsupport::TdsPeer peer({"--slow-on", "tstLento", "1500"});
    db::Connection connection;
    db::odbc::open(connection, peer.options());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(connection.query("SELECT 7 AS tstLento").value(0, 0).toInt(), 7);
    EXPECT_GE(timer.elapsed(), 1500);
}

} // namespace
