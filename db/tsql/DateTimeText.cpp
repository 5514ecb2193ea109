/*
 * Turns text into moments and moments back into text or day counts. The two lenient parsers read
 * the date fields through a cursor and hand what follows to finish, which checks the calendar date
 * and has readTime take the rest. The stored form has its own parser that works by fixed offsets
 * and mirrors the writer's layout. Text that does not fit gives an empty optional, and turning
 * that into an error is left to the caller. Day counts pass through total milliseconds, with
 * 1900-01-01 as day 0.
 */
#include "db/tsql/DateTimeText.h"

#include <cmath>

namespace db::tsql {
namespace {

// Day 0 of the numeric form, and also the date given to a text that holds just a time.
const QDate kBaseDate(1900, 1, 1);

// A cursor over text it does not own, so the viewed string must outlive it. take moves on only
// when the character matches, while digits has already consumed what it read even when it reports
// too few.
class Reader
{
public:
    explicit Reader(QStringView text) : text_(text) {}

    bool atEnd() const { return position_ == text_.size(); }
    bool take(QChar c)
    {
        if (position_ < text_.size() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }
    // Reads between min and max digits.
    std::optional<int> digits(int min, int max, int *count = nullptr)
    {
        // Callers ask for at most eight digits, so the value fits an int. Reading stops at max and
        // leaves a further digit for the caller's next step to reject. The count is reported even
        // on failure.
        int value = 0;
        int n = 0;
        while (n < max && position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
            value = value * 10 + (text_[position_].unicode() - '0');
            ++position_;
            ++n;
        }
        if (count)
            *count = n;
        if (n < min)
            return std::nullopt;
        return value;
    }
    qsizetype position() const { return position_; }

private:
    QStringView text_;
    qsizetype position_ = 0;
};

struct TimeOfDay
{
    int msecs;
    int ticks; // hundreds of nanoseconds past msecs
};

// HH:mm[:ss[.f...]] up to the end of the text, with at most seven digits of the second's fraction.
std::optional<TimeOfDay> readTime(Reader &reader)
{
    const auto hour = reader.digits(1, 2);
    if (!hour || !reader.take(':'))
        return std::nullopt;
    const auto minute = reader.digits(2, 2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    int fraction = 0; // in hundreds of nanoseconds
    if (reader.take(':')) {
        const auto s = reader.digits(2, 2);
        if (!s)
            return std::nullopt;
        second = *s;
        if (reader.take('.')) {
            int count = 0;
            const auto digits = reader.digits(1, 7, &count);
            if (!digits)
                return std::nullopt;
            fraction = *digits;
            // Scales the fraction to seven digits whatever its length. '.5' becomes 5000000, which
            // the division below splits into 500 ms and 0 ticks; '.1234567' gives 123 ms and 4567
            // ticks.
            for (; count < 7; ++count)
                fraction *= 10;
        }
    }
    // The end test turns down whatever follows the time, such as an eighth fraction digit or 'PM'.
    if (*hour > 23 || *minute > 59 || second > 59 || !reader.atEnd())
        return std::nullopt;
    return TimeOfDay{((*hour * 60 + *minute) * 60 + second) * 1000 + fraction / 10000, fraction % 10000};
}

// reader holds what comes after the date. When nothing is left the moment is midnight; otherwise
// the remainder must be a complete time.
std::optional<Moment> finish(int year, int month, int day, Reader &reader, bool timeAllowed)
{
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return std::nullopt;
    if (reader.atEnd())
        return Moment{date, 0};
    if (!timeAllowed)
        return std::nullopt;
    const auto time = readTime(reader);
    if (!time)
        return std::nullopt;
    return Moment{date, time->msecs, time->ticks};
}

// The number that the `count` digits at text[from] write; -1 when a byte among them is no digit.
int digitsAt(std::string_view text, std::size_t from, std::size_t count)
{
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        // The subtraction is unsigned, so a byte below '0' wraps to a large number and the one
        // comparison catches bytes on both sides of the digits.
        const unsigned digit = unsigned(static_cast<unsigned char>(text[i])) - '0';
        if (digit > 9)
            return -1;
        value = value * 10 + int(digit);
    }
    return value;
}

} // namespace

Moment Moment::fromTotalMsecs(qint64 total)
{
    qint64 days = total / kDayMsecs;
    qint64 rest = total % kDayMsecs;
    // The remainder of a negative total is negative, but msecs must lie in 0 to 86399999. A total
    // of -1 becomes day -1 with 86399999.
    if (rest < 0) {
        rest += kDayMsecs;
        --days;
    }
    return {QDate::fromJulianDay(days), int(rest)};
}

std::optional<Moment> parseMoment(QStringView text)
{
    text = text.trimmed();
    Reader reader(text);
    // A colon at index 1 or 2 marks a bare time such as '9:30' or '09:30', since the date forms
    // have a digit there. The size test keeps text[2] within the text.
    if (text.size() >= 3 && (text[1] == ':' || text[2] == ':')) {
        const auto time = readTime(reader);
        if (!time)
            return std::nullopt;
        return Moment{kBaseDate, time->msecs, time->ticks};
    }
    int count = 0;
    // One read tells the two date forms apart: eight digits are 'yyyyMMdd', four are a year before
    // a dash, and five to seven are refused below.
    const auto first = reader.digits(4, 8, &count);
    if (!first)
        return std::nullopt;
    if (count == 8) {
        Reader rest(text.mid(8).trimmed());
        // A time must be set off by a blank, so '202401051030' is rejected although its first
        // eight digits are a date.
        if (!reader.atEnd() && text[8] != ' ')
            return std::nullopt;
        // Splits the number by place: 20240105 / 10000 is 2024, 20240105 / 100 % 100 is 1 and
        // 20240105 % 100 is 5.
        return finish(*first / 10000, *first / 100 % 100, *first % 100, rest, true);
    }
    if (count != 4 || !reader.take('-'))
        return std::nullopt;
    const auto month = reader.digits(1, 2);
    if (!month || !reader.take('-'))
        return std::nullopt;
    const auto day = reader.digits(1, 2);
    if (!day)
        return std::nullopt;
    if (!reader.atEnd() && !reader.take('T') && !reader.take(' '))
        return std::nullopt;
    // A separator with nothing behind it leaves this reader empty, so '2024-01-05T' is read as
    // midnight.
    Reader rest(text.mid(reader.position()));
    return finish(*first, *month, *day, rest, true);
}

std::optional<Moment> parseDayMonthYear(QStringView text)
{
    text = text.trimmed();
    Reader reader(text);
    const auto day = reader.digits(1, 2);
    if (!day || !reader.take('/'))
        return std::nullopt;
    const auto month = reader.digits(1, 2);
    if (!month || !reader.take('/'))
        return std::nullopt;
    const auto year = reader.digits(4, 4);
    if (!year)
        return std::nullopt;
    if (!reader.atEnd() && !reader.take(' '))
        return std::nullopt;
    Reader rest(text.mid(reader.position()));
    return finish(*year, *month, *day, rest, true);
}

// The length is compared first, which keeps the fixed indexes inside the text. A datetime2 text
// with more fraction digits fails here, and so does a date alone.
std::optional<Moment> parseStoredMoment(std::string_view text)
{
    // Every moment a statement reads from a column comes here: the separators in their places, then each
    // field's digits.
    if (text.size() != std::size_t(kStorageTextSize) || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':' || text[19] != '.')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4), hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2),
              second = digitsAt(text, 17, 2), msecs = digitsAt(text, 20, 3);
    if (year < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msecs < 0)
        return std::nullopt;
    const QDate date(year, digitsAt(text, 5, 2), digitsAt(text, 8, 2)); // -1 makes no valid date
    if (!date.isValid())
        return std::nullopt;
    return Moment{date, ((hour * 60 + minute) * 60 + second) * 1000 + msecs};
}

// Fills the 23 characters exactly and writes no terminating zero, so the buffer must be used with
// its length. Ticks are not written. The year has to lie within 1 to 9999, as just its last four
// digits have room.
void writeStorageText(const Moment &moment, char (&text)[kStorageTextSize])
{
    // Digit by digit: every moment a statement stores, compares or returns is written here.
    char *out = text;
    const auto put = [&out](int value, int digits, char after) {
        // Goes from the last digit to the first, which pads with zeros on the way: put(7, 2, ':')
        // writes '07:'.
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            out[i] = char('0' + value % 10);
        out += digits;
        if (after)
            *out++ = after;
    };
    int year = 0, month = 0, day = 0;
    moment.date.getDate(&year, &month, &day);
    const int ms = moment.msecs;
    put(year, 4, '-');
    put(month, 2, '-');
    put(day, 2, ' ');
    put(ms / 3600000, 2, ':');
    put(ms / 60000 % 60, 2, ':');
    put(ms / 1000 % 60, 2, '.');
    put(ms % 1000, 3, 0);
}

QString storageText(const Moment &moment)
{
    char text[kStorageTextSize];
    writeStorageText(moment, text);
    return QString::fromLatin1(text, kStorageTextSize);
}

QString storageText(const Moment &moment, int fractionDigits)
{
    const QString seconds = storageText(moment).left(19);
    if (fractionDigits <= 0)
        return seconds;
    // Milliseconds and ticks side by side make the seven fraction digits: 123 and 4567 give
    // '1234567', which five digits cut to '12345'.
    const QString fraction = QString::asprintf("%03d%04d", moment.msecs % 1000, moment.ticks);
    return seconds + u'.' + fraction.left(fractionDigits);
}

std::optional<Moment> momentFromDays(double days)
{
    constexpr double kFirst = -693595, kLast = 2958463; // 0001-01-01 and 9999-12-31 from 1900-01-01
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // upper bound is open at kLast + 1 because the last day still has its time of day.
    if (!(days >= kFirst && days < kLast + 1))
        return std::nullopt;
    const qint64 base = Moment{kBaseDate, 0}.totalMsecs();
    // Rounds to the nearest millisecond because a double seldom holds a time of day exactly. 1.5
    // is noon on 1900-01-02 and -0.25 is 18:00 on 1899-12-31.
    return Moment::fromTotalMsecs(base + qint64(std::llround(days * double(Moment::kDayMsecs))));
}

double daysOfMoment(const Moment &moment)
{
    return double(moment.totalMsecs() - Moment{kBaseDate, 0}.totalMsecs()) / double(Moment::kDayMsecs);
}

} // namespace db::tsql
