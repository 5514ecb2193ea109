// The open-rentals reports on the program's own path, on the demo database grown to 10k, 100k and 1M
// rentals (bench/LocacoesDoBench.h, cached under the build folder; a quarter as many items): the
// items-not-returned forms (the report, its comparison and the performance reducer) opening and their list
// of every rental item filling, the report of 2025 and the cash report by user of 2025 (every user marked),
// each from "&Visualiza" to the program's preview showing its first page, with the process's peak memory
// meanwhile; and a date-heavy aggregate of the rentals through solvena-sql as a user runs it, beside the same
// written by hand for SQLite (SOLVENA_SQL_TOOL names another build of the tool to compare).
//   solvena_bench_historicoGrande --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "bench/LocacoesDoBench.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "controls/MaskEdit.h"
#include "reports/ufrmImpCaixaAnaliticoSolv.h"
#include "reports/ufrmImpItensNaoDevolvidos.h"
#include "reports/ufrmImpItensNaoDevolvidosComparativo.h"
#include "reports/ufrmImpRedutorPerformance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <malloc.h>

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

// Hands freed memory back first, so that what an earlier benchmark left does not count.
void zeraPico()
{
    malloc_trim(0);
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The form shown, until its first events are handled; then, untimed, until its item list is filled, with
// the longest time the window went without handling its events meanwhile.
template <class Formulario>
void abreOFormulario(benchmark::State &state, const std::function<int(Formulario &)> &itensNaLista)
{
    bench::historico(int(state.range(0)));
    int itens = 0;
    qint64 ateOsItens = 0, maiorBloqueio = 0;
    for (auto _ : state) {
        QElapsedTimer desdeOClique;
        desdeOClique.start();
        Formulario f;
        f.show();
        QApplication::processEvents();
        state.PauseTiming();
        while (itensNaLista(f) < 2) {
            QElapsedTimer bloqueio;
            bloqueio.start();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            maiorBloqueio = std::max(maiorBloqueio, bloqueio.elapsed());
        }
        ateOsItens = std::max(ateOsItens, desdeOClique.elapsed());
        itens = itensNaLista(f);
        state.ResumeTiming();
    }
    state.counters["itens"] = itens;
    state.counters["ate_os_itens_ms"] = double(ateOsItens);
    state.counters["bloqueio_ms"] = double(maiorBloqueio);
}

void FormularioAbre(benchmark::State &state)
{
    abreOFormulario<TfrmImpItensNaoDevolvidos>(state, [](auto &f) { return f.cbbItem->count(); });
}
BENCHMARK(FormularioAbre)->Apply(argumentos);

void ComparativoAbre(benchmark::State &state)
{
    abreOFormulario<TfrmImpItensNaoDevolvicoComparativo>(state, [](auto &f) { return f.clbItens->count(); });
}
BENCHMARK(ComparativoAbre)->Apply(argumentos);

void RedutorDePerformanceAbre(benchmark::State &state)
{
    abreOFormulario<TfrmImpRedutorPerformance>(state, [](auto &f) { return f.cbbItem->count(); });
}
BENCHMARK(RedutorDePerformanceAbre)->Apply(argumentos);

// "&Visualiza" for 2025 on a shown report form, up to the preview; the pages and the peak memory as
// counters.
template <class Formulario>
void visualizaOAno(benchmark::State &state, const std::function<void(Formulario &)> &marca = {})
{
    bench::HistoricoGrande &h = bench::historico(int(state.range(0)));
    Formulario f;
    f.show();
    f.EdtDtIni->setText("01/01/2025");
    f.EdtDtFim->setText("31/12/2025");
    if (marca)
        marca(f);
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
    state.counters["paginas"] =
        double(h.interface->relatorios.empty() ? 0 : h.interface->relatorios[0].paginas);
    state.counters["pico_MiB"] = pico;
}

void NaoDevolvidosDoAno(benchmark::State &state)
{
    visualizaOAno<TfrmImpItensNaoDevolvidos>(state);
}
BENCHMARK(NaoDevolvidosDoAno)->Apply(argumentos)->Iterations(2);

void CaixaPorUsuarioDoAno(benchmark::State &state)
{
    visualizaOAno<TfrmImpCaixaAnaliticoSolv>(state, [](TfrmImpCaixaAnaliticoSolv &f) {
        if (!f.ChbMarcaDesmarcaUsuarios->isChecked())
            f.ChbMarcaDesmarcaUsuarios->click();
    });
}
BENCHMARK(CaixaPorUsuarioDoAno)->Apply(argumentos)->Iterations(2);

// The rentals of each month: how many, their days out until returned (or until now), the latest return
// forecast a month on.
const char *const kAgregadoDeDatas =
    "SELECT CONVERT(VARCHAR(7), L.dtLocacao, 120) AS Mes, COUNT(*) AS Qtd, "
    "SUM(DATEDIFF(DAY, L.dtLocacao, ISNULL(L.dtDevolucao, GETDATE()))) AS Dias, "
    "MAX(DATEADD(MONTH, 1, L.dtPrevisaoDevolucao)) AS Limite FROM slvLocacao L "
    "GROUP BY CONVERT(VARCHAR(7), L.dtLocacao, 120) ORDER BY Mes\nGO\n";

void AgregadoDeDatasNoSolvenaSql(benchmark::State &state)
{
    bench::HistoricoGrande &h = bench::historico(int(state.range(0)));
    QTemporaryDir pasta;
    QFile script(pasta.filePath("agregado.sql"));
    script.open(QIODevice::WriteOnly);
    script.write(kAgregadoDeDatas);
    script.close();
    const QString banco =
        h.dm->ADOConnection1.query("SELECT file FROM pragma_database_list WHERE name = 'main'")
            .value(0, 0)
            .toString();
    for (auto _ : state) {
        QProcess ferramenta;
        ferramenta.start(qEnvironmentVariable("SOLVENA_SQL_TOOL", SOLVENA_SQL_TOOL),
                         {"--database", banco, script.fileName()});
        if (!ferramenta.waitForFinished(-1) || ferramenta.exitCode() != 0) {
            state.SkipWithError(ferramenta.readAllStandardError().toStdString().c_str());
            break;
        }
        state.counters["meses"] = double(ferramenta.readAllStandardOutput().count('\n') - 1);
    }
}
BENCHMARK(AgregadoDeDatasNoSolvenaSql)->Apply(argumentos);

void AgregadoDeDatasNoSqlite(benchmark::State &state)
{
    bench::HistoricoGrande &h = bench::historico(int(state.range(0)));
    auto &banco = db::sqlite::embeddedBackend(h.dm->ADOConnection1);
    const QString agora = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz");
    for (auto _ : state) {
        const db::StatementResult r =
            banco.runSqlite("SELECT substr(dtLocacao, 1, 7) AS Mes, COUNT(*), "
                            "SUM(CAST(julianday(substr(coalesce(dtDevolucao, :agora), 1, 10)) - "
                            "julianday(substr(dtLocacao, 1, 10)) AS INTEGER)), "
                            "MAX(datetime(dtPrevisaoDevolucao, '+1 month')) "
                            "FROM slvLocacao GROUP BY 1 ORDER BY 1",
                            {{":agora", agora}});
        state.counters["meses"] = r.resultSets.at(0).rowCount();
    }
}
BENCHMARK(AgregadoDeDatasNoSqlite)->Apply(argumentos);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
