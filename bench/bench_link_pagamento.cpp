// On the demo database: the sale register's "Gerar Link de Pagamento" for the 12 checked invoices of a sale,
// over HTTPS to a loopback gateway (a new connection and handshake per order): for each invoice the order
// built and created, stored, and the invoice list rebuilt.
//   solvena_bench_link_pagamento --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/ProgramaNoBancoEmbutido.h"
#include "controls/MaskEdit.h"
#include "db/Transaction.h"
#include "operations/ufrmCadVenda.h"
#include "tests/support/GatewayStandIn.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

constexpr int kFaturas = 12;
const char *const chave = "sk_bench_link";

// Demo sale 1 paid by payment link with its buyer's data and twelve open invoices.
void vendaPorLinkComDozeFaturas(db::Connection &c)
{
    db::Transaction transacao(c);
    c.execute(
        "UPDATE slvVenda SET idFormaPagamento = 32, cpfSolicitante = '41827365080', "
        "cdFoneSMS = '62999998888', dsEmailSolicitante = 'maria.pereira@exemplo.com.br' WHERE cdVenda = 1");
    const db::Value venda = c.query("SELECT idVenda FROM slvVenda WHERE cdVenda = 1").value(0, 0);
    c.execute("DELETE FROM slvFaturaVenda WHERE idVenda = :id", {{"id", venda}});
    for (int mes = 1; mes <= kFaturas; ++mes) {
        c.execute("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, idTipoFatura) "
                  "VALUES (:ref, :venc, 49.90, 3)",
                  {{"ref", QString("%1/2026").arg(mes, 2, 10, QChar('0'))},
                   {"venc", QDateTime(QDate(2026, mes, 10), QTime(0, 0))}});
        const db::Value fatura = c.query("SELECT SCOPE_IDENTITY() AS id").value(0, 0);
        c.execute("INSERT INTO slvFaturaVenda (idVenda, idFatura) VALUES (:id, :fatura)",
                  {{"id", venda}, {"fatura", fatura}});
    }
    transacao.commit();
}

void LinkDeDozeFaturasPorHttps(benchmark::State &state)
{
    ProgramaNoBancoEmbutido programa(SOLVENA_DATABASE_DIR);
    db::Connection &c = programa.dm->ADOConnection1;
    vendaPorLinkComDozeFaturas(c);
    QTemporaryDir pasta;
    const auto certificados = testsupport::TestCertificates::create(pasta.path());
    testsupport::GatewayStandIn gateway(chave, &certificados.localhost);
    TLocal &local = *programa.local;
    local.idUsuario =
        int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
    local.Implantacao.enderecoGateway = gateway.baseUrl().toString();
    local.OpcoesRede.caBundle = certificados.caBundle;
    local.PagarMe_SecretKey_Producao = chave;

    TfrmCadVenda f;
    f.show();
    f.cmbLocalizaPor->setCurrentIndex(0);
    f.EdtTextoLocaliza->setText("1");
    f.BtnLocaliza->click();
    f.PGC->setCurrentWidget(f.tbsDados);
    f.pgcDados->setCurrentWidget(f.tbsFaturas);
    for (auto _ : state) {
        state.PauseTiming();
        // Without earlier links, so that nothing asks.
        c.execute("DELETE FROM finPedidoPagarMe");
        f.MontaFaturas();
        for (int i = 0; i < f.lsvFaturas->topLevelItemCount(); ++i)
            f.lsvFaturas->topLevelItem(i)->setCheckState(0, Qt::Checked);
        programa.interface->mensagens.clear();
        state.ResumeTiming();
        f.btnGerarLinkDePagamento->click();
        if (programa.interface->mensagens.size() != size_t(kFaturas) ||
            f.lsvFaturas->topLevelItem(kFaturas - 1)->text(7).isEmpty()) {
            state.SkipWithError(programa.interface->mensagens.empty()
                                    ? "no message"
                                    : programa.interface->mensagens.front().texto.toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(LinkDeDozeFaturasPorHttps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
