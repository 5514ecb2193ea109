/*
 * Checks when the main window, on opening, shows the list of sales with overdue invoices. The
 * fixture prepares the database and a modal hook before entra opens the window, and the hook notes
 * the row count of each list shown, so the tests read both how often it appeared and what it held.
 */
#include "reports/ufrmListaVendaFaturaAberta.h"
#include "tests/app/JanelaLogada.h"

#include <QTreeWidget>

namespace {

// The attendant at 14/03/2025 10:30, seeing FILIAL JARDIM AMÉRICA too, where sale 8's first invoice is
// unpaid since 13/03/2025 09:00.
struct VendasVencidasNaAbertura : JanelaLogada
{
    // One entry for each time the list ran: {1} is a single showing with one row, while a list
    // shown without rows would give {0}.
    std::vector<int> linhasMostradas;

    VendasVencidasNaAbertura()
    {
        temHorario = false;
        dm->ADOConnection1.execute(
            "INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)",
            {{"u", idUsuario}, {"f", testsupport::branchId(dm->ADOConnection1, "FILIAL JARDIM AMÉRICA")}});
        interface->aoExecutarModal = [this](QDialog &dialogo) {
            if (auto *lista = qobject_cast<TfrmListaVendaFaturaAberta *>(&dialogo))
                linhasMostradas.push_back(lista->LVLista->topLevelItemCount());
            // Every dialog is answered at once, so none waits for a user.
            return int(ModalResult::Cancel);
        };
    }

    static QDateTime abertura() { return QDateTime(QDate(2025, 3, 14), QTime(10, 30)); }
};

TEST_F(VendasVencidasNaAbertura, MostradaUmaVezPorExecucao)
{
    auto janela = entra(abertura());
    EXPECT_EQ(linhasMostradas, std::vector<int>({1}));
    // A second login in the same run, with the window activated and its events handled, must add
    // no entry.
    janela->FazerLoginClick();
    janela->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(linhasMostradas, std::vector<int>({1}));
}

TEST_F(VendasVencidasNaAbertura, SemLinhasNaoAparece)
{
    dm->ADOConnection1.execute("DELETE FROM segVisibilidadeFilial WHERE idUsuario = :u", {{"u", idUsuario}});
    auto janela = entra(abertura());
    EXPECT_TRUE(linhasMostradas.empty());
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(VendasVencidasNaAbertura, ErroDoBancoVaiAoTratadorEAJanelaSegue)
{
    dm->ADOConnection1.execute("DROP TABLE slvFaturaVenda");
    auto janela = entra(abertura());
    EXPECT_TRUE(linhasMostradas.empty());
    // Stops the test here when no message came, since back() on an empty list is undefined.
    ASSERT_FALSE(interface->mensagens.empty());
    EXPECT_TRUE(interface->mensagens.back().texto.startsWith("ACONTECEU UM ERRO: "))
        << interface->textos().join('|').toStdString();
    EXPECT_TRUE(janela->isVisible());
}

} // namespace
