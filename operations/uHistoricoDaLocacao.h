#pragma once

#include "db/StoredProc.h"

#include <QString>

// The rental's history as the rental, return and print forms write and show it.
namespace historicoDaLocacao {

// SPIslvHistorico with its outputs declared.
void Prepara(db::StoredProc &SPIHistorico);
// Appends the line to the rental's history for the logged-in user.
void Insere(db::StoredProc &SPIHistorico, const db::Value &idLocacao, const QString &Mensagem);
// The history viewer of the rental, modal.
void Mostra(int idLocacao, const QString &cdLocacao);

} // namespace historicoDaLocacao
