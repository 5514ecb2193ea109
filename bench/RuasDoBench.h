#pragma once

// The streets of the list benchmarks: cities, neighbourhoods and streets added to the demo database, written
// straight into SQLite; and the process's memory as benchmark counters.

#include "db/sqlite/SqliteBackend.h"

#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>

namespace bench {

// `cidades` more cities, `bairrosPorCidade` neighbourhoods each and `ruas` streets, 37% of them named
// "RUA ..." and one in fifty without a neighbourhood.
inline void insereRuas(db::sqlite::SqliteBackend &banco, int cidades, int bairrosPorCidade, int ruas)
{
    auto ultimo = [&](const QString &sql) {
        return banco.runSqlite(sql, {}).resultSets[0].value(0, 0).toInt();
    };
    const qint64 cidade = ultimo("SELECT MAX(idCidade) FROM tbgCidade");
    const qint64 bairro = ultimo("SELECT MAX(idBairro) FROM tbgBairro");
    const int bairros = bairrosPorCidade * cidades;
    const QString sequencia = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ";
    banco.runSqlite("BEGIN", {});
    banco.runSqlite(sequencia.arg(cidades) +
                        "INSERT INTO tbgCidade (nmCidade, idEstado, flHomologado) "
                        "SELECT printf('CIDADE %05d', (i * 7919) % 100003), 1 + i % 27, 1 FROM n",
                    {});
    banco.runSqlite(
        sequencia.arg(bairros) +
            QString("INSERT INTO tbgBairro (nmBairro, idCidade, flHomologado) "
                    "SELECT printf('BAIRRO %05d', (i * 104729) % 100003), %1 + 1 + i % %2, 1 FROM n")
                .arg(cidade)
                .arg(cidades),
        {});
    banco.runSqlite(sequencia.arg(ruas) +
                        QString("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro, flHomologado) "
                                "SELECT CASE WHEN i % 100 < 37 THEN 'RUA ' WHEN i % 100 < 70 THEN 'AVENIDA ' "
                                "ELSE 'TRAVESSA ' END || printf('%07d', (i * 15485863) % 1000003), "
                                "printf('%05d-%03d', i % 100000, i % 1000), "
                                "CASE WHEN i % 50 = 0 THEN NULL ELSE %1 + 1 + i % %2 END, 1 FROM n")
                            .arg(bairro)
                            .arg(bairros),
                    {});
    banco.runSqlite("COMMIT", {});
    banco.runSqlite("ANALYZE", {});
}

// The process's resident memory now and at its peak, in MiB.
inline double memoriaMiB(const char *campo)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : status.readAll().split('\n')) {
        if (linha.startsWith(campo))
            return linha.mid(int(qstrlen(campo))).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

inline void contadoresDeMemoria(benchmark::State &state)
{
    state.counters["rss_MiB"] = memoriaMiB("VmRSS:");
    state.counters["peak_MiB"] = memoriaMiB("VmHWM:");
}

} // namespace bench
