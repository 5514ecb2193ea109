// On the demo database: the sale register's "Faturas" page rebuilt for a sale with 12 invoices among 2,000
// stored gateway orders, two of them for each of the sale's invoices (each row shows its latest link); and
// the sale contract, two pages of rich text, written to PDF.
//   solvena_bench_faturas_venda --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/ProgramaNoBancoEmbutido.h"
#include "db/Transaction.h"
#include "operations/ufrmCadVenda.h"
#include "operations/ufrmImpContratoVenda.h"
#include "platform/report/Exporter.h"

#include <QTemporaryDir>

#include <QTreeWidget>

namespace {

constexpr int kFaturas = 12;
constexpr int kPedidos = 2000;

// Twelve invoices for demo sale 1 and the gateway orders; gives the sale's key.
int vendaComDozeFaturas(db::Connection &c)
{
    db::Transaction transacao(c);
    const int idVenda = int(c.query("SELECT idVenda FROM slvVenda WHERE cdVenda = 1").value(0, 0).toInt());
    QList<db::Value> faturas;
    for (int mes = 1; mes <= kFaturas; ++mes) {
        c.execute("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, idTipoFatura) "
                  "VALUES (:ref, :venc, 49.90, 3)",
                  {{"ref", QString("%1/2026").arg(mes, 2, 10, QChar('0'))},
                   {"venc", QDateTime(QDate(2026, mes, 10), QTime(0, 0))}});
        faturas << c.query("SELECT SCOPE_IDENTITY() AS id").value(0, 0);
        c.execute("INSERT INTO slvFaturaVenda (idVenda, idFatura) VALUES (:id, :fatura)",
                  {{"id", idVenda}, {"fatura", faturas.back()}});
    }
    const db::Value outra = c.query("SELECT MIN(idFatura) FROM cntFatura WHERE idTipoFatura = 2").value(0, 0);
    for (int i = 0; i < kPedidos; ++i) {
        const bool daVenda = i < 2 * kFaturas;
        c.execute("INSERT INTO finPedidoPagarMe (cdPedido, dtPedido, idFatura, dsLinkPagamento, idUsuario) "
                  "VALUES (:cd, :quando, :fatura, :link, 1)",
                  {{"cd", QString("or_%1").arg(i)},
                   {"quando", QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(60 * i)},
                   {"fatura", daVenda ? faturas[i % kFaturas] : outra},
                   {"link", QString("https://pagamento.exemplo/%1").arg(i)}});
    }
    transacao.commit();
    return idVenda;
}

void FaturasDeUmaVendaEntreDoisMilPedidos(benchmark::State &state)
{
    ProgramaNoBancoEmbutido programa(SOLVENA_DATABASE_DIR);
    const int idVenda = vendaComDozeFaturas(programa.dm->ADOConnection1);
    TfrmCadVenda f;
    f.ChaveID = idVenda;
    for (auto _ : state) {
        f.MontaFaturas();
        if (f.lsvFaturas->topLevelItemCount() != kFaturas + 3 ||
            f.lsvFaturas->topLevelItem(kFaturas + 2)->text(7).isEmpty()) {
            state.SkipWithError("unexpected invoices");
            break;
        }
    }
}
BENCHMARK(FaturasDeUmaVendaEntreDoisMilPedidos)->Unit(benchmark::kMillisecond);

void ContratoDeVendaEmPdf(benchmark::State &state)
{
    ProgramaNoBancoEmbutido programa(SOLVENA_DATABASE_DIR);
    programa.local->Implantacao.foroContratoVenda = "GOIÂNIA - GO";
    const int idVenda =
        int(programa.dm->ADOConnection1.query("SELECT idVenda FROM slvVenda WHERE cdVenda = 1")
                .value(0, 0)
                .toInt());
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("contrato.pdf");
    for (auto _ : state) {
        TfrmImpContratoVenda f;
        f.MontaContrato(idVenda);
        if (f.qryVenda.dataset().rowCount() != 1 || !f.frxReport1.loadTemplate("ContratoVenda.fr3")) {
            state.SkipWithError("no contract");
            break;
        }
        f.frxReport1.setDataset("Contrato", f.qryVenda.dataset());
        if (!f.frxReport1.exportTo(report::PdfExporter(), pdf)) {
            state.SkipWithError(f.frxReport1.error().toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(ContratoDeVendaEmPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
