// Rented against not returned over a year on the program's own path: the demo database grown to 30
// branches, the 27 new ones each with the same twelve items, and 60,000 rentals on those with return
// forecasts spread over 2025, one in four still out. "Visualizar" per regional and per branch to the
// preview holding its pages, both pies drawn.
//   solvena_bench_naoDevolvidosComparativo --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/FiliaisDoBench.h"
#include "bench/Numeros.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "reports/ufrmImpItensNaoDevolvidosComparativo.h"

#include <QPushButton>

namespace {

constexpr int kLocacoes = 60000;

struct LocacoesDoAno : ProgramaNoBancoEmbutido
{
    LocacoesDoAno() : ProgramaNoBancoEmbutido(SOLVENA_DATABASE_DIR)
    {
        db::Connection &c = dm->ADOConnection1;
        const QString numeros = bench::kNumeros;
        acrescentaFiliais(c, numeros);
        c.execute(
            "INSERT INTO estLocal (nmLocal, idFilial) SELECT 'ALMOXARIFADO', F.idFilial FROM tbgFilial F "
            "WHERE F.nmFilial LIKE 'FILIAL BENCH %'");
        c.execute(
            "INSERT INTO estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao, flDesativado, "
            "idTipoItem, idGrupo) SELECT 'ITEM DO BENCH ' + CAST(n AS VARCHAR(2)), 'BC-' + "
            "CAST(n AS VARCHAR(2)), 1, 1, 39.90, 0, 4, 27 FROM " +
            numeros + " WHERE n < 12");
        c.execute("INSERT INTO estItemLocal (idItem, idLocal, qtAtual) SELECT I.idItem, L.idLocal, 0 "
                  "FROM estItem I CROSS JOIN estLocal L INNER JOIN tbgFilial F ON F.idFilial = L.idFilial "
                  "WHERE I.cdTombamento LIKE 'BC-%' AND F.nmFilial LIKE 'FILIAL BENCH %'");
        // Rental n on the place n modulo the number of places.
        const QString ate60000 = "(SELECT N.n + 10000 * K.n AS n FROM " + numeros +
                                 " CROSS JOIN (SELECT n FROM " + numeros + " WHERE n < " +
                                 QString::number(kLocacoes / 10000) + ") K) N";
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento) "
            "SELECT IL.idItemLocal, 1, 1 + N.n % 2, 39.90, '2025-01-01' FROM " +
            ate60000 +
            " INNER JOIN (SELECT IL.idItemLocal, ROW_NUMBER() OVER (ORDER BY IL.idItemLocal) - 1 AS nn "
            "FROM estItemLocal IL INNER JOIN estItem I ON I.idItem = IL.idItem "
            "WHERE I.cdTombamento LIKE 'BC-%') IL ON IL.nn = N.n % 324");
        c.execute(
            "INSERT INTO slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, "
            "dtPrevisaoDevolucao, dtDevolucao, vlCobrado, idPessoaSolicitante, idLogradouroSolicitante, "
            "nnEnderecoSolicitante) "
            "SELECT 100000 + M.idMovimento, C.idContrato, L.idFilial, M.idMovimento, '2025-01-01', "
            "'2026-01-01', DATEADD(DAY, M.idMovimento % 365, '2025-01-01'), "
            "CASE WHEN M.idMovimento % 4 <> 0 THEN DATEADD(DAY, M.idMovimento % 365, '2025-01-02') END, "
            "39.90, C.idPessoa, C.idLogradouroReside, '12' FROM estMovimento M "
            "INNER JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal "
            "INNER JOIN estLocal L ON L.idLocal = IL.idLocal "
            "INNER JOIN estItem I ON I.idItem = IL.idItem "
            "CROSS JOIN (SELECT idContrato, idPessoa, idLogradouroReside FROM cntContrato "
            "WHERE cdContrato = 10231) C WHERE I.cdTombamento LIKE 'BC-%'");
        local->idUsuario =
            int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
    }
};

// "Visualizar" grouped by the given level: both statements, the template, the layout with both pies.
void ComparativoDoAno(benchmark::State &state, int agrupamento)
{
    static LocacoesDoAno d;
    TfrmImpItensNaoDevolvicoComparativo f;
    f.show();
    f.EdtDtIni->setText("01/01/2025");
    f.EdtDtFim->setText("31/12/2025");
    f.rgGrupo->setItemIndex(agrupamento);
    for (auto _ : state) {
        d.interface->relatorios.clear();
        f.btnVisualizar->click();
        if (d.interface->relatorios.size() != 1) {
            state.SkipWithError(d.interface->textos().join('|').toStdString().c_str());
            break;
        }
    }
    const db::Dataset &itens = f.qryResumoItens.dataset();
    double locacoes = 0;
    for (int linha = 0; linha < itens.rowCount(); ++linha)
        locacoes += itens.value(linha, "QtdLocacao").toDouble();
    state.counters["locacoes"] = locacoes;
    state.counters["fatias"] = f.qryRelatorio.dataset().rowCount() + itens.rowCount();
}
BENCHMARK_CAPTURE(ComparativoDoAno, PorRegional, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ComparativoDoAno, PorFilial, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
