#include "db/sqlite/StatementValues.h"

#include <sqlite3.h>

namespace db::sqlite {
namespace {

int digits(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (!c.isDigit())
            return -1;
        value = value * 10 + c.digitValue();
    }
    return value;
}

// 'yyyy-MM-dd', with ' HH:mm', ':ss' and '.zzz' (or 'T' in place of the blank); invalid on anything else. A
// datetime2's finer digits, up to seven, are read to the millisecond.
QDateTime parseDateTime(const QString &text)
{
    const int length = int(text.size());
    if (length < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    if (!date.isValid())
        return {};
    if (length == 10)
        return date.startOfDay();
    if ((text[10] != u' ' && text[10] != u'T') || length < 16 || text[13] != u':')
        return {};
    int second = 0;
    int millisecond = 0;
    if (length > 16) {
        if (text[16] != u':' || length < 19)
            return {};
        second = digits(text, 17, 2);
        if (length > 19) {
            if (text[19] != u'.' || length > 27 || length == 20)
                return {};
            const int count = std::min(length - 20, 3);
            millisecond = digits(text, 20, count);
            for (int i = count; i < 3; ++i)
                millisecond *= 10;
        }
    }
    const QTime time(digits(text, 11, 2), digits(text, 14, 2), second, millisecond);
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

Value integerValue(sqlite3_stmt *statement, int column, int storage)
{
    if (storage == SQLITE_INTEGER)
        return sqlite3_column_int64(statement, column);
    if (storage == SQLITE_FLOAT) {
        const double number = sqlite3_column_double(statement, column);
        if (number == double(qint64(number)))
            return qint64(number);
        return number;
    }
    bool ok = false;
    const qint64 number = columnText(statement, column).trimmed().toLongLong(&ok);
    return ok ? Value(number) : Value(columnText(statement, column));
}

Value decimalValue(sqlite3_stmt *statement, int column, int storage, int scale)
{
    if (storage == SQLITE_INTEGER)
        return Decimal::fromInt(sqlite3_column_int64(statement, column), scale);
    // SQLite's text of a REAL keeps 15 digits: a REAL is read as its shortest round-trip text, which keeps
    // the cents of 12345678901234.56.
    if (storage == SQLITE_FLOAT)
        return Decimal::fromDouble(sqlite3_column_double(statement, column), scale);
    const QString text = columnText(statement, column);
    if (const auto parsed = Decimal::parse(text))
        return parsed->rescaled(scale);
    return text;
}

Value valueFromStorage(sqlite3_stmt *statement, int column, int storage)
{
    switch (storage) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    default:
        return columnText(statement, column);
    }
}

} // namespace

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

Value DateReader::read(const QString &text)
{
    if (text == lastText_ && !lastValue_.isNull())
        return lastValue_;
    const QDateTime parsed = parseDateTime(text);
    lastValue_ = parsed.isValid() ? Value(parsed) : Value(text);
    lastText_ = text;
    return lastValue_;
}

Value typedValue(sqlite3_stmt *statement, int column, const std::optional<Column> &kind, DateReader &dates)
{
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL)
        return {};
    if (!kind)
        return valueFromStorage(statement, column, storage);
    switch (kind->type) {
    case Type::Integer:
        return integerValue(statement, column, storage);
    case Type::Boolean: {
        const Value number = integerValue(statement, column, storage);
        return number.get<qint64>() ? Value(*number.get<qint64>() != 0) : number;
    }
    case Type::Decimal:
        return decimalValue(statement, column, storage, kind->scale);
    case Type::Float:
        return storage == SQLITE_TEXT ? valueFromStorage(statement, column, storage)
                                      : Value(sqlite3_column_double(statement, column));
    case Type::Date:
    case Type::DateTime:
        return dates.read(columnText(statement, column));
    case Type::Binary:
        return valueFromStorage(statement, column, SQLITE_BLOB);
    case Type::Text:
        return storage == SQLITE_BLOB ? valueFromStorage(statement, column, storage)
                                      : Value(columnText(statement, column));
    case Type::Null:
        break;
    }
    return valueFromStorage(statement, column, storage);
}

void bindValue(sqlite3_stmt *statement, int index, const Value &value)
{
    switch (value.type()) {
    case Type::Null:
        sqlite3_bind_null(statement, index);
        return;
    case Type::Boolean:
        sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
        return;
    case Type::Integer:
        sqlite3_bind_int64(statement, index, value.toInt());
        return;
    case Type::Float:
        sqlite3_bind_double(statement, index, value.toDouble());
        return;
    case Type::Binary: {
        const QByteArray bytes = value.toBytes();
        sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                            SQLITE_TRANSIENT);
        return;
    }
    case Type::Decimal:
    case Type::Text:
    case Type::Date:
    case Type::DateTime: {
        // Decimals as their exact invariant text, dates as 'yyyy-MM-dd HH:mm:ss.zzz'.
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
        return;
    }
    }
}

} // namespace db::sqlite
