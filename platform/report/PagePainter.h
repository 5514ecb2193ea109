#pragma once

#include "platform/report/Page.h"

#include <QFont>

class QPainter;

namespace report {

// Space kept between a text and the left and right sides of its box, in mm.
inline constexpr double kTextPadding = 0.5;

// The font an item is drawn (and measured) with.
QFont itemFont(const ItemStyle &style);

// Draws a page on any paint device (screen image, printer, PDF). `dotsPerMm` maps the page's
// millimetres to device pixels; fonts follow the device's resolution.
void paintPage(QPainter &painter, const Page &page, double dotsPerMm);

} // namespace report
