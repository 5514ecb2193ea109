/*
 * Runs the windows that delete the open invoices of a sale or a rental against the demo database,
 * and checks the screen, the messages and the cntFatura rows. The fixture seeds one sale and
 * scripts the search dialogs through noDialogo, so a window finds its record without a user. A
 * test then marks rows, queues an answer in interface->respostas, clicks, and reads back
 * interface->mensagens, the list and the database. The last test carries the result into the
 * rental register, which must see the rental as having no invoices.
 */
#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "controls/uDBGrid.h"
#include "operations/ufrmCadLocacao.h"
#include "operations/ufrmExcluirFaturas.h"
#include "operations/ufrmLocalizaLocacao.h"
#include "operations/ufrmLocalizaVenda.h"
#include "tests/operations/ListaDeFaturas.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Locacoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// The deletion windows on the demo data, used by the administrator on the fixed date (14/03/2025 10:30).
// A new sale of contract 10231 (holder JOSÉ) to ANTÔNIO has three open invoices and one paid.
class ExclusaoDeFaturas : public DemoDataModule
{
protected:
    // The user set in local is the one the deletion test later expects in nmLoginExclusao.
    ExclusaoDeFaturas()
    {
        db::Connection &c = connection();
        local->idUsuario = userId(c, "admin");
        local->nmLogin = "admin";
        venda = addSale(
            c, {.idContrato = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10231"),
                .idPessoaCompra = id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'ANTÔNIO SOUZA LIMA'"),
                .idFilial = branchId(c, "FILIAL CENTRO"),
                .idLogradouro = id("SELECT idLogradouroReside FROM cntContrato WHERE cdContrato = 10231"),
                .dtVenda = QDate(2025, 2, 10)});
        // dtPago is what makes an invoice count as paid: the failure test sets nothing else on an
        // open invoice and the deletion is refused.
        paga = addSaleInvoice(c, venda, QDate(2025, 2, 10), "10.00");
        c.execute("UPDATE cntFatura SET dtPago = '2025-02-10 11:00', vlPago = vlFatura WHERE idFatura = :id",
                  {{"id", paga}});
        // Added in due date order, which is also the order of the list. While the three are open,
        // abertas[i] is row i, and the tests rely on that when they pass row numbers to marca.
        abertas = {addSaleInvoice(c, venda, QDate(2025, 3, 10), "10.10"),
                   addSaleInvoice(c, venda, QDate(2025, 4, 10), "20.20"),
                   addSaleInvoice(c, venda, QDate(2025, 5, 10), "30.30")};
        roteirizaDialogos(*interface, noDialogo);
        // addSale returns the key idVenda, but the dialog script takes the sale's cdVenda, so it
        // is read back from the row.
        const QString cdVenda =
            QString::number(id("SELECT cdVenda FROM slvVenda WHERE idVenda = :v", {{"v", venda}}));
        noDialogo["TfrmLocalizaVenda"] = escolheVenda(cdVenda);
        noDialogo["TfrmLocalizaLocacao"] = escolheLocacao("1");
    }

    // Gives the first column of the first row, or 0 when the query finds nothing. A lookup by a
    // name absent from the demo data therefore yields key 0 here, not an error.
    int id(const QString &sql, const db::Params &params = {})
    {
        const db::Dataset linhas = connection().query(sql, params);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    // The window must be active before focusWidget() can report a control inside it. Messages are
    // cleared last, so a test counts just those raised by its own clicks.
    void mostra(TfrmExcluirFaturas &f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        interface->mensagens.clear();
    }

    // An invoice that does not exist also reads as not deleted, because id() gives 0 for it.
    bool excluida(int idFatura)
    {
        return id("SELECT flExcluida FROM cntFatura WHERE idFatura = :id", {{"id", idFatura}}) == 1;
    }

    RoteiroDeDialogos noDialogo;
    int venda = 0, paga = 0;
    std::vector<int> abertas;
};

TEST_F(ExclusaoDeFaturas, ListsTheOpenInvoicesOfTheSaleUnderTheContractHoldersHeader)
{
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    local->AreaMDI = &area;
    TfrmExcluirFaturasVenda *f = nullptr;
    EXPECT_EQ(local->CriaForm(f, false), -1);
    ASSERT_NE(f, nullptr);
    // Inside a QMdiArea a window is wrapped in a subwindow, so its place in the area is read from
    // the parent.
    EXPECT_EQ(f->parentWidget()->pos(), QPoint(0, 0));
    EXPECT_EQ(f->windowTitle(), "Excluir Faturas da Venda Manualmente");
    EXPECT_EQ(f->Quadro->title(), "Dados da Venda");
    // The buyer of this sale is ANTÔNIO, so this fails if the header takes its name from the buyer
    // and not from contract 10231.
    EXPECT_EQ(f->Quadro->lblTitular->text(), "JOSÉ CARLOS PEREIRA");
    EXPECT_EQ(f->Quadro->lblData->text(), "10/02/2025");
    EXPECT_EQ(f->Quadro->lblContrato->text(), "10231");
    // The paid invoice is never listed.
    EXPECT_EQ(coluna(*f, 0), (QStringList{"03/2025", "04/2025", "05/2025"}));
    EXPECT_EQ(coluna(*f, 3), (QStringList{reais("10,10"), reais("20,20"), reais("30,30")}));
    EXPECT_EQ(coluna(*f, 4), (QStringList{"", "", ""}));
    EXPECT_EQ(coluna(*f, 5), (QStringList{"Não", "Não", "Não"}));
    clica(*f, "ChbMarcaDesmarcaTodos");
    // Row 2 is the last one, so a loop that stopped early would be noticed.
    EXPECT_EQ(f->LsvFaturas->topLevelItem(2)->checkState(0), Qt::Checked);
    f->close();
}

TEST_F(ExclusaoDeFaturas, RefusesNothingCheckedBeforeTheQuestionAndNoDeletesNothing)
{
    TfrmExcluirFaturasVenda f;
    mostra(f);
    clica(f, "btnBtnAlterarValor");
    // Exactly one message: the refusal comes before the confirmation question is asked.
    EXPECT_EQ(interface->textos(), QStringList{"Marque pelo menos uma fatura para excluir!"});
    EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
    EXPECT_EQ(QApplication::focusWidget(), f.LsvFaturas);
    interface->mensagens.clear();
    marca(f, {0});
    // No answer is queued in respostas, so the question does not get a Yes and the marked invoice
    // must survive.
    clica(f, "btnBtnAlterarValor");
    EXPECT_EQ(interface->textos(), QStringList{"Deseja realmente excluir?"});
    EXPECT_FALSE(excluida(abertas[0]));
}

TEST_F(ExclusaoDeFaturas, DeletedInvoicesAreFlaggedWithWhoAndWhenAndLeaveTheList)
{
    TfrmExcluirFaturasVenda f;
    mostra(f);
    marca(f, {0, 2});
    // The question is asked while the click is being handled, so the answer has to be queued
    // first.
    interface->respostas.push_back(ModalResult::Yes);
    clica(f, "btnBtnAlterarValor");
    EXPECT_EQ(interface->textos(), QStringList{"Deseja realmente excluir?"});
    for (const int idFatura : {abertas[0], abertas[2]}) {
        const db::Dataset linha = connection().query(
            "SELECT flExcluida, dtExclusao, nmLoginExclusao FROM cntFatura WHERE idFatura = :id",
            {{"id", idFatura}});
        ASSERT_EQ(linha.rowCount(), 1);
        EXPECT_EQ(linha.value(0, "flExcluida").toInt(), 1);
        // An exact comparison works because the test clock stands still at fixedNow().
        EXPECT_EQ(linha.value(0, "dtExclusao").toDateTime(), fixedNow());
        EXPECT_EQ(linha.value(0, "nmLoginExclusao").toString(), "admin");
    }
    EXPECT_FALSE(excluida(abertas[1]));
    // The same window reloads its list after deleting; it is not reopened here.
    EXPECT_EQ(coluna(f, 0), QStringList{"04/2025"});
}

TEST_F(ExclusaoDeFaturas, AFailureInTheMiddleSaysSoStopsTheLoopAndShowsWhatIsStillOpen)
{
    TfrmExcluirFaturasVenda f;
    mostra(f);
    marca(f, {0, 1, 2});
    // Another desk settles the middle invoice after this window listed it.
    connection().execute("UPDATE cntFatura SET dtPago = '2025-03-12 09:00' WHERE idFatura = :id",
                         {{"id", abertas[1]}});
    interface->respostas.push_back(ModalResult::Yes);
    clica(f, "btnBtnAlterarValor");
    EXPECT_EQ(interface->textos(),
              (QStringList{"Deseja realmente excluir?",
                           "A fatura não foi excluída: Fatura inexistente, já excluída ou paga: não pode ser "
                           "excluída."}));
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    // Each deletion stands alone and is not rolled back by a later failure. Invoice 03/2025 is
    // deleted, 04/2025 is refused as paid, and 05/2025 is still open because the loop stopped
    // before it. The reloaded list therefore holds just 05/2025, although three rows were marked.
    EXPECT_TRUE(excluida(abertas[0]));
    EXPECT_FALSE(excluida(abertas[1]));
    EXPECT_FALSE(excluida(abertas[2]));
    // The list shows what is still open.
    EXPECT_EQ(coluna(f, 0), QStringList{"05/2025"});
    // The procedure itself refuses a paid or an already deleted invoice.
    for (const int idFatura : {paga, abertas[0]}) {
        // Called without the window, so the refusal is shown to come from the database and holds
        // for other callers of the procedure too.
        EXPECT_THROW(
            connection().execute("EXEC dbo.SPDcntFatura @idFatura = :id, @nmLoginConectado = 'admin'",
                                 {{"id", idFatura}}),
            std::exception);
    }
}

TEST_F(ExclusaoDeFaturas, OnceEveryInvoiceOfARentalIsDeletedTheRentalRegisterLaunchesAgain)
{
    TfrmExcluirFaturasLocacao f;
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Excluir Faturas da Venda Manualmente");
    EXPECT_EQ(f.Quadro->title(), "Dados da Locação");
    EXPECT_EQ(f.Quadro->BtnOutroContrato->text(), "&Outra Locação");
    EXPECT_EQ(f.Quadro->lblCodigo->text(), "1");
    EXPECT_EQ(coluna(f, 0), QStringList{"04/2025"});
    // Its paid invoices are reversed first, then the open one is deleted here.
    connection().execute("UPDATE cntFatura SET dtPago = NULL WHERE idFatura IN (SELECT FL.idFatura FROM "
                         "slvFaturaLocacao FL INNER JOIN slvLocacao L ON L.idLocacao = FL.idLocacao WHERE "
                         "L.cdLocacao = 1)");
    // Choosing again runs the scripted dialog, which picks rental 1 once more. That reload brings
    // in the invoices reversed by the UPDATE above, which the list did not have when the window
    // opened.
    clica(f, "BtnOutroContrato");
    clica(f, "ChbMarcaDesmarcaTodos");
    interface->respostas.push_back(ModalResult::Yes);
    clica(f, "btnBtnAlterarValor");
    EXPECT_EQ(f.LsvFaturas->topLevelItemCount(), 0);
    // Counted in the database as well, since an empty list alone would not prove that the rows
    // were flagged.
    EXPECT_EQ(
        id("SELECT COUNT(*) FROM cntFatura F INNER JOIN slvFaturaLocacao FL ON FL.idFatura = F.idFatura "
           "INNER JOIN slvLocacao L ON L.idLocacao = FL.idLocacao "
           "WHERE L.cdLocacao = 1 AND F.flExcluida = 0"),
        0);

    // The rental register offers to launch its invoices again.
    TfrmCadLocacao cadastro;
    cadastro.show();
    QApplication::setActiveWindow(&cadastro);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cadastro));
    // The search is by the rental's code, the same "1" that the deletion window was given.
    cadastro.cmbLocalizaPor->setCurrentIndex(0);
    digita(cadastro.EdtTextoLocaliza, "1");
    clica(cadastro, "BtnLocaliza");
    ASSERT_EQ(colunaDaLista(cadastro, "cdLocacao"), QStringList{"1"});
    // The outer page is selected first, then the invoices page nested in it.
    cadastro.PGC->setCurrentWidget(cadastro.tbsDados);
    cadastro.pgcDados->setCurrentWidget(cadastro.tbsFaturas);
    // Deleted invoices do not count as launched: the list is empty and the button that generates
    // invoices is enabled again.
    EXPECT_EQ(cadastro.lsvFaturas->topLevelItemCount(), 0);
    EXPECT_TRUE(cadastro.btnGeraFatura->isEnabled());
}

} // namespace
