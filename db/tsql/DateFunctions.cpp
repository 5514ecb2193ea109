// GETDATE, DATEADD, DATEDIFF, DATEPART, DATENAME, EOMONTH, YEAR, MONTH, DAY.

#include "db/tsql/Conversion.h"
#include "db/tsql/Runtime.h"

#include <limits>

namespace db::tsql::detail {
namespace {

enum class DatePart {
    Year,
    Quarter,
    Month,
    DayOfYear,
    Day,
    Week,
    Weekday,
    Hour,
    Minute,
    Second,
    Millisecond
};

// Compares the trimmed, lower-cased text with each spelling in turn, so ' YY ' and 'year' both
// give Year. A text that matches none throws, and the message carries function so that it names
// the T-SQL function being run.
DatePart datePartNamed(sqlite3_value *value, const char *function)
{
    struct Name
    {
        const char *text;
        DatePart part;
    };
    static const Name names[] = {
        {"year", DatePart::Year},       {"yy", DatePart::Year},
        {"yyyy", DatePart::Year},       {"quarter", DatePart::Quarter},
        {"qq", DatePart::Quarter},      {"q", DatePart::Quarter},
        {"month", DatePart::Month},     {"mm", DatePart::Month},
        {"m", DatePart::Month},         {"dayofyear", DatePart::DayOfYear},
        {"dy", DatePart::DayOfYear},    {"y", DatePart::DayOfYear},
        {"day", DatePart::Day},         {"dd", DatePart::Day},
        {"d", DatePart::Day},           {"week", DatePart::Week},
        {"wk", DatePart::Week},         {"ww", DatePart::Week},
        {"weekday", DatePart::Weekday}, {"dw", DatePart::Weekday},
        {"w", DatePart::Weekday},       {"hour", DatePart::Hour},
        {"hh", DatePart::Hour},         {"minute", DatePart::Minute},
        {"mi", DatePart::Minute},       {"n", DatePart::Minute},
        {"second", DatePart::Second},   {"ss", DatePart::Second},
        {"s", DatePart::Second},        {"millisecond", DatePart::Millisecond},
        {"ms", DatePart::Millisecond},
    };
    const QString text = textOf(value).trimmed().toLower();
    for (const auto &name : names) {
        if (text == QLatin1String(name.text))
            return name.part;
    }
    throw failure(QString("'%1' is not a recognized %2 option.").arg(text, function));
}

// The date part named by argv[0].
DatePart datePartOf(sqlite3_context *context, sqlite3_value **argv, const char *function)
{
    return keptArgument<DatePart>(context, argv, 0,
                                  [function](sqlite3_value *name) { return datePartNamed(name, function); });
}

// Dereferences the optional without a test. A NULL argument makes it empty, so callers must return
// for NULL before they get here.
Moment requiredMoment(sqlite3_value *value)
{
    return *momentOf(value); // callers checked for NULL
}

constexpr qint64 kHourMsecs = 3600000;

// Goes through the total count of milliseconds so that a step over midnight moves the date too:
// 23:30 plus 3600000 gives 00:30 on the next day, and a negative msecs works the same way
// backwards. fromTotalMsecs leaves ticks at 0, which is why they are copied over afterwards.
Moment addMsecs(const Moment &moment, qint64 msecs)
{
    Moment moved = Moment::fromTotalMsecs(moment.totalMsecs() + msecs);
    moved.ticks = moment.ticks; // a datetime2's digits past the millisecond
    return moved;
}

// Validity is tested before the comparisons because date arithmetic that leaves QDate's range
// yields an invalid date. The time of day is not looked at.
void checkRange(const Moment &moment)
{
    static const QDate first(1, 1, 1), last(9999, 12, 31);
    if (!moment.date.isValid() || moment.date < first || moment.date > last)
        throw failure("Adding a value to a 'datetime' column caused an overflow.");
}

// The type DATEADD gives its result: the date's own when the translator knows it (tsql_dateadd's fourth
// argument), else a datetime2 for a text with more than three digits of the second, else a datetime.
TargetType dateAddResultType(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc == 4)
        return targetTypeArgument(context, argv, 3);
    // In 'yyyy-MM-dd HH:mm:ss' the seconds end at index 18, so a fraction has its point at 19 and
    // its digits from 20 on. '2024-01-01 10:00:00.1234567' has 27 characters, hence 7 digits and
    // datetime2(7). The stored form with 3 digits falls through to datetime, as does a value that
    // is no text.
    const QString text = sqlite3_value_type(argv[2]) == SQLITE_TEXT ? textOf(argv[2]) : QString();
    const qsizetype digits = text.size() > 20 && text[19] == u'.' ? text.size() - 20 : 0;
    if (digits > 3 && digits <= 7)
        return parseTargetType(QStringLiteral("datetime2(%1)").arg(digits));
    // Parsed on the first call that needs it and then shared by later ones, since the result does
    // not depend on the arguments.
    static const TargetType datetime = parseTargetType(QStringLiteral("datetime"));
    return datetime;
}

void dateAdd(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // Resolved before the NULL test, so an unknown part name fails even when the number or the
    // date is NULL.
    const DatePart part = datePartOf(context, argv, "dateadd");
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const TargetType type = dateAddResultType(context, argc, argv);
    const qint64 n = integerOf(argv[1]);
    // Keeps the casts to int for years and months exact, and holds the hour product to about
    // 7.7e15 milliseconds, well within 64 bits.
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
        throw failure("Arithmetic overflow error converting expression to data type int.");
    Moment moment = requiredMoment(argv[2]);
    // The kind alone does not settle it, so the name is compared as well: other types that share
    // the DateTime kind keep their finer time of day.
    if (type.kind == TargetType::DateTime && type.name == u"datetime")
        moment = asDatetime(moment); // a text is a datetime before anything is added to it
    switch (part) {
    case DatePart::Year:
        // QDate settles on the nearest earlier day when the target year lacks the date: 29
        // February 2024 plus one year is 28 February 2025.
        moment.date = moment.date.addYears(int(n));
        break;
    case DatePart::Quarter:
        moment.date = moment.date.addMonths(int(n * 3));
        break;
    case DatePart::Month:
        moment.date = moment.date.addMonths(int(n)); // clamps to the month's end, as T-SQL
        break;
    // All three move the date by whole days and leave the time of day alone, so they share one
    // branch.
    case DatePart::DayOfYear:
    case DatePart::Day:
    case DatePart::Weekday:
        moment.date = moment.date.addDays(n);
        break;
    case DatePart::Week:
        moment.date = moment.date.addDays(n * 7);
        break;
    case DatePart::Hour:
        moment = addMsecs(moment, n * kHourMsecs);
        break;
    case DatePart::Minute:
        moment = addMsecs(moment, n * 60000);
        break;
    case DatePart::Second:
        moment = addMsecs(moment, n * 1000);
        break;
    case DatePart::Millisecond:
        moment = addMsecs(moment, n);
        break;
    }
    // One check after the switch covers every branch, including a date that QDate has made
    // invalid. It has to come before the result is written.
    checkRange(moment);
    resultMomentAs(context, type, moment);
}

// C++ division truncates towards zero, which would put values on both sides of zero in one bucket.
// This rounds down instead: -1 / 7 is 0 in C++, but the result here is -1, while -7 / 7 stays -1
// because nothing remains. The divisor must not be 0.
qint64 floorDivide(qint64 value, qint64 divisor)
{
    qint64 quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

// Weeks start on Sunday for DATEDIFF, whatever the first day of the week.
qint64 sundayWeek(const QDate &date)
{
    // Julian day 0 is a Monday, so adding 1 makes Sundays the multiples of 7. Saturday 2024-01-06
    // gives 2460317 / 7 = 351473 and Sunday 2024-01-07 gives 2460318 / 7 = 351474, one week
    // boundary apart.
    return floorDivide(date.toJulianDay() + 1, 7);
}

// The number of part boundaries crossed going from a to b.
qint64 boundaries(DatePart part, const Moment &a, const Moment &b)
{
    // Each side is reduced to a running number of the part and the two are subtracted, so elapsed
    // time does not matter: 2023-12-31 to 2024-01-01 is 1 for year, quarter, month and day alike.
    // The result is negative when b lies before a.
    switch (part) {
    case DatePart::Year:
        return b.date.year() - a.date.year();
    case DatePart::Quarter:
        return (b.date.year() * 4 + (b.date.month() - 1) / 3) -
               (a.date.year() * 4 + (a.date.month() - 1) / 3);
    case DatePart::Month:
        return (b.date.year() * 12 + b.date.month()) - (a.date.year() * 12 + a.date.month());
    case DatePart::DayOfYear:
    case DatePart::Day:
    case DatePart::Weekday:
        return b.date.toJulianDay() - a.date.toJulianDay();
    case DatePart::Week:
        return sundayWeek(b.date) - sundayWeek(a.date);
    case DatePart::Hour:
        // Both totals are rounded down before the subtraction. From 10:59 to 11:00 is 1 hour, from
        // 10:00 to 10:59 is 0; dividing the difference would give 0 for both.
        return floorDivide(b.totalMsecs(), kHourMsecs) - floorDivide(a.totalMsecs(), kHourMsecs);
    case DatePart::Minute:
        return floorDivide(b.totalMsecs(), 60000) - floorDivide(a.totalMsecs(), 60000);
    case DatePart::Second:
        return floorDivide(b.totalMsecs(), 1000) - floorDivide(a.totalMsecs(), 1000);
    // Leaves the switch for the plain difference below, which needs no division.
    case DatePart::Millisecond:
        break;
    }
    return b.totalMsecs() - a.totalMsecs();
}

void dateDiff(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const DatePart part = datePartOf(context, argv, "datediff");
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const qint64 count = boundaries(part, requiredMoment(argv[1]), requiredMoment(argv[2]));
    // T-SQL's DATEDIFF returns an int. In milliseconds that limit is reached after about 24.8
    // days, in seconds after about 68 years.
    if (count > std::numeric_limits<int>::max() || count < std::numeric_limits<int>::min())
        throw failure("The datediff function resulted in an overflow. The number of dateparts separating two "
                      "date/time instances is too large. Try to use datediff with a less precise datepart.");
    sqlite3_result_int64(context, count);
}

// Sunday is 1, as with SET DATEFIRST 7 (us_english).
int weekday(const QDate &date)
{
    // Qt counts Monday as 1 to Sunday as 7, so Sunday becomes 7 % 7 + 1 = 1 and Saturday 6 + 1 =
    // 7.
    return date.dayOfWeek() % 7 + 1;
}

// datePart, dateName and singlePart all take their numbers from here, so a change reaches the
// three of them. The moment's date must be valid.
int partOf(DatePart part, const Moment &moment)
{
    const QDate &date = moment.date;
    switch (part) {
    case DatePart::Year:
        return date.year();
    case DatePart::Quarter:
        return (date.month() - 1) / 3 + 1;
    case DatePart::Month:
        return date.month();
    case DatePart::DayOfYear:
        return date.dayOfYear();
    case DatePart::Day:
        return date.day();
    case DatePart::Week: {
        // Week 1 holds 1 January; weeks start on Sunday.
        const int firstWeekday = weekday(QDate(date.year(), 1, 1));
        // Shifts the day of the year by the blank days before 1 January in its week. 2024 starts
        // on a Monday, weekday 2: Saturday, day 6, gives 6 / 7 + 1 = 1 and Sunday, day 7, gives 7
        // / 7 + 1 = 2.
        return (date.dayOfYear() + firstWeekday - 2) / 7 + 1;
    }
    case DatePart::Weekday:
        return weekday(date);
    case DatePart::Hour:
        return moment.msecs / 3600000;
    case DatePart::Minute:
        return moment.msecs / 60000 % 60;
    case DatePart::Second:
        return moment.msecs / 1000 % 60;
    case DatePart::Millisecond:
        break;
    }
    return moment.msecs % 1000;
}

void datePart(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const DatePart part = datePartOf(context, argv, "datepart");
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    sqlite3_result_int(context, partOf(part, requiredMoment(argv[1])));
}

// Month and weekday come back as English names and the other parts as unpadded numbers, so the
// fifth day gives '5'. Both tables count from 0 while the parts count from 1, and days starts with
// Sunday to match weekday().
void dateName(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    static const char *const months[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    static const char *const days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
    const DatePart part = datePartOf(context, argv, "datename");
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const Moment moment = requiredMoment(argv[1]);
    if (part == DatePart::Month)
        return resultText(context, months[moment.date.month() - 1]);
    if (part == DatePart::Weekday)
        return resultText(context, days[weekday(moment.date) - 1]);
    resultText(context, QString::number(partOf(part, moment)));
}

void endOfMonth(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    QDate date = requiredMoment(argv[0]).date;
    // The months are added before the day is set to the last one, because addMonths keeps the day
    // where it can: 29 February plus one month is 29 March, and only the next step makes it the
    // 31st.
    if (argc == 2)
        date = date.addMonths(int(integerOf(argv[1])));
    date = QDate(date.year(), date.month(), date.daysInMonth());
    Moment end{date, 0};
    checkRange(end);
    resultMoment(context, end);
}

// The part is fixed when the template is instantiated, so the date is argv[0] here and not argv[1]
// as in datePart.
template <DatePart Part> void singlePart(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    sqlite3_result_int(context, partOf(Part, requiredMoment(argv[0])));
}

void getDate(sqlite3_context *context, int, sqlite3_value **)
{
    const auto *clock = static_cast<const Clock *>(sqlite3_user_data(context));
    // The clock is read once, so the date and the time belong to the same instant even around
    // midnight.
    const QDateTime now = clock->now();
    resultMoment(context, Moment{now.date(), now.time().msecsSinceStartOfDay()});
}

} // namespace

// SQLite keeps the address of clock and getDate reads through it at each run, so the clock must
// outlive the functions registered here. The const_cast is needed because user data is a plain
// void pointer; getDate turns it back into a const Clock.
void registerDateFunctions(sqlite3 *db, const Clock &clock)
{
    // Deterministic for SQLite, which then reads it once per run of a statement, as SQL Server does.
    add<getDate>(db, "tsql_getdate", 0, Deterministic, const_cast<Clock *>(&clock));
    // Each registration fixes the argument count, which is what lets the functions index argv
    // directly. dateAdd and endOfMonth are registered twice and look at argc to see whether their
    // optional last argument is there.
    add<dateAdd>(db, "tsql_dateadd", 3);
    add<dateAdd>(db, "tsql_dateadd", 4);
    add<dateDiff>(db, "tsql_datediff", 3);
    add<datePart>(db, "tsql_datepart", 2);
    add<dateName>(db, "tsql_datename", 2);
    add<endOfMonth>(db, "tsql_eomonth", 1);
    add<endOfMonth>(db, "tsql_eomonth", 2);
    add<singlePart<DatePart::Year>>(db, "tsql_year", 1);
    add<singlePart<DatePart::Month>>(db, "tsql_month", 1);
    add<singlePart<DatePart::Day>>(db, "tsql_day", 1);
}

} // namespace db::tsql::detail
