/*
 * Runs stored procedures, scalar functions, views and multi-statement scripts written in T-SQL
 * against the embedded SQLite database, and checks what the caller gets back. The fixture opens a
 * new database with one table, and the tests then define their modules through Connection::run and
 * reach them through Connection::call, StoredProc or a query. Results come back as output
 * parameters, return values, result sets or the text of a db::Error. Small one-procedure scenarios
 * sit in a table that a parameterized test walks, while those needing several calls, a transaction
 * or a database on disk have tests of their own. A module has to be defined before it is called.
 */
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/StoredProc.h"
#include "db/sqlite/Embedded.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using db::Value;

// GoogleTest finds this overload by looking in the namespace of the argument's type, so it stays
// in the global one beside QString instead of moving into the unnamed namespace below. With it a
// failed comparison shows readable text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Only the path is set and the other options keep their defaults. Opening twice with the same path
// reaches the same stored database, which the reopening test relies on.
db::sqlite::Options fileOptions(const QString &path)
{
    db::sqlite::Options options;
    options.path = path;
    return options;
}

// GoogleTest builds a new fixture object for each test, so tables, identity counters and module
// names start afresh. That is why many tests can each define their own dbo.p.
class Interpreter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::sqlite::openEmbedded(connection);
        // Tests lean on these column rules: the identity starts at 1, the UNIQUE name gives an
        // easy way to make a statement fail, and two decimals turn a stored 12.5 into the text
        // 12.50.
        connection.run("CREATE TABLE dbo.tbItem (idItem INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                       "nmItem VARCHAR(30) NOT NULL UNIQUE, vlPreco DECIMAL(10,2) NULL)");
    }

    // Turns a failure into a plain string that can be compared. Only db::Error is caught, so
    // another kind of exception still fails the test, and an action that succeeds yields a marker
    // text that shows up clearly in a failed comparison.
    QString errorOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const db::Error &error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    }

    // COUNT(*) returns a row even for an empty table, so reading cell (0, 0) needs no check first.
    qint64 items() { return connection.query("SELECT COUNT(*) AS n FROM tbItem").value(0, 0).toInt(); }

    db::Connection connection;
};

// One row of the table-driven test: the procedure's source, what goes in and what must come out.
// The source has to name the procedure dbo.p and give it an @Retorno parameter marked OUTPUT,
// because the test body uses both names.
struct ProcedureCase
{
    const char *title;
    const char *procedure; // CREATE PROCEDURE dbo.p ...
    // Parameters left out here fall back to the default in the declaration, as @a does in the
    // "defaults" case. @Retorno is not listed, since the test declares it separately.
    std::vector<std::pair<QString, Value>> inputs;
    Value retorno;     // @Retorno afterwards
    // Expected to be 0 when the procedure ends without giving RETURN a value.
    Value returnValue; // RETURN
};

// Shows the case title in GoogleTest's output where the struct would otherwise be dumped as raw
// bytes. It shares the struct's namespace so that argument-dependent lookup finds it.
void PrintTo(const ProcedureCase &c, std::ostream *out)
{
    *out << c.title;
}

class Procedures : public Interpreter, public ::testing::WithParamInterface<ProcedureCase>
{
};

TEST_P(Procedures, GiveTheirOutputAndReturnValue)
{
    const ProcedureCase &c = GetParam();
    connection.run(c.procedure);
    db::StoredProc procedure(connection, "dbo.p");
    for (const auto &[name, value] : c.inputs)
        procedure.setParam(name, value);
    // The lower-case spelling differs from both the definitions and the reads below, so this also
    // checks that parameter names match without regard to case.
    procedure.declare("@retorno", db::ParamDirection::InOut); // the procedures write @Retorno
    procedure.execute();
    EXPECT_EQ(procedure.param("@Retorno"), c.retorno) << procedure.param("@Retorno").toString().toStdString();
    EXPECT_EQ(procedure.returnValue(), c.returnValue);
}

// Some expected values need tracing. In while_break_continue the even numbers are skipped and the
// loop breaks at 9, leaving 1 + 3 + 5 + 7 = 16. In if_else, 7 fails the first test and passes the
// second, giving 2. In rowcount, three rows are inserted but the later UPDATE touches only B and
// C, so the count is 2. In input_text_cut_to_its_length, 'abcdef' is cut to three characters and
// the CHAR(3) value 'x' is padded with two spaces.
const ProcedureCase procedureCases[] = {
    {"output_and_return",
     "CREATE PROCEDURE dbo.p @n INT, @Retorno INT = NULL OUTPUT AS "
     "BEGIN SET @Retorno = @n * 2; RETURN 7 END",
     {{"@n", 5}},
     Value(10),
     Value(7)},
    {"defaults",
     "CREATE PROCEDURE dbo.p @a VARCHAR(10) = 'x', @b INT = -3, @Retorno VARCHAR(20) = NULL OUTPUT AS "
     "SET @Retorno = @a + CAST(@b AS VARCHAR(5))",
     {{"@b", 4}},
     Value("x4"),
     Value(0)},
    {"if_else",
     "CREATE PROCEDURE dbo.p @n INT, @Retorno INT OUTPUT AS BEGIN "
     "IF @n > 10 SET @Retorno = 1 ELSE IF @n > 5 SET @Retorno = 2 ELSE BEGIN SET @Retorno = 3 END END",
     {{"@n", 7}},
     Value(2),
     Value(0)},
    {"while_break_continue",
     "CREATE PROCEDURE dbo.p @Retorno INT OUTPUT AS BEGIN "
     "DECLARE @i INT = 0; SET @Retorno = 0; "
     "WHILE 1 = 1 BEGIN SET @i += 1; IF @i % 2 = 0 CONTINUE; IF @i > 7 BREAK; "
     "SET @Retorno = @Retorno + @i END END",
     {},
     Value(16),
     Value(0)},
    {"select_assign_last_row_wins",
     "CREATE PROCEDURE dbo.p @Retorno VARCHAR(30) OUTPUT AS BEGIN "
     "INSERT INTO tbItem (nmItem) VALUES ('A'), ('B'), ('C'); "
     "SELECT @Retorno = nmItem FROM tbItem ORDER BY idItem END",
     {},
     Value("C"),
     Value(0)},
    {"select_assign_no_row_keeps_value",
     "CREATE PROCEDURE dbo.p @Retorno VARCHAR(30) OUTPUT AS BEGIN "
     "SET @Retorno = 'antes'; SELECT @Retorno = nmItem FROM tbItem WHERE 1 = 0 "
     "END",
     {},
     Value("antes"),
     Value(0)},
    {"varchar_truncates",
     "CREATE PROCEDURE dbo.p @Retorno VARCHAR(3) OUTPUT AS SET @Retorno = 'abcdef'",
     {},
     Value("abc"),
     Value(0)},
    {"input_converted_to_declared_type",
     "CREATE PROCEDURE dbo.p @n INT, @Retorno INT OUTPUT AS "
     "SET @Retorno = @n + 1",
     {{"@n", "41"}},
     Value(42),
     Value(0)},
    {"input_text_cut_to_its_length",
     "CREATE PROCEDURE dbo.p @s VARCHAR(3), @c CHAR(3), @Retorno VARCHAR(20) OUTPUT AS "
     "SET @Retorno = @s + '|' + @c + '|'",
     {{"@s", "abcdef"}, {"@c", "x"}},
     Value("abc|x  |"),
     Value(0)},
    {"try_catch_error_message",
     "CREATE PROCEDURE dbo.p @Retorno VARCHAR(100) OUTPUT AS BEGIN "
     "BEGIN TRY RAISERROR('falhou em %s', 16, 1, 'x'); SET @Retorno = 'não' END TRY "
     "BEGIN CATCH SET @Retorno = ERROR_MESSAGE() END CATCH END",
     {},
     Value("falhou em x"),
     Value(0)},
    {"catch_of_a_failed_statement",
     "CREATE PROCEDURE dbo.p @Retorno INT OUTPUT AS BEGIN "
     "INSERT INTO tbItem (nmItem) VALUES ('A'); "
     "BEGIN TRY INSERT INTO tbItem (nmItem) VALUES ('A'); SET @Retorno = 1 END TRY "
     "BEGIN CATCH SET @Retorno = -1 END CATCH END",
     {},
     Value(-1),
     Value(0)},
    {"informational_raiserror",
     "CREATE PROCEDURE dbo.p @Retorno INT OUTPUT AS BEGIN "
     "RAISERROR('só aviso', 10, 1); SET @Retorno = 1 END",
     {},
     Value(1),
     Value(0)},
    {"scope_identity",
     "CREATE PROCEDURE dbo.p @Retorno INT OUTPUT AS BEGIN "
     "INSERT INTO tbItem (nmItem) VALUES ('A'); INSERT INTO tbItem (nmItem) VALUES ('B'); "
     "SET @Retorno = SCOPE_IDENTITY() END",
     {},
     Value(2),
     Value(0)},
    {"rowcount",
     "CREATE PROCEDURE dbo.p @Retorno INT OUTPUT AS BEGIN "
     "INSERT INTO tbItem (nmItem) VALUES ('A'), ('B'), ('C'); UPDATE tbItem SET vlPreco = 1 "
     "WHERE nmItem <> 'A'; SET @Retorno = @@ROWCOUNT END",
     {},
     Value(2),
     Value(0)},
    {"temp_table",
     "CREATE PROCEDURE dbo.p @Retorno INT OUTPUT AS BEGIN "
     "CREATE TABLE #t (n INT); INSERT INTO #t (n) VALUES (1), (2), (3); "
     "SELECT @Retorno = SUM(n) FROM #t; DROP TABLE #t END",
     {},
     Value(6),
     Value(0)},
    {"trancount",
     "CREATE PROCEDURE dbo.p @Retorno INT OUTPUT AS BEGIN "
     "BEGIN TRAN; BEGIN TRAN; SET @Retorno = @@TRANCOUNT; COMMIT TRAN; COMMIT TRAN END",
     {},
     Value(2),
     Value(0)},
    {"return_without_value",
     "CREATE PROCEDURE dbo.p @Retorno INT OUTPUT AS BEGIN "
     "SET @Retorno = 1; RETURN; SET @Retorno = 2 END",
     {},
     Value(1),
     Value(0)},
};

// The title becomes the last part of the test name, so a new case needs a unique title made of
// letters, digits and underscores only; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Interpreter, Procedures, ::testing::ValuesIn(procedureCases),
                         [](const auto &info) { return std::string(info.param.title); });

// Rounding happens at each assignment, not just at the end. Rounding half to even would give
// 2.004, then 2.0045 and finally 2.00, so the expected text tells the two rules apart.
TEST_F(Interpreter, DecimalVariablesRoundHalfAwayFromZeroAtTheirScale)
{
    connection.run("CREATE PROCEDURE dbo.p @Retorno DECIMAL(10,2) OUTPUT AS BEGIN "
                   "DECLARE @d DECIMAL(10,3) = 2.0045; SET @Retorno = @d + 0.0005 END");
    db::Params params;
    params.declare("@Retorno", db::ParamDirection::InOut);
    connection.call("p", params);
    // Kept in a named variable because the pointer fetched next refers to the value held inside
    // it.
    const Value retorno = params.value("@Retorno");
    const db::Decimal *value = retorno.get<db::Decimal>();
    // The pointer is null when the value is not a decimal, so the test has to stop here before
    // dereferencing it.
    ASSERT_TRUE(value);
    EXPECT_EQ(value->toString(), "2.01"); // 2.0045 -> 2.005 (scale 3), + 0.0005 -> 2.0055 -> 2.01
}

// The first inner call names its arguments and omits @b, so the default 10 gives 3 + 10 = 13 and
// returns 3 * 10 = 30. The second passes them by position: 2 + 5 = 7 and 2 * 5 = 10. Joining the
// four numbers in one string checks that each call writes to its own variables.
TEST_F(Interpreter, NestedExecPassesNamedPositionalAndOutputArguments)
{
    connection.run("CREATE PROCEDURE dbo.pDentro @a INT, @b INT = 10, @soma INT = NULL OUTPUT AS BEGIN "
                   "SET @soma = @a + @b; RETURN @a * @b END");
    connection.run("CREATE PROCEDURE dbo.pFora @Retorno VARCHAR(40) OUTPUT AS BEGIN "
                   "DECLARE @s INT, @r INT, @s2 INT, @r2 INT; "
                   "EXEC @r = dbo.pDentro @a = 3, @soma = @s OUTPUT; "
                   "EXEC @r2 = pDentro 2, 5, @s2 OUTPUT; "
                   "SET @Retorno = CAST(@s AS VARCHAR(5)) + ' ' + CAST(@r AS VARCHAR(5)) + ' ' + "
                   "CAST(@s2 AS VARCHAR(5)) + ' ' + CAST(@r2 AS VARCHAR(5)) END");
    db::Params params;
    params.declare("@Retorno", db::ParamDirection::Out);
    // The upper-case name must still find dbo.pFora, just as @retorno finds @Retorno below.
    connection.call("DBO.PFORA", params);
    EXPECT_EQ(params.value("@retorno"), Value("13 30 7 10"));
}

// Sets arrive in the order the statements run: first the procedure's own count, then the list
// selected by the nested call. The INSERT adds no set of its own, hence exactly two.
TEST_F(Interpreter, ResultSetsOfTheProcedureAndOfNestedCallsReachTheCaller)
{
    connection.run("CREATE PROCEDURE dbo.pLista AS SELECT nmItem, vlPreco FROM tbItem ORDER BY nmItem");
    connection.run("CREATE PROCEDURE dbo.p @nome VARCHAR(30) AS BEGIN SET NOCOUNT ON; "
                   "INSERT INTO tbItem (nmItem, vlPreco) VALUES (@nome, 12.5); "
                   "SELECT COUNT(*) AS total FROM tbItem; EXEC dbo.pLista END");
    db::StoredProc procedure(connection, "p");
    procedure.setParam("@nome", "Cadeira");
    procedure.open();
    // Stops the test on a wrong count, since the second set is indexed below.
    ASSERT_EQ(procedure.resultSets().size(), 2u);
    // A field read straight from the procedure comes from the first result set.
    EXPECT_EQ(procedure.field("total"), Value(1));
    const db::Dataset &list = procedure.resultSets()[1];
    EXPECT_EQ(list.value(0, "nmItem"), Value("Cadeira"));
    EXPECT_EQ(list.value(0, "vlPreco").toString(), "12.50");
}

// Type 1 fills the %d and %s placeholders, type 2 uses THROW with its own text, and type 3 passes
// both IFs, so that a bare THROW in the CATCH raises the caught error again. For types 1 and 2 the
// caller must see the first error and not the 'Original.' one further down.
TEST_F(Interpreter, RaisedErrorsReachTheCallerWithTheirText)
{
    connection.run("CREATE PROCEDURE dbo.pErro @tipo INT AS BEGIN "
                   "IF @tipo = 1 RAISERROR('Filial %d não permitida: %s.', 16, 1, 7, 'CENTRO'); "
                   "IF @tipo = 2 THROW 50001, 'Lançado por THROW.', 1; "
                   "BEGIN TRY RAISERROR('Original.', 16, 1) END TRY BEGIN CATCH THROW; END CATCH END");
    auto message = [&](int tipo) {
        return errorOf([&] {
            db::Params params{{"@tipo", tipo}};
            connection.call("dbo.pErro", params);
        });
    };
    EXPECT_EQ(message(1), "Filial 7 não permitida: CENTRO.");
    EXPECT_EQ(message(2), "Lançado por THROW.");
    EXPECT_EQ(message(3), "Original.");
}

// Contrasts two failures. Without a transaction, rows written before the error remain. With BEGIN
// TRAN inside TRY, the second 'B' breaks the unique rule, the CATCH block undoes both inserts, and
// execution goes on after it to write 'depois' and return -1.
TEST_F(Interpreter, ACallIsNotAtomicAndTryCatchRollsBackItsTransaction)
{
    connection.run("CREATE PROCEDURE dbo.pFalha AS BEGIN "
                   "INSERT INTO tbItem (nmItem) VALUES ('A'); RAISERROR('Recusado.', 16, 1) END");
    db::Params none;
    EXPECT_EQ(errorOf([&] { connection.call("pFalha", none); }), "Recusado.");
    EXPECT_EQ(items(), 1); // the row written before the error stays

    connection.run("CREATE PROCEDURE dbo.pDesfaz @Retorno INT = NULL OUTPUT AS BEGIN "
                   "BEGIN TRY BEGIN TRAN; INSERT INTO tbItem (nmItem) VALUES ('B'); "
                   "INSERT INTO tbItem (nmItem) VALUES ('B'); COMMIT TRAN; SET @Retorno = 1 END TRY "
                   "BEGIN CATCH IF @@TRANCOUNT > 0 ROLLBACK TRAN; SET @Retorno = -1 END CATCH; "
                   "INSERT INTO tbItem (nmItem) VALUES ('depois'); RETURN @Retorno END");
    db::Params params;
    params.declare("@Retorno", db::ParamDirection::Out);
    connection.call("pDesfaz", params);
    EXPECT_EQ(params.value("@Retorno"), Value(-1));
    EXPECT_EQ(params.returnValue(), Value(-1));
    // The highest identity belongs to the newest row, which must be the one written after the
    // CATCH block.
    EXPECT_EQ(connection.query("SELECT nmItem FROM tbItem ORDER BY idItem DESC").value(0, 0),
              Value("depois"));
    // 'A' from the first procedure and 'depois' from the second; neither 'B' survived.
    EXPECT_EQ(items(), 2);
    EXPECT_FALSE(connection.inTransaction());
}

// The client's begin counts as one level and the procedure's BEGIN TRAN as another, so @@TRANCOUNT
// reads 2. The inner COMMIT only closes its own level, which the final rollback proves by removing
// the row.
TEST_F(Interpreter, ProceduresInsideAClientTransactionNestInIt)
{
    connection.run("CREATE PROCEDURE dbo.pGrava @nome VARCHAR(30), @Retorno INT = NULL OUTPUT AS BEGIN "
                   "BEGIN TRAN; INSERT INTO tbItem (nmItem) VALUES (@nome); SET @Retorno = @@TRANCOUNT; "
                   "COMMIT TRAN END");
    connection.begin();
    db::Params first{{"@nome", "A"}};
    first.declare("@Retorno", db::ParamDirection::Out);
    connection.call("pGrava", first);
    EXPECT_EQ(first.value("@Retorno"), Value(2));
    db::Params twice{{"@nome", "A"}}; // the unique name refuses the insert only
    EXPECT_NE(errorOf([&] { connection.call("pGrava", twice); }), "(no error)");
    // The refused insert must leave the client's transaction open with the first row still in it,
    // so that the client decides how it ends.
    EXPECT_TRUE(connection.inTransaction());
    EXPECT_EQ(items(), 1);
    connection.rollback();
    EXPECT_EQ(items(), 0);
}

// Covers a missing required parameter, an unknown one, an output request for a parameter declared
// without OUTPUT, and an unknown procedure. @saida can be left out because it has a default.
TEST_F(Interpreter, ParametersAreCheckedAgainstTheDeclaration)
{
    connection.run("CREATE PROCEDURE dbo.p @n INT, @saida INT = NULL OUTPUT AS SET @saida = @n");
    db::Params missing;
    EXPECT_EQ(errorOf([&] { connection.call("p", missing); }),
              "Procedure or function 'p' expects parameter '@n', which was not supplied.");
    db::Params unknown{{"@n", 1}, {"@x", 2}};
    EXPECT_EQ(errorOf([&] { connection.call("p", unknown); }), "@x is not a parameter for procedure p.");
    db::Params notOutput{{"@n", 1}};
    notOutput.declare("@n", db::ParamDirection::InOut);
    EXPECT_TRUE(
        errorOf([&] { connection.call("p", notOutput); }).contains("not declared as an OUTPUT parameter"));
    db::Params any;
    EXPECT_EQ(errorOf([&] { connection.call("dbo.pNenhum", any); }),
              "Could not find stored procedure 'dbo.pNenhum'.");
    // Object names ignore case too, so dbo.P collides with the dbo.p defined above.
    EXPECT_TRUE(
        errorOf([&] { connection.run("CREATE PROCEDURE dbo.P AS RETURN"); }).contains("already an object"));
}

// With a discount of 15, 10.00 becomes 8.50 and 33.33 becomes 28.3305, stored as 28.33. A discount
// of 200 makes 5 into -5, which takes the early RETURN 0; it prints as 0.00 because the result is
// converted to the declared return type.
TEST_F(Interpreter, ScalarFunctionsAreCallableFromStatements)
{
    connection.run(
        "CREATE FUNCTION dbo.fnPreco (@valor DECIMAL(10,2), @desconto INT = 0) RETURNS DECIMAL(10,2) "
        "AS BEGIN DECLARE @r DECIMAL(10,2); SET @r = @valor * (100 - @desconto) / 100.0; "
        "IF @r < 0 RETURN 0; RETURN @r END");
    connection.run("INSERT INTO tbItem (nmItem, vlPreco) VALUES ('A', 10.00), ('B', 33.33)");
    const db::Dataset rows =
        connection.query("SELECT nmItem, dbo.fnPreco(vlPreco, 15) AS preco FROM tbItem ORDER BY nmItem");
    EXPECT_EQ(rows.value(0, "preco").toString(), "8.50");
    EXPECT_EQ(rows.value(1, "preco").toString(), "28.33");
    EXPECT_EQ(connection.query("SELECT dbo.fnPreco(5, 200) AS p").value(0, 0).toString(), "0.00");
}

// A single query text may hold variables, a loop and a condition, and the rows of its SELECT come
// back as the result. The loop builds '123', without which the SELECT would not run, and :extra
// shows that client parameters work next to script variables.
TEST_F(Interpreter, BatchesWithVariablesAndControlRunAsScripts)
{
    const db::Dataset rows = connection.query("DECLARE @i INT = 0, @s VARCHAR(20) = '';\n"
                                              "WHILE @i < 3 BEGIN SET @i = @i + 1; SET @s = @s + CAST(@i AS "
                                              "VARCHAR(2)) END\n"
                                              "IF @s = '123' SELECT @s AS s, :extra AS extra",
                                              {{"extra", "x"}});
    EXPECT_EQ(rows.value(0, "s"), Value("123"));
    EXPECT_EQ(rows.value(0, "extra"), Value("x"));
}

// A long chain of + in a script's assignment adds from the left, as SQL Server does.
TEST_F(Interpreter, LongPlusChainsInScriptsAddFromTheLeft)
{
    // Builds 120 pieces of two characters, 240 in total and within VARCHAR(300), so LEN would
    // reveal a lost piece. The number starts at 1 and gains 119 more, giving 120.
    const QString batch = QStringLiteral("DECLARE @s VARCHAR(300) = ''") +
                          QStringLiteral(" + 'ab'").repeated(120) + QStringLiteral(";\nDECLARE @n INT = 1") +
                          QStringLiteral(" + 1").repeated(119) +
                          QStringLiteral(";\nSELECT LEN(@s) AS s, @n AS n");
    const db::Dataset rows = connection.query(batch);
    EXPECT_EQ(rows.value(0, "s").toString(), "240");
    EXPECT_EQ(rows.value(0, "n").toString(), "120");
}

// Each text is only defined, not called, so the error has to come from the CREATE itself. The
// second member of a pair is a fragment that the message must contain.
TEST_F(Interpreter, UnsupportedConstructsFailAtDefinitionNamingThem)
{
    const std::pair<const char *, const char *> cases[] = {
        {"CREATE PROCEDURE dbo.p AS BEGIN DECLARE c CURSOR FOR SELECT 1 END", "cursors"},
        {"CREATE FUNCTION dbo.f () RETURNS INT AS BEGIN DECLARE @t TABLE (n INT); RETURN 1 END",
         "table variables in functions"},
        {"CREATE PROCEDURE dbo.p AS BEGIN PRINT 'x' END", "PRINT"},
        {"CREATE PROCEDURE dbo.p AS EXEC ('SELECT 1')", "dynamic SQL"},
        {"CREATE PROCEDURE dbo.p AS SELECT ERROR_PROCEDURE(1) AS l", "ERROR_PROCEDURE"},
        {"CREATE PROCEDURE dbo.p AS SELECT * FROM tbItem I OUTER APPLY (SELECT 1 AS x) A", "APPLY"},
        {"CREATE PROCEDURE dbo.p AS SET ANSI_WARNINGS OFF", "SET ANSI_WARNINGS"},
        {"CREATE PROCEDURE dbo.p AS SELECT n FROM @t", "Must declare the table variable \"@t\""},
        {"CREATE PROCEDURE dbo.p AS SET @x = 1", "Must declare the scalar variable \"@x\""},
        {"CREATE FUNCTION dbo.f () RETURNS TABLE AS RETURN (SELECT 1 AS n)", "table-valued functions"},
        {"CREATE FUNCTION dbo.f () RETURNS INT AS BEGIN INSERT INTO tbItem (nmItem) VALUES ('x'); RETURN 1 "
         "END",
         "side-effecting"},
        {"CREATE PROCEDURE dbo.p AS EXEC dbo.q WITH RECOMPILE", "EXECUTE ... WITH RECOMPILE"},
        {"CREATE PROCEDURE dbo.p AS EXEC dbo.q WITH RESULT SETS ((a INT))", "EXECUTE ... WITH RESULT"},
        {"CREATE PROCEDURE dbo.p AS BEGIN fim: RETURN END", "labels (GOTO)"},
        {"CREATE PROCEDURE dbo.p AS BEGIN RAISERROR('x', 16, 1) WITH SETERROR END",
         "RAISERROR WITH SETERROR"},
    };
    // The cases share one connection and reuse the names dbo.p and dbo.f. A refused definition
    // that left its module behind would make a later case fail with a message about an existing
    // object.
    for (const auto &[text, construct] : cases) {
        const QString message = errorOf([&] { connection.run(text); });
        EXPECT_TRUE(message.contains(construct)) << text << " -> " << message.toStdString();
    }
    // Confirms that none of the refused definitions registered the procedure.
    db::Params none;
    EXPECT_TRUE(errorOf([&] { connection.call("p", none); }).contains("Could not find"));
}

TEST_F(Interpreter, ModulesComeBackWhenTheFileIsReopened)
{
    // Declared before the connections and therefore destroyed after them; QTemporaryDir deletes
    // the folder and the database in it when it goes.
    QTemporaryDir folder;
    const QString path = folder.filePath("solvena.db");
    {
        // Lives only in this block, so the first connection is gone before the second opens the
        // same file.
        db::Connection file;
        db::sqlite::openEmbedded(file, fileOptions(path));
        file.run("CREATE TABLE dbFolha.dbo.folNome (id INT, nome VARCHAR(20))");
        // The two dots leave out the schema, and the name still refers to the dbFolha.dbo.folNome
        // table created above.
        file.run("INSERT INTO dbFolha..folNome (id, nome) VALUES (1, 'Ana')");
        file.run("CREATE FUNCTION dbo.fnDobro (@n INT) RETURNS INT AS BEGIN RETURN @n * 2 END");
        file.run("CREATE PROCEDURE dbo.pDobro @n INT, @Retorno INT OUTPUT AS SET @Retorno = dbo.fnDobro(@n)");
        file.run("CREATE VIEW dbo.vwNome AS SELECT N.id, N.nome FROM dbFolha.dbo.folNome N");
        file.run("CREATE VIEW dbo.vwOutra AS SELECT N.id FROM dbFolha.dbo.folNome N");
        // A dropped view has to stay dropped, so reopening must not bring it back from its earlier
        // definition.
        file.run("DROP VIEW dbo.vwOutra");
    }
    db::Connection reopened;
    db::sqlite::openEmbedded(reopened, fileOptions(path));
    db::Params params{{"@n", 21}};
    params.declare("@Retorno", db::ParamDirection::Out);
    // Needs both modules restored, since pDobro computes its output through fnDobro: 21 gives 42.
    reopened.call("pDobro", params);
    EXPECT_EQ(params.value("@Retorno"), Value(42));
    EXPECT_EQ(reopened.query("SELECT nome FROM vwNome WHERE id = 1").value(0, 0), Value("Ana"));
    EXPECT_EQ(errorOf([&] { reopened.query("SELECT id FROM vwOutra"); }), "Invalid object name 'vwOutra'.");
}

// A query run elsewhere opens a connection of its own on the file, with an interpreter of its own: it calls
// the database's functions, reads a view that needs one, and sees what is committed only. A database in
// memory has no other connection.
TEST_F(Interpreter, AQueryRunElsewhereHasTheDatabasesModulesAndItsCommittedRows)
{
    QTemporaryDir folder;
    db::Connection file;
    db::sqlite::openEmbedded(file, fileOptions(folder.filePath("solvena.db")));
    file.run("CREATE TABLE dbo.tbItem (nmItem VARCHAR(30) NOT NULL, vlPreco INT NOT NULL)");
    file.run("CREATE FUNCTION dbo.fnDobro (@n INT) RETURNS INT AS BEGIN RETURN @n * 2 END");
    file.run("CREATE VIEW dbo.vwDobro AS SELECT nmItem, dbo.fnDobro(vlPreco) AS dobro FROM dbo.tbItem");
    file.run("INSERT INTO tbItem (nmItem, vlPreco) VALUES ('A', 1), ('B', 2)");
    file.begin();
    // Left uncommitted on purpose. Its doubled price, 6, would pass the filter below, so getting a
    // single row proves that the other connection does not see it. Of the committed rows, A
    // doubles to 2 and is filtered out, while B reaches exactly 4.
    file.run("INSERT INTO tbItem (nmItem, vlPreco) VALUES ('C', 3)");
    const auto leitura = file.queryElsewhere(
        "SELECT nmItem, dobro FROM vwDobro WHERE dobro >= :menor ORDER BY nmItem", {{"menor", 4}});
    // The result can be empty when the query cannot run elsewhere, as for the in-memory database
    // at the end, so it is checked before being called.
    ASSERT_TRUE(leitura);
    db::Dataset rows;
    // The join makes the rows ready to read without a lock, and it comes before the rollback so
    // that the query runs while the transaction is still open.
    std::thread([&] { rows = leitura(); }).join();
    file.rollback();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "nmItem"), Value("B"));
    EXPECT_EQ(rows.value(0, "dobro"), Value(4));

    EXPECT_FALSE(connection.queryElsewhere("SELECT nmItem FROM tbItem"));
}

// Queries opened together each show the rows they show opened alone, on a file (each on a connection of
// its own), inside a transaction (its rows too) and in memory; a statement that fails raises its own error.
TEST_F(Interpreter, QueriesOpenedTogetherShowWhatEachShowsOpenedAlone)
{
    QTemporaryDir folder;
    db::Connection file;
    db::sqlite::openEmbedded(file, fileOptions(folder.filePath("solvena.db")));
    // Gives the file and the in-memory database the same content. The table is not called tbItem
    // because the fixture has already created one on its connection.
    for (db::Connection *c : {&file, &connection}) {
        c->run("CREATE TABLE dbo.tbPeca (nmItem VARCHAR(30) NOT NULL, vlPreco INT NOT NULL)");
        c->run("CREATE FUNCTION dbo.fnDobra (@n INT) RETURNS INT AS BEGIN RETURN @n * 2 END");
        c->run("INSERT INTO tbPeca (nmItem, vlPreco) VALUES ('A', 1), ('B', 2), ('C', 3)");
    }
    // Opens a list and a count in one call and flattens both into strings, so one comparison
    // covers rows, order and the count. Each query keeps its own parameters: only the second sets
    // minimo, and prices 2 and 3 give caros=2.
    const auto lidas = [](db::Connection &c) {
        db::Query dobros(c, "SELECT nmItem, dbo.fnDobra(vlPreco) AS dobro FROM tbPeca ORDER BY nmItem");
        db::Query caros(c, "SELECT COUNT(*) AS n FROM tbPeca WHERE vlPreco >= :minimo");
        caros.setParam("minimo", 2);
        db::Query::openTogether({&dobros, &caros});
        QStringList linhas;
        for (int i = 0; i < dobros.dataset().rowCount(); ++i)
            linhas << dobros.dataset().value(i, "nmItem").toString() + "=" +
                          dobros.dataset().value(i, "dobro").toString();
        return linhas << "caros=" + caros.dataset().value(0, "n").toString();
    };
    EXPECT_EQ(lidas(file), (QStringList{"A=2", "B=4", "C=6", "caros=2"}));
    EXPECT_EQ(lidas(connection), (QStringList{"A=2", "B=4", "C=6", "caros=2"}));
    file.begin();
    file.run("INSERT INTO tbPeca (nmItem, vlPreco) VALUES ('D', 4)");
    // The uncommitted row D must appear in both results, doubled to 8 and raising the count to 3,
    // because these queries belong to the transaction that wrote it.
    EXPECT_EQ(lidas(file), (QStringList{"A=2", "B=4", "C=6", "D=8", "caros=3"}));
    file.rollback();

    db::Query boa(file, "SELECT nmItem FROM tbPeca"), ruim(file, "SELECT nmItem FROM tbNenhum");
    // The failing query's error reaches the caller, yet its companion still holds its rows: three,
    // as D was rolled back.
    EXPECT_EQ(errorOf([&] { db::Query::openTogether({&boa, &ruim}); }), "Invalid object name 'tbNenhum'.");
    EXPECT_EQ(boa.dataset().rowCount(), 3);
}

// The procedure never drops #t itself. The failing call sits between two good ones, so the last
// CREATE TABLE works only if the table also goes away when a call ends in an error. Inserting the
// number twice makes the sum 2 * n, and a leftover row would change it.
TEST_F(Interpreter, TemporaryTablesEndWithTheProcedureThatMadeThem)
{
    connection.run("CREATE PROCEDURE dbo.pTemp @n INT, @Retorno INT OUTPUT AS BEGIN "
                   "CREATE TABLE #t (n INT); INSERT INTO #t (n) VALUES (@n), (@n); "
                   "SELECT @Retorno = SUM(n) FROM #t; IF @n < 0 RAISERROR('negativo', 16, 1) END");
    for (int n : {2, -1, 5}) {
        db::Params params{{"@n", n}};
        params.declare("@Retorno", db::ParamDirection::Out);
        if (n < 0) {
            EXPECT_EQ(errorOf([&] { connection.call("pTemp", params); }), "negativo");
            continue;
        }
        connection.call("pTemp", params);
        EXPECT_EQ(params.value("@Retorno"), Value(2 * n));
    }
    // The caller's session must not see the table either once the calls are over.
    EXPECT_EQ(errorOf([&] { connection.query("SELECT n FROM #t"); }), "Invalid object name '#t'.");
}

// The procedure calls itself with no end condition, so only the interpreter's limit stops it, with
// an ordinary error the caller can catch. Defining it also shows that a body may name a procedure
// that does not exist yet.
TEST_F(Interpreter, RunawayRecursionStopsAtTheNestingLimit)
{
    connection.run("CREATE PROCEDURE dbo.pLaco AS EXEC dbo.pLaco");
    db::Params none;
    EXPECT_TRUE(
        errorOf([&] { connection.call("pLaco", none); }).contains("nesting level exceeded (limit 32)"));
    EXPECT_FALSE(connection.inTransaction());
}

} // namespace
