#pragma once

#include "db/Dataset.h"

#include <QVariant>

namespace db::odbc {

// Reads the current row's column `index` (from 0) of an ODBC statement straight from the driver, in the C
// type the column's kind asks for: text as UTF-16 (Qt reads it as UTF-8 through FreeTDS, and drops a value
// whose UTF-8 is longer than the column's declared size), long text and binary values in pieces, decimals
// as their exact text. Columns are read in order, each once. Throws db::Error with the driver's message.
Value readColumn(const QVariant &statementHandle, int index, const Column &column);

// The driver's first diagnostic of the statement: its message, and its native error number in `number`.
QString statementDiagnostic(const QVariant &statementHandle, int &number);

} // namespace db::odbc
