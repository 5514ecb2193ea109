#include "app/ufrmPrincipal.h"
#include "services/uLocal.h"
#include "tests/app/BancoDeTeste.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// The main window with its menus, from creation to the end of a login cycle, on the demo tables.
static void MainWindowCreation(benchmark::State &state)
{
    auto dm = testsupport::criaBancoComTabelas();
    DM = dm.get();
    auto interface = std::make_shared<testsupport::InterfaceRoteirizada>();
    for (auto _ : state) {
        TfrmPrincipal janela({}, interface, [](const ParametrosDeLogin &) { return true; }, {});
        benchmark::DoNotOptimize(&janela);
    }
    DM = nullptr;
}
BENCHMARK(MainWindowCreation)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
