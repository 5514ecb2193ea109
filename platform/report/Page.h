#pragma once

#include "db/Value.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

// The look a printed item keeps from its template object.
struct ItemStyle
{
    QString name; // the template's style name, for the dump
    QString family;
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor fill;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    bool border = false;
    double lineWidth = 0.2; // mm
    QColor lineColor = Qt::black;
    bool keepAspect = true; // pictures
};

// An item's look, shared by the items printed alike: a copy shares it, edit() gives the item a look of its
// own first.
class SharedStyle
{
public:
    SharedStyle(); // the default look
    SharedStyle(ItemStyle style) : style_(std::make_shared<ItemStyle>(std::move(style))) {}

    const ItemStyle &operator*() const { return *style_; }
    const ItemStyle *operator->() const { return style_.get(); }
    ItemStyle &edit();

private:
    std::shared_ptr<ItemStyle> style_;
};

// A chart's data as printed: points in the template's order, values as numbers.
struct ChartPoint
{
    QString label;
    double value = 0;
    QColor colour;
    QString mark; // printed beside the point: "12,35%", "1.234,56" or empty
};

struct ChartData
{
    enum class Type { Pie, Bars };
    enum class Marks { None, Percent, Value };
    Type type = Type::Pie;
    Marks marks = Marks::None;
    bool legend = false; // on the left
    QString title;
    std::vector<ChartPoint> points;
    double total() const; // of the positive values, which are the ones drawn
};

// A bar code drawn from its encoded modules: bars in symbol units over a symbol of `size` units.
struct BarcodeData
{
    QString symbology; // "i2of5", "code128"...
    QString text;      // the text encoded
    QSizeF size;
    std::vector<QRectF> bars;
    bool humanReadable = false;
};

// A rich text's merged HTML; a text that runs over several pages prints a part on each, `offset` mm
// into the laid-out text.
struct RichTextData
{
    QString html;
    double offset = 0;
};

// One positioned primitive of a finished page. Positions in millimetres from the page's top left.
// Exporters switch on the kind. Pictures carry a QImage in `payload`, bar codes a BarcodeData, charts a
// ChartData and rich texts a RichTextData; `text` holds a rich text's plain text (of the part on this page)
// and a bar code's encoded text.
struct PageItem
{
    enum class Kind { Text, Line, Rect, Picture, Barcode, Chart, RichText };
    enum class Role { Body, PageHeader, PageFooter }; // what its band printed as
    Kind kind = Kind::Text;
    Role role = Role::Body;
    bool repeated = false; // a data header printed again at the top of a new page
    QRectF rect;
    QString text;
    SharedStyle style;
    QString source; // the field or expression the text came from; empty for fixed text
    QString band;   // the name of the template band that printed it
    QVariant payload;
    // A text that prints one value alone (a field, an aggregate, an expression) keeps it with the pattern
    // it was printed with, for exporters that write typed cells; Null for fixed and joined texts.
    db::Value value;
    QString format;
};

struct Page
{
    QSizeF size{210, 297}; // mm
    std::vector<PageItem> items;
};

// Takes finished pages one at a time, in order.
class PageSink
{
public:
    virtual ~PageSink() = default;
    virtual void addPage(const Page &page) = 0;
};

// The rendered report: what preview, print and every exporter consume.
struct Document
{
    QString title;
    std::vector<Page> pages;
};

// Plain-text layout of the pages, one item per line, for tests and for checking templates.
QString dumpDocument(const Document &document);

} // namespace report
