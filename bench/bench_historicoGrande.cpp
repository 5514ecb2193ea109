// The open-rentals reports on the program's own path, on the demo database grown to 10k, 100k and 1M
// rentals (bench/LocacoesDoBench.h, cached under the build folder; a quarter as many items): the
// items-not-returned form opening with its list of every rental item, and its report of 2025 from
// "&Visualiza" to the preview holding its pages, with the process's peak memory during it.
//   solvena_bench_historicoGrande --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "bench/LocacoesDoBench.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "forms/controls/MaskEdit.h"
#include "reports/ufrmImpItensNaoDevolvidos.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>

namespace {

void argumentos(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// The process's resident memory at its peak since the last call of zeraPico, in MiB.
double picoMiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : status.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

void zeraPico()
{
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void FormularioAbre(benchmark::State &state)
{
    bench::historico(int(state.range(0)));
    int itens = 0;
    for (auto _ : state) {
        TfrmImpItensNaoDevolvidos f;
        f.show();
        itens = f.cbbItem->count();
    }
    state.counters["itens"] = itens;
}
BENCHMARK(FormularioAbre)->Apply(argumentos);

void NaoDevolvidosDoAno(benchmark::State &state)
{
    bench::HistoricoGrande &h = bench::historico(int(state.range(0)));
    TfrmImpItensNaoDevolvidos f;
    f.show();
    f.EdtDtIni->setText("01/01/2025");
    f.EdtDtFim->setText("31/12/2025");
    double pico = 0;
    for (auto _ : state) {
        state.PauseTiming();
        h.interface->relatorios.clear();
        zeraPico();
        state.ResumeTiming();
        f.btnVisualiza->click();
        pico = std::max(pico, picoMiB());
        if (h.interface->relatorios.size() != 1) {
            state.SkipWithError(h.interface->textos().join('|').toStdString().c_str());
            break;
        }
    }
    state.counters["locacoes"] = f.qryRelatorio.dataset().rowCount();
    state.counters["paginas"] =
        double(h.interface->relatorios.empty() ? 0 : h.interface->relatorios[0].paginas);
    state.counters["pico_MiB"] = pico;
}
BENCHMARK(NaoDevolvidosDoAno)->Apply(argumentos)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
