// The 10,000-row list report with two group levels: prepare, PDF export and the preview's first page.
#include "platform/report/Report.h"
#include "platform/report/RtfExporter.h"
#include "platform/report/XlsxExporter.h"
#include "platform/report/preview/PreviewWindow.h"
#include "tests/report/ReportExample.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int kRows = 10000;

void bindExample(report::Report &rep, const testsupport::ExampleData &data)
{
    rep.loadTemplate("Exemplo.fr3");
    rep.setDataset("Relatorio", data.relatorio);
    rep.setDataset("Documentos", data.documentos);
    rep.setDataset("Resumo", data.resumo);
    rep.setDataset("Pendencias", data.pendencias);
}

void peakMemory(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void PrepareAndExportPdf(benchmark::State &state)
{
    const auto data = testsupport::makeExampleData(kRows);
    QTemporaryDir folder;
    for (auto _ : state) {
        report::Report rep{report::TemplateLibrary(testsupport::exampleTemplatesFolder())};
        bindExample(rep, data);
        if (!rep.exportTo(report::PdfExporter(), folder.filePath("bench.pdf")))
            state.SkipWithError(rep.error().toStdString().c_str());
        state.counters["pages"] = double(rep.document().pages.size());
    }
    peakMemory(state);
}
BENCHMARK(PrepareAndExportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// Prepared and exported, as the preview's export buttons do after the datasets are open.
void PrepareAndExport(benchmark::State &state, const report::Exporter &exporter)
{
    const auto data = testsupport::makeExampleData(kRows);
    QTemporaryDir folder;
    for (auto _ : state) {
        report::Report rep{report::TemplateLibrary(testsupport::exampleTemplatesFolder())};
        bindExample(rep, data);
        if (!rep.exportTo(exporter, folder.filePath("bench." + exporter.suffix())))
            state.SkipWithError(rep.error().toStdString().c_str());
        state.counters["MB"] = double(QFileInfo(folder.filePath("bench." + exporter.suffix())).size()) / 1e6;
    }
    peakMemory(state);
}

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

// From open datasets to the first page drawn in the preview window.
void PreviewFirstPage(benchmark::State &state)
{
    const auto data = testsupport::makeExampleData(kRows);
    for (auto _ : state) {
        report::Report rep{report::TemplateLibrary(testsupport::exampleTemplatesFolder())};
        bindExample(rep, data);
        rep.prepare();
        report::PreviewWindow window(rep.document(), report::Report::standardExporters());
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
