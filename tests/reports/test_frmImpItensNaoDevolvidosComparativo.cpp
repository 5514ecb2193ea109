/*
 * Runs the report that sets rented items against those still out, from its filter lists and dates
 * to its datasets, pages and pie charts. The fixture sets the user and waits for the item list to
 * fill; a test then chooses a period, and where needed a grouping or marks, and presses the view
 * button. Results are read from qryRelatorio, with a row per group, from qryResumoItens, with a
 * row per item, or from the text dump of the report. The form keeps its dates, grouping and marks
 * between presses, so tests with several cases reset what the next case depends on.
 */
#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "reports/ufrmImpItensNaoDevolvidosComparativo.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>

#include <functional>

using namespace testsupport;

namespace {

// Rented against not returned on the demo data. Return forecasts: rental 2 (FILIAL SÃO CRISTÓVÃO,
// 20/02/2025, returned late on 10/03), 3 (FILIAL CENTRO, 15/04, open), 8 (FILIAL SÃO CRISTÓVÃO, 07/04,
// returned), 4, 5 and 9 in May (open), 1, 6 and 7 in June (6 returned).
class ItensNaoDevolvidosComparativo : public RelatorioDeTeste<TfrmImpItensNaoDevolvicoComparativo>
{
protected:
    // The base class has already built the form when this runs. The user set here counts for the
    // queries run later, and the wait lets a test read or mark items from its first line.
    ItensNaoDevolvidosComparativo()
    {
        local->idUsuario = userId(connection(), "admin");
        esperaItens();
    }

    // Waits only for the list to hold some row, so it returns at once if rows are already there.
    void esperaItens()
    {
        esperaChegar([this] { return f.clbItens->count() > 0; });
    }

    // Takes day/month/year text and checks nothing, which lets the invalid date test use it too.
    void periodo(const QString &inicio, const QString &fim)
    {
        digita(f.EdtDtIni, inicio);
        digita(f.EdtDtFim, fim);
    }

    // Finds the option by its exact caption. An unknown caption clicks nothing, and the closing
    // assertion then fails because the old selection is still there.
    void agrupaPor(const QString &texto)
    {
        for (QRadioButton *opcao : f.rgGrupo->findChildren<QRadioButton *>())
            if (opcao->text() == texto)
                opcao->click();
        // A fatal assertion ends only this helper: the calling test goes on, already marked as
        // failed.
        ASSERT_EQ(f.rgGrupo->textoSelecionado(), texto);
    }

    // Drops the reports gathered so far, so the one that is counted must come from this press. It
    // suits only presses that should produce a report.
    void visualiza()
    {
        interface->relatorios.clear();
        clica(f, "btnVisualizar");
        ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    }

    // Unmarks every regional, which rebuilds the lists under them unmarked.
    void desmarcaTudo()
    {
        // Setting a list item to the state it already has signals no change. Checking the first
        // regional beforehand makes its unchecking a real change, so the lists below are rebuilt
        // even when no regional was marked.
        f.clbRegional->item(0)->setCheckState(Qt::Checked);
        for (int i = 0; i < f.clbRegional->count(); ++i)
            f.clbRegional->item(i)->setCheckState(Qt::Unchecked);
    }

    // Returns the captions in list order, and an empty list when nothing is checked.
    static QStringList marcados(const QListWidget *lista)
    {
        QStringList textos;
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->checkState() == Qt::Checked)
                textos << lista->item(i)->text();
        return textos;
    }

    static QStringList textos(const QListWidget *lista)
    {
        QStringList todos;
        for (int i = 0; i < lista->count(); ++i)
            todos << lista->item(i)->text();
        return todos;
    }

    // The dump's lines that start (after the indent) with the word, trimmed.
    QStringList linhasDoRelatorio(const QString &inicio) const
    {
        QStringList achadas;
        // Only the latest report is read, so lines of an earlier press are out of reach. The match
        // is by prefix, not by whole word.
        for (const QString &linha : ultimoRelatorio().split('\n'))
            if (linha.trimmed().startsWith(inicio))
                achadas << linha.trimmed();
        return achadas;
    }

    // Rentals, rentals still out, items and items still out, in the order the expected strings
    // give them after the name. For example, 3|1|3|1 means three rentals with three items, of
    // which one rental and its one item are out.
    static const QStringList kContagens;
};

const QStringList ItensNaoDevolvidosComparativo::kContagens = {"QtdLocacao", "QtdLocacaoNaoDevolvido",
                                                               "QtdItens", "QtdItensNaoDevolvido"};

// Checks the opening state, then how marks travel down the lists: a regional refills the
// administrative branches, the branches and the items, while an administrative branch leaves all
// three branches listed.
TEST_F(ItensNaoDevolvidosComparativo, AposMostrarListasEMesDoServidor)
{
    EXPECT_EQ(f.EdtDtIni->text(), "01/03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "31/03/2025");
    EXPECT_EQ(f.rgGrupo->textoSelecionado(), "Regional");
    EXPECT_EQ(textos(f.clbRegional), QStringList({"REGIONAL NORTE", "REGIONAL SUL"}));
    EXPECT_EQ(textos(f.clbFilialAdm), QStringList({"ADMINISTRATIVO NORTE", "ADMINISTRATIVO SUL"}));
    EXPECT_EQ(f.clbFilial->count(), 3);
    EXPECT_TRUE(textos(f.clbItens).contains("ANDADOR - SOL-0203"));

    // Marking an administrative branch narrows nothing.
    marca(f.clbFilialAdm, "ADMINISTRATIVO SUL");
    EXPECT_EQ(f.clbFilial->count(), 3);
    // With a mark in each of the three lower lists, the checks after the regional is marked can
    // tell a rebuilt list from one that was left alone.
    marca(f.clbFilial, "FILIAL CENTRO");
    marca(f.clbItens, "ANDADOR - SOL-0203");

    // Marking a regional rebuilds the three lists under it, every mark cleared.
    marca(f.clbRegional, "REGIONAL SUL");
    // The item list must hold rows again before its captions are read.
    esperaItens();
    EXPECT_EQ(textos(f.clbFilialAdm), QStringList({"ADMINISTRATIVO SUL"}));
    EXPECT_EQ(textos(f.clbFilial), QStringList({"FILIAL SÃO CRISTÓVÃO"}));
    EXPECT_TRUE(textos(f.clbItens).contains("ANDADOR - SOL-0203"));
    for (const QListWidget *lista : {f.clbFilialAdm, f.clbFilial, f.clbItens})
        EXPECT_TRUE(marcados(lista).isEmpty()) << lista->objectName().toStdString();
    EXPECT_EQ(marcados(f.clbRegional), QStringList({"REGIONAL SUL"}));

    // Marking a regional again rebuilds the administrative branches before the branches, so an
    // administrative mark never narrows them.
    f.clbRegional->item(0)->setCheckState(Qt::Checked);
    marca(f.clbFilialAdm, "ADMINISTRATIVO SUL");
    // Both regionals are marked at this point. Unchecking the first leaves only REGIONAL SUL, and
    // checking it again brings back both, so the three branches return while the administrative
    // mark is gone.
    f.clbRegional->item(0)->setCheckState(Qt::Unchecked);
    f.clbRegional->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(marcados(f.clbFilialAdm).isEmpty());
    EXPECT_EQ(f.clbFilial->count(), 3);
}

// Rentals are picked by return forecast, and a late return is still a return. In the longer period
// REGIONAL SUL has rentals 2, 8 and 4 with only 4 out, giving 3|1|3|1, and REGIONAL NORTE has 3
// and 9, both out, giving 2|2|2|2. Rentals 4 and 9 are due in May, so they show that the last day
// of the period is included.
TEST_F(ItensNaoDevolvidosComparativo, DevolucaoAtrasadaContaNoTotalENaoComoNaoDevolvida)
{
    const std::tuple<const char *, const char *, const char *> casos[] = {
        // Rental 2 alone: returned after its forecast.
        {"01/02/2025", "28/02/2025", "REGIONAL SUL|1|0|1|0"},
        // With rental 8 returned in time, and 4 and 9 open.
        {"01/02/2025", "01/05/2025", "REGIONAL NORTE|2|2|2|2\nREGIONAL SUL|3|1|3|1"},
    };
    for (const auto &[inicio, fim, esperado] : casos) {
        SCOPED_TRACE(std::string(inicio) + " " + fim);
        periodo(inicio, fim);
        visualiza();
        EXPECT_EQ(linhas(f.qryRelatorio, QStringList{"nmDados"} + kContagens), esperado);
    }
}

// Grouping only splits the same nine rentals differently: 6+3 by regional, 6+3 by administrative
// branch and 5+1+3 by branch. The items still out add up to 6 each time, and the summary by item
// must not change at all.
TEST_F(ItensNaoDevolvidosComparativo, AgruparPorMudaONomeEOGrupoSo)
{
    periodo("01/02/2025", "30/06/2025");
    const std::tuple<const char *, const char *, const char *> casos[] = {
        {"Regional", "REGIONAL NORTE|6|5\nREGIONAL SUL|3|1", "Agrupar Por: REGIONAL"},
        {"Filial Administrativa", "ADMINISTRATIVO NORTE|6|5\nADMINISTRATIVO SUL|3|1",
         "Agrupar Por: FILIAL ADMINISTRATIVA"},
        {"Filial", "FILIAL CENTRO|5|4\nFILIAL JARDIM AMÉRICA|1|1\nFILIAL SÃO CRISTÓVÃO|3|1",
         "Agrupar Por: FILIAL"},
    };
    std::string itens;
    for (const auto &[opcao, esperado, titulo] : casos) {
        SCOPED_TRACE(opcao);
        agrupaPor(opcao);
        visualiza();
        EXPECT_EQ(linhas(f.qryRelatorio, {"nmDados", "QtdLocacao", "QtdItensNaoDevolvido"}), esperado);
        // The quotes belong to the search text. Without the closing one, the title for FILIAL
        // would also be found inside the title for FILIAL ADMINISTRATIVA.
        EXPECT_EQ(linhasDoRelatorio("text").filter(QString("\"%1\"").arg(titulo)).size(), 1);
        const std::string agora = linhas(f.qryResumoItens, QStringList{"nmItem"} + kContagens);
        // The first grouping supplies the reference for the other two. Its own comparison holds
        // trivially, which is why the full text is checked after the loop.
        if (itens.empty())
            itens = agora;
        EXPECT_EQ(agora, itens);
    }
    // One row per tagged item: rentals 2, 6 and 8 returned.
    EXPECT_EQ(itens, "ANDADOR - SOL-0103|1|1|1|1\nANDADOR - SOL-0203|1|1|1|1\n"
                     "CADEIRA DE BANHO - SOL-0204|1|0|1|0\nCADEIRA DE RODAS - SOL-0002|1|1|1|1\n"
                     "CADEIRA DE RODAS - SOL-0101|1|1|1|1\nCADEIRA DE RODAS - SOL-0201|1|0|1|0\n"
                     "CAMA HOSPITALAR - SOL-0003|1|0|1|0\nCAMA HOSPITALAR - SOL-0102|1|1|1|1\n"
                     "CAMA HOSPITALAR - SOL-0202|1|1|1|1");
}

// Each point carries its share of the items still out. With 6 out in all, the 4 of FILIAL CENTRO
// make 66,67% and a single item makes 16,67%. The points of the three branches come first, then
// those of the nine items, and each chart's values add up to 6.
TEST_F(ItensNaoDevolvidosComparativo, UmPontoDaPizzaPorLinhaEmPercentual)
{
    periodo("01/02/2025", "30/06/2025");
    agrupaPor("Filial");
    visualiza();
    const QStringList graficos = linhasDoRelatorio("chart");
    // One chart shows the groups and the other the items.
    ASSERT_EQ(graficos.size(), 2);
    for (const QString &grafico : graficos)
        EXPECT_TRUE(grafico.endsWith("pie legend \"GRÁFICO DE ITENS NÃO DEVOLVIDOS\""))
            << grafico.toStdString();
    // In the dataset's order, each with its share of the items still out; a branch with none still has
    // its point.
    QStringList pontos;
    // Keeps everything up to the third word from the end, plus the last word, and so drops the
    // next-to-last one. Counting from the end makes this work for names with any number of spaces.
    for (const QString &ponto : linhasDoRelatorio("point"))
        pontos << ponto.section(' ', 0, -3) + ' ' + ponto.section(' ', -1);
    EXPECT_EQ(pontos.join('\n').toStdString(), "point \"FILIAL CENTRO\" 4 \"66,67%\"\n"
                                               "point \"FILIAL JARDIM AMÉRICA\" 1 \"16,67%\"\n"
                                               "point \"FILIAL SÃO CRISTÓVÃO\" 1 \"16,67%\"\n"
                                               "point \"ANDADOR - SOL-0103\" 1 \"16,67%\"\n"
                                               "point \"ANDADOR - SOL-0203\" 1 \"16,67%\"\n"
                                               "point \"CADEIRA DE BANHO - SOL-0204\" 0 \"0,00%\"\n"
                                               "point \"CADEIRA DE RODAS - SOL-0002\" 1 \"16,67%\"\n"
                                               "point \"CADEIRA DE RODAS - SOL-0101\" 1 \"16,67%\"\n"
                                               "point \"CADEIRA DE RODAS - SOL-0201\" 0 \"0,00%\"\n"
                                               "point \"CAMA HOSPITALAR - SOL-0003\" 0 \"0,00%\"\n"
                                               "point \"CAMA HOSPITALAR - SOL-0102\" 1 \"16,67%\"\n"
                                               "point \"CAMA HOSPITALAR - SOL-0202\" 1 \"16,67%\"");
}

// A period without rentals still gives a report and no message. Both datasets come back without
// rows, and the charts are drawn without points.
TEST_F(ItensNaoDevolvidosComparativo, SemLocacoesOsTotaisDaoZero)
{
    periodo("01/01/2024", "31/12/2024");
    visualiza();
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
    EXPECT_EQ(f.qryRelatorio.recordCount(), 0);
    EXPECT_EQ(f.qryResumoItens.recordCount(), 0);
    // Both footers: the four sums and the two percentages of 0 over 0.
    EXPECT_EQ(linhasDoRelatorio("text").filter("\"TOTAIS\"").size(), 2);
    EXPECT_EQ(linhasDoRelatorio("text").filter(QRegularExpression("^text .* \"0,00\" style=Rotulo")).size(),
              4);
    EXPECT_EQ(linhasDoRelatorio("chart").size(), 2);
    EXPECT_TRUE(linhasDoRelatorio("point").isEmpty());
}

// Tries one filter at a time, after a first run with nothing marked. The item case shows the
// narrowing best: CAMA HOSPITALAR - SOL-0202 was rented once in the period, so FILIAL CENTRO drops
// from 5 rentals to 1 and the other branches lose their rows.
TEST_F(ItensNaoDevolvidosComparativo, FiltrosEFiliaisVisiveis)
{
    periodo("01/02/2025", "30/06/2025");
    agrupaPor("Filial");
    // Nothing marked: every branch the user may see, a deactivated one too.
    connection().execute("UPDATE tbgFilial SET flDesativada = 1 WHERE nmFilial = 'FILIAL JARDIM AMÉRICA'");
    visualiza();
    EXPECT_EQ(linhas(f.qryRelatorio, {"nmDados"}),
              "FILIAL CENTRO\nFILIAL JARDIM AMÉRICA\nFILIAL SÃO CRISTÓVÃO");

    // The choices are kept as functions because clearing the marks rebuilds the lists, so a row
    // can be looked up only when its own case runs.
    const std::tuple<const char *, std::function<void()>, const char *> casos[] = {
        {"regional", [this] { marca(f.clbRegional, "REGIONAL SUL"); }, "FILIAL SÃO CRISTÓVÃO|3"},
        {"filial adm.", [this] { marca(f.clbFilialAdm, "ADMINISTRATIVO NORTE"); },
         "FILIAL CENTRO|5\nFILIAL JARDIM AMÉRICA|1"},
        {"filial", [this] { marca(f.clbFilial, "FILIAL CENTRO"); }, "FILIAL CENTRO|5"},
        {"item", [this] { marca(f.clbItens, "CAMA HOSPITALAR - SOL-0202"); }, "FILIAL CENTRO|1"},
    };
    for (const auto &[nome, escolhe, esperado] : casos) {
        SCOPED_TRACE(nome);
        desmarcaTudo();
        // The item rows must be back before a case marks one of them.
        esperaItens();
        escolhe();
        visualiza();
        EXPECT_EQ(linhas(f.qryRelatorio, {"nmDados", "QtdLocacao"}), esperado);
    }

    // A user who sees one branch counts only its rentals.
    desmarcaTudo();
    // The user changes while the form is open and nothing is marked, so the limit to one branch
    // comes from the user id read at the press, not from the lists.
    local->idUsuario = int(connection()
                               .query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'rafael.barbosa'")
                               .value(0, 0)
                               .toInt());
    visualiza();
    EXPECT_EQ(linhas(f.qryRelatorio, {"nmDados", "QtdLocacao"}), "FILIAL SÃO CRISTÓVÃO|3");
}

// A rejected date gives one message, moves the focus to its field and leaves both datasets closed.
// The cases cover a day missing from the calendar and a mask left blank; typing both dates each
// time also replaces the bad start date of the first case.
TEST_F(ItensNaoDevolvidosComparativo, DatasInvalidasNaoMontamNada)
{
    const std::tuple<QString, QString, const char *, QWidget *> casos[] = {
        {"31/02/2025", "14/03/2025", "A Data Inicial digitada é inválida!", f.EdtDtIni},
        {"01/03/2025", "  /  /    ", "A Data Final digitada é inválida!", f.EdtDtFim},
    };
    for (const auto &[inicio, fim, mensagem, foco] : casos) {
        SCOPED_TRACE(mensagem);
        // Messages pile up between cases, and the count of one below refers to this press alone.
        interface->mensagens.clear();
        periodo(inicio, fim);
        clica(f, "btnVisualizar");
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].texto, mensagem);
        EXPECT_EQ(QApplication::focusWidget(), foco);
        EXPECT_TRUE(interface->relatorios.empty());
        EXPECT_FALSE(f.qryRelatorio.isOpen());
        EXPECT_FALSE(f.qryResumoItens.isOpen());
    }
}

// Compares the whole dump with a stored one, using the period and grouping of the pie chart test.
// A change in layout, wording, order or demo data shows up here.
TEST_F(ItensNaoDevolvidosComparativo, PaginasDoRelatorio)
{
    periodo("01/02/2025", "30/06/2025");
    agrupaPor("Filial");
    visualiza();
    compareWithGolden(ultimoRelatorio(),
                      SOLVENA_SOURCE_DIR "/tests/reports/golden/ItensNaoDevolvidosComparativo.dump");
}

} // namespace
