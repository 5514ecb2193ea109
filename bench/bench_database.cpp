// Building the whole database/ in memory, and copying a built one as each test does.

#include "db/Connection.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"

#include <benchmark/benchmark.h>

namespace {

void buildInMemory(benchmark::State &state)
{
    for (auto _ : state) {
        db::Connection connection;
        db::sqlite::openEmbedded(connection);
        db::sqlite::loadDatabase(connection, SOLVENA_DATABASE_DIR);
    }
}
BENCHMARK(buildInMemory)->Unit(benchmark::kMillisecond);

void copyTemplate(benchmark::State &state)
{
    db::Connection source;
    db::sqlite::openEmbedded(source);
    db::sqlite::loadDatabase(source, SOLVENA_DATABASE_DIR);
    for (auto _ : state) {
        db::Connection copy;
        db::sqlite::openCopy(copy, source);
    }
}
BENCHMARK(copyTemplate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
