/*
 * Exports laid-out reports to RTF, XLSX and the other standard formats, then reads the files back
 * and compares them with the pages they came from. Documents reach an exporter by the preview's
 * button, by RtfExporter::toRtf, by an exporter's write, or by Report::exportTo, which lays the
 * pages out while it writes. Page geometry is in millimetres, while positions read from RTF are in
 * twips and shape line widths in EMU, so expectations are converted first. The last tests loop
 * over the standard exporters to check what a failed write reports and leaves on disk, and one of
 * them changes limits of the whole process around the write.
 */
#include "platform/report/Barcode.h"
#include "platform/report/PagePainter.h"
#include "platform/report/RtfExporter.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/TextMetrics.h"
#include "platform/report/XlsxExporter.h"
#include "platform/report/preview/PreviewWindow.h"
#include "tests/report/ReportTestHelpers.h"
#include "tests/report/RtfReader.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/XlsxReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// An inch has 1440 twips and 25.4 mm, so one millimetre is about 56.69 twips and 10 mm is 566.93.
// Positions in the file are whole twips, which is why many comparisons allow a difference of 1.
constexpr double kTwipsPerMm = 1440 / 25.4;

// A file that cannot be opened reads as empty bytes. Callers compare with text that is not empty,
// with a minimum size or with a second file, so a missing file shows up as a mismatch with the
// first two.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
// Shape line widths are compared in this unit, not in twips: 0.3 mm is 10800, 0.2 mm is 7200 and
// 0.5 mm is 18000.
constexpr double kEmuPerMm = 36000;

// Exports through the preview's button, as a person does, and returns the written file.
QString exportFromPreview(const report::Document &document, const QString &button, const QString &path)
{
    // What comes back is the message the window showed, empty when it showed none, so callers
    // expect "" and then read the file from the path they passed in.
    report::PreviewWindow window(document, report::Report::standardExporters());
    // Replacing both callbacks keeps dialogs out of the test: the path is answered at once, and an
    // error lands in shownError, which the lambda captures by reference.
    window.chooseFile = [&](const report::Exporter &) { return path; };
    QString shownError;
    window.showError = [&](const QString &message) { shownError = message; };
    // The button is looked up by its object name. A missing one gives a text that is not empty, so
    // the caller's comparison with "" fails with a readable reason instead of a null pointer being
    // clicked.
    auto *exportButton = window.findChild<QPushButton *>(button);
    if (!exportButton)
        return "no button " + button;
    // The result is read straight after the click, so the export has to be finished by the time
    // the click handler returns.
    QTest::mouseClick(exportButton, Qt::LeftButton);
    return shownError;
}

// Gives empty bytes when the file cannot be opened, which the caller's check for the RTF signature
// then turns into a failure.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts a band printed on one page, as the exporters should have kept them.
QStringList bandTexts(const report::Page &page, bool furniture)
{
    // Bands are told apart by name alone, so a template has to call its page header Cabecalho and
    // its page footer Rodape to have them counted as furniture. With furniture false the same
    // comparison selects the texts of the other bands; items keep their order on the page, and
    // empty texts are dropped.
    static const QStringList furnitureBands{"Cabecalho", "Rodape"};
    QStringList out;
    for (const auto &item : page.items)
        if (item.kind == report::PageItem::Kind::Text && !item.text.isEmpty() &&
            furnitureBands.contains(item.band) == furniture)
            out << item.text;
    return out;
}

// Finds the cells of a read-back sheet by their text.
struct SheetGrid
{
    // Borrowed, not owned: the XlsxFile that holds the sheet has to outlive the grid. It must be
    // set before find is called, since find does not check it for null.
    const XlsxSheet *sheet = nullptr;
    // The reference of the topmost, then leftmost, cell whose value is `text`.
    QString find(const QString &text) const
    {
        // Comparing the number of letters before the letters themselves puts column B ahead of AA,
        // which plain string order would reverse. The row is compared as a number for the same
        // reason, so A9 comes before A10.
        const auto order = [](const QString &r) { return std::tuple(row(r), column(r).size(), column(r)); };
        QString found;
        for (const auto &[reference, cell] : sheet->cells)
            if (cell.value == text && (found.isEmpty() || order(reference) < order(found)))
                found = reference;
        // Empty when no cell has the text. An empty reference has an empty column and row 0, so
        // comparisons with a real row or column then fail.
        return found;
    }
    // Takes what stands before the first digit: "AB12" gives "AB", and row() then skips those two
    // letters and reads 12.
    static QString column(const QString &reference)
    {
        return reference.section(QRegularExpression("\\d"), 0, 0);
    }
    static int row(const QString &reference) { return reference.mid(column(reference).size()).toInt(); }
};

} // namespace

TEST(RtfExport, KeepsEveryTextInItsFrameAndTheFurnitureInHeadersAndFooters)
{
    // Braces and the backslash are control characters in RTF and have to be escaped, and the
    // square brackets look like a template expression. The value must come through all of this
    // unchanged, as checked further down.
    const auto example =
        testsupport::renderExample(240, {{"Regional", "{Sé} \\ [x]"}, {"Aplicacao", "Solvena"}});
    ASSERT_TRUE(example->ok) << example->report.error().toStdString();
    const report::Document &document = example->report.document();
    QTemporaryDir folder;
    const QString path = folder.filePath("relatorio.rtf");
    ASSERT_EQ(exportFromPreview(document, "btnExportarRTF", path), "");
    const QByteArray rtf = readFile(path);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    const auto read = testsupport::RtfReader::read(rtf);

    // One section per page. The loop below indexes both lists with the same i, so a different
    // count has to stop the test here.
    ASSERT_EQ(read.sections.size(), document.pages.size());
    for (size_t i = 0; i < document.pages.size(); ++i) {
        const auto &page = document.pages[i];
        const auto &section = read.sections[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(section.landscape, page.size.width() > page.size.height());
        EXPECT_NEAR(section.width, page.size.width() * kTwipsPerMm, 1);
        // Body texts in print order, the page header and footer apart as plain lines on tab stops.
        EXPECT_EQ(read.texts("body", int(i)), bandTexts(page, false));
        EXPECT_EQ(read.texts("header", int(i)),
                  QStringList{QStringLiteral("\tFolha %1 de %2").arg(i + 1).arg(document.pages.size())});
        const QStringList footer = read.texts("footer", int(i));
        ASSERT_EQ(footer.size(), 3);
        EXPECT_EQ(footer[0], QStringLiteral("Impresso em 31/03/2025 18:45 por \tPágina %1").arg(i + 1));
        EXPECT_TRUE(footer[1].contains("Pense em seu compromisso com o Meio Ambiente"));
        EXPECT_EQ(footer[2], "Solvena");
        // The footer's lines keep their look, their heights (4 mm apart) and the rule above them.
        std::vector<const testsupport::RtfParagraph *> lines;
        // Collects pointers into read.paragraphs, which stays unchanged while they are used.
        // Filtering by section as well as destination matters, because the footer is written again
        // for each page.
        for (const auto &p : read.paragraphs)
            if (p.destination == "footer" && p.section == int(i))
                lines.push_back(&p);
        ASSERT_EQ(lines.size(), 3u);
        // runs(2) gives the italic runs of a paragraph and runs(1) the bold ones, as the rich text
        // test shows with its b and i tags.
        EXPECT_EQ(lines[1]->runs(2), QStringList{footer[1].trimmed()}) << "italic";
        EXPECT_NEAR(lines[0]->lineSpacing, -4 * kTwipsPerMm, 1);
        EXPECT_NEAR(lines[1]->lineSpacing, -4 * kTwipsPerMm, 1);
        int rules = 0;
        // Shape type 20 is a straight line and type 1 a rectangle. Exactly one line is expected in
        // each page's footer, so a rule that is lost or written twice fails.
        for (const auto &shape : read.shapes)
            if (shape.destination == "footer" && shape.section == int(i) && shape.type == 20) {
                ++rules;
                EXPECT_NEAR(shape.top, (page.size.height() - 10 - 15 + 1) * kTwipsPerMm, 1);
                // Equal top and bottom mean a level rule without height; its thickness is carried
                // by lineWidth alone.
                EXPECT_EQ(shape.top, shape.bottom);
                EXPECT_NEAR(shape.right - shape.left, (page.size.width() - 20) * kTwipsPerMm, 1);
                EXPECT_EQ(shape.lineWidth, int(0.3 * kEmuPerMm));
            }
        EXPECT_EQ(rules, 1);
    }
    // The pages do not all have one orientation to rely on, so it has to be stored with each
    // section; the last page of this example is a landscape one.
    EXPECT_TRUE(read.sections.back().landscape);

    // Frames hold the line of text where the item printed it (within its padding, centred in its 6 mm),
    // one line exactly high, with the item's look.
    const auto *title = read.find("Valor Pago");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->framed);
    // The frame starts inside the item's padding, and its width loses the padding on both sides.
    // The item itself runs from 150 to 200 mm.
    EXPECT_NEAR(title->posx, (150 + report::kTextPadding) * kTwipsPerMm, 1);
    EXPECT_NEAR(title->width, (50 - 2 * report::kTextPadding) * kTwipsPerMm, 1);
    // The item is 6 mm high with its middle at 39 mm, so it spans 36 to 42 mm. The tolerance is 2
    // twips because position and height are each rounded before the middle is worked out.
    EXPECT_NEAR(title->posy + title->height / 2.0, 39 * kTwipsPerMm, 2);
    EXPECT_GT(title->height, 3 * kTwipsPerMm);
    EXPECT_EQ(title->lineSpacing, -title->height);
    EXPECT_EQ(title->alignment, "r");
    EXPECT_TRUE(title->bold);
    const auto *regional = read.find("{Sé} \\ [x]");
    ASSERT_TRUE(regional) << "the variable is printed verbatim";
    EXPECT_EQ(regional->alignment, "c");
    EXPECT_FALSE(regional->bold);
    // Alternate rows keep their shading; the others have none. The row's fill is a shape across the
    // band; the texts on it, in frames a word processor paints opaque, are shaded to their edges.
    ASSERT_TRUE(read.find("1001") && read.find("1000"));
    // 1000 and 1001 are the codes of two neighbouring rows, one on each side of the alternation.
    const auto *shaded = read.find("1001");
    // A paragraph's fill is an index into the file's colour table, with 0 for no shading, so only
    // the difference from 0 is checked here. The colour itself is checked on the shape behind the
    // row.
    EXPECT_NE(shaded->fill, 0);
    EXPECT_EQ(read.find("1000")->fill, 0);
    EXPECT_EQ(shaded->leftIndent, 0);
    EXPECT_EQ(shaded->rightIndent, 0);
    EXPECT_EQ(shaded->lineSpacing, -shaded->height);
    // The row's background is recognised as a rectangle in the same section whose height takes in
    // the whole frame of the text. Without the section test a rectangle at the same height on
    // another page could match.
    const auto band = std::find_if(read.shapes.begin(), read.shapes.end(), [&](const auto &shape) {
        return shape.type == 1 && shape.section == shaded->section && shape.top <= shaded->posy &&
               shape.bottom >= shaded->posy + shaded->height;
    });
    ASSERT_NE(band, read.shapes.end());
    EXPECT_EQ(band->fill, 0xEBEBEB);
    // -1 stands for no outline: the shading must not draw a border round the row.
    EXPECT_EQ(band->line, -1);
    EXPECT_NEAR(band->left, 10 * kTwipsPerMm, 1);
    EXPECT_NEAR(band->right, 200 * kTwipsPerMm, 1);
    EXPECT_NEAR(band->bottom - band->top, 5 * kTwipsPerMm, 1);
}

TEST(RtfExport, EmbedsPicturesAsPngAndKeepsTheTextOfOtherKindsButNotOfBarCodes)
{
    report::Document document;
    document.title = "Figuras";
    report::Page page;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    report::PageItem picture;
    picture.kind = static_cast<report::PageItem::Kind>(90); // a kind this exporter does not know
    picture.rect = QRectF(20, 30, 40, 20);
    picture.payload = image;
    // The copy keeps the unknown kind but loses the image, so the exporter has only the text to
    // fall back on.
    report::PageItem chart = picture;
    chart.payload = QVariant();
    chart.rect = QRectF(20, 60, 80, 40);
    chart.text = "Vendas por filial";
    // With neither image nor text, this item must add nothing. That is why five items give three
    // pictures and one text below.
    report::PageItem blank = chart; // nothing the page painter draws either
    blank.text.clear();
    report::PageItem slanted;
    slanted.kind = report::PageItem::Kind::Line;
    // A line item with both width and height runs along the diagonal, here from the top left
    // corner to the bottom right one.
    slanted.rect = QRectF(100, 30, 20, 10);
    slanted.style.edit().lineWidth = 0.5;
    report::PageItem barcode; // its text is what it encodes, printed under the bars
    barcode.kind = report::PageItem::Kind::Barcode;
    barcode.rect = QRectF(20, 110, 100, 15);
    barcode.style.edit().size = 10;
    // Interleaved 2 of 5 encodes digits in pairs, so the text needs an even number of them; this
    // one has 16.
    report::BarcodeData bars = report::encodeBarcode("i2of5", "0050000123052025");
    bars.humanReadable = true;
    barcode.text = bars.text;
    // The encoded bars travel in the payload, while text holds the same digits. An exporter that
    // treated the item like the chart would therefore print the digits a second time as a
    // paragraph.
    barcode.payload = QVariant::fromValue(bars);
    page.items = {picture, chart, blank, slanted, barcode};
    document.pages = {page};

    const auto read = testsupport::RtfReader::read(report::RtfExporter::toRtf(document));
    // In item order: the red image, the slanted line and the bar code.
    ASSERT_EQ(read.pictures.size(), 3u);
    const QImage back = QImage::fromData(read.pictures[0].data, "PNG");
    EXPECT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixel(5, 5), QColor(Qt::red).rgb());
    EXPECT_NEAR(read.pictures[0].posy, 30 * kTwipsPerMm, 1);
    // A slanted line has no frame form: it goes as the picture of what the page shows.
    const QImage line = QImage::fromData(read.pictures[1].data, "PNG");
    EXPECT_NEAR(read.pictures[1].posx, 100 * kTwipsPerMm, 1);
    // The diagonal passes through the middle of the picture, so that pixel must have ink, while
    // the top right corner must stay fully transparent and let whatever lies underneath show
    // through.
    EXPECT_GT(qAlpha(line.pixel(line.width() / 2, line.height() / 2)), 0);
    EXPECT_EQ(qAlpha(line.pixel(line.width() - 2, 1)), 0);
    EXPECT_EQ(read.texts("body"), QStringList{"Vendas por filial"});
    const auto *chartText = read.find("Vendas por filial");
    // The item spans 60 to 100 mm, so its single line of text is centred at 80 mm.
    EXPECT_NEAR(chartText->posy + chartText->height / 2.0, 80 * kTwipsPerMm, 2);
    // A bar code goes as the picture of its bars and its text, drawn as the page draws them: the text
    // at its size in points, not at the size a screen's resolution would give it.
    EXPECT_NEAR(read.pictures[2].posy, 110 * kTwipsPerMm, 1);
    QImage drawn = QImage::fromData(read.pictures[2].data, "PNG").convertToFormat(QImage::Format_RGB32);
    // The second argument is the scale in pixels per millimetre. Taking it from the exported
    // picture's own width over the item's 100 mm gives two images of the same resolution, which
    // can be compared pixel by pixel.
    const QImage painted = report::paintItem(barcode, drawn.width() / barcode.rect.width());
    ASSERT_NEAR(drawn.height(), painted.height(), 1);
    {
        // The exported picture may have transparent parts, which have no paper behind them. Laying
        // it over white gives those pixels the colour they would have on the page before they are
        // compared.
        QImage onWhite(drawn.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, QImage::fromData(read.pictures[2].data, "PNG"));
        // The painter has to let go of the image before it is assigned to drawn.
        painter.end();
        drawn = onWhite;
    }
    qint64 different = 0;
    for (int y = 0; y < std::min(drawn.height(), painted.height()); ++y)
        for (int x = 0; x < std::min(drawn.width(), painted.width()); ++x)
            different += qGray(drawn.pixel(x, y)) / 128 != qGray(painted.pixel(x, y)) / 128;
    // At most half a percent of the pixels may disagree: for an image of 1000 by 150 that is fewer
    // than 750. Text drawn at another size would move far more of them.
    EXPECT_LT(different, qint64(painted.width()) * painted.height() / 200);
}

TEST(RtfExport, DrawsBoxesAndLinesAsShapesWithTheTextsInsideThemShadedAlike)
{
    // A booklet coupon: a grey framed box, a name on it, a warning with its own fill and border, a blue
    // rule with a text right under it and a vertical divider.
    report::Page page;
    // Appends an item and hands back a pointer into the vector so that its style can be set. The
    // pointer lasts only until the vector has to grow; each one below is used before the next add.
    const auto add = [&](report::PageItem::Kind kind, const QRectF &rect, const QString &text = {}) {
        report::PageItem item;
        item.kind = kind;
        item.rect = rect;
        item.text = text;
        item.band = "Parcela";
        page.items.push_back(item);
        return &page.items.back();
    };
    page.items.reserve(5);
    auto *box = add(report::PageItem::Kind::Rect, QRectF(10, 10, 190, 55));
    box->style.edit().fill = QColor("#EEEEEE");
    box->style.edit().lineWidth = 0.3;
    add(report::PageItem::Kind::Text, QRectF(80, 12, 118, 6), "JOÃO DA CONCEIÇÃO");
    auto *warning =
        add(report::PageItem::Kind::Text, QRectF(80, 26, 118, 6), "Não receber após o vencimento");
    warning->style.edit().fill = QColor("#FFFFC0");
    warning->style.edit().border = true;
    auto *rule = add(report::PageItem::Kind::Line, QRectF(10, 60, 190, 0));
    rule->style.edit().lineWidth = 0.5;
    rule->style.edit().lineColor = Qt::blue;
    add(report::PageItem::Kind::Text, QRectF(10, 60, 190, 5), "Autenticação mecânica");
    add(report::PageItem::Kind::Line, QRectF(105, 54, 0, 11));
    report::Document document;
    document.pages = {page};
    const auto read = testsupport::RtfReader::read(report::RtfExporter::toRtf(document));

    // Rounds to the nearest twip, since shape edges are compared exactly: 10 mm is 566.93 and
    // becomes 567, where cutting off the fraction would give 566.
    const auto twips = [](double mm) { return int(std::lround(mm * kTwipsPerMm)); };
    struct Shape
    {
        const char *what;
        int type;
        QRectF rect;
        int fill, line, lineWidth; // 0x00BBGGRR, -1 for none; EMU
    };
    // Six items give four shapes: the two plain texts have neither fill nor border and become
    // frames only. Colours have their bytes in the order blue, green, red, so #FFFFC0 is 0xC0FFFF
    // and blue is 0xFF0000. The warning's border and the divider set no width of their own and
    // come out at 0.2 mm in black.
    const Shape expected[] = {
        {"box", 1, QRectF(10, 10, 190, 55), 0xEEEEEE, 0, int(0.3 * kEmuPerMm)},
        {"warning", 1, QRectF(80, 26, 118, 6), 0xC0FFFF, 0, int(0.2 * kEmuPerMm)},
        {"rule", 20, QRectF(10, 60, 190, 0), -1, 0xFF0000, int(0.5 * kEmuPerMm)},
        {"divider", 20, QRectF(105, 54, 0, 11), -1, 0, int(0.2 * kEmuPerMm)},
    };
    // The shapes are matched by position, so they must come in the order of the items. That order
    // also decides what covers what: the warning has to be drawn after the box it lies on.
    ASSERT_EQ(read.shapes.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Shape &e = expected[i];
        const testsupport::RtfShape &shape = read.shapes[i];
        SCOPED_TRACE(e.what);
        EXPECT_EQ(shape.type, e.type);
        EXPECT_EQ(shape.left, twips(e.rect.left()));
        EXPECT_EQ(shape.top, twips(e.rect.top()));
        EXPECT_EQ(shape.right, twips(e.rect.right()));
        EXPECT_EQ(shape.bottom, twips(e.rect.bottom())) << "the whole length of the line";
        EXPECT_EQ(shape.fill, e.fill);
        EXPECT_EQ(shape.line, e.line);
        EXPECT_EQ(shape.lineWidth, e.lineWidth);
    }

    // Texts are shaded with the fill they lie on, to the edges of their frames, and their frames keep
    // clear of the borders and rules around them.
    const auto fillOf = [&](const QString &text) {
        const auto *p = read.find(text);
        return p && p->fill > 0 ? read.colours.at(size_t(p->fill)) : QColor();
    };
    EXPECT_EQ(fillOf("JOÃO DA CONCEIÇÃO"), QColor("#EEEEEE"));
    EXPECT_EQ(fillOf("Não receber após o vencimento"), QColor("#FFFFC0"));
    // This text has no fill of its own. It spans 60 to 65 mm and the box ends at 10 + 55 = 65 mm,
    // so it still lies wholly on the grey.
    EXPECT_EQ(fillOf("Autenticação mecânica"), QColor("#EEEEEE"));
    for (const QString text :
         {"JOÃO DA CONCEIÇÃO", "Não receber após o vencimento", "Autenticação mecânica"}) {
        const auto *p = read.find(text);
        ASSERT_TRUE(p) << text.toStdString();
        // An indent would leave a strip at the side of the frame without shading, and a line lower
        // than the frame would leave one below the text.
        EXPECT_EQ(p->leftIndent, 0);
        EXPECT_EQ(p->rightIndent, 0);
        EXPECT_EQ(p->lineSpacing, -p->height);
    }
    const auto *inside = read.find("Não receber após o vencimento");
    EXPECT_GT(inside->posx, twips(80));
    // A border is drawn half on each side of its edge, so 0.2 mm reaches 0.1 mm into the item. The
    // frame therefore has to lie between 26.1 and 31.9 mm, or its opaque shading would cover the
    // border.
    EXPECT_GT(inside->posy, twips(26 + 0.1));
    EXPECT_LT(inside->posy + inside->height, twips(32 - 0.1));
    // The rule is 0.5 mm thick and centred on 60 mm, so it reaches down to 60.25 mm although the
    // text item starts at 60.
    EXPECT_GT(read.find("Autenticação mecânica")->posy, twips(60 + 0.25)) << "below the rule";
}

TEST(RtfExport, KeepsTheLookOfRichTextAndPutsEachPageItsOwnPart)
{
    QString clauses;
    // Ninety clauses make the rich text run over several pages, which puts cuts in the middle of
    // the list. Each one has a bold and an italic part so that both looks can be checked after a
    // cut.
    for (int i = 1; i <= 90; ++i)
        clauses += QStringLiteral("<p><b>CLÁUSULA %1</b> O COMPRADOR se obriga a pagar as parcelas nas datas "
                                  "combinadas, <i>sem aviso</i>, no endereço do VENDEDOR.</p>")
                       .arg(i);
    const QString xml = QStringLiteral(R"(<report>
        <pageFooter name="Rodape" height="10"><text x="0" y="0" w="50" h="5" text="Página [Page]"/></pageFooter>
        <data dataset="Contrato"><row name="Clausulas" height="10">
        <richtext name="rt" x="0" y="0" w="190" h="10" stretch="true"><p>COMPRADOR: [Contrato.nmPessoa]</p>%1</richtext>
        </row></data></report>)")
                            .arg(clauses);
    db::Dataset contrato({{"nmPessoa", db::Type::Text}});
    contrato.addRow({QStringLiteral("ANA")});
    report::Report rep;
    rep.setTemplate(report::readTemplate(xml.toUtf8(), "Contrato.fr3"));
    rep.setDataset("Contrato", contrato);
    ASSERT_TRUE(rep.prepare()) << rep.error().toStdString();
    const report::Document &document = rep.document();
    ASSERT_GE(document.pages.size(), 3u);
    const auto read = testsupport::RtfReader::read(report::RtfExporter::toRtf(document));

    // Line and paragraph breaks need not be the same in the item's text and in the paragraphs read
    // back, so white space is removed from both sides before they are compared.
    const auto squeezed = [](QString text) { return text.remove(QRegularExpression("\\s")); };
    QString all;
    for (size_t i = 0; i < document.pages.size(); ++i) {
        SCOPED_TRACE(i);
        // The stretched text is cut into one rich text item per page; the page is expected to have
        // such an item before its text is compared.
        const auto part =
            std::find_if(document.pages[i].items.begin(), document.pages[i].items.end(),
                         [](const auto &item) { return item.kind == report::PageItem::Kind::RichText; });
        ASSERT_NE(part, document.pages[i].items.end());
        std::vector<const testsupport::RtfParagraph *> paragraphs;
        QString text;
        for (const auto &p : read.paragraphs)
            if (p.section == int(i) && p.destination == "body" && !p.text.isEmpty()) {
                paragraphs.push_back(&p);
                text += p.text;
            }
        // The lines of this page's part, no more: nothing lost or repeated at the cuts.
        EXPECT_EQ(squeezed(text), squeezed(part->text));
        all += text + '\n';
        // One frame holds the part; paragraphs keep the gap between them and lines their height.
        ASSERT_GT(paragraphs.size(), 10u);
        // Neighbouring paragraphs with the same position and height belong to one frame. If these
        // values changed from one paragraph to the next, the word processor would make separate
        // frames that could overlap.
        for (size_t k = 0; k < paragraphs.size(); ++k) {
            const auto *p = paragraphs[k];
            EXPECT_EQ(p->posx, paragraphs[0]->posx);
            EXPECT_EQ(p->posy, paragraphs[0]->posy);
            EXPECT_EQ(p->height, paragraphs[0]->height);
            EXPECT_LT(p->lineSpacing, 0);
            // The first paragraph of a page opens the frame and has nothing above it to keep a
            // distance from, so it is left out.
            if (k > 0) {
                EXPECT_GT(p->spaceBefore, 0) << p->text.toStdString();
            }
        }
    }
    // The space after the number keeps clause 1 from also matching clauses 10 to 19. Exactly one
    // match over all the pages shows that no heading was lost or repeated at a cut.
    for (int i = 1; i <= 90; ++i)
        EXPECT_EQ(all.count(QStringLiteral("CLÁUSULA %1 ").arg(i)), 1) << i;
    const auto *first = read.find("COMPRADOR: ANA");
    ASSERT_TRUE(first);
    // Plain text in the same rich text must not pick up the bold of the clauses that follow it.
    EXPECT_TRUE(first->runs(1).isEmpty());
    const auto clause = std::find_if(read.paragraphs.begin(), read.paragraphs.end(),
                                     [](const auto &p) { return p.text.startsWith("CLÁUSULA 2 "); });
    ASSERT_NE(clause, read.paragraphs.end());
    EXPECT_EQ(clause->runs(1), QStringList{"CLÁUSULA 2"});
    EXPECT_EQ(clause->runs(2), QStringList{"sem aviso"});

    // A table has no frame form: the part goes as its picture.
    rep.setTemplate(report::readTemplate(R"(<report><summary height="20"><richtext x="0" y="0" w="100" h="20">
        <table><tr><td>Cadeira</td><td>2</td></tr></table></richtext></summary></report>)",
                                         "Tabela.fr3"));
    ASSERT_TRUE(rep.prepare()) << rep.error().toStdString();
    const auto table = testsupport::RtfReader::read(report::RtfExporter::toRtf(rep.document()));
    // The cells' words must be in the picture only; texts beside it would print the table twice.
    EXPECT_EQ(table.pictures.size(), 1u);
    EXPECT_TRUE(table.texts("body").isEmpty());
}

TEST(RtfExport, OnlyThePageHeaderAndFooterGoToTheWordProcessorsHeaderAndFooter)
{
    // A list whose page header is a rule: its rows open every page's body, and the rule and the page
    // footer are the only furniture.
    db::Dataset itens({{"nmItem", db::Type::Text}});
    // At 5 mm a row, 150 rows take 750 mm, enough to spread over several pages.
    for (int i = 0; i < 150; ++i)
        itens.addRow({QStringLiteral("Cadeira de rodas nº %1").arg(i)});
    report::Report rep;
    rep.setTemplate(report::readTemplate(R"(<report><data dataset="I"><row name="Linha" height="5">
          <text x="0" y="0" w="120" h="5" text="[I.nmItem]"/></row></data>
          <pageHeader name="Cabecalho" height="3"><line x="0" y="1" w="*" h="0"/></pageHeader>
          <pageFooter name="Rodape" height="5"><text x="0" y="0" w="50" h="5" text="Página [Page]"/></pageFooter>
        </report>)",
                                         "Lista.fr3"));
    rep.setDataset("I", itens);
    ASSERT_TRUE(rep.prepare()) << rep.error().toStdString();
    const report::Document &document = rep.document();
    ASSERT_GE(document.pages.size(), 3u);
    const auto read = testsupport::RtfReader::read(report::RtfExporter::toRtf(document));
    // The header band holds a line and no text, so the first row of a page must not be taken for
    // its header just because it is the topmost text.
    EXPECT_TRUE(read.texts("header").isEmpty());
    for (size_t i = 0; i < document.pages.size(); ++i) {
        SCOPED_TRACE(i);
        // Only the band Linha is asked for, so a footer text that slipped into the body would make
        // the two lists differ.
        QStringList rows = testsupport::texts(document, "Linha", int(i));
        EXPECT_EQ(read.texts("body", int(i)), rows);
        EXPECT_EQ(read.texts("footer", int(i)), QStringList{QStringLiteral("Página %1").arg(i + 1)});
        // The rule is at 1 mm within its band and at 11 mm on the page, which rounds to 624 twips.
        // Each section needs exactly one, in the header and not in the body.
        EXPECT_EQ(std::count_if(read.shapes.begin(), read.shapes.end(),
                                [&](const auto &shape) {
                                    return shape.destination == "header" && shape.section == int(i) &&
                                           shape.type == 20 &&
                                           shape.top == int(std::lround(11 * kTwipsPerMm));
                                }),
                  1);
    }
}

TEST(XlsxExport, WritesOneRowPerPrintedLineWithTypedValuesInPositionColumns)
{
    const auto example = testsupport::renderExample(240);
    ASSERT_TRUE(example->ok) << example->report.error().toStdString();
    QTemporaryDir folder;
    const QString path = folder.filePath("relatorio.xlsx");
    ASSERT_EQ(exportFromPreview(example->report.document(), "btnExportarXLSX", path), "");
    const XlsxFile file = XlsxFile::read(path);
    ASSERT_EQ(file.sheets.size(), 1u);
    // The grid points into file, which stays alive to the end of the test.
    const SheetGrid grid{&file.sheets[0]};
    EXPECT_EQ(grid.sheet->name, "Recebimentos por Filial");

    // The column header and the first rows: texts in the columns of their left edges.
    const QString codigo = grid.find("Código");
    ASSERT_FALSE(codigo.isEmpty());
    // Rows are counted from the cell that holds the column title, so the lines above it may change
    // without upsetting the numbers below.
    const int header = SheetGrid::row(codigo);
    const QString sheet = grid.sheet->name;
    // Joins a column's letters and a row number into a reference, such as "A" and 12 into "A12".
    const auto cellAt = [&](const QString &column, int row) {
        return file.cell(sheet, column + QString::number(row));
    };
    EXPECT_EQ(SheetGrid::column(codigo), "A");
    EXPECT_TRUE(file.styleOf(file.cell(sheet, codigo)).bold);
    const QString valorPago = SheetGrid::column(grid.find("Valor Pago"));
    const QString pagamento = SheetGrid::column(grid.find("Pagamento"));
    const QString tipo = SheetGrid::column(grid.find("Tipo"));
    EXPECT_EQ(file.styleOf(cellAt(valorPago, header)).horizontal, "right");
    EXPECT_EQ(cellAt("A", header + 1).value, "Regional: CENTRO");
    const QString filial = grid.find("Filial: FILIAL CENTRO");
    EXPECT_EQ(SheetGrid::row(filial), header + 2);
    EXPECT_EQ(SheetGrid::column(filial), "B") << "its own column between Código and Referência";
    EXPECT_EQ(SheetGrid::column(grid.find("Referência")), "C");

    // A text across the page spills over the empty cells instead of widening its column.
    EXPECT_EQ(SheetGrid::column(
                  grid.find("Evite imprimir. Pense em seu compromisso com o Meio Ambiente e com os custos.")),
              "A");
    double widthA = 0;
    // An entry can describe a range of columns, so A is found by asking which range includes
    // column 1. If there is none, the width stays 0 and the lower bound fails.
    for (const XlsxColumn &column : grid.sheet->columns)
        if (column.first <= 1 && column.last >= 1)
            widthA = column.width;
    EXPECT_GT(widthA, 5);
    EXPECT_LT(widthA, 15);

    // The first detail row: numbers as numbers, dates as dates, codes and texts as text.
    const int first = header + 3;
    const XlsxCell cod = cellAt("A", first);
    // An empty type marks a number and "s" a text. The code counts as a number here, while 01/2025
    // has to stay text or a spreadsheet could turn it into a date.
    EXPECT_EQ(cod.type, "");
    EXPECT_EQ(cod.value, "1000");
    const XlsxCell referencia = cellAt("C", first);
    EXPECT_EQ(referencia.type, "s");
    EXPECT_EQ(referencia.value, "01/2025");
    const XlsxCell pago = cellAt(pagamento, first);
    EXPECT_EQ(pago.type, "");
    EXPECT_NEAR(pago.value.toDouble(), 45717 + 8.5 / 24, 1e-6); // 01/03/2025 08:30
    EXPECT_EQ(file.styleOf(pago).numberFormat, "dd/mm/yyyy hh:mm");
    EXPECT_EQ(cellAt(tipo, first).value, "Locação");
    const XlsxCell valor = cellAt(valorPago, first);
    EXPECT_EQ(valor.type, "");
    EXPECT_DOUBLE_EQ(valor.value.toDouble(), 123.45);
    EXPECT_EQ(file.styleOf(valor).numberFormat, "#,##0.00");
    // The next printed line is the next row, with the band's alternate shading.
    EXPECT_EQ(cellAt("A", first + 1).value, "1001");
    EXPECT_EQ(file.styleOf(cellAt("A", first + 1)).fill, "FFEBEBEB");
    EXPECT_EQ(file.styleOf(cod).fill, "");

    // Money totals keep the money format; two lines of one band are two rows.
    const QString total = grid.find("Total geral (240 faturas)");
    ASSERT_FALSE(total.isEmpty());
    const XlsxCell money = cellAt(valorPago, SheetGrid::row(total));
    EXPECT_EQ(money.type, "");
    // The amounts start at 123.45 and rise by 10.01 a row. The fixed part is 240 x 123.45 =
    // 29628.00, and the rises add 10.01 x (0 + 1 + ... + 239) = 10.01 x 28680 = 287086.80, which
    // makes 316714.80.
    EXPECT_NEAR(money.value.toDouble(), 240 * 123.45 + 1001 * 239 * 240 / 2 / 100.0, 1e-6);
    EXPECT_TRUE(file.styleOf(money).numberFormat.contains("R$"))
        << file.styleOf(money).numberFormat.toStdString();
    EXPECT_TRUE(file.styleOf(money).numberFormat.contains("#,##0.00"));
    EXPECT_EQ(SheetGrid::row(grid.find("Média, menor e maior")), SheetGrid::row(total) + 1);
    // A percentage is a fraction under a percent format; the footer is there on every page.
    const QString locacao = grid.find("Locação");
    ASSERT_FALSE(locacao.isEmpty());
    // The percentages are found by their format rather than by position. A value such as 45 under
    // a percent format would display as 4500%, hence the upper limit of 1.
    int shares = 0;
    for (const auto &[reference, cell] : grid.sheet->cells)
        if (file.styleOf(cell).numberFormat == "0.00%") {
            ++shares;
            EXPECT_EQ(cell.type, "");
            EXPECT_LE(cell.value.toDouble(), 1.0);
        }
    EXPECT_EQ(shares, 3);
    // The page header, the page footer and the column header once each over the report's pages: a list a
    // person can filter.
    EXPECT_GT(example->report.document().pages.size(), 2u);
    // A comparison adds 1 when it is true, so these count cells. The footer and header texts
    // differ on each page, which is why they are matched by how they begin.
    int footers = 0, headers = 0, columnTitles = 0;
    for (const auto &[reference, cell] : grid.sheet->cells) {
        footers += cell.value.startsWith("Página ");
        headers += cell.value.startsWith("Folha ");
        columnTitles += cell.value == "Código";
    }
    EXPECT_EQ(footers, 1);
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(columnTitles, 1);
    // The one footer kept is that of page 7, and it has to follow the totals. Were it missing,
    // find would give an empty reference, which counts as row 0, and the check would fail.
    EXPECT_GT(SheetGrid::row(grid.find("Página 7")), SheetGrid::row(grid.find("Total")));
}

TEST(XlsxExport, WritesEachPrintedValueWithItsTypeAndTheFormatItPrintedWith)
{
    db::Dataset data({{"codigo", db::Type::Text},
                      {"ano", db::Type::Text},
                      {"quando", db::Type::Text},
                      {"valor", db::Type::Decimal, 2},
                      {"qtd", db::Type::Integer},
                      {"taxa", db::Type::Float},
                      {"dia", db::Type::Date},
                      {"momento", db::Type::DateTime},
                      {"cartao", db::Type::Integer},
                      {"ativo", db::Type::Boolean}});
    // Decimal takes the digits and the number of decimal places, so 123456 with 2 is 1234.56. The
    // text fields look like a number or a date on purpose: their type has to come from the field,
    // not from their look.
    data.addRow({QStringLiteral("12345678"), QStringLiteral("1.234"), QStringLiteral("01/02/2025"),
                 db::Decimal(123456, 2), qint64(7), 0.1235, QDate(2025, 3, 31),
                 QDateTime(QDate(2025, 3, 1), QTime(8, 30)), qint64(1234567890123456), true});
    // One template text with its print format, followed by what the cell must hold: its type, its
    // value and the number format of its style.
    struct Case
    {
        const char *text;
        const char *format;
        const char *type; // "" number, "s" text
        const char *value;
        const char *cellFormat;
    };
    // A text that is one lone expression keeps the type of its value, while words around it, as in
    // "Total: [D.valor]", make it text. Dates become day numbers, so 31/03/2025 is 45747, and the
    // minutes written nn in the template become mm in the sheet. Spreadsheets keep 15 significant
    // digits, so the number with 16 goes as text.
    const Case cases[] = {
        {"2025", "", "s", "2025", "General"}, // fixed text
        {"[D.codigo]", "", "s", "12345678", "General"},
        {"[D.ano]", "", "s", "1.234", "General"},
        {"[D.quando]", "", "s", "01/02/2025", "General"},
        {"[D.valor]", "", "", "1234.56", "0.00"},
        {"[D.valor]", "money", "", "1234.56", "\\R$ #,##0.00"},
        {"[D.valor]", "#,##0.0#", "", "1234.56", "#,##0.0#"},
        {"[D.qtd]", "000", "", "7", "000"},
        {"[D.qtd]", "", "", "7", "0"},
        {"[D.taxa]", "0.00%", "", "0.1235", "0.00%"},
        {"[D.dia]", "", "", "45747", "dd/mm/yyyy"},
        {"[D.dia]", R"(dd "de" mmmm "de" yyyy)", "", "45747", R"(dd "de" mmmm "de" yyyy)"},
        {"[D.momento]", "dd/mm/yyyy hh:nn", "", "45717.354166666664", "dd/mm/yyyy hh:mm"},
        {"[D.dia]", "#,##0.00", "s", "31/03/2025", "General"},  // printed as text by its pattern
        {"[D.cartao]", "", "s", "1234567890123456", "General"}, // more digits than a sheet keeps
        {"[D.ativo]", "", "s", "Sim", "General"},
        {"Total: [D.valor]", "", "s", "Total: 1234,56", "General"},
        {"[SUM(D.valor)]", "money", "", "1234.56", "\\R$ #,##0.00"},
    };
    QString objects;
    // Case i is printed 5 * i mm down, on a line of its own, and so lands in row i + 1 of the
    // sheet. The format and the text go into one arg call, which replaces both together, so a
    // percent sign in a format is not taken for a place marker.
    for (size_t i = 0; i < std::size(cases); ++i)
        objects += QStringLiteral(R"(<text x="0" y="%1" w="60" h="5" format='%2' text="%3"/>)")
                       .arg(5 * i)
                       .arg(QString(cases[i].format).toHtmlEscaped(), cases[i].text);
    // Two texts at one left edge on one line share the cell as text.
    objects += QStringLiteral(R"(<text x="0" y="%1" w="10" h="5" text="[D.qtd]"/>)"
                              R"(<text x="0" y="%1" w="20" h="5" text="kg"/>)")
                   .arg(5 * std::size(cases));
    report::Report rep;
    rep.setTemplate(report::readTemplate(
        QStringLiteral(R"(<report><data dataset="D"><row height="%1">%2</row></data></report>)")
            .arg(5 * (std::size(cases) + 1))
            .arg(objects)
            .toUtf8(),
        "Tipos.fr3"));
    rep.setDataset("D", data);
    QTemporaryDir folder;
    const QString path = folder.filePath("valores.xlsx");
    ASSERT_TRUE(rep.exportTo(report::XlsxExporter(), path)) << rep.error().toStdString();
    const XlsxFile file = XlsxFile::read(path);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].text) + " " + cases[i].format);
        const XlsxCell cell = file.cell(file.sheets[0].name, "A" + QString::number(i + 1));
        EXPECT_EQ(cell.type, cases[i].type);
        // Numbers are compared by value, as the same number can be written with different digits.
        // Texts have to match exactly.
        if (cell.type.isEmpty())
            EXPECT_NEAR(cell.value.toDouble(), QString(cases[i].value).toDouble(), 1e-9);
        else
            EXPECT_EQ(cell.value, cases[i].value);
        EXPECT_EQ(file.styleOf(cell).numberFormat, cases[i].cellFormat);
    }
    const XlsxCell shared = file.cell(file.sheets[0].name, "A" + QString::number(std::size(cases) + 1));
    EXPECT_EQ(shared.type, "s");
    // The number loses its type here: one cell cannot hold both a number and a unit, so the texts
    // are joined with a space in between.
    EXPECT_EQ(shared.value, "7 kg");
}

TEST(Export, AFileThatCannotBeWrittenIsReportedToTheUser)
{
    const auto example = testsupport::renderExample(6);
    ASSERT_TRUE(example->ok);
    // Each exporter gets a path in a folder that does not exist, so opening the file is what
    // fails. The message has to name the file, whichever format was chosen.
    for (const auto &exporter : report::Report::standardExporters()) {
        SCOPED_TRACE(exporter->label().toStdString());
        QString error;
        EXPECT_FALSE(
            exporter->write(example->report.document(), "/nonexistent/x." + exporter->suffix(), &error));
        EXPECT_TRUE(error.startsWith("Não foi possível gravar o arquivo \"/nonexistent/x."))
            << error.toStdString();
    }
}

TEST(Export, AWriterThatCannotFinishLeavesTheOldFileAndNoPartOfTheNewOne)
{
    const auto example = testsupport::renderExample(240);
    ASSERT_TRUE(example->ok);
    QTemporaryDir folder;
    // A file size limit stands in for a full disk: a write past it fails.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit limited = unlimited;
    // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise the
    // soft one again without special rights.
    limited.rlim_cur = 4096;
    for (const auto &exporter : report::Report::standardExporters()) {
        SCOPED_TRACE(exporter->label().toStdString());
        const QString path = folder.filePath("relatorio." + exporter->suffix());
        {
            // The inner block closes the file, and so writes it out, before the exporter touches
            // the same path.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("versão anterior");
        }
        QString error;
        // The limit holds for the whole process, not just for this file, so it covers the write
        // alone and is lifted before the checks run.
        setrlimit(RLIMIT_FSIZE, &limited);
        const bool written = exporter->write(example->report.document(), path, &error);
        setrlimit(RLIMIT_FSIZE, &unlimited);
        EXPECT_FALSE(written);
        EXPECT_TRUE(error.startsWith(QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(path)))
            << error.toStdString();
        EXPECT_EQ(contents(path), QByteArray("versão anterior"));
        // Hidden files are listed too, so a temporary file left under a hidden name would be
        // noticed. The folder may hold nothing but the old file.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(path).fileName()});
        // With room, the new file replaces the old one.
        ASSERT_TRUE(exporter->write(example->report.document(), path, &error)) << error.toStdString();
        // More than 4096 bytes shows that the limit really did stand in the way of the first
        // attempt; a smaller file would have fitted under it.
        EXPECT_GT(contents(path).size(), 4096);
        // Clears the folder for the next exporter, whose listing has to show a single file.
        QFile::remove(path);
    }
    // Puts the earlier handler back, since it belongs to the process and would otherwise stay
    // ignored for later tests.
    std::signal(SIGXFSZ, handler);
}

TEST(Export, PagesLaidOutStraightIntoTheExporterMatchThePreparedDocument)
{
    // The example prints "Folha [Page] de [TotalPages]": the streamed layout counts the pages first.
    const auto example = testsupport::renderExample(240);
    ASSERT_TRUE(example->ok);
    QTemporaryDir folder;
    for (const auto &exporter : report::Report::standardExporters()) {
        SCOPED_TRACE(exporter->label().toStdString());
        const QString prepared = folder.filePath("preparado." + exporter->suffix());
        const QString streamed = folder.filePath("direto." + exporter->suffix());
        QString error;
        // The first file comes from the document already laid out, the second from exportTo, which
        // lays the report out again and hands over the pages as it goes.
        ASSERT_TRUE(exporter->write(example->report.document(), prepared, &error)) << error.toStdString();
        ASSERT_TRUE(example->report.exportTo(*exporter, streamed)) << example->report.error().toStdString();
        // Each format is compared as closely as it allows. PDF files can differ in details such as
        // their creation time, so their extracted text is compared; RTF must match byte for byte;
        // and the workbook is compared cell by cell by reference, type and value.
        if (exporter->suffix() == "pdf") {
            EXPECT_EQ(testsupport::run("pdftotext", {streamed, "-"}),
                      testsupport::run("pdftotext", {prepared, "-"}));
        } else if (exporter->suffix() == "rtf") {
            EXPECT_EQ(contents(streamed), contents(prepared));
        } else {
            const auto cells = [](const QString &path) {
                QStringList out;
                const XlsxFile file = XlsxFile::read(path);
                for (const auto &[reference, cell] : file.sheets.at(0).cells)
                    out << reference + ' ' + cell.type + ' ' + cell.value;
                return out;
            };
            EXPECT_EQ(cells(streamed), cells(prepared));
            // Two empty sheets would also be equal, so the number of cells shows that there was
            // something to compare.
            EXPECT_GT(cells(streamed).size(), 1000);
        }
    }
    // On the last page the page number equals the total, and arg fills in both places marked %1.
    // Finding that text shows that the total was known while the pages were being streamed.
    const QString text = testsupport::run("pdftotext", {folder.filePath("direto.pdf"), "-"});
    const int pages = int(example->report.document().pages.size());
    EXPECT_TRUE(text.contains(QStringLiteral("Folha %1 de %1").arg(pages))) << text.toStdString();
}

TEST(Export, AReportThatFailsPagesIntoTheExportLeavesNoFile)
{
    // The last row's bar code cannot be encoded: pages before it were already handed to the exporter.
    db::Dataset carne({{"cdBarras", db::Type::Text}});
    // Rows 0 to 118 get the four-digit codes 1000 to 1118, and only row 119 holds a letter. At 10
    // mm each, the 120 rows fill several pages, so the failure comes late in the export.
    for (int i = 0; i < 120; ++i)
        carne.addRow({i < 119 ? QString::number(1000 + i) : QStringLiteral("12A4")});
    report::Report rep;
    rep.setTemplate(report::readTemplate(R"(<report><data dataset="Carne"><row name="Cupom" height="10">
        <barcode name="bc" w="80" h="9" type="i2of5" text="[Carne.cdBarras]"/></row></data></report>)",
                                         "Carne.fr3"));
    rep.setDataset("Carne", carne);
    QTemporaryDir folder;
    for (const auto &exporter : report::Report::standardExporters()) {
        SCOPED_TRACE(exporter->label().toStdString());
        const QString path = folder.filePath("carne." + exporter->suffix());
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("versão anterior");
        }
        // The failure comes from the layout and not from writing the file, so the message is read
        // from the report. The same report serves for each exporter and has to fail anew each
        // time.
        EXPECT_FALSE(rep.exportTo(*exporter, path));
        EXPECT_TRUE(rep.error().contains(R"(O texto "12A4" não pode ser codificado)"))
            << rep.error().toStdString();
        // The old file must survive even though pages were already written: the new content may
        // replace it only once the whole report is done. The listing below then shows that no
        // partial file was left beside it.
        EXPECT_EQ(contents(path), QByteArray("versão anterior"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(path).fileName()});
        QFile::remove(path);
    }
}
