#pragma once

#include "db/Decimal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <variant>

namespace db {

// The declared kind of a column, parameter or value.
enum class Type { Null, Boolean, Integer, Float, Decimal, Text, Date, DateTime, Binary };

// One value of a row or parameter. A default-constructed Value is Null.
class Value
{
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : data_(value) {}
    Value(int value) : data_(qint64(value)) {}
    Value(qint64 value) : data_(value) {}
    Value(double value) : data_(value) {}
    Value(Decimal value) : data_(value) {}
    Value(const QString &value) : data_(value) {}
    Value(const char *value) : data_(QString::fromUtf8(value)) {}
    Value(const QDateTime &value) : data_(value) {}
    Value(const QDate &value) : data_(value.startOfDay()) {}
    Value(const QByteArray &value) : data_(value) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    Type type() const;

    // Conversions in the spirit of the field accessors forms use: Null gives the empty or zero value,
    // text is read in invariant notation.
    bool toBool() const;
    qint64 toInt() const;
    double toDouble() const;
    Decimal toDecimal(int scale = 2) const;
    QString toString() const; // dates as 'yyyy-MM-dd HH:mm:ss.zzz', numbers invariant
    QDateTime toDateTime() const;
    QDate toDate() const { return toDateTime().date(); }
    QByteArray toBytes() const;
    QVariant toVariant() const;

    template <typename T> const T *get() const { return std::get_if<T>(&data_); }

    // Exact equality of kind and value (a test and cache helper, not SQL comparison).
    bool operator==(const Value &other) const { return data_ == other.data_; }

    static constexpr const char *kDateTimeFormat = "yyyy-MM-dd HH:mm:ss.zzz";

private:
    std::variant<std::monostate, bool, qint64, double, Decimal, QString, QDateTime, QByteArray> data_;
};

} // namespace db
