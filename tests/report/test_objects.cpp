/*
 * Runs small XML templates over in-memory datasets and checks the laid-out barcodes, pictures,
 * rich text, charts, child bands and side-by-side blocks. Cases that should print go through
 * render(), which reads the template, binds the data and prepares the report; the result is then
 * examined as page items, a text dump, painted pixels or PDF words. Cases that should fail at
 * prepare() build their own Report, because render() expects success. Template mistakes throw from
 * readTemplate(), while bad data or an impossible layout makes prepare() return false and leaves a
 * message in error(). Expected positions are in millimetres and include a 10 mm page margin, so
 * x="0" prints at 10.0.
 */
#include "platform/report/Barcode.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateReader.h"
#include "tests/report/ReportTestHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using report::ChartData;
using report::Document;
using report::PageItem;

namespace {

// Builds a dataset from columns and rows in one expression. Each inner vector is one row, with its
// values in column order; an empty `rows` gives a dataset that has columns but no records.
db::Dataset dataset(std::vector<db::Column> columns, std::vector<std::vector<db::Value>> rows)
{
    db::Dataset data(std::move(columns));
    // The rows were taken by value, so each one can be moved into the dataset instead of copied.
    for (auto &row : rows)
        data.addRow(std::move(row));
    return data;
}

// Prepares `xml` over the datasets; the test fails with the report's error when it does not prepare.
struct Rendered
{
    // Owns the prepared document. References from document(), and page items reached through them,
    // are valid only while this object lives, so tests keep the Rendered in a local until their
    // last check.
    report::Report report;
    bool ok = false;
    const Document &document() const { return report.document(); }
};

// Template, datasets and variables are all set before prepare(), which lays out the pages from
// them. A failure is recorded without ending the test, and the result is returned either way;
// callers assert `ok` before they read pages that may not be there.
std::unique_ptr<Rendered> render(const QString &xml, const std::map<QString, const db::Dataset *> &data,
                                 const report::Variables &variables = {})
{
    auto result = std::make_unique<Rendered>();
    result->report.setTemplate(report::readTemplate(xml.toUtf8(), "Objetos.fr3"));
    for (const auto &[name, set] : data)
        result->report.setDataset(name, *set);
    for (auto it = variables.begin(); it != variables.end(); ++it)
        result->report.setVariable(it.key(), it.value());
    result->ok = result->report.prepare();
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
    // returning a pointer cannot do.
    EXPECT_TRUE(result->ok) << result->report.error().toStdString();
    return result;
}

using testsupport::items;
using testsupport::paintFirstPage;

// Reads an Interleaved 2 of 5 symbol back from its bars: narrow and wide bars carry the first digit
// of each pair, the spaces between them the second.
QString decodeInterleaved2of5(const report::BarcodeData &data)
{
    // Works on a sorted copy, since the gaps between neighbours only make sense when the bars run
    // from left to right.
    std::vector<QRectF> bars = data.bars;
    std::sort(bars.begin(), bars.end(), [](const QRectF &a, const QRectF &b) { return a.x() < b.x(); });
    // With n bars this holds 2n - 1 entries: even indexes are bars, odd indexes are the spaces
    // between them.
    std::vector<double> widths; // bar, space, bar, space...
    for (size_t i = 0; i < bars.size(); ++i) {
        widths.push_back(bars[i].width());
        if (i + 1 < bars.size())
            widths.push_back(bars[i + 1].x() - bars[i].right());
    }
    // The thinnest element is the unit of measure, so the decoder works at any symbol width.
    // Anything above 1.5 times this counts as wide.
    const double narrow = *std::min_element(widths.begin(), widths.end());
    // Reads the digit whose five elements start at `first` and lie at first, first + 2, up to
    // first + 8. An even start therefore reads bars, an odd start spaces.
    auto digit = [&](size_t first) { // five elements two apart
        // Weights of the five positions. Wide elements at positions 0 and 3 give 1 + 7 = 8; wide
        // ones at positions 2 and 4 give 4 + 0 = 4.
        static const int weights[] = {1, 2, 4, 7, 0};
        int sum = 0, wide = 0;
        for (int k = 0; k < 5; ++k)
            if (widths[first + size_t(2 * k)] > narrow * 1.5) {
                sum += weights[k];
                ++wide;
            }
        // Each digit has exactly two wide elements out of five. Any other count becomes '?', which
        // makes the comparison with the expected text fail visibly.
        if (wide != 2)
            return QChar('?');
        // Digit 0 is coded with the weights 4 and 7, whose sum of 11 is no digit, so it is mapped
        // back to 0.
        return QChar('0' + (sum == 11 ? 0 : sum));
    };
    // Each step of ten elements yields two digits. For 16 digits there are 4 + 8 * 10 + 3 = 87
    // elements, so `at` runs from 4 to 74 and stops before the stop pattern.
    QString text;
    // Start: narrow bar, space, bar, space; stop: wide bar, narrow space, narrow bar.
    for (size_t at = 4; at + 10 <= widths.size() - 3; at += 10)
        text += QString(digit(at)) + digit(at + 1);
    return text;
}

} // namespace

// Checks the encoder by reading its bars back with an independent decoder, so that both the
// reported text and the geometry have to be right.
TEST(Barcode, EncodesTheBookletReferenceInInterleaved2of5)
{
    // The slash in the first value is removed by digitsOnly, leaving 11 + 4 = 15 digits. The
    // second value already has an even 10 digits and must come out without padding.
    const auto carne =
        dataset({{"cdBarras"}}, {{QStringLiteral("05000012305/2025")}, {QStringLiteral("0600004561")}});
    const QString xml = R"(<report><data dataset="Carne"><row height="15">
        <barcode name="bc" x="0" y="0" w="80" h="12" type="i2of5" digitsOnly="true" humanReadable="true"
                 text="[Carne.cdBarras]"/></row></data></report>)";
    const auto rendered = render(xml, {{"Carne", &carne}});
    ASSERT_TRUE(rendered->ok);
    const auto codes = items(rendered->document(), PageItem::Kind::Barcode);
    ASSERT_EQ(codes.size(), 2u);
    // 15 digits: Interleaved 2 of 5 encodes pairs, so a leading zero is added.
    EXPECT_EQ(codes[0]->text, "0050000123052025");
    EXPECT_EQ(codes[1]->text, "0600004561");
    // The decoded bars are compared with the item's text, including the added leading zero, not
    // with the raw field value.
    for (const PageItem *code : codes)
        EXPECT_EQ(decodeInterleaved2of5(code->payload.value<report::BarcodeData>()), code->text);
    // Code 128 encodes any Latin-1 text as it is.
    const report::BarcodeData code128 = report::encodeBarcode("code128", "Nº 123/2025");
    EXPECT_EQ(code128.text, "Nº 123/2025");
    EXPECT_FALSE(code128.bars.empty());
    // The object sits at 0, 0 in the first row, so the page margin alone puts it at 10.0 10.0;
    // 80.0 12.0 is its size from the template.
    EXPECT_TRUE(report::dumpDocument(rendered->document())
                    .contains(R"(barcode 10.0 10.0 80.0 12.0 i2of5 "0050000123052025")"));
    paintFirstPage(rendered->document(), "barcode");
}

TEST(Barcode, ATextTheSymbologyCannotEncodeIsAnErrorForTheUser)
{
    // Each message is in Portuguese and names the field.
    const struct
    {
        // UTF-8 bytes, which is why `value` and `message` go through fromUtf8 before they are
        // used.
        const char *value;
        // Inserted into the barcode element in place of %1, so each case picks its own symbology
        // and filtering.
        const char *attributes;
        const char *symbology;
        const char *message;
    } cases[] = {
        // the slash is no digit
        {"05000012305/2025", R"(type="i2of5")", "Interleaved 2 of 5",
         R"(Código de barras de Carne.cdBarras: O texto "05000012305/2025" não pode ser codificado)"},
        {"", R"(type="i2of5")", "Interleaved 2 of 5",
         "Código de barras de Carne.cdBarras: Um texto vazio não pode ser codificado"},
        // nothing left to encode
        {"AÇÃO", R"(type="i2of5" digitsOnly="true")", "Interleaved 2 of 5", "Um texto vazio não pode ser"},
        // beyond Latin-1
        {"ΩMEGA", R"(type="code128")", "Code 128",
         R"(Código de barras de Carne.cdBarras: O texto "ΩMEGA" não pode ser codificado)"},
    };
    for (const auto &c : cases) {
        // One record is enough: the first value that cannot be encoded makes prepare() fail.
        const auto carne = dataset({{"cdBarras"}}, {{QString::fromUtf8(c.value)}});
        // A fresh report for each case, so an error left by one case cannot satisfy the checks of
        // the next.
        report::Report rep;
        rep.setTemplate(report::readTemplate(
            QStringLiteral(
                R"(<report><data dataset="Carne"><row name="Cupom" height="15"><barcode name="bc" w="80" h="12" %1 text="[Carne.cdBarras]"/></row></data></report>)")
                .arg(c.attributes)
                .toUtf8(),
            "Carne.fr3"));
        rep.setDataset("Carne", carne);
        EXPECT_FALSE(rep.prepare()) << c.value;
        EXPECT_TRUE(rep.error().contains(QStringLiteral("não pode ser codificado em ") + c.symbology))
            << rep.error().toStdString();
        // The message must also carry the object's name from the template, so that the faulty
        // barcode can be found there.
        EXPECT_TRUE(rep.error().contains("object \"bc\"")) << rep.error().toStdString();
        EXPECT_TRUE(rep.error().contains(QString::fromUtf8(c.message))) << rep.error().toStdString();
    }
}

// Uses two records with the same two picture boxes: the file picture repeats on both rows, while
// the field picture is there on the first row and null on the second.
TEST(Picture, ComesFromAFileOrABlobFieldAndANullFieldLeavesTheBoxEmpty)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(0, 128, 0));
    // The directory is deleted when this object goes out of scope, so it has to outlive the
    // rendering that reads logo.png.
    QTemporaryDir folder;
    const QString path = folder.filePath("logo.png");
    ASSERT_TRUE(logo.save(path));
    QByteArray png;
    // Encodes the second image as PNG straight into `png`. This has to happen before the dataset
    // is built, because the row takes the bytes as they are at that moment.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Size and colour both differ from the logo, so neither the dump nor the pixel checks can
    // confuse the two pictures.
    QImage stamp(30, 30, QImage::Format_RGB32);
    stamp.fill(QColor(0, 0, 200));
    stamp.save(&buffer, "PNG");
    const auto carne = dataset({{"Imagem", db::Type::Binary}}, {{png}, {db::Value()}});
    const QString xml = QStringLiteral(R"(<report><data dataset="Carne"><row height="25">
        <picture x="0" y="0" w="40" h="20" file="%1"/>
        <picture x="50" y="0" w="20" h="20" field="Carne.Imagem"/>
        </row></data></report>)")
                            .arg(path);
    const auto rendered = render(xml, {{"Carne", &carne}});
    ASSERT_TRUE(rendered->ok);
    const QString dump = report::dumpDocument(rendered->document());
    // Box size in millimetres followed by the image's size in pixels; the count of 2 is one file
    // picture per record.
    EXPECT_EQ(dump.count("40.0 20.0 40x20"), 2) << dump.toStdString();
    // Left edge 10 + 50 = 60. The null field of the second record is expected 25 mm lower, one row
    // height down, at 10 + 25 = 35.
    EXPECT_TRUE(dump.contains("picture 60.0 10.0 20.0 20.0 30x30")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("picture 60.0 35.0 20.0 20.0 empty")) << dump.toStdString();
    // Only the null field may give an empty box; a file picture that failed to load on either row
    // would raise this count.
    EXPECT_EQ(dump.count("empty"), 1);
    const QImage page = paintFirstPage(rendered->document(), "picture");
    // The page is painted at 6 dots per millimetre, so this samples the point 30 mm, 20 mm, the
    // centre of a box that spans 10 to 50 across and 10 to 30 down.
    EXPECT_EQ(page.pixelColor(30 * 6, 20 * 6), QColor(0, 128, 0)); // the file's picture, drawn in its box
    EXPECT_EQ(page.pixelColor(70 * 6, 20 * 6), QColor(0, 0, 200)); // the blob's
}

// Both kinds of picture source must end the report with an error that names band and object,
// unlike a null field, which only leaves its box empty.
TEST(Picture, AFileThatCannotBeReadOrBytesThatAreNoPictureStopTheReport)
{
    // The folder exists but falta.png is never written to it, which gives a path that is sure to
    // be missing.
    QTemporaryDir folder;
    const auto carne = dataset({{"Imagem", db::Type::Binary}}, {{QByteArray("not a picture")}});
    const struct
    {
        // QString and not a literal, because the path of the temporary folder is known only at run
        // time.
        QString attributes;
        QString message;
    } cases[] = {
        {QStringLiteral(R"(file="%1")").arg(folder.filePath("falta.png")),
         QStringLiteral("A imagem \"%1\" não foi encontrada ou não pôde ser lida.")
             .arg(folder.filePath("falta.png"))},
        {R"(field="Carne.Imagem")", "O campo Carne.Imagem não contém uma imagem que possa ser lida."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attributes.toStdString());
        report::Report rep;
        rep.setTemplate(report::readTemplate(
            QStringLiteral(R"(<report><data dataset="Carne"><row name="Foto" height="25">)"
                           R"(<picture name="imgFoto" w="20" h="20" %1/></row></data></report>)")
                .arg(c.attributes)
                .toUtf8(),
            "Carne.fr3"));
        rep.setDataset("Carne", carne);
        EXPECT_FALSE(rep.prepare());
        // Compares the whole message, so the order of its parts is fixed as well: introduction,
        // template name, band, object, then the cause.
        EXPECT_EQ(rep.error(),
                  "O relatório não pôde ser montado: Carne.fr3 (band \"Foto\", object \"imgFoto\"): " +
                      c.message);
    }
}

TEST(RichText, MergesFieldsEscapedIntoFormattedClausesAndStretches)
{
    // The name contains markup characters on purpose. They must print as typed and must not turn
    // into formatting or break the surrounding HTML.
    const auto contrato =
        dataset({{"nmPessoa"}, {"vlCobrado", db::Type::Decimal, 2}},
                {{QStringLiteral("Ana <b>&</b> Filhos"), db::Decimal::parse("1234.50").value()}});
    QString clauses;
    for (int i = 1; i <= 12; ++i)
        clauses +=
            QStringLiteral("<p><b>%1 - DA CLÁUSULA</b> O COMPRADOR se obriga a pagar as parcelas nas datas "
                           "combinadas, sem aviso.</p>")
                .arg(i);
    // The summary band is there to show where the page continues once the rich text has grown.
    const QString xml = QStringLiteral(R"(<report><data dataset="Contrato"><row name="Clausulas" height="10">
        <richtext name="rt" x="0" y="0" w="120" h="10" stretch="true" format="money">
          <p>COMPRADOR: <b>[Contrato.nmPessoa]</b>, valor [Contrato.vlCobrado].</p>%1
        </richtext></row></data>
        <summary name="Fim" height="5"><text x="0" y="0" w="50" h="5" text="Data"/></summary></report>)")
                            .arg(clauses);
    const auto rendered = render(xml, {{"Contrato", &contrato}});
    ASSERT_TRUE(rendered->ok);
    const auto texts = items(rendered->document(), PageItem::Kind::RichText);
    ASSERT_EQ(texts.size(), 1u);
    // This is the plain text of the item: the template's own bold tags are gone, while the tags
    // that came from the field remain as ordinary characters. The decimal 1234.50 shows the money
    // format.
    EXPECT_TRUE(texts[0]->text.startsWith("COMPRADOR: Ana <b>&</b> Filhos, valor R$ 1.234,50."))
        << texts[0]->text.toStdString();
    const QString html = texts[0]->payload.value<report::RichTextData>().html;
    // In the HTML the outer bold tags come from the template and the escaped ones from the data;
    // unescaped data would show up here as nested tags.
    EXPECT_TRUE(html.contains("<b>Ana &lt;b&gt;&amp;&lt;/b&gt; Filhos</b>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<b>12 - DA CLÁUSULA</b>"));
    // Twelve clauses do not fit in 10 mm: the object and its band grow, the summary follows.
    EXPECT_GT(texts[0]->rect.height(), 40);
    const auto after = items(rendered->document(), PageItem::Kind::Text);
    ASSERT_EQ(after.size(), 1u);
    // The summary must start where the grown text ends. Had the band kept its 10 mm height, the
    // two would overlap.
    EXPECT_NEAR(after[0]->rect.top(), texts[0]->rect.bottom(), 0.01);
    paintFirstPage(rendered->document(), "richtext");
}

// Draws one dataset as a bar chart and as a pie, then follows the result through the dump, the
// exported PDF and a stand-alone image.
TEST(Chart, TakesPointsColoursAndOrderFromTheDataset)
{
    // The quantities add up to 100, so each percentage equals its value. The colours cover a
    // hexadecimal number, two named colours and a null; $00FF0000 is expected as #0000ff, so its
    // bytes run blue, green, red.
    const auto qtd = dataset(
        {{"nmDados"}, {"nmQtdDados"}, {"Qtd", db::Type::Integer}, {"cdCor"}},
        {{QStringLiteral("NORTE"), QStringLiteral("10 - NORTE"), qint64(10), QStringLiteral("$00FF0000")},
         {QStringLiteral("SUL"), QStringLiteral("30 - SUL"), qint64(30), QStringLiteral("clRed")},
         {QStringLiteral("LESTE"), QStringLiteral("0 - LESTE"), qint64(0), db::Value()},
         {QStringLiteral("OESTE"), QStringLiteral("60 - OESTE"), qint64(60), QStringLiteral("clWindow")}});
    const QString xml = R"(<report orientation="landscape"><data dataset="QtdNaoDevolvidos">
        <footer name="Graficos" height="60">
          <chart name="barras" x="0" y="0" w="130" h="60" type="bars" dataset="QtdNaoDevolvidos"
                 label="QtdNaoDevolvidos.nmDados" value="QtdNaoDevolvidos.Qtd" colorField="QtdNaoDevolvidos.cdCor"
                 marks="percent" sort="ascending" title="NÃO DEVOLVIDOS"/>
          <chart name="pizza" x="135" y="0" w="130" h="60" type="pie" dataset="QtdNaoDevolvidos" legend="left"
                 label="QtdNaoDevolvidos.nmQtdDados" value="QtdNaoDevolvidos.Qtd" colorField="QtdNaoDevolvidos.cdCor"
                 marks="value"/>
        </footer></data></report>)";
    const auto rendered = render(xml, {{"QtdNaoDevolvidos", &qtd}});
    ASSERT_TRUE(rendered->ok);
    // The dump lists the points in drawing order, so one comparison covers sorting, colours and
    // marks of both charts.
    const QString dump = report::dumpDocument(rendered->document());
    // Bars: ascending by value, marks as percent of the whole; pie: the dataset's order, marks as values,
    // no point dropped or merged; a point without a colour takes the window colour.
    EXPECT_TRUE(dump.contains(R"(  chart 10.0 10.0 130.0 60.0 bars "NÃO DEVOLVIDOS"
    point "LESTE" 0 #ffffff "0,00%"
    point "NORTE" 10 #0000ff "10,00%"
    point "SUL" 30 #ff0000 "30,00%"
    point "OESTE" 60 #ffffff "60,00%"
  chart 145.0 10.0 130.0 60.0 pie legend
    point "10 - NORTE" 10 #0000ff "10"
    point "30 - SUL" 30 #ff0000 "30"
    point "0 - LESTE" 0 #ffffff "0"
    point "60 - OESTE" 60 #ffffff "60"
)")) << dump.toStdString();
    paintFirstPage(rendered->document(), "charts");
    // Each bar's label is printed on its bar's line, left of the bar and its mark, in the bars' order.
    QTemporaryDir folder;
    const QString pdf = folder.filePath("graficos.pdf");
    ASSERT_TRUE(report::PdfExporter().write(rendered->document(), pdf, nullptr));
    // Right edge of the bar chart: 10 mm margin + 130 mm width = 140 mm, converted to PDF points
    // at 72 to the inch.
    const double barsRight = 140 * 72 / 25.4; // points
    // Finds a word inside the bar chart. The limit on the right edge matters because the pie's
    // labels, such as "10 - NORTE", contain the same names further right. The words are read from
    // the PDF once and kept in the lambda.
    auto wordInBars = [words = testsupport::pdfWords(pdf), barsRight](const QString &text) {
        for (const auto &word : words)
            if (word.text == text && word.box.right() < barsRight)
                return word.box;
        // A null rectangle means the word was not found; the caller asserts on it before comparing
        // positions.
        return QRectF();
    };
    // Each label has to lie below the one before it, so the ascending order must run down the
    // page.
    double previousTop = 0;
    for (const auto &[label, mark] : std::vector<std::pair<QString, QString>>{
             {"LESTE", "0,00%"}, {"NORTE", "10,00%"}, {"SUL", "30,00%"}, {"OESTE", "60,00%"}}) {
        SCOPED_TRACE(label.toStdString());
        const QRectF labelBox = wordInBars(label);
        const QRectF markBox = wordInBars(mark);
        ASSERT_FALSE(labelBox.isNull());
        ASSERT_FALSE(markBox.isNull());
        // Centres are compared and not tops, with 1.5 points of tolerance, so label and mark may
        // differ slightly in height.
        EXPECT_NEAR(labelBox.center().y(), markBox.center().y(), 1.5);
        EXPECT_LT(labelBox.right(), markBox.left());
        EXPECT_GT(labelBox.top(), previousTop);
        previousTop = labelBox.top();
    }
    // Alone, as exporters that hold pictures take it: its own size, the red bar drawn.
    const QImage bars = report::paintItem(*items(rendered->document(), PageItem::Kind::Chart).at(0), 4);
    // 4 dots per millimetre: 130 * 4 = 520 and 60 * 4 = 240.
    EXPECT_EQ(bars.size(), QSize(520, 240));
    // Looks for one pixel of exactly the colour clRed stands for. Only the SUL bar has it, and
    // both loops stop at the first hit.
    bool red = false;
    for (int x = 0; x < bars.width() && !red; ++x)
        for (int y = 0; y < bars.height() && !red; ++y)
            red = bars.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red);

    // An empty dataset gives empty charts.
    const auto empty = dataset({{"nmDados"}, {"nmQtdDados"}, {"Qtd", db::Type::Integer}, {"cdCor"}}, {});
    // printIfEmpty makes the data band print its footer, and with it the charts, although there
    // are no records. The edit is made on a copy because replace() changes the string in place.
    const auto none = render(QString(xml).replace("<data ", R"(<data printIfEmpty="true" )"),
                             {{"QtdNaoDevolvidos", &empty}});
    const auto charts = items(none->document(), PageItem::Kind::Chart);
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_TRUE(charts[1]->payload.value<ChartData>().points.empty());
    paintFirstPage(none->document(), "charts-empty");
}

// Crowds 40 points into small charts and scans the painted page, so that text or shapes leaving a
// chart's box are caught as pixels.
TEST(Chart, ManyPointsAreDrawnSmallerInsideTheirBoxNotOverTheirNeighbours)
{
    // Long labels with values from 1 to 40. Forty bars in a chart 40 mm high leave at most 1 mm
    // for each.
    std::vector<std::vector<db::Value>> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({QStringLiteral("R$ %1,00  (%1) FILIAL %1").arg(i), qint64(i)});
    const auto filiais = dataset({{"nmQtdDados"}, {"Qtd", db::Type::Integer}}, std::move(rows));
    // The boxes span 10 to 70 mm and 80 to 160 mm across, with a 10 mm gap between them. The
    // charts are the only objects in the template, so any ink elsewhere must have come from them.
    const auto rendered = render(R"(<report orientation="landscape"><data dataset="Filiais">
        <footer name="Graficos" height="40">
          <chart x="0" y="0" w="60" h="40" type="bars" dataset="Filiais" label="Filiais.nmQtdDados"
                 value="Filiais.Qtd" marks="percent"/>
          <chart x="70" y="0" w="80" h="40" type="pie" dataset="Filiais" label="Filiais.nmQtdDados"
                 value="Filiais.Qtd" marks="value" legend="left"/>
        </footer></data></report>)",
                                 {{"Filiais", &filiais}});
    ASSERT_TRUE(rendered->ok);
    const QImage page = paintFirstPage(rendered->document(), "charts-many");
    const double dotsPerMm = 6;
    const auto charts = items(rendered->document(), PageItem::Kind::Chart);
    ASSERT_EQ(charts.size(), 2u);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (page.pixelColor(x, y) == Qt::white)
                continue;
            // Turns the pixel back into page millimetres, the unit of the item rectangles.
            const QPointF at(x / dotsPerMm, y / dotsPerMm);
            const bool inBox = std::any_of(charts.begin(), charts.end(),
                                           [&](const PageItem *chart) { return chart->rect.contains(at); });
            ++(inBox ? inside : outside);
        }
    // Guards the next check: a blank page would also have nothing outside the boxes.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

// A child band belongs to the group footer, so it must follow each footer and its chart must see
// only the records of the group just closed.
TEST(ChildBand, PrintsUnderEachGroupFooterWithAChartOfThatGroup)
{
    // Group A has two records with quantities 3 and 1, group B has one with 2; different sizes
    // show which group each chart was fed from.
    const auto itens = dataset({{"nmGrupo"}, {"nmItem"}, {"Qtd", db::Type::Integer}},
                               {{QStringLiteral("A"), QStringLiteral("Cadeira"), qint64(3)},
                                {QStringLiteral("A"), QStringLiteral("Cama"), qint64(1)},
                                {QStringLiteral("B"), QStringLiteral("Muleta"), qint64(2)}});
    const QString xml = R"(<report><data dataset="Itens">
        <group key="Itens.nmGrupo">
          <footer name="Total" height="5"><text x="0" y="0" w="60" h="5" text="Total [Itens.nmGrupo]: [SUM(Itens.Qtd)]"/>
            <child name="Grafico" height="40"><chart x="0" y="0" w="90" h="40" dataset="Itens" label="Itens.nmItem"
                 value="Itens.Qtd" marks="percent" legend="left"/></child>
          </footer>
        </group>
        <row name="Linha" height="5"><text x="0" y="0" w="60" h="5" text="[Itens.nmItem]"/></row>
        </data></report>)";
    const auto rendered = render(xml, {{"Itens", &itens}});
    ASSERT_TRUE(rendered->ok);
    const auto &page = rendered->document().pages.at(0).items;
    std::vector<QString> order;
    // A chart is listed by its number of points, so a single comparison covers both the print
    // order and the records each chart received.
    for (const auto &item : page)
        order.push_back(item.kind == PageItem::Kind::Chart
                            ? "chart:" + QString::number(item.payload.value<ChartData>().points.size())
                            : item.text);
    const std::vector<QString> expected = {"Cadeira", "Cama",       "Total A: 4", "chart:2",
                                           "Muleta",  "Total B: 2", "chart:1"};
    EXPECT_EQ(order, expected);
    const auto charts = items(rendered->document(), PageItem::Kind::Chart);
    ASSERT_EQ(charts.size(), 2u);
    // Cadeira is 3 of the 4 in group A, hence 75%. Measured over the whole dataset it would be 3
    // of 6, or 50%.
    EXPECT_EQ(charts[0]->payload.value<ChartData>().points.at(0).mark, "75,00%");
    EXPECT_NEAR(charts[0]->rect.top(), 10 + 5 * 3, 0.01); // under its footer
    // The first chart starts at 25 and ends at 65; one row and one footer of 5 mm each put the
    // second at 75.
    EXPECT_NEAR(charts[1]->rect.top(), 10 + 5 * 3 + 40 + 5 * 2, 0.01);
}

// Three blocks with different heights and datasets share one starting height, and the summary must
// clear the tallest of them.
TEST(SideBySide, BlocksOfTheirOwnDatasetsStartAtOneHeightAndTheNextBandGoesUnderTheTallest)
{
    const auto credito =
        dataset({{"Receita", db::Type::Decimal, 2}},
                {{db::Decimal::parse("100.00").value()}, {db::Decimal::parse("50.25").value()}});
    const auto debito = dataset({{"Despesa", db::Type::Decimal, 2}}, {{db::Decimal::parse("70.00").value()}});
    // No records: with printIfEmpty this block still prints its header and footer, and its SUM
    // gives 0.
    const auto locacao = dataset({{"Qtd", db::Type::Integer}}, {});
    const QString xml = R"(<report orientation="landscape">
        <reportTitle name="Titulo" height="8"><text x="0" y="0" w="100" h="8" text="Demonstrativo Geral"/></reportTitle>
        <blocks name="Geral">
          <data dataset="Credito" x="0" w="60">
            <header name="CabCredito" height="5"><text x="0" y="0" w="*" h="5" align="right" text="RECEITA"/></header>
            <footer name="TotCredito" height="5"><text x="0" y="0" w="*" h="5" align="right" format="money" text="[SUM(Credito.Receita)]"/></footer>
          </data>
          <data dataset="Debito" x="70" w="50">
            <header name="CabDebito" height="12"><text x="0" y="0" w="*" h="12" text="DESPESA"/></header>
            <footer name="TotDebito" height="5"><text x="0" y="0" w="*" h="5" format="money" text="[SUM(Debito.Despesa)]"/></footer>
          </data>
          <data dataset="Locacao" x="130" printIfEmpty="true">
            <header name="CabLocacao" height="5"><text x="0" y="0" w="40" h="5" text="LOCAÇÕES"/></header>
            <footer name="TotLocacao" height="5"><text x="0" y="0" w="40" h="5" text="[SUM(Locacao.Qtd)]"/></footer>
          </data>
        </blocks>
        <summary name="Fim" height="5"><text x="0" y="0" w="50" h="5" text="Fim"/></summary>
        </report>)";
    const auto rendered = render(xml, {{"Credito", &credito}, {"Debito", &debito}, {"Locacao", &locacao}});
    ASSERT_TRUE(rendered->ok);
    const QString dump = report::dumpDocument(rendered->document());
    // The title ends at 10 + 8 = 18, where all three blocks start. They end at 28, 35 and 28, the
    // second because of its 12 mm header, so "Fim" goes to 35. A width of "*" takes the block's
    // width, 60 or 50. Items are listed block by block, not by height.
    EXPECT_TRUE(dump.contains(R"(page 1/1 297.0x210.0
  text 10.0 10.0 100.0 8.0 "Demonstrativo Geral"
  text 10.0 18.0 60.0 5.0 "RECEITA" right
  text 10.0 23.0 60.0 5.0 "R$ 150,25" right
  text 80.0 18.0 50.0 12.0 "DESPESA"
  text 80.0 30.0 50.0 5.0 "R$ 70,00"
  text 140.0 18.0 40.0 5.0 "LOCAÇÕES"
  text 140.0 23.0 40.0 5.0 "0"
  text 10.0 35.0 50.0 5.0 "Fim"
)")) << dump.toStdString();
}

// The height of the title band is left as %1, so one template can be tried with enough room for
// the blocks and with slightly too little.
TEST(SideBySide, AHeaderSpansTheBlocksAndGoesWithThemToTheNextPage)
{
    const auto credito = dataset({{"Receita", db::Type::Integer}}, {{qint64(5)}});
    const auto debito = dataset({{"Despesa", db::Type::Integer}}, {});
    const QString xml = R"(<report>
        <reportTitle name="Espaco" height="%1"><text x="0" y="0" w="20" h="5" text="Início"/></reportTitle>
        <blocks name="Geral">
          <header name="Titulo" height="7"><text x="0" y="1" w="*" h="6" text="Demonstrativo Geral"/></header>
          <data dataset="Credito" x="0" w="60" printIfEmpty="true">
            <footer name="Receita" height="12"><text x="0" y="0" w="*" h="12" text="[SUM(Credito.Receita)]"/></footer>
          </data>
          <data dataset="Debito" x="70" w="50" printIfEmpty="true">
            <footer name="Despesa" height="5"><text x="0" y="0" w="*" h="5" text="[SUM(Debito.Despesa)]"/></footer>
          </data>
        </blocks>
        </report>)";
    // Room for both: the header across the page, the blocks from one height under it.
    const auto room = render(xml.arg(20), {{"Credito", &credito}, {"Debito", &debito}});
    ASSERT_TRUE(room->ok);
    // The title ends at 30 and the header takes 30 to 37. Its text has y="1", hence 31, and "*"
    // gives it the full 190 mm between the margins.
    EXPECT_EQ(report::dumpDocument(room->document()), R"(page 1/1 210.0x297.0
  text 10.0 10.0 20.0 5.0 "Início"
  text 10.0 31.0 190.0 6.0 "Demonstrativo Geral"
  text 10.0 37.0 60.0 12.0 "5"
  text 80.0 37.0 50.0 5.0 "0"
)");
    // Room for the header alone (277 - 259 = 18 mm of 19): it does not stay behind without its blocks.
    const auto tight = render(xml.arg(259), {{"Credito", &credito}, {"Debito", &debito}});
    ASSERT_TRUE(tight->ok);
    const auto &pages = tight->document().pages;
    // Header and tallest block need 7 + 12 = 19 mm together, one more than is left, so all of them
    // move to page 2.
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[1].items.size(), 3u);
    EXPECT_EQ(pages[1].items[0].text, "Demonstrativo Geral");
    // The positions start again from the top margin: 10 + 1 for the header text, and 10 + 7 for
    // the blocks under it.
    EXPECT_NEAR(pages[1].items[0].rect.top(), 11, 0.01);
    EXPECT_NEAR(pages[1].items[1].rect.top(), 17, 0.01);
}

// These mistakes are found while the template is read, so the test needs neither a dataset nor a
// call to prepare().
TEST(Objects, TemplateMistakesAreReportedWithTheirLine)
{
    const struct
    {
        const char *object;
        const char *expected;
    } cases[] = {
        {R"(<picture w="10" h="10"/>)", "a picture needs either file or field"},
        {R"(<picture w="10" h="10" file="a.png" field="D.Imagem"/>)", "a picture needs either file or field"},
        {R"(<barcode w="10" h="10" type="ean99" text="1"/>)", "type must be one of i2of5, code128"},
        {R"(<chart w="10" h="10" value="D.Qtd"/>)", "a chart needs a dataset"},
        {R"(<chart w="10" h="10" dataset="D"/>)", "a chart needs a value"},
        {R"(<chart w="10" h="10" dataset="D" value="D.Qtd" marks="all"/>)", "marks must be one of"},
        {R"(<richtext w="10" h="10"><p>[D.nome</p></richtext>)", "line 2"},
    };
    for (const auto &c : cases) {
        const QString xml = QStringLiteral("<report><summary height=\"10\">\n%1</summary></report>")
                                .arg(QString::fromUtf8(c.object));
        try {
            report::readTemplate(xml.toUtf8(), "T.fr3");
            // Reached only when readTemplate() accepts the template, which means the mistake went
            // unnoticed.
            ADD_FAILURE() << c.object;
        } catch (const report::TemplateError &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(c.expected)) << error.what();
        }
    }
}

// Side-by-side blocks are kept together on one page, so content that no page can hold has to stop
// the report.
TEST(SideBySide, BlocksTallerThanAPageAreAnErrorNotAnOverflow)
{
    // 80 rows of 5 mm make 400 mm, well beyond the 277 mm between the margins of a portrait page.
    std::vector<std::vector<db::Value>> rows(80, {qint64(1)});
    const auto itens = dataset({{"Qtd", db::Type::Integer}}, std::move(rows));
    report::Report rep;
    rep.setTemplate(report::readTemplate(R"(<report><blocks name="Lado"><data dataset="Itens" w="90">
        <row height="5"><text w="20" h="5" text="[Itens.Qtd]"/></row></data></blocks></report>)",
                                         "T.fr3"));
    rep.setDataset("Itens", itens);
    EXPECT_FALSE(rep.prepare());
    EXPECT_TRUE(rep.error().contains("side-by-side blocks \"Lado\" do not fit on one page"))
        << rep.error().toStdString();
}

// A single rich text object is split over several pages; the test gathers its parts and checks
// that they are in order, complete and clear of the page footer.
TEST(RichText, ALongContractGoesOnOverTheNextPagesCutUnderWholeLines)
{
    const auto contrato = dataset({{"nmPessoa"}}, {{QStringLiteral("ANA")}});
    QString clauses;
    for (int i = 1; i <= 90; ++i)
        clauses += QStringLiteral("<p><b>CLÁUSULA %1</b> O COMPRADOR se obriga a pagar as parcelas nas datas "
                                  "combinadas, sem aviso, no endereço do VENDEDOR.</p>")
                       .arg(i);
    const QString xml = QStringLiteral(R"(<report>
        <pageFooter name="Rodape" height="10"><text x="0" y="0" w="50" h="5" text="Página [Page]"/></pageFooter>
        <reportTitle name="Titulo" height="20"><text x="0" y="0" w="100" h="8" text="CONTRATO"/></reportTitle>
        <data dataset="Contrato"><row name="Clausulas" height="10">
        <richtext name="rt" x="0" y="0" w="190" h="10" stretch="true"><p>COMPRADOR: [Contrato.nmPessoa]</p>%1</richtext>
        </row></data>
        <summary name="Fim" height="5"><text x="0" y="0" w="50" h="5" text="TESTEMUNHAS"/></summary></report>)")
                            .arg(clauses);
    const auto rendered = render(xml, {{"Contrato", &contrato}});
    ASSERT_TRUE(rendered->ok);
    const Document &doc = rendered->document();
    // At least three pages, so that there is also a middle page, where the text is cut at both
    // ends.
    ASSERT_GE(doc.pages.size(), 3u);
    QString all;
    // Starts below zero so that the first part may have offset 0.
    double previousOffset = -1;
    for (const auto &page : doc.pages) {
        int parts = 0;
        for (const auto &item : page.items) {
            if (item.kind != PageItem::Kind::RichText)
                continue;
            ++parts;
            // Page height less the bottom margin and the 10 mm footer band gives 277, the lowest a
            // part may reach.
            EXPECT_LE(item.rect.bottom(), 297 - 10 - 10 + 0.001); // above the page footer
            const double offset = item.payload.value<report::RichTextData>().offset;
            // Each part says how far into the whole text it begins; a value that does not grow
            // would mean the same lines were printed again.
            EXPECT_GT(offset, previousOffset);
            previousOffset = offset;
            all += item.text + '\n';
        }
        EXPECT_EQ(parts, 1);
    }
    // Every clause is printed once: no line lost or repeated at a cut.
    for (int i = 1; i <= 90; ++i)
        EXPECT_EQ(all.count(QStringLiteral("CLÁUSULA %1 ").arg(i)), 1) << i;
    const PageItem *last = nullptr;
    for (const auto &item : doc.pages.back().items)
        if (item.kind == PageItem::Kind::RichText)
            last = &item;
    // The last text item of the document is the page footer, not the summary, since the footer
    // closes the page; its number must equal the page count.
    const auto *fim = items(doc, PageItem::Kind::Text).back();
    ASSERT_TRUE(last);
    EXPECT_EQ(fim->text, "Página " + QString::number(doc.pages.size()));
    const QString dump = report::dumpDocument(doc);
    // The summary must follow directly under the final part of the text. The position is written
    // with one decimal because the dump prints it that way.
    EXPECT_TRUE(dump.contains(QStringLiteral(R"(  text 10.0 %1 50.0 5.0 "TESTEMUNHAS")")
                                  .arg(QString::number(last->rect.bottom(), 'f', 1))))
        << dump.toStdString();
    paintFirstPage(doc, "richtext-long");
}
