#pragma once

#include "db/StoredProc.h"

#include <QString>

#include <functional>

class QWidget;

// Exclusion requests of a rental or a sale: filing one for a manager to attend, and following it up.
namespace solicitacaoDeExclusao {

// Declares the request procedure's output parameters.
void Prepara(db::StoredProc &procedimento);

// The requests of the rental (locacao) or the sale still waiting for an answer.
int Pendentes(int id, bool locacao);
// The paid invoices, not deleted, of the rental (locacao) or the sale.
int FaturasPagas(int id, bool locacao);

// Asks the reason and files the request of the rental (locacao) or the sale; `tambem` runs in the same
// transaction. Cancelling the box does nothing, an empty reason is refused; true once filed.
bool Solicita(db::StoredProc &procedimento, int id, bool locacao, const std::function<void()> &tambem = {});

// Shows the answer of the latest request of the rental (locacao) or the sale; `semSolicitacao` is the
// message when it has none.
void Acompanha(QWidget *dono, int id, bool locacao, const QString &semSolicitacao);

} // namespace solicitacaoDeExclusao
