// The rental register on the program's own path, on the demo database grown to 10,000 asset-tagged items
// and 10,000 rentals: a search by the holder's name shown in the grid (against the same statement written
// by hand for SQLite), an asset tag and Enter while including, and a save with the reload of the record.
// Also the rental-or-sale finder's search by name, and "Baixar" of twelve invoices with two documents in
// the retroactive settlement.
//   solvena_bench_locacao --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/LinhasDoSqlite.h"
#include "bench/Numeros.h"
#include "bench/Principal.h"
#include "controls/FloatEdt.h"
#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "operations/ufrmBaixaRetroativaSolv.h"
#include "operations/ufrmCadLocacao.h"
#include "operations/ufrmDocumentosDaBaixa.h"
#include "operations/ufrmLocalizaVendaLocacao.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kLinhas = 10000;

// The demo data plus 1,000 holders with a contract each, 10,000 items at one place (B-0 to B-9999) and a
// rental of every item: those of odd number still open, the others returned.
struct Locacoes
{
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    std::unique_ptr<TLocal> local;

    Locacoes()
    {
        db::Connection &c = dm->ADOConnection1;
        db::sqlite::openEmbedded(c);
        db::sqlite::loadDatabase(c, SOLVENA_DATABASE_DIR);
        DM = dm.get();
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
        const QString numeros = bench::kNumeros;
        c.execute("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) SELECT 'TITULAR ' + RIGHT('000' + "
                  "CAST(n AS VARCHAR(4)), 4), 1 FROM " +
                  numeros + " WHERE n < 1000");
        c.execute("INSERT INTO cntContrato (cdContrato, idPessoa, idFilial, idStatus, dtAdesao) "
                  "SELECT 50000 + P.idPessoa, P.idPessoa, 1, 1, '2020-01-01' FROM tbgPessoa P "
                  "WHERE P.nmPessoa LIKE 'TITULAR %'");
        c.execute(
            "INSERT INTO estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao) "
            "SELECT 'CADEIRA ' + CAST(n AS VARCHAR(5)), 'B-' + CAST(n AS VARCHAR(5)), 1, 1, 39.90 FROM " +
            numeros);
        c.execute("INSERT INTO estItemLocal (idItem, idLocal, qtAtual) SELECT I.idItem, 1, "
                  "CASE WHEN CAST(SUBSTRING(I.cdTombamento, 3, 5) AS INT) % 2 = 1 THEN 0 ELSE 1 END "
                  "FROM estItem I WHERE I.cdTombamento LIKE 'B-%'");
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento) "
            "SELECT IL.idItemLocal, 1, 1, 39.90, '2025-01-01' FROM estItemLocal IL "
            "INNER JOIN estItem I ON I.idItem = IL.idItem WHERE I.cdTombamento LIKE 'B-%'");
        c.execute(
            "INSERT INTO slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, "
            "dtPrevisaoDevolucao, dtDevolucao, vlCobrado, idPessoaSolicitante, idPessoaUtiliza) "
            "SELECT 100 + M.idMovimento, C.idContrato, 1, M.idMovimento, '2025-01-01', '2025-02-01', "
            "'2025-02-01', "
            "CASE WHEN IL.qtAtual = 1 THEN '2025-02-01' END, 39.90, C.idPessoa, C.idPessoa "
            "FROM estMovimento M INNER JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal "
            "INNER JOIN estItem I ON I.idItem = IL.idItem "
            "INNER JOIN cntContrato C ON C.cdContrato = 50000 + (SELECT MIN(P.idPessoa) FROM tbgPessoa P "
            "WHERE P.nmPessoa LIKE 'TITULAR %') + CAST(SUBSTRING(I.cdTombamento, 3, 5) AS INT) % 1000 "
            "WHERE I.cdTombamento LIKE 'B-%'");
        local->idUsuario =
            int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
        local->nmLogin = "admin";
        local->idFilialUsuario = 1;
        local->dtServidor = QDateTime(QDate(2025, 3, 14), QTime(10, 30));
        local->Permissoes = {"1002", "1003", "102014000"};
    }
};

Locacoes &locacoes()
{
    static Locacoes instance;
    return instance;
}

void mostra(TfrmCadLocacao &f)
{
    f.show();
    QApplication::processEvents();
}

// The holder's name starting with "TITULAR 01": 100 holders, 1,000 rentals shown.
void BuscaPorTitular(benchmark::State &state)
{
    locacoes();
    TfrmCadLocacao f;
    mostra(f);
    f.cmbLocalizaPor->setCurrentText("Títular do Contrato");
    f.EdtTextoLocaliza->setText("TITULAR 01");
    for (auto _ : state) {
        f.BtnLocaliza->click();
        if (f.QRY.recordCount() != 1000)
            state.SkipWithError("unexpected row count");
    }
}
BENCHMARK(BuscaPorTitular)->Unit(benchmark::kMillisecond);

// The same statement, written by hand for SQLite, read cell by cell into values.
void BuscaPorTitularNoSqlite(benchmark::State &state)
{
    db::Connection &c = locacoes().dm->ADOConnection1;
    sqlite3 *banco = db::sqlite::embeddedBackend(c).handle();
    const char *const sql =
        "SELECT L.*, C.cdContrato AS Contrato, T.nmPessoa AS Titular, S.nmPessoa AS Solicitante, "
        "M.idItemLocal, M.qtMovimento, I.vlLocacao, U.nmPessoa AS PessoaUtiliza, "
        "(CAST(strftime('%Y', L.dtValidade) AS INT) * 12 + CAST(strftime('%m', L.dtValidade) AS INT)) - "
        "(CAST(strftime('%Y', L.dtLocacao) AS INT) * 12 + CAST(strftime('%m', L.dtLocacao) AS INT)) AS "
        "QtdMeses "
        "FROM slvLocacao L INNER JOIN cntContrato C ON C.idContrato = L.idContrato "
        "INNER JOIN tbgPessoa T ON T.idPessoa = C.idPessoa "
        "INNER JOIN tbgPessoa S ON S.idPessoa = L.idPessoaSolicitante "
        "LEFT JOIN tbgPessoa U ON U.idPessoa = L.idPessoaUtiliza "
        "LEFT JOIN estMovimento M ON M.idMovimento = L.idMovimento "
        "LEFT JOIN vwItemLocal I ON I.idItemLocal = M.idItemLocal "
        "WHERE T.nmPessoa LIKE ?1 ORDER BY L.cdLocacao";
    sqlite3_stmt *comando = nullptr;
    if (sqlite3_prepare_v2(banco, sql, -1, &comando, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(banco));
        return;
    }
    for (auto _ : state) {
        sqlite3_bind_text(comando, 1, "TITULAR 01%", -1, SQLITE_STATIC);
        const bench::Linhas linhas = bench::leLinhas(comando);
        if (linhas.size() != 1000)
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(linhas);
    }
    sqlite3_finalize(comando);
}
BENCHMARK(BuscaPorTitularNoSqlite)->Unit(benchmark::kMillisecond);

// An asset tag and Enter while including: the free item B-4000 chosen.
void TombamentoEEnter(benchmark::State &state)
{
    locacoes();
    TfrmCadLocacao f;
    mostra(f);
    f.tbtInclui->click();
    for (auto _ : state) {
        f.idItemLocal = 0;
        f.edtCdTombamento->setText("B-4000");
        emit f.edtCdTombamento->returnPressed();
        if (f.idItemLocal == 0)
            state.SkipWithError("item not chosen");
    }
}
BENCHMARK(TombamentoEEnter)->Unit(benchmark::kMillisecond);

// Grava of a new rental of a free item, with the reload of the saved record; the include and its fields
// are set outside the timing.
void GravaComRecarga(benchmark::State &state)
{
    Locacoes &dados = locacoes();
    db::Connection &c = dados.dm->ADOConnection1;
    TfrmCadLocacao f;
    mostra(f);
    const int idContrato =
        int(c.query("SELECT idContrato FROM cntContrato WHERE cdContrato = 10231").value(0, 0).toInt());
    const int maria = int(c.query("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'MARIA APARECIDA PEREIRA'")
                              .value(0, 0)
                              .toInt());
    const int rua = int(c.query("SELECT idLogradouro FROM tbgLogradouro WHERE nmLogradouro = 'RUA T-30'")
                            .value(0, 0)
                            .toInt());
    // Free items are the even tags; each save rents one, across repetitions.
    static int proximo = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.tbtInclui->click();
        f.idContrato = idContrato;
        f.idSolicitante = f.idPessoaUtiliza = maria;
        f.idLogradouro = rua;
        f.edtRgSolicitante->setText("1876532");
        f.EdtCPFSolicitante->setText("41827365080");
        f.EdtFonesSolicitante->setText("(62) 3295-1174");
        f.edtNascimentoSolicitante->setText("11/02/1954");
        f.edtCdTombamento->setText("B-" + QString::number(2 * proximo++));
        emit f.edtCdTombamento->returnPressed();
        state.ResumeTiming();
        f.tbtGrava->click();
        if (f.GetOp() != TOperacao::b) {
            state.SkipWithError("not saved");
            break;
        }
    }
}
BENCHMARK(GravaComRecarga)->Unit(benchmark::kMillisecond)->Iterations(200);

// The requester's name starting with "TITULAR 01" in the rental-or-sale finder: 1,000 rentals shown.
void LocalizaVendaLocacaoPorNome(benchmark::State &state)
{
    locacoes();
    TfrmLocalizaVendaLocacao f;
    f.show();
    QApplication::processEvents();
    f.CmbLocalizaPor->setCurrentIndex(2);
    for (auto _ : state) {
        f.EdtTextoLocaliza->setText("TITULAR 01");
        f.btnBtnLocaliza->click();
        if (f.qry.recordCount() != 1000)
            state.SkipWithError("unexpected row count");
    }
}
BENCHMARK(LocalizaVendaLocacaoPorNome)->Unit(benchmark::kMillisecond);

// "Baixar" of the twelve open invoices of the first rental added with two documents (a cheque and a card):
// the payment, its documents and links, twelve updates and the list again. The invoices are opened again and
// the payment rows removed outside the timing.
void BaixarDozeFaturasComDocumentos(benchmark::State &state)
{
    Locacoes &dados = locacoes();
    db::Connection &c = dados.dm->ADOConnection1;
    const db::Dataset locacao =
        c.query("SELECT TOP 1 idLocacao, cdLocacao FROM slvLocacao WHERE cdLocacao > 100 ORDER BY cdLocacao");
    const int idLocacao = int(locacao.value(0, "idLocacao").toInt());
    const QString cdLocacao = locacao.value(0, "cdLocacao").toString();
    for (int mes = 1; mes <= 12; ++mes) {
        c.execute("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, idTipoFatura) "
                  "SELECT idContrato, :ref, :venc, 39.90, 2 FROM slvLocacao WHERE idLocacao = :id",
                  {{"ref", QString("%1/2026").arg(mes, 2, 10, QChar('0'))},
                   {"venc", QDateTime(QDate(2026, mes, 10), QTime(0, 0))},
                   {"id", idLocacao}});
        const db::Value idFatura = c.query("SELECT SCOPE_IDENTITY() AS id").value(0, 0);
        c.execute("INSERT INTO slvFaturaLocacao (idLocacao, idFatura) VALUES (:id, :fatura)",
                  {{"id", idLocacao}, {"fatura", idFatura}});
    }
    dados.interface->aoExecutarModal = [cdLocacao](QDialog &d) {
        if (auto *localiza = qobject_cast<TfrmLocalizaVendaLocacao *>(&d)) {
            localiza->EdtTextoLocaliza->setText(cdLocacao);
            localiza->Montaqry();
            return int(ModalResult::Ok);
        }
        auto &documentos = static_cast<TfrmDocumentosDaBaixa &>(d);
        d.show();
        documentos.CmbFormaPagamento->setCurrentIndex(documentos.CmbFormaPagamento->findText("CHEQUE"));
        documentos.EdtValor->setValor(100);
        documentos.btnAdicionar->click();
        documentos.CmbFormaPagamento->setCurrentIndex(
            documentos.CmbFormaPagamento->findText("CARTÃO DE CRÉDITO"));
        documentos.edtAutenticacao->setText("A1B2C3");
        documentos.edtCartao->setText("4321");
        documentos.EdtValor->setValor(150);
        documentos.btnAdicionar->click();
        return int(ModalResult::Ok);
    };
    TfrmBaixaRetroativaSolv f;
    f.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        c.execute("DELETE FROM tbgFaturaPagamento");
        c.execute("DELETE FROM tbgPagamentoDoc");
        c.execute("DELETE FROM tbgPagamento");
        c.execute(
            "UPDATE cntFatura SET dtPago = NULL, vlPago = NULL, idPessoaBaixa = NULL, idFilialBaixa = NULL "
            "WHERE idFatura IN (SELECT idFatura FROM slvFaturaLocacao WHERE idLocacao = :id)",
            {{"id", idLocacao}});
        f.MontaFaturas();
        for (int i = 0; i < f.LsvFaturas->topLevelItemCount(); ++i)
            f.LsvFaturas->topLevelItem(i)->setCheckState(0, Qt::Checked);
        f.CmbUsuario->setCurrentIndex(f.CmbUsuario->findText("rafael.barbosa"));
        f.EdtDtBaixa->setText("10/03/2025");
        f.chkBaixaDocumentoRetroativo->setChecked(true);
        dados.interface->mensagens.clear();
        state.ResumeTiming();
        f.btnBaixa->click();
        if (dados.interface->textos() != QStringList{"Faturas Baixadas."} ||
            f.LsvFaturas->topLevelItemCount() != 0) {
            state.SkipWithError("not settled");
            break;
        }
    }
}
BENCHMARK(BaixarDozeFaturasComDocumentos)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::roda<QApplication>(argc, argv, [] {
        Local = nullptr;
        DM = nullptr;
    });
}
