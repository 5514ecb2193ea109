// The exclusion requests report on the program's own path, on the demo database grown by 5,000 requests
// attended in March 2025, of rentals and sales, filed by the users of two branches: from "Visualizar"
// (both statements, the template, the layout) to the pages written to a PDF file.
//   solvena_bench_solicitacoes --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/Numeros.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "controls/MaskEdit.h"
#include "reports/ufrmImpSolicitacao.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

constexpr int kSolicitacoes = 5000;

struct SolicitacoesDoMes : ProgramaNoBancoEmbutido
{
    SolicitacoesDoMes() : ProgramaNoBancoEmbutido(SOLVENA_DATABASE_DIR)
    {
        db::Connection &c = dm->ADOConnection1;
        bench::criaDigitos(c);
        c.execute(
            "INSERT INTO slvSolicitacao (idLocacao, idVenda, idUsuarioSolicita, dtSolicitacao, dsMotivo, "
            "idStatus, idUsuarioAtende, dtAtendida) "
            "SELECT CASE WHEN N.n % 2 = 0 THEN L.idLocacao END, CASE WHEN N.n % 2 = 1 THEN V.idVenda END, "
            "CASE WHEN N.n % 3 = 0 THEN A.idPessoa ELSE R.idPessoa END, "
            "DATEADD(MINUTE, N.n, '2025-02-20'), 'PEDIDO DE EXCLUSÃO NÚMERO ' + CAST(N.n AS VARCHAR(5)), "
            "2, A.idPessoa, DATEADD(MINUTE, 7 * N.n, '2025-03-01') "
            "FROM (SELECT A.d + 10 * B.d + 100 * C.d + 1000 * D.d AS n FROM bnDigito A CROSS JOIN "
            "bnDigito B CROSS JOIN bnDigito C CROSS JOIN bnDigito D) N "
            "CROSS JOIN (SELECT idLocacao FROM slvLocacao WHERE cdLocacao = 1) L "
            "CROSS JOIN (SELECT idVenda FROM slvVenda WHERE cdVenda = 1) V "
            "CROSS JOIN (SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin') A "
            "CROSS JOIN (SELECT idPessoa FROM segUsuario WHERE nmLogin = 'rafael.barbosa') R "
            "WHERE N.n < " +
            QString::number(kSolicitacoes));
    }
};

void RelatorioEmPdf(benchmark::State &state)
{
    static SolicitacoesDoMes dados;
    QTemporaryDir pasta;
    TfrmImpSolicitacao f;
    f.show();
    f.edtInicio->setText("01/03/2025");
    f.edtFim->setText("31/03/2025");
    std::shared_ptr<const report::Exporter> pdf;
    for (const auto &exportacao : report::Report::standardExporters())
        if (exportacao->label() == "PDF")
            pdf = exportacao;
    for (auto _ : state) {
        dados.interface->relatorios.clear();
        f.btnVisualizar->click();
        if (dados.interface->relatorios.size() != 1 ||
            !f.frxReport1.exportTo(*pdf, pasta.filePath("solicitacoes.pdf"))) {
            state.SkipWithError(qPrintable(dados.interface->textos().join('|') + f.frxReport1.error()));
            break;
        }
    }
    state.counters["solicitacoes"] = f.QryRelatorio.dataset().rowCount();
    state.counters["paginas"] =
        double(dados.interface->relatorios.empty() ? 0 : dados.interface->relatorios[0].paginas);
}
BENCHMARK(RelatorioEmPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
