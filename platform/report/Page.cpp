#include "platform/report/Page.h"

#include <QImage>

namespace report {
namespace {

QString mm(double value)
{
    return QString::number(value, 'f', 1);
}

QString geometry(const QRectF &rect)
{
    return mm(rect.x()) + ' ' + mm(rect.y()) + ' ' + mm(rect.width()) + ' ' + mm(rect.height());
}

QString quoted(const QString &text)
{
    QString escaped = text;
    escaped.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return '"' + escaped + '"';
}

QString colourName(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

QString textLine(const PageItem &item)
{
    QString line = QStringLiteral("  text %1 %2").arg(geometry(item.rect), quoted(item.text));
    const ItemStyle &s = *item.style;
    if (!s.name.isEmpty())
        line += " style=" + s.name;
    if (s.bold)
        line += " bold";
    if (s.color != Qt::black)
        line += " color=" + colourName(s.color);
    if (s.fill.isValid())
        line += " fill=" + colourName(s.fill);
    if (s.alignment & Qt::AlignRight)
        line += " right";
    else if (s.alignment & Qt::AlignHCenter)
        line += " center";
    return line;
}

QString pointLine(const ChartPoint &point)
{
    return QStringLiteral("    point %1 %2 %3 %4")
        .arg(quoted(point.label), QString::number(point.value, 'g', 15), colourName(point.colour),
             quoted(point.mark));
}

QString chartLines(const PageItem &item)
{
    const ChartData chart = item.payload.value<ChartData>();
    QString out = "  chart " + geometry(item.rect) +
                  (chart.type == ChartData::Type::Pie ? QStringLiteral(" pie") : QStringLiteral(" bars"));
    if (chart.legend)
        out += " legend";
    if (!chart.title.isEmpty())
        out += ' ' + quoted(chart.title);
    for (const ChartPoint &point : chart.points)
        out += '\n' + pointLine(point);
    return out;
}

} // namespace

SharedStyle::SharedStyle()
{
    static const auto plain = std::make_shared<ItemStyle>();
    style_ = plain;
}

ItemStyle &SharedStyle::edit()
{
    if (style_.use_count() > 1)
        style_ = std::make_shared<ItemStyle>(*style_);
    return *style_;
}

double ChartData::total() const
{
    double sum = 0;
    for (const ChartPoint &point : points)
        sum += std::max(0.0, point.value);
    return sum;
}

QString dumpDocument(const Document &document)
{
    QString out;
    const int count = int(document.pages.size());
    for (int i = 0; i < count; ++i) {
        const Page &page = document.pages[i];
        out += QStringLiteral("page %1/%2 %3x%4\n")
                   .arg(i + 1)
                   .arg(count)
                   .arg(mm(page.size.width()), mm(page.size.height()));
        for (const PageItem &item : page.items) {
            switch (item.kind) {
            case PageItem::Kind::Text:
                out += textLine(item);
                break;
            case PageItem::Kind::Line:
                out += "  line " + geometry(item.rect);
                break;
            case PageItem::Kind::Rect:
                out += "  rect " + geometry(item.rect);
                if (item.style->fill.isValid())
                    out += " fill=" + colourName(item.style->fill);
                break;
            case PageItem::Kind::Picture: {
                const QImage image = item.payload.value<QImage>();
                out += "  picture " + geometry(item.rect) +
                       (image.isNull() ? QStringLiteral(" empty")
                                       : QStringLiteral(" %1x%2").arg(image.width()).arg(image.height()));
                break;
            }
            case PageItem::Kind::Barcode:
                out += "  barcode " + geometry(item.rect) + ' ' +
                       item.payload.value<BarcodeData>().symbology + ' ' + quoted(item.text);
                break;
            case PageItem::Kind::Chart:
                out += chartLines(item);
                break;
            case PageItem::Kind::RichText:
                out += "  richtext " + geometry(item.rect) + ' ' + quoted(item.text);
                break;
            }
            out += '\n';
        }
    }
    return out;
}

} // namespace report
