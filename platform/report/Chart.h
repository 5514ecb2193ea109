#pragma once

#include "platform/report/Page.h"

class QPainter;

namespace report {

// Draws a pie or bar chart with its title, legend and marks inside `box`.
void paintChart(QPainter &painter, const PageItem &item, const QRectF &box, double dotsPerMm);

// The colour of the index-th point when the template names none: eight fixed ones, then hues spread
// around the colour wheel, so that no two points of a chart share one.
QColor chartPaletteColour(size_t index);

// The colours the points are drawn in, on the page and in the legend: a point's own colour, except one
// that would not show on white paper or that an earlier point already has, which takes a colour that no
// other point has.
std::vector<QColor> visibleColours(const std::vector<ChartPoint> &points);

// Where a pie's marks go: one line each, beside the pie on the side of their slice, moved up or down so
// that none covers another; boxes in the order of `angles` (the slices' middles, degrees counter-clockwise
// from three o'clock). Marks that cannot all fit in `area` at `lineHeight` are squeezed to fit.
std::vector<QRectF> pieMarkBoxes(const QRectF &pie, const QRectF &area, const std::vector<double> &angles,
                                 const std::vector<double> &widths, double lineHeight, double gap);

} // namespace report
