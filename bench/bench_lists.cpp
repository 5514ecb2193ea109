// A register's list and search on the embedded database with a million streets, as the program runs them:
// the street register shown, a search typed and run, the grid scrolled to its last row.

#include "bench/Principal.h"
#include "bench/RuasDoBench.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "registers/ufrmCadLogradouro.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCidades = 5000;
constexpr int kBairrosPorCidade = 10;
constexpr int kRuas = 1000000;

// The demo database with 5,000 more cities, ten neighbourhoods each and a million streets, 37% of them
// named "RUA ..." and one in fifty without a neighbourhood.
struct MilhaoDeRuas
{
    QTemporaryDir pasta;
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    std::unique_ptr<TLocal> local;

    MilhaoDeRuas()
    {
        // A database file, as the program keeps it: SQLite's page cache, not the whole database, in memory.
        dm->AbreConexaoPadrao({}, "dbRerudovavid", pasta.filePath("solvena.db"));
        db::sqlite::loadDatabase(dm->ADOConnection1, db::sqlite::builtInScripts());
        DM = dm.get();
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
        Local->DataBase = "dbRerudovavid";
        bench::insereRuas(db::sqlite::embeddedBackend(dm->ADOConnection1), kCidades, kBairrosPorCidade,
                          kRuas);
    }
    ~MilhaoDeRuas()
    {
        Local = nullptr;
        DM = nullptr;
    }
};

MilhaoDeRuas &banco()
{
    static MilhaoDeRuas milhao;
    return milhao;
}

void pesquisa(TfrmCadLogradouro &f, int item, const QString &texto)
{
    f.cmbLocalizaPor->setCurrentIndex(item);
    f.EdtTextoLocaliza->setText(texto);
    f.BtnLocaliza->click();
}

using bench::contadoresDeMemoria;

// The register shown: its list of the first streets in list order.
void ListaAbre(benchmark::State &state)
{
    banco();
    for (auto _ : state) {
        TfrmCadLogradouro f;
        f.show();
        benchmark::DoNotOptimize(f.dbg->model()->index(0, 0).data());
    }
    contadoresDeMemoria(state);
}
BENCHMARK(ListaAbre)->Unit(benchmark::kMillisecond);

// A search by street name matching 370,000 streets, until its first rows are shown (the count, taken
// after them, is measured below).
void PesquisaMostraAsPrimeirasLinhas(benchmark::State &state)
{
    banco();
    TfrmCadLogradouro f;
    f.show();
    for (auto _ : state) {
        pesquisa(f, 0, "RUA");
        benchmark::DoNotOptimize(f.dbg->model()->index(0, 0).data());
        state.PauseTiming();
        QApplication::processEvents(); // the count, measured below
        state.ResumeTiming();
    }
    state.counters["linhas"] = double(f.QRY.recordCount());
    contadoresDeMemoria(state);
}
BENCHMARK(PesquisaMostraAsPrimeirasLinhas)->Unit(benchmark::kMillisecond);

// The same search until its exact count is shown too, the count coming once the first rows are on screen.
void PesquisaMostraAContagem(benchmark::State &state)
{
    banco();
    TfrmCadLogradouro f;
    f.show();
    for (auto _ : state) {
        pesquisa(f, 0, "RUA");
        while (f.lblQtdResultado->text() == "Qtd.: ")
            QApplication::processEvents();
    }
    state.counters["linhas"] = f.lblQtdResultado->text().mid(6).toDouble();
    contadoresDeMemoria(state);
}
BENCHMARK(PesquisaMostraAContagem)->Unit(benchmark::kMillisecond);

// The grid scrolled to the end of a search by the start of the neighbourhood's name ("BAIRRO 1", "BAIRRO 12",
// "BAIRRO 123": about 98,000, 9,800 and 960 streets): the time per row stays the same.
void RolaAteOFim(benchmark::State &state)
{
    banco();
    TfrmCadLogradouro f;
    f.show();
    const QString prefixo = QString("12345").left(int(state.range(0)));
    QAbstractItemModel *modelo = f.dbg->model();
    int linhas = 0;
    for (auto _ : state) {
        pesquisa(f, 1, "BAIRRO " + prefixo);
        while (modelo->canFetchMore({}))
            modelo->fetchMore({});
        linhas = modelo->rowCount();
        benchmark::DoNotOptimize(modelo->index(linhas - 1, 0).data());
    }
    state.SetComplexityN(linhas);
    state.counters["linhas"] = linhas;
    contadoresDeMemoria(state);
}
BENCHMARK(RolaAteOFim)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char **argv)
{
    return bench::roda<QApplication>(argc, argv);
}
