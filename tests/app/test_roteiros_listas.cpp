// Long lists that a form reads on a connection of its own while it opens: the form answers before the list
// has come, and with the same result as once it has.

#include "controls/MaskEdit.h"
#include "reports/ufrmImpItensNaoDevolvidos.h"
#include "tests/support/Formularios.h"
#include "tests/support/JanelaDaDemonstracao.h"

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace testsupport;

namespace {

QString locacoes(const db::Query &relatorio)
{
    QStringList codigos;
    const db::Dataset &dados = relatorio.dataset();
    for (int linha = 0; linha < dados.rowCount(); ++linha)
        codigos << dados.value(linha, "cdLocacao").toString();
    return codigos.join(',');
}

} // namespace

// Run before its item list has come, the items-not-returned report covers every item, as "-- TODOS OS
// ITENS --" does once the list is there; then an item chosen from the list narrows it.
TEST_F(JanelaDaDemonstracao, ItensNaoDevolvidosAntesDaListaDeItens)
{
    entra();
    // The menu item, and no event handled until "&Visualiza": the list cannot have come.
    janela->findChild<QAction *>("ItensNoDevolvidos1")->trigger();
    auto *relatorio = qobject_cast<TfrmImpItensNaoDevolvidos *>(
        janela->AreaMDI->subWindowList(QMdiArea::CreationOrder).last()->widget());
    ASSERT_NE(relatorio, nullptr);
    ASSERT_EQ(relatorio->cbbItem->count(), 1);
    EXPECT_EQ(relatorio->cbbItem->currentText(), "-- TODOS OS ITENS --");
    digita(relatorio->EdtDtIni, "01032025");
    digita(relatorio->EdtDtFim, "31052025");
    clica(*relatorio, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    const QString antes = interface->relatorios.back().paginasListadas;
    EXPECT_EQ(locacoes(relatorio->qryRelatorio), "3,5,9,4");
    EXPECT_TRUE(antes.contains("Item : -- TODOS OS ITENS --"));

    QTRY_VERIFY_WITH_TIMEOUT(relatorio->cbbItem->count() > 1, 10000);
    maximizaERestaura(*relatorio);
    EXPECT_EQ(relatorio->cbbItem->currentIndex(), 0);
    EXPECT_EQ(relatorio->cbbItem->count(),
              outraMesa.query(TMolduraRelatorio::SqlDosItensDeLocacao()).rowCount() + 1);
    clica(*relatorio, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 2u) << interface->textos().join('|').toStdString();
    EXPECT_EQ(interface->relatorios.back().paginasListadas, antes);

    relatorio->cbbItem->setCurrentIndex(relatorio->cbbItem->findText("ANDADOR - SOL-0203"));
    clica(*relatorio, "btnVisualiza");
    EXPECT_EQ(locacoes(relatorio->qryRelatorio), "9");
    EXPECT_TRUE(interface->relatorios.back().paginasListadas.contains("Item : ANDADOR - SOL-0203"));
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
}
