#pragma once

#include "platform/report/Page.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

class QPainter;

namespace report {

// Space kept between a text and the left and right sides of its box, in mm.
inline constexpr double kTextPadding = 0.5;

// The font an item is drawn (and measured) with.
QFont itemFont(const ItemStyle &style);

// Texts are laid out at this resolution whatever the device, so that every device breaks them alike.
inline constexpr double kLayoutDotsPerMm = 720 / 25.4;

// The metrics of an item's font at the layout resolution.
QFontMetricsF layoutMetrics(const ItemStyle &style);

// The box, in layout dots, of a text wrapped inside an item `widthMm` wide less its padding.
QRectF wrappedTextBounds(const QFontMetricsF &metrics, double widthMm, const QString &text);

// Draws a page on any paint device (screen image, printer, PDF). `dotsPerMm` maps the page's
// millimetres to device pixels; fonts follow the device's resolution.
void paintPage(QPainter &painter, const Page &page, double dotsPerMm);

// One item drawn alone on a white picture of its own size, for exporters that hold charts, bar codes
// and rich texts as pictures.
QImage paintItem(const PageItem &item, double dotsPerMm);

} // namespace report
