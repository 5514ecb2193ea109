// FORMAT(value, format[, culture]) for numbers and dates, with .NET's format strings.

#include "db/tsql/Conversion.h"

#include <QLocale>
#include <QRegularExpression>

namespace db::tsql::detail {
namespace {

// The two flags select the fixed layouts in currency and formatDate, and at most one of them is
// set. Other cultures have just their QLocale to go by.
struct Culture
{
    QLocale locale;
    bool brazilian = false;
    bool american = false;
};

// value is a null pointer when FORMAT was called with two arguments. An SQL NULL as the culture is
// treated the same way.
Culture cultureOf(sqlite3_value *value)
{
    // No culture: the session's language, us_english.
    const QString name =
        value && sqlite3_value_type(value) != SQLITE_NULL ? textOf(value).trimmed() : "en-US";
    const QString lower = name.toLower();
    Culture culture;
    culture.locale = QLocale(QString(lower).replace('-', '_'));
    // QLocale does not report an unknown name but falls back to the C locale, so getting C without
    // having asked for it means the culture was not recognised.
    if (culture.locale.language() == QLocale::C && lower != "c")
        throw failure(QString("'%1' is not a supported culture.").arg(name));
    culture.brazilian = lower == "pt-br";
    culture.american = lower == "en-us";
    return culture;
}

QString grouped(QString integer, const QLocale &locale)
{
    // Works from the right so that an insertion does not shift the places still to come: 1234567
    // gets separators at 4 and then at 1. Stopping at 0 keeps '123' from gaining one in front. The
    // text must be digits without a sign.
    for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
        integer.insert(at, locale.groupSeparator());
    return integer;
}

// The digits of the magnitude with the culture's separators; grouping optional.
QString localized(const Decimal &value, const QLocale &locale, bool grouping)
{
    // The sign is removed because its place depends on the format; currency and formatNumber put
    // it back.
    QString digits = value.toString();
    if (digits.startsWith('-'))
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf('.');
    const QString integer = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    const QString shown = grouping ? grouped(integer, locale) : integer;
    return fraction.isEmpty() ? shown : shown + locale.decimalPoint() + fraction;
}

QString currency(const Decimal &value, const Culture &culture)
{
    const QString amount = localized(value, culture.locale, true);
    // The value arrives already rounded, so an amount that rounded to zero shows no minus sign.
    const bool negative = value.units() < 0;
    if (culture.brazilian)
        return (negative ? "-R$ " : "R$ ") + amount; // a plain space after R$
    // Negative dollar amounts go in parentheses: -5.50 becomes ($5.50).
    if (culture.american)
        return negative ? "($" + amount + ")" : "$" + amount;
    QString text = culture.locale.toCurrencyString(value.toDouble(), QString(), value.scale());
    // Qt may put a no-break space between amount and symbol; a plain one keeps the text in line
    // with the Brazilian branch.
    return text.replace(QChar(0x00A0), ' ');
}

// Custom numeric formats made of 0, #, ',' and '.', with literal text around.
QString customNumber(Decimal value, const QString &format, const Culture &culture)
{
    // Splits the format at its first and last placeholder: '($#,##0.00)' has the prefix '($', the
    // body '#,##0.00' and the suffix ')'. A format without placeholders is all prefix.
    const qsizetype first = format.indexOf(QRegularExpression("[0#.,]"));
    const qsizetype last = format.lastIndexOf(QRegularExpression("[0#.,]"));
    const QString prefix = first < 0 ? format : format.left(first);
    const QString body = first < 0 ? QString() : format.mid(first, last - first + 1);
    const QString suffix = first < 0 ? QString() : format.mid(last + 1);
    // Literal text in the middle of the body is refused, and so are characters outside it that
    // have a meaning of their own in .NET formats, such as '%' and ';'. Printing them as they
    // stand would give a wrong result without notice.
    if (body.contains(QRegularExpression("[^0#.,]")) ||
        (prefix + suffix).contains(QRegularExpression("[0#.,%‰Ee;\\\\'\"]")))
        throw failure(
            QString("The format '%1' is not supported by FORMAT in the embedded engine.").arg(format));
    const qsizetype point = body.indexOf('.');
    const QString integerPart = point < 0 ? body : body.left(point);
    const QString fractionPart = point < 0 ? QString() : body.mid(point + 1);
    // A '0' is a digit that must be shown and a '#' one that may be, so the two counts give the
    // most and the fewest decimals.
    const int maxDecimals = int(fractionPart.count('0') + fractionPart.count('#'));
    const int minDecimals = int(fractionPart.count('0'));
    const int minDigits = int(integerPart.count('0'));
    value = value.rescaled(maxDecimals);
    int decimals = maxDecimals;
    // Drops a decimal as long as the value survives the round trip to the shorter scale and back.
    // With '0.0##', 1.25 is first 1.250; two decimals restore it, one does not, so it is shown as
    // 1.25.
    while (decimals > minDecimals && value.rescaled(decimals - 1).rescaled(maxDecimals) == value)
        --decimals;
    value = value.rescaled(decimals);
    QString digits = value.toString();
    if (digits.startsWith('-'))
        digits.remove(0, 1);
    const qsizetype dot = digits.indexOf('.');
    QString integer = dot < 0 ? digits : digits.left(dot);
    const QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    // Without a '0' before the point a zero integer part disappears: 0.5 under '#.##' is '.5'.
    if (integer == "0" && minDigits == 0)
        integer.clear();
    // Padding comes before grouping so that the added zeros are grouped as well: 5 under '0,000'
    // becomes '0005' and then '0,005'.
    integer = integer.rightJustified(minDigits, '0');
    if (integerPart.contains(','))
        integer = grouped(integer, culture.locale);
    const QString sign = value.units() < 0 ? "-" : "";
    return prefix + sign + integer +
           (fraction.isEmpty() ? QString() : culture.locale.decimalPoint() + fraction) + suffix;
}

QString formatNumber(const Decimal &value, const QString &format, const Culture &culture)
{
    const QChar kind = format.isEmpty() ? QChar() : format[0].toUpper();
    bool ok = format.size() == 1;
    const int precision = format.size() > 1 ? format.mid(1).toInt(&ok) : -1;
    // A standard format is one of the four letters, in either case, with an optional precision up
    // to 99. The letter has to be tested as well as the number, because in a custom format like
    // '00' the rest also parses as a precision.
    if (!ok || precision > 99 || !QString("CNFD").contains(kind) || kind.isNull())
        return customNumber(value, format, culture);
    const int decimals = precision >= 0 ? precision : 2;
    if (kind == 'D') {
        // D takes whole numbers, so a value that changes when its decimals are removed is an error
        // and is not rounded.
        if (value.rescaled(0) != value)
            throw failure(QString("The format '%1' needs an integer value.").arg(format));
        const QString digits = value.rescaled(0).toString().remove('-');
        // The sign stays outside the padding: -42 with 'D5' is '-00042'.
        return (value.units() < 0 ? "-" : "") + digits.rightJustified(std::max(precision, 0), '0');
    }
    // Rounding happens before the layout, so that sign and digits are both taken from the value
    // that is shown. A precision above Decimal's largest scale is cut to that scale.
    const Decimal rounded = value.rescaled(std::min(decimals, Decimal::kMaxScale));
    if (kind == 'C')
        return currency(rounded, culture);
    const QString digits = localized(rounded, culture.locale, kind == 'N');
    return (rounded.units() < 0 ? "-" : "") + digits;
}

// Some locales end their short day and month names with a full stop; one is removed so that the
// format alone decides the punctuation.
QString shortName(QString name)
{
    if (name.endsWith('.'))
        name.chop(1);
    return name;
}

// A .NET custom date format: d, M, y, H, h, m, s, f, t runs; '/' and ':' separators; quoted literals.
QString customDate(const Moment &moment, const QString &format, const Culture &culture)
{
    const QDate &date = moment.date;
    const int ms = moment.msecs;
    const int hour = ms / 3600000, minute = ms / 60000 % 60, second = ms / 1000 % 60;
    const QLocale &locale = culture.locale;
    QString out;
    // Each pass handles one run of equal characters and moves past it at the bottom. Quotes and
    // backslashes set i themselves and use continue, since their length is not that of the run.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        const auto number = [&](int value, int width) {
            return QString::number(value).rightJustified(width, '0');
        };
        // Numeric fields have one or two digits, so a longer run such as 'HHHH' prints like 'HH'.
        const int width = int(std::min<qsizetype>(run, 2));
        switch (c.unicode()) {
        case 'd':
            out += run >= 4   ? locale.dayName(date.dayOfWeek(), QLocale::LongFormat)
                   : run == 3 ? shortName(locale.dayName(date.dayOfWeek(), QLocale::ShortFormat))
                              : number(date.day(), width);
            break;
        case 'M':
            out += run >= 4   ? locale.monthName(date.month(), QLocale::LongFormat)
                   : run == 3 ? shortName(locale.monthName(date.month(), QLocale::ShortFormat))
                              : number(date.month(), width);
            break;
        case 'y':
            // For 2007, 'y' gives 7, 'yy' gives 07 and 'yyyy' gives 2007; longer runs are padded
            // with zeros to their length.
            out += run == 1   ? QString::number(date.year() % 100)
                   : run == 2 ? number(date.year() % 100, 2)
                              : number(date.year(), int(run));
            break;
        case 'H':
            out += number(hour, width);
            break;
        case 'h':
            // On the 12-hour clock both midnight and noon are 12, while 13 becomes 1.
            out += number(hour % 12 == 0 ? 12 : hour % 12, width);
            break;
        case 'm':
            out += number(minute, width);
            break;
        case 's':
            out += number(second, width);
            break;
        case 'f':
            // The milliseconds are padded to three digits before they are cut, so that 45 ms is
            // '045' and 'ff' shows '04', not '45'.
            out += number(ms % 1000, 3).left(run).leftJustified(run, '0');
            break;
        case 't': {
            const QString designator = hour < 12 ? locale.amText() : locale.pmText();
            out += run == 1 ? designator.left(1) : designator;
            break;
        }
        case '/':
            out += QString(run, '/');
            break;
        case '\'':
        case '"': {
            // The literal ends at the next quote of the same kind, so the other kind may appear
            // inside it. Its text is copied without being read as format letters, which is how '
            // de ' keeps its 'd'.
            const qsizetype end = format.indexOf(c, i + 1);
            if (end < 0)
                throw failure(QString("The format '%1' has an unclosed quote.").arg(format));
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        case '\\':
            if (i + 1 < format.size())
                out += format[i + 1];
            // Skips the backslash and the character it protects. A backslash at the very end adds
            // nothing, and i then lies past the size, which ends the loop.
            i += 2;
            continue;
        default:
            out += QString(run, c);
            break;
        }
        i += run;
    }
    return out;
}

// A single character is a standard format and is looked up in the table; anything else, the empty
// text included, goes to customDate as it is.
QString formatDate(const Moment &moment, const QString &format, const Culture &culture)
{
    if (format.size() != 1)
        return customDate(moment, format, culture);
    struct Standard
    {
        char letter;
        const char *brazilian;
        const char *american;
    };
    static const Standard standards[] = {
        {'d', "dd/MM/yyyy", "M/d/yyyy"},
        {'D', "dddd, d' de 'MMMM' de 'yyyy", "dddd, MMMM d, yyyy"},
        {'g', "dd/MM/yyyy HH:mm", "M/d/yyyy h:mm tt"},
        {'G', "dd/MM/yyyy HH:mm:ss", "M/d/yyyy h:mm:ss tt"},
        {'t', "HH:mm", "h:mm tt"},
        {'T', "HH:mm:ss", "h:mm:ss tt"},
    };
    for (const auto &standard : standards) {
        // Case matters here, unlike in number formats: 'd' is the short date and 'D' the long one.
        // For a culture that is neither Brazilian nor American no row can match, and the error
        // below follows.
        if (format[0] == QLatin1Char(standard.letter) && (culture.brazilian || culture.american))
            return customDate(moment, culture.brazilian ? standard.brazilian : standard.american, culture);
    }
    throw failure(QString("The format '%1' is not supported by FORMAT in the embedded engine.").arg(format));
}

void format(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const Culture culture = cultureOf(argc == 3 ? argv[2] : nullptr);
    const QString pattern = textOf(argv[1]);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT || isDecimal(argv[0]))
        return resultText(context, formatNumber(numberOf(argv[0])->toDecimal(), pattern, culture));
    const QString text = textOf(argv[0]);
    // Numbers are tried before dates, and the order decides for text that could be either:
    // parseMoment accepts eight bare digits such as '20240105', yet text that reads as a Decimal
    // is formatted as a number.
    if (const auto exact = Decimal::parse(text))
        return resultText(context, formatNumber(*exact, pattern, culture));
    if (const auto moment = parseMoment(text))
        return resultText(context, formatDate(*moment, pattern, culture));
    throw failure("Argument data type varchar is invalid for argument 1 of format function.");
}

} // namespace

// The result depends on the arguments alone, since a missing culture means a fixed 'en-US' and not
// the machine's locale; the Deterministic flag relies on that.
void registerFormatFunctions(sqlite3 *db)
{
    add<format>(db, "tsql_format", 2, Deterministic | ReadsSubtype);
    add<format>(db, "tsql_format", 3, Deterministic | ReadsSubtype);
}

} // namespace db::tsql::detail
