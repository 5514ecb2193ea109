#pragma once

#include "db/StoredProc.h"

#include <QString>

#include <functional>

class QWidget;

// Exclusion requests of a rental or a sale: filing one for a manager to attend, and following it up.
namespace solicitacaoDeExclusao {

// The record a request is filed for: where its requests and invoices are kept, and the messages that
// name it.
struct Alvo
{
    // The key column of the request and of the invoice link.
    const char *coluna;
    const char *tabelaDeFaturas;
    // As the request dialog takes it.
    bool locacao;
    QString jaPendente;
    QString comFaturasPagas;
    QString semSolicitacao;
};
extern const Alvo kLocacao;
extern const Alvo kVenda;

// Declares the request procedure's output parameters.
void Prepara(db::StoredProc &procedimento);

// Files a request for the record: refused while one waits for an answer or while an invoice of it is
// paid, then asks the reason (cancelling does nothing, an empty one is refused); `tambem` runs in the
// same transaction. True once filed.
bool Solicita(db::StoredProc &procedimento, const Alvo &alvo, int id,
              const std::function<void()> &tambem = {});

// Shows the answer of the record's latest request.
void Acompanha(QWidget *dono, const Alvo &alvo, int id);

} // namespace solicitacaoDeExclusao
