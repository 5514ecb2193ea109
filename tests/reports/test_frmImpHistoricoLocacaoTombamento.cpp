/*
 * Drives the asset-tag history form through marks, typed dates and clicks, then checks the rows of
 * its query, its messages, the SQL text it stores and its printed pages. The fixture supplies the
 * form f and the recorded interface, which collects the reports and messages a click produces.
 * Changes to the demo data come before the click, because f.qryRelatorio holds the rows of the
 * last run. Marks stay on the form between runs within a test, so a later expectation can depend
 * on earlier choices.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpHistoricoLocacaoTombamento.h"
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

// The asset-tag history on the demo data: in March 2025 the walker SOL-0203 (rental 9, FILIAL JARDIM
// AMÉRICA) and the hospital bed SOL-0202 (7, FILIAL CENTRO) went out and stay out; the shower chair
// SOL-0204 (8, SÃO CRISTÓVÃO) and the wheelchair SOL-0201 (6, CENTRO) came back.
class HistoricoDeTombamento : public RelatorioDeTeste<TfrmImpHistoricoLocacaoTombamento>
{
protected:
    // One test points this setting at a temporary folder. Clearing it in the destructor also
    // covers a test that an ASSERT ends early, so the path does not outlive its folder.
    ~HistoricoDeTombamento() override { local->Ini->WriteString("NUSO", "CaminhoSalvarTextoSQL", ""); }

    // Each comparison adds 0 or 1, so an empty list gives 0.
    static int marcados(const QListWidget *lista)
    {
        int quantos = 0;
        for (int i = 0; i < lista->count(); ++i)
            quantos += lista->item(i)->checkState() == Qt::Checked;
        return quantos;
    }

    // Emptying the recorded reports after the check lets a test call this several times and still
    // expect exactly one report per click. The rows come back as text, with "|" between fields and
    // a line break between rows.
    std::string visualiza(const QStringList &campos = {"cdLocacao"})
    {
        clica(f, "btnVisualiza");
        EXPECT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
        interface->relatorios.clear();
        return linhas(f.qryRelatorio, campos);
    }
};

TEST_F(HistoricoDeTombamento, AposMostrarOMesEListasSemMarcas)
{
    EXPECT_EQ(f.EdtDtIni->text(), "01/03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "31/03/2025");
    EXPECT_FALSE(f.chkAberta->isChecked());
    EXPECT_EQ(f.clbFilial->count(), 3);
    for (const QListWidget *lista : {f.clbRegional, f.clbFilialAdm, f.clbFilial, f.clbItem})
        EXPECT_EQ(marcados(lista), 0);

    // Asset-tagged items of any group are offered; items without a tag are not.
    connection().execute("INSERT INTO estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao, "
                         "idTipoItem, idGrupo) VALUES ('MULETA', 'OUT-0001', 1, 1, 9.90, 4, 12), "
                         "('LUVAS', NULL, 0, 0, 0, 1, 12)");
    // The lists are read when the form opens.
    TfrmImpHistoricoLocacaoTombamento reaberto;
    reaberto.show();
    EXPECT_EQ(reaberto.clbItem->findItems("MULETA - OUT-0001", Qt::MatchExactly).size(), 1);
    EXPECT_TRUE(reaberto.clbItem->findItems("LUVAS", Qt::MatchStartsWith).isEmpty());

    // A list's marks narrow no other list; each box marks and unmarks its own list.
    const int filiaisAdm = f.clbFilialAdm->count();
    marca(f.clbRegional, "REGIONAL SUL");
    EXPECT_EQ(f.clbFilialAdm->count(), filiaisAdm);
    EXPECT_EQ(f.clbFilial->count(), 3);
    // REGIONAL SUL is already marked here, yet one click on its box still ends with the whole list
    // marked.
    for (QCheckBox *caixa : {f.chkRegional, f.chkFilialAdm, f.ChbMarcaDesmarcaFilial, f.chkItem})
        caixa->click();
    for (const QListWidget *lista : {f.clbRegional, f.clbFilialAdm, f.clbFilial, f.clbItem})
        EXPECT_EQ(marcados(lista), lista->count()) << lista->objectName().toStdString();
    f.chkItem->click();
    EXPECT_EQ(marcados(f.clbItem), 0);
    EXPECT_EQ(marcados(f.clbFilial), 3);
}

TEST_F(HistoricoDeTombamento, SomenteEmAbertoEOValorDoItem)
{
    connection().execute("UPDATE estItem SET vlLocacao = 0 WHERE cdTombamento = 'SOL-0203'");
    // A zero price must come out as 0.00, not as <nulo>. The rows follow the item name, which is
    // why the rental codes read 9, 8, 6, 7.
    EXPECT_EQ(visualiza({"cdLocacao", "nmItem", "dtDevolucao", "vlLocacao"}),
              "9|ANDADOR|<nulo>|0.00\n"
              "8|CADEIRA DE BANHO|2025-03-13 09:00:00.000|24.90\n"
              "6|CADEIRA DE RODAS|2025-03-12 14:20:00.000|39.90\n"
              "7|CAMA HOSPITALAR|<nulo>|89.90");
    f.chkAberta->click();
    EXPECT_EQ(visualiza(), "9\n7");
}

TEST_F(HistoricoDeTombamento, AsMarcasDasQuatroListasJuntas)
{
    // The choices pile up, as no case clears the one before: the branch gives 6 and 7, the bed
    // added to it leaves 7, and a region that does not hold FILIAL CENTRO leaves nothing.
    const std::tuple<const char *, std::function<void()>, const char *> casos[] = {
        {"filial", [this] { marca(f.clbFilial, "FILIAL CENTRO"); }, "6\n7"},
        {"filial e item", [this] { marca(f.clbItem, "CAMA HOSPITALAR - SOL-0202"); }, "7"},
        {"e uma regional sem a filial", [this] { marca(f.clbRegional, "REGIONAL SUL"); }, ""},
    };
    for (const auto &[nome, escolhe, esperado] : casos) {
        SCOPED_TRACE(nome);
        escolhe();
        EXPECT_EQ(visualiza(), esperado);
    }
    // A first click marks the whole list and a second unmarks it, which removes the marks of the
    // cases above. The item box is clicked only once, so every item is marked and only the
    // administrative branch narrows the rows.
    f.ChbMarcaDesmarcaFilial->click();
    f.ChbMarcaDesmarcaFilial->click();
    f.chkRegional->click();
    f.chkRegional->click();
    marca(f.clbFilialAdm, "ADMINISTRATIVO SUL");
    f.chkItem->click();
    EXPECT_EQ(visualiza(), "8");
}

TEST_F(HistoricoDeTombamento, DatasInvalidasEOTextoGuardado)
{
    digita(f.EdtDtIni, "31/02/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->mensagens.size(), 1u);
    EXPECT_EQ(interface->mensagens[0].texto, "A Data Inicial digitada é inválida!");
    EXPECT_EQ(QApplication::focusWidget(), f.EdtDtIni);
    EXPECT_TRUE(interface->relatorios.empty());
    EXPECT_FALSE(f.qryRelatorio.isOpen());

    QTemporaryDir pasta;
    local->Ini->WriteString("NUSO", "CaminhoSalvarTextoSQL", pasta.path());
    digita(f.EdtDtIni, "01/03/2025");
    f.chkAberta->click();
    // Called for its click and its check of one report; the rows are not needed here.
    visualiza();
    QFile gravado(pasta.filePath("SOLVENA_HistoricoLocacaoTombamento_MontaQRY.SQL"));
    ASSERT_TRUE(gravado.open(QIODevice::ReadOnly)) << QDir(pasta.path()).entryList().join(',').toStdString();
    EXPECT_EQ(QString::fromUtf8(gravado.readAll()), f.qryRelatorio.sql() + "\n");
}

TEST_F(HistoricoDeTombamento, PaginasDoRelatorio)
{
    connection().execute("UPDATE estItem SET vlLocacao = 0 WHERE cdTombamento = 'SOL-0203'");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // The zero price has to be printed as a figure, not left blank.
    EXPECT_TRUE(ultimoRelatorio().contains("0,00"));
    compareWithGolden(ultimoRelatorio(),
                      SOLVENA_SOURCE_DIR "/tests/reports/golden/HistoricoLocacaoTombamento.dump");
}

} // namespace
