// The counter's roads through the main window on the demo database: releasing a rental, the sale and
// rental prints, and the reports a clerk runs on the demo's own documents.

#include "operations/ufrmLiberaLocacao.h"
#include "tests/operations/RoteirosDoBalcao.h"
#include "tests/support/Formularios.h"
#include "tests/support/JanelaDaDemonstracao.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

class RoteirosDoBalcao : public JanelaDaDemonstracao
{
protected:
    RoteirosDoBalcao() { entra(); }

    // Answers the modal dialogs from the script from now on.
    void roteiriza() { roteirizaDialogos(*interface, roteiro); }

    QVariant valor(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = outraMesa.query(sql, parametros);
        return linhas.isEmpty() ? QVariant() : linhas.value(0, 0).toVariant();
    }

    RoteiroDeDialogos roteiro;
};

QStringList locacoesDaLista(const TfrmLiberaLocacao &f)
{
    QStringList codigos;
    for (int i = 0; i < f.lsvLocacaoes->topLevelItemCount(); ++i)
        codigos << f.lsvLocacaoes->topLevelItem(i)->text(0);
    return codigos;
}

void clicaNoItem(QTreeWidget &lista, int linha)
{
    const QRect area = lista.visualItemRect(lista.topLevelItem(linha));
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, area.center());
    QApplication::processEvents();
}

} // namespace

// A clerk clicks the second rental of the list, which gives the list the focus, and releases it: that
// rental is released, not the first one.
TEST_F(RoteirosDoBalcao, LiberaALocacaoClicadaNaoAPrimeira)
{
    auto *libera = abreDoMenu<TfrmLiberaLocacao>("LiberarLocao1");
    ASSERT_NE(libera, nullptr);
    roteiriza();
    escolheContratoNoLocalizador(roteiro, "10234");
    clica(*libera, "btnContrato");
    ativa(*janela);
    ASSERT_EQ(locacoesDaLista(*libera), (QStringList{"3", "5", "6", "7"}));
    maximizaERestaura(*libera);
    EXPECT_EQ(libera->edtContrato->text(), "10234");

    // The clerk was in another window: the click lands first, the main window's activation follows.
    QWidget outra;
    outra.show();
    ativa(outra);
    clicaNoItem(*libera->lsvLocacaoes, 1);
    ativa(*janela);
    EXPECT_EQ(QApplication::focusWidget(), libera->lsvLocacaoes);
    ASSERT_NE(libera->lsvLocacaoes->currentItem(), nullptr);
    EXPECT_EQ(libera->lsvLocacaoes->currentItem()->text(0), "5");
    foto("libera-locacao-segunda-clicada");

    const size_t antes = interface->mensagens.size();
    QTest::mouseClick(libera->btnOk, Qt::LeftButton);
    EXPECT_EQ(mensagensDesde(*interface, antes),
              QStringList{"Locação Liberada Com Sucesso Para o Contrato Informado!"});
    EXPECT_EQ(valor("SELECT cdLocacao FROM slvLocacao WHERE flSegundaLocacao = 1 AND cdLocacao <> 2 "
                    "ORDER BY cdLocacao"),
              5);
    EXPECT_EQ(locacoesDaLista(*libera), (QStringList{"3", "6", "7"}));

    // Tabbing into the list without a chosen rental still picks the first one.
    libera->btnContrato->setFocus();
    QTest::keyClick(libera->btnContrato, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), libera->lsvLocacaoes);
    ASSERT_NE(libera->lsvLocacaoes->currentItem(), nullptr);
    EXPECT_TRUE(libera->lsvLocacaoes->currentItem()->isSelected());
    EXPECT_EQ(libera->lsvLocacaoes->currentItem()->text(0), "3");
}
