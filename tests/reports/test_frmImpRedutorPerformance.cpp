/*
 * Checks the report that subtracts a reducer from the quantity of each rental forecast to return
 * in a period. The form fills its item list with a delay, so the fixture waits for it before a
 * test starts. Tests then choose region, branches, item and dates, click btnVisualiza and compare
 * qryRelatorio, idFilial and the pages. Having no branch marked is valid here and means no
 * restriction by branch.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpRedutorPerformance.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// The performance reducer on the demo data. Open rentals with a return forecast from April to May 2025:
// 3 and 5 at FILIAL CENTRO (reducer 2 at its store room), 9 at FILIAL JARDIM AMÉRICA (no reducer), 4 at
// FILIAL SÃO CRISTÓVÃO (reducer 1), each of one item.
class RedutorPerformance : public RelatorioDeTeste<TfrmImpRedutorPerformance>
{
protected:
    RedutorPerformance()
    {
        // The first entry is the one for all items, so a count above 1 shows that the real items
        // have arrived. Without the wait, findText could miss an item that is merely late.
        esperaChegar([this] { return f.cbbItem->count() > 1; });
    }

    void periodo(const QString &inicio, const QString &fim)
    {
        digita(f.EdtDtIni, inicio);
        digita(f.EdtDtFim, fim);
    }

    QStringList filiais() const
    {
        QStringList textos;
        for (int i = 0; i < f.lsvFilial->topLevelItemCount(); ++i)
            textos << f.lsvFilial->topLevelItem(i)->text(0);
        return textos;
    }

    // Expects exactly one match, so a misspelt or duplicate name fails here and not later as a
    // puzzling row difference. The assertion leaves only this helper, not the test that calls it.
    void marcaFilial(const QString &nome)
    {
        const auto achados = f.lsvFilial->findItems(nome, Qt::MatchExactly);
        ASSERT_EQ(achados.size(), 1) << nome.toStdString();
        achados[0]->setCheckState(0, Qt::Checked);
    }

    // Looks the id up by name, which keeps generated ids out of the expectations.
    int idFilial(const QString &nome)
    {
        return int(connection()
                       .query("SELECT idFilial FROM tbgFilial WHERE nmFilial = :nome", {{"nome", nome}})
                       .value(0, 0)
                       .toInt());
    }
};

TEST_F(RedutorPerformance, AsListasETodasAsFiliaisMesmoDesativadas)
{
    EXPECT_EQ(f.windowTitle(), "Redutor Por Performance");
    EXPECT_EQ(f.EdtDtIni->text(), "14/03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "14/03/2025");
    EXPECT_EQ(QApplication::focusWidget(), f.cbbRegional);
    EXPECT_EQ(f.cbbRegional->itemText(0), "-- TODAS AS REGIONAIS --");
    EXPECT_EQ(f.cbbItem->itemText(0), "-- TODOS OS ITENS --");
    // At least 1 rules out both -1 for a missing item and 0, the entry for all items.
    EXPECT_GE(f.cbbItem->findText("CAMA HOSPITALAR - SOL-0202"), 1);
    EXPECT_EQ(f.cbbItem->findText("BENGALA DOBRÁVEL"), -1); // sold, not rented
    EXPECT_EQ(f.lsvFilial->headerItem()->text(0), "Filial");

    // A deactivated branch is still offered and, with no branch marked, still counted.
    connection().execute("UPDATE tbgFilial SET flDesativada = 1 WHERE nmFilial = 'FILIAL JARDIM AMÉRICA'");
    f.cbbRegional->setCurrentIndex(f.cbbRegional->findText("REGIONAL SUL"));
    EXPECT_EQ(filiais(), QStringList({"FILIAL SÃO CRISTÓVÃO"}));
    f.cbbRegional->setCurrentIndex(0);
    EXPECT_EQ(filiais(), QStringList({"FILIAL CENTRO", "FILIAL JARDIM AMÉRICA", "FILIAL SÃO CRISTÓVÃO"}));
    periodo("01/03/2025", "31/05/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // An empty id list is what no marked branch looks like, and the rows of all three branches,
    // the deactivated one included, come back.
    EXPECT_TRUE(f.idFilial.isEmpty());
    EXPECT_EQ(linhas(f.qryRelatorio, {"nmFilial"}),
              "FILIAL CENTRO\nFILIAL CENTRO\nFILIAL JARDIM AMÉRICA\nFILIAL SÃO CRISTÓVÃO");

    // A regional restricts the rows as well as the list.
    f.cbbRegional->setCurrentIndex(f.cbbRegional->findText("REGIONAL SUL"));
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryRelatorio, {"nmFilial"}), "FILIAL SÃO CRISTÓVÃO");
}

// qtResultado is qtMovimento minus qtRedutor, row by row. FILIAL CENTRO's reducer of 2 is taken in
// full from each of its rows and not shared out: 3 - 2 = 1 for the walkers and 1 - 2 = -1 for the
// wheelchair.
TEST_F(RedutorPerformance, ResultadoEhAQuantidadeMenosORedutor)
{
    // Rental 5 takes three walkers out.
    connection().execute("UPDATE estMovimento SET qtMovimento = 3 WHERE idMovimento = "
                         "(SELECT idMovimento FROM slvLocacao WHERE cdLocacao = 5)");
    periodo("01/03/2025", "31/05/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    EXPECT_EQ(linhas(f.qryRelatorio, {"nmFilial", "nmItem", "qtMovimento", "qtRedutor", "qtResultado"}),
              // The reducer above the quantity: a negative result.
              "FILIAL CENTRO|ANDADOR - SOL-0103 - ALMOXARIFADO - FILIAL CENTRO|3|2|1\n"
              "FILIAL CENTRO|CADEIRA DE RODAS - SOL-0101 - ALMOXARIFADO - FILIAL CENTRO|1|2|-1\n"
              // No reducer counts 0.
              "FILIAL JARDIM AMÉRICA|ANDADOR - SOL-0203 - ALMOXARIFADO - FILIAL JARDIM AMÉRICA|1|0|1\n"
              "FILIAL SÃO CRISTÓVÃO|CAMA HOSPITALAR - SOL-0102 - ALMOXARIFADO - FILIAL SÃO CRISTÓVÃO|1|1|0");
}

// The ids must be collected afresh at each click. If they were appended to those of the first run,
// the second would hold four ids instead of two.
TEST_F(RedutorPerformance, DuasVezesAsMesmasFiliais)
{
    // Marked in the reverse of the list order, while the ids are expected in list order: they
    // follow the list and not the order of marking.
    marcaFilial("FILIAL SÃO CRISTÓVÃO");
    marcaFilial("FILIAL CENTRO");
    periodo("01/03/2025", "31/05/2025");
    const QList<int> esperadas = {idFilial("FILIAL CENTRO"), idFilial("FILIAL SÃO CRISTÓVÃO")};
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        clica(f, "btnVisualiza");
        EXPECT_EQ(f.idFilial, esperadas);
        EXPECT_EQ(linhas(f.qryRelatorio, {"nmFilial"}), "FILIAL CENTRO\nFILIAL CENTRO\nFILIAL SÃO CRISTÓVÃO");
    }
    EXPECT_EQ(interface->relatorios.size(), 2u);

    // The mark-all box unmarks them all again; an item narrows the rows.
    f.ChbMarcaDesmarcaFilial->click();
    f.ChbMarcaDesmarcaFilial->click();
    // The item belongs to FILIAL JARDIM AMÉRICA, which was not marked before, so its row also
    // proves that the old branch choice is gone.
    f.cbbItem->setCurrentIndex(f.cbbItem->findText("ANDADOR - SOL-0203"));
    clica(f, "btnVisualiza");
    EXPECT_TRUE(f.idFilial.isEmpty());
    EXPECT_EQ(linhas(f.qryRelatorio, {"nmFilial"}), "FILIAL JARDIM AMÉRICA");
}

TEST_F(RedutorPerformance, DatasInvalidasNaoMontamNada)
{
    // Only one date is wrong in each case, which ties each message to its own field. 29/02/2025 is
    // invalid because 2025 is not a leap year.
    const std::tuple<QString, QString, const char *, QWidget *> casos[] = {
        {"  /  /    ", "14/03/2025", "A Data Inicial digitada é inválida!", f.EdtDtIni},
        {"01/03/2025", "29/02/2025", "A Data Final digitada é inválida!", f.EdtDtFim},
    };
    for (const auto &[inicio, fim, mensagem, foco] : casos) {
        SCOPED_TRACE(mensagem);
        // Both cases use the same form and interface, so the earlier message must go before
        // counting.
        interface->mensagens.clear();
        periodo(inicio, fim);
        clica(f, "btnVisualiza");
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].texto, mensagem);
        EXPECT_EQ(QApplication::focusWidget(), foco);
        EXPECT_TRUE(interface->relatorios.empty());
        EXPECT_FALSE(f.qryRelatorio.isOpen());
    }
}

TEST_F(RedutorPerformance, PaginaDoRelatorio)
{
    periodo("01/03/2025", "31/05/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    const QString paginas = ultimoRelatorio();
    // Looked for separately, so that a missing legend is named in the failure and not just buried
    // in a page difference.
    for (const char *legenda :
         {"\"Resultado Maior que ZERO  (Retenção de 50% do Auxilio Aluguel)\"",
          "\"Resultado MENOR ou IGUAL a ZERO (Pagamento Integral do Auxílio Aluguel)\""})
        EXPECT_TRUE(paginas.contains(legenda)) << legenda;
    compareWithGolden(paginas, SOLVENA_SOURCE_DIR "/tests/reports/golden/RedutorPerformance.dump");
}

} // namespace
