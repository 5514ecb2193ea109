// The rental reports on the program's own path, on the demo database grown by a month of 10,000 rentals
// over 30 branches, every other one returned: the rentals report from "&Visualiza" to the preview holding
// its pages, its two statements apart, and the returns workbook of the 5,000 returns from "Excel" to the
// file handed to the desktop.
//   solvena_bench_relatoriosLocacao --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/ItensDoBench.h"
#include "bench/Numeros.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "controls/MaskEdit.h"
#include "reports/ufrmImpDevolucao.h"
#include "reports/ufrmImpLocacoes.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

namespace {

constexpr int kLocacoes = 10000;

struct LocacoesDoMes : ProgramaNoBancoEmbutido
{
    LocacoesDoMes() : ProgramaNoBancoEmbutido(SOLVENA_DATABASE_DIR)
    {
        db::Connection &c = dm->ADOConnection1;
        bench::criaDigitos(c);
        bench::acrescentaItensEmFiliais(c, kLocacoes);
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento) "
            "SELECT IL.idItemLocal, 1, 1, 39.90, '2025-03-01' FROM estItemLocal IL "
            "INNER JOIN estItem I ON I.idItem = IL.idItem WHERE I.cdTombamento LIKE 'BL-%'");
        c.execute(
            "INSERT INTO slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, "
            "dtPrevisaoDevolucao, dtDevolucao, vlCobrado, idPessoaSolicitante) "
            "SELECT 1000 + M.idMovimento, C.idContrato, L.idFilial, M.idMovimento, "
            "DATEADD(DAY, M.idMovimento % 28, '2025-03-01'), '2025-06-01', '2025-06-01', "
            "CASE WHEN M.idMovimento % 2 = 0 THEN DATEADD(DAY, M.idMovimento % 28, '2025-03-02') END, "
            "39.90, C.idPessoa FROM estMovimento M "
            "INNER JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal "
            "INNER JOIN estLocal L ON L.idLocal = IL.idLocal "
            "INNER JOIN estItem I ON I.idItem = IL.idItem "
            "CROSS JOIN (SELECT idContrato, idPessoa FROM cntContrato WHERE cdContrato = 10231) C "
            "WHERE I.cdTombamento LIKE 'BL-%'");
    }
};

LocacoesDoMes &dados()
{
    static LocacoesDoMes locacoes;
    return locacoes;
}

void visualizaMarco(TfrmImpLocacoes &f)
{
    f.EdtDtIni->setText("01/03/2025");
    f.EdtDtFim->setText("31/03/2025");
    f.btnVisualiza->click();
}

// "&Visualiza" to the preview holding its pages: both statements, the sort, the template, the layout.
void LocacoesAtePrimeiraPagina(benchmark::State &state)
{
    LocacoesDoMes &d = dados();
    TfrmImpLocacoes f;
    f.show();
    for (auto _ : state) {
        d.interface->relatorios.clear();
        visualizaMarco(f);
        if (d.interface->relatorios.size() != 1) {
            state.SkipWithError(d.interface->textos().join('|').toStdString().c_str());
            break;
        }
    }
    state.counters["locacoes"] = f.qryRelatorio.dataset().rowCount();
    state.counters["filiais"] = f.qryResumo.dataset().rowCount();
    state.counters["paginas"] =
        double(d.interface->relatorios.empty() ? 0 : d.interface->relatorios[0].paginas);
}
BENCHMARK(LocacoesAtePrimeiraPagina)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Relatorio" alone, "Resumo" over it, and the in-memory sort of the opened "Relatorio".
void Datasets(benchmark::State &state, int qual)
{
    LocacoesDoMes &d = dados();
    TfrmImpLocacoes f;
    f.show();
    visualizaMarco(f);
    for (auto _ : state) {
        if (qual == 0) {
            f.qryRelatorio.open();
        } else if (qual == 1) {
            f.qryResumo.open();
        } else {
            state.PauseTiming();
            f.qryRelatorio.open();
            state.ResumeTiming();
            f.qryRelatorio.sortBy({"nmFilialAdministrativa", "nmFilial", "dtLocacao"});
        }
        benchmark::DoNotOptimize(f.qryRelatorio.recordCount());
    }
    Q_UNUSED(d);
}
BENCHMARK_CAPTURE(Datasets, Relatorio, 0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Datasets, Resumo, 1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Datasets, Ordenacao, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Excel" of the month's 5,000 returns: the statement, the sheet and the file written.
void PlanilhaDeDevolucoes(benchmark::State &state)
{
    LocacoesDoMes &d = dados();
    TfrmImpDevolucao f;
    f.show();
    f.EdtDtIni->setText("01/03/2025");
    f.EdtDtFim->setText("31/03/2025");
    f.ChbMarcaDesmarcaFilial->click();
    for (auto _ : state) {
        f.btnExcel->click();
        state.PauseTiming();
        const bool abriu = d.interface->arquivosAbertos.size() == 1;
        for (const QString &arquivo : d.interface->arquivosAbertos)
            QFile::remove(arquivo);
        d.interface->arquivosAbertos.clear();
        state.ResumeTiming();
        if (!abriu) {
            state.SkipWithError(d.interface->textos().join('|').toStdString().c_str());
            break;
        }
    }
    state.counters["devolucoes"] = f.qryRelatorio.dataset().rowCount();
}
BENCHMARK(PlanilhaDeDevolucoes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
