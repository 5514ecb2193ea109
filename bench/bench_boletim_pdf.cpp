// The management bulletin's landscape page with its eight charts, from bound datasets to the PDF file:
// a year grouped by branch, 30 branches, so every chart draws 30 points in their regions' colours.
#include "bench/Principal.h"
#include "platform/report/Report.h"
#include "tests/report/DadosDoBoletim.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds one set of bulletin data in memory and times two uses of it. Each timed round makes a new
// Report, binds the shared data to it, then either exports the PDF or stops after the layout. The
// data is built before the loop, so only binding, layout and export count. A failed bind or export
// ends the run with the report's own error text.
constexpr int kFiliais = 30;

// The integer is the amount without its decimal point: 1234567 becomes 12345.67.
db::Value dinheiro(int centavos)
{
    return db::Decimal(centavos, 2);
}

// Rows as the statements give them: one per branch, largest first, four regions' colours and one
// region without a colour.
testsupport::DadosDoBoletim umAnoPorFilial()
{
    testsupport::DadosDoBoletim dados;
    const QString cores[] = {"clRed", "clSkyBlue", "clYellow", "$0080FF80", "clWindow"};
    for (const QString sufixo : {"", "Acumulado"}) {
        for (int i = 0; i < kFiliais; ++i) {
            const QString filial = QStringLiteral("FILIAL %1").arg(i + 1, 2, 10, QChar('0'));
            const QString cor = cores[i % 5];
            // Weights run from 30 down to 1, which gives the rows their descending order; nothing
            // sorts them afterwards.
            const int peso = kFiliais - i;
            // The division drops the cents: the first branch, with 273000 and 210, reads "R$ 2730
            // (210) FILIAL 01".
            const auto rotulo = [&](int centavos, int quantos) {
                return QStringLiteral("R$ %1  (%2) %3").arg(centavos / 100).arg(quantos).arg(filial);
            };
            // Cells go in by position, and the colour moves: fourth here, second in LocadoPeriodo,
            // third in the three datasets below.
            dados["QtdNaoDevolvidos" + sufixo].addRow(
                {filial, qint64(peso * 7), rotulo(peso * 9100, peso * 7), cor});
            dados["LocadoPeriodo" + sufixo].addRow({filial, cor, dinheiro(peso * 1234567)});
            for (const QString nome : {"LocacaoInadimplencia", "VendaPeriodoDados", "VendasInadimplencia"})
                dados[nome + sufixo].addRow(
                    {filial, rotulo(peso * 45678, peso * 3), cor, dinheiro(peso * 45678)});
        }
        for (const auto &[tipo, clone] :
             std::vector<std::pair<QString, QString>>{{"Associado", "TipoAssociado"},
                                                      {"Consignado", "TipoConsignado"},
                                                      {"Particular", "TipoParticular"}}) {
            dados["VendaPeriodoTipo" + sufixo].addRow({tipo, dinheiro(98765432)});
            dados[clone + sufixo].addRow({tipo, dinheiro(98765432)});
        }
        // The assignment replaces the whole dataset, so it must come before the row is added.
        dados["Credito" + sufixo] = db::Dataset({{"Receita", db::Type::Decimal, 2}});
        dados["Credito" + sufixo].addRow({dinheiro(250000000)});
        dados["Debito" + sufixo] = db::Dataset({{"Despesa", db::Type::Decimal, 2}});
        dados["Debito" + sufixo].addRow({dinheiro(190000000)});
    }
    // These texts are not computed: 2,500,000.00 less 1,900,000.00 is 600,000, which is 24% of the
    // revenue. Change them together with the two amounts above.
    dados.variavel("Resultado", "600000");
    dados.variavel("Porcentagem", "24%");
    dados.variavel("ResultadoAcumulado", "600000");
    dados.variavel("PorcentagemAcumulado", "24%");
    return dados;
}

void BoletimToPdf(benchmark::State &state)
{
    const testsupport::DadosDoBoletim dados = umAnoPorFilial();
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("Boletim.pdf");
    for (auto _ : state) {
        report::Report rep;
        if (!dados.vincula(rep) || !rep.exportTo(report::PdfExporter(), caminho)) {
            // SkipWithError does not leave a range-based loop by itself, hence the break.
            state.SkipWithError(rep.error().toStdString().c_str());
            break;
        }
    }
    // Every round overwrites the same file, so this is the last one's size, read before the
    // temporary folder is deleted with pasta.
    state.counters["KB"] = double(QFileInfo(caminho).size()) / 1e3;
}
BENCHMARK(BoletimToPdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The layout alone, without the PDF: what the preview waits for.
void BoletimPrepare(benchmark::State &state)
{
    const testsupport::DadosDoBoletim dados = umAnoPorFilial();
    for (auto _ : state) {
        report::Report rep;
        if (!dados.vincula(rep) || !rep.prepare()) {
            state.SkipWithError(rep.error().toStdString().c_str());
            break;
        }
        // Set inside the loop because the report and its pages end with each round.
        state.counters["paginas"] = double(rep.document().pages.size());
    }
}
BENCHMARK(BoletimPrepare)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return bench::roda<QGuiApplication>(argc, argv);
}
