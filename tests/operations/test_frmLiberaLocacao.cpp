/*
 * Walks the form that releases rentals of a contract through its refusals, a release and an
 * emptied list, then calls the release procedure directly for the rentals it must reject. Messages
 * pile up in the shared interface object, so each step notes their count before a click and
 * compares what came after. The steps of the first test build on one another: the contract chosen
 * fills the list, and a refused click selects the row that the next click releases.
 */
#include "operations/ufrmLiberaLocacao.h"
#include "tests/operations/RoteirosDoBalcao.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Snapshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

class LiberacaoDeLocacao : public DemoDataModule
{
protected:
    LiberacaoDeLocacao()
    {
        // The form works for the user and the server date held in the shared data module, so these
        // are set before a test creates a form.
        local->idUsuario = userId(connection(), "admin");
        local->nmLogin = "admin";
        local->dtServidor = fixedNow();
        roteirizaDialogos(*interface, noDialogo);
    }

    QStringList linhas(TfrmLiberaLocacao &f)
    {
        // Gives the rows in list order as number|date|name, so a comparison covers both content
        // and sorting.
        QStringList textos;
        for (int i = 0; i < f.lsvLocacaoes->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = f.lsvLocacaoes->topLevelItem(i);
            textos << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
        }
        return textos;
    }

    QStringList mensagensDesde(size_t inicio)
    {
        // Gives the texts added from that position on; with nothing new the list is empty.
        QStringList textos;
        for (size_t i = inicio; i < interface->mensagens.size(); ++i)
            textos << interface->mensagens[i].texto;
        return textos;
    }

    // Handed over in the constructor while still empty; scripts a test adds later still reach the
    // dialogs.
    RoteiroDeDialogos noDialogo;
};

} // namespace

TEST_F(LiberacaoDeLocacao, EscolheContratoELiberaUmaLocacaoQueSaiDaLista)
{
    TfrmLiberaLocacao f;
    f.show();
    // Qt reports no focus widget while no window of the application is active, so the focus checks
    // below need the form active first.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Liberar Locação Acima do Prazo");

    size_t antes = interface->mensagens.size();
    clica(f, "btnOk");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Escolha um Contrato!"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    EXPECT_EQ(QApplication::focusWidget(), f.edtContrato);

    // The script must exist before the button is pressed, because the finder opens during the
    // click. The form is then activated again, as the dialog may have taken the active window.
    escolheContratoNoLocalizador(noDialogo, "10234");
    clica(f, "btnContrato");
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(f.edtContrato->text(), "10234");
    EXPECT_EQ(linhas(f),
              (QStringList{"3|15/01/2025|BEATRIZ ALMEIDA ROCHA", "5|20/02/2025|BEATRIZ ALMEIDA ROCHA",
                           "6|03/03/2025|BEATRIZ ALMEIDA ROCHA", "7|05/03/2025|BEATRIZ ALMEIDA ROCHA"}));
    saveSnapshot(f, "frmLiberaLocacao");

    // Nothing chosen: the list takes the focus, and its first rental with it.
    antes = interface->mensagens.size();
    clica(f, "btnOk");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Escolha uma Locação Para Liberar!"});
    EXPECT_EQ(QApplication::focusWidget(), f.lsvLocacaoes);
    // The refused click made the first row current. A second click therefore finds a rental and
    // releases number 3 without any further choice.
    ASSERT_NE(f.lsvLocacaoes->currentItem(), nullptr);
    EXPECT_EQ(f.lsvLocacaoes->currentItem()->text(0), "3");

    antes = interface->mensagens.size();
    clica(f, "btnOk");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Locação Liberada Com Sucesso Para o Contrato Informado!"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Informacao);
    EXPECT_EQ(linhas(f),
              (QStringList{"5|20/02/2025|BEATRIZ ALMEIDA ROCHA", "6|03/03/2025|BEATRIZ ALMEIDA ROCHA",
                           "7|05/03/2025|BEATRIZ ALMEIDA ROCHA"}));
    // The release is kept as a flag on the rental, and a flagged rental leaves the list.
    EXPECT_EQ(
        connection().query("SELECT flSegundaLocacao FROM slvLocacao WHERE cdLocacao = 3").value(0, 0).toInt(),
        1);

    // With every rental released the list is empty and a rental is asked for.
    connection().execute("UPDATE slvLocacao SET flSegundaLocacao = 1 WHERE cdLocacao IN (5, 6, 7)");
    // The flags were changed behind the form's back, so the list has to be rebuilt before it shows
    // them.
    f.MontaLocacoes();
    EXPECT_EQ(linhas(f), QStringList());
    antes = interface->mensagens.size();
    clica(f, "btnOk");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Escolha uma Locação Para Liberar!"});

    // Esc closes the form.
    QTest::keyClick(f.lsvLocacaoes, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(LiberacaoDeLocacao, LiberarUmaLocacaoJaLiberadaOuInexistenteLevantaErro)
{
    // Each query yields one rental key: the first looks up rental 2, the second gives a constant
    // that belongs to no rental. The procedure's error must reach the caller as an exception in
    // both cases.
    for (const char *sql : {"SELECT idLocacao FROM slvLocacao WHERE cdLocacao = 2", "SELECT 999999"}) {
        SCOPED_TRACE(sql);
        const int locacao = int(connection().query(sql).value(0, 0).toInt());
        EXPECT_THROW(connection().execute("EXEC dbo.SPLiberaLocacao @idLocacao = :id", {{"id", locacao}}),
                     std::exception);
    }
}
