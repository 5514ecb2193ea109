#include "registers/ufrmBairrosSemelhantes.h"

namespace {

TextosSemelhantes textos()
{
    return {"Bairros Semelhantes",
            "lsvBairros",
            {{"Bairro", 150}, {"Cidade", 150}, {"Estado", 150}, {"UF", 30}},
            "Foram encontrados Bairros semelhantes:",
            "Usar um bairro da lista",
            "(O bairro que você estava cadastrando será descartado)",
            "Usar o bairro cadastrado",
            "(O bairro que você estava cadastrando será salvo e utilizado)",
            "Selecione um bairro na lista."};
}

} // namespace

TfrmBairrosSemelhantes::TfrmBairrosSemelhantes() : TfrmSemelhantes(textos(), PalavrasIgnoradasDeLugar()) {}

QString TfrmBairrosSemelhantes::Consulta(const QString &tabelaDeTermos)
{
    qryPrincipal.setParam("nmCidade", nmCidade);
    qryPrincipal.setParam("nmEstado", nmEstado);
    qryPrincipal.setParam("sgEstado", sgEstado);
    return "SELECT DISTINCT E.idBairro, E.nmBairro, E.nmCidade, E.nmEstado, E.sgEstado, E1.Tamanho "
           "FROM dbo.vwEndereco E, " +
           tabelaDeTermos +
           " WHERE E.nmCidade = :nmCidade AND E.nmEstado = :nmEstado AND E.sgEstado = :sgEstado"
           " AND E.idBairro <> :idIgnorado"
           " AND E.nmBairro COLLATE Latin1_General_CI_AI LIKE '%' + E1.Nome + '%'"
           " ORDER BY E1.Tamanho DESC, E.nmBairro";
}
