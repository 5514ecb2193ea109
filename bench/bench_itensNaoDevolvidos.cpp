// The open-rentals reports on the program's own path, on the demo database grown by 10,000 items over
// 30 branches, each rented three times in 2025: twice returned, and once in March and still out with
// five collection notes (50,000 notes); every other stock place has a reducer. Items not returned
// from "&Visualiza" to the preview holding its pages and from "&Excel" to the file handed to the desktop;
// its main statement with and without the notes; the synthetic report and the performance reducer to the
// preview; the year's asset-tag history (30,000 rentals) to the preview.
//   solvena_bench_itensNaoDevolvidos --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/ItensDoBench.h"
#include "bench/Numeros.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "controls/MaskEdit.h"
#include "reports/ufrmImpHistoricoLocacaoTombamento.h"
#include "reports/ufrmImpItensNaoDevolvidos.h"
#include "reports/ufrmImpItensNaoDevolvidosSintetico.h"
#include "reports/ufrmImpRedutorPerformance.h"

#include <QFile>
#include <QPushButton>

namespace {

constexpr int kItens = 10000;

struct LocacoesEmAberto : ProgramaNoBancoEmbutido
{
    LocacoesEmAberto() : ProgramaNoBancoEmbutido(SOLVENA_DATABASE_DIR)
    {
        db::Connection &c = dm->ADOConnection1;
        bench::criaDigitos(c);
        bench::acrescentaItensEmFiliais(c, kItens);
        c.execute("UPDATE estLocal SET qtRedutor = idLocal % 3 WHERE idLocal % 2 = 0");
        // Three rentals an item: k = 0 in March and open, k = 1 and 2 earlier or later and returned.
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento) "
            "SELECT IL.idItemLocal, 1, 1, 39.90, '2025-01-01' FROM estItemLocal IL "
            "INNER JOIN estItem I ON I.idItem = IL.idItem CROSS JOIN bnDigito K "
            "WHERE I.cdTombamento LIKE 'BL-%' AND K.d < 3");
        c.execute(
            "INSERT INTO slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, "
            "dtPrevisaoDevolucao, dtDevolucao, vlCobrado, idPessoaSolicitante, idLogradouroSolicitante, "
            "nnEnderecoSolicitante) "
            "SELECT 1000 + M.idMovimento, C.idContrato, L.idFilial, M.idMovimento, "
            "CASE M.idMovimento % 3 WHEN 0 THEN DATEADD(DAY, M.idMovimento % 28, '2025-03-01') "
            "ELSE DATEADD(DAY, M.idMovimento % 365, '2025-01-01') END, '2025-06-01', "
            "DATEADD(DAY, M.idMovimento % 28, '2025-03-01'), "
            "CASE WHEN M.idMovimento % 3 <> 0 THEN DATEADD(DAY, M.idMovimento % 365, '2025-01-02') END, "
            "39.90, C.idPessoa, C.idLogradouroReside, '12' FROM estMovimento M "
            "INNER JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal "
            "INNER JOIN estLocal L ON L.idLocal = IL.idLocal "
            "INNER JOIN estItem I ON I.idItem = IL.idItem "
            "CROSS JOIN (SELECT idContrato, idPessoa, idLogradouroReside FROM cntContrato "
            "WHERE cdContrato = 10231) C "
            "WHERE I.cdTombamento LIKE 'BL-%'");
        c.execute(
            "INSERT INTO slvHistoricoCobranca (dtHistoricoCobranca, dsHistoricoCobranca, idUsuario, "
            "idLocacao) "
            "SELECT DATEADD(DAY, K.d, L.dtLocacao), 'LIGAÇÃO NÚMERO ' + CAST(K.d AS VARCHAR(1)) + "
            "' PARA O SOLICITANTE.', U.idPessoa, L.idLocacao FROM slvLocacao L "
            "CROSS JOIN bnDigito K CROSS JOIN (SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin') U "
            "WHERE L.cdLocacao > 1000 AND L.dtDevolucao IS NULL AND K.d < 5");
    }
};

LocacoesEmAberto &dados()
{
    static LocacoesEmAberto locacoes;
    return locacoes;
}

template <class Formulario> void marco(Formulario &f)
{
    f.EdtDtIni->setText("01/03/2025");
    f.EdtDtFim->setText("31/03/2025");
}

bool confere(benchmark::State &state, LocacoesEmAberto &d, size_t quantos)
{
    const bool certo =
        d.interface->relatorios.size() == quantos || d.interface->arquivosAbertos.size() == quantos;
    if (!certo)
        state.SkipWithError(d.interface->textos().join('|').toStdString().c_str());
    return certo;
}

// "&Visualiza" to the preview holding its pages: the report's statements, the template, the layout.
template <class Formulario> void AtePrimeiraPagina(benchmark::State &state)
{
    LocacoesEmAberto &d = dados();
    Formulario f;
    f.show();
    marco(f);
    for (auto _ : state) {
        d.interface->relatorios.clear();
        f.btnVisualiza->click();
        if (!confere(state, d, 1))
            break;
    }
    state.counters["linhas"] = f.qryRelatorio.dataset().rowCount();
    state.counters["paginas"] =
        double(d.interface->relatorios.empty() ? 0 : d.interface->relatorios[0].paginas);
}
BENCHMARK(AtePrimeiraPagina<TfrmImpItensNaoDevolvidos>)
    ->Name("ItensNaoDevolvidosAtePrimeiraPagina")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(AtePrimeiraPagina<TfrmImpItensNaoDevolvidosSintetico>)
    ->Name("SinteticoAtePrimeiraPagina")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(AtePrimeiraPagina<TfrmImpRedutorPerformance>)
    ->Name("RedutorAtePrimeiraPagina")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// "Relatorio" as the form builds it, and the same statement with the notes' subqueries left out.
void Relatorio(benchmark::State &state, bool comHistorico)
{
    LocacoesEmAberto &d = dados();
    TfrmImpItensNaoDevolvidos f;
    f.show();
    marco(f);
    f.btnVisualiza->click();
    QString sql = f.qryRelatorio.sql();
    if (!comHistorico) {
        const qsizetype inicio = sql.indexOf("(SELECT TOP 1");
        sql = sql.left(inicio) + "NULL" + sql.mid(sql.indexOf(" AS txtHistorico"));
    }
    const db::Params parametros = f.qryRelatorio.params();
    for (auto _ : state) {
        TMolduraRelatorio::Abre(f.qryRelatorio, sql, parametros);
        benchmark::DoNotOptimize(f.qryRelatorio.recordCount());
    }
    state.counters["locacoes"] = f.qryRelatorio.dataset().rowCount();
    Q_UNUSED(d);
}
BENCHMARK_CAPTURE(Relatorio, ComHistorico, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Relatorio, SemHistorico, false)->Unit(benchmark::kMillisecond)->Iterations(3);

// "&Excel": the three statements, the three sheets and the file written.
void PlanilhaDeItensNaoDevolvidos(benchmark::State &state)
{
    LocacoesEmAberto &d = dados();
    TfrmImpItensNaoDevolvidos f;
    f.show();
    marco(f);
    for (auto _ : state) {
        f.btnExcel->click();
        state.PauseTiming();
        const bool abriu = confere(state, d, 1);
        for (const QString &arquivo : d.interface->arquivosAbertos)
            QFile::remove(arquivo);
        d.interface->arquivosAbertos.clear();
        state.ResumeTiming();
        if (!abriu)
            break;
    }
    state.counters["locacoes"] = f.qryRelatorio.dataset().rowCount();
}
BENCHMARK(PlanilhaDeItensNaoDevolvidos)->Unit(benchmark::kMillisecond)->Iterations(3);

// The asset-tag history of the year: the statement, the template, the layout.
void HistoricoDoAnoAtePrimeiraPagina(benchmark::State &state)
{
    LocacoesEmAberto &d = dados();
    TfrmImpHistoricoLocacaoTombamento f;
    f.show();
    f.EdtDtIni->setText("01/01/2025");
    f.EdtDtFim->setText("31/12/2025");
    for (auto _ : state) {
        d.interface->relatorios.clear();
        f.btnVisualiza->click();
        if (!confere(state, d, 1))
            break;
    }
    state.counters["locacoes"] = f.qryRelatorio.dataset().rowCount();
    state.counters["paginas"] =
        double(d.interface->relatorios.empty() ? 0 : d.interface->relatorios[0].paginas);
}
BENCHMARK(HistoricoDoAnoAtePrimeiraPagina)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
