#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

class TfrmA : public QDialog
{
    Q_OBJECT
};
class TfrmB : public TfrmA
{
    Q_OBJECT
};

struct Fabrica : ::testing::Test
{
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    TLocal local{interface};
    QMainWindow principal;
    QMdiArea *area = new QMdiArea(&principal);

    Fabrica()
    {
        principal.setCentralWidget(area);
        local.AreaMDI = area;
        principal.show();
    }
};

} // namespace

TEST_F(Fabrica, AbreFilhoMDIEReaproveitaSoAMesmaClasse)
{
    TfrmA *a = nullptr;
    EXPECT_EQ(local.CriaForm(a, false), -1);
    ASSERT_NE(a, nullptr);
    area->subWindowList().front()->showMinimized();

    TfrmA *outra = nullptr;
    EXPECT_EQ(local.CriaForm(outra, false), 0);
    EXPECT_EQ(outra, nullptr);
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_FALSE(area->subWindowList().front()->isMinimized());

    TfrmB *b = nullptr;
    EXPECT_EQ(local.CriaForm(b, false), -1); // a subclass is another form
    EXPECT_EQ(area->subWindowList().size(), 2);
}

TEST_F(Fabrica, ModalDevolveOResultadoELiberaOForm)
{
    bool executou = false;
    interface->aoExecutarModal = [&](QDialog &dialogo) {
        executou = dynamic_cast<TfrmA *>(&dialogo) != nullptr;
        return int(ModalResult::Ok);
    };
    TfrmA *a = nullptr;
    EXPECT_EQ(local.CriaForm(a, true), 1);
    EXPECT_TRUE(executou);
    EXPECT_EQ(a, nullptr);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(Fabrica, MensagensUsamOTituloEDevolvemOBotao)
{
    interface->respostas = {ModalResult::Yes};
    EXPECT_EQ(local.MSG_SIM_NAO("Deseja realmente sair do programa?"), 6);
    EXPECT_EQ(local.MSG_OK("Falhou", true), 1);
    ASSERT_EQ(interface->mensagens.size(), 2u);
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Pergunta);
    EXPECT_EQ(interface->mensagens[1].icone, IconeMensagem::Erro);
    EXPECT_EQ(interface->mensagens[1].titulo, QApplication::applicationDisplayName());
}

#include "test_fabrica.moc"
