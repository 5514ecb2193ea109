#include "db/odbc/ColumnReader.h"

#include "db/Error.h"

#include <sql.h>
#include <sqlext.h>

namespace db::odbc {

namespace {

SQLHSTMT handleOf(const QVariant &statementHandle)
{
    return *static_cast<const SQLHSTMT *>(statementHandle.constData());
}

QString diagnostic(SQLHSTMT statement, int &number)
{
    SQLCHAR state[6] = {};
    SQLCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, text, sizeof text, &length);
    number = int(native);
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

[[noreturn]] void failReading(SQLHSTMT statement, int index)
{
    int number = 0;
    const QString message = diagnostic(statement, number);
    throw Error(QString("Cannot read column %1: %2").arg(index + 1).arg(message), {}, number);
}

// A fixed-size value; false for Null.
template <typename T> bool readFixed(SQLHSTMT statement, int index, SQLSMALLINT cType, T &value)
{
    SQLLEN indicator = 0;
    const SQLRETURN status =
        SQLGetData(statement, SQLUSMALLINT(index + 1), cType, &value, sizeof value, &indicator);
    if (!SQL_SUCCEEDED(status))
        failReading(statement, index);
    return indicator != SQL_NULL_DATA;
}

// A variable-length value read piece by piece; false for Null. `terminator`: the bytes the driver puts
// after each piece of text.
bool readPieces(SQLHSTMT statement, int index, SQLSMALLINT cType, int terminator, QByteArray &data)
{
    char buffer[8192];
    const SQLLEN room = SQLLEN(sizeof buffer) - terminator;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN status =
            SQLGetData(statement, SQLUSMALLINT(index + 1), cType, buffer, sizeof buffer, &indicator);
        if (status == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(status))
            failReading(statement, index);
        if (indicator == SQL_NULL_DATA)
            return false;
        const bool whole = status == SQL_SUCCESS && indicator != SQL_NO_TOTAL && indicator <= room;
        data.append(buffer, whole ? qsizetype(indicator) : qsizetype(room));
        if (status == SQL_SUCCESS)
            return true;
    }
}

} // namespace

QString statementDiagnostic(const QVariant &statementHandle, int &number)
{
    return diagnostic(handleOf(statementHandle), number);
}

Value readColumn(const QVariant &statementHandle, int index, const Column &column)
{
    const SQLHSTMT statement = handleOf(statementHandle);
    switch (column.type) {
    case Type::Boolean: {
        unsigned char bit = 0;
        return readFixed(statement, index, SQL_C_BIT, bit) ? Value(bit != 0) : Value();
    }
    case Type::Integer: {
        SQLBIGINT number = 0;
        return readFixed(statement, index, SQL_C_SBIGINT, number) ? Value(qint64(number)) : Value();
    }
    case Type::Float: {
        double number = 0;
        return readFixed(statement, index, SQL_C_DOUBLE, number) ? Value(number) : Value();
    }
    case Type::Date: {
        SQL_DATE_STRUCT date{};
        return readFixed(statement, index, SQL_C_TYPE_DATE, date)
                   ? Value(QDate(date.year, date.month, date.day))
                   : Value();
    }
    case Type::DateTime: {
        SQL_TIMESTAMP_STRUCT stamp{};
        if (!readFixed(statement, index, SQL_C_TYPE_TIMESTAMP, stamp))
            return {};
        return QDateTime(QDate(stamp.year, stamp.month, stamp.day),
                         QTime(stamp.hour, stamp.minute, stamp.second, int(stamp.fraction / 1000000)));
    }
    case Type::Binary: {
        QByteArray bytes;
        return readPieces(statement, index, SQL_C_BINARY, 0, bytes) ? Value(bytes) : Value();
    }
    case Type::Decimal: {
        QByteArray text;
        if (!readPieces(statement, index, SQL_C_CHAR, 1, text))
            return {};
        if (auto decimal = Decimal::parse(QString::fromLatin1(text).trimmed()))
            return decimal->rescaled(column.scale);
        throw Error(QString("Cannot read column %1: '%2' is not a decimal.").arg(index + 1).arg(text));
    }
    case Type::Text:
    case Type::Null:
        break;
    }
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
    QByteArray text;
    if (!readPieces(statement, index, SQL_C_WCHAR, int(sizeof(SQLWCHAR)), text))
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text.constData()), text.size() / 2);
}

} // namespace db::odbc
