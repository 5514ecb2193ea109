#pragma once

#include "platform/report/Page.h"

class QPainter;

namespace report {

// Draws a page on any paint device (screen image, printer, PDF). `dotsPerMm` maps the page's
// millimetres to device pixels; fonts follow the device's resolution.
void paintPage(QPainter &painter, const Page &page, double dotsPerMm);

} // namespace report
