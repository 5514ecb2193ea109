/*
 * Checks two sales reports on the demo's March 2025 data: one listing sales with the amounts
 * charged and paid, the other the instalments paid in a period per seller. RelatoriosDeVendas sets
 * the user and the page texts and offers helpers for the checkable lists; each derived fixture
 * owns its form, shows it and types the dates it needs. A test then marks branches or sellers,
 * presses the preview button and reads the datasets, messages or report pages. Marks and dates
 * stay on the form between runs, so a second run in a test starts from the state left by the
 * first.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpVendaSintetica.h"
#include "reports/ufrmImpVendasUsuario.h"
#include "tests/reports/LinhasDoConjunto.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// The demo's March 2025 sales on 14/03/2025: sale 6 at FILIAL CENTRO (three invoices of 100,00, two
// paid), sales 7 (paid) and 8 (open) at FILIAL JARDIM AMÉRICA by the second seller.
class RelatoriosDeVendas : public DemoDataModule
{
protected:
    RelatoriosDeVendas()
    {
        QApplication::setApplicationDisplayName("Solvena");
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->Versao = "1.0.7.6";
        local->Copyright = "Copyright © NUSO";
        // This body runs before a derived class constructs its form member, so the form is built
        // with the administrator already set.
        local->idUsuario = userId(connection(), "admin");
    }
    void mostra(QWidget &f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    static void marca(QTreeWidget *lsv, const QString &texto)
    {
        // A text that is not in the list marks nothing and raises no failure, so the assertions
        // that follow have to show the effect.
        for (int i = 0; i < lsv->topLevelItemCount(); ++i)
            if (lsv->topLevelItem(i)->text(0) == texto)
                lsv->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    static QStringList itens(const QTreeWidget *lsv)
    {
        QStringList textos;
        for (int i = 0; i < lsv->topLevelItemCount(); ++i)
            textos << lsv->topLevelItem(i)->text(0);
        return textos;
    }
    QString ultimoRelatorio() const
    {
        // Without a report an empty text is returned, so a search in it fails as an ordinary
        // expectation instead of calling back() on an empty list.
        return interface->relatorios.empty() ? QString() : interface->relatorios.back().paginasListadas;
    }
};

class VendasSinteticas : public RelatoriosDeVendas
{
protected:
    VendasSinteticas()
    {
        mostra(f);
        digita(f.EdtDtIni, "01/03/2025");
        digita(f.EdtDtFim, "31/03/2025");
    }
    std::string relatorio() const
    {
        return linhas(f.qryRelatorio, {"nmFilial", "cdVenda", "nmTipoVenda", "vlCobrado", "vlPago"});
    }
    TfrmImpVendaSintetica f;
};

TEST_F(VendasSinteticas, CobradoEPagoPorFilialEResumoRegiaoDeTodas)
{
    EXPECT_EQ(f.cbbRegional->itemText(0), "--TODAS AS REGIONAIS");
    EXPECT_EQ(f.cbbFilialAdm->itemText(0), "--TODAS AS FILIAIS ADM");
    EXPECT_EQ(f.cbbItem->itemText(0), "--TODOS OS ITENS");
    EXPECT_EQ(f.cbbTipo->itemText(0), "--TODOS OS TIPOS");
    EXPECT_EQ(itens(f.lsvFilial),
              QStringList({"FILIAL CENTRO", "FILIAL JARDIM AMÉRICA", "FILIAL SÃO CRISTÓVÃO"}));
    // No branch is marked when the form opens, so this click marks the three of them.
    f.ChbMarcaDesmarcaFilial->click();
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // Sale 6 is charged 3 x 100 and paid 2 x 100; sale 8 is open and shows 0 paid rather than an
    // empty value.
    EXPECT_EQ(relatorio(), "FILIAL CENTRO|6|ASSOCIADO|300|200\n"
                           "FILIAL JARDIM AMÉRICA|7|PARTICULAR|179.8|179.8\n"
                           "FILIAL JARDIM AMÉRICA|8|PARTICULAR|459|0");
    EXPECT_EQ(f.qryResumo.dataset().rowCount(), 3);
    EXPECT_EQ(linhas(f.QryResumoRegiao, {"nmFilial", "nmTipoVenda", "nmItem", "qtdVenda", "qtdMovimento"}),
              "FILIAL CENTRO|ASSOCIADO|FRALDA GERIÁTRICA G|1|3\n"
              "FILIAL JARDIM AMÉRICA|PARTICULAR|CADEIRA DE BANHO DOBRÁVEL|1|1\n"
              "FILIAL JARDIM AMÉRICA|PARTICULAR|FRALDA GERIÁTRICA G|1|2");

    // A deleted paid invoice is not paid; one branch marked, the region summary still covers all.
    connection().execute("UPDATE cntFatura SET flExcluida = 1 WHERE dtPago = :p",
                         {{"p", QDateTime(QDate(2025, 3, 11), QTime(15, 30))}});
    // This second click clears the marks set by the first, leaving FILIAL CENTRO to be marked
    // alone.
    f.ChbMarcaDesmarcaFilial->click();
    marca(f.lsvFilial, "FILIAL CENTRO");
    clica(f, "btnVisualiza");
    EXPECT_EQ(relatorio(), "FILIAL CENTRO|6|ASSOCIADO|300|100");
    EXPECT_EQ(f.QryResumoRegiao.dataset().rowCount(), 3);
}

TEST_F(VendasSinteticas, TipoDeVendaRestringeOsDoisConjuntos)
{
    f.ChbMarcaDesmarcaFilial->click();
    f.cbbTipo->setCurrentIndex(f.cbbTipo->findText("ASSOCIADO"));
    clica(f, "btnVisualiza");
    EXPECT_EQ(relatorio(), "FILIAL CENTRO|6|ASSOCIADO|300|200");
    ASSERT_EQ(f.qryResumo.dataset().rowCount(), 1);
    // In this dataset nmItem carries more text after the item's name, so only its beginning is
    // compared.
    EXPECT_TRUE(f.qryResumo.dataset().value(0, "nmItem").toString().startsWith("FRALDA GERIÁTRICA G - "));
    EXPECT_TRUE(ultimoRelatorio().contains("\"Tipo de Venda: ASSOCIADO\""));
}

TEST_F(VendasSinteticas, SemFilialMarcadaNadaSeMonta)
{
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->mensagens.size(), 1u);
    EXPECT_EQ(interface->mensagens[0].texto, "Escolha pelo Menos uma Filial!");
    EXPECT_EQ(QApplication::focusWidget(), f.lsvFilial);
    EXPECT_FALSE(f.qryRelatorio.isOpen());
    EXPECT_TRUE(interface->relatorios.empty());
}

TEST_F(VendasSinteticas, PaginasDoRelatorio)
{
    f.ChbMarcaDesmarcaFilial->click();
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u);
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/VendasSintetico.dump");
}

// The administrator's password made valid, so that both sellers are offered.
class VendasPorUsuario : public RelatoriosDeVendas
{
protected:
    VendasPorUsuario()
    {
        connection().execute(
            "UPDATE segUsuario SET dtVencimentoSenha = '2099-12-31' WHERE nmLogin = 'admin'");
        mostra(f);
        // The end date is left alone, so the tests run up to the form's own default, 14/03/2025,
        // unless they type another.
        digita(f.EdtDtIni, "01/03/2025");
    }
    std::string relatorio() const
    {
        return linhas(f.qryRelatorio,
                      {"nmLogin", "numParcelasPagas", "numParcelas", "vlTotalPg", "nmFilial"});
    }
    TfrmImpVendasUsuario f;
};

TEST_F(VendasPorUsuario, ParcelasPagasNoPeriodoPorVendedor)
{
    EXPECT_EQ(f.EdtDtFim->text(), "14/03/2025");
    EXPECT_EQ(itens(f.lsvFilial),
              QStringList({"FILIAL CENTRO", "FILIAL JARDIM AMÉRICA", "FILIAL SÃO CRISTÓVÃO"}));
    EXPECT_EQ(itens(f.lsvUsuario), QStringList({"ADMIN", "JULIANA.SANTOS"}));
    // Marking sellers is enough here: no branch is marked and the report still runs.
    f.chkMarcaDesmarcaUsr->click();
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    EXPECT_EQ(interface->relatorios[0].rotulosDasExportacoes(), QStringList({"PDF"}));
    // Sale 1's invoice paid on 14/03, the last day, counts.
    EXPECT_EQ(relatorio(), "juliana.santos|1|1|179.8|FILIAL JARDIM AMÉRICA\nadmin|2|3|200|FILIAL CENTRO\n"
                           "admin|1|3|49.9|FILIAL CENTRO");
    // The summary adds up each seller's rows: for the administrator 200 + 49.90 = 249.90.
    EXPECT_EQ(
        linhas(f.qryResumo, {"nmPessoa", "vlTotalPago", "nmFilial"}),
        "JULIANA FERREIRA SANTOS|179.8|FILIAL JARDIM AMÉRICA\nMARIANA COSTA DE OLIVEIRA|249.9|FILIAL CENTRO");

    // A second run with one seller reports only her.
    f.lsvUsuario->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    clica(f, "btnVisualiza");
    EXPECT_EQ(relatorio(), "admin|2|3|200|FILIAL CENTRO\nadmin|1|3|49.9|FILIAL CENTRO");
}

TEST_F(VendasPorUsuario, OUltimoDiaContaEFaturaExcluidaNao)
{
    // Payment time of one of sale 6's two paid invoices. The updates below find the row by this
    // value, move it and bring it back.
    const QDateTime segunda(QDate(2025, 3, 11), QTime(15, 30));
    const QDateTime diaSeguinte(QDate(2025, 3, 12), QTime(0, 0));
    digita(f.EdtDtFim, "11/03/2025");
    f.lsvUsuario->topLevelItem(0)->setCheckState(0, Qt::Checked);
    clica(f, "btnVisualiza");
    EXPECT_EQ(relatorio(), "admin|2|3|200|FILIAL CENTRO"); // paid 11/03 15:30, on the last day
    // Moved to the first instant after the last day, the invoice drops out: paid instalments go
    // from 2 to 1 and the total from 200 to 100, while the count of 3 stays.
    connection().execute("UPDATE cntFatura SET dtPago = :d WHERE dtPago = :p",
                         {{"d", diaSeguinte}, {"p", segunda}});
    clica(f, "btnVisualiza");
    EXPECT_EQ(relatorio(), "admin|1|3|100|FILIAL CENTRO"); // 12/03 00:00: after the period
    // The payment returns to 11/03, inside the period, in the same statement that deletes the
    // invoice, so only the deletion can keep it out. This time the count of instalments falls too,
    // from 3 to 2.
    connection().execute("UPDATE cntFatura SET dtPago = :p, flExcluida = 1 WHERE dtPago = :d",
                         {{"d", diaSeguinte}, {"p", segunda}});
    clica(f, "btnVisualiza");
    EXPECT_EQ(relatorio(), "admin|1|2|100|FILIAL CENTRO");
}

TEST_F(VendasPorUsuario, FiliaisMarcadasRefazemOsUsuarios)
{
    // ADMIN's mark is set only to be lost: marking a branch rebuilds the seller list at once, and
    // after the list is filled again below no seller is marked, which the message confirms.
    f.lsvUsuario->topLevelItem(0)->setCheckState(0, Qt::Checked);
    marca(f.lsvFilial, "FILIAL JARDIM AMÉRICA");
    EXPECT_EQ(itens(f.lsvUsuario), QStringList({"JULIANA.SANTOS"}));
    EXPECT_EQ(f.lsvUsuario->topLevelItem(0)->checkState(0), Qt::Unchecked);
    f.chkMarcaDesmarcaFilial->click();
    EXPECT_EQ(itens(f.lsvUsuario), QStringList({"ADMIN", "JULIANA.SANTOS"}));

    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->mensagens.size(), 1u);
    EXPECT_EQ(interface->mensagens[0].texto, "Escolha pelo Menos ao Usuário!");
    EXPECT_EQ(QApplication::focusWidget(), f.lsvFilial);
    EXPECT_TRUE(interface->relatorios.empty());
}

TEST_F(VendasPorUsuario, PaginasDoRelatorio)
{
    f.chkMarcaDesmarcaUsr->click();
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u);
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/VendasUsuario.dump");
}

} // namespace
