// The embedded engine answers as SQL Server documents it: declared lengths and identities, variables assigned
// over rows, the types and scales of decimal arithmetic and aggregates, errors where SQL Server raises them.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/sqlite/Embedded.h"
#include "db/tsql/Tokenizer.h"

#include <gtest/gtest.h>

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
    QStringList rows;
};

class EngineAnswers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::sqlite::openEmbedded(connection);
        connection.run("CREATE TABLE dbo.tbCliente (idCliente INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                       "nmCliente VARCHAR(10) NOT NULL, cdUF CHAR(2) NULL, nmApelido NVARCHAR(5) NULL)");
        connection.run("INSERT INTO tbCliente (nmCliente, cdUF) VALUES ('Ana', 'SP')");
        connection.run(
            "CREATE TABLE dbo.tbParcela (nrParcela INT NOT NULL, vlParcela DECIMAL(19,2) NOT NULL, "
            "dsParcela VARCHAR(10) NULL, vlTaxa MONEY NULL)");
        connection.run("INSERT INTO tbParcela VALUES (1, 100.00, 'a', 1.5), (2, 100.00, 'b', 2.25), "
                       "(3, 0.75, 'c', NULL)");
    }

    // The rows of the last result set of a script (batches split at GO lines), "a|b" per row, values as the
    // program reads them.
    QStringList rows(const QString &script)
    {
        db::StatementResult result;
        for (const QString &batch : db::tsql::splitBatches(script))
            result = connection.run(batch);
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
            connection.run(batch);
        } catch (const db::Error &e) {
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
};

TEST_F(EngineAnswers, RefusalsRaiseSqlServersErrorAndWriteNothing)
{
    for (const Refusal &c : refusals) {
        SCOPED_TRACE(c.name);
        SetUp(); // a fresh database for each case
        EXPECT_EQ(refusal(QString::fromUtf8(c.batch)), QString::fromUtf8(c.error));
        EXPECT_EQ(rows("SELECT idCliente, nmCliente, cdUF FROM tbCliente"), QStringList{"1|Ana|SP"});
    }
}

TEST_F(EngineAnswers, DeclaredLengthsAndIdentities)
{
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
    expectAnswers(answers);
}

TEST_F(EngineAnswers, NumbersAndDatesAsTheirTypesHoldThem)
{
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
    expectAnswers(answers);
}

TEST_F(EngineAnswers, SelectAssignsVariablesRowAfterRow)
{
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
    expectAnswers(answers);
}

TEST_F(EngineAnswers, DecimalsAreExactWithSqlServersTypes)
{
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
    expectAnswers(answers);
}

} // namespace
