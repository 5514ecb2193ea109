/*
 * Supplies the rental search to TfrmLocalizaPorTitular: the SELECT, the number column and the
 * not-found message go to the base constructor, and MontaColunas sizes the grid after a search.
 */
#include "operations/ufrmLocalizaLocacao.h"

#include "operations/uLocalizadores.h"

namespace {

// Ends in a space and without WHERE, because the base appends the condition and the order. P must
// stay the person's alias, since the name search compares P.nmPessoa.
const char kSelecao[] =
    "Select L.idLocacao, L.cdLocacao As Locacao, P.nmPessoa As Titular, C.cdContrato As Contrato, "
    "L.dtLocacao As [Data da Locaçao], LG.nmLogradouro As [Endereço], C.nnEnderecoReside As N, "
    "C.dsComplementoReside As Complemento, C.dsPontoRefReside As [Ponto Ref.], B.nmBairro As Bairro, "
    "CI.nmCidade As Cidade, E.sgEstado As Estado "
    "From slvLocacao L With (NoLock) "
    "Inner Join cntContrato C With (NoLock) On C.idContrato = L.idContrato "
    "Inner Join tbgLogradouro LG With (NoLock) On LG.idLogradouro = C.idLogradouroReside "
    "Inner Join tbgBairro B With (NoLock) On B.idBairro = LG.idBairro "
    "Inner Join tbgCidade CI With (NoLock) On CI.idCidade = B.idCidade "
    "Inner Join tbgEstado E With (NoLock) On E.idEstado = CI.idEstado "
    "Inner Join tbgPessoa P With (NoLock) On P.idPessoa = C.idPessoa ";

} // namespace

TfrmLocalizaLocacao::TfrmLocalizaLocacao(QWidget *parent)
    : TfrmLocalizaPorTitular("&Digite o nome do Titular ou o n° da Locacao e pressione ENTER",
                             {kSelecao, "L.cdLocacao", "Nenhuma Locacao foi localizada!"}, parent)
{
    setWindowTitle("Localizar Locação");
    setFixedSize(860, 420);
}

void TfrmLocalizaLocacao::MontaColunas()
{
    // Eleven widths for the eleven selected columns after idLocacao, in SELECT order.
    localizadores::MontaColunas(dbg, "idLocacao", {50, 200, 50, 80, 50, 50, 200, 50, 130, 130, 130});
}
