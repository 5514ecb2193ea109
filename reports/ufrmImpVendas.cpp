#include "reports/ufrmImpVendas.h"

namespace {

const char *const kTabelas = "FROM slvVenda V WITH (NOLOCK) "
                             "INNER JOIN tbgFilial F WITH (NOLOCK) ON V.idFilial = F.idFilial "
                             "INNER JOIN estMovimento M WITH (NOLOCK) ON V.idMovimento = M.idMovimento "
                             "INNER JOIN vwItemLocal I WITH (NOLOCK) ON M.idItemLocal = I.idItemLocal "
                             "INNER JOIN tbgPessoa P WITH (NOLOCK) ON P.idPessoa = V.idPessoaCompra";

TDescricaoPorDataEFilial descricaoDasVendas()
{
    return {
        .Titulo = "Relatório de Vendas",
        .RotuloPeriodo = "Vendas de:",
        .DiaLidoDoServidor = true,
        .FiliaisAdmNaAbertura = false,
        .FocoInicial = "cbbRegional",
        .RotuloTipo = "Tipo De Venda",
        .SqlDosTipos = "SELECT idTipoVenda, nmTipoVenda FROM slvTipoVenda WITH (NOLOCK) ORDER BY nmTipoVenda",
        .TiposFixos = {},
        .ColunaDoTipo = "V.idTipoVenda",
        .Modelo = "Vendas.fr3",
        .PrefixoDoTipo = "Tipo de Venda: ",
        .VariavelRegional = true,
        .ColunaDaData = "V.dtVenda",
        .ColunaDaFilial = "V.idFilial",
        .SelectRelatorio =
            QString("SELECT V.cdVenda, V.dtVenda, %1, M.qtMovimento, P.nmPessoa, F.nmFilial, TP.nmTipoVenda "
                    "%2 INNER JOIN slvTipoVenda TP WITH (NOLOCK) ON V.idTipoVenda = TP.idTipoVenda")
                .arg(kItemDoLocal, kTabelas),
        .FimRelatorio = " ORDER BY F.nmFilial, V.dtVenda",
        .SelectResumo =
            QString("SELECT %1, SUM(M.qtMovimento) AS qtMovimento %2").arg(kItemDoLocal, kTabelas),
        .FimResumo = kResumoPorItem};
}

} // namespace

TfrmImpVendas::TfrmImpVendas(QWidget *parent) : TfrmImpPorDataEFilial(descricaoDasVendas(), parent) {}
