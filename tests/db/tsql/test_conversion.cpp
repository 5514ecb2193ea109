/*
 * Runs the SQL functions that give the embedded SQLite engine T-SQL's casts, conversions, typed
 * plus, rounding and FORMAT, and compares their results as text. Where no table is needed,
 * expectAll takes pairs of an SQL expression and its expected text, with a failure written as
 * error: and the message. The two tests that store rows use exec and rows(), whose result parts
 * columns with a bar and rows with a comma. Dates and decimals pass between the functions as text,
 * so the result of one call can be the argument of the next.
 */
#include "RuntimeFixture.h"

// A style applies once the whole source text is recognised as a dashed date, with a blank or a T
// before the time. 20240305 passes through style 103 unchanged, and so does 2024-02-30 through
// 120, because the day has to exist in the calendar. An unknown style is an error for a real date.
// Milliseconds are written as they stand: .005 is not moved to a datetime's .007.
TEST_F(RuntimeTest, ConvertFormatsDatesWithStyles)
{
    // The type's length cuts the styled text: style 120 writes nineteen characters, and
    // varchar(10) keeps the first ten, the date alone. Styles 0 and 100 pad day and hour with a
    // blank to two places, hence the double blanks in their results.
    expectAll({
        {"tsql_convert('varchar(10)', '2024-03-05 14:07:09.120', 103)", "05/03/2024"},
        {"tsql_convert('varchar', '2024-03-05 14:07:09.120', 108)", "14:07:09"},
        {"tsql_convert('char(8)', '2024-03-05 14:07:09.120', 112)", "20240305"},
        {"tsql_convert('varchar(19)', '2024-03-05 14:07:09.120', 120)", "2024-03-05 14:07:09"},
        {"tsql_convert('varchar(10)', '2024-03-05 14:07:09.120', 120)", "2024-03-05"},
        {"tsql_convert('varchar(23)', '2024-03-05 14:07:09.120', 121)", "2024-03-05 14:07:09.120"},
        {"tsql_convert('nvarchar(30)', '2024-03-05 14:07:09', 100)", "Mar  5 2024  2:07PM"},
        // every style the engine writes
        {"tsql_convert('varchar(30)', '2024-03-05 09:07:09.120', 0)", "Mar  5 2024  9:07AM"},
        {"tsql_convert('varchar(30)', '2005-03-05 14:07:09.120', 3)", "05/03/05"},
        {"tsql_convert('varchar(30)', '2024-03-05 14:07:09.120', 23)", "2024-03-05"},
        {"tsql_convert('varchar(30)', '2024-03-05 14:07:09.120', 101)", "03/05/2024"},
        {"tsql_convert('varchar(30)', '2024-03-05 14:07:09.120', 104)", "05.03.2024"},
        {"tsql_convert('varchar(30)', '2024-03-05 14:07:09.120', 105)", "05-03-2024"},
        {"tsql_convert('varchar(30)', '2024-03-05 14:07:09.120', 20)", "2024-03-05 14:07:09"},
        {"tsql_convert('varchar(30)', '2024-03-05 14:07:09.120', 21)", "2024-03-05 14:07:09.120"},
        {"tsql_convert('varchar(30)', '2024-03-05 14:07:09.120', 126)", "2024-03-05T14:07:09.120"},
        {"tsql_convert('varchar(30)', '2024-03-05 00:00:00.005', 126)", "2024-03-05T00:00:00.005"},
        {"tsql_convert('varchar(30)', '0987-12-31 23:59:59.997', 121)", "0987-12-31 23:59:59.997"},
        {"tsql_convert('varchar(30)', '2000-01-09 00:00:00.000', 3)", "09/01/00"},
        {"tsql_convert('varchar(10)', NULL, 103)", "NULL"},
        // a text that is no date keeps its style-less form
        {"tsql_convert('varchar(10)', 'abc', 103)", "abc"},
        {"tsql_convert('varchar(10)', '20240305', 103)", "20240305"},
        {"tsql_convert('varchar(30)', '2024-02-30 10:00:00.000', 120)", "2024-02-30 10:00:00.000"},
        // as long as a stored date, but another form, or not a date at all
        {"tsql_convert('varchar(30)', '2024-03-05T14:07:09.120', 103)", "05/03/2024"},
        {"tsql_convert('varchar(30)', '2024-03-05 14:07:0x.120', 103)", "2024-03-05 14:07:0x.120"},
        {"tsql_convert('varchar(30)', '2024-03-x5 14:07:09.120', 103)", "2024-03-x5 14:07:09.120"},
        {"tsql_convert('varchar(10)', '2024-03-05', 999)",
         "error: Style 999 is not supported for dates by the embedded engine."},
    });
}

// Reading takes fewer styles than writing: 101 prints a date in the test above but is refused
// here. Style 103 puts the day first, so 1/2/2024 is 1 February, yet it also accepts the stored
// year-first form. An unsupported style is named in its message, while 31/02/2024 has a good style
// but a day that does not exist.
TEST_F(RuntimeTest, ConvertReadsDatesWithStyles)
{
    expectAll({
        {"tsql_convert('date', '31/12/2024', 103)", "2024-12-31"},
        {"tsql_convert('datetime', '1/2/2024 10:30', 103)", "2024-02-01 10:30:00.000"},
        {"tsql_convert('date', '2024-12-31 10:30:00.000', 103)", "2024-12-31"},
        {"tsql_convert('datetime', '20241231', 112)", "2024-12-31 00:00:00.000"},
        {"tsql_convert('datetime', '2024-12-31 23:59:58', 120)", "2024-12-31 23:59:58.000"},
        {"tsql_convert('datetime', '2024-12-31', NULL)", "2024-12-31 00:00:00.000"},
        {"tsql_convert('datetime', '2024-12-31T10:00:00', 126)", "2024-12-31 10:00:00.000"},
        {"tsql_convert('datetime', '2024-12-31', 0)", "2024-12-31 00:00:00.000"},
        // styles written but not read, and styles unknown
        {"tsql_convert('datetime', '12/31/2024', 101)",
         "error: Style 101 is not supported for dates by the embedded engine."},
        {"tsql_convert('datetime', '2024-12-31', 999)",
         "error: Style 999 is not supported for dates by the embedded engine."},
        {"tsql_convert('date', '31/02/2024', 103)",
         "error: Conversion failed when converting date and/or time from character string."},
        // a day-first date without its style is refused rather than read the wrong way round
        {"tsql_cast('05/03/2024', 'datetime')",
         "error: Conversion failed when converting date and/or time from character string."},
    });
}

TEST_F(RuntimeTest, CastToTextIntegerBitFloatAndDates)
{
    // What happens to a value too long for its varchar depends on the source: text is cut (Sol),
    // an integer becomes one asterisk, and 12.5 in two characters is an error. Numbers count days
    // from 1900-01-01, so 2.0 is 3 January 1900 and noon on 2 January reads back as 1.5. A cast to
    // int drops decimals towards zero, -12.99 to -12, but the text 12.5 is refused.
    expectAll({
        {"tsql_cast('2024-03-05 14:07:09.120', 'date')", "2024-03-05"},
        {"tsql_cast('2024-03-05T14:07:09', 'datetime')", "2024-03-05 14:07:09.000"},
        {"tsql_cast('2024-03-05 14:07:31', 'smalldatetime')", "2024-03-05 14:08:00.000"},
        {"tsql_cast('2024-03-05 14:07:31.5', 'time')", "14:07:31.500"},
        {"tsql_cast(2.0, 'datetime')", "1900-01-03 00:00:00.000"},
        {"tsql_cast('', 'datetime')", "1900-01-01 00:00:00.000"},
        {"tsql_dateadd('day', 1, '')", "1900-01-02 00:00:00.000"},
        {"tsql_cast('Solvena', 'varchar(3)')", "Sol"},
        {"tsql_cast('ab', 'char(4)') || '|'", "ab  |"},
        {"tsql_cast(123456, 'varchar(3)')", "*"},
        {"tsql_cast(12.5, 'varchar(2)')",
         "error: Arithmetic overflow error converting numeric to data type varchar."},
        {"tsql_cast(42, 'varchar')", "42"},
        {"tsql_cast(0.1 + 0.2, 'varchar(30)')", "0.30000000000000004"},
        {"tsql_cast(12.0, 'varchar')", "12"},
        {"tsql_cast(12.99, 'int')", "12"},
        {"tsql_cast(-12.99, 'int')", "-12"},
        {"tsql_cast(' 42 ', 'int')", "42"},
        {"tsql_cast('', 'int')", "0"},
        {"tsql_cast('12.5', 'int')",
         "error: Conversion failed when converting the varchar value '12.5' to data type int."},
        {"tsql_cast('abc', 'smallint')",
         "error: Conversion failed when converting the varchar value 'abc' to data type smallint."},
        {"tsql_cast(300, 'tinyint')", "error: Arithmetic overflow error for data type tinyint, value = 300."},
        {"tsql_cast(3000000000, 'int')",
         "error: Arithmetic overflow error converting expression to data type int."},
        {"tsql_cast(3000000000, 'bigint')", "3000000000"},
        {"tsql_cast(tsql_cast(12.75, 'decimal(10,2)'), 'int')", "12"},
        {"tsql_cast(5, 'bit')", "1"},
        {"tsql_cast('false', 'bit')", "0"},
        {"tsql_cast('0', 'bit')", "0"},
        {"tsql_cast('sim', 'bit')",
         "error: Conversion failed when converting the varchar value 'sim' to data type bit."},
        {"tsql_cast('1.5', 'float') * 2", "3.0"},
        {"tsql_cast('x', 'float')", "error: Error converting data type varchar to float."},
        {"tsql_cast('1900-01-02 12:00', 'float')", "1.5"},
        {"tsql_cast(NULL, 'int')", "NULL"},
        {"tsql_cast(1, 'xml')",
         "error: Type 'xml' is not supported by CAST or CONVERT in the embedded engine."},
    });
}

// The type and the date part come from a column here, so a type parsed for one row must not be
// applied to the next.
TEST_F(RuntimeTest, TheTargetTypeAndDatePartAreReadForEveryStatementRow)
{
    exec("CREATE TABLE t (x TEXT, type TEXT)");
    exec("INSERT INTO t VALUES ('1.255', 'decimal(10,2)'), ('1.255', 'varchar(3)'), ('1.255', 'float')");
    // The same 1.255 is rounded to two decimals, cut to three characters and read as a float.
    // ORDER BY rowid keeps the rows in the order of the expected text.
    EXPECT_EQ(rows("SELECT tsql_cast(x, type) FROM t ORDER BY rowid"), "1.26,1.2,1.255");
    EXPECT_EQ(rows("SELECT tsql_cast(x, 'decimal(10,1)') FROM t"), "1.3,1.3,1.3");
    exec("CREATE TABLE d (part TEXT, type TEXT)");
    exec("INSERT INTO d VALUES ('year', 'date'), ('day', 'datetime')");
    // Row one takes the year and adds one year with date as the result type, so no time is
    // printed; row two takes the day and adds one day as a datetime, which keeps 10:00.
    EXPECT_EQ(
        rows("SELECT tsql_datepart(part, '2024-03-05'), tsql_dateadd(part, 1, '2024-03-05 10:00', type) "
             "FROM d ORDER BY rowid"),
        "2024|2025-03-05,5|2024-03-06 10:00:00.000");
}

TEST_F(RuntimeTest, CastToDecimalRoundsHalfAwayFromZeroAndStaysExact)
{
    // Rounding has to work on the decimal digits: 2.675 as a double lies just under the half, and
    // its binary value would round to 2.67. The precision is checked after rounding, so 999.995 in
    // decimal(5,2) becomes 1000.00, six digits, and overflows.
    expectAll({
        {"tsql_cast(2.675, 'decimal(10,2)')", "2.68"},
        {"tsql_cast(-2.675, 'decimal(10,2)')", "-2.68"},
        {"tsql_cast('2.665', 'numeric(10,2)')", "2.67"},
        {"tsql_cast('-0.005', 'decimal(10,2)')", "-0.01"},
        {"tsql_cast(12.5, 'decimal(10,0)')", "13"},
        {"tsql_cast(12.5, 'decimal')", "13"},
        {"tsql_cast(7, 'decimal(5,2)')", "7.00"},
        {"tsql_cast(1234.5, 'money')", "1234.5000"},
        {"typeof(tsql_cast(7, 'decimal(5,2)'))", "text"},
        {"tsql_cast(1000, 'decimal(5,2)')",
         "error: Arithmetic overflow error converting int to data type numeric."},
        {"tsql_cast('999.995', 'decimal(5,2)')",
         "error: Arithmetic overflow error converting varchar to data type numeric."},
        {"tsql_cast('1,5', 'decimal(5,2)')", "error: Error converting data type varchar to numeric."},
        {"tsql_cast(tsql_cast(12.5, 'decimal(10,2)'), 'varchar')", "12.50"},
    });
}

// The kinds of the two values choose the operation: two texts are joined, a number and a numeric
// text are summed, and a number with a date text moves the date by that many days. A decimal
// counts as a number although typeof calls it text, so 0.10 plus 0.20 gives 0.30 and is not
// joined.
TEST_F(RuntimeTest, PlusIsTypedAtRunTime)
{
    expectAll({
        {"tsql_add('Solve', 'na')", "Solvena"},
        {"tsql_add('1', '2')", "12"},
        {"tsql_add(NULL, 'x')", "NULL"},
        {"tsql_add(' - ', NULL)", "NULL"},
        {"tsql_add(1, '2')", "3"},
        {"typeof(tsql_add(1, ' 2 '))", "integer"},
        {"tsql_add('10', 5)", "15"},
        {"tsql_add(1, 'x')",
         "error: Conversion failed when converting the varchar value 'x' to data type int."},
        {"tsql_add(1, '2.5')", "3.5"},
        {"tsql_add(1.5, '2.25')", "3.75"},
        {"tsql_add(2, 3)", "5"},
        {"tsql_add(0.1, 0.2)", "0.3"},
        {"tsql_add(1, 0.5)", "1.5"},
        {"tsql_add(tsql_cast(0.1, 'decimal(10,2)'), tsql_cast(0.2, 'decimal(10,2)'))", "0.30"},
        {"tsql_add(tsql_cast(0.1, 'decimal(10,2)'), 1)", "1.10"},
        {"tsql_add(tsql_cast(0.1, 'decimal(10,2)'), '0.005')", "0.105"},
        {"tsql_add('2024-01-31 10:00:00.000', 1)", "2024-02-01 10:00:00.000"},
        {"tsql_add(tsql_getdate(), 0.5)", "2024-03-01 01:45:10.250"},
        {"tsql_add(-1, '2024-03-01')", "2024-02-29 00:00:00.000"},
        {"tsql_add(9223372036854775807, 1)",
         "error: Arithmetic overflow error converting expression to data type bigint."},
    });
}

TEST_F(RuntimeTest, DecimalsStayExactThroughDerivedTablesAndColumns)
{
    exec("CREATE TABLE t (id INTEGER, amount DECIMAL(10,2))");
    exec(
        "INSERT INTO t VALUES (1, tsql_cast('0.10', 'decimal(10,2)')), (2, tsql_cast(0.2, 'decimal(10,2)'))");
    // The derived table and its ORDER BY stand between making the decimal and adding to it; 0.10 +
    // 1 must still print as 1.10, with its trailing zero.
    EXPECT_EQ(rows("SELECT tsql_add(c, id) FROM (SELECT tsql_cast(amount, 'decimal(10,2)') AS c, id FROM t "
                   "ORDER BY 1)"),
              "1.10,2.20");
    // A DECIMAL column has numeric affinity in SQLite, so the stored text 0.10 becomes the number
    // 0.1. The two decimals of 0.30 and 0.40 then come from the cast operand.
    EXPECT_EQ(rows("SELECT tsql_add(amount, tsql_cast(0.2, 'decimal(10,2)')) FROM t"), "0.30,0.40");
}

TEST_F(RuntimeTest, RoundFloorCeilingAbsPowerAndStr)
{
    // A rounded decimal keeps its scale, 2.345 to 2.350, and a third argument of 1 truncates to
    // 2.340. STR right-aligns in ten characters by default, gives up decimals to fit a narrower
    // width and prints asterisks when the whole part is too long. POWER of an integer base stays
    // an integer, so 2 to the -1 is 0. The 15964 days over 365.25 make 43.7, floored to 43.
    expectAll({
        {"tsql_round(tsql_cast('2.345', 'decimal(10,3)'), 2)", "2.350"},
        {"tsql_round(tsql_cast('-2.345', 'decimal(10,3)'), 2)", "-2.350"},
        {"tsql_round(tsql_cast('2.345', 'decimal(10,3)'), 2, 1)", "2.340"},
        {"tsql_round(2.675, 2)", "2.68"},
        {"tsql_round(-2.5, 0)", "-3.0"},
        {"tsql_round(1234.5678, -2)", "1200.0"},
        {"tsql_round(1250, -2)", "1300"},
        {"tsql_round(7, 2)", "7"},
        {"tsql_round(NULL, 2)", "NULL"},
        {"tsql_floor(-1.5)", "-2.0"},
        {"tsql_ceiling(1.2)", "2.0"},
        {"tsql_floor(tsql_cast('-1.25', 'decimal(5,2)'))", "-2"},
        {"tsql_ceiling(tsql_cast('1.25', 'decimal(5,2)'))", "2"},
        {"tsql_ceiling(tsql_cast('-1.25', 'decimal(5,2)'))", "-1"},
        {"tsql_floor(tsql_cast('3.00', 'decimal(5,2)'))", "3"},
        {"tsql_floor(tsql_datediff('day', '1980-06-15', '2024-02-29') / 365.25)", "43.0"},
        {"tsql_abs(-3)", "3"},
        {"tsql_abs(tsql_cast('-1.50', 'decimal(5,2)'))", "1.50"},
        {"tsql_power(2, 10)", "1024"},
        {"tsql_power(2, -1)", "0"},
        {"tsql_power(2.0, 0.5)", "1.4142135623731"},
        {"tsql_str(123.456)", "       123"},
        {"tsql_str(123.456, 8, 2)", "  123.46"},
        {"tsql_str(1234.5678, 6, 2)", "1234.6"},
        {"tsql_str(123456, 3)", "***"},
        {"tsql_str(1e20)", "**********"},
        {"tsql_round(1e20, 2) = 1e20", "1"},
        {"tsql_round(1.5e20, -20)", "2.0e+20"},
        {"tsql_round(tsql_cast(5, 'decimal(3,0)'), -9223372036854775807)", "0"},
        {"tsql_round('x', 2)", "error: Error converting data type varchar to float."},
    });
}

// Comma and point in a pattern stand for the culture's own signs, so #,##0.00 prints 1.234,50
// under pt-br. Halves round away from zero, 1234.5 to 1.235 with N0, where the point marks
// thousands. The culture's name is matched whatever its case. In date patterns case matters: MM is
// the month and mm the minute, HH counts 24 hours and hh twelve.
TEST_F(RuntimeTest, FormatNumbersAndDatesForACulture)
{
    // .NET's pt-BR currency puts a space after R$; we write a plain space.
    expectAll({
        {"tsql_format(1234.5, 'C', 'pt-br')", "R$ 1.234,50"},
        {"tsql_format(1234.56, 'C', 'pt-BR')", "R$ 1.234,56"},
        {"tsql_format(-1234567.891, 'C', 'pt-br')", "-R$ 1.234.567,89"},
        {"tsql_format(0, 'C', 'pt-br')", "R$ 0,00"},
        {"tsql_format(tsql_cast('0.125', 'decimal(10,3)'), 'C', 'pt-br')", "R$ 0,13"},
        {"tsql_format(1234.5, 'N2', 'pt-br')", "1.234,50"},
        {"tsql_format(1234.5, 'N0', 'pt-br')", "1.235"},
        {"tsql_format(1234.5, 'N', 'pt-br')", "1.234,50"},
        {"tsql_format(1234.5, 'F1', 'pt-br')", "1234,5"},
        {"tsql_format(1234.5, 'C', 'en-us')", "$1,234.50"},
        {"tsql_format(-5, 'C', NULL)", "($5.00)"},
        {"tsql_format(7, 'D3', NULL)", "007"},
        {"tsql_format(7, '00', NULL)", "07"},
        {"tsql_format(1234.5, '#,##0.00', 'pt-br')", "1.234,50"},
        {"tsql_format(0.5, '0.##', 'pt-br')", "0,5"},
        {"tsql_format('2024-03-05 14:07:09', 'dd/MM/yyyy', 'pt-br')", "05/03/2024"},
        {"tsql_format('2024-03-05 14:07:09', 'dd/MM/yyyy HH:mm:ss', NULL)", "05/03/2024 14:07:09"},
        {"tsql_format('2024-03-05 14:07:09', 'MMMM yyyy', 'pt-br')", "março 2024"},
        {"tsql_format('2024-03-05 14:07:09', 'd', 'pt-br')", "05/03/2024"},
        {"tsql_format('2024-03-05 14:07:09', 'hh:mm tt', 'en-us')", "02:07 PM"},
        {"tsql_format(NULL, 'C', 'pt-br')", "NULL"},
        {"tsql_format(1, 'E2', 'pt-br')",
         "error: The format 'E2' is not supported by FORMAT in the embedded engine."},
        {"tsql_format('abc', 'C', 'pt-br')",
         "error: Argument data type varchar is invalid for argument 1 of format function."},
    });
}
