#include "platform/xlsx/NumberFormat.h"

#include <QLocale>
#include <cmath>

namespace xlsx {

namespace {

bool startsWithAt(const QString &text, qsizetype at, QLatin1StringView word)
{
    return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Length of the format code that starts at `at` and is made of letters ("General", "AM/PM", "yyyy"...),
// or 0 when the letter there is not a format code.
qsizetype codeLength(const QString &format, qsizetype at)
{
    for (auto word : {QLatin1StringView("General"), QLatin1StringView("AM/PM"), QLatin1StringView("A/P")})
        if (startsWithAt(format, at, word))
            return word.size();
    const QChar c = format[at].toLower();
    if (QStringLiteral("dmyhs").contains(c))
        return 1;
    if (c == u'e' && at + 1 < format.size() && (format[at + 1] == u'+' || format[at + 1] == u'-'))
        return 1;
    return 0;
}

// Copies a quoted text, an escaped character, a [..] section or a padding code starting at `at` and
// returns the index after it; returns `at` when nothing there is literal.
qsizetype copyLiteral(const QString &format, qsizetype at, QString &out)
{
    const QChar c = format[at];
    qsizetype end = at;
    if (c == u'"') {
        end = format.indexOf(u'"', at + 1);
        end = end < 0 ? format.size() : end + 1;
    } else if (c == u'[') {
        end = format.indexOf(u']', at + 1);
        end = end < 0 ? format.size() : end + 1;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
        end = std::min(at + 2, format.size());
    }
    out += format.mid(at, end - at);
    return end;
}

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'?';
}

// The literal text of a format piece as a viewer shows it (quotes and escapes removed).
QString shownLiteral(const QString &piece)
{
    QString shown;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const QChar c = piece[i];
        if (c == u'"' || c == u'\\')
            continue;
        if (c == u'[') {
            i = piece.indexOf(u']', i);
            if (i < 0)
                break;
            continue;
        }
        shown += c;
    }
    return shown;
}

struct Section
{
    QString prefix, suffix;
    int decimals = 0;
    bool grouped = false, percent = false, hasPlaceholder = false, isDate = false;
};

Section parseSection(const QString &section)
{
    Section parsed;
    bool afterPoint = false;
    QString literal;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        QString copied;
        const qsizetype next = copyLiteral(section, i, copied);
        if (next != i) {
            literal += copied;
            i = next;
            continue;
        }
        if (c.isLetter() && codeLength(section, i) > 0 && !startsWithAt(section, i, QLatin1StringView("e")))
            parsed.isDate = !startsWithAt(section, i, QLatin1StringView("General"));
        if (isPlaceholder(c) || c == u'.' || c == u',') {
            if (!parsed.hasPlaceholder)
                parsed.prefix = shownLiteral(literal);
            literal.clear();
            parsed.hasPlaceholder = parsed.hasPlaceholder || isPlaceholder(c);
            if (c == u'.')
                afterPoint = true;
            else if (c == u',' && !afterPoint)
                parsed.grouped = true;
            else if (afterPoint && isPlaceholder(c))
                ++parsed.decimals;
        } else {
            if (c == u'%')
                parsed.percent = true;
            literal += c;
        }
        ++i;
    }
    parsed.suffix = shownLiteral(literal);
    return parsed;
}

QStringList splitSections(const QString &format)
{
    QStringList sections{QString()};
    for (qsizetype i = 0; i < format.size();) {
        const qsizetype next = copyLiteral(format, i, sections.last());
        if (next != i) {
            i = next;
            continue;
        }
        if (format[i] == u';')
            sections.append(QString());
        else
            sections.last() += format[i];
        ++i;
    }
    return sections;
}

QString generalNumber(double number)
{
    return QString::number(number, 'g', 10);
}

} // namespace

QString fileNumberFormat(const QString &systemFormat)
{
    QString out;
    for (qsizetype i = 0; i < systemFormat.size();) {
        const qsizetype next = copyLiteral(systemFormat, i, out);
        if (next != i) {
            i = next;
            continue;
        }
        const QChar c = systemFormat[i];
        if (c == u'.') {
            out += u',';
        } else if (c == u',') {
            out += u'.';
        } else if (c.isLetter()) {
            const qsizetype length = codeLength(systemFormat, i);
            if (length > 0) {
                out += systemFormat.mid(i, length);
                i += length;
                continue;
            }
            out += u'\\';
            out += c;
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

double serialNumber(const QDateTime &dateTime)
{
    static const QDate epoch(1899, 12, 30);
    const double days = double(epoch.daysTo(dateTime.date()));
    return days + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

std::optional<double> numberOf(const Value &value)
{
    if (const auto *number = std::get_if<double>(&value))
        return *number;
    if (const auto *date = std::get_if<QDate>(&value); date && date->isValid())
        return serialNumber(date->startOfDay());
    if (const auto *dateTime = std::get_if<QDateTime>(&value); dateTime && dateTime->isValid())
        return serialNumber(*dateTime);
    return std::nullopt;
}

QString cellFileFormat(const Cell &cell)
{
    if (cell.format.numberFormat)
        return fileNumberFormat(*cell.format.numberFormat);
    if (std::holds_alternative<QDate>(cell.value))
        return QStringLiteral("dd/mm/yyyy");
    if (const auto *dateTime = std::get_if<QDateTime>(&cell.value))
        return dateTime->time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                               : QStringLiteral("dd/mm/yyyy hh:mm:ss");
    return {};
}

QString displayText(const Value &value, const QString &fileFormat)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    const auto number = numberOf(value);
    if (!number)
        return {};
    const QStringList sections = splitSections(fileFormat);
    const bool negativeSection = *number < 0 && sections.size() > 1;
    const Section section = parseSection(sections[negativeSection ? 1 : 0]);
    if (section.isDate)
        return shownLiteral(sections[0]);
    if (!section.hasPlaceholder)
        return section.prefix + generalNumber(*number) + section.suffix;
    const double shown = std::fabs(*number) * (section.percent ? 100 : 1);
    QLocale locale(QLocale::English);
    if (!section.grouped)
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString sign = *number < 0 && !negativeSection ? QStringLiteral("-") : QString();
    return sign + section.prefix + locale.toString(shown, 'f', section.decimals) + section.suffix;
}

} // namespace xlsx
