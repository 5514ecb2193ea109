// A list query as forms write it in T-SQL, run through the translator and its cache, against the same
// query written by hand for SQLite on the same data. Compare the pairs of the same row count, e.g.
//   solvena_bench_db --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
//                    --benchmark_report_aggregates_only=true

#include "db/Connection.h"
#include "db/Transaction.h"
#include "db/sqlite/SqliteBackend.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kRows = 10000;

// On a shared machine the fastest repetition is the steadiest figure to compare.
double fastest(const std::vector<double> &times)
{
    return *std::min_element(times.begin(), times.end());
}

struct ListFixture
{
    db::Connection connection;
    db::sqlite::SqliteBackend *engine = nullptr;

    ListFixture()
    {
        db::sqlite::open(connection);
        engine = static_cast<db::sqlite::SqliteBackend *>(connection.backend());
        connection.execute("CREATE TABLE tbItem (id int NOT NULL PRIMARY KEY, nome varchar(60) NOT NULL, "
                           "preco decimal(10,2) NULL, dtCadastro datetime NULL, flAtivo bit NOT NULL)");
        db::Transaction transaction(connection);
        for (int id = 1; id <= kRows; ++id) {
            connection.execute("INSERT INTO tbItem (id, nome, preco, dtCadastro, flAtivo) "
                               "VALUES (:id, :nome, :preco, :data, :ativo)",
                               {{"id", id},
                                {"nome", QString("Cadeira de rodas %1").arg(id)},
                                {"preco", db::Decimal(id * 137, 2)},
                                {"data", QDateTime(QDate(2024, 1, 1).addDays(id % 365), QTime(9, 30))},
                                {"ativo", true}});
        }
        transaction.commit();
    }
};

ListFixture &fixture()
{
    static ListFixture instance;
    return instance;
}

const char *const translated = "SELECT i.id, i.nome, i.preco, i.dtCadastro FROM dbo.tbItem i WITH (NOLOCK) "
                               "WHERE i.flAtivo = 1 AND i.id <= :ultimo ORDER BY i.id";
const char *const handWritten = "SELECT i.id, i.nome, i.preco, i.dtCadastro FROM tbItem i "
                                "WHERE i.flAtivo = 1 AND i.id <= :ultimo ORDER BY i.id";

void TranslatedList(benchmark::State &state)
{
    ListFixture &data = fixture();
    const db::Params params{{"ultimo", qint64(state.range(0))}};
    for (auto _ : state) {
        db::Dataset rows = data.connection.query(translated, params);
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TranslatedList)->Arg(20)->Arg(kRows)->ComputeStatistics("min", fastest);

void HandWrittenList(benchmark::State &state)
{
    ListFixture &data = fixture();
    const db::Params params{{"ultimo", qint64(state.range(0))}};
    for (auto _ : state) {
        db::StatementResult rows = data.engine->runSqlite(handWritten, params);
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(HandWrittenList)->Arg(20)->Arg(kRows)->ComputeStatistics("min", fastest);

// The bare C API reading the same cells, to show what the typed datasets cost.
void BareSqliteList(benchmark::State &state)
{
    ListFixture &data = fixture();
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(data.engine->handle(), handWritten, -1, &statement, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int64(statement, 1, state.range(0));
        std::vector<std::vector<db::Value>> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            rows.push_back(
                {sqlite3_column_int64(statement, 0),
                 QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))),
                 sqlite3_column_double(statement, 2),
                 QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3)))});
        }
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(statement);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BareSqliteList)->Arg(20)->Arg(kRows)->ComputeStatistics("min", fastest);

} // namespace

BENCHMARK_MAIN();
