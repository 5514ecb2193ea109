// Version updates on the program's own path: the login's version query over 500 published versions on the
// embedded database; a 50 MB installer downloaded from a loopback peer into its file (against the same
// transfer into memory); the signature check of that installer.
//   solvena_bench_atualizacao --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/Principal.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "login/uVersoes.h"
#include "platform/net/Http.h"
#include "platform/os/Signature.h"
#include "services/uLocal.h"
#include "tests/support/InstaladorAssinado.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kTamanho = 50 * 1024 * 1024;

struct Versoes
{
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    Versoes()
    {
        db::Connection &c = dm->ADOConnection1;
        db::sqlite::openEmbedded(c);
        db::sqlite::loadDatabase(c, SOLVENA_DATABASE_DIR);
        // 500 versions 2.x.y.z of this system, one in ten a minimum one.
        for (int i = 0; i < 500; ++i)
            c.execute("INSERT INTO segVersaoSistema (idSistema, nnVersao1, nnVersao2, nnVersao3, nnVersao4, "
                      "flAtiva, flVersaoMinima, dsVersao, dsArquivoOrigem1, dsArquivoDestino, dsParametros) "
                      "SELECT idSistema, 0, :v2, :v3, :v4, 1, :minima, 'Notas', 'http://x.invalid/s.exe', "
                      "'Solvena\\Setup.exe', '/SILENT' FROM segSistema WHERE nmSistema = 'Solvena'",
                      {{"v2", i / 100}, {"v3", i / 10 % 10}, {"v4", i % 10}, {"minima", i % 10 == 0}});
    }
};

void BM_ConsultaDeVersaoDoLogin(benchmark::State &state)
{
    static Versoes versoes;
    const db::Params parametros{{"nmSistema", "Solvena"}, {"nnVersaoAtual", 40000}};
    for (auto _ : state) {
        const db::Dataset linha = versoes.dm->ADOConnection1.query(versoes::SqlVersaoMaisNova(), parametros);
        if (linha.rowCount() != 1)
            state.SkipWithError("no version found");
    }
}
BENCHMARK(BM_ConsultaDeVersaoDoLogin)->Unit(benchmark::kMillisecond);

struct Peer
{
    QTemporaryDir pasta;
    testsupport::InstaladorAssinado feitos = testsupport::InstaladorAssinado::cria(pasta.path(), kTamanho);
    testsupport::ServidorDeArquivos servidor;
    Peer() { servidor.serve("/Setup.exe", feitos.assinado); }
};

Peer &peer()
{
    static Peer p;
    return p;
}

void BM_InstaladorParaArquivo(benchmark::State &state)
{
    net::HttpClient http;
    const QString destino = peer().pasta.filePath("baixado.exe");
    for (auto _ : state)
        http.download(QUrl(peer().servidor.endereco("/Setup.exe")), destino);
    state.SetBytesProcessed(state.iterations() * peer().feitos.assinado.size());
}
BENCHMARK(BM_InstaladorParaArquivo)->Unit(benchmark::kMillisecond);

void BM_InstaladorParaMemoria(benchmark::State &state)
{
    net::HttpClient http;
    for (auto _ : state)
        benchmark::DoNotOptimize(http.get(QUrl(peer().servidor.endereco("/Setup.exe"))).body.size());
    state.SetBytesProcessed(state.iterations() * peer().feitos.assinado.size());
}
BENCHMARK(BM_InstaladorParaMemoria)->Unit(benchmark::kMillisecond);

void BM_AssinaturaDoInstalador(benchmark::State &state)
{
    const QString arquivo = peer().pasta.filePath("verificado.exe");
    QFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        state.SkipWithError("cannot write the installer");
    saida.write(peer().feitos.assinado);
    saida.close();
    for (auto _ : state)
        if (!os::verifyPublisherSignature(arquivo, peer().feitos.publicador))
            state.SkipWithError("the signature did not check out");
}
BENCHMARK(BM_AssinaturaDoInstalador)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::roda<QCoreApplication>(argc, argv);
}
