// CAST, CONVERT and the typed + of T-SQL.

#include "db/tsql/Conversion.h"

#include "db/Int128.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace db::tsql::detail {

// Carries out T-SQL's conversions and its typed + as SQLite functions. A type's name is parsed
// into a TargetType, whose kind picks the converter in convertValue; that converter writes the
// SQLite result itself or throws a failure. Values reach it in SQLite's few storage classes, so
// dates arrive as texts in a fixed form and decimals as texts that isDecimal can tell from plain
// ones. That is why most branches look at the storage class first and at the text afterwards. The
// + folds its operands from the left through Addend, so an intermediate sum goes through the same
// rules as an argument.
const char *const kDateConversionError =
    "Conversion failed when converting date and/or time from character string.";

namespace {

using int128::Wide;

// The range of one integer type, copied by parseTargetType into the TargetType, so that toInteger
// needs a single range check for the whole family.
struct IntegerType
{
    const char *name;
    qint64 minimum, maximum;
};
constexpr IntegerType kIntegerTypes[] = {
    {"tinyint", 0, 255},
    {"smallint", -32768, 32767},
    {"int", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
    {"bigint", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
};

// Describes a character type. A length of -1 means unbounded, which the writers test as length >=
// 0 before they cut or pad; a type named without a size keeps the default length of TargetType.
TargetType textType(const QString &name, const QString &size)
{
    TargetType type;
    type.kind = (name == "char" || name == "nchar") ? TargetType::PaddedText : TargetType::Text;
    type.name = name;
    if (size == "max" || name == "text" || name == "ntext")
        type.length = -1;
    else if (!size.isEmpty())
        type.length = size.toInt();
    return type;
}

// Counts every digit of the unscaled units, decimals included, so the value must already have the
// target's scale: 123.45 at scale 2 is 12345 units, which needs a precision of 5.
bool fitsPrecision(const Decimal &value, int precision)
{
    return int128::fitsDigits(value.units(), precision);
}

// ---- CONVERT's date styles ----

// Jan  5 2024  9:30AM: styles 0 and 100, with blanks before a day or hour of one digit.
QString monDdYyyy(const Moment &moment)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate &d = moment.date;
    // msecs counts from midnight: 45000000 is hour 12, minute 30.
    const int hour = moment.msecs / 3600000, minute = moment.msecs / 60000 % 60;
    // On a twelve-hour clock midnight and noon both read 12: hours 0 and 12 leave a remainder of
    // 0, and hour 13 gives 1.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return QString::asprintf("%s %2d %04d %2d:%02d%s", months[d.month() - 1], d.day(), d.year(), hour12,
                             minute, hour < 12 ? "AM" : "PM");
}

std::optional<Moment> readIso(QStringView text)
{
    return parseMoment(text);
}

// dd/MM/yyyy, or an ISO text as a datetime column's value is.
std::optional<Moment> readDayMonthYear(QStringView text)
{
    // The day-first reading has to come first, as the style asks for it; only a text that does not
    // fit it is tried as an ISO text.
    if (const auto moment = parseDayMonthYear(text))
        return moment;
    return parseMoment(text);
}

// A style of CONVERT between dates and texts: the picture it writes a date in (yyyy, yy, MM, dd, HH, mm, ss,
// zzz, other characters as they are; empty for the month-name form), and how it reads a text (null: it does
// not). A datetime column's value is an ISO text here, and every reading style takes it, as it would the
// datetime it stands for.
struct DateStyle
{
    int style;
    QLatin1StringView picture;
    std::optional<Moment> (*read)(QStringView);
};

// An empty picture sends styledDate to monDdYyyy, and a null reader makes parseStyled refuse the
// style. Within a picture two equal separators must not stand side by side, because writePicture
// treats a run of one character as one field.
const DateStyle dateStyles[] = {
    {0, {}, readIso},
    {100, {}, nullptr},
    {3, "dd/MM/yy"_L1, nullptr},
    {23, "yyyy-MM-dd"_L1, readIso},
    {101, "MM/dd/yyyy"_L1, nullptr},
    {103, "dd/MM/yyyy"_L1, readDayMonthYear},
    {104, "dd.MM.yyyy"_L1, nullptr},
    {105, "dd-MM-yyyy"_L1, nullptr},
    {108, "HH:mm:ss"_L1, nullptr},
    {112, "yyyyMMdd"_L1, readIso},
    {20, "yyyy-MM-dd HH:mm:ss"_L1, readIso},
    {120, "yyyy-MM-dd HH:mm:ss"_L1, readIso},
    {21, "yyyy-MM-dd HH:mm:ss.zzz"_L1, readIso},
    {121, "yyyy-MM-dd HH:mm:ss.zzz"_L1, readIso},
    {126, "yyyy-MM-ddTHH:mm:ss.zzz"_L1, readIso},
};

// The picture of the form dates are stored in, the longest of them.
constexpr QLatin1StringView kStoredPicture = "yyyy-MM-dd HH:mm:ss.zzz"_L1;

// Marked noreturn so that dateStyle may end in this call without returning a reference.
[[noreturn]] void unsupportedStyle(int style)
{
    throw failure(QString("Style %1 is not supported for dates by the embedded engine.").arg(style));
}

// Gives a reference into the static table, so it stays valid for the whole run; an unlisted style
// throws instead of falling back to a default.
const DateStyle &dateStyle(int style)
{
    for (const DateStyle &s : dateStyles)
        if (s.style == style)
            return s;
    unsupportedStyle(style);
}

// A text in the form dates are stored in, read straight from its bytes; nothing for any other value.
std::optional<Moment> storedMomentOf(sqlite3_value *value)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return std::nullopt;
    // The text is asked for before its byte count: sqlite3_value_text may convert the value's
    // encoding, and the count must be that of the converted bytes. The pointer belongs to SQLite
    // and is only read here.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return parseStoredMoment({bytes, std::size_t(sqlite3_value_bytes(value))});
}

// The moment in a style's picture, field by field; each field is as wide as its letters, so the text is as
// long as the picture (at most a stored text's length).
void writePicture(const Moment &moment, QLatin1StringView picture, char *out)
{
    // The output gets exactly picture.size() characters and no terminator, so the caller has to
    // pass the length on.
    int year = 0, month = 0, day = 0;
    moment.date.getDate(&year, &month, &day);
    const auto field = [&](char letter, qsizetype width) {
        switch (letter) {
        case 'y':
            // A two-letter year keeps the last two digits: 2024 becomes 24.
            return width == 4 ? year : year % 100;
        case 'M':
            return month;
        case 'd':
            return day;
        case 'H':
            return moment.msecs / 3600000;
        case 'm':
            return moment.msecs / 60000 % 60;
        case 's':
            return moment.msecs / 1000 % 60;
        case 'z':
            return moment.msecs % 1000;
        }
        // No field has this letter, so -1 tells the loop below to copy the character itself.
        return -1;
    };
    for (qsizetype i = 0; i < picture.size();) {
        const char letter = picture[i].toLatin1();
        qsizetype width = 1;
        // A run of the same letter is one field, and the length of the run is its width: yyyy is
        // 4, MM is 2.
        while (i + width < picture.size() && picture[i + width] == letter)
            ++width;
        int value = field(letter, width);
        // Digits are laid down from the right, which pads with zeros on its own: month 3 in MM
        // writes 3, then 0 from the value left over, giving 03.
        for (qsizetype k = width - 1; k >= 0; --k, value /= 10)
            out[i + k] = value < 0 ? letter : char('0' + value % 10);
        i += width;
    }
}

// The digits of the second's fraction a stored date text has: 3 for a datetime, n for a datetime2(n).
int fractionDigits(const QString &stored)
{
    // A stored text has its seconds end at position 19. Without a point there, 19 characters mean
    // no fraction, and other lengths count as the three digits of a datetime.
    if (stored.size() <= 20 || stored[19] != u'.')
        return stored.size() == 19 ? 0 : 3;
    // What follows the 19 characters and the point is the fraction: 23 characters give 3 digits,
    // 27 give 7.
    return int(stored.size() - 20);
}

// `fraction`: the digits of the second's fraction of the value's type (a datetime2 keeps up to seven), which
// the ODBC styles 21, 121 and 126 print; 126 leaves out a fraction of zero.
QString styledDate(const Moment &moment, int style, const QString &fraction = {})
{
    // The style is looked up before anything is written, so an unsupported one throws here.
    const DateStyle &found = dateStyle(style);
    if (found.picture.isEmpty())
        return monDdYyyy(moment);
    char picture[kStorageTextSize];
    writePicture(moment, found.picture, picture);
    QString text = QString::fromLatin1(picture, found.picture.size());
    const bool odbc = style == 21 || style == 121 || style == 126;
    // A null fraction means the caller has no digits of its own to give, and the milliseconds
    // written from the moment stay.
    if (!odbc || fraction.isNull())
        return text;
    // The picture holds three digits at most, so its fraction is taken off and the value's own
    // digits go on instead: a fraction of 1234567 ends the text in .1234567 rather than .123.
    text.chop(4); // '.zzz'
    if (style == 126 && std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; }))
        return text;
    return fraction.isEmpty() ? text : text + u'.' + fraction;
}

// Text with a style converted to a date; without a style, the usual forms.
std::optional<Moment> parseStyled(const QString &text, std::optional<int> style)
{
    // An empty result means that the text does not fit the style, which the caller reports; a
    // style that cannot read at all throws from here, since no text would do.
    if (!style)
        return parseMoment(text);
    const DateStyle &found = dateStyle(*style);
    if (!found.read)
        unsupportedStyle(*style);
    return found.read(text);
}

// A stored date as a varchar in a style whose picture begins the stored form (the stored text cut) or has no
// second's fraction, written straight; false when the general path writes it.
bool resultStoredDateStyled(sqlite3_context *context, const TargetType &target, sqlite3_value *value,
                            int style)
{
    const auto moment = storedMomentOf(value);
    // This test stands before the style lookup, so a text that is no stored date never fails over
    // an unknown style. Padded types are left to toText, which does the padding.
    if (target.kind != TargetType::Text || !moment)
        return false;
    const QLatin1StringView picture = dateStyle(style).picture;
    // Style 23 or 120 is the beginning of the stored text, so its characters can be taken from
    // there without formatting.
    const bool cut = kStoredPicture.startsWith(picture);
    // The empty picture needs its own test, as every text starts with an empty one and `cut` is
    // true for it. A picture with z that is no prefix, such as that of 126, is left to styledDate,
    // which knows the rules for the fraction.
    if (picture.isEmpty() || (!cut && picture.contains(u'z')))
        return false;
    char written[kStorageTextSize];
    if (!cut)
        writePicture(*moment, picture, written);
    const char *text = cut ? reinterpret_cast<const char *>(sqlite3_value_text(value)) : written;
    // A shorter varchar cuts the date without an error: style 120 into varchar(10) leaves only
    // yyyy-MM-dd.
    const qsizetype size =
        target.length >= 0 ? std::min(picture.size(), qsizetype(target.length)) : picture.size();
    // SQLITE_TRANSIENT makes SQLite copy the characters before this returns; `written` is on the
    // stack and the other source belongs to the argument.
    sqlite3_result_text(context, text, int(size), SQLITE_TRANSIENT);
    return true;
}

// Tries the direct path for stored dates first, then formats, then fits the text to the target's
// length, and pads last. Cutting and padding have to follow the styling, as they work on the final
// text.
void toText(sqlite3_context *context, const TargetType &target, sqlite3_value *value,
            std::optional<int> style)
{
    if (style && resultStoredDateStyled(context, target, value, *style))
        return;
    QString text = textOf(value);
    // Dates are kept as 'yyyy-MM-dd ...' texts; any other text ignores the style, as a varchar does.
    if (style && sqlite3_value_type(value) == SQLITE_TEXT && text.size() >= 10 && text[4] == '-') {
        // A text that merely looks like a date, with a dash in the fifth place, but does not parse
        // is kept as it is.
        if (const auto moment = parseMoment(text)) {
            const bool withTime = text.size() >= 19;
            // A text with only a date is given the fraction 000, so here styles 21 and 121 end in
            // .000 while 126 leaves the fraction out.
            text = styledDate(*moment, *style,
                              withTime ? text.mid(20, fractionDigits(text)) : QStringLiteral("000"));
        }
    }
    // What happens to a value that is too long depends on its source: an integer becomes a star
    // (12345 into varchar(3) gives *), other numbers fail, and plain text is cut.
    if (target.length >= 0 && text.size() > target.length) {
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_INTEGER)
            return resultText(context, "*");
        // A decimal has SQLite's text type, so without the isDecimal test it would be cut like a
        // varchar and silently lose digits.
        if (type == SQLITE_FLOAT || isDecimal(value))
            throw failure("Arithmetic overflow error converting numeric to data type varchar.");
        text.truncate(target.length);
    }
    // An unbounded target has length -1, which is never greater than the size, so nothing is
    // padded for it.
    if (target.kind == TargetType::PaddedText && target.length > text.size())
        text = text.leftJustified(target.length, ' ');
    resultText(context, text);
}

// Each branch puts a whole number in `result`, and the range checks at the end serve them all.
void toInteger(sqlite3_context *context, const TargetType &target, sqlite3_value *value)
{
    // Held in the wide type because a decimal's whole part may exceed 64 bits; it is narrowed only
    // once the range check has passed.
    Wide result = 0;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        result = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT: {
        // Decimals are dropped toward zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
        const double real = std::trunc(sqlite3_value_double(value));
        if (!(std::fabs(real) < 9.3e18))
            throw failure(
                QString("Arithmetic overflow error converting expression to data type %1.").arg(target.name));
        result = qint64(real);
        break;
    }
    default: {
        const QString text = textOf(value);
        // Decimals must be picked out before parseIntegerText: they share SQLite's text type with
        // varchars, but are converted by cutting off their decimals.
        if (isDecimal(value)) {
            const Decimal exact = *Decimal::parse(text);
            // Dividing by the units of 1 at the same scale cuts the decimals off: 12.75 is 1275
            // units, and 1275 / 100 is 12.
            result = exact.units() / Decimal::fromInt(1, exact.scale()).units();
        } else if (const auto integer = parseIntegerText(text)) {
            result = *integer;
        } else {
            throw failure(QString("Conversion failed when converting the varchar value '%1' to data type %2.")
                              .arg(text, target.name));
        }
    }
    }
    const bool fromInteger = sqlite3_value_type(value) == SQLITE_INTEGER;
    // Only tinyint and smallint have a maximum this low. An integer too big for them gets error
    // 220, which names the value, as 300 does for tinyint; other sources and wider types get the
    // general message below.
    if ((result < target.minimum || result > target.maximum) && fromInteger && target.maximum <= 32767)
        throw failure(QString("Arithmetic overflow error for data type %1, value = %2.")
                          .arg(target.name)
                          .arg(qint64(result)),
                      220);
    if (result < target.minimum || result > target.maximum)
        throw failure(
            QString("Arithmetic overflow error converting expression to data type %1.").arg(target.name));
    sqlite3_result_int64(context, qint64(result));
}

void toBit(sqlite3_context *context, sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    // Any number other than zero counts as 1, so 0.5 gives 1 rather than being truncated to 0.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_int(context, sqlite3_value_double(value) != 0);
    const QString text = textOf(value).trimmed();
    if (text.compare("true", Qt::CaseInsensitive) == 0)
        return sqlite3_result_int(context, 1);
    if (text.compare("false", Qt::CaseInsensitive) == 0)
        return sqlite3_result_int(context, 0);
    // Reached by number texts and by decimals alike; only the units matter, so 0.00 is 0 and 0.01
    // is 1.
    if (const auto exact = Decimal::parse(text))
        return sqlite3_result_int(context, exact->units() != 0);
    throw failure(
        QString("Conversion failed when converting the varchar value '%1' to data type bit.").arg(text));
}

// Shared by toExact and storeDecimal, so that a CAST and a write to a column accept and refuse the
// same values. The value must not be NULL: it would go on to the text branch.
Decimal exactValue(const TargetType &target, sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    Decimal exact;
    // Names the source type for the overflow message only and has no effect on the result.
    QString source = "numeric";
    if (type == SQLITE_INTEGER) {
        exact = Decimal::fromInt(sqlite3_value_int64(value));
        source = "int";
    } else if (type == SQLITE_FLOAT) {
        exact = decimalOfDouble(sqlite3_value_double(value));
        source = "float";
    } else {
        const auto parsed = Decimal::parse(textOf(value));
        if (!parsed)
            throw failure("Error converting data type varchar to numeric.");
        exact = *parsed;
        if (!isDecimal(value))
            source = "varchar";
    }
    const QString overflow =
        QString("Arithmetic overflow error converting %1 to data type %2.").arg(source, target.name);
    try {
        // The scale is set before the precision is checked, because the added decimals count as
        // digits: 12.5 for a numeric(4,3) becomes 12.500, five digits, and is refused.
        exact = exact.rescaled(target.scale);
    } catch (const std::overflow_error &) {
        throw failure(overflow);
    }
    if (!fitsPrecision(exact, target.precision))
        throw failure(overflow);
    return exact;
}

void toExact(sqlite3_context *context, const TargetType &target, sqlite3_value *value)
{
    resultDecimal(context, exactValue(target, value));
}

// tsql_store_decimal(value, type): a value written to a decimal column, which SQLite keeps as an INTEGER when
// whole and as a REAL otherwise; a value whose digits a REAL would not give back is refused.
void storeDecimal(sqlite3_context *context, int, sqlite3_value **argv)
{
    // NULL is answered here because this function does not go through convertValue, which handles
    // it for the other conversions.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const Decimal exact = exactValue(targetTypeArgument(context, argv, 1), argv[0]);
    const Decimal whole = exact.rescaled(0);
    // Both conditions are needed: the units must fit 64 bits, and dropping the decimals must not
    // have changed the value. 5.00 is stored as 5, while 5.25 goes on to the REAL.
    if (const std::optional<qint64> integer = int128::narrowed(whole.units()); integer && whole == exact)
        return sqlite3_result_int64(context, *integer);
    const double real = exact.toDouble();
    // The double is read back at the same scale and must give the same decimal.
    // 1234567890123456.78 does not, since doubles of that size lie 0.25 apart, and it is refused
    // instead of being stored changed.
    if (Decimal::fromDouble(real, exact.scale()) != exact)
        throw failure(QString("The embedded database does not support storing %1 in a decimal column: "
                              "past 15 significant digits a value with decimals does not keep them there.")
                          .arg(exact.toString()));
    sqlite3_result_double(context, real);
}

void toFloat(sqlite3_context *context, sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_double(context, sqlite3_value_double(value));
    const QString text = textOf(value);
    bool ok = false;
    // Numbers are tried before dates, so a text of digits such as 20240105 is that number and not
    // a day.
    const double real = text.trimmed().toDouble(&ok);
    if (ok)
        return sqlite3_result_double(context, real);
    // A date becomes its count of days from 1900-01-01, with the time as a fraction of a day, the
    // same scale on which momentFromDays reads numbers.
    if (const auto moment = parseMoment(text))
        return sqlite3_result_double(context, daysOfMoment(*moment));
    throw failure("Error converting data type varchar to float.");
}

// A datetime keeps the years from 1753 and counts time in three-hundredths of a second: .001 is .000, .005
// is .007, .009 is .010.
Moment roundedToDatetime(const Moment &moment)
{
    static const QDate first(1753, 1, 1);
    if (moment.date < first)
        throw failure(
            "The conversion of a varchar data type to a datetime data type resulted in an out-of-range "
            "value.",
            242);
    // Rounds to the nearest three-hundredth of a second, then back to milliseconds: 5 ms gives (15
    // + 5) / 10 = 2 ticks, and (20 + 1) / 3 = 7 ms.
    const qint64 ticks = (qint64(moment.msecs) * 3 + 5) / 10;
    // The time is added to the day before the moment is rebuilt, because rounding can fill the
    // day: 23:59:59.999 becomes midnight of the next day.
    return Moment::fromTotalMsecs(moment.date.toJulianDay() * Moment::kDayMsecs + (ticks * 10 + 1) / 3);
}

// A datetime2(n) keeps n digits of the second's fraction, rounded.
Moment asDatetime2(const Moment &moment, int fractionDigits)
{
    constexpr qint64 kTicksPerMsec = 10000;
    // The size of the last digit kept, in ticks of a ten-thousandth of a millisecond: 10000 for n
    // = 3, and 1 for n = 7, where nothing changes. n has to lie within 0 to 7, as parseTargetType
    // ensures.
    const qint64 unit = int128::powerOfTen(7 - fractionDigits);
    // Half a unit is added before dividing, so halves go up: for n = 2 a fraction of .1267 becomes
    // .13. Working on the total lets a carry reach the next second or day, and even the year 9999
    // stays near 4.6e18, within 64 bits.
    const qint64 ticks = (moment.totalMsecs() * kTicksPerMsec + moment.ticks + unit / 2) / unit * unit;
    Moment rounded = Moment::fromTotalMsecs(ticks / kTicksPerMsec);
    rounded.ticks = int(ticks % kTicksPerMsec);
    return rounded;
}

// A text written as a date and time whose day or time does not exist ('2024-02-30').
bool isDateShaped(const QString &text)
{
    // Checks the shape alone, not whether the day or hour exists. toMoment asks only after parsing
    // has failed, to choose between two error messages.
    static const QRegularExpression shape(
        R"(^\s*\d{4}-?\d{2}-?\d{2}(?:[ T]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?)?\s*$)");
    return shape.match(text).hasMatch();
}

void toMoment(sqlite3_context *context, const TargetType &target, sqlite3_value *value,
              std::optional<int> style)
{
    std::optional<Moment> moment;
    const int type = sqlite3_value_type(value);
    const QString text = textOf(value);
    // Numbers count days, and a blank text stands for day 0; both skip the style, which applies
    // only to texts that are parsed.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT || text.trimmed().isEmpty()) {
        moment = momentFromDays(type == SQLITE_TEXT ? 0 : sqlite3_value_double(value)); // '' is 1900-01-01
        if (!moment)
            throw failure("Arithmetic overflow error converting expression to data type datetime.");
    } else {
        moment = parseStyled(text, style);
    }
    // For datetime and smalldatetime, a text with the right shape but an impossible day, such as
    // 2024-02-30, gets error 242. Other types, and texts of another shape, get the general message
    // below.
    if (!moment && (target.kind == TargetType::SmallDateTime || target.name == u"datetime") &&
        isDateShaped(text))
        throw failure(QString("The conversion of a varchar data type to a %1 data type resulted in an "
                              "out-of-range value.")
                          .arg(target.name),
                      242);
    if (!moment)
        throw failure(kDateConversionError);
    resultMomentAs(context, target, *moment);
}

// Converts argv[valueIndex] to the type named by argv[typeIndex].
void convertArgument(sqlite3_context *context, sqlite3_value **argv, int typeIndex, int valueIndex,
                     std::optional<int> style)
{
    convertValue(context, targetTypeArgument(context, argv, typeIndex), argv[valueIndex], style);
}

// money as text: two decimals (style 0), with thousands commas (style 1), or four (style 2).
void moneyToText(sqlite3_context *context, const TargetType &target, sqlite3_value *value,
                 std::optional<int> style)
{
    // Brought to money's four decimals first, since the stored number may carry fewer.
    const Decimal amount = numberOf(value)->toDecimal().rescaled(4);
    // No style means style 0; 126 is accepted too and writes four decimals like style 2.
    const int form = style.value_or(0);
    if (form != 0 && form != 1 && form != 2 && form != 126)
        throw failure(QString("%1 is not a valid style number when converting from money to a character "
                              "string.")
                          .arg(form),
                      281);
    QString text = amount.rescaled(form == 2 || form == 126 ? 4 : 2).toString();
    if (form == 1) {
        const qsizetype point = text.indexOf(u'.');
        const qsizetype first = text.startsWith(u'-') ? 1 : 0;
        // Goes from the point to the left, so an insertion never moves a position still to come:
        // 1234567.00 gets commas at 4 and then at 1, giving 1,234,567.00. Stopping above `first`
        // keeps a comma from the very front or from right behind the minus, as in -123,456.00.
        for (qsizetype i = point - 3; i > first; i -= 3)
            text.insert(i, u',');
    }
    // A sum of money that is too long fails instead of being cut, since a shortened number would
    // read as a different amount.
    if (target.length >= 0 && text.size() > target.length)
        throw failure("Arithmetic overflow error converting expression to data type varchar.", 8115);
    if (target.kind == TargetType::PaddedText && target.length > text.size())
        text = text.leftJustified(target.length, ' ');
    resultText(context, text);
}

void cast(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The value comes first and its type second, the reverse of the order in tsql_convert.
    convertArgument(context, argv, 1, 0, std::nullopt);
}

// A decimal as text with its type's decimals at least (a REAL or a whole SUM has lost its trailing zeros).
void decimalToText(sqlite3_context *context, const TargetType &target, const TargetType &source,
                   sqlite3_value *value)
{
    const Decimal exact = numberOf(value)->toDecimal();
    // Takes the larger of the two scales, so zeros are put back but no digit is lost: 5 from a
    // numeric(10,2) is written 5.00, and 1.125 stays as it is.
    QString text = exact.rescaled(std::max(exact.scale(), source.scale)).toString();
    if (target.length >= 0 && text.size() > target.length)
        throw failure("Arithmetic overflow error converting numeric to data type varchar.", 8115);
    if (target.kind == TargetType::PaddedText && target.length > text.size())
        text = text.leftJustified(target.length, ' ');
    resultText(context, text);
}

// tsql_convert(type, value, style[, source type]): a money's or decimal's type, given, decides its text.
void convert(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    std::optional<int> style;
    // A NULL style counts as no style given, which for dates is not the same as style 0.
    if (sqlite3_value_type(argv[2]) != SQLITE_NULL)
        style = int(integerOf(argv[2]));
    // A NULL value skips the source type and reaches convertValue, which returns NULL; the two
    // number writers have no such test.
    if (argc == 4 && sqlite3_value_type(argv[1]) != SQLITE_NULL) {
        const TargetType target = parseTargetType(textOf(argv[0]));
        const TargetType source = parseTargetType(textOf(argv[3]));
        const bool money = source.name == u"money" || source.name == u"smallmoney";
        const bool text = target.kind == TargetType::Text || target.kind == TargetType::PaddedText;
        // money has to be tested before the decimals, as parseTargetType gives it the Exact kind
        // too and its styles would otherwise be ignored.
        if (text && money)
            return moneyToText(context, target, argv[1], style);
        if (text && source.kind == TargetType::Exact)
            return decimalToText(context, target, source, argv[1]);
    }
    convertArgument(context, argv, 0, 1, style);
}

// ---- the typed + ----

bool isPlainText(sqlite3_value *value)
{
    // SQLite reports text for decimals as well, so the type alone does not tell a varchar from a
    // number.
    return sqlite3_value_type(value) == SQLITE_TEXT && !isDecimal(value);
}

// An operand of +, or the sum of the operands before it.
struct Addend
{
    // Says which of the fields below holds the value; the others stay empty. A new Addend is Null
    // until a kind is set.
    enum Kind { Null, Bytes, Text, Numeric } kind = Null;
    QByteArray bytes;
    QString text;
    Number number;
};

Addend numericAddend(const Number &number)
{
    Addend addend;
    addend.kind = Addend::Numeric;
    addend.number = number;
    return addend;
}

Addend textAddend(const QString &text)
{
    Addend addend;
    addend.kind = Addend::Text;
    addend.text = text;
    return addend;
}

Addend addendOf(sqlite3_value *value)
{
    Addend addend;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return addend;
    case SQLITE_BLOB:
        addend.kind = Addend::Bytes;
        // The bytes are copied, so the sum can outlive the argument and grow without touching
        // SQLite's memory.
        addend.bytes =
            QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
        return addend;
    default:
        return isPlainText(value) ? textAddend(textOf(value)) : numericAddend(*numberOf(value));
    }
}

// A date moved by a number of days, in its stored text form.
Addend addDays(const Moment &moment, const Number &days)
{
    // Fractions of a day move the time: 0.5 adds twelve hours. The result is a text again, so in
    // date + 1 + 1 the second step parses it once more.
    const auto result = momentFromDays(daysOfMoment(moment) + days.toDouble());
    if (!result)
        throw failure("Arithmetic overflow error converting expression to data type datetime.");
    return textAddend(storageText(*result));
}

// The result's kind follows the operands: two integers stay an integer, an exact operand makes the
// sum exact even beside a float, and anything else is a float.
Number addNumbers(const Number &a, const Number &b)
{
    Number sum;
    if (a.kind == Number::Integer && b.kind == Number::Integer) {
        // Signed overflow is undefined in C++, so the builtin reports it instead, and it becomes
        // the bigint overflow error. The sum's kind is left unset because a new Number is an
        // integer.
        if (__builtin_add_overflow(a.integer, b.integer, &sum.integer))
            throw failure("Arithmetic overflow error converting expression to data type bigint.");
        return sum;
    }
    if (a.kind == Number::Exact || b.kind == Number::Exact) {
        sum.kind = Number::Exact;
        sum.exact = a.toDecimal() + b.toDecimal();
        return sum;
    }
    // Floats here mostly hold decimal columns: add their shortest texts exactly.
    sum.kind = Number::Float;
    try {
        // With decimals 0.1 + 0.2 gives 0.3, where adding the doubles would give
        // 0.30000000000000004.
        sum.real = (a.toDecimal() + b.toDecimal()).toDouble();
    } catch (const std::exception &) {
        // Doubles that the decimal type cannot take, or whose sum it cannot hold, are added as
        // they are.
        sum.real = a.toDouble() + b.toDouble();
    }
    return sum;
}

// A text operand converted to the type of the number it is added to, as T-SQL's precedence does.
Addend addTextToNumber(const QString &text, const Number &number)
{
    Number converted;
    // Tried first beside an integer, so that '5' + 1 stays the integer 6 and does not turn into a
    // decimal.
    if (number.kind == Number::Integer) {
        if (const auto integer = parseIntegerText(text)) {
            converted.integer = *integer;
            return numericAddend(addNumbers(converted, number));
        }
    }
    // A decimal text is taken as exact even next to an integer: decimals lose their mark when they pass
    // through a derived table or a view, and T-SQL would add them.
    if (const auto exact = Decimal::parse(text)) {
        converted.kind = Number::Exact;
        converted.exact = *exact;
        // Beside a float the text becomes a float too; left exact, it would make the whole sum
        // exact in addNumbers.
        if (number.kind == Number::Float) {
            converted.kind = Number::Float;
            converted.real = exact->toDouble();
        }
        return numericAddend(addNumbers(converted, number));
    }
    // Dates come last, so a text that also reads as a number is added as a number and not moved by
    // days.
    if (const auto moment = parseMoment(text))
        return addDays(*moment, number);
    if (number.kind == Number::Integer)
        throw failure(
            QString("Conversion failed when converting the varchar value '%1' to data type int.").arg(text));
    throw failure("Error converting data type varchar to numeric.");
}

Addend add(const Addend &a, const Addend &b)
{
    // NULL is tested before the kinds are compared, so NULL + anything is NULL and never a type
    // clash.
    if (a.kind == Addend::Null || b.kind == Addend::Null)
        return {};
    if (a.kind == Addend::Bytes || b.kind == Addend::Bytes) {
        if (a.kind != b.kind)
            throw failure("Operand type clash: varbinary is incompatible with the other operand of +.");
        Addend joined = a;
        joined.bytes += b.bytes;
        return joined;
    }
    // Two texts are joined even when both look like numbers: '1' + '2' is '12'. A text is
    // converted only beside a number.
    if (a.kind == Addend::Text && b.kind == Addend::Text)
        return textAddend(a.text + b.text);
    if (a.kind == Addend::Text)
        return addTextToNumber(a.text, b.number);
    // The operands may be swapped, because adding numbers and moving a date by days give the same
    // result in either order.
    if (b.kind == Addend::Text)
        return addTextToNumber(b.text, a.number);
    return numericAddend(addNumbers(a.number, b.number));
}

// T-SQL's + over its arguments from the left: ((a + b) + c) ...
void typedAdd(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // The function is registered for any number of arguments, so SQLite itself does not enforce
    // two.
    if (argc < 2)
        throw failure("The + operator needs two operands.");
    Addend sum = addendOf(argv[0]);
    // The order decides the outcome, since each step sees only the sum so far: '1' + '2' + 3 is
    // '12' + 3 = 15, while 3 + '1' + '2' is 4 + 2 = 6.
    for (int i = 1; i < argc; ++i)
        sum = add(sum, addendOf(argv[i]));
    switch (sum.kind) {
    case Addend::Null:
        return sqlite3_result_null(context);
    case Addend::Bytes:
        return sqlite3_result_blob(context, sum.bytes.constData(), int(sum.bytes.size()), SQLITE_TRANSIENT);
    case Addend::Text:
        return resultText(context, sum.text);
    case Addend::Numeric:
        return resultNumber(context, sum.number);
    }
}

} // namespace

Moment asDatetime(const Moment &moment)
{
    return roundedToDatetime(moment);
}

// The last step of toMoment: rounds the moment as its type does and writes it as text. Types that
// break out of the switch share the stored form at the end; the others return a text of their own.
void resultMomentAs(sqlite3_context *context, const TargetType &target, Moment moment)
{
    switch (target.kind) {
    case TargetType::Date: // a date has no time part to show
        return resultText(context, moment.date.toString(Qt::ISODate));
    case TargetType::SmallDateTime: // 29.998 seconds round down, 29.999 up
        // Rounding the total rather than the time of day lets the last half minute of a day move
        // on to the next date. The total counts from a midnight, so whole minutes of it are whole
        // minutes of the clock.
        moment = Moment::fromTotalMsecs((moment.totalMsecs() + 30001) / 60000 * 60000);
        break;
    case TargetType::DateTime:
        // datetime and datetime2 share a kind and are told apart by name: the first is rounded to
        // its ticks, the second is written with as many decimals as its precision.
        if (target.name == u"datetime")
            moment = roundedToDatetime(moment);
        else
            return resultText(context, storageText(asDatetime2(moment, target.precision), target.precision));
        break;
    case TargetType::Time: {
        const int ms = moment.msecs;
        return resultText(context, QString::asprintf("%02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60,
                                                     ms / 1000 % 60, ms % 1000));
    }
    default:
        break;
    }
    resultMoment(context, moment);
}

// Recognizes the names in groups: character types, types without a size, then those that may take
// one. A combination that no group accepts, such as varchar(10,2) or int(4), runs on to the error
// at the end.
TargetType parseTargetType(const QString &text)
{
    // Captures the name, then an optional size or max, then an optional scale, with blanks allowed
    // between them. It is compiled once, as a static.
    static const QRegularExpression form(R"(^\s*([a-z0-9]+)\s*(?:\(\s*(max|\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)",
                                         QRegularExpression::CaseInsensitiveOption);
    const auto match = form.match(text);
    const QString name = match.captured(1).toLower();
    const QString size = match.captured(2).toLower();
    const QString scale = match.captured(3);
    TargetType type;
    type.name = name;
    if (!match.hasMatch()) {
        // falls through to the error below
    } else if (name == "varchar" || name == "nvarchar" || name == "char" || name == "nchar" ||
               name == "text" || name == "ntext") {
        if (scale.isEmpty())
            return textType(name, size);
    } else if (size.isEmpty()) {
        for (const auto &integer : kIntegerTypes) {
            if (name == QLatin1String(integer.name)) {
                type.kind = TargetType::Integer;
                type.minimum = integer.minimum;
                type.maximum = integer.maximum;
                return type;
            }
        }
        if (name == "bit")
            return type.kind = TargetType::Bit, type;
        if (name == "money" || name == "smallmoney") {
            type.kind = TargetType::Exact;
            // Total digits including the four decimals, so money has 15 before the point and
            // smallmoney 6.
            type.precision = name == "money" ? 19 : 10;
            type.scale = 4;
            return type;
        }
        if (name == "float" || name == "real")
            return type.kind = TargetType::Float, type;
        if (name == "date")
            return type.kind = TargetType::Date, type;
        if (name == "datetime")
            return type.kind = TargetType::DateTime, type;
        if (name == "datetime2") {
            type.kind = TargetType::DateTime;
            type.precision = 7; // digits of the second's fraction
            return type;
        }
        if (name == "smalldatetime")
            return type.kind = TargetType::SmallDateTime, type;
        if (name == "time")
            return type.kind = TargetType::Time, type;
    }
    if (match.hasMatch() && (name == "decimal" || name == "numeric") && size != "max") {
        type.kind = TargetType::Exact;
        // decimal and numeric are one type here, and this name is the one that the overflow
        // messages show.
        type.name = "numeric";
        if (!size.isEmpty())
            type.precision = size.toInt();
        type.scale = scale.isEmpty() ? 0 : scale.toInt();
        // Limits that do not hold fall through to the error at the end: the scale may not exceed
        // the precision or what Decimal can hold.
        if (type.precision >= 1 && type.precision <= 38 && type.scale <= type.precision &&
            type.scale <= Decimal::kMaxScale)
            return type;
    }
    if (match.hasMatch() && name == "datetime2" && scale.isEmpty() && size != "max" && size.toInt() <= 7) {
        // The bare name sets up everything but the precision. The inner call has no size, so it
        // returns from the branch above and goes no deeper.
        type = parseTargetType(name);
        type.precision = size.toInt();
        return type;
    }
    // The size of a time is dropped, because resultMomentAs writes three decimals for it in any
    // case.
    if (match.hasMatch() && name == "time" && scale.isEmpty() && size != "max")
        return parseTargetType(name);
    throw failure(QString("Type '%1' is not supported by CAST or CONVERT in the embedded engine.").arg(text));
}

// The parser is passed along as a callback, so keptArgument decides when the type's text has to be
// parsed.
TargetType targetTypeArgument(sqlite3_context *context, sqlite3_value **argv, int index)
{
    return keptArgument<TargetType>(context, argv, index,
                                    [](sqlite3_value *name) { return parseTargetType(textOf(name)); });
}

// An empty result means NULL and nothing else; a value that cannot be read as a date throws, so
// callers need not tell the two apart.
std::optional<Moment> momentOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        if (const auto moment = momentFromDays(sqlite3_value_double(value)))
            return moment;
        throw failure("Arithmetic overflow error converting expression to data type datetime.");
    default:
        break;
    }
    // Tries the stored form on the raw bytes first, so that dates from columns need no QString;
    // other texts take the slower path below.
    if (const auto stored = storedMomentOf(value))
        return stored;
    const QString text = textOf(value);
    if (text.trimmed().isEmpty())
        return *momentFromDays(0); // T-SQL reads '' as 1900-01-01
    const auto moment = parseMoment(text);
    if (!moment)
        throw failure(kDateConversionError);
    return moment;
}

void resultMoment(sqlite3_context *context, const Moment &moment)
{
    char text[kStorageTextSize];
    writeStorageText(moment, text);
    // The length is passed because the form has a fixed size, and SQLite copies the text, as the
    // buffer ends with this call.
    sqlite3_result_text(context, text, kStorageTextSize, SQLITE_TRANSIENT);
}

// The common entry for all target types. Answering NULL here lets the converters assume that they
// have a value.
void convertValue(sqlite3_context *context, const TargetType &target, sqlite3_value *value,
                  std::optional<int> style)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return sqlite3_result_null(context);
    switch (target.kind) {
    case TargetType::Text:
    case TargetType::PaddedText:
        return toText(context, target, value, style);
    case TargetType::Integer:
        return toInteger(context, target, value);
    case TargetType::Bit:
        return toBit(context, value);
    case TargetType::Exact:
        return toExact(context, target, value);
    case TargetType::Float:
        return toFloat(context, value);
    // The remaining kinds are the date and time ones, and toMoment sorts them out through
    // resultMomentAs.
    default:
        return toMoment(context, target, value, style);
    }
}

void registerConversionFunctions(sqlite3 *db)
{
    // Each function tells decimals from plain texts with isDecimal, directly or through what it
    // calls, so each is registered as reading subtypes. The results depend on the arguments alone.
    add<cast>(db, "tsql_cast", 2, Deterministic | ReadsSubtype);
    add<convert>(db, "tsql_convert", 3, Deterministic | ReadsSubtype);
    // The same function under a second argument count; it looks at argc to see whether a source
    // type was given.
    add<convert>(db, "tsql_convert", 4, Deterministic | ReadsSubtype);
    add<typedAdd>(db, "tsql_add", -1, Deterministic | ReadsSubtype);
    add<storeDecimal>(db, "tsql_store_decimal", 2, Deterministic | ReadsSubtype);
}

} // namespace db::tsql::detail
