// The gateway client on the program's own path: an order written to JSON, a paid order read back, and an
// order created and one read over HTTPS from a loopback gateway (a new connection and handshake per call).
//   solvena_bench_pagarme --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "operations/uPagarMe.h"
#include "tests/support/GatewayStandIn.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString chave = QStringLiteral("sk_bench_1");

TPedido pedidoDeVenda()
{
    TPedido pedido;
    pedido.closed = true;
    pedido.customer = {"MARIA DAS GRAÇAS PEREIRA",
                       "individual",
                       "maria@exemplo.com.br",
                       "12345678909",
                       "CPF",
                       {"12, RUA T-30, SETOR BUENO", "", "74210060", "GOIÂNIA", "GO", "BR"},
                       {{"55", "62", "999998888"}, {"55", "62", "999998888"}}};
    pedido.items.push_back({15000, "CADEIRA DE RODAS", 1, 4711});
    TPagamento pagamento;
    pagamento.payment_method = "checkout";
    TCheckout &checkout = pagamento.checkout;
    checkout.expires_in = 60;
    checkout.default_payment_method = "credit_card";
    checkout.customer_editable = true;
    checkout.billing_address = pedido.customer.address;
    checkout.accepted_payment_methods = {"credit_card", "pix"};
    checkout.accepted_brands = {"Visa", "Mastercard", "American Express", "Elo", "Hipercard"};
    checkout.credit_card = {"auth_and_capture", "Descricao", {{1, 15000}, {2, 15000}, {3, 15000}}};
    checkout.pix.expires_in = 3600;
    pedido.payments.push_back(pagamento);
    return pedido;
}

const QByteArray pedidoPago = R"({"id":"or_1","code":"C1","status":"paid","created_at":"2026-03-10T14:00:00Z",
    "updated_at":"2026-03-10T14:05:00Z","charges":[{"id":"ch_1","amount":15000,"status":"paid",
    "payment_method":"credit_card","paid_at":"2026-03-10T14:04:31Z","last_transaction":{"id":"tran_1"}}]})";

void BM_PedidoEmJson(benchmark::State &state)
{
    const TPedido pedido = pedidoDeVenda();
    for (auto _ : state)
        benchmark::DoNotOptimize(PedidoEmJson(pedido));
}
BENCHMARK(BM_PedidoEmJson)->Unit(benchmark::kMicrosecond);

void BM_PedidoRetornoDeJson(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PedidoRetornoDeJson(pedidoPago));
}
BENCHMARK(BM_PedidoRetornoDeJson)->Unit(benchmark::kMicrosecond);

struct GatewaySeguro
{
    QTemporaryDir pasta;
    testsupport::TestCertificates certificados = testsupport::TestCertificates::create(pasta.path());
    testsupport::GatewayStandIn gateway{chave.toStdString(), &certificados.localhost};

    TPagarMe cliente() const
    {
        net::TransferOptions opcoes;
        opcoes.caBundle = certificados.caBundle;
        TPagarMe pagarMe(gateway.baseUrl(), opcoes);
        pagarMe.SecretKey = chave;
        return pagarMe;
    }
};

GatewaySeguro &gatewaySeguro()
{
    static GatewaySeguro peer;
    return peer;
}

void BM_CriarPedidoHttps(benchmark::State &state)
{
    const TPagarMe pagarMe = gatewaySeguro().cliente();
    const TPedido pedido = pedidoDeVenda();
    for (auto _ : state) {
        TCriacaoDoPedido saida;
        if (!pagarMe.CriarPedido(pedido, saida))
            state.SkipWithError(saida.Erro.toStdString().c_str());
    }
}
BENCHMARK(BM_CriarPedidoHttps)->Unit(benchmark::kMillisecond);

void BM_ConsultaPedidoHttps(benchmark::State &state)
{
    gatewaySeguro().gateway.storeOrder("or_1", pedidoPago.toStdString());
    const TPagarMe pagarMe = gatewaySeguro().cliente();
    for (auto _ : state) {
        std::unique_ptr<TPedidoRetorno> pedido;
        QString erro;
        if (!pagarMe.ConsultaPedido("or_1", pedido, erro))
            state.SkipWithError(erro.toStdString().c_str());
    }
}
BENCHMARK(BM_ConsultaPedidoHttps)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
