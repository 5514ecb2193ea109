// A form brought forward, maximized or restored inside the main window keeps what the clerk typed or chose.

#include "controls/MaskEdit.h"
#include "registers/ufrmCadTipoVenda.h"
#include "reports/ufrmImpLocacoes.h"
#include "tests/support/JanelaDaDemonstracao.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

using testsupport::JanelaDaDemonstracao;

namespace {

// The table name is joined into the SQL because a parameter can't stand for an identifier, so
// callers pass fixed names.
int linhas(db::Connection &conexao, const QString &tabela)
{
    return int(conexao.query("SELECT COUNT(*) FROM " + tabela).value(0, 0).toInt());
}

} // namespace

TEST_F(JanelaDaDemonstracao, RegistroDigitadoSobreviveAMaximizarRestaurarEReabrir)
{
    entra();
    // Counted before the form opens, so the later check compares against this baseline instead of
    // a fixed number of demo rows.
    const int tiposAntes = linhas(outraMesa, "slvTipoVenda");
    auto *tipos = abreDoMenu<TfrmCadTipoVenda>("ipodeVenda1");
    ASSERT_NE(tipos, nullptr);
    tipos->findChild<QToolButton *>("tbtInclui")->click();
    auto *nome = tipos->findChild<QLineEdit *>("edtNome");
    QTest::keyClicks(nome, "VENDA DE BALCÃO");

    maximizaERestaura(*tipos);
    foto("tipo-de-venda-restaurado");
    // Reopening from the menu must give back the same instance; a second form would start without
    // the typed name.
    EXPECT_EQ(abreDoMenu<TfrmCadTipoVenda>("ipodeVenda1"), tipos);

    EXPECT_EQ(nome->text(), "VENDA DE BALCÃO");
    // Text alone could survive a lost edit, so the save button must also still be enabled, while
    // the unchanged row count shows nothing was written early.
    EXPECT_TRUE(tipos->findChild<QToolButton *>("tbtGrava")->isEnabled());
    EXPECT_EQ(linhas(outraMesa, "slvTipoVenda"), tiposAntes);
    EXPECT_TRUE(interface->mensagens.empty());
}

TEST_F(JanelaDaDemonstracao, FiltrosMarcadosDeUmRelatorioSobrevivemAReabrir)
{
    entra();
    auto *relatorio = abreDoMenu<TfrmImpLocacoes>("LocaesPorDataeFilial1");
    ASSERT_NE(relatorio, nullptr);
    QLineEdit *inicio = relatorio->EdtDtIni;
    inicio->selectAll();
    QTest::keyClicks(inicio, "01012025");
    // Read back from the field, since it may reformat the eight typed digits.
    const QString inicioDigitado = inicio->text();
    QListWidget *filiais = relatorio->clbFilial;
    // Row 1 is the second branch, so the list needs at least two or item(1) would be null.
    ASSERT_GT(filiais->count(), 1);
    filiais->item(1)->setCheckState(Qt::Checked);

    maximizaERestaura(*relatorio);
    EXPECT_EQ(abreDoMenu<TfrmImpLocacoes>("LocaesPorDataeFilial1"), relatorio);

    EXPECT_EQ(inicio->text(), inicioDigitado);
    EXPECT_EQ(filiais->item(1)->checkState(), Qt::Checked);
}
