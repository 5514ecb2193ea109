#include "TsqlTestDatabase.h"
#include "db/Error.h"
#include "db/tsql/Translator.h"

#include <gtest/gtest.h>

using namespace db::tsql;

namespace {

// The type texts the runtime reads, with the lengths and precisions filled in as T-SQL does.
TEST(TranslatorText, TypeNamesNormalizeToTheRuntimeForms)
{
    const struct
    {
        TypeName type;
        bool castDefaults;
        const char *normalized;
    } cases[] = {
        {{"char", -1, false, -1, -1}, false, "char(1)"},
        {{"varchar", -1, false, -1, -1}, true, "varchar(30)"},
        {{"nvarchar", 0, false, -1, -1}, false, "nvarchar(0)"},
        {{"varbinary", 2147483647, false, -1, -1}, false, "varbinary(2147483647)"},
        {{"nvarchar", -1, true, -1, -1}, false, "nvarchar(max)"},
        {{"dec", -1, false, -1, -1}, false, "decimal(18,0)"},
        {{"numeric", -1, false, 38, 10}, false, "numeric(38,10)"},
        {{"datetime2", -1, false, 3, -1}, false, "datetime2"},
        {{"int", -1, false, -1, -1}, true, "int"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.type.normalized(c.castDefaults), QString::fromUtf8(c.normalized)) << c.normalized;
}

// Only where the SQLite text itself matters: what is dropped, and the exact forms the runtime expects.
TEST(TranslatorText, EmitsTheRuntimeForms)
{
    const struct
    {
        const char *tsql;
        const char *sqlite;
    } cases[] = {
        {"SELECT a FROM t WITH (NOLOCK) INNER JOIN u (NoLock) ON u.id = t.id",
         "SELECT a FROM t INNER JOIN u ON (u.id = t.id)"},
        {"SELECT TOP 5 a FROM t", "SELECT a FROM t LIMIT 5"},
        {"SELECT DATEADD(mm, 1, d), DATEDIFF(hh, a, b), DATEPART(dw, d), DATENAME(m, d)",
         "SELECT tsql_dateadd('month', 1, d), tsql_datediff('hour', a, b), tsql_datepart('weekday', d), "
         "tsql_datename('month', d)"},
        {"SELECT CAST(x AS varchar), CAST(x AS NVARCHAR(MAX)), CAST(x AS decimal), CONVERT(VarChar(10), d, "
         "103), "
         "CONVERT(int, x)",
         "SELECT tsql_cast(x, 'varchar(30)'), tsql_cast(x, 'nvarchar(max)'), tsql_cast(x, 'decimal(18,0)'), "
         "tsql_convert('varchar(10)', d, 103), tsql_convert('int', x, NULL)"},
        {"SELECT a + b, +c, FORMAT(v, 'N2'), IIF(a > 1, 'x', 'y')",
         "SELECT tsql_add(a, b), c, tsql_format(v, 'N2', NULL), CASE WHEN (a > 1) THEN 'x' ELSE 'y' END"},
        {"SELECT 1 WHERE a COLLATE Latin1_General_CI_AI LIKE '%x%' AND b NOT LIKE 'y' COLLATE "
         "SQL_Latin1_General_CP1_CI_AI",
         "SELECT 1 WHERE (tsql_like_ai('%x%', a) AND NOT tsql_like_ai('y', b))"},
        {"SELECT @@ROWCOUNT, SCOPE_IDENTITY(), SYSDATETIME(), NEWID(), dbo.fnNome(1)",
         "SELECT tsql_rowcount(), tsql_scope_identity(), tsql_getdate(), tsql_newid(), fnNome(1)"},
        {"SELECT [Order], [Nome Completo], [a]]b] FROM [dbo].[t]",
         "SELECT [Order], [Nome Completo], \"a]b\" FROM t"},
        // SQLite's keywords in any case need quotes; so do names it cannot read bare, or longer than 64
        {"SELECT [key], [Replace], [abort], [CURRENT_TIMESTAMP], [x1], [_a], [1a], [Adesão], [a\"b] FROM "
         "[Index]",
         "SELECT [key], [Replace], [abort], [CURRENT_TIMESTAMP], x1, _a, [1a], [Adesão], [a\"b] FROM "
         "[Index]"},
        {"SELECT [abcd_1], [ABCDEFGH], [zz{z], [Az`a], [A@Za], [Zz[a], [abcdé], [ašaa], [Transactions], "
         "[WINDOW]",
         "SELECT abcd_1, ABCDEFGH, [zz{z], [Az`a], [A@Za], [Zz[a], [abcdé], [ašaa], Transactions, [WINDOW]"},
        // past eight characters: keywords, a character to quote in the last or a middle block of four
        {"SELECT [Transaction], [AutoIncrement], [abcdefgh{], [abcdefghñjklmnopq], "
         "[abcdEfghijklMnopqrstuvwxyZ]",
         "SELECT [Transaction], [AutoIncrement], [abcdefgh{], [abcdefghñjklmnopq], "
         "abcdEfghijklMnopqrstuvwxyZ"},
        {"SELECT [Abcdefghij0123456789Abcdefghij0123456789Abcdefghij0123456789Abcde], "
         "[Abcdefghij0123456789Abcdefghij0123456789Abcdefghij0123456789Abcd]",
         "SELECT [Abcdefghij0123456789Abcdefghij0123456789Abcdefghij0123456789Abcde], "
         "Abcdefghij0123456789Abcdefghij0123456789Abcdefghij0123456789Abcd"},
        {"SELECT CAST(x AS char), CAST(x AS nchar(5)), CAST(x AS varbinary(max)), CAST(x AS binary), "
         "CAST(x AS numeric(5)), CAST(x AS dec(7,3)), CAST(x AS datetime2(3)), CAST(x AS float(24)), "
         "CAST(x AS decimal(38, 10)), CAST(x AS varchar(8000))",
         "SELECT tsql_cast(x, 'char(30)'), tsql_cast(x, 'nchar(5)'), tsql_cast(x, 'varbinary(max)'), "
         "tsql_cast(x, 'binary(30)'), tsql_cast(x, 'numeric(5,0)'), tsql_cast(x, 'decimal(7,3)'), "
         "tsql_cast(x, 'datetime2(3)'), tsql_cast(x, 'float'), tsql_cast(x, 'decimal(38,10)'), "
         "tsql_cast(x, 'varchar(8000)')"},
        {"SELECT 1 WHERE a COLLATE Latin1_General_CS_AS = b AND c COLLATE latin1_general_bin2 = d AND e "
         "COLLATE "
         "database_default = f AND g COLLATE SQL_Latin1_General_CP1_CI_AS = h AND i COLLATE "
         "Latin1_General_CI_AI_WS = j",
         "SELECT 1 WHERE ((((((a) COLLATE BINARY = b) AND ((c) COLLATE BINARY = d)) AND ((e) COLLATE TSQL_CI "
         "= "
         "f)) AND ((g) COLLATE TSQL_CI = h)) AND ((i) COLLATE TSQL_CI_AI = j))"},
        {"SELECT DATEADD(Mm, 1, d), DATEPART(WeekDay, d), DATEDIFF(yYyY, a, b), DATENAME(Q, d)",
         "SELECT tsql_dateadd('month', 1, d), tsql_datepart('weekday', d), tsql_datediff('year', a, b), "
         "tsql_datename('quarter', d)"},
        {"SELECT a, b AS y, * FROM t ORDER BY a, y, 3", "SELECT a, b AS y, * FROM t ORDER BY 1, y, 3"},
        {"CREATE TABLE t (id INT IDENTITY(1,1) PRIMARY KEY, n VARCHAR(10) NOT NULL, v DECIMAL(10,2) DEFAULT "
         "0, "
         "d DATETIME DEFAULT GETDATE(), c CHAR(2) COLLATE Latin1_General_CI_AI)",
         "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, n VARCHAR(10) NOT NULL COLLATE TSQL_CI, "
         "v DECIMAL(10,2) DEFAULT (0), d DATETIME DEFAULT (tsql_getdate()), c CHAR(2) COLLATE TSQL_CI_AI)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tsql);
        Catalog catalog;
        Translator translator(catalog, {});
        EXPECT_EQ(translator.translate(QString::fromUtf8(c.tsql)).sql, QString::fromUtf8(c.sqlite));
    }
}

// Every function the translator knows by name: how it is written, and the argument counts it takes.
TEST(TranslatorText, NamesEveryFunctionItKnows)
{
    const struct
    {
        const char *tsql;
        const char *sqlite;
    } written[] = {
        {"LEN(a), STR(a, 5, 2), ABS(a), DAY(a), LEFT(a, 1), YEAR(a), RIGHT(a, 1), SPACE(2)",
         "tsql_len(a), tsql_str(a, 5, 2), tsql_abs(a), tsql_day(a), tsql_left(a, 1), tsql_year(a), "
         "tsql_right(a, 1), tsql_space(2)"},
        {"LTRIM(a), RTRIM(a), UPPER(a), LOWER(a), FLOOR(a), ROUND(a, 2), POWER(a, 2), MONTH(a), NEWID()",
         "tsql_ltrim(a), tsql_rtrim(a), tsql_upper(a), tsql_lower(a), tsql_floor(a), tsql_round(a, 2), "
         "tsql_power(a, 2), tsql_month(a), tsql_newid()"},
        {"ISNULL(a, 0), REPLACE(a, 'x', 'y'), CEILING(a), EOMONTH(a, 1), GETDATE(), SUBSTRING(a, 1, 2)",
         "coalesce(a, 0), tsql_replace(a, 'x', 'y'), tsql_ceiling(a), tsql_eomonth(a, 1), tsql_getdate(), "
         "tsql_substring(a, 1, 2)"},
        {"CHARINDEX('x', a), REPLICATE(a, 2), DATALENGTH(a), SCOPE_IDENTITY(), CURRENT_TIMESTAMP",
         "tsql_charindex('x', a), tsql_replicate(a, 2), tsql_datalength(a), tsql_scope_identity(), "
         "tsql_getdate()"},
        {"SUM(a), MIN(a), MAX(a), AVG(a), COUNT(*), COUNT_BIG(*), COUNT(DISTINCT a), NULLIF(a, 0), "
         "COALESCE(a, b, 0)",
         "sum(a), min(a), max(a), avg(a), count(*), count(*), count(DISTINCT a), nullif(a, 0), "
         "coalesce(a, b, 0)"},
        {"ROW_NUMBER() OVER (ORDER BY a), RANK() OVER (ORDER BY a), DENSE_RANK() OVER (ORDER BY a), "
         "NTILE(2) OVER (ORDER BY a)",
         "row_number() OVER (ORDER BY a), rank() OVER (ORDER BY a), dense_rank() OVER (ORDER BY a), "
         "ntile(2) OVER (ORDER BY a)"},
        {"LAG(a) OVER (ORDER BY a), LEAD(a, 1, 0) OVER (ORDER BY a), FIRST_VALUE(a) OVER (ORDER BY a), "
         "LAST_VALUE(a) OVER (ORDER BY a), SUM(a) OVER (PARTITION BY b)",
         "lag(a) OVER (ORDER BY a), lead(a, 1, 0) OVER (ORDER BY a), first_value(a) OVER (ORDER BY a), "
         "last_value(a) OVER (ORDER BY a), sum(a) OVER (PARTITION BY b)"},
    };
    Catalog catalog;
    Translator translator(catalog, {});
    for (const auto &c : written) {
        SCOPED_TRACE(c.tsql);
        EXPECT_EQ(translator.translate(QStringLiteral("SELECT ") + QString::fromUtf8(c.tsql)).sql,
                  QStringLiteral("SELECT ") + QString::fromUtf8(c.sqlite));
    }

    const struct
    {
        const char *tsql;
        const char *message;
    } refused[] = {
        {"LEN()", "The len function requires 1 argument(s)."},
        {"SUBSTRING(a, 1)", "The substring function requires 3 argument(s)."},
        {"CHARINDEX('x', a, 1, 2)", "The charindex function requires 2 to 3 argument(s)."},
        {"SYSDATETIME(1)", "The sysdatetime function requires 0 argument(s)."},
        {"IIF(a, b)", "The iif function requires 3 argument(s)."},
        {"FORMAT(a)", "The format function requires 2 to 3 argument(s)."},
        {"DATEPART(dd, a, b)", "The datepart function requires 2 argument(s)."},
        {"NULLIF(a)", "The nullif function requires 2 argument(s)."},
        {"SUM(*)", "The sum function requires 1 argument(s)."},
        {"ROW_NUMBER()", "The function 'row_number' must have an OVER clause."},
        {"LEN(a) OVER (ORDER BY a)", "The embedded database does not support OVER on LEN"},
        {"SOUNDEX(a)", "The embedded database does not support the function SOUNDEX"},
        {"LENGTH(a)", "The embedded database does not support the function LENGTH"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.tsql);
        try {
            translator.translate(QStringLiteral("SELECT ") + QString::fromUtf8(c.tsql));
            ADD_FAILURE() << "no error";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(TranslatorText, SplitsMultiStatementDdl)
{
    Catalog catalog;
    Translator translator(catalog, {});
    translator.translate("CREATE TABLE a (x INT)");
    auto alter = translator.translate("ALTER TABLE a ADD y INT, z VARCHAR(5)");
    EXPECT_EQ(alter.statementCount, 2);
    EXPECT_EQ(alter.sql,
              "ALTER TABLE a ADD COLUMN y INT;\nALTER TABLE a ADD COLUMN z VARCHAR(5) COLLATE TSQL_CI");
    EXPECT_EQ(translator.translate("DROP TABLE a, dbFolha..b").statementCount, 2);
    EXPECT_EQ(catalog.table("main", "a"), nullptr);
}

TEST(TranslatorText, TranslationsFollowTheCatalog)
{
    Catalog catalog;
    Translator translator(catalog, {});
    translator.translate("CREATE TABLE a (x INT)");
    const QString insert = "INSERT INTO a (x) VALUES (1.5)";
    EXPECT_EQ(translator.translate(insert).sql,
              "INSERT INTO a (x) VALUES (tsql_insert_row(tsql_cast(1.5, 'int'), 0))");
    translator.translate("DROP TABLE a");
    translator.translate("CREATE TABLE a (x DECIMAL(4,1))");
    EXPECT_EQ(translator.translate(insert).sql,
              "INSERT INTO a (x) VALUES (tsql_insert_row(tsql_store_decimal(1.5, 'decimal(4,1)'), 0))");
    // running the same CREATE again after a DROP records the table again
    translator.translate("DROP TABLE a");
    translator.translate("CREATE TABLE a (x DECIMAL(4,1))");
    EXPECT_NE(catalog.table("main", "a"), nullptr);
}

TEST(TranslatorText, SyntaxErrorsCarryTheStatement)
{
    Catalog catalog;
    Translator translator(catalog, {});
    for (const char *bad : {"SELECT FROM", "SELECT a FROM t WHERE", "SELECT (1", "UPDATE t a = 1", "",
                            "SELECT a b c", "SELECT DATEADD(semana, 1, d)", "SELECT LEFT('a')"}) {
        SCOPED_TRACE(bad);
        for (int attempt = 1; attempt <= 2; ++attempt) { // a failed text fails again
            try {
                translator.translate(QString::fromUtf8(bad));
                ADD_FAILURE() << "no error on attempt " << attempt;
            } catch (const db::Error &e) {
                EXPECT_EQ(e.statement(), QString::fromUtf8(bad));
            }
        }
    }
}

// What outlives a translation (the catalog, the result columns) keeps copies of its own of the statement's
// names. Overwriting the text in place shows any that doesn't.
TEST(TranslatorText, KeepsNothingOfTheStatementsText)
{
    Catalog catalog;
    // texts on the heap, as a caller's are (a literal's text can't be overwritten)
    QString create = QString::fromUtf8("CREATE TABLE tbNome (idNome INT, nmNome VARCHAR(20))");
    QString select = QString::fromUtf8("SELECT nmNome, idNome AS Codigo, 'x' AS [Rótulo] FROM tbNome");
    const QString selectText = QString(select.constData(), select.size());
    Translation result;
    QString expectedSql;
    {
        Translator translator(catalog, {});
        translator.translate(create);
        create.fill(u'#');
        result = translator.translate(select);
        expectedSql = result.sql;
        select.fill(u'#');
        Translation secondTime = translator.translate(selectText);
        EXPECT_EQ(secondTime.sql, expectedSql);
        ASSERT_EQ(secondTime.resultColumns.size(), 3u);
        EXPECT_EQ(secondTime.resultColumns[1]->name, QStringLiteral("Codigo"));
    }
    select = QString(); // with the translator gone, the last owner of the text

    ASSERT_EQ(result.resultColumns.size(), 3u);
    const char *names[] = {"nmNome", "Codigo", "Rótulo"};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(result.resultColumns[i].has_value()) << i;
        EXPECT_EQ(result.resultColumns[i]->name, QString::fromUtf8(names[i]));
    }
    EXPECT_EQ(result.resultColumns[0]->type, db::Type::Text);
    EXPECT_EQ(result.resultColumns[1]->type, db::Type::Integer);
    const std::vector<CatalogColumn> *columns =
        catalog.table(QStringLiteral("main"), QStringLiteral("TBNOME"));
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->size(), 2u);
    EXPECT_EQ(columns->at(0).name, QStringLiteral("idNome"));
    EXPECT_EQ(columns->at(1).name, QStringLiteral("nmNome"));
    EXPECT_EQ(columns->at(1).type.name, QStringLiteral("varchar"));
    Translator again(catalog, {});
    EXPECT_EQ(again.translate(selectText).sql, expectedSql);
}

} // namespace
