// The embedded engine answers as SQL Server documents it: declared lengths and identities, variables assigned
// over rows, the types and scales of decimal arithmetic and aggregates, errors where SQL Server raises them.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/sqlite/Embedded.h"
#include "db/tsql/Tokenizer.h"

#include <gtest/gtest.h>

// Makes GoogleTest print a QString in a failed comparison as quoted text. It is found by
// argument-dependent lookup, so it has to stay in the global namespace beside QString and not move
// into the anonymous namespace below.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A batch and the rows of its last result set.
struct Answer
{
    const char *name;
    const char *batch;
    // One string per row, its cells joined by a bar, compared in order. A bar inside a cell is not
    // escaped: R ||1|2|1 is the cell R | followed by 1, 2 and 1.
    QStringList rows;
};

// Opens the embedded engine with two small tables and offers two ways to run T-SQL on it: rows()
// returns the last result as text and lets an error pass to its caller, while refusal() turns the
// error itself into text. Many expected values in the tests below rest on the rows stored by
// SetUp, so a change there reaches far.
class EngineAnswers : public ::testing::Test
{
protected:
    // GoogleTest calls this before a test, and the loops over cases call it again before each
    // case, so what one case creates is gone in the next. That needs openEmbedded to give an empty
    // database, because the CREATE TABLE statements would otherwise meet the tables of the
    // previous round.
    void SetUp() override
    {
        db::sqlite::openEmbedded(connection);
        connection.run("CREATE TABLE dbo.tbCliente (idCliente INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                       "nmCliente VARCHAR(10) NOT NULL, cdUF CHAR(2) NULL, nmApelido NVARCHAR(5) NULL)");
        // Ana takes identity 1, so the next client inserted is number 2; several cases look up
        // idCliente = 2 or expect 2 from SCOPE_IDENTITY.
        connection.run("INSERT INTO tbCliente (nmCliente, cdUF) VALUES ('Ana', 'SP')");
        connection.run(
            "CREATE TABLE dbo.tbParcela (nrParcela INT NOT NULL, vlParcela DECIMAL(19,2) NOT NULL, "
            "dsParcela VARCHAR(10) NULL, vlTaxa MONEY NULL)");
        // Two equal amounts of 100.00 give a whole sum that must still print as 200.00, and 0.75
        // takes the total to 200.75. The NULL in vlTaxa is skipped by SUM, which leaves 1.5 + 2.25
        // = 3.75.
        connection.run("INSERT INTO tbParcela VALUES (1, 100.00, 'a', 1.5), (2, 100.00, 'b', 2.25), "
                       "(3, 0.75, 'c', NULL)");
    }

    // The rows of the last result set of a script (batches split at GO lines), "a|b" per row, values as the
    // program reads them.
    QStringList rows(const QString &script)
    {
        db::StatementResult result;
        // Each batch replaces the result of the one before, so what earlier batches select is
        // dropped, while the procedures and functions they create remain for the later ones.
        for (const QString &batch : db::tsql::splitBatches(script))
            result = connection.run(batch);
        // A script that ends without a result set gives an empty list, the same as a result set
        // without rows.
        if (result.resultSets.empty())
            return {};
        const db::Dataset &data = result.resultSets.back();
        QStringList lines;
        for (int r = 0; r < data.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < data.columnCount(); ++c) {
                const db::Value v = data.value(r, c);
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            }
            lines << cells.join(u'|');
        }
        return lines;
    }

    // "number: message" of the error the batch raises.
    QString refusal(const QString &batch)
    {
        try {
            // The batch goes to the connection whole, without the split at GO lines that rows()
            // makes, so an entry in the refusals table has to be a single batch.
            connection.run(batch);
        } catch (const db::Error &e) {
            // The number goes in front so that one comparison covers both; the embedded engine's
            // own limit on stored decimals comes as number 0.
            return QStringLiteral("%1: %2").arg(e.number()).arg(e.message());
        }
        return QStringLiteral("(no error)");
    }

    // Each batch runs on a fresh database.
    void expectAnswers(const std::vector<Answer> &answers)
    {
        for (const Answer &c : answers) {
            SCOPED_TRACE(c.name);
            SetUp();
            // The catch sits inside the loop, so an unexpected error fails its own case and the
            // cases after it still run.
            try {
                EXPECT_EQ(rows(QString::fromUtf8(c.batch)), c.rows);
            } catch (const db::Error &e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }

    db::Connection connection;
};

struct Refusal
{
    const char *name;
    const char *batch;
    // The full message, with names and cut value filled in. A truncated value is shown at the
    // column's length: Maria Aparecida for varchar(10) is reported as Maria Apar, and Joãozinho
    // for nvarchar(5) as Joãoz, counted in characters though ã takes two bytes in UTF-8.
    const char *error; // number: message
};

// Each statement is refused as SQL Server refuses it, and writes nothing.
const Refusal refusals[] = {
    {"a text longer than varchar(n)", "INSERT INTO tbCliente (nmCliente) VALUES ('Maria Aparecida')",
     "2628: String or binary data would be truncated in table 'dbRerudovavid.dbo.tbCliente', column "
     "'nmCliente'. Truncated value: 'Maria Apar'."},
    {"one long row refuses the whole insert",
     "INSERT INTO tbCliente (nmCliente) VALUES ('Bia'), ('Bernardo Alves')",
     "2628: String or binary data would be truncated in table 'dbRerudovavid.dbo.tbCliente', column "
     "'nmCliente'. Truncated value: 'Bernardo A'."},
    {"an update longer than char(n)", "UPDATE tbCliente SET cdUF = 'SPX'",
     "2628: String or binary data would be truncated in table 'dbRerudovavid.dbo.tbCliente', column 'cdUF'. "
     "Truncated value: 'SP'."},
    {"nvarchar(n) counts characters",
     "INSERT INTO tbCliente (nmCliente, nmApelido) VALUES ('Jo', N'Joãozinho')",
     "2628: String or binary data would be truncated in table 'dbRerudovavid.dbo.tbCliente', column "
     "'nmApelido'. Truncated value: 'Joãoz'."},
    {"insert ... select is checked too",
     "INSERT INTO tbCliente (nmCliente) SELECT nmCliente + ' da Silva' FROM tbCliente",
     "2628: String or binary data would be truncated in table 'dbRerudovavid.dbo.tbCliente', column "
     "'nmCliente'. Truncated value: 'Ana da Sil'."},
    {"an explicit identity value", "INSERT INTO tbCliente (idCliente, nmCliente) VALUES (10, 'Bia')",
     "544: Cannot insert explicit value for identity column in table 'tbCliente' when IDENTITY_INSERT is set "
     "to OFF."},
    {"IDENTITY_INSERT after it was set off again",
     "SET IDENTITY_INSERT tbCliente ON\nSET IDENTITY_INSERT tbCliente OFF\n"
     "INSERT INTO tbCliente (idCliente, nmCliente) VALUES (10, 'Bia')",
     "544: Cannot insert explicit value for identity column in table 'tbCliente' when IDENTITY_INSERT is set "
     "to OFF."},
    {"IDENTITY_INSERT wants the identity given",
     "SET IDENTITY_INSERT tbCliente ON\nINSERT INTO tbCliente (nmCliente) VALUES ('Bia')",
     "545: Explicit value must be specified for identity column in table 'tbCliente' either when "
     "IDENTITY_INSERT is set to ON or when a replication user is inserting into a NOT FOR REPLICATION "
     "identity "
     "column."},
    {"IDENTITY_INSERT for a table without an identity", "SET IDENTITY_INSERT tbParcela ON",
     "8106: Table 'tbParcela' does not have the identity property. Cannot perform SET operation."},
    {"IDENTITY_INSERT for two tables at once",
     "CREATE TABLE tbOutro (id INT IDENTITY PRIMARY KEY, x INT)\nSET IDENTITY_INSERT tbCliente ON\n"
     "SET IDENTITY_INSERT tbOutro ON",
     "8107: IDENTITY_INSERT is already ON for table 'dbRerudovavid.dbo.tbCliente'. Cannot perform SET "
     "operation for table 'tbOutro'."},
    {"an int column refuses 3,000,000,000", "UPDATE tbParcela SET nrParcela = 3000000000 WHERE nrParcela = 1",
     "8115: Arithmetic overflow error converting expression to data type int."},
    {"int arithmetic overflows instead of widening", "SELECT idCliente + 2147483647 FROM tbCliente",
     "8115: Arithmetic overflow error converting expression to data type int."},
    {"int times int stays an int", "SELECT 65536 * 65536",
     "8115: Arithmetic overflow error converting expression to data type int."},
    {"datetime refuses years before 1753", "SELECT CAST('1752-12-31' AS DATETIME)",
     "242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},
    {"a text that is no number", "SELECT CAST('12a' AS INT)",
     "245: Conversion failed when converting the varchar value '12a' to data type int."},
    {"SUM of int is an int", "SELECT SUM(nrParcela * 1000000000) FROM tbParcela WHERE nrParcela < 3",
     "8115: Arithmetic overflow error converting expression to data type int."},
    {"division by zero", "SELECT 1 / 0", "8134: Divide by zero error encountered."},
    {"a time of day added to a date", "SELECT DATEADD(hour, 1, CAST('2024-01-31' AS DATE))",
     "9810: The datepart hour is not supported by date function dateadd for data type date."},
    {"a sum past 38 digits",
     "SELECT SUM(v) FROM (SELECT CAST(99999999999999999999999999999999999999 AS DECIMAL(38,0)) AS v UNION "
     "ALL "
     "SELECT 1) AS t",
     "8115: Arithmetic overflow error converting expression to data type numeric."},
    {"a remainder by zero", "SELECT nrParcela % 0 FROM tbParcela", "8134: Divide by zero error encountered."},
    {"a decimal divided by zero", "SELECT vlParcela / (nrParcela - 1) FROM tbParcela",
     "8134: Divide by zero error encountered."},
    {"a date takes no number of days", "SELECT CAST('2024-03-15' AS DATE) + 1",
     "206: Operand type clash: date is incompatible with int"},
    {"nor a datetime2", "DECLARE @d DATETIME2 = '2024-03-15'\nSELECT @d - 1",
     "206: Operand type clash: datetime2 is incompatible with int"},
    {"a day added to a time", "SELECT DATEADD(day, 1, CAST('10:30' AS TIME))",
     "9810: The datepart day is not supported by date function dateadd for data type time."},
    {"a day that does not exist in a datetime", "SELECT CAST('2024-02-30' AS DATETIME)",
     "242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range "
     "value."},
    {"a tinyint past 255", "DECLARE @t TINYINT = 256",
     "220: Arithmetic overflow error for data type tinyint, value = 256."},
    {"a smallint past 32767", "SELECT CAST(40000 AS SMALLINT)",
     "220: Arithmetic overflow error for data type smallint, value = 40000."},
    {"ROUND past its decimal's precision", "SELECT ROUND(748.58, -3)",
     "8115: Arithmetic overflow error converting expression to data type numeric."},
    {"a CASE branch that is no number where the CASE is an int",
     "SELECT CASE WHEN nrParcela > 2 THEN 'muitas' ELSE nrParcela END FROM tbParcela",
     "245: Conversion failed when converting the varchar value 'muitas' to data type int."},
    {"a text compared with a number is converted to the number's type", "SELECT IIF(10 < 'nove', 1, 0)",
     "245: Conversion failed when converting the varchar value 'nove' to data type int."},
    {"a decimal past 15 digits with decimals that a column could not keep exactly",
     "UPDATE tbParcela SET vlParcela = 12345678901234567.89",
     "0: The embedded database does not support storing 12345678901234567.89 in a decimal column: past 15 "
     "significant digits a value with decimals does not keep them there."},
};

// Checks both halves of a refusal: the error's number and text, then the rows of tbCliente. The
// insert of Bia and Bernardo Alves depends on the second half: the first row fits and the second
// does not, so Bia must be gone again when the statement fails.
TEST_F(EngineAnswers, RefusalsRaiseSqlServersErrorAndWriteNothing)
{
    // Several cases sit just past a limit. 1 + 2147483647 is the first value beyond int, and 65536
    // * 65536 is 4294967296. In the SUM case the products 1000000000 and 2000000000 each fit an
    // int, and it is their sum that overflows. ROUND(748.58, -3) would be 1000.00, six digits
    // where the literal's decimal has five.
    for (const Refusal &c : refusals) {
        SCOPED_TRACE(c.name);
        SetUp(); // a fresh database for each case
        EXPECT_EQ(refusal(QString::fromUtf8(c.batch)), QString::fromUtf8(c.error));
        // This runs on the connection that has just raised the error, so it also shows that the
        // connection still takes statements.
        EXPECT_EQ(rows("SELECT idCliente, nmCliente, cdUF FROM tbCliente"), QStringList{"1|Ana|SP"});
    }
}

// Covers what happens to a value on its way into a declared column and how identities are numbered
// and read back. Blanks past the length are cut in silence where letters raise error 2628: Bia
// with ten blanks goes into varchar(10) as Bia with seven. A char(2) given R stores R and a blank,
// so LEN gives 1 and DATALENGTH 2, and a comparison with R still matches.
TEST_F(EngineAnswers, DeclaredLengthsAndIdentities)
{
    // An explicit key moves the numbering: after 10 the next row gets 11. The identity functions
    // describe the session and not the row, so 11 stands in each line of that result. In the first
    // procedure case the caller inserts client 2 and pLog then writes log rows 1 to 3. Inside,
    // SCOPE_IDENTITY goes from NULL, shown as -1, to 3; back outside it is 2 again, while
    // @@IDENTITY stays at 3.
    const std::vector<Answer> answers = {
        {"blanks past the length are dropped without an error",
         "INSERT INTO tbCliente (nmCliente) VALUES ('Bia          ')\n"
         "SELECT '[' + nmCliente + ']' FROM tbCliente WHERE idCliente = 2",
         {"[Bia       ]"}},
        {"char(n) is padded; LEN ignores the padding, DATALENGTH counts it",
         "INSERT INTO tbCliente (nmCliente, cdUF) VALUES ('Bia', 'R')\n"
         "SELECT cdUF + '|', LEN(cdUF), DATALENGTH(cdUF), IIF(cdUF = 'R', 1, 0) FROM tbCliente WHERE "
         "idCliente = 2",
         {"R ||1|2|1"}},
        {"IDENTITY_INSERT takes explicit keys and the numbering goes on after them",
         "SET IDENTITY_INSERT tbCliente ON\n"
         "INSERT INTO tbCliente (idCliente, nmCliente) VALUES (10, 'Bia')\n"
         "SET IDENTITY_INSERT dbo.tbCliente OFF\n"
         "INSERT INTO tbCliente (nmCliente) VALUES ('Caio')\n"
         "SELECT idCliente, nmCliente, SCOPE_IDENTITY(), @@IDENTITY FROM tbCliente ORDER BY idCliente",
         {"1|Ana|11|11", "10|Bia|11|11", "11|Caio|11|11"}},
        {"IDENTITY_INSERT on a table that has had no row yet",
         "CREATE TABLE #tmp (id INT IDENTITY PRIMARY KEY, x INT)\nSET IDENTITY_INSERT #tmp ON\n"
         "INSERT INTO #tmp (id, x) VALUES (5, 1)\nSET IDENTITY_INSERT #tmp OFF\nINSERT INTO #tmp (x) VALUES "
         "(2)\n"
         "SELECT id, x FROM #tmp ORDER BY id",
         {"5|1", "6|2"}},
        {"SCOPE_IDENTITY keeps the last identity after an insert into a table without one",
         "INSERT INTO tbCliente (nmCliente) VALUES ('Bia')\n"
         "INSERT INTO tbParcela (nrParcela, vlParcela) VALUES (9, 1)\n"
         "SELECT SCOPE_IDENTITY(), @@IDENTITY",
         {"2|2"}},
        {"a called procedure is a scope of its own: SCOPE_IDENTITY is none before its insert, its own after, "
         "the caller's again once it returns; @@IDENTITY is the last of any",
         "CREATE TABLE tbLog (idLog INT IDENTITY(1,1) NOT NULL PRIMARY KEY, dsLog VARCHAR(5) NULL)\nGO\n"
         "CREATE PROCEDURE pLog @antes INT OUTPUT, @depois INT OUTPUT AS BEGIN\n"
         "SET @antes = SCOPE_IDENTITY()\nINSERT INTO tbLog (dsLog) VALUES ('x'), ('y'), ('z')\n"
         "SET @depois = SCOPE_IDENTITY() END\nGO\n"
         "DECLARE @a INT, @d INT\nINSERT INTO tbCliente (nmCliente) VALUES ('Bia')\n"
         "EXEC pLog @a OUTPUT, @d OUTPUT\nSELECT ISNULL(@a, -1), @d, SCOPE_IDENTITY(), @@IDENTITY",
         {"-1|3|2|3"}},
        {"a procedure that inserted nothing before its call has no SCOPE_IDENTITY after it",
         "CREATE TABLE tbLog (idLog INT IDENTITY(1,1) NOT NULL PRIMARY KEY, dsLog VARCHAR(5) NULL)\nGO\n"
         "CREATE PROCEDURE pLog AS INSERT INTO tbLog (dsLog) VALUES ('x'), ('y'), ('z')\nGO\n"
         "CREATE PROCEDURE pCliente @depoisDaChamada INT OUTPUT, @depoisDoInsert INT OUTPUT AS BEGIN\n"
         "EXEC pLog\nSET @depoisDaChamada = SCOPE_IDENTITY()\n"
         "INSERT INTO tbCliente (nmCliente) VALUES ('Bia')\nEXEC pLog\n"
         "SET @depoisDoInsert = SCOPE_IDENTITY() END\nGO\n"
         "DECLARE @c INT, @i INT\nEXEC pCliente @c OUTPUT, @i OUTPUT\n"
         "SELECT ISNULL(@c, -1), @i, @@IDENTITY",
         {"-1|2|6"}},
    };
    // In the last case pLog runs before and after the insert of client 2 and writes log rows 1 to
    // 3 and then 4 to 6, so pCliente sees no identity of its own after the first call, 2 after the
    // second, and @@IDENTITY ends at 6. The GO lines are needed because a procedure's body runs to
    // the end of its batch.
    expectAnswers(answers);
}

// Follows values through the precision of their types. A datetime counts in steps of 1/300 second,
// so .001 falls to .000, .005 goes to .007, .009 to .010, and 23:59:59.999 becomes midnight of the
// next day. A datetime2 keeps seven digits, and datetime2(0) rounds 23:59:59.5 up into the next
// day as well.
TEST_F(EngineAnswers, NumbersAndDatesAsTheirTypesHoldThem)
{
    // The datetime2 digits are cast to varchar inside the SQL because the program reads such a
    // value to the millisecond and would lose the last four. The same cast on DATEADD of a date
    // shows that no time has been added to it. Month and year steps stop at the month's end: 31
    // January goes to 29 February 2024, and 29 February 2024 to 28 February 2025.
    const std::vector<Answer> answers = {
        {"datetime counts three-hundredths of a second",
         "SELECT CAST('2024-01-31 10:00:00.001' AS DATETIME), CAST('2024-01-31 10:00:00.005' AS DATETIME), "
         "CAST('2024-01-31 10:00:00.009' AS DATETIME), CAST('2024-01-31 23:59:59.999' AS DATETIME)",
         {"2024-01-31 10:00:00.000|2024-01-31 10:00:00.007|2024-01-31 10:00:00.010|2024-02-01 00:00:00.000"}},
        {"datetime2 takes the years before 1753",
         "SELECT CAST('1700-05-01' AS DATETIME2)",
         {"1700-05-01 00:00:00.000"}},
        {"datetime2 keeps seven digits of the second, datetime2(n) rounds to n",
         "SELECT CAST(CAST('2024-01-31 10:00:00.1234567' AS DATETIME2) AS VARCHAR(30)), "
         "CAST(CAST('2024-01-31 10:00:00.12345' AS DATETIME2(3)) AS VARCHAR(30)), "
         "CAST(CAST('2024-01-31 23:59:59.5' AS DATETIME2(0)) AS VARCHAR(30)), "
         "IIF(CAST('2024-01-31 10:00:00.1234567' AS DATETIME2) > CAST('2024-01-31 10:00:00.1234566' AS "
         "DATETIME2), "
         "1, 0)",
         {"2024-01-31 10:00:00.1234567|2024-01-31 10:00:00.123|2024-02-01 00:00:00|1"}},
        {"DATEADD of a date is a date; of a text, a datetime",
         "CREATE TABLE #d (d DATE NOT NULL)\nINSERT INTO #d VALUES ('2024-01-31')\n"
         "SELECT CAST(DATEADD(day, 1, d) AS VARCHAR(30)), CAST(DATEADD(month, 1, d) AS VARCHAR(30)), "
         "CAST(DATEADD(year, 1, CAST('2024-02-29' AS DATE)) AS VARCHAR(30)), DATEADD(day, 1, '2024-01-31') "
         "FROM #d",
         {"2024-02-01|2024-02-29|2025-02-28|2024-02-01 00:00:00.000"}},
        {"a datetime2 column keeps its digits; the program reads it to the millisecond",
         "CREATE TABLE #t (d DATETIME2 NOT NULL)\nINSERT INTO #t VALUES ('2024-01-31 10:00:00.1234567')\n"
         "SELECT CAST(d AS VARCHAR(30)), d FROM #t",
         {"2024-01-31 10:00:00.1234567|2024-01-31 10:00:00.123"}},
        {"an int column converts texts and drops decimals",
         "INSERT INTO tbParcela (nrParcela, vlParcela) VALUES ('12', 1), (7.9, 1)\n"
         "SELECT nrParcela FROM tbParcela WHERE nrParcela > 3 ORDER BY 1",
         {"7", "12"}},
        {"bigint arithmetic goes past the int range",
         "SELECT CAST(2147483647 AS BIGINT) + 1",
         {"2147483648"}},
    };
    // Rows 7 and 12 come back in number order, where texts would put 12 first, so the text 12 was
    // converted on its way into the column; 7.9 lost its decimals and was not rounded to 8. The
    // bigint case is the counterpart of the int overflow among the refusals: 2147483647 plus 1
    // passes once one side is a bigint.
    expectAnswers(answers);
}

// A SELECT that assigns variables runs its assignments once per row, and a row reads what the row
// before it left. From 0 the amounts 100.00, 100.00 and 0.75 add up to 200.75. Row order therefore
// decides the outcome: descending, the letters join as cba, and a plain assignment keeps the value
// of the last row, 1.
TEST_F(EngineAnswers, SelectAssignsVariablesRowAfterRow)
{
    // Within a row the assignments go from left to right: @n is raised before @s reads it, so the
    // first row adds 1a and not 0a. TOP, WHERE and ORDER BY choose and order the rows first, which
    // gives -bc for the two rows after number 1.
    const std::vector<Answer> answers = {
        {"a total accumulates",
         "DECLARE @t DECIMAL(19,2) = 0; SELECT @t = @t + vlParcela FROM tbParcela; SELECT @t AS t",
         {"200.75"}},
        {"texts join in the order asked",
         "DECLARE @s VARCHAR(20) = ''; SELECT @s = @s + dsParcela FROM tbParcela ORDER BY nrParcela DESC; "
         "SELECT @s AS s",
         {"cba"}},
        {"top and where apply before the rows assign",
         "DECLARE @s VARCHAR(20) = '-'; SELECT TOP 2 @s = @s + P.dsParcela FROM dbo.tbParcela P "
         "WHERE P.nrParcela > 1 ORDER BY P.nrParcela; SELECT @s AS s",
         {"-bc"}},
        {"several variables, one of them reading another",
         "DECLARE @n INT = 0, @s VARCHAR(20) = ''; "
         "SELECT @n = @n + 1, @s = @s + CAST(@n AS VARCHAR(2)) + dsParcela FROM tbParcela ORDER BY "
         "nrParcela; "
         "SELECT @n AS n, @s AS s",
         {"3|1a2b3c"}},
        {"no row leaves the variables as they were",
         "DECLARE @t INT = 5, @s VARCHAR(5) = 'x'; SELECT @t = @t + nrParcela, @s = dsParcela FROM tbParcela "
         "WHERE nrParcela > 9; SELECT @t AS t, @s AS s",
         {"5|x"}},
        {"without reading itself the last row wins",
         "DECLARE @x INT; SELECT @x = nrParcela FROM tbParcela ORDER BY nrParcela DESC; SELECT @x AS x",
         {"1"}},
        {"a function that assigns over rows, called while a select assigns over rows",
         "CREATE FUNCTION dbo.fnLetras (@n INT) RETURNS VARCHAR(20) AS BEGIN DECLARE @s VARCHAR(20) = ''; "
         "SELECT @s = @s + dsParcela FROM tbParcela WHERE nrParcela <= @n ORDER BY nrParcela; RETURN @s "
         "END\nGO\n"
         "DECLARE @t VARCHAR(40) = ''; SELECT @t = @t + dbo.fnLetras(nrParcela) + '/' FROM tbParcela "
         "ORDER BY nrParcela; SELECT @t AS t",
         {"a/ab/abc/"}},
        {"the same statement twice starts afresh each time",
         "DECLARE @i INT = 0, @t INT; WHILE @i < 2 BEGIN SET @t = 0; "
         "SELECT @t = @t + nrParcela FROM tbParcela; SET @i = @i + 1 END; SELECT @t AS t",
         {"6"}},
    };
    // The nested case needs separate running values for the function and its caller: fnLetras
    // builds a, ab and abc while the outer SELECT is midway through its own text. In the loop @t
    // is set to 0 before each pass, so a total carried over inside the repeated statement would
    // show as something other than 1 + 2 + 3 = 6.
    expectAnswers(answers);
}

// Checks results down to their last digit, trailing zeros included, because the scale is part of
// the type. AVG takes six decimals and truncates: 200.75 / 3 is 66.916666 and not 66.916667. For a
// division the scale is max(6, s1 + p2 + 1); a decimal(19,2) over an int, which counts as ten
// digits, gets 2 + 10 + 1 = 13 decimals.
TEST_F(EngineAnswers, DecimalsAreExactWithSqlServersTypes)
{
    // When a quotient's precision would pass 38, the scale gives way down to six: 1.67574 / 10000
    // is 0.000167574 and comes out as 0.000167. Other cases use values that a double cannot hold
    // exactly, such as 0.1 and 99999999999999.99, to show up arithmetic done in floating point.
    // Integer division goes towards zero, -7 / 2 to -3, and the remainder keeps the dividend's
    // sign, -1.
    const std::vector<Answer> answers = {
        {"SUM of decimal(19,2) is decimal(38,2)", "SELECT SUM(vlParcela) FROM tbParcela", {"200.75"}},
        {"SUM keeps the scale on whole values",
         "SELECT SUM(vlParcela) FROM tbParcela WHERE nrParcela < 3",
         {"200.00"}},
        {"cents that are no exact doubles add exactly",
         "SELECT SUM(v) FROM (SELECT CAST(0.10 AS DECIMAL(19,2)) AS v UNION ALL SELECT 0.29 UNION ALL "
         "SELECT -0.57 UNION ALL SELECT 1234.56) AS t",
         {"1234.38"}},
        {"AVG of decimal(19,2) is decimal(38,6)", "SELECT AVG(vlParcela) FROM tbParcela", {"66.916666"}},
        {"AVG of int is an int",
         "SELECT AVG(nrParcela), AVG(nrParcela * 1.0) FROM tbParcela WHERE nrParcela < 3",
         {"1|1.500000"}},
        {"SUM of money is money", "SELECT SUM(vlTaxa), SUM(vlTaxa) / 2 FROM tbParcela", {"3.7500|1.8750"}},
        {"a running SUM is exact",
         "SELECT SUM(vlParcela) OVER (ORDER BY nrParcela) FROM tbParcela ORDER BY 1",
         {"100.00", "200.00", "200.75"}},
        {"division takes the scale max(6, s1 + p2 + 1) and truncates",
         "SELECT vlParcela / 3, vlParcela / nrParcela FROM tbParcela WHERE nrParcela = 3",
         {"0.2500000000000|0.2500000000000"}},
        {"a quotient beyond 38 digits keeps six decimals",
         "SELECT CAST(1.67574 AS DECIMAL(38,10)) / CAST(10000 AS DECIMAL(38,10))",
         {"0.000167"}},
        {"literals add exactly",
         "SELECT 11.05 + 0.005, 100.00 - 99.99, 1.1 * 3, 0.1 + 0.2",
         {"11.055|0.01|3.3|0.3"}},
        {"decimal comparisons are exact",
         "SELECT IIF(1.1 * 3 = 3.3, 1, 0), IIF(0.1 + 0.2 = 0.3, 1, 0), IIF(100.00 - 99.99 = 0.01, 1, 0)",
         {"1|1|1"}},
        {"a cast to decimal compares as a number",
         "SELECT IIF(CAST(2.125 AS DECIMAL(10,2)) = 2.13, 1, 0), IIF(CAST(vlParcela AS DECIMAL(10,1)) > 99, "
         "1, 0), "
         "IIF(ROUND(CAST(2.567 AS DECIMAL(10,3)), 2) = 2.57, 1, 0) FROM tbParcela WHERE nrParcela = 1",
         {"1|1|1"}},
        {"a column times a decimal takes both scales",
         "SELECT vlParcela * 1.1 FROM tbParcela WHERE nrParcela = 3",
         {"0.825"}},
        {"a literal beyond a double's digits stays exact",
         "SELECT CAST(99999999999999.99 AS DECIMAL(18,2)), 12345678901234567.8 + 0.1",
         {"99999999999999.99|12345678901234567.9"}},
        {"millions divide and multiply without overflow, compared as numbers",
         "SELECT CAST(1000000.00 AS DECIMAL(19,2)) / 4, IIF(CAST(1000000.00 AS DECIMAL(19,2)) / 3 > 333333, "
         "1, 0), "
         "CAST(12345678.90 AS DECIMAL(19,2)) * CAST(1000.123 AS DECIMAL(10,3))",
         {"250000.0000000000000|1|12347197418.50470"}},
        {"integers divide as integers",
         "SELECT 7 / 2, -7 / 2, -7 % 2, nrParcela / 2 FROM tbParcela WHERE nrParcela = 3",
         {"3|-3|-1|1"}},
        {"SUM and AVG past 18 digits stay exact as decimal(38,s) and decimal(38,6)",
         "SELECT SUM(v), AVG(v) FROM (SELECT CAST(9999999999999999999.99 AS DECIMAL(38,2)) AS v UNION ALL "
         "SELECT 9999999999999999999.99 UNION ALL SELECT 0.01 UNION ALL SELECT 0.01) AS t",
         {"20000000000000000000.00|5000000000000000000.000000"}},
        {"a product of up to 38 digits is exact",
         "SELECT CAST(123456789012345678.12 AS DECIMAL(20,2)) * CAST(1000000000.5 AS DECIMAL(11,1)), "
         "CAST(99999999999999999999 AS DECIMAL(20,0)) * 99999999999999999",
         {"123456789074074072626172839.060|9999999999999999899900000000000000001"}},
    };
    // A product adds the scales of its factors: two and three decimals give the five in
    // 12347197418.50470. The longest product has 37 digits, far beyond a 64-bit integer.
    expectAnswers(answers);
}

// Date arithmetic as the datetime, smalldatetime, date and CONVERT pages of the T-SQL reference give it.
TEST_F(EngineAnswers, DateArithmeticAsSqlServerDocumentsIt)
{
    // A number added to a datetime or taken from it is a count of days, fractions included: 10:30
    // less 0.5 is 22:30 the day before, and 1.25 is a day and six hours. The overdue case sets its
    // limit at 15 March 2024 minus 30 days, 14 February, so of the three dates only 10 January
    // counts; a day less prints as 09/01/2024.
    const std::vector<Answer> answers = {
        {"datetime - n and - 0.5 move back days and hours; + n moves on",
         "DECLARE @d DATETIME = '2024-03-15 10:30'\n"
         "SELECT CONVERT(VARCHAR(23), @d - 1, 121), CONVERT(VARCHAR(23), @d - 0.5, 121), "
         "CONVERT(VARCHAR(23), @d + 1.25, 121), CONVERT(VARCHAR(23), CAST('2024-03-15' AS DATETIME) - 30, "
         "121)",
         {"2024-03-14 10:30:00.000|2024-03-14 22:30:00.000|2024-03-16 16:30:00.000|2024-02-14 00:00:00.000"}},
        {"an overdue filter on a column counts what is thirty days late",
         "CREATE TABLE #f (dtVencimento DATETIME NOT NULL)\n"
         "INSERT INTO #f VALUES ('2024-01-10'), ('2024-02-20'), ('2024-03-14')\n"
         "DECLARE @hoje DATETIME = '2024-03-15'\n"
         "SELECT COUNT(*), MIN(CONVERT(VARCHAR(10), dtVencimento - 1, 103)) FROM #f WHERE dtVencimento < "
         "@hoje - 30",
         {"1|09/01/2024"}},
        {"a parameter bound as a date moves back days too",
         "CREATE TABLE #p (d DATETIME)\nINSERT INTO #p VALUES ('2024-03-15')\n"
         "SELECT CONVERT(VARCHAR(10), d - 2, 103), DATEDIFF(day, d - 2, d) FROM #p",
         {"13/03/2024|2"}},
        {"smalldatetime rounds to the minute: 29.998 seconds down, 29.999 up",
         "SELECT CONVERT(VARCHAR(19), CAST('2007-05-08 12:35:29' AS SMALLDATETIME), 120), "
         "CONVERT(VARCHAR(19), CAST('2007-05-08 12:35:30' AS SMALLDATETIME), 120), "
         "CONVERT(VARCHAR(19), CAST('2007-05-08 12:59:59.998' AS SMALLDATETIME), 120), "
         "CONVERT(VARCHAR(19), CAST('2000-05-08 12:35:29.998' AS SMALLDATETIME), 120), "
         "CONVERT(VARCHAR(19), CAST('2000-05-08 12:35:29.999' AS SMALLDATETIME), 120)",
         {"2007-05-08 12:35:00|2007-05-08 12:36:00|2007-05-08 13:00:00|2000-05-08 12:35:00|"
          "2000-05-08 12:36:00"}},
        {"style 126 leaves out a millisecond part of zero",
         "SELECT CONVERT(VARCHAR(30), CAST('2024-03-15 10:30:00' AS DATETIME), 126), "
         "CONVERT(VARCHAR(30), CAST('2024-03-15 10:30:00.123' AS DATETIME), 126)",
         {"2024-03-15T10:30:00|2024-03-15T10:30:00.123"}},
        {"style 121 prints a datetime2's seven digits and a datetime's three",
         "SELECT CONVERT(VARCHAR(30), CAST('2024-03-15 10:30:00.1234567' AS DATETIME2), 121), "
         "CONVERT(VARCHAR(30), CAST('2024-03-15 10:30:00' AS DATETIME2), 121), "
         "CONVERT(VARCHAR(30), CAST('2024-03-15 10:30:00.1234567' AS DATETIME), 121)",
         {"2024-03-15 10:30:00.1234567|2024-03-15 10:30:00.0000000|2024-03-15 10:30:00.123"}},
        {"a datetime plus milliseconds rounds to .000, .003 or .007",
         "DECLARE @d DATETIME = '2024-03-15 10:30:00.000'\n"
         "SELECT CONVERT(VARCHAR(23), DATEADD(ms, 1, @d), 121), CONVERT(VARCHAR(23), DATEADD(ms, 2, @d), "
         "121), "
         "CONVERT(VARCHAR(23), DATEADD(ms, 4, @d), 121), CONVERT(VARCHAR(23), DATEADD(ms, 5, @d), 121), "
         "CONVERT(VARCHAR(23), DATEADD(ms, 999, '2024-03-15 23:59:59.000'), 121)",
         {"2024-03-15 10:30:00.000|2024-03-15 10:30:00.003|2024-03-15 10:30:00.003|2024-03-15 10:30:00.007|"
          "2024-03-16 00:00:00.000"}},
        {"a datetime2 plus a millisecond keeps its digits",
         "DECLARE @d DATETIME2 = '2024-03-15 10:30:00.1234567'\n"
         "SELECT CONVERT(VARCHAR(30), DATEADD(ms, 1, @d), 121), CONVERT(VARCHAR(30), DATEADD(day, 1, @d), "
         "121)",
         {"2024-03-15 10:30:00.1244567|2024-03-16 10:30:00.1234567"}},
        {"DATEADD of a date variable is a date; of a time, a time",
         "DECLARE @d DATE = '2024-01-31', @t TIME = '23:30'\n"
         "SELECT CAST(DATEADD(month, 1, @d) AS VARCHAR(30)), CAST(DATEADD(hour, 1, @t) AS VARCHAR(30))",
         {"2024-02-29|00:30:00.000"}},
    };
    // Milliseconds added to a datetime land on its steps again: 2 and 4 both give .003, 5 gives
    // .007, and 999 after 23:59:59 crosses midnight. A datetime2 has room for the exact sum,
    // .1234567 to .1244567. A time wraps within the day, so 23:30 plus an hour is 00:30.
    expectAnswers(answers);
}

// The types of expressions as the ISNULL, COALESCE, CASE, money, float, DATALENGTH, MIN/MAX, ROUND and data
// type precedence pages give them.
TEST_F(EngineAnswers, ExpressionsTakeSqlServersTypes)
{
    // ISNULL cuts or converts its replacement to the first argument: with a char(2) variable abcd
    // becomes ab, and with an int 1.7 becomes 1, while COALESCE over the same values gives 1.7.
    // The column cases show the same cut, Não Inform for varchar(10) and Nã for char(2). NULLIF
    // makes the NULL that brings the replacement in, as the stored rows hold a and SP.
    const std::vector<Answer> answers = {
        {"ISNULL takes its first argument's type and length, COALESCE the highest",
         "DECLARE @c CHAR(2), @i INT\n"
         "SELECT ISNULL(@c, 'abcd'), DATALENGTH(ISNULL(@c, 'abcd')), ISNULL(@i, 1.7), COALESCE(@i, 1.7), "
         "ISNULL(NULL, 'abc')",
         {"ab|2|1|1.7|abc"}},
        {"ISNULL over a varchar(10) column cuts its replacement to ten characters",
         "SELECT ISNULL(dsParcela, 'Não Informado'), ISNULL(cdUF, 'Não Informado') + '|' FROM tbParcela, "
         "tbCliente WHERE nrParcela = 1 AND dsParcela IS NOT NULL UNION ALL SELECT ISNULL(NULLIF(dsParcela, "
         "'a'), 'Não Informado'), ISNULL(NULLIF(cdUF, 'SP'), 'Não Informado') + '|' FROM tbParcela, "
         "tbCliente "
         "WHERE nrParcela = 1",
         {"a|SP|", "Não Inform|Nã|"}},
        {"a decimal variable, SUM and AVG keep their scale as text",
         "DECLARE @m DECIMAL(10,2) = 100\n"
         "SELECT CAST(@m AS VARCHAR(20)), 'R$ ' + CAST(@m AS VARCHAR(20)), "
         "(SELECT CAST(SUM(vlParcela) AS VARCHAR(40)) FROM tbParcela WHERE nrParcela < 3), "
         "(SELECT CAST(AVG(vlParcela) AS VARCHAR(40)) FROM tbParcela WHERE nrParcela < 3)",
         {"100.00|R$ 100.00|200.00|100.000000"}},
        {"money has four decimals; as text two, style 1 with thousands commas, style 2 four",
         "SELECT $10 / 3, CAST($1234.5678 AS VARCHAR(20)), CONVERT(VARCHAR(20), $1234567.891, 1), "
         "CONVERT(VARCHAR(20), $1234567.891, 2), CONVERT(VARCHAR(20), CAST(-1234.5 AS MONEY), 1)",
         {"3.3333|1234.57|1,234,567.89|1234567.8910|-1,234.50"}},
        {"a money column as text",
         "SELECT CAST(vlTaxa AS VARCHAR(10)) FROM tbParcela WHERE nrParcela = 2",
         {"2.25"}},
        {"CASE takes its branches' type by precedence",
         "SELECT CASE WHEN 1 = 1 THEN 1 ELSE 2.5 END, CASE WHEN 1 = 0 THEN 'x' ELSE 7 END",
         {"1.0|7"}},
        {"a text compared with a number is converted to the number's type",
         "SELECT IIF(10 < '9', 1, 0), IIF('10' > 9, 1, 0), IIF(1.5 = '1.50', 1, 0), "
         "COUNT(*) FROM tbParcela WHERE nrParcela < '3'",
         {"0|1|1|2"}},
        {"float is an IEEE double; decimals are exact",
         "SELECT IIF(0.1e0 + 0.2e0 = 0.3e0, 1, 0), IIF(0.1 + 0.2 = 0.3, 1, 0)",
         {"0|1"}},
        {"DATALENGTH counts two bytes a character of an nvarchar",
         "UPDATE tbCliente SET nmApelido = N'Nina'\n"
         "SELECT DATALENGTH(N'abc'), DATALENGTH('abc'), DATALENGTH(nmApelido), DATALENGTH(nmCliente) FROM "
         "tbCliente",
         {"6|3|8|3"}},
        {"MIN and MAX of texts use the default collation, literals included",
         "SELECT MIN(x), MAX(x) FROM (SELECT 'a' AS x UNION ALL SELECT 'B' UNION ALL SELECT 'y' UNION ALL "
         "SELECT 'Z') AS t",
         {"a|Z"}},
        {"ROUND keeps the decimal's type and gives 0 past its digits",
         "SELECT ROUND(748.58, -1), ROUND(748.58, -2), ROUND(748.58, -4), ROUND(CAST(748.58 AS "
         "DECIMAL(6,2)), "
         "-3), ROUND(150.75, 0), ROUND(150.75, 0, 1)",
         {"750.00|700.00|0.00|1000.00|151.00|150.00"}},
    };
    // A text compared with a number goes by value: 10 < '9' is false, though as texts 10 would
    // sort first. MIN and MAX ignore case, giving a and Z, where byte order would give B and y.
    // The CASE of 1 and 2.5 prints 1.0 because the branch taken gets the common decimal type.
    // ROUND to thousands gives 1000.00 for a decimal(6,2), whose six digits leave room; the plain
    // literal is among the refusals.
    expectAnswers(answers);
}

// A decimal(18,2) past fifteen significant digits stays exact where it is stored, compared, summed and
// printed.
TEST_F(EngineAnswers, DecimalsPastFifteenDigitsKeepTheirCents)
{
    // 12345678901234.56 has sixteen significant digits, one more than a double is sure to keep, so
    // a value computed in floating point could lose its exact cents. The neighbours .56 and .57
    // make such a loss visible.
    const std::vector<Answer> answers = {
        {"stored and read back",
         "CREATE TABLE #v (id INT, v DECIMAL(18,2))\n"
         "INSERT INTO #v VALUES (1, 12345678901234.56), (2, 12345678901234.57), (3, 0.01)\n"
         "SELECT v, CAST(v AS VARCHAR(30)), v + 0.01 FROM #v ORDER BY id",
         {"12345678901234.56|12345678901234.56|12345678901234.57",
          "12345678901234.57|12345678901234.57|12345678901234.58", "0.01|0.01|0.02"}},
        {"compared exactly",
         "CREATE TABLE #v (v DECIMAL(18,2))\nINSERT INTO #v VALUES (12345678901234.56), (12345678901234.57)\n"
         "DECLARE @limite DECIMAL(18,2) = 12345678901234.56\n"
         "SELECT COUNT(*), SUM(IIF(v * 1 > @limite, 1, 0)), SUM(IIF(v = 12345678901234.56, 1, 0)) FROM #v "
         "WHERE v > @limite - 0.01",
         {"2|1|1"}},
        {"summed and printed",
         "CREATE TABLE #v (v DECIMAL(18,2))\nINSERT INTO #v VALUES (12345678901234.56), (0.01), (0.02)\n"
         "DECLARE @t DECIMAL(18,2)\nSELECT @t = SUM(v) FROM #v\n"
         "SELECT @t, CAST(@t AS VARCHAR(30)), IIF(@t = 12345678901234.59, 1, 0)",
         {"12345678901234.59|12345678901234.59|1"}},
    };
    // In the comparison case the filter is v > 12345678901234.55, which both rows pass, so COUNT
    // is 2; above the limit itself lies .57 alone, and equal to the literal is .56 alone. The sum
    // of .56, .01 and .02 has to be exactly .59 after passing through a variable.
    expectAnswers(answers);
}

} // namespace
