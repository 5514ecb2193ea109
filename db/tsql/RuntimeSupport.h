#pragma once

// Helpers shared by the scalar functions of the runtime: reading arguments, writing results, errors.

#include "db/Decimal.h"
#include "db/Error.h"

#include <QString>
#include <optional>
#include <sqlite3.h>

namespace db::tsql {
class Clock;
}

namespace db::tsql::detail {

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);

// Marks a TEXT result that holds an exact decimal ('12.50'), so that +, ROUND and friends keep it exact.
constexpr unsigned int kDecimalSubtype = 'D';

// SQL Server's number for one of its messages that the runtime raises ("Arithmetic overflow error ..." is
// 8115); 0 for the engine's own.
int numberOfMessage(const QString &message);

// Thrown inside a function; becomes the statement's error message, with SQL Server's error number (found
// from the message when not given).
inline db::Error failure(const QString &message, int number = 0)
{
    return db::Error(message, {}, number ? number : numberOfMessage(message));
}

// Runs f, turning exceptions into SQLite errors carrying their message. The failure's number is kept for
// the thread, so that the backend can raise the statement's error with it (takeFunctionErrorNumber).
void guarded(Function f, sqlite3_context *context, int argc, sqlite3_value **argv);
// Inside a catch: makes the exception being handled the function's SQLite error, as guarded() does.
void reportFailure(sqlite3_context *context);

// The number of the last function failure on this thread whose message is `message`, then forgotten; 0 when
// the statement's error did not come from a runtime function.
int takeFunctionErrorNumber(const QString &message);

bool anyNull(int argc, sqlite3_value **argv);

// What read(argv[index]) gives, read once and kept with the statement while that argument stays the same (a
// type's or a date part's name).
template <class T, class Read>
T keptArgument(sqlite3_context *context, sqlite3_value **argv, int index, Read read)
{
    if (const auto *kept = static_cast<const T *>(sqlite3_get_auxdata(context, index)))
        return *kept;
    T value = read(argv[index]);
    sqlite3_set_auxdata(context, index, new T(value), [](void *kept) { delete static_cast<T *>(kept); });
    return value;
}

// The value as text, as T-SQL converts it to varchar: integers plainly, floats in their shortest exact form.
QString textOf(sqlite3_value *value);
// Shortest text that reads back as the same double, in invariant fixed notation where reasonable.
QString doubleText(double value);
void resultText(sqlite3_context *context, const QString &text);
void resultDecimal(sqlite3_context *context, const Decimal &value);
// An exact result of arithmetic stored as a decimal column stores it, so that SQLite compares and sorts it as
// a number: an INTEGER when whole, a REAL when its whole part has at most 15 digits (the decimals past a
// double's seventeenth digit are rounded), else the exact text of resultDecimal().
void resultExact(sqlite3_context *context, const Decimal &value);
bool isDecimal(sqlite3_value *value);

// A number read from an argument, keeping its T-SQL kind.
struct Number
{
    enum Kind { Integer, Float, Exact } kind = Integer;
    qint64 integer = 0;
    double real = 0;
    Decimal exact;

    Decimal toDecimal() const; // throws when out of the exact range
    double toDouble() const;
};
// NULL gives nothing; text must be a number ("Error converting data type varchar to float." otherwise).
std::optional<Number> numberOf(sqlite3_value *value);
void resultNumber(sqlite3_context *context, const Number &number);
Decimal decimalOfDouble(double value);

// An integer argument (counts, lengths, styles); floats truncate, text must be an integer.
qint64 integerOf(sqlite3_value *value);

// Reads an integer text as T-SQL does for CAST(... AS int): blanks around, optional sign; '' is 0.
std::optional<qint64> parseIntegerText(QStringView text);

} // namespace db::tsql::detail

namespace db::tsql::detail {

template <Function F> void trampoline(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guarded(F, context, argc, argv);
}

enum FunctionFlags { Deterministic = 1, ReadsSubtype = 2 };

void addFunction(sqlite3 *db, const char *name, int arity, Function function, int flags, void *userData);

template <Function F>
void add(sqlite3 *db, const char *name, int arity, int flags = Deterministic, void *userData = nullptr)
{
    addFunction(db, name, arity, &trampoline<F>, flags, userData);
}

void registerTextFunctions(sqlite3 *db);
void registerNumberFunctions(sqlite3 *db);
void registerDateFunctions(sqlite3 *db, const Clock &clock);
void registerConversionFunctions(sqlite3 *db);
void registerFormatFunctions(sqlite3 *db);
void registerArithmeticFunctions(sqlite3 *db);
void registerSessionFunctions(
    sqlite3 *db); // keeps the connection's session: IDENTITY_INSERT, SCOPE_IDENTITY()

} // namespace db::tsql::detail
