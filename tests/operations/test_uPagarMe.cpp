#include "operations/uPagarMe.h"
#include "tests/support/GatewayStandIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace std::chrono_literals;
using testsupport::GatewayStandIn;
using Answer = GatewayStandIn::Answer;

namespace {

const QString chave = QStringLiteral("sk_teste_9f8e7d");

// Parsing both sides makes a comparison ignore key order and spacing. A parse error marks the test
// as failed but does not stop it, since EXPECT_EQ is not fatal.
QJsonDocument json(const QByteArray &texto)
{
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(texto, &erro);
    EXPECT_EQ(erro.error, QJsonParseError::NoError) << texto.constData();
    return documento;
}

QJsonDocument json(const std::string &texto)
{
    return json(QByteArray::fromStdString(texto));
}

// This and the next text fill the %1 and %2 places in the expected JSON, so an added address or
// phone key is entered once.
const char *const enderecoVazio =
    R"({"line_1":"","line_2":"","zip_code":"","city":"","state":"","country":""})";
const char *const telefoneVazio = R"({"country_code":"","area_code":"","number":""})";

TEST(PedidoDoGateway, UmPedidoNovoLevaTodasAsChavesComTextosEListasVazios)
{
    // The phone text is used for both %2 places. A new order must write its empty fields as empty
    // texts, false or empty lists rather than leave the keys out.
    const QByteArray esperado = QStringLiteral(R"({"closed":false,
        "customer":{"name":"","type":"","email":"","document":"","document_type":"","address":%1,
                    "phones":{"home_phone":%2,"mobile_phone":%2}},
        "items":[],"payments":[]})")
                                    .arg(enderecoVazio, telefoneVazio)
                                    .toUtf8();
    EXPECT_EQ(json(PedidoEmJson(TPedido{})), json(esperado));

    // The payments list of a new order is empty, so the defaults of a checkout show only once a
    // blank payment is added.
    TPedido comPagamento;
    comPagamento.payments.emplace_back();
    const QByteArray checkoutVazio = QStringLiteral(R"({"payment_method":"","checkout":{"expires_in":0,
        "default_payment_method":"","customer_editable":false,"billing_address":%1,
        "billing_address_editable":false,"skip_checkout_success_page":false,"accepted_payment_methods":[],
        "accepted_brands":[],"accepted_multi_payment_methods":[],"success_url":"",
        "credit_card":{"operation_type":"","statement_descriptor":"","installments":[]},
        "pix":{"expires_in":0,"additional_information":[]}}})")
                                         .arg(enderecoVazio)
                                         .toUtf8();
    EXPECT_EQ(QJsonValue(json(PedidoEmJson(comPagamento))["payments"][0]),
              QJsonValue(json(checkoutVazio).object()));
}

// The sample order for most client tests. It fills each list with at least one entry, so that
// nested lists are exercised too.
TPedido pedidoDeVenda()
{
    TPedido pedido;
    pedido.closed = true;
    // The member type_ is written under the key "type". Having "type_" inside the name and the
    // e-mail shows that the renaming touches the key alone and never the buyer's data.
    pedido.customer.name = QStringLiteral("José type_ da Silva");
    pedido.customer.type_ = QStringLiteral("individual");
    pedido.customer.email = QStringLiteral("jose.type_@exemplo.com.br");
    pedido.customer.document = QStringLiteral("12345678909");
    pedido.customer.document_type = QStringLiteral("CPF");
    pedido.customer.address = {"Rua 7, 100", "Setor Oeste", "74110010", "Goiânia", "GO", "BR"};
    pedido.customer.phones.mobile_phone = {"55", "62", "999998888"};
    pedido.items.push_back({15000, QStringLiteral("Cadeira de rodas"), 1, 4711});
    TPagamento pagamento;
    pagamento.payment_method = QStringLiteral("checkout");
    TCheckout &checkout = pagamento.checkout;
    checkout.expires_in = 60;
    checkout.accepted_payment_methods = {"credit_card", "pix"};
    // The outer list holds groups of methods, so one group of two is written as
    // [["credit_card","pix"]].
    checkout.accepted_multi_payment_methods = {{"credit_card", "pix"}};
    checkout.credit_card.installments = {{1, 15000}, {2, 15000}};
    checkout.pix.additional_information = {{"Fatura", "2026/03"}};
    pedido.payments.push_back(pagamento);
    return pedido;
}

TEST(PedidoDoGateway, OsDadosDoCompradorSaemComoDigitadosEAsListasAninhadas)
{
    const QJsonDocument enviado = json(PedidoEmJson(pedidoDeVenda()));
    const QJsonObject cliente = enviado["customer"].toObject();
    EXPECT_EQ(cliente["name"], QStringLiteral("José type_ da Silva"));
    EXPECT_EQ(cliente["email"], QStringLiteral("jose.type_@exemplo.com.br"));
    EXPECT_EQ(cliente["type"], QStringLiteral("individual"));
    EXPECT_FALSE(cliente.contains(QStringLiteral("type_")));
    EXPECT_EQ(cliente["address"]["city"], QStringLiteral("Goiânia"));
    EXPECT_EQ(cliente["phones"]["mobile_phone"]["number"], QStringLiteral("999998888"));
    // Compared as JSON values, so 15000 and 4711 must go out as numbers; the text "4711" would not
    // be equal.
    EXPECT_EQ(
        QJsonValue(enviado["items"][0]).toObject(),
        json(QByteArray(R"({"amount":15000,"description":"Cadeira de rodas","quantity":1,"code":4711})"))
            .object());
    const QJsonObject checkout = enviado["payments"][0]["checkout"].toObject();
    EXPECT_EQ(checkout["accepted_multi_payment_methods"],
              json(QByteArray(R"([["credit_card","pix"]])")).array());
    EXPECT_EQ(checkout["credit_card"]["installments"],
              json(QByteArray(R"([{"number":1,"total":15000},{"number":2,"total":15000}])")).array());
    EXPECT_EQ(checkout["pix"]["additional_information"],
              json(QByteArray(R"([{"name":"Fatura","value":"2026/03"}])")).array());
}

TEST(RespostaDoGateway, UmPedidoLidoTrazAsCobrancasComDatasEmUtc)
{
    // The unknown key "novidade" must be skipped without an error, and a charge may itself hold
    // charges.
    const TPedidoRetorno pedido = PedidoRetornoDeJson(R"({"id":"or_1","code":"C1","status":"paid",
        "created_at":"2026-03-10T21:15:00-03:00","updated_at":"2026-03-11T00:20:00.250Z","novidade":{"a":1},
        "charges":[{"id":"ch_1","amount":15050,"status":"paid","payment_method":"pix",
                    "paid_at":"2026-03-11T00:16:00Z","charges":[{"id":"ch_1a","amount":50}]}]})");
    EXPECT_EQ(pedido.id, "or_1");
    EXPECT_EQ(pedido.code, "C1");
    EXPECT_EQ(pedido.status, "paid");
    // 21:15 at -03:00 is 00:15 UTC on the next day, so the date moves from the 10th to the 11th
    // along with the hour.
    EXPECT_EQ(pedido.created_at, QDateTime(QDate(2026, 3, 11), QTime(0, 15), Qt::UTC));
    EXPECT_EQ(pedido.updated_at, QDateTime(QDate(2026, 3, 11), QTime(0, 20, 0, 250), Qt::UTC));
    ASSERT_EQ(pedido.charges.size(), 1u);
    const TCharge &cobranca = pedido.charges[0];
    EXPECT_EQ(cobranca.id, "ch_1");
    EXPECT_EQ(cobranca.amount, 15050);
    EXPECT_EQ(cobranca.payment_method, "pix");
    EXPECT_EQ(cobranca.paid_at, QDateTime(QDate(2026, 3, 11), QTime(0, 16), Qt::UTC));
    ASSERT_EQ(cobranca.charges.size(), 1u);
    EXPECT_EQ(cobranca.charges[0].amount, 50);
    // A date that is absent from the answer gives an invalid QDateTime, not an error.
    EXPECT_FALSE(cobranca.charges[0].paid_at.isValid());

    // A missing text is read as empty and a null list as an empty one; only a value of the wrong
    // kind is refused, as the next test shows.
    const TPedidoRetorno semNada = PedidoRetornoDeJson(R"({"id":"or_2","charges":null})");
    EXPECT_TRUE(semNada.status.isEmpty());
    EXPECT_TRUE(semNada.charges.empty());
}

TEST(RespostaDoGateway, UmaRespostaForaDoFormatoEhRecusada)
{
    // The answers in turn: empty, a list at the top, broken JSON, a number for a text, an object
    // for a list, a text for a number and an unreadable date.
    for (const char *resposta : {"", "[]", "{nao json", R"({"id":7})", R"({"charges":{}})",
                                 R"({"charges":[{"amount":"150"}]})", R"({"created_at":"ontem"})"}) {
        EXPECT_THROW(PedidoRetornoDeJson(resposta), std::exception) << resposta;
    }
    const TListaPedidos lista =
        ListaPedidosDeJson(R"({"data":[{"id":"or_1"},{"id":"or_2"}],"paging":{"total":9}})");
    ASSERT_EQ(lista.data.size(), 2u);
    EXPECT_EQ(lista.data[1].id, "or_2");
    // The total is taken from the answer, 9 here, and not counted from the two orders in data.
    EXPECT_EQ(lista.paging.total, 9);
    EXPECT_THROW(ListaPedidosDeJson(R"({"data":[],"paging":3})"), std::exception);
}

class ClienteDoGateway : public ::testing::Test
{
protected:
    // Each call builds a new client, so two calls in a test share nothing but the server. The key
    // and the wait can be changed to provoke a refusal or a timeout.
    TPagarMe cliente(const QString &segredo = chave, std::chrono::milliseconds espera = 5000ms) const
    {
        net::TransferOptions opcoes;
        opcoes.readTimeout = espera;
        TPagarMe pagarMe(gateway.baseUrl(), opcoes);
        pagarMe.SecretKey = segredo;
        pagarMe.PublicKey = QStringLiteral("pk_teste_1a2b");
        return pagarMe;
    }

    GatewayStandIn gateway{chave.toStdString()};
};

TEST_F(ClienteDoGateway, CriarPedidoEnviaOPedidoComAsCredenciaisNoPrimeiroPedido)
{
    const TPedido pedido = pedidoDeVenda();
    TCriacaoDoPedido saida;
    ASSERT_TRUE(cliente().CriarPedido(pedido, saida)) << saida.Erro.toStdString();

    const auto requisicoes = gateway.requests();
    ASSERT_EQ(requisicoes.size(), 1u) << "the credentials must not wait for a challenge";
    const GatewayStandIn::Request &enviada = requisicoes[0];
    EXPECT_EQ(enviada.method, "POST");
    EXPECT_EQ(enviada.target, "/core/v5/orders");
    // A missing header gives a readable text in the failure message instead of reading through
    // end().
    const auto cabecalho = [&](const std::string &nome) {
        const auto it = enviada.headers.find(nome);
        return it == enviada.headers.end() ? std::string("(ausente)") : it->second;
    };
    EXPECT_EQ(cabecalho("Accept"), "application/json");
    EXPECT_EQ(cabecalho("Content-Type"), "application/json");
    // Basic authentication encodes user and password joined by a colon; the key is the user and
    // the password is empty, hence the colon at the end.
    EXPECT_EQ(cabecalho("Authorization"), "Basic " + QByteArray("sk_teste_9f8e7d:").toBase64().toStdString());
    // With an Expect header a client may hold back the body until the server sends an interim
    // answer.
    EXPECT_EQ(enviada.headers.count("Expect"), 0u);
    EXPECT_EQ(json(enviada.body), json(PedidoEmJson(pedido)));
    // Stricter than the comparison above: the text kept for the caller must be byte for byte what
    // went out.
    EXPECT_EQ(QByteArray::fromStdString(enviada.body), saida.dsJsonEnvio.toUtf8());

    EXPECT_EQ(saida.Erro, "");
    EXPECT_EQ(saida.cdPedido, "or_T1");
    EXPECT_EQ(saida.dsStatus, "pending");
    EXPECT_EQ(saida.dsLinkDePagamento, "https://pay.local/chk_1");
    EXPECT_EQ(json(saida.dsJsonRetorno.toUtf8())["checkouts"][0]["id"], QStringLiteral("chk_1"));
}

TEST_F(ClienteDoGateway, CadaFalhaDaCriacaoEhUmResultadoFalsoComOMotivo)
{
    struct Caso
    {
        const char *nome;
        std::optional<Answer> resposta; // none: the request is refused before any script
        QString erro;                   // exact, or the start of it when prefixo
        bool prefixo;
        QString retorno; // the answer kept, exact
        QString segredo = chave;
    };
    // The message, two carriage returns, "Erro: " and one more come first, then the errors value
    // as compact JSON. Without an errors key the text ends after this part.
    const QString recusado = QStringLiteral("The request is invalid.\r\rErro: \r");
    // Only a 200 with a usable body counts as success, so even a 201 carrying an order fails. A
    // 400 gives its message alone, a 422 adds the errors, and other codes give just their number.
    // A body that cannot be read, under 200 or 400, is reported as an invalid answer.
    const std::vector<Caso> casos = {
        {"400", Answer::reply(400, R"({"message":"Pedido inválido"})"), "Pedido inválido", false,
         R"({"message":"Pedido inválido"})"},
        {"422 com objeto",
         Answer::reply(422,
                       R"({"message":"The request is invalid.","errors":{"customer.document":["invalid"]}})"),
         recusado + R"({"customer.document":["invalid"]})", false,
         R"({"message":"The request is invalid.","errors":{"customer.document":["invalid"]}})"},
        {"422 com lista", Answer::reply(422, R"({"message":"The request is invalid.","errors":["a","b"]})"),
         recusado + R"(["a","b"])", false, R"({"message":"The request is invalid.","errors":["a","b"]})"},
        {"422 sem errors", Answer::reply(422, R"({"message":"The request is invalid."})"), recusado, false,
         R"({"message":"The request is invalid."})"},
        {"500", Answer::reply(500, "Internal Server Error"), "ERRO - Response code: 500", false,
         "Internal Server Error"},
        {"201", Answer::reply(201, R"({"id":"or_9"})"), "ERRO - Response code: 201", false,
         R"({"id":"or_9"})"},
        {"401 com outra chave", std::nullopt, "ERRO - Response code: 401", false,
         R"({"message":"Authorization has been denied for this request."})", QStringLiteral("sk_errada")},
        {"200 malformado", Answer::reply(200, "{\"id\":"), "ERRO: resposta inválida do gateway", true,
         "{\"id\":"},
        {"200 sem checkout", Answer::reply(200, R"({"id":"or_X","status":"pending","checkouts":[]})"),
         "ERRO: resposta inválida do gateway: o pedido or_X veio sem o endereço de pagamento", false,
         R"({"id":"or_X","status":"pending","checkouts":[]})"},
        {"400 sem JSON", Answer::reply(400, "Bad Request"), "ERRO: resposta inválida do gateway", true,
         "Bad Request"},
        {"conexão derrubada", Answer::drop(), "ERRO: ", true, ""},
        {"silêncio além do prazo", Answer::stallFor(1500ms),
         "ERRO: o servidor 127.0.0.1 não respondeu a tempo.", true, ""},
    };
    const TPedido pedido = pedidoDeVenda();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.resposta)
            gateway.scriptCreation(*caso.resposta);
        TCriacaoDoPedido saida;
        // A leftover value that the call has to clear, so that a failed creation cannot be taken
        // for an earlier order.
        saida.cdPedido = QStringLiteral("de uma chamada anterior");
        // The wait of 400 ms has to stay well below the stall of 1500 ms, or the timeout case
        // would no longer time out.
        EXPECT_FALSE(cliente(caso.segredo, 400ms).CriarPedido(pedido, saida));
        // Only the start is compared where the rest of the text comes from the parser or the
        // connection.
        if (caso.prefixo)
            EXPECT_TRUE(saida.Erro.startsWith(caso.erro)) << saida.Erro.toStdString();
        else
            EXPECT_EQ(saida.Erro, caso.erro);
        // "ERRO: " is 6 characters long, so a prefix with no reason after it fails.
        EXPECT_GT(saida.Erro.size(), 6);
        EXPECT_FALSE(saida.Erro.contains(caso.segredo));
        EXPECT_EQ(saida.cdPedido, "");
        EXPECT_EQ(saida.dsStatus, "");
        EXPECT_EQ(saida.dsLinkDePagamento, "");
        // The order is kept as sent even when no answer comes; the raw answer below is then empty.
        EXPECT_EQ(saida.dsJsonEnvio.toUtf8(), PedidoEmJson(pedido));
        EXPECT_EQ(saida.dsJsonRetorno, caso.retorno);
    }
}

TEST_F(ClienteDoGateway, UmGatewayInalcancavelDaErroComOPedidoGuardado)
{
    net::TransferOptions opcoes;
    // Nothing listens on this port, so the failure comes from connecting and the fixture's server
    // plays no part.
    TPagarMe pagarMe(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(testsupport::closedLoopbackPort())),
                     opcoes);
    pagarMe.SecretKey = chave;
    TCriacaoDoPedido saida;
    EXPECT_FALSE(pagarMe.CriarPedido(pedidoDeVenda(), saida));
    EXPECT_TRUE(saida.Erro.startsWith("ERRO: ")) << saida.Erro.toStdString();
    EXPECT_FALSE(saida.Erro.contains(chave));
    EXPECT_EQ(saida.dsJsonEnvio.toUtf8(), PedidoEmJson(pedidoDeVenda()));
    EXPECT_EQ(saida.dsJsonRetorno, "");

    // Starts with an object so that the nullptr expected below can only come from the failed call.
    std::unique_ptr<TPedidoRetorno> lido = std::make_unique<TPedidoRetorno>();
    QString erro;
    EXPECT_FALSE(pagarMe.ConsultaPedido(QStringLiteral("or_1"), lido, erro));
    EXPECT_EQ(lido, nullptr);
    EXPECT_TRUE(erro.startsWith("ERRO: ")) << erro.toStdString();
}

TEST_F(ClienteDoGateway, ConsultaPedidoLeOPedidoPeloIdCodificado)
{
    gateway.markPaid("or_1", 15050, "2026-03-11T00:16:00Z", "credit_card");
    // The id holds a slash, a question mark and a space on purpose. Sent as it is, "or/2?x y"
    // would be split into a path and a query, so it has to travel as or%2F2%3Fx%20y.
    gateway.storeOrder("or/2?x y", R"({"id":"or/2?x y","status":"pending"})");

    std::unique_ptr<TPedidoRetorno> pedido;
    // An old error text, which a successful call must empty.
    QString erro = QStringLiteral("de antes");
    ASSERT_TRUE(cliente().ConsultaPedido(QStringLiteral("or_1"), pedido, erro)) << erro.toStdString();
    EXPECT_EQ(erro, "");
    ASSERT_NE(pedido, nullptr);
    EXPECT_EQ(pedido->status, "paid");
    ASSERT_EQ(pedido->charges.size(), 1u);
    EXPECT_EQ(pedido->charges[0].amount, 15050);
    EXPECT_EQ(pedido->charges[0].payment_method, "credit_card");

    // The pointer still holds or_1 from the call before, and the new order has to replace it.
    ASSERT_TRUE(cliente().ConsultaPedido(QStringLiteral("or/2?x y"), pedido, erro)) << erro.toStdString();
    EXPECT_EQ(pedido->id, "or/2?x y");

    const auto requisicoes = gateway.requests();
    ASSERT_EQ(requisicoes.size(), 2u);
    EXPECT_EQ(requisicoes[0].method, "GET");
    EXPECT_EQ(requisicoes[0].target, "/core/v5/orders/or_1");
    EXPECT_EQ(requisicoes[1].target, "/core/v5/orders/or%2F2%3Fx%20y");
    EXPECT_EQ(requisicoes[1].headers.find("Accept")->second, "application/json");
}

TEST_F(ClienteDoGateway, UmaConsultaSemSucessoDeixaOPedidoNulo)
{
    // Valid JSON whose charges is a text, so the request succeeds and the reading fails.
    gateway.storeOrder("or_torto", R"({"id":"or_torto","charges":"nenhuma"})");
    struct Caso
    {
        const char *id;
        QString segredo;
        QString erro;
    };
    // The last case asks for the same malformed order with a wrong key: the 401 decides, and the
    // body's format no longer matters.
    const std::vector<Caso> casos = {
        {"or_desconhecido", chave, "ERRO - Response code: 404"},
        {"or_torto", chave, "ERRO: resposta inválida do gateway: \"charges\" não é uma lista"},
        {"or_torto", QStringLiteral("sk_errada"), "ERRO - Response code: 401"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.id);
        // Not null at the start, so the check below proves that a failed query drops the object it
        // was given.
        std::unique_ptr<TPedidoRetorno> pedido = std::make_unique<TPedidoRetorno>();
        QString erro;
        EXPECT_FALSE(cliente(caso.segredo).ConsultaPedido(QString::fromLatin1(caso.id), pedido, erro));
        EXPECT_EQ(pedido, nullptr);
        EXPECT_EQ(erro, caso.erro);
    }
}

TEST_F(ClienteDoGateway, ListaPedidosPedePeloStatus)
{
    // Two orders with different statuses are stored, so a client that did not send the filter
    // would get both back.
    gateway.markPaid("or_1", 100, "2026-03-11T00:16:00Z", "pix");
    gateway.markPaid("or_2", 200, "2026-03-11T00:17:00Z", "pix", "canceled");
    std::unique_ptr<TListaPedidos> pedidos;
    QString erro;
    ASSERT_TRUE(cliente().ListaPedidos(QStringLiteral("paid"), pedidos, erro)) << erro.toStdString();
    ASSERT_EQ(pedidos->data.size(), 1u);
    EXPECT_EQ(pedidos->data[0].id, "or_1");
    EXPECT_EQ(pedidos->paging.total, 1);

    // Unencoded, "a&b" would reach the server as status=a plus a second parameter b. A status that
    // matches no order is still a success, with an empty list.
    EXPECT_TRUE(cliente().ListaPedidos(QStringLiteral("a&b"), pedidos, erro));
    EXPECT_EQ(gateway.requests().back().target, "/core/v5/orders?status=a%26b");
    EXPECT_TRUE(pedidos->data.empty());
}

// Over HTTPS the key goes out only to a peer whose certificate the trusted CA signed for the host asked for.
TEST(ClienteDoGatewaySeguro, SoFalaComUmServidorConfiavel)
{
    // Declared first so that it is destroyed last: the folder is deleted with it, and the
    // certificates made in it are needed by every case.
    QTemporaryDir pasta;
    const auto certificados = testsupport::TestCertificates::create(pasta.path());
    struct Caso
    {
        const char *nome;
        const testsupport::CertificatePair *servido;
        QString confiados;
        bool aceito;
    };
    // Each refused case breaks one condition: the host name, the signer, or the client's list of
    // trusted CAs. The last one serves the same certificate as the accepted case.
    const std::vector<Caso> casos = {
        {"assinado pela CA", &certificados.localhost, certificados.caBundle, true},
        {"para outro nome", &certificados.wrongHost, certificados.caBundle, false},
        {"autoassinado", &certificados.selfSigned, certificados.caBundle, false},
        {"CA fora dos confiados", &certificados.localhost, QString(), false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The certificate is given when the server is built, so each case needs its own server.
        GatewayStandIn gateway(chave.toStdString(), caso.servido);
        net::TransferOptions opcoes;
        opcoes.caBundle = caso.confiados;
        TPagarMe pagarMe(gateway.baseUrl(), opcoes);
        pagarMe.SecretKey = chave;
        TCriacaoDoPedido saida;
        EXPECT_EQ(pagarMe.CriarPedido(pedidoDeVenda(), saida), caso.aceito) << saida.Erro.toStdString();
        // With no request recorded, the connection ended before any HTTP data, so the header with
        // the key never reached the server.
        EXPECT_EQ(gateway.requests().size(), caso.aceito ? 1u : 0u);
        if (!caso.aceito) {
            EXPECT_TRUE(saida.Erro.startsWith("ERRO: ")) << saida.Erro.toStdString();
            EXPECT_FALSE(saida.Erro.contains(chave));
        }
    }
}

} // namespace
