#pragma once

#include <QString>
#include <optional>

// Number texts of the numeric edits, in the workstation's Brazilian format: decimal comma and no
// thousands separator.
namespace forms::numbertext {

// An optional sign and decimal digits that fit a 32-bit integer.
std::optional<int> parseInteger(const QString &text);
// An optional sign, digits with one optional decimal comma, an optional exponent ("1,5", "-3", ",5",
// "2E3"). Points, blanks and anything else make it no number.
std::optional<double> parseNumber(const QString &text);
// At least one integer digit and exactly `decimals` decimals, rounded half away from zero on the
// value's shortest decimal text (so 1.005 gives "1,01", as typed).
QString fixed(double value, int decimals);
// The shortest general form: up to 15 significant digits, no forced decimals ("12", "12,5", "1E15").
QString general(double value);

} // namespace forms::numbertext
