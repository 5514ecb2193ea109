#pragma once

// Dates as the embedded engine keeps them: TEXT 'yyyy-MM-dd HH:mm:ss.zzz', read from the usual forms.

#include <QDate>
#include <QString>
#include <optional>
#include <string_view>

namespace db::tsql {

// A date and time of day without a time zone, to the millisecond.
struct Moment
{
    QDate date;
    int msecs = 0; // since midnight
    int ticks = 0; // hundreds of nanoseconds past msecs (0 to 9999), as a datetime2 keeps them

    static constexpr qint64 kDayMsecs = 86400000;
    qint64 totalMsecs() const { return date.toJulianDay() * kDayMsecs + msecs; }
    static Moment fromTotalMsecs(qint64 total);
};

// 'yyyy-MM-dd', 'yyyy-MM-dd HH:mm[:ss[.fffffff]]', 'yyyy-MM-ddTHH:mm:ss', 'yyyyMMdd[ HH:mm[:ss[.fff]]]',
// and a bare time 'HH:mm[:ss[.fff]]' (on 1900-01-01). Blanks around are allowed.
std::optional<Moment> parseMoment(QStringView text);
// 'dd/MM/yyyy[ HH:mm[:ss[.fff]]]' (style 103), day and month with one or two digits.
std::optional<Moment> parseDayMonthYear(QStringView text);

// Just the stored form 'yyyy-MM-dd HH:mm:ss.zzz', read from its bytes; nothing for any other text.
std::optional<Moment> parseStoredMoment(std::string_view text);

QString storageText(const Moment &moment); // 'yyyy-MM-dd HH:mm:ss.zzz'
constexpr int kStorageTextSize = 23;
void writeStorageText(const Moment &moment, char (&out)[kStorageTextSize]);
// datetime2(n): 'yyyy-MM-dd HH:mm:ss' and n digits of the second's fraction (0 to 7), not rounded here.
QString storageText(const Moment &moment, int fractionDigits);

// T-SQL's numeric form of a datetime: days since 1900-01-01, the fraction being the time of day.
// Nothing outside the years 1 to 9999.
std::optional<Moment> momentFromDays(double days);
double daysOfMoment(const Moment &moment);

} // namespace db::tsql
