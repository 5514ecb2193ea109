// ORDER BY over 10,000 rows: the T-SQL collations against SQLite's BINARY.

#include "db/tsql/Runtime.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>

namespace {

// Fills an in-memory table with 10,000 names, many accented, and times reading it back sorted
// under four collations. The runtime is registered on the connection before any statement naming
// its collations is prepared. One static Database serves all the runs, so each collation sorts the
// same rows.
const char *const kNames[] = {"José",   "Maria",     "João",  "Ana",   "Conceição", "Antônio",  "Francisco",
                              "Márcia", "Sebastião", "Luíza", "Paulo", "Carlos",    "Raimunda", "Pedro"};
const char *const kSurnames[] = {"da Silva", "Santos",  "Oliveira", "Souza", "Rodrigues", "Ferreira",
                                 "Alves",    "Pereira", "Lima",     "Gomes", "Araújo",    "Magalhães"};

struct Database
{
    sqlite3 *db = nullptr;
    // Handed to registerRuntime, and destroyed only after the destructor's body has closed the
    // connection.
    db::tsql::Clock clock;

    Database()
    {
        sqlite3_open(":memory:", &db);
        db::tsql::registerRuntime(db, clock);
        sqlite3_exec(db, "CREATE TABLE pessoa (id INTEGER PRIMARY KEY, nome TEXT)", nullptr, nullptr,
                     nullptr);
        // One transaction spares a commit for each insert.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO pessoa (nome) VALUES (?)", -1, &insert, nullptr);
        // The fixed seed repeats the same number sequence on every run.
        std::mt19937 random(7);
        for (int i = 0; i < 10000; ++i) {
            const QByteArray name = QString("%1 %2 %3")
                                        .arg(QString::fromUtf8(kNames[random() % std::size(kNames)]),
                                             QString::fromUtf8(kSurnames[random() % std::size(kSurnames)]))
                                        .arg(random() % 1000)
                                        .toUtf8();
            // SQLite must copy the text, because name dies at the end of each pass.
            sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~Database() { sqlite3_close(db); }
};

void orderBy(benchmark::State &state, const char *collation)
{
    static Database database;
    // A collation name cannot be a bound parameter, so it is spliced into the text. The column has
    // no index, so every execution sorts all the rows.
    const QByteArray sql = QByteArray("SELECT id, nome FROM pessoa ORDER BY nome COLLATE ") + collation;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(database.db, sql.constData(), -1, &statement, nullptr);
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++rows;
        // Puts the statement back to its start, so the next round sorts again.
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(statement);
}

} // namespace

BENCHMARK_CAPTURE(orderBy, Binary, "BINARY")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(orderBy, TsqlCi, "TSQL_CI")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(orderBy, TsqlCiAi, "TSQL_CI_AI")->Unit(benchmark::kMillisecond);
// SQLite's NOCASE folds ASCII letters only: 'É' and 'é' stay different.
BENCHMARK_CAPTURE(orderBy, Nocase, "NOCASE")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
