/*
 * Prints the return receipt of the rental held in idLocacao. MontaLocacao must run first: it fills
 * qryRecibo, from which Visualizar both decides whether the rental was returned and feeds the
 * report. btnImprimirClick runs the two in that order and writes the history line after a shown
 * preview.
 */
#include "operations/ufrmImpReciboDevolucao.h"

#include "data/uDM.h"
#include "services/uLocal.h"

TfrmImpReciboDevolucao::TfrmImpReciboDevolucao(QWidget *parent)
    : TfrmImpLocacao(parent), qryRecibo(DM->ADOConnection1)
{
    setWindowTitle("Recibo de Devolução");
}

void TfrmImpReciboDevolucao::FormShow()
{
    TfrmImpLocacao::FormShow();
    // Comes after the base's own show handling and asks for a rental at once.
    btnOutraLocacaoClick();
}

// A branch without a street prints its city blank.
void TfrmImpReciboDevolucao::MontaLocacao()
{
    AbreParaALocacao(qryRecibo,
                     "SELECT L.cdLocacao, L.nmPessoaDevolve AS nmPessoa, L.dtDevolucao, "
                     "I.nmItemTombamento AS nmItem, M.qtMovimento, E.nmRazaoSocial, C.cdContrato, "
                     "EF.nmCidadeUF AS nmCidadeFilial "
                     "FROM dbo.slvLocacao L WITH (NOLOCK) "
                     "INNER JOIN dbo.estMovimento M WITH (NOLOCK) ON M.idMovimento = L.idMovimento "
                     "INNER JOIN dbo.vwItemLocal I WITH (NOLOCK) ON I.idItemLocal = M.idItemLocal "
                     "INNER JOIN dbo.tbgFilial F WITH (NOLOCK) ON F.idFilial = L.idFilial "
                     "INNER JOIN dbo.tbgEmpresa E WITH (NOLOCK) ON E.idEmpresa = F.idEmpresa "
                     "LEFT JOIN dbo.vwEndereco EF WITH (NOLOCK) ON EF.idLogradouro = F.idLogradouro "
                     "INNER JOIN dbo.cntContrato C WITH (NOLOCK) ON C.idContrato = L.idContrato "
                     "WHERE L.idLocacao = :idLocacao");
}

bool TfrmImpReciboDevolucao::Visualizar()
{
    // A null return date marks a rental still out, so no receipt is shown and the caller writes no
    // history.
    if (qryRecibo.field("dtDevolucao").isNull()) {
        Local->MSG_OK("Locação Ainda Não Foi Devolvida.\rRealize a Devolução da Mesma para poder Imprimir o "
                      "Recibo de Devolução",
                      true);
        return false;
    }
    frxRecibo.clearBindings();
    frxRecibo.setDataset("Recibo", qryRecibo.dataset());
    return MostraRelatorio(frxRecibo, "ReciboDevolucao.fr3");
}

void TfrmImpReciboDevolucao::btnImprimirClick()
{
    // 0 means that no rental has been chosen.
    if (idLocacao == 0)
        return;
    MontaLocacao();
    if (Visualizar())
        InserirHistorico("IMPRESSÃO RECIBO DEVOLUÇÃO");
}
