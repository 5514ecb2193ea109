// ABS, FLOOR, CEILING, ROUND, POWER and STR; decimals stay exact.

#include "db/Int128.h"
#include "db/tsql/RuntimeSupport.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace db::tsql::detail {
namespace {

using int128::powerOfTen;
using int128::Wide;

Decimal checkedDecimal(Wide units, int scale)
{
    if (!int128::fitsDigits(units, Decimal::kMaxDigits))
        throw failure("Arithmetic overflow error converting expression to data type numeric.", 8115);
    return Decimal::fromUnits(units, scale);
}

// Rounds (or truncates) to `places` digits after the point, places may be negative; the scale stays.
Decimal roundedAt(const Decimal &value, qint64 places, bool truncate)
{
    if (places >= value.scale())
        return value;
    const qint64 dropped = value.scale() - places;
    // Past 36 dropped digits the answer is zero at the value's own scale, given before powerOfTen
    // is asked for so large a power. The test above has already returned when nothing is to be
    // dropped, so `dropped` is at least 1 here.
    if (dropped > 36)
        return Decimal(0, value.scale());
    const Wide factor = powerOfTen(int(dropped));
    const Wide units = value.units();
    // Division cuts toward zero and leaves the remainder the sign of the value, hence the
    // magnitude in the test: halves go away from zero. For -2.5 to 0 places, units -25 and factor
    // 10 give quotient -2 and remainder -5; 5 * 2 reaches 10, so the quotient becomes -3 and the
    // result -3.0.
    Wide quotient = units / factor;
    const Wide remainder = units % factor;
    if (!truncate && int128::magnitude(remainder) * 2 >= factor)
        quotient += units < 0 ? -1 : 1;
    // Multiplying back restores the scale. The check is needed because rounding up can carry into
    // one more digit.
    return checkedDecimal(quotient * factor, value.scale());
}

// Puts a computed decimal back into the kind of number the argument had, so rounding an integer
// gives an integer and rounding a float gives a float.
Number withDecimal(const Number &like, const Decimal &value)
{
    Number result = like;
    switch (like.kind) {
    case Number::Integer:
        result.integer = int128::toInt64(value.rescaled(0).units());
        break;
    case Number::Float:
        result.real = value.toDouble();
        break;
    case Number::Exact:
        result.exact = value;
        break;
    }
    return result;
}

// tsql_round(x, places[, function[, precision]]): a decimal's precision, when the translator knows it, bounds
// the result as T-SQL's decimal(p, s) result does (ROUND(748.58, -3) overflows).
void round(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // numberOf is dereferenced without a test, so the NULL check has to come first. A NULL
    // function argument does not make the result NULL; it means rounding.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    Number number = *numberOf(argv[0]);
    // The clamp keeps the digit count small enough for the int cast in roundedAt.
    const qint64 places = std::clamp<qint64>(integerOf(argv[1]), -40, 40);
    const bool truncate = argc >= 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL && integerOf(argv[2]) != 0;
    if (argc == 4 && sqlite3_value_type(argv[3]) != SQLITE_NULL) {
        const Decimal exact = number.toDecimal();
        const int precision = int(integerOf(argv[3]));
        // ROUND gives 0 when it rounds away more digits than the number has
        if (places < 0 && -places > precision - exact.scale())
            return resultDecimal(context, Decimal(0, exact.scale()));
        // ROUND(748.58, -3) with precision 5: the units 74858 are divided by 100000, the remainder
        // rounds the quotient 0 up to 1, and 1000.00 needs six digits, hence the overflow. With -4
        // places the test above gives 0.00 instead, because 4 exceeds the 3 integral digits.
        const Decimal rounded = roundedAt(exact, places, truncate);
        if (!int128::fitsDigits(rounded.units(), precision))
            throw failure("Arithmetic overflow error converting expression to data type numeric.", 8115);
        return resultDecimal(context, rounded);
    }
    // Written as a negated comparison so that NaN takes this branch too. NaN and the infinities
    // are returned unchanged.
    if (number.kind == Number::Float && !(std::fabs(number.real) < 1e17)) {
        // beyond the exact range every double is already a whole number
        if (places < 0 && std::isfinite(number.real)) {
            const double factor = std::pow(10.0, double(-places));
            number.real =
                (truncate ? std::trunc(number.real / factor) : std::round(number.real / factor)) * factor;
        }
        return resultNumber(context, number);
    }
    // Every other number is rounded as a decimal and converted back: the integer 1250 at -2 places
    // gives 1300.
    resultNumber(context, withDecimal(number, roundedAt(number.toDecimal(), places, truncate)));
}

template <bool Ceiling> void floorOrCeiling(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    Number number = *numberOf(argv[0]);
    if (number.kind == Number::Float) {
        number.real = Ceiling ? std::ceil(number.real) : std::floor(number.real);
    } else if (number.kind == Number::Exact) {
        // Cutting toward zero already gives the floor of a positive value and the ceiling of a
        // negative one. Only the opposite cases move by one: the floor of -2.5 goes from -2 to -3,
        // the ceiling of 2.5 from 2 to 3. The result has scale 0; integers pass through unchanged.
        const Decimal whole = roundedAt(number.exact, 0, true); // the fraction dropped, same scale
        const bool hasFraction = whole != number.exact;
        Wide units = whole.rescaled(0).units();
        if (hasFraction && Ceiling && number.exact.units() > 0)
            ++units;
        if (hasFraction && !Ceiling && number.exact.units() < 0)
            --units;
        number.exact = checkedDecimal(units, 0);
    }
    resultNumber(context, number);
}

void absolute(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    Number number = *numberOf(argv[0]);
    switch (number.kind) {
    case Number::Integer:
        // The smallest 64-bit integer has no positive counterpart, so std::abs would overflow on
        // it.
        if (number.integer == std::numeric_limits<qint64>::min())
            throw failure("Arithmetic overflow error converting expression to data type bigint.");
        number.integer = std::abs(number.integer);
        break;
    case Number::Float:
        number.real = std::fabs(number.real);
        break;
    case Number::Exact:
        if (number.exact.units() < 0)
            number.exact = -number.exact;
        break;
    }
    resultNumber(context, number);
}

// The result takes the type of the base, as in T-SQL.
void power(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    Number base = *numberOf(argv[0]);
    const double exponent = numberOf(argv[1])->toDouble();
    // Computed in double for every kind of base, so a decimal base does not give an exact power.
    const double result = std::pow(base.toDouble(), exponent);
    // Catches both the infinity of 0 to the power -1 and the NaN of a negative base with a
    // fractional exponent.
    if (!std::isfinite(result))
        throw failure("An invalid floating point operation occurred.");
    switch (base.kind) {
    case Number::Integer:
        // The bound lies just under the 64-bit maximum, which keeps the cast below defined. The
        // fraction is cut: 2 to the power -1 gives 0 for an integer base.
        if (!(std::fabs(result) < 9.2e18))
            throw failure("Arithmetic overflow error converting expression to data type bigint.");
        base.integer = qint64(std::trunc(result));
        break;
    case Number::Float:
        base.real = result;
        break;
    case Number::Exact:
        base.exact = Decimal::fromDouble(result, base.exact.scale());
        break;
    }
    resultNumber(context, base);
}

// STR(value[, length[, decimals]]): right-aligned, fewer decimals when needed, '*' when it cannot fit.
void str(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const Number number = *numberOf(argv[0]);
    const qint64 length = argc >= 2 ? integerOf(argv[1]) : 10;
    const qint64 decimals = std::clamp<qint64>(argc == 3 ? integerOf(argv[2]) : 0, 0, 16);
    if (length <= 0 || length > 8000)
        return sqlite3_result_null(context);
    if (number.kind == Number::Float && !(std::fabs(number.real) < 1e17)) // more digits than STR can show
        return resultText(context, QString(length, '*'));
    const Decimal value = number.toDecimal();
    // Tries fewer decimals until the text fits, counting sign and point as characters.
    // STR(123.456, 5, 2) needs six characters with two decimals and five with one, so one decimal
    // is shown. When even the whole number is too long, the loop ends and the field is filled with
    // asterisks.
    for (qint64 places = decimals; places >= 0; --places) {
        const QString text = value.rescaled(int(std::min<qint64>(places, Decimal::kMaxScale))).toString();
        if (text.size() <= length)
            return resultText(context, text.rightJustified(length, ' '));
    }
    resultText(context, QString(length, '*'));
}

// tsql_recursion_level(level, limit): the level of a recursive common table expression's row, refused past
// the statement's MAXRECURSION (0: no limit).
void recursionLevel(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Parser::boundRecursion puts this call in the recursive members of a common table expression.
    // With limit 100, level 100 is returned and level 101 ends the statement.
    const qint64 level = integerOf(argv[0]);
    const qint64 limit = integerOf(argv[1]);
    if (limit > 0 && level > limit)
        throw failure(QStringLiteral("The statement terminated. The maximum recursion %1 has been exhausted "
                                     "before statement completion.")
                          .arg(limit),
                      530);
    sqlite3_result_int64(context, level);
}

} // namespace

void registerNumberFunctions(sqlite3 *db)
{
    // SQLite chooses a function by name and argument count, so each optional argument needs a
    // registration of its own; round and str then read argc to see which form was called.
    const int flags = Deterministic | ReadsSubtype;
    add<absolute>(db, "tsql_abs", 1, flags);
    add<floorOrCeiling<false>>(db, "tsql_floor", 1, flags);
    add<floorOrCeiling<true>>(db, "tsql_ceiling", 1, flags);
    add<round>(db, "tsql_round", 2, flags);
    add<round>(db, "tsql_round", 3, flags);
    add<round>(db, "tsql_round", 4, flags);
    add<power>(db, "tsql_power", 2, flags);
    add<str>(db, "tsql_str", 1, flags);
    add<str>(db, "tsql_str", 2, flags);
    add<str>(db, "tsql_str", 3, flags);
    add<recursionLevel>(db, "tsql_recursion_level", 2, flags);
}

} // namespace db::tsql::detail
