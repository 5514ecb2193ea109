#include "platform/report/Objects.h"

#include "platform/report/PagePainter.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>
#include <numbers>
#include <zint.h>

namespace report {
namespace {

constexpr double kLayoutDpi = 720;
constexpr double kPxPerMm = kRichTextPxPerMm;

struct Symbology
{
    const char *name;
    int zint;
    const char *title;
};

const Symbology kSymbologies[] = {
    {"i2of5", BARCODE_C25INTER, "Interleaved 2 of 5"},
    {"code128", BARCODE_CODE128, "Code 128"},
};

class ZintSymbol
{
public:
    ZintSymbol() : symbol_(ZBarcode_Create()) {}
    ~ZintSymbol() { ZBarcode_Delete(symbol_); }
    ZintSymbol(const ZintSymbol &) = delete;
    ZintSymbol &operator=(const ZintSymbol &) = delete;
    zint_symbol *operator->() const { return symbol_; }
    zint_symbol *get() const { return symbol_; }

private:
    zint_symbol *symbol_;
};

QImage layoutDevice()
{
    QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = int(kLayoutDpi / 0.0254 + 0.5);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

QFont scaledFont(const ItemStyle &style, double pointSize)
{
    ItemStyle copy = style;
    copy.size = pointSize;
    return itemFont(copy);
}

} // namespace

BarcodeData encodeBarcode(const QString &symbology, const QString &text)
{
    const Symbology *found = nullptr;
    for (const Symbology &s : kSymbologies)
        if (symbology.compare(s.name, Qt::CaseInsensitive) == 0)
            found = &s;
    if (!found)
        throw BarcodeError(
            QStringLiteral("Tipo de código de barras desconhecido: \"%1\".").arg(symbology).toStdString());
    BarcodeData data;
    data.symbology = QString::fromLatin1(found->name);
    data.text = text;
    if (found->zint == BARCODE_C25INTER && text.size() % 2 == 1)
        data.text.prepend('0');
    const QByteArray bytes = data.text.toUtf8();
    ZintSymbol symbol;
    symbol->symbology = found->zint;
    symbol->show_hrt = 0;
    symbol->input_mode = UNICODE_MODE;
    const int status =
        text.isEmpty() ? ZINT_ERROR_INVALID_DATA
                       : ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.data()),
                                         int(bytes.size()));
    if (status >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        throw BarcodeError(
            QStringLiteral("O texto \"%1\" não pode ser codificado em %2 (%3).")
                .arg(text, QString::fromLatin1(found->title),
                     text.isEmpty() ? QStringLiteral("texto vazio") : QString::fromLatin1(symbol->errtxt))
                .toStdString());
    data.size = QSizeF(symbol->vector->width, symbol->vector->height);
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next)
        data.bars.emplace_back(rect->x, rect->y, rect->width, rect->height);
    return data;
}

QImage loadPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return pictureFromBytes(file.readAll());
}

QImage pictureFromBytes(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

QString escapeHtml(const QString &text)
{
    return text.toHtmlEscaped().replace('\n', QStringLiteral("<br/>"));
}

std::unique_ptr<QTextDocument> richTextDocument(const QString &html, const ItemStyle &style, double widthMm)
{
    static const QImage device = layoutDevice();
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(const_cast<QImage *>(&device));
    document->setDefaultFont(itemFont(style));
    document->setDocumentMargin(0); // the layout would scale it as screen pixels; padding is added here
    document->setHtml(html);
    document->setTextWidth(std::max(1.0, (widthMm - 2 * kTextPadding) * kPxPerMm));
    return document;
}

double richTextHeightMm(const QTextDocument &document)
{
    return document.size().height() / kPxPerMm + 2 * kTextPadding;
}

RichTextCut cutRichText(const QTextDocument &document, double fromMm, double roomMm)
{
    RichTextCut cut;
    QStringList lines;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *text = block.layout();
        const double top = layout->blockBoundingRect(block).top();
        for (int i = 0; text && i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const double bottom = kTextPadding + (top + line.y() + line.height()) / kPxPerMm;
            if (bottom <= fromMm + 0.001)
                continue;
            if (bottom > fromMm + roomMm + 0.001)
                break;
            cut.endMm = bottom;
            lines << block.text().mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    if (cut.endMm <= fromMm)
        cut.endMm = fromMm + roomMm;
    cut.text = lines.join('\n');
    return cut;
}

void paintPicture(QPainter &painter, const PageItem &item, const QRectF &box)
{
    const QImage image = item.payload.value<QImage>();
    if (image.isNull())
        return;
    QRectF target = box;
    if (item.style.keepAspect) { // keep the picture's proportions, centred in its box
        const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), size);
        target.moveCenter(box.center());
    }
    painter.drawImage(target, image);
}

void paintBarcode(QPainter &painter, const PageItem &item, const QRectF &box)
{
    const BarcodeData data = item.payload.value<BarcodeData>();
    if (data.size.isEmpty())
        return;
    QRectF bars = box;
    QFont font;
    if (data.humanReadable) {
        font = scaledFont(item.style, item.style.size);
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        bars.setBottom(box.bottom() - metrics.height());
        painter.setPen(Qt::black);
        painter.drawText(QRectF(box.left(), bars.bottom(), box.width(), metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, data.text);
    }
    const double sx = bars.width() / data.size.width();
    const double sy = bars.height() / data.size.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &bar : data.bars)
        painter.drawRect(QRectF(bars.left() + bar.x() * sx, bars.top() + bar.y() * sy, bar.width() * sx,
                                bar.height() * sy));
}

namespace {

void drawMark(QPainter &painter, const QPointF &at, const QString &text, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double width = metrics.horizontalAdvance(text);
    double x = at.x();
    if (alignment & Qt::AlignHCenter)
        x -= width / 2;
    else if (alignment & Qt::AlignRight)
        x -= width;
    painter.drawText(QPointF(x, at.y() + metrics.ascent() / 2 - metrics.descent() / 2), text);
}

void paintPie(QPainter &painter, const ChartData &chart, QRectF area, double dotsPerMm)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QPen outline(QColor(96, 96, 96), 0.15 * dotsPerMm);
    if (chart.legend && !chart.points.empty()) {
        const double line = metrics.height() * 1.2;
        const double swatch = metrics.height() * 0.7;
        double legendWidth = 0;
        for (const ChartPoint &point : chart.points)
            legendWidth = std::max(legendWidth, metrics.horizontalAdvance(point.label));
        legendWidth = std::min(legendWidth + swatch * 2, area.width() * 0.5);
        double y = area.center().y() - line * double(chart.points.size()) / 2;
        for (const ChartPoint &point : chart.points) {
            painter.setPen(outline);
            painter.setBrush(point.colour);
            painter.drawRect(QRectF(area.left(), y + (line - swatch) / 2, swatch, swatch));
            painter.setPen(Qt::black);
            const QRectF labelBox(area.left() + swatch * 1.5, y, legendWidth - swatch * 1.5, line);
            painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(point.label, Qt::ElideRight, labelBox.width()));
            y += line;
        }
        area.setLeft(area.left() + legendWidth + swatch);
    }
    const double total = chart.total();
    if (total <= 0)
        return;
    const double markRoom = chart.marks == ChartData::Marks::None ? 0.0 : metrics.height() * 1.5;
    const double diameter = std::max(0.0, std::min(area.width(), area.height()) - 2 * markRoom);
    QRectF pie(0, 0, diameter, diameter);
    pie.moveCenter(area.center());
    double start = 90.0; // degrees, counter-clockwise from three o'clock; slices run clockwise from noon
    for (const ChartPoint &point : chart.points) {
        if (point.value <= 0)
            continue;
        const double span = 360.0 * point.value / total;
        painter.setPen(outline);
        painter.setBrush(point.colour);
        painter.drawPie(pie, int(std::lround(start * 16)), -int(std::lround(span * 16)));
        if (chart.marks != ChartData::Marks::None) {
            const double middle = (start - span / 2) * std::numbers::pi / 180;
            const double radius = diameter / 2 + markRoom / 2;
            const QPointF at(pie.center().x() + radius * std::cos(middle),
                             pie.center().y() - radius * std::sin(middle));
            painter.setPen(Qt::black);
            drawMark(painter, at, point.mark, Qt::AlignHCenter);
        }
        start -= span;
    }
}

void paintBars(QPainter &painter, const ChartData &chart, const QRectF &area, double dotsPerMm)
{
    if (chart.points.empty())
        return;
    const QFontMetricsF metrics(painter.font(), painter.device());
    double maximum = 0;
    double markWidth = 0;
    for (const ChartPoint &point : chart.points) {
        maximum = std::max(maximum, point.value);
        if (chart.marks != ChartData::Marks::None)
            markWidth = std::max(markWidth, metrics.horizontalAdvance(point.mark));
    }
    const double slot = area.height() / double(chart.points.size());
    const double gap = markWidth > 0 ? metrics.averageCharWidth() : 0;
    const double room = std::max(0.0, area.width() - markWidth - gap);
    const QPen outline(QColor(96, 96, 96), 0.15 * dotsPerMm);
    double y = area.top();
    for (const ChartPoint &point : chart.points) {
        const double length = maximum > 0 ? room * std::max(0.0, point.value) / maximum : 0;
        const QRectF bar(area.left(), y + slot * 0.15, length, slot * 0.7);
        painter.setPen(outline);
        painter.setBrush(point.colour);
        painter.drawRect(bar);
        if (markWidth > 0) {
            painter.setPen(Qt::black);
            drawMark(painter, QPointF(bar.right() + gap, bar.center().y()), point.mark, Qt::AlignLeft);
        }
        y += slot;
    }
}

} // namespace

void paintChart(QPainter &painter, const PageItem &item, const QRectF &box, double dotsPerMm)
{
    const ChartData chart = item.payload.value<ChartData>();
    painter.setFont(scaledFont(item.style, item.style.size));
    QRectF area = box.adjusted(kTextPadding * dotsPerMm, kTextPadding * dotsPerMm, -kTextPadding * dotsPerMm,
                               -kTextPadding * dotsPerMm);
    if (!chart.title.isEmpty()) {
        const QFontMetricsF metrics(painter.font(), painter.device());
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), area.top(), area.width(), metrics.height()),
                         Qt::AlignHCenter | Qt::AlignVCenter, chart.title);
        area.setTop(area.top() + metrics.height() * 1.3);
    }
    if (chart.type == ChartData::Type::Pie)
        paintPie(painter, chart, area, dotsPerMm);
    else
        paintBars(painter, chart, area, dotsPerMm);
}

void paintRichText(QPainter &painter, const PageItem &item, const QRectF &box, double dotsPerMm)
{
    if (item.style.fill.isValid())
        painter.fillRect(box, item.style.fill);
    const RichTextData data = item.payload.value<RichTextData>();
    const auto document = richTextDocument(data.html, item.style, item.rect.width());
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.translate(box.topLeft() + QPointF(kTextPadding, kTextPadding - data.offset) * dotsPerMm);
    const double scale = dotsPerMm / kPxPerMm;
    painter.scale(scale, scale);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, item.style.color);
    context.clip =
        QRectF(0, (data.offset - kTextPadding) * kPxPerMm, box.width() / scale, box.height() / scale);
    document->documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace report
