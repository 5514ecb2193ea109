#include "db/tsql/RuntimeSupport.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace db::tsql::detail {

namespace {

struct FunctionFailure
{
    QString message;
    int number = 0;
};

thread_local FunctionFailure lastFailure;

} // namespace

int numberOfMessage(const QString &message)
{
    static const std::pair<const char *, int> numbers[] = {
        {"Arithmetic overflow error for data type", 220},
        {"Arithmetic overflow error", 8115},
        {"The conversion of a varchar data type to a", 242},
        {"Conversion failed when converting date and/or time", 241},
        {"Conversion failed when converting", 245},
        {"Error converting data type", 8114},
        {"Operand type clash", 206},
        {"Adding a value to a 'datetime' column caused an overflow", 517},
        {"The datediff function resulted in an overflow", 535},
        {"An invalid floating point operation occurred", 3628},
        {"Divide by zero error encountered", 8134},
    };
    for (const auto &[start, number] : numbers)
        if (message.startsWith(QLatin1String(start)))
            return number;
    return 0;
}

int takeFunctionErrorNumber(const QString &message)
{
    const int number = lastFailure.message == message ? lastFailure.number : 0;
    lastFailure = {};
    return number;
}

void reportFailure(sqlite3_context *context)
{
    try {
        throw;
    } catch (const db::Error &error) {
        lastFailure = {error.message(), error.number()};
        sqlite3_result_error(context, error.message().toUtf8().constData(), -1);
    } catch (const std::overflow_error &) {
        const db::Error overflow =
            failure("Arithmetic overflow error converting expression to data type numeric.", 8115);
        lastFailure = {overflow.message(), overflow.number()};
        sqlite3_result_error(context, overflow.message().toUtf8().constData(), -1);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception &error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

void guarded(Function f, sqlite3_context *context, int argc, sqlite3_value **argv)
{
    try {
        f(context, argc, argv);
    } catch (...) {
        reportFailure(context);
    }
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

QString doubleText(double value)
{
    char buffer[400];
    const double magnitude = std::fabs(value);
    const bool fixed = magnitude == 0 || (magnitude >= 1e-7 && magnitude < 1e17);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      fixed ? std::chars_format::fixed : std::chars_format::general);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString textOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return doubleText(sqlite3_value_double(value));
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB:
        return QString::fromLatin1(static_cast<const char *>(sqlite3_value_blob(value)),
                                   sqlite3_value_bytes(value));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    }
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultDecimal(sqlite3_context *context, const Decimal &value)
{
    resultText(context, value.toString());
    sqlite3_result_subtype(context, kDecimalSubtype);
}

void resultExact(sqlite3_context *context, const Decimal &value)
{
    constexpr qint64 kDoubleDigits = 1'000'000'000'000'000; // 10^15
    const Decimal whole = value.rescaled(0);
    const std::optional<qint64> integer = int128::narrowed(whole.units());
    if (whole == value && integer)
        return sqlite3_result_int64(context, *integer); // as a decimal column holds it
    // A double keeps the whole part exactly and the first decimals; comparing as a number matters more
    // than the digits past the fifteenth.
    if (whole.units() < kDoubleDigits && whole.units() > -kDoubleDigits)
        return sqlite3_result_double(context, value.toDouble());
    resultDecimal(context, value);
}

bool isDecimal(sqlite3_value *value)
{
    return sqlite3_value_type(value) == SQLITE_TEXT && sqlite3_value_subtype(value) == kDecimalSubtype;
}

Decimal decimalOfDouble(double value)
{
    if (!std::isfinite(value))
        throw std::overflow_error("non-finite");
    const auto parsed = Decimal::parse(doubleText(value));
    if (!parsed)
        throw std::overflow_error("out of range");
    return *parsed;
}

Decimal Number::toDecimal() const
{
    switch (kind) {
    case Integer:
        return Decimal::fromInt(integer);
    case Float:
        return decimalOfDouble(real);
    case Exact:
        break;
    }
    return exact;
}

double Number::toDouble() const
{
    switch (kind) {
    case Integer:
        return double(integer);
    case Float:
        return real;
    case Exact:
        break;
    }
    return exact.toDouble();
}

std::optional<qint64> parseIntegerText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    qsizetype start = (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
    if (start == trimmed.size())
        return std::nullopt;
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        if (trimmed[i] < '0' || trimmed[i] > '9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<Number> numberOf(sqlite3_value *value)
{
    Number number;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        number.integer = sqlite3_value_int64(value);
        return number;
    case SQLITE_FLOAT:
        number.kind = Number::Float;
        number.real = sqlite3_value_double(value);
        return number;
    default:
        break;
    }
    const QString text = textOf(value);
    if (isDecimal(value)) {
        if (const auto exact = Decimal::parse(text)) {
            number.kind = Number::Exact;
            number.exact = *exact;
            return number;
        }
    }
    if (const auto integer = parseIntegerText(text); integer && !text.trimmed().isEmpty()) {
        number.integer = *integer;
        return number;
    }
    bool ok = false;
    number.real = text.trimmed().toDouble(&ok);
    if (!ok)
        throw failure("Error converting data type varchar to float.");
    number.kind = Number::Float;
    return number;
}

void resultNumber(sqlite3_context *context, const Number &number)
{
    switch (number.kind) {
    case Number::Integer:
        sqlite3_result_int64(context, number.integer);
        break;
    case Number::Float:
        sqlite3_result_double(context, number.real);
        break;
    case Number::Exact:
        resultDecimal(context, number.exact);
        break;
    }
}

qint64 integerOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(value);
    case SQLITE_FLOAT: {
        const double real = std::trunc(sqlite3_value_double(value));
        if (!(std::fabs(real) < 9.2e18))
            throw failure("Arithmetic overflow error converting expression to data type int.");
        return qint64(real);
    }
    default:
        break;
    }
    const QString text = textOf(value);
    if (const auto integer = parseIntegerText(text))
        return *integer;
    if (const auto exact = Decimal::parse(text))
        return int128::toInt64(exact->units() / Decimal::fromInt(1, exact->scale()).units());
    throw failure(
        QString("Conversion failed when converting the varchar value '%1' to data type int.").arg(text));
}

} // namespace db::tsql::detail

namespace db::tsql::detail {

void addFunction(sqlite3 *db, const char *name, int arity, Function function, int flags, void *userData)
{
    int options = SQLITE_UTF8;
    if (flags & Deterministic)
        options |= SQLITE_DETERMINISTIC;
    if (flags & ReadsSubtype)
        options |= SQLITE_SUBTYPE;
#ifdef SQLITE_RESULT_SUBTYPE
    options |= SQLITE_RESULT_SUBTYPE;
#endif
    const int rc =
        sqlite3_create_function_v2(db, name, arity, options, userData, function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw db::Error(QString("Cannot register the function %1: %2").arg(name, sqlite3_errmsg(db)));
}

} // namespace db::tsql::detail
