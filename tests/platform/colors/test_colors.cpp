#include "platform/colors/Colors.h"

#include <gtest/gtest.h>

TEST(Colors, ReadsNamesNumbersAndWebColoursInBlueGreenRedOrder)
{
    const struct
    {
        const char *text;
        std::optional<int> bgr;
    } cases[] = {
        {"clRed", 0x0000FF},
        {" clred ", 0x0000FF}, // names ignore case and blanks around
        {"clWindow", int(0xFF000005)},
        {"$00FF0000", 0xFF0000},
        {"$004848FD", 0x4848FD},
        {"0x0000FF", 0x0000FF},
        {"65280", 0x00FF00},
        {"-16777211", int(0xFF000005)}, // clWindow as the platform stores it in a signed integer
        {"#FF8000", 0x0080FF},
        {"", std::nullopt},
        {"vermelho", std::nullopt},
        {"$GG0000", std::nullopt},
        {"#12", std::nullopt},
        {"4294967296", std::nullopt}, // beyond 32 bits
    };
    for (const auto &c : cases)
        EXPECT_EQ(colors::parseBgr(c.text), c.bgr) << c.text;
}

TEST(Colors, SystemColoursPrintInTheirClassicLook)
{
    EXPECT_EQ(colors::colourFromText("clWindow"), QColor(255, 255, 255));
    EXPECT_EQ(colors::colourFromText("clWindowText"), QColor(0, 0, 0));
    EXPECT_EQ(colors::colourFromText("clBtnFace"), QColor(192, 192, 192));
    EXPECT_EQ(colors::colourFromText("$00D8FFB0"), QColor(0xB0, 0xFF, 0xD8));
    EXPECT_FALSE(colors::colourFromText("nada").isValid());
}
