// The arrears report on the program's own path, on the demo database grown to 2,500 open rentals with 4
// open invoices each (10,000) and 12 collection notes each (30,000): "&Visualiza" with every item marked
// up to the preview holding its pages; then the report's statement with and without its two note columns.
//   solvena_bench_inadimplencia --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/Numeros.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "bench/VisualizaRelatorio.h"
#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "reports/ufrmImpInadimplenciaSolv.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

namespace {

// Times the arrears report form against an embedded database filled once and shared by the
// benchmarks in this process. The fixture inserts the rows, and visualiza drives the form's
// widgets as a user would. One benchmark times that whole click path, while the other uses it only
// to make the form build its statement, then runs the SQL straight on the connection. The rows
// must exist before a form is driven, which calling dados() first ensures.
constexpr int kLocacoes = 2500;

// The inserts form a chain in which each reads keys made by the one before: item, stock place,
// movement, rental, then invoices and notes. Their order therefore cannot change.
struct Inadimplencia : ProgramaNoBancoEmbutido
{
    Inadimplencia() : ProgramaNoBancoEmbutido(SOLVENA_DATABASE_DIR)
    {
        db::Connection &c = dm->ADOConnection1;
        const QString numeros = bench::kAte10000;
        const QString rentals = QString::number(kLocacoes);
        bench::criaDigitos(c);
        // The 'BI-' tag prefix marks the added items, and the next three statements find them by
        // it.
        c.execute(
            "INSERT INTO estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao, flDesativado, "
            "idTipoItem, idGrupo) SELECT 'CADEIRA ' + CAST(n % 10 AS VARCHAR(2)), 'BI-' + CAST(n AS "
            "VARCHAR(5)), "
            "1, 1, 39.90, 0, 4, 27 FROM " +
            numeros + " WHERE n < " + rentals);
        c.execute("INSERT INTO estItemLocal (idItem, idLocal, qtAtual) SELECT I.idItem, 1, 0 FROM estItem I "
                  "WHERE I.cdTombamento LIKE 'BI-%'");
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento) "
            "SELECT IL.idItemLocal, 1, 1, 39.90, '2025-01-05' FROM estItemLocal IL "
            "INNER JOIN estItem I ON I.idItem = IL.idItem WHERE I.cdTombamento LIKE 'BI-%'");
        // Numbering from 1000 + idMovimento puts each added rental above 1000, the test later
        // statements use to pick them out. The cross join gives every rental the same contract and
        // holder, and would insert nothing if contract 10231 were absent.
        c.execute(
            "INSERT INTO slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, "
            "dtPrevisaoDevolucao, vlCobrado, idPessoaSolicitante, cdTelefoneSolicitante) "
            "SELECT 1000 + M.idMovimento, C.idContrato, 1, M.idMovimento, '2025-01-05', '2025-06-05', "
            "'2025-06-05', 39.90, C.idPessoa, '(62) 3295-1174' FROM estMovimento M "
            "INNER JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal "
            "INNER JOIN estItem I ON I.idItem = IL.idItem "
            "CROSS JOIN (SELECT idContrato, idPessoa FROM cntContrato WHERE cdContrato = 10231) C "
            "WHERE I.cdTombamento LIKE 'BI-%'");
        // The rental's key rides in dsArqRemessa until the invoices are linked.
        c.execute("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, idTipoFatura, "
                  "dsArqRemessa) SELECT L.idContrato, '0' + CAST(D.d + 1 AS VARCHAR(1)) + '/2025', "
                  "DATEADD(MONTH, D.d, '2025-01-05'), 39.90, 2, CAST(L.idLocacao AS VARCHAR(10)) "
                  "FROM slvLocacao L CROSS JOIN bnDigito D WHERE L.cdLocacao > 1000 AND D.d < 3");
        // The fourth invoice reuses the third's due date, 2025-03-05. Another monthly step would
        // give 2025-04-05, past the 14/03/2025 end date that visualiza types.
        c.execute("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, idTipoFatura, "
                  "dsArqRemessa) SELECT L.idContrato, '04/2025', '2025-03-05', 39.90, 2, "
                  "CAST(L.idLocacao AS VARCHAR(10)) FROM slvLocacao L WHERE L.cdLocacao > 1000");
        // Turns the carried key back into a number to pair each invoice with its rental. It must
        // run before the column is cleared.
        c.execute("INSERT INTO slvFaturaLocacao (idLocacao, idFatura) SELECT CAST(F.dsArqRemessa AS INT), "
                  "F.idFatura FROM cntFatura F WHERE F.dsArqRemessa IS NOT NULL");
        c.execute("UPDATE cntFatura SET dsArqRemessa = NULL WHERE dsArqRemessa IS NOT NULL");
        // Two digits combine as A.d + 10 * B.d, so n = 11 comes from 1 and 1. Keeping n below 12
        // dates each rental's notes from 10 to 21 January.
        c.execute("INSERT INTO slvHistoricoCobranca (dtHistoricoCobranca, dsHistoricoCobranca, idUsuario, "
                  "idLocacao) SELECT DATEADD(DAY, N.n, '2025-01-10'), 'CONTATO ' + CAST(N.n AS VARCHAR(3)) + "
                  "' COM O TITULAR SOBRE AS FATURAS EM ABERTO.', U.idPessoa, L.idLocacao "
                  "FROM slvLocacao L CROSS JOIN (SELECT A.d + 10 * B.d AS n FROM bnDigito A CROSS JOIN "
                  "bnDigito B) N "
                  "CROSS JOIN (SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin') U "
                  "WHERE L.cdLocacao > 1000 AND N.n < 12");
    }
};

Inadimplencia &dados()
{
    // Built on the first call, so the fill happens before the timed loop in Relatorio and later
    // calls reuse the same rows.
    static Inadimplencia inadimplencia;
    return inadimplencia;
}

void visualiza(TfrmImpInadimplenciaSolv &f)
{
    f.EdtDtIni->setText("01/01/2025");
    f.EdtDtFim->setText("14/03/2025");
    // A click toggles the box, so clicking it when already checked would unmark the items.
    if (!f.ChbMarcaDesmarcaItens->isChecked())
        f.ChbMarcaDesmarcaItens->click();
    f.btnVisualiza->click();
}

// "&Visualiza" to the preview holding its pages: the three statements, the template, the layout.
void VisualizaAtePrimeiraPagina(benchmark::State &state)
{
    medeVisualizacao<TfrmImpInadimplenciaSolv>(state, dados(), visualiza);
}
BENCHMARK(VisualizaAtePrimeiraPagina)->Unit(benchmark::kMillisecond)->Iterations(3);

// The report's statement as the form writes it, or with its two note columns left out.
void Relatorio(benchmark::State &state, bool comNotas)
{
    Inadimplencia &d = dados();
    TfrmImpInadimplenciaSolv f;
    f.show();
    // Run once outside the timing so that qryRelatorio holds the form's own SQL and parameters.
    visualiza(f);
    QString sql = f.qryRelatorio.sql();
    // The lazy match ends at the nearest "ROWS ONLY) AS", so each note column is replaced
    // separately; a greedy one would swallow everything between them. Keeping AS leaves the column
    // aliases in place.
    if (!comNotas)
        sql.replace(QRegularExpression("\\(SELECT 'Login: .*? ROWS ONLY\\) AS"), "NULL AS");
    const db::Params parametros = f.qryRelatorio.params();
    for (auto _ : state) {
        const db::Dataset linhas = d.dm->ADOConnection1.query(sql, parametros);
        benchmark::DoNotOptimize(linhas.rowCount());
    }
}
// Both variants run with the same parameters and rows, so the gap between their times is the cost
// of the note columns.
BENCHMARK_CAPTURE(Relatorio, ComNotas, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Relatorio, SemNotas, false)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
