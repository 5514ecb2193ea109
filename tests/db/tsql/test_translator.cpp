/*
 * Runs T-SQL through the translator on a SQLite test database and compares what comes back with
 * the rows expected of SQL Server. Tables of cases drive most tests: a statement or script goes
 * in, and each resulting row is compared as one text. The read cases share the fixture's database,
 * while each write case builds a new one so that its changes stay apart. Other tests look at the
 * translation itself: column names and types, index use, name resolution and the errors for
 * constructs it refuses. The fixture script and the fixed clock set the values these expectations
 * rest on.
 */
#include "TsqlTestDatabase.h"

#include "db/Error.h"

#include <gtest/gtest.h>

using db::tsql::test::TsqlTestDatabase;

namespace {

// A small group: three people, three contracts, a login in the staff database.
const char *fixtureScript = R"(
CREATE TABLE dbo.tbgPessoa (
    idPessoa INT IDENTITY(1,1) NOT NULL,
    nmPessoa VARCHAR(60) NOT NULL,
    dtNascimento DATETIME NULL,
    vlSaldo DECIMAL(10,2) NULL,
    flAtivo BIT NOT NULL CONSTRAINT DF_tbgPessoa_flAtivo DEFAULT ((1)),
    CONSTRAINT PK_tbgPessoa PRIMARY KEY CLUSTERED (idPessoa ASC) WITH (PAD_INDEX = OFF) ON [PRIMARY]
) ON [PRIMARY]
GO
INSERT INTO tbgPessoa (nmPessoa, dtNascimento, vlSaldo)
VALUES ('José da Silva', '19800510', 10.125), (N'maria souza', '1975-01-31', NULL), ('Ana  ', NULL, 3)
GO
CREATE TABLE [dbo].[tbgContrato] (
    [cdContrato] INT NOT NULL PRIMARY KEY,
    [idPessoa] INT NOT NULL REFERENCES dbo.tbgPessoa (idPessoa),
    [vlMensal] MONEY NULL,
    [dtAdesao] DATETIME NOT NULL DEFAULT (GETDATE())
)
INSERT INTO tbgContrato VALUES (100, 1, 50, '2024-01-31'), (101, 1, 20.5, '2024-02-29'), (200, 2, 70, '2023-12-31')
GO
CREATE TABLE dbFolha.dbo.tbFuncionario (idFuncionario INT PRIMARY KEY, nmLogin VARCHAR(20), idPessoa INT)
INSERT INTO dbFolha..tbFuncionario (idFuncionario, nmLogin, idPessoa) VALUES (1, 'jsilva', 1)
)";

// GoogleTest builds this anew for each test, so a test may add tables and rows without cleaning up
// after itself.
class TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed so that GETDATE() and the defaults built on it give one known value, 2024-03-15
        // 10:30.
        database.clock().fix(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        // The script holds accented names, so its bytes are decoded explicitly as UTF-8.
        database.run(QString::fromUtf8(fixtureScript));
    }
    TsqlTestDatabase database;
};

// A read-only check. Initialisation is by position: name, statement, rows.
struct Case
{
    const char *name;
    const char *statement;
    // One text per row, its columns joined by | and a null written as NULL, as in 200|1|70|NULL.
    // An empty list means that the query must find nothing.
    QStringList rows;
};

// Each statement runs on the fixture; its rows must be exactly these, in this order.
const Case queryCases[] = {
    {"top becomes limit",
     "SELECT TOP 2 cdContrato FROM tbgContrato ORDER BY cdContrato DESC",
     {"200", "101"}},
    {"top in parentheses", "SELECT TOP (1) nmPessoa FROM tbgPessoa ORDER BY idPessoa", {"José da Silva"}},
    {"top in a subquery",
     "SELECT nmPessoa FROM tbgPessoa WHERE idPessoa IN (SELECT TOP 1 idPessoa FROM tbgContrato ORDER BY "
     "vlMensal DESC)",
     {"maria souza"}},
    {"top in a correlated column subquery",
     "SELECT P.nmPessoa, (SELECT TOP 1 C.cdContrato FROM tbgContrato C WHERE C.idPessoa = P.idPessoa "
     "ORDER BY C.dtAdesao DESC) FROM tbgPessoa P ORDER BY P.idPessoa",
     {"José da Silva|101", "maria souza|200", "Ana  |NULL"}},
    {"top limits only the first branch of a union",
     "SELECT TOP 1 cdContrato FROM tbgContrato WHERE idPessoa = 1 UNION SELECT 5 ORDER BY 1",
     {"5", "100"}},
    {"union all keeps duplicates and the final order applies to all",
     "SELECT idPessoa FROM tbgContrato UNION ALL SELECT idPessoa FROM tbgPessoa WHERE idPessoa = 2 ORDER BY "
     "idPessoa",
     {"1", "1", "2", "2"}},
    {"a union's order by a column's own name is that column, not another alias of the same column",
     "SELECT P.nmPessoa AS Titular, C.cdContrato, P.nmPessoa FROM tbgContrato C "
     "INNER JOIN tbgPessoa P ON P.idPessoa = C.idPessoa UNION SELECT 'zz', 1, 'ANA' ORDER BY nmPessoa, "
     "cdContrato",
     {"zz|1|ANA", "José da Silva|100|José da Silva", "José da Silva|101|José da Silva",
      "maria souza|200|maria souza"}},
    {"offset and fetch",
     "SELECT cdContrato FROM tbgContrato ORDER BY cdContrato OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY",
     {"101"}},
    {"three-part names and both hint spellings",
     "SELECT F.nmLogin, P.nmPessoa FROM dbFolha..tbFuncionario F WITH (NOLOCK) "
     "INNER JOIN dbRerudovavid.dbo.tbgPessoa P (NoLock) ON P.idPessoa = F.idPessoa",
     {"jsilva|José da Silva"}},
    {"schema-qualified and hinted with an index",
     "SELECT count(*) QTD FROM dbo.tbgContrato AS C WITH (NOLOCK, INDEX(PK_tbgContrato)) WHERE C.idPessoa = "
     "1",
     {"2"}},
    {"three-part column reference",
     "SELECT dbFolha.dbo.tbFuncionario.nmLogin FROM dbFolha.dbo.tbFuncionario",
     {"jsilva"}},
    {"plus joins texts and numbers",
     "SELECT nmPessoa + ' - ' + CAST(idPessoa AS VARCHAR) FROM tbgPessoa WHERE idPessoa = 1",
     {"José da Silva - 1"}},
    {"plus with null gives null", "SELECT 'x' + NULL, ISNULL(' Nº ' + NULL, '-')", {"NULL|-"}},
    {"plus converts text to a number", "SELECT 1 + '2', '3' + 4 * 2", {"3|11"}},
    {"plus adds days to a date",
     "SELECT dtNascimento + 1 FROM tbgPessoa WHERE idPessoa = 1",
     {"1980-05-11 00:00:00.000"}},
    {"iif and case",
     "SELECT IIF(vlSaldo IS NULL, 'sem', 'com'), CASE flAtivo WHEN 0 THEN 'Não' WHEN 1 THEN 'Sim' END, "
     "CASE WHEN idPessoa > 2 THEN 'alto' ELSE 'baixo' END FROM tbgPessoa ORDER BY idPessoa",
     {"com|Sim|baixo", "sem|Sim|baixo", "com|Sim|alto"}},
    {"window functions",
     "SELECT cdContrato, ROW_NUMBER() OVER (PARTITION BY idPessoa ORDER BY cdContrato DESC) n, "
     "SUM(vlMensal) OVER (PARTITION BY idPessoa) total, LEAD(cdContrato) OVER (ORDER BY cdContrato) proximo "
     "FROM tbgContrato ORDER BY cdContrato",
     {"100|2|70.5|101", "101|1|70.5|200", "200|1|70|NULL"}},
    {"running total with a frame",
     "SELECT cdContrato, SUM(cdContrato) OVER (ORDER BY cdContrato ROWS BETWEEN UNBOUNDED PRECEDING AND "
     "CURRENT ROW) "
     "FROM tbgContrato ORDER BY cdContrato",
     {"100|100", "101|201", "200|401"}},
    {"group by and having",
     "SELECT idPessoa, COUNT(*), MAX(cdContrato) FROM tbgContrato GROUP BY idPessoa HAVING COUNT(*) > 1",
     {"1|2|101"}},
    {"average of integers stays an integer",
     "SELECT AVG(cdContrato), AVG(vlMensal * 1.0) FROM tbgContrato WHERE cdContrato < 200",
     {"100|35.25"}},
    {"derived table",
     "SELECT X.n FROM (SELECT idPessoa, COUNT(*) n FROM tbgContrato GROUP BY idPessoa) X WHERE X.idPessoa = "
     "2",
     {"1"}},
    {"exists and not exists",
     "SELECT nmPessoa FROM tbgPessoa P WHERE EXISTS (SELECT 1 FROM tbgContrato C WHERE C.idPessoa = "
     "P.idPessoa) "
     "AND NOT EXISTS (SELECT * FROM tbgContrato C WHERE C.idPessoa = P.idPessoa AND C.vlMensal > 60)",
     {"José da Silva"}},
    {"in, not in and between",
     "SELECT cdContrato FROM tbgContrato WHERE idPessoa IN (1, 2) AND cdContrato NOT IN (101) "
     "AND dtAdesao BETWEEN '2023-12-01' AND '2024-01-31 23:59' ORDER BY 1",
     {"100", "200"}},
    {"date texts in any accepted form compare as dates",
     "SELECT cdContrato FROM tbgContrato WHERE dtAdesao = '20240131' OR dtAdesao IN ('2024-02-29') "
     "OR dtAdesao BETWEEN :de AND '2023-12-31T00:00:00' ORDER BY 1",
     {"100", "101", "200"}},
    {"distinct", "SELECT DISTINCT idPessoa FROM tbgContrato ORDER BY idPessoa", {"1", "2"}},
    {"common table expression",
     "WITH Ativos AS (SELECT idPessoa FROM tbgContrato WHERE vlMensal >= 50) SELECT COUNT(*) FROM Ativos",
     {"2"}},
    {"equality ignores case and trailing blanks",
     "SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'ANA'",
     {"3"}},
    {"like ignores case and knows brackets",
     "SELECT idPessoa FROM tbgPessoa WHERE nmPessoa LIKE '[m]ARIA%'",
     {"2"}},
    {"not like", "SELECT idPessoa FROM tbgPessoa WHERE nmPessoa NOT LIKE '%a%' ", {}},
    {"accent-blind like",
     "SELECT idPessoa FROM tbgPessoa WHERE LTRIM(RTRIM(nmPessoa)) COLLATE Latin1_General_CI_AI LIKE '%JOSE%'",
     {"1"}},
    {"accent-blind equality",
     "SELECT idPessoa FROM tbgPessoa WHERE nmPessoa COLLATE Latin1_General_CI_AI = 'jose da silva'",
     {"1"}},
    {"expressions compare and sort under the default collation",
     "SELECT x, IIF('a' = 'A', 1, 0), IIF(RTRIM(x) IN ('b'), 1, 0) FROM (SELECT 'B' x UNION ALL SELECT 'a ') "
     "t "
     "WHERE LTRIM(x) <> 'C' ORDER BY LTRIM(x)",
     {"a |1|0", "B|1|1"}},
    {"an alias of an expression sorts under the default collation",
     "SELECT LTRIM(x) AS n, UPPER(x) u FROM (SELECT 'B' x UNION ALL SELECT 'a') t ORDER BY n",
     {"a|A", "B|B"}},
    {"an alias that is also a column's name sorts its item under the default collation",
     "SELECT idPessoa, IIF(idPessoa = 2, 'a', 'B') AS nmPessoa FROM tbgPessoa ORDER BY nmPessoa, idPessoa",
     {"2|a", "1|B", "3|B"}},
    {"a position in a union's order sorts under the default collation",
     "SELECT RTRIM(x) FROM (SELECT 'b' x UNION ALL SELECT 'A') t UNION SELECT 'C' ORDER BY 1",
     {"A", "b", "C"}},
    {"grouping an expression follows the default collation",
     "SELECT COUNT(*) FROM (SELECT 'a' x UNION ALL SELECT 'A') t GROUP BY LTRIM(x)",
     {"2"}},
    {"a function of a column compares case-blind",
     "SELECT idPessoa FROM tbgPessoa WHERE RTRIM(nmPessoa) = 'ANA'",
     {"3"}},
    {"accent-sensitive by default", "SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'jose da silva'", {}},
    {"date functions",
     "SELECT DATEADD(MONTH, 1, dtAdesao), DATEDIFF(dd, '2024-01-30', dtAdesao), DATEPART(yyyy, dtAdesao), "
     "CONVERT(VARCHAR(10), dtAdesao, 103), YEAR(dtAdesao), EOMONTH(dtAdesao) FROM tbgContrato WHERE "
     "cdContrato = 100",
     {"2024-02-29 00:00:00.000|1|2024|31/01/2024|2024|2024-01-31 00:00:00.000"}},
    {"the engine clock",
     "SELECT GETDATE(), CAST(CURRENT_TIMESTAMP AS DATE)",
     {"2024-03-15 10:30:00.000|2024-03-15"}},
    {"text functions",
     "SELECT LEN('ab  '), LEFT('abcdef', 2), RIGHT('abcdef', 2), SUBSTRING('abcdef', 2, 3), CHARINDEX('c', "
     "'abcabc', 4), "
     "REPLACE('a-b', '-', '+'), REPLICATE('0', 3) + '7', UPPER(N'ção'), '[' + SPACE(2) + ']'",
     {"2|ab|ef|bcd|6|a+b|0007|ÇÃO|[  ]"}},
    {"number functions",
     "SELECT IIF(ROUND(2.567, 2) = 2.57, 1, 0), IIF(ROUND(2.567, 1, 1) = 2.5, 1, 0), ABS(-3), IIF(FLOOR(2.5) "
     "= 2, 1, 0), "
     "IIF(CEILING(2.1) = 3, 1, 0), POWER(2, 10), CAST(2.125 AS DECIMAL(10,2)), COALESCE(NULL, 4), NULLIF(5, "
     "5)",
     {"1|1|3|1|1|1024|2.13|4|NULL"}},
    {"decimal columns divide exactly even when they hold whole numbers",
     "SELECT vlMensal / 4, SUM(vlMensal) / COUNT(*), cdContrato / 3 FROM tbgContrato WHERE cdContrato = 100 "
     "GROUP BY vlMensal, cdContrato",
     {"12.5|50|33"}},
    {"the remaining runtime functions",
     "SELECT DATALENGTH('abc'), LTRIM(STR(12)), LOWER('ABC'), DATENAME(MONTH, '2024-01-31') + '', "
     "LEN(NEWID()), "
     "COUNT_BIG(*), ISNULL(NULL, 'x') FROM tbgPessoa WHERE idPessoa = 1",
     {"3|12|abc|January|36|1|x"}},
    {"format in pt-br", "SELECT FORMAT(1234.56, 'C', 'pt-br')", {"R$ 1.234,56"}},
    {"outer apply of the top row of a correlated query",
     "SELECT P.nmPessoa, X.cdContrato, X.vlMensal FROM tbgPessoa P OUTER APPLY (SELECT TOP 1 C.cdContrato, "
     "C.vlMensal FROM tbgContrato C WITH (NOLOCK) WHERE C.idPessoa = P.idPessoa ORDER BY C.dtAdesao DESC) X "
     "ORDER BY P.idPessoa",
     {"José da Silva|101|20.5", "maria souza|200|70", "Ana  |NULL|NULL"}},
    {"cross apply of a correlated query keeps only the rows it finds",
     "SELECT P.idPessoa, X.cdContrato, X.vlDobro FROM tbgPessoa P CROSS APPLY (SELECT cdContrato, vlMensal * "
     "2 "
     "AS vlDobro FROM tbgContrato WHERE tbgContrato.idPessoa = P.idPessoa AND tbgContrato.vlMensal > 30) X "
     "ORDER BY X.cdContrato",
     {"1|100|100", "2|200|140"}},
    {"cross apply of the top row, a star and a join after it",
     "SELECT P.idPessoa, X.cdContrato, F.nmLogin FROM tbgPessoa P CROSS APPLY (SELECT TOP 1 * FROM "
     "tbgContrato C "
     "WHERE C.idPessoa = P.idPessoa ORDER BY C.cdContrato) X LEFT JOIN dbFolha..tbFuncionario F ON "
     "F.idPessoa = "
     "X.idPessoa ORDER BY 1",
     {"1|100|jsilva", "2|200|NULL"}},
    {"outer apply of totals over a join, read in the select list, a window and the where",
     "SELECT P.nmPessoa, X.Qtd, X.Valor, SUM(X.Qtd) OVER () AS QtdTotal FROM tbgPessoa P WITH (NOLOCK) "
     "OUTER APPLY (SELECT COUNT(*) AS Qtd, SUM(C.vlMensal) AS Valor FROM tbgContrato C WITH (NOLOCK) "
     "INNER JOIN tbgPessoa T ON T.idPessoa = C.idPessoa WHERE C.idPessoa = P.idPessoa AND C.vlMensal > 30) X "
     "WHERE X.Qtd > 0 ORDER BY P.idPessoa",
     {"José da Silva|1|50|2", "maria souza|1|70|2"}},
    {"outer apply of the top row of a join",
     "SELECT P.idPessoa, X.cdContrato, X.nmLogin FROM tbgPessoa P OUTER APPLY (SELECT TOP 1 C.cdContrato, "
     "F.nmLogin FROM tbgContrato C INNER JOIN dbFolha..tbFuncionario F ON F.idPessoa = C.idPessoa "
     "WHERE C.idPessoa = P.idPessoa ORDER BY C.cdContrato DESC) X ORDER BY 1",
     {"1|101|jsilva", "2|NULL|NULL", "3|NULL|NULL"}},
    {"cross apply of a count gives a row for every row, its names its own",
     "SELECT P.idPessoa, X.n FROM tbgPessoa P CROSS APPLY (SELECT COUNT(*) AS n FROM tbgContrato X "
     "WHERE X.idPessoa = P.idPessoa) X ORDER BY 1",
     {"1|2", "2|1", "3|0"}},
    {"a text compares with a number as a number",
     "SELECT IIF(CAST('8' AS VARCHAR(5)) < 9, 1, 0), IIF(ISNULL(CAST(NULL AS VARCHAR(5)), '10') = 10, 1, 0), "
     "IIF(2.5 = CAST('2.50' AS VARCHAR(5)), 1, 0), IIF(CAST('10' AS VARCHAR(5)) > '9', 1, 0)",
     {"1|1|1|0"}},
    {"union, intersect and except compare under the default collation",
     "SELECT (SELECT COUNT(*) FROM (SELECT 'abc' x UNION SELECT 'ABC ') t), "
     "(SELECT COUNT(*) FROM (SELECT 'Ana' x INTERSECT SELECT 'ANA') t), "
     "(SELECT COUNT(*) FROM (SELECT 'Ana' x EXCEPT SELECT 'ana ') t), "
     "(SELECT COUNT(*) FROM (SELECT 'a' x UNION ALL SELECT 'A') t)",
     {"1|1|0|2"}},
    {"distinct compares under the default collation, as group by does",
     "SELECT (SELECT COUNT(*) FROM (SELECT DISTINCT x FROM (SELECT 'a' x UNION ALL SELECT 'A ') t) u), "
     "(SELECT COUNT(*) FROM (SELECT DISTINCT UPPER(nmPessoa) n FROM tbgPessoa UNION ALL "
     "SELECT LOWER(nmPessoa) FROM tbgPessoa) v), "
     "(SELECT COUNT(DISTINCT nmPessoa) FROM (SELECT nmPessoa FROM tbgPessoa UNION ALL SELECT 'ANA') w)",
     {"1|6|3"}},
};

// The cases run one after another on the same data, which works because they only read. A typical
// derivation: contracts 100 and 101 of person 1 cost 50 and 20.5, so the window total is 70.5. AVG
// over the codes 100 and 101 is 100 and not 100.5, since an average of integers stays an integer.
TEST_F(TranslatorTest, QueriesReturnTheirRows)
{
    for (const Case &c : queryCases) {
        SCOPED_TRACE(c.name);
        try {
            // :de is bound for every case, though only the one about date texts uses it. The
            // translated SQL is added to the output when the comparison fails, which shows whether
            // the translation or the data is at fault.
            EXPECT_EQ(database.rows(QString::fromUtf8(c.statement), {{":de", "2023-12-31"}}), c.rows)
                << database.translator().translate(QString::fromUtf8(c.statement)).sql.toStdString();
        } catch (const db::Error &e) {
            // Turns a refused statement into a failure of its own case, so that the remaining
            // cases still run.
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

// Dates written in a numeric style group and sort by their digits; a text under a date style is still a
// text, grouped and sorted case-blind.
TEST_F(TranslatorTest, DatesInNumericStylesGroupByTheirDigitsAndTextsStayCaseBlind)
{
    // Two dates fall in October and one in September, and the names 'a' and 'A' differ only in
    // case. The last moment of 30 September checks that its fraction does not push it into the
    // next month.
    database.run("CREATE TABLE tbgNota (nmNota VARCHAR(10), dtNota DATETIME)\n"
                 "INSERT INTO tbgNota VALUES ('B', '2024-10-05 10:00'), ('a', '2024-09-30 23:59:59.997'), "
                 "('A', '2024-10-20')");
    // Style 120 cut to seven characters leaves year and month, so October counts two. Style 103
    // puts the day first, so as text 30/09/2024 sorts after 20/10/2024. Under a date style the
    // names still group case-blind, 'a' with 'A', which gives counts of 1 and 2. In the union 'a'
    // sorts before 'B', where a plain byte order would reverse them.
    const Case cases[] = {
        {"months in style 120",
         "SELECT CONVERT(VARCHAR(7), dtNota, 120) AS Mes, COUNT(*) FROM tbgNota "
         "GROUP BY CONVERT(VARCHAR(7), dtNota, 120) ORDER BY Mes DESC",
         {"2024-10|2", "2024-09|1"}},
        {"days in style 103 sort as texts",
         "SELECT CONVERT(VARCHAR(10), dtNota, 103) AS Dia FROM tbgNota ORDER BY Dia",
         {"05/10/2024", "20/10/2024", "30/09/2024"}},
        {"a text ignores the style and groups case-blind",
         "SELECT COUNT(*) FROM tbgNota GROUP BY CONVERT(VARCHAR(5), nmNota, 120) ORDER BY COUNT(*)",
         {"1", "2"}},
        {"a text ignores the style and sorts case-blind",
         "SELECT CONVERT(VARCHAR(5), nmNota, 120) FROM tbgNota WHERE dtNota < '2024-10-10' ORDER BY 1",
         {"a", "B"}},
        {"a union's order sorts every branch's texts case-blind",
         "SELECT CONVERT(VARCHAR(7), dtNota, 120) AS k FROM tbgNota WHERE nmNota = 'B' UNION ALL SELECT 'a' "
         "UNION ALL SELECT 'B' ORDER BY k",
         {"2024-10", "a", "B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // There is no catch here, so an error in one case ends the test.
        EXPECT_EQ(database.rows(QString::fromUtf8(c.statement)), c.rows);
    }
}

// SQL Server adds a chain of + from the left, whatever its length: ('1' + '2') + 3 is 15.
TEST_F(TranslatorTest, LongPlusChainsAddFromTheLeft)
{
    // Built side by side: pieces is the chain of additions and joined is the text it must produce.
    QString pieces, joined;
    for (int i = 0; i < 250; ++i) { // past the hundred operands of a runtime call, twice
        // i % 10 keeps each operand to one digit, so the result is 0123456789 repeated 25 times.
        // An operand lost or moved where the chain is divided would show.
        pieces += QStringLiteral(" + '%1'").arg(i % 10);
        joined += QString::number(i % 10);
    }
    // Order decides these results: '1' + '2' joins to '12' and adding 3 gives 15, while 1 + 2 +
    // '3' is 3 + 3 = 6. A NULL makes the whole chain NULL, and binary values join byte by byte. In
    // the last case two days are added to 10 May 1980, and the closing '' leaves the result a
    // date.
    const struct
    {
        QString statement;
        QStringList rows;
    } cases[] = {
        {"SELECT 1" + QStringLiteral(" + 1").repeated(149), {"150"}},
        {"SELECT ''" + pieces, {joined}},
        {"SELECT LEN('x'" + QStringLiteral(" + 'x'").repeated(999) + ")", {"1000"}},
        {"SELECT '1' + '2' + 3, 1 + 2 + '3', 'a' + NULL + 1, 0x01 + 0x02 + 0x03", {"15|6|NULL|\x01\x02\x03"}},
        {"SELECT dtNascimento + 1 + 1 + '' FROM tbgPessoa WHERE idPessoa = 1", {"1980-05-12 00:00:00.000"}},
    };
    for (const auto &c : cases) {
        // Some statements run to thousands of characters, so the trace shows just the beginning.
        SCOPED_TRACE(c.statement.left(60).toStdString());
        try {
            EXPECT_EQ(database.rows(c.statement), c.rows);
        } catch (const db::Error &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
    // a chain of 50,000 terms is refused with the nesting limit's error
    try {
        // The leading 1 and 49,999 additions make the 50,000 terms. The statement must end in an
        // ordinary error rather than in a stack overflow.
        database.rows("SELECT 1" + QStringLiteral(" + 1").repeated(49999));
        // Reached only when nothing was thrown. ADD_FAILURE records a failure without throwing, so
        // the handler below does not take it.
        ADD_FAILURE() << "no error";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains("nested too deeply")) << e.message().toStdString();
    }
}

// Writes and the rows they leave behind.
struct WriteCase
{
    const char *name;
    // May hold several batches separated by GO, for instance where a table must exist before the
    // next batch writes to it.
    const char *script;
    // A separate query run after the script. It sorts wherever more than one row is expected.
    const char *check;
    QStringList rows;
};

// Decimals round half away from zero to the column's scale: 7.125 is stored as 7.13, and 1.25 in a
// DECIMAL(5,1) as 1.3. The fixture's 10.125 is therefore already 10.13, which makes the joined
// update give 50 + 10.13 = 60.13 and 20.5 + 10.13 = 30.63. In the left join, person 1 matches just
// contract 100 because 101 is excluded, and person 3 matches nothing and gets -1.
const WriteCase writeCases[] = {
    {"insert rounds decimals half away from zero and stores dates as text",
     "INSERT INTO tbgPessoa (nmPessoa, dtNascimento, vlSaldo) VALUES ('Novo', '20240131', 7.125)",
     "SELECT vlSaldo, dtNascimento, flAtivo FROM tbgPessoa WHERE nmPessoa = 'novo'",
     {"7.13|2024-01-31 00:00:00.000|1"}},
    {"insert ... select rounds by position",
     "INSERT INTO tbgPessoa (nmPessoa, vlSaldo) SELECT nmLogin, 1.125 FROM dbFolha..tbFuncionario",
     "SELECT nmPessoa, vlSaldo FROM tbgPessoa WHERE idPessoa = 4",
     {"jsilva|1.13"}},
    {"insert without a column list skips the identity",
     "INSERT INTO tbgPessoa VALUES ('Sem lista', NULL, 0.125, 0)",
     "SELECT idPessoa, vlSaldo, flAtivo FROM tbgPessoa "
     "WHERE idPessoa > 3",
     {"4|0.13|0"}},
    {"update rounds decimals",
     "UPDATE tbgPessoa SET vlSaldo = 2.125 WHERE idPessoa = 3",
     "SELECT vlSaldo FROM tbgPessoa WHERE idPessoa = 3",
     {"2.13"}},
    {"update ... from with an inner join",
     "UPDATE C SET C.vlMensal = C.vlMensal + P.vlSaldo FROM tbgContrato C WITH (NOLOCK) "
     "INNER JOIN tbgPessoa P ON P.idPessoa = C.idPessoa WHERE P.idPessoa = 1",
     "SELECT cdContrato, vlMensal FROM tbgContrato ORDER BY cdContrato",
     {"100|60.13", "101|30.63", "200|70"}},
    {"update ... from with a left join reaches unmatched rows",
     "UPDATE tbgPessoa SET vlSaldo = ISNULL(C.vlMensal, -1) FROM tbgPessoa LEFT JOIN tbgContrato C "
     "ON C.idPessoa = tbgPessoa.idPessoa AND C.cdContrato <> 101",
     "SELECT idPessoa, vlSaldo FROM tbgPessoa ORDER BY idPessoa",
     {"1|50", "2|70", "3|-1"}},
    {"update ... from a table that is not the target",
     "UPDATE tbgContrato SET vlMensal = 0 FROM dbFolha..tbFuncionario F WHERE F.idPessoa = "
     "tbgContrato.idPessoa",
     "SELECT cdContrato, vlMensal FROM tbgContrato ORDER BY cdContrato",
     {"100|0", "101|0", "200|70"}},
    {"compound assignment",
     "UPDATE tbgContrato SET vlMensal += 1 WHERE cdContrato = 200",
     "SELECT vlMensal FROM tbgContrato WHERE cdContrato = 200",
     {"71"}},
    {"delete ... from with a join",
     "DELETE C FROM tbgContrato C INNER JOIN tbgPessoa P ON P.idPessoa = C.idPessoa WHERE P.nmPessoa LIKE "
     "'maria%'",
     "SELECT cdContrato FROM tbgContrato ORDER BY 1",
     {"100", "101"}},
    {"delete from ... from",
     "DELETE FROM tbgContrato FROM tbgContrato JOIN dbFolha..tbFuncionario F ON F.idPessoa = "
     "tbgContrato.idPessoa",
     "SELECT cdContrato FROM tbgContrato",
     {"200"}},
    {"plain delete", "DELETE tbgContrato WHERE cdContrato = 100", "SELECT COUNT(*) FROM tbgContrato", {"2"}},
    {"identity with a seed",
     "CREATE TABLE tbSequencia (id INT IDENTITY(1000, 1) PRIMARY KEY, x INT)\nGO\nINSERT INTO tbSequencia "
     "(x) VALUES (1)\n"
     "INSERT INTO tbSequencia (x) VALUES (2)",
     "SELECT id, x FROM tbSequencia ORDER BY id",
     {"1000|1", "1001|2"}},
    {"identity without a declared key becomes the key",
     "CREATE TABLE #tmp (id INT IDENTITY, nome NVARCHAR(10))\nGO\nINSERT INTO #tmp (nome) VALUES ('a'), "
     "('b')",
     "SELECT id, nome FROM #tmp WHERE nome = 'B'",
     {"2|b"}},
    {"a date column and a cast to date keep no time part",
     "CREATE TABLE tbDia (dtDia DATE)\nGO\nINSERT INTO tbDia VALUES ('2024-03-15 10:30')",
     "SELECT dtDia, CAST('2024-01-31T08:00:00' AS DATE), CAST(dtDia AS DATETIME), IIF(dtDia = '20240315', 1, "
     "0) "
     "FROM tbDia",
     {"2024-03-15|2024-01-31|2024-03-15 00:00:00.000|1"}},
    {"alter table add is known to the catalog",
     "ALTER TABLE tbgContrato ADD vlTaxa DECIMAL(5,1) NULL, dsObs VARCHAR(20)\nGO\n"
     "UPDATE tbgContrato SET vlTaxa = 1.25, dsObs = 'ok' WHERE cdContrato = 100",
     "SELECT vlTaxa, dsObs FROM tbgContrato WHERE dsObs = 'OK'",
     {"1.3|ok"}},
    {"create index, drop index, drop table if exists",
     "CREATE NONCLUSTERED INDEX IX_Contrato_Pessoa ON dbo.tbgContrato (idPessoa ASC, dtAdesao DESC) INCLUDE "
     "(vlMensal)\n"
     "GO\nDROP INDEX IX_Contrato_Pessoa ON dbo.tbgContrato\nDROP TABLE IF EXISTS tbNaoExiste, "
     "dbFolha..tbNemEssa",
     "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'IX_Contrato_Pessoa'",
     {"0"}},
    {"views",
     "CREATE VIEW vwContrato AS SELECT C.cdContrato, P.nmPessoa FROM tbgContrato C JOIN tbgPessoa P "
     "ON P.idPessoa = C.idPessoa\nGO\nDROP VIEW IF EXISTS vwOutra",
     "SELECT nmPessoa FROM dbo.vwContrato WITH (NOLOCK) WHERE cdContrato = 200",
     {"maria souza"}},
    {"a view's computed text sorts, groups and compares under the default collation",
     "CREATE VIEW vwSituacao AS SELECT idPessoa, CASE WHEN idPessoa = 1 THEN 'Item Recuperado' "
     "ELSE 'Item a Vencer' END AS Tipo FROM tbgPessoa",
     "SELECT Tipo, COUNT(*), (SELECT COUNT(*) FROM vwSituacao WHERE Tipo = 'ITEM A VENCER') FROM vwSituacao "
     "GROUP BY Tipo ORDER BY Tipo",
     {"Item a Vencer|2|2", "Item Recuperado|1|2"}},
    {"a cross-database insert ... select",
     "CREATE TABLE dbMONTRIX.dbo.tbCopia (id INT, valor DECIMAL(8,1))\nGO\n"
     "INSERT INTO dbMONTRIX..tbCopia (id, valor) SELECT cdContrato, vlMensal / 3 FROM tbgContrato WHERE "
     "cdContrato = 100",
     "SELECT id, valor FROM dbMONTRIX..tbCopia",
     {"100|16.7"}},
};

// Each case runs its script and then its check query. The comparison covers what the write left in
// the tables, not what the write itself returned.
TEST_F(TranslatorTest, WritesLeaveTheirRows)
{
    for (const WriteCase &c : writeCases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, so that deletes and new tables do not reach the next one.
        // Its clock is not fixed as in SetUp, so a case here must not expect a value taken from
        // GETDATE().
        TsqlTestDatabase fresh;
        fresh.run(QString::fromUtf8(fixtureScript));
        try {
            fresh.run(QString::fromUtf8(c.script));
            EXPECT_EQ(fresh.rows(QString::fromUtf8(c.check)), c.rows);
        } catch (const db::Error &e) {
            // A failing script or check is reported under its case name, and the loop goes on with
            // the next.
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

TEST_F(TranslatorTest, DefaultsComeFromTheEngineClock)
{
    // Leaves out dtAdesao and vlMensal. Person 3 exists in the fixture, so the reference to
    // tbgPessoa is satisfied.
    database.run("INSERT INTO tbgContrato (cdContrato, idPessoa) VALUES (300, 3)");
    // dtAdesao has DEFAULT (GETDATE()), which must read the fixed clock and not the machine's.
    // vlMensal has no default and stays NULL.
    EXPECT_EQ(database.rows("SELECT dtAdesao, vlMensal FROM tbgContrato WHERE cdContrato = 300"),
              QStringList{"2024-03-15 10:30:00.000|NULL"});
}

TEST_F(TranslatorTest, WritesSetRowCountAndIdentity)
{
    // The fixture holds three people, so the identity column gives this one 4.
    database.run("INSERT INTO tbgPessoa (nmPessoa) VALUES ('Outro')");
    // Asked in a separate statement, so the value has to be kept between one run and the next
    // query.
    EXPECT_EQ(database.rows("SELECT SCOPE_IDENTITY()"), QStringList{"4"});
    database.run("UPDATE tbgContrato SET vlMensal = 1 WHERE idPessoa = 1");
    // Person 1 has contracts 100 and 101, hence 2. It is read straight after the UPDATE because
    // @@ROWCOUNT speaks of the statement before.
    EXPECT_EQ(database.rows("SELECT @@ROWCOUNT"), QStringList{"2"});
}

TEST_F(TranslatorTest, QuotedAndAssignedAliasesNameTheColumns)
{
    // Run for its column names alone, so the rows are dropped. In a select list, Codigo = idPessoa
    // names a column and compares nothing.
    database.rows("SELECT nmPessoa 'Nome da Pessoa', vlSaldo AS 'Comissão Atual(%)', Codigo = idPessoa, "
                  "'Ponto Ref.' = 1, [Data da Locaçao] = dtNascimento, nmPessoa AS Pessoa, P.flAtivo "
                  "FROM tbgPessoa P");
    // The last item has no alias: P.flAtivo takes the name of the column without its qualifier.
    EXPECT_EQ(database.lastColumnNames(),
              (QStringList{"Nome da Pessoa", "Comissão Atual(%)", "Codigo", "Ponto Ref.", "Data da Locaçao",
                           "Pessoa", "flAtivo"}));
}

// A derived table's text compares under the default collation where the select is DISTINCT or a union's
// branch; the column keeps its name, as SQL Server names it.
TEST_F(TranslatorTest, CollatedColumnsOfADerivedTableKeepTheirNames)
{
    // Nome is computed by a CASE, so it carries no collation from a table column, and the select
    // around it has to supply one.
    const QString derivado = "(SELECT CASE WHEN idPessoa = 1 THEN 'um' ELSE nmPessoa END AS Nome, idPessoa "
                             "FROM tbgPessoa) D";
    // The first select compares because of DISTINCT, the second because of UNION. A union takes
    // its column names from the first branch, so the 9 in the second also stands under idPessoa.
    for (const QString &sql :
         {"SELECT DISTINCT D.Nome, D.idPessoa FROM " + derivado,
          "SELECT D.Nome, idPessoa FROM " + derivado + " UNION SELECT nmPessoa, 9 FROM tbgPessoa"}) {
        SCOPED_TRACE(sql.toStdString());
        database.rows(sql);
        EXPECT_EQ(database.lastColumnNames(), (QStringList{"Nome", "idPessoa"}));
    }
}

TEST_F(TranslatorTest, ParametersStayData)
{
    // Pasted into the SQL text, this value would close the literal and drop the table. Bound as a
    // parameter it is just a name that nobody has.
    const QString hostile = "'; DROP TABLE tbgPessoa; --";
    // Both spellings, :nome and @nome, are bound in one statement, and each must receive its
    // value.
    EXPECT_EQ(database.rows("SELECT COUNT(*) FROM tbgPessoa WHERE nmPessoa = :nome OR nmPessoa = @nome",
                            {{":nome", hostile}, {"@nome", hostile}}),
              QStringList{"0"});
    // The parameter is one operand of a pattern built with +, and the match still ignores case.
    EXPECT_EQ(database.rows("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa LIKE '%' + :parte + '%'",
                            {{":parte", "SOUZA"}}),
              QStringList{"2"});
    // TOP takes its count from a parameter too, so the row limit need not be known when the
    // statement is translated.
    EXPECT_EQ(database.rows("SELECT TOP (@n) cdContrato FROM tbgContrato ORDER BY 1", {{"@n", 1}}),
              QStringList{"100"});
    // The three people of the fixture are still there, so the hostile text was not run as a
    // statement.
    EXPECT_EQ(database.rows("SELECT COUNT(*) FROM tbgPessoa"), QStringList{"3"});
}

// A text column searched by a pattern reads its index over the pattern's prefix, and finds what LIKE alone
// finds over the same rows (the column joined with '' is no column, so no index serves it).
TEST_F(TranslatorTest, PrefixSearchesReadTheIndexAndFindWhatLikeFinds)
{
    // Twelve names are added to the fixture's three. They differ in case, accent, trailing blanks
    // and length around the prefixes searched below, where a range over the index could take in
    // too much or too little.
    database.run("CREATE INDEX IX_tbgPessoa_nmPessoa ON tbgPessoa (nmPessoa)\nGO\n"
                 "INSERT INTO tbgPessoa (nmPessoa) VALUES ('JOSÉ'), ('jose'), ('JOSÉ-MARIA'), ('Josefa'), "
                 "('Z'), ('zz'), ('Zé'), ('9'), ('90'), ('A'), ('[x]'), ('José   ')");
    // Includes patterns without a usable prefix, such as %a, _os% and [j]%, and one without a
    // wildcard. These must give the same rows by either path as well.
    for (const QString pattern : {"jos%", "JOSÉ%", "José%", "josé-%", "z%", "zé%", "9%", "%a", "_os%", "[j]%",
                                  "[x%", "José", "", "%"}) {
        // Takes the left side of LIKE as SQL text and binds the pattern, so the prefix is known
        // only when the query runs.
        const auto found = [&](const QString &subject) {
            return database.rows("SELECT idPessoa FROM tbgPessoa WHERE " + subject +
                                     " LIKE :p ORDER BY idPessoa",
                                 {{":p", pattern}});
        };
        // The plain column can use the index and the joined one cannot. Equal lists mean that
        // narrowing by prefix lost no row and added none.
        EXPECT_EQ(found("nmPessoa"), found("nmPessoa + ''")) << pattern.toStdString();
    }
    // A comparison with a NULL pattern is unknown and not true, so no row qualifies.
    EXPECT_EQ(database.rows("SELECT COUNT(*) FROM tbgPessoa WHERE nmPessoa LIKE :p", {{":p", QVariant()}}),
              QStringList{"0"});
    // Six of the fifteen names begin with jos, whatever their case, and 15 - 6 leaves 9.
    EXPECT_EQ(database.rows("SELECT COUNT(*) FROM tbgPessoa WHERE nmPessoa NOT LIKE 'jos%'"),
              QStringList{"9"});
    // Equal rows do not prove that the index is used, so the translated SQL is handed to SQLite's
    // planner. Here the pattern is a literal inside the statement.
    const QByteArray plan =
        "EXPLAIN QUERY PLAN " + database.translator()
                                    .translate("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa LIKE 'jos%'")
                                    .sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    // An ASSERT, because without a prepared statement there is nothing to step through.
    ASSERT_EQ(sqlite3_prepare_v2(database.handle(), plan.constData(), -1, &statement, nullptr), SQLITE_OK);
    QString steps;
    // Column 3 of EXPLAIN QUERY PLAN holds the readable description of a step. The steps are
    // joined into one text to be searched.
    while (sqlite3_step(statement) == SQLITE_ROW)
        steps += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3)));
    // Released before the check. SQLite does not fully close a connection while one of its
    // statements is still open.
    sqlite3_finalize(statement);
    // Both bounds must appear: a lower and an upper limit on nmPessoa mean a search over a range
    // and not a scan of the whole index.
    EXPECT_TRUE(steps.contains("INDEX IX_tbgPessoa_nmPessoa (nmPessoa>? AND nmPessoa<?)"))
        << steps.toStdString();
}

TEST_F(TranslatorTest, DeclaredTypesSurviveForTheBackend)
{
    // Run for the declared types it leaves behind; the rows themselves are not looked at.
    database.rows("SELECT vlSaldo, nmPessoa, dtNascimento, flAtivo, idPessoa FROM tbgPessoa");
    // The types return as the T-SQL script wrote them, lengths and scales included. The exception
    // is idPessoa, declared INT IDENTITY, which comes back as INTEGER, the spelling SQLite needs
    // for a key that numbers itself.
    EXPECT_EQ(database.lastDeclaredTypes(),
              (QStringList{"DECIMAL(10,2)", "VARCHAR(60)", "DATETIME", "BIT", "INTEGER"}));
    // Column c asks for a case-sensitive collation, unlike the default, which ignores case.
    database.run("CREATE TABLE tbTexto (a VARCHAR(MAX), b NUMERIC(18,4), c NVARCHAR(30) COLLATE "
                 "Latin1_General_CS_AS)");
    database.run("INSERT INTO tbTexto VALUES ('x', 1, 'Abc')");
    database.rows("SELECT a, b FROM tbTexto");
    // MAX and a scale of 4 must survive as well, since the backend has just this text to learn the
    // type from.
    EXPECT_EQ(database.lastDeclaredTypes(), (QStringList{"VARCHAR(MAX)", "NUMERIC(18,4)"}));
    EXPECT_EQ(database.rows("SELECT COUNT(*) FROM tbTexto WHERE c = 'abc'"),
              QStringList{"0"}); // binary collation
}

TEST_F(TranslatorTest, ResultColumnsAreKnownWhereTheTypesAre)
{
    // Eleven items, from plain columns through casts, literals and functions to a window and a
    // subquery. Their types are worked out from the catalog during translation, without running
    // the query.
    auto t = database.translator().translate(
        "SELECT P.idPessoa, nmPessoa, vlSaldo, CAST(vlSaldo AS DECIMAL(12,3)) x, CONVERT(VARCHAR(10), "
        "dtNascimento, 103), "
        "'lit', 1.50, ISNULL(vlSaldo, 0) s, SUM(vlSaldo) OVER () t, vlSaldo * 2, "
        "(SELECT TOP 1 vlMensal FROM tbgContrato) m FROM tbgPessoa P");
    // Guards the indexing in the lambda below.
    ASSERT_EQ(t.resultColumns.size(), 11u);
    // A failed ASSERT in here leaves the lambda but not the test, so the other columns are still
    // checked. SCOPED_TRACE adds the index, since the calls share the same lines.
    auto expect = [&](size_t i, db::Type type, int scale, const char *name) {
        SCOPED_TRACE(i);
        // An entry may be empty where no type is known, so it is checked before it is read.
        ASSERT_TRUE(t.resultColumns[i].has_value());
        EXPECT_EQ(t.resultColumns[i]->type, type);
        EXPECT_EQ(t.resultColumns[i]->scale, scale);
        EXPECT_EQ(t.resultColumns[i]->name, QString::fromUtf8(name));
    };
    expect(0, db::Type::Integer, 0, "idPessoa");
    expect(1, db::Type::Text, 0, "nmPessoa");
    expect(2, db::Type::Decimal, 2, "vlSaldo");
    // The scale comes from the CAST, 3, and not from the column underneath, which has 2.
    expect(3, db::Type::Decimal, 3, "x");
    // An expression without an alias has an empty name, as have the two literals after it.
    expect(4, db::Type::Text, 0, "");
    expect(5, db::Type::Text, 0, "");
    // The literal 1.50 counts its digits as written, so its scale is 2 although the last one is a
    // zero.
    expect(6, db::Type::Decimal, 2, "");
    // ISNULL takes the type of its first argument, so the integer 0 does not turn the column into
    // an integer.
    expect(7, db::Type::Decimal, 2, "s");
    expect(8, db::Type::Decimal, 2, "t");
    expect(9, db::Type::Decimal, 2, ""); // decimal(10,2) * int is decimal(21,2)
    // vlMensal is MONEY, which is reported as a decimal of scale 4.
    expect(10, db::Type::Decimal, 4, "m");

    auto star =
        database.translator().translate("SELECT C.*, F.* FROM tbgContrato C, dbFolha..tbFuncionario F");
    // Each star is replaced by its table's columns, 4 of tbgContrato and 3 of tbFuncionario. Index
    // 3 is therefore dtAdesao, and index 5 is the second column of tbFuncionario.
    ASSERT_EQ(star.resultColumns.size(), 7u);
    EXPECT_EQ(star.resultColumns[3]->type, db::Type::DateTime);
    EXPECT_EQ(star.resultColumns[5]->name, "nmLogin");
    // A table that the catalog does not know still translates. The star cannot be expanded, so the
    // list stays empty instead of holding guesses.
    EXPECT_TRUE(database.translator().translate("SELECT * FROM tbDesconhecida").resultColumns.empty());
    // A DELETE without OUTPUT returns no columns, so there is nothing to describe.
    EXPECT_TRUE(database.translator().translate("DELETE FROM tbgContrato").resultColumns.empty());
}

// A statement the translator must refuse, paired with words its message has to contain.
struct UnsupportedCase
{
    const char *statement;
    const char *named; // the message must name the construct
};

// Refusal by name is the rule for anything that cannot be translated, since SQL that runs with
// another meaning would go unnoticed. The limits apply to the translator by itself: @@TRANCOUNT,
// DECLARE and EXEC are refused here, while the transaction tests run them through a Connection.
// Some cases differ from an accepted form by one detail, such as CREATE TABLE with IDENTITY on a
// column beside a separate primary key.
const UnsupportedCase unsupportedCases[] = {
    {"SELECT * FROM tbgPessoa P OUTER APPLY (SELECT SUM(vlMensal) s FROM tbgContrato C WHERE C.idPessoa = "
     "P.idPessoa) X",
     "OUTER APPLY"},
    {"SELECT * FROM tbgPessoa P CROSS APPLY (SELECT 1 a) X", "CROSS APPLY"},
    {"SELECT * FROM (SELECT idPessoa, cdContrato FROM tbgContrato) s PIVOT (COUNT(cdContrato) FOR idPessoa "
     "IN ([1])) p",
     "PIVOT"},
    {"MERGE tbgPessoa AS t USING tbgContrato AS s ON t.idPessoa = s.idPessoa WHEN MATCHED THEN DELETE;",
     "MERGE"},
    {"SELECT nmPessoa FROM tbgPessoa FOR XML PATH('')", "FOR XML"},
    {"SELECT TOP 10 PERCENT nmPessoa FROM tbgPessoa", "PERCENT"},
    {"SELECT TOP 1 WITH TIES nmPessoa FROM tbgPessoa ORDER BY 1", "WITH TIES"},
    {"SELECT nmPessoa INTO #copia FROM tbgPessoa", "SELECT ... INTO"},
    {"SELECT TRY_CONVERT(INT, nmPessoa) FROM tbgPessoa", "TRY_CONVERT"},
    {"SELECT STRING_AGG(nmPessoa, ',') FROM tbgPessoa", "STRING_AGG"},
    {"SELECT CONCAT(nmPessoa, 'x') FROM tbgPessoa", "CONCAT"},
    {"SELECT @@TRANCOUNT", "@@TRANCOUNT"},
    {"SELECT idPessoa FROM tbgContrato GROUP BY ROLLUP(idPessoa)", "ROLLUP"},
    {"SELECT * FROM dbo.fnLista(1)", "table-valued functions"},
    {"SELECT * FROM sys.objects", "schema 'sys'"},
    {"SELECT * FROM Servidor.dbFolha.dbo.tbFuncionario", "linked servers"},
    {"SELECT * FROM tbgPessoa OPTION (RECOMPILE)", "OPTION"},
    {"DECLARE @x INT", "DECLARE"},
    {"EXEC SPIsegConexao 1", "EXEC"},
    {"INSERT INTO tbgPessoa (nmPessoa) OUTPUT inserted.idPessoa VALUES ('x')", "OUTPUT"},
    {"CREATE TABLE tbX (a INT, b AS a * 2)", "computed columns"},
    {"CREATE TABLE tbX (a INT PRIMARY KEY, b INT IDENTITY)", "IDENTITY"},
    {"SELECT nmPessoa FROM tbgPessoa WHERE nmPessoa COLLATE Latin1_General_CS_AS LIKE 'a%'",
     "case-sensitive"},
    {"SELECT nmPessoa FROM tbgPessoa WHERE nmPessoa COLLATE Latin1_General_CI_XX = 'a'",
     "collation Latin1_General_CI_XX"},
    {"SELECT idPessoa ^ 1 FROM tbgPessoa", "exclusive or"},
    {"SELECT @v = nmPessoa FROM tbgPessoa", "assigning variables"},
    {"SELECT ROW_NUMBER() FROM tbgPessoa", "OVER"},
    {"SELECT * FROM (VALUES (1), (2)) AS v (n)", "VALUES table constructor"},
    {"SELECT nmPessoa FROM tbgPessoa WHERE idPessoa IN (VALUES (1))", "VALUES table constructor"},
    {"SELECT TRIM('x' FROM nmPessoa) FROM tbgPessoa", "TRIM(... FROM ...)"},
    {"SELECT TRIM(LEADING 'x' FROM nmPessoa) FROM tbgPessoa", "TRIM(LEADING ...)"},
    {"SELECT PARSE('1' AS INT USING 'pt-BR')", "PARSE(... AS ...)"},
    {"WITH c AS (SELECT * FROM tbgPessoa) DELETE FROM c WHERE idPessoa = 1", "DELETE through a common table"},
    {"WITH c AS (SELECT * FROM tbgPessoa) UPDATE c SET vlSaldo = 0", "UPDATE through a common table"},
    {"WITH XMLNAMESPACES ('uri' AS ns) SELECT 1 AS a", "WITH XMLNAMESPACES"},
    {"SELECT dtNascimento AT TIME ZONE 'UTC' FROM tbgPessoa", "AT TIME ZONE"},
    {"SELECT NEXT VALUE FOR dbo.sqNumero", "NEXT VALUE FOR"},
    {"SELECT idPessoa FROM tbgPessoa GROUP BY ALL idPessoa", "GROUP BY ALL"},
    {"SELECT geography::Point(1, 2, 4326)", "geography::"},
    {"SELECT nmPessoa FROM tbgPessoa WHERE vlSaldo IS DISTINCT FROM 1", "IS [NOT] DISTINCT FROM"},
    {"DELETE FROM tbgPessoa OPTION (MAXDOP 1)", "OPTION (MAXDOP)"},
    {"SELECT {fn NOW()}", "ODBC escape sequences"},
    {"SELECT COUNT(*) FROM tbgPessoa GROUP BY ()", "GROUP BY ()"},
};

TEST_F(TranslatorTest, UnsupportedConstructsRaiseAndNameThemselves)
{
    for (const UnsupportedCase &c : unsupportedCases) {
        SCOPED_TRACE(c.statement);
        try {
            // Translation alone must raise the error. The statement is not run, so SQLite has no
            // part in the refusal.
            QString sql = database.translator().translate(QString::fromUtf8(c.statement)).sql;
            // Shows the SQL that came out, which tells how the construct was taken.
            ADD_FAILURE() << "translated to " << sql.toStdString();
        } catch (const db::Error &e) {
            // Compared without regard to case, so the message may write the construct differently
            // from the statement.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named), Qt::CaseInsensitive))
                << e.message().toStdString();
            // The error carries the statement as the caller wrote it, so a log can show the text
            // found in the program.
            EXPECT_EQ(e.statement(), QString::fromUtf8(c.statement));
        }
    }
}

TEST_F(TranslatorTest, NamesResolveAgainstTheConfiguredDatabases)
{
    // Left empty on purpose of the test: resolving a database name must not depend on the table
    // being known.
    db::tsql::Catalog catalog;
    // Set up with its own main database name and a list of the other databases it may reach.
    db::tsql::Translator translator(catalog, {"dbOutroNome", {"dbFolha"}});
    // The main database's name falls away, and the empty schema between the two dots is accepted.
    EXPECT_EQ(translator.translate("SELECT a FROM dbOutroNome..t").sql, "SELECT a FROM t");
    // Matched without regard to case and written as configured, dbFolha. The schema dbo is
    // dropped, because SQLite knows just a database and a table.
    EXPECT_EQ(translator.translate("SELECT a FROM DBFOLHA.dbo.t").sql, "SELECT a FROM dbFolha.t");
    // The fixture accepts this name as its main database. Here another name is configured, so it
    // is as unknown as any other and must be refused rather than read from the wrong place.
    EXPECT_THROW(translator.translate("SELECT a FROM dbRerudovavid..t"), db::Error);
    EXPECT_THROW(translator.translate("SELECT a FROM dbMONTRIX..t"), db::Error);
}

} // namespace
