// A stored procedure's call through the interpreter against the same statements run one by one by the
// program, on the embedded database in memory. Compare the two, e.g.
//   solvena_bench_procedure --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
//                           --benchmark_report_aggregates_only=true

#include "db/Connection.h"
#include "db/sqlite/Embedded.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// On a shared machine the fastest repetition is the steadiest figure to compare.
double fastest(const std::vector<double> &times)
{
    return *std::min_element(times.begin(), times.end());
}

struct ProcedureFixture
{
    db::Connection connection;

    ProcedureFixture()
    {
        db::sqlite::openEmbedded(connection);
        connection.run("CREATE TABLE dbo.tbItem (id INT NOT NULL PRIMARY KEY, nome VARCHAR(60) NOT NULL, "
                       "contador INT NOT NULL)");
        for (int id = 1; id <= 100; ++id)
            connection.run("INSERT INTO tbItem (id, nome, contador) VALUES (:id, :nome, 0)",
                           {{"id", id}, {"nome", QString("Item %1").arg(id)}});
        // As the procedures of database/ are written: a refusal, then the write in a transaction.
        connection.run("CREATE PROCEDURE dbo.SPUtbItem @id INT = NULL, @Retorno INT = NULL OUTPUT AS\n"
                       "BEGIN\n"
                       "    SET NOCOUNT ON;\n"
                       "    SET @Retorno = -1;\n"
                       "    IF NOT EXISTS (SELECT 1 FROM dbo.tbItem WHERE id = @id)\n"
                       "        RETURN @Retorno;\n"
                       "    BEGIN TRY\n"
                       "        BEGIN TRAN;\n"
                       "        UPDATE dbo.tbItem SET contador = contador + 1 WHERE id = @id;\n"
                       "        COMMIT TRAN;\n"
                       "        SET @Retorno = 1;\n"
                       "    END TRY\n"
                       "    BEGIN CATCH\n"
                       "        IF @@TRANCOUNT > 0\n"
                       "            ROLLBACK TRAN;\n"
                       "        SET @Retorno = -1;\n"
                       "        THROW;\n"
                       "    END CATCH\n"
                       "    RETURN @Retorno;\n"
                       "END");
    }
};

ProcedureFixture &fixture()
{
    static ProcedureFixture instance;
    return instance;
}

void ProcedureCall(benchmark::State &state)
{
    ProcedureFixture &data = fixture();
    int id = 0;
    for (auto _ : state) {
        db::Params params{{"@id", id++ % 100 + 1}};
        params.declare("@Retorno", db::ParamDirection::Out);
        data.connection.call("SPUtbItem", params);
        benchmark::DoNotOptimize(params);
    }
}
BENCHMARK(ProcedureCall)->ComputeStatistics("min", fastest);

void SameStatementsDirectly(benchmark::State &state)
{
    ProcedureFixture &data = fixture();
    int id = 0;
    for (auto _ : state) {
        const db::Params params{{"id", id++ % 100 + 1}};
        const db::Dataset exists = data.connection.query(
            "SELECT CASE WHEN EXISTS (SELECT 1 FROM dbo.tbItem WHERE id = :id) THEN 1 ELSE 0 END AS n",
            params);
        if (exists.value(0, 0).toInt() == 1) {
            data.connection.begin();
            data.connection.execute("UPDATE dbo.tbItem SET contador = contador + 1 WHERE id = :id", params);
            data.connection.commit();
        }
        benchmark::DoNotOptimize(exists);
    }
}
BENCHMARK(SameStatementsDirectly)->ComputeStatistics("min", fastest);

// A procedure of `count` parameters called with every one named: the call's cost should grow with the
// number of arguments, not with its square.
void ManyNamedArguments(benchmark::State &state)
{
    const int count = int(state.range(0));
    db::Connection connection;
    db::sqlite::openEmbedded(connection);
    QString declared;
    for (int i = 0; i < count; ++i)
        declared += QString("@p%1 INT = NULL, ").arg(i);
    connection.run(QString("CREATE PROCEDURE dbo.SPMuitos %1@Retorno INT = NULL OUTPUT AS "
                           "BEGIN SET @Retorno = @p0 + @p%2 END")
                       .arg(declared)
                       .arg(count - 1));
    for (auto _ : state) {
        db::Params params;
        for (int i = 0; i < count; ++i)
            params.set(QString("@p%1").arg(i), i);
        params.declare("@Retorno", db::ParamDirection::Out);
        connection.call("SPMuitos", params);
        if (params.value("@Retorno").toInt() != count - 1)
            state.SkipWithError("wrong @Retorno");
    }
    state.SetComplexityN(count);
}
BENCHMARK(ManyNamedArguments)->Arg(100)->Arg(2100)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
