#include "platform/xlsx/Workbook.h"
#include "tests/support/XlsxReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xlsx;

namespace {

class WorkbookFile : public ::testing::Test
{
protected:
    XlsxFile saved(const Workbook &book)
    {
        const QString path = folder.filePath("book.xlsx");
        book.save(path);
        return XlsxFile::read(path);
    }

    QTemporaryDir folder;
};

// A small returns sheet, made the way the report forms make theirs.
Workbook returnsBook()
{
    Workbook book;
    Sheet &list = book.addSheet("Lista");
    list.setPaperSize(9);
    list.formatAllColumns({.fontName = "Tahoma", .alignment = Alignment::Left});
    list.setValue(1, 1, QString("Relatório de Devolução Por Data/Filial"));
    list.format(1, 1).fontSize = 14;
    list.format(1, 1).bold = true;
    list.setValue(2, 1, QString("Período De: 01/12/2026 A 19/12/2026"));
    list.format(2, 1) = list.format(2, 1).overlaid({.fontSize = 9, .bold = true, .italic = true});

    list.setValue(7, 1, QString("Centro"));
    list.format(7, 1) = list.format(7, 1).overlaid({.fontColour = 0xFFFFFF, .fill = 0x8B4513});
    list.setValue(9, 1, QString("=1+1"));     // a name typed by a user stays text
    list.setValue(9, 2, QDate(2026, 12, 19)); // serial 46375
    list.format(9, 3).numberFormat = "@";
    list.setValue(9, 3, QString("00123"));
    list.setValue(9, 5, 2.0);
    list.setValue(10, 5, 1.0);
    list.format(10, 5).fill = 0xDBD9D7;
    list.setFormula(11, 2, "=COUNT(E9:E10)");
    list.setFormula(11, 3, "=SUM(E9:E10)");
    list.format(11, 3).numberFormat = "R$ ###.##0,00"; // set after the formula
    list.format(11, 3).fontColour = 0x800000;
    list.setFormula(11, 4, "=AVERAGE(E9:E10)");
    list.setValue(11, 6, QString(" "));
    list.format(12, 1).fill = 0x0000FF; // a blank cell with a look
    list.setValue(13, 1, 1234.5);
    list.format(13, 1).numberFormat = "0,00";
    list.format(13, 1).fill = kNoColour;
    list.fitColumns();
    return book;
}

} // namespace

TEST_F(WorkbookFile, CellsKeepTheirKindsAndFormulasTheirResults)
{
    const XlsxFile file = saved(returnsBook());
    struct Case
    {
        const char *reference, *type, *value, *formula, *numberFormat;
    };
    const Case cases[] = {
        {"A1", "s", "Relatório de Devolução Por Data/Filial", "", "General"},
        {"A9", "s", "=1+1", "", "General"}, // text that looks like a formula stays text
        {"F11", "s", " ", "", "General"},
        {"C9", "s", "00123", "", "@"},
        {"B9", "", "46375", "", "dd/mm/yyyy"},
        {"E9", "", "2", "", "General"},
        {"A13", "", "1234.5", "", "0.00"},
        {"B11", "", "2", "COUNT(E9:E10)", "General"},
        {"C11", "", "3", "SUM(E9:E10)", "\\R$ ###,##0.00"},
        // Outside the supported subset: the formula with an empty text as its cached value.
        {"D11", "str", "", "AVERAGE(E9:E10)", "General"},
    };
    for (const auto &c : cases) {
        const XlsxCell cell = file.cell("Lista", c.reference);
        EXPECT_TRUE(cell.hasValue) << c.reference;
        EXPECT_EQ(cell.type, c.type) << c.reference;
        EXPECT_EQ(cell.value, QString::fromUtf8(c.value)) << c.reference;
        EXPECT_EQ(cell.formula, c.formula) << c.reference;
        EXPECT_EQ(file.styleOf(cell).numberFormat, c.numberFormat) << c.reference;
    }
}

TEST_F(WorkbookFile, LooksAreWrittenWithRgbColours)
{
    const XlsxFile file = saved(returnsBook());
    const QString list = "Lista";

    const XlsxStyle title = file.styleOf(file.cell(list, "A1"));
    EXPECT_EQ(title.fontName, "Tahoma");
    EXPECT_EQ(title.fontSize, 14);
    EXPECT_TRUE(title.bold);
    EXPECT_FALSE(title.italic);
    EXPECT_EQ(title.horizontal, "left");
    EXPECT_EQ(title.fill, "");
    EXPECT_EQ(title.numberFormat, "General");

    const XlsxStyle period = file.styleOf(file.cell(list, "A2"));
    EXPECT_EQ(period.fontSize, 9);
    EXPECT_TRUE(period.bold && period.italic);

    const XlsxStyle heading = file.styleOf(file.cell(list, "A7"));
    EXPECT_EQ(heading.fontColour, "FFFFFFFF");
    EXPECT_EQ(heading.fill, "FF13458B");
    EXPECT_EQ(file.styleOf(file.cell(list, "E10")).fill, "FFD7D9DB");
    EXPECT_EQ(file.styleOf(file.cell(list, "C11")).fontColour, "FF000080");
    EXPECT_EQ(file.styleOf(file.cell(list, "A12")).fill, "FFFF0000");
    EXPECT_EQ(file.styleOf(file.cell(list, "A13")).fill, "");
    EXPECT_EQ(file.styleOf(file.cell(list, "E9")).fontName, "Tahoma");
}

TEST_F(WorkbookFile, SheetsColumnsAndPaper)
{
    Workbook book = returnsBook();
    book.addSheetBeforeActive("ResumoItemFilial");
    Sheet &summary = book.addSheetBeforeActive("Resumo");
    summary.setValue(1, 1, 5.0);
    const XlsxFile file = saved(book);

    ASSERT_EQ(file.sheets.size(), 3u);
    EXPECT_EQ(file.sheets[0].name, "Resumo");
    EXPECT_EQ(file.sheets[1].name, "ResumoItemFilial");
    EXPECT_EQ(file.sheets[2].name, "Lista");
    EXPECT_EQ(file.activeTab, 0);
    EXPECT_TRUE(file.sheets[0].tabSelected);
    EXPECT_FALSE(file.sheets[2].tabSelected);
    EXPECT_EQ(file.cell("Resumo", "A1").value, "5");
    book.setActiveSheet(2);
    const XlsxFile listActive = saved(book);
    EXPECT_EQ(listActive.activeTab, 2);
    EXPECT_TRUE(listActive.sheets[2].tabSelected);
    EXPECT_FALSE(listActive.sheets[0].tabSelected);

    const XlsxSheet &list = file.sheet("Lista");
    EXPECT_EQ(list.paperSize, 9);
    EXPECT_EQ(file.sheets[0].paperSize, 0);
    // Fitted columns one by one, then the rest of the sheet with the columns' look.
    ASSERT_FALSE(list.columns.empty());
    EXPECT_EQ(list.columns.front().first, 1);
    EXPECT_NEAR(list.columns.front().width, *book.sheet(2).columnWidth(1),
                1.0); // the library rounds to pixels
    EXPECT_GT(list.columns.front().width, 40);
    EXPECT_EQ(list.columns.back().last, Sheet::kMaxColumn);
    for (const XlsxColumn &column : list.columns)
        EXPECT_EQ(file.styles.at(column.style).fontName, "Tahoma") << column.first;
    EXPECT_TRUE(file.sheets[0].columns.empty());

    const Workbook empty;
    EXPECT_THROW(empty.save(folder.filePath("empty.xlsx")), Error);
}

TEST_F(WorkbookFile, ShowingWritesATemporaryFileAndOpensIt)
{
    QStringList opened;
    const QString path = showWorkbook(
        returnsBook(), [&](const QString &file) { opened << file; }, "Devolucoes");
    ASSERT_EQ(opened, QStringList{path});
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("Devolucoes-"));
    EXPECT_TRUE(path.endsWith(".xlsx"));
    EXPECT_EQ(XlsxFile::read(path).cell("Lista", "B11").value, "2");
    QFile::remove(path);

    Workbook broken = returnsBook();
    broken.sheet(0).format(1, 1).fill = 0x8000000F; // a system colour nobody resolved
    opened.clear();
    EXPECT_THROW(showWorkbook(broken, [&](const QString &file) { opened << file; }), Error);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(WorkbookFile, AFileThatCannotBeWrittenIsAnError)
{
    EXPECT_THROW(returnsBook().save(folder.filePath("missing/folder/book.xlsx")), Error);
}
