// The street register's list on the SQL Server road, as the program runs it: FreeTDS's ODBC driver to the
// TDS test peer, whose database holds 10,000, 100,000 or a million streets. The list opens with its first
// rows and reads the rest as the grid scrolls, on a connection of its own; the memory stays flat.

#include "bench/Principal.h"
#include "bench/RuasDoBench.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "db/odbc/OdbcBackend.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "registers/ufrmCadLogradouro.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <map>

namespace {

// The demo database with `ruas` streets more, behind a TDS peer, and the data module connected to it.
struct RuasNoServidor
{
    QTemporaryDir pasta;
    QProcess peer;
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    std::unique_ptr<TLocal> local;

    explicit RuasNoServidor(int ruas)
    {
        const QString arquivo = pasta.filePath("Solvena.db");
        {
            db::Connection construcao;
            db::sqlite::Options opcoes;
            opcoes.path = arquivo;
            db::sqlite::openEmbedded(construcao, opcoes);
            db::sqlite::loadDatabase(construcao, db::sqlite::builtInScripts());
            bench::insereRuas(db::sqlite::embeddedBackend(construcao), std::max(1, ruas / 200), 10, ruas);
        }
        peer.start(SOLVENA_TDSPEER, {"--database", arquivo, "--login", "solvena", "--password", "s3nha"});
        peer.waitForReadyRead(30000);
        db::odbc::Options servidor;
        servidor.server = "127.0.0.1," + QString::fromUtf8(peer.readLine()).trimmed();
        servidor.database = "dbRerudovavid";
        servidor.login = "solvena";
        servidor.password = "s3nha";
        servidor.encrypt = false;
        db::odbc::open(dm->ADOConnection1, servidor);
        DM = dm.get();
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
        Local->DataBase = "dbRerudovavid";
    }
    ~RuasNoServidor()
    {
        Local = nullptr;
        DM = nullptr;
        dm.reset();
        peer.kill();
        peer.waitForFinished();
    }
};

RuasNoServidor &banco(int ruas)
{
    static std::map<int, std::unique_ptr<RuasNoServidor>> bancos;
    if (!bancos.count(ruas)) {
        bancos.clear(); // one peer at a time
        bancos[ruas] = std::make_unique<RuasNoServidor>(ruas);
    }
    return *bancos[ruas];
}

// The register shown: its list of the first streets in list order.
void ListaAbreNoServidor(benchmark::State &state)
{
    banco(int(state.range(0)));
    for (auto _ : state) {
        TfrmCadLogradouro f;
        f.show();
        benchmark::DoNotOptimize(f.dbg->model()->index(0, 0).data());
    }
    bench::contadoresDeMemoria(state);
}
BENCHMARK(ListaAbreNoServidor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A search by street name matching 37% of the streets, until its first rows are shown.
void PesquisaMostraAsPrimeirasLinhasNoServidor(benchmark::State &state)
{
    banco(int(state.range(0)));
    TfrmCadLogradouro f;
    f.show();
    for (auto _ : state) {
        f.cmbLocalizaPor->setCurrentIndex(0);
        f.EdtTextoLocaliza->setText("RUA");
        f.BtnLocaliza->click();
        benchmark::DoNotOptimize(f.dbg->model()->index(0, 0).data());
    }
    bench::contadoresDeMemoria(state);
}
BENCHMARK(PesquisaMostraAsPrimeirasLinhasNoServidor)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::roda<QApplication>(argc, argv);
}
