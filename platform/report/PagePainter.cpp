#include "platform/report/PagePainter.h"

#include <QFont>
#include <QPainter>

namespace report {
namespace {

constexpr double kTextPadding = 0.5; // mm, as the renderer measures

QRectF toDevice(const QRectF &rect, double dotsPerMm)
{
    return {rect.x() * dotsPerMm, rect.y() * dotsPerMm, rect.width() * dotsPerMm, rect.height() * dotsPerMm};
}

QPen pen(const ItemStyle &style, double dotsPerMm)
{
    QPen result(style.lineColor);
    result.setWidthF(std::max(0.0, style.lineWidth) * dotsPerMm);
    return result;
}

void paintText(QPainter &painter, const PageItem &item, double dotsPerMm)
{
    const ItemStyle &style = item.style;
    const QRectF box = toDevice(item.rect, dotsPerMm);
    if (style.fill.isValid())
        painter.fillRect(box, style.fill);
    if (style.border) {
        painter.setPen(pen(style, dotsPerMm));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    if (item.text.isEmpty())
        return;
    QFont font(style.family);
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    painter.setPen(style.color);
    const double padding = kTextPadding * dotsPerMm;
    const QRectF inner = box.adjusted(padding, 0, -padding, 0);
    int flags = int(style.alignment);
    if (style.wrap)
        flags |= Qt::TextWordWrap;
    // A wrapped text taller than its box (a stretched one) starts at the top.
    if (style.wrap && (style.alignment & Qt::AlignVCenter) &&
        painter.boundingRect(inner, flags, item.text).height() > inner.height())
        flags = (flags & ~int(Qt::AlignVCenter)) | Qt::AlignTop;
    painter.drawText(inner, flags, item.text);
}

} // namespace

void paintPage(QPainter &painter, const Page &page, double dotsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            paintText(painter, item, dotsPerMm);
            break;
        case PageItem::Kind::Line: {
            painter.setPen(pen(item.style, dotsPerMm));
            const QRectF box = toDevice(item.rect, dotsPerMm);
            painter.drawLine(box.topLeft(), box.bottomRight());
            break;
        }
        case PageItem::Kind::Rect: {
            const QRectF box = toDevice(item.rect, dotsPerMm);
            if (item.style.lineWidth > 0)
                painter.setPen(pen(item.style, dotsPerMm));
            else
                painter.setPen(Qt::NoPen);
            painter.setBrush(item.style.fill.isValid() ? QBrush(item.style.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(box);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace report
