/*
 * Converts between numbers and texts with a decimal comma, independently of the system locale.
 * Parsing checks the whole text against a pattern before Qt converts it, and formatting gives NAN,
 * INF or -INF for values that have no digits.
 */
#include "controls/NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace forms::numbertext {

namespace {

std::optional<QString> nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return std::nullopt;
}

// Adds one unit at the last digit of a string of decimal digits.
QString incremented(QString digits)
{
    // Trailing nines turn to zero and carry left: "199" gives "200", and "99" runs out of digits
    // and gives "100".
    int i = int(digits.size()) - 1;
    while (i >= 0 && digits.at(i) == u'9')
        digits[i--] = u'0';
    if (i < 0)
        return u'1' + digits;
    digits[i] = QChar(digits.at(i).unicode() + 1);
    return digits;
}

} // namespace

std::optional<int> parseInteger(const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    // The pattern sets no limit on length; toInt() fails on overflow, so "2147483648" gives no
    // value.
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> parseNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+,?[0-9]*|,[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    QString invariant = text;
    invariant.replace(u',', u'.');
    bool ok = false;
    const double value = invariant.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString fixed(double value, int decimals)
{
    if (const auto special = nonFinite(value))
        return *special;
    // The shortest text that reads back as the same double, without exponent.
    const QString exact = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = exact.indexOf(u'.');
    QString whole = point < 0 ? exact : exact.left(point);
    QString fraction = point < 0 ? QString() : exact.mid(point + 1);
    // Padding to one digit more than asked ensures that the rounding digit exists, even for a
    // whole number. decimals must not be negative.
    fraction = fraction.leftJustified(decimals + 1, u'0');
    const bool roundUp = fraction.at(decimals) >= u'5';
    QString digits = whole + fraction.left(decimals);
    // 9.995 with 2 decimals: the third decimal is 5, so "999" becomes "1000", which splits into
    // "10" and "00". Rounding whole and fraction as one string carries across the comma.
    if (roundUp)
        digits = incremented(digits);
    whole = digits.left(digits.size() - decimals);
    fraction = digits.right(decimals);
    // A negative value that rounds to zero loses its sign: -0.004 with 2 decimals gives "0,00".
    const bool zero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString result = (value < 0 && !zero ? QStringLiteral("-") : QString()) + whole;
    if (decimals > 0)
        result += u',' + fraction;
    return result;
}

QString general(double value)
{
    if (const auto special = nonFinite(value))
        return *special;
    // Negative zero also compares equal to 0 and so shows no sign.
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        // Going through an integer drops the plus sign and leading zeros: "1e-05" becomes "1E-5".
        const int exponent = text.mid(e + 1).toInt();
        text = text.left(e) + u'E' + QString::number(exponent);
    }
    return text.replace(u'.', u',');
}

} // namespace forms::numbertext
