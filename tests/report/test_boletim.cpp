// The management bulletin's built-in layout over small datasets built here, with the names and columns
// the bulletin's form hands it: the totals under their titles, the eight charts and the result colours.
#include "platform/report/Report.h"
#include "tests/report/DadosDoBoletim.h"
#include "tests/report/ReportTestHelpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using report::ChartData;
using report::ChartPoint;
using report::PageItem;

namespace {

// The fill and text of result cells above zero, then the fill of the others, whose text is black.
const QColor kVerde(0xB0, 0xFF, 0xD8);
const QColor kVerdeEscuro(0x00, 0x64, 0x00);
const QColor kVermelho(0xFD, 0x48, 0x48);

// Amounts for dataset rows are written with a dot, unlike the report variables below, which take a
// decimal comma.
db::Value dinheiro(const char *valor)
{
    return db::Decimal::parse(valor).value();
}

// The report as the form prepares it.
class Boletim : public testsupport::DadosDoBoletim
{
public:
    std::unique_ptr<report::Report> prepara() const
    {
        // These are EXPECT checks because ASSERT can't be used in a function that returns a value;
        // after a failure the caller still gets the report.
        auto rep = std::make_unique<report::Report>();
        EXPECT_TRUE(vincula(*rep)) << rep->error().toStdString();
        EXPECT_TRUE(rep->prepare()) << rep->error().toStdString();
        return rep;
    }
};

// A chart's points as "label value colour mark".
QStringList pontos(const PageItem &grafico)
{
    // Fifteen significant digits drop trailing zeros, so an amount of 300.00 reads "300" while its
    // mark keeps "300,00". The colour is in the lower case #rrggbb form.
    QStringList linhas;
    for (const ChartPoint &ponto : grafico.payload.value<ChartData>().points)
        linhas << QStringLiteral("%1 %2 %3 %4")
                      .arg(ponto.label, QString::number(ponto.value, 'g', 15), ponto.colour.name(),
                           ponto.mark);
    return linhas;
}

} // namespace

// The datasets have no rows, apart from the null ones in Credito and Debito, so the zeros expected
// here come from the layout and not from data.
TEST(Boletim, EmptyDatasetsPrintTheirTitlesWithZeroTotalsAndEmptyChartsOnOneLandscapePage)
{
    Boletim boletim;
    const auto rep = boletim.prepara();
    const report::Document &doc = rep->document();
    // Stops the test here if it fails, because pages[0] is read next.
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.pages[0].size, QSizeF(297, 210));
    testsupport::paintFirstPage(doc, "boletim-vazio");

    using testsupport::texts;
    EXPECT_EQ(texts(doc, "Titulo"), QStringList({"BOLETIM SOLVENA", "Período: 01/2025 a 03/2025"}));
    EXPECT_EQ(texts(doc, "Filtros"),
              QStringList({"Regional: -- TODAS AS REGIONAIS --", "Filial : -- TODAS AS FILIAIS --"}));
    EXPECT_EQ(texts(doc, "TituloGeralPeriodo"), QStringList{"Demonstrativo Geral - Período"});
    EXPECT_EQ(texts(doc, "TituloGraficos"), QStringList{"Demonstrativo Gráficos - Período"});
    EXPECT_EQ(texts(doc, "TituloGeralAcumulado"), QStringList{"Demonstrativo Geral - Acumulado"});
    // Only looks for this line among the footer's texts. The date and time are the fixed print
    // time set by vincula.
    EXPECT_TRUE(texts(doc, "Rodape").contains("Impresso em 14/03/2025 09:30 por MARIANA COSTA DE OLIVEIRA"));

    const QString zero = "R$ 0,00";
    // One entry per block: its header band, the texts of that band and the totals below. The first
    // text names the block and has no total; in the financial block the percentage comes as a
    // fourth total without a title.
    const struct
    {
        QString cabecalho;
        QStringList titulos;
        QStringList totais;
    } blocos[] = {
        {"CabNaoDevolvidos", {"N. DEVOLVIDOS", "QTD."}, {"0"}},
        {"CabLocacoes", {"LOCAÇÕES", "LOCADO", "INADIMP."}, {zero, zero}},
        {"CabVendas",
         {"VENDAS", "ASSOCIADO", "PARTICULAR", "CONSIGNADO", "TOTAL", "INADIMP."},
         {zero, zero, zero, zero, zero}},
        {"CabFinanceiro", {"FINANCEIRO", "RECEITA", "DESPESA", "RESULTADO"}, {zero, zero, zero, "0%"}},
    };
    // The empty suffix is the period row, the other the accumulated one; both must show the same
    // titles and zeros.
    for (const QString sufixo : {"", "Acumulado"})
        for (const auto &bloco : blocos) {
            const QString cabecalho = bloco.cabecalho + sufixo;
            SCOPED_TRACE(cabecalho.toStdString());
            // The band of totals has the header's name with another prefix: CabVendasAcumulado
            // gives TotVendasAcumulado. The replacement works in place, so it is done on a copy.
            const QString rodape = QString(cabecalho).replace("Cab", "Tot");
            EXPECT_EQ(texts(doc, cabecalho), bloco.titulos);
            EXPECT_EQ(texts(doc, rodape), bloco.totais);
            // Each total sits right under the column titles, and the first one under the first title.
            const auto titulos = testsupport::items(doc, PageItem::Kind::Text, cabecalho);
            const auto totais = testsupport::items(doc, PageItem::Kind::Text, rodape);
            // Guards the index 0 below.
            ASSERT_FALSE(totais.empty());
            EXPECT_NEAR(totais[0]->rect.top(), titulos.back()->rect.bottom(), 0.01);
            // Index 1 is the first column title, as index 0 is the name of the block.
            EXPECT_NEAR(totais[0]->rect.left(), titulos[1]->rect.left(), 0.01);
        }
    // The four blocks start at one height, side by side.
    const auto alturas = [&](const QString &sufixo) {
        // Gathers the top of each block's first title in a set, so a size of 1 means they are
        // equal. There is no tolerance: tops that differ by the slightest rounding count as two.
        std::set<double> topos;
        for (const char *cabecalho : {"CabNaoDevolvidos", "CabLocacoes", "CabVendas", "CabFinanceiro"})
            topos.insert(testsupport::items(doc, PageItem::Kind::Text, cabecalho + sufixo).at(0)->rect.top());
        return topos.size();
    };
    EXPECT_EQ(alturas(""), 1u);
    EXPECT_EQ(alturas("Acumulado"), 1u);

    const auto graficos = testsupport::items(doc, PageItem::Kind::Chart);
    // Four sections with two charts each; the loop below relies on this order, bars at even
    // positions and pies at odd ones.
    ASSERT_EQ(graficos.size(), 8u);
    for (size_t i = 0; i < graficos.size(); ++i) {
        const ChartData grafico = graficos[i]->payload.value<ChartData>();
        EXPECT_TRUE(grafico.points.empty()) << i;
        // Bars carry percentages and no legend, pies carry values and a legend.
        EXPECT_EQ(grafico.type, i % 2 == 0 ? ChartData::Type::Bars : ChartData::Type::Pie) << i;
        EXPECT_EQ(grafico.legend, i % 2 == 1) << i;
        EXPECT_EQ(grafico.marks, i % 2 == 0 ? ChartData::Marks::Percent : ChartData::Marks::Value) << i;
    }
    EXPECT_EQ(texts(doc, "SecaoNaoDevolvidos"), QStringList{"NÃO DEVOLVIDOS"});
    EXPECT_EQ(texts(doc, "SecaoLocacaoInadimplencia"), QStringList{"LOCAÇÕES - INADIMPLÊNCIA"});
    EXPECT_EQ(texts(doc, "SecaoVendas"), QStringList{"VENDAS"});
    EXPECT_EQ(texts(doc, "SecaoVendasInadimplencia"), QStringList{"VENDAS - INADIMPLÊNCIA"});
}

// Only the period datasets get rows. The accumulated ones stay empty, so a total that read the
// wrong set would show.
TEST(Boletim, TotalsSumEveryRowAndEachChartHasOnePointPerRowAscendingInItsRegionsColour)
{
    Boletim boletim;
    // As the statements give them: largest first; the region without a colour comes as clWindow.
    boletim["QtdNaoDevolvidos"].addRow({QStringLiteral("NORTE"), qint64(7),
                                        QStringLiteral("R$ 350,00  (7) NORTE"), QStringLiteral("clRed")});
    boletim["QtdNaoDevolvidos"].addRow(
        {QStringLiteral("SUL"), qint64(3), QStringLiteral("R$ 90,00  (3) SUL"), QStringLiteral("clWindow")});
    // The two amounts add up to the 2.000,50 expected below, and the two overdue ones that follow
    // to 400,00.
    boletim["LocadoPeriodo"].addRow({QStringLiteral("NORTE"), QStringLiteral("clRed"), dinheiro("1200.00")});
    boletim["LocadoPeriodo"].addRow({QStringLiteral("SUL"), QStringLiteral("clWindow"), dinheiro("800.50")});
    boletim["LocacaoInadimplencia"].addRow({QStringLiteral("SUL"), QStringLiteral("R$ 300,00  (2) SUL"),
                                            QStringLiteral("clWindow"), dinheiro("300.00")});
    boletim["LocacaoInadimplencia"].addRow({QStringLiteral("NORTE"), QStringLiteral("R$ 100,00  (1) NORTE"),
                                            QStringLiteral("clRed"), dinheiro("100.00")});
    // The four types add up to 800: 500, 0, 50 and 250. The regions' rows in VendaPeriodoDados
    // give the same sum, 600, 150 and 50.
    for (const auto &[tipo, valor] : std::vector<std::pair<const char *, const char *>>{
             {"Associado", "500.00"}, {"Consignado", "0.00"}, {"Outros", "50.00"}, {"Particular", "250.00"}})
        boletim["VendaPeriodoTipo"].addRow({QString::fromLatin1(tipo), dinheiro(valor)});
    boletim["TipoAssociado"].addRow({QStringLiteral("Associado"), dinheiro("500.00")});
    boletim["TipoParticular"].addRow({QStringLiteral("Particular"), dinheiro("250.00")});
    boletim["TipoConsignado"].addRow({QStringLiteral("Consignado"), dinheiro("0.00")});
    // The number is in the order blue, green, red: FF, 80 and 00 come out as #0080ff in the
    // expected points.
    boletim["VendaPeriodoDados"].addRow({QStringLiteral("NORTE"), QStringLiteral("R$ 600,00  (3) NORTE"),
                                         QStringLiteral("$00FF8000"), dinheiro("600.00")});
    boletim["VendaPeriodoDados"].addRow({QStringLiteral("LESTE"), QStringLiteral("R$ 150,00  (1) LESTE"),
                                         QStringLiteral("clYellow"), dinheiro("150.00")});
    boletim["VendaPeriodoDados"].addRow({QStringLiteral("SUL"), QStringLiteral("R$ 50,00  (1) SUL"),
                                         QStringLiteral("clWindow"), dinheiro("50.00")});
    // A null colour is expected to come out white, just like clWindow.
    boletim["VendasInadimplencia"].addRow(
        {QStringLiteral("LESTE"), QStringLiteral("R$ 75,00  (1) LESTE"), db::Value(), dinheiro("75.00")});
    // Built anew because the constructor already put a null row in it; adding to that one would
    // leave two rows where the total has one.
    boletim["Credito"] = db::Dataset({{"Receita", db::Type::Decimal, 2}});
    boletim["Credito"].addRow({dinheiro("2000.00")});
    boletim["Debito"] = db::Dataset({{"Despesa", db::Type::Decimal, 2}});
    boletim["Debito"].addRow({dinheiro("1500.00")});
    // The result and percentage are handed over as text, not worked out from the datasets, so they
    // are set here to agree with them: 2000 less 1500 is 500, a quarter of 2000.
    boletim.variavel("Resultado", "500");
    boletim.variavel("Porcentagem", "25%");
    const auto rep = boletim.prepara();
    const report::Document &doc = rep->document();
    ASSERT_EQ(doc.pages.size(), 1u);
    testsupport::paintFirstPage(doc, "boletim");

    using testsupport::texts;
    EXPECT_EQ(texts(doc, "TotNaoDevolvidos"), QStringList{"10"});
    EXPECT_EQ(texts(doc, "TotLocacoes"), QStringList({"R$ 2.000,50", "R$ 400,00"}));
    // Every sale type counts in TOTAL; only the three named ones have columns of their own.
    EXPECT_EQ(texts(doc, "TotVendas"),
              QStringList({"R$ 500,00", "R$ 250,00", "R$ 0,00", "R$ 800,00", "R$ 75,00"}));
    EXPECT_EQ(texts(doc, "TotFinanceiro"), QStringList({"R$ 2.000,00", "R$ 1.500,00", "R$ 500,00", "25%"}));
    // Still zero, although the period row beside it has sales.
    EXPECT_EQ(texts(doc, "TotVendasAcumulado"),
              QStringList({"R$ 0,00", "R$ 0,00", "R$ 0,00", "R$ 0,00", "R$ 0,00"}));

    const QString vermelho = "#ff0000";
    const QString janela = "#ffffff";
    const auto graficos = testsupport::items(doc, PageItem::Kind::Chart);
    ASSERT_EQ(graficos.size(), 8u);
    // In the order of the charts, bars then pie for each section. Bars are labelled with the
    // region and marked with its share, pies with the longer text and the value. The shares follow
    // from the sums: 3 of 10 is 30%, 100 of 400 is 25%, and 50, 150 and 600 of 800 are 6,25%,
    // 18,75% and 75%. Each list rises by value, though the rows were added largest first.
    const QStringList esperados[] = {
        {"SUL 3 " + janela + " 30,00%", "NORTE 7 " + vermelho + " 70,00%"},
        {"R$ 90,00  (3) SUL 3 " + janela + " 3", "R$ 350,00  (7) NORTE 7 " + vermelho + " 7"},
        {"NORTE 100 " + vermelho + " 25,00%", "SUL 300 " + janela + " 75,00%"},
        {"R$ 100,00  (1) NORTE 100 " + vermelho + " 100,00", "R$ 300,00  (2) SUL 300 " + janela + " 300,00"},
        {"SUL 50 " + janela + " 6,25%", "LESTE 150 #ffff00 18,75%", "NORTE 600 #0080ff 75,00%"},
        {"R$ 50,00  (1) SUL 50 " + janela + " 50,00", "R$ 150,00  (1) LESTE 150 #ffff00 150,00",
         "R$ 600,00  (3) NORTE 600 #0080ff 600,00"},
        {"LESTE 75 " + janela + " 100,00%"},
        {"R$ 75,00  (1) LESTE 75 " + janela + " 75,00"},
    };
    for (size_t i = 0; i < graficos.size(); ++i)
        EXPECT_EQ(pontos(*graficos[i]), esperados[i]) << i;
    // Bars and pie of a section side by side, under the section's title.
    const QRectF barras = graficos[0]->rect;
    const QRectF pizza = graficos[1]->rect;
    EXPECT_NEAR(barras.top(), pizza.top(), 0.01);
    EXPECT_LT(barras.right(), pizza.left());
    // The charts start where the title ends, with no gap.
    EXPECT_NEAR(barras.top(),
                testsupport::items(doc, PageItem::Kind::Text, "SecaoNaoDevolvidos").at(0)->rect.bottom(),
                0.01);
}

// Each case gives the two rows opposite outcomes, so a row coloured by the other's result would
// fail. The values sit close to the limit: zero and -0,01 are red, 0,01 is already green.
TEST(Boletim, TheResultCellsAreGreenOnlyAboveZeroEachRowByItsOwnResult)
{
    const struct
    {
        const char *resultado;
        const char *acumulado;
        const char *impresso;
        bool verde;
        bool acumuladoVerde;
    } casos[] = {
        {"0", "0,01", "R$ 0,00", false, true},
        {"0,01", "0", "R$ 0,01", true, false},
        {"-250,5", "1234,5", "R$ -250,50", false, true},
        {"1234,5", "-0,01", "R$ 1.234,50", true, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.resultado);
        Boletim boletim;
        boletim.variavel("Resultado", caso.resultado);
        // The percentages stay the same in each case and often disagree with the result's sign,
        // which shows that the result alone picks the colour of both cells.
        boletim.variavel("Porcentagem", "12,5%");
        boletim.variavel("ResultadoAcumulado", caso.acumulado);
        boletim.variavel("PorcentagemAcumulado", "-100%");
        const auto rep = boletim.prepara();
        // The lambda returns nothing, which lets it use ASSERT; a failure there leaves the lambda
        // but not the test.
        const auto cores = [&](const QString &faixa, bool verde) {
            const auto celulas = testsupport::items(rep->document(), PageItem::Kind::Text, faixa);
            ASSERT_EQ(celulas.size(), 4u);
            // Cells 2 and 3 are the result and its percentage; 0 and 1, income and expense, must
            // have no fill, which is an invalid colour.
            for (const PageItem *celula : {celulas[2], celulas[3]}) {
                SCOPED_TRACE(celula->text.toStdString());
                EXPECT_EQ(celula->style->fill, verde ? kVerde : kVermelho);
                EXPECT_EQ(celula->style->color, verde ? kVerdeEscuro : QColor(Qt::black));
            }
            for (const PageItem *celula : {celulas[0], celulas[1]})
                EXPECT_FALSE(celula->style->fill.isValid());
        };
        cores("TotFinanceiro", caso.verde);
        cores("TotFinanceiroAcumulado", caso.acumuladoVerde);
        // The result is formatted as money, so "-250,5" gains a second decimal and reads "R$
        // -250,50", while the percentage is printed as given.
        EXPECT_EQ(testsupport::texts(rep->document(), "TotFinanceiro").at(2), caso.impresso);
        EXPECT_EQ(testsupport::texts(rep->document(), "TotFinanceiro").at(3), "12,5%");
        EXPECT_EQ(testsupport::texts(rep->document(), "TotFinanceiroAcumulado").at(3), "-100%");
    }
}

// Checks the exported file through the pdfinfo and pdftotext programs, which must be installed for
// this test to pass.
TEST(Boletim, ThePdfIsOneLandscapeA4PageWithTheTitlesAndTotals)
{
    Boletim boletim;
    boletim["QtdNaoDevolvidos"].addRow({QStringLiteral("NORTE"), qint64(7),
                                        QStringLiteral("R$ 350,00  (7) NORTE"), QStringLiteral("clRed")});
    const auto rep = boletim.prepara();
    // The folder and the PDF in it are deleted when the test ends.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("Boletim.pdf");
    ASSERT_TRUE(rep->exportTo(report::PdfExporter(), pdf)) << rep->error().toStdString();
    const QString info = testsupport::run("pdfinfo", {pdf});
    // The line break after the 1 keeps a count such as 12 from matching.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    // A4 on its side is about 841.89 by 595.28 points; the pattern takes 841 or 842, with or
    // without decimals.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12](\\.[0-9]+)? x 595(\\.[0-9]+)? pts")))
        << info.toStdString();
    const QString texto = testsupport::run("pdftotext", {"-layout", pdf, "-"});
    // With a single row, NORTE holds the whole sum, 7 of 7, hence the 100,00%. The literals are
    // UTF-8, so they are decoded explicitly before the search.
    for (const char *esperado :
         {"BOLETIM SOLVENA", "Demonstrativo Geral - Período", "Demonstrativo Gráficos - Período",
          "Demonstrativo Geral - Acumulado", "N. DEVOLVIDOS", "CONSIGNADO", "RESULTADO", "NÃO DEVOLVIDOS",
          "VENDAS - INADIMPLÊNCIA", "NORTE", "100,00%"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}
