#pragma once

#include "operations/uImpressaoVendaLocacao.h"

#include <QList>

class QTreeWidget;

// The prints the rental and sale registers start from their "Imprimir" menu.
namespace impressoesDoBalcao {

// The keys (data of column 0) of the ticked rows of an invoice list that show a payment date (column 3),
// in list order: a receipt is only for paid invoices.
QList<int> FaturasPagasMarcadas(const QTreeWidget *Lista);
// The booklet of the rental or sale Chave (idTipo TfrmImpVendaLocacao::kTipoLocacao or kTipoVenda), every
// open invoice, its form hidden and freed; true when its preview was shown.
bool ImprimeCarne(int idTipo, int Chave);
// The receipt of the invoices of a rental or sale (idTipo as above), its form hidden and freed; true when
// its preview was shown.
bool ImprimeRecibo(int idTipo, const QList<int> &Faturas);
// The receipt of the list's ticked paid invoices; with none, says so and prints nothing.
bool ImprimeReciboDasMarcadas(int idTipo, const QTreeWidget *Lista);

} // namespace impressoesDoBalcao
