/*
 * Files and follows up requests to exclude a rental or a sale, with one set of functions for both
 * kinds. The target passed in supplies the names that complete the SQL and the messages shown.
 * Filing passes two counts and the reason prompt before a transaction runs the caller's procedure;
 * following up checks the latest request and opens its dialog once there is an answer. No state is
 * kept between calls.
 */
#include "operations/uSolicitacaoDeExclusao.h"

#include "data/uDM.h"
#include "db/Transaction.h"
#include "operations/ufrmExibeSolicitacao.h"
#include "services/uLocal.h"

namespace solicitacaoDeExclusao {

const Alvo kLocacao{"idLocacao",
                    "slvFaturaLocacao",
                    true,
                    "Já Existe uma Solicitação Pendente Para a Locação Selecionada!",
                    "Já Existe Faturas Pagas Para esta Locação. Para solicitação de Exclusão, Deve se "
                    "solicitar o Estorno da Fatura e fazer a solicitação de Exclusão!",
                    "Não Existe uma Solicitação Pendente Para a Locação Selecionada!"};
const Alvo kVenda{"idVenda",
                  "slvFaturaVenda",
                  false,
                  "Já Existe uma Solicitação Pendente Para a Venda Selecionada!",
                  "Já Existe Faturas Pagas Para esta Venda. para solicitação de Exclusão, Deve se "
                  "solicitar o Estorno da Fatura e fazer a solicitação de Exclusão!",
                  "Não Existe uma Solicitação Pendente Para a Venda Selecionada!"};

namespace {

// The table and column names are fixed ones of the target, never typed.
int conta(const QString &sql, int id)
{
    return int(Local->Volte(sql, "Qtd", 0, {{"id", id}}).toInt());
}

// A request is pending while its dtAtendida is null, the same test the attendance list applies.
int Pendentes(const Alvo &alvo, int id)
{
    return conta(
        QString("SELECT COUNT(*) AS Qtd FROM dbo.slvSolicitacao WHERE %1 = :id AND dtAtendida IS NULL")
            .arg(alvo.coluna),
        id);
}

// Invoices flagged as excluded are left out, so one that was paid and later excluded doesn't block
// a request.
int FaturasPagas(const Alvo &alvo, int id)
{
    return conta(QString("SELECT COUNT(*) AS Qtd FROM dbo.cntFatura F "
                         "INNER JOIN dbo.%1 FL ON FL.idFatura = F.idFatura "
                         "WHERE FL.%2 = :id AND F.dtPago IS NOT NULL AND F.flExcluida = 0")
                     .arg(alvo.tabelaDeFaturas, alvo.coluna),
                 id);
}

} // namespace

void Prepara(db::StoredProc &procedimento)
{
    // Solicita sets the input parameters but not these two, so the procedure needs this call
    // before it is handed over.
    procedimento.declare("@idSolicitacao", db::ParamDirection::InOut, db::Type::Integer);
    procedimento.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

bool Solicita(db::StoredProc &procedimento, const Alvo &alvo, int id, const std::function<void()> &tambem)
{
    if (Pendentes(alvo, id) > 0) {
        Local->MSG_OK(alvo.jaPendente, true);
        return false;
    }
    if (FaturasPagas(alvo, id) > 0) {
        Local->MSG_OK(alvo.comFaturasPagas, true);
        return false;
    }
    QString motivo;
    if (!Local->InputBox("Incluir Solicitação de Exclusão", "Digite o Motivo da Solicitação:", motivo))
        return false;
    // Trimmed only for the test: a reason made of blanks is refused, while an accepted one is
    // stored as typed.
    if (motivo.trimmed().isEmpty()) {
        Local->MSG_OK("O motivo da Solicitação é Obrigatória!", true);
        return false;
    }
    {
        // Opened after the prompt, so no transaction is held while the user types. An exception
        // from the procedure or from `tambem` skips both the commit and the success message.
        db::Transaction transacao(DM->ADOConnection1);
        procedimento.setParam("@idUsuarioSolicita", Local->idUsuario);
        procedimento.setParam("@dtSolicitacao", Local->DataServidor());
        procedimento.setParam("@dsMotivo", motivo);
        // One key is filled and the other is sent null: for sale 70, @idLocacao is null and
        // @idVenda is 70. The attendance lists tell the kinds apart by which key is not null.
        procedimento.setParam("@idLocacao", alvo.locacao ? db::Value(id) : db::Value());
        procedimento.setParam("@idVenda", alvo.locacao ? db::Value() : db::Value(id));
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

void Acompanha(QWidget *dono, const Alvo &alvo, int id)
{
    // Counted first so that a record without requests gets its own message; the query below would
    // give empty text for it too, which reads as pending.
    if (conta(QString("SELECT COUNT(*) AS Qtd FROM dbo.slvSolicitacao WHERE %1 = :id").arg(alvo.coluna),
              id) == 0) {
        Local->MSG_OK(alvo.semSolicitacao, true);
        return;
    }
    // The highest idSolicitacao wins, so a new request filed after a refusal is the one that
    // counts.
    const QString resposta =
        Local
            ->Volte(QString("SELECT TOP 1 ISNULL(dsAtendimento, '') AS dsAtendimento FROM dbo.slvSolicitacao "
                            "WHERE %1 = :id ORDER BY idSolicitacao DESC")
                        .arg(alvo.coluna),
                    "dsAtendimento", QString(), {{"id", id}})
            .toString();
    if (resposta.trimmed().isEmpty()) {
        Local->MSG_OK("Solicitação Ainda Pendente!", false);
        return;
    }
    TfrmExibeSolicitacao exibe(dono);
    exibe.id = id;
    exibe.Locacao = alvo.locacao;
    exibe.setModal(true);
    Local->Interface().executaModal(exibe);
}

} // namespace solicitacaoDeExclusao
