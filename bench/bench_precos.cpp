// The instalment prices and the price list on the program's own path, on the demo database grown with
// items sold in instalments: "Definir" over 2,000 items (one procedure call and one repaint per row),
// against the same 2,000 procedure calls alone; and "Visualizar" of the price list of 500 items with 12
// instalment counts each, through the preview's PDF export.
//   solvena_bench_precos --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/Numeros.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "registers/ufrmDefinirValoresParcelas.h"
#include "reports/ufrmImpTabelaPrecos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// The preview that the user answers with its PDF button.
class PreviewQueExportaPdf : public testsupport::InterfaceRoteirizada
{
public:
    QString arquivo;
    bool gravou = false;

    void visualizaRelatorio(report::Document documento, const report::Exporters &exportacoes) override
    {
        for (const auto &exportacao : exportacoes)
            if (exportacao->label() == "PDF")
                gravou = exportacao->write(documento, arquivo, nullptr);
    }
};

struct Precos : ProgramaNoBancoEmbutido
{
    // Items named "ITEM PARCELADO nnnn", sold in instalments; with counts, priced for 1 to that many.
    Precos(int itens, int parcelas) : ProgramaNoBancoEmbutido(SOLVENA_DATABASE_DIR)
    {
        db::Connection &c = dm->ADOConnection1;
        bench::criaDigitos(c);
        c.execute("INSERT INTO estItem (nmItem, flVenda, vlVenda, flParcelado, idTipoItem, idGrupo) "
                  "SELECT 'ITEM PARCELADO ' + RIGHT('000' + CAST(n AS VARCHAR(4)), 4), 1, 100 + n, 1, 4, 27 "
                  "FROM " +
                  QString(bench::kAte10000) + " WHERE n < " + QString::number(itens));
        if (parcelas > 0)
            c.execute("INSERT INTO estItemParcela (idItem, qtdParcela, vlTotal) "
                      "SELECT I.idItem, P.n, I.vlVenda + P.n FROM estItem I "
                      "CROSS JOIN (SELECT A.d + 10 * B.d AS n FROM bnDigito A CROSS JOIN bnDigito B) P "
                      "WHERE I.nmItem LIKE 'ITEM PARCELADO %' AND P.n BETWEEN 1 AND " +
                      QString::number(parcelas));
        c.execute("DELETE FROM estItemParcela WHERE idItem NOT IN "
                  "(SELECT idItem FROM estItem WHERE nmItem LIKE 'ITEM PARCELADO %')");
    }
};

// Each benchmark's database, made the program's one.
Precos &lote()
{
    static Precos precos(2000, 0);
    DM = precos.dm.get();
    Local = precos.local.get();
    return precos;
}

Precos &lista(const std::shared_ptr<InterfaceUsuario> &interface)
{
    static Precos precos(500, 12);
    precos.local = std::make_unique<TLocal>(interface);
    DM = precos.dm.get();
    Local = precos.local.get();
    return precos;
}

// "Definir" with a price typed in every row of the 2,000 items (and the demo's four).
void DefinirDoisMilItens(benchmark::State &state)
{
    Precos &d = lote();
    TfrmDefinirValoresParcelas f;
    f.show();
    QApplication::processEvents();
    f.EdtTextoLocaliza->setText("ITEM PARCELADO");
    f.BtnLocalizaClick();
    for (int linha = 0; linha < f.stg1->rowCount(); ++linha)
        f.stg1->item(linha, 1)->setText("150,00");
    for (auto _ : state) {
        d.interface->mensagens.clear();
        f.btnDefinir->click();
        if (d.interface->textos() != QStringList({"Créditos Definidos com Sucesso!"})) {
            state.SkipWithError(d.interface->textos().join('|').toStdString().c_str());
            break;
        }
    }
    state.counters["linhas"] = f.stg1->rowCount();
}
BENCHMARK(DefinirDoisMilItens)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same calls of the procedure, one per item, without the window.
void ProcedimentoSozinhoDoisMilItens(benchmark::State &state)
{
    Precos &d = lote();
    db::Connection &c = d.dm->ADOConnection1;
    const db::Dataset itens = c.query("SELECT idItem FROM estItem WHERE nmItem LIKE 'ITEM PARCELADO %'");
    db::StoredProc spu(c, "SPestItemParcela");
    spu.declare("@RETURN_VALUE", db::ParamDirection::ReturnValue, db::Type::Integer);
    spu.declare("@idParcelamento", db::ParamDirection::InOut, db::Type::Integer);
    spu.declare("@idItem", db::ParamDirection::In, db::Type::Integer);
    spu.declare("@qtdParcela", db::ParamDirection::In, db::Type::Integer);
    spu.declare("@vlTotal", db::ParamDirection::In, db::Type::Decimal);
    spu.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    for (auto _ : state) {
        for (int linha = 0; linha < itens.rowCount(); ++linha) {
            spu.setParam("@idItem", itens.value(linha, 0));
            spu.setParam("@qtdParcela", 1);
            spu.setParam("@vlTotal", db::Decimal::parse("150.00").value());
            spu.setParam("@Retorno", db::Value());
            spu.execute();
        }
    }
    state.counters["linhas"] = itens.rowCount();
}
BENCHMARK(ProcedimentoSozinhoDoisMilItens)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Visualizar" of every item to the preview, then its PDF export.
void ListaDeQuinhentosItensEmPdf(benchmark::State &state)
{
    auto preview = std::make_shared<PreviewQueExportaPdf>();
    lista(preview);
    QTemporaryDir pasta;
    preview->arquivo = pasta.filePath("TabelaPrecos.pdf");
    TfrmImpListaTabelaPrecos f;
    f.show();
    QApplication::processEvents();
    for (auto _ : state) {
        preview->gravou = false;
        f.btnCalcular->click();
        if (!preview->gravou) {
            state.SkipWithError(preview->textos().join('|').toStdString().c_str());
            break;
        }
    }
    state.counters["linhas"] = f.qryRelatorio.dataset().rowCount();
}
BENCHMARK(ListaDeQuinhentosItensEmPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
