/*
 * Checks the synthetic rentals report, which sums charged and received invoice amounts per rental
 * and lists them by branch and item. Branches and items are chosen in check lists, and at least
 * one of each must be marked along with two valid dates before btnVisualizar gives a report. The
 * tests cover the opening state, the refusals, the sums with many and with deleted invoices, the
 * filters and the pages. Rows are read from QryRelatorio and from QryResumo.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpSinteticoLocacao.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

using namespace testsupport;

namespace {

// The synthetic rentals report on the demo data: rentals 6 to 9 of March 2025 with their invoices.
class RelatorioSinteticoDeLocacoes : public RelatorioDeTeste<TfrmSinteticoLocacao>
{
protected:
    // Ends with both boxes marked whatever their state was, because the click follows an explicit
    // clear. The tests rely on this when they call it again for each case.
    void marcaTudo()
    {
        for (QCheckBox *todos : {f.chkFilial, f.chkItem}) {
            todos->setChecked(false);
            todos->click();
        }
    }

    // Rental 9 with twelve invoices of 50,00 instead of its own, the first three paid, and a deleted one.
    void dozeFaturasNaLocacao9()
    {
        // Removes only the links between the rental and its invoices; the invoices themselves stay
        // in cntFatura.
        connection().execute("DELETE FROM slvFaturaLocacao WHERE idLocacao = :l", {{"l", idLocacao(9)}});
        // Twelve regular invoices plus a thirteenth that is deleted. Due dates run monthly from
        // 11/03/2025, so the twelfth falls on 11/02/2026.
        for (int parcela = 1; parcela <= 13; ++parcela) {
            // The deleted invoice is also paid, so counting it by mistake would show in both sums:
            // 650.00 instead of 600.00 charged and 200.00 instead of 150.00 received.
            const bool paga = parcela <= 3 || parcela == 13;
            connection().execute(
                "INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, "
                "vlDesconto, "
                "vlPago, flPlano, idTipoFatura, flExcluida) SELECT idContrato, :ref, :venc, :pago, 50.00, 0, "
                ":vlPago, 0, 2, :excluida FROM slvLocacao WHERE cdLocacao = 9",
                {{"ref", QString("%1/2025").arg(parcela, 2, 10, QChar('0'))},
                 {"venc", QDateTime(QDate(2025, 3, 11).addMonths(parcela - 1), QTime(0, 0))},
                 {"pago", paga ? db::Value(QDateTime(QDate(2025, 3, 11), QTime(9, 0))) : db::Value()},
                 {"vlPago", paga ? db::Value(db::Decimal(5000, 2)) : db::Value()},
                 {"excluida", parcela == 13}});
            // MAX(idFatura) finds the invoice just inserted, so this must run directly after that
            // insert and within the same pass.
            connection().execute("INSERT INTO slvFaturaLocacao (idLocacao, idFatura) VALUES (:l, "
                                 "(SELECT MAX(idFatura) FROM cntFatura))",
                                 {{"l", idLocacao(9)}});
        }
    }
};

TEST_F(RelatorioSinteticoDeLocacoes, DoInicioDoMesAteHojeEListas)
{
    // The period defaults to the first day of the current month up to today, not to a single day.
    EXPECT_EQ(f.edtInicio->text(), "01/03/2025");
    EXPECT_EQ(f.edtFim->text(), "14/03/2025");
    EXPECT_EQ(f.cbbRegional->itemText(0), "-- TODAS AS REGIONAIS --");
    EXPECT_EQ(f.cbbFilialAdm->itemText(0), "-- TODAS AS FILIAIS ADM--");
    EXPECT_EQ(f.cbbFilialAdm->count(), 3);
    EXPECT_EQ(f.clbFilial->count(), 3);

    // Every active rentable item, of any group; neither a deactivated nor a sale-only one.
    connection().execute(
        "INSERT INTO estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao, flDesativado, "
        "idTipoItem, "
        "idGrupo, flVenda) VALUES ('AAA GRUPO 30', NULL, 0, 1, 10, 0, 2, 30, 0), "
        "('AAA DESATIVADO', NULL, 0, 1, 10, 1, 4, 27, 0), ('AAA SO VENDA', NULL, 0, 0, 0, 0, 4, 27, 1)");
    // The lists are read when the form opens.
    TfrmSinteticoLocacao reaberto;
    reaberto.show();
    EXPECT_EQ(reaberto.clbItem->item(0)->text(), "AAA GRUPO 30");
    // The three new names sort ahead of the demo items. An ANDADOR in second place therefore
    // proves that the deactivated and the sale-only item were left out.
    EXPECT_EQ(reaberto.clbItem->item(1)->text(), "ANDADOR - SOL-0004");

    f.cbbRegional->setCurrentIndex(f.cbbRegional->findText("REGIONAL SUL"));
    // The entry for all administrative branches plus the one of this region.
    EXPECT_EQ(f.cbbFilialAdm->count(), 2);
    ASSERT_EQ(f.clbFilial->count(), 1);
    EXPECT_EQ(f.clbFilial->item(0)->text().toStdString(), "FILIAL SÃO CRISTÓVÃO");
}

TEST_F(RelatorioSinteticoDeLocacoes, QuatroMensagensEmOrdemENadaSeMonta)
{
    // Each case gives a name, the one step that spoils a valid form, the message and the widget
    // focused afterwards. A missing branch or item sends the focus to edtFim, just as a bad end
    // date does.
    const std::tuple<const char *, std::function<void()>, const char *, QWidget *> casos[] = {
        {"início", [this] { digita(f.edtInicio, "32/03/2025"); }, "Informe uma Data Inicio Válida",
         f.edtInicio},
        {"fim", [this] { digita(f.edtFim, "  /  /    "); }, "Informe uma Data Fim Válida", f.edtFim},
        {"filial", [this] { f.chkFilial->click(); }, "Selecione Uma Filial", f.edtFim},
        {"item", [this] { f.chkItem->click(); }, "Selecione um Item", f.edtFim},
    };
    for (const auto &[nome, desfaz, mensagem, foco] : casos) {
        SCOPED_TRACE(nome);
        interface->mensagens.clear();
        // Restores a fully valid form, so the message can come only from the step that desfaz
        // applies next. In the branch and item cases that step is a click on a marked box, which
        // unmarks the whole list.
        marcaTudo();
        digita(f.edtInicio, "01/03/2025");
        digita(f.edtFim, "14/03/2025");
        desfaz();
        // Puts the focus on the button first, so finding it on a date field afterwards shows that
        // the form moved it.
        f.btnVisualizar->setFocus();
        clica(f, "btnVisualizar");
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].texto, mensagem);
        EXPECT_EQ(QApplication::focusWidget(), foco);
        EXPECT_TRUE(interface->relatorios.empty());
        EXPECT_FALSE(f.QryRelatorio.isOpen());
    }
}

// Rental 9 has twelve valid invoices, three of them paid: 12 x 50.00 = 600.00 charged and 3 x
// 50.00 = 150.00 received. Its quantity must stay 1, although joining the invoices could repeat
// the item twelve times.
TEST_F(RelatorioSinteticoDeLocacoes, CobradoERecebidoSemFaturasExcluidasEAQuantidadeUmaVez)
{
    dozeFaturasNaLocacao9();
    marcaTudo();
    clica(f, "btnVisualizar");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // Rental 7's May invoice was deleted: 89,90 charged, as received.
    EXPECT_EQ(
        linhas(f.QryRelatorio, {"cdContrato", "nmFilial", "nmItem", "vlCobrado", "vlRecebido", "qtItem"}),
        "10234|FILIAL CENTRO|CADEIRA DE RODAS - SOL-0201|39.90|39.90|1\n"
        "10234|FILIAL CENTRO|CAMA HOSPITALAR - SOL-0202|179.80|89.90|1\n"
        "10233|FILIAL JARDIM AMÉRICA|ANDADOR - SOL-0203|600.00|150.00|1\n"
        "10235|FILIAL SÃO CRISTÓVÃO|CADEIRA DE BANHO - SOL-0204|24.90|24.90|1");
    // The summary keeps FILIAL CENTRO's two lines apart, 39.90 and 179.80, and does not add them
    // up to 219.70.
    EXPECT_EQ(linhas(f.QryResumo, {"nmRegional", "nmFilial", "vlCobrado", "vlRecebido", "qtItem"}),
              "REGIONAL NORTE|FILIAL CENTRO|39.90|39.90|1\n"
              "REGIONAL NORTE|FILIAL CENTRO|179.80|89.90|1\n"
              "REGIONAL NORTE|FILIAL JARDIM AMÉRICA|600.00|150.00|1\n"
              "REGIONAL SUL|FILIAL SÃO CRISTÓVÃO|24.90|24.90|1");
    for (const char *texto :
         {"\"Periodo: 01/03/2025 a 14/03/2025\"", "\"Regional: -- TODAS AS REGIONAIS --\""})
        EXPECT_TRUE(ultimoRelatorio().contains(texto)) << texto;
    EXPECT_EQ(interface->relatorios[0].rotulosDasExportacoes(), QStringList({"PDF", "XLSX"}));
}

TEST_F(RelatorioSinteticoDeLocacoes, SoAsFiliaisEOsItensMarcados)
{
    f.chkFilial->click();
    // value(0) gives a null pointer when nothing matches, so these names must exist in the item
    // list.
    f.clbItem->findItems("CAMA HOSPITALAR - SOL-0202", Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
    f.clbItem->findItems("ANDADOR - SOL-0203", Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
    clica(f, "btnVisualizar");
    EXPECT_EQ(linhas(f.QryRelatorio, {"cdContrato"}), "10234\n10233");
    // The item marks stay as they were, so unmarking this branch alone removes contract 10234.
    f.clbFilial->findItems("FILIAL CENTRO", Qt::MatchExactly).value(0)->setCheckState(Qt::Unchecked);
    clica(f, "btnVisualizar");
    EXPECT_EQ(linhas(f.QryRelatorio, {"cdContrato"}), "10233");
}

TEST_F(RelatorioSinteticoDeLocacoes, PaginasDoRelatorio)
{
    // Uses the default period and the unchanged demo invoices, without the twelve added in the
    // sums test, so the golden pages depend on the demo data alone.
    marcaTudo();
    clica(f, "btnVisualizar");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/SinteticoLocacao.dump");
}

} // namespace
