// The sale pickers on the program's own path, on the demo database grown to 2,000 item places for sale
// (500 of them at FILIAL CENTRO, the demo's included) and 20,000 sales of 1,000 buyers: the item picker's
// list of a branch, the sale locator's and the sale register's search by the buyer's name shown in their
// grids (against the same statements written by hand for SQLite), and one sale shown in the register.
//   solvena_bench_vendas --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/LinhasDoSqlite.h"
#include "bench/Principal.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "operations/ufrmCadVenda.h"
#include "operations/ufrmLocalizaVenda.h"
#include "operations/ufrmSelecionarItemVenda.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// 0 to 19999 as n, from digit tables.
const char *const kNumeros =
    "(SELECT A.d + 10 * B.d + 100 * C.d + 1000 * D.d + 10000 * E.d AS n FROM "
    "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL "
    "SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) A, "
    "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL "
    "SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) B, "
    "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL "
    "SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) C, "
    "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL "
    "SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) D, "
    "(SELECT 0 AS d UNION ALL SELECT 1) E) N";

struct Vendas
{
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    std::unique_ptr<TLocal> local;
    int centro = 0;

    Vendas()
    {
        db::Connection &c = dm->ADOConnection1;
        db::sqlite::openEmbedded(c);
        db::sqlite::loadDatabase(c, SOLVENA_DATABASE_DIR);
        DM = dm.get();
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
        const QString numeros = kNumeros;
        centro = int(
            c.query("SELECT idFilial FROM tbgFilial WHERE nmFilial = 'FILIAL CENTRO'").value(0, 0).toInt());
        const int jardim =
            int(c.query("SELECT idFilial FROM tbgFilial WHERE nmFilial = 'FILIAL JARDIM AMÉRICA'")
                    .value(0, 0)
                    .toInt());
        // Item n at the centre's place when n < 497 (beside the demo's three there), else at FILIAL JARDIM
        // AMÉRICA's.
        c.execute("INSERT INTO estItem (nmItem, flVenda, vlVenda) SELECT 'ITEM ' + RIGHT('000' + CAST(n AS "
                  "VARCHAR(4)), 4), 1, 10.50 + n FROM " +
                  numeros + " WHERE n < 2000");
        c.execute("INSERT INTO estItemLocal (idItem, idLocal, qtAtual) "
                  "SELECT I.idItem, L.idLocal, 5 FROM estItem I INNER JOIN estLocal L ON "
                  "(CAST(SUBSTRING(I.nmItem, 6, 4) AS INT) < 497 AND L.idFilial = :centro) OR "
                  "(CAST(SUBSTRING(I.nmItem, 6, 4) AS INT) >= 497 AND L.idFilial = :jardim) "
                  "WHERE I.nmItem LIKE 'ITEM %'",
                  {{"centro", centro}, {"jardim", jardim}});
        c.execute("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) SELECT 'COMPRADOR ' + RIGHT('000' + "
                  "CAST(n AS VARCHAR(4)), 4), 1 FROM " +
                  numeros + " WHERE n < 1000");
        c.execute("INSERT INTO slvVenda (cdVenda, dtVenda, idPessoaCompra, idLogradouro, nnEndereco, "
                  "idFormaPagamento, idTipoVenda, vlItem, vlTotal, qtParcelas, idFilial, idUsuarioVende) "
                  "SELECT 1000 + N.n, '2026-01-01', P.idPessoa, (SELECT MIN(idLogradouro) FROM tbgLogradouro "
                  "WHERE idBairro IS NOT NULL), '10', 6, 1, 99.90, 99.90, 1, :centro, 1 FROM " +
                      numeros +
                      " INNER JOIN tbgPessoa P ON P.nmPessoa = 'COMPRADOR ' + RIGHT('000' + "
                      "CAST(N.n % 1000 AS VARCHAR(4)), 4)",
                  {{"centro", centro}});
        // Each sale took its unit out with a movement of its own, of an item of the centre or the garden.
        const int primeiroItem =
            int(c.query("SELECT MIN(IL.idItemLocal) FROM estItemLocal IL INNER JOIN estItem I ON I.idItem = "
                        "IL.idItem WHERE I.nmItem LIKE 'ITEM %'")
                    .value(0, 0)
                    .toInt());
        const int antes = int(c.query("SELECT MAX(idMovimento) FROM estMovimento").value(0, 0).toInt());
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento, "
            "idUsuario) SELECT :item + N.n % 2000, 3, 1, 99.90, '2026-01-01', 1 FROM " +
                numeros + " ORDER BY N.n",
            {{"item", primeiroItem}});
        c.execute("UPDATE slvVenda SET idMovimento = :antes + 1 + cdVenda - 1000 WHERE cdVenda >= 1000",
                  {{"antes", antes}});
        local->idFilialUsuario = centro;
        local->idUsuario =
            int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
    }
};

Vendas &vendas()
{
    static Vendas instance;
    return instance;
}

// The statement, whose ?1 is the buyer's name, run for the buyers starting with "COMPRADOR 01" and read
// cell by cell into values: 2,000 sales.
void compradoresNoSqlite(benchmark::State &state, const char *sql)
{
    sqlite3 *banco = db::sqlite::embeddedBackend(vendas().dm->ADOConnection1).handle();
    sqlite3_stmt *comando = nullptr;
    if (sqlite3_prepare_v2(banco, sql, -1, &comando, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(banco));
        return;
    }
    for (auto _ : state) {
        sqlite3_bind_text(comando, 1, "COMPRADOR 01%", -1, SQLITE_STATIC);
        const bench::Linhas linhas = bench::leLinhas(comando);
        if (linhas.size() != 2000)
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(linhas);
    }
    sqlite3_finalize(comando);
}

// The list of FILIAL CENTRO refilled: 500 places.
void ListaDoSeletorDeItem(benchmark::State &state)
{
    vendas();
    TfrmSelecionarItemVenda f;
    f.show();
    QApplication::processEvents();
    for (auto _ : state) {
        f.MontaLista();
        if (f.LSV->topLevelItemCount() != 500)
            state.SkipWithError("unexpected row count");
    }
}
BENCHMARK(ListaDoSeletorDeItem)->Unit(benchmark::kMillisecond);

// The buyer's name starting with "COMPRADOR 01" and Enter: 100 buyers, 2,000 sales shown.
void LocalizaVendaPorComprador(benchmark::State &state)
{
    vendas();
    TfrmLocalizaVenda f;
    f.show();
    QApplication::processEvents();
    f.EdtLocaliza->setText("COMPRADOR 01");
    for (auto _ : state) {
        f.Montaqry();
        if (f.qry.recordCount() != 2000)
            state.SkipWithError("unexpected row count");
    }
}
BENCHMARK(LocalizaVendaPorComprador)->Unit(benchmark::kMillisecond);

// The same statement, written by hand for SQLite, read cell by cell into values.
void LocalizaVendaNoSqlite(benchmark::State &state)
{
    const char *const sql =
        "SELECT V.idVenda, V.cdVenda AS 'Venda', P.nmPessoa AS 'Titular', C.cdContrato AS 'Contrato', "
        "V.dtVenda AS 'Data da Venda', V.vlTotal AS 'Valor da Venda', V.qtParcelas AS 'QTD de Parcelas', "
        "L.nmLogradouro AS 'Endereço', V.nnEndereco AS 'N', V.dsComplemento AS 'Complemento', "
        "V.dsPontoRef AS 'Ponto Ref', B.nmBairro AS 'Bairro', CI.nmCidade AS 'Cidade', E.sgEstado AS "
        "'Estado' "
        "FROM slvVenda V LEFT OUTER JOIN cntContrato C ON C.idContrato = V.idContrato "
        "INNER JOIN tbgLogradouro L ON L.idLogradouro = V.idLogradouro "
        "INNER JOIN tbgBairro B ON B.idBairro = L.idBairro INNER JOIN tbgCidade CI ON CI.idCidade = "
        "B.idCidade "
        "INNER JOIN tbgEstado E ON E.idEstado = CI.idEstado "
        "INNER JOIN tbgPessoa P ON P.idPessoa = V.idPessoaCompra WHERE P.nmPessoa LIKE ?1 ORDER BY V.cdVenda";
    compradoresNoSqlite(state, sql);
}
BENCHMARK(LocalizaVendaNoSqlite)->Unit(benchmark::kMillisecond);

// The sale register's search by the buyer's name starting with "COMPRADOR 01", shown in its grid: 2,000
// sales.
void CadastroDeVendaPorComprador(benchmark::State &state)
{
    vendas();
    TfrmCadVenda f;
    f.show();
    QApplication::processEvents();
    f.cmbLocalizaPor->setCurrentText("Solicitante");
    f.EdtTextoLocaliza->setText("COMPRADOR 01");
    for (auto _ : state) {
        f.BtnLocaliza->click();
        if (f.QRY.recordCount() != 2000)
            state.SkipWithError("unexpected row count");
    }
}
BENCHMARK(CadastroDeVendaPorComprador)->Unit(benchmark::kMillisecond);

// The register's list statement, written by hand for SQLite, read cell by cell into values.
void CadastroDeVendaNoSqlite(benchmark::State &state)
{
    const char *const sql =
        "SELECT V.*, C.cdContrato, T.nmPessoa AS Titular, P.nmPessoa AS Comprador, "
        "P.flPessoaFisica AS flPessoaFisicaComprador, P.flMasculino AS flMasculinoComprador, "
        "IFNULL(M.idItemLocal, V.idItemLocal) AS ItemMovimento, M.idItemLocal AS idItemLocalVenda, "
        "M.qtMovimento, I.vlLocacao, I.nmItem || ' | ' || I.nmFilial || ' | ' || I.nmLocal AS nmItem, "
        "TV.nmTipoVenda, S.idStatusPagamento, S.dsStatusPagamento, E.nmLogradouro, E.cdCEP, E.nmBairro, "
        "E.nmCidade, E.sgEstado "
        "FROM slvVenda V LEFT JOIN cntContrato C ON C.idContrato = V.idContrato "
        "LEFT JOIN vwPessoa T ON T.idPessoa = C.idPessoa "
        "INNER JOIN vwPessoa P ON P.idPessoa = V.idPessoaCompra "
        "INNER JOIN estMovimento M ON M.idMovimento = V.idMovimento "
        "INNER JOIN vwItemLocal I ON I.idItemLocal = IFNULL(M.idItemLocal, V.idItemLocal) "
        "LEFT JOIN slvTipoVenda TV ON TV.idTipoVenda = V.idTipoVenda "
        "LEFT JOIN vwSlvStatusPagamentoVenda S ON S.idVenda = V.idVenda "
        "LEFT JOIN vwEndereco E ON E.idLogradouro = V.idLogradouro "
        "WHERE P.nmPessoa LIKE ?1 ORDER BY V.cdVenda";
    compradoresNoSqlite(state, sql);
}
BENCHMARK(CadastroDeVendaNoSqlite)->Unit(benchmark::kMillisecond);

// One sale of the list shown on the data page: its fields, the sale types, payment forms and sellers
// refilled, its contract and its street's combos.
void CadastroDeVendaMostraUmaVenda(benchmark::State &state)
{
    vendas();
    TfrmCadVenda f;
    f.show();
    QApplication::processEvents();
    f.cmbLocalizaPor->setCurrentText("Cód. Venda");
    f.EdtTextoLocaliza->setText("11000");
    f.BtnLocaliza->click();
    for (auto _ : state) {
        f.SetFields();
        if (f.ChaveID == 0 || f.cbbFormaPagamento->currentIndex() < 0)
            state.SkipWithError("no sale shown");
    }
}
BENCHMARK(CadastroDeVendaMostraUmaVenda)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::roda<QApplication>(argc, argv, [] {
        Local = nullptr;
        DM = nullptr;
    });
}
