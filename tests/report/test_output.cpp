#include "db/Connection.h"
#include "db/sqlite/Embedded.h"
#include "platform/report/DataFile.h"
#include "platform/report/preview/PreviewWindow.h"
#include "tests/report/ReportTestHelpers.h"
#include "tests/support/Snapshot.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::run;

QString pdfInfo(const QString &path, bool meta = false)
{
    return run("pdfinfo", meta ? QStringList{"-meta", path} : QStringList{path});
}

} // namespace

// Pages are compared pixel by pixel: whatever fonts the machine has, the tests draw with the project's.
TEST(Fonts, TextIsDrawnOnlyWithTheProjectsFonts)
{
    QStringList drawnWith;
    for (const QString &family : QFontDatabase::families())
        drawnWith << QFontInfo(QFont(family)).family();
    drawnWith.removeDuplicates();
    drawnWith.sort();
    EXPECT_EQ(drawnWith.join(", "), "DejaVu Sans, DejaVu Sans Mono, DejaVu Serif");
    for (const char *family : {"Calibri", "Arial", "Tahoma", "sans-serif"})
        EXPECT_EQ(QFontInfo(QFont(family)).family(), "DejaVu Sans") << family;
    EXPECT_EQ(QFontInfo(QFont("monospace")).family(), "DejaVu Sans Mono");
}

TEST(PdfExport, WritesAReadablePdfWithItsPagesAndDocumentInfo)
{
    const auto example = testsupport::renderExample(240);
    ASSERT_TRUE(example->ok);
    QTemporaryDir folder;
    const QString path = folder.filePath("relatorio.pdf");
    ASSERT_TRUE(example->report.exportTo(report::PdfExporter(), path))
        << example->report.error().toStdString();
    const QString info = pdfInfo(path);
    const int pages = int(example->report.document().pages.size());
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Recebimentos por Filial"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Administrativo"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("PDF version:\\s+1.6"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)")))
        << info.toStdString();
    EXPECT_TRUE(pdfInfo(path, true).contains("<rdf:li>NUSO</rdf:li>"));
    // The text is kept as text.
    EXPECT_TRUE(run("pdftotext", {"-f", "1", "-l", "1", path, "-"}).contains("Regional: CENTRO"));

    QString error;
    EXPECT_FALSE(report::PdfExporter().write(example->report.document(), "/nonexistent/x.pdf", &error));
    EXPECT_TRUE(error.startsWith("Não foi possível gravar o arquivo")) << error.toStdString();
}

TEST(Preview, NavigatesZoomsPrintsAndExports)
{
    const auto example = testsupport::renderExample(240);
    ASSERT_TRUE(example->ok);
    report::PreviewWindow window(example->report.document(), report::Report::standardExporters());
    window.resize(900, 700);
    window.show();
    const int pages = window.pageCount();
    auto *label = window.findChild<QLabel *>("lblPagina");
    auto *spin = window.findChild<QSpinBox *>("spnPagina");
    ASSERT_TRUE(label && spin);
    EXPECT_EQ(label->text(), QStringLiteral("de %1").arg(pages));
    for (const char *absent : {"btnEditar", "btnDesenhar"})
        EXPECT_FALSE(window.findChild<QPushButton *>(absent));

    struct Step
    {
        const char *button;
        int page;
    };
    for (const Step step :
         {Step{"btnProxima", 1}, Step{"btnProxima", 2}, Step{"btnAnterior", 1}, Step{"btnUltima", pages - 1},
          Step{"btnProxima", pages - 1}, Step{"btnPrimeira", 0}, Step{"btnAnterior", 0}}) {
        QTest::mouseClick(window.findChild<QPushButton *>(step.button), Qt::LeftButton);
        EXPECT_EQ(window.currentPage(), step.page) << step.button;
        EXPECT_EQ(spin->value(), step.page + 1);
    }
    spin->setValue(3);
    EXPECT_EQ(window.currentPage(), 2);

    auto *zoom = window.findChild<QComboBox *>("cbbZoom");
    auto *image = window.findChild<QLabel *>("lblImagemPagina");
    zoom->setCurrentText("100%");
    const int width100 = image->pixmap().width();
    zoom->setCurrentText("200%");
    EXPECT_EQ(window.zoom(), 2.0);
    EXPECT_NEAR(image->pixmap().width(), 2 * width100, 2);
    EXPECT_NEAR(width100, 210 * 96 / 25.4, 2);
    zoom->setCurrentText("100%");
    testsupport::saveSnapshot(window, "report_preview");

    QTemporaryDir folder;
    const QString exported = folder.filePath("exportado.pdf");
    window.chooseFile = [&](const report::Exporter &) { return exported; };
    QTest::mouseClick(window.findChild<QPushButton *>("btnExportarPDF"), Qt::LeftButton);
    EXPECT_TRUE(pdfInfo(exported).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))));

    // Printing goes through the printer dialog; a PDF printer stands in for a real one.
    const QString printed = folder.filePath("impresso.pdf");
    window.choosePrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    QString shownError;
    window.showError = [&](const QString &message) { shownError = message; };
    QTest::mouseClick(window.findChild<QPushButton *>("btnImprimir"), Qt::LeftButton);
    EXPECT_TRUE(pdfInfo(printed).contains(QRegularExpression("Pages:\\s+2\\n")));
    // The last page of the list and the landscape summary, each in its own orientation.
    window.choosePrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(pages - 1, pages);
        return true;
    };
    QTest::mouseClick(window.findChild<QPushButton *>("btnImprimir"), Qt::LeftButton);
    const QString sizes = run("pdfinfo", {"-f", "1", "-l", "2", printed});
    EXPECT_TRUE(sizes.contains(QRegularExpression("Page    1 size:\\s+595 x 842"))) << sizes.toStdString();
    EXPECT_TRUE(sizes.contains(QRegularExpression("Page    2 size:\\s+842 x 595"))) << sizes.toStdString();
    EXPECT_TRUE(shownError.isEmpty());
    window.chooseFile = [](const report::Exporter &) { return QStringLiteral("/nonexistent/x.pdf"); };
    QTest::mouseClick(window.findChild<QPushButton *>("btnExportarPDF"), Qt::LeftButton);
    EXPECT_TRUE(shownError.startsWith("Não foi possível gravar")) << shownError.toStdString();
}

TEST(Preview, FitsThePageToTheWindowWidthWhenShownAndResized)
{
    const auto example = testsupport::renderExample(6);
    ASSERT_TRUE(example->ok);
    report::PreviewWindow window(example->report.document(), report::Report::standardExporters());
    auto *image = window.findChild<QLabel *>("lblImagemPagina");
    auto *scroll = window.findChild<QScrollArea *>("scrPagina");
    ASSERT_TRUE(image && scroll);
    auto expectFitted = [&](const char *when) {
        SCOPED_TRACE(when);
        const int viewport = scroll->viewport()->width();
        EXPECT_GT(viewport, 400);
        EXPECT_NEAR(image->pixmap().width(), viewport - 16, 2);
        // The page keeps its proportions.
        EXPECT_NEAR(image->pixmap().height(), image->pixmap().width() * 297.0 / 210, 2);
    };
    window.show();
    QApplication::processEvents();
    expectFitted("shown");
    testsupport::saveSnapshot(window, "report_preview_fitted");
    window.resize(640, 700);
    QApplication::processEvents();
    expectFitted("narrower");
    window.resize(1200, 700);
    QApplication::processEvents();
    expectFitted("wider");
    // A chosen zoom stays as it is when the window changes.
    window.findChild<QComboBox *>("cbbZoom")->setCurrentText("100%");
    const int width100 = image->pixmap().width();
    window.resize(700, 700);
    QApplication::processEvents();
    EXPECT_EQ(image->pixmap().width(), width100);
}

TEST(Preview, AReportHandsItsPagesToTheHost)
{
    struct RecordingHost final : report::PreviewHost
    {
        int shown = 0;
        size_t pages = 0;
        QStringList exporters;
        void showPreview(report::Document document, const report::Exporters &offered) override
        {
            ++shown;
            pages = document.pages.size();
            exporters.clear();
            for (const auto &exporter : offered)
                exporters << exporter->label();
        }
    } host;
    auto example = testsupport::renderExample(6);
    ASSERT_TRUE(example->report.preview(host, report::Report::standardExporters()));
    EXPECT_EQ(host.shown, 1);
    EXPECT_EQ(host.pages, 2u);
    EXPECT_EQ(host.exporters, QStringList({"PDF", "RTF", "XLSX"}));
    // The caller chooses the set: some forms offer PDF alone.
    ASSERT_TRUE(example->report.preview(host, {std::make_shared<report::PdfExporter>()}));
    EXPECT_EQ(host.exporters, QStringList({"PDF"}));

    report::Report missing;
    missing.loadTemplate("NaoExiste.fr3");
    EXPECT_FALSE(missing.preview(host, report::Report::standardExporters()));
    EXPECT_EQ(host.shown, 2);
}

TEST(CommandLine, RendersTemplateAndDataFilesToDumpAndPdf)
{
    QTemporaryDir folder;
    auto write = [&](const QString &name, const QByteArray &content) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const QString csv = write("rel.csv", "nome,valor:decimal(2),quando:date\n"
                                         "\"Silva, Ana\",10.5,2025-03-01\n"
                                         "\"O \"\"Zé\"\"\",2,2025-03-02\n");
    const QString json =
        write("res.json", R"({"columns": ["tipo", "qtd:integer"], "rows": [["A", 2], {"tipo": "B"}]})");
    const QString templ = write("T.fr3", R"(<report title="Linha de comando">
        <data dataset="R"><row height="5"><text w="90" h="5" text="[R.nome] [R.valor] [R.quando]"/></row>
          <footer height="5"><text w="90" h="5" format="money" text="[SUM(R.valor)]"/></footer></data>
        <data dataset="S"><row height="5"><text w="90" h="5" text="[S.tipo]:[S.qtd] [Quem]"/></row></data>
      </report>)");
    const QString pdf = folder.filePath("saida.pdf");
    int exitCode = -1;
    const QString dump = run(SOLVENA_REPORT_TOOL,
                             {"--template", templ, "--data", "R=" + csv, "--data", "S=" + json, "--var",
                              "Quem=Zé", "--dump", "-", "--pdf", pdf},
                             &exitCode);
    EXPECT_EQ(exitCode, 0) << dump.toStdString();
    for (const char *line : {"\"Silva, Ana 10,50 01/03/2025\"", "\"O \\\"Zé\\\" 2,00 02/03/2025\"",
                             "\"R$ 12,50\"", "\"A:2 Zé\"", "\"B: Zé\""})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(line))) << line << "\n" << dump.toStdString();
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression("Pages:\\s+1\\n")));
    // The PDF alone, laid out straight into the file.
    const QString soPdf = folder.filePath("so.pdf");
    const QString saida =
        run(SOLVENA_REPORT_TOOL,
            {"--template", templ, "--data", "R=" + csv, "--data", "S=" + json, "--pdf", soPdf}, &exitCode);
    EXPECT_EQ(exitCode, 0) << saida.toStdString();
    EXPECT_TRUE(pdfInfo(soPdf).contains(QRegularExpression("Pages:\\s+1\\n")));

    struct Failure
    {
        QStringList arguments;
        const char *message;
    };
    const Failure failures[] = {
        {{"--template", "Nenhum.fr3", "--folder", folder.path(), "--dump", "-"}, "não foi encontrado"},
        {{"--template", templ, "--data", "R=" + write("ruim.csv", "n:integer\nabc\n"), "--dump", "-"},
         "\"abc\" is not a valid value for column \"n\""},
        {{"--template", templ, "--dump", "-"}, "dataset \"R\" is not bound"},
        {{"--template", templ, "--pdf", folder.filePath("nada.pdf")}, "dataset \"R\" is not bound"},
        {{"--template", templ}, "--pdf"},
    };
    for (const auto &failure : failures) {
        const QString output = run(SOLVENA_REPORT_TOOL, failure.arguments, &exitCode);
        EXPECT_EQ(exitCode, 1) << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromUtf8(failure.message))) << output.toStdString();
    }
}

// Records cut by the pieces the tool reads its files in (a field longer than a piece, a line break in
// quotes, doubled quotes, a blank line, CRLF, ';'), and files refused with their messages.
const QByteArray kCutRecords = "nome;quando:datetime\r\n"
                               "\"" +
                               QByteArray(70000, 'x') +
                               "\";2025-03-01 08:30:00\r\n"
                               "\"Zé \"\"Silva\"\"\n2ª linha\";2025-03-01 08:30\r\n"
                               "\r\n"
                               "ímpar;2025-03-01\r\n"
                               "\"\";2025-03-01 23:59:59.250";
const std::pair<QByteArray, const char *> kRefusedFiles[] = {
    {"d:datetime\n2025-02-30 10:00\n", "\"2025-02-30 10:00\" is not a valid value for column \"d\""},
    {"a,b\n1,2\n\n3\n", "line 4 has 1 fields, the header 2"},
    {"", "the file has no header line"},
};

// The tool reads its files a piece at a time: a record may straddle two pieces.
TEST(DataFiles, CsvRecordsAreReadWholeWhereverTheFileIsCut)
{
    QString error;
    const auto data = report::readCsvDataset(kCutRecords, &error);
    ASSERT_TRUE(data) << error.toStdString();
    ASSERT_EQ(data->rowCount(), 4);
    EXPECT_EQ(data->value(0, 0).toString(), QString(70000, 'x'));
    EXPECT_EQ(data->value(1, 0).toString(), QString::fromUtf8("Zé \"Silva\"\n2ª linha"));
    EXPECT_EQ(data->value(2, 0).toString(), QString::fromUtf8("ímpar"));
    EXPECT_FALSE(data->value(3, 0).isNull()); // quoted, so empty text rather than Null
    const QDateTime expected[] = {{QDate(2025, 3, 1), QTime(8, 30)},
                                  {QDate(2025, 3, 1), QTime(8, 30)},
                                  {QDate(2025, 3, 1), QTime(0, 0)},
                                  {QDate(2025, 3, 1), QTime(23, 59, 59, 250)}};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(data->value(row, 1).toDateTime(), expected[row]) << row;

    for (const auto &[content, message] : kRefusedFiles) {
        EXPECT_FALSE(report::readCsvDataset(content, &error)) << message;
        EXPECT_EQ(error, QString::fromUtf8(message));
    }
}

// The rows the tool reads from the file as the layout asks for them, in any order, are the rows read whole;
// a file is refused as when it is read whole.
TEST(DataFiles, RowsReadFromTheFileWhenAskedAreTheRowsReadWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("cortes.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kCutRecords);
    file.close();
    QString error;
    const auto whole = report::readCsvDataset(kCutRecords, &error);
    ASSERT_TRUE(whole) << error.toStdString();
    const auto rows = report::CsvFileRows::open(path, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    ASSERT_EQ(rows->rowCount(), whole->rowCount());
    EXPECT_EQ(rows->columnIndex("QUANDO"), 1);
    EXPECT_EQ(rows->columnIndex("onde"), -1);

    // Backwards, a row far before the bytes held is read again from the file, a near one from them.
    const std::vector<int> orders[] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {3, 0, 2, 1, 1}};
    for (const auto &order : orders)
        for (const int row : order)
            for (const int column : {1, 0})
                EXPECT_EQ(rows->value(row, column), whole->value(row, column)) << row << "," << column;
    for (const auto &[row, column] : {std::pair(-1, 0), std::pair(4, 0), std::pair(0, 2)})
        EXPECT_TRUE(rows->value(row, column).isNull()) << row << "," << column;

    for (const auto &[content, message] : kRefusedFiles) {
        QFile refused(folder.filePath("recusado.csv"));
        ASSERT_TRUE(refused.open(QIODevice::WriteOnly | QIODevice::Truncate));
        refused.write(content);
        refused.close();
        EXPECT_FALSE(report::CsvFileRows::open(refused.fileName(), &error)) << message;
        EXPECT_EQ(error, refused.fileName() + ": " + QString::fromUtf8(message));
    }
    EXPECT_FALSE(report::CsvFileRows::open(folder.filePath("nenhum.csv"), &error));
    EXPECT_TRUE(error.startsWith(folder.filePath("nenhum.csv") + ": ")) << error.toStdString();
}

TEST(CommandLine, RendersFromQueriesOnAnEmbeddedDatabaseFile)
{
    QTemporaryDir folder;
    const QString database = folder.filePath("caixa.db");
    {
        db::Connection connection;
        db::sqlite::Options options;
        options.path = database;
        db::sqlite::openEmbedded(connection, options);
        connection.execute("CREATE TABLE cntFatura (idFatura INT, vlPago DECIMAL(10,2))");
        connection.execute("INSERT INTO cntFatura VALUES (1, 10.50), (2, 2.25)");
    }
    QFile templ(folder.filePath("Caixa.fr3"));
    ASSERT_TRUE(templ.open(QIODevice::WriteOnly));
    templ.write(R"(<report title="Caixa">
        <data dataset="F"><row height="5"><text w="90" h="5" text="[F.idFatura] [F.vlPago]"/></row>
          <footer height="5"><text w="90" h="5" format="money" text="[SUM(F.vlPago)]"/></footer></data>
      </report>)");
    templ.close();
    int exitCode = -1;
    const QString dump = run(
        SOLVENA_REPORT_TOOL,
        {"--template", templ.fileName(), "--database", database, "--query",
         "F=SELECT TOP 10 idFatura, vlPago FROM cntFatura WITH (NOLOCK) ORDER BY idFatura", "--dump", "-"},
        &exitCode);
    EXPECT_EQ(exitCode, 0) << dump.toStdString();
    for (const char *line : {"\"1 10,50\"", "\"2 2,25\"", "\"R$ 12,75\""})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(line))) << line << "\n" << dump.toStdString();

    const QString failed = run(SOLVENA_REPORT_TOOL,
                               {"--template", templ.fileName(), "--database", database, "--query",
                                "F=SELECT x FROM nenhuma", "--dump", "-"},
                               &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(failed.contains("nenhuma")) << failed.toStdString();
}
