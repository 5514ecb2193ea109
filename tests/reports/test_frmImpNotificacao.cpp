/*
 * Checks the notification report: which readings it lists for a period and a branch, how it reacts
 * to bad dates and what its pages look like. A test types the period, clicks btnVisualiza and
 * reads qryRelatorio or the text of the last report. The form keeps its dates and branch between
 * clicks, so later steps of a test build on the earlier ones.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpNotificacao.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QComboBox>
#include <QPushButton>

using namespace testsupport;

namespace {

// Notification readings on the demo data: rental 3 (FILIAL CENTRO) on 10/03/2025 and rental 4 (SÃO
// CRISTÓVÃO) on 12/03, of the module's kinds; rental 9 (JARDIM AMÉRICA) on 13/03 of another system's
// kind, and on 14/03 of the module's.
class Notificacoes : public RelatorioDeTeste<TfrmImpNotificacao>
{
protected:
    void periodo(const QString &inicio, const QString &fim)
    {
        digita(f.edtDe, inicio);
        digita(f.edtFim, fim);
    }
};

TEST_F(Notificacoes, LeiturasDoModuloPorFilial)
{
    EXPECT_EQ(f.edtDe->text(), "14/03/2025");
    EXPECT_EQ(f.edtFim->text(), "14/03/2025");
    EXPECT_EQ(f.cbbFilial->itemText(0), "-- TODAS AS FILIAIS --");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // With both dates at their default of 14/03/2025, only that day's reading of rental 9 is in
    // range.
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao", "Data"}), "9|14/03/2025");

    periodo("01/03/2025", "13/03/2025");
    clica(f, "btnVisualiza");
    // Rental 9's reading of 13/03 lies inside this period but is of another system's kind, so only
    // rentals 3 and 4 are listed.
    EXPECT_EQ(linhas(f.qryRelatorio,
                     {"Data", "nmUsuario", "cdLocacao", "cdContrato", "nmFilial", "qtMovimento", "Item"}),
              "10/03/2025|MARIANA COSTA DE OLIVEIRA|3|10234|FILIAL CENTRO|1|"
              "CADEIRA DE RODAS - SOL-0101 / ALMOXARIFADO - FILIAL CENTRO\n"
              "12/03/2025|RAFAEL MENDES BARBOSA|4|10232|FILIAL SÃO CRISTÓVÃO|1|"
              "CAMA HOSPITALAR - SOL-0102 / ALMOXARIFADO - FILIAL SÃO CRISTÓVÃO");
    for (const char *texto :
         {"\"Período De : 01/03/2025 a 13/03/2025\"", "\"Filial : -- TODAS AS FILIAIS --\""})
        EXPECT_TRUE(ultimoRelatorio().contains(texto)) << texto;

    // The period typed above still applies, so the branch alone cuts the two rows down to rental
    // 4.
    f.cbbFilial->setCurrentIndex(f.cbbFilial->findText("FILIAL SÃO CRISTÓVÃO"));
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao"}), "4");
}

// Both dates share one message text, so the focus is what tells which of them was rejected. In the
// first case both are wrong, yet a single message appears and the focus goes to edtFim: the end is
// checked first and stops the run.
TEST_F(Notificacoes, OFimInvalidoAntesDoInicio)
{
    const std::tuple<QString, QString, QWidget *> casos[] = {
        {"31/02/2025", "  /  /    ", f.edtFim},
        {"31/02/2025", "14/03/2025", f.edtDe},
    };
    for (const auto &[inicio, fim, foco] : casos) {
        SCOPED_TRACE(fim.toStdString());
        // Messages pile up across the cases, and the count of one below needs an empty list.
        interface->mensagens.clear();
        periodo(inicio, fim);
        clica(f, "btnVisualiza");
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].texto, "A Data Digitada é inválida!");
        EXPECT_EQ(QApplication::focusWidget(), foco);
        EXPECT_TRUE(interface->relatorios.empty());
        EXPECT_FALSE(f.qryRelatorio.isOpen());
    }
}

TEST_F(Notificacoes, PaginasDoRelatorio)
{
    // Ending on 14/03 adds rental 9's own reading to those of rentals 3 and 4.
    periodo("01/03/2025", "14/03/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/ListaNotificacao.dump");
}

} // namespace
