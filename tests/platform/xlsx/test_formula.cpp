#include "platform/xlsx/Formula.h"
#include "platform/xlsx/Workbook.h"

#include <gtest/gtest.h>

using namespace xlsx;

namespace {

// Column A: 1, 2, " ", (empty), "3", a date; column B: 10, 20; C1 a formula.
Sheet fixture()
{
    Sheet sheet("Dados");
    sheet.setValue(1, 1, 1.0);
    sheet.setValue(2, 1, 2.0);
    sheet.setValue(3, 1, QString(" "));
    sheet.setValue(5, 1, QString("3"));
    sheet.setValue(6, 1, QDate(1900, 3, 1)); // serial 61
    sheet.setValue(1, 2, 10.0);
    sheet.setValue(2, 2, 20.0);
    sheet.setFormula(1, 3, "=A1+B1");
    return sheet;
}

} // namespace

TEST(Formula, SupportedFormulasGiveTheirResult)
{
    const std::pair<const char *, double> cases[] = {
        {"=SUM(A1:A6)", 64},  // text, blanks and the empty cell are skipped; the date counts
        {"=SUM(A6:A1)", 64},  // reversed range
        {"=COUNT(A1:A6)", 3}, // numbers and dates only
        {"=COUNT(A9:A5)", 1}, // the range reaches A5 ("3", text: not counted) and A6
        {"=COUNT(B9:B5)", 0},
        {"=SUM(A1:B2)", 33}, // a block
        {"=sum($A$1:$B$1, 5, B2)", 36},
        {"=SUM(A1:A2)*2+1", 7},
        {"=1+2*3-4/2", 5},
        {"=(1+2)*3", 9},
        {"=-A2+ +3", 1},
        {"=2*-B1", -20},
        {"= A1 + B1 ", 11},
        {"=A5*2", 6}, // a text that reads as a number counts in arithmetic
        {"=A4+1", 1}, // an empty cell is 0
        {"=Z99", 0},
        {"=1.5E2+.5", 150.5},
        {"=C1*2", 22}, // another formula
        {"=SUM(C1:C1,A1)", 12},
        {"=COUNT(C1,A3)", 1},
    };
    for (const auto &[formula, expected] : cases) {
        Sheet sheet = fixture();
        sheet.setFormula(10, 5, formula);
        const auto result = sheet.formulaResult(10, 5);
        ASSERT_TRUE(result) << formula;
        EXPECT_DOUBLE_EQ(*result, expected) << formula;
    }
}

TEST(Formula, OtherFormulasGiveNoResult)
{
    for (const char *formula : {
             "=A3+1",           // " " is not a number
             "=1/0", "=A1/A4",  // division by zero
             "=AVERAGE(A1:A2)", // not supported
             "=Dados!A1", "=A1:A2", "=A1&B1", "=\"x\"", "=A1>0", "=2^3", "=SUM(A1:A2", "=SUM()", "=1+",
             "=XFE1", "=A0", "=(1", "=1 2",
             "=SUM(E10:E10)", // reaches itself
         }) {
        Sheet sheet = fixture();
        sheet.setFormula(10, 5, formula);
        EXPECT_EQ(sheet.formulaResult(10, 5), std::nullopt) << formula;
    }
    Sheet sheet = fixture();
    EXPECT_EQ(sheet.formulaResult(1, 1), std::nullopt); // a constant is not a formula
    EXPECT_EQ(sheet.formulaResult(40, 40), std::nullopt);
}

TEST(Formula, CyclesAndCellsWithoutResultSpreadToTheirReaders)
{
    Sheet sheet("Dados");
    sheet.setFormula(1, 1, "=B1+1");
    sheet.setFormula(1, 2, "=A1+1");
    sheet.setFormula(1, 3, "=SUM(A1:B1)");
    sheet.setFormula(2, 1, "=AVERAGE(C5:C6)");
    sheet.setFormula(2, 2, "=COUNT(A2:A2)");
    sheet.setValue(3, 1, 4.0);
    sheet.setFormula(3, 2, "=A3*2");
    FormulaEvaluator evaluator(sheet);
    for (auto [row, column] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 2}})
        EXPECT_EQ(evaluator.result(row, column), std::nullopt) << row << "," << column;
    EXPECT_EQ(evaluator.result(3, 2), 8);
}

TEST(Formula, BranchFootersOfTheReturnsWorkbookCount)
{
    // Branch A: heading 7, titles 8, data 9-11, footer 12; branch B: 15, 16, 17-18, 19; total at 22.
    Sheet sheet("Lista");
    auto branch = [&](int heading, int rows) {
        for (int column = 2; column <= 6; ++column)
            sheet.setValue(heading, column, QString(" "));
        sheet.setValue(heading + 1, 5, QString("Qtd."));
        for (int row = heading + 2; row < heading + 2 + rows; ++row)
            sheet.setValue(row, 5, 1.0);
        const int footer = heading + 2 + rows;
        sheet.setFormula(footer, 2, QStringLiteral("=COUNT(E%1:E%2)").arg(heading + 2).arg(footer - 1));
        for (int column = 3; column <= 6; ++column)
            sheet.setValue(footer, column, QString(" "));
        return footer;
    };
    EXPECT_EQ(branch(7, 3), 12);
    EXPECT_EQ(branch(15, 2), 19);
    sheet.setFormula(22, 2, "=COUNT(E9:E20)");
    EXPECT_EQ(sheet.formulaResult(12, 2), 3);
    EXPECT_EQ(sheet.formulaResult(19, 2), 2);
    EXPECT_EQ(sheet.formulaResult(22, 2), 5);

    // No rows: the grand total alone, on row 7.
    Sheet empty("Lista");
    empty.setFormula(7, 2, "=COUNT(E9:E5)");
    empty.setValue(7, 5, QString(" "));
    EXPECT_EQ(empty.formulaResult(7, 2), 0);
}

TEST(Formula, SubtotalsInsideAGrandTotalRangeAreAdded)
{
    // As the spreadsheet computes it: the grand total range also covers the subtotal cell.
    Sheet sheet("ResumoItemFilial");
    sheet.setValue(9, 2, 2.0);
    sheet.setValue(10, 2, 3.0);
    sheet.setFormula(11, 2, "=SUM(B9:B10)");
    sheet.setFormula(14, 2, "=SUM(B9:B12)");
    EXPECT_EQ(sheet.formulaResult(11, 2), 5);
    EXPECT_EQ(sheet.formulaResult(14, 2), 10);
}
