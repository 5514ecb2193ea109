/*
 * Supplies the sale search to TfrmLocalizaPorTitular and lays out its grid with formatted columns.
 * The base appends WHERE and ORDER BY to kConsulta, so that text must end in a space and keep P as
 * the buyer's alias. The contract is left joined there, so a sale without one is still found.
 */
#include "operations/ufrmLocalizaVenda.h"

#include "controls/uDBGrid.h"
#include "services/uGeral.h"

namespace {

// A sale with its buyer and address; a sale whose street is not registered down to its state is not
// listed.
const char kConsulta[] =
    "SELECT V.idVenda, V.cdVenda AS 'Venda', P.nmPessoa AS 'Titular', C.cdContrato AS 'Contrato', "
    "V.dtVenda AS 'Data da Venda', V.vlTotal AS 'Valor da Venda', V.qtParcelas AS 'QTD de Parcelas', "
    "L.nmLogradouro AS 'Endereço', V.nnEndereco AS 'N', V.dsComplemento AS 'Complemento', "
    "V.dsPontoRef AS 'Ponto Ref', B.nmBairro AS 'Bairro', CI.nmCidade AS 'Cidade', E.sgEstado AS 'Estado' "
    "FROM dbo.slvVenda V WITH (NOLOCK) "
    "LEFT OUTER JOIN dbo.cntContrato C WITH (NOLOCK) ON C.idContrato = V.idContrato "
    "INNER JOIN dbo.tbgLogradouro L WITH (NOLOCK) ON L.idLogradouro = V.idLogradouro "
    "INNER JOIN dbo.tbgBairro B WITH (NOLOCK) ON B.idBairro = L.idBairro "
    "INNER JOIN dbo.tbgCidade CI WITH (NOLOCK) ON CI.idCidade = B.idCidade "
    "INNER JOIN dbo.tbgEstado E WITH (NOLOCK) ON E.idEstado = CI.idEstado "
    "INNER JOIN dbo.tbgPessoa P WITH (NOLOCK) ON P.idPessoa = V.idPessoaCompra ";

} // namespace

TfrmLocalizaVenda::TfrmLocalizaVenda(QWidget *parent)
    : TfrmLocalizaPorTitular("&Digite o nome do Titular ou o n° da Venda e pressione ENTER",
                             {kConsulta, "V.cdVenda", "Nenhuma Venda foi localizada!"}, parent)
{
    setWindowTitle("Localizar Venda");
    setSizeGripEnabled(true);
    resize(900, 420);
}

void TfrmLocalizaVenda::MontaColunas()
{
    // Each campo must equal an alias in kConsulta, as it serves as both field name and heading.
    // idVenda is not in the table: it stays in qry for the caller, without a column in the grid.
    static const struct
    {
        const char *campo;
        int largura;
        TFormatoColunaDbGrid formato;
    } kColunas[] = {
        {"Venda", 60, TSemFormato},
        {"Titular", 220, TSemFormato},
        {"Contrato", 70, TSemFormato},
        {"Data da Venda", 100, TDateColumn},
        {"Valor da Venda", 100, TFloatColumn},
        {"QTD de Parcelas", 110, TSemFormato},
        {"Endereço", 200, TSemFormato},
        {"N", 40, TSemFormato},
        {"Complemento", 150, TSemFormato},
        {"Ponto Ref", 150, TSemFormato},
        {"Bairro", 130, TSemFormato},
        {"Cidade", 130, TSemFormato},
        {"Estado", 50, TSemFormato},
    };
    // Runs after each search; without clearing, a second search would add the thirteen columns
    // again and show twenty-six.
    dbg->modelo()->limpaColunas();
    for (const auto &coluna : kColunas)
        TGeral::AdicionaColuna(coluna.campo, coluna.campo, coluna.largura, dbg, coluna.formato);
}
