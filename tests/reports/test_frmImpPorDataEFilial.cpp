/*
 * Tests two report forms, sales and reservations, that share the base TfrmImpPorDataEFilial. What
 * they have in common is checked by running the same steps on both through base pointers, with a
 * table holding their differences; the filters of each are then checked on its own rows. The
 * fixture's f is the sales form, while mostrado creates further forms of either type. A report
 * needs valid dates and at least one marked branch, so the tests mark branches before they click
 * btnVisualiza. Results are read from qryRelatorio, from qryResumo and from the page text.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpReservas.h"
#include "reports/ufrmImpVendas.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace testsupport;

namespace {

// Returns the entries in display order, so a comparison checks both content and sorting.
QStringList itens(const QComboBox *cbb)
{
    QStringList textos;
    for (int i = 0; i < cbb->count(); ++i)
        textos << cbb->itemText(i);
    return textos;
}

QStringList filiais(const QTreeWidget *lsv)
{
    QStringList textos;
    for (int i = 0; i < lsv->topLevelItemCount(); ++i)
        textos << lsv->topLevelItem(i)->text(0);
    return textos;
}

// Searches the whole widget tree for an exact label text, since the captions are not tied here to
// a named member.
bool temRotulo(const QWidget &form, const QString &texto)
{
    for (const QLabel *rotulo : form.findChildren<QLabel *>())
        if (rotulo->text() == texto)
            return true;
    return false;
}

// Selects by text, so a test does not depend on positions in the list. A text that is not found
// gives -1, and the assertion stops before that would clear the selection. ASSERT_GE leaves only
// this helper; the calling test carries on with the failure recorded.
void escolhe(QComboBox *cbb, const QString &texto)
{
    const int indice = cbb->findText(texto);
    ASSERT_GE(indice, 0) << texto.toStdString();
    cbb->setCurrentIndex(indice);
}

// Takes the shared base type, so it serves the sales and the reservations form alike.
void periodo(TfrmImpPorDataEFilial &f, const QString &inicio, const QString &fim)
{
    f.EdtDtIni->setText(inicio);
    f.EdtDtFim->setText(fim);
}

// Both reports on the demo data, the login's clock a day other than the server's.
class RelatoriosPorDataEFilial : public RelatorioDeTeste<TfrmImpVendas>
{
protected:
    // Setting the login's clock to 20/02/2025 makes the source of a default date visible: the
    // sales form opens with 14/03/2025 and the reservations form with 20/02/2025.
    RelatoriosPorDataEFilial() { local->dtServidor = QDateTime(QDate(2025, 2, 20), QTime(8, 0)); }

    // The form shown, as the main window opens it.
    template <class Formulario> std::unique_ptr<Formulario> mostrado()
    {
        auto form = std::make_unique<Formulario>();
        form->show();
        QApplication::setActiveWindow(form.get());
        // Focus checks need an active window. This is an EXPECT because the function returns a
        // value, which ASSERT does not allow, so the form is handed back even when the wait times
        // out.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    // Every branch marked, then "&Visualiza".
    void visualizaTodas(TfrmImpPorDataEFilial &form)
    {
        // The click toggles the box, so it must be unmarked beforehand; on a marked box this would
        // clear the branches instead.
        form.ChbMarcaDesmarcaFilial->click();
        clica(form, "btnVisualiza");
    }
};

TEST_F(RelatoriosPorDataEFilial, OsGemeosDiferemComoDescritos)
{
    // One row of expectations per form. Whatever is not a field here is expected to be the same in
    // both.
    struct Gemeo
    {
        const char *nome;
        // Builds the form only when its turn comes in the loop. The pointer to the concrete form
        // converts to one to the base, and deleting through it works because QWidget's destructor
        // is virtual.
        std::function<std::unique_ptr<TfrmImpPorDataEFilial>()> cria;
        QString titulo, rotuloPeriodo, rotuloTipo, dia;
        QStringList tipos;
        // Empty for sales, whose administrative branches are filled in once a region is chosen;
        // the reservations form offers them from the start.
        QStringList filiaisAdm;
        // Object name of the widget that holds the focus when the form opens.
        const char *foco;
        QString cabecalhoDoTipo;
        // Whether the pages carry the region line, which sales prints and reservations leaves out.
        bool imprimeRegional;
    };
    const Gemeo gemeos[] = {
        {"vendas",
         [this] { return mostrado<TfrmImpVendas>(); },
         "Relatório de Vendas",
         "Vendas de:",
         "Tipo De Venda",
         "14/03/2025",
         {"--TODOS OS TIPOS", "ASSOCIADO", "PARTICULAR", "VENDA PROMOCIONAL"},
         {},
         "cbbRegional",
         "Tipo de Venda: --TODOS OS TIPOS",
         true},
        {"reservas",
         [this] { return mostrado<TfrmImpReserva>(); },
         "Relatório de Reservas",
         "Reservas de:",
         "Tipo",
         "20/02/2025",
         {"Locação", "Venda"},
         {"--TODAS AS FILIAIS ADM", "ADMINISTRATIVO NORTE", "ADMINISTRATIVO SUL"},
         "lsvFilial",
         "Tipo de Reserva: Locação",
         false},
    };
    for (const Gemeo &gemeo : gemeos) {
        SCOPED_TRACE(gemeo.nome);
        // Each form adds its own report, and the count of one further down is per form.
        interface->relatorios.clear();
        const auto form = gemeo.cria();
        EXPECT_EQ(form->windowTitle(), gemeo.titulo);
        EXPECT_TRUE(temRotulo(*form, gemeo.rotuloPeriodo));
        EXPECT_TRUE(temRotulo(*form, gemeo.rotuloTipo));
        EXPECT_EQ(form->EdtDtIni->text(), gemeo.dia);
        EXPECT_EQ(form->EdtDtFim->text(), gemeo.dia);
        EXPECT_EQ(itens(form->cbbTipo), gemeo.tipos);
        EXPECT_EQ(form->cbbTipo->currentIndex(), 0);
        EXPECT_EQ(itens(form->cbbFilialAdm), gemeo.filiaisAdm);
        // The next line dereferences this pointer, so a form without focus has to end the test
        // here.
        ASSERT_NE(form->focusWidget(), nullptr);
        EXPECT_EQ(form->focusWidget()->objectName(), gemeo.foco);
        // Alike: the regions, the branches unmarked in upper case, the items.
        EXPECT_EQ(itens(form->cbbRegional),
                  QStringList({"--TODAS AS REGIONAIS", "REGIONAL NORTE", "REGIONAL SUL"}));
        EXPECT_EQ(filiais(form->lsvFilial),
                  QStringList({"FILIAL CENTRO", "FILIAL JARDIM AMÉRICA", "FILIAL SÃO CRISTÓVÃO"}));
        EXPECT_EQ(form->cbbItem->itemText(0), "-- TODOS OS ITENS --");

        visualizaTodas(*form);
        ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
        const QString paginas = interface->relatorios.back().paginasListadas;
        EXPECT_TRUE(paginas.contains(gemeo.cabecalhoDoTipo)) << paginas.toStdString();
        EXPECT_EQ(paginas.contains("Regional: --TODAS AS REGIONAIS"), gemeo.imprimeRegional);
        EXPECT_TRUE(paginas.contains("Item : -- TODOS OS ITENS --"));
        EXPECT_EQ(interface->relatorios.back().rotulosDasExportacoes(), QStringList({"PDF", "RTF", "XLSX"}));
    }
}

// An unmarked branch list is refused rather than taken as all branches. Each form is clicked
// twice, once with 31/02/2025 and once with a valid start, and the two messages must come in that
// order. The first click yields only the date message although no branch is marked then either.
TEST_F(RelatoriosPorDataEFilial, SemFilialMarcadaNadaEMontado)
{
    const std::function<std::unique_ptr<TfrmImpPorDataEFilial>()> formularios[] = {
        [this] { return mostrado<TfrmImpVendas>(); }, [this] { return mostrado<TfrmImpReserva>(); }};
    for (const auto &cria : formularios) {
        const auto form = cria();
        SCOPED_TRACE(form->windowTitle().toStdString());
        interface->relatorios.clear();
        interface->mensagens.clear();
        escolhe(form->cbbRegional, "REGIONAL NORTE");
        // Choosing a region rebuilds the list but marks nothing in it, so the check for a missing
        // branch still applies.
        EXPECT_EQ(filiais(form->lsvFilial), QStringList({"FILIAL CENTRO", "FILIAL JARDIM AMÉRICA"}));
        // The dates are checked first.
        form->EdtDtIni->setText("31/02/2025");
        clica(*form, "btnVisualiza");
        form->EdtDtIni->setText("14/03/2025");
        clica(*form, "btnVisualiza");
        EXPECT_EQ(interface->textos(),
                  QStringList({"A Data Inicial digitada é inválida!", "Escolha pelo Menos uma Filial!"}));
        EXPECT_TRUE(interface->relatorios.empty());
        EXPECT_FALSE(form->qryRelatorio.isOpen());
        EXPECT_EQ(form->focusWidget(), form->lsvFilial);
    }
}

// Choosing a region narrows the administrative branches and the branch list, and choosing an
// administrative branch narrows the branch list further. With ADMINISTRATIVO NORTE the three
// branches become two.
TEST_F(RelatoriosPorDataEFilial, RegionalEFilialAdmSoEstreitamAsFiliais)
{
    EXPECT_EQ(itens(f.cbbFilialAdm), QStringList());
    escolhe(f.cbbRegional, "REGIONAL SUL");
    EXPECT_EQ(itens(f.cbbFilialAdm), QStringList({"--TODAS AS FILIAIS ADM", "ADMINISTRATIVO SUL"}));
    EXPECT_EQ(filiais(f.lsvFilial), QStringList({"FILIAL SÃO CRISTÓVÃO"}));
    escolhe(f.cbbRegional, "--TODAS AS REGIONAIS");
    escolhe(f.cbbFilialAdm, "ADMINISTRATIVO NORTE");
    EXPECT_EQ(filiais(f.lsvFilial), QStringList({"FILIAL CENTRO", "FILIAL JARDIM AMÉRICA"}));

    // A chosen region does not restrict the rows: the marked branches do.
    periodo(f, "01/11/2026", "31/12/2026");
    visualizaTodas(f);
    // Here idFilial is text with the ids separated by commas, so one comma means the two listed
    // branches were taken.
    EXPECT_EQ(f.idFilial.count(','), 1);
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdVenda"}), "3\n4\n5");
}

// Sales 3 (ASSOCIADO, two nappies), 4 and 5 (PARTICULAR) at FILIAL CENTRO in Nov/Dec 2026.
TEST_F(RelatoriosPorDataEFilial, OTipoDeVendaRestringeOsDoisDatasets)
{
    // Sale 4 is cancelled first to show that the flag filters neither dataset: its row stays, and
    // its ANDADOR ARTICULADO still counts in the summary.
    connection().execute("UPDATE slvVenda SET flCancelada = 1 WHERE cdVenda = 4");
    // Each case holds the type, the expected sales and the expected totals per item. For ASSOCIADO
    // only sale 3 remains, with its two nappies as a quantity of 2. VENDA PROMOCIONAL matches
    // nothing, and a report with empty datasets is still shown.
    const std::tuple<const char *, const char *, const char *> casos[] = {
        {"--TODOS OS TIPOS", "3|ASSOCIADO\n4|PARTICULAR\n5|PARTICULAR",
         "ALMOFADA ANTIESCARAS - ALMOXARIFADO - FILIAL CENTRO|1\n"
         "ANDADOR ARTICULADO - ALMOXARIFADO - FILIAL CENTRO|1\n"
         "FRALDA GERIÁTRICA G - ALMOXARIFADO - FILIAL CENTRO|2"},
        {"PARTICULAR", "4|PARTICULAR\n5|PARTICULAR",
         "ALMOFADA ANTIESCARAS - ALMOXARIFADO - FILIAL CENTRO|1\n"
         "ANDADOR ARTICULADO - ALMOXARIFADO - FILIAL CENTRO|1"},
        {"ASSOCIADO", "3|ASSOCIADO", "FRALDA GERIÁTRICA G - ALMOXARIFADO - FILIAL CENTRO|2"},
        {"VENDA PROMOCIONAL", "", ""},
    };
    // One click is enough for all the cases, because changing the type leaves the branch marks
    // alone.
    f.ChbMarcaDesmarcaFilial->click();
    periodo(f, "01/11/2026", "31/12/2026");
    for (const auto &[tipo, relatorio, resumo] : casos) {
        SCOPED_TRACE(tipo);
        escolhe(f.cbbTipo, tipo);
        clica(f, "btnVisualiza");
        // The cancelled sale 4 is listed.
        EXPECT_EQ(linhas(f.qryRelatorio, {"cdVenda", "nmTipoVenda"}), relatorio);
        EXPECT_EQ(linhas(f.qryResumo, {"nmItem", "qtMovimento"}), resumo);
        EXPECT_TRUE(ultimoRelatorio().contains(QString("Tipo de Venda: ") + tipo));
    }
}

TEST_F(RelatoriosPorDataEFilial, PeriodoFiliaisEItemFiltramAsVendas)
{
    // Each case narrows one filter from the same starting point, where sales 3, 4 and 5 all match.
    // Ending on 20/11/2026 drops sale 5. Unmarking the first branch, FILIAL CENTRO, leaves no row,
    // yet the other two stay marked and so the report still runs.
    const std::tuple<const char *, std::function<void()>, const char *> casos[] = {
        {"o período até o dia final inteiro", [this] { periodo(f, "03/11/2026", "20/11/2026"); }, "3\n4"},
        {"a filial", [this] { f.lsvFilial->topLevelItem(0)->setCheckState(0, Qt::Unchecked); }, ""},
        {"o item", [this] { escolhe(f.cbbItem, "ANDADOR ARTICULADO"); }, "4"},
    };
    for (const auto &[nome, prepara, esperadas] : casos) {
        SCOPED_TRACE(nome);
        periodo(f, "01/11/2026", "31/12/2026");
        // Clearing the box first makes the following click end in the marked state, whatever the
        // previous case left. Without it, every second click would unmark the branches.
        f.ChbMarcaDesmarcaFilial->setChecked(false);
        f.ChbMarcaDesmarcaFilial->click();
        f.cbbItem->setCurrentIndex(0);
        // Has to follow the reset above, which would otherwise undo the case's own change.
        prepara();
        clica(f, "btnVisualiza");
        EXPECT_EQ(linhas(f.qryRelatorio, {"cdVenda"}), esperadas);
    }
}

// Reservations 1 (20/11/2024), 2 and the later 1 of contract 10233 (05/03/2025) at FILIAL CENTRO; 3 (of a
// sale, cancelled) and 4 at FILIAL SÃO CRISTÓVÃO.
TEST_F(RelatoriosPorDataEFilial, OTipoDeReservaSoRotulaOsDados)
{
    // Gives one reservation a notice date, so the column shows both forms: <nulo> for the others
    // and 13/03/2025, without the time, for this one.
    connection().execute("UPDATE slvReserva SET dtAvisada = '2025-03-13 16:40:00' WHERE cdReserva = 4");
    const auto form = mostrado<TfrmImpReserva>();
    periodo(*form, "01/11/2024", "14/03/2025");
    form->ChbMarcaDesmarcaFilial->click();
    std::string relatorio, resumo;
    for (const char *tipo : {"Locação", "Venda"}) {
        SCOPED_TRACE(tipo);
        escolhe(form->cbbTipo, tipo);
        clica(*form, "btnVisualiza");
        EXPECT_TRUE(ultimoRelatorio().contains(QString("Tipo de Reserva: ") + tipo));
        // The first pass stores its rows and the second must reproduce them under the other type.
        // The literal comparison after the loop then ties both passes to known data.
        if (relatorio.empty()) {
            relatorio =
                linhas(form->qryRelatorio, {"nmFilial", "cdReserva", "cdStatus", "Tipo", "dtAvisada"});
            resumo = linhas(form->qryResumo, {"nmItem", "qtItem"});
        }
        EXPECT_EQ(linhas(form->qryRelatorio, {"nmFilial", "cdReserva", "cdStatus", "Tipo", "dtAvisada"}),
                  relatorio);
        EXPECT_EQ(linhas(form->qryResumo, {"nmItem", "qtItem"}), resumo);
    }
    // Every status, each reservation with its own type, by branch and date.
    EXPECT_EQ(relatorio, "FILIAL CENTRO|1|ABERTA|Locação|<nulo>\n"
                         "FILIAL CENTRO|2|CONCLUÍDA|Locação|<nulo>\n"
                         "FILIAL CENTRO|5|ABERTA|Locação|<nulo>\n"
                         "FILIAL SÃO CRISTÓVÃO|3|CANCELADA|Venda|<nulo>\n"
                         "FILIAL SÃO CRISTÓVÃO|4|ABERTA|Locação|13/03/2025");
}

TEST_F(RelatoriosPorDataEFilial, PaginasDosRelatorios)
{
    periodo(f, "01/11/2026", "31/12/2026");
    visualizaTodas(f);
    // The sales report must be the only one so far, since ultimoRelatorio reads the latest; the
    // reservations report below is accordingly the second.
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/Vendas.dump");

    const auto reservas = mostrado<TfrmImpReserva>();
    periodo(*reservas, "01/11/2024", "14/03/2025");
    visualizaTodas(*reservas);
    ASSERT_EQ(interface->relatorios.size(), 2u) << interface->textos().join('|').toStdString();
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/Reservas.dump");
}

} // namespace
