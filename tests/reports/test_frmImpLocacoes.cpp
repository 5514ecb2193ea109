/*
 * Runs the report that lists the rentals of a period and sums them up by branch. One press of the
 * view button fills qryRelatorio with a row per rental and qryResumo with a row per branch, then
 * draws the pages from them. Four check lists with their mark-all boxes and a box for open rentals
 * narrow the result, and marking nothing is the same as marking everything. The lists depend on
 * each other from the top down, which sets the order in which tests mark them. The form can also
 * save its SQL to a folder named in the settings.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpLocacoes.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// The rentals report on the demo data: in March 2025 rentals 6 and 7 at FILIAL CENTRO, 9 at FILIAL
// JARDIM AMÉRICA (both ADMINISTRATIVO NORTE) and 8 at FILIAL SÃO CRISTÓVÃO (ADMINISTRATIVO SUL);
// 6 and 8 came back.
class RelatorioDeLocacoes : public RelatorioDeTeste<TfrmImpLocacoes>
{
protected:
    // Runs even after a failed test, so the path of a temporary folder that is already gone
    // doesn't stay in the settings.
    ~RelatorioDeLocacoes() override { local->Ini->WriteString("NUSO", "CaminhoSalvarTextoSQL", ""); }

    static bool algumMarcado(const QListWidget *lista)
    {
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->checkState() == Qt::Checked)
                return true;
        return false;
    }

    static QStringList textos(const QListWidget *lista)
    {
        QStringList lidos;
        for (int i = 0; i < lista->count(); ++i)
            lidos << lista->item(i)->text();
        return lidos;
    }

    // Gives a row per branch with its rentals, items and rentals not returned, then the branch's
    // leading item and its quantity. The last column is the leading item of the whole report and
    // so repeats on every row.
    const std::string resumo()
    {
        return linhas(f.qryResumo, {"nmFilialAdministrativa", "nmFilial", "Qtd", "QtdItens",
                                    "QtdNaoDevolvida", "nmItem", "QtdTotalItem", "nmItemMaisSaiu"});
    }
};

// The opening state is the whole of March 2025 with no filter on, which later tests rely on when
// they press the button without typing dates.
TEST_F(RelatorioDeLocacoes, OMesDoServidorEListasDesmarcadas)
{
    EXPECT_EQ(f.EdtDtIni->text(), "01/03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "31/03/2025");
    EXPECT_FALSE(f.chkAberta->isChecked());
    EXPECT_EQ(textos(f.clbRegional), QStringList({"REGIONAL NORTE", "REGIONAL SUL"}));
    EXPECT_EQ(f.clbFilial->count(), 3);
    EXPECT_EQ(f.clbItem->findItems("ANDADOR - SOL-0004", Qt::MatchExactly).size(), 1);
    for (const QListWidget *lista : {f.clbRegional, f.clbFilialAdm, f.clbFilial, f.clbItem})
        EXPECT_FALSE(algumMarcado(lista)) << lista->objectName().toStdString();
}

// No marks and all marks must give the same four rentals. The labels must also read as all
// regionals and all items in both rounds, not as a list of the marked names.
TEST_F(RelatorioDeLocacoes, NadaOuTudoMarcadoDaoAsMesmasLinhasETodasAsRegionais)
{
    const std::string esperadas = "ADMINISTRATIVO NORTE|FILIAL CENTRO|6|12/03/2025\n"
                                  "ADMINISTRATIVO NORTE|FILIAL CENTRO|7|\n"
                                  "ADMINISTRATIVO NORTE|FILIAL JARDIM AMÉRICA|9|\n"
                                  "ADMINISTRATIVO SUL|FILIAL SÃO CRISTÓVÃO|8|13/03/2025";
    for (bool tudo : {false, true}) {
        SCOPED_TRACE(tudo ? "tudo marcado" : "nada marcado");
        // Each round counts only the report of its own press.
        interface->relatorios.clear();
        if (tudo) {
            // Goes from the top list down, because marking regionals or administrative branches
            // refills the branches unmarked. Marking the branches any earlier would lose their
            // marks.
            f.chkRegional->click();
            f.chkFilialAdm->click();
            f.ChbMarcaDesmarcaFilial->click();
            f.chkItem->click();
            for (const QListWidget *lista : {f.clbRegional, f.clbFilialAdm, f.clbFilial, f.clbItem})
                EXPECT_TRUE(algumMarcado(lista));
        }
        clica(f, "btnVisualiza");
        ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
        // Sorted in memory by administrative branch, branch and rental date.
        EXPECT_EQ(linhas(f.qryRelatorio, {"nmFilialAdministrativa", "nmFilial", "cdLocacao", "dtDevolucao"}),
                  esperadas);
        for (const char *texto : {"\"Regional: TODAS AS REGIONAIS\"", "\"Item : TODOS OS ITENS\"",
                                  "\"Período: 01/03/2025 a 31/03/2025\""})
            EXPECT_TRUE(ultimoRelatorio().contains(texto)) << texto;
    }
}

// Shows how the leading items are chosen, first with equal quantities and then with a clear
// winner. At the start the four rented items tie over the whole report too, so ANDADOR - SOL-0203,
// the first by name, fills the last column.
TEST_F(RelatorioDeLocacoes, ResumoPorFilialComOItemDeMaiorQuantidade)
{
    clica(f, "btnVisualiza");
    // FILIAL CENTRO's two items tie at one each: the first by name names the branch.
    EXPECT_EQ(resumo(),
              "ADMINISTRATIVO NORTE|FILIAL JARDIM AMÉRICA|1|1|1|ANDADOR - SOL-0203|1|ANDADOR - SOL-0203\n"
              "ADMINISTRATIVO NORTE|FILIAL CENTRO|2|2|1|CADEIRA DE RODAS - SOL-0201|1|ANDADOR - SOL-0203\n"
              "ADMINISTRATIVO SUL|FILIAL SÃO CRISTÓVÃO|1|1|0|CADEIRA DE BANHO - SOL-0204|1|"
              "ANDADOR - SOL-0203");

    // Three hospital beds on rental 7: the bed names its branch and is the item rented most.
    connection().execute("UPDATE estMovimento SET qtMovimento = 3 WHERE idMovimento = "
                         "(SELECT idMovimento FROM slvLocacao WHERE cdLocacao = 7)");
    clica(f, "btnVisualiza");
    // QtdItens adds quantities, not rentals: FILIAL CENTRO goes from 2 to 1 + 3 = 4. The other
    // branches keep their own leading item and change only in the last column.
    EXPECT_EQ(linhas(f.qryResumo, {"nmFilial", "QtdItens", "nmItem", "QtdTotalItem", "nmItemMaisSaiu"}),
              "FILIAL JARDIM AMÉRICA|1|ANDADOR - SOL-0203|1|CAMA HOSPITALAR - SOL-0202\n"
              "FILIAL CENTRO|4|CAMA HOSPITALAR - SOL-0202|3|CAMA HOSPITALAR - SOL-0202\n"
              "FILIAL SÃO CRISTÓVÃO|1|CADEIRA DE BANHO - SOL-0204|1|CAMA HOSPITALAR - SOL-0202");
    EXPECT_TRUE(ultimoRelatorio().contains("Item que mais saiu: CAMA HOSPITALAR - SOL-0202 (3)"));
}

// Leaving out the returned rentals 6 and 8 also removes the row of FILIAL SÃO CRISTÓVÃO, which had
// no other. In what remains, every rental counted is one not returned.
TEST_F(RelatorioDeLocacoes, SoEmAbertoNaoDevolvidasIgualALocacoes)
{
    f.chkAberta->click();
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao"}), "7\n9");
    const db::Dataset &dados = f.qryResumo.dataset();
    // Without this check the loop below would pass on an empty summary.
    ASSERT_EQ(dados.rowCount(), 2);
    for (int linha = 0; linha < dados.rowCount(); ++linha)
        EXPECT_EQ(dados.value(linha, "QtdNaoDevolvida"), dados.value(linha, "Qtd"));
}

// Each case starts with cleared lists and applies one filter. A null label means that only the
// rows are checked.
TEST_F(RelatorioDeLocacoes, FiltrosDasListas)
{
    const std::tuple<const char *, std::function<void()>, const char *, const char *> casos[] = {
        {"regional", [this] { marca(f.clbRegional, "REGIONAL SUL"); }, "8", "Regional: REGIONAL SUL"},
        {"filial adm.", [this] { marca(f.clbFilialAdm, "ADMINISTRATIVO NORTE"); }, "6\n7\n9", nullptr},
        {"filial", [this] { marca(f.clbFilial, "FILIAL JARDIM AMÉRICA"); }, "9", nullptr},
        {"itens",
         [this] {
             // Marked in the opposite order to the expected label, which shows that the label
             // follows the list and not the order of the marks.
             marca(f.clbItem, "CAMA HOSPITALAR - SOL-0202");
             marca(f.clbItem, "CADEIRA DE BANHO - SOL-0204");
         },
         "7\n8", "Item : CADEIRA DE BANHO - SOL-0204, CAMA HOSPITALAR - SOL-0202"},
    };
    for (const auto &[nome, prepara, esperadas, rotulo] : casos) {
        SCOPED_TRACE(nome);
        for (QCheckBox *todos : {f.chkRegional, f.chkItem}) {
            // A click toggles the box, so setting it first makes the click end unchecked whatever
            // the last case left. Clearing the regionals refills the branch lists below; the items
            // have a box of their own.
            todos->setChecked(true);
            todos->click(); // every list unmarked
        }
        prepara();
        clica(f, "btnVisualiza");
        EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao"}), esperadas);
        if (rotulo) {
            EXPECT_TRUE(ultimoRelatorio().contains(rotulo)) << ultimoRelatorio().toStdString();
        }
    }
}

// The marks made first in the two lower lists must be gone once a regional is marked, and both
// lists must be down to REGIONAL NORTE.
TEST_F(RelatorioDeLocacoes, MarcarUmaRegionalRefazAsListasDeBaixoSemMarcas)
{
    f.chkFilialAdm->click();
    f.ChbMarcaDesmarcaFilial->click();
    marca(f.clbRegional, "REGIONAL NORTE");
    EXPECT_EQ(textos(f.clbFilialAdm), QStringList({"ADMINISTRATIVO NORTE"}));
    EXPECT_EQ(textos(f.clbFilial), QStringList({"FILIAL CENTRO", "FILIAL JARDIM AMÉRICA"}));
    EXPECT_FALSE(algumMarcado(f.clbFilialAdm));
    EXPECT_FALSE(algumMarcado(f.clbFilial));

    // Marking every administrative branch refills the branches as well.
    f.ChbMarcaDesmarcaFilial->click();
    // Unchecking each box first makes its click mark the whole list, whatever state it was in.
    // With both regionals marked, both administrative branches are back, and marking those brings
    // the three branches back without marks.
    f.chkRegional->setChecked(false);
    f.chkRegional->click();
    f.chkFilialAdm->setChecked(false);
    f.chkFilialAdm->click();
    EXPECT_EQ(f.clbFilial->count(), 3);
    EXPECT_FALSE(algumMarcado(f.clbFilial));
}

// The folder exists during the first press but isn't in the settings yet, so it must stay empty.
// Once configured, it receives the text of the query just run plus a newline, read back as UTF-8.
TEST_F(RelatorioDeLocacoes, OComandoSoEGravadoComAPastaConfigurada)
{
    QTemporaryDir pasta;
    clica(f, "btnVisualiza");
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());

    local->Ini->WriteString("NUSO", "CaminhoSalvarTextoSQL", pasta.path());
    // Adds the condition on open rentals to the end of the command, so the saved text can be told
    // from that of the first press.
    f.chkAberta->click();
    clica(f, "btnVisualiza");
    QFile gravado(pasta.filePath("SOLVENA_Solvena_LocacoesPorDataFilial_MontaQRY.SQL"));
    ASSERT_TRUE(gravado.open(QIODevice::ReadOnly)) << QDir(pasta.path()).entryList().join(',').toStdString();
    EXPECT_EQ(QString::fromUtf8(gravado.readAll()), f.qryRelatorio.sql() + "\n");
    EXPECT_TRUE(f.qryRelatorio.sql().endsWith("AND L.dtDevolucao IS NULL"));
}

// Prints the report as the form opens, with no marks, so a change in those defaults also alters
// the compared pages.
TEST_F(RelatorioDeLocacoes, PaginasDoRelatorio)
{
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/Locacoes.dump");
}

} // namespace
