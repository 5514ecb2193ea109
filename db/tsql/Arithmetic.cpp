// The operators - * / % and the aggregates SUM and AVG where T-SQL computes exactly: integers as integers
// (division truncates), decimals exactly at the scale the translator worked out for the result.

#include "db/Int128.h"
#include "db/tsql/Conversion.h"
#include "db/tsql/RuntimeSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace db::tsql::detail {
namespace {

const char *const kDivideByZero = "Divide by zero error encountered.";

[[noreturn]] void integerOverflow()
{
    throw failure("Arithmetic overflow error converting expression to data type bigint.", 8115);
}

bool isZero(const Number &number)
{
    switch (number.kind) {
    case Number::Integer:
        return number.integer == 0;
    case Number::Float:
        return number.real == 0;
    case Number::Exact:
        break;
    }
    return number.exact.units() == 0;
}

bool isInexact(const Number &a, const Number &b)
{
    return a.kind == Number::Float || b.kind == Number::Float;
}

// The result scale the translator passes as the last argument, when it passes one.
std::optional<int> scaleArgument(int argc, sqlite3_value **argv, int index)
{
    if (argc <= index || sqlite3_value_type(argv[index]) == SQLITE_NULL)
        return std::nullopt;
    return int(std::clamp<qint64>(integerOf(argv[index]), 0, Decimal::kMaxScale));
}

struct Operands
{
    Number a, b;
};

// The decimal `compute` gives at `scale`, or at the largest scale below it whose units fit in 38 digits: it
// gives up decimals rather than the whole part.
template <typename F> Decimal atScaleThatFits(int scale, F &&compute)
{
    for (;; --scale) {
        try {
            return compute(scale);
        } catch (const std::overflow_error &) {
            if (scale == 0)
                throw;
        }
    }
}

Decimal product(const Decimal &a, const Decimal &b, int scale)
{
    const int exactScale = a.scale() + b.scale();
    std::optional<int128::Wide> units = int128::multiplied(a.units(), b.units());
    if (units && exactScale > scale)
        units = int128::divideRounded(*units, int128::powerOfTen(exactScale - scale));
    else if (units)
        units = int128::multiplied(*units, int128::powerOfTen(scale - exactScale));
    if (!units || !int128::fitsDigits(*units, Decimal::kMaxDigits))
        throw std::overflow_error("product out of range");
    return Decimal::fromUnits(*units, scale);
}

std::optional<Operands> operands(sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return std::nullopt;
    return Operands{*numberOf(argv[0]), *numberOf(argv[1])};
}

// A datetime (kept as its text) less a number of days, as T-SQL's datetime - n; nothing for another value.
std::optional<QString> dateLessDays(sqlite3_value *date, sqlite3_value *days)
{
    if (sqlite3_value_type(date) != SQLITE_TEXT || isDecimal(date) || sqlite3_value_type(days) == SQLITE_NULL)
        return std::nullopt;
    const QString text = textOf(date);
    if (text.size() < 10 || text[4] != u'-')
        return std::nullopt;
    const std::optional<Moment> moment = parseMoment(text);
    if (!moment)
        return std::nullopt;
    const std::optional<Moment> moved = momentFromDays(daysOfMoment(*moment) - numberOf(days)->toDouble());
    if (!moved)
        throw failure("Arithmetic overflow error converting expression to data type datetime.", 8115);
    return storageText(asDatetime(*moved));
}

void subtract(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (const std::optional<QString> date = dateLessDays(argv[0], argv[1]))
        return resultText(context, *date);
    const auto o = operands(argv);
    if (!o)
        return sqlite3_result_null(context);
    if (o->a.kind == Number::Integer && o->b.kind == Number::Integer) {
        qint64 difference = 0;
        if (__builtin_sub_overflow(o->a.integer, o->b.integer, &difference))
            integerOverflow();
        return sqlite3_result_int64(context, difference);
    }
    resultExact(context, o->a.toDecimal() - o->b.toDecimal());
}

// tsql_multiply(a, b[, scale])
void multiply(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const auto o = operands(argv);
    if (!o)
        return sqlite3_result_null(context);
    if (o->a.kind == Number::Integer && o->b.kind == Number::Integer) {
        qint64 product = 0;
        if (__builtin_mul_overflow(o->a.integer, o->b.integer, &product))
            integerOverflow();
        return sqlite3_result_int64(context, product);
    }
    const Decimal a = o->a.toDecimal();
    const Decimal b = o->b.toDecimal();
    const int scale =
        scaleArgument(argc, argv, 2).value_or(std::min(a.scale() + b.scale(), Decimal::kMaxScale));
    resultExact(context, atScaleThatFits(scale, [&](int s) { return product(a, b, s); }));
}

// tsql_divide(a, b[, scale]): with a scale, exact and truncated at it; without, integers divide as integers
// and anything else in floating point.
void divide(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const auto o = operands(argv);
    if (!o)
        return sqlite3_result_null(context);
    if (isZero(o->b))
        throw failure(kDivideByZero, 8134);
    if (const auto scale = scaleArgument(argc, argv, 2)) {
        const Decimal a = o->a.toDecimal();
        const Decimal b = o->b.toDecimal();
        return resultExact(context, atScaleThatFits(*scale, [&](int s) { return a.dividedBy(b, s); }));
    }
    if (o->a.kind == Number::Integer && o->b.kind == Number::Integer) {
        if (o->a.integer == std::numeric_limits<qint64>::min() && o->b.integer == -1)
            integerOverflow();
        return sqlite3_result_int64(context, o->a.integer / o->b.integer);
    }
    if (isInexact(o->a, o->b))
        return sqlite3_result_double(context, o->a.toDouble() / o->b.toDouble());
    const Decimal dividend = o->a.toDecimal();
    const Decimal divisor = o->b.toDecimal();
    resultExact(context, atScaleThatFits(std::max(6, dividend.scale()),
                                         [&](int s) { return dividend.dividedBy(divisor, s); }));
}

// The remainder takes the dividend's sign, as in T-SQL.
void modulo(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto o = operands(argv);
    if (!o)
        return sqlite3_result_null(context);
    if (isZero(o->b))
        throw failure(kDivideByZero, 8134);
    if (o->a.kind == Number::Integer && o->b.kind == Number::Integer) {
        if (o->b.integer == -1)
            return sqlite3_result_int64(context, 0);
        return sqlite3_result_int64(context, o->a.integer % o->b.integer);
    }
    if (isInexact(o->a, o->b))
        return sqlite3_result_double(context, std::fmod(o->a.toDouble(), o->b.toDouble()));
    const Decimal a = o->a.toDecimal();
    const Decimal b = o->b.toDecimal();
    resultExact(context, a - a.dividedBy(b, 0) * b);
}

// ---- SUM and AVG of decimals ----

// The running total of an aggregate, in SQLite's aggregate context (zeroed memory at first).
struct Total
{
    // the sum's units at the input scale, 128 bits kept as bytes: SQLite's memory is aligned for 64 bits
    unsigned char unitBytes[sizeof(int128::Wide)];
    qint64 count = 0;

    int128::Wide units() const
    {
        int128::Wide units = 0;
        std::memcpy(&units, unitBytes, sizeof units);
        return units;
    }
    void setUnits(int128::Wide units) { std::memcpy(unitBytes, &units, sizeof units); }
    int scale = 0;       // of the values: tsql_sum(value, scale), tsql_avg(value, scale, resultScale)
    int resultScale = 0; // of an average
};

// A decimal argument of SUM or AVG; one that came through a derived table or a view has lost its mark and is
// read from its text, exactly.
std::optional<Decimal> exactOf(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_TEXT)
        if (const auto exact = Decimal::parse(textOf(value)))
            return exact;
    const auto number = numberOf(value);
    return number ? std::optional<Decimal>(number->toDecimal()) : std::nullopt;
}

// The units at the scale of a double that stands for a number of at most that many decimals (39.9 at scale
// 2 is 3990): the one such number that reads back as the same double, the one its shortest text also gives.
// Below 10^15 units no two of them read back as the same double.
std::optional<qint64> unitsOfDouble(double value, int scale)
{
    constexpr double kUnique = 1e15;
    const double power = double(int128::powerOfTen(scale));
    const double units = std::round(value * power);
    if (!(std::fabs(units) < kUnique) || units / power != value)
        return std::nullopt;
    return qint64(units);
}

// A value's units at the scale of the sum; a double as a decimal column holds it is read without its text.
std::optional<int128::Wide> unitsAt(sqlite3_value *value, int scale)
{
    if (sqlite3_value_type(value) == SQLITE_FLOAT)
        if (const auto units = unitsOfDouble(sqlite3_value_double(value), scale))
            return *units;
    const auto exact = exactOf(value);
    return exact ? std::optional<int128::Wide>(exact->rescaled(scale).units()) : std::nullopt;
}

int scaleAt(sqlite3_value **argv, int index)
{
    return int(std::clamp<qint64>(sqlite3_value_int64(argv[index]), 0, Decimal::kMaxScale));
}

template <typename F> void guardedAggregate(sqlite3_context *context, F &&f)
{
    try {
        f();
    } catch (...) {
        reportFailure(context);
    }
}

// Adds (Sign 1) or takes away (Sign -1: a row leaving a window's frame) a value.
template <int Sign> void accumulate(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedAggregate(context, [&] {
        auto *total = static_cast<Total *>(sqlite3_aggregate_context(context, sizeof(Total)));
        if (!total)
            return sqlite3_result_error_nomem(context);
        total->scale = scaleAt(argv, 1);
        total->resultScale = argc > 2 ? scaleAt(argv, 2) : total->scale;
        const auto units = unitsAt(argv[0], total->scale);
        if (!units)
            return;
        int128::Wide sum = 0;
        if (__builtin_add_overflow(total->units(), Sign * *units, &sum) ||
            !int128::fitsDigits(sum, Decimal::kMaxDigits))
            throw std::overflow_error("sum out of range");
        total->setUnits(sum);
        total->count += Sign;
    });
}

template <bool Average> void totalValue(sqlite3_context *context)
{
    guardedAggregate(context, [&] {
        const auto *total = static_cast<const Total *>(sqlite3_aggregate_context(context, 0));
        if (!total || total->count == 0)
            return sqlite3_result_null(context);
        const Decimal sum = Decimal::fromUnits(total->units(), total->scale);
        resultExact(context,
                    Average ? sum.dividedBy(Decimal::fromInt(total->count), total->resultScale) : sum);
    });
}

// tsql_compare(a, b): -1, 0 or 1 as T-SQL orders the two numbers, exactly when either is a decimal; NULL when
// either is.
void compare(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto o = operands(argv);
    if (!o)
        return sqlite3_result_null(context);
    const auto sign = [&](auto a, auto b) { sqlite3_result_int(context, a < b ? -1 : (b < a ? 1 : 0)); };
    if (o->a.kind == Number::Integer && o->b.kind == Number::Integer)
        return sign(o->a.integer, o->b.integer);
    if (o->a.kind == Number::Exact || o->b.kind == Number::Exact) {
        try {
            return sign(o->a.toDecimal(), o->b.toDecimal());
        } catch (const std::exception &) {
            // a float beyond the decimals' range: compared as floats below
        }
    }
    sign(o->a.toDouble(), o->b.toDouble());
}

void addAggregate(sqlite3 *db, const char *name, int arity, void (*value)(sqlite3_context *))
{
    const int rc =
        sqlite3_create_window_function(db, name, arity, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                       &accumulate<1>, value, value, &accumulate<-1>, nullptr);
    if (rc != SQLITE_OK)
        throw db::Error(QString("Cannot register the function %1: %2").arg(name, sqlite3_errmsg(db)));
}

} // namespace

void registerArithmeticFunctions(sqlite3 *db)
{
    const int flags = Deterministic | ReadsSubtype;
    add<subtract>(db, "tsql_subtract", 2, flags);
    add<multiply>(db, "tsql_multiply", 2, flags);
    add<multiply>(db, "tsql_multiply", 3, flags);
    add<divide>(db, "tsql_divide", 2, flags);
    add<divide>(db, "tsql_divide", 3, flags);
    add<modulo>(db, "tsql_modulo", 2, flags);
    add<compare>(db, "tsql_compare", 2, flags);
    addAggregate(db, "tsql_sum", 2, &totalValue<false>);
    addAggregate(db, "tsql_avg", 3, &totalValue<true>);
}

} // namespace db::tsql::detail
