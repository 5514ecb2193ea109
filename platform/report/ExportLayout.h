#pragma once

#include "platform/report/Page.h"

#include <QSet>
#include <QString>
#include <vector>

namespace report {

// What the RTF and spreadsheet exporters read from finished pages beyond the items themselves.

// The bands that open and close every page: the page header and footer. The page model does not say
// which band printed as what, so they are found from the pages: the band that prints first on every
// page, the band that prints last on every page. A document of one page has neither.
struct PageFurniture
{
    QSet<QString> headers;
    QSet<QString> footers;
    bool contains(const QString &band) const { return headers.contains(band) || footers.contains(band); }
};
PageFurniture findPageFurniture(const Document &document);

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
