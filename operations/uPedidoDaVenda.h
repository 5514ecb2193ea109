#pragma once

#include "db/Cursor.h"
#include "operations/uPagarMe.h"

#include <QString>

// The buyer of a saved sale as its payment link sends it, read from the sale register's list row.
struct TCompradorDaVenda
{
    QString nome;
    bool pessoaFisica = true;
    QString email;
    QString cpf; // as typed
    QString foneSMS;
    QString numero;
    QString logradouro;
    QString bairro;
    QString complemento;
    QString cep;
    QString cidade;
    QString estado;

    static TCompradorDaVenda DaLinha(const db::Cursor &qry);
};

// The message of the first buyer check that fails, in the order the clerk fixes them; empty when all pass.
QString RecusaDoComprador(const TCompradorDaVenda &comprador);

// The gateway order of one invoice of the sale: a closed order of one item of the invoice's value, paid on
// the gateway's checkout by card in one to three instalments of that total, or by PIX.
TPedido PedidoDaFatura(const TCompradorDaVenda &comprador, const QString &descricaoDoItem, int codigoDoItem,
                       double vlFatura);
