/*
 * Runs the report that totals the items of open rentals whose return forecast falls in a period.
 * One press of the view button fills three datasets: qryRelatorio by branch and item with its
 * storage place, qryResumo by item over all branches, and qryResumoRegiao by region, branch and
 * item. They count the same movements, so their totals must agree. Tests that need other data
 * change the database before the press, then read the datasets or the page dump.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpItensNaoDevolvidosSintetico.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

using namespace testsupport;

namespace {

// The synthetic not-returned report on the demo data. Open rentals with a return forecast from April to
// May 2025: 3 (wheelchair SOL-0101) and 5 (walker SOL-0103) at FILIAL CENTRO and 9 (walker SOL-0203) at
// FILIAL JARDIM AMÉRICA, of REGIONAL NORTE; 4 (hospital bed SOL-0102) at FILIAL SÃO CRISTÓVÃO, of
// REGIONAL SUL. Rentals 1 and 7 are due later.
class ItensNaoDevolvidosSintetico : public RelatorioDeTeste<TfrmImpItensNaoDevolvidosSintetico>
{
protected:
    void periodo(const QString &inicio, const QString &fim)
    {
        digita(f.EdtDtIni, inicio);
        digita(f.EdtDtFim, fim);
    }

    // Adds the quantities by row index, which leaves the query where it was; a dataset without
    // rows gives 0.
    static int soma(const db::Query &query)
    {
        int total = 0;
        for (int linha = 0; linha < query.dataset().rowCount(); ++linha)
            total += int(query.dataset().value(linha, "qtMovimento").toInt());
        return total;
    }

    // Moves the rental's item to the crutches SOL-0005 at the store room of the branch.
    void levaAsMuletas(int cdLocacao, const QString &filial)
    {
        // The rental leads to its movement and the movement to an item at a place, so changing
        // that one key moves the rental to another item. The branch must stock SOL-0005, or the
        // inner select yields NULL.
        connection().execute("UPDATE estMovimento SET idItemLocal = (SELECT I.idItemLocal FROM vwItemLocal I "
                             "WHERE I.cdTombamento = 'SOL-0005' AND I.nmFilial = :filial) "
                             "WHERE idMovimento = (SELECT idMovimento FROM slvLocacao WHERE cdLocacao = :cd)",
                             {{"filial", filial}, {"cd", cdLocacao}});
    }
};

// The form opens on a single day and has no spreadsheet button. Here an administrative mark does
// narrow the branches, from three to one, and the report that follows keeps only rental 4, the one
// open rental of that branch in the period.
TEST_F(ItensNaoDevolvidosSintetico, AsListasDoAnaliticoSemPlanilha)
{
    EXPECT_EQ(f.windowTitle(), "Itens Não Devolvidos (Sintético)");
    EXPECT_EQ(f.findChild<QPushButton *>("btnExcel"), nullptr);
    EXPECT_EQ(f.EdtDtIni->text(), "14/03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "14/03/2025");
    EXPECT_EQ(QApplication::focusWidget(), f.cbbRegional);
    EXPECT_EQ(f.cbbRegional->itemText(0), "-- TODAS AS REGIONAIS --");
    EXPECT_EQ(f.cbbItem->itemText(0), "-- TODOS OS ITENS --");
    EXPECT_EQ(f.clbFilial->count(), 3);
    marca(f.clbFilialAdm, "ADMINISTRATIVO SUL");
    // Must hold before the next line, as item(0) of an empty list is a null pointer.
    ASSERT_EQ(f.clbFilial->count(), 1);
    EXPECT_EQ(f.clbFilial->item(0)->text().toStdString(), "FILIAL SÃO CRISTÓVÃO");

    periodo("01/03/2025", "31/05/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    EXPECT_EQ(linhas(f.qryResumoRegiao, {"nmRegional", "nmFilial", "nmItem"}),
              "REGIONAL SUL|FILIAL SÃO CRISTÓVÃO|CAMA HOSPITALAR - SOL-0102");
}

// Rentals 3 and 4 both get the crutches, at different branches. The lists by branch and by region
// keep two rows of 1, while qryResumo, whose names leave out the place, joins them into one row of
// 2. All three lists still total 4.
TEST_F(ItensNaoDevolvidosSintetico, UmItemSomadoEntreFiliaisEDivididoPorRegiao)
{
    levaAsMuletas(3, "FILIAL CENTRO");
    levaAsMuletas(4, "FILIAL SÃO CRISTÓVÃO");
    periodo("01/03/2025", "31/05/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    EXPECT_EQ(linhas(f.qryRelatorio, {"nmFilial", "nmItem", "qtMovimento"}),
              "FILIAL CENTRO|ANDADOR - SOL-0103 - ALMOXARIFADO - FILIAL CENTRO|1\n"
              "FILIAL CENTRO|PAR DE MULETAS - SOL-0005 - ALMOXARIFADO - FILIAL CENTRO|1\n"
              "FILIAL JARDIM AMÉRICA|ANDADOR - SOL-0203 - ALMOXARIFADO - FILIAL JARDIM AMÉRICA|1\n"
              "FILIAL SÃO CRISTÓVÃO|PAR DE MULETAS - SOL-0005 - ALMOXARIFADO - FILIAL SÃO CRISTÓVÃO|1");
    EXPECT_EQ(linhas(f.qryResumo, {"nmItem", "qtMovimento"}),
              "ANDADOR - SOL-0103|1\nANDADOR - SOL-0203|1\nPAR DE MULETAS - SOL-0005|2");
    EXPECT_EQ(linhas(f.qryResumoRegiao, {"nmRegional", "nmFilial", "nmItem", "qtMovimento"}),
              "REGIONAL NORTE|FILIAL CENTRO|ANDADOR - SOL-0103|1\n"
              "REGIONAL NORTE|FILIAL CENTRO|PAR DE MULETAS - SOL-0005|1\n"
              "REGIONAL NORTE|FILIAL JARDIM AMÉRICA|ANDADOR - SOL-0203|1\n"
              "REGIONAL SUL|FILIAL SÃO CRISTÓVÃO|PAR DE MULETAS - SOL-0005|1");
}

// Each period contains the one before and must total strictly more: nothing is due on 14/03,
// rentals 3, 4, 5 and 9 come in with the second period, and 1 and 7 with the last.
TEST_F(ItensNaoDevolvidosSintetico, OsTotaisDasTresListasConferem)
{
    const std::pair<QString, QString> periodos[] = {
        {"14/03/2025", "14/03/2025"}, {"01/03/2025", "31/05/2025"}, {"01/01/2025", "31/12/2026"}};
    // Starts below zero so that the first period may total 0 and still pass the strict comparison.
    int anterior = -1;
    for (const auto &[inicio, fim] : periodos) {
        SCOPED_TRACE(inicio.toStdString() + " " + fim.toStdString());
        periodo(inicio, fim);
        clica(f, "btnVisualiza");
        EXPECT_EQ(soma(f.qryResumo), soma(f.qryResumoRegiao));
        EXPECT_EQ(soma(f.qryResumo), soma(f.qryRelatorio));
        EXPECT_GT(soma(f.qryResumo), anterior);
        anterior = soma(f.qryResumo);
    }
}

// The start date is valid, so the message and the focus must both point to the end date. The date
// is rejected before any of the three queries is opened.
TEST_F(ItensNaoDevolvidosSintetico, DataInvalidaNaoMontaNada)
{
    periodo("01/03/2025", "32/03/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->mensagens.size(), 1u);
    EXPECT_EQ(interface->mensagens[0].texto, "A Data Final digitada é inválida!");
    EXPECT_EQ(QApplication::focusWidget(), f.EdtDtFim);
    EXPECT_TRUE(interface->relatorios.empty());
    for (const db::Query *query : {&f.qryRelatorio, &f.qryResumo, &f.qryResumoRegiao})
        EXPECT_FALSE(query->isOpen());
}

// Uses the demo data unchanged and no marks, so the stored pages hold the four open rentals due in
// the period.
TEST_F(ItensNaoDevolvidosSintetico, PaginasDoRelatorio)
{
    periodo("01/03/2025", "31/05/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    compareWithGolden(ultimoRelatorio(),
                      SOLVENA_SOURCE_DIR "/tests/reports/golden/ItensNaoDevolvidosSintetico.dump");
}

} // namespace
