#include "app/Startup.h"

#include <QApplication>
#include <benchmark/benchmark.h>

static void MainWindowCreation(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = app::createMainWindow();
        benchmark::DoNotOptimize(window.get());
    }
}
BENCHMARK(MainWindowCreation);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
