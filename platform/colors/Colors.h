#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace colors {

// Reads a colour written as the platform writes it: a colour name such as "clRed" or "clWindow", a decimal
// or hexadecimal ("$00FF0000", "0x0000FF") number in blue-green-red order, or a web colour "#RRGGBB".
// Gives the value in blue-green-red order, or nothing when the text is not a colour.
std::optional<int> parseBgr(const QString &text);

// System colours (clWindow, clBtnFace...) carry 0xFF in the high byte and a palette index below.
bool isSystemColour(int bgr);
int systemIndex(int bgr);

// The colour of a blue-green-red value. System colours take the classic fixed look (clWindow white,
// clWindowText black...), so that printed pages do not depend on the desktop's theme.
QColor toColour(int bgr);

// parseBgr then toColour; an invalid colour when the text is not one.
QColor colourFromText(const QString &text);

} // namespace colors
