#include "operations/uPedidoDaVenda.h"

#include "services/uGeral.h"

#include <QtMath>

namespace {

QString campo(const db::Cursor &qry, const char *nome)
{
    return qry.field(nome).toString().trimmed();
}

TEndereco endereco(const TCompradorDaVenda &comprador)
{
    return {comprador.numero + ", " + comprador.logradouro + ", " + comprador.bairro,
            comprador.complemento,
            TGeral::RetornaNumeros(comprador.cep),
            comprador.cidade,
            comprador.estado,
            "BR"};
}

// The WhatsApp number, eleven digits: the area code and the nine of the number.
TTelefone telefone(const TCompradorDaVenda &comprador)
{
    const QString digitos = TGeral::RetornaNumeros(comprador.foneSMS);
    return {"55", digitos.left(2), digitos.mid(2, 9)};
}

TPagamento checkout(qint64 centavos, const TEndereco &cobranca)
{
    TPagamento pagamento;
    pagamento.payment_method = "checkout";
    TCheckout &c = pagamento.checkout;
    c.expires_in = 60;
    c.default_payment_method = "credit_card";
    c.customer_editable = true;
    c.billing_address = cobranca;
    c.billing_address_editable = true;
    c.skip_checkout_success_page = false;
    c.accepted_payment_methods = {"credit_card", "pix"};
    c.accepted_brands = {"Visa", "Mastercard", "American Express", "Elo", "Hipercard"};
    c.success_url = "";
    c.credit_card.operation_type = "auth_and_capture";
    c.credit_card.statement_descriptor = "Descricao";
    // Each instalment option totals the invoice once.
    for (int parcelas = 1; parcelas <= 3; ++parcelas)
        c.credit_card.installments.push_back({parcelas, centavos});
    c.pix.expires_in = 3600;
    return pagamento;
}

} // namespace

TCompradorDaVenda TCompradorDaVenda::DaLinha(const db::Cursor &qry)
{
    TCompradorDaVenda c;
    c.nome = campo(qry, "Comprador");
    c.pessoaFisica = qry.field("flPessoaFisicaComprador").toBool();
    c.email = campo(qry, "dsEmailSolicitante");
    c.cpf = campo(qry, "cpfSolicitante");
    c.foneSMS = campo(qry, "cdFoneSMS");
    c.numero = campo(qry, "nnEndereco");
    c.logradouro = campo(qry, "nmLogradouro");
    c.bairro = campo(qry, "nmBairro");
    c.complemento = campo(qry, "dsComplemento");
    c.cep = campo(qry, "cdCEP");
    c.cidade = campo(qry, "nmCidade");
    c.estado = campo(qry, "sgEstado");
    return c;
}

QString RecusaDoComprador(const TCompradorDaVenda &c)
{
    const QString cpf = TGeral::RetornaNumeros(c.cpf);
    if (cpf.isEmpty())
        return "O CPF do comprador é obrigatório!";
    if (!TGeral::ValidaCPF(cpf))
        return "O CPF do comprador informado é inválido.";
    if (TGeral::RetornaNumeros(c.foneSMS).size() != 11)
        return "Informe o Nº de Whatsapp do comprador no format (DDD) + número com 9 dígitos.";
    if (c.logradouro.isEmpty())
        return "Informe o logradouro do endereço do comprador.";
    if (c.numero.isEmpty())
        return "Informe o número do endereço do comprador.";
    if (c.email.isEmpty())
        return "Informe o E-mail do comprador.";
    if (!TGeral::ValidaEmail(c.email))
        return "Informe um E-mail válido do comprador.";
    if (c.bairro.isEmpty())
        return "Informe o bairro do endereço do comprador.";
    if (TGeral::RetornaNumeros(c.cep).size() != 8)
        return "Informe o CEP do endereço do comprador.";
    if (c.cidade.isEmpty())
        return "Informe a cidade do endereço do comprador.";
    if (c.estado.isEmpty())
        return "Informe o estado do endereço do comprador.";
    return {};
}

TPedido PedidoDaFatura(const TCompradorDaVenda &comprador, const QString &descricaoDoItem, int codigoDoItem,
                       double vlFatura)
{
    const qint64 centavos = qRound64(vlFatura * 100);
    TPedido pedido;
    pedido.closed = true;
    TCliente &cliente = pedido.customer;
    cliente.name = comprador.nome;
    cliente.type_ = comprador.pessoaFisica ? "individual" : "company";
    cliente.email = comprador.email;
    cliente.document = TGeral::RetornaNumeros(comprador.cpf);
    cliente.document_type = comprador.pessoaFisica ? "CPF" : "CNPJ";
    cliente.address = endereco(comprador);
    cliente.phones.home_phone = telefone(comprador);
    cliente.phones.mobile_phone = cliente.phones.home_phone;
    // The amount is a unit price at the gateway: one unit of the invoice's value, whatever the quantity sold,
    // so that the item agrees with the instalment totals.
    pedido.items.push_back({centavos, descricaoDoItem, 1, codigoDoItem});
    pedido.payments.push_back(checkout(centavos, cliente.address));
    return pedido;
}
