#include "platform/report/Page.h"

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
    const ItemStyle &s = item.style;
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

} // namespace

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
                if (item.style.fill.isValid())
                    out += " fill=" + colourName(item.style.fill);
                break;
            }
            out += '\n';
        }
    }
    return out;
}

} // namespace report
