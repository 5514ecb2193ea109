// "Estornar" of twelve checked paid invoices of one rental, each paid by its own payment with two documents,
// on the demo database: per invoice the reversal, the payment records deleted in one transaction, the header
// read again; then the list again. The invoices are settled and their payments recorded again outside the
// timing.
//   solvena_bench_estorno --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/Principal.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "operations/ufrmEstornarFaturas.h"
#include "operations/ufrmLocalizaLocacao.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFaturas = 12;

struct Demo
{
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    std::unique_ptr<TLocal> local;

    Demo()
    {
        db::Connection &c = dm->ADOConnection1;
        db::sqlite::openEmbedded(c);
        db::sqlite::loadDatabase(c, SOLVENA_DATABASE_DIR);
        DM = dm.get();
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
        local->idUsuario =
            int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
        local->nmLogin = "admin";
        local->dtServidor = QDateTime(QDate(2025, 3, 14), QTime(10, 30));
    }
};

// Twelve invoices of rental 1, due in 2026; gives their keys.
std::vector<int> novasFaturas(db::Connection &c)
{
    const int idLocacao =
        int(c.query("SELECT idLocacao FROM slvLocacao WHERE cdLocacao = 1").value(0, 0).toInt());
    std::vector<int> faturas;
    for (int mes = 1; mes <= kFaturas; ++mes) {
        c.execute("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, idTipoFatura) "
                  "SELECT idContrato, :ref, :venc, 39.90, 2 FROM slvLocacao WHERE idLocacao = :id",
                  {{"ref", QString("%1/2026").arg(mes, 2, 10, QChar('0'))},
                   {"venc", QDateTime(QDate(2026, mes, 10), QTime(0, 0))},
                   {"id", idLocacao}});
        const int idFatura = int(c.query("SELECT SCOPE_IDENTITY() AS id").value(0, 0).toInt());
        c.execute("INSERT INTO slvFaturaLocacao (idLocacao, idFatura) VALUES (:id, :fatura)",
                  {{"id", idLocacao}, {"fatura", idFatura}});
        faturas.push_back(idFatura);
    }
    return faturas;
}

// The invoice settled by admin with a payment of a cheque and a card document.
void liquida(db::Connection &c, int idFatura, int idUsuario)
{
    c.execute("UPDATE cntFatura SET dtPago = '2026-01-05 10:00', vlPago = 39.90, idPessoaBaixa = :u, "
              "idFilialBaixa = 1 WHERE idFatura = :f",
              {{"u", idUsuario}, {"f", idFatura}});
    c.execute(
        "INSERT INTO tbgPagamento (dtPagamento, vlPagamento, idUsuario) VALUES ('2026-01-05', 39.90, :u)",
        {{"u", idUsuario}});
    const db::Value idPagamento = c.query("SELECT SCOPE_IDENTITY() AS id").value(0, 0);
    c.execute("INSERT INTO tbgPagamentoDoc (idPagamento, idFormaPagamento, vlPagamento, dsObservacoes) "
              "VALUES (:p, 1, 20.00, 'CHEQUE')",
              {{"p", idPagamento}});
    c.execute(
        "INSERT INTO tbgPagamentoDoc (idPagamento, idFormaPagamento, vlPagamento, dsObservacoes, cdAUT, "
        "cd4DigitosCartao) VALUES (:p, 2, 19.90, 'CARTÃO', 'A1B2C3', '4321')",
        {{"p", idPagamento}});
    c.execute("INSERT INTO tbgFaturaPagamento (idFatura, idPagamento) VALUES (:f, :p)",
              {{"f", idFatura}, {"p", idPagamento}});
}

void EstornarDozeFaturasComDocumentos(benchmark::State &state)
{
    Demo demo;
    db::Connection &c = demo.dm->ADOConnection1;
    const std::vector<int> faturas = novasFaturas(c);
    demo.interface->aoExecutarModal = [](QDialog &d) {
        auto &localiza = static_cast<TfrmLocalizaLocacao &>(d);
        localiza.EdtLocaliza->setText("1");
        localiza.Montaqry();
        return int(ModalResult::Ok);
    };
    TfrmEstornarFaturasLocacao f;
    f.show();
    QApplication::processEvents();
    f.mmoEstorno->setPlainText("Baixas lançadas na locação errada");
    for (auto _ : state) {
        state.PauseTiming();
        for (const int idFatura : faturas)
            liquida(c, idFatura, Local->idUsuario);
        f.MontaFaturas();
        f.MontaLSVFaturas();
        for (int i = 0; i < f.LsvFaturas->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = f.LsvFaturas->topLevelItem(i);
            const int idFatura = item->data(0, kPapelChave).toInt();
            const bool nova = std::find(faturas.begin(), faturas.end(), idFatura) != faturas.end();
            item->setCheckState(0, nova ? Qt::Checked : Qt::Unchecked);
        }
        demo.interface->mensagens.clear();
        demo.interface->respostas = {ModalResult::Yes};
        state.ResumeTiming();
        f.BtnExcluir->click();
        if (demo.interface->mensagens.size() != kFaturas + 1 ||
            demo.interface->mensagens.back().texto != "Estorno efetivado!" ||
            c.query("SELECT COUNT(*) FROM tbgPagamentoDoc").value(0, 0).toInt() != 2) {
            state.SkipWithError("not reversed");
            break;
        }
    }
}
BENCHMARK(EstornarDozeFaturasComDocumentos)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::roda<QApplication>(argc, argv, [] {
        Local = nullptr;
        DM = nullptr;
    });
}
