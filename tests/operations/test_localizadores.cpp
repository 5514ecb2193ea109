/*
 * Drives two search dialogs with simulated typing, keys and mouse clicks on the demo database, and
 * checks what their grids list, what they say when nothing matches and how they close. The fixture
 * first adds rentals 12, 123 and 45, which tell an exact number from a prefix and a number from a
 * name that starts with digits. A test shows a dialog, waits until it is active, enters a text and
 * starts the search. It then reads the grid, the focus, the recorded messages or the current row
 * of the dialog's query, which is where a caller finds the chosen record.
 */
#include "controls/TRadioGroup.h"
#include "controls/uDBGrid.h"
#include "operations/ufrmLocalizaLocacao.h"
#include "operations/ufrmLocalizaVendaLocacao.h"
#include "tests/support/Contracts.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Locacoes.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

// The demo rentals 1 and 2 and sales 1 (contract 10231) and 2 (private), plus rentals 12 and 123 of
// contract 10231 and rental 45 of a holder whose name begins with digits.
class Localizadores : public DemoDataModule
{
protected:
    // Runs before the test body, so the extra rentals are in place when a dialog opens. The
    // branch, place and contracts come first because the rentals refer to their keys.
    Localizadores()
    {
        db::Connection &c = connection();
        const int filial = branchId(c, "FILIAL CENTRO");
        const int local = addPlace(c, "DEPÓSITO DOS TESTES", filial);
        const int contrato = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10231");
        const int maria = id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'MARIA APARECIDA PEREIRA'");
        const int holder = addNaturalPerson(c, "12A MORADOR DA RUA", "11144477735");
        const int outro =
            addContract(c, {.cdContrato = 20001,
                            .idPessoa = holder,
                            .idFilial = filial,
                            .idLogradouroReside = addStreet(c, "RUA DOS TESTES", "CIDADE TESTE")});
        const std::pair<int, int> locacoes[] = {{12, contrato}, {123, contrato}, {45, outro}};
        for (const auto &[numero, idContrato] : locacoes) {
            // The number goes into the item's text, T-12, T-123 and T-45, so each rental has an
            // item of its own.
            const int item = addItem(c, "ANDADOR", QString("T-%1").arg(numero));
            const int idLocacao = addRental(c, {.idContrato = idContrato,
                                                .idItemLocal = addItemAtPlace(c, item, local),
                                                .idPessoaSolicitante = maria,
                                                .idFilial = filial});
            // idLocacao is the key and cdLocacao the number that users search. Setting the number
            // afterwards gives the tests fixed values, whatever addRental stored.
            c.execute("UPDATE slvLocacao SET cdLocacao = :cd WHERE idLocacao = :id",
                      {{"cd", numero}, {"id", idLocacao}});
        }
    }

    // Takes the first column of the first row. No row gives 0, so a lookup that misses a demo
    // record shows up later as key 0, not as an error here.
    int id(const QString &sql)
    {
        const db::Dataset linhas = connection().query(sql);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    // Key events and hasFocus() depend on an active window, so this must come before typing. A
    // failed ASSERT leaves only this helper; the test that called it goes on.
    template <class T> void mostra(T &f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // Reads the grid's dataset and not the painted cells, from the first row to the last, so
    // comparing the lists also checks the sort order. Trimming keeps padding out of the
    // comparison.
    static QStringList coluna(const TDBGrid *grid, const QString &campo)
    {
        QStringList textos;
        for (int linha = 0; linha < grid->dados().rowCount(); ++linha)
            textos << grid->dados().value(linha, campo).toString().trimmed();
        return textos;
    }
};

TEST_F(Localizadores, RentalFinderSearchesNumbersAsTheRentalNumberAndOtherTextAsTheHoldersName)
{
    const struct
    {
        QString texto;
        QStringList locacoes;
    } casos[] = {
        {"", {}},                        // the empty text is a number, and no rental has it
        {"123", {"123"}},                // the number, not a prefix: 12 stays out
        {"0012", {"12"}},                // leading zeros
        {"12a", {"45"}},                 // digits and a letter: the start of a holder's name
        {"JOSÉ", {"1", "12", "123"}},    // holder of contract 10231, in number order
        {"99999999999999999999999", {}}, // too long for any key
        {"ANTÔNIA", {"2", "4"}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        // A new dialog for each case, so that no rows or text are left from the previous search.
        TfrmLocalizaLocacao f;
        mostra(f);
        // Emptied after the dialog is shown, so the checks below count only what the search itself
        // reports.
        interface->mensagens.clear();
        digita(f.EdtLocaliza, caso.texto);
        QTest::keyClick(f.EdtLocaliza, Qt::Key_Return);
        EXPECT_EQ(coluna(f.dbg, "Locacao"), caso.locacoes);
        // A miss gives exactly one message and returns the user to an emptied field. A hit gives
        // no message and moves the focus to the grid, where Enter can take the row at once.
        if (caso.locacoes.isEmpty()) {
            EXPECT_EQ(interface->textos(), QStringList{"Nenhuma Locacao foi localizada!"});
            EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Informacao);
            EXPECT_EQ(f.EdtLocaliza->text(), "");
            EXPECT_TRUE(f.EdtLocaliza->hasFocus());
        } else {
            EXPECT_TRUE(interface->mensagens.empty());
            EXPECT_TRUE(f.dbg->hasFocus());
        }
    }
}

TEST_F(Localizadores, RentalFinderShowsTheHoldersAddressWithoutTheKeyAndClosesWithTheChosenRow)
{
    TfrmLocalizaLocacao f;
    mostra(f);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    digita(f.EdtLocaliza, "45");
    QTest::keyClick(f.EdtLocaliza, Qt::Key_Return);

    QStringList titulos;
    QList<int> larguras;
    // The key idLocacao must not appear among these headings, yet it can still be read from the
    // query at the end of the test.
    for (int i = 0; i < f.dbg->modelo()->columnCount(); ++i) {
        titulos << f.dbg->modelo()->headerData(i, Qt::Horizontal).toString();
        larguras << f.dbg->columnWidth(i);
    }
    EXPECT_EQ(titulos, (QStringList{"Locacao", "Titular", "Contrato", "Data da Locaçao", "Endereço", "N",
                                    "Complemento", "Ponto Ref.", "Bairro", "Cidade", "Estado"}));
    // The designed widths, widened where the heading would not show whole.
    const QList<int> desenhadas{50, 200, 50, 80, 50, 50, 200, 50, 130, 130, 130};
    // For example, a designed 50 under a heading that needs 70 is expected as 70, while a designed
    // 200 stays 200.
    for (int i = 0; i < desenhadas.size(); ++i)
        EXPECT_EQ(larguras.value(i),
                  std::max(desenhadas[i], larguraDoTitulo(*f.dbg->horizontalHeader(), titulos[i])))
            << titulos[i].toStdString();
    EXPECT_EQ(coluna(f.dbg, "Titular"), QStringList{"12A MORADOR DA RUA"});
    EXPECT_EQ(coluna(f.dbg, "Endereço"), QStringList{"RUA DOS TESTES"});
    EXPECT_EQ(coluna(f.dbg, "Cidade"), QStringList{"CIDADE TESTE"});

    // Enter in the grid accepts the current row. The dialog is hidden but not destroyed, so its
    // query still stands on that row and can be read afterwards.
    QTest::keyClick(f.dbg, Qt::Key_Return);
    EXPECT_EQ(f.result(), int(ModalResult::Ok));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.qry.field("Locacao").toInt(), 45);
    EXPECT_EQ(f.qry.field("idLocacao").toInt(), id("SELECT idLocacao FROM slvLocacao WHERE cdLocacao = 45"));
}

TEST_F(Localizadores, EnterOnAnEmptyGridKeepsTheFinderOpenAndEscCancels)
{
    TfrmLocalizaLocacao locacao;
    mostra(locacao);
    // No rental has the number 777, so the grid stays empty. The failed search puts the focus back
    // in the text field, hence the explicit setFocus before Enter.
    digita(locacao.EdtLocaliza, "777");
    QTest::keyClick(locacao.EdtLocaliza, Qt::Key_Return);
    locacao.dbg->setFocus();
    QTest::keyClick(locacao.dbg, Qt::Key_Return);
    EXPECT_TRUE(locacao.isVisible());
    QTest::keyClick(locacao.dbg, Qt::Key_Escape);
    EXPECT_FALSE(locacao.isVisible());
    EXPECT_EQ(locacao.result(), int(ModalResult::Cancel));

    // The second finder gets no search at all, so Enter meets the grid as it was when the dialog
    // opened.
    TfrmLocalizaVendaLocacao venda;
    mostra(venda);
    venda.dbg->setFocus();
    QTest::keyClick(venda.dbg, Qt::Key_Return);
    EXPECT_TRUE(venda.isVisible());
    QTest::keyClick(venda.dbg, Qt::Key_Escape);
    EXPECT_FALSE(venda.isVisible());
    EXPECT_EQ(venda.result(), int(ModalResult::Cancel));
}

TEST_F(Localizadores, RentalOrSaleFinderComparesCodesContractsAndNames)
{
    // The expected codes are in number order: as text, 123 would come before 45. Rental 45 is
    // found by its requester's name although another person holds its contract, so index 2 does
    // not compare the holder.
    const struct
    {
        int tipo; // 0 rental, 1 sale
        int por;  // Código, Cód. Contrato, Solicitante/Comprador
        QString texto;
        QStringList codigos;
    } casos[] = {
        {0, 0, "123", {"123"}},
        {0, 1, "10232", {"2", "4"}},
        {0, 2, "CARLA", {"2"}},
        {0, 2, "MARIA", {"1", "12", "45", "123"}},
        {0, 0, "12a", {}},           // a code is a number
        {1, 0, "2", {"2"}},          // the private sale by its code
        {1, 2, "ANT", {"2"}},        // and by its buyer
        {1, 1, "10231", {"1", "3"}}, // a contract finds only the sales of that contract
        {1, 1, "", {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        TfrmLocalizaVendaLocacao f;
        mostra(f);
        interface->mensagens.clear();
        f.rgSolvena->setItemIndex(caso.tipo);
        f.CmbLocalizaPor->setCurrentIndex(caso.por);
        digita(f.EdtTextoLocaliza, caso.texto);
        // Starts the search with the button; the next test does it with Enter, so both ways are
        // covered.
        clica(f, "btnBtnLocaliza");
        EXPECT_EQ(coluna(f.dbg, "Codigo"), caso.codigos);
        if (caso.codigos.isEmpty()) {
            EXPECT_EQ(interface->textos(), QStringList{"Nenhuma Registro foi localizado!"});
            EXPECT_EQ(f.EdtTextoLocaliza->text(), "");
            EXPECT_TRUE(f.EdtTextoLocaliza->hasFocus());
        }
    }
}

TEST_F(Localizadores, RentalOrSaleFinderClosesWithTheSaleItsCallerReads)
{
    TfrmLocalizaVendaLocacao f;
    mostra(f);
    f.rgSolvena->setItemIndex(1);
    f.CmbLocalizaPor->setCurrentIndex(2);
    digita(f.EdtTextoLocaliza, "ANT");
    QTest::keyClick(f.EdtTextoLocaliza, Qt::Key_Return);
    // Stops the test here if the count differs, since the width checks below need both columns.
    ASSERT_EQ(f.dbg->modelo()->columnCount(), 2); // ID hidden
    EXPECT_EQ(f.dbg->columnWidth(0), 50);
    EXPECT_EQ(f.dbg->columnWidth(1), 200);
    EXPECT_TRUE(f.dbg->hasFocus());
    // visualRect answers in viewport coordinates, so the events go to the viewport and not to the
    // grid. The single click comes first because a Qt item view takes a double click on a cell
    // that was not pressed before as a plain press.
    const QPoint celula = f.dbg->visualRect(f.dbg->model()->index(0, 0)).center();
    QTest::mouseClick(f.dbg->viewport(), Qt::LeftButton, {}, celula);
    QTest::mouseDClick(f.dbg->viewport(), Qt::LeftButton, {}, celula);
    EXPECT_EQ(f.result(), int(ModalResult::Ok));
    EXPECT_EQ(f.qry.field("Pessoa").toString().trimmed(), "ANTÔNIO SOUZA LIMA");
    EXPECT_EQ(f.qry.field("ID").toInt(), id("SELECT idVenda FROM slvVenda WHERE cdVenda = 2"));
}

} // namespace
