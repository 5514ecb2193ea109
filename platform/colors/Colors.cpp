#include "platform/colors/Colors.h"

#include <limits>

namespace colors {
namespace {

struct NamedColour
{
    const char *name;
    unsigned value;
};

// Fixed colours in blue-green-red order, and the system colours (high byte 0xFF, palette index below).
const NamedColour kColours[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clDkGray", 0x808080},
    {"clLtGray", 0xC0C0C0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
};

// The classic look of the system colours, as RGB.
QColor classicSystemColour(int index)
{
    switch (index) {
    case 0x05: // clWindow
    case 0x0E: // clHighlightText
    case 0x09: // clCaptionText
    case 0x14: // clBtnHighlight
        return QColor(255, 255, 255);
    case 0x06: // clWindowFrame
    case 0x07: // clMenuText
    case 0x08: // clWindowText
    case 0x12: // clBtnText
    case 0x17: // clInfoText
        return QColor(0, 0, 0);
    case 0x01: // clBackground
        return QColor(0, 128, 128);
    case 0x02: // clActiveCaption
    case 0x0D: // clHighlight
        return QColor(0, 0, 128);
    case 0x03: // clInactiveCaption
    case 0x10: // clBtnShadow
    case 0x11: // clGrayText
    case 0x0C: // clAppWorkSpace
        return QColor(128, 128, 128);
    case 0x18: // clInfoBk
        return QColor(255, 255, 225);
    default: // clBtnFace, clMenu, clScrollBar, borders
        return QColor(192, 192, 192);
    }
}

} // namespace

std::optional<int> parseBgr(const QString &text)
{
    const QString clean = text.trimmed();
    if (clean.isEmpty())
        return std::nullopt;
    for (const auto &colour : kColours)
        if (clean.compare(colour.name, Qt::CaseInsensitive) == 0)
            return int(colour.value);
    bool ok = false;
    if (clean.startsWith('#')) {
        const QColor web = QColor::fromString(clean);
        if (!web.isValid())
            return std::nullopt;
        return web.red() | (web.green() << 8) | (web.blue() << 16);
    }
    qlonglong number = 0;
    if (clean.startsWith('$'))
        number = clean.mid(1).toLongLong(&ok, 16);
    else if (clean.startsWith("0x", Qt::CaseInsensitive))
        number = clean.mid(2).toLongLong(&ok, 16);
    else
        number = clean.toLongLong(&ok, 10);
    if (!ok || number < std::numeric_limits<int>::min() || number > 0xFFFFFFFFLL)
        return std::nullopt;
    return int(quint32(number));
}

bool isSystemColour(int bgr)
{
    return (quint32(bgr) & 0xFF000000u) == 0xFF000000u;
}

int systemIndex(int bgr)
{
    return int(quint32(bgr) & 0xFF);
}

QColor toColour(int bgr)
{
    if (isSystemColour(bgr))
        return classicSystemColour(systemIndex(bgr));
    const quint32 value = quint32(bgr);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QColor colourFromText(const QString &text)
{
    const std::optional<int> bgr = parseBgr(text);
    return bgr ? toColour(*bgr) : QColor();
}

} // namespace colors
