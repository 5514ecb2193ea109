#pragma once

#include "forms/base/ufrmCad.h"

#include <QString>

namespace db {
class Query;
}

// The rental list the rental and return registers search: each rental with its contract, holder,
// requester, user of the item, movement and item, and the register's own columns (ColunasExtras, each
// with its leading comma). No row until a search; the record alone (ChaveID) while it is included,
// altered or reloaded (PreencherCampos); otherwise the rows the criterion finds: 0 the rental's number,
// 1 the contract's number (text that is no number finds nothing), 2 the holder's, 3 the requester's
// name or 4 the item's name, starting with the text.
void MontaListaDeLocacoes(db::Query &QRY, TOperacao Op, bool PreencherCampos, int ChaveID, int Criterio,
                          const QString &Digitado, const QString &ColunasExtras);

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
