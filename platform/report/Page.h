#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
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
};

// One positioned primitive of a finished page. Positions in millimetres from the page's top left.
// Exporters switch on the kind; later kinds (pictures, barcodes, charts, rich text) carry their data
// in `payload`.
struct PageItem
{
    enum class Kind { Text, Line, Rect };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    ItemStyle style;
    QString source; // the field or expression the text came from; empty for fixed text
    QString band;   // the name of the template band that printed it
    QVariant payload;
};

struct Page
{
    QSizeF size{210, 297}; // mm
    std::vector<PageItem> items;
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
