#pragma once

// The demo database grown by tagged rental items over 30 branches.

#include "bench/Numeros.h"
#include "db/Connection.h"

#include <QString>

namespace bench {

// 27 more branches "FILIAL BN n", alternately of the regions of FILIAL CENTRO and FILIAL SÃO CRISTÓVÃO,
// each with its stock place, and `itens` (at most 10,000) tagged items "BL-n" spread over the places, none
// in stock. Needs criaDigitos.
inline void acrescentaItensEmFiliais(db::Connection &c, int itens)
{
    const QString numeros = kAte10000;
    c.execute("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, idFilialAdministrativa) "
              "SELECT 'FILIAL BN ' + CAST(N.n AS VARCHAR(2)), F.idEmpresa, F.idRegional, "
              "F.idFilialAdministrativa FROM " +
              numeros +
              " INNER JOIN tbgFilial F ON F.nmFilial = CASE WHEN N.n % 2 = 0 THEN 'FILIAL CENTRO' "
              "ELSE 'FILIAL SÃO CRISTÓVÃO' END WHERE N.n < 27");
    c.execute("INSERT INTO estLocal (nmLocal, idFilial) SELECT 'ALMOXARIFADO', F.idFilial FROM tbgFilial F "
              "WHERE F.nmFilial LIKE 'FILIAL BN %'");
    c.execute("INSERT INTO estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao, flDesativado, "
              "idTipoItem, idGrupo) SELECT 'CADEIRA ' + CAST(n % 12 AS VARCHAR(2)), 'BL-' + "
              "CAST(n AS VARCHAR(5)), 1, 1, 39.90, 0, 4, 27 FROM " +
              numeros + " WHERE n < " + QString::number(itens));
    c.execute("INSERT INTO estItemLocal (idItem, idLocal, qtAtual) "
              "SELECT I.idItem, L.idLocal, 0 FROM estItem I "
              "INNER JOIN (SELECT idLocal, ROW_NUMBER() OVER (ORDER BY idLocal) - 1 AS nnLocal FROM "
              "estLocal) L "
              "ON L.nnLocal = CAST(SUBSTRING(I.cdTombamento, 4, 5) AS INT) % 30 "
              "WHERE I.cdTombamento LIKE 'BL-%'");
}

} // namespace bench
