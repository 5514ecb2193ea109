// The management bulletin on the program's own path, on the demo database grown to 30 branches with a
// year of the module, 2024: 60,000 rentals (one in five still out) with ten monthly invoices each, 25,000
// sales with four (700,000 invoices in all, those due before 2025 paid but for one rental in seven and one
// sale in nine) and 200,000 ledger lines on the revenue and expense accounts. The year's bulletin from
// "&Visualiza" to its datasets built (and to the preview holding its pages once the template is there); its
// 16 statements as the form writes them; the same written by hand for SQLite.
//   solvena_bench_boletim --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/FiliaisDoBench.h"
#include "bench/LinhasDoSqlite.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "controls/MaskEdit.h"
#include "db/sqlite/Embedded.h"
#include "reports/ufrmImpBoletimSolvena.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Every number below 1,000,000 as n, from a table of the ten digits.
const char *const kAte1000000 =
    "(SELECT A.d + 10 * B.d + 100 * C.d + 1000 * D.d + 10000 * E.d + 100000 * G.d AS n FROM bnDigito A "
    "CROSS JOIN bnDigito B CROSS JOIN bnDigito C CROSS JOIN bnDigito D CROSS JOIN bnDigito E "
    "CROSS JOIN bnDigito G) N";

// A file, as the program keeps its database: the form reads its statements on connections of their own.
QString arquivoDoAno()
{
    static const QTemporaryDir pasta;
    return pasta.path() + "/solvena.db";
}

struct AnoDoModulo : ProgramaNoBancoEmbutido
{
    AnoDoModulo()
        : ProgramaNoBancoEmbutido(SOLVENA_DATABASE_DIR, std::make_shared<testsupport::InterfaceRoteirizada>(),
                                  arquivoDoAno())
    {
        db::sqlite::engineClock().fix(QDateTime(QDate(2025, 1, 10), QTime(10, 30)));
        db::Connection &c = dm->ADOConnection1;
        const QString numeros = kAte1000000;
        c.execute("CREATE TABLE bnDigito (d INT NOT NULL)");
        c.execute("INSERT INTO bnDigito (d) VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)");
        acrescentaFiliais(c, numeros);
        c.execute("UPDATE tbgFilial SET idRegional = (SELECT idRegional FROM tbgRegional WHERE nmRegional = "
                  "'REGIONAL SUL') WHERE idFilial % 2 = 0");
        const qint64 antes = c.query("SELECT MAX(idMovimento) FROM estMovimento").value(0, 0).toInt();
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento) "
            "SELECT (SELECT MIN(idItemLocal) FROM estItemLocal), 1, 1, 39.90, '2024-01-01' FROM " +
            numeros + " WHERE N.n < 60000 ORDER BY N.n");
        // A rental every eight minutes of the year, in the 30 branches; one in five still out, its forecast
        // a month after the rental.
        c.execute(
            "INSERT INTO slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, "
            "dtPrevisaoDevolucao, dtDevolucao, vlCobrado, idPessoaSolicitante) "
            "SELECT 100000 + N.n, C.idContrato, 1 + N.n % 30, :antes + 1 + N.n, "
            "DATEADD(MINUTE, 8 * N.n, '2024-01-01'), DATEADD(MINUTE, 8 * N.n, '2024-04-01'), "
            "DATEADD(MINUTE, 8 * N.n, '2024-02-01'), "
            "CASE WHEN N.n % 5 <> 0 THEN DATEADD(MINUTE, 8 * N.n, '2024-01-21') END, 39.90, C.idPessoa "
            "FROM " +
                numeros + " CROSS JOIN cntContrato C WHERE C.cdContrato = 10231 AND N.n < 60000",
            {{"antes", antes}});
        c.execute(
            "INSERT INTO slvVenda (cdVenda, dtVenda, idPessoaCompra, idFormaPagamento, idTipoVenda, "
            "vlItem, vlCobrado, qtParcelas, idFilial, idUsuarioVende) "
            "SELECT 100000 + N.n, DATEADD(MINUTE, 21 * N.n, '2024-01-01'), U.idPessoa, 2, "
            "(SELECT MIN(idTipoVenda) FROM slvTipoVenda) + N.n % 3, 100, 400, 4, 1 + N.n % 30, U.idPessoa "
            "FROM " +
            numeros + " CROSS JOIN segUsuario U WHERE U.nmLogin = 'admin' AND N.n < 25000");
        // Monthly invoices from the rental's or sale's day; the key rides in dsArqRemessa until linked.
        c.execute(
            "INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, idTipoFatura, "
            "dsArqRemessa) "
            "SELECT 'BN', DATEADD(MONTH, D.d, L.dtLocacao), CASE WHEN DATEADD(MONTH, D.d, L.dtLocacao) < "
            "'2025-01-01' AND L.idLocacao % 7 <> 0 THEN DATEADD(MONTH, D.d, L.dtLocacao) END, 39.90, NULL, "
            "2, 'L' + CAST(L.idLocacao AS VARCHAR(10)) FROM slvLocacao L CROSS JOIN bnDigito D "
            "WHERE L.cdLocacao >= 100000");
        c.execute(
            "INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, idTipoFatura, "
            "dsArqRemessa) "
            "SELECT 'BN', DATEADD(MONTH, D.d, V.dtVenda), CASE WHEN DATEADD(MONTH, D.d, V.dtVenda) < "
            "'2025-01-01' AND V.idVenda % 9 <> 0 THEN DATEADD(MONTH, D.d, V.dtVenda) END, 100, NULL, 3, "
            "'V' + CAST(V.idVenda AS VARCHAR(10)) FROM slvVenda V CROSS JOIN bnDigito D "
            "WHERE V.cdVenda >= 100000 AND D.d < 4");
        c.execute(
            "INSERT INTO slvFaturaLocacao (idLocacao, idFatura) SELECT CAST(SUBSTRING(F.dsArqRemessa, 2, 10) "
            "AS INT), F.idFatura FROM cntFatura F WHERE F.dsArqRemessa LIKE 'L%'");
        c.execute(
            "INSERT INTO slvFaturaVenda (idVenda, idFatura) SELECT CAST(SUBSTRING(F.dsArqRemessa, 2, 10) "
            "AS INT), F.idFatura FROM cntFatura F WHERE F.dsArqRemessa LIKE 'V%'");
        c.execute("UPDATE cntFatura SET dsArqRemessa = NULL WHERE dsArqRemessa IS NOT NULL");
        c.execute("DELETE FROM dbMONTRIX..ctbLancamento");
        c.execute("INSERT INTO dbMONTRIX..ctbFilial (idFilial, idRegional, nmFilial) SELECT F.idFilial, "
                  "F.idRegional, F.nmFilial FROM tbgFilial F WHERE F.idFilial NOT IN "
                  "(SELECT idFilial FROM dbMONTRIX..ctbFilial)");
        c.execute("UPDATE dbMONTRIX..ctbFilial SET idRegional = (SELECT F.idRegional FROM tbgFilial F "
                  "WHERE F.idFilial = dbMONTRIX..ctbFilial.idFilial)");
        c.execute(
            "INSERT INTO dbMONTRIX..ctbLancamento (idFilial, idContaCredito, idContaDebito, vlLancamento, "
            "dtEfetivacao) SELECT 1 + N.n % 30, CASE WHEN N.n % 2 = 0 THEN 181 ELSE 11 END, "
            "CASE WHEN N.n % 2 = 1 THEN 132 ELSE 11 END, 10 + N.n % 90, "
            "DATEADD(MINUTE, 2 * N.n, '2024-01-01') FROM " +
            numeros + " WHERE N.n < 200000");
        local->idUsuario =
            int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->dtServidor = QDateTime(QDate(2025, 1, 10), QTime(10, 30));
    }
};

AnoDoModulo &dados()
{
    static AnoDoModulo ano;
    return ano;
}

void anoDe2024(TfrmImpBoletimSolvena &f)
{
    f.EdtDtIni->setText("01/2024");
    f.EdtDtFim->setText("12/2024");
}

// "&Visualiza": the 16 statements, the copies, the variables, and the template with its layout when it is
// there.
void BoletimDoAno(benchmark::State &state)
{
    AnoDoModulo &d = dados();
    TfrmImpBoletimSolvena f;
    f.show();
    anoDe2024(f);
    for (auto _ : state) {
        d.interface->relatorios.clear();
        d.interface->mensagens.clear();
        f.btnVisualiza->click();
        if (f.Variaveis.empty()) {
            state.SkipWithError(d.interface->textos().join('|').toStdString().c_str());
            break;
        }
    }
    state.counters["locadoPeriodo"] = f.qryLocacaoPeriodo.dataset().value(0, "Total").toDouble();
    state.counters["paginas"] =
        double(d.interface->relatorios.empty() ? 0 : d.interface->relatorios[0].paginas);
}
BENCHMARK(BoletimDoAno)->Unit(benchmark::kMillisecond)->Iterations(3);

// The 16 statements alone, as the form writes them, through the program's connection.
void ConjuntosDoBoletim(benchmark::State &state)
{
    AnoDoModulo &d = dados();
    TfrmImpBoletimSolvena f;
    f.show();
    anoDe2024(f);
    f.btnVisualiza->click();
    std::vector<std::pair<QString, db::Params>> comandos;
    for (db::Query *q : f.Conjuntos())
        comandos.emplace_back(q->sql(), q->params());
    for (auto _ : state)
        for (const auto &[sql, parametros] : comandos)
            benchmark::DoNotOptimize(d.dm->ADOConnection1.query(sql, parametros).rowCount());
}
BENCHMARK(ConjuntosDoBoletim)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 16 by hand for SQLite, every regional, grouped by regional, the user's key as ?1. Dates are
// stored as 'yyyy-MM-dd HH:mm:ss.zzz' texts; the label is built with printf. Totals are made per branch
// first, of the branches the user sees, then named.
QString visiveis(const QString &coluna)
{
    return coluna + " IN (SELECT F.idFilial FROM tbgFilial F JOIN segVisibilidadeFilial VF ON VF.idFilial = "
                    "F.idFilial WHERE VF.idUsuario = ?1)";
}

// The per-branch rows X with their regional.
QString daRegional(const QString &filiais)
{
    return " FROM (" + filiais +
           ") X JOIN tbgFilial F ON F.idFilial = X.idFilial JOIN tbgRegional R ON R.idRegional = "
           "F.idRegional";
}

QString naoDevolvidos(const QString &regra)
{
    return "SELECT R.nmRegional AS nmDados, SUM(X.Qtd) AS Qtd, 'R$ ' || printf('%.2f', SUM(X.vlTotal)) || "
           "'  (' || SUM(X.Qtd) || ') ' || trim(R.nmRegional) AS nmQtdDados, IFNULL(R.cdCor, 'clWindow') AS "
           "cdCor" +
           daRegional(
               "SELECT L.idFilial, M.qtMovimento AS Qtd, (SELECT IFNULL(SUM(FA.vlFatura), 0) FROM "
               "cntFatura FA JOIN slvFaturaLocacao FL ON FL.idFatura = FA.idFatura WHERE FL.idLocacao = "
               "L.idLocacao AND FA.flExcluida = 0 AND FA.dtPago IS NULL) AS vlTotal FROM slvLocacao L "
               "JOIN estMovimento M ON M.idMovimento = L.idMovimento WHERE L.dtDevolucao IS NULL AND "
               "L.dtPrevisaoDevolucao < '2025-01-09 10:30:00.000' AND " +
               regra.arg("L.dtPrevisaoDevolucao") + " AND " + visiveis("L.idFilial")) +
           " GROUP BY R.nmRegional, R.cdCor ORDER BY Qtd DESC, nmDados";
}

// Per branch (idFilial, Qtd, Total), then per regional with the label.
QString porNome(const QString &filiais)
{
    return "SELECT R.nmRegional AS nmDados, 'R$ ' || printf('%.2f', SUM(X.Total)) || '  (' || SUM(X.Qtd) || "
           "') ' || trim(R.nmRegional) AS nmQtdDados, IFNULL(R.cdCor, 'clWindow') AS cdCor, SUM(X.Total) AS "
           "Total" +
           daRegional(filiais) + " GROUP BY R.idRegional, R.nmRegional, R.cdCor ORDER BY Total DESC, nmDados";
}

std::vector<QString> sqlPorMao()
{
    const QString locacoes = "JOIN slvFaturaLocacao FL ON FL.idLocacao = L.idLocacao JOIN cntFatura FA ON "
                             "FA.idFatura = FL.idFatura";
    const QString vendas = "JOIN slvFaturaVenda FV ON FV.idVenda = V.idVenda JOIN cntFatura FA ON "
                           "FA.idFatura = FV.idFatura";
    const QString porVenda = "JOIN (SELECT FV.idVenda, SUM(FA.vlFatura) AS Total FROM slvFaturaVenda FV JOIN "
                             "cntFatura FA ON FA.idFatura = FV.idFatura WHERE FA.flExcluida = 0 GROUP BY "
                             "FV.idVenda) PV ON PV.idVenda = V.idVenda";
    const QString atraso = "AND FA.dtPago IS NULL AND FA.dtVencimento < '2025-01-10 00:00:00.000'";
    const QString periodo = "%1 >= '2024-01-01 00:00:00.000' AND %1 < '2025-01-01 00:00:00.000'";
    const QString acumulado = "%1 < '2025-01-01 00:00:00.000'";
    const QString ateAgora = "%1 < '2025-01-10 10:30:00.000' AND %1 < '2025-01-01 00:00:00.000'";
    const auto tipos = [&](const QString &regra) {
        return "SELECT T.nmTipoVenda, IFNULL(SUM(X.Total), 0.0) AS Total FROM slvTipoVenda T LEFT JOIN "
               "(SELECT V.idTipoVenda, SUM(PV.Total) AS Total FROM slvVenda V JOIN tbgFilial F ON F.idFilial "
               "= "
               "V.idFilial JOIN segVisibilidadeFilial VF ON VF.idFilial = F.idFilial " +
               porVenda + " WHERE " + regra.arg("V.dtVenda") +
               " AND VF.idUsuario = ?1 GROUP BY V.idTipoVenda) X ON X.idTipoVenda = T.idTipoVenda "
               "GROUP BY T.nmTipoVenda ORDER BY T.nmTipoVenda";
    };
    const auto financeiro = [&](const QString &coluna, int conta, const QString &regra) {
        return "SELECT SUM(L.vlLancamento) FROM dbMONTRIX.ctbLancamento L WHERE L." + coluna + " = " +
               QString::number(conta) + " AND " + regra.arg("L.dtEfetivacao") +
               " AND L.idFilial IN (SELECT F.idFilial FROM dbMONTRIX.ctbFilial F JOIN segVisibilidadeFilial "
               "VF ON VF.idFilial = F.idFilial WHERE VF.idUsuario = ?1)";
    };
    std::vector<QString> sql;
    for (const bool acumula : {false, true}) {
        const QString &direta = acumula ? acumulado : periodo;
        const QString &limitada = acumula ? ateAgora : periodo;
        sql.push_back(naoDevolvidos(direta));
        sql.push_back("SELECT R.nmRegional AS nmDados, IFNULL(R.cdCor, 'clWindow') AS cdCor, SUM(X.Total) AS "
                      "Total" +
                      daRegional("SELECT L.idFilial, SUM(FA.vlFatura) AS Total FROM slvLocacao L " +
                                 locacoes + " WHERE FA.flExcluida = 0 AND " + limitada.arg("L.dtLocacao") +
                                 " AND " + visiveis("L.idFilial") + " GROUP BY L.idFilial") +
                      " GROUP BY R.nmRegional, R.cdCor ORDER BY Total DESC, nmDados");
        sql.push_back(porNome("SELECT L.idFilial, COUNT(DISTINCT L.idLocacao) AS Qtd, SUM(FA.vlFatura) AS "
                              "Total FROM slvLocacao L " +
                              locacoes + " WHERE FA.flExcluida = 0 " + atraso + " AND " +
                              direta.arg("FA.dtVencimento") + " AND " + visiveis("L.idFilial") +
                              " GROUP BY L.idFilial"));
        sql.push_back(tipos(limitada));
        sql.push_back(porNome("SELECT V.idFilial, COUNT(*) AS Qtd, SUM(PV.Total) AS Total FROM slvVenda V " +
                              porVenda + " WHERE " + limitada.arg("V.dtVenda") + " AND " +
                              visiveis("V.idFilial") + " GROUP BY V.idFilial"));
        sql.push_back(
            porNome("SELECT V.idFilial, COUNT(DISTINCT V.idVenda) AS Qtd, SUM(FA.vlFatura) AS Total "
                    "FROM slvVenda V " +
                    vendas + " WHERE FA.flExcluida = 0 " + atraso + " AND " + direta.arg("FA.dtVencimento") +
                    " AND " + visiveis("V.idFilial") + " GROUP BY V.idFilial"));
        sql.push_back(financeiro("idContaCredito", 181, limitada));
        sql.push_back(financeiro("idContaDebito", 132, limitada));
    }
    return sql;
}

void ConjuntosNoSqlite(benchmark::State &state)
{
    AnoDoModulo &d = dados();
    sqlite3 *banco = db::sqlite::embeddedBackend(d.dm->ADOConnection1).handle();
    std::vector<sqlite3_stmt *> comandos;
    for (const QString &sql : sqlPorMao()) {
        sqlite3_stmt *comando = nullptr;
        if (sqlite3_prepare_v2(banco, sql.toUtf8().constData(), -1, &comando, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(banco));
            return;
        }
        comandos.push_back(comando);
    }
    for (auto _ : state) {
        for (sqlite3_stmt *comando : comandos) {
            sqlite3_bind_int(comando, 1, d.local->idUsuario);
            benchmark::DoNotOptimize(bench::leLinhas(comando));
        }
    }
    for (sqlite3_stmt *comando : comandos)
        sqlite3_finalize(comando);
}
BENCHMARK(ConjuntosNoSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each of the 16 on its own, by its place in the form's order: the program's and the hand-written.
void UmConjunto(benchmark::State &state)
{
    AnoDoModulo &d = dados();
    TfrmImpBoletimSolvena f;
    f.show();
    anoDe2024(f);
    f.btnVisualiza->click();
    const db::Query *consulta = f.Conjuntos()[state.range(0)];
    const QString sql = consulta->sql();
    const db::Params parametros = consulta->params();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.dm->ADOConnection1.query(sql, parametros).rowCount());
}
BENCHMARK(UmConjunto)->DenseRange(0, 15)->Unit(benchmark::kMillisecond)->Iterations(3);

void UmConjuntoNoSqlite(benchmark::State &state)
{
    AnoDoModulo &d = dados();
    sqlite3 *banco = db::sqlite::embeddedBackend(d.dm->ADOConnection1).handle();
    sqlite3_stmt *comando = nullptr;
    if (sqlite3_prepare_v2(banco, sqlPorMao()[state.range(0)].toUtf8().constData(), -1, &comando, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(banco));
        return;
    }
    for (auto _ : state) {
        sqlite3_bind_int(comando, 1, d.local->idUsuario);
        benchmark::DoNotOptimize(bench::leLinhas(comando));
    }
    sqlite3_finalize(comando);
}
BENCHMARK(UmConjuntoNoSqlite)->DenseRange(0, 15)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
