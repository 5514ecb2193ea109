/*
 * Checks the report of rentals that are still out or came back after their validity, each under
 * one of three statuses. The first test asks the database view directly for the status rules; the
 * others go through the filter lists and the view button, and read qryRelatorio, with a row per
 * rental, and qryResumo, with a count per status. The status depends on the current date as well
 * as on the rental, so the expected values hold only for the demo date. Changes to the demo data
 * come before the step that reads them.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpItensRecuperados.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// Retrieved items on the demo data, today 14/03/2025: rental 2 (SÃO CRISTÓVÃO) came back on 10/03 after
// its validity of 20/02; rentals 6 and 8 came back within theirs; the others are out and valid.
class ItensRecuperados : public RelatorioDeTeste<TfrmImpItensRecuperados>
{
protected:
    void periodo(const QString &inicio, const QString &fim)
    {
        digita(f.EdtDtIni, inicio);
        digita(f.EdtDtFim, fim);
    }

    // The branches sit in a tree here, so the names are read from the first column of its
    // top-level rows.
    static QStringList filiais(const QTreeWidget *lista)
    {
        QStringList nomes;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            nomes << lista->topLevelItem(i)->text(0);
        return nomes;
    }
};

// An open rental is judged by day: a validity at 23:00 on 13/03 has expired, while one at 00:00 on
// 14/03 is still to fall due. A returned rental is listed only if its validity came before the
// return, so equal times leave it out.
TEST_F(ItensRecuperados, OStatusDeCadaLocacao)
{
    // Rental 3's validity and return, and the status the view gives it (none: left out).
    const std::tuple<const char *, const char *, const char *> casos[] = {
        {"2025-03-10 00:00:00", nullptr, "Item Não Devolvido"},
        {"2025-03-13 23:00:00", nullptr, "Item Não Devolvido"},
        {"2025-03-14 00:00:00", nullptr, "Item a Vencer"},
        {"2025-04-15 00:00:00", nullptr, "Item a Vencer"},
        {"2025-03-10 00:00:00", "2025-03-12 09:00:00", "Item Recuperado"},
        {"2025-03-20 00:00:00", "2025-03-12 09:00:00", nullptr},
        {"2025-03-12 09:00:00", "2025-03-12 09:00:00", nullptr},
    };
    for (const auto &[validade, devolucao, tipo] : casos) {
        // A null return means an open rental and needs a word of its own, since a null pointer
        // can't be appended to a string.
        SCOPED_TRACE(std::string(validade) + " " + (devolucao ? devolucao : "aberta"));
        connection().execute(
            "UPDATE slvLocacao SET dtValidade = :validade, dtDevolucao = :devolucao "
            "WHERE cdLocacao = 3",
            {{"validade", validade}, {"devolucao", devolucao ? db::Value(devolucao) : db::Value()}});
        // An empty value stores NULL as the return date, and a rental the view leaves out gives no
        // row at all, hence the expected count of 0 or 1.
        const db::Dataset linhas =
            connection().query("SELECT Tipo FROM vwItensRecuperados WHERE cdLocacao = 3", {});
        ASSERT_EQ(linhas.rowCount(), tipo ? 1 : 0);
        if (tipo) {
            EXPECT_EQ(linhas.value(0, 0).toString().toStdString(), tipo);
        }
    }
}

TEST_F(ItensRecuperados, ListasEMarcas)
{
    EXPECT_EQ(f.EdtDtIni->text(), "14/03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "14/03/2025");
    EXPECT_EQ(QApplication::focusWidget(), f.lsvRegional);
    // Deactivated branches are offered too, in upper case.
    connection().execute("UPDATE tbgFilial SET flDesativada = 1, nmFilial = 'Filial Jardim América' "
                         "WHERE nmFilial = 'FILIAL JARDIM AMÉRICA'");
    // The branch list was filled before the update. Marking and unmarking all the regionals makes
    // the form read it again and ends with no regional marked.
    f.ChbMarcaDesmarcaRegional->click();
    f.ChbMarcaDesmarcaRegional->click();
    EXPECT_EQ(filiais(f.lsvFilial),
              QStringList({"FILIAL CENTRO", "FILIAL JARDIM AMÉRICA", "FILIAL SÃO CRISTÓVÃO"}));

    // An administrative branch narrows the branches and keeps its mark.
    marca(f.clbFilialAdm, "ADMINISTRATIVO SUL");
    EXPECT_EQ(filiais(f.lsvFilial), QStringList({"FILIAL SÃO CRISTÓVÃO"}));
    ASSERT_EQ(f.clbFilialAdm->findItems("ADMINISTRATIVO SUL", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(f.clbFilialAdm->findItems("ADMINISTRATIVO SUL", Qt::MatchExactly)[0]->checkState(),
              Qt::Checked);
    // A region reloads the administrative branches, unmarked.
    marca(f.lsvRegional, "REGIONAL NORTE");
    EXPECT_EQ(f.clbFilialAdm->count(), 1);
    EXPECT_EQ(filiais(f.lsvFilial), QStringList({"FILIAL CENTRO", "FILIAL JARDIM AMÉRICA"}));
    // Only the two branches of REGIONAL NORTE are listed by now, so marking all of them gives two
    // keys.
    f.ChbMarcaDesmarcaFilial->click();
    EXPECT_EQ(TMolduraRelatorio::ChavesMarcadas(f.lsvFilial).size(), 2);
}

// Rental 3 is given a validity that has passed, otherwise no row would have the status of an item
// not returned. The counts 3, 1 and 1 add up to the five rows of the report.
TEST_F(ItensRecuperados, RelatorioEResumoPorStatus)
{
    connection().execute("UPDATE slvLocacao SET dtValidade = '2025-03-10' WHERE cdLocacao = 3");
    periodo("01/02/2025", "31/05/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // Inside FILIAL CENTRO rental 5 comes before 3, so the rows of a branch aren't ordered by
    // rental number.
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao", "nmLocalCompleto", "Tipo"}),
              "5|ALMOXARIFADO - FILIAL CENTRO|Item a Vencer\n"
              "3|ALMOXARIFADO - FILIAL CENTRO|Item Não Devolvido\n"
              "9|ALMOXARIFADO - FILIAL JARDIM AMÉRICA|Item a Vencer\n"
              "2|ALMOXARIFADO - FILIAL SÃO CRISTÓVÃO|Item Recuperado\n"
              "4|ALMOXARIFADO - FILIAL SÃO CRISTÓVÃO|Item a Vencer");
    EXPECT_EQ(linhas(f.qryResumo, {"Tipo", "Qtd"}),
              "Item a Vencer|3\nItem Não Devolvido|1\nItem Recuperado|1");

    // The marks narrow both datasets.
    marca(f.lsvRegional, "REGIONAL SUL");
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao"}), "2\n4");
    EXPECT_EQ(linhas(f.qryResumo, {"Tipo", "Qtd"}), "Item a Vencer|1\nItem Recuperado|1");
}

// Only the end date is typed; the start date keeps its valid opening value, so the message can
// concern only the end date.
TEST_F(ItensRecuperados, DatasInvalidasNaoMontamNada)
{
    digita(f.EdtDtFim, "32/03/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->mensagens.size(), 1u);
    EXPECT_EQ(interface->mensagens[0].texto, "A Data Final digitada é inválida!");
    EXPECT_EQ(QApplication::focusWidget(), f.EdtDtFim);
    EXPECT_TRUE(interface->relatorios.empty());
    EXPECT_FALSE(f.qryRelatorio.isOpen());
    EXPECT_FALSE(f.qryResumo.isOpen());
}

// Repeats the update and period of the summary test, so that the stored pages show all three
// statuses.
TEST_F(ItensRecuperados, PaginasDoRelatorio)
{
    connection().execute("UPDATE slvLocacao SET dtValidade = '2025-03-10' WHERE cdLocacao = 3");
    periodo("01/02/2025", "31/05/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/ItensRecuperados.dump");
}

} // namespace
