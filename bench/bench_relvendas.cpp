// The sales reports on the program's own path, on the demo database grown to 30 branches: the list of
// sales with overdue invoices as the main window builds it at its first activation, over 50,000 sales
// and their 200,000 invoices (one sale in ten with March's invoice unpaid); and the commission report
// for March 2025 over 20,000 invoices paid that month, from "&Visualiza" to the program's preview
// showing its first page.
//   solvena_bench_relvendas --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/FiliaisDoBench.h"
#include "bench/Numeros.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "controls/MaskEdit.h"
#include "reports/ufrmImpComissaoVendaSolv.h"
#include "reports/ufrmListaVendaFaturaAberta.h"

#include <QPushButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

struct Vendas : ProgramaNoBancoEmbutido
{
    Vendas() : ProgramaNoBancoEmbutido(SOLVENA_DATABASE_DIR, std::make_shared<InterfaceComVisualizacao>())
    {
        db::sqlite::engineClock().fix(QDateTime(QDate(2025, 3, 14), QTime(10, 30)));
        db::Connection &c = dm->ADOConnection1;
        const QString numeros = bench::kAte100000;
        bench::criaDigitos(c);
        acrescentaFiliais(c, numeros);
        // 50,000 sales of February, by admin, on credit card or in cash, in the 30 branches.
        c.execute(
            "INSERT INTO slvVenda (cdVenda, dtVenda, idPessoaCompra, idFormaPagamento, idTipoVenda, "
            "vlItem, vlCobrado, qtParcelas, idFilial, idUsuarioVende) "
            "SELECT 100000 + N.n, DATEADD(MINUTE, N.n, '2025-02-01 08:00'), U.idPessoa, 6 - 4 * (N.n % 2), "
            "T.idTipoVenda, 100, 400, 4, 1 + N.n % 30, U.idPessoa FROM " +
            numeros +
            " CROSS JOIN segUsuario U CROSS JOIN slvTipoVenda T WHERE U.nmLogin = 'admin' "
            "AND T.nmTipoVenda = 'PARTICULAR' AND N.n < 50000");
        // Four monthly invoices a sale from January: January's and February's paid; March's paid in March
        // for two sales in five (20,000), unpaid for one in ten, paid ahead in February for the others;
        // April's open. The sale's key rides in dsArqRemessa until the invoices are linked.
        c.execute(
            "INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, idTipoFatura, "
            "dsArqRemessa) "
            "SELECT X.cdReferencia, X.dtVencimento, X.dtPago, 100, CASE WHEN X.dtPago IS NOT NULL "
            "THEN 100 END, 3, X.dsArqRemessa FROM (SELECT '0' + CAST(D.d + 1 AS VARCHAR(1)) + '/2025' "
            "AS cdReferencia, DATEADD(MONTH, D.d, '2025-01-05') AS dtVencimento, "
            "CASE WHEN D.d < 2 THEN DATEADD(MONTH, D.d, '2025-01-05 09:00') "
            "WHEN D.d = 3 OR V.idVenda % 10 = 0 THEN NULL "
            "WHEN V.idVenda % 5 IN (1, 2) THEN DATEADD(MINUTE, V.idVenda % 600, "
            "DATEADD(DAY, V.idVenda % 20, '2025-03-05 08:00')) ELSE '2025-02-20 10:00' END AS dtPago, "
            "CAST(V.idVenda AS VARCHAR(10)) AS dsArqRemessa FROM slvVenda V CROSS JOIN bnDigito D "
            "WHERE V.cdVenda >= 100000 AND D.d < 4) X");
        c.execute("INSERT INTO slvFaturaVenda (idVenda, idFatura) SELECT CAST(F.dsArqRemessa AS INT), "
                  "F.idFatura FROM cntFatura F WHERE F.dsArqRemessa IS NOT NULL");
        c.execute("UPDATE cntFatura SET dsArqRemessa = NULL WHERE dsArqRemessa IS NOT NULL");
        local->idUsuario =
            int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->dtServidor = QDateTime(QDate(2025, 3, 14), QTime(10, 30));
    }
};

Vendas &dados()
{
    static Vendas vendas;
    return vendas;
}

// What the main window does at its first activation: the form, its list, and the count it asks for.
void ListaDeVendasVencidasNaAbertura(benchmark::State &state)
{
    dados();
    int linhas = 0;
    for (auto _ : state) {
        TfrmListaVendaFaturaAberta f;
        f.MontaLista();
        linhas = f.LVLista->topLevelItemCount();
    }
    state.counters["vendas"] = linhas;
}
BENCHMARK(ListaDeVendasVencidasNaAbertura)->Unit(benchmark::kMillisecond)->Iterations(5);

// March's commission: the four datasets over the invoices paid that month, the template, the layout.
void ComissaoDoMes(benchmark::State &state)
{
    Vendas &d = dados();
    TfrmImpComissaoVendasSolv f;
    f.show();
    for (auto _ : state) {
        d.interface->relatorios.clear();
        f.edtEdtDtIni->setText("01/03/2025");
        f.edtEdtDtFim->setText("31/03/2025");
        f.btnVisualiza->click();
        if (d.interface->relatorios.size() != 1) {
            state.SkipWithError(d.interface->textos().join('|').toStdString().c_str());
            break;
        }
    }
    state.counters["faturas"] = f.qryComissaoVende.dataset().rowCount();
    state.counters["paginas"] =
        double(d.interface->relatorios.empty() ? 0 : d.interface->relatorios[0].paginas);
}
BENCHMARK(ComissaoDoMes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two statements alone, as the form writes them, through the program's connection.
void ConjuntosDaComissao(benchmark::State &state)
{
    Vendas &d = dados();
    TfrmImpComissaoVendasSolv f;
    f.show();
    f.edtEdtDtIni->setText("01/03/2025");
    f.edtEdtDtFim->setText("31/03/2025");
    f.btnVisualiza->click();
    std::vector<std::pair<QString, db::Params>> comandos;
    for (db::Query *q : {&f.qryComissaoVende, &f.qryComissaoFilial})
        comandos.emplace_back(q->sql(), q->params());
    for (auto _ : state)
        for (const auto &[sql, parametros] : comandos)
            benchmark::DoNotOptimize(d.dm->ADOConnection1.query(sql, parametros).rowCount());
}
BENCHMARK(ConjuntosDaComissao)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
