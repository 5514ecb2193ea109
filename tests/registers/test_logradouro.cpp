/*
 * Exercises the street register and the pickers it opens for neighbourhood, city, state, region
 * and district, checking the form, the messages and the stored rows. Controls are found by object
 * name, so renaming one in a form breaks these tests. A nested dialog is answered by a handler
 * stored in noDialogo under the class name, which must be registered before the click that opens
 * the dialog. Keys travel back from picker to caller through the shared Coringa, which the tests
 * read after a save.
 */
#include "registers/ufrmCadBairro.h"
#include "registers/ufrmCadCidade.h"
#include "registers/ufrmCadDistrito.h"
#include "registers/ufrmCadEstado.h"
#include "registers/ufrmCadLogradouro.h"
#include "registers/ufrmCadRegiao.h"
#include "registers/ufrmLogradourosSemelhantes.h"
#include "tests/registers/CadastroDeEnderecos.h"
#include "tests/support/Snapshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

const QString kCEPIncorreto =
    "CEP incorreto!\r\rQuando um CEP inválido é usado para gerar boleto, vai dar ERRO!\r\r"
    "Então, para evitar erros futuros, informe o CEP corretamente!";

struct Logradouro : CadastroDeEnderecos
{
    // Prepares the answer for a picker that a later click will open: choose the row, press OK and
    // return the result. The strings are captured by value because the handler runs after this
    // function has returned. The cast is unchecked, so the class named must derive from
    // TfrmCad_SP.
    void escolheNaLista(const char *classe, const QString &campo, const QString &texto)
    {
        noDialogo[classe] = [campo, texto](QDialog &d) {
            auto &registro = static_cast<TfrmCad_SP &>(d);
            selecionaNaLista(registro, campo, texto);
            clica(registro, "btnOK");
            return d.result();
        };
    }
    // Gives the id of the street and not a number of rows; the tests take a value above 0 as proof
    // that the street was saved.
    int idLogradouro(const QString &nome)
    {
        return contagem("SELECT idLogradouro FROM tbgLogradouro WHERE nmLogradouro = :n", {{"n", nome}});
    }
};

} // namespace

TEST_F(Logradouro, RegraDoCEP)
{
    // A postcode is either complete or left blank. Eight digits are stored with the hyphen, and a
    // blank field is stored as the empty template of five spaces, hyphen and three spaces. Three
    // digits or all zeros are refused.
    struct Caso
    {
        QString digitado;
        bool aceito;
        QString gravado;
    };
    // Gives each case a street name of its own, so the lookups below can't find the row of an
    // earlier case.
    int n = 0;
    for (const Caso &caso : {Caso{"12345678", true, "12345-678"}, Caso{"", true, "     -   "},
                             Caso{"00000000", false, ""}, Caso{"123", false, ""}}) {
        interface->mensagens.clear();
        TfrmCadLogradouro f;
        f.show();
        clica(f, "tbtInclui");
        const QString nome = QString("RUA CEP %1").arg(n++);
        digita(controle<QLineEdit>(f, "edtNmLogradouro"), nome);
        auto *cep = controle<TMaskEdit>(f, "edtCdCEP");
        digita(cep, caso.digitado);
        clica(f, "tbtGrava");
        // The name is the one field filled besides the postcode: outside the contract registration
        // a street is accepted without neighbourhood or city.
        EXPECT_EQ(interface->textos(), caso.aceito ? QStringList() : QStringList{kCEPIncorreto})
            << nome.toStdString();
        EXPECT_EQ(idLogradouro(nome) > 0, caso.aceito) << nome.toStdString();
        if (caso.aceito) {
            EXPECT_EQ(
                valor("SELECT cdCEP FROM tbgLogradouro WHERE nmLogradouro = :n", {{"n", nome}}).toString(),
                caso.gravado);
        } else {
            // A refusal resets the field to the empty template and leaves the form inserting, so
            // the user can type again without losing the rest.
            EXPECT_EQ(cep->text(), "     -   ");
            EXPECT_EQ(f.GetOp(), TOperacao::i);
        }
    }
}

TEST_F(Logradouro, CEPPelaMetadeERecusadoAoSairDoCampo)
{
    TfrmCadLogradouro f;
    f.show();
    // Leaving a field raises its focus events in an active window, and the check under test
    // depends on them.
    QApplication::setActiveWindow(&f);
    clica(f, "tbtInclui");
    auto *cep = controle<TMaskEdit>(f, "edtCdCEP");
    digita(cep, "7421");
    controle<QLineEdit>(f, "edtNmLogradouro")->setFocus();
    // One message and no more: emptying the field during the refusal must not set off a second
    // warning.
    EXPECT_EQ(interface->textos(), QStringList{kCEPIncorreto});
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
    // The same empty field seen two ways: text() gives spaces for the blanks and EditText() gives
    // the underscores on screen, both with the hyphen.
    EXPECT_EQ(cep->text(), "     -   ");
    EXPECT_EQ(cep->EditText(), "_____-___");
}

TEST_F(Logradouro, PesquisasEUmLogradouroSoDeDistrito)
{
    TfrmCadLogradouro f;
    f.show();
    // Left joins: the district's street is listed, without city or state.
    EXPECT_EQ(colunaDaLista(f, "Nome do Logradouro"),
              QStringList({"RUA PRINCIPAL", "RUA BARÃO DO RIO BRANCO", "AVENIDA GOIÁS", "RUA C-149",
                           "RUA T-30", "AVENIDA REPÚBLICA DO LÍBANO"}));
    saveSnapshot(f, "frmCadLogradouro-lista");
    selecionaNaLista(f, "Nome do Logradouro", "RUA PRINCIPAL");
    // The data tab must show the row selected in the list; the test returns to the list tab before
    // it searches.
    f.PGC->setCurrentWidget(f.tbsDados);
    EXPECT_EQ(controle<QLineEdit>(f, "edtDistrito")->text(), "SOUZÂNIA");
    EXPECT_EQ(controle<QLineEdit>(f, "edtNmCidade")->text(), "");
    EXPECT_EQ(controle<QLineEdit>(f, "edtSgEstado")->text(), "");
    EXPECT_EQ(controle<TMaskEdit>(f, "edtCdCEP")->text(), "75144-000");
    f.PGC->setCurrentWidget(f.tbsLista);

    auto *por = controle<QComboBox>(f, "cmbLocalizaPor");
    struct Caso
    {
        int item;
        QString texto;
        QStringList nomes;
    };
    // Each item matches in its own way. "rio" is found inside a street name, but neighbourhood and
    // city match from the start: "setor" finds SETOR BUENO and "bueno" doesn't, and "polis"
    // doesn't find ANÁPOLIS. The postcode has to be complete, so 74255 finds nothing.
    for (const Caso &caso :
         {Caso{0, "rio", {"RUA BARÃO DO RIO BRANCO"}},
          Caso{1, "setor", {"RUA T-30", "AVENIDA REPÚBLICA DO LÍBANO"}}, Caso{1, "bueno", {}},
          Caso{2, "goi", {"RUA C-149", "RUA T-30", "AVENIDA REPÚBLICA DO LÍBANO"}}, Caso{2, "polis", {}},
          Caso{3, "74255140", {"RUA C-149"}}, Caso{3, "74255", {}}}) {
        por->setCurrentIndex(caso.item);
        // setCurrentIndex() doesn't emit activated(), which Qt sends for a user's choice, so the
        // signal is raised by hand to make the form react.
        emit por->activated(caso.item);
        // The 1 in the mask keeps the literals in the value, so 74255140 is searched as 74255-140,
        // the form in which postcodes are stored.
        EXPECT_EQ(f.EdtTextoLocaliza->EditMask(), caso.item == 3 ? "99999\\-999;1;_" : "");
        digita(f.EdtTextoLocaliza, caso.texto);
        clica(f, "BtnLocaliza");
        EXPECT_EQ(colunaDaLista(f, "Nome do Logradouro"), caso.nomes) << caso.texto.toStdString();
    }
}

TEST_F(Logradouro, NoCadastroDoContratoOsCamposDoEnderecoSaoObrigatorios)
{
    local->Permissoes << "102014010";
    TfrmCadLogradouro f;
    // The state in which the contract registration opens this form: Altera = false has to block
    // changes while inserting stays possible, and isCadastroContrato makes name, neighbourhood or
    // district, and city obligatory.
    f.Secundaria = true;
    f.Altera = false;
    f.isCadastroContrato = true;
    f.setModal(true);
    f.show();
    clica(f, "tbtAltera");
    EXPECT_EQ(interface->textos(), QStringList{"Não é permitido alterar!"});
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Informacao);
    // The refused change must leave the form browsing, or the insertion that follows would start
    // from the wrong state.
    EXPECT_EQ(f.GetOp(), TOperacao::b);

    clica(f, "tbtInclui");
    auto *nome = controle<QLineEdit>(f, "edtNmLogradouro");
    const QStringList esperadas = {"O Nome do Logradouro é Obrigatório", "O Bairro Ou Distrito é Obrigatório",
                                   "A Cidade é Obrigatória"};
    // Each pass supplies what the one before complained about, so the next rule in the fixed order
    // is reached: first nothing is filled, then the name, then a district.
    for (int passo = 0; passo < 3; ++passo) {
        if (passo == 1)
            digita(nome, "RUA DAS PALMEIRAS");
        if (passo == 2) {
            escolheNaLista("TfrmCadDistrito", "Distrito", "SOUZÂNIA");
            clica(f, "btnDistrito"); // a district gives no city
        }
        interface->mensagens.clear();
        clica(f, "tbtGrava");
        EXPECT_EQ(interface->textos(), QStringList{esperadas[passo]});
        // The focus goes to the name after each refusal, even when another field is the one that
        // lacks a value.
        EXPECT_EQ(f.focusWidget(), nome);
    }
    // A neighbourhood brings its city along, which meets the last rule. The district chosen
    // earlier must survive this, as the stored row shows below.
    escolheNaLista("TfrmCadBairro", "Bairro", "CENTRO");
    clica(f, "BtnBairro");
    EXPECT_EQ(controle<QLineEdit>(f, "edtNmCidade")->text(), "ANÁPOLIS");
    interface->mensagens.clear();
    clica(f, "tbtGrava");
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join("|").toStdString();
    const int id = idLogradouro("RUA DAS PALMEIRAS");
    // Saving closes the form with Ok and leaves the new key in Coringa for the caller.
    EXPECT_EQ(local->Coringa.toInt(), id);
    EXPECT_EQ(f.result(), int(ModalResult::Ok));
    EXPECT_TRUE(
        valor("SELECT flHomologado FROM tbgLogradouro WHERE idLogradouro = :id", {{"id", id}}).toBool());
    EXPECT_EQ(valor("SELECT nmDistrito FROM vwEndereco WHERE idLogradouro = :id", {{"id", id}}).toString(),
              "SOUZÂNIA");
    EXPECT_EQ(valor("SELECT cdCEP FROM tbgLogradouro WHERE idLogradouro = :id", {{"id", id}}).toString(),
              "     -   ");
}

TEST_F(Logradouro, RuaDigitadaAcheOMesmoNomeDepoisDeRPonto)
{
    const int bueno = contagem("SELECT idBairro FROM tbgBairro WHERE nmBairro = 'SETOR BUENO'");
    // Differs from the typed names in the abbreviation, the accent and the case, and is in the
    // same neighbourhood that the form will choose. The form has to offer it as similar in spite
    // of all three.
    dm->ADOConnection1.execute("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro, flHomologado) "
                               "VALUES ('R. DAS FLÔRES', '74230-010', :b, 1)",
                               {{"b", bueno}});
    struct Caso
    {
        const char *nome;
        bool esc;
    };
    // The order matters: the first case takes the listed street and saves nothing, so the second
    // still finds one row. The other way round, the street saved after Esc would already be in the
    // table.
    for (const Caso &caso : {Caso{"Rua Das Flores 2", false}, Caso{"Rua das Flores", true}}) {
        TfrmCadLogradouro f;
        f.show();
        clica(f, "tbtInclui");
        escolheNaLista("TfrmCadBairro", "Bairro", "SETOR BUENO");
        clica(f, "BtnBairro");
        digita(controle<QLineEdit>(f, "edtNmLogradouro"), caso.nome);
        QStringList listados;
        // The handler captures by reference, which works because the click on tbtGrava below runs
        // it while listados and caso still exist.
        noDialogo["TfrmLogradourosSemelhantes"] = [&](QDialog &d) {
            auto *lista = controle<QTreeWidget>(d, "lsvLogradouros");
            for (int i = 0; i < lista->topLevelItemCount(); ++i)
                listados << lista->topLevelItem(i)->text(0) + " / " + lista->topLevelItem(i)->text(1);
            if (caso.esc) {
                QTest::keyClick(&d, Qt::Key_Escape);
            } else {
                lista->setCurrentItem(lista->topLevelItem(0));
                clica(d, "btnOK");
            }
            return d.result();
        };
        clica(f, "tbtGrava");
        EXPECT_EQ(listados, QStringList{"R. DAS FLÔRES / SETOR BUENO"}) << caso.nome;
        // Esc keeps the typed street; taking the listed one saves nothing.
        EXPECT_EQ(idLogradouro(caso.nome) > 0, caso.esc) << caso.nome;
        if (!caso.esc) {
            // Taking the listed street moves the form to that existing record instead of inserting
            // the typed one.
            EXPECT_EQ(f.ChaveID, idLogradouro("R. DAS FLÔRES"));
        }
    }
}

TEST_F(Logradouro, CadeiaDeSeletoresDevolveAsChavesPorCoringa)
{
    // From a rental's street picker the user creates the whole chain: region, state, city,
    // neighbourhood and street, each saved in its picker and handed back to the one below.
    noDialogo["TfrmCadRegiao"] = [](QDialog &d) {
        clica(d, "tbtInclui");
        digita(controle<QLineEdit>(d, "edtNmRegiao"), "PLATINA");
        clica(d, "tbtGrava");
        return d.result();
    };
    // The click on btnRegiao opens the region picker inside this handler. By the next line that
    // picker has saved and closed, so the new region must already be shown.
    noDialogo["TfrmCadEstado"] = [](QDialog &d) {
        clica(d, "tbtInclui");
        clica(d, "btnRegiao");
        EXPECT_EQ(controle<QComboBox>(d, "cmbRegiao")->currentText(), "PLATINA");
        digita(controle<QLineEdit>(d, "EdtSgEstado"), "PT");
        digita(controle<QLineEdit>(d, "EdtNmEstado"), "PLATINO");
        clica(d, "tbtGrava");
        return d.result();
    };
    noDialogo["TfrmCadCidade"] = [](QDialog &d) {
        clica(d, "tbtInclui");
        clica(d, "btnEstado");
        EXPECT_EQ(controle<QLineEdit>(d, "edtSgEstado")->text(), "PT");
        digita(controle<QLineEdit>(d, "EdtNmCidade"), "PRATA");
        clica(d, "tbtGrava");
        return d.result();
    };
    noDialogo["TfrmCadBairro"] = [](QDialog &d) {
        clica(d, "tbtInclui");
        clica(d, "BtnCidade");
        EXPECT_EQ(controle<QLineEdit>(d, "edtNmCidade")->text(), "PRATA");
        digita(controle<QLineEdit>(d, "EdtNmBairro"), "CENTRO");
        clica(d, "tbtGrava");
        return d.result();
    };
    std::unique_ptr<TfrmCadLogradouro> f;
    noDialogo["TfrmCadLogradouro"] = [&](QDialog &d) {
        clica(d, "tbtInclui");
        clica(d, "BtnBairro");
        EXPECT_EQ(controle<QLineEdit>(d, "edtNmBairro")->text(), "CENTRO");
        // The state was created two levels further down, so this shows that choosing the
        // neighbourhood fills in the whole chain above it.
        EXPECT_EQ(controle<QLineEdit>(d, "edtNmEstado")->text(), "PLATINO");
        digita(controle<QLineEdit>(d, "edtNmLogradouro"), "RUA UM");
        digita(controle<TMaskEdit>(d, "edtCdCEP"), "99000100");
        saveSnapshot(d, "frmCadLogradouro-dados");
        clica(d, "tbtGrava");
        return d.result();
    };
    // Opens the street picker, whose handler opens the next, down to the region. The saves
    // therefore happen from the inside out: region, state, city, neighbourhood and at last the
    // street.
    EXPECT_EQ(local->CriaFormSP(f, true, false, 25, 0), int(ModalResult::Ok));
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join("|").toStdString();
    // Coringa was overwritten by each picker in turn and must now hold the street's key. The view
    // joins the whole chain, so one row proves that each link was stored.
    const db::Dataset endereco =
        dm->ADOConnection1.query("SELECT nmLogradouro, cdCEP, nmBairro, nmCidade, sgEstado, nmRegiao FROM "
                                 "vwEndereco WHERE idLogradouro = :id",
                                 {{"id", local->Coringa.toInt()}});
    ASSERT_EQ(endereco.rowCount(), 1);
    QStringList campos;
    for (int c = 0; c < endereco.columnCount(); ++c)
        campos << endereco.value(0, c).toString();
    EXPECT_EQ(campos, QStringList({"RUA UM", "99000-100", "CENTRO", "PRATA", "PT", "PLATINA"}));
}

TEST_F(Logradouro, AlterarTravaOBairroEMantemAHomologacao)
{
    TfrmCadLogradouro f; // the user does not homologate
    f.show();
    selecionaNaLista(f, "Nome do Logradouro", "RUA T-30");
    clica(f, "tbtAltera");
    auto *aviso = controle<QLabel>(f, "lblAviso");
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->text(), "(Ao alterar o logradouro não é permitido mudar de bairro)");
    // Neighbourhood and district are treated differently: a change to an existing street locks the
    // first and leaves the second open.
    EXPECT_FALSE(controle<QPushButton>(f, "BtnBairro")->isEnabled());
    EXPECT_TRUE(controle<QPushButton>(f, "btnDistrito")->isEnabled());
    digita(controle<QLineEdit>(f, "edtNmLogradouro"), "Rua T-30"); // case only: no name check
    clica(f, "tbtGrava");
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join("|").toStdString();
    EXPECT_FALSE(aviso->isVisible());
    // The condition might match either spelling, depending on the database's collation, so the
    // stored name is compared again below, where case counts.
    const db::Dataset linha = dm->ADOConnection1.query(
        "SELECT nmLogradouro, flHomologado, cdCEP, nmBairro FROM vwEndereco WHERE nmLogradouro = 'Rua T-30'");
    ASSERT_EQ(linha.rowCount(), 1);
    EXPECT_EQ(linha.value(0, "nmLogradouro").toString(), "Rua T-30");
    // The street was already approved, and a change by a user without that right must not take the
    // approval away. Postcode and neighbourhood, which weren't touched, must come through the save
    // unchanged.
    EXPECT_TRUE(linha.value(0, "flHomologado").toBool());
    EXPECT_EQ(linha.value(0, "cdCEP").toString(), "74215-060");
    EXPECT_EQ(linha.value(0, "nmBairro").toString(), "SETOR BUENO");
}
