// The list report with two group levels: prepare, the exports and the preview's first page at 10,000 rows;
// the PDF and spreadsheet exports at 100,000 rows beside the same lines drawn straight on QPdfWriter; and
// solvena-report as a user runs it, from CSV files to the PDF, at 10k, 100k and 1M rows, with its peak
// memory (the yardstick beside it at 10k and 100k).
#include "bench/Principal.h"
#include "platform/report/Report.h"
#include "platform/report/RtfExporter.h"
#include "platform/report/XlsxExporter.h"
#include "platform/report/preview/PreviewWindow.h"
#include "tests/report/ReportExample.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int kRows = 10000;
constexpr int kLargeRows = 100000;

void bindExample(report::Report &rep, const testsupport::ExampleData &data)
{
    rep.loadTemplate("Exemplo.fr3");
    rep.setDataset("Relatorio", data.relatorio);
    rep.setDataset("Documentos", data.documentos);
    rep.setDataset("Resumo", data.resumo);
    rep.setDataset("Pendencias", data.pendencias);
}

// The process's memory in MB from /proc: "VmRSS" now, "VmHWM" at its peak since the last reset.
double residentMB(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// Hands freed memory back first, so that what an earlier benchmark left does not count.
void resetPeakMemory()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The peak since the last reset, then a reset, so that each benchmark reports its own.
void peakMemory(benchmark::State &state)
{
    state.counters["peak_MB"] = residentMB("VmHWM");
    resetPeakMemory();
}

void PrepareOnly(benchmark::State &state)
{
    const auto data = testsupport::makeExampleData(kRows);
    for (auto _ : state) {
        report::Report rep{report::TemplateLibrary(testsupport::exampleTemplatesFolder())};
        QElapsedTimer timer;
        timer.start();
        bindExample(rep, data);
        state.counters["load_ms"] = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        rep.prepare();
        state.counters["render_ms"] = double(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(rep.document().pages.size());
    }
    peakMemory(state);
}
BENCHMARK(PrepareOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// The large listing prepared whole, as the preview holds it: what it takes beyond the data.
void PrepareLargeForPreview(benchmark::State &state)
{
    const auto data = testsupport::makeExampleData(kLargeRows);
    resetPeakMemory();
    state.counters["data_MB"] = residentMB("VmRSS");
    for (auto _ : state) {
        report::Report rep{report::TemplateLibrary(testsupport::exampleTemplatesFolder())};
        bindExample(rep, data);
        rep.prepare();
        state.counters["pages"] = double(rep.document().pages.size());
    }
    peakMemory(state);
}
BENCHMARK(PrepareLargeForPreview)->Unit(benchmark::kMillisecond)->Iterations(1);

// From open datasets to the file, as a form's export does; the memory beyond the data is peak_MB - data_MB.
void PrepareAndExport(benchmark::State &state, const report::Exporter &exporter, int rows = kRows)
{
    const auto data = testsupport::makeExampleData(rows);
    QTemporaryDir folder;
    const QString path = folder.filePath("bench." + exporter.suffix());
    resetPeakMemory();
    state.counters["data_MB"] = residentMB("VmRSS");
    for (auto _ : state) {
        report::Report rep{report::TemplateLibrary(testsupport::exampleTemplatesFolder())};
        bindExample(rep, data);
        if (!rep.exportTo(exporter, path))
            state.SkipWithError(rep.error().toStdString().c_str());
        state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    }
    peakMemory(state);
}

void PrepareAndExportPdf(benchmark::State &state)
{
    PrepareAndExport(state, report::PdfExporter());
}
BENCHMARK(PrepareAndExportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void PrepareAndExportRtf(benchmark::State &state)
{
    PrepareAndExport(state, report::RtfExporter());
}
BENCHMARK(PrepareAndExportRtf)->Unit(benchmark::kMillisecond)->Iterations(3);

void PrepareAndExportXlsx(benchmark::State &state)
{
    PrepareAndExport(state, report::XlsxExporter());
}
BENCHMARK(PrepareAndExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void LargeListingToPdf(benchmark::State &state)
{
    PrepareAndExport(state, report::PdfExporter(), kLargeRows);
}
BENCHMARK(LargeListingToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void LargeListingToXlsx(benchmark::State &state)
{
    PrepareAndExport(state, report::XlsxExporter(), kLargeRows);
}
BENCHMARK(LargeListingToXlsx)->Unit(benchmark::kMillisecond)->Iterations(1);

// The yardstick: the texts, lines and rectangles of the same pages drawn straight on QPdfWriter, one
// drawText per text, the pages laid out beforehand (outside the time).
void LargeListingStraightOnQPdfWriter(benchmark::State &state)
{
    const auto data = testsupport::makeExampleData(int(state.range(0)));
    report::Report rep{report::TemplateLibrary(testsupport::exampleTemplatesFolder())};
    bindExample(rep, data);
    rep.prepare();
    QTemporaryDir folder;
    const double dotsPerMm = 600 / 25.4;
    for (auto _ : state) {
        QPdfWriter writer(folder.filePath("straight.pdf"));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        bool first = true;
        for (const report::Page &page : rep.document().pages) {
            if (!first)
                writer.newPage();
            first = false;
            for (const report::PageItem &item : page.items) {
                const QRectF box(item.rect.topLeft() * dotsPerMm, item.rect.size() * dotsPerMm);
                if (item.kind == report::PageItem::Kind::Line) {
                    painter.drawLine(box.topLeft(), box.bottomRight());
                } else if (item.kind == report::PageItem::Kind::Rect) {
                    painter.fillRect(box, item.style->fill.isValid() ? item.style->fill : QColor(Qt::white));
                } else if (item.kind == report::PageItem::Kind::Text && !item.text.isEmpty()) {
                    QFont font(item.style->family);
                    font.setPointSizeF(item.style->size);
                    font.setBold(item.style->bold);
                    if (painter.font() != font)
                        painter.setFont(font);
                    painter.drawText(box, int(item.style->alignment), item.text);
                }
            }
        }
    }
    state.counters["pages"] = double(rep.document().pages.size());
}
BENCHMARK(LargeListingStraightOnQPdfWriter)
    ->Arg(10000)
    ->Arg(kLargeRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A dataset as the tool reads it from a CSV file (report/DataFile.h).
void writeCsv(const db::Dataset &data, const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QStringList header;
    for (const db::Column &column : data.columns()) {
        const char *type = column.type == db::Type::Integer    ? "integer"
                           : column.type == db::Type::Decimal  ? "decimal"
                           : column.type == db::Type::DateTime ? "datetime"
                                                               : "text";
        header << QString("%1:%2%3").arg(column.name, type,
                                         column.type == db::Type::Decimal ? QString("(%1)").arg(column.scale)
                                                                          : QString());
    }
    file.write(header.join(',').toUtf8() + '\n');
    for (int row = 0; row < data.rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < data.columnCount(); ++column) {
            const db::Value value = data.value(row, column);
            fields << (data.columns()[column].type == db::Type::DateTime
                           ? value.toDateTime().toString("yyyy-MM-dd HH:mm:ss")
                       : data.columns()[column].type == db::Type::Text
                           ? '"' + value.toString().replace('"', "\"\"") + '"'
                           : value.toString());
        }
        file.write(fields.join(',').toUtf8() + '\n');
    }
}

// solvena-report from the example's datasets in CSV files to the PDF, timed as a whole; its peak memory as
// /usr/bin/time reads it. SOLVENA_REPORT_TOOL names another build of the tool to compare.
void ToolToPdf(benchmark::State &state)
{
    const auto data = testsupport::makeExampleData(int(state.range(0)));
    QTemporaryDir folder;
    QStringList arguments = {"-f",
                             "%M",
                             qEnvironmentVariable("SOLVENA_REPORT_TOOL", SOLVENA_REPORT_TOOL),
                             "--template",
                             "Exemplo.fr3",
                             "--folder",
                             testsupport::exampleTemplatesFolder(),
                             "--pdf",
                             folder.filePath("tool.pdf")};
    const std::pair<const char *, const db::Dataset *> datasets[] = {{"Relatorio", &data.relatorio},
                                                                     {"Documentos", &data.documentos},
                                                                     {"Resumo", &data.resumo},
                                                                     {"Pendencias", &data.pendencias}};
    for (const auto &[name, dataset] : datasets) {
        writeCsv(*dataset, folder.filePath(QString(name) + ".csv"));
        arguments << "--data" << QString("%1=%2").arg(name, folder.filePath(QString(name) + ".csv"));
    }
    double peak = 0;
    for (auto _ : state) {
        QProcess tool;
        tool.start("/usr/bin/time", arguments);
        if (!tool.waitForFinished(-1) || tool.exitCode() != 0) {
            state.SkipWithError(tool.readAllStandardError().toStdString().c_str());
            break;
        }
        peak = std::max(peak, tool.readAllStandardError().trimmed().split('\n').last().toDouble() / 1024);
    }
    state.counters["peak_MiB"] = peak;
    state.counters["MB"] = double(QFileInfo(folder.filePath("tool.pdf")).size()) / 1e6;
}
BENCHMARK(ToolToPdf)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// From open datasets to the first page drawn in the preview window.
void PreviewFirstPage(benchmark::State &state)
{
    resetPeakMemory();
    const auto data = testsupport::makeExampleData(kRows);
    for (auto _ : state) {
        report::Report rep{report::TemplateLibrary(testsupport::exampleTemplatesFolder())};
        bindExample(rep, data);
        rep.prepare();
        report::PreviewWindow window(rep.document(), report::Report::standardExporters());
        window.resize(900, 800);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.findChild<QLabel *>("lblImagemPagina")->pixmap().width());
    }
    peakMemory(state);
}
BENCHMARK(PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::roda<QApplication>(argc, argv);
}
