#pragma once

#include "platform/xlsx/Workbook.h"

#include <set>

namespace xlsx {

// Computes the results of a sheet's formulas, so the file can carry them for viewers that do not
// recalculate. The supported subset:
//   numbers (1, 2.5, 1E3), cell references (B7, $B$7), + - * / with the usual precedence, unary minus
//   and plus, parentheses, and SUM(...) and COUNT(...) whose arguments are ranges (E9:E20, reversed
//   ranges too), single references or expressions.
// As the spreadsheet does: ranges and references given to SUM and COUNT take numbers and dates only
// (text and empty cells are skipped); in arithmetic an empty cell is 0 and a text must read as a number.
// Anything else (other functions, text operands, other sheets, comparisons, a division by zero, a
// formula that reaches itself) gives no result.
class FormulaEvaluator
{
public:
    explicit FormulaEvaluator(const Sheet &sheet) : sheet_(sheet) {}

    // The result of the formula in the cell, or nothing (see above); results are remembered.
    std::optional<double> result(int row, int column);

private:
    const Sheet &sheet_;
    std::map<Sheet::Address, std::optional<double>> results_;
    std::set<Sheet::Address> inProgress_;
};

} // namespace xlsx
