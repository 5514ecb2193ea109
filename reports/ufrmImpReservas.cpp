/*
 * Sets up the shared period-and-branch report form for reservations. descricaoDasReservas packs
 * the labels, the template name, the date and branch columns and two SELECTs into one record, and
 * the constructor does nothing but hand it to TfrmImpPorDataEFilial.
 */
#include "reports/ufrmImpReservas.h"

namespace {

// Both SELECTs end in this text, so detail and summary start from the same rows. The joins are
// inner: a reservation without a matching contract, branch, item place or person appears in
// neither.
const char *const kTabelas = "FROM slvReserva R WITH (NOLOCK) "
                             "INNER JOIN cntContrato C WITH (NOLOCK) ON R.idContrato = C.idContrato "
                             "INNER JOIN tbgFilial F WITH (NOLOCK) ON R.idFilial = F.idFilial "
                             "INNER JOIN vwItemLocal I WITH (NOLOCK) ON R.idItemLocal = I.idItemLocal "
                             "INNER JOIN tbgPessoa P WITH (NOLOCK) ON P.idPessoa = R.idPessoaReserva";

TDescricaoPorDataEFilial descricaoDasReservas()
{
    // Designated initialisers must keep the order in which the record declares its fields. In the
    // report SQL an idTipoReserva of 1 gives 'Venda', and any other value, NULL included, gives
    // 'Locação'.
    return {.Titulo = "Relatório de Reservas",
            .RotuloPeriodo = "Reservas de:",
            .DiaLidoDoServidor = false,
            .FiliaisAdmNaAbertura = true,
            .FocoInicial = "lsvFilial",
            .RotuloTipo = "Tipo",
            .SqlDosTipos = {},
            .TiposFixos = {"Locação", "Venda"},
            .ColunaDoTipo = {},
            .Modelo = "Reservas.fr3",
            .PrefixoDoTipo = "Tipo de Reserva: ",
            .VariavelRegional = false,
            .ColunaDaData = "R.dtReserva",
            .ColunaDaFilial = "R.idFilial",
            .SelectRelatorio =
                QString("SELECT R.cdReserva, R.cdStatus, C.cdContrato, P.nmPessoa, F.nmFilial, "
                        "R.qtItem, %1, R.dtReserva, CONVERT(varchar(10), R.dtAvisada, 103) AS "
                        "dtAvisada, R.dsTelefone, "
                        "CASE WHEN R.idTipoReserva = 1 THEN 'Venda' ELSE 'Locação' END AS Tipo %2")
                    .arg(kItemDoLocal, kTabelas),
            .FimRelatorio = " ORDER BY F.nmFilial, R.dtReserva",
            .SelectResumo = QString("SELECT %1, SUM(R.qtItem) AS qtItem %2").arg(kItemDoLocal, kTabelas),
            .FimResumo = kResumoPorItem};
}

} // namespace

TfrmImpReserva::TfrmImpReserva(QWidget *parent) : TfrmImpPorDataEFilial(descricaoDasReservas(), parent) {}
