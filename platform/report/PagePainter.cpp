#include "platform/report/PagePainter.h"

#include "platform/report/Barcode.h"
#include "platform/report/Chart.h"
#include "platform/report/Picture.h"
#include "platform/report/RichText.h"
#include "platform/report/TextMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <cmath>
#include <optional>

namespace report {
namespace {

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

// Keeps the painter's font and its metrics while consecutive items share a look.
class FontState
{
public:
    explicit FontState(QPainter &painter) : painter_(painter) {}

    const QFontMetricsF &use(const ItemStyle &style)
    {
        if (!metrics_ || style.family != family_ || style.size != size_ || style.bold != bold_ ||
            style.italic != italic_ || style.underline != underline_) {
            family_ = style.family;
            size_ = style.size;
            bold_ = style.bold;
            italic_ = style.italic;
            underline_ = style.underline;
            const QFont font = itemFont(style);
            painter_.setFont(font);
            metrics_.emplace(font, painter_.device());
            raw_ = QRawFont::fromFont(font);
            if (raw_.isValid())
                raw_.setPixelSize(style.size * painter_.device()->logicalDpiY() / 72.0);
        }
        return *metrics_;
    }

    // The text as glyphs of the font itself, laid out by advances alone; empty when a character needs
    // another font or shaping (marks, ligatures of scripts other than Latin), which drawText handles.
    std::optional<QGlyphRun> simpleRun(const QString &text) const
    {
        if (!raw_.isValid())
            return std::nullopt;
        for (const QChar c : text)
            if (c.unicode() >= 0x0370 || c.category() == QChar::Mark_NonSpacing)
                return std::nullopt;
        const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
        if (glyphs.size() != text.size() || glyphs.contains(0))
            return std::nullopt;
        const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
        QList<QPointF> positions;
        positions.reserve(advances.size());
        QPointF pen;
        for (const QPointF &advance : advances) {
            positions << pen;
            pen += advance;
        }
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        run.setBoundingRect(QRectF(0, 0, pen.x(), 0));
        return run;
    }

    // Another drawing changed the painter's font.
    void reset() { metrics_.reset(); }

private:
    QPainter &painter_;
    std::optional<QFontMetricsF> metrics_;
    QRawFont raw_;
    QString family_;
    double size_ = 0;
    bool bold_ = false, italic_ = false, underline_ = false;
};

void paintText(QPainter &painter, FontState &fonts, const PageItem &item, double dotsPerMm)
{
    const ItemStyle &style = *item.style;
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
    const QFontMetricsF &metrics = fonts.use(style);
    painter.setPen(style.color);
    const double padding = kTextPadding * dotsPerMm;
    const QRectF inner = box.adjusted(padding, 0, -padding, 0);
    if (!item.text.contains('\n')) {
        // One line: placed from the metrics, which spares the layout of a formatted text.
        const std::optional<QGlyphRun> run = style.underline ? std::nullopt : fonts.simpleRun(item.text);
        const double width = run ? run->boundingRect().width() : metrics.horizontalAdvance(item.text);
        if (!style.wrap || width <= inner.width()) {
            double x = inner.left();
            if (style.alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
                const double free = inner.width() - width;
                x += (style.alignment & Qt::AlignRight) ? free : free / 2;
            }
            double y = inner.top() + metrics.ascent();
            if (style.alignment & Qt::AlignVCenter)
                y = inner.center().y() - metrics.height() / 2 + metrics.ascent();
            else if (style.alignment & Qt::AlignBottom)
                y = inner.bottom() - metrics.descent();
            if (run)
                painter.drawGlyphRun(QPointF(x, y), *run);
            else
                painter.drawText(QPointF(x, y), item.text);
            return;
        }
    }
    int flags = int(style.alignment) | Qt::TextWordWrap;
    // A wrapped text taller than its box (a stretched one) starts at the top.
    if ((style.alignment & Qt::AlignVCenter) &&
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
    FontState fonts(painter);
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            paintText(painter, fonts, item, dotsPerMm);
            break;
        case PageItem::Kind::Line: {
            painter.setPen(pen(*item.style, dotsPerMm));
            const QRectF box = toDevice(item.rect, dotsPerMm);
            painter.drawLine(box.topLeft(), box.bottomRight());
            break;
        }
        case PageItem::Kind::Rect: {
            const QRectF box = toDevice(item.rect, dotsPerMm);
            if (item.style->lineWidth > 0)
                painter.setPen(pen(*item.style, dotsPerMm));
            else
                painter.setPen(Qt::NoPen);
            painter.setBrush(item.style->fill.isValid() ? QBrush(item.style->fill) : QBrush(Qt::NoBrush));
            painter.drawRect(box);
            break;
        }
        case PageItem::Kind::Picture:
            paintPicture(painter, item, toDevice(item.rect, dotsPerMm));
            break;
        case PageItem::Kind::Barcode:
            paintBarcode(painter, item, toDevice(item.rect, dotsPerMm));
            break;
        case PageItem::Kind::Chart:
            paintChart(painter, item, toDevice(item.rect, dotsPerMm), dotsPerMm);
            fonts.reset();
            break;
        case PageItem::Kind::RichText:
            paintRichText(painter, item, toDevice(item.rect, dotsPerMm), dotsPerMm);
            fonts.reset();
            break;
        }
    }
    painter.restore();
}

QImage paintItem(const PageItem &item, double dotsPerMm)
{
    const QSize size(std::max(1, int(std::ceil(item.rect.width() * dotsPerMm))),
                     std::max(1, int(std::ceil(item.rect.height() * dotsPerMm))));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = int(dotsPerMm * 1000 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    Page alone;
    alone.size = item.rect.size();
    alone.items.push_back(item);
    alone.items.back().rect.moveTopLeft(QPointF(0, 0));
    QPainter painter(&image);
    paintPage(painter, alone, dotsPerMm);
    return image;
}

} // namespace report
