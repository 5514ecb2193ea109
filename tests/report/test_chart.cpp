// Chart colours that show on the page and pie marks that do not cover one another.

#include "platform/report/Chart.h"

#include <cmath>
#include <gtest/gtest.h>

using report::ChartPoint;

namespace {

// Adds up the differences of the three channels, from 0 to 765, and leaves alpha out. Greys 16
// steps apart just pass with 3 x 16 = 48, greys 15 steps apart give 45 and fail.
bool aparte(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) >=
           48;
}

} // namespace

TEST(Chart, ThirtyPointsWithoutColoursEachHaveTheirOwn)
{
    std::vector<QColor> cores;
    for (size_t i = 0; i < 30; ++i)
        cores.push_back(report::chartPaletteColour(i));
    for (size_t i = 0; i < cores.size(); ++i) {
        EXPECT_LT(cores[i].lightnessF(), 0.93) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_TRUE(aparte(cores[i], cores[j])) << i << " and " << j;
    }
}

TEST(Chart, AColourThatWouldNotShowOrIsTakenBecomesOneNoOtherPointHas)
{
    const QColor branco(Qt::white), janela(0xFF, 0xFF, 0xFF), azul = report::chartPaletteColour(0);
    // LESTE takes the first palette colour on purpose and keeps it, so a point without a usable
    // colour must skip that entry. The two whites, the invalid QColor and the repeated green are
    // judged only by lightness and distance, which leaves the choice of replacement open.
    std::vector<ChartPoint> pontos = {{"NORTE", 10, QColor(0, 100, 0), "10"},
                                      {"SUL", 5, janela, "5"},
                                      {"LESTE", 3, azul, "3"},
                                      {"OESTE", 2, branco, "2"},
                                      {"SEM COR", 1, QColor(), "1"},
                                      {"NORTE 2", 1, QColor(0, 100, 0), "1"}};
    const std::vector<QColor> cores = report::visibleColours(pontos);
    ASSERT_EQ(cores.size(), pontos.size());
    EXPECT_EQ(cores[0], QColor(0, 100, 0));
    EXPECT_EQ(cores[2], azul);
    for (size_t i = 0; i < cores.size(); ++i) {
        EXPECT_LT(cores[i].lightnessF(), 0.93) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_TRUE(aparte(cores[i], cores[j])) << i << " and " << j;
    }
}

TEST(Chart, PieMarksOfThirtyBranchesDoNotCoverOneAnother)
{
    // One big slice and 29 small ones crowd their middles around the same angles.
    std::vector<double> valores = {300};
    for (int i = 0; i < 29; ++i)
        valores.push_back(1 + i % 3);
    double total = 0;
    for (const double v : valores)
        total += v;
    std::vector<double> meios;
    double inicio = 90;
    for (const double v : valores) {
        // Angles fall from 90 degrees, and half a slice's sweep gives its middle. The values add
        // up to 357, so the first slice sweeps about 302.5 degrees with its middle near -61.3, and
        // the other 29 share about 57.5 degrees.
        meios.push_back(inicio - 180 * v / total);
        inicio -= 360 * v / total;
    }
    const QRectF area(0, 0, 400, 300);
    const QRectF pizza(125, 75, 150, 150);
    const std::vector<QRectF> caixas =
        report::pieMarkBoxes(pizza, area, meios, std::vector<double>(valores.size(), 40), 12, 4);
    ASSERT_EQ(caixas.size(), valores.size());
    for (size_t i = 0; i < caixas.size(); ++i) {
        EXPECT_GE(caixas[i].top(), area.top() - 0.01) << i;
        EXPECT_LE(caixas[i].bottom(), area.bottom() + 0.01) << i;
        EXPECT_FALSE(caixas[i].intersects(pizza)) << i;
        // Shrinking one box by 0.01 on each side keeps rounding in boxes that merely touch from
        // counting as an overlap.
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(caixas[i].adjusted(0.01, 0.01, -0.01, -0.01).intersects(caixas[j]))
                << i << " and " << j;
    }
}
