#include "platform/report/XlsxExporter.h"

#include "platform/report/ExportLayout.h"

#include <QRegularExpression>
#include <cmath>
#include <map>

namespace report {
namespace {

// The cell a printed text becomes: a number, a date or a date and time with its format (in the
// system's notation) when the whole text reads as one, else the text itself.
struct PrintedValue
{
    xlsx::Value value;
    QString numberFormat;
};

// "1.234,56", "R$ -1.234,56", "12,35%", "1000": optional money sign, sign, digits grouped by '.' or not,
// decimals after ','.
const QRegularExpression &numberPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(R\$ ?)?(-)?(\d{1,3}(?:\.\d{3})+|\d+)(?:,(\d+))?(%)?$)"));
    return pattern;
}

const QRegularExpression &datePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{2})/(\d{2})/(\d{4})(?: (\d{2}):(\d{2})(?::(\d{2}))?)?$)"));
    return pattern;
}

std::optional<PrintedValue> numberValue(const QString &text)
{
    const auto match = numberPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString digits = match.captured(3);
    const bool grouped = digits.contains('.');
    digits.remove('.');
    if (digits.size() > 1 && digits.startsWith('0'))
        return std::nullopt; // a code such as "007" stays text
    const QString decimals = match.captured(4);
    const bool money = match.hasCaptured(1) && !match.captured(1).isEmpty();
    const bool percent = !match.captured(5).isEmpty();
    if (digits.size() + decimals.size() > 15)
        return std::nullopt; // more digits than a spreadsheet number keeps
    double number = (digits + '.' + (decimals.isEmpty() ? QStringLiteral("0") : decimals)).toDouble();
    if (!match.captured(2).isEmpty())
        number = -number;
    if (percent)
        number /= 100;
    QString format = grouped || money || !decimals.isEmpty() ? QStringLiteral("#.##0") : QStringLiteral("0");
    if (percent)
        format = QStringLiteral("0");
    if (!decimals.isEmpty())
        format += ',' + QString(decimals.size(), '0');
    if (percent)
        format += '%';
    if (money)
        format = QStringLiteral("R$ ") + format;
    return PrintedValue{number, format};
}

std::optional<PrintedValue> dateValue(const QString &text)
{
    const auto match = datePattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    if (match.captured(4).isEmpty())
        return PrintedValue{date, QStringLiteral("dd/mm/yyyy")};
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!time.isValid())
        return std::nullopt;
    const bool seconds = !match.captured(6).isEmpty();
    return PrintedValue{QDateTime(date, time),
                        seconds ? QStringLiteral("dd/mm/yyyy hh:mm:ss") : QStringLiteral("dd/mm/yyyy hh:mm")};
}

std::uint32_t systemColour(const QColor &color)
{
    return std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 | std::uint32_t(color.blue()) << 16;
}

xlsx::Alignment alignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return xlsx::Alignment::Right;
    if (alignment & Qt::AlignHCenter)
        return xlsx::Alignment::Center;
    return xlsx::Alignment::Left;
}

// One column per distinct left edge (to half a millimetre) of any text in the document.
std::map<int, int> columnsByLeftEdge(const Document &document)
{
    std::map<int, int> columns;
    for (const Page &page : document.pages)
        for (const PageItem &item : page.items)
            if (hasText(item))
                columns.emplace(int(std::lround(item.rect.left() * 2)), 0);
    int next = 1;
    for (auto &[edge, column] : columns)
        column = next++;
    return columns;
}

QString sheetName(const QString &title)
{
    QString name = title;
    name.remove(QRegularExpression(QStringLiteral(R"([\[\]:*?/\\'])")));
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Relatório") : name;
}

xlsx::Format cellFormat(const PageItem &item, const QColor &fill)
{
    const ItemStyle &style = item.style;
    xlsx::Format format;
    if (!style.family.isEmpty())
        format.fontName = style.family;
    format.fontSize = style.size;
    if (style.bold)
        format.bold = true;
    if (style.italic)
        format.italic = true;
    if (style.color.isValid() && style.color != Qt::black)
        format.fontColour = systemColour(style.color);
    if (fill.isValid())
        format.fill = systemColour(fill);
    format.alignment = alignmentOf(style.alignment);
    return format;
}

struct PlacedText
{
    int row = 0, column = 0;
    const PageItem *item = nullptr;
    QColor fill;
    QString joined; // the texts of several items at one left edge, which share the cell as text
};

PrintedValue printedValue(const QString &text)
{
    if (auto number = numberValue(text))
        return *number;
    if (auto date = dateValue(text))
        return *date;
    return PrintedValue{text, {}};
}

void place(xlsx::Sheet &sheet, const PlacedText &placed)
{
    const PageItem &item = *placed.item;
    xlsx::Cell &cell = sheet.cell(placed.row, placed.column);
    cell.format = cellFormat(item, placed.fill);
    if (!placed.joined.isEmpty()) {
        cell.value = placed.joined;
        return;
    }
    // Fixed template text stays text; computed text is read for its value.
    const PrintedValue printed =
        item.source == item.text ? PrintedValue{item.text, {}} : printedValue(item.text);
    cell.value = printed.value;
    if (!printed.numberFormat.isEmpty())
        cell.format.numberFormat = printed.numberFormat;
}

} // namespace

xlsx::Workbook XlsxExporter::toWorkbook(const Document &document)
{
    xlsx::Workbook workbook;
    xlsx::Sheet &sheet = workbook.addSheet(sheetName(document.title));
    const std::map<int, int> columns = columnsByLeftEdge(document);
    // Texts across more than two columns are written after the columns are fitted, so that a title
    // across the page leaves the first column as narrow as its own values; they spill over empty cells.
    std::vector<PlacedText> wide;
    int row = 0;
    for (const Page &page : document.pages) {
        const auto backgrounds = bandBackgrounds(page);
        for (const PrintedLine &line : printedLines(page)) {
            ++row;
            std::vector<PlacedText> placed;
            for (const PageItem *item : line) {
                const int column = columns.at(int(std::lround(item->rect.left() * 2)));
                if (!placed.empty() && placed.back().column == column) {
                    PlacedText &shared = placed.back();
                    shared.joined =
                        (shared.joined.isEmpty() ? shared.item->text : shared.joined) + ' ' + item->text;
                    continue;
                }
                const QColor fill =
                    item->style.fill.isValid() ? item->style.fill : fillBehind(backgrounds, *item);
                placed.push_back({row, column, item, fill, {}});
            }
            for (const PlacedText &text : placed) {
                const int edge = int(std::lround(text.item->rect.left() * 2));
                const auto covered =
                    std::distance(columns.upper_bound(edge),
                                  columns.lower_bound(int(std::lround(text.item->rect.right() * 2))));
                if (covered > 1)
                    wide.push_back(text);
                else
                    place(sheet, text);
            }
        }
    }
    sheet.setPaperSize(9);
    sheet.fitColumns();
    for (const PlacedText &placed : wide)
        place(sheet, placed);
    return workbook;
}

bool XlsxExporter::write(const Document &document, const QString &path, QString *error) const
{
    try {
        toWorkbook(document).save(path);
        return true;
    } catch (const xlsx::Error &failure) {
        if (error)
            *error =
                QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, failure.message());
        return false;
    }
}

} // namespace report
