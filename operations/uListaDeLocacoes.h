#pragma once

#include <QString>

class TfrmCad_SP;

// The rental list the rental and return registers search (see balcao::MontaLista): each rental with its
// contract, holder, requester, user of the item, movement and item, and the register's own columns
// (ColunasExtras, each with its leading comma). The criteria: the rental's number, the contract's number,
// the holder's, the requester's or the item's name.
void MontaListaDeLocacoes(TfrmCad_SP &Form, bool PreencherCampos, const QString &ColunasExtras);

class QDateTime;
class QTreeWidget;
class QTreeWidgetItem;
namespace db {
class Dataset;
}

// One invoice of a rental's list, from a row with cdReferencia, vlFatura, dtVencimento, dtPago, vlPago
// and nmLogin: reference, value, due date, payment, amount paid and the settling login; red while it is
// unpaid and due before Agora (a missing due date counts as the earliest).
QTreeWidgetItem *AdicionaFaturaDaLocacao(QTreeWidget *Lista, const db::Dataset &Faturas, int Linha,
                                         const QDateTime &Agora);
