#include "platform/report/ExportLayout.h"

#include <algorithm>

namespace report {
namespace {

constexpr double kTolerance = 0.05; // mm

bool isBandBackground(const PageItem &item)
{
    return item.kind == PageItem::Kind::Rect && item.style->fill.isValid() && !item.style->border &&
           item.style->lineWidth <= 0;
}

} // namespace

bool hasText(const PageItem &item)
{
    if (item.kind == PageItem::Kind::Line || item.kind == PageItem::Kind::Rect)
        return false;
    return !item.text.isEmpty();
}

std::vector<PrintedLine> printedLines(const Page &page)
{
    std::vector<const PageItem *> texts;
    for (const PageItem &item : page.items)
        if (hasText(item))
            texts.push_back(&item);
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        return a->rect.top() < b->rect.top() - kTolerance;
    });
    std::vector<PrintedLine> lines;
    double lineBottom = 0;
    for (const PageItem *item : texts) {
        const bool joins = !lines.empty() && lines.back().front()->band == item->band &&
                           item->rect.top() < lineBottom - kTolerance;
        if (joins) {
            lines.back().push_back(item);
            lineBottom = std::min(lineBottom, item->rect.bottom());
        } else {
            lines.push_back({item});
            lineBottom = item->rect.bottom();
        }
    }
    for (PrintedLine &line : lines)
        std::stable_sort(line.begin(), line.end(), [](const PageItem *a, const PageItem *b) {
            return a->rect.left() < b->rect.left();
        });
    return lines;
}

std::vector<const PageItem *> bandBackgrounds(const Page &page)
{
    std::vector<const PageItem *> backgrounds;
    for (const PageItem &item : page.items)
        if (isBandBackground(item))
            backgrounds.push_back(&item);
    return backgrounds;
}

QColor fillBehind(const std::vector<const PageItem *> &backgrounds, const PageItem &item)
{
    const double middle = item.rect.center().y();
    for (const PageItem *background : backgrounds)
        if (background->rect.top() <= middle && background->rect.bottom() >= middle &&
            background->band == item.band)
            return background->style->fill;
    return {};
}

} // namespace report
