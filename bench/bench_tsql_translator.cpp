#include "db/tsql/Parser.h"
#include "db/tsql/Translator.h"

#include <benchmark/benchmark.h>

namespace {

// A list query of the size and kind the registers send: joins with hints, three-part names, CASE, functions,
// string +, LIKE with parameters, a correlated TOP subquery, ORDER BY. About 2 KB.
QString listQuery()
{
    QString sql = QStringLiteral(
        "SELECT TOP 20 C.cdContrato AS Codigo, P.nmPessoa AS Pessoa, 'Comissão Atual(%)' = "
        "ISNULL(V.pcComissao, 0), "
        "CONVERT(VARCHAR(10), C.dtAdesao, 103) AS [Data de Adesão], "
        "E.nmLogradouro + ISNULL(' Nº ' + CAST(C.nnEndereco AS VARCHAR), '  ') + ' - ' + E.nmBairro AS "
        "Endereco, "
        "CASE C.flAtivo WHEN 0 THEN 'Não' WHEN 1 THEN 'Sim' END AS Ativo, "
        "CASE WHEN C.dtCancelamento IS NULL THEN 'EM ABERTO' ELSE 'CONCLUÍDA' END AS Situacao, "
        "DATEDIFF(MONTH, C.dtAdesao, GETDATE()) AS Meses, FORMAT(C.vlMensal, 'C', 'pt-br') AS Mensalidade, "
        "(SELECT TOP 1 F.dtVencimento FROM cntFatura F WITH (NOLOCK) WHERE F.cdContrato = C.cdContrato "
        "AND F.dtPagamento IS NULL ORDER BY F.dtVencimento) AS ProximoVencimento, "
        "IIF(EXISTS (SELECT 1 FROM dbFolha..tbFuncionario T WHERE T.idPessoa = P.idPessoa), 'S', 'N') AS "
        "Funcionario "
        "FROM cntContrato C WITH (NOLOCK) "
        "INNER JOIN vwPessoa P WITH (NOLOCK) ON P.idPessoa = C.idPessoa "
        "INNER JOIN vwEndereco E (NoLock) ON E.idLogradouro = C.idLogradouroReside "
        "INNER JOIN tbgFilial FI WITH (NOLOCK) ON FI.idFilial = C.idFilial "
        "LEFT JOIN dbRerudovavid.dbo.cntVendedor V WITH (NOLOCK) ON V.idVendedor = C.idVendedor "
        "LEFT JOIN dbMONTRIX..tbPlano PL ON PL.idPlano = C.idPlano "
        "WHERE 1 = 1 AND P.nmPessoa COLLATE Latin1_General_CI_AI LIKE '%' + :nome + '%' "
        "AND C.idFilial IN (:f1, :f2, :f3) AND C.dtAdesao BETWEEN :inicio AND DATEADD(DAY, 1, :fim) "
        "AND NOT EXISTS (SELECT * FROM cntBloqueio B WHERE B.cdContrato = C.cdContrato AND B.flAtivo = 1) "
        "AND (C.cdContrato = :codigo OR LTRIM(RTRIM(P.nrCPF)) = :cpf OR E.nmCidade LIKE :cidade + '%') ");
    while (sql.size() < 1900)
        sql += QStringLiteral("AND ISNULL(C.vlMensal, 0) + LEN(P.nmPessoa) >= 0 ");
    sql += QStringLiteral("ORDER BY P.nmPessoa, C.dtAdesao DESC");
    return sql;
}

void TranslateFirstTime(benchmark::State &state)
{
    const QString sql = listQuery();
    for (auto _ : state) {
        db::tsql::Catalog catalog;
        db::tsql::Translator translator(catalog, {});
        benchmark::DoNotOptimize(translator.translate(sql));
    }
    state.SetLabel(QStringLiteral("%1 characters").arg(sql.size()).toStdString());
}
BENCHMARK(TranslateFirstTime)->Unit(benchmark::kMicrosecond);

void TranslateCached(benchmark::State &state)
{
    const QString sql = listQuery();
    db::tsql::Catalog catalog;
    db::tsql::Translator translator(catalog, {});
    translator.translate(sql);
    for (auto _ : state)
        benchmark::DoNotOptimize(translator.translate(sql));
}
BENCHMARK(TranslateCached)->Unit(benchmark::kMicrosecond);

// The two front stages alone, to see where the first translation spends its time.
void PhaseTokenize(benchmark::State &state)
{
    const QString sql = listQuery();
    for (auto _ : state)
        benchmark::DoNotOptimize(db::tsql::tokenize(sql));
}
BENCHMARK(PhaseTokenize)->Unit(benchmark::kMicrosecond);

void PhaseParse(benchmark::State &state)
{
    const QString sql = listQuery();
    for (auto _ : state) {
        db::tsql::Parser parser(sql);
        benchmark::DoNotOptimize(parser.parseStatements());
    }
}
BENCHMARK(PhaseParse)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
