// The cash report by user on the program's own path, on the demo database grown to 30 branches with a
// settling user each, 5,000 rentals and their 20,000 invoices settled in March 2025, 3,000 of the rentals
// paid by one payment with a document: "&Visualiza" for the month with every user marked up to the
// preview holding its pages; then its four statements as the form writes them, and the same written by
// hand for SQLite, read cell by cell.
//   solvena_bench_caixa --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/FiliaisDoBench.h"
#include "bench/LinhasDoSqlite.h"
#include "bench/Numeros.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "bench/VisualizaRelatorio.h"
#include "controls/MaskEdit.h"
#include "reports/ufrmImpCaixaAnaliticoSolv.h"

#include <QCheckBox>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Fills one embedded database with a month of settled invoices and times the same cash report at
// three depths. The constructor's inserts find each other's rows by names, codes and dates, so
// their order is fixed: branches, users, items, movements, rentals, invoices, payments. The first
// call of dados() builds the database and the benchmarks share it. One drives the form up to its
// preview, one replays the SQL and parameters taken from the form's queries, and one steps
// hand-written SQL on the same connection's SQLite handle.
struct Caixa : ProgramaNoBancoEmbutido
{
    Caixa() : ProgramaNoBancoEmbutido(SOLVENA_DATABASE_DIR)
    {
        db::Connection &c = dm->ADOConnection1;
        // This text is spliced into FROM clauses as a row source with the alias N and the column
        // n.
        const QString numeros = bench::kAte10000;
        bench::criaDigitos(c);
        // 27 more branches, all visible to admin, and a settling user of each of the 30.
        acrescentaFiliais(c, numeros);
        // The person's name is the key the next insert joins on: branch 7 gives the person 'CAIXA
        // 7' and then the login 'caixa7'. The branches must therefore exist already.
        c.execute("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) SELECT 'CAIXA ' + CAST(F.idFilial AS "
                  "VARCHAR(5)), 1 FROM tbgFilial F");
        c.execute("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) SELECT P.idPessoa, 'caixa' + "
                  "CAST(F.idFilial AS VARCHAR(5)), F.idFilial FROM tbgFilial F INNER JOIN tbgPessoa P "
                  "ON P.nmPessoa = 'CAIXA ' + CAST(F.idFilial AS VARCHAR(5))");
        c.execute(
            "INSERT INTO estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao, flDesativado, "
            "idTipoItem, idGrupo) SELECT 'CADEIRA ' + CAST(N.n % 10 AS VARCHAR(2)), 'BC-' + CAST(N.n AS "
            "VARCHAR(5)), 1, 1, 39.90, 0, 4, 27 FROM " +
            numeros + " WHERE N.n < 5000");
        // The 'BC-' prefix tells these items from the demo's own. The next steps select by it, so
        // each item gets one place, one movement and one rental.
        c.execute("INSERT INTO estItemLocal (idItem, idLocal, qtAtual) SELECT I.idItem, 1, 0 FROM estItem I "
                  "WHERE I.cdTombamento LIKE 'BC-%'");
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento) "
            "SELECT IL.idItemLocal, 1, 1, 39.90, '2025-01-05' FROM estItemLocal IL "
            "INNER JOIN estItem I ON I.idItem = IL.idItem WHERE I.cdTombamento LIKE 'BC-%'");
        // The rental's code and branch both come from the movement's key: movement 61 gives rental
        // 1061 in branch 2. This needs branch keys 1 to 30, and the later steps take any code
        // above 1000 as a rental made here. All rentals hang on contract 10231; without it the
        // CROSS JOIN is empty and no rental is inserted.
        c.execute(
            "INSERT INTO slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, vlCobrado, "
            "idPessoaSolicitante, idLogradouroSolicitante) "
            "SELECT 1000 + M.idMovimento, C.idContrato, 1 + M.idMovimento % 30, M.idMovimento, '2025-01-05', "
            "39.90, C.idPessoa, C.idLogradouroReside FROM estMovimento M "
            "INNER JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal "
            "INNER JOIN estItem I ON I.idItem = IL.idItem "
            "CROSS JOIN (SELECT idContrato, idPessoa, idLogradouroReside FROM cntContrato "
            "WHERE cdContrato = 10231) C WHERE I.cdTombamento LIKE 'BC-%'");
        // Four invoices a rental, settled through March by the user of the rental's branch there; the
        // rental's key rides in dsArqRemessa until the invoices are linked.
        c.execute("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, "
                  "idPessoaBaixa, idFilialBaixa, idTipoFatura, dsArqRemessa) "
                  "SELECT L.idContrato, '0' + CAST(D.d + 1 AS VARCHAR(1)) + '/2025', "
                  "DATEADD(MONTH, D.d, '2025-01-05'), "
                  "DATEADD(MINUTE, L.idLocacao % 600, DATEADD(DAY, D.d * 7 + L.idLocacao % 7, '2025-03-01 "
                  "08:00')), "
                  "39.90, 39.90, U.idPessoa, L.idFilial, 2, CAST(L.idLocacao AS VARCHAR(10)) "
                  "FROM slvLocacao L CROSS JOIN bnDigito D "
                  "INNER JOIN segUsuario U ON U.nmLogin = 'caixa' + CAST(L.idFilial AS VARCHAR(5)) "
                  "WHERE L.cdLocacao > 1000 AND D.d < 4");
        // Turns the text kept in dsArqRemessa back into the rental's key. The filter takes every
        // invoice with a value there, so the demo's own invoices must have none.
        c.execute("INSERT INTO slvFaturaLocacao (idLocacao, idFatura) SELECT CAST(F.dsArqRemessa AS INT), "
                  "F.idFatura FROM cntFatura F WHERE F.dsArqRemessa IS NOT NULL");
        // 3,000 rentals paid in one payment of their four invoices with a document of 50,00.
        c.execute("INSERT INTO tbgPagamento (dtPagamento, vlPagamento, idUsuario) "
                  "SELECT DATEADD(SECOND, L.idLocacao, '2025-03-01'), 159.60, 1 FROM slvLocacao L "
                  "WHERE L.cdLocacao > 1000 AND L.idLocacao % 5 < 3");
        // The amount 159.60, four invoices of 39.90, is what identifies the payments just
        // inserted. The payment form cycles through 1, 2 and 3 by key: payment 7 gets form 2.
        c.execute("INSERT INTO tbgPagamentoDoc (idPagamento, idFormaPagamento, vlPagamento) "
                  "SELECT P.idPagamento, 1 + P.idPagamento % 3, 50.00 FROM tbgPagamento P "
                  "WHERE P.vlPagamento = 159.60");
        // The payment time encodes the rental's key in seconds: rental 125 was paid at 00:02:05,
        // and its four invoices find the payment by that time. Invoices of rentals without a
        // payment match nothing and get no row.
        c.execute("INSERT INTO tbgFaturaPagamento (idFatura, idPagamento) SELECT F.idFatura, P.idPagamento "
                  "FROM cntFatura F INNER JOIN tbgPagamento P "
                  "ON P.dtPagamento = DATEADD(SECOND, CAST(F.dsArqRemessa AS INT), '2025-03-01') "
                  "WHERE F.dsArqRemessa IS NOT NULL");
        // Only now can the borrowed column be cleared, as both link inserts above read it.
        c.execute("UPDATE cntFatura SET dsArqRemessa = NULL WHERE dsArqRemessa IS NOT NULL");
        local->idUsuario =
            int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
        local->dtServidor = QDateTime(QDate(2025, 3, 31), QTime(18, 0));
    }
};

// A local static is built once, on the first call, and lives until the program ends. The
// benchmarks call it ahead of their timed loops, so filling the database is not measured there.
Caixa &dados()
{
    static Caixa caixa;
    return caixa;
}

void visualiza(TfrmImpCaixaAnaliticoSolv &f)
{
    // The month holds every invoice settled above: the latest possible one falls 27 days and 599
    // minutes after 1 March 08:00, on 28 March at 17:59.
    f.EdtDtIni->setText("01/03/2025");
    f.EdtDtFim->setText("31/03/2025");
    // A click toggles the box, so clicking one already checked would unmark the users.
    if (!f.ChbMarcaDesmarcaUsuarios->isChecked())
        f.ChbMarcaDesmarcaUsuarios->click();
    f.btnVisualiza->click();
}

// "&Visualiza" to the preview holding its pages: the four statements and the totals from their rows, the
// template, the layout.
void VisualizaAtePrimeiraPagina(benchmark::State &state)
{
    medeVisualizacao<TfrmImpCaixaAnaliticoSolv>(state, dados(), visualiza);
}
BENCHMARK(VisualizaAtePrimeiraPagina)->Unit(benchmark::kMillisecond)->Iterations(3);

// The four statements as the form writes them, through the program's connection.
void Conjuntos(benchmark::State &state)
{
    Caixa &d = dados();
    TfrmImpCaixaAnaliticoSolv f;
    f.show();
    // Run once outside the loop, so that the form writes its SQL and parameters into the queries
    // copied below.
    visualiza(f);
    std::vector<std::pair<QString, db::Params>> comandos;
    // The position in this list is the benchmark's argument, and comandosDoSqlite() keeps the same
    // order so that the figures can be compared pair by pair.
    for (db::Query *q :
         {&f.qryRelatorio, &f.qryDocumentoUsuario, &f.qryDocumentosGeral, &f.qryResumoTipoPagamento})
        comandos.emplace_back(q->sql(), q->params());
    for (auto _ : state) {
        for (size_t i = 0; i < comandos.size(); ++i) {
            // The argument -1 runs all four statements. The sign is tested first because -1 cast
            // to size_t is a huge number that equals no index, and nothing would run.
            if (state.range(0) >= 0 && size_t(state.range(0)) != i)
                continue;
            const db::Dataset linhas = d.dm->ADOConnection1.query(comandos[i].first, comandos[i].second);
            benchmark::DoNotOptimize(linhas.rowCount());
        }
    }
}
BENCHMARK(Conjuntos)->Unit(benchmark::kMillisecond)->Iterations(5)->DenseRange(-1, 3);

// The same four, written by hand for SQLite over the same view; ?1 and ?2 the period, then the users.
const char *const kFiltro =
    " C.dtPago >= ?1 AND C.dtPago < ?2 AND C.idPessoaBaixa IN (SELECT value FROM bnUsuario)";
// Ends inside an open IN ( that the documentos lambda closes. DISTINCT matters because the joins
// repeat a document for each invoice of its payment: four invoices of one type give four equal
// rows, which must count as one 50.00. Invoices of two types would leave one row for each type.
const char *const kDocumentos =
    "SELECT DISTINCT CASE PD.idFormaPagamento WHEN 1 THEN 'Cheque' WHEN 2 THEN 'Cartão de Crédito' "
    "WHEN 3 THEN 'Depósito Bancário' ELSE '' END AS nmFormaPagamento, T.nmTipoFatura, T.idTipoFatura, "
    "PD.idPagamentoDoc, PD.vlPagamento FROM tbgPagamentoDoc PD "
    "JOIN tbgFaturaPagamento FP ON FP.idPagamento = PD.idPagamento JOIN cntFatura F ON F.idFatura = "
    "FP.idFatura "
    "JOIN cntTipoFatura T ON T.idTipoFatura = F.idTipoFatura WHERE PD.idPagamento IN (";

std::vector<std::string> comandosDoSqlite()
{
    const std::string filtro = kFiltro;
    const auto documentos = [](const std::string &pagamentos) { return kDocumentos + pagamentos + ")"; };
    // In the fourth statement each payment's documents are divided over its invoices before the
    // join, so that summing by invoice does not count them once for each. The LEFT JOIN keeps
    // invoices without documents, with a share of 0, and HAVING keeps the groups whose settled sum
    // exceeds that share. The second half of the UNION adds the documents by payment form, and
    // ORDER BY 2, 1 sorts the joined result by invoice type, then kind.
    return {
        "SELECT C.Cod, C.cdReferencia, C.vlPago, C.dtPago, C.idPessoaBaixa, C.nmLogin, C.nmFilial, "
        "C.nmUsuario, "
        "C.TipoBaixa FROM vwCaixaAnaliticoSolvena C WHERE" +
            filtro + " ORDER BY C.nmLogin, C.dtPago, C.TipoBaixa",
        "SELECT DISTINCT PD.idPagamentoDoc, PG.dtPagamento, PD.idFormaPagamento, CASE PD.idFormaPagamento "
        "WHEN 1 THEN 'Cheque' WHEN 2 THEN 'Cartão de Crédito' ELSE '' END AS nmFormaPagamento, "
        "PD.vlPagamento, "
        "PD.dsObservacoes, C.idPessoaBaixa, C.nmLogin, C.nmUsuario, C.Cod FROM tbgPagamento PG "
        "JOIN tbgPagamentoDoc PD ON PD.idPagamento = PG.idPagamento JOIN tbgFaturaPagamento FP "
        "ON FP.idPagamento = PG.idPagamento JOIN vwCaixaAnaliticoSolvena C ON C.idFatura = FP.idFatura "
        "WHERE" +
            filtro + " ORDER BY C.nmLogin, PG.dtPagamento, nmFormaPagamento, PD.vlPagamento",
        "SELECT D.nmFormaPagamento, D.nmTipoFatura, D.idTipoFatura, COUNT(DISTINCT D.idPagamentoDoc) AS Qtd, "
        "SUM(D.vlPagamento) AS vlPagamento FROM (" +
            documentos("SELECT FP.idPagamento FROM tbgFaturaPagamento FP JOIN vwCaixaAnaliticoSolvena C "
                       "ON C.idFatura = FP.idFatura WHERE" +
                       filtro) +
            ") D GROUP BY D.nmFormaPagamento, D.nmTipoFatura, D.idTipoFatura ORDER BY D.nmFormaPagamento, "
            "D.nmTipoFatura",
        "WITH Faturas AS (SELECT C.idFatura, C.idTipoFatura, C.idPessoaBaixa, C.vlPago FROM "
        "vwCaixaAnaliticoSolvena C WHERE" +
            filtro +
            ") SELECT X.Tipo, X.nmTipoFatura, SUM(X.vlPago) AS soma, ROUND(IFNULL(SUM(X.vlPagamento), 0), 2) "
            "AS pgmt "
            "FROM ("
            "SELECT CASE WHEN EXISTS (SELECT 1 FROM tbgFilial B WHERE B.idUsuarioBaixaBoleto = "
            "C.idPessoaBaixa) "
            "THEN 'Boleto' WHEN EXISTS (SELECT 1 FROM tbgFilial B WHERE B.idUsuarioBaixaDebito = "
            "C.idPessoaBaixa) "
            "THEN 'Débito' WHEN EXISTS (SELECT 1 FROM tbgFilial B WHERE B.idUsuarioBaixaRecorrencia = "
            "C.idPessoaBaixa) THEN CASE WHEN EXISTS (SELECT 1 FROM cntFaturaRecorrencia R WHERE R.idFatura = "
            "C.idFatura AND R.dtPago IS NOT NULL) THEN 'Recorrência' WHEN EXISTS (SELECT 1 FROM "
            "cntFaturaVendaDireta "
            "V WHERE V.idFatura = C.idFatura AND V.dtPago IS NOT NULL) THEN 'Link/Cartão' ELSE '' END "
            "ELSE 'Espécie' END AS Tipo, C.vlPago, TF.nmTipoFatura, PF.vlPagamento "
            "FROM Faturas C JOIN cntTipoFatura TF ON TF.idTipoFatura = C.idTipoFatura "
            "LEFT JOIN (SELECT FP.idFatura, SUM(P.vlDocumentos / P.qtFaturas) AS vlPagamento FROM "
            "tbgFaturaPagamento "
            "FP JOIN (SELECT FP2.idPagamento, COUNT(*) AS qtFaturas, IFNULL((SELECT SUM(PD.vlPagamento) FROM "
            "tbgPagamentoDoc PD WHERE PD.idPagamento = FP2.idPagamento), 0) AS vlDocumentos FROM "
            "tbgFaturaPagamento "
            "FP2 GROUP BY FP2.idPagamento) P ON P.idPagamento = FP.idPagamento GROUP BY FP.idFatura) PF "
            "ON PF.idFatura = C.idFatura WHERE C.vlPago <> 0) X GROUP BY X.nmTipoFatura, X.Tipo HAVING "
            "SUM(X.vlPago) - ROUND(IFNULL(SUM(X.vlPagamento), 0), 2) > 0 "
            "UNION ALL SELECT D.nmFormaPagamento, D.nmTipoFatura, SUM(D.vlPagamento), 0 FROM (" +
            documentos("SELECT FP.idPagamento FROM tbgFaturaPagamento FP WHERE FP.idFatura IN "
                       "(SELECT idFatura FROM Faturas)") +
            ") D GROUP BY D.nmFormaPagamento, D.nmTipoFatura, D.idTipoFatura ORDER BY 2, 1",
    };
}

void ConjuntosNoSqlite(benchmark::State &state)
{
    Caixa &d = dados();
    // The program's own handle, so the hand-written statements read the same rows and view as the
    // form's.
    sqlite3 *banco = db::sqlite::embeddedBackend(d.dm->ADOConnection1).handle();
    // Stands for every user being marked. It must exist before the statements are prepared, since
    // preparing resolves table names, and IF NOT EXISTS lets the later arguments reuse it on the
    // shared connection.
    sqlite3_exec(banco,
                 "CREATE TEMP TABLE IF NOT EXISTS bnUsuario AS SELECT idPessoa AS value FROM segUsuario;",
                 nullptr, nullptr, nullptr);
    std::vector<sqlite3_stmt *> comandos;
    // All four are prepared ahead of the loop even when the argument picks one, so the timing
    // covers binding, stepping and reading, not parsing.
    for (const std::string &sql : comandosDoSqlite()) {
        sqlite3_stmt *comando = nullptr;
        if (sqlite3_prepare_v2(banco, sql.c_str(), -1, &comando, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(banco));
            return;
        }
        comandos.push_back(comando);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < comandos.size(); ++i) {
            if (state.range(0) >= 0 && size_t(state.range(0)) != i)
                continue;
            sqlite3_stmt *comando = comandos[i];
            // The upper bound is exclusive, so 1 April takes in the whole of 31 March.
            // SQLITE_STATIC suits literals, which outlive the statement.
            sqlite3_bind_text(comando, 1, "2025-03-01", -1, SQLITE_STATIC);
            sqlite3_bind_text(comando, 2, "2025-04-01", -1, SQLITE_STATIC);
            const bench::Linhas linhas = bench::leLinhas(comando);
            benchmark::DoNotOptimize(linhas);
        }
    }
    // Statements have to be finalized before their connection closes; the static Caixa keeps it
    // open past this point.
    for (sqlite3_stmt *comando : comandos)
        sqlite3_finalize(comando);
}
BENCHMARK(ConjuntosNoSqlite)->Unit(benchmark::kMillisecond)->Iterations(5)->DenseRange(-1, 3);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
