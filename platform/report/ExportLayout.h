#pragma once

#include "platform/report/Page.h"

#include <QString>
#include <vector>

namespace report {

// What the RTF and spreadsheet exporters read from finished pages beyond the items themselves.

// True for the items whose text an exporter shows: texts, and items of any other kind that carry one.
bool hasText(const PageItem &item);

// The texts of a page grouped into printed lines, top to bottom: items of one band whose tops lie above
// the bottom of every item already in the line. Within a line, items run left to right.
using PrintedLine = std::vector<const PageItem *>;
std::vector<PrintedLine> printedLines(const Page &page);

// The filled rectangles a band prints behind its items (alternate row shading), and the fill of the
// one behind an item, or an invalid colour.
std::vector<const PageItem *> bandBackgrounds(const Page &page);
QColor fillBehind(const std::vector<const PageItem *> &backgrounds, const PageItem &item);

} // namespace report
