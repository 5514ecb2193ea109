#include "registers/ufrmLogradourosSemelhantes.h"

namespace {

TextosSemelhantes textos()
{
    return {"Logradouros Semelhantes",
            "lsvLogradouros",
            {{"Logradouro", 200}, {"Bairro", 150}, {"Cidade", 150}, {"Estado", 150}, {"UF", 30}},
            "Foram encontrados Logradouros semelhantes:",
            "Usar um logradouro da lista",
            "(O logradouro que você estava cadastrando será descartado)",
            "Usar o logradouro cadastrado",
            "(O logradouro que você estava cadastrando será salvo e utilizado)",
            "Selecione um logradouro na lista."};
}

} // namespace

TfrmLogradourosSemelhantes::TfrmLogradourosSemelhantes()
    : TfrmSemelhantes(textos(), PalavrasIgnoradasDeLogradouro())
{
}

QString TfrmLogradourosSemelhantes::Consulta(const QString &tabelaDeTermos)
{
    qryPrincipal.setParam("nmBairro", nmBairro);
    qryPrincipal.setParam("nmCidade", nmCidade);
    qryPrincipal.setParam("nmEstado", nmEstado);
    qryPrincipal.setParam("sgEstado", sgEstado);
    return "SELECT DISTINCT E.nmLogradouro, E.idLogradouro, E.nmBairro, E.nmCidade, E.nmEstado, E.sgEstado, "
           "E1.Tamanho FROM dbo.vwEndereco E, " +
           tabelaDeTermos +
           " WHERE E.nmBairro = :nmBairro AND E.nmCidade = :nmCidade AND E.nmEstado = :nmEstado"
           " AND E.sgEstado = :sgEstado AND E.idLogradouro <> :idIgnorado"
           " AND E.nmLogradouro COLLATE Latin1_General_CI_AI LIKE '%' + E1.Nome + '%'"
           " ORDER BY E1.Tamanho DESC, E.nmLogradouro";
}
