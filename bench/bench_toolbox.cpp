#include "bench/Principal.h"
#include "data/uDM.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

namespace {

enum Coluna { Texto = 1, Dinheiro = 2, Data = 3 };

// 10,000 rows: a caption, a name, an amount written as the Brazilian settings write it, a date.
std::unique_ptr<QTreeWidget> listaDeLinhas(int linhas)
{
    std::mt19937 gerador(42);
    const char *const nomes[] = {"MARIA", "josé", "Ana", "PEDRO", "joão", "Beatriz", "CARLOS", "luíza"};
    auto lista = std::make_unique<QTreeWidget>();
    lista->setHeaderLabels({"Contrato", "Nome", "Valor", "Vencimento"});
    QList<QTreeWidgetItem *> itens;
    for (int i = 0; i < linhas; ++i) {
        const QDate data = QDate(2020, 1, 1).addDays(int(gerador() % 2000));
        itens << new QTreeWidgetItem(
            {QString::number(i), QString("%1 %2").arg(nomes[gerador() % 8]).arg(gerador() % 997),
             QString("%1,%2").arg(gerador() % 100000).arg(gerador() % 100, 2, 10, QChar('0')),
             data.toString("dd/MM/yyyy")});
    }
    lista->addTopLevelItems(itens);
    return lista;
}

void embaralha(QTreeWidget &lista, std::mt19937 &gerador)
{
    QList<QTreeWidgetItem *> itens = lista.invisibleRootItem()->takeChildren();
    std::shuffle(itens.begin(), itens.end(), gerador);
    lista.addTopLevelItems(itens);
    for (int c = 0; c < lista.columnCount(); ++c)
        lista.headerItem()->setData(c, kPapelTagColuna, 0);
}

} // namespace

// One click on a column header of a shuffled list of 10,000 rows: the sort and the list's rebuild.
static void OrdenaListaPorColuna(benchmark::State &state)
{
    auto lista = listaDeLinhas(10000);
    std::mt19937 gerador(7);
    for (auto _ : state) {
        state.PauseTiming();
        embaralha(*lista, gerador);
        state.ResumeTiming();
        TGeral::ListViewColumnClick(lista.get(), int(state.range(0)));
    }
}
BENCHMARK(OrdenaListaPorColuna)->Arg(Texto)->Arg(Dinheiro)->Arg(Data)->Unit(benchmark::kMillisecond);

// The chooser filled from a query of 5,000 rows, up to the moment it would be shown.
static void EscolherItensCom5000Linhas(benchmark::State &state)
{
    TDM dm;
    dm.AbreConexaoPadrao("", "dbRerudovavid", ":memory:");
    DM = &dm;
    auto interface = std::make_shared<testsupport::InterfaceRoteirizada>();
    TLocal local(interface);
    Local = &local;
    dm.ADOConnection1.execute(
        "CREATE TABLE tbgItem (idItem INT PRIMARY KEY, nmItem VARCHAR(60), dsItem VARCHAR(60))");
    for (int i = 1; i <= 5000; ++i)
        dm.ADOConnection1.execute(
            "INSERT INTO tbgItem VALUES (:id, :nome, :descricao)",
            {{"id", i}, {"nome", QString("ITEM %1").arg(i)}, {"descricao", "CADEIRA DE RODAS"}});
    int linhas = 0;
    interface->aoExecutarModal = [&linhas](QDialog &dialogo) {
        linhas = dialogo.findChild<QTreeWidget *>("lsvItens")->topLevelItemCount();
        return int(ModalResult::Cancel);
    };
    for (auto _ : state) {
        QList<QPair<QString, int>> escolhidos;
        local.EscolherItensDoListView("Itens", "Escolha:", {"Item", "Descrição"}, {200, -2},
                                      "SELECT idItem, nmItem, dsItem FROM tbgItem", escolhidos, true);
        benchmark::DoNotOptimize(escolhidos);
    }
    state.counters["linhas"] = linhas;
    Local = nullptr;
    DM = nullptr;
}
BENCHMARK(EscolherItensCom5000Linhas)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::roda<QApplication>(argc, argv);
}
