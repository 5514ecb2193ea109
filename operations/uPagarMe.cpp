#include "operations/uPagarMe.h"

#include "platform/net/Error.h"
#include "platform/net/Http.h"
#include "services/uEnderecosConfigurados.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// --- the order, written in the order of its fields

std::string texto(const QString &valor)
{
    return valor.toStdString();
}

Json textos(const QStringList &valores)
{
    Json lista = Json::array();
    for (const QString &valor : valores)
        lista.push_back(texto(valor));
    return lista;
}

template <class T, class Escritor> Json lista(const std::vector<T> &itens, Escritor escrever)
{
    Json saida = Json::array();
    for (const T &item : itens)
        saida.push_back(escrever(item));
    return saida;
}

Json emJson(const TEndereco &e)
{
    return {{"line_1", texto(e.line_1)}, {"line_2", texto(e.line_2)}, {"zip_code", texto(e.zip_code)},
            {"city", texto(e.city)},     {"state", texto(e.state)},   {"country", texto(e.country)}};
}

Json emJson(const TTelefone &t)
{
    return {{"country_code", texto(t.country_code)},
            {"area_code", texto(t.area_code)},
            {"number", texto(t.number)}};
}

Json emJson(const TCliente &c)
{
    return {{"name", texto(c.name)},
            {"type", texto(c.type_)},
            {"email", texto(c.email)},
            {"document", texto(c.document)},
            {"document_type", texto(c.document_type)},
            {"address", emJson(c.address)},
            {"phones",
             {{"home_phone", emJson(c.phones.home_phone)}, {"mobile_phone", emJson(c.phones.mobile_phone)}}}};
}

Json emJson(const TItem &i)
{
    return {{"amount", i.amount},
            {"description", texto(i.description)},
            {"quantity", i.quantity},
            {"code", i.code}};
}

Json emJson(const TCheckout &c)
{
    Json combinacoes = Json::array();
    for (const QStringList &metodos : c.accepted_multi_payment_methods)
        combinacoes.push_back(textos(metodos));
    const Json parcelas = lista(c.credit_card.installments, [](const TInstallment &p) {
        return Json{{"number", p.number}, {"total", p.total}};
    });
    const Json informacoes = lista(c.pix.additional_information, [](const TPIX_additional_information &par) {
        return Json{{"name", texto(par.name)}, {"value", texto(par.value)}};
    });
    return {{"expires_in", c.expires_in},
            {"default_payment_method", texto(c.default_payment_method)},
            {"customer_editable", c.customer_editable},
            {"billing_address", emJson(c.billing_address)},
            {"billing_address_editable", c.billing_address_editable},
            {"skip_checkout_success_page", c.skip_checkout_success_page},
            {"accepted_payment_methods", textos(c.accepted_payment_methods)},
            {"accepted_brands", textos(c.accepted_brands)},
            {"accepted_multi_payment_methods", combinacoes},
            {"success_url", texto(c.success_url)},
            {"credit_card",
             {{"operation_type", texto(c.credit_card.operation_type)},
              {"statement_descriptor", texto(c.credit_card.statement_descriptor)},
              {"installments", parcelas}}},
            {"pix", {{"expires_in", c.pix.expires_in}, {"additional_information", informacoes}}}};
}

Json emJson(const TPagamento &p)
{
    return {{"payment_method", texto(p.payment_method)}, {"checkout", emJson(p.checkout)}};
}

// --- answers, read by member name

[[noreturn]] void respostaInvalida(const std::string &motivo)
{
    throw std::runtime_error("resposta inválida do gateway: " + motivo);
}

Json objetoDe(const QByteArray &json)
{
    Json documento = Json::parse(json.constBegin(), json.constEnd(), nullptr, false);
    if (!documento.is_object())
        respostaInvalida("não é um objeto JSON");
    return documento;
}

const Json *membro(const Json &objeto, const char *chave)
{
    const auto it = objeto.find(chave);
    return it == objeto.end() || it->is_null() ? nullptr : &*it;
}

QString textoDe(const Json &objeto, const char *chave)
{
    const Json *valor = membro(objeto, chave);
    if (!valor)
        return {};
    if (!valor->is_string())
        respostaInvalida(std::string("\"") + chave + "\" não é um texto");
    return QString::fromStdString(valor->get<std::string>());
}

QString textoObrigatorio(const Json &objeto, const char *chave)
{
    if (!membro(objeto, chave))
        respostaInvalida(std::string("falta \"") + chave + "\"");
    return textoDe(objeto, chave);
}

qint64 inteiroDe(const Json &objeto, const char *chave)
{
    const Json *valor = membro(objeto, chave);
    if (!valor)
        return 0;
    if (!valor->is_number_integer())
        respostaInvalida(std::string("\"") + chave + "\" não é um inteiro");
    return valor->get<qint64>();
}

QDateTime dataHoraDe(const Json &objeto, const char *chave)
{
    const QString valor = textoDe(objeto, chave);
    if (valor.isEmpty())
        return {};
    const QDateTime dataHora = QDateTime::fromString(valor, Qt::ISODateWithMs);
    if (!dataHora.isValid())
        respostaInvalida(std::string("\"") + chave + "\" não é uma data: " + valor.toStdString());
    return dataHora.toUTC();
}

template <class Leitor> auto listaDe(const Json &objeto, const char *chave, Leitor ler)
{
    std::vector<decltype(ler(objeto))> itens;
    const Json *valor = membro(objeto, chave);
    if (!valor)
        return itens;
    if (!valor->is_array())
        respostaInvalida(std::string("\"") + chave + "\" não é uma lista");
    for (const Json &item : *valor) {
        if (!item.is_object())
            respostaInvalida(std::string("um item de \"") + chave + "\" não é um objeto");
        itens.push_back(ler(item));
    }
    return itens;
}

TCharge cobrancaDe(const Json &j)
{
    TCharge cobranca;
    cobranca.id = textoDe(j, "id");
    cobranca.amount = inteiroDe(j, "amount");
    cobranca.status = textoDe(j, "status");
    cobranca.payment_method = textoDe(j, "payment_method");
    cobranca.paid_at = dataHoraDe(j, "paid_at");
    cobranca.charges = listaDe(j, "charges", cobrancaDe);
    return cobranca;
}

TPedidoRetorno pedidoDe(const Json &j)
{
    TPedidoRetorno pedido;
    pedido.id = textoDe(j, "id");
    pedido.code = textoDe(j, "code");
    pedido.status = textoDe(j, "status");
    pedido.created_at = dataHoraDe(j, "created_at");
    pedido.updated_at = dataHoraDe(j, "updated_at");
    pedido.charges = listaDe(j, "charges", cobrancaDe);
    return pedido;
}

// The payment address of the first checkout; the order exists at the gateway even when it lacks one.
QString linkDePagamento(const Json &resposta, const QString &cdPedido)
{
    const Json *checkouts = membro(resposta, "checkouts");
    if (checkouts && checkouts->is_array() && !checkouts->empty() && checkouts->front().is_object()) {
        const QString link = textoDe(checkouts->front(), "payment_url");
        if (!link.isEmpty())
            return link;
    }
    respostaInvalida("o pedido " + cdPedido.toStdString() + " veio sem o endereço de pagamento");
}

// How a 422 answer's "errors" member is shown: a text as it is, anything else as compact JSON.
QString textoDosErros(const Json &resposta)
{
    const Json *erros = membro(resposta, "errors");
    if (!erros)
        return {};
    if (erros->is_string())
        return QString::fromStdString(erros->get<std::string>());
    return QString::fromStdString(erros->dump(-1, ' ', false, Json::error_handler_t::replace));
}

// --- transport: a new client for each call, the key as the Basic user sent with the first request

const net::Headers cabecalhosJson{{"Accept", "application/json"}, {"Content-Type", "application/json"}};

constexpr int statusDeSucesso = 200;

net::HttpResponse postar(const net::TransferOptions &opcoes, const QString &chave, const QUrl &url,
                         const QByteArray &corpo)
{
    net::HttpClient cliente(opcoes);
    cliente.setBasicAuth(chave, QString());
    return cliente.post(url, corpo, cabecalhosJson);
}

net::HttpResponse obter(const net::TransferOptions &opcoes, const QString &chave, const QUrl &url)
{
    net::HttpClient cliente(opcoes);
    cliente.setBasicAuth(chave, QString());
    return cliente.get(url, cabecalhosJson);
}

QString erroDeStatus(int status)
{
    return QStringLiteral("ERRO - Response code: %1").arg(status);
}

// A transfer that failed names the gateway's host, in Portuguese; anything else keeps its own text.
QString erroDe(const std::exception &e, const QUrl &url)
{
    if (const auto *rede = dynamic_cast<const net::Error *>(&e))
        return QStringLiteral("ERRO: ") + DescreveFalhaDeRede(*rede, url) + ".";
    return QStringLiteral("ERRO: ") + QString::fromUtf8(e.what());
}

template <class T, class Leitor>
bool consultar(const net::TransferOptions &opcoes, const QString &chave, const QUrl &url, Leitor ler,
               std::unique_ptr<T> &saida, QString &Erro)
{
    saida.reset();
    Erro.clear();
    try {
        const net::HttpResponse resposta = obter(opcoes, chave, url);
        if (resposta.status != statusDeSucesso) {
            Erro = erroDeStatus(resposta.status);
            return false;
        }
        saida = std::make_unique<T>(ler(resposta.body));
        return true;
    } catch (const std::exception &e) {
        Erro = erroDe(e, url);
        return false;
    }
}

} // namespace

QByteArray PedidoEmJson(const TPedido &pedido)
{
    const Json documento{{"closed", pedido.closed},
                         {"customer", emJson(pedido.customer)},
                         {"items", lista(pedido.items, [](const TItem &i) { return emJson(i); })},
                         {"payments", lista(pedido.payments, [](const TPagamento &p) { return emJson(p); })}};
    return QByteArray::fromStdString(documento.dump());
}

TPedidoRetorno PedidoRetornoDeJson(const QByteArray &json)
{
    return pedidoDe(objetoDe(json));
}

TListaPedidos ListaPedidosDeJson(const QByteArray &json)
{
    const Json documento = objetoDe(json);
    TListaPedidos pedidos;
    pedidos.data = listaDe(documento, "data", pedidoDe);
    if (const Json *paginas = membro(documento, "paging")) {
        if (!paginas->is_object())
            respostaInvalida("\"paging\" não é um objeto");
        pedidos.paging.total = static_cast<int>(inteiroDe(*paginas, "total"));
    }
    return pedidos;
}

TPagarMe::TPagarMe(QUrl enderecoBase, net::TransferOptions opcoes)
    : enderecoBase_(std::move(enderecoBase)), opcoes_(std::move(opcoes))
{
}

QUrl TPagarMe::endereco(const QByteArray &caminhoCodificado) const
{
    QByteArray base = enderecoBase_.toEncoded();
    while (base.endsWith('/'))
        base.chop(1);
    return QUrl::fromEncoded(base + caminhoCodificado, QUrl::StrictMode);
}

bool TPagarMe::CriarPedido(const TPedido &Pedido, TCriacaoDoPedido &saida) const
{
    saida = {};
    const QByteArray envio = PedidoEmJson(Pedido);
    saida.dsJsonEnvio = QString::fromUtf8(envio);
    try {
        const net::HttpResponse resposta = postar(opcoes_, SecretKey, endereco("/core/v5/orders"), envio);
        saida.dsJsonRetorno = QString::fromUtf8(resposta.body);
        if (resposta.status == statusDeSucesso) {
            const Json criado = objetoDe(resposta.body);
            const QString cdPedido = textoObrigatorio(criado, "id");
            const QString dsStatus = textoObrigatorio(criado, "status");
            saida.dsLinkDePagamento = linkDePagamento(criado, cdPedido);
            saida.cdPedido = cdPedido;
            saida.dsStatus = dsStatus;
            return true;
        }
        if (resposta.status == 400)
            saida.Erro = textoObrigatorio(objetoDe(resposta.body), "message");
        else if (resposta.status == 422) {
            const Json recusa = objetoDe(resposta.body);
            saida.Erro = textoObrigatorio(recusa, "message") + "\r\rErro: \r" + textoDosErros(recusa);
        } else
            saida.Erro = erroDeStatus(resposta.status);
    } catch (const std::exception &e) {
        saida.Erro = erroDe(e, enderecoBase_);
    }
    return false;
}

bool TPagarMe::ConsultaPedido(const QString &idPedidoPagarMe, std::unique_ptr<TPedidoRetorno> &Pedido,
                              QString &Erro) const
{
    const QUrl url = endereco("/core/v5/orders/" + QUrl::toPercentEncoding(idPedidoPagarMe));
    return consultar(opcoes_, SecretKey, url, PedidoRetornoDeJson, Pedido, Erro);
}

bool TPagarMe::ListaPedidos(const QString &Status, std::unique_ptr<TListaPedidos> &Pedidos,
                            QString &Erro) const
{
    const QUrl url = endereco("/core/v5/orders?status=" + QUrl::toPercentEncoding(Status));
    return consultar(opcoes_, SecretKey, url, ListaPedidosDeJson, Pedidos, Erro);
}
