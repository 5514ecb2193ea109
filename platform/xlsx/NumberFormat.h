#pragma once

#include "platform/xlsx/Workbook.h"

#include <QString>

namespace xlsx {

// The file's notation of a format given in the system's (Brazilian) notation: '.' and ',' trade places
// ("R$ ###.##0,00" becomes "\R$ ###,##0.00"), and letters that are not format codes are escaped so the
// file holds them as literal text. Quoted texts, escaped characters and [..] sections are kept.
QString fileNumberFormat(const QString &systemFormat);

// The serial number a spreadsheet stores for a date and time (days since 1899-12-30, time as a fraction).
double serialNumber(const QDateTime &dateTime);

// The number a value stands for in a formula or a count: numbers and valid dates; nothing for text, empty
// and invalid (null) dates, which are written as empty cells.
std::optional<double> numberOf(const Value &value);

// The file-notation format a cell is written with: its own, or for a date without one "dd/mm/yyyy"
// (with " hh:mm:ss" when the time is not midnight).
QString cellFileFormat(const Cell &cell);

// About the text a viewer shows for the value under a format in the file's notation; used to fit columns.
QString displayText(const Value &value, const QString &fileFormat);

} // namespace xlsx
