/*
 * Works the sale form with clicks, typed text and combo choices, then compares what it shows with
 * the rows it wrote to the demo database. The fixture sets user, branch, permission codes and
 * fixed date before a test builds its form, which takes its rights from them. Modal pickers are
 * played by functions kept in noDialogo under the dialog's class name, stored before the click
 * that opens the dialog. Messages, answers and reports pass through the shared interface object,
 * so a test notes the message count before an action and checks what was added. Direct SQL on the
 * same connection prepares special cases.
 */
#include "controls/FloatEdt.h"
#include "controls/IntegerEdt.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "db/Transaction.h"
#include "operations/ufrmCadHistoricoCobranca.h"
#include "operations/ufrmCadVenda.h"
#include "operations/ufrmExibeSolicitacao.h"
#include "operations/ufrmSelecionarItemVenda.h"
#include "registers/ufrmCadLogradouro.h"
#include "registers/ufrmCadPessoaFisica.h"
#include "registers/ufrmLocalizaContrato.h"
#include "registers/ufrmLocalizaPessoaContrato.h"
#include "tests/operations/RoteirosDoBalcao.h"
#include "tests/support/Contracts.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Locacoes.h"
#include "tests/support/Snapshot.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <optional>

using namespace testsupport;

namespace {

// Returns the entries in display order, so a comparison with an expected list checks the order as
// well as the content.
QStringList itens(const QComboBox *cbb)
{
    QStringList textos;
    for (int i = 0; i < cbb->count(); ++i)
        textos << cbb->itemText(i);
    return textos;
}

// Chooses the entry with the keyboard, as a person does; an entry already chosen is left and chosen
// again, so that choosing it always counts.
void escolhe(QComboBox *cbb, const QString &texto)
{
    // findText gives -1 for a text that is not in the list. The ASSERT then leaves this helper but
    // not the calling test, which goes on with the old choice and fails at its own checks.
    const int alvo = cbb->findText(texto);
    ASSERT_GE(alvo, 0) << texto.toStdString();
    cbb->setFocus();
    // Steps off the target first: up from any entry but the first, down from the first. Without
    // this the loop below would send no key at all and the form would see no new choice.
    if (cbb->currentIndex() == alvo)
        QTest::keyClick(cbb, alvo > 0 ? Qt::Key_Up : Qt::Key_Down);
    // The direction is decided again before each key, so it also works from index -1, where
    // Key_Down leads to the first entry. From 0 to a target of 3 it takes three downs. The limit
    // of 100 turns a combo that will not move into a failure below instead of an endless loop.
    for (int passos = 0; passos < 100 && cbb->currentIndex() != alvo; ++passos)
        QTest::keyClick(cbb, cbb->currentIndex() < alvo ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(cbb->currentIndex(), alvo);
}

// The sale register on the demo data, used by the administrator (group 139, seller through her staff
// record) at FILIAL CENTRO on the fixed date.
class CadastroDeVenda : public DemoDataModule
{
protected:
    // Fills the session data before a form exists and looks keys up by name or code, so the tests
    // do not depend on key values. Tests add entries to noDialogo after roteirizaDialogos has been
    // called, so the dialogs must be looked up in that same map when they open.
    CadastroDeVenda()
    {
        db::Connection &c = connection();
        filial = branchId(c, "FILIAL CENTRO");
        local->idUsuario = userId(c, "admin");
        local->nmLogin = "admin";
        local->idFilialUsuario = filial;
        local->dtServidor = fixedNow();
        // Base rights for the tests that do not care about permissions. A test about rights
        // replaces this list before it builds its form; one that changes it later has to call
        // DesabilitaOperacoes on the form for the change to show.
        local->Permissoes = {"1011", "102022000", "102014000"};
        contrato = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10231");
        maria = id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'MARIA APARECIDA PEREIRA'");
        // The key is that of the item at one branch, which is what stock is counted by, so the
        // query needs both the item's name and the branch's.
        fralda = id("SELECT idItemLocal FROM vwItemLocal WHERE nmItem = 'FRALDA GERIÁTRICA G' AND nmFilial = "
                    "'FILIAL CENTRO'");
        // Counted before a test writes anything, so a later check can say "unchanged" or "one
        // more" without knowing how many sales the demo data holds.
        vendasDaDemonstracao = qtdVendas();
        roteirizaDialogos(*interface, noDialogo);
    }

    // Reads the first column of the first row as an int. A query without rows gives 0, so a
    // misspelt name in the SQL shows up later as key 0 and not as an error here.
    int id(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = connection().query(sql, parametros);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    int qtdVendas() { return id("SELECT COUNT(*) FROM slvVenda"); }
    // Reads the stock from the table, not from the form's QtAtualItem, which holds the quantity as
    // it was when the item was chosen.
    int estoque(int idItemLocal)
    {
        return id("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = :id", {{"id", idItemLocal}});
    }

    // The form has to be the active window, not just visible, because the focus checks and the
    // handlers that run on leaving an edit depend on real keyboard focus.
    void mostra(TfrmCadVenda &f)
    {
        f.show();
        ativa(f);
    }

    // Called after a click that ran a picker: the modal dialog took the activation with it, and
    // the focus changes that follow need the form active again.
    void volta(QWidget &f) { ativa(f); }

    // Only stores the script; nothing is chosen until btnContrato is clicked. The dialog runs
    // inside that click, so calling this afterwards would be too late.
    void escolheContratoNoLocalizador(const QString &cdContrato)
    {
        testsupport::escolheContratoNoLocalizador(noDialogo, cdContrato);
    }

    // For sales with a contract, where btnComprador offers the contract's people. Without a
    // contract the same button opens the person register, which escolhePessoaNoCadastro plays.
    void escolhePessoaDoContrato(const QString &nome)
    {
        testsupport::escolhePessoaNoSeletor(noDialogo, nome);
    }

    // Finds the person by name in the natural-person register opened as a picker and chooses it.
    void escolhePessoaNoCadastro(const QString &nome)
    {
        // The name is captured by value because the function runs at a later click, when this
        // helper has long returned. Its return value stands for the dialog's modal result, which
        // the click on btnOK has set by then.
        noDialogo["TfrmCadPessoaFisica"] = [nome](QDialog &d) {
            auto &pessoas = static_cast<TfrmCadPessoaFisica &>(d);
            // The register is also a form of its own; this flag shows that the sale form opened it
            // for picking.
            EXPECT_TRUE(pessoas.Secundaria);
            pessoas.cmbLocalizaPor->setCurrentIndex(0);
            digita(pessoas.EdtTextoLocaliza, nome);
            clica(pessoas, "BtnLocaliza");
            selecionaNaLista(pessoas, "nmPessoa", nome);
            clica(pessoas, "btnOK");
            return d.result();
        };
    }

    void escolheItemNoSeletor(const QString &nmItem)
    {
        // The static_cast below relies on this key: the function is meant for dialogs of exactly
        // this class, so key and cast have to change together.
        noDialogo["TfrmSelecionarItemVenda"] = [nmItem](QDialog &d) {
            auto &seletor = static_cast<TfrmSelecionarItemVenda &>(d);
            // Matches the whole name in the first column, so a longer item name that merely
            // contains it does not count. The EXPECT lets the code go on, hence the test for an
            // empty list before front() is used.
            const auto achados = seletor.LSV->findItems(nmItem, Qt::MatchExactly, 0);
            EXPECT_EQ(achados.size(), 1) << nmItem.toStdString();
            if (!achados.isEmpty())
                seletor.LSV->setCurrentItem(achados.front());
            clica(d, "btnConfirmar");
            return d.result();
        };
    }

    // Types the quantity and leaves the edit.
    void digitaQuantidade(TfrmCadVenda &f, const QString &quantidade)
    {
        // Typing alone is not enough: the form checks and recalculates when the edit loses focus.
        // Moving the focus to the item button causes that; with "0" typed, it is this step that
        // brings up the message about the quantity.
        digita(f.edtQtd, quantidade);
        f.btnItem->setFocus();
    }

    // The quantity has to be typed before this is called, because btnItem answers a zero quantity
    // with "Informe a Qtd Vendida." The picker's script is stored first, then the click runs it.
    void escolheItem(TfrmCadVenda &f, const QString &nmItem)
    {
        escolheItemNoSeletor(nmItem);
        clica(f, "btnItem");
        volta(f);
    }

    // The buyer's street through the address combos, and the number typed.
    void escolheEndereco(TfrmCadVenda &f)
    {
        // The page comes to the front first, since a widget on a hidden page cannot take the focus
        // that escolhe gives it.
        f.pgcDados->setCurrentWidget(f.tbsComprador);
        escolhe(f.cmbEstado, "GO");
        escolhe(f.cmbCidade, "GOIÂNIA");
        escolhe(f.cmbBairro, "SETOR BUENO");
        escolhe(f.cmbLogradouro, "RUA T-30");
        digita(f.EdtNn, "120");
    }

    // An include with every field valid: contract 10231, Maria as buyer, two diapers paid in cash.
    void preencheVendaValida(TfrmCadVenda &f)
    {
        // The order matters. The contract comes before the buyer, because the buyer button refuses
        // a contract-bound sale type without one, and the quantity comes before the item. The sale
        // type is not chosen here: with the contract set, ASSOCIADO is the one type left.
        clica(f, "tbtInclui");
        escolheContratoNoLocalizador("10231");
        clica(f, "btnContrato");
        volta(f);
        digitaQuantidade(f, "2");
        escolheItem(f, "FRALDA GERIÁTRICA G");
        escolhe(f.cbbFormaPagamento, "DINHEIRO");
        f.pgcDados->setCurrentWidget(f.tbsComprador);
        escolhePessoaDoContrato("MARIA APARECIDA PEREIRA");
        clica(f, "btnComprador");
        volta(f);
        escolheEndereco(f);
        // Ends on the main page, so a test whose refusal concerns the buyer can see that the save
        // itself turned to the other page.
        f.pgcDados->setCurrentWidget(f.tbsPrincipal);
    }

    // Shows a sale in browse, as found by its number.
    void mostraVenda(TfrmCadVenda &f, int cdVenda)
    {
        // Index 0 searches by sale number. The index is set directly, without keys, as the way of
        // choosing it does not matter here.
        f.cmbLocalizaPor->setCurrentIndex(0);
        digita(f.EdtTextoLocaliza, QString::number(cdVenda));
        clica(f, "BtnLocaliza");
        // Exactly one row must be found, so that the data page opened next shows this sale and not
        // a neighbour. On failure the helper returns with the list still in front.
        ASSERT_EQ(colunaDaLista(f, "cdVenda"), QStringList{QString::number(cdVenda)});
        f.PGC->setCurrentWidget(f.tbsDados);
    }

    // Gives the messages recorded from position inicio on. Callers store
    // interface->mensagens.size() just before the action, so messages from the preparation do not
    // mix in. Questions are recorded here too.
    QStringList mensagensDesde(size_t inicio) { return testsupport::mensagensDesde(*interface, inicio); }

    // Compares by object name, which gives readable failures. With no focus widget it returns an
    // empty string, which equals none of the names the tests expect.
    QString focado()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Maps a dialog's class name to the function that plays it and returns its modal result.
    // Simple input boxes have no class of their own and go under "QDialog".
    RoteiroDeDialogos noDialogo;
    // Set in the constructor body; 0 also means "no such row" in id(), so a zero key here points
    // to demo data that was not found.
    int filial = 0, contrato = 0, maria = 0, fralda = 0, vendasDaDemonstracao = 0;
};

} // namespace

// Follows one sale from the empty form to the database and back: first the figures worked out on
// screen, then the stored row with its stock movement, then the form as it shows the saved sale.
TEST_F(CadastroDeVenda, UmaPessoaVendeComContratoEGravaAVendaESeuMovimento)
{
    TfrmCadVenda f;
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Cadastro de Venda");
    EXPECT_EQ(f.pgcDados->tabText(0), "Dados Principais");
    EXPECT_EQ(f.pgcDados->tabText(1), " Comprador");
    preencheVendaValida(f);
    // The holder's name and the contract number come from the contract picker; the test types
    // neither.
    EXPECT_EQ(f.edtNome->text(), "JOSÉ CARLOS PEREIRA");
    EXPECT_EQ(f.edtContrato->text(), "10231");
    EXPECT_EQ(f.edtDtVenda->text(), "14/03/2025");
    // The chosen contract narrows the sale types: without one, PARTICULAR is offered as well.
    EXPECT_EQ(itens(f.cbbTipoVenda), QStringList{"ASSOCIADO"});
    EXPECT_EQ(f.edtItem->text(), "FRALDA GERIÁTRICA G | FILIAL CENTRO | ALMOXARIFADO");
    EXPECT_EQ(f.edtVlUnitario->text(), "89,90");
    EXPECT_EQ(f.edtValorTotal->text(), "179,80");
    // 7.6 % counts as 8 %.
    EXPECT_EQ(f.edtDesconto->text(), "14,38");
    // 8 % of 179.80 is 14.384, shown as 14.38, and 179.80 - 14.38 leaves 165.42. With the
    // unrounded 7.6 % the discount would be 13.66, so these two figures prove that the percentage
    // is rounded before it is applied.
    EXPECT_EQ(f.edtVlCobrado->Valor(), 165.42);
    // The amount is already worked out while the edit is hidden, so the test reads it with Valor()
    // and checks the visibility separately.
    EXPECT_FALSE(f.edtVlCobrado->isVisible()) << "no amount charged before the invoice";
    EXPECT_EQ(f.cmbFuncionarioVendedor->currentText(), "MARIANA COSTA DE OLIVEIRA");
    EXPECT_EQ(f.edtComprador->text(), "MARIA APARECIDA PEREIRA");
    EXPECT_EQ(f.EdtCPFComprador->text(), "41827365080");
    EXPECT_EQ(f.EdtCep->text(), "74215-060");
    // Both pages list rows that hang on a stored sale, and while including there is no key to read
    // them by. The pages stay in the tab widget and just their tabs are hidden, which is why
    // indexOf still finds them.
    for (QWidget *detalhe : {f.tbsFaturas, f.tbsHistoricoCobranca})
        EXPECT_FALSE(f.pgcDados->isTabVisible(f.pgcDados->indexOf(detalhe))) << "hidden while including";
    saveSnapshot(f, "frmCadVenda_dados");
    f.pgcDados->setCurrentWidget(f.tbsComprador);
    saveSnapshot(f, "frmCadVenda_comprador");

    clica(f, "tbtGrava");
    // Stops here if the save was refused, because the query below needs the key of the stored sale
    // in ChaveID. The recorded messages are printed, as they name the rule that refused it.
    ASSERT_EQ(f.GetOp(), TOperacao::b) << interface->textos().join("\n").toStdString();
    // The inner join on idMovimento makes the row count part of the check: a sale saved without
    // its stock movement would give no row.
    const db::Dataset venda = connection().query(
        "SELECT V.cdVenda, V.idVenda, V.dtVenda, V.idContrato, V.idPessoaCompra, V.idFormaPagamento, "
        "V.vlItem, "
        "V.vlDesconto, V.vlCobrado, V.vlTotal, V.dsComplemento, V.dsEmailSolicitante, V.cdFoneSMS, "
        "V.cpfSolicitante, V.nnEndereco, V.idFilial, V.idUsuarioVende, V.idFuncionarioVendedor, V.idReserva, "
        "T.nmTipoVenda, M.qtMovimento, M.vlMovimento, M.idTipoMovimento, M.idItemLocal "
        "FROM slvVenda V INNER JOIN estMovimento M ON M.idMovimento = V.idMovimento "
        "INNER JOIN slvTipoVenda T ON T.idTipoVenda = V.idTipoVenda WHERE V.idVenda = :id",
        {{"id", f.ChaveID}});
    ASSERT_EQ(venda.rowCount(), 1);
    const auto valor = [&](const char *campo) { return venda.value(0, campo); };
    // The sale number people see is the same value as the key, and the form shows it right after
    // the save.
    EXPECT_EQ(valor("cdVenda").toInt(), f.ChaveID);
    EXPECT_EQ(f.edtcdVenda->Valor(), f.ChaveID);
    EXPECT_EQ(valor("dtVenda").toDate(), QDate(2025, 3, 14));
    EXPECT_EQ(valor("idContrato").toInt(), contrato);
    EXPECT_EQ(valor("idPessoaCompra").toInt(), maria);
    EXPECT_EQ(valor("idFormaPagamento").toInt(), 6); // DINHEIRO
    EXPECT_EQ(valor("nmTipoVenda").toString(), "ASSOCIADO");
    // Three amounts must not be confused: vlItem is the price of one unit, 89.90, vlTotal is the
    // value of both units before the discount, 179.80, and the movement's vlMovimento is the value
    // after it, 165.42.
    EXPECT_EQ(valor("vlItem").toDecimal(2).toString(), "89.90");
    EXPECT_EQ(valor("vlDesconto").toDecimal(2).toString(), "14.38");
    // Stays Null at this point although the form has worked out 165.42; launching the invoices is
    // what stores the charged amount.
    EXPECT_TRUE(valor("vlCobrado").isNull());
    EXPECT_EQ(valor("vlTotal").toDecimal(2).toString(), "179.80");
    EXPECT_TRUE(valor("dsComplemento").isNull()) << "blanks are stored as Null";
    EXPECT_TRUE(valor("dsEmailSolicitante").isNull());
    EXPECT_TRUE(valor("cdFoneSMS").isNull());
    EXPECT_EQ(valor("cpfSolicitante").toString(), "41827365080");
    EXPECT_EQ(valor("nnEndereco").toString(), "120");
    EXPECT_EQ(valor("idFilial").toInt(), filial);
    EXPECT_EQ(valor("idUsuarioVende").toInt(), local->idUsuario);
    // Nobody chose a seller in this test: the form proposed the staff record linked to the
    // logged-in user, and that key was saved.
    EXPECT_EQ(valor("idFuncionarioVendedor").toInt(),
              id("SELECT idFuncionarioQuorel FROM segUsuario WHERE nmLogin = 'admin'"));
    EXPECT_EQ(valor("idReserva").toInt(), 0);
    EXPECT_EQ(valor("qtMovimento").toInt(), 2);
    EXPECT_EQ(valor("vlMovimento").toDecimal(2).toString(), "165.42");
    EXPECT_EQ(valor("idTipoMovimento").toInt(), 3);
    EXPECT_EQ(valor("idItemLocal").toInt(), fralda);
    // The demo stock of 40 less the 2 sold.
    EXPECT_EQ(estoque(fralda), 38);
    // The saved sale is shown with its detail pages.
    for (QWidget *detalhe : {f.tbsFaturas, f.tbsHistoricoCobranca})
        EXPECT_TRUE(f.pgcDados->isTabVisible(f.pgcDados->indexOf(detalhe)));
    // A sale just saved has no invoices yet, and the status label says so instead of staying
    // empty.
    EXPECT_EQ(f.lblStatusPagamento->text(), "Status do Pagamento: Sem Faturas");
    EXPECT_EQ(f.edtItem->text(), "FRALDA GERIÁTRICA G | FILIAL CENTRO | ALMOXARIFADO");
    EXPECT_EQ(f.edtQtd->Valor(), 2);
}

// Without a contract the buyer comes from the person register, and the columns that depend on a
// contract or a seller have to be stored as Null, not as 0.
TEST_F(CadastroDeVenda, UmaVendaParticularTemOCompradorDoCadastroDePessoas)
{
    TfrmCadVenda f;
    mostra(f);
    clica(f, "tbtInclui");
    EXPECT_EQ(itens(f.cbbTipoVenda), (QStringList{"ASSOCIADO", "PARTICULAR"}));
    escolhe(f.cbbTipoVenda, "PARTICULAR");
    digitaQuantidade(f, "1");
    escolheItem(f, "ANDADOR ARTICULADO");
    // One unit costs 312.50, and 9 % of it is 28.125, so the half cent goes up to 28.13. The
    // unrounded 8.5 % would have given 26.56.
    escolhe(f.cbbFormaPagamento, "CARTÃO DE DÉBITO");
    // 8.5 % counts as 9 %.
    EXPECT_EQ(f.edtDesconto->text(), "28,13");
    f.pgcDados->setCurrentWidget(f.tbsComprador);
    escolhePessoaNoCadastro("OSVALDO PIRES CARDOSO");
    clica(f, "btnComprador");
    volta(f);
    EXPECT_EQ(f.edtComprador->text(), "OSVALDO PIRES CARDOSO");
    // Document and telephone are copied from the chosen person's record; the test types just the
    // address and the e-mail.
    EXPECT_EQ(f.edtRgComprador->text(), "2231985");
    EXPECT_EQ(f.EdtFonesComprador->text(), "(62) 3212-4406");
    escolheEndereco(f);
    digita(f.edtDsEmailComprador, "osvaldo.cardoso@uol.com.br");
    // Entry 0 stands for no seller. It has to be chosen on purpose, because the form starts with
    // the logged-in user's own staff record.
    f.cmbFuncionarioVendedor->setCurrentIndex(0);
    clica(f, "tbtGrava");
    ASSERT_EQ(f.GetOp(), TOperacao::b) << interface->textos().join("\n").toStdString();
    const db::Dataset venda = connection().query("SELECT idContrato, vlDesconto, dsEmailSolicitante, "
                                                 "idFuncionarioVendedor FROM slvVenda WHERE idVenda = :id",
                                                 {{"id", f.ChaveID}});
    ASSERT_EQ(venda.rowCount(), 1);
    EXPECT_TRUE(venda.value(0, "idContrato").isNull());
    EXPECT_EQ(venda.value(0, "vlDesconto").toDecimal(2).toString(), "28.13");
    EXPECT_EQ(venda.value(0, "dsEmailSolicitante").toString(), "osvaldo.cardoso@uol.com.br");
    EXPECT_TRUE(venda.value(0, "idFuncionarioVendedor").isNull()) << "no seller chosen";
}

// Checks the age limit at its edge, counted on the fixed date of 14/03/2025, first for buyers from
// the person register and then for a dependant of a contract.
TEST_F(CadastroDeVenda, CompradorDoCadastroPrecisaTerDezoitoAnos)
{
    db::Connection &c = connection();
    // Born on 15/03/2007, a buyer turns 18 one day after the sale and is refused; born on
    // 14/03/2007, the birthday is the day of the sale and is enough. A record without a birth date
    // is accepted, since there is no age to check.
    const struct
    {
        QString nome;
        QDate nascimento;
        bool aceito;
    } casos[] = {
        {"COMPRADOR DEZOITO MENOS UM DIA", QDate(2007, 3, 15), false},
        {"COMPRADOR DEZOITO ANOS", QDate(2007, 3, 14), true},
        {"COMPRADOR SEM NASCIMENTO", QDate(), true},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome.toStdString());
        // Inserted before the search, so the register finds the person by name. The last argument
        // is the document number that the form must show for an accepted buyer.
        const int pessoa = addNaturalPerson(c, caso.nome, "31528647017", caso.nascimento, {}, "123456");
        TfrmCadVenda f;
        mostra(f);
        clica(f, "tbtInclui");
        escolhe(f.cbbTipoVenda, "PARTICULAR");
        f.pgcDados->setCurrentWidget(f.tbsComprador);
        escolhePessoaNoCadastro(caso.nome);
        const size_t antes = interface->mensagens.size();
        clica(f, "btnComprador");
        volta(f);
        EXPECT_EQ(mensagensDesde(antes),
                  caso.aceito ? QStringList() : QStringList{"O Comprador não pode ter menos de 18 anos!"});
        // A refused person must leave nothing behind: neither the key, which would satisfy the
        // save's buyer check, nor the document number.
        EXPECT_EQ(f.idComprador, caso.aceito ? pessoa : 0);
        EXPECT_EQ(f.edtRgComprador->text(), caso.aceito ? "123456" : "");
        // After a refusal the focus goes back to the buyer's edit, so another person can be tried
        // at once.
        if (!caso.aceito) {
            EXPECT_EQ(focado(), "edtComprador");
        }
    }

    // A dependant of the contract is checked by the contract's picker alone.
    const int menor = addNaturalPerson(c, "DEPENDENTE MENOR", "50724138960", QDate(2010, 5, 1), {}, "778899");
    addDependant(c, contrato, menor);
    TfrmCadVenda f;
    mostra(f);
    clica(f, "tbtInclui");
    escolheContratoNoLocalizador("10231");
    clica(f, "btnContrato");
    volta(f);
    f.pgcDados->setCurrentWidget(f.tbsComprador);
    // The picker itself refuses the minor when btnOk is clicked and so has no accepted result to
    // give. The function therefore closes it as cancelled, as a person would after reading the
    // message.
    noDialogo["TfrmLocalizaPessoaContrato"] = [](QDialog &d) {
        auto &pessoas = static_cast<TfrmLocalizaPessoaContrato &>(d);
        pessoas.LSV->setCurrentItem(pessoas.LSV->findItems("DEPENDENTE MENOR", Qt::MatchExactly).front());
        clica(d, "btnOk");
        return int(ModalResult::Cancel);
    };
    const size_t antes = interface->mensagens.size();
    clica(f, "btnComprador");
    // One message with the picker's wording, "Solicitante": the form must not add its own
    // "Comprador" message for the same person.
    EXPECT_EQ(mensagensDesde(antes), QStringList{"O Solicitante não pode ter menos de 18 anos!"});
    EXPECT_EQ(f.idComprador, 0);
}

// Starts on the buyer's page so that the jump back can be seen: the refusal must turn to the main
// page and put the focus on the contract button, where the missing data is entered.
TEST_F(CadastroDeVenda, TipoQueExigeContratoPedeOContratoAntesDoComprador)
{
    TfrmCadVenda f;
    mostra(f);
    clica(f, "tbtInclui");
    escolhe(f.cbbTipoVenda, "ASSOCIADO");
    f.pgcDados->setCurrentWidget(f.tbsComprador);
    const size_t antes = interface->mensagens.size();
    clica(f, "btnComprador");
    EXPECT_EQ(mensagensDesde(antes),
              QStringList{"O tipo de Venda Exige um Contrato, Informe o Número do Contrato!"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    EXPECT_EQ(f.pgcDados->currentWidget(), f.tbsPrincipal);
    EXPECT_EQ(focado(), "btnContrato");
}

// Contract 10235 has a holder without a CPF. The refusal has to leave the form as if no contract
// had been picked, which is why both sale types must still be offered.
TEST_F(CadastroDeVenda, TitularSemCPFNaoVende)
{
    TfrmCadVenda f;
    mostra(f);
    clica(f, "tbtInclui");
    escolheContratoNoLocalizador("10235");
    const size_t antes = interface->mensagens.size();
    clica(f, "btnContrato");
    volta(f);
    // One message alone, given as soon as the contract is picked and not when the sale is saved.
    EXPECT_EQ(mensagensDesde(antes),
              QStringList{"Não é possível cadastrar uma venda para este contrato porque o "
                          "titular não possui CPF cadastrado no sistema."});
    EXPECT_EQ(f.idContrato, 0);
    EXPECT_EQ(f.edtNome->text(), "");
    EXPECT_EQ(itens(f.cbbTipoVenda), (QStringList{"ASSOCIADO", "PARTICULAR"}));
}

TEST_F(CadastroDeVenda, FormasOferecidasSaoAsDoTipoMaisOLinkDePagamento)
{
    // A discount row for a form the sales do not offer, and one for a deactivated form.
    connection().execute(
        "INSERT INTO slvDesconto (idTipoVenda, idFormaPagamento, prDesconto, QtdMaxParcelamento) "
        "SELECT idTipoVenda, 5, 10, 1 FROM slvTipoVenda WHERE nmTipoVenda = 'PARTICULAR'");
    // Neither of the two inserted rows may show in the list for PARTICULAR below: a discount row
    // offers a payment form only if that form is active and meant for sales.
    connection().execute(
        "INSERT INTO slvDesconto (idTipoVenda, idFormaPagamento, prDesconto, QtdMaxParcelamento) "
        "SELECT idTipoVenda, 3, 10, 1 FROM slvTipoVenda WHERE nmTipoVenda = 'PARTICULAR'");
    TfrmCadVenda f;
    mostra(f);
    clica(f, "tbtInclui");
    // The first entry is a prompt and not a payment form; the save treats index 0 as nothing
    // chosen.
    const QString escolha = "-- ESCOLHA UMA FORMA DE PAGAMENTO --";
    // The list is built from the discount rows of the chosen type plus the payment link, in
    // alphabetical order after the prompt.
    escolhe(f.cbbTipoVenda, "PARTICULAR");
    EXPECT_EQ(itens(f.cbbFormaPagamento), (QStringList{escolha, "CARTÃO DE CRÉDITO", "CARTÃO DE DÉBITO",
                                                       "DINHEIRO", "LINK DE PAGAMENTO PAGAR.ME"}));
    EXPECT_EQ(f.cbbFormaPagamento->currentIndex(), 0);
    // Changing the type rebuilds the list: the debit card goes and "Doação" comes in, while the
    // prompt and the payment link remain.
    escolhe(f.cbbTipoVenda, "ASSOCIADO");
    EXPECT_EQ(itens(f.cbbFormaPagamento), (QStringList{escolha, "CARTÃO DE CRÉDITO", "DINHEIRO", "Doação",
                                                       "LINK DE PAGAMENTO PAGAR.ME"}));
    // A sale type without any discount row still offers the payment link.
    connection().execute("UPDATE slvTipoVenda SET flDesativado = 0 WHERE nmTipoVenda = 'VENDA PROMOCIONAL'");
    // A second form is built after the type was activated, so that its list of types is read from
    // the changed table.
    TfrmCadVenda g;
    mostra(g);
    clica(g, "tbtInclui");
    escolhe(g.cbbTipoVenda, "VENDA PROMOCIONAL");
    EXPECT_EQ(itens(g.cbbFormaPagamento), (QStringList{escolha, "LINK DE PAGAMENTO PAGAR.ME"}));
    EXPECT_EQ(itens(g.cmbFuncionarioVendedor).front(), "-- Nenhum vendedor --");
}

// A typed discount survives a new quantity and gives way when the payment form is chosen again.
// Without group 139 the edit is read-only and the discount follows the quantity at once.
TEST_F(CadastroDeVenda, DescontoDigitadoFicaAteOCliqueNaFormaDePagamento)
{
    // The order of the cases matters: the second removes the group from the database, and nothing
    // puts it back for a later pass. At 7 %, 625.00 gives 43.75, and 937.50 gives 65.625, shown as
    // 65.63.
    const struct
    {
        bool grupo139;
        QString digitado;
        QString aposQuantidade;
        QString aposForma;
    } casos[] = {
        // 7.4 % counts as 7 %: 2 x 312.50 = 625.00, then 3 x 312.50 = 937.50.
        {true, "50", "50,00", "65,63"},
        {false, "", "65,63", "65,63"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.grupo139);
        if (!caso.grupo139)
            connection().execute("DELETE FROM segUsuarioGrupo WHERE idGrupo = 139");
        // Built after the group rows are deleted, because PermiteDesconto and the read-only state
        // are already checked before any sale is begun.
        TfrmCadVenda f;
        mostra(f);
        EXPECT_EQ(f.PermiteDesconto, caso.grupo139);
        EXPECT_EQ(f.edtDesconto->isReadOnly(), !caso.grupo139);
        clica(f, "tbtInclui");
        escolhe(f.cbbTipoVenda, "ASSOCIADO");
        digitaQuantidade(f, "2");
        escolheItem(f, "ANDADOR ARTICULADO");
        escolhe(f.cbbFormaPagamento, "CARTÃO DE CRÉDITO");
        EXPECT_EQ(f.edtDesconto->text(), "43,75");
        if (caso.grupo139) {
            digita(f.edtDesconto, caso.digitado);
            // Leaving the edit makes the typed value count: 625.00 - 50.00 = 575.00.
            f.cbbTipoVenda->setFocus();
            EXPECT_EQ(f.edtVlCobrado->Valor(), 575.0);
        }
        // A third unit raises the total to 937.50. The typed 50.00 stays, whereas a discount
        // worked out by the form becomes 65.63.
        digitaQuantidade(f, "3");
        EXPECT_EQ(f.edtValorTotal->text(), "937,50");
        EXPECT_EQ(f.edtDesconto->text(), caso.aposQuantidade);
        // The same entry is already chosen, so escolhe steps off it and back on. That new choice
        // drops the typed 50.00 in favour of the calculated discount, and 937.50 - 65.63 = 871.87
        // is charged in both cases.
        escolhe(f.cbbFormaPagamento, "CARTÃO DE CRÉDITO");
        EXPECT_EQ(f.edtDesconto->text(), caso.aposForma);
        EXPECT_EQ(f.edtVlCobrado->Valor(), 871.87);
    }
}

// Covers the two places that refuse a zero quantity, leaving the edit and asking for the item, and
// then the recalculation and the clearing of a chosen item.
TEST_F(CadastroDeVenda, QuantidadeEItemRecusadosERecalculados)
{
    TfrmCadVenda f;
    mostra(f);
    clica(f, "tbtInclui");
    digitaQuantidade(f, "0");
    EXPECT_EQ(interface->mensagens.back().texto, "A Qtd. Informa é Menor ou igual a Zero!");
    // The focus is pulled back into the edit although digitaQuantidade had moved it to the item
    // button.
    EXPECT_EQ(focado(), "edtQtd");
    size_t antes = interface->mensagens.size();
    // The quantity is still 0, so the button answers with a message; no item script is stored at
    // this point.
    clica(f, "btnItem");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Informe a Qtd Vendida."});
    digitaQuantidade(f, "3");
    escolheItem(f, "FRALDA GERIÁTRICA G");
    // The form keeps the stock it read when the item was chosen, and the save compares the
    // quantity with this value. Three units at 89.90 make the 269.70 below.
    EXPECT_EQ(f.QtAtualItem, 40);
    EXPECT_EQ(f.edtValorTotal->text(), "269,70");
    antes = interface->mensagens.size();
    // Clearing asks no question. The item key and the four amounts must go back to zero together,
    // or a total would remain for an item that is no longer chosen.
    clica(f, "btnLimpaItem");
    EXPECT_EQ(mensagensDesde(antes), QStringList());
    EXPECT_EQ(f.idItemLocal, 0);
    EXPECT_EQ(f.edtItem->text(), "");
    for (TFloatEdt *valor : {f.edtVlUnitario, f.edtValorTotal, f.edtDesconto, f.edtVlCobrado})
        EXPECT_EQ(valor->Valor(), 0.0) << valor->objectName().toStdString();
}

// Each pass fills a valid sale and spoils one thing, so the message can come from one rule alone.
// The page, the focus, the icon and the unchanged number of sales are checked together with it.
TEST_F(CadastroDeVenda, CadaVerificacaoDaGravacaoRecusaComSuaMensagemAbaEFoco)
{
    // regra labels the failure output and picks the expected icon, quebra spoils the valid sale,
    // abaComprador tells which page must come to the front, and foco is the object name of the
    // widget that must get the focus.
    const struct
    {
        const char *regra;
        std::function<void(TfrmCadVenda &)> quebra;
        QString mensagem;
        bool abaComprador;
        const char *foco;
    } casos[] = {
        {"1", [](TfrmCadVenda &f) { f.idContrato = 0; }, "O Nº do Contrato é obrigatório!", false,
         "edtContrato"},
        {"2", [](TfrmCadVenda &f) { f.edtDtVenda->setText("31/02/2025"); },
         "A Data da Venda digitada é inválida!", false, "edtDtVenda"},
        {"3", [](TfrmCadVenda &f) { f.edtQtd->setValor(0); },
         "A Qtd. de Item para locação NÃO pode ser menor ou igual a zero!", false, "edtQtd"},
        {"4", [](TfrmCadVenda &f) { f.idItemLocal = 0; }, "ERRO: O Item da Venda é obrigatório.", false,
         "edtItem"},
        {"5", [](TfrmCadVenda &f) { f.QtAtualItem = 1; },
         "A Qtd. informada para venda é maior que a Qtd. em Estoque!\rQtd. Atual em estoque: 1\rVerifique a "
         "posibilidade de pegar o item em outra filial próxima!",
         false, "edtItem"},
        {"6", [](TfrmCadVenda &f) { f.cbbFormaPagamento->setCurrentIndex(0); },
         "ERRO: A Forma de Pagamento da venda é obrigatória.", false, "cbbFormaPagamento"},
        {"7",
         [](TfrmCadVenda &f) {
             // Choosing the donation is not yet a mistake; it makes the observation obligatory, so
             // the rule needs the short text of the next line as well.
             escolhe(f.cbbFormaPagamento, "Doação");
             // Without the outer blanks this text has 19 characters, one too few, though it has 23
             // with them. Counting before trimming would let it pass.
             f.mmoDsObservacao->setPlainText("  doação da paróquia!  ");
         },
         "A Observação é obrigatória para a forma de pagamento \"Doação\" e deve conter no mínimo 20 "
         "caracteres!",
         false, "mmoDsObservacao"},
        {"8", [](TfrmCadVenda &f) { f.idComprador = 0; }, "O Comprador é obrigatório!", true, "edtComprador"},
        {"9", [](TfrmCadVenda &f) { f.EdtCPFComprador->setText("41827365081"); },
         "O CPF é obrigatório E/OU foi informado errado!", true, "EdtCPFComprador"},
        {"10", [](TfrmCadVenda &f) { f.edtRgComprador->setText("MG-"); }, "O RG do comprador é obrigatório!",
         true, "edtRgComprador"},
        {"11",
         [](TfrmCadVenda &f) {
             // Both telephone fields are spoiled, because one usable number is enough. Text
             // without a digit does not count as a telephone.
             f.EdtFonesComprador->setText("sem telefone");
             f.medtFoneSMS->setText("");
         },
         "Informe pelo Menos um telefone do Comprador para contato!", true, "EdtFonesComprador"},
        {"12", [](TfrmCadVenda &f) { f.edtDsEmailComprador->setText("maria@"); },
         "O E-mail digitado é inválido!", true, "edtDsEmailComprador"},
        {"13", [](TfrmCadVenda &f) { f.idLogradouro = 0; }, "O Endereço do Comprador é obrigatório!", true,
         "cmbEstado"},
        {"14", [](TfrmCadVenda &f) { f.EdtNn->setText("  "); }, "O Número do Endereço é obrigatório!", true,
         "EdtNn"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.regra);
        TfrmCadVenda f;
        mostra(f);
        // A new form and a full sale for each case, so that nothing spoiled in one case reaches
        // the next.
        preencheVendaValida(f);
        // The fields are set directly, without typing or moving the focus. This passes by the
        // checks that run on leaving an edit, such as the one for quantity 0, and leaves it to the
        // save to notice the value.
        caso.quebra(f);
        const size_t antes = interface->mensagens.size();
        clica(f, "tbtGrava");
        ASSERT_EQ(mensagensDesde(antes), QStringList{caso.mensagem});
        // Too little stock is no typing mistake, so rule 5 comes with the information icon and the
        // others with the error icon.
        EXPECT_EQ(interface->mensagens.back().icone,
                  QString(caso.regra) == "5" ? IconeMensagem::Informacao : IconeMensagem::Erro);
        EXPECT_EQ(f.pgcDados->currentWidget(), caso.abaComprador ? f.tbsComprador : f.tbsPrincipal);
        EXPECT_EQ(focado(), caso.foco);
        EXPECT_EQ(f.GetOp(), TOperacao::i) << "the typed sale stays";
        // Besides proving the refusal, this keeps the stock at its demo value, which the following
        // cases need to reach their own rule.
        EXPECT_EQ(qtdVendas(), vendasDaDemonstracao);
    }
    // Observations of 20 characters after trimming do for a donation.
    TfrmCadVenda f;
    mostra(f);
    preencheVendaValida(f);
    escolhe(f.cbbFormaPagamento, "Doação");
    // One more exclamation mark than in rule 7 makes 20 characters without the outer blanks, the
    // smallest length that is accepted.
    f.mmoDsObservacao->setPlainText("  doação da paróquia!!  ");
    clica(f, "tbtGrava");
    EXPECT_EQ(f.GetOp(), TOperacao::b) << interface->textos().join("\n").toStdString();
    EXPECT_EQ(qtdVendas(), vendasDaDemonstracao + 1);
}

// Shows that the check on the form is not the last word on stock: the quantity is tested again
// when the sale is written, and a refusal there must undo the whole save.
TEST_F(CadastroDeVenda, UnidadeVendidaEmOutroBalcaoRecusaAGravacaoSemNadaEscrever)
{
    TfrmCadVenda f;
    mostra(f);
    preencheVendaValida(f);
    // Meanwhile another desk sells all but one.
    connection().execute("UPDATE estItemLocal SET qtAtual = 1 WHERE idItemLocal = :id", {{"id", fralda}});
    // Counted just before the save, so a movement left over from a half-done write would show as a
    // difference.
    const int movimentos = id("SELECT COUNT(*) FROM estMovimento");
    const size_t antes = interface->mensagens.size();
    // The form still holds the 40 units it read earlier, so 2 pass its own check. The refusal
    // comes from the write, where 1 unit is left, and therefore carries the general message and
    // not the one about stock.
    clica(f, "tbtGrava");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Tentativa de Inserir falhou!"});
    EXPECT_EQ(f.GetOp(), TOperacao::i);
    EXPECT_EQ(qtdVendas(), vendasDaDemonstracao);
    EXPECT_EQ(id("SELECT COUNT(*) FROM estMovimento"), movimentos);
    EXPECT_EQ(estoque(fralda), 1);
}

// While altering, the payment form and the sale type each depend on a permission code of their
// own; the quantity, item, contract and buyer stay closed whatever the rights.
TEST_F(CadastroDeVenda, VendaMostradaEAlteradaSoComOsCodigosDeFormaETipo)
{
    // Code 10035 opens the payment form and 10048 the sale type. In the second case 10035 is both
    // granted and denied, and the denial wins.
    const struct
    {
        QStringList permissoes, negacoes;
        bool forma, tipo;
    } casos[] = {
        {{"10035", "10048"}, {}, true, true},
        {{"10035", "10048"}, {"10035"}, false, true},
        {{}, {}, false, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.permissoes.join(",").toStdString() + "/" + caso.negacoes.join(",").toStdString());
        // Set before the form is built, because the rights are applied to its controls from these
        // lists.
        local->Permissoes = QStringList{"1011"} + caso.permissoes;
        local->Negacoes = caso.negacoes;
        TfrmCadVenda f;
        mostra(f);
        mostraVenda(f, 3);
        EXPECT_EQ(f.edtContrato->text(), "10231");
        EXPECT_EQ(f.edtComprador->text(), "JOSÉ CARLOS PEREIRA");
        EXPECT_EQ(f.cbbTipoVenda->currentText(), "ASSOCIADO");
        EXPECT_EQ(f.cbbFormaPagamento->currentText(), "DINHEIRO");
        EXPECT_EQ(f.edtQtd->Valor(), 2);
        EXPECT_EQ(f.edtValorTotal->text(), "179,80");
        // Sale 3 has been charged, so the edit that is hidden on a new sale now shows. isVisibleTo
        // asks whether it would be seen within the form, whatever the state of the window itself.
        EXPECT_TRUE(f.edtVlCobrado->isVisibleTo(&f));
        EXPECT_EQ(f.edtVlCobrado->text(), "165,42");
        EXPECT_EQ(f.lblStatusPagamento->text(), "Status do Pagamento: Concluída");
        EXPECT_EQ(f.cmbLogradouro->currentText(), "RUA T-30");
        // This sale was stored without a seller, and the form must show that and not propose the
        // logged-in user as it does for a new one.
        EXPECT_EQ(f.cmbFuncionarioVendedor->currentIndex(), 0);
        saveSnapshot(f, "frmCadVenda_mostrada");
        clica(f, "tbtAltera");
        EXPECT_EQ(f.cbbFormaPagamento->isEnabled(), caso.forma);
        EXPECT_EQ(f.cbbTipoVenda->isEnabled(), caso.tipo);
        EXPECT_FALSE(f.edtQtd->isEnabled());
        EXPECT_FALSE(f.btnItem->isVisibleTo(&f));
        EXPECT_FALSE(f.btnContrato->isVisibleTo(&f));
        EXPECT_FALSE(f.btnComprador->isVisibleTo(&f));
    }

    // Altering keeps item, quantity and movement; the stock is not checked again.
    connection().execute("UPDATE estItemLocal SET qtAtual = 0 WHERE idItemLocal = :id", {{"id", fralda}});
    // The stock is at 0 by now, so this save can succeed only if altering does not compare the 2
    // units with the stock.
    local->Permissoes = {"1011", "10035", "10048"};
    TfrmCadVenda f;
    mostra(f);
    mostraVenda(f, 3);
    clica(f, "tbtAltera");
    digita(f.EdtNn, "77");
    escolhe(f.cmbFuncionarioVendedor, "MARIANA COSTA DE OLIVEIRA");
    clica(f, "tbtGrava");
    ASSERT_EQ(f.GetOp(), TOperacao::b) << interface->textos().join("\n").toStdString();
    const db::Dataset venda = connection().query(
        "SELECT V.nnEndereco, V.vlCobrado, V.idFuncionarioVendedor, M.qtMovimento FROM slvVenda V "
        "INNER JOIN estMovimento M ON M.idMovimento = V.idMovimento WHERE V.cdVenda = 3");
    EXPECT_EQ(venda.value(0, "nnEndereco").toString(), "77");
    // The charged amount belongs to the launched invoices, so altering the address and the seller
    // must leave it as it was.
    EXPECT_EQ(venda.value(0, "vlCobrado").toDecimal(2).toString(), "165.42");
    EXPECT_FALSE(venda.value(0, "idFuncionarioVendedor").isNull());
    EXPECT_EQ(venda.value(0, "qtMovimento").toInt(), 2);
    // Still 0: altering neither takes the units a second time nor gives them back.
    EXPECT_EQ(estoque(fralda), 0);
}

// A payment form switched off after the sale is missing from the list, so the combo shows nothing.
// The sale cannot be saved again until an active form is chosen.
TEST_F(CadastroDeVenda, FormaDesativadaNaoSeMostraEAGravacaoPedeOutra)
{
    connection().execute("UPDATE tbgFormaPagamento SET flDesativado = 1 WHERE nmFormaPagamento = 'DINHEIRO'");
    local->Permissoes = {"1011", "10035", "10048"};
    TfrmCadVenda f;
    mostra(f);
    mostraVenda(f, 5);
    // Index -1 means no entry at all, unlike index 0, which is the prompt. The save refuses both
    // with the same message.
    EXPECT_EQ(f.cbbFormaPagamento->currentIndex(), -1);
    clica(f, "tbtAltera");
    const size_t antes = interface->mensagens.size();
    clica(f, "tbtGrava");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"ERRO: A Forma de Pagamento da venda é obrigatória."});
    escolhe(f.cbbFormaPagamento, "CARTÃO DE DÉBITO");
    clica(f, "tbtGrava");
    EXPECT_EQ(f.GetOp(), TOperacao::b) << interface->textos().join("\n").toStdString();
    EXPECT_EQ(id("SELECT idFormaPagamento FROM slvVenda WHERE cdVenda = 5"), 4);
}

// Two outcomes in one form: sale 3 has a paid invoice and is refused before any question, while
// sale 5 is deleted after a confirmation and its unit returns to stock.
TEST_F(CadastroDeVenda, ExclusaoRecusadaComFaturaPagaSenaoDevolveOEstoque)
{
    TfrmCadVenda f;
    mostra(f);
    mostraVenda(f, 3);
    size_t antes = interface->mensagens.size();
    clica(f, "tbtExclui");
    // The confirmation question is absent from the list, which shows that the paid invoices are
    // checked before the user is asked.
    EXPECT_EQ(mensagensDesde(antes),
              QStringList{"Existem Faturas Lançadas e Pagas Para esta Venda!\rSe for o Caso "
                          "Estornar e Excluir as Faturas da Venda para Exclusão da Mesma!"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Informacao);
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvVenda WHERE cdVenda = 3"), 1);

    const int almofada = id("SELECT idItemLocal FROM vwItemLocal WHERE nmItem = 'ALMOFADA ANTIESCARAS'");
    // Read before the deletion, so the check at the end measures the change and does not depend on
    // the demo quantity.
    const int antesDoEstoque = estoque(almofada);
    mostraVenda(f, 5);
    // The answer has to be waiting before the click, because the question is asked and answered
    // inside it.
    interface->respostas.push_back(ModalResult::Yes);
    antes = interface->mensagens.size();
    clica(f, "tbtExclui");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Deseja realmente excluir este cadastro?"});
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvVenda WHERE cdVenda = 5"), 0);
    // Sale 5 was for one unit, so exactly one comes back.
    EXPECT_EQ(estoque(almofada), antesDoEstoque + 1);
}

TEST_F(CadastroDeVenda, BuscaPorCodigoNomeOuMaterial)
{
    TfrmCadVenda f;
    mostra(f);
    EXPECT_EQ(colunaDaLista(f, "cdVenda"), QStringList()) << "the list starts empty";
    // A code with a letter in it, such as "3a", finds nothing and does not fall back to 3. Names
    // are found by a part and in small letters: "josé" gives the sales of the holder of contract
    // 10231. One contract can have several sales, here 1 and 3.
    const struct
    {
        QString por, texto;
        QStringList vendas;
    } buscas[] = {
        {"Cód. Venda", "3", {"3"}},
        {"Cód. Venda", "3a", {}},
        {"Cód. Contrato", "10231", {"1", "3"}},
        {"Cód. Contrato", "x", {}},
        {"Títular do Contrato", "josé", {"1", "3"}},
        {"Solicitante", "beatriz", {"5"}},
        {"Material", "andador", {"4"}},
        {"Solicitante", "antônio souza", {"2"}},
    };
    for (const auto &busca : buscas) {
        SCOPED_TRACE((busca.por + " " + busca.texto).toStdString());
        f.cmbLocalizaPor->setCurrentText(busca.por);
        digita(f.EdtTextoLocaliza, busca.texto);
        // A search that finds nothing stays silent; the empty list is the answer, also for text
        // typed where a number is expected.
        const size_t antes = interface->mensagens.size();
        clica(f, "BtnLocaliza");
        EXPECT_EQ(mensagensDesde(antes), QStringList());
        EXPECT_EQ(colunaDaLista(f, "cdVenda"), busca.vendas);
    }
    QStringList titulos;
    // Reads the titles from the model the grid shows, so both the columns and their order are
    // fixed by the expected list.
    for (int coluna = 0; coluna < f.dbg->model()->columnCount(); ++coluna)
        titulos << f.dbg->model()->headerData(coluna, Qt::Horizontal).toString();
    EXPECT_EQ(titulos,
              (QStringList{"Cód. Venda", "Data", "Contrato", "Titular", "Comprador", "Tipo de Venda"}));
}

// The demo administrator's own codes open the buyer and street pickers and the saved sale's payment form
// and sale type.
TEST_F(CadastroDeVenda, AdministradorDaDemonstracaoTemOsCodigosDaVenda)
{
    // Drops the codes the fixture put in by hand, so that SelecionaOperacoes has to supply the
    // user's own. Both steps come before the form is built.
    local->Permissoes.clear();
    local->SelecionaOperacoes();
    TfrmCadVenda f;
    mostra(f);
    EXPECT_TRUE(f.btnComprador->isEnabled());
    EXPECT_TRUE(f.BtnLogradouroReside->isEnabled());
    mostraVenda(f, 4);
    clica(f, "tbtAltera");
    EXPECT_TRUE(f.cbbFormaPagamento->isEnabled());
    EXPECT_TRUE(f.cbbTipoVenda->isEnabled());
}

// The street register picks the buyer's street beside the form; while altering, Enter in the buyer's edit
// opens the person register on the current buyer.
TEST_F(CadastroDeVenda, RuaDoCadastroDeLogradourosEPessoaAtualAoAlterar)
{
    const int rua = id("SELECT idLogradouro FROM tbgLogradouro WHERE nmLogradouro = 'AVENIDA GOIÁS'");
    // Starts as false, so the check below also fails if the street register is never opened.
    bool comoSeletor = false;
    // Plays the register without touching its controls: it records how the register was opened and
    // hands back a street directly.
    noDialogo["TfrmCadLogradouro"] = [&](QDialog &d) {
        auto &ruas = static_cast<TfrmCadLogradouro &>(d);
        comoSeletor = ruas.Secundaria && !ruas.Altera && ruas.isCadastroContrato;
        // The chosen key travels back to the sale form as text in Coringa; the result Ok tells the
        // form to read it.
        local->Coringa = QString::number(rua);
        return int(ModalResult::Ok);
    };
    TfrmCadVenda f;
    mostra(f);
    clica(f, "tbtInclui");
    f.pgcDados->setCurrentWidget(f.tbsComprador);
    clica(f, "BtnLogradouroReside");
    volta(f);
    EXPECT_TRUE(comoSeletor);
    EXPECT_EQ(f.idLogradouro, rua);
    EXPECT_EQ(f.cmbLogradouro->currentText(), "AVENIDA GOIÁS");
    // With the street settled, the house number is the next thing to type.
    EXPECT_EQ(focado(), "EdtNn");
    // Ends the include, so that the form can search for and show a stored sale below.
    clica(f, "tbtCancela");

    const int lucas = id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'LUCAS SOUZA ARAÚJO'");
    int aberto = 0;
    // Looks at the register as it opens: it must already stand on the current buyer, with that
    // person alone in its list. Then it is cancelled, which must leave the buyer unchanged.
    noDialogo["TfrmCadPessoaFisica"] = [&](QDialog &d) {
        auto &pessoas = static_cast<TfrmCadPessoaFisica &>(d);
        aberto = pessoas.ChaveID;
        EXPECT_EQ(colunaDaLista(pessoas, "nmPessoa"), QStringList{"LUCAS SOUZA ARAÚJO"});
        return int(ModalResult::Cancel);
    };
    mostraVenda(f, 4);
    clica(f, "tbtAltera");
    f.pgcDados->setCurrentWidget(f.tbsComprador);
    f.edtComprador->setFocus();
    // While altering, the buyer button is hidden, so Enter in the edit is the way into the
    // register.
    QTest::keyClick(f.edtComprador, Qt::Key_Return);
    EXPECT_EQ(aberto, lucas);
    EXPECT_EQ(f.idComprador, lucas) << "nothing chosen keeps the buyer";
}

TEST_F(CadastroDeVenda, LancarFaturasDeUmaVendaDeTrintaEUmDeJaneiroVenceNoFimDeFevereiro)
{
    // One month after 31 January there is no 31st, so the due date has to fall on the last day of
    // February, the 28th in 2025, and the reference has to read 02/2025.
    connection().execute("UPDATE slvVenda SET dtVenda = '2025-01-31 09:00:00' WHERE cdVenda = 5");
    const int venda = id("SELECT idVenda FROM slvVenda WHERE cdVenda = 5");
    // Its demo invoices deleted: they no longer count.
    connection().execute("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura IN "
                         "(SELECT idFatura FROM slvFaturaVenda WHERE idVenda = :id)",
                         {{"id", venda}});
    TfrmCadVenda f;
    mostra(f);
    mostraVenda(f, 5);
    f.pgcDados->setCurrentWidget(f.tbsFaturas);
    // Invoices marked as deleted are neither listed nor counted, which is why launching is
    // offered.
    ASSERT_EQ(f.lsvFaturas->topLevelItemCount(), 0);
    ASSERT_TRUE(f.btnGeraFatura->isEnabled());
    const size_t antes = interface->mensagens.size();
    clica(f, "btnGeraFatura");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Faturas Lançadas com Sucesso!"});
    const db::Dataset faturas = connection().query(
        "SELECT F.cdReferencia, F.dtVencimento, F.vlFatura, F.idTipoFatura FROM cntFatura F "
        "INNER JOIN slvFaturaVenda FV ON FV.idFatura = F.idFatura WHERE FV.idVenda = :id",
        {{"id", venda}});
    ASSERT_EQ(faturas.rowCount(), 1);
    EXPECT_EQ(faturas.value(0, "cdReferencia").toString(), "02/2025");
    EXPECT_EQ(faturas.value(0, "dtVencimento").toDate(), QDate(2025, 2, 28));
    EXPECT_EQ(faturas.value(0, "idTipoFatura").toInt(), 3);
    // The expected amount is taken from the form's own total less its discount, written with two
    // decimals to match the database value.
    const QString cobrado = QString::number(f.edtValorTotal->Valor() - f.edtDesconto->Valor(), 'f', 2);
    EXPECT_EQ(faturas.value(0, "vlFatura").toDecimal(2).toString(), cobrado);
    // Launching also fills vlCobrado on the sale, which has been Null since it was saved.
    EXPECT_EQ(connection()
                  .query("SELECT vlCobrado, qtParcelas FROM slvVenda WHERE idVenda = :id", {{"id", venda}})
                  .value(0, "vlCobrado")
                  .toDecimal(2)
                  .toString(),
              cobrado);
    ASSERT_EQ(f.lsvFaturas->topLevelItemCount(), 1);
    EXPECT_EQ(f.lsvFaturas->topLevelItem(0)->text(0), "02/2025");
    // An invoice that is not deleted blocks another launch from the button; the direct call that
    // follows checks that the launch is refused below the button as well.
    EXPECT_FALSE(f.btnGeraFatura->isEnabled());
    // A second launch is refused by the procedure and writes nothing.
    EXPECT_FALSE(f.GeraFaturaVenda(1, 1, 0, 10, false));
    // Leaves deleted invoices out of the count, so exactly the one from the first launch must
    // remain.
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvFaturaVenda FV INNER JOIN cntFatura F ON F.idFatura = FV.idFatura "
                 "WHERE FV.idVenda = :id AND F.flExcluida = 0",
                 {{"id", venda}}),
              1);
    // Once its invoice is deleted, the sale may launch again.
    connection().execute("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura IN "
                         "(SELECT idFatura FROM slvFaturaVenda WHERE idVenda = :id)",
                         {{"id", venda}});
    // The table was changed behind the form, so the list and the button's state have to be rebuilt
    // by hand.
    f.MontaFaturas();
    EXPECT_TRUE(f.btnGeraFatura->isEnabled());
}

// A sale recorded without a payment form (demo sale 1) launches with none chosen: the sale keeps its own.
TEST_F(CadastroDeVenda, LancarFaturasSemFormaEscolhidaMantemADaVenda)
{
    const int venda = id("SELECT idVenda FROM slvVenda WHERE cdVenda = 1");
    // The existing invoices are marked as deleted so that the launch button becomes available for
    // this sale.
    connection().execute("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura IN "
                         "(SELECT idFatura FROM slvFaturaVenda WHERE idVenda = :id)",
                         {{"id", venda}});
    TfrmCadVenda f;
    mostra(f);
    mostraVenda(f, 1);
    f.pgcDados->setCurrentWidget(f.tbsFaturas);
    // States the premise of the test: key 0 means that no payment form is chosen in the combo.
    ASSERT_EQ(TGeral::CbbChave(f.cbbFormaPagamento), 0);
    const size_t antes = interface->mensagens.size();
    clica(f, "btnGeraFatura");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Faturas Lançadas com Sucesso!"});
    // The column must still be Null: the 0 from the combo may not be stored as if it were the key
    // of a payment form.
    EXPECT_TRUE(connection()
                    .query("SELECT idFormaPagamento FROM slvVenda WHERE idVenda = :id", {{"id", venda}})
                    .value(0, 0)
                    .isNull());
    EXPECT_EQ(f.lsvFaturas->topLevelItemCount(), 1);
}

// Covers what the invoice list shows, its order, the red rows and the payment links, and then
// which ticked invoices the receipt accepts.
TEST_F(CadastroDeVenda, FaturasMostramOUltimoLinkEAsVencidasEmVermelho)
{
    const int venda = id("SELECT idVenda FROM slvVenda WHERE cdVenda = 1");
    const QDate hoje = fixedNow().date();
    const QStringList faturas = {"F1", "F2", "F3"};
    // The first due today and unpaid, the second overdue but paid, the third due tomorrow.
    connection().execute(
        "UPDATE cntFatura SET dtVencimento = CASE cdReferencia WHEN '02/2025' THEN :hoje WHEN '03/2025' "
        "THEN :ontem ELSE :amanha END, dtPago = CASE cdReferencia WHEN '03/2025' THEN :agora END, "
        "vlPago = CASE cdReferencia WHEN '03/2025' THEN 49.90 END "
        "WHERE idFatura IN (SELECT idFatura FROM slvFaturaVenda WHERE idVenda = :id)",
        {{"hoje", QDateTime(hoje, QTime(0, 0))},
         {"ontem", QDateTime(hoje.addDays(-1), QTime(0, 0))},
         {"amanha", QDateTime(hoje.addDays(1), QTime(0, 0))},
         {"agora", fixedNow()},
         {"id", venda}});
    // The invoice with the lowest key is the one due today, so its link must appear in the second
    // row once the list is sorted by due date.
    const int primeira = id("SELECT MIN(idFatura) FROM slvFaturaVenda WHERE idVenda = :id", {{"id", venda}});
    // Two orders for the same invoice, a day apart: the later one must win, and the blanks around
    // its link must be removed.
    for (const auto &[quando, link] : {std::pair{"2025-03-01 10:00:00", "https://pag/velho"},
                                       std::pair{"2025-03-02 10:00:00", "  https://pag/novo  "}})
        connection().execute(
            "INSERT INTO finPedidoPagarMe (cdPedido, dtPedido, idFatura, dsLinkPagamento, idUsuario) "
            "VALUES ('or_1', :quando, :fatura, :link, 1)",
            {{"quando", quando}, {"fatura", primeira}, {"link", link}});
    TfrmCadVenda f;
    mostra(f);
    mostraVenda(f, 1);
    f.pgcDados->setCurrentWidget(f.tbsFaturas);
    ASSERT_EQ(f.lsvFaturas->topLevelItemCount(), 3);
    // Red marks an invoice that is unpaid and due today or earlier. The one from yesterday is paid
    // and stays plain, today's is open and turns red, and tomorrow's is not due yet.
    QList<bool> vermelhas;
    QStringList links;
    for (int i = 0; i < 3; ++i) {
        vermelhas << (f.lsvFaturas->topLevelItem(i)->foreground(0).color() == QColor(Qt::red));
        links << f.lsvFaturas->topLevelItem(i)
                     ->data(0, TfrmCadVenda::kFatura)
                     .value<TFatura>()
                     .dsLinkDePagamento;
    }
    // In due order: the paid overdue one, the unpaid one due today, tomorrow's.
    EXPECT_EQ(vermelhas, (QList<bool>{false, true, false}));
    EXPECT_EQ(links, (QStringList{"", "https://pag/novo", ""}));
    EXPECT_EQ(f.lsvFaturas->topLevelItem(1)->text(7), "https://pag/novo");
    EXPECT_FALSE(f.btnGeraFatura->isEnabled());

    // The receipt takes only the ticked paid invoices.
    local->Permissoes << "1017";
    // The form was built before code 1017 was added, so the rights have to be applied to it once
    // more.
    local->DesabilitaOperacoes(&f);
    QAction *recibo = f.findChild<QAction *>("Recibo1");
    ASSERT_TRUE(recibo->isEnabled());
    // Ticks the unpaid invoice alone. Nothing in this selection can go on a receipt, so the form
    // answers as if nothing were ticked.
    f.lsvFaturas->topLevelItem(1)->setCheckState(0, Qt::Checked);
    size_t antes = interface->mensagens.size();
    recibo->trigger();
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Selecione as Faturas que Deseja Gerar o Recibo!"});
    EXPECT_TRUE(interface->relatorios.empty());
    // Adds the paid invoice while the unpaid one stays ticked, so a mixed selection must still
    // produce a receipt.
    f.lsvFaturas->topLevelItem(0)->setCheckState(0, Qt::Checked);
    recibo->trigger();
    ASSERT_EQ(interface->relatorios.size(), 1u);
}

// Runs the refusals and the successful cancellation on the same sale, with the form built anew for
// each case after its data has been prepared.
TEST_F(CadastroDeVenda, CancelamentoRecusadoOuFeitoComSeuMotivo)
{
    const int venda = id("SELECT idVenda FROM slvVenda WHERE cdVenda = 1");
    // preparo is SQL that brings the sale into the state to be refused, or nullptr when it is used
    // as it stands. cancelada is the state expected in the table, so it is true in the first case
    // although that cancellation was refused.
    const struct
    {
        const char *caso;
        const char *preparo;
        QString motivo;
        QStringList mensagens;
        bool cancelada;
    } casos[] = {
        {"já cancelada",
         "UPDATE slvVenda SET flCancelada = 1 WHERE idVenda = :id",
         "x",
         {"Venda Já se Encontra Cancelada!"},
         true},
        {"todas pagas",
         "UPDATE cntFatura SET dtPago = '2025-03-01', vlPago = 49.90 WHERE idFatura IN "
         "(SELECT idFatura FROM slvFaturaVenda WHERE idVenda = :id)",
         "x",
         {"Não Existe Faturas Abertas Para Essa Venda!Não é Possível Cancelar."},
         false},
        {"motivo vazio", nullptr, "  ", {"O Motivo do Cancelamento é Obrigátório!"}, false},
        {"cancelada", nullptr, "DESISTIU DA COMPRA", {"Venda Cancela com Sucesso!"}, true},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Opened in each pass and not committed, so that the next case finds the sale as it was.
        // Without this the first case would leave it cancelled for the others. Declared before the
        // form, it also outlives it.
        db::Transaction isolamento(connection());
        if (caso.preparo)
            connection().execute(caso.preparo, {{"id", venda}});
        // Plays the input box for the reason. A reason of blanks is confirmed with btnOK as well,
        // so it is the form that has to refuse it.
        noDialogo["QDialog"] = [motivo = caso.motivo](QDialog &d) {
            digita(d.findChild<QLineEdit *>("edtValor"), motivo);
            clica(d, "btnOK");
            return d.result();
        };
        local->Permissoes = {"10033"};
        TfrmCadVenda f;
        mostra(f);
        mostraVenda(f, 1);
        QAction *cancelar = f.findChild<QAction *>("MenuItem1");
        ASSERT_TRUE(cancelar->isEnabled());
        const size_t antes = interface->mensagens.size();
        cancelar->trigger();
        EXPECT_EQ(mensagensDesde(antes), caso.mensagens);
        const db::Dataset linha = connection().query(
            "SELECT flCancelada, dsMotivoCancelamento, idUsuarioCancela, idFilialCancela FROM slvVenda "
            "WHERE idVenda = :id",
            {{"id", venda}});
        EXPECT_EQ(linha.value(0, "flCancelada").toBool(), caso.cancelada);
        // Wrapped in QString to compare the text; two const char pointers would be compared by
        // address.
        if (QString(caso.caso) == "cancelada") {
            EXPECT_EQ(linha.value(0, "dsMotivoCancelamento").toString(), "DESISTIU DA COMPRA");
            EXPECT_EQ(linha.value(0, "idUsuarioCancela").toInt(), local->idUsuario);
            EXPECT_EQ(linha.value(0, "idFilialCancela").toInt(), filial);
            // Its open invoices are deleted; a paid one stays.
            EXPECT_EQ(id("SELECT COUNT(*) FROM slvFaturaVenda FV INNER JOIN cntFatura F ON F.idFatura = "
                         "FV.idFatura WHERE FV.idVenda = :id AND F.flExcluida = 0 AND F.dtPago IS NULL",
                         {{"id", venda}}),
                      0);
            // After a cancellation the form goes back to the list page.
            EXPECT_EQ(f.PGC->currentWidget(), f.tbsLista);
        }
    }
}

// Contract and payment booklet print only for a sale with launched invoices. The same two actions
// are tried on a sale without them and then on one that has them.
TEST_F(CadastroDeVenda, ContratoECarneSoDeVendaComFaturasLancadas)
{
    const int semFaturas = id("SELECT idVenda FROM slvVenda WHERE cdVenda = 5");
    // Removes the links between sale and invoices, which is enough for the sale to count as having
    // none.
    connection().execute("DELETE FROM slvFaturaVenda WHERE idVenda = :id", {{"id", semFaturas}});
    local->Permissoes = {"10036", "10025"};
    TfrmCadVenda f;
    mostra(f);
    mostraVenda(f, 5);
    size_t antes = interface->mensagens.size();
    f.findChild<QAction *>("mniContratoVenda")->trigger();
    f.findChild<QAction *>("Carn1")->trigger();
    EXPECT_EQ(mensagensDesde(antes), (QStringList{"Nenhuma fatura lançada para essa venda!",
                                                  "Não Existe Faturas Lançadas Para Essa Venda!"}));
    EXPECT_TRUE(interface->relatorios.empty());
    // Without its code, the exclusion request is not offered.
    EXPECT_FALSE(f.findChild<QAction *>("MenuItem2")->isEnabled());

    // Returns to the list before the next sale is looked up, so that opening the data page is a
    // real page change.
    f.PGC->setCurrentWidget(f.tbsLista);
    mostraVenda(f, 1);
    f.findChild<QAction *>("mniContratoVenda")->trigger();
    f.findChild<QAction *>("Carn1")->trigger();
    // One report for each action; the first recorded is the contract, whose pages must name the
    // sale.
    ASSERT_EQ(interface->relatorios.size(), 2u);
    EXPECT_TRUE(interface->relatorios.front().paginasListadas.contains("VENDA: 1"));
}

// A request to delete a sale is refused for a pending request or a paid invoice before the reason
// is asked for, and for a blank reason after it. Otherwise a pending row is written.
TEST_F(CadastroDeVenda, PedidoDeExclusaoRecusadoOuGravadoPendente)
{
    db::Connection &c = connection();
    const int venda = id("SELECT idVenda FROM slvVenda WHERE cdVenda = 5");
    const QString cadastrado =
        "Solicitação Cadastrada com Sucesso!\rNo Aguardo do Gerente Rudavozadoz para Deferir ou Indeferir!\r"
        "Caso não seja Aceita a Exclusão. O Motivo da Rejeição pode ser visto no menu 'Acompanhemento de "
        "Exclusão' no Botão Solicitação";
    // preparo is either SQL to run or the marker "paga", which is not SQL and is handled
    // separately because it takes two steps.
    const struct
    {
        const char *caso;
        const char *preparo;
        std::optional<QString> motivo; // nullopt: the box is cancelled; unused when refused before it
        QStringList mensagens;
        bool gravado;
    } casos[] = {
        {"pedido pendente",
         "INSERT INTO slvSolicitacao (idVenda, idUsuarioSolicita, dtSolicitacao, dsMotivo, idStatus) "
         "VALUES (:id, 1, '2025-03-01', 'ENGANO', 1)",
         QString("X"),
         {"Já Existe uma Solicitação Pendente Para a Venda Selecionada!"},
         false},
        {"fatura paga",
         "paga",
         QString("X"),
         {"Já Existe Faturas Pagas Para esta Venda. para solicitação de Exclusão, Deve se solicitar o "
          "Estorno da Fatura e fazer a solicitação de Exclusão!"},
         false},
        {"caixa cancelada", nullptr, std::nullopt, {}, false},
        {"motivo vazio", nullptr, QString("   "), {"O motivo da Solicitação é Obrigatória!"}, false},
        {"gravado", nullptr, QString("VENDA EM DUPLICIDADE"), {cadastrado}, true},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Each case starts from a sale without requests or invoices.
        c.execute("DELETE FROM slvSolicitacao WHERE idVenda = :id", {{"id", venda}});
        c.execute("DELETE FROM slvFaturaVenda WHERE idVenda = :id", {{"id", venda}});
        // Comparing with a QString compares the text and not the pointer. The branch must come
        // before the general one, which would send the marker to the database as a statement.
        if (caso.preparo == QString("paga")) {
            const int fatura = addSaleInvoice(c, venda, QDate(2025, 3, 1), "49.90");
            c.execute("UPDATE cntFatura SET dtPago = '2025-03-02', vlPago = 49.90 WHERE idFatura = :f",
                      {{"f", fatura}});
        } else if (caso.preparo) {
            c.execute(caso.preparo, {{"id", venda}});
        }
        // Counts how often the reason box opens, which is the way to tell a refusal before the box
        // from one after it.
        int caixas = 0;
        noDialogo["QDialog"] = [&](QDialog &d) {
            ++caixas;
            EXPECT_EQ(d.windowTitle(), "Incluir Solicitação de Exclusão");
            const auto rotulos = d.findChildren<QLabel *>();
            EXPECT_TRUE(!rotulos.isEmpty() && rotulos.front()->text() == "Digite o Motivo da Solicitação:");
            // An empty optional means the person cancels the box, which is different from
            // confirming a blank text: the first ends silently, the second brings a message.
            if (!caso.motivo) {
                clica(d, "btnCancelar");
            } else {
                digita(d.findChild<QLineEdit *>("edtValor"), *caso.motivo);
                clica(d, "btnOK");
            }
            return d.result();
        };
        local->Permissoes = {"10032"};
        TfrmCadVenda f;
        mostra(f);
        mostraVenda(f, 5);
        QAction *pedido = f.findChild<QAction *>("MenuItem2");
        ASSERT_TRUE(pedido->isEnabled());
        // The action carries its permission code in the Tag property; it is the same code granted
        // above.
        EXPECT_EQ(pedido->property("Tag").toInt(), 10032);
        const size_t antes = interface->mensagens.size();
        pedido->trigger();
        EXPECT_EQ(mensagensDesde(antes), caso.mensagens);
        // A cancelled box adds no message, so back() would then look at an older message or at an
        // empty list.
        if (!caso.mensagens.isEmpty()) {
            EXPECT_EQ(interface->mensagens.back().icone,
                      caso.gravado ? IconeMensagem::Informacao : IconeMensagem::Erro);
        }
        // A refusal before the box never opens it.
        EXPECT_EQ(caixas, caso.preparo ? 0 : 1);
        // Leaves out the request that the first case inserted itself, so the count covers just
        // what the form wrote.
        const db::Dataset gravados = c.query("SELECT idLocacao, idStatus, dtAtendida, dsMotivo, "
                                             "idUsuarioSolicita, dtSolicitacao FROM slvSolicitacao "
                                             "WHERE idVenda = :id AND dsMotivo <> 'ENGANO'",
                                             {{"id", venda}});
        ASSERT_EQ(gravados.rowCount(), caso.gravado ? 1 : 0);
        if (caso.gravado) {
            // The table also serves rentals, so a request from this form must have idLocacao
            // empty, along with the date on which it will be answered.
            EXPECT_TRUE(gravados.value(0, "idLocacao").isNull());
            EXPECT_EQ(gravados.value(0, "idStatus").toInt(), 1);
            EXPECT_TRUE(gravados.value(0, "dtAtendida").isNull());
            EXPECT_EQ(gravados.value(0, "dsMotivo").toString(), "VENDA EM DUPLICIDADE");
            EXPECT_EQ(gravados.value(0, "idUsuarioSolicita").toInt(), local->idUsuario);
            EXPECT_EQ(gravados.value(0, "dtSolicitacao").toDateTime(), fixedNow());
        }
    }
}

// The demo sale 4 has a pending request and sale 1 a refused one.
TEST_F(CadastroDeVenda, AcompanhamentoDoPedidoDeExclusaoDaVenda)
{
    db::Connection &c = connection();
    // The demo data gives sales 4 and 1 their requests; sale 5 is cleared to stand for the case
    // without one.
    c.execute("DELETE FROM slvSolicitacao WHERE idVenda = (SELECT idVenda FROM slvVenda WHERE cdVenda = 5)");
    // The starting values are the opposite of what is expected, so the checks at the end fail if
    // the window never opens.
    int chave = 0;
    bool locacao = true;
    QString resposta;
    noDialogo["TfrmExibeSolicitacao"] = [&](QDialog &d) {
        auto &exibe = static_cast<TfrmExibeSolicitacao &>(d);
        chave = exibe.id;
        locacao = exibe.Locacao;
        resposta = exibe.edtIndeferir->toPlainText();
        clica(d, "btnVoltar");
        return d.result();
    };
    local->Permissoes = {"10032"};
    TfrmCadVenda f;
    mostra(f);
    // Without a request, or with one still pending, the user gets a message. An answered request
    // opens the window with the reply, and so adds no message.
    const struct
    {
        int cdVenda;
        QStringList mensagens;
    } casos[] = {
        {5, {"Não Existe uma Solicitação Pendente Para a Venda Selecionada!"}},
        {4, {"Solicitação Ainda Pendente!"}},
        {1, {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.cdVenda);
        f.PGC->setCurrentWidget(f.tbsLista);
        mostraVenda(f, caso.cdVenda);
        QAction *acompanha = f.findChild<QAction *>("MenuItem3");
        ASSERT_TRUE(acompanha->isEnabled());
        const size_t antes = interface->mensagens.size();
        acompanha->trigger();
        EXPECT_EQ(mensagensDesde(antes), caso.mensagens);
    }
    // The window receives the key of the sale, not that of the request, and a flag that tells
    // sales from rentals.
    EXPECT_EQ(chave, id("SELECT idVenda FROM slvVenda WHERE cdVenda = 1"));
    EXPECT_FALSE(locacao);
    EXPECT_EQ(resposta, QString("O COLCHÃO FOI USADO, NÃO HÁ DEVOLUÇÃO."));
}

// The list mixes stored notes with one line made from the sale's own date and user, sorted by time
// with the newest first, and is read again after the note dialog closes.
TEST_F(CadastroDeVenda, HistoricoDeCobrancaComACadastroDaVendaMaisRecentePrimeiro)
{
    db::Connection &c = connection();
    const int venda = id("SELECT idVenda FROM slvVenda WHERE cdVenda = 5");
    const int admin = local->idUsuario;
    c.execute("DELETE FROM slvHistoricoCobranca WHERE idVenda = :id", {{"id", venda}});
    // Fixes the time and user of the sale, because the line "CADASTRO DE VENDA" is made from them.
    c.execute("UPDATE slvVenda SET dtVenda = '2025-03-02 09:15', idUsuarioVende = :u WHERE idVenda = :id",
              {{"u", admin}, {"id", venda}});
    const auto nota = [&](const char *quando, const char *textoDaNota) {
        c.execute("INSERT INTO slvHistoricoCobranca (dtHistoricoCobranca, dsHistoricoCobranca, idUsuario, "
                  "idVenda) VALUES (:dt, :t, :u, :v)",
                  {{"dt", quando}, {"t", textoDaNota}, {"u", admin}, {"v", venda}});
    };
    // Dated before the sale on purpose: it proves that the sale's line is sorted in by time and
    // not simply put at the end.
    nota("2025-03-01 10:00", "ANTES DA VENDA");
    nota("2025-03-05 16:40", "PROMETEU PAGAR");
    local->Permissoes = {"107051006"};
    TfrmCadVenda f;
    mostra(f);
    mostraVenda(f, 5);
    f.pgcDados->setCurrentWidget(f.tbsHistoricoCobranca);
    // Reads the tree again at each call, so the same function serves before and after a note is
    // added. The three columns are joined to keep a failure readable.
    const auto linhas = [&] {
        QStringList textos;
        for (int i = 0; i < f.lvHistoricoCobranca->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = f.lvHistoricoCobranca->topLevelItem(i);
            textos << QStringList{item->text(0), item->text(1), item->text(2)}.join("|");
        }
        return textos;
    };
    EXPECT_EQ(f.pgcDados->tabText(f.pgcDados->indexOf(f.tbsHistoricoCobranca)), "Histórico Cobrança");
    EXPECT_EQ(f.lvHistoricoCobranca->headerItem()->text(2), "Usuário");
    EXPECT_EQ(linhas(), (QStringList{"05/03/2025 16:40|PROMETEU PAGAR|admin",
                                     "02/03/2025 09:15|CADASTRO DE VENDA|admin",
                                     "01/03/2025 10:00|ANTES DA VENDA|admin"}));

    // Starts as true so that a dialog that never opened cannot pass for one opened for a sale.
    bool daLocacao = true;
    int chave = 0;
    noDialogo["TfrmCadHistoricoCobranca"] = [&](QDialog &d) {
        auto &dialogo = static_cast<TfrmCadHistoricoCobranca &>(d);
        chave = dialogo.idChaveRegistro;
        daLocacao = dialogo.flLocacao;
        dialogo.mmoDsHistorico->setPlainText("LIGOU E PAGA AMANHÃ");
        clica(d, "btnSalvar");
        return d.result();
    };
    ASSERT_TRUE(f.btnIncluirHistoricoCobranca->isEnabled());
    clica(f, "btnIncluirHistoricoCobranca");
    EXPECT_EQ(chave, venda);
    EXPECT_FALSE(daLocacao);
    ASSERT_EQ(linhas().size(), 4);
    // The new note takes the fixed date and time, which is later than the others and puts it on
    // top.
    EXPECT_EQ(linhas().front(), "14/03/2025 10:30|LIGOU E PAGA AMANHÃ|admin");
    saveSnapshot(f, "frmCadVenda_historicoCobranca");
    // Three stored rows against four lines in the list: the line for the sale itself is not stored
    // in this table.
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvHistoricoCobranca WHERE idVenda = :v AND idLocacao IS NULL",
                 {{"v", venda}}),
              3);

    // Closed without saving, the list is still read again.
    nota("2025-03-06 09:00", "OUTRA NOTA");
    // Cancels the dialog after a note was inserted from outside, so a fifth line can come only
    // from reading the list again.
    noDialogo["TfrmCadHistoricoCobranca"] = [](QDialog &) { return int(ModalResult::Cancel); };
    clica(f, "btnIncluirHistoricoCobranca");
    EXPECT_EQ(linhas().size(), 5);
}
