#include "registers/ufrmCidadesSemelhantes.h"

namespace {

TextosSemelhantes textos()
{
    return {"Cidades Semelhantes",
            "lsvCidades",
            {{"Cidade", 200}, {"Estado", 150}, {"UF", 30}},
            "Foram encontradas Cidades semelhantes:",
            "Usar uma cidade da lista",
            "(A cidade que você estava cadastrando será descartada)",
            "Usar a cidade cadastrada",
            "(A cidade que você estava cadastrando será salvo e utilizada)",
            "Selecione uma cidade na lista."};
}

} // namespace

TfrmCidadesSemelhantes::TfrmCidadesSemelhantes() : TfrmSemelhantes(textos(), PalavrasIgnoradasDeLugar()) {}

QString TfrmCidadesSemelhantes::Consulta(const QString &tabelaDeTermos)
{
    qryPrincipal.setParam("nmEstado", nmEstado);
    qryPrincipal.setParam("sgEstado", sgEstado);
    return "SELECT DISTINCT C.idCidade, C.nmCidade, E.nmEstado, E.sgEstado, E1.Tamanho "
           "FROM dbo.tbgCidade C, dbo.tbgEstado E, " +
           tabelaDeTermos +
           " WHERE C.idEstado = E.idEstado AND E.nmEstado = :nmEstado AND E.sgEstado = :sgEstado"
           " AND C.idCidade <> :idIgnorado"
           " AND C.nmCidade COLLATE Latin1_General_CI_AI LIKE '%' + E1.Nome + '%'"
           " ORDER BY E1.Tamanho DESC, C.nmCidade";
}
