// Transactions and errors of the embedded engine, against what SQL Server's documentation says it leaves:
// rows, @@TRANCOUNT, error numbers and texts.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "db/sqlite/Embedded.h"

#include <gtest/gtest.h>

using db::Value;

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload stands in the global
// namespace beside QString and not in the unnamed one below. Failed comparisons then show readable
// quoted text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// What failureOf saw of an action. Number and message are held by value, so they outlive the
// exception they were read from.
struct Failure
{
    int number = 0; // 0: no error
    // Stays empty when nothing was thrown. Tests that expect success compare it with "", and a
    // case that fixes no number checks that it is filled.
    QString message;
};

// GoogleTest builds a new fixture object for each test, so procedures and rows of one test are not
// meant to reach another. This counts on openEmbedded giving a database without tbItem, as the
// CREATE TABLE in SetUp would otherwise fail.
class Transactions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The connection has to be open before the table can be created, and the tests rely on
        // both.
        db::sqlite::openEmbedded(connection);
        // Each constraint serves a test: IDENTITY records insertion order for items(), UNIQUE
        // provokes the duplicate key error 2627, and NOT NULL provokes 515.
        connection.run("CREATE TABLE dbo.tbItem (idItem INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                       "nmItem VARCHAR(30) NOT NULL UNIQUE)");
    }

    // Runs the action at once, so lambdas may capture locals by reference. Only db::Error is
    // turned into a Failure; another exception passes through and fails the test.
    Failure failureOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const db::Error &error) {
            // Copies number and text into the result before the handler ends and the exception
            // object goes away.
            return {error.number(), error.message()};
        }
        // The defaults of Failure stand for success: number 0 and an empty message.
        return {};
    }

    // The call's output parameters are written into params.
    Failure call(const QString &procedure, db::Params &params)
    {
        // The result sets of the call are dropped here. A test that needs them, such as the one on
        // the ERROR_ functions, calls the connection directly.
        return failureOf([&] { connection.call(procedure, params); });
    }
    // For procedures whose output parameters the test does not read.
    Failure call(const QString &procedure)
    {
        // The other overload takes a non-const reference, so the empty list must be a named object
        // and not a temporary.
        db::Params none;
        return call(procedure, none);
    }

    // Names in tbItem, in the order they were inserted; an empty table gives an empty list. It
    // runs a query, so it cannot serve while the connection still holds a transaction that the
    // database has ended.
    QStringList items()
    {
        // Sorting by the identity column makes the comparison with an expected list stable, since
        // SQL promises no order without ORDER BY.
        const db::Dataset rows = connection.query("SELECT nmItem FROM tbItem ORDER BY idItem");
        QStringList names;
        for (int row = 0; row < rows.rowCount(); ++row)
            names.append(rows.value(row, 0).toString());
        return names;
    }

    // Nesting level as T-SQL sees it, asked in a batch of its own. It is a statement like any
    // other, so it too is refused inside a transaction that the database ended.
    qint64 trancount() { return connection.query("SELECT @@TRANCOUNT AS n").value(0, 0).toInt(); }

    // Shared by the helpers of one test. An open transaction or a session-wide SET left by one
    // step is still in force at the next.
    db::Connection connection;
};

// Who holds the transaction around the failing procedure.
enum class Holder { None, Client, Procedure };
// The numeric values matter: the test passes int(fault) as @falha, where 0 means no fault, 1 runs
// RAISERROR and 2 inserts the duplicate. Reordering the names would change which branch of pCaso
// runs.
enum class Fault { None, Raiserror, DuplicateKey };

// One row of the matrix: holder, fault and xactAbort are the input, the remaining fields after the
// title are expectations. The cases are initialised by position, so a field added or moved here
// must be followed in every row of the table.
struct MatrixCase
{
    // Becomes the test's name suffix, so it must be unique and keep to letters, digits and
    // underscores.
    const char *title;
    Holder holder;
    Fault fault;
    bool xactAbort;
    QStringList rowsLeft; // after the client committed what it could
    // When commitFails is set, no query may run at this point, and the value is compared with
    // inTransaction() read as 0 or 1 instead.
    int trancount;        // right after the call
    int errorNumber;      // of the call; 0: none
    bool commitFails;     // the client's commit, when it holds the transaction
};

// Lives in the same namespace as MatrixCase so that GoogleTest finds it, and makes a failing case
// appear by title rather than as a dump of bytes.
void PrintTo(const MatrixCase &c, std::ostream *out)
{
    *out << c.title;
}

// Joins the shared fixture with GetParam(), so that the same helpers work in the parameterised
// test.
class TransactionMatrix : public Transactions, public ::testing::WithParamInterface<MatrixCase>
{
};

// A statement is atomic, a call is not: without XACT_ABORT an error ends its statement and the procedure
// goes on; with XACT_ABORT a run-time error (not RAISERROR) rolls the whole transaction back and ends the
// batch.
TEST_P(TransactionMatrix, LeavesWhatSqlServerLeaves)
{
    const MatrixCase &c = GetParam();
    // 'antes' is written before the fault and 'depois' after it, so the surviving rows tell
    // whether the procedure went on and whether its work was rolled back. The second insert of
    // 'antes' breaks the UNIQUE constraint. With @propria = 1 the procedure opens and commits its
    // own transaction.
    connection.run("CREATE PROCEDURE dbo.pCaso @falha INT, @propria BIT, @aborta BIT AS BEGIN "
                   "IF @aborta = 1 SET XACT_ABORT ON; "
                   "IF @propria = 1 BEGIN TRAN; "
                   "INSERT INTO tbItem (nmItem) VALUES ('antes'); "
                   "IF @falha = 1 RAISERROR('Recusado.', 16, 1); "
                   "IF @falha = 2 INSERT INTO tbItem (nmItem) VALUES ('antes'); "
                   "INSERT INTO tbItem (nmItem) VALUES ('depois'); "
                   "IF @propria = 1 COMMIT TRAN; END");
    // Begun before the call, so the procedure enters with @@TRANCOUNT at 1. The calls under the
    // other holders start with no transaction open.
    if (c.holder == Holder::Client)
        connection.begin();
    // The enum goes in as its number and the two conditions as BIT values, matching the IF tests
    // inside pCaso.
    db::Params params{
        {"@falha", int(c.fault)}, {"@propria", c.holder == Holder::Procedure}, {"@aborta", c.xactAbort}};
    const Failure failure = call("pCaso", params);
    // The client is told of the error even where the procedure carried on past it, as in the rows
    // that expect both names together with 50000 or 2627.
    EXPECT_EQ(failure.number, c.errorNumber) << failure.message.toStdString();
    // A client's transaction that the database ended takes no more statements: only its state is read.
    EXPECT_EQ(c.commitFails ? int(connection.inTransaction()) : trancount(), c.trancount);
    // Only a client that began a transaction has something to commit. The commit goes through
    // failureOf because a refused one throws, and the checks below must still run.
    if (c.holder == Holder::Client) {
        const Failure commit = failureOf([&] { connection.commit(); });
        EXPECT_EQ(commit.number != 0, c.commitFails) << commit.message.toStdString();
    }
    // Whoever held the transaction and however it ended, the connection must be back outside one
    // at this point.
    EXPECT_FALSE(connection.inTransaction());
    // Read last, after the commit has released the connection, so that the rows are those really
    // kept.
    EXPECT_EQ(items(), c.rowsLeft);
}

// The procedure ran to its end and its work stayed.
const QStringList both{"antes", "depois"};
// The whole transaction was undone, including the row written before the fault.
const QStringList none;

// Five faults under three holders. With a duplicate key and XACT_ABORT on, 'antes' survives only
// without a transaction, because its insert had already committed on its own. Under a client or a
// procedure transaction it goes with the rollback, and only the client then has a commit left that
// can fail. RAISERROR gives the same rows with XACT_ABORT on or off. The lambda at the end names
// each test after its title.
INSTANTIATE_TEST_SUITE_P(
    Interpreter, TransactionMatrix,
    ::testing::Values(
        MatrixCase{"no_transaction_no_error", Holder::None, Fault::None, false, both, 0, 0, false},
        MatrixCase{"no_transaction_raiserror", Holder::None, Fault::Raiserror, false, both, 0, 50000, false},
        MatrixCase{"no_transaction_raiserror_xact_abort", Holder::None, Fault::Raiserror, true, both, 0,
                   50000, false},
        MatrixCase{"no_transaction_duplicate", Holder::None, Fault::DuplicateKey, false, both, 0, 2627,
                   false},
        MatrixCase{"no_transaction_duplicate_xact_abort",
                   Holder::None,
                   Fault::DuplicateKey,
                   true,
                   {"antes"},
                   0,
                   2627,
                   false},
        MatrixCase{"client_no_error", Holder::Client, Fault::None, false, both, 1, 0, false},
        MatrixCase{"client_raiserror", Holder::Client, Fault::Raiserror, false, both, 1, 50000, false},
        MatrixCase{"client_raiserror_xact_abort", Holder::Client, Fault::Raiserror, true, both, 1, 50000,
                   false},
        MatrixCase{"client_duplicate", Holder::Client, Fault::DuplicateKey, false, both, 1, 2627, false},
        MatrixCase{"client_duplicate_xact_abort", Holder::Client, Fault::DuplicateKey, true, none, 0, 2627,
                   true},
        MatrixCase{"procedure_no_error", Holder::Procedure, Fault::None, false, both, 0, 0, false},
        MatrixCase{"procedure_raiserror", Holder::Procedure, Fault::Raiserror, false, both, 0, 50000, false},
        MatrixCase{"procedure_raiserror_xact_abort", Holder::Procedure, Fault::Raiserror, true, both, 0,
                   50000, false},
        MatrixCase{"procedure_duplicate", Holder::Procedure, Fault::DuplicateKey, false, both, 0, 2627,
                   false},
        MatrixCase{"procedure_duplicate_xact_abort", Holder::Procedure, Fault::DuplicateKey, true, none, 0,
                   2627, false}),
    [](const auto &info) { return std::string(info.param.title); });

// Follows the nesting count through two procedures, where the inner one rolls back a transaction
// it did not begin.
TEST_F(Transactions, TrancountNestsAndRollbackEndsEveryLevel)
{
    // Ends its caller's transaction. It returns with a lower count than it was entered with, which
    // is what raises 266 at the EXEC.
    connection.run("CREATE PROCEDURE dbo.pInterno AS BEGIN "
                   "INSERT INTO tbItem (nmItem) VALUES ('interno'); ROLLBACK TRAN END");
    // Each step appends the current count to @Contagem, so the finished text records the whole
    // path. 'externo' is written inside the transaction and 'depois' after it has gone.
    connection.run(
        "CREATE PROCEDURE dbo.pExterno @Contagem VARCHAR(30) = NULL OUTPUT AS BEGIN "
        "BEGIN TRAN; BEGIN TRAN; SET @Contagem = CAST(@@TRANCOUNT AS VARCHAR(2)); COMMIT TRAN; "
        "SET @Contagem = @Contagem + CAST(@@TRANCOUNT AS VARCHAR(2)); "
        "INSERT INTO tbItem (nmItem) VALUES ('externo'); "
        "EXEC dbo.pInterno; "
        "SET @Contagem = @Contagem + CAST(@@TRANCOUNT AS VARCHAR(2)) + CAST(@@ERROR AS VARCHAR(5)); "
        "INSERT INTO tbItem (nmItem) VALUES ('depois'); END");
    db::Params params;
    params.declare("@Contagem", db::ParamDirection::Out);
    const Failure failure = call("pExterno", params);
    // The inner ROLLBACK undid the outer levels too; error 266 ended only the EXEC statement.
    EXPECT_EQ(failure.number, 266);
    EXPECT_EQ(failure.message, "Transaction count after EXECUTE indicates a mismatching number of BEGIN and "
                               "COMMIT statements. Previous count = 1, current count = 0.");
    // 'externo' and 'interno' went with the rollback. 'depois' was inserted when no transaction
    // was open, so it stands by itself.
    EXPECT_EQ(items(), QStringList{"depois"});
    db::Params again;
    again.declare("@Contagem", db::ParamDirection::Out);
    // 'depois' is still there from the first call, and the UNIQUE column would refuse it in the
    // second.
    connection.run("DELETE FROM tbItem");
    // The call throws 266 again. Swallowing it here lets the test read the output parameter, which
    // must be filled although the call failed.
    try {
        connection.call("pExterno", again);
    } catch (const db::Error &) {
    }
    // Built from '2' after two BEGIN TRAN, '1' after one COMMIT, '0' after the inner ROLLBACK and
    // '266' from @@ERROR.
    EXPECT_EQ(again.value("@Contagem"), Value("210266"));
}

TEST_F(Transactions, AProcedureThatEndsTheClientsTransactionFailsItsCommit)
{
    // The NULL breaks NOT NULL and sends control to CATCH, which rolls back the transaction of
    // whoever called. The procedure itself swallows the insert's error.
    connection.run("CREATE PROCEDURE dbo.pDesfaz AS BEGIN "
                   "BEGIN TRY INSERT INTO tbItem (nmItem) VALUES (NULL) END TRY "
                   "BEGIN CATCH IF @@TRANCOUNT > 0 ROLLBACK TRAN END CATCH END");
    {
        // The enclosing block ends this object's life before the checks below, which use the
        // connection outside any transaction.
        db::Transaction transaction(connection);
        connection.run("INSERT INTO tbItem (nmItem) VALUES ('cliente')");
        // The 515 was caught inside the procedure. What remains is the count mismatch: 1 on entry,
        // 0 on return.
        EXPECT_EQ(call("pDesfaz").number, 266);
        // Nothing more is taken into a transaction the database ended, so none of it is committed in part.
        const Failure after =
            failureOf([&] { connection.run("INSERT INTO tbItem (nmItem) VALUES ('depois')"); });
        EXPECT_TRUE(after.message.contains("rolled back in the database")) << after.message.toStdString();
        const Failure commit = failureOf([&] { transaction.commit(); });
        // The number for a COMMIT without a transaction. The client learns here that its work is
        // gone instead of believing it was saved.
        EXPECT_EQ(commit.number, 3902);
        EXPECT_TRUE(commit.message.contains("nothing of it was kept")) << commit.message.toStdString();
    }
    // 'cliente' was rolled back by the procedure, and 'depois' was refused before it could be
    // written outside the transaction.
    EXPECT_TRUE(items().isEmpty());
    // Shows that the failed transaction leaves no lasting mark: the same connection writes
    // normally again.
    connection.run("INSERT INTO tbItem (nmItem) VALUES ('livre')");
    EXPECT_EQ(items(), QStringList{"livre"});
}

TEST_F(Transactions, SavepointsRollBackPartOfTheTransaction)
{
    // 'a' precedes the savepoint and stays, 'b' follows it and is undone, and 'c' is written after
    // the partial rollback and committed. Rolling back to a savepoint leaves the nesting count as
    // it was, hence 1 in @Retorno.
    connection.run("CREATE PROCEDURE dbo.pParcial @Retorno INT = NULL OUTPUT AS BEGIN "
                   "BEGIN TRAN Externa; INSERT INTO tbItem (nmItem) VALUES ('a'); "
                   "SAVE TRAN Ponto; INSERT INTO tbItem (nmItem) VALUES ('b'); "
                   "ROLLBACK TRAN Ponto; SET @Retorno = @@TRANCOUNT; "
                   "INSERT INTO tbItem (nmItem) VALUES ('c'); COMMIT TRAN Externa END");
    db::Params params;
    params.declare("@Retorno", db::ParamDirection::Out);
    EXPECT_EQ(call("pParcial", params).message, "");
    EXPECT_EQ(params.value("@Retorno"), Value(1));
    EXPECT_EQ(items(), (QStringList{"a", "c"}));

    // A savepoint of the program's transaction serves a later batch of it.
    connection.begin();
    // The savepoint is set in one batch and used two batches later. 'd' comes before it and is
    // kept, 'e' comes after it and is undone.
    connection.run("INSERT INTO tbItem (nmItem) VALUES ('d'); SAVE TRAN Cliente");
    connection.run("INSERT INTO tbItem (nmItem) VALUES ('e')");
    connection.run("ROLLBACK TRAN Cliente");
    connection.commit();
    EXPECT_EQ(items(), (QStringList{"a", "c", "d"}));

    // Each batch is paired with the error it must raise. Where a batch opens a transaction first,
    // its closing ROLLBACK removes what the failed named rollback left open.
    const std::pair<const char *, int> misuses[] = {
        {"SAVE TRAN Ponto", 628},
        {"BEGIN TRAN; ROLLBACK TRAN Nenhum; ROLLBACK", 6401},
        {"ROLLBACK TRAN", 3903},
        {"COMMIT TRAN", 3902},
        {"BEGIN TRAN Externa; ROLLBACK TRAN externa; ROLLBACK", 6401}, // names are case-sensitive
    };
    for (const auto &[batch, number] : misuses) {
        EXPECT_EQ(failureOf([&] { connection.run(batch); }).number, number) << batch;
        // A transaction left open by one batch would change what the next one means, so the state
        // is checked after each.
        EXPECT_FALSE(connection.inTransaction()) << batch;
    }
}

TEST_F(Transactions, ErrorFunctionsDescribeTheCaughtError)
{
    connection.run("CREATE PROCEDURE dbo.pFalha AS BEGIN\n"
                   "  SET NOCOUNT ON;\n"
                   "  INSERT INTO tbItem (nmItem) VALUES (NULL);\n"
                   "END");
    // Reads the ERROR_ functions one procedure below the CATCH block that calls it, so the caught
    // error has to be visible across the EXEC.
    connection.run(
        "CREATE PROCEDURE dbo.pInfo AS SELECT ERROR_NUMBER() AS numero, ERROR_SEVERITY() AS gravidade, "
        "ERROR_STATE() AS estado, ERROR_LINE() AS linha, ERROR_PROCEDURE() AS procedimento, "
        "ERROR_MESSAGE() AS mensagem");
    // Runs pInfo three times: for an error from a nested procedure, for a RAISERROR of its own,
    // and after both CATCH blocks have ended.
    connection.run(
        "CREATE PROCEDURE dbo.pCaptura AS BEGIN "
        "BEGIN TRY EXEC dbo.pFalha END TRY BEGIN CATCH EXEC dbo.pInfo END CATCH; "
        "BEGIN TRY RAISERROR('Filial %d.', 13, 7, 42) END TRY BEGIN CATCH EXEC dbo.pInfo END CATCH; "
        "EXEC dbo.pInfo END");
    db::Params none;
    const db::StatementResult result = connection.call("pCaptura", none);
    // An ASSERT, since the indexing below would run past the end if a result set were absent.
    ASSERT_EQ(result.resultSets.size(), 3u);
    const db::Dataset &notNull = result.resultSets[0];
    EXPECT_EQ(notNull.value(0, "numero"), Value(515));
    EXPECT_EQ(notNull.value(0, "gravidade"), Value(16));
    EXPECT_EQ(notNull.value(0, "estado"), Value(2));
    EXPECT_EQ(notNull.value(0, "linha"), Value(3));
    // The procedure where the error arose, neither the one that caught it nor pInfo, which reports
    // it.
    EXPECT_EQ(notNull.value(0, "procedimento"), Value("dbo.pFalha"));
    EXPECT_EQ(
        notNull.value(0, "mensagem"),
        Value("Cannot insert the value NULL into column 'nmItem', table 'dbRerudovavid.dbo.tbItem'; column "
              "does not allow nulls. INSERT fails."));
    // Severity 13 and state 7 come straight from the RAISERROR arguments, %d is filled with 42,
    // and a message given as text gets number 50000.
    const db::Dataset &raised = result.resultSets[1];
    EXPECT_EQ(raised.value(0, "numero"), Value(50000));
    EXPECT_EQ(raised.value(0, "gravidade"), Value(13));
    EXPECT_EQ(raised.value(0, "estado"), Value(7));
    EXPECT_EQ(raised.value(0, "procedimento"), Value("dbo.pCaptura"));
    EXPECT_EQ(raised.value(0, "mensagem"), Value("Filial 42."));
    const db::Dataset &outside = result.resultSets[2]; // outside CATCH every one is NULL
    for (int column = 0; column < outside.columnCount(); ++column)
        EXPECT_TRUE(outside.value(0, column).isNull()) << column;

    // @@ERROR: the number of the statement before, 0 after one that worked.
    connection.run("CREATE PROCEDURE dbo.pErro @a INT = NULL OUTPUT, @b INT = NULL OUTPUT AS BEGIN "
                   "INSERT INTO tbItem (nmItem) VALUES (NULL); SET @a = @@ERROR; SET @b = @@ERROR END");
    db::Params numbers;
    numbers.declare("@a", db::ParamDirection::Out);
    numbers.declare("@b", db::ParamDirection::Out);
    EXPECT_EQ(call("pErro", numbers).number, 515); // the client sees it once the procedure ran
    // The first SET reads the insert's error. That SET succeeds, so the second one already finds
    // 0.
    EXPECT_EQ(numbers.value("@a"), Value(515));
    EXPECT_EQ(numbers.value("@b"), Value(0));
}

// Which errors end what, with XACT_ABORT off and no TRY: the rows written show how far each batch ran.
TEST_F(Transactions, ErrorsEndTheirStatementTheProcedureOrTheBatch)
{
    // 'nunca' marks the point that must not be reached, because the unknown table ends the
    // procedure there. 'antes' is already written and stays.
    connection.run("CREATE PROCEDURE dbo.pSemTabela AS BEGIN "
                   "INSERT INTO tbItem (nmItem) VALUES ('antes'); SELECT * FROM dbo.tbNenhuma; "
                   "INSERT INTO tbItem (nmItem) VALUES ('nunca') END");
    // Each batch writes a row after its error, or in its CATCH, so the list shows whether
    // execution went on. For example ('b'), ('a'), ('a') fails as one statement and leaves none of
    // its three rows, while the following 'c' is written.
    const struct
    {
        const char *batch;
        QStringList rows;
        // 0 means the batch must succeed, as with a RAISERROR of severity 10. A value of -1 means
        // that an error is required but its number is not fixed.
        int number;
    } cases[] = {
        {"INSERT INTO tbItem (nmItem) VALUES ('a'); INSERT INTO tbItem (nmItem) VALUES ('a');\n"
         "INSERT INTO tbItem (nmItem) VALUES ('b')",
         {"a", "b"},
         2627},
        {"INSERT INTO tbItem (nmItem) VALUES ('b'), ('a'), ('a'); INSERT INTO tbItem (nmItem) VALUES ('c')",
         {"c"},
         2627}, // a statement is atomic
        {"RAISERROR('Aviso.', 16, 1); INSERT INTO tbItem (nmItem) VALUES ('a')", {"a"}, 50000},
        {"RAISERROR('Só informa.', 10, 1); INSERT INTO tbItem (nmItem) VALUES ('a')", {"a"}, 0},
        {"INSERT INTO tbItem (nmItem) VALUES ('a'); THROW 50001, 'Fim.', 1; INSERT INTO tbItem (nmItem) "
         "VALUES ('b')",
         {"a"},
         50001},
        {"INSERT INTO tbItem (nmItem) VALUES ('a'); DECLARE @n INT = CAST('abc' AS INT);\n"
         "INSERT INTO tbItem (nmItem) VALUES ('b')",
         {"a"},
         -1},
        // An unknown table ends the procedure; its caller goes on.
        {"EXEC dbo.pSemTabela; INSERT INTO tbItem (nmItem) VALUES ('b')", {"antes", "b"}, 208},
        // Inside TRY, the CATCH block takes every one of them.
        {"BEGIN TRY EXEC dbo.pSemTabela END TRY BEGIN CATCH INSERT INTO tbItem (nmItem) VALUES "
         "(CAST(ERROR_NUMBER() AS VARCHAR(10))) END CATCH",
         {"antes", "208"},
         0},
        {"BEGIN TRY DECLARE @n INT = CAST('abc' AS INT) END TRY BEGIN CATCH INSERT INTO tbItem (nmItem) "
         "VALUES ('pegou') END CATCH",
         {"pegou"},
         0},
    };
    for (const auto &c : cases) {
        // The cases reuse the same names, which the UNIQUE column would refuse if earlier rows
        // stayed.
        connection.run("DELETE FROM tbItem");
        const Failure failure = failureOf([&] { connection.run(c.batch); });
        if (c.number >= 0)
            EXPECT_EQ(failure.number, c.number) << c.batch << ": " << failure.message.toStdString();
        else
            EXPECT_FALSE(failure.message.isEmpty()) << c.batch;
        EXPECT_EQ(items(), c.rows) << c.batch;
    }
}

TEST_F(Transactions, XactAbortInsideTryLeavesOnlyARollback)
{
    // The duplicate enters CATCH with the transaction open but fit only for rollback. @Retorno
    // first takes the count, 1. The insert of 'b' then fails with 3930, and 1 * 10000 + 3930 gives
    // 13930, so one number carries both facts.
    connection.run("CREATE PROCEDURE dbo.pCondenada @Retorno INT = NULL OUTPUT AS BEGIN "
                   "SET XACT_ABORT ON; "
                   "BEGIN TRY BEGIN TRAN; INSERT INTO tbItem (nmItem) VALUES ('a'); "
                   "INSERT INTO tbItem (nmItem) VALUES ('a'); COMMIT TRAN END TRY "
                   "BEGIN CATCH SET @Retorno = @@TRANCOUNT; "
                   "BEGIN TRY INSERT INTO tbItem (nmItem) VALUES ('b') END TRY "
                   "BEGIN CATCH SET @Retorno = @Retorno * 10000 + ERROR_NUMBER() END CATCH; "
                   "IF @@TRANCOUNT > 0 ROLLBACK TRAN END CATCH END");
    db::Params params;
    params.declare("@Retorno", db::ParamDirection::Out);
    // Both errors were caught and the procedure rolled back what it had begun, so the client sees
    // no failure.
    EXPECT_EQ(call("pCondenada", params).number, 0);
    // Still one level open in CATCH, but it takes no more writes (3930) and only rolls back.
    EXPECT_EQ(params.value("@Retorno"), Value(13930));
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(trancount(), 0);
    // The procedure's SET XACT_ABORT ended with it: a batch goes on after a duplicate.
    EXPECT_EQ(failureOf([&] {
                  connection.run(
                      "INSERT INTO tbItem (nmItem) VALUES ('a'); INSERT INTO tbItem (nmItem) VALUES "
                      "('a'); INSERT INTO tbItem (nmItem) VALUES ('b')");
              }).number,
              2627);
    EXPECT_EQ(items(), (QStringList{"a", "b"}));

    // Set for the session, it rolls the program's transaction back at the first failing statement.
    connection.run("SET XACT_ABORT ON");
    // With the session setting on, the program's own transaction is now the one at stake, without
    // a procedure in between.
    connection.begin();
    connection.run("INSERT INTO tbItem (nmItem) VALUES ('c')");
    // 'a' is still in the table from the batch above, so this is a duplicate. It takes the earlier
    // 'c' down with it.
    EXPECT_EQ(failureOf([&] { connection.run("INSERT INTO tbItem (nmItem) VALUES ('a')"); }).number, 2627);
    EXPECT_FALSE(connection.inTransaction());
    // The transaction is already gone, so the commit has nothing to end. After it the connection
    // takes statements again, as the next lines need.
    EXPECT_EQ(failureOf([&] { connection.commit(); }).number, 3902);
    connection.run("SET XACT_ABORT OFF");
    EXPECT_EQ(items(), (QStringList{"a", "b"}));
}

TEST_F(Transactions, TableVariablesKeepTheirRowsThroughARollback)
{
    // @t holds ('x', 1) and ('y', 2). The rollback removes the copies from tbItem but not the rows
    // of @t, so SUM(n) is 3, and the row with n = 2 then writes 'yz'.
    connection.run("CREATE PROCEDURE dbo.pLista @Retorno INT = NULL OUTPUT AS BEGIN "
                   "DECLARE @t TABLE (nome VARCHAR(30) NOT NULL, n INT); "
                   "BEGIN TRAN; INSERT INTO @t (nome, n) VALUES ('x', 1), ('y', 2); "
                   "INSERT INTO tbItem (nmItem) SELECT nome FROM @t; ROLLBACK TRAN; "
                   "SELECT @Retorno = SUM(n) FROM @t; "
                   "INSERT INTO tbItem (nmItem) SELECT T.nome + 'z' FROM @t T WHERE T.n = 2 END");
    for (int run = 0; run < 2; ++run) { // the variable starts empty at each call
        // Clears 'yz' of the first run, which would collide with the second.
        connection.run("DELETE FROM tbItem");
        db::Params params;
        params.declare("@Retorno", db::ParamDirection::Out);
        EXPECT_EQ(call("pLista", params).message, "");
        EXPECT_EQ(params.value("@Retorno"), Value(3));
        EXPECT_EQ(items(), QStringList{"yz"});
    }
    for (int run = 0; run < 2; ++run) { // a batch's table variable ends with the batch
        // DECLARE inside the loop is passed twice but yields one table. The values 1, 2 and 5
        // become 2 and 50 after the update and the delete, so the sum is 52.
        const QString batch =
            "DECLARE @i INT = 0; WHILE @i < 2 BEGIN DECLARE @t TABLE (n INT); SET @i = @i + 1 END; "
            "INSERT INTO @t (n) VALUES (1), (2), (5); "
            "UPDATE @t SET n = n * 10 WHERE n = 5; DELETE FROM @t WHERE n = 1; "
            "SELECT SUM(n) AS s FROM @t";
        EXPECT_EQ(connection.query(batch).value(0, 0), Value(52));
    }
    // Error 1087 names a table variable that was not declared; @t is there, @u is not.
    EXPECT_EQ(failureOf([&] { connection.run("DECLARE @t TABLE (n INT); SELECT n FROM @u"); }).number, 1087);
}

TEST_F(Transactions, HostileInputFailsClearly)
{
    // Wraps one SELECT in depth layers: with "BEGIN ", " END" and 2 it gives BEGIN BEGIN SELECT 1
    // AS n END END.
    const auto nested = [](const QString &open, const QString &close, int depth) {
        return open.repeated(depth) + "SELECT 1 AS n" + close.repeated(depth);
    };
    // One batch for each kind of nesting statement. Recursion that followed 20,000 levels without
    // a limit could exhaust the stack and take the process down, so an ordinary error is required
    // instead.
    const QString deep[] = {
        nested("BEGIN ", " END", 20000),
        nested("IF 1 = 1 ", "", 20000),
        nested("WHILE 1 = 0 ", "", 20000),
        nested("BEGIN TRY ", " END TRY BEGIN CATCH END CATCH", 20000),
    };
    for (const QString &batch : deep)
        EXPECT_TRUE(failureOf([&] { connection.run(batch); }).message.contains("nested too deeply"));

    // RAISERROR's message stops at 2,047 characters whatever width it asks for.
    const Failure wide = failureOf([&] { connection.run("RAISERROR('%2147483647d', 16, 1, 5)"); });
    EXPECT_EQ(wide.number, 50000);
    // The three dots count towards the limit, which leaves 2,044 characters of the message itself.
    EXPECT_EQ(wide.message.size(), 2047);
    EXPECT_TRUE(wide.message.endsWith("...")) << wide.message.right(10).toStdString();

    // Two thousand variables in one procedure.
    QString declarations;
    // arg() replaces both %1 marks, so i = 7 gives DECLARE @v7 INT = 7.
    for (int i = 0; i < 2000; ++i)
        declarations += QString("DECLARE @v%1 INT = %1; ").arg(i);
    // Adds the last variable and the first, 1999 + 0, so both ends of the list must hold their own
    // value.
    connection.run("CREATE PROCEDURE dbo.pMuitas @Retorno INT = NULL OUTPUT AS BEGIN " + declarations +
                   "SET @Retorno = @v1999 + @v0 END");
    db::Params params;
    params.declare("@Retorno", db::ParamDirection::Out);
    connection.call("pMuitas", params);
    EXPECT_EQ(params.value("@Retorno"), Value(1999));
}

} // namespace

namespace {

// SQLite's own refusals reach the program, and ERROR_MESSAGE(), in SQL Server's words and numbers.
TEST_F(Transactions, ErrorsReadAsSqlServerWritesThem)
{
    // The primary key has no name here, and its message must then say PK_tbPai. The unique
    // constraint is named and must appear under that name.
    connection.run("CREATE TABLE dbo.tbPai (idPai INT NOT NULL PRIMARY KEY, sgPai CHAR(2) NOT NULL, "
                   "CONSTRAINT UQ_tbPai_sg UNIQUE (sgPai))");
    connection.run("CREATE TABLE dbo.tbFilho (idFilho INT NOT NULL PRIMARY KEY, idPai INT NOT NULL, "
                   "nmFilho VARCHAR(20) NULL, CONSTRAINT FK_tbFilho_tbPai FOREIGN KEY (idPai) REFERENCES "
                   "dbo.tbPai (idPai))");
    // A unique index is not a constraint: its duplicates raise 2601, where those of the key and
    // the UNIQUE constraint raise 2627.
    connection.run("CREATE UNIQUE INDEX IX_tbFilho_nome ON dbo.tbFilho (nmFilho)");
    // The missing table does not stop the function from being created; the error comes when it is
    // called.
    connection.run(
        "CREATE FUNCTION dbo.fnFalha () RETURNS INT AS BEGIN RETURN (SELECT COUNT(*) FROM dbo.tbNada) END");
    connection.run("INSERT INTO tbPai (idPai, sgPai) VALUES (1, 'GO'); "
                   "INSERT INTO tbFilho (idFilho, idPai, nmFilho) VALUES (1, 1, 'Ana')");
    // Every statement here fails, so the rows above stay as they are between cases. The position
    // of the DELETE in the list matters, because the end of the test refers to it by index.
    const struct
    {
        const char *statement;
        int number;
        const char *message;
    } cases[] = {
        {"INSERT INTO tbPai (idPai) VALUES (2)", 515,
         "Cannot insert the value NULL into column 'sgPai', table 'dbRerudovavid.dbo.tbPai'; column does not "
         "allow nulls. INSERT fails."},
        {"UPDATE tbPai SET sgPai = NULL", 515,
         "Cannot insert the value NULL into column 'sgPai', table 'dbRerudovavid.dbo.tbPai'; column does not "
         "allow nulls. UPDATE fails."},
        {"INSERT INTO tbPai (idPai, sgPai) VALUES (1, 'DF')", 2627,
         "Violation of PRIMARY KEY constraint 'PK_tbPai'. Cannot insert duplicate key in object "
         "'dbo.tbPai'."},
        {"INSERT INTO tbPai (idPai, sgPai) VALUES (2, 'GO')", 2627,
         "Violation of UNIQUE KEY constraint 'UQ_tbPai_sg'. Cannot insert duplicate key in object "
         "'dbo.tbPai'."},
        {"INSERT INTO tbFilho (idFilho, idPai, nmFilho) VALUES (2, 1, 'Ana')", 2601,
         "Cannot insert duplicate key row in object 'dbo.tbFilho' with unique index 'IX_tbFilho_nome'."},
        {"INSERT INTO tbFilho (idFilho, idPai) VALUES (3, 9)", 547,
         "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_tbFilho_tbPai\". The conflict "
         "occurred in database \"dbRerudovavid\", table \"dbo.tbPai\", column 'idPai'."},
        {"DELETE FROM tbPai", 547,
         "The DELETE statement conflicted with the REFERENCE constraint \"FK_tbFilho_tbPai\". The conflict "
         "occurred in database \"dbRerudovavid\", table \"dbo.tbFilho\", column 'idPai'."},
        {"SELECT idPai FROM dbo.tbNada", 208, "Invalid object name 'dbo.tbNada'."},
        {"SELECT dbo.fnFalha() AS n", 208, "Invalid object name 'dbo.tbNada'."}, // as the function writes it
        {"SELECT dbo.fnNenhuma(1) AS n", 4121,
         "Cannot find either column \"dbo\" or the user-defined function or aggregate \"dbo.fnNenhuma\", or "
         "the name is ambiguous."},
        {"SELECT nmNada FROM tbPai", 207, "Invalid column name 'nmNada'."},
        {"INSERT INTO tbPai (idPai, nmNada) VALUES (5, 'x')", 207, "Invalid column name 'nmNada'."},
    };
    // Repeats the DELETE case inside TRY, to compare what ERROR_MESSAGE() returns with what the
    // client receives.
    connection.run(
        "CREATE PROCEDURE dbo.pMensagem @texto VARCHAR(400) = NULL OUTPUT, @numero INT = NULL OUTPUT "
        "AS BEGIN BEGIN TRY DELETE FROM tbPai END TRY "
        "BEGIN CATCH SET @texto = ERROR_MESSAGE(); SET @numero = ERROR_NUMBER() END CATCH END");
    for (const auto &c : cases) {
        const Failure failure = failureOf([&] { connection.run(c.statement); });
        EXPECT_EQ(failure.number, c.number) << c.statement;
        EXPECT_EQ(failure.message, c.message) << c.statement;
    }
    db::Params caught;
    caught.declare("@texto", db::ParamDirection::Out);
    caught.declare("@numero", db::ParamDirection::Out);
    connection.call("pMensagem", caught);
    EXPECT_EQ(caught.value("@numero"), Value(547));
    // Index 6 is the DELETE FROM tbPai case. Inserting a case before it means changing this
    // number.
    EXPECT_EQ(caught.value("@texto").toString(), cases[6].message);
}

} // namespace
