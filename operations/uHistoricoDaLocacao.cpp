/*
 * Writes lines to a rental's history through a stored procedure that the caller owns and may
 * reuse, and opens that history in a modal viewer. Prepara declares the two in-out parameters;
 * Insere sets the inputs and executes, without reading anything back.
 */
#include "operations/uHistoricoDaLocacao.h"

#include "registers/ufrmHistorico.h"
#include "services/uLocal.h"

#include <QLabel>

namespace historicoDaLocacao {

void Prepara(db::StoredProc &SPIHistorico)
{
    SPIHistorico.declare("@idHistorico", db::ParamDirection::InOut, db::Type::Integer);
    SPIHistorico.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

void Insere(db::StoredProc &SPIHistorico, const db::Value &idLocacao, const QString &Mensagem)
{
    SPIHistorico.setParam("@idUsuario", Local->idUsuario);
    SPIHistorico.setParam("@idLocacao", idLocacao);
    // The sale key is passed as null, so the line belongs to the rental alone.
    SPIHistorico.setParam("@idVenda", db::Value());
    SPIHistorico.setParam("@dsHistorico", Mensagem);
    SPIHistorico.execute();
}

void Mostra(int idLocacao, const QString &cdLocacao)
{
    TfrmHistorico historico;
    historico.idTipo = 0;
    historico.idChave = idLocacao;
    historico.Panel1->setText("Locação Nº " + cdLocacao);
    historico.setModal(true);
    Local->Interface().executaModal(historico);
}

} // namespace historicoDaLocacao
