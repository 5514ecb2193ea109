#include "operations/ufrmImpContratoLocacao.h"

#include "data/uDM.h"
#include "services/uLocal.h"

#include <QPushButton>

namespace {

// An address as the contract prints it: street, " Nº " and the number (two blanks when there is none),
// " , ", city, " - ", state.
QString endereco(const char *rua, const char *numero)
{
    return QString("%1.nmLogradouro + ' Nº ' + ISNULL(%2, '  ') + ' , ' + %1.nmCidade + ' - ' + %1.sgEstado")
        .arg(rua, numero);
}

} // namespace

TfrmImpContratoLocacao::TfrmImpContratoLocacao(QWidget *parent)
    : TfrmImpLocacao(parent), qryLocacao(DM->ADOConnection1)
{
    setWindowTitle("Impressão de Contrato de Locação");
}

void TfrmImpContratoLocacao::FormShow()
{
    TfrmImpLocacao::FormShow();
    if (idLocacao == 0)
        btnOutraLocacaoClick();
}

// A branch without a street prints its address blank; every other part the rental lacks leaves no row.
void TfrmImpContratoLocacao::MontaLocacao()
{
    AbreParaALocacao(
        qryLocacao,
        "SELECT L.idLocacao, L.cdLocacao, C.cdContrato, CONVERT(VARCHAR(10), L.dtLocacao, 103) AS dtLocacao, "
        "CONVERT(VARCHAR(10), L.dtValidade, 103) AS dtValidade, "
        "CONVERT(VARCHAR(10), L.dtPrevisaoDevolucao, 103) AS dtPrevisaoDevolucao, S.nmPessoa AS Solicitante, "
        "L.cpfSolicitante, L.rgSolicitante, L.cdTelefoneSolicitante, " +
            endereco("ES", "L.nnEnderecoTitular") +
            " AS Endereco, T.nmPessoa AS Titular, CONVERT(VARCHAR(10), A.dtNovaAdesao, 103) AS dtAdesao, "
            "ER.nmCidade + ' - ' + ER.sgEstado AS nmCidade, I.nmItem, M.qtMovimento, L.Bonificacao, "
            "E.nmRazaoSocial, F.cdCNPJ, dbo.fnServicosContrato(C.idContrato) AS dsServicos, " +
            endereco("EF", "F.nnEndereco") +
            " AS EnderecoFilial "
            "FROM dbo.slvLocacao L "
            "INNER JOIN dbo.cntContrato C ON C.idContrato = L.idContrato "
            "INNER JOIN dbo.estMovimento M ON M.idMovimento = L.idMovimento "
            "INNER JOIN dbo.vwItemLocal I ON I.idItemLocal = M.idItemLocal "
            "INNER JOIN dbo.vwContratoAdesao A ON A.idContrato = C.idContrato "
            "INNER JOIN dbo.vwEndereco ES ON ES.idLogradouro = L.idLogradouroSolicitante "
            "INNER JOIN dbo.vwEndereco ER ON ER.idLogradouro = C.idLogradouroReside "
            "INNER JOIN dbo.tbgPessoa S ON S.idPessoa = L.idPessoaSolicitante "
            "INNER JOIN dbo.tbgPessoa T ON T.idPessoa = C.idPessoa "
            "INNER JOIN dbo.tbgFilial F ON F.idFilial = L.idFilial "
            "LEFT JOIN dbo.vwEndereco EF ON EF.idLogradouro = F.idLogradouro "
            "INNER JOIN dbo.tbgEmpresa E ON E.idEmpresa = F.idEmpresa "
            "WHERE L.idLocacao = :idLocacao");
}

bool TfrmImpContratoLocacao::Visualizar()
{
    frxContrato.clearBindings();
    frxContrato.setDataset("Contrato", qryLocacao.dataset());
    return MostraRelatorio(frxContrato, "ContratoLocacao.fr3");
}

void TfrmImpContratoLocacao::btnImprimirClick()
{
    if (idLocacao == 0) {
        Local->MSG_OK("Informe uma Locação para Imprimir o Contrato!", true);
        btnOutraLocacao->setFocus();
        return;
    }
    MontaLocacao();
    if (Visualizar())
        InserirHistorico("IMPRESSÃO DE CONTRATO");
}
