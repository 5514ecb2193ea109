#include "platform/xlsx/NumberFormat.h"
#include "platform/xlsx/Workbook.h"

#include <gtest/gtest.h>

using namespace xlsx;

TEST(Colour, SystemValuesTurnIntoRgb)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x0000FF, 0xFF0000}, // clRed
        {0xFF0000, 0x0000FF}, // clBlue
        {0xDBD9D7, 0xD7D9DB}, // the even-row grey
        {0x800000, 0x000080}, // navy
        {0xFFFFFF, 0xFFFFFF}, {0x000000, 0x000000},
    };
    for (const auto &[bgr, rgb] : cases)
        EXPECT_EQ(rgbFromBgr(bgr), rgb) << std::hex << bgr;
    for (std::uint32_t notAColour : {kNoColour, 0x8000000Fu, 0x20000000u})
        EXPECT_THROW(rgbFromBgr(notAColour), Error) << std::hex << notAColour;
}

TEST(NumberFormat, BrazilianNotationBecomesTheFileNotation)
{
    const std::pair<const char *, const char *> cases[] = {
        {"R$ ###.##0,00", "\\R$ ###,##0.00"},
        {"0,00", "0.00"},
        {"#.##0", "#,##0"},
        {"0,0%", "0.0%"},
        {"0,00E+00", "0.00E+00"},
        {"@", "@"},
        {"General", "General"},
        {"dd/mm/yyyy hh:mm:ss", "dd/mm/yyyy hh:mm:ss"},
        {"#.##0,00;[Red]-#.##0,00", "#,##0.00;[Red]-#,##0.00"},
        {"\"Total, R$ \"0,00", "\"Total, R$ \"0.00"},
        {"0,00 \\k\\g", "0.00 \\k\\g"},
        {"0,00 un", "0.00 \\u\\n"},
    };
    for (const auto &[system, file] : cases)
        EXPECT_EQ(fileNumberFormat(QString::fromUtf8(system)), QString::fromUtf8(file)) << system;
}

TEST(NumberFormat, DisplayTextFollowsTheFormat)
{
    struct Case
    {
        Value value;
        const char *format;
        const char *shown;
    };
    const Case cases[] = {
        {1234.5, "\\R$ ###,##0.00", "R$ 1,234.50"},
        {-1234.5, "\\R$ ###,##0.00", "-R$ 1,234.50"},
        {-2.0, "0.00;(0.00)", "(2.00)"},
        {2.0, "0.00", "2.00"},
        {1234567.0, "0", "1234567"},
        {0.125, "0.0%", "12.5%"},
        {3.5, "", "3.5"},
        {QDate(2026, 12, 19), "dd/mm/yyyy", "dd/mm/yyyy"},
        {QString("=1+1"), "@", "=1+1"},
        {Value(), "0.00", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(displayText(c.value, c.format), c.shown) << c.format;
}

TEST(NumberFormat, DatesAreSerialNumbersWithADefaultFormat)
{
    EXPECT_EQ(serialNumber(QDateTime(QDate(1900, 3, 1), QTime(0, 0))), 61);
    EXPECT_EQ(serialNumber(QDateTime(QDate(2026, 12, 19), QTime(18, 0))), 46375.75);
    EXPECT_EQ(numberOf(QDate(2026, 12, 19)), 46375);
    EXPECT_EQ(numberOf(QString("3")), std::nullopt);
    EXPECT_EQ(numberOf(QDate()), std::nullopt);
    EXPECT_EQ(numberOf(QDateTime()), std::nullopt);

    Cell cell;
    cell.value = QDate(2026, 12, 19);
    EXPECT_EQ(cellFileFormat(cell), "dd/mm/yyyy");
    cell.value = QDateTime(QDate(2026, 12, 19), QTime(8, 30));
    EXPECT_EQ(cellFileFormat(cell), "dd/mm/yyyy hh:mm:ss");
    cell.format.numberFormat = "dd/mm/yyyy";
    EXPECT_EQ(cellFileFormat(cell), "dd/mm/yyyy");
    cell.value = 1.0;
    cell.format.numberFormat = "R$ ###.##0,00";
    EXPECT_EQ(cellFileFormat(cell), "\\R$ ###,##0.00");
}

TEST(Workbook, SheetsKeepTabOrderAndTheActiveSheet)
{
    Workbook book;
    book.addSheet("Lista");
    EXPECT_EQ(book.activeSheet(), 0);
    // Each sheet added without arguments goes before the active one and becomes active.
    book.addSheetBeforeActive("ResumoItemFilial");
    book.addSheetBeforeActive("Resumo");
    ASSERT_EQ(book.sheetCount(), 3);
    EXPECT_EQ(book.sheet(0).name(), "Resumo");
    EXPECT_EQ(book.sheet(1).name(), "ResumoItemFilial");
    EXPECT_EQ(book.sheet(2).name(), "Lista");
    EXPECT_EQ(book.activeSheet(), 0);

    // Inserting before the active sheet keeps the same sheet active.
    book.setActiveSheet(2);
    book.insertSheet(0, "Primeira");
    EXPECT_EQ(book.sheet(book.activeSheet()).name(), "Lista");
    book.addSheet("Última");
    EXPECT_EQ(book.sheet(4).name(), "Última");
    EXPECT_EQ(book.findSheet("lista"), &book.sheet(3));
    EXPECT_EQ(book.findSheet("Outra"), nullptr);

    for (const char *bad : {"", " ", "LISTA", "a/b", "a[1]", "x:y", "'q", "1234567890123456789012345678901x"})
        EXPECT_THROW(book.addSheet(QString::fromUtf8(bad)), Error) << bad;
    EXPECT_NO_THROW(book.addSheet("1234567890123456789012345678901"));
    EXPECT_THROW(book.sheet(9), Error);
    EXPECT_THROW(book.setActiveSheet(-1), Error);
    EXPECT_THROW(book.insertSheet(99, "Longe"), Error);
}

TEST(Sheet, CellsHoldAValueOrAFormulaAndKeepTheirFormat)
{
    Sheet sheet("Lista");
    for (auto [row, column] : {std::pair{0, 1}, {1, 0}, {Sheet::kMaxRow + 1, 1}, {1, Sheet::kMaxColumn + 1}})
        EXPECT_THROW(sheet.cell(row, column), Error) << row << "," << column;
    EXPECT_NO_THROW(sheet.cell(Sheet::kMaxRow, Sheet::kMaxColumn));
    EXPECT_THROW(sheet.setPaperSize(256), Error);
    EXPECT_THROW(sheet.setPaperSize(-1), Error);

    sheet.format(3, 2).numberFormat = "R$ ###.##0,00";
    sheet.setFormula(3, 2, "=SUM(B1:B2)");
    EXPECT_TRUE(sheet.find(3, 2)->hasFormula());
    sheet.setValue(3, 2, 5.0);
    EXPECT_FALSE(sheet.find(3, 2)->hasFormula());
    EXPECT_EQ(std::get<double>(sheet.find(3, 2)->value), 5.0);
    EXPECT_EQ(sheet.find(3, 2)->format.numberFormat, "R$ ###.##0,00");

    // Text is kept as text, even when it looks like a formula.
    sheet.setValue(4, 1, QString("=1+1"));
    EXPECT_FALSE(sheet.find(4, 1)->hasFormula());
    for (const char *bad : {"SUM(A1)", "=", ""})
        EXPECT_THROW(sheet.setFormula(5, 1, bad), Error) << bad;
    EXPECT_EQ(sheet.find(5, 1), nullptr);
}

TEST(Sheet, ColumnFormatsReachWrittenAndLaterCells)
{
    Sheet sheet("Lista");
    sheet.format(1, 1).fontName = "Arial";
    sheet.format(1, 1).fontSize = 14;
    sheet.formatAllColumns({.fontName = "Tahoma", .alignment = Alignment::Left});
    sheet.format(2, 3).bold = true;

    const Format &first = sheet.find(1, 1)->format;
    EXPECT_EQ(first.fontName, "Tahoma");
    EXPECT_EQ(first.fontSize, 14);
    EXPECT_EQ(first.alignment, Alignment::Left);
    const Format &later = sheet.find(2, 3)->format;
    EXPECT_EQ(later.fontName, "Tahoma");
    EXPECT_EQ(later.alignment, Alignment::Left);
    EXPECT_EQ(later.bold, true);
    EXPECT_EQ(sheet.columnsFormat().bold, std::nullopt);

    // A cell may change the columns' choice afterwards.
    sheet.format(2, 3).alignment = Alignment::Right;
    EXPECT_EQ(sheet.find(2, 3)->format.alignment, Alignment::Right);
}

TEST(Sheet, FittedWidthsFollowTheShownContents)
{
    Sheet sheet("Lista");
    sheet.setValue(1, 1, QString("Relatório de Devolução"));
    sheet.format(1, 1) = {.fontSize = 14, .bold = true};
    sheet.setValue(2, 1, QString("Curto"));
    sheet.setValue(1, 2, QString("Relatório de Devolução"));
    sheet.format(1, 2).fontSize = 9;
    sheet.setValue(1, 3, 1234567.891);
    sheet.format(1, 3).numberFormat = "R$ ###.##0,00"; // shown as "R$ 1,234,567.89"
    sheet.setValue(1, 4, 1234567.891);
    sheet.format(1, 4).numberFormat = "0";
    sheet.setValue(1, 5, QString("linha\nmais comprida"));
    sheet.setValue(1, 6, 2.0);
    sheet.setFormula(2, 6, "=F1*1000000");
    sheet.format(1, 8).bold = true; // a format alone does not widen a column
    sheet.fitColumns();

    ASSERT_TRUE(sheet.columnWidth(1) && sheet.columnWidth(2) && sheet.columnWidth(3) && sheet.columnWidth(4));
    EXPECT_GT(*sheet.columnWidth(1), *sheet.columnWidth(2) * 1.5);
    EXPECT_GT(*sheet.columnWidth(3), *sheet.columnWidth(4) + 6);
    EXPECT_NEAR(*sheet.columnWidth(5), std::string("mais comprida").size() + 1, 0.01);
    EXPECT_NEAR(*sheet.columnWidth(6), std::string("2000000").size() + 1, 0.01);
    EXPECT_EQ(sheet.columnWidth(7), std::nullopt);
    EXPECT_EQ(sheet.columnWidth(8), std::nullopt);

    // Fitting measures what is there at the time, as the spreadsheet does.
    const double before = *sheet.columnWidth(2);
    sheet.setValue(3, 2, QString("um texto bem mais comprido que o título pequeno"));
    EXPECT_EQ(*sheet.columnWidth(2), before);
    sheet.fitColumns();
    EXPECT_GT(*sheet.columnWidth(2), before);
}
