#pragma once

// The numbers the benchmarks grow the demo data with.

#include "db/Connection.h"

namespace bench {

// A table bnDigito of the ten digits (d), for the derived tables below and for cross joins.
inline void criaDigitos(db::Connection &c)
{
    c.execute("CREATE TABLE bnDigito (d INT NOT NULL)");
    c.execute("INSERT INTO bnDigito (d) VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)");
}

// 0 to 9999 as n, from bnDigito.
inline const char *const kAte10000 =
    "(SELECT A.d + 10 * B.d + 100 * C.d + 1000 * D.d AS n "
    "FROM bnDigito A CROSS JOIN bnDigito B CROSS JOIN bnDigito C CROSS JOIN bnDigito D) N";
// 0 to 99999 as n, from bnDigito.
inline const char *const kAte100000 =
    "(SELECT A.d + 10 * B.d + 100 * C.d + 1000 * D.d + 10000 * E.d AS n FROM bnDigito A "
    "CROSS JOIN bnDigito B CROSS JOIN bnDigito C CROSS JOIN bnDigito D CROSS JOIN bnDigito E) N";

// 0 to 9999 as n, from four digit tables of its own.
inline const char *const kNumeros =
    "(SELECT A.d + 10 * B.d + 100 * C.d + 1000 * D.d AS n FROM "
    "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL "
    "SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) A, "
    "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL "
    "SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) B, "
    "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL "
    "SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) C, "
    "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL "
    "SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) D) N";

} // namespace bench
