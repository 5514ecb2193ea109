/*
 * Checks the price list form: which items and price rows it selects, how they are ordered and what
 * its pages print. visualiza picks an item by name and presses the calculate button; linhas then
 * turns the open dataset into text so that a whole result can be compared at once. The reports
 * gathered in interface pile up within a test, so the pages are read from the last one.
 */
#include "reports/ufrmImpTabelaPrecos.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

using namespace testsupport;

namespace {

// The price list on the demo data: the walker's single instalment price was set before its sale price
// went up, the bath chair has three, the mattress none.
class ListaDePrecos : public DemoDataModule
{
protected:
    ListaDePrecos()
    {
        // These values end up on the printed pages, so a change here also changes what the page
        // tests expect, the golden dump included.
        QApplication::setApplicationDisplayName("Solvena");
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->Versao = "1.0.7.6";
        local->Copyright = "Copyright © NUSO";
        f.show();
        QApplication::setActiveWindow(&f);
        // ASSERT macros return from the function and so cannot be used in a constructor, which is
        // why this is an EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    void visualiza(const QString &item)
    {
        const int indice = f.cbbItem->findText(item);
        // A failed ASSERT leaves only this helper, and the calling test goes on with whatever
        // dataset the form then holds.
        ASSERT_GE(indice, 0) << item.toStdString();
        f.cbbItem->setCurrentIndex(indice);
        clica(f, "btnCalcular");
        ASSERT_FALSE(interface->relatorios.empty()) << interface->textos().join('|').toStdString();
    }

    // The dataset's rows as "name|count|price|text".
    std::string linhas() const
    {
        QStringList resultado;
        const db::Dataset &dados = f.qryRelatorio.dataset();
        // Two fixed decimals keep the trailing zero, as in 312.50.
        for (int linha = 0; linha < dados.rowCount(); ++linha)
            resultado << dados.value(linha, "nmItem").toString() + "|" +
                             dados.value(linha, "qtdParcela").toString() + "|" +
                             dados.value(linha, "vlTotal").toDecimal(2).toString() + "|" +
                             dados.value(linha, "Parcelamento").toString();
        return resultado.join('\n').toStdString();
    }

    TfrmImpListaTabelaPrecos f;
};

TEST_F(ListaDePrecos, TodosOsItensComPrecosCadaUmAbrindoComOPrecoAVista)
{
    EXPECT_EQ(f.windowTitle(), "Tabela de Preços - Venda Solvena");
    EXPECT_EQ(f.cbbItem->itemText(0), "--TODOS OS ITENS--");
    EXPECT_EQ(f.cbbItem->currentIndex(), 0);
    // The row for all plus five items; the mattress is among them although it has no instalment
    // prices.
    EXPECT_EQ(f.cbbItem->count(), 6);

    visualiza("--TODOS OS ITENS--");
    // The cash row shows today's sale price (312,50), not the instalment table's 299,90.
    EXPECT_EQ(linhas(), "ANDADOR ARTICULADO|0|312.50|Á VISTA\n"
                        "ANDADOR ARTICULADO|1|299.90|1 x\n"
                        "CADEIRA DE BANHO DOBRÁVEL|0|459.00|Á VISTA\n"
                        "CADEIRA DE BANHO DOBRÁVEL|1|459.00|1 x\n"
                        "CADEIRA DE BANHO DOBRÁVEL|2|472.00|2 x\n"
                        "CADEIRA DE BANHO DOBRÁVEL|3|489.90|3 x");
    const RelatorioVisualizado &visto = interface->relatorios.back();
    EXPECT_EQ(visto.titulo, "Tabela de Preços");
    EXPECT_EQ(visto.rotulosDasExportacoes(), QStringList({"PDF", "RTF", "XLSX"}));
    for (const char *texto : {"\"Item : --TODOS OS ITENS--\"", "MARIANA COSTA DE OLIVEIRA",
                              "\"Solvena - Versão 1.0.7.6\"", "\"Copyright © NUSO\""})
        EXPECT_TRUE(visto.paginasListadas.contains(texto)) << texto;
}

TEST_F(ListaDePrecos, UmItemOuNenhumQuandoONaoTemPrecos)
{
    visualiza("CADEIRA DE BANHO DOBRÁVEL");
    EXPECT_EQ(f.qryRelatorio.dataset().rowCount(), 4);
    EXPECT_TRUE(
        interface->relatorios.back().paginasListadas.contains("\"Item : CADEIRA DE BANHO DOBRÁVEL\""));
    EXPECT_FALSE(interface->relatorios.back().paginasListadas.contains("ANDADOR"));

    // Without instalment prices the item is absent, not even with its cash price.
    visualiza("COLCHÃO PNEUMÁTICO ANTIESCARA");
    EXPECT_EQ(f.qryRelatorio.dataset().rowCount(), 0);
}

TEST_F(ListaDePrecos, DoisItensDeUmNomeFicamEmGruposSeparados)
{
    connection().execute("INSERT INTO estItem (nmItem, flVenda, vlVenda, flParcelado) "
                         "VALUES ('ANDADOR ARTICULADO', 1, 330.00, 1)");
    // MAX(idItem) picks the item inserted just above, so no other insert may come between the two
    // statements.
    connection().execute("INSERT INTO estItemParcela (idItem, qtdParcela, vlTotal) "
                         "SELECT MAX(idItem), 1, 340.00 FROM estItem");
    visualiza("--TODOS OS ITENS--");
    // Only the first four rows matter, the two walkers'. Ordered by name and instalment count
    // alone they would come as 0, 0, 1, 1; here each item's cash row is followed by its own
    // instalment.
    EXPECT_EQ(QString::fromStdString(linhas()).split('\n').mid(0, 4).join('\n').toStdString(),
              "ANDADOR ARTICULADO|0|312.50|Á VISTA\n"
              "ANDADOR ARTICULADO|1|299.90|1 x\n"
              "ANDADOR ARTICULADO|0|330.00|Á VISTA\n"
              "ANDADOR ARTICULADO|1|340.00|1 x");
}

TEST_F(ListaDePrecos, EscFecha)
{
    f.cbbItem->setFocus();
    // The key goes to the combo box rather than the form, so the form must close even while a
    // child control has the focus.
    QTest::keyClick(f.cbbItem, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ListaDePrecos, PaginasDaLista)
{
    visualiza("--TODOS OS ITENS--");
    compareWithGolden(interface->relatorios.back().paginasListadas,
                      SOLVENA_SOURCE_DIR "/tests/reports/golden/TabelaPrecos.dump");
}

} // namespace
