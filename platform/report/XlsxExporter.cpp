#include "platform/report/XlsxExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportLayout.h"
#include "platform/report/Format.h"
#include "platform/xlsx/SheetStream.h"

#include <QRegularExpression>
#include <cmath>
#include <map>
#include <optional>

namespace report {
namespace {

constexpr double kLongestExactNumber = 1e15; // a spreadsheet keeps 15 digits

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

int leftEdge(const PageItem &item)
{
    return int(std::lround(item.rect.left() * 2)); // half millimetres
}

// Looks at every page once before they are written: one column per distinct left edge of any text.
class LeftEdges final : public PageSink
{
public:
    void addPage(const Page &page) override
    {
        for (const PageItem &item : page.items)
            if (hasText(item))
                columns_.emplace(leftEdge(item), 0);
    }

    const std::map<int, int> &columns()
    {
        int next = 1;
        for (auto &[edge, column] : columns_)
            column = next++;
        return columns_;
    }

private:
    std::map<int, int> columns_;
};

QString sheetName(const QString &title)
{
    QString name = title;
    name.remove(QRegularExpression(QStringLiteral(R"([\[\]:*?/\\'])")));
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Relatório") : name;
}

xlsx::Format cellFormat(const PageItem &item, const QColor &fill)
{
    const ItemStyle &style = *item.style;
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

// The value a printed text showed, typed, in the format it was printed with; the text itself for fixed
// and joined texts, for values the pattern printed as text and for numbers longer than a spreadsheet keeps.
void setPrintedValue(xlsx::Cell &cell, const PageItem &item)
{
    const std::optional<QString> format = spreadsheetFormat(item.value, item.format);
    const db::Type type = item.value.type();
    const bool date = type == db::Type::Date || type == db::Type::DateTime;
    if (!format || (!date && std::abs(item.value.toDouble()) >= kLongestExactNumber)) {
        cell.value = item.text;
        return;
    }
    if (type == db::Type::Date)
        cell.value = item.value.toDate();
    else if (date)
        cell.value = item.value.toDateTime();
    else
        cell.value = item.value.toDouble();
    if (!format->isEmpty())
        cell.format.numberFormat = *format;
}

xlsx::Cell cellOf(const PlacedText &placed)
{
    const PageItem &item = *placed.item;
    xlsx::Cell cell;
    cell.format = cellFormat(item, placed.fill);
    if (!placed.joined.isEmpty())
        cell.value = placed.joined;
    else
        setPrintedValue(cell, item);
    return cell;
}

// The bands that printed a page's header or footer, to tell where a section's furniture starts and ends.
QStringList furnitureBands(const Page &page, PageItem::Role role)
{
    QStringList bands;
    for (const PageItem &item : page.items)
        if (item.role == role && !bands.contains(item.band))
            bands << item.band;
    return bands;
}

// The sheet holds each page header once where it starts, each page footer once where it ends, and no
// data header printed again on a new page: a list a person can sort and filter.
struct Furniture
{
    bool headerStarts = true;
    bool footerEnds = true;

    // For a page between the one before and the one after it (null at the ends).
    static Furniture of(const Page *before, const Page &page, const Page *after)
    {
        const auto differ = [&](const Page *other, PageItem::Role role) {
            return !other || furnitureBands(*other, role) != furnitureBands(page, role);
        };
        return {differ(before, PageItem::Role::PageHeader), differ(after, PageItem::Role::PageFooter)};
    }

    bool writes(const PageItem &item) const
    {
        switch (item.role) {
        case PageItem::Role::PageHeader:
            return headerStarts;
        case PageItem::Role::PageFooter:
            return footerEnds;
        case PageItem::Role::Body:
            break;
        }
        return !item.repeated;
    }
};

// Writes each printed line as a row as the pages arrive, keeping one page back to see whether its footer
// ends there. Columns are fitted to the texts that lie within two columns; wider ones (a title across the
// page) spill over the empty cells beside them.
class XlsxPageWriter final : public PageWriter
{
public:
    XlsxPageWriter(const QString &path, const QString &title) : file_(path)
    {
        if (!file_.open(&error_))
            return;
        try {
            stream_.emplace(file_.temporaryPath(), sheetName(title));
            stream_->setPaperSize(9);
        } catch (const xlsx::Error &failure) {
            fail(failure.message());
        }
    }

    PageSink *survey() override { return &edges_; }

    void addPage(const Page &page) override
    {
        if (!stream_)
            return;
        if (columns_.empty())
            columns_ = edges_.columns();
        try {
            if (pending_)
                writePage(*pending_, &page);
        } catch (const xlsx::Error &failure) {
            fail(failure.message()); // finish() reports it
            return;
        }
        previous_ = std::move(pending_);
        pending_ = page;
    }

    bool finish(QString *error) override
    {
        try {
            if (stream_ && pending_)
                writePage(*pending_, nullptr);
            if (stream_) {
                for (const auto &[column, width] : widths_)
                    stream_->setColumnWidth(column, width);
                stream_->close();
            }
        } catch (const xlsx::Error &failure) {
            fail(failure.message());
        }
        if (!stream_) {
            if (error)
                *error = error_;
            return false;
        }
        return file_.commitPath(error);
    }

private:
    void fail(const QString &why)
    {
        stream_.reset();
        file_.fail(why, &error_);
    }

    void writePage(const Page &page, const Page *next)
    {
        const Furniture furniture = Furniture::of(previous_ ? &*previous_ : nullptr, page, next);
        const auto backgrounds = bandBackgrounds(page);
        for (const PrintedLine &line : printedLines(page)) {
            if (!furniture.writes(*line.front())) // a line holds the items of one band
                continue;
            ++row_;
            std::vector<PlacedText> placed;
            for (const PageItem *item : line) {
                const int column = columnOf(*item);
                if (!placed.empty() && placed.back().column == column) {
                    PlacedText &shared = placed.back();
                    shared.joined =
                        (shared.joined.isEmpty() ? shared.item->text : shared.joined) + ' ' + item->text;
                    continue;
                }
                const QColor fill =
                    item->style->fill.isValid() ? item->style->fill : fillBehind(backgrounds, *item);
                placed.push_back({row_, column, item, fill, {}});
            }
            for (const PlacedText &text : placed)
                write(text);
        }
    }

    // The column of the item's left edge; an edge the survey did not see (a text it saw empty) takes
    // the column on its left.
    int columnOf(const PageItem &item) const
    {
        auto found = columns_.upper_bound(leftEdge(item));
        return found == columns_.begin() ? 1 : std::prev(found)->second;
    }

    void write(const PlacedText &text)
    {
        const xlsx::Cell cell = cellOf(text);
        const int edge = leftEdge(*text.item);
        const auto covered = std::distance(
            columns_.upper_bound(edge), columns_.lower_bound(int(std::lround(text.item->rect.right() * 2))));
        if (covered <= 1) {
            double &width = widths_[text.column];
            width = std::max(width, xlsx::fittedWidth(cell));
        }
        stream_->write(text.row, text.column, cell);
    }

    ExportFile file_;
    QString error_;
    std::optional<xlsx::SheetStream> stream_;
    LeftEdges edges_;
    std::map<int, int> columns_;
    std::map<int, double> widths_;
    std::optional<Page> previous_, pending_;
    int row_ = 0;
};

} // namespace

std::unique_ptr<PageWriter> XlsxExporter::open(const QString &path, const QString &title) const
{
    return std::make_unique<XlsxPageWriter>(path, title);
}

bool XlsxExporter::write(const Document &document, const QString &path, QString *error) const
{
    const auto writer = open(path, document.title);
    for (const Page &page : document.pages)
        writer->survey()->addPage(page);
    for (const Page &page : document.pages)
        writer->addPage(page);
    return writer->finish(error);
}

} // namespace report
