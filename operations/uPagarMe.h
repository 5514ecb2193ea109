#pragma once

#include "platform/net/Transfer.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <vector>

// The payment gateway's records and its client. Every field of the order goes out under its own name as the
// JSON key, except TCliente::type_, sent as "type"; empty texts are sent as "" and empty lists as [].

struct TEndereco
{
    QString line_1;
    QString line_2;
    QString zip_code; // digits only
    QString city;
    QString state;   // abbreviation
    QString country; // country code
};

struct TTelefone
{
    QString country_code;
    QString area_code;
    QString number;
};

struct TTelefones
{
    TTelefone home_phone;
    TTelefone mobile_phone;
};

struct TCliente
{
    QString name;
    QString type_; // "individual" or "company"
    QString email;
    QString document;      // CPF or CNPJ, digits only
    QString document_type; // "CPF" or "CNPJ"
    TEndereco address;
    TTelefones phones;
};

struct TItem
{
    qint64 amount = 0; // cents
    QString description;
    int quantity = 0;
    int code = 0; // the seller's item code
};

struct TInstallment
{
    int number = 0;
    qint64 total = 0; // cents
};

struct TCreditCard
{
    QString operation_type;
    QString statement_descriptor;
    std::vector<TInstallment> installments;
};

struct TPIX_additional_information
{
    QString name;
    QString value;
};

struct TPix
{
    int expires_in = 0;
    std::vector<TPIX_additional_information> additional_information;
};

struct TCheckout
{
    int expires_in = 0;
    QString default_payment_method;
    bool customer_editable = false;
    TEndereco billing_address;
    bool billing_address_editable = false;
    bool skip_checkout_success_page = false;
    QStringList accepted_payment_methods;
    QStringList accepted_brands;
    std::vector<QStringList> accepted_multi_payment_methods;
    QString success_url;
    TCreditCard credit_card;
    TPix pix;
};

struct TPagamento
{
    QString payment_method; // "checkout" for a hosted checkout
    TCheckout checkout;
};

struct TPedido
{
    bool closed = false;
    TCliente customer;
    std::vector<TItem> items;
    std::vector<TPagamento> payments;
};

// Answers, read by member name: absent members keep their defaults, unknown ones are ignored. Dates are UTC.
struct TCharge
{
    QString id;
    qint64 amount = 0; // cents
    QString status;
    QString payment_method;
    QDateTime paid_at;
    std::vector<TCharge> charges;
};

struct TPedidoRetorno
{
    QString id;
    QString code;
    QString status;
    QDateTime created_at;
    QDateTime updated_at;
    std::vector<TCharge> charges;
};

struct TPaginas
{
    int total = 0;
};

struct TListaPedidos
{
    std::vector<TPedidoRetorno> data;
    TPaginas paging;
};

// The order as sent. Throws std::exception when it cannot be written.
QByteArray PedidoEmJson(const TPedido &pedido);
// Throws std::exception for an answer that is not a JSON object of the expected shape.
TPedidoRetorno PedidoRetornoDeJson(const QByteArray &json);
TListaPedidos ListaPedidosDeJson(const QByteArray &json);

// What CriarPedido reports; every text is empty until the call fills it.
struct TCriacaoDoPedido
{
    QString Erro;
    QString cdPedido;
    QString dsStatus;
    QString dsJsonEnvio;
    QString dsJsonRetorno; // the answer as received, empty when none came
    QString dsLinkDePagamento;
};

// The gateway's client. Each call opens its own connection, blocks until the answer or the failure, and
// reports through its result and texts; it shows nothing and throws nothing but a failure to write the order.
// The caller sets SecretKey (sent as the Basic user with an empty password) from the production key of the
// secrets, the base address from the deployment settings and the network options of the services object.
// The peer's certificate and host name are always verified.
class TPagarMe
{
public:
    explicit TPagarMe(QUrl enderecoBase, net::TransferOptions opcoes = {});

    QString SecretKey;
    QString PublicKey; // kept for the caller, never sent

    bool CriarPedido(const TPedido &Pedido, TCriacaoDoPedido &saida) const;
    // On a false result Pedido is null and Erro says why.
    bool ConsultaPedido(const QString &idPedidoPagarMe, std::unique_ptr<TPedidoRetorno> &Pedido,
                        QString &Erro) const;
    bool ListaPedidos(const QString &Status, std::unique_ptr<TListaPedidos> &Pedidos, QString &Erro) const;

private:
    QUrl endereco(const QByteArray &caminhoCodificado) const;

    QUrl enderecoBase_;
    net::TransferOptions opcoes_;
};
