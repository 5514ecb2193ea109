#include "platform/report/Chart.h"

#include "platform/report/TextMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <numbers>

namespace report {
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

// Makes the painter's font smaller when `count` lines of `spacing` times its height do not fit in
// `height`, so that many points stay inside the chart's box.
void fitLines(QPainter &painter, size_t count, double spacing, double height)
{
    const double needed = QFontMetricsF(painter.font(), painter.device()).height() * spacing * double(count);
    if (count == 0 || needed <= height)
        return;
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * height / needed);
    painter.setFont(font);
}

void paintPie(QPainter &painter, const ChartData &chart, QRectF area, double dotsPerMm)
{
    if (chart.legend)
        fitLines(painter, chart.points.size(), 1.2, area.height());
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

// One bar per point, top to bottom: the point's label in a column on the left, its bar, its mark.
void paintBars(QPainter &painter, const ChartData &chart, const QRectF &area, double dotsPerMm)
{
    if (chart.points.empty())
        return;
    fitLines(painter, chart.points.size(), 1.0, area.height());
    const QFontMetricsF metrics(painter.font(), painter.device());
    double maximum = 0;
    double markWidth = 0;
    double labelWidth = 0;
    for (const ChartPoint &point : chart.points) {
        maximum = std::max(maximum, point.value);
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(point.label));
        if (chart.marks != ChartData::Marks::None)
            markWidth = std::max(markWidth, metrics.horizontalAdvance(point.mark));
    }
    labelWidth = std::min(labelWidth, area.width() * 0.4);
    const double gap = metrics.averageCharWidth();
    const double barsLeft = area.left() + (labelWidth > 0 ? labelWidth + gap : 0);
    const double slot = area.height() / double(chart.points.size());
    const double room = std::max(0.0, area.right() - barsLeft - (markWidth > 0 ? markWidth + gap : 0));
    const QPen outline(QColor(96, 96, 96), 0.15 * dotsPerMm);
    double y = area.top();
    for (const ChartPoint &point : chart.points) {
        if (labelWidth > 0) {
            painter.setPen(Qt::black);
            painter.drawText(QRectF(area.left(), y, labelWidth, slot), Qt::AlignRight | Qt::AlignVCenter,
                             metrics.elidedText(point.label, Qt::ElideRight, labelWidth));
        }
        const double length = maximum > 0 ? room * std::max(0.0, point.value) / maximum : 0;
        const QRectF bar(barsLeft, y + slot * 0.15, length, slot * 0.7);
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
    painter.setFont(itemFont(item.style));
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

} // namespace report
