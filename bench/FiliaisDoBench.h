#pragma once

// The demo database's three branches grown to 30, all of them seen by the demo administrator.

#include "db/Connection.h"

#include <QString>

inline void acrescentaFiliais(db::Connection &c, const QString &numeros)
{
    c.execute("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, idFilialAdministrativa) "
              "SELECT 'FILIAL BENCH ' + CAST(N.n AS VARCHAR(3)), F.idEmpresa, F.idRegional, "
              "F.idFilialAdministrativa FROM " +
              numeros + " CROSS JOIN tbgFilial F WHERE F.nmFilial = 'FILIAL CENTRO' AND N.n < 27");
    c.execute("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) SELECT U.idPessoa, F.idFilial "
              "FROM tbgFilial F CROSS JOIN segUsuario U WHERE U.nmLogin = 'admin' AND NOT EXISTS "
              "(SELECT 1 FROM segVisibilidadeFilial V WHERE V.idUsuario = U.idPessoa AND V.idFilial = "
              "F.idFilial)");
}
