/*
 * Checks two dialogs that fill a tree list from public fields set before they are shown: one picks
 * a person of a contract, the other lists the history of a rental or sale. The picker's tests
 * build contracts whose people sit on each side of its rules, choose one by key or button, and
 * compare the result, the message and the row of its query. The history tests insert dated entries
 * and compare the list with them. Shared helpers activate a window and turn a list into joined
 * strings, so one comparison covers content and order.
 */
#include "registers/ufrmHistorico.h"
#include "registers/ufrmLocalizaPessoaContrato.h"
#include "tests/support/Contracts.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/Snapshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// The windows are activated because the tests check the focus and send keys. ASSERT_TRUE returns
// from this function alone, so a test carries on after a failure here.
void mostra(QWidget &janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
}

// Takes the first `colunas` columns of each top-level item. An empty cell leaves nothing between
// two bars, so "||" marks a missing value; passing 1 compares the names alone.
QStringList itens(const QTreeWidget *lista, int colunas)
{
    QStringList linhas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QStringList textos;
        for (int coluna = 0; coluna < colunas; ++coluna)
            textos << lista->topLevelItem(i)->text(coluna);
        linhas << textos.join("|");
    }
    return linhas;
}

// A contract with a holder and dependants of every case the picker tells apart, ages by the server's
// computation on the fixed date: FLOOR(days / 365.25).
class PessoasDoContrato : public DemoDataModule
{
protected:
    // Birth dates are counted back from the fixed date and not from the real clock, so the ages
    // don't change as time passes. The expected lists hold the resulting dates as literal text and
    // have to be adapted if the fixed date moves.
    PessoasDoContrato()
    {
        db::Connection &c = connection();
        const QDate hoje = fixedNow().date();
        ruaCobranca = addStreet(c, "RUA DA COBRANÇA", "CALDAS NOVAS");
        ruaDependente = addStreet(c, "RUA DO DEPENDENTE", "ITUMBIARA");
        const int filial = branchId(c, "FILIAL CENTRO");
        const int titular =
            addNaturalPerson(c, "TITULAR ADULTO", "10000000001", hoje.addYears(-40), {}, "111");
        // The same street serves as residence and as billing address, but the number 99 is given
        // for billing alone. That number is what later tells the two addresses apart.
        contrato = addContract(c, {.cdContrato = 91001,
                                   .idPessoa = titular,
                                   .idFilial = filial,
                                   .idLogradouroReside = ruaCobranca,
                                   .idLogradouroCobra = ruaCobranca,
                                   .nnEnderecoCobra = "99",
                                   .dsComplementoCobra = "FUNDOS"});
        // Has a street and a number of its own, so the picker must not hand out the contract's
        // address for this person.
        addDependant(c, contrato, addNaturalPerson(c, "DEZ ANOS", "10000000002", hoje.addYears(-10)),
                     ruaDependente, "7");
        // The two sides of the age limit: 18 × 365.25 is 6574.5 days, so 6574 days give 17.99,
        // floored to 17, and the 6575 of the next person give 18.001, floored to 18.
        addDependant(c, contrato, addNaturalPerson(c, "DEZESSETE ANOS", "10000000003", hoje.addDays(-6574)));
        addDependant(c, contrato, addNaturalPerson(c, "DEZOITO ANOS", "10000000004", hoje.addDays(-6575)));
        // Without a birth date the list shows age 0, yet the person must still be accepted as
        // applicant.
        addDependant(c, contrato, addNaturalPerson(c, "SEM NASCIMENTO", "10000000005"));
        addDependant(c, contrato,
                     addNaturalPerson(c, "FALECIDO", "10000000006", QDate(1940, 5, 2), QDate(2024, 11, 3)));

        // A holder who has died is left out of the list, while a dependant who has died, as in the
        // first contract, is listed and refused on choosing.
        const int falecido = addNaturalPerson(c, "TITULAR FALECIDO", "20000000001", {}, QDate(2023, 1, 9));
        contratoFalecido = addContract(c, {.cdContrato = 91002,
                                           .idPessoa = falecido,
                                           .idFilial = filial,
                                           .idLogradouroReside = ruaCobranca});
        addDependant(c, contratoFalecido, addNaturalPerson(c, "VIÚVA", "20000000002", QDate(1950, 1, 1)));

        const int empresa = addCompany(c, "EMPRESA HOLDER LTDA", "12345678000195");
        contratoEmpresa = addContract(c, {.cdContrato = 91003,
                                          .idPessoa = empresa,
                                          .idFilial = filial,
                                          .idLogradouroReside = ruaCobranca});
        addDependant(c, contratoEmpresa,
                     addNaturalPerson(c, "FUNCIONÁRIO", "30000000001", QDate(1990, 3, 1)));
    }

    // Filled by the constructor, since the ids come from the database. The tests compare against
    // them instead of fixed numbers.
    int ruaCobranca = 0, ruaDependente = 0;
    int contrato = 0, contratoFalecido = 0, contratoEmpresa = 0;
};

// Matches the whole name in the first column and insists on one hit. A failed ASSERT returns from
// here without choosing anybody, and the calling test then goes on with whatever was selected.
void escolhe(TfrmLocalizaPessoaContrato &f, const QString &nome)
{
    const auto achados = f.LSV->findItems(nome, Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1) << nome.toStdString();
    f.LSV->setCurrentItem(achados.front());
}

} // namespace

TEST_F(PessoasDoContrato, ListaOTitularVivoPessoaFisicaETodosOsDependentes)
{
    TfrmLocalizaPessoaContrato f;
    // Set before the window is shown: the list must already hold this contract's people once the
    // window is active.
    f.Contrato = contrato;
    f.lblPravel->setText("91001");
    mostra(f);
    // The parts are name, birth date, CPF, the holder's 111, date of death and age. The rows are
    // expected by name and not in the order the people were added.
    EXPECT_EQ(
        itens(f.LSV, 6),
        QStringList({"DEZ ANOS|14/03/2015|10000000002|||10", "DEZESSETE ANOS|15/03/2007|10000000003|||17",
                     "DEZOITO ANOS|14/03/2007|10000000004|||18",
                     "FALECIDO|02/05/1940|10000000006||03/11/2024|84", "SEM NASCIMENTO||10000000005|||0",
                     "TITULAR ADULTO|14/03/1985|10000000001|111||40"}));
    // The age is kept in the item though its column is hidden, so the text can still be read
    // above.
    EXPECT_TRUE(f.LSV->isColumnHidden(5));
    EXPECT_EQ(f.LSV->headerItem()->text(0), "Nome");
    // Focus on the list selects the first person.
    EXPECT_EQ(f.LSV->selectedItems().value(0), f.LSV->topLevelItem(0));
    saveSnapshot(f, "frmLocalizaPessoaContrato");

    const struct
    {
        int contrato;
        QStringList nomes;
    } outros[] = {
        {contratoFalecido, {"VIÚVA"}},      // a deceased holder is not listed
        {contratoEmpresa, {"FUNCIONÁRIO"}}, // nor a company, which has no natural-person record
    };
    for (const auto &caso : outros) {
        // A new dialog for each contract, so no row of the first one can be left in the list.
        TfrmLocalizaPessoaContrato outro;
        outro.Contrato = caso.contrato;
        mostra(outro);
        EXPECT_EQ(itens(outro.LSV, 1), caso.nomes);
    }
}

TEST_F(PessoasDoContrato, AceitaOuRecusaCadaPessoaComoSolicitanteOuUsuario)
{
    const QString menor = "O Solicitante não pode ter menos de 18 anos!";
    const QString falecida = "A Pessoa Escolhida é Falecida.";
    // The age limit applies to an applicant alone: DEZ ANOS passes as user and fails as applicant.
    // Death refuses the person in both roles. SEM NASCIMENTO shows age 0 and is accepted all the
    // same, so the limit can't be decided by the displayed age alone.
    const struct
    {
        QString nome;
        bool solicitante;
        QString recusa; // empty: accepted
    } casos[] = {
        {"DEZ ANOS", false, ""},      {"DEZ ANOS", true, menor},    {"DEZESSETE ANOS", true, menor},
        {"DEZOITO ANOS", true, ""},   {"SEM NASCIMENTO", true, ""}, {"FALECIDO", false, falecida},
        {"FALECIDO", true, falecida}, {"TITULAR ADULTO", true, ""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(QString("%1 solicitante=%2").arg(caso.nome).arg(caso.solicitante).toStdString());
        interface->mensagens.clear();
        TfrmLocalizaPessoaContrato f;
        f.Contrato = contrato;
        f.Solicitante = caso.solicitante;
        // Sends Enter on the list while the dialog is being run. After a refusal the dialog
        // doesn't close, so the value returned here is the initial 0.
        interface->aoExecutarModal = [&](QDialog &dialogo) {
            mostra(dialogo);
            escolhe(f, caso.nome);
            QTest::keyClick(f.LSV, Qt::Key_Return);
            return dialogo.result();
        };
        const int resultado = local->Interface().executaModal(f);
        if (caso.recusa.isEmpty()) {
            EXPECT_EQ(resultado, int(ModalResult::Ok));
            EXPECT_TRUE(interface->mensagens.empty());
            EXPECT_EQ(f.qry.field("nmPessoa").toString(), caso.nome);
            // The caller can take the id from the field or from the query's row; both must name
            // the same person.
            EXPECT_EQ(f.idPessoa, f.qry.field("idPessoa").toInt());
        } else {
            EXPECT_EQ(resultado, 0);
            // A refusal keeps the dialog open and puts the focus back on the list, so the user can
            // choose someone else.
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(interface->textos(), QStringList{caso.recusa});
            EXPECT_EQ(interface->mensagens.front().icone, IconeMensagem::Erro);
            EXPECT_EQ(QApplication::focusWidget(), f.LSV);
        }
    }
}

TEST_F(PessoasDoContrato, OTitularTrazOEnderecoDeCobrancaEODependenteOSeu)
{
    // The street is passed as a pointer to the fixture's field. Both tuples deduce to the same
    // type, which the braced list needs for the loop to compile.
    for (const auto &[nome, rua, numero] :
         {std::tuple{"TITULAR ADULTO", &ruaCobranca, "99"}, std::tuple{"DEZ ANOS", &ruaDependente, "7"}}) {
        TfrmLocalizaPessoaContrato f;
        f.Contrato = contrato;
        mostra(f);
        escolhe(f, nome);
        // Uses the OK button, where the test above uses Enter. No modal run is involved, so the
        // result is read straight from the dialog.
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        ASSERT_EQ(f.result(), int(ModalResult::Ok));
        // The holder must bring the billing number 99, which the residence address lacks, and the
        // dependant must bring number 7 of the other street.
        EXPECT_EQ(f.qry.field("idLogradouro").toInt(), *rua);
        EXPECT_EQ(f.qry.field("nnLogradouro").toString(), numero);
    }
}

TEST_F(PessoasDoContrato, SemPessoaSelecionadaOkAvisaEEnterNadaFaz_EscECancelarCancelam)
{
    TfrmLocalizaPessoaContrato f;
    f.Contrato = contrato;
    mostra(f);
    // Gaining the focus has already selected the first person, so that selection has to be removed
    // to reach this case. Enter is then ignored without a word, while OK explains what is needed.
    f.LSV->clearSelection();
    QTest::keyClick(f.LSV, Qt::Key_Return);
    EXPECT_TRUE(interface->mensagens.empty());
    EXPECT_TRUE(f.isVisible());
    QTest::mouseClick(f.btnOk, Qt::LeftButton);
    EXPECT_EQ(interface->textos(), QStringList{"Você deve selecionar uma pessoa antes de clicar em OK."});
    EXPECT_TRUE(f.isVisible());

    QTest::keyClick(f.LSV, Qt::Key_Escape);
    EXPECT_EQ(f.result(), int(ModalResult::Cancel));
    // Wipes the Cancel left by Esc, so the value checked after reopening can come from nothing but
    // the button.
    f.setResult(0);
    mostra(f);
    QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    EXPECT_EQ(f.result(), int(ModalResult::Cancel));
}

namespace {

// Inserts history entries that belong to a rental or to a sale; the tests pass a default value for
// the one that doesn't apply. The login is turned into a user id here, and the dialog has to turn
// it back into the login it shows.
class Historico : public DemoDataModule
{
protected:
    void linha(const QString &quando, const QString &texto, const QString &login, db::Value locacao,
               db::Value venda)
    {
        connection().execute(
            "INSERT INTO slvHistorico (dtHistorico, dsHistorico, idUsuario, idLocacao, idVenda) "
            "VALUES (:quando, :texto, :usuario, :locacao, :venda)",
            {{"quando", quando},
             {"texto", texto},
             {"usuario", userId(connection(), login)},
             {"locacao", locacao},
             {"venda", venda}});
    }
};

} // namespace

TEST_F(Historico, ListaAsLinhasDaLocacaoOuDaVendaDaMaisNovaParaAMaisAntiga)
{
    // The trailing blanks must be gone from the list. The entries are also inserted out of date
    // order, so newest first can't result from the order of insertion in either direction.
    linha("2025-03-01 08:05:00", "FATURAS LANÇADAS   ", "admin", 9001, {});
    linha("2025-03-02 17:45:00", "IMPRESSÃO DE CARNÊ", "rafael.barbosa", 9001, {});
    linha("2025-02-27 10:00:00", "IMPRESSÃO DE CONTRATO", "admin", 9001, {});
    linha("2025-03-03 09:00:00", "OUTRA LOCAÇÃO", "admin", 9002, {});
    // Sale 9001 has the same number as the rental above, so a dialog that ignored idTipo would mix
    // their entries.
    linha("2025-03-04 09:00:00", "LINHA DA VENDA", "admin", {}, 9001);

    const struct
    {
        // 0 reads the key as a rental and 1 as a sale.
        int idTipo;
        int idChave;
        QStringList linhas;
    } casos[] = {
        {0,
         9001,
         {"02/03/2025 17:45|IMPRESSÃO DE CARNÊ|rafael.barbosa", "01/03/2025 08:05|FATURAS LANÇADAS|admin",
          "27/02/2025 10:00|IMPRESSÃO DE CONTRATO|admin"}},
        {1, 9001, {"04/03/2025 09:00|LINHA DA VENDA|admin"}},
        {0, 9003, {}},
    };
    for (const auto &caso : casos) {
        TfrmHistorico f;
        f.idTipo = caso.idTipo;
        f.idChave = caso.idChave;
        f.Panel1->setText("Locação Nº 9001");
        mostra(f);
        EXPECT_EQ(itens(f.lvHistoricoCobranca, 3), caso.linhas);
        // With no rows both sides of the comparison below would be null and it would pass without
        // proving anything.
        if (!caso.linhas.isEmpty()) {
            f.lvHistoricoCobranca->setFocus();
            EXPECT_EQ(f.lvHistoricoCobranca->selectedItems().value(0),
                      f.lvHistoricoCobranca->topLevelItem(0));
            // The snapshot has one fixed name, so the sale's case is kept from saving over the
            // rental's.
            if (caso.idTipo == 0)
                saveSnapshot(f, "frmHistorico");
        }
        QTest::keyClick(f.lvHistoricoCobranca, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    }
}
