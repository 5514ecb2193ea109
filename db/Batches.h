#pragma once

#include <QString>
#include <vector>

namespace db {

struct Batch
{
    QString text;
    int firstLine = 1; // line of the script where the batch begins, from 1
};

// Splits a T-SQL script at its 'GO' lines (a line holding only GO, in any case, outside strings and
// comments). Batches holding only blanks are left out.
std::vector<Batch> splitBatches(const QString &script);

} // namespace db
