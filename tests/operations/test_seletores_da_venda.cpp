/*
 * Drives the item picker and the sale locator as a user would: the tests show the dialogs, type,
 * press keys and click, then compare rows, messages and results with literal values from the demo
 * data. The fixture sets the user's branch before a dialog is built and offers helpers that turn
 * the rows into text, so that a whole list is compared at once. For modal runs a test puts its
 * steps in the hook aoExecutarModal, which shows the dialog and acts on it while executaModal
 * waits for the result.
 */
#include "controls/uDBGrid.h"
#include "operations/ufrmLocalizaVenda.h"
#include "operations/ufrmSelecionarItemVenda.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// The sale pickers on the demo data, used at FILIAL CENTRO.
class SeletoresDaVenda : public DemoDataModule
{
protected:
    // Runs before the test body, so a picker built there already finds this branch as the user's
    // and opens with it selected.
    SeletoresDaVenda() { local->idFilialUsuario = branchId(connection(), "FILIAL CENTRO"); }

    // Focus checks need an active window, so the tests call this before they type or click. A
    // failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    void mostra(QWidget &janela)
    {
        janela.show();
        QApplication::setActiveWindow(&janela);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    }

    // The rows of the picker's list, each as its five texts joined by "|".
    static QStringList linhas(const TfrmSelecionarItemVenda &f)
    {
        QStringList textos;
        for (int i = 0; i < f.LSV->topLevelItemCount(); ++i) {
            QStringList colunas;
            // All columns are joined, so a column added to the list changes every expected string
            // below.
            for (int coluna = 0; coluna < f.LSV->columnCount(); ++coluna)
                colunas << f.LSV->topLevelItem(i)->text(coluna);
            textos << colunas.join('|');
        }
        return textos;
    }

    static void selecionaItem(TfrmSelecionarItemVenda &f, const QString &nmItem)
    {
        const auto achados = f.LSV->findItems(nmItem, Qt::MatchExactly, 0);
        // A missing or repeated name ends the helper here, before achados[0] is read.
        ASSERT_EQ(achados.size(), 1) << nmItem.toStdString();
        f.LSV->setFocus();
        f.LSV->setCurrentItem(achados[0]);
    }

    int idItemLocal(const QString &nmItem, const QString &nmFilial)
    {
        // The id is looked up by names, so the tests do not depend on key values. The flVenda
        // condition keeps out places of the same item that are not for sale.
        return int(connection()
                       .query("SELECT idItemLocal FROM vwItemLocal WHERE nmItem = :i AND nmFilial = :f AND "
                              "flVenda = 1",
                              {{"i", nmItem}, {"f", nmFilial}})
                       .value(0, 0)
                       .toInt());
    }

    // A copy of demo sale 3 under another number, bought by the person.
    void copiaVenda(int cdVenda, int idPessoaCompra = 0)
    {
        // Only the number changes, and the buyer when idPessoaCompra is above 0; with the default
        // 0 the copy keeps the buyer of sale 3. If sale 3 were gone from the demo data, the SELECT
        // would give no row and nothing would be inserted.
        connection().execute(
            "INSERT INTO slvVenda (cdVenda, dtVenda, idContrato, idPessoaCompra, idLogradouro, nnEndereco, "
            "idFormaPagamento, idTipoVenda, idItemLocal, vlItem, vlDesconto, idFilial, idUsuarioVende, "
            "idMovimento) SELECT :cd, dtVenda, idContrato, CASE WHEN :p > 0 THEN :p ELSE idPessoaCompra END, "
            "idLogradouro, nnEndereco, idFormaPagamento, idTipoVenda, idItemLocal, vlItem, vlDesconto, "
            "idFilial, idUsuarioVende, idMovimento FROM slvVenda WHERE cdVenda = 3",
            {{"cd", cdVenda}, {"p", idPessoaCompra}});
    }

    // The sale numbers the locator lists after Enter on the typed text.
    QStringList procura(TfrmLocalizaVenda &f, const QString &texto)
    {
        digita(f.EdtLocaliza, texto);
        // keyClick delivers the key before it returns, so the rows read next are those of this
        // search.
        QTest::keyClick(f.EdtLocaliza, Qt::Key_Return);
        return colunaDaLista(f, "Venda");
    }

    static QStringList colunaDaLista(TfrmLocalizaVenda &f, const QString &campo)
    {
        QStringList textos;
        // A query that was never opened counts as no rows, and the grid's data is not touched.
        if (!f.qry.isOpen())
            return textos;
        const db::Dataset &dados = f.dbg->dados();
        for (int linha = 0; linha < dados.rowCount(); ++linha)
            textos << dados.value(linha, campo).toString();
        return textos;
    }
};

} // namespace

// The branches without the deactivated ones, the user's selected; the list holds the items for sale in
// stock there, and a change of branch lists that branch's.
TEST_F(SeletoresDaVenda, ListaDoItemSegueAFilialEscolhida)
{
    TfrmSelecionarItemVenda f;
    mostra(f);
    EXPECT_EQ(f.cbbFilial->currentText(), "FILIAL CENTRO");
    // Out of stock (the bath chair), deactivated (the cushion) and rental-only items are not offered.
    EXPECT_EQ(linhas(f), QStringList({"ANDADOR ARTICULADO|3|312,50|FILIAL CENTRO|ALMOXARIFADO",
                                      "COLCHÃO PNEUMÁTICO ANTIESCARA|8|149,70|FILIAL CENTRO|ALMOXARIFADO",
                                      "FRALDA GERIÁTRICA G|40|89,90|FILIAL CENTRO|ALMOXARIFADO"}));
    // The dialog stays open, so the rows of FILIAL CENTRO have to give way to those of the new
    // branch instead of adding up.
    f.cbbFilial->setCurrentIndex(f.cbbFilial->findText("FILIAL JARDIM AMÉRICA"));
    EXPECT_EQ(linhas(f), QStringList({"CADEIRA DE BANHO DOBRÁVEL|2|459,00|FILIAL JARDIM AMÉRICA|ALMOXARIFADO",
                                      "FRALDA GERIÁTRICA G|12|89,90|FILIAL JARDIM AMÉRICA|ALMOXARIFADO"}));
    f.cbbFilial->setCurrentIndex(f.cbbFilial->findText("FILIAL SÃO CRISTÓVÃO"));
    EXPECT_TRUE(linhas(f).isEmpty());

    connection().execute("UPDATE tbgFilial SET flDesativada = 1 WHERE nmFilial = 'FILIAL CENTRO'");
    // A new dialog is built after the update, because its branch list is what must show the
    // change. With the user's own branch gone, the first entry is selected rather than none.
    TfrmSelecionarItemVenda semAFilial;
    mostra(semAFilial);
    EXPECT_EQ(semAFilial.cbbFilial->findText("FILIAL CENTRO"), -1);
    EXPECT_EQ(semAFilial.cbbFilial->currentIndex(), 0);
}

// Confirmar takes a place holding at least the quantity sold, with its stock and exact price; otherwise the
// dialog stays open with the reason.
TEST_F(SeletoresDaVenda, ConfirmarExigeEstoqueParaAQuantidadeVendida)
{
    const QString outraFilial = "\rVerifique a Posibilidade de Pegar o Item em outra Filial Próxima!";
    // The quantities sit on both sides of the stock: 3 of 3 walkers pass, 4 of 3 and 41 of 40
    // packs are refused.
    const struct
    {
        QString item; // empty: no row selected
        int qtVenda;
        QString mensagem; // empty: accepted
    } casos[] = {
        {"ANDADOR ARTICULADO", 3, {}},
        {"ANDADOR ARTICULADO", 1, {}},
        {"ANDADOR ARTICULADO", 4, "A Qtd. do Item Atual é Menor que a Qtd Vendida!" + outraFilial},
        {"FRALDA GERIÁTRICA G", 41, "A Qtd. do Item Atual é Menor que a Qtd Vendida!" + outraFilial},
        {{}, 1, "Selecione o Item que Desejado!"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.item.toStdString() + " " + std::to_string(caso.qtVenda));
        // The fixture's interface collects messages across the rounds; without this, at(0) would
        // still show an earlier case.
        interface->mensagens.clear();
        TfrmSelecionarItemVenda f;
        f.QtVenda = caso.qtVenda;
        // Differs from the 0 of a dialog still open, so a refused case also fails if the hook
        // never runs.
        int resultado = -1;
        // Set anew in each round, as it captures that round's dialog, case and result by
        // reference.
        interface->aoExecutarModal = [&](QDialog &dialogo) {
            mostra(dialogo);
            if (!caso.item.isEmpty())
                selecionaItem(f, caso.item);
            clica(f, "btnConfirmar");
            // Read before the cancel click below, which would overwrite the 0 that shows the
            // dialog stayed open.
            resultado = dialogo.result();
            if (dialogo.isVisible())
                clica(f, "btncancelar");
            return dialogo.result();
        };
        const int fim = local->Interface().executaModal(f);
        if (caso.mensagem.isEmpty()) {
            EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
            EXPECT_EQ(resultado, int(ModalResult::Ok));
            EXPECT_EQ(f.idItemLocal, idItemLocal(caso.item, "FILIAL CENTRO"));
            // Both accepted cases use the walker, hence the fixed stock and price; another
            // accepted item would need its own values in the table.
            EXPECT_EQ(f.QtAtual, 3);
            EXPECT_EQ(f.vlVenda.toString(), "312.50");
        } else {
            EXPECT_EQ(interface->textos(), QStringList{caso.mensagem});
            EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
            EXPECT_EQ(resultado, 0); // still open
            EXPECT_EQ(fim, int(ModalResult::Cancel));
        }
    }
}

TEST_F(SeletoresDaVenda, EscFechaOSeletorSemEscolha)
{
    TfrmSelecionarItemVenda f;
    mostra(f);
    selecionaItem(f, "ANDADOR ARTICULADO");
    // The key goes to the list, where a user who has just picked a row would be; the selected row
    // must not count as a choice.
    QTest::keyClick(f.LSV, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), int(ModalResult::Cancel));
}

// Digits are a sale number, matched whole; any other text the start of the buyer's name. A sale on a street
// of a district without a neighbourhood is not listed.
TEST_F(SeletoresDaVenda, LocalizadorPorNumeroOuPeloComecoDoNome)
{
    // Sales 12 and 123 share the buyer of sale 3, while 1234 gets a buyer whose name starts with
    // digits. So "123" must find neither 12 nor 1234, and "12a" must be read as a name, whatever
    // its case.
    copiaVenda(12);
    copiaVenda(123);
    copiaVenda(1234, addPerson(connection(), "12A COMÉRCIO DE MATERIAIS"));
    TfrmLocalizaVenda f;
    mostra(f);
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // An empty text is the start of every name, yet it has to list nothing.
    const struct
    {
        QString texto;
        QStringList vendas;
    } casos[] = {
        {"123", {"123"}},
        {"12a", {"1234"}},
        {"JOSÉ", {"3", "12", "123"}},
        {"LUCAS SOUZA", {"4"}},
        {"5", {}}, // BEATRIZ's street has no neighbourhood
        {"BEATRIZ", {}},
        {"99999999999999999999", {}}, // more than a number holds
        {"", {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        interface->mensagens.clear();
        EXPECT_EQ(procura(f, caso.texto), caso.vendas);
        // Without rows the field is emptied and keeps the focus for another try; with rows the
        // focus moves to the grid, where Enter chooses.
        if (caso.vendas.isEmpty()) {
            EXPECT_EQ(interface->textos(), QStringList{"Nenhuma Venda foi localizada!"});
            EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Informacao);
            EXPECT_TRUE(f.EdtLocaliza->text().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), f.EdtLocaliza);
        } else {
            EXPECT_TRUE(interface->mensagens.empty());
            EXPECT_EQ(QApplication::focusWidget(), f.dbg);
        }
    }
}

TEST_F(SeletoresDaVenda, LocalizadorDevolveAVendaEscolhidaENaoFechaSemLinhas)
{
    TfrmLocalizaVenda f;
    // Enter on the empty grid must leave the dialog open, and the second search shows that it
    // still works. Only Enter on the row of sale 4 ends the run with Ok.
    interface->aoExecutarModal = [&](QDialog &dialogo) {
        mostra(dialogo);
        EXPECT_TRUE(procura(f, "NINGUÉM").isEmpty());
        QTest::keyClick(f.dbg, Qt::Key_Return);
        EXPECT_TRUE(dialogo.isVisible());
        EXPECT_EQ(procura(f, "LUCAS"), QStringList{"4"});
        QTest::keyClick(f.dbg, Qt::Key_Return);
        return dialogo.result();
    };
    ASSERT_EQ(local->Interface().executaModal(f), int(ModalResult::Ok));
    // The chosen sale is read from the dialog's own query after closing, so the query must stay
    // open on that row.
    EXPECT_EQ(f.qry.field("idVenda").toInt(),
              connection().query("SELECT idVenda FROM slvVenda WHERE cdVenda = 4").value(0, 0).toInt());
    EXPECT_EQ(f.qry.field("Titular").toString(), "LUCAS SOUZA ARAÚJO");
    EXPECT_EQ(f.qry.field("Endereço").toString(), "AVENIDA GOIÁS");
    EXPECT_TRUE(f.qry.field("Contrato").isNull());

    TfrmLocalizaVenda esc;
    mostra(esc);
    QTest::keyClick(esc.EdtLocaliza, Qt::Key_Escape);
    EXPECT_EQ(esc.result(), int(ModalResult::Cancel));
}
