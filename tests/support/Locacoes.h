#pragma once

// Row builders for rentals: stock places, asset-tagged items at places, rentals with their movement,
// and rental invoices, on top of the demo data (its branches, contracts and users).

#include "db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace testsupport {

int addPlace(db::Connection &connection, const QString &nmLocal, int idFilial);
// A rentable asset-tagged item.
int addItem(db::Connection &connection, const QString &nmItem, const QString &cdTombamento,
            double vlLocacao = 39.90);
// The item at a place with its current quantity; gives idItemLocal.
int addItemAtPlace(db::Connection &connection, int idItem, int idLocal, int qtAtual = 1);

struct NewRental
{
    int idContrato = 0;
    int idItemLocal = 0;
    int idPessoaSolicitante = 0;
    int idFilial = 0;
    QDate dtLocacao = QDate(2025, 3, 1);
    int meses = 1;
    QDate dtDevolucao = {}; // invalid: open
    int qtdRenovacoes = -1; // -1: Null
    double vlCobrado = 39.90;
};
// The rental with the next number, its out movement, and the stock at 0 while it is open.
int addRental(db::Connection &connection, const NewRental &rental);
// A rental invoice linked to the rental; an invalid dtPago leaves it open.
int addRentalInvoice(db::Connection &connection, int idLocacao, QDate dtVencimento, QDateTime dtPago = {},
                     double vlPago = 0, bool flExcluida = false);

// The history lines of the rental of that number, oldest first.
QStringList rentalHistory(db::Connection &connection, int cdLocacao);

struct NewSale
{
    int idContrato = 0; // 0: a private sale, without a contract
    int idPessoaCompra = 0;
    int idFilial = 0;
    int idLogradouro = 0; // 0: no street
    QDate dtVenda = QDate(2025, 3, 1);
    double vlCobrado = 149.70;
};
// The sale with the next number (no stock movement); gives idVenda.
int addSale(db::Connection &connection, const NewSale &sale);
// An open sale invoice linked to the sale.
int addSaleInvoice(db::Connection &connection, int idVenda, QDate dtVencimento, const QString &vlFatura);

} // namespace testsupport
