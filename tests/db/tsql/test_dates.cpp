/*
 * Runs the date functions of the embedded engine: adding to a date, counting between two dates,
 * taking parts, names and month ends, and reading the clock. Results are compared as text through
 * expectAll, eval and, for a statement run twice, the SQLite C interface. The current time comes
 * from clock_, which stands at a fixed moment until a test calls fix() with another or release()
 * to let real time through, so a test that needs time to pass has to release it first.
 */
#include "RuntimeFixture.h"

// Months, quarters and years keep the day where the target month has it and otherwise stop at its
// last day: 31 January plus a month is 29 February in 2024 and 28 February in 2023. A fractional
// count is cut, so 2.9 days add two.
TEST_F(RuntimeTest, DateAddClampsToTheMonthsEndAndAcceptsEveryDateForm)
{
    expectAll({
        {"tsql_dateadd('month', 1, '2024-01-31')", "2024-02-29 00:00:00.000"},
        {"tsql_dateadd('month', 1, '2023-01-31')", "2023-02-28 00:00:00.000"},
        {"tsql_dateadd('month', -1, '2024-03-31 08:30')", "2024-02-29 08:30:00.000"},
        {"tsql_dateadd('month', 3, '20241130')", "2025-02-28 00:00:00.000"},
        {"tsql_dateadd('year', 1, '2024-02-29T10:00:00')", "2025-02-28 10:00:00.000"},
        {"tsql_dateadd('quarter', 1, '2024-11-30 00:00:00.000')", "2025-02-28 00:00:00.000"},
        {"tsql_dateadd('day', 1, '2024-12-31 23:59:59.997')", "2025-01-01 23:59:59.997"},
        {"tsql_dateadd('day', -60, '2024-03-01')", "2024-01-01 00:00:00.000"},
        {"tsql_dateadd('week', 2, '2024-02-20')", "2024-03-05 00:00:00.000"},
        {"tsql_dateadd('hour', 5, '2024-12-31 22:00')", "2025-01-01 03:00:00.000"},
        {"tsql_dateadd('minute', -90, '2024-01-01 00:30')", "2023-12-31 23:00:00.000"},
        {"tsql_dateadd('second', 61, '2024-01-01 00:00:00.5')", "2024-01-01 00:01:01.500"},
        // the text is a datetime first (.999 is 1.000), and the sum one too (1.005 is 1.007)
        {"tsql_dateadd('millisecond', 5, '2024-01-01 00:00:00.999')", "2024-01-01 00:00:01.007"},
        {"tsql_dateadd('dd', 2.9, '2024-01-01')", "2024-01-03 00:00:00.000"},
        {"tsql_dateadd('day', 1, NULL)", "NULL"},
        {"tsql_dateadd('day', NULL, '2024-01-01')", "NULL"},
    });
}

// The result counts unit boundaries between the two moments, not the time elapsed. From 01:00 back
// to 23:59 the day before is 61 minutes, yet -2 hours, because the hour number, counted from the
// first midnight, falls from 25 to 23.
TEST_F(RuntimeTest, DateDiffCountsBoundariesCrossed)
{
    expectAll({
        {"tsql_datediff('year', '2024-12-31 23:59', '2025-01-01 00:00')", "1"},
        {"tsql_datediff('month', '2024-12-31', '2025-01-01')", "1"},
        {"tsql_datediff('day', '2024-12-31 23:59', '2025-01-01 00:01')", "1"},
        {"tsql_datediff('year', '2024-01-01', '2024-12-31')", "0"},
        {"tsql_datediff('month', '2000-01-31', '2000-02-01')", "1"},
        {"tsql_datediff('month', '2000-02-01', '2000-01-31')", "-1"},
        {"tsql_datediff('quarter', '2024-03-31', '2024-04-01')", "1"},
        {"tsql_datediff('day', '2024-02-01', '2024-03-01')", "29"},
        {"tsql_datediff('hour', '2024-01-01 10:59:59', '2024-01-01 11:00:00')", "1"},
        {"tsql_datediff('hour', '2024-01-01 10:00:00', '2024-01-01 10:59:59')", "0"},
        {"tsql_datediff('hour', '2024-01-02 01:00', '2024-01-01 23:59')", "-2"},
        {"tsql_datediff('minute', '2024-01-01 10:00:59', '2024-01-01 10:01:00')", "1"},
        {"tsql_datediff('second', '2024-01-01 10:00:00.999', '2024-01-01 10:00:01.000')", "1"},
        // Weeks start on Sunday: 2024-03-02 is a Saturday.
        {"tsql_datediff('week', '2024-03-02', '2024-03-03')", "1"},
        {"tsql_datediff('week', '2024-03-03', '2024-03-09')", "0"},
        {"tsql_datediff('day', NULL, '2024-01-01')", "NULL"},
    });
    // The 124 years hold about 3.9e12 milliseconds, past the int range, so this has to be an
    // error; left(6) compares the prefix alone.
    EXPECT_EQ(eval("SELECT tsql_datediff('millisecond', '1900-01-01', '2024-01-01')").left(6), "error:");
}

TEST_F(RuntimeTest, DatePartsNamesAndMonthEnds)
{
    // Weekdays run from 1 for Sunday to 7 for Saturday. Week 1 begins on 1 January whatever its
    // weekday, and 7 January 2024, a Sunday, opens week 2.
    expectAll({
        {"tsql_datepart('weekday', '2024-03-03')", "1"}, // Sunday
        {"tsql_datepart('weekday', '2024-03-09')", "7"},
        {"tsql_datepart('week', '2024-01-06')", "1"},
        {"tsql_datepart('week', '2024-01-07')", "2"},
        {"tsql_datepart('dayofyear', '2024-12-31')", "366"},
        {"tsql_datepart('quarter', '2024-08-15')", "3"},
        {"tsql_datepart('hour', '2024-08-15 17:04:09.123')", "17"},
        {"tsql_datepart('minute', '2024-08-15 17:04:09.123')", "4"},
        {"tsql_datepart('second', '2024-08-15 17:04:09.123')", "9"},
        {"tsql_datepart('millisecond', '2024-08-15 17:04:09.123')", "123"},
        {"tsql_datename('month', '2024-08-15')", "August"},
        {"tsql_datename('weekday', '2024-08-15')", "Thursday"},
        {"tsql_datename('year', '2024-08-15')", "2024"},
        {"tsql_eomonth('2024-02-10 15:00')", "2024-02-29 00:00:00.000"},
        {"tsql_eomonth('2024-01-31', 1)", "2024-02-29 00:00:00.000"},
        {"tsql_eomonth('2024-01-15', -2)", "2023-11-30 00:00:00.000"},
        {"tsql_year('2024-08-15') || '-' || tsql_month('2024-08-15') || '-' || tsql_day('2024-08-15')",
         "2024-8-15"},
        {"typeof(tsql_year('2024-08-15'))", "integer"},
    });
}

TEST_F(RuntimeTest, BadDatesAndDatePartsFailWithTheTSqlMessage)
{
    // A number given as a date is a day count, so tsql_year(1e300) overflows datetime, while 1e300
    // as the amount to add overflows int.
    expectAll({
        {"tsql_dateadd('day', 1, '2024-02-30')",
         "error: Conversion failed when converting date and/or time from character string."},
        {"tsql_year('31/12/2024')",
         "error: Conversion failed when converting date and/or time from character string."},
        {"tsql_datediff('day', 'amanhã', '2024-01-01')",
         "error: Conversion failed when converting date and/or time from character string."},
        {"tsql_dateadd('fortnight', 1, '2024-01-01')",
         "error: 'fortnight' is not a recognized dateadd option."},
        {"tsql_dateadd('year', 8000, '2024-01-01')",
         "error: Adding a value to a 'datetime' column caused an overflow."},
        {"tsql_dateadd('day', 1e300, '2024-01-01')",
         "error: Arithmetic overflow error converting expression to data type int."},
        {"tsql_year(1e300)", "error: Arithmetic overflow error converting expression to data type datetime."},
        {"tsql_add('9999-12-31', 1)",
         "error: Arithmetic overflow error converting expression to data type datetime."},
    });
}

TEST_F(RuntimeTest, GetDateReadsTheEngineClock)
{
    EXPECT_EQ(eval("SELECT tsql_getdate()"), "2024-02-29 13:45:10.250");
    EXPECT_EQ(eval("SELECT tsql_cast(tsql_getdate(), 'date')"), "2024-02-29");
    clock_.fix(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_EQ(eval("SELECT tsql_getdate()"), "2025-01-01 00:00:00.000");
    clock_.release();
    const QDateTime now = QDateTime::currentDateTime();
    // The day alone is compared because the time moves on between the two readings.
    EXPECT_EQ(eval("SELECT tsql_getdate()").left(10), now.toString("yyyy-MM-dd"));
}

// As on SQL Server, a statement reads the clock once, however many rows it goes through; each run of a
// prepared statement reads it again.
TEST_F(RuntimeTest, GetDateIsOneMomentPerRunOfAStatement)
{
    // With a fixed clock the count below would be 1 whatever the function did; the real clock
    // moves while the 300,000 rows are produced.
    clock_.release();
    EXPECT_EQ(eval("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                   "SELECT COUNT(DISTINCT tsql_getdate()) FROM n"),
              "1");
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT tsql_getdate()", -1, &statement, nullptr), SQLITE_OK);
    QStringList moments;
    for (const QDate day : {QDate(2025, 1, 1), QDate(2025, 1, 2)}) {
        clock_.fix(QDateTime(day, QTime(8, 0)));
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        // The text is copied before the reset, which ends the life of SQLite's column buffer.
        moments << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        // Resetting ends this run; the next step starts a new one, which has to read the clock
        // again.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    EXPECT_EQ(moments, (QStringList{"2025-01-01 08:00:00.000", "2025-01-02 08:00:00.000"}));
}
