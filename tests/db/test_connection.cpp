/*
 * Exercises the database layer from end to end on the embedded engine: parameters, batches,
 * errors, transactions, procedures, and queries that read their rows in portions or rearrange them
 * in memory. Each fixture first lets Embedded set up the connection, then fills one table whose
 * values the tests count on. Statements go through the connection directly or through Query and
 * StoredProc, which are built on it, so a transaction or a close on the connection also reaches
 * the open queries. Where order or sums are worked out in memory, the expected answer is often the
 * database's own ORDER BY or GROUP BY.
 */
#include "EmbeddedFixture.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/StoredProc.h"
#include "db/Transaction.h"
#include "db/sqlite/ProcedureRunner.h"

#include <QTemporaryDir>

using db::Value;

namespace {

// Gives each test the same three customers, ids 1 to 3. The row counts asserted below, such as 4
// after one insert, start from these.
class Customers : public Embedded
{
protected:
    void SetUp() override
    {
        // The base has to run first: the connection used on the next lines is its member.
        Embedded::SetUp();
        connection.execute("CREATE TABLE tbCliente (id int PRIMARY KEY, nome varchar(50) NOT NULL)");
        connection.execute("INSERT INTO tbCliente (id, nome) VALUES (1, 'Ana'), (2, 'Bruno'), (3, 'Carla')");
    }
};

TEST_F(Customers, HostileTextBoundAsParameterStaysData)
{
    const QString hostile = "'; DROP TABLE tbCliente; --";
    EXPECT_EQ(connection.execute("INSERT INTO tbCliente (id, nome) VALUES (:id, :nome)",
                                 {{"id", 4}, {"nome", hostile}}),
              1);
    // The same text is now bound under an @ name, after the insert used : names. Finding id 4
    // shows it was stored unchanged, and the count of 4 that the table still exists.
    const db::Dataset found =
        connection.query("SELECT id FROM tbCliente WHERE nome = @nome", {{"@nome", hostile}});
    ASSERT_EQ(found.rowCount(), 1);
    EXPECT_EQ(found.value(0, "id"), Value(4));
    EXPECT_EQ(connection.query("SELECT count(*) AS n FROM tbCliente").value(0, "n"), Value(4));
}

TEST_F(Customers, RowsAffectedCountOnlyTheStatementsThatWrite)
{
    // Rows matched are counted, not values changed: ids 2 and 3 keep their names and still give 2.
    EXPECT_EQ(connection.execute("UPDATE tbCliente SET nome = nome WHERE id >= 2"), 2);
    EXPECT_EQ(connection.execute("UPDATE tbCliente SET nome = 'x' WHERE id = 99"), 0);
    EXPECT_EQ(connection.execute("SELECT * FROM tbCliente"), 0); // a read after a write counts nothing
    EXPECT_EQ(connection.execute("CREATE TABLE tbOutra (id int)"), 0);
    EXPECT_EQ(connection.execute("DELETE FROM tbCliente"), 3);
}

TEST_F(Customers, ABatchGivesEveryResultSetAndQueryTheFirst)
{
    const db::StatementResult result = connection.run("INSERT INTO tbCliente (id, nome) VALUES (4, 'Davi'); "
                                                      "SELECT count(*) AS n FROM tbCliente; "
                                                      "SELECT max(id) AS ultimo FROM tbCliente");
    EXPECT_EQ(result.rowsAffected, 1);
    ASSERT_EQ(result.resultSets.size(), 2u);
    EXPECT_EQ(result.resultSets[0].value(0, "n"), Value(4));
    EXPECT_EQ(result.resultSets[1].value(0, "ultimo"), Value(4));
    // query() keeps only the first result set, so the columns are those of the first SELECT and x
    // does not appear.
    EXPECT_EQ(connection.query("SELECT nome FROM tbCliente WHERE id = 1; SELECT 2 AS x").columnNames(),
              QStringList({"nome"}));
    // A statement may use what an earlier one of the same batch created.
    EXPECT_EQ(connection
                  .query("CREATE TABLE tbNova (id int); INSERT INTO tbNova (id) VALUES (8); "
                         "SELECT id FROM tbNova")
                  .value(0, "id"),
              Value(8));
}

TEST_F(Customers, ParameterNamesIgnoreCaseAndPrefix)
{
    db::Params params{{"@ID", 2}};
    // The name is compared without case and without its @ or : prefix, so this replaces the 2
    // instead of adding a second entry. The query then finds id 3, Carla.
    params.set(":Id", 3); // the same parameter
    EXPECT_EQ(params.size(), 1);
    EXPECT_EQ(connection.query("SELECT nome FROM tbCliente WHERE id = :id", params).value(0, "nome"),
              Value("Carla"));
}

TEST_F(Customers, AStatementRunAgainGetsOnlyItsNewValues)
{
    const QString sql = "SELECT nome FROM tbCliente WHERE id = :id";
    EXPECT_EQ(connection.query(sql, {{"id", 1}}).value(0, "nome"), Value("Ana"));
    EXPECT_EQ(connection.query(sql, {{"id", 2}}).value(0, "nome"), Value("Bruno"));
    // A comparison with Null is never true, so no row comes back. Bruno appearing here would mean
    // that the 2 bound by the run before had been left in the statement.
    EXPECT_EQ(connection.query(sql, {{"id", Value()}}).rowCount(), 0);
}

TEST_F(Customers, AMissingParameterIsAnErrorNotANull)
{
    try {
        connection.query("SELECT nome FROM tbCliente WHERE id = :id");
        FAIL() << "no error";
    } catch (const db::Error &error) {
        EXPECT_EQ(error.message(), "No value given for parameter ':id'.");
    }
    try {
        // A value under another name does not fill the gap. The wording of the error follows the
        // prefix in the statement: a colon name gets the text above, an @ name that of SQL Server.
        connection.query("SELECT nome FROM tbCliente WHERE id = @id", {{"outro", 1}});
        FAIL() << "no error";
    } catch (const db::Error &error) {
        EXPECT_EQ(error.message(), "Must declare the scalar variable \"@id\".");
    }
}

TEST_F(Customers, ErrorsCarryTheMessageAndTheOriginalStatement)
{
    struct Case
    {
        const char *statement;
        const char *message; // a part of it
    };
    const std::vector<Case> cases = {
        {"INSERT INTO tbCliente (id, nome) VALUES (1, 'Outra Ana')",
         "Violation of PRIMARY KEY constraint 'PK_tbCliente'. Cannot insert duplicate key in object "
         "'dbo.tbCliente'."},
        {"INSERT INTO tbCliente (id) VALUES (9)", "Cannot insert the value NULL into column 'nome'"},
        {"SELECT 1 + 'x' AS soma",
         "Conversion failed when converting the varchar value 'x' to data type int."},
        {"SELECT c.nome FROM tbCliente c OUTER APPLY (SELECT 1 AS um) x", "OUTER APPLY"},
        {"SELEC nome FROM tbCliente", ""},
        {"SELECT * FROM tbNada", "Invalid object name 'tbNada'."},
    };
    // Each statement has to fail by itself, and the error must hold the text as it was passed in,
    // not its translation. ADD_FAILURE lets the remaining cases run when one does not throw.
    for (const Case &c : cases) {
        try {
            connection.query(c.statement);
            ADD_FAILURE() << "no error: " << c.statement;
        } catch (const db::Error &error) {
            EXPECT_FALSE(error.message().isEmpty()) << c.statement;
            EXPECT_TRUE(error.message().contains(c.message)) << error.message().toStdString();
            EXPECT_EQ(error.statement(), c.statement);
        }
    }
    // Neither of the two refused inserts may leave a row behind.
    EXPECT_EQ(connection.query("SELECT count(*) AS n FROM tbCliente").value(0, "n"), Value(3));
}

TEST_F(Customers, ASchemaChangeRetypesCachedStatements)
{
    const QString sql = "SELECT valor FROM tbValor";
    connection.execute("CREATE TABLE tbValor (valor int)");
    connection.execute("INSERT INTO tbValor VALUES (7)");
    // This first run may leave the statement cached with an integer column. The table is then
    // dropped and made again with another type, and the same text must not answer from the old
    // one.
    EXPECT_EQ(connection.query(sql).columns()[0].type, db::Type::Integer);
    connection.execute("DROP TABLE tbValor");
    connection.execute("CREATE TABLE tbValor (valor decimal(10,2))");
    connection.execute("INSERT INTO tbValor VALUES (7)");
    const db::Dataset retyped = connection.query(sql);
    EXPECT_EQ(retyped.columns()[0].type, db::Type::Decimal);
    // The integer literal 7 takes the scale of its new column: 7.00, held as 700 at scale 2.
    EXPECT_EQ(retyped.value(0, 0), Value(db::Decimal(700, 2)));
}

TEST_F(Customers, TransactionsCommitAndRollBack)
{
    connection.begin();
    EXPECT_TRUE(connection.inTransaction());
    connection.execute("DELETE FROM tbCliente WHERE id = 1");
    connection.rollback();
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(connection.query("SELECT id FROM tbCliente").rowCount(), 3);

    connection.begin();
    connection.execute("DELETE FROM tbCliente WHERE id = 1");
    connection.commit();
    EXPECT_EQ(connection.query("SELECT id FROM tbCliente").rowCount(), 2);

    // With no transaction open, ending one is an error either way.
    EXPECT_THROW(connection.commit(), db::Error);
    EXPECT_THROW(connection.rollback(), db::Error);
    connection.begin();
    // Transactions do not nest. The refused begin() leaves the first one open, which is why the
    // rollback after it succeeds.
    EXPECT_THROW(connection.begin(), db::Error);
    connection.rollback();
}

TEST_F(Customers, TheGuardRollsBackUnlessCommitted)
{
    {
        db::Transaction guard(connection);
        connection.execute("DELETE FROM tbCliente WHERE id = 1");
    }
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(connection.query("SELECT id FROM tbCliente").rowCount(), 3);

    try {
        db::Transaction guard(connection);
        connection.execute("DELETE FROM tbCliente WHERE id = 1");
        // Id 2 is already taken, so this throws before commit() is reached. Unwinding destroys the
        // guard, which rolls back, and the delete before it is undone too: 3 rows again.
        connection.execute("INSERT INTO tbCliente (id, nome) VALUES (2, 'repetido')");
        guard.commit();
    } catch (const db::Error &) {
    }
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(connection.query("SELECT id FROM tbCliente").rowCount(), 3);

    {
        db::Transaction guard(connection);
        connection.execute("DELETE FROM tbCliente WHERE id = 1");
        guard.commit();
        // After a commit the guard is inactive: its destructor has nothing left to undo, and a
        // second commit is refused instead of ignored.
        EXPECT_FALSE(guard.isActive());
        EXPECT_THROW(guard.commit(), db::Error);
    }
    EXPECT_EQ(connection.query("SELECT id FROM tbCliente").rowCount(), 2);

    { // the transaction ended behind the guard's back: its destructor must stay quiet
        db::Transaction guard(connection);
        connection.rollback();
    }
    EXPECT_FALSE(connection.inTransaction());
}

TEST_F(Customers, QueryWalksRowsAndGivesNullPastTheEnd)
{
    // The parameter is set later, under another case. With 1 as its value the rows are ids 2 and
    // 3.
    db::Query query(connection, "SELECT id, nome FROM tbCliente WHERE id > :minimo ORDER BY id");
    EXPECT_TRUE(query.field("nome").isNull()); // not open yet
    query.setParam("MINIMO", 1);
    query.open();
    EXPECT_EQ(query.recordCount(), 2);
    QStringList names;
    for (query.first(); !query.eof(); query.next())
        names << query.field("NOME").toString();
    EXPECT_EQ(names, QStringList({"Bruno", "Carla"}));
    // The walk has ended past the last row, where a known field reads as Null. An unknown name
    // throws even there, so a misspelling is not taken for an empty value.
    EXPECT_TRUE(query.field("nome").isNull());
    EXPECT_THROW(query.field("inexistente"), db::Error);
    query.first();
    EXPECT_EQ(query.field("id"), Value(2));

    // A new value takes effect when the query is opened again. No id is above 5, so it stands at
    // the end at once and its fields read as Null.
    query.setParam("minimo", 5);
    query.open();
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_TRUE(query.field("nome").isNull());

    // Replacing the text closes the query; its earlier rows belong to another statement. The
    // update then matches ids 2 and 3.
    query.setSql("UPDATE tbCliente SET nome = 'X' WHERE id > :minimo");
    EXPECT_FALSE(query.isOpen());
    query.setParam("minimo", 1);
    EXPECT_EQ(query.execute(), 2);
}

TEST_F(Embedded, StoredProceduresAreNotSupportedYetWithoutAnInterpreter)
{
    // No runner has been plugged in here, so the call must fail and name the procedure instead of
    // returning an empty result.
    db::StoredProc procedure(connection, "dbo.SPUcntFatura");
    procedure.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    try {
        procedure.execute();
        FAIL() << "no error";
    } catch (const db::Error &error) {
        EXPECT_TRUE(error.message().contains("not supported yet")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("dbo.SPUcntFatura"));
    }
}

// Stands for the interpreter: answers one procedure and passes every statement on.
class EchoRunner : public db::sqlite::ProcedureRunner
{
public:
    // The params come by reference, and that is how the output and the return value travel back:
    // an @idFatura of 7 puts 70 into @retorno and 0 into the return value. The rows come from a
    // statement run with the same parameters.
    db::StatementResult call(db::sqlite::SqliteBackend &engine, const QString &name,
                             db::Params &params) override
    {
        calledName = name;
        params.set("@retorno", params.value("@idFatura").toInt() * 10);
        params.setReturnValue(0);
        return engine.runTranslated("SELECT :idFatura AS idFatura", params);
    }
    // An empty optional means that the runner declines the statement, which leaves it to the
    // engine's own translation.
    std::optional<db::StatementResult> runStatement(db::sqlite::SqliteBackend &, const QString &tsql,
                                                    const db::Params &) override
    {
        offered << tsql;
        return std::nullopt;
    }
    QString calledName;
    QStringList offered;
};

TEST_F(Embedded, APluggedInterpreterRunsProceduresWithOutputAndReturnValues)
{
    auto runner = std::make_unique<EchoRunner>();
    // The reference is taken before the move, because runner is null afterwards. It stays valid
    // for as long as the engine keeps the object it now owns.
    EchoRunner &echo = *runner;
    engine().setProcedureRunner(std::move(runner));

    db::StoredProc procedure(connection, "dbo.SPUcntFatura");
    procedure.declare("@RETURN_VALUE", db::ParamDirection::ReturnValue, db::Type::Integer);
    procedure.declare("@idFatura", db::ParamDirection::In, db::Type::Integer);
    procedure.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    procedure.setParam("@idFatura", 7);
    procedure.open();
    EXPECT_EQ(echo.calledName, "dbo.SPUcntFatura");
    EXPECT_EQ(procedure.param("@Retorno"), Value(70));
    // Still the three declared: the runner's @retorno met the declared @Retorno instead of adding
    // a fourth.
    EXPECT_EQ(procedure.params().size(), 3);
    EXPECT_EQ(procedure.returnValue(), Value(0));
    EXPECT_EQ(procedure.field("idFatura"), Value(7));

    // Statements are offered once; a declined one is cached and goes straight to the translator after.
    connection.query("SELECT 1 AS um");
    connection.query("SELECT 1 AS um");
    EXPECT_EQ(echo.offered.count("SELECT 1 AS um"), 1);
}

TEST_F(Embedded, TheRuntimeRunsOnTheEmbeddedEnginesClock)
{
    const QDateTime fixed(QDate(2024, 1, 31), QTime(10, 15, 30, 250));
    db::sqlite::engineClock().fix(fixed);
    // tsql_getdate is called as a SQL function inside SQLite, without translation. It gives text
    // with milliseconds, so the 250 set above must show.
    const db::Dataset now = engine().runSqlite("SELECT tsql_getdate() AS agora", {}).resultSets.at(0);
    EXPECT_EQ(now.value(0, "agora"), Value("2024-01-31 10:15:30.250"));
    // The clock is shared by the whole engine and not held by this connection. Once released, it
    // must no longer give the fixed time.
    db::sqlite::engineClock().release();
    EXPECT_NE(engine().runSqlite("SELECT tsql_getdate()", {}).resultSets.at(0).value(0, 0),
              Value("2024-01-31 10:15:30.250"));
}

TEST_F(Embedded, GetDateReadsTheFixedClock)
{
    const QDateTime fixed(QDate(2024, 1, 31), QTime(10, 15, 30, 250));
    db::sqlite::engineClock().fix(fixed);
    // The same clock read through T-SQL: GETDATE() has to come back as a date and time, equal down
    // to the milliseconds.
    EXPECT_EQ(connection.query("SELECT GETDATE() AS agora").value(0, "agora").toDateTime(), fixed);
}

TEST(Connection, AClosedConnectionRefusesWork)
{
    db::Connection connection;
    EXPECT_FALSE(connection.isOpen());
    EXPECT_FALSE(connection.inTransaction());
    // A connection never opened and one closed again behave alike: both throw, and no statement
    // opens them on demand.
    EXPECT_THROW(connection.query("SELECT 1"), db::Error);
    db::sqlite::open(connection);
    EXPECT_TRUE(connection.isOpen());
    connection.close();
    EXPECT_THROW(connection.execute("SELECT 1"), db::Error);
}

} // namespace

namespace {

// A thousand streets, "RUA 0001" to "RUA 1000", the 600th with a CEP that is not a number.
class Streets : public Embedded
{
protected:
    // The recursion in SetUp stops at its own literal 1000, so the two have to change together.
    static constexpr int kRuas = 1000;

    void SetUp() override
    {
        Embedded::SetUp();
        connection.execute(
            "CREATE TABLE tbRua (id int PRIMARY KEY, nome varchar(50) NOT NULL, cep varchar(9))");
        // One native statement fills the table. The zero padding makes the order of the names that
        // of the ids, "RUA 0999" before "RUA 1000", so tests may sort by either and expect 1 to
        // 1000. Row 600 lies well past the first 300, which lets a conversion fail during later
        // reading and not at the opening.
        engine().runSqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                           "INSERT INTO tbRua (id, nome, cep) SELECT i, printf('RUA %04d', i), "
                           "CASE WHEN i = 600 THEN 'sem cep' ELSE printf('%05d', i) END FROM n",
                           {});
    }

    // Starts again at the first row wherever the query stood. On a browsed query, next() also
    // brings in the rows not yet read, so the list covers the whole result.
    QList<int> idsReadWalking(db::Query &query)
    {
        QList<int> ids;
        for (query.first(); !query.eof(); query.next())
            ids << int(query.field("id").toInt());
        return ids;
    }
};

QList<int> oneTo(int last)
{
    QList<int> ids;
    for (int id = 1; id <= last; ++id)
        ids << id;
    return ids;
}

} // namespace

TEST_F(Streets, BrowsingReadsTheFirstRowsThenTheRestOnceAsTheCursorMoves)
{
    db::Query query(connection, "SELECT id, nome FROM tbRua ORDER BY nome");
    query.openForBrowsing();
    EXPECT_LE(query.rowsRead().rowCount(), 300); // not the thousand rows
    EXPECT_TRUE(query.hasUnreadRows());
    EXPECT_EQ(query.recordCount(), kRuas); // exact before the rows are read
    EXPECT_EQ(query.field("nome"), Value("RUA 0001"));
    // A row skipped or read twice where one portion meets the next would show up as a gap or a
    // repeat in this list.
    EXPECT_EQ(idsReadWalking(query), oneTo(kRuas));
    EXPECT_FALSE(query.hasUnreadRows());
    EXPECT_EQ(query.rowsRead().rowCount(), kRuas);

    query.openForBrowsing();
    // Positions start at 0, so 799 is the row with id 800. It lies beyond the first portion, and
    // moving there has to read up to it.
    query.moveTo(799);
    EXPECT_EQ(query.field("id"), Value(800));
    query.openForBrowsing();
    // dataset() completes the reading before it answers, unlike rowsRead(), which gives just what
    // is already in memory.
    EXPECT_EQ(query.dataset().rowCount(), kRuas); // the whole result set, read at once
    EXPECT_EQ(query.recordCount(), kRuas);
}

TEST_F(Streets, SortingABrowsedQueryReadsTheRowsNotReadFirst)
{
    db::Query query(connection, "SELECT id, nome, cep FROM tbRua ORDER BY id DESC");
    query.openForBrowsing();
    ASSERT_TRUE(query.hasUnreadRows());
    // At most ids 1000 down to 701 are in memory at this point. Sorting those alone would put a
    // wrong row first, so the rest has to be read before the sort.
    query.sortBy({"cep"});
    EXPECT_FALSE(query.hasUnreadRows());
    QList<int> expected = oneTo(kRuas);
    // removeOne takes out the value 600, not the item at that position; it then goes to the end.
    expected.removeOne(600);
    expected << 600; // 'sem cep' after the digits
    EXPECT_EQ(idsReadWalking(query), expected);
}

TEST_F(Streets, TheCountOfABrowsedQueryIsExact)
{
    struct Case
    {
        QString sql;
        int rows;
    };
    // The counts follow from the thousand rows: "RUA 09%" matches 0900 to 0999, which is 100; ids
    // above 500 plus the whole table make 500 + 1000 = 1500; the table joined to itself by UNION
    // ALL makes 2000.
    const Case cases[] = {
        {"SELECT id FROM tbRua WHERE nome LIKE :texto ORDER BY nome DESC", 100},
        {"SELECT TOP 700 id FROM tbRua ORDER BY nome DESC", 700},
        {"SELECT id FROM tbRua WHERE id > 500 UNION ALL SELECT id FROM tbRua ORDER BY 1", 1500},
        {"SELECT X.id FROM (SELECT id, nome FROM tbRua UNION ALL SELECT id, nome FROM tbRua) X ORDER BY "
         "X.nome",
         2000},
        {"SELECT COUNT(*) OVER (ORDER BY id) AS n, id FROM tbRua ORDER BY (SELECT MAX(id) FROM tbRua), id",
         1000},
        {"SELECT id FROM tbRua WHERE id <= 10 ORDER BY id", 10}, // read whole at the opening
    };
    for (const Case &c : cases) {
        db::Query query(connection, c.sql);
        // Set for every case, though just the first statement names it: a parameter that is not
        // used is no error.
        query.setParam("texto", "RUA 09%");
        query.openForBrowsing();
        // The count is asked for before dataset() reads everything, so it cannot come from
        // counting rows in memory.
        EXPECT_EQ(query.recordCount(), c.rows) << c.sql.toStdString();
        EXPECT_EQ(query.hasUnreadRows(), c.rows > 300) << c.sql.toStdString();
        EXPECT_EQ(query.dataset().rowCount(), c.rows) << c.sql.toStdString();
    }
}

TEST_F(Streets, TwoBrowsingsOfOneStatementReadTheirOwnRows)
{
    db::Query first(connection, "SELECT id FROM tbRua ORDER BY id");
    db::Query second(connection, "SELECT id FROM tbRua ORDER BY id");
    first.openForBrowsing();
    second.openForBrowsing();
    // The second query is moved ahead before the first is walked. If the equal texts shared one
    // cursor, the first would lose the rows read here.
    second.moveTo(500);
    EXPECT_EQ(idsReadWalking(first), oneTo(kRuas));
    EXPECT_EQ(idsReadWalking(second), oneTo(kRuas));
}

TEST_F(Streets, AFailedReadEndsTheReadingAndSaysWhy)
{
    db::Query query(connection, "SELECT id, CAST(cep AS int) AS cep FROM tbRua ORDER BY id");
    query.openForBrowsing();
    ASSERT_TRUE(query.hasUnreadRows());
    // Row 701 can only be reached through id 600, whose 'sem cep' does not convert to int. The
    // conversion happens as rows are read, which is why the opening succeeded.
    EXPECT_THROW(query.moveTo(700), db::Error);
    EXPECT_FALSE(query.hasUnreadRows());
    EXPECT_LT(query.rowsRead().rowCount(), 600); // the rows read before it stay
    // The rows kept are usable and converted: '00001' has become the number 1.
    EXPECT_EQ(query.rowsRead().value(0, "cep"), Value(1));
}

TEST_F(Streets, ClosingTheDatabaseLetsGoOfTheRowsNotRead)
{
    db::Query query(connection, "SELECT id FROM tbRua ORDER BY id");
    query.openForBrowsing();
    const int read = query.rowsRead().rowCount();
    connection.close();
    // Reads on until readMore() says there is nothing more. With the database closed this has to
    // end without an error and add at most one row.
    while (query.readMore(100)) {
    }
    EXPECT_FALSE(query.hasUnreadRows());
    EXPECT_LE(query.rowsRead().rowCount(), read + 1);
}

TEST_F(Streets, WritesCommittedOrRolledBackWhileBrowsing)
{
    db::Query query(connection, "SELECT id FROM tbRua ORDER BY id");
    // Leaves a read unfinished while the same connection writes. The updates touch only cep, so
    // the ids still to come stay the same.
    query.openForBrowsing();
    {
        db::Transaction gravacao(connection);
        connection.execute("UPDATE tbRua SET cep = '74000-000' WHERE id = 1");
        gravacao.commit();
    }
    EXPECT_EQ(connection.query("SELECT cep FROM tbRua WHERE id = 1").value(0, 0), Value("74000-000"));
    EXPECT_EQ(idsReadWalking(query), oneTo(kRuas)); // a commit does not end the reading

    // Nor does a rollback: the rows not read yet are read as the database holds them again.
    query.openForBrowsing();
    {
        db::Transaction desfeita(connection);
        // This guard is never committed, so leaving the block rolls the update back; the cep of
        // row 1 is again the one committed before.
        connection.execute("UPDATE tbRua SET cep = NULL");
    }
    EXPECT_EQ(connection.query("SELECT cep FROM tbRua WHERE id = 1").value(0, 0), Value("74000-000"));
    EXPECT_EQ(idsReadWalking(query), oneTo(kRuas));
}

namespace {

// Texts that sort differently under a binary comparison: case, accents, trailing blanks, digits and
// symbols; equal names under the collation keep the order in which they were read.
class SortedInMemory : public Embedded
{
protected:
    void SetUp() override
    {
        Embedded::SetUp();
        connection.execute(
            "CREATE TABLE tbNome (id int PRIMARY KEY, nome varchar(30) NULL, valor decimal(9,2), "
            "qt int, dt datetime)");
        const char *nomes[] = {"joão", "JOAO", "Ana",  "ana ", "Álvaro", "alvaro", "10", "9",
                               "#x",   "zé",   "Zeca", "maçã", "MACA",   "b",      "B"};
        int id = 0;
        for (const char *nome : nomes) {
            ++id;
            // The values are made to repeat, so that ties occur. valor is 1000 minus 100 times (id
            // * 37 % 11), at scale 2: ids 1 and 12 both give 6.00. qt runs through 0, 1 and 2, and
            // dt comes round every four ids, so 1, 5, 9 and 13 share 2 March at 10:00.
            connection.execute("INSERT INTO tbNome VALUES (:id, :nome, :valor, :qt, :dt)",
                               {{"id", id},
                                {"nome", nome},
                                {"valor", db::Decimal(1000 - id * 37 % 11 * 100, 2)},
                                {"qt", id % 3},
                                {"dt", QDateTime(QDate(2025, 3, 1 + id % 4), QTime(id % 2 * 10, 0))}});
        }
        // Null in name, value and date, to check where Nulls go in a sort.
        connection.execute("INSERT INTO tbNome VALUES (99, NULL, NULL, 1, NULL)");
    }

    QList<int> ids(db::Query &query)
    {
        QList<int> lidos;
        for (query.first(); !query.eof(); query.next())
            lidos << int(query.field("id").toInt());
        return lidos;
    }

    // The rows read by id and sorted in memory, against the database's own ORDER BY (ties by id).
    void expectSameOrder(const QStringList &fields, const QString &orderBy)
    {
        db::Query memory(connection, "SELECT * FROM tbNome ORDER BY id");
        memory.openForBrowsing();
        // The rows were read by id, so a stable sort leaves ties in id order. The other query asks
        // for the same by adding id to its ORDER BY.
        memory.sortBy(fields);
        db::Query database(connection, "SELECT * FROM tbNome ORDER BY " + orderBy + ", id");
        database.open();
        EXPECT_EQ(ids(memory), ids(database)) << orderBy.toStdString();
    }
};

} // namespace

TEST_F(SortedInMemory, RowsComeInTheDatabasesOrderAndTiesKeepTheirs)
{
    // A text, a number with a Null, and pairs in which the second field decides between equal
    // first ones.
    const std::pair<QStringList, QString> cases[] = {
        {{"nome"}, "nome"},
        {{"qt", "nome"}, "qt, nome"},
        {{"valor"}, "valor"},
        {{"dt", "qt"}, "dt, qt"},
    };
    for (const auto &[fields, orderBy] : cases)
        expectSameOrder(fields, orderBy);
}

TEST_F(SortedInMemory, SortingStartsAtTheFirstRowAndRefusesAnUnknownField)
{
    db::Query query(connection, "SELECT id, nome FROM tbNome ORDER BY id DESC");
    query.open();
    // Moved off the first row so that the index of 0 below comes from sorting and not from
    // opening.
    query.moveTo(5);
    query.sortBy({"NOME"});
    EXPECT_EQ(query.recordIndex(), 0);
    EXPECT_EQ(query.field("id"), Value(99)); // Null first
    EXPECT_THROW(query.sortBy({"nmFilial"}), db::Error);
}

TEST_F(SortedInMemory, RowsWhereCompareAsTheDatabaseDoes)
{
    db::Query query(connection, "SELECT id, nome FROM tbNome ORDER BY id");
    query.open();
    // Case, accents and trailing blanks do not count: "joao" finds "joão" and "JOAO", "Alvaro "
    // finds both spellings of it. The whole text must match, so "jo" finds nothing.
    const std::pair<const char *, QList<int>> cases[] = {
        {"joao", {1, 2}}, {"ANA", {3, 4}}, {"Alvaro ", {5, 6}}, {"maca", {12, 13}}, {"jo", {}}, {"", {}}};
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        const db::Dataset copy = query.rowsWhere("NOME", text);
        QList<int> found;
        for (int row = 0; row < copy.rowCount(); ++row)
            found << int(copy.value(row, "id").toInt());
        EXPECT_EQ(found, expected);
        EXPECT_EQ(copy.columnNames(), QStringList({"id", "nome"}));
    }
    // Fifteen names and the row of Nulls: the matches were copied into a new dataset, not filtered
    // in place.
    EXPECT_EQ(query.dataset().rowCount(), 16); // the query keeps its rows
    EXPECT_THROW(query.rowsWhere("nmTipoVenda", "x"), db::Error);
}

TEST_F(SortedInMemory, SumsByAFieldAreTheDatabasesGroupBy)
{
    // "Ana" and "B" each one Null of their two; "Zeca" and "zeca " Nulls alone.
    connection.execute("UPDATE tbNome SET valor = NULL WHERE id IN (3, 11, 15)");
    connection.execute("INSERT INTO tbNome VALUES (100, 'zeca ', NULL, 0, NULL)");
    // Read latest date first, so equal names are scattered and the order of the groups has to come
    // from the summing itself. Id 15, on 4 March, comes before id 14, on 3 March.
    db::Query query(connection, "SELECT * FROM tbNome ORDER BY dt DESC, id");
    query.open();
    db::Query database(connection,
                       "SELECT nome, SUM(valor) AS total FROM tbNome GROUP BY nome ORDER BY nome");
    database.open();
    // Nulls are skipped within a group: "Ana" keeps the 5.00 of id 4 alone. A group with nothing
    // but Nulls, as "Zeca", sums to Null and not to zero.
    const db::Dataset sums = query.sumsBy("NOME", "valor");
    // Upper case on both sides, because either spelling in a group may stand for its name. A Null
    // sum is written out so that it cannot pass for an empty text.
    const auto texts = [](const db::Dataset &rows) {
        QStringList lines;
        for (int row = 0; row < rows.rowCount(); ++row)
            lines << rows.value(row, 0).toString().toUpper() + "|" +
                         (rows.value(row, 1).isNull() ? "<null>" : rows.value(row, 1).toString());
        return lines.join('\n').toStdString();
    };
    EXPECT_EQ(texts(sums), texts(database.dataset())); // names aside from their case
    EXPECT_EQ(sums.value(7, "nome").toString(), "B");  // the first of "b" and "B" in the rows' order
    EXPECT_EQ(sums.columnNames(), QStringList({"nome", "valor"}));
    // The sum keeps the decimal type of its column, so it is not turned into floating point on the
    // way.
    EXPECT_EQ(sums.columns()[1].type, db::Type::Decimal);
    EXPECT_THROW(query.sumsBy("nmTipoVenda", "valor"), db::Error);
}
