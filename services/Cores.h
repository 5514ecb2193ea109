#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Reads a colour written as the platform writes it: a colour name such as "clRed" or "clWindow", a decimal
// or hexadecimal ("$00FF0000", "0x0000FF") number in blue-green-red order, or a web colour "#RRGGBB".
// Gives the colour in blue-green-red order, or nothing when the text is not a colour.
std::optional<int> LeCor(const QString &texto);

// The colour of a blue-green-red value; system colours (clWindow ...) take the desktop's palette.
QColor CorQt(int cor);
