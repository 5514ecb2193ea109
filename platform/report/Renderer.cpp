#include "platform/report/Renderer.h"

#include "platform/colors/Colors.h"
#include "platform/report/Barcode.h"
#include "platform/report/Chart.h"
#include "platform/report/Format.h"
#include "platform/report/Picture.h"
#include "platform/report/RichText.h"
#include "platform/report/TemplateCheck.h"
#include "platform/report/TextMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <memory>
#include <optional>

namespace report {
namespace {

using Rows = std::vector<int>;
using RowsPtr = std::shared_ptr<const Rows>;

QString lower(const QString &text)
{
    return text.toLower();
}

// Text that equal keys share, so that detail rows can be found by the master's key.
QString keyText(const db::Value &value)
{
    switch (value.type()) {
    case db::Type::Null:
        return {};
    case db::Type::Text: {
        QString text = *value.get<QString>();
        while (text.endsWith(' '))
            text.chop(1);
        return 't' + text.toCaseFolded();
    }
    case db::Type::Date:
    case db::Type::DateTime:
        return 'd' + value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return 'n' + QString::number(value.toDouble(), 'g', 17);
    }
}

struct Scope
{
    QString dataset;
    RowsPtr rows;
    qint64 id = 0; // unique for each group or run, for the aggregate cache
};

struct AggregateKey
{
    const Node *node;
    qint64 scope;
    size_t rows;
    bool operator==(const AggregateKey &other) const = default;
};

size_t qHash(const AggregateKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.node, key.scope, key.rows);
}

struct PreparedBand
{
    double height = 0;
    std::vector<PageItem> items;
    std::vector<std::pair<size_t, const Object *>> deferred; // item index, object
};

struct Deferred
{
    int page = 0;
    size_t item = 0;
    const Object *object = nullptr;
    std::vector<int> rows;
    int line = 0;
    // What aggregates read where the text was placed.
    std::vector<Scope> scopes;
    QHash<QString, Rows> pageRows;
};

// A band printed into a side-by-side block, with what its deferred texts need.
struct Captured
{
    PreparedBand band;
    std::vector<int> rows;
    int line = 0;
    std::vector<Scope> scopes;
    QHash<QString, Rows> pageRows;
};

struct FieldBinding
{
    BoundRows data;
    int column = -1;
    int slot = 0;
};

constexpr int kNoRowYet = -2;

struct MeasureKey
{
    QString family;
    double size;
    bool bold;
    bool italic;
    double width;
    QString text;
    bool operator==(const MeasureKey &other) const = default;
};

size_t qHash(const MeasureKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.family, key.size, key.bold, key.italic, key.width);
}

class Renderer final : public EvalContext
{
public:
    // With a sink, each finished page goes to it as soon as nothing on it can change, which needs the page
    // count in advance when the template prints it (`totalPages`); without a count the sink only counts.
    // A layout only for counting pages leaves out the texts that do not change the layout.
    Renderer(const Template &templ, const DatasetBindings &datasets, const Variables &variables,
             const RenderOptions &options, PageSink *sink = nullptr, std::optional<int> totalPages = {},
             bool countOnly = false)
        : templ_(templ), options_(options), sink_(sink), totalKnown_(totalPages.has_value()),
          countOnly_(countOnly), totalPages_(totalPages.value_or(0))
    {
        for (auto it = datasets.begin(); it != datasets.end(); ++it)
            datasets_.insert(lower(it.key()), it.value());
        for (auto it = variables.begin(); it != variables.end(); ++it)
            variables_.insert(lower(it.key()), it.value());
    }

    Document run()
    {
        for (const Section &section : templ_.sections) {
            section_ = &section;
            startPage();
            for (const Band &band : section.titles)
                printBand(band);
            for (const DataBand &data : section.data)
                renderData(data, {});
            for (const Band &band : section.summaries)
                printBand(band);
            finishPage();
        }
        if (sink_) {
            handFinishedPage();
            return {templ_.title, {}};
        }
        secondPass();
        Document document;
        document.title = templ_.title;
        document.pages = std::move(pages_);
        return document;
    }

    // EvalContext
    db::Value field(const QString &dataset, const QString &column) const override
    {
        const BoundRows &data = bound(dataset);
        return data.value(currentRow(slotOf(lower(dataset)), data), data.columnIndex(column));
    }

    db::Value field(const Node &node) const override
    {
        auto found = fieldBindings_.find(&node);
        if (found == fieldBindings_.end()) {
            const BoundRows &data = bound(node.dataset);
            found = fieldBindings_.insert(&node,
                                          {data, data.columnIndex(node.name), slotOf(lower(node.dataset))});
        }
        const FieldBinding &binding = found.value();
        return binding.data.value(currentRow(binding.slot, binding.data), binding.column);
    }

    db::Value name(const QString &name) const override
    {
        const QString key = lower(name);
        if (key == "page")
            return qint64(pageNumber_);
        if (key == "totalpages")
            return qint64(totalPages_);
        if (key == "line")
            return qint64(line_);
        if (key == "date")
            return options_.printTime.date();
        if (key == "time")
            return options_.printTime.time().toString("HH:mm:ss");
        if (key == "now")
            return options_.printTime;
        if (key == "title")
            return templ_.title;
        const auto found = variables_.find(key);
        return found == variables_.end() ? db::Value() : db::Value(found.value());
    }

    db::Value aggregate(const Node &node) const override
    {
        const QString key = lower(node.dataset);
        const BoundRows &data = bound(node.dataset);
        qint64 scopeId = 0;
        const Rows &rows = aggregateRows(node, key, data, &scopeId);
        // The value reads fields of one dataset only, so the same rows give the same result.
        const AggregateKey cacheKey{&node, scopeId, rows.size()};
        if (const auto cached = aggregates_.find(cacheKey); cached != aggregates_.end())
            return cached.value();
        const db::Value result = computeAggregate(node, key, rows);
        aggregates_.insert(cacheKey, result);
        return result;
    }

    db::Value computeAggregate(const Node &node, const QString &key, const Rows &rows) const
    {
        const int slot = slotOf(key);
        const int saved = rows_[size_t(slot)];
        db::Value result = node.aggregate == AggregateKind::Count ? db::Value(qint64(0)) : db::Value();
        qint64 counted = 0;
        for (const int row : rows) {
            rows_[size_t(slot)] = row;
            if (node.args.empty()) {
                ++counted;
                continue;
            }
            const db::Value value = Expression::evaluate(*node.args[0], *this);
            if (value.isNull())
                continue;
            ++counted;
            switch (node.aggregate) {
            case AggregateKind::Sum:
            case AggregateKind::Avg:
                result = result.isNull() ? value : addValues(result, value, options_.locale);
                break;
            case AggregateKind::Min:
                if (result.isNull() || compareValues(value, result) < 0)
                    result = value;
                break;
            case AggregateKind::Max:
                if (result.isNull() || compareValues(value, result) > 0)
                    result = value;
                break;
            case AggregateKind::Count:
                break;
            }
        }
        rows_[size_t(slot)] = saved;
        if (node.aggregate == AggregateKind::Count)
            return counted;
        if (node.aggregate == AggregateKind::Sum && result.isNull())
            return qint64(0);
        if (node.aggregate == AggregateKind::Avg)
            return counted == 0 ? db::Value(qint64(0)) : db::Value(result.toDouble() / double(counted));
        return result;
    }

    const QLocale &locale() const override { return options_.locale; }

private:
    // The rows an aggregate reads, and an id that changes whenever the same node could see other rows.
    const Rows &aggregateRows(const Node &node, const QString &key, const BoundRows &data, qint64 *id) const
    {
        if (node.scope == AggregateScope::Page) {
            *id = -qint64(pageNumber_);
            return pageRows_[key];
        }
        if (node.scope == AggregateScope::Innermost) {
            for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
                if (it->dataset == key) {
                    *id = it->id;
                    return *it->rows;
                }
            }
        }
        *id = 0;
        return allRows(key, data);
    }

    const Rows &allRows(const QString &key, const BoundRows &data) const
    {
        auto found = allRows_.find(key);
        if (found == allRows_.end()) {
            Rows rows(size_t(data.rowCount()));
            for (int i = 0; i < data.rowCount(); ++i)
                rows[size_t(i)] = i;
            found = allRows_.insert(key, std::move(rows));
        }
        return found.value();
    }

    const BoundRows &bound(const QString &dataset) const
    {
        const auto found = datasets_.find(lower(dataset));
        if (found == datasets_.end())
            throw RenderError(QStringLiteral("dataset \"%1\" is not bound").arg(dataset).toStdString());
        return found.value();
    }

    // Rows of a detail whose key equals the master row's, through an index built once per key column.
    Rows detailRows(const DataBand &band, const QString &masterDataset)
    {
        const BoundRows &data = bound(band.dataset);
        if (band.key.isEmpty() || masterDataset.isEmpty())
            return allRows(lower(band.dataset), data);
        const QString wanted = keyText(field(masterDataset, band.masterKey));
        if (wanted.isEmpty())
            return {};
        const QString indexKey = lower(band.dataset) + '\n' + lower(band.key);
        auto index = indexes_.find(indexKey);
        if (index == indexes_.end()) {
            QHash<QString, Rows> built;
            const int column = data.columnIndex(band.key);
            for (int row = 0; row < data.rowCount(); ++row)
                built[keyText(data.value(row, column))].push_back(row);
            index = indexes_.insert(indexKey, std::move(built));
        }
        return index.value().value(wanted);
    }

    void setRow(const QString &dataset, int row) { rows_[size_t(slotOf(lower(dataset)))] = row; }

    // Each dataset's current row lives in a slot; a dataset never moved reads its first row.
    int slotOf(const QString &key) const
    {
        auto found = slots_.find(key);
        if (found == slots_.end()) {
            found = slots_.insert(key, int(rows_.size()));
            rows_.push_back(kNoRowYet);
        }
        return found.value();
    }

    int currentRow(int slot, const BoundRows &data) const
    {
        const int row = rows_[size_t(slot)];
        return row == kNoRowYet ? (data.isEmpty() ? -1 : 0) : row;
    }

    void renderData(const DataBand &band, const QString &masterDataset)
    {
        if (!band.blocks.empty()) {
            renderBlocks(band, masterDataset);
            return;
        }
        const auto rows = std::make_shared<const Rows>(detailRows(band, masterDataset));
        if (rows->empty() && !band.printIfEmpty)
            return;
        const QString key = lower(band.dataset);
        const int slot = slotOf(key);
        const int savedRow = rows_[size_t(slot)];
        const int savedLine = line_;
        if (band.startNewPage && hasBody() && !capture_)
            newPage();
        scopes_.push_back({key, rows, ++scopeSerial_});
        setRow(band.dataset, rows->empty() ? -1 : rows->front());
        if (band.header) {
            printBand(*band.header, firstRowHeight(band, 0));
            if (band.header->repeatOnEachPage)
                repeated_.push_back(&*band.header);
        }
        renderRows(band, *rows, 0);
        if (band.header && band.header->repeatOnEachPage)
            repeated_.pop_back();
        if (band.footer)
            printBand(*band.footer);
        scopes_.pop_back();
        line_ = savedLine;
        if (!masterDataset.isEmpty())
            rows_[size_t(slot)] = savedRow;
    }

    double firstRowHeight(const DataBand &band, size_t level) const
    {
        for (size_t g = level; g < band.groups.size(); ++g)
            if (band.groups[g].header)
                return band.groups[g].header->height;
        return band.row ? band.row->height : 0;
    }

    void renderRows(const DataBand &band, const Rows &rows, size_t level)
    {
        if (level == band.groups.size()) {
            printRows(band, rows);
            return;
        }
        const Group &group = band.groups[level];
        size_t i = 0;
        while (i < rows.size()) {
            setRow(band.dataset, rows[i]);
            const db::Value key = group.key.evaluate(*this);
            size_t j = i + 1;
            for (; j < rows.size(); ++j) {
                setRow(band.dataset, rows[j]);
                if (compareValues(group.key.evaluate(*this), key, group.accentInsensitive) != 0)
                    break;
            }
            const auto groupRows =
                std::make_shared<const Rows>(rows.begin() + long(i), rows.begin() + long(j));
            setRow(band.dataset, rows[i]);
            if (group.startNewPage && hasBody() && !capture_)
                newPage();
            scopes_.push_back({lower(band.dataset), groupRows, ++scopeSerial_});
            if (group.header)
                printBand(*group.header, firstRowHeight(band, level + 1));
            renderRows(band, *groupRows, level + 1);
            setRow(band.dataset, rows[j - 1]);
            if (group.footer)
                printBand(*group.footer);
            for (const DataBand &detail : group.details)
                renderData(detail, band.dataset);
            scopes_.pop_back();
            i = j;
        }
    }

    void printRows(const DataBand &band, const Rows &rows)
    {
        const QString key = lower(band.dataset);
        const int slot = slotOf(key);
        line_ = 0;
        for (const int row : rows) {
            rows_[size_t(slot)] = row;
            ++line_;
            if (band.row) {
                const bool shaded = band.alternateFill.isValid() && line_ % 2 == 0;
                printBand(*band.row, 0, shaded ? band.alternateFill : QColor());
            }
            pageRows_[key].push_back(row); // on the page the row landed on
            for (const DataBand &detail : band.details)
                renderData(detail, band.dataset);
        }
    }

    // Each block is laid out on its own, then the blocks are placed side by side from the same height.
    void renderBlocks(const DataBand &row, const QString &masterDataset)
    {
        if (capture_)
            throw RenderError("side-by-side blocks cannot hold other side-by-side blocks");
        std::vector<std::vector<Captured>> columns;
        double height = 0;
        const double fullWidth = printableWidth();
        for (const DataBand &block : row.blocks) {
            std::vector<Captured> captured;
            capture_ = &captured;
            blockWidth_ = block.width > 0 ? block.width : std::max(0.0, fullWidth - block.x);
            try {
                renderData(block, masterDataset);
            } catch (...) {
                capture_ = nullptr;
                blockWidth_ = 0;
                throw;
            }
            capture_ = nullptr;
            blockWidth_ = 0;
            double total = 0;
            for (const Captured &band : captured)
                total += band.band.height;
            height = std::max(height, total);
            columns.push_back(std::move(captured));
        }
        // The header goes with the blocks: both on this page or both on the next.
        const double needed = height + (row.header ? row.header->height : 0);
        if (cursor_ + needed > bodyBottom() + 0.001 && hasBody())
            newPage();
        if (cursor_ + needed > bodyBottom() + 0.001)
            throw RenderError(QStringLiteral("the side-by-side blocks \"%1\" do not fit on one page")
                                  .arg(row.name)
                                  .toStdString());
        if (row.header)
            printBand(*row.header);
        const double top = cursor_;
        const auto rows = rows_;
        const int line = line_;
        const auto scopes = scopes_;
        const auto pageRows = pageRows_;
        for (size_t i = 0; i < columns.size(); ++i) {
            cursor_ = top;
            for (Captured &band : columns[i]) {
                rows_ = band.rows;
                line_ = band.line;
                scopes_ = band.scopes;
                pageRows_ = band.pageRows;
                place(std::move(band.band), row.blocks[i].x);
            }
        }
        rows_ = rows;
        line_ = line;
        scopes_ = scopes;
        pageRows_ = pageRows;
        cursor_ = top + height;
    }

    // Pagination ---------------------------------------------------------------------------------

    QSizeF pageSize() const
    {
        return section_->orientation == QPageLayout::Landscape ? QSizeF(297, 210) : QSizeF(210, 297);
    }

    double printableWidth() const
    {
        if (blockWidth_ > 0)
            return blockWidth_;
        return pageSize().width() - templ_.margins.left() - templ_.margins.right();
    }

    double footerHeight() const
    {
        double height = 0;
        for (const Band &band : section_->pageFooters)
            height += band.height;
        return height;
    }

    double bodyBottom() const
    {
        return pageSize().height() - templ_.margins.top() - templ_.margins.bottom() - footerHeight();
    }

    bool hasBody() const { return cursor_ > bodyTop_ + 0.001; }

    // The page laid out so far is finished once the next one starts: a sink takes it then.
    void handFinishedPage()
    {
        if (!sink_ || pages_.empty())
            return;
        sink_->addPage(pages_.back());
        pages_.clear();
    }

    void startPage()
    {
        handFinishedPage();
        Page page;
        page.size = pageSize();
        page.items.reserve(itemsOnLastPage_);
        pages_.push_back(std::move(page));
        pageNumber_ = ++pageCount_;
        pageRows_.clear();
        cursor_ = 0;
        for (const Band &band : section_->pageHeaders)
            place(prepare(band, {}), 0, PageItem::Role::PageHeader);
        for (const Band *band : repeated_) {
            PreparedBand header = prepare(*band, {});
            for (PageItem &item : header.items)
                item.repeated = true;
            place(std::move(header));
        }
        bodyTop_ = cursor_;
    }

    void finishPage()
    {
        cursor_ = bodyBottom();
        for (const Band &band : section_->pageFooters)
            place(prepare(band, {}), 0, PageItem::Role::PageFooter);
        itemsOnLastPage_ = pages_.back().items.size();
        if (!sink_)
            pages_.back().items.shrink_to_fit(); // a kept page holds no room to grow
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // Prints a band at the cursor, on a new page when it does not fit with `keepWithNext` below it.
    void printBand(const Band &band, double keepWithNext = 0, const QColor &rowFill = {})
    {
        if (!band.visible.isEmpty() && !isTrue(band.visible.evaluate(*this)))
            return;
        if (capture_) {
            capture_->push_back({prepare(band, rowFill), rows_, line_, scopes_, pageRows_});
            for (const Band &child : band.children)
                printBand(child);
            return;
        }
        PreparedBand prepared = prepare(band, rowFill);
        // A band no page can hold that a rich text makes so tall starts here and goes on.
        const bool breaks = prepared.height > bodyBottom() - bodyTop_ + 0.001 &&
                            breakingRichText(prepared) < prepared.items.size();
        if (!breaks && cursor_ + prepared.height + keepWithNext > bodyBottom() + 0.001 && hasBody()) {
            newPage();
            prepared = prepare(band, rowFill); // page values changed
        }
        if (cursor_ + prepared.height > bodyBottom() + 0.001)
            placeBrokenRichText(prepared);
        else
            place(std::move(prepared));
        for (const Band &child : band.children)
            printBand(child);
    }

    // A band taller than the page because of a rich text: the text goes on over the next pages, cut
    // under a whole line. Other bands taller than the page are placed as they are.
    static size_t breakingRichText(const PreparedBand &prepared)
    {
        size_t index = prepared.items.size();
        for (size_t i = 0; i < prepared.items.size(); ++i)
            if (prepared.items[i].kind == PageItem::Kind::RichText &&
                prepared.items[i].rect.bottom() >= prepared.height - 0.001)
                index = i;
        return index;
    }

    void placeBrokenRichText(PreparedBand &prepared)
    {
        size_t index = breakingRichText(prepared);
        if (index == prepared.items.size()) {
            place(std::move(prepared));
            return;
        }
        const PageItem whole = prepared.items[index];
        const RichTextData data = whole.payload.value<RichTextData>();
        const auto document = richTextDocument(data.html, *whole.style, whole.rect.width());
        const double total = richTextHeightMm(*document);
        PreparedBand part = std::move(prepared);
        double top = whole.rect.top();
        double offset = 0;
        while (true) {
            const double room = std::max(1.0, bodyBottom() - cursor_ - top);
            const bool last = total - offset <= room + 0.001;
            const RichTextCut cut = cutRichText(*document, offset, last ? total - offset : room);
            const double end = last ? total : cut.endMm;
            PageItem &item = part.items[index];
            item.rect.setHeight(end - offset);
            item.text = cut.text;
            item.payload = QVariant::fromValue(RichTextData{data.html, offset});
            part.height = top + item.rect.height();
            for (PageItem &other : part.items)
                if (other.kind == PageItem::Kind::Rect && other.rect.bottom() > part.height)
                    other.rect.setBottom(part.height);
            place(std::move(part));
            if (last)
                return;
            newPage();
            offset = end;
            top = 0;
            part = PreparedBand();
            PageItem next = whole;
            next.rect.moveTop(0);
            part.items.push_back(std::move(next));
            index = 0;
        }
    }

    void place(PreparedBand prepared, double x = 0, PageItem::Role role = PageItem::Role::Body)
    {
        Page &page = pages_.back();
        const QPointF offset(templ_.margins.left() + x, templ_.margins.top() + cursor_);
        const size_t first = page.items.size();
        for (PageItem &item : prepared.items) {
            item.rect.translate(offset);
            item.role = role;
            page.items.push_back(std::move(item));
        }
        for (const auto &[index, object] : prepared.deferred)
            deferred_.push_back({pageNumber_, first + index, object, rows_, line_, scopes_, pageRows_});
        cursor_ += prepared.height;
    }

    PreparedBand prepare(const Band &band, const QColor &rowFill)
    {
        PreparedBand prepared;
        prepared.height = band.height;
        prepared.items.reserve(band.objects.size() + 1);
        const QColor fill = rowFill.isValid() ? rowFill : band.fill;
        if (fill.isValid()) {
            PageItem background;
            background.kind = PageItem::Kind::Rect;
            background.style = fillStyle(fill);
            background.band = band.name;
            prepared.items.push_back(background);
        }
        for (const Object &object : band.objects) {
            try {
                if (!object.visible.isEmpty() && !isTrue(object.visible.evaluate(*this)))
                    continue;
                PageItem item = makeItem(object, band.name);
                if (object.kind == Object::Kind::Text && object.text.readsTotalPages() && !sink_)
                    prepared.deferred.emplace_back(prepared.items.size(), &object);
                prepared.height = std::max(prepared.height, item.rect.bottom());
                prepared.items.push_back(std::move(item));
            } catch (const std::exception &error) {
                throw RenderError(
                    QStringLiteral("%1 (band \"%2\", object \"%3\"): %4")
                        .arg(templ_.name, band.name, object.name, QString::fromUtf8(error.what()))
                        .toStdString());
            }
        }
        if (fill.isValid())
            prepared.items.front().rect = QRectF(0, 0, printableWidth(), prepared.height);
        return prepared;
    }

    PageItem makeItem(const Object &object, const QString &bandName)
    {
        PageItem item;
        item.kind = itemKind(object.kind);
        item.rect = object.rect;
        if (object.toRightEdge)
            item.rect.setWidth(std::max(0.0, printableWidth() - object.rect.x()));
        if (object.right)
            item.rect.moveLeft(printableWidth() - *object.right - item.rect.width());
        item.band = bandName;
        item.style = objectStyle(object);
        switch (object.kind) {
        case Object::Kind::Line:
        case Object::Kind::Rect:
            return item;
        case Object::Kind::Picture:
            item.payload = picture(object);
            return item;
        case Object::Kind::Barcode:
            makeBarcode(object, item);
            return item;
        case Object::Kind::Chart:
            item.payload = QVariant::fromValue(chart(object.chart));
            return item;
        case Object::Kind::RichText:
            makeRichText(object, item);
            return item;
        case Object::Kind::Text:
            break;
        }
        if (countOnly_ && !object.stretch)
            return item;
        for (const Highlight &highlight : object.highlights) {
            if (!isTrue(highlight.when.evaluate(*this)))
                continue;
            ItemStyle &style = item.style.edit();
            if (highlight.fill.isValid())
                style.fill = highlight.fill;
            if (highlight.color.isValid())
                style.color = highlight.color;
            if (highlight.bold)
                style.bold = *highlight.bold;
        }
        item.source = object.text.source();
        if (!object.text.readsTotalPages())
            fillText(item, object);
        if (object.stretch)
            item.rect.setHeight(
                std::max(item.rect.height(), textHeight(*item.style, item.rect.width(), item.text)));
        // Filled after measuring, as a deferred text is, so that a known count lays out alike; a layout
        // that only counts the pages fills them in with a count of 0, for a survey of where texts are.
        if (object.text.readsTotalPages() && sink_)
            fillText(item, object);
        return item;
    }

    // The look of an object's items, one for all of them.
    SharedStyle objectStyle(const Object &object)
    {
        auto found = objectStyles_.find(&object);
        if (found != objectStyles_.end())
            return found.value();
        ItemStyle style;
        style.name = object.style;
        style.family = object.look.family;
        style.size = object.look.size;
        style.bold = object.look.bold;
        style.italic = object.look.italic;
        style.underline = object.look.underline;
        style.color = object.look.color;
        style.fill = object.look.fill;
        style.alignment = object.alignment;
        style.wrap = object.wrap;
        style.border = object.border;
        style.lineWidth = object.lineWidth;
        style.lineColor = object.lineColor;
        style.keepAspect = object.keepAspect;
        return objectStyles_.insert(&object, style).value();
    }

    // The look of a band's background of that colour.
    SharedStyle fillStyle(const QColor &fill)
    {
        for (const SharedStyle &style : fillStyles_)
            if (style->fill == fill)
                return style;
        ItemStyle style;
        style.fill = fill;
        style.lineWidth = 0;
        fillStyles_.emplace_back(style);
        return fillStyles_.back();
    }

    // The printed text, and the value it prints when it prints one alone.
    void fillText(PageItem &item, const Object &object) const
    {
        const Expression *alone = object.text.single();
        if (!alone) {
            item.text = object.text.evaluate(*this, object.format);
            return;
        }
        item.value = alone->evaluate(*this);
        item.text = object.format.format(item.value, locale());
        item.format = object.format.pattern();
    }

    static PageItem::Kind itemKind(Object::Kind kind)
    {
        switch (kind) {
        case Object::Kind::Text:
            return PageItem::Kind::Text;
        case Object::Kind::Line:
            return PageItem::Kind::Line;
        case Object::Kind::Rect:
            return PageItem::Kind::Rect;
        case Object::Kind::Picture:
            return PageItem::Kind::Picture;
        case Object::Kind::Barcode:
            return PageItem::Kind::Barcode;
        case Object::Kind::Chart:
            return PageItem::Kind::Chart;
        case Object::Kind::RichText:
            return PageItem::Kind::RichText;
        }
        return PageItem::Kind::Text;
    }

    // A file that cannot be read, or bytes that are no picture, stop the report; a Null field is no picture.
    QImage picture(const Object &object)
    {
        if (!object.file.isEmpty()) {
            auto found = pictures_.find(object.file);
            if (found == pictures_.end())
                found = pictures_.insert(object.file, loadPicture(object.file));
            if (found.value().isNull())
                throw RenderError(QStringLiteral("A imagem \"%1\" não foi encontrada ou não pôde ser lida.")
                                      .arg(object.file)
                                      .toStdString());
            return found.value();
        }
        const db::Value value = object.picture.evaluate(*this);
        if (value.isNull())
            return {};
        QImage image = pictureFromBytes(value.toBytes());
        if (image.isNull())
            throw RenderError(QStringLiteral("O campo %1 não contém uma imagem que possa ser lida.")
                                  .arg(object.picture.text())
                                  .toStdString());
        return image;
    }

    void makeBarcode(const Object &object, PageItem &item)
    {
        QString text = object.text.evaluate(*this, object.format);
        if (object.digitsOnly)
            text.removeIf([](QChar c) { return !c.isDigit(); });
        try {
            BarcodeData data = encodeBarcode(object.symbology, text);
            data.humanReadable = object.humanReadable;
            item.text = data.text;
            item.payload = QVariant::fromValue(std::move(data));
        } catch (const BarcodeError &error) {
            throw RenderError(QStringLiteral("Código de barras de %1: %2")
                                  .arg(object.text.source(), QString::fromUtf8(error.what()))
                                  .toStdString());
        }
    }

    void makeRichText(const Object &object, PageItem &item)
    {
        const QString html = object.html.evaluate(*this, object.format, &escapeHtml);
        const auto document = richTextDocument(html, *item.style, item.rect.width());
        item.text = document->toPlainText();
        item.payload = QVariant::fromValue(RichTextData{html, 0});
        if (object.stretch)
            item.rect.setHeight(std::max(item.rect.height(), richTextHeightMm(*document)));
    }

    // One point per row the chart's dataset is printing (all of its rows outside any band of it).
    ChartData chart(const ChartDefinition &definition)
    {
        ChartData data;
        data.type = definition.type == "bars" ? ChartData::Type::Bars : ChartData::Type::Pie;
        data.marks = definition.marks == "percent" ? ChartData::Marks::Percent
                     : definition.marks == "value" ? ChartData::Marks::Value
                                                   : ChartData::Marks::None;
        data.legend = definition.legend;
        data.title = definition.title;
        const QString key = lower(definition.dataset);
        const BoundRows &dataset = bound(definition.dataset);
        const Rows *rows = &allRows(key, dataset);
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
            if (it->dataset == key) {
                rows = it->rows.get();
                break;
            }
        const int slot = slotOf(key);
        const int saved = rows_[size_t(slot)];
        std::vector<db::Value> values;
        for (const int row : *rows) {
            rows_[size_t(slot)] = row;
            ChartPoint point;
            point.label = definition.label.isEmpty()
                              ? QString()
                              : displayText(definition.label.evaluate(*this), locale());
            const db::Value value = definition.value.evaluate(*this);
            point.value = value.isNull() ? 0.0 : value.toDouble();
            point.colour = definition.colour.isEmpty() ? chartPaletteColour(data.points.size())
                                                       : pointColour(definition.colour.evaluate(*this));
            data.points.push_back(point);
            values.push_back(value);
        }
        rows_[size_t(slot)] = saved;
        const double total = data.total();
        for (size_t i = 0; i < data.points.size(); ++i) {
            ChartPoint &point = data.points[i];
            if (data.marks == ChartData::Marks::Percent)
                point.mark = locale().toString(total > 0 ? point.value * 100 / total : 0.0, 'f', 2) + '%';
            else if (data.marks == ChartData::Marks::Value)
                point.mark = displayText(values[i], locale());
        }
        if (definition.sort != "none") {
            const bool ascending = definition.sort == "ascending";
            std::stable_sort(data.points.begin(), data.points.end(),
                             [ascending](const ChartPoint &a, const ChartPoint &b) {
                                 return ascending ? a.value < b.value : a.value > b.value;
                             });
        }
        return data;
    }

    // A colour name or number of the data; none (or one that is not a colour) is the window colour.
    static QColor pointColour(const db::Value &value)
    {
        QString text;
        if (value.type() == db::Type::Integer)
            text = QString::number(value.toDouble(), 'f', 0);
        else if (!value.isNull())
            text = value.toString();
        const QColor colour = colors::colourFromText(text);
        return colour.isValid() ? colour : colors::colourFromText(QStringLiteral("clWindow"));
    }

    double textHeight(const ItemStyle &style, double width, const QString &text) const
    {
        if (text.isEmpty())
            return 0;
        const MeasureKey cacheKey{style.family, style.size, style.bold, style.italic, width, text};
        if (const auto cached = measured_.find(cacheKey); cached != measured_.end())
            return cached.value();
        const double height =
            wrappedTextBounds(layoutMetrics(style), width, text).height() / kLayoutDotsPerMm + kTextPadding;
        measured_.insert(cacheKey, height);
        return height;
    }

    void secondPass()
    {
        totalPages_ = pageCount_;
        for (const Deferred &item : deferred_) {
            pageNumber_ = item.page;
            rows_ = item.rows;
            line_ = item.line;
            scopes_ = item.scopes;
            pageRows_ = item.pageRows;
            fillText(pages_[size_t(item.page - 1)].items[item.item], *item.object);
        }
    }

    const Template &templ_;
    RenderOptions options_;
    QHash<QString, BoundRows> datasets_;
    QHash<QString, QString> variables_;

    const Section *section_ = nullptr;
    PageSink *sink_ = nullptr;
    bool totalKnown_ = false;
    bool countOnly_ = false;
    std::vector<Page> pages_; // with a sink, only the page being laid out
    int pageCount_ = 0;
    size_t itemsOnLastPage_ = 0; // room a new page starts with, as pages are much alike
    int pageNumber_ = 0;
    int totalPages_ = 0;
    double cursor_ = 0;
    double bodyTop_ = 0;
    int line_ = 0;
    mutable std::vector<int> rows_;
    mutable QHash<QString, int> slots_;
    mutable QHash<const Node *, FieldBinding> fieldBindings_;
    mutable QHash<MeasureKey, double> measured_;
    std::vector<Scope> scopes_;
    mutable QHash<QString, Rows> pageRows_;
    qint64 scopeSerial_ = 0;
    mutable QHash<AggregateKey, db::Value> aggregates_;
    mutable QHash<QString, Rows> allRows_;
    QHash<QString, QHash<QString, Rows>> indexes_;
    std::vector<const Band *> repeated_;
    std::vector<Deferred> deferred_;
    std::vector<Captured> *capture_ = nullptr; // the block being laid out, when not null
    double blockWidth_ = 0;
    QHash<QString, QImage> pictures_;
    QHash<const Object *, SharedStyle> objectStyles_;
    std::vector<SharedStyle> fillStyles_;
};

} // namespace

namespace {

bool readsTotalPages(const std::vector<Band> &bands);

bool readsTotalPages(const Band &band)
{
    for (const Object &object : band.objects)
        if (object.kind == Object::Kind::Text && object.text.readsTotalPages())
            return true;
    return readsTotalPages(band.children);
}

bool readsTotalPages(const std::vector<Band> &bands)
{
    return std::any_of(bands.begin(), bands.end(), [](const Band &band) { return readsTotalPages(band); });
}

bool readsTotalPages(const DataBand &data)
{
    for (const auto *band : {&data.header, &data.row, &data.footer})
        if (*band && readsTotalPages(**band))
            return true;
    for (const Group &group : data.groups)
        for (const auto *band : {&group.header, &group.footer})
            if (*band && readsTotalPages(**band))
                return true;
    const auto any = [](const std::vector<DataBand> &list) {
        return std::any_of(list.begin(), list.end(), [](const DataBand &d) { return readsTotalPages(d); });
    };
    return any(data.details) || any(data.blocks) ||
           std::any_of(data.groups.begin(), data.groups.end(),
                       [&](const Group &g) { return any(g.details); });
}

bool readsTotalPages(const Template &templ)
{
    for (const Section &section : templ.sections) {
        if (readsTotalPages(section.titles) || readsTotalPages(section.pageHeaders) ||
            readsTotalPages(section.pageFooters) || readsTotalPages(section.summaries))
            return true;
        for (const DataBand &data : section.data)
            if (readsTotalPages(data))
                return true;
    }
    return false;
}

// Counts the pages of a first layout, shows them to the survey, and drops them.
class PageCounter final : public PageSink
{
public:
    explicit PageCounter(PageSink *survey) : survey_(survey) {}
    void addPage(const Page &page) override
    {
        ++count;
        if (survey_)
            survey_->addPage(page);
    }
    int count = 0;

private:
    PageSink *survey_;
};

} // namespace

void renderPages(const Template &templ, const DatasetBindings &datasets, const Variables &variables,
                 const RenderOptions &options, PageSink &sink, PageSink *survey)
{
    checkFields(templ, datasets);
    try {
        std::optional<int> totalPages;
        const bool counts = readsTotalPages(templ);
        if (counts || survey) {
            PageCounter counter(survey);
            Renderer(templ, datasets, variables, options, &counter, {}, !survey).run();
            if (counts)
                totalPages = counter.count;
        }
        Renderer(templ, datasets, variables, options, &sink, totalPages).run();
    } catch (const ExpressionError &error) {
        throw RenderError(error.what());
    }
}

Document render(const Template &templ, const DatasetBindings &datasets, const Variables &variables,
                const RenderOptions &options)
{
    checkFields(templ, datasets);
    try {
        return Renderer(templ, datasets, variables, options).run();
    } catch (const ExpressionError &error) {
        throw RenderError(error.what());
    }
}

} // namespace report
