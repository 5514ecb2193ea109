/*
 * Runs the contract search dialog with real mouse and keyboard events against rows that the
 * fixture inserts before each test. A search goes through one helper that picks the key, the scope
 * and the text and presses Enter; the tests then read the grid's model, the messages recorded by
 * the interface double, the focused widget and the dialog's result. What the caller gets is
 * checked through the dialog's query, which must stay on the chosen row after closing. The last
 * test uses the demonstration contracts instead of the fixture's own.
 */
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "registers/ufrmLocalizaContrato.h"
#include "tests/support/Contracts.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTest>

using namespace testsupport;

namespace {

// The values are passed to cmbLocalizaPor as item indexes, so their order has to follow the items
// of that combo: Contrato is 0 and CPF is 3. A constant moved here would make the tests search by
// another key.
enum Chave { Contrato, Nome, NomeSocial, CPF, CNPJ, ContratoAntigo };

// Two contracts of the fixture: a natural-person holder with two dependants and a company with two; a
// third contract has no residence street and can never be found.
class LocalizaContrato : public DemoDataModule
{
protected:
    // Googletest builds a new fixture object for each test, so these rows are inserted before
    // every test body, including those that search for something else.
    LocalizaContrato()
    {
        db::Connection &c = connection();
        const int rua = addStreet(c, "RUA DAS ACÁCIAS", "PIRENÓPOLIS");
        const int filial = branchId(c, "FILIAL CENTRO");
        const int zelia = addNaturalPerson(c, "ZÉLIA MONTEIRO PRADO", "11111111111");
        // idCliente is what the ContratoAntigo key looks up: 4401 must lead to contract 90001, as
        // 4402 does to 90002.
        const int prado = addContract(c, {.cdContrato = 90001,
                                          .idPessoa = zelia,
                                          .idFilial = filial,
                                          .idLogradouroReside = rua,
                                          .idCliente = 4401,
                                          .nnEnderecoReside = "15",
                                          .dsComplementoReside = "QD. 2"});
        addDependant(c, prado, addNaturalPerson(c, "OTÁVIO PRADO", "22222222222"));
        // Shares the first name of the holder, so the prefix "zélia" gives one row for holders
        // alone and two with dependants.
        addDependant(c, prado, addNaturalPerson(c, "ZÉLIA PRADO NETA", "33333333333"));
        // The social name goes to a dependant and to nobody else, so a search by NomeSocial finds
        // a row with the dependants option and none without it.
        c.execute("UPDATE tbgPessoa SET dsNomeSocial = 'ZAYA PRADO' WHERE nmPessoa = 'OTÁVIO PRADO'");

        const int zeta = addCompany(c, "ZETA COMÉRCIO LTDA", "12345678000195");
        const int empresa = addContract(c, {.cdContrato = 90002,
                                            .idPessoa = zeta,
                                            .idFilial = filial,
                                            .idLogradouroReside = rua,
                                            .idCliente = 4402});
        // ÍRIS goes in before ABEL, yet the tests expect ABEL first: the grid has to sort by name,
        // with the accented Í between A and Z, and not follow the order of insertion.
        addDependant(c, empresa, addNaturalPerson(c, "ÍRIS DUARTE", "44444444444"));
        addDependant(c, empresa, addNaturalPerson(c, "ABEL DUARTE", "55555555555"));

        const int zoraide = addNaturalPerson(c, "ZORAIDE SEM RUA", "66666666666");
        // Has a billing street but no residence street. The person and the contract both exist, so
        // an empty result can come from nothing but the missing residence.
        addContract(c,
                    {.cdContrato = 90003, .idPessoa = zoraide, .idFilial = filial, .idLogradouroCobra = rua});
    }

    // Focus assertions need an active window, because QApplication::focusWidget() is null without
    // one. A failed ASSERT here leaves this helper but not the test that called it.
    void mostra(QWidget &janela)
    {
        janela.show();
        QApplication::setActiveWindow(&janela);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    }

    // The key comes before the text because choosing a key also changes the edit mask. The field
    // is cleared before typing, so the text of an earlier search on the same form can't mix with
    // the new one, and the final Enter starts the search.
    void pesquisa(TfrmLocalizaContrato &f, Chave chave, const QString &texto, bool comDependentes)
    {
        f.cmbLocalizaPor->setCurrentIndex(chave);
        QTest::mouseClick(comDependentes ? f.RdbAssociadosEDependentes : f.RdbSomenteAssociados,
                          Qt::LeftButton);
        f.edtLocaliza->setFocus();
        type(*f.edtLocaliza, "{ALL}{DEL}" + texto + "{ENTER}");
    }
};

// The rows of the grid as "Nome|Tipo|CPF da Pessoa|CPF do Titular".
QStringList linhas(const TfrmLocalizaContrato &f)
{
    // Reads the model rather than the painted cells, by fixed column numbers: 1, 2, 3 and 12 in
    // the order of headings that the column test below pins down. Moving a column in the grid
    // means changing both places.
    QStringList resultado;
    const QAbstractItemModel *modelo = f.dbg->model();
    for (int linha = 0; linha < modelo->rowCount(); ++linha)
        resultado << QStringList{modelo->index(linha, 1).data().toString(),
                                 modelo->index(linha, 2).data().toString(),
                                 modelo->index(linha, 3).data().toString(),
                                 // The holder's CPF or CNPJ: a CASE of char(11) and char(14) pads to 14.
                                 modelo->index(linha, 12).data().toString().trimmed()}
                         .join("|");
    return resultado;
}

} // namespace

TEST_F(LocalizaContrato, CadaChaveComOuSemDependentesListaAsPessoasDosContratosEncontrados)
{
    const QString zelia = "ZÉLIA MONTEIRO PRADO|Titular|11111111111|11111111111";
    const QString otavio = "OTÁVIO PRADO|Dependente|22222222222|11111111111";
    const QString neta = "ZÉLIA PRADO NETA|Dependente|33333333333|11111111111";
    // The third part is empty because a company has no CPF of its own; its CNPJ appears in the
    // last column, which repeats the holder's document on the rows of the dependants too.
    const QString zeta = "ZETA COMÉRCIO LTDA|Titular||12345678000195";
    const QString abel = "ABEL DUARTE|Dependente|55555555555|12345678000195";
    const QString iris = "ÍRIS DUARTE|Dependente|44444444444|12345678000195";
    const struct
    {
        Chave chave;
        QString texto;
        bool comDependentes;
        // In the order the grid must show them. An empty list also selects the checks for a search
        // that finds nothing.
        QStringList esperadas;
    } casos[] = {
        {CPF, "22222222222", false, {}}, // a dependant's CPF needs the dependants option
        {CPF, "22222222222", true, {otavio}},
        {CPF, "11111111111", false, {zelia}},
        {CNPJ, "12345678000195", false, {zeta}},
        {CNPJ, "12345678000195", true, {abel, iris, zeta}}, // the CNPJ is the holder's: all of the contract
        {Nome, "ZÉLIA", false, {zelia}},
        {Nome, "zélia", true, {zelia, neta}},
        {Nome, "PRADO", true, {}}, // a prefix: a surname alone finds nobody
        {NomeSocial, "ZAYA", false, {}},
        {NomeSocial, "ZAYA", true, {otavio}},
        {Contrato, "90001", false, {zelia}},
        {Contrato, "90001", true, {otavio, zelia, neta}},
        {Contrato, " 90002 ", true, {abel, iris, zeta}},
        {ContratoAntigo, "4402", false, {zeta}},
        {ContratoAntigo, "4401", true, {otavio, zelia, neta}},
        {Contrato, "90003", true, {}}, // no residence street: the inner join leaves it out
        {Nome, "ZORAIDE", false, {}},
    };
    // One form serves all cases, so each search must replace the rows of the one before. The first
    // hit is followed later by misses, which would fail if old rows stayed in the grid.
    TfrmLocalizaContrato f;
    mostra(f);
    for (const auto &caso : casos) {
        SCOPED_TRACE(QString("%1 '%2' dependentes=%3")
                         .arg(caso.chave)
                         .arg(caso.texto)
                         .arg(caso.comDependentes)
                         .toStdString());
        // Without this, the message of an earlier miss would still be there and a later successful
        // case would fail.
        interface->mensagens.clear();
        pesquisa(f, caso.chave, caso.texto, caso.comDependentes);
        EXPECT_EQ(linhas(f), caso.esperadas);
        // A miss tells the user, empties the field and keeps the focus there for another try; a
        // hit stays silent and moves the focus to the grid, where Enter can choose a row.
        if (caso.esperadas.isEmpty()) {
            EXPECT_EQ(interface->textos(), QStringList{"Nenhum Contrato foi localizado!"});
            EXPECT_EQ(interface->mensagens.front().icone, IconeMensagem::Informacao);
            // Trimmed, so that a masked field which reports blanks counts as empty as well.
            EXPECT_EQ(f.edtLocaliza->text().trimmed(), "");
            EXPECT_EQ(QApplication::focusWidget(), f.edtLocaliza);
        } else {
            EXPECT_TRUE(interface->mensagens.empty());
            EXPECT_EQ(QApplication::focusWidget(), f.dbg);
        }
    }
}

TEST_F(LocalizaContrato, AsColunasDaGradeSaoAsDoSistemaEFicamQuandoNadaEhEncontrado)
{
    TfrmLocalizaContrato f;
    mostra(f);
    pesquisa(f, Contrato, "90001", true);
    const QStringList titulos = {"Contrato", "Nome",   "Tipo",          "CPF da Pessoa", "Telefone",
                                 "Endereço", "Nº",     "Complemento",   "Bairro",        "Cidade",
                                 "Estado",   "Filial", "CPF do Titular"};
    QStringList vistos;
    for (int coluna = 0; coluna < f.dbg->model()->columnCount(); ++coluna)
        vistos << f.dbg->model()->headerData(coluna, Qt::Horizontal).toString();
    EXPECT_EQ(vistos, titulos);
    // "Contrato" is designed 50 wide; the column widens to show its heading whole.
    EXPECT_EQ(f.dbg->columnWidth(0), std::max(50, larguraDoTitulo(*f.dbg->horizontalHeader(), "Contrato")));
    // Compared with the plain width and no heading measurement, as 180 is expected to be kept as
    // it is.
    EXPECT_EQ(f.dbg->columnWidth(5), 180);
    const QAbstractItemModel *modelo = f.dbg->model();
    // Row 1 is the holder, since the order by name puts OTÁVIO PRADO before ZÉLIA MONTEIRO PRADO.
    // The address columns belong to the contract's residence.
    EXPECT_EQ(modelo->index(1, 0).data().toString(), "90001");
    EXPECT_EQ(modelo->index(1, 5).data().toString(), "RUA DAS ACÁCIAS");
    EXPECT_EQ(modelo->index(1, 6).data().toString(), "15");
    EXPECT_EQ(modelo->index(1, 7).data().toString(), "QD. 2");
    EXPECT_EQ(modelo->index(1, 9).data().toString(), "PIRENÓPOLIS");
    EXPECT_EQ(modelo->index(1, 10).data().toString(), "GO");
    EXPECT_EQ(modelo->index(1, 11).data().toString(), "FILIAL CENTRO");
    saveSnapshot(f, "frmLocalizaContrato");

    // The model pointer was taken before this second search, so the checks below also depend on
    // the grid keeping the same model object. A search without results must drop the rows but
    // leave all thirteen columns.
    pesquisa(f, Nome, "NINGUÉM", true);
    EXPECT_EQ(modelo->rowCount(), 0);
    EXPECT_EQ(modelo->columnCount(), titulos.size());
}

TEST_F(LocalizaContrato, OChamadorLeALinhaEscolhidaPorEnterOuDuploClique)
{
    for (const bool duploClique : {false, true}) {
        SCOPED_TRACE(duploClique ? "duplo clique" : "Enter");
        TfrmLocalizaContrato f;
        // The hook plays the user's part while the dialog is run: it shows the window, drives it
        // and returns the result that executaModal is then expected to give. It holds f by
        // reference and f is new on each pass, so it has to be set again each time.
        interface->aoExecutarModal = [&](QDialog &dialogo) {
            mostra(dialogo);
            pesquisa(f, CNPJ, "12345678000195", true);
            // The rows are ABEL, ÍRIS and ZETA, so index 1 is ÍRIS. Choosing a row other than the
            // first shows that the query follows the grid's selection.
            f.dbg->selecionaLinha(1);
            if (duploClique) {
                const QPoint celula = f.dbg->visualRect(f.dbg->model()->index(1, 1)).center();
                QTest::mouseClick(f.dbg->viewport(), Qt::LeftButton, {}, celula);
                QTest::mouseDClick(f.dbg->viewport(), Qt::LeftButton, {}, celula);
            } else {
                QTest::keyClick(f.dbg, Qt::Key_Return);
            }
            return dialogo.result();
        };
        ASSERT_EQ(local->Interface().executaModal(f), int(ModalResult::Ok));
        // The dialog has closed by now, and the query must still be open and on the chosen row,
        // because this is how callers read the choice.
        EXPECT_EQ(f.qry.field("nmPessoa").toString(), "ÍRIS DUARTE");
        EXPECT_EQ(f.qry.field("cdContrato").toInt(), 90002);
        // Despite its name, cdCPF carries the document of the holder: here the company's CNPJ,
        // although the chosen person is ÍRIS with CPF 44444444444.
        EXPECT_EQ(f.qry.field("cdCPF").toString(), "12345678000195");
        EXPECT_EQ(f.qry.field("TipoDePessoa").toString(), "Pes. Jurídica");
        EXPECT_EQ(f.qry.field("Titular").toString(), "ZETA COMÉRCIO LTDA");
        EXPECT_EQ(f.qry.field("idContrato").toInt(),
                  connection()
                      .query("SELECT idContrato FROM cntContrato WHERE cdContrato = 90002")
                      .value(0, 0)
                      .toInt());
        // The fixture adds no invoices, so the count must come back as 0.
        EXPECT_EQ(f.qry.field("QtdVencidas").toInt(), 0);
        EXPECT_FALSE(f.qry.field("dtNovaAdesao").isNull());
    }
}

TEST_F(LocalizaContrato, SemLinhasEnterEDuploCliqueNaoFecham_EscCancela)
{
    TfrmLocalizaContrato f;
    mostra(f);
    pesquisa(f, Nome, "NINGUÉM", false);
    // A search that finds nothing leaves the focus in the text field, so the grid has to be
    // focused by hand before the key is sent.
    f.dbg->setFocus();
    QTest::keyClick(f.dbg, Qt::Key_Return);
    QTest::mouseClick(f.dbg->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(f.dbg->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(f.isVisible());
    // A QDialog starts with result 0, so this shows that neither Enter nor the double click has
    // accepted or rejected it.
    EXPECT_EQ(f.result(), 0);

    QTest::keyClick(f.dbg, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), int(ModalResult::Cancel));
}

TEST_F(LocalizaContrato, TextoVazioOuQueNaoServeAChaveAvisaSemConsultar)
{
    const struct
    {
        Chave chave;
        QString texto;
        // The digits-only message ends with the caption of the key, so Contrato and ContratoAntigo
        // expect different texts.
        QString mensagem;
    } casos[] = {
        {Nome, "", "Digite a informação a ser pesquisada."},
        {Nome, "   ", "Digite a informação a ser pesquisada."},
        {CPF, "", "Digite a informação a ser pesquisada."},
        {Contrato, "9000l", "Digite somente números para localizar por Contrato."},
        {Contrato, "'; DROP TABLE cntContrato; --", "Digite somente números para localizar por Contrato."},
        {ContratoAntigo, "44-02", "Digite somente números para localizar por Contrato Antigo."},
    };
    TfrmLocalizaContrato f;
    mostra(f);
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        interface->mensagens.clear();
        pesquisa(f, caso.chave, caso.texto, true);
        EXPECT_EQ(interface->textos(), QStringList{caso.mensagem});
        EXPECT_EQ(interface->mensagens.front().icone, IconeMensagem::Erro);
        // The query was never opened on this form, so the text was refused before any SQL ran. As
        // the form is shared, this also covers the cases before it.
        EXPECT_FALSE(f.qry.isOpen());
        EXPECT_EQ(QApplication::focusWidget(), f.edtLocaliza);
        EXPECT_TRUE(f.isVisible());
    }
}

TEST_F(LocalizaContrato, AMascaraSegueAChaveEOTextoDoCpfEDoCnpjSaoSoDigitos)
{
    TfrmLocalizaContrato f;
    mostra(f);
    // The state a user meets on opening: first key, holders alone, no mask and the cursor in the
    // text field.
    EXPECT_EQ(f.cmbLocalizaPor->currentText(), "Contrato");
    EXPECT_TRUE(f.RdbSomenteAssociados->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), f.edtLocaliza);
    EXPECT_TRUE(f.FocalizaLista);
    EXPECT_EQ(f.edtLocaliza->EditMask(), "");

    f.cmbLocalizaPor->setCurrentIndex(CPF);
    // In this mask notation the part after the first semicolon says whether literals belong to the
    // value; 0 leaves them out. The field therefore shows 716.305.948-57 while text() gives
    // 71630594857, the bare digits the search compares. The last part is the character shown for a
    // blank.
    EXPECT_EQ(f.edtLocaliza->EditMask(), "!999.999.999-99;0;_");
    type(*f.edtLocaliza, "71630594857");
    EXPECT_EQ(f.edtLocaliza->EditText(), "716.305.948-57");
    EXPECT_EQ(f.edtLocaliza->text(), "71630594857");

    f.cmbLocalizaPor->setCurrentIndex(CNPJ);
    EXPECT_EQ(f.edtLocaliza->EditMask(), "!99.999.999/9999-99;0;_");
    f.cmbLocalizaPor->setCurrentIndex(Nome);
    EXPECT_EQ(f.edtLocaliza->EditMask(), "");
}

TEST_F(LocalizaContrato, OsContratosDeDemonstracaoSaoEncontrados)
{
    TfrmLocalizaContrato f;
    mostra(f);
    // Without dependants each contract gives the holder's row alone, hence one row per code.
    for (const QString codigo : {"10231", "10232", "10233", "10234", "10235"}) {
        pesquisa(f, Contrato, codigo, false);
        EXPECT_EQ(f.dbg->model()->rowCount(), 1) << codigo.toStdString();
    }
    // The query still holds the last search of the loop, 10235, so this line depends on that code
    // staying last.
    EXPECT_EQ(f.qry.field("Titular").toString(), "CONSTRUTORA HORIZONTE LTDA");
    pesquisa(f, Contrato, "10231", true);
    EXPECT_EQ(linhas(f), QStringList({"HELENA PEREIRA|Dependente|27504819379|71630594857",
                                      "JOSÉ CARLOS PEREIRA|Titular|71630594857|71630594857",
                                      "MARIA APARECIDA PEREIRA|Dependente|41827365080|71630594857",
                                      "PEDRO HENRIQUE PEREIRA|Dependente|60391584251|71630594857"}));
    // Eleven digits and three blanks make the fourteen characters of the wider type, which is why
    // linhas() trims this column.
    EXPECT_EQ(f.dbg->model()->index(0, 12).data().toString(), "71630594857   ");
    pesquisa(f, Contrato, "10233", false);
    EXPECT_EQ(f.qry.field("QtdVencidas").toInt(), 2); // two invoices overdue on the fixed date
    pesquisa(f, CNPJ, "27415638000140", true);
    EXPECT_EQ(f.dbg->model()->rowCount(), 3);
    EXPECT_EQ(f.qry.field("nmCidade").toString(),
              "ANÁPOLIS"); // a street of a district, without a neighbourhood
}
