#include "platform/report/Chart.h"

#include "platform/report/TextMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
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

// Near white: lost on the paper.
bool showsOnPaper(const QColor &colour)
{
    return colour.isValid() && colour.lightnessF() < 0.93;
}

int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

bool tooClose(const QColor &a, const QColor &b)
{
    return distance(a, b) < 48;
}

void paintPie(QPainter &painter, const ChartData &chart, QRectF area, double dotsPerMm)
{
    if (chart.legend)
        fitLines(painter, chart.points.size(), 1.2, area.height());
    const std::vector<QColor> colours = visibleColours(chart.points);
    const QPen outline(QColor(96, 96, 96), 0.15 * dotsPerMm);
    if (chart.legend && !chart.points.empty()) {
        const QFontMetricsF metrics(painter.font(), painter.device());
        const double line = metrics.height() * 1.2;
        const double swatch = metrics.height() * 0.7;
        double legendWidth = 0;
        for (const ChartPoint &point : chart.points)
            legendWidth = std::max(legendWidth, metrics.horizontalAdvance(point.label));
        legendWidth = std::min(legendWidth + swatch * 2, area.width() * 0.5);
        double y = area.center().y() - line * double(chart.points.size()) / 2;
        for (size_t i = 0; i < chart.points.size(); ++i) {
            painter.setPen(outline);
            painter.setBrush(colours[i]);
            painter.drawRect(QRectF(area.left(), y + (line - swatch) / 2, swatch, swatch));
            painter.setPen(Qt::black);
            const QRectF labelBox(area.left() + swatch * 1.5, y, legendWidth - swatch * 1.5, line);
            painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(chart.points[i].label, Qt::ElideRight, labelBox.width()));
            y += line;
        }
        area.setLeft(area.left() + legendWidth + swatch);
    }
    const double total = chart.total();
    if (total <= 0)
        return;
    std::vector<size_t> drawn;
    for (size_t i = 0; i < chart.points.size(); ++i)
        if (chart.points[i].value > 0)
            drawn.push_back(i);
    const bool marked = chart.marks != ChartData::Marks::None;
    if (marked) {
        // Marks stack beside the pie, one line each, on the side of their slice.
        size_t right = 0;
        double start = 90.0;
        for (const size_t i : drawn) {
            const double span = 360.0 * chart.points[i].value / total;
            right += std::cos((start - span / 2) * std::numbers::pi / 180) >= 0;
            start -= span;
        }
        fitLines(painter, std::max(right, drawn.size() - right), 1.0, area.height());
    }
    const QFontMetricsF metrics(painter.font(), painter.device());
    double markWidth = 0;
    if (marked)
        for (const size_t i : drawn)
            markWidth = std::max(markWidth, metrics.horizontalAdvance(chart.points[i].mark));
    const double gap = metrics.averageCharWidth();
    const double diameter = std::max(0.0, std::min(area.width() - (marked ? 2 * (markWidth + 2 * gap) : 0.0),
                                                   area.height() - (marked ? 2 * metrics.height() : 0.0)));
    QRectF pie(0, 0, diameter, diameter);
    pie.moveCenter(area.center());
    std::vector<double> middles;
    std::vector<double> widths;
    double start = 90.0; // degrees, counter-clockwise from three o'clock; slices run clockwise from noon
    for (const size_t i : drawn) {
        const double span = 360.0 * chart.points[i].value / total;
        painter.setPen(outline);
        painter.setBrush(colours[i]);
        painter.drawPie(pie, int(std::lround(start * 16)), -int(std::lround(span * 16)));
        middles.push_back(start - span / 2);
        widths.push_back(metrics.horizontalAdvance(chart.points[i].mark));
        start -= span;
    }
    if (!marked)
        return;
    const std::vector<QRectF> boxes = pieMarkBoxes(pie, area, middles, widths, metrics.height(), gap);
    painter.setPen(QPen(QColor(96, 96, 96), 0.1 * dotsPerMm));
    for (size_t k = 0; k < drawn.size(); ++k) {
        // A leader from the slice's edge to its mark.
        const double middle = middles[k] * std::numbers::pi / 180;
        const QPointF edge(pie.center().x() + diameter / 2 * std::cos(middle),
                           pie.center().y() - diameter / 2 * std::sin(middle));
        const bool onRight = boxes[k].left() >= pie.center().x();
        painter.drawLine(edge, QPointF(onRight ? boxes[k].left() : boxes[k].right(), boxes[k].center().y()));
    }
    painter.setPen(Qt::black);
    for (size_t k = 0; k < drawn.size(); ++k)
        painter.drawText(boxes[k],
                         Qt::AlignVCenter |
                             (boxes[k].left() >= pie.center().x() ? Qt::AlignLeft : Qt::AlignRight),
                         chart.points[drawn[k]].mark);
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
    const std::vector<QColor> colours = visibleColours(chart.points);
    double y = area.top();
    for (size_t i = 0; i < chart.points.size(); ++i) {
        const ChartPoint &point = chart.points[i];
        if (labelWidth > 0) {
            painter.setPen(Qt::black);
            painter.drawText(QRectF(area.left(), y, labelWidth, slot), Qt::AlignRight | Qt::AlignVCenter,
                             metrics.elidedText(point.label, Qt::ElideRight, labelWidth));
        }
        const double length = maximum > 0 ? room * std::max(0.0, point.value) / maximum : 0;
        const QRectF bar(barsLeft, y + slot * 0.15, length, slot * 0.7);
        painter.setPen(outline);
        painter.setBrush(colours[i]);
        painter.drawRect(bar);
        if (markWidth > 0) {
            painter.setPen(Qt::black);
            drawMark(painter, QPointF(bar.right() + gap, bar.center().y()), point.mark, Qt::AlignLeft);
        }
        y += slot;
    }
}

} // namespace

QColor chartPaletteColour(size_t index)
{
    static const QColor palette[] = {
        QColor(0x41, 0x69, 0xE1), QColor(0xDC, 0x14, 0x3C), QColor(0x32, 0xCD, 0x32),
        QColor(0xFF, 0xA5, 0x00), QColor(0x8A, 0x2B, 0xE2), QColor(0x00, 0xCE, 0xD1),
        QColor(0xFF, 0xD7, 0x00), QColor(0x80, 0x80, 0x80),
    };
    if (index < std::size(palette))
        return palette[index];
    // The golden angle keeps each new hue far from the ones before it; lightness and saturation step
    // through levels so that hues that come back close on the wheel still differ.
    const size_t k = index - std::size(palette);
    const double hue = std::fmod(0.07 + double(k) * 0.381966, 1.0);
    const float lightness[] = {0.55f, 0.35f, 0.72f};
    const float saturation[] = {0.9f, 0.5f};
    return QColor::fromHslF(float(hue), saturation[(k / 3) % 2], lightness[k % 3]);
}

std::vector<QColor> visibleColours(const std::vector<ChartPoint> &points)
{
    std::vector<QColor> colours;
    for (const ChartPoint &point : points) {
        const bool taken = std::any_of(colours.begin(), colours.end(), [&](const QColor &used) {
            return used.isValid() && tooClose(used, point.colour);
        });
        colours.push_back(showsOnPaper(point.colour) && !taken ? point.colour : QColor());
    }
    size_t next = 0;
    for (QColor &colour : colours) {
        if (colour.isValid())
            continue;
        // The first palette colour clearly apart from every other; with very many points, the farthest one.
        QColor best;
        int bestDistance = -1;
        for (int tries = 0; tries < 256 && bestDistance < 120; ++tries) {
            const QColor candidate = chartPaletteColour(next++);
            int nearest = 3 * 255;
            for (const QColor &used : colours)
                if (used.isValid())
                    nearest = std::min(nearest, distance(used, candidate));
            if (nearest > bestDistance) {
                best = candidate;
                bestDistance = nearest;
            }
        }
        colour = best;
    }
    return colours;
}

std::vector<QRectF> pieMarkBoxes(const QRectF &pie, const QRectF &area, const std::vector<double> &angles,
                                 const std::vector<double> &widths, double lineHeight, double gap)
{
    const double radius = pie.width() / 2;
    std::vector<QRectF> boxes(angles.size());
    for (const bool right : {true, false}) {
        // Each side's marks from top to bottom, each at least one line below the one above it.
        std::vector<size_t> side;
        std::vector<double> centres(angles.size());
        for (size_t i = 0; i < angles.size(); ++i) {
            const double a = angles[i] * std::numbers::pi / 180;
            if ((std::cos(a) >= 0) != right)
                continue;
            side.push_back(i);
            centres[i] = pie.center().y() - (radius + lineHeight / 2) * std::sin(a);
        }
        std::stable_sort(side.begin(), side.end(),
                         [&](size_t a, size_t b) { return centres[a] < centres[b]; });
        const double step =
            side.empty() ? lineHeight : std::min(lineHeight, area.height() / double(side.size()));
        double below = area.top() + step / 2;
        for (const size_t i : side) {
            centres[i] = std::max(centres[i], below);
            below = centres[i] + step;
        }
        double above = area.bottom() - step / 2;
        for (auto it = side.rbegin(); it != side.rend(); ++it) {
            centres[*it] = std::min(centres[*it], above);
            above = centres[*it] - step;
        }
        for (const size_t i : side) {
            const double x =
                right ? pie.center().x() + radius + gap : pie.center().x() - radius - gap - widths[i];
            boxes[i] = QRectF(x, centres[i] - step / 2, widths[i], step);
        }
    }
    return boxes;
}

void paintChart(QPainter &painter, const PageItem &item, const QRectF &box, double dotsPerMm)
{
    const ChartData chart = item.payload.value<ChartData>();
    painter.setFont(itemFont(*item.style));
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
