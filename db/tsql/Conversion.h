#pragma once

#include "db/tsql/DateTimeText.h"
#include "db/tsql/RuntimeSupport.h"

namespace db::tsql::detail {

// A CAST/CONVERT target in its normalised text form: 'varchar(10)', 'decimal(10,2)', 'date', ...
struct TargetType
{
    enum Kind {
        Text,
        PaddedText,
        Integer,
        Bit,
        Exact,
        Float,
        Date,
        DateTime,
        SmallDateTime,
        Time
    } kind = Text;
    QString name;    // 'int', 'varchar', ... for messages
    int length = 30; // characters of a text type; -1 for max
    int precision = 18;
    int scale = 0;
    qint64 minimum = 0, maximum = 0; // integer range
};
TargetType parseTargetType(const QString &text);
// The type named by argv[index], parsed once while the statement runs.
TargetType targetTypeArgument(sqlite3_context *context, sqlite3_value **argv, int index);

// The value as a date and time; NULL gives nothing. Text that is no date fails as T-SQL does, numbers count
// days since 1900-01-01.
std::optional<Moment> momentOf(sqlite3_value *value);
void resultMoment(sqlite3_context *context, const Moment &moment);

// CAST/CONVERT of value to target, with CONVERT's style when given.
void convertValue(sqlite3_context *context, const TargetType &target, sqlite3_value *value,
                  std::optional<int> style);

// A datetime's time of day in three-hundredths of a second, from the year 1753.
Moment asDatetime(const Moment &moment);
// The moment as a value of a date or time target: rounded to its precision, a date without its time ...
void resultMomentAs(sqlite3_context *context, const TargetType &target, Moment moment);

extern const char *const kDateConversionError;

} // namespace db::tsql::detail
