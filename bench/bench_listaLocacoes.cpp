// The rental register's list on the program's own path, on the demo database grown to 10k, 100k and 1M
// rentals (bench/LocacoesDoBench.h, cached under the build folder): a search by rental number and by the
// holder's name prefix, a common one ("MARIA", an eighth of the holders) and a rare one (one holder), each
// until its first rows are in the grid; and the common prefix's "Qtd.:" count, until it shows, with the
// longest time the window went without handling its events meanwhile.
//   solvena_bench_listaLocacoes --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/LocacoesDoBench.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "operations/ufrmCadLocacao.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

void argumentos(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

void esperaContagem(TfrmCadLocacao &f)
{
    while (f.lblQtdResultado->text() == "Qtd.: ")
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The register shown and searched: typed and "Localiza" clicked, until the grid shows its first row.
void pesquisa(benchmark::State &state, const QString &criterio, const QString &texto)
{
    bench::historico(int(state.range(0)));
    TfrmCadLocacao f;
    f.show();
    QApplication::processEvents();
    f.cmbLocalizaPor->setCurrentText(criterio);
    f.EdtTextoLocaliza->setText(texto);
    for (auto _ : state) {
        f.BtnLocaliza->click();
        if (!f.dbg->model()->index(0, 0).data().isValid()) {
            state.SkipWithError("no rows");
            break;
        }
        state.PauseTiming();
        esperaContagem(f); // measured below
        state.ResumeTiming();
    }
    state.counters["linhas_lidas"] = f.QRY.rowsRead().rowCount();
}

void PorNumero(benchmark::State &state)
{
    pesquisa(state, "Cód. Locação", QString::number(1000000 + int(state.range(0)) / 2));
}
BENCHMARK(PorNumero)->Apply(argumentos);

void TitularComum(benchmark::State &state)
{
    pesquisa(state, "Títular do Contrato", "MARIA");
}
BENCHMARK(TitularComum)->Apply(argumentos);

void TitularRaro(benchmark::State &state)
{
    pesquisa(state, "Títular do Contrato",
             QString("MARIA DA SILVA %1").arg(int(state.range(0)) / 10, 7, 10, QChar('0')));
}
BENCHMARK(TitularRaro)->Apply(argumentos);

// "Qtd.:" of the common prefix: from the click until the count shows, the window's events handled all the
// while once the first rows are shown; the longest stretch without them is the freeze a clerk feels.
void ContagemTitularComum(benchmark::State &state)
{
    bench::historico(int(state.range(0)));
    TfrmCadLocacao f;
    f.show();
    QApplication::processEvents();
    f.cmbLocalizaPor->setCurrentText("Títular do Contrato");
    f.EdtTextoLocaliza->setText("MARIA");
    qint64 primeirasLinhas = 0, maiorBloqueio = 0;
    QString quantidade;
    for (auto _ : state) {
        QElapsedTimer bloqueio;
        bloqueio.start();
        f.BtnLocaliza->click();
        primeirasLinhas = std::max(primeirasLinhas, bloqueio.elapsed());
        while (f.lblQtdResultado->text() == "Qtd.: ") {
            bloqueio.restart();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            maiorBloqueio = std::max(maiorBloqueio, bloqueio.elapsed());
        }
        quantidade = f.lblQtdResultado->text();
    }
    state.counters["primeiras_linhas_ms"] = double(primeirasLinhas);
    state.counters["bloqueio_na_contagem_ms"] = double(maiorBloqueio);
    state.counters["linhas"] = quantidade.mid(6).toDouble();
}
BENCHMARK(ContagemTitularComum)->Apply(argumentos);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
