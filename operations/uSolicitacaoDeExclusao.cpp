#include "operations/uSolicitacaoDeExclusao.h"

#include "data/uDM.h"
#include "db/Transaction.h"
#include "operations/ufrmExibeSolicitacao.h"
#include "services/uLocal.h"

namespace solicitacaoDeExclusao {

namespace {

// The key column of the request and of the invoice link: a fixed name, never typed.
QString coluna(bool locacao)
{
    return locacao ? "idLocacao" : "idVenda";
}

int conta(const QString &sql, int id)
{
    return int(Local->Volte(sql, "Qtd", 0, {{"id", id}}).toInt());
}

} // namespace

void Prepara(db::StoredProc &procedimento)
{
    procedimento.declare("@idSolicitacao", db::ParamDirection::InOut, db::Type::Integer);
    procedimento.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

int Pendentes(int id, bool locacao)
{
    return conta(
        QString("SELECT COUNT(*) AS Qtd FROM dbo.slvSolicitacao WHERE %1 = :id AND dtAtendida IS NULL")
            .arg(coluna(locacao)),
        id);
}

int FaturasPagas(int id, bool locacao)
{
    return conta(QString("SELECT COUNT(*) AS Qtd FROM dbo.cntFatura F "
                         "INNER JOIN dbo.%1 FL ON FL.idFatura = F.idFatura "
                         "WHERE FL.%2 = :id AND F.dtPago IS NOT NULL AND F.flExcluida = 0")
                     .arg(locacao ? "slvFaturaLocacao" : "slvFaturaVenda", coluna(locacao)),
                 id);
}

bool Solicita(db::StoredProc &procedimento, int id, bool locacao, const std::function<void()> &tambem)
{
    QString motivo;
    if (!Local->InputBox("Incluir Solicitação de Exclusão", "Digite o Motivo da Solicitação:", motivo))
        return false;
    if (motivo.trimmed().isEmpty()) {
        Local->MSG_OK("O motivo da Solicitação é Obrigatória!", true);
        return false;
    }
    {
        db::Transaction transacao(DM->ADOConnection1);
        procedimento.setParam("@idUsuarioSolicita", Local->idUsuario);
        procedimento.setParam("@dtSolicitacao", Local->DataServidor());
        procedimento.setParam("@dsMotivo", motivo);
        procedimento.setParam("@idLocacao", locacao ? db::Value(id) : db::Value());
        procedimento.setParam("@idVenda", locacao ? db::Value() : db::Value(id));
        procedimento.execute();
        if (tambem)
            tambem();
        transacao.commit();
    }
    Local->MSG_OK("Solicitação Cadastrada com Sucesso!\rNo Aguardo do Gerente Rudavozadoz para Deferir ou "
                  "Indeferir!\rCaso não seja Aceita a Exclusão. O Motivo da Rejeição pode ser visto no menu "
                  "'Acompanhemento de Exclusão' no Botão Solicitação",
                  false);
    return true;
}

void Acompanha(QWidget *dono, int id, bool locacao, const QString &semSolicitacao)
{
    if (conta(QString("SELECT COUNT(*) AS Qtd FROM dbo.slvSolicitacao WHERE %1 = :id").arg(coluna(locacao)),
              id) == 0) {
        Local->MSG_OK(semSolicitacao, true);
        return;
    }
    const QString resposta =
        Local
            ->Volte(QString("SELECT TOP 1 ISNULL(dsAtendimento, '') AS dsAtendimento FROM dbo.slvSolicitacao "
                            "WHERE %1 = :id ORDER BY idSolicitacao DESC")
                        .arg(coluna(locacao)),
                    "dsAtendimento", QString(), {{"id", id}})
            .toString();
    if (resposta.trimmed().isEmpty()) {
        Local->MSG_OK("Solicitação Ainda Pendente!", false);
        return;
    }
    TfrmExibeSolicitacao exibe(dono);
    exibe.id = id;
    exibe.Locacao = locacao;
    exibe.setModal(true);
    Local->Interface().executaModal(exibe);
}

} // namespace solicitacaoDeExclusao
