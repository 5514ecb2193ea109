/*
 * Runs the exclusion requests form against the demo database and checks its cascading filters, its
 * period check, the requests it selects and the pages it prints. Tests of the result type a period
 * through visualiza, which also presses the preview button, and then read the rows left in the
 * form's datasets or the messages and reports gathered in interface. Those lists grow with each
 * run, so a test that repeats a run clears them or looks at the datasets alone. Extra requests go
 * in by SQL before the button is pressed.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpSolicitacao.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QComboBox>
#include <QPushButton>

using namespace testsupport;

namespace {

// The exclusion requests report on the demo data: rental 4's request (attended 06/03/2025) and sale 1's
// (attended 21/02/2025), both filed by the attendant of FILIAL SÃO CRISTÓVÃO; rental 3's and sale 2's
// still pending.
class RelatorioDeSolicitacoes : public RelatorioDeTeste<TfrmImpSolicitacao>
{
protected:
    // The texts are typed as given and the outcome is left unchecked, so a test can pass an
    // impossible date and has to assert itself whether a report or a message came.
    void visualiza(const QString &inicio, const QString &fim)
    {
        digita(f.edtInicio, inicio);
        digita(f.edtFim, fim);
        clica(f, "btnVisualizar");
    }

    // An attended request of rental 1, filed by the administrator (FILIAL CENTRO).
    void atendida(const QDateTime &quando)
    {
        const int admin = userId(connection(), "admin");
        connection().execute(
            "INSERT INTO slvSolicitacao (idLocacao, idUsuarioSolicita, dtSolicitacao, dsMotivo, "
            "idStatus, idUsuarioAtende, dtAtendida) VALUES (:l, :u, :dt, 'MOTIVO', 2, :u, :dt)",
            {{"l", idLocacao(1)}, {"u", admin}, {"dt", quando}});
    }
};

TEST_F(RelatorioDeSolicitacoes, FiltrosEmCascata)
{
    EXPECT_EQ(f.windowTitle(), "Solicitações de Exclusão");
    EXPECT_EQ(f.cbbRegional->itemText(0), "-- TODAS AS REGIONAIS --");
    EXPECT_EQ(f.cbbFilialAdministrativa->itemText(0), "-- TODAS AS FILIAIS ADM. --");
    EXPECT_EQ(f.cbbFilial->itemText(0), "-- TODAS AS FILIAIS --");
    // Both counts include the row for all at index 0: 3 means two administrative branches, 4 means
    // three branches.
    EXPECT_EQ(f.cbbFilialAdministrativa->count(), 3);
    EXPECT_EQ(f.cbbFilial->count(), 4);
    f.cbbRegional->setCurrentIndex(f.cbbRegional->findText("REGIONAL SUL"));
    EXPECT_EQ(f.cbbFilialAdministrativa->count(), 2);
    f.cbbFilialAdministrativa->setCurrentIndex(1);
    ASSERT_EQ(f.cbbFilial->count(), 2);
    EXPECT_EQ(f.cbbFilial->itemText(1).toStdString(), "FILIAL SÃO CRISTÓVÃO");
}

TEST_F(RelatorioDeSolicitacoes, PeriodoInvalidoAntesDeQualquerConsulta)
{
    // The first pair has an impossible start day, the second an end left as the empty mask; either
    // side alone must stop the report.
    const std::pair<QString, QString> casos[] = {{"32/01/2025", "31/01/2025"}, {"01/01/2025", "  /  /    "}};
    for (const auto &[inicio, fim] : casos) {
        SCOPED_TRACE(inicio.toStdString() + " " + fim.toStdString());
        // Both cases share one form, so without this the second would count two messages.
        interface->mensagens.clear();
        visualiza(inicio, fim);
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].texto, "Período inválido! Verifique.");
        EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Informacao);
        EXPECT_FALSE(f.QryRelatorio.isOpen());
        EXPECT_TRUE(interface->relatorios.empty());
    }
}

TEST_F(RelatorioDeSolicitacoes, SoAtendidasPelaFilialDeQuemPediu)
{
    visualiza("01/01/2025", "31/12/2025");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // Rental 4 is of another branch; the pending requests never appear.
    EXPECT_EQ(
        linhas(f.QryRelatorio, {"nmFilial", "nmTipo", "nmUsuarioSolicita", "nmUsuarioAtende", "dsMotivo"}),
        "FILIAL SÃO CRISTÓVÃO|Venda|RAFAEL MENDES BARBOSA|MARIANA COSTA DE OLIVEIRA|CLIENTE DEVOLVEU O "
        "COLCHÃO\n"
        "FILIAL SÃO CRISTÓVÃO|Locação|RAFAEL MENDES BARBOSA|MARIANA COSTA DE OLIVEIRA|LOCAÇÃO LANÇADA NO "
        "CONTRATO ERRADO");
    EXPECT_EQ(
        linhas(f.QryResumo, {"nmRegional", "nmFilialAdministrativa", "nmFilial", "nmTipo", "qtSolicitacao"}),
        "REGIONAL SUL|ADMINISTRATIVO SUL|FILIAL SÃO CRISTÓVÃO|Locação|1\n"
        "REGIONAL SUL|ADMINISTRATIVO SUL|FILIAL SÃO CRISTÓVÃO|Venda|1");

    // The second value is read only as empty or not: REGIONAL NORTE expects no summary rows,
    // REGIONAL SUL one row per kind, each counting 1.
    const std::pair<const char *, const char *> filtros[] = {{"REGIONAL NORTE", ""}, {"REGIONAL SUL", "2"}};
    for (const auto &[regional, quantas] : filtros) {
        SCOPED_TRACE(regional);
        f.cbbRegional->setCurrentIndex(f.cbbRegional->findText(regional));
        clica(f, "btnVisualizar");
        EXPECT_EQ(linhas(f.QryResumo, {"qtSolicitacao"}), QString(quantas).isEmpty() ? "" : "1\n1");
    }
    // REGIONAL SUL is still chosen from the last pass, and the branch belongs to it, so both
    // requests remain.
    f.cbbFilial->setCurrentIndex(f.cbbFilial->findText("FILIAL SÃO CRISTÓVÃO"));
    clica(f, "btnVisualizar");
    EXPECT_EQ(f.QryRelatorio.dataset().rowCount(), 2);
}

TEST_F(RelatorioDeSolicitacoes, OFimIncluiODiaInteiro)
{
    // The three instants surround January: 31/01 23:59 is inside, 01/02 00:00 is the first moment
    // after it and 31/12 23:59 the last minute before it. Only the first may give a row.
    atendida(QDateTime(QDate(2025, 1, 31), QTime(23, 59)));
    atendida(QDateTime(QDate(2025, 2, 1), QTime(0, 0)));
    atendida(QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
    visualiza("01/01/2025", "31/01/2025");
    EXPECT_EQ(linhas(f.QryRelatorio, {"nmFilial", "nmTipo"}), "FILIAL CENTRO|Locação");
}

TEST_F(RelatorioDeSolicitacoes, PedidoDeferidoDeLocacaoContinuaLocacao)
{
    // Rental 4 deleted as a grant would, once its payments are undone.
    connection().execute(
        "UPDATE cntFatura SET vlPago = NULL, dtPago = NULL WHERE idFatura IN (SELECT idFatura "
        "FROM slvFaturaLocacao WHERE idLocacao = :l)",
        {{"l", idLocacao(4)}});
    connection().execute(
        "DECLARE @r INT; EXEC dbo.SPDslvLocacao @idLocacao = :l, @nmLoginConectado = 'admin', "
        "@Retorno = @r OUTPUT",
        {{"l", idLocacao(4)}});
    // The batch keeps @Retorno to itself, so this count is what shows that the rental is gone
    // before the report is asked for it.
    ASSERT_EQ(connection().query("SELECT COUNT(*) FROM slvLocacao WHERE cdLocacao = 4").value(0, 0).toInt(),
              0);
    visualiza("01/03/2025", "31/03/2025");
    EXPECT_EQ(linhas(f.QryRelatorio, {"nmTipo", "dsMotivo"}), "Locação|LOCAÇÃO LANÇADA NO CONTRATO ERRADO");
}

TEST_F(RelatorioDeSolicitacoes, PaginasDoRelatorio)
{
    visualiza("01/01/2025", "31/12/2025");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // The quotes belong to the searched text, so a longer caption that only contains these words
    // would not match.
    for (const char *texto :
         {"\"Periodo: 01/01/2025 a 31/12/2025\"", "\"Regional: -- TODAS AS REGIONAIS --\"",
          "\"Filial Administrativa: -- TODAS AS FILIAIS ADM. --\"", "\"Filial: -- TODAS AS FILIAIS --\""})
        EXPECT_TRUE(ultimoRelatorio().contains(texto)) << texto;
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/SolicitacaoExclusao.dump");
}

} // namespace
