/*
 * Drives the report on open rentals of deceased users through the form's own widgets and checks
 * the rows left in qryRelatorio, the message shown for a bad date and the rendered pages. Each
 * test sets a period or ticks list entries, clicks btnVisualiza and then reads the dataset through
 * linhas, which joins columns with | and rows with line breaks. The interface object collects
 * reports and messages, so its counts show whether a click got as far as a report.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpLocacoesFalecidos.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// Rentals of deceased users on the demo data: LUCAS SOUZA ARAÚJO, user of rental 9 (FILIAL JARDIM
// AMÉRICA, 11/03/2025, open), has service orders 5101 and 5102; BEATRIZ ALMEIDA ROCHA, user of the open
// rentals 3, 5 and 7 and of the returned rental 6 (all FILIAL CENTRO), has 5103.
class LocacoesFalecidos : public RelatorioDeTeste<TfrmImpLocacoesFalecidos>
{
protected:
    void periodo(const QString &inicio, const QString &fim)
    {
        digita(f.EdtDtIni, inicio);
        digita(f.EdtDtFim, fim);
    }
};

// A row stands for a service order, so rental 9 appears twice, once for 5101 and once for 5102.
TEST_F(LocacoesFalecidos, UmaLinhaPorOrdemDeServicoSoDasAbertas)
{
    EXPECT_EQ(f.EdtDtIni->text(), "14/03/2025");
    EXPECT_EQ(QApplication::focusWidget(), f.lsvRegional);
    periodo("01/03/2025", "31/03/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdOS", "cdLocacao", "nmPessoa", "nmFilial", "nmRegional"}),
              "5103|7|BEATRIZ ALMEIDA ROCHA|FILIAL CENTRO|REGIONAL NORTE\n"
              "5101|9|LUCAS SOUZA ARAÚJO|FILIAL JARDIM AMÉRICA|REGIONAL NORTE\n"
              "5102|9|LUCAS SOUZA ARAÚJO|FILIAL JARDIM AMÉRICA|REGIONAL NORTE");

    // The period is the rental date's; a returned rental never shows.
    connection().execute("UPDATE slvLocacao SET dtDevolucao = '2025-03-14 08:00:00' WHERE cdLocacao = 9");
    // Moving the start back to January brings in rentals 3 and 5 beside 7, while the return date
    // just set on rental 9 takes out both of its rows.
    periodo("01/01/2025", "31/03/2025");
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao"}), "3\n5\n7");
}

TEST_F(LocacoesFalecidos, RegionalEFiliais)
{
    periodo("01/03/2025", "31/03/2025");
    ASSERT_EQ(f.lsvFilial->topLevelItemCount(), 3);
    const auto regionais = f.lsvRegional->findItems("REGIONAL NORTE", Qt::MatchExactly);
    ASSERT_EQ(regionais.size(), 1);
    regionais[0]->setCheckState(Qt::Checked);
    ASSERT_EQ(f.lsvFilial->topLevelItemCount(), 2);
    EXPECT_EQ(f.lsvFilial->topLevelItem(1)->text(0).toStdString(), "FILIAL JARDIM AMÉRICA");
    f.lsvFilial->topLevelItem(1)->setCheckState(0, Qt::Checked);
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdOS"}), "5101\n5102");
    // The first click ticks every region and the second clears them all. The branch list is then
    // rebuilt with three entries and the earlier tick on FILIAL JARDIM AMÉRICA is gone, which is
    // why 5103 of FILIAL CENTRO is back.
    f.ChbMarcaDesmarcaRegional->click();
    f.ChbMarcaDesmarcaRegional->click();
    EXPECT_EQ(f.lsvFilial->topLevelItemCount(), 3);
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdOS"}), "5103\n5101\n5102");
}

TEST_F(LocacoesFalecidos, DataInvalidaNaoMontaNada)
{
    // Day 00 fills the mask but is no date.
    digita(f.EdtDtIni, "00/03/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->mensagens.size(), 1u);
    EXPECT_EQ(interface->mensagens[0].texto, "A Data Inicial digitada é inválida!");
    EXPECT_EQ(QApplication::focusWidget(), f.EdtDtIni);
    EXPECT_FALSE(f.qryRelatorio.isOpen());
}

TEST_F(LocacoesFalecidos, PaginasDoRelatorio)
{
    // The wide period puts the rows of rentals 3, 5, 7 and 9 on the pages.
    periodo("01/01/2025", "31/03/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/LocacoesFalecidos.dump");
}

} // namespace
