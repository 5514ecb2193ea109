/*
 * Drives the reservation form against the demo database the way a clerk does, then reads the
 * tables back to see what was written. The fixture signs in the administrator, answers the dialogs
 * the form opens from a script, and collects the messages shown, so a test slices out the ones its
 * own action caused. The tests go through including, altering, deleting, cancelling and looking
 * items up, then through turning a reservation into a rental or a sale. Several of them change a
 * row by SQL while a form is open, standing for another desk, to reach the refusals that come from
 * the database rather than from the form. Forms that open other forms are hosted in a local MDI
 * area, whose pointer has to be cleared before the test ends.
 */
#include "controls/IntegerEdt.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "operations/ufrmCadLocacao.h"
#include "operations/ufrmCadReserva.h"
#include "registers/ufrmCadLogradouro.h"
#include "tests/operations/RoteirosDoBalcao.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Locacoes.h"
#include "tests/support/Snapshot.h"
#include "tests/support/Typing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace testsupport;

namespace {

// The reservation register on the demo data, used by the administrator at FILIAL CENTRO on the fixed date.
class CadastroDeReserva : public DemoDataModule
{
protected:
    // Ids are looked up by name or login rather than written as numbers, so the tests depend on
    // the demo names and not on the order the rows were inserted. The session in local has to be
    // complete before a test builds its form.
    CadastroDeReserva()
    {
        db::Connection &c = connection();
        filial = branchId(c, "FILIAL CENTRO");
        admin = userId(c, "admin");
        rafael = userId(c, "rafael.barbosa");
        local->idUsuario = admin;
        local->nmLogin = "admin";
        local->idFilialUsuario = filial;
        local->dtServidor = fixedNow();
        // Code 1004 is the one the cancel action depends on; the cancel test narrows this list to
        // 1001 and expects that action disabled.
        local->Permissoes = {"1001", "1002", "1004"};
        rua = id("SELECT idLogradouro FROM tbgLogradouro WHERE nmLogradouro = 'AVENIDA GOIÁS'");
        // The script is handed over here while still empty. The entry below and those the tests
        // add just before a click come later, so noDialogo has to stay alive and be changed in
        // place.
        roteirizaDialogos(*interface, noDialogo);
        // Stands in for a person choosing a street: the chosen id goes back to the caller through
        // local->Coringa, and Ok tells it that a choice was made. Without the id the form would
        // have no street to save.
        noDialogo["TfrmCadLogradouro"] = [this](QDialog &) {
            local->Coringa = QString::number(rua);
            return int(ModalResult::Ok);
        };
    }

    // Gives the first column of the first row as a number, or 0 when there is no row. A name
    // missing from the demo data therefore shows up as id 0 in a later check rather than as an
    // error here. It serves for counts and for next numbers as well as ids.
    int id(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = connection().query(sql, parametros);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    // Reads the first cell without checking for a row, so it is meant for queries that are sure to
    // find one.
    QString valor(const QString &sql, const db::Params &parametros = {})
    {
        return connection().query(sql, parametros).value(0, 0).toString();
    }

    // Waits for the window to be active because typed keys and QApplication::focusWidget() depend
    // on it. A failed ASSERT leaves just this helper, not the calling test, which goes on with its
    // next line.
    void mostra(QWidget &f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // Messages pile up for the whole test, so the caller notes mensagens.size() before acting and
    // passes it here. With 5 messages before and 2 caused by the action, indexes 5 and 6 come
    // back. An action that says nothing gives an empty list.
    QStringList mensagensDesde(size_t inicio)
    {
        QStringList textos;
        for (size_t i = inicio; i < interface->mensagens.size(); ++i)
            textos << interface->mensagens[i].texto;
        return textos;
    }

    // An include filled as a person does: contract 10231, Maria as requester, the street picked in the
    // street register, a phone, and the free wheelchair SOL-0001.
    void preencheReservaValida(TfrmCadReserva &f)
    {
        // The include has to start first: outside it, Enter in the item code field looks nothing
        // up. Each picker's answer is scripted before the click that opens that picker.
        clica(f, "tbtInclui");
        escolheContratoNoLocalizador(noDialogo, "10231");
        clica(f, "btnContrato");
        f.pgcDados->setCurrentWidget(f.tbsSolicitante);
        escolhePessoaNoSeletor(noDialogo, "MARIA APARECIDA PEREIRA");
        clica(f, "btnSolicitante");
        clica(f, "BtnLogradouroReside");
        digita(f.EdtNn, "12");
        f.pgcDados->setCurrentWidget(f.tbsPrincipal);
        f.edtCdTombamento->setFocus();
        // Enter is what sets off the lookup; the text alone would leave the reservation without
        // its item.
        type(*f.edtCdTombamento, "SOL-0001{ENTER}");
        // The pickers may have taken the activation. The form gets it back here so that callers
        // can check which field has the focus after a refused save.
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // Shows a reservation in browse, found by its number.
    void mostraReserva(TfrmCadReserva &f, int cdReserva)
    {
        // Index 0 searches by reservation number; the cancel test uses index 1 to search by
        // contract. The list must hold just this one row before the data tab is opened, otherwise
        // the test would act on another reservation.
        f.PGC->setCurrentWidget(f.tbsLista);
        f.cmbLocalizaPor->setCurrentIndex(0);
        digita(f.EdtTextoLocaliza, QString::number(cdReserva));
        clica(f, "BtnLocaliza");
        ASSERT_EQ(colunaDaLista(f, "cdReserva"), QStringList{QString::number(cdReserva)});
        f.PGC->setCurrentWidget(f.tbsDados);
    }

    // A reservation of SOL-0004 on contract 10235 by the user; gives its number.
    int novaReserva(const QString &status, int usuario, int meses = 1)
    {
        // The next free number is taken before the insert, so it can be both written and returned.
        const int cd = id("SELECT MAX(cdReserva) + 1 FROM slvReserva");
        // Requester and street are copied from the contract, and the item comes from the view, so
        // no internal ids are needed. If the contract or the item were missing, the SELECT would
        // give no row and nothing would be inserted. The date, 1 March, differs from the fixed 14
        // March, which lets a test tell the day of the reservation from today. Type 0 is a rental;
        // the sale test changes it to 1.
        connection().execute(
            "INSERT INTO slvReserva (cdReserva, dtReserva, idItemLocal, idContrato, idPessoaReserva, "
            "idLogradouro, "
            "dsTelefone, idUsuarioReserva, cdStatus, cpfSolicitante, rgSolicitante, idTipoReserva, "
            "qtdMesesLocacao) "
            "SELECT :cd, '2025-03-01', I.idItemLocal, C.idContrato, C.idPessoa, C.idLogradouroReside, "
            "'3222-0000', "
            ":u, :s, '52819306489', '998877', 0, :m FROM cntContrato C, vwItemLocal I "
            "WHERE C.cdContrato = 10235 AND I.cdTombamento = 'SOL-0004'",
            {{"cd", cd}, {"u", usuario}, {"s", status}, {"m", meses}});
        return cd;
    }

    // Answers for the dialogs, by form name. Tests overwrite an entry to change what the next
    // picker returns.
    RoteiroDeDialogos noDialogo;
    // Resolved once by the constructor, and used both to fill the session and as expected values.
    int filial = 0, admin = 0, rafael = 0, rua = 0;
};

} // namespace

// Follows one include from the blank form to the stored row. The defaults are checked on a first
// include that is then cancelled; a second one is filled in and saved.
TEST_F(CadastroDeReserva, UmaPessoaIncluiComOsSeletoresEGrava)
{
    TfrmCadReserva f;
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Cadastro de Reserva");
    EXPECT_EQ(f.pgcDados->tabText(0), "Dados da Reserva");
    EXPECT_EQ(f.pgcDados->tabText(1), "Dados do Solicitante");
    // Counted before the include so that a lookup made with no item chosen would show up as an
    // extra message.
    const size_t antes = interface->mensagens.size();
    clica(f, "tbtInclui");
    EXPECT_EQ(mensagensDesde(antes), QStringList()) << "no item is looked up before one is chosen";
    EXPECT_EQ(f.edtDtReserva->text(), "14/03/2025");
    EXPECT_FALSE(f.edtDtReserva->isEnabled());
    EXPECT_FALSE(f.edtAviso->isEnabled());
    EXPECT_EQ(f.edtStatus->text(), "ABERTA");
    EXPECT_EQ(f.edtPeriodoLocacao->Valor(), 1);
    EXPECT_EQ(f.cbbTipo->currentText(), "Locação");
    EXPECT_EQ(f.cmbCidade->itemText(0), "-- Selecione uma Cidade -");
    EXPECT_EQ(f.cmbEstado->itemText(0), "-UF");
    // Leaves the first include, because preencheReservaValida starts one of its own.
    clica(f, "tbtCancela");

    preencheReservaValida(f);
    EXPECT_EQ(f.edtNome->text(), "JOSÉ CARLOS PEREIRA");
    EXPECT_EQ(f.edtNmItem->text(), "CADEIRA DE RODAS / ALMOXARIFADO - FILIAL CENTRO");
    EXPECT_EQ(f.edtSolicitante->text(), "MARIA APARECIDA PEREIRA");
    EXPECT_EQ(f.EdtCPFSolicitante->text(), "41827365080");
    EXPECT_FALSE(f.EdtFonesSolicitante->text().isEmpty());
    EXPECT_EQ(f.cmbLogradouro->currentText(), "AVENIDA GOIÁS");
    // Each dependent combo starts with its prompt also when its parent is chosen.
    EXPECT_EQ(f.cmbCidade->itemText(0), "-- Selecione uma Cidade -");
    EXPECT_EQ(f.cmbLogradouro->itemText(0), "-- Selecione um Logradouro -");
    // Text set from code is cut as well: of 120 characters, 100 stay. The short note that replaces
    // it is the one expected in the table.
    f.edtOBs->setPlainText(QString(120, 'X'));
    EXPECT_EQ(f.edtOBs->toPlainText().size(), 100);
    f.edtOBs->setPlainText("LIGAR ANTES");
    f.pgcDados->setCurrentWidget(f.tbsSolicitante);
    saveSnapshot(f, "frmCadReserva_solicitante");
    f.pgcDados->setCurrentWidget(f.tbsPrincipal);
    saveSnapshot(f, "frmCadReserva_dados");

    // Read before saving; afterwards the new row would itself be the maximum and the expected
    // number would be one too high.
    const int proxima = id("SELECT MAX(cdReserva) + 1 FROM slvReserva");
    clica(f, "tbtGrava");
    // When the save is refused, the failure prints the messages collected so far, which say which
    // check stopped it. ASSERT is used because the rest reads a row that would not exist.
    ASSERT_EQ(f.GetOp(), TOperacao::b) << interface->textos().join("\n").toStdString();
    EXPECT_EQ(f.edtCdReserva->text(), QString::number(proxima));
    // Style 103 makes the server format the date as dd/mm/yyyy, so it compares directly with what
    // the form shows.
    const db::Dataset gravada = connection().query("SELECT R.*, CONVERT(VARCHAR(10), R.dtReserva, 103) AS "
                                                   "Data FROM slvReserva R WHERE R.cdReserva = :cd",
                                                   {{"cd", proxima}});
    ASSERT_EQ(gravada.rowCount(), 1);
    EXPECT_EQ(gravada.value(0, "cdStatus").toString(), "ABERTA");
    EXPECT_EQ(gravada.value(0, "Data").toString(), "14/03/2025");
    EXPECT_EQ(gravada.value(0, "idUsuarioReserva").toInt(), admin);
    EXPECT_EQ(gravada.value(0, "idLogradouro").toInt(), rua);
    EXPECT_EQ(gravada.value(0, "cpfSolicitante").toString(), "41827365080");
    EXPECT_EQ(gravada.value(0, "nnEndereco").toString(), "12");
    EXPECT_EQ(gravada.value(0, "dsObservacao").toString(), "LIGAR ANTES");
    // Two fields left blank are stored differently: the complement as an empty text, the notice
    // date as NULL.
    EXPECT_FALSE(gravada.value(0, "dsComplemento").isNull()) << "an empty text stays empty";
    EXPECT_TRUE(gravada.value(0, "dtAvisada").isNull());
    EXPECT_EQ(gravada.value(0, "qtItem").toInt(), 1);
    EXPECT_EQ(gravada.value(0, "qtdMesesLocacao").toInt(), 1);
    EXPECT_EQ(gravada.value(0, "idTipoReserva").toInt(), 0);
    EXPECT_EQ(gravada.value(0, "idFilial").toInt(), filial);
}

// Each case starts from a form that would save and spoils one thing, so the message that appears
// belongs to that check alone. The refusal must also open the right tab, keep the entry under way
// and write no row.
TEST_F(CadastroDeReserva, CadaVerificacaoDaGravacaoRecusaComSuaMensagemAbaEFoco)
{
    const struct
    {
        const char *regra;
        // Spoils the filled form just before saving. Most cases set the form's fields directly, to
        // reach states the pickers would not leave behind.
        std::function<void(TfrmCadReserva &)> quebra;
        QString mensagem;
        bool abaSolicitante;
        // Object name of the field expected to have the focus, or null where no particular field
        // is expected.
        const char *foco;
    } casos[] = {
        {"1", [](TfrmCadReserva &f) { f.idItemLocal = 0; }, "ERRO: É obrigatório o Item da Reserva.", false,
         "edtNmItem"},
        {"2", [](TfrmCadReserva &f) { f.edtPeriodoLocacao->setValor(0); },
         "ERRO: É obrigatório o Período da Locação.", false, "edtPeriodoLocacao"},
        {"3", [](TfrmCadReserva &f) { f.idContrato = 0; }, "O Nº do Contrato é obrigatório!", false,
         "edtContrato"},
        {"4",
         [this](TfrmCadReserva &f) {
             // A real contract, so the check for a missing one passes and the refusal comes from
             // the reservation it already has.
             f.idContrato = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10234");
         },
         "O Nº do Contrato Já Existe uma 'RESERVA' Cadastrada.!", false, "edtContrato"},
        {"5", [](TfrmCadReserva &f) { f.edtDtReserva->setText("31/02/2025"); },
         "A data de Reserva digitada é inválida!", false, nullptr},
        {"6", [](TfrmCadReserva &f) { f.idSolicitante = 0; }, "O Solicitante da Reserva é obrigatório!", true,
         "edtSolicitante"},
        {"7", [](TfrmCadReserva &f) { f.idLogradouro = 0; }, "O Endereço do Solicitante é obrigatório!", true,
         "cmbEstado"},
        {"8", [](TfrmCadReserva &f) { f.EdtFonesSolicitante->setText("  "); },
         "Informa pelo Menos um telefone do Solicitante para Contato!", true, "EdtFonesSolicitante"},
    };
    // One count serves for all cases, since a refused save must leave the table as it was.
    const int reservas = id("SELECT COUNT(*) FROM slvReserva");
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.regra);
        // A new form for each case keeps a spoiled value or an open include from reaching the next
        // one.
        TfrmCadReserva f;
        mostra(f);
        preencheReservaValida(f);
        caso.quebra(f);
        const size_t antes = interface->mensagens.size();
        clica(f, "tbtGrava");
        ASSERT_EQ(mensagensDesde(antes), QStringList{caso.mensagem});
        EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
        EXPECT_EQ(f.pgcDados->currentWidget(), caso.abaSolicitante ? f.tbsSolicitante : f.tbsPrincipal);
        // The reservation date cannot take the focus: it is never enabled.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // Null just in the date case, where some widget must have the focus but its name is left
        // open.
        if (caso.foco) {
            EXPECT_EQ(QApplication::focusWidget()->objectName(), caso.foco);
        }
        EXPECT_EQ(f.GetOp(), TOperacao::i);
        EXPECT_EQ(id("SELECT COUNT(*) FROM slvReserva"), reservas);
    }
}

// Reservation 3 is cancelled and reservation 4 is open, so the same button is first refused and
// then accepted. The notice date is stored without changing the status, which is why the
// reservation can be altered again in the last part.
TEST_F(CadastroDeReserva, AlteraSoAAbertaEGravaOAvisoMesmoComElaMesmaAberta)
{
    TfrmCadReserva f;
    mostra(f);
    mostraReserva(f, 3);
    size_t antes = interface->mensagens.size();
    clica(f, "tbtAltera");
    EXPECT_EQ(mensagensDesde(antes),
              QStringList{"Não é Possivel Alterar uma Reserva Após o Status Não Está Mais como ABERTA!"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Informacao);
    EXPECT_EQ(f.GetOp(), TOperacao::b);

    mostraReserva(f, 4);
    EXPECT_EQ(f.edtStatus->text(), "ABERTA");
    EXPECT_EQ(f.edtSolicitante->text(), "CARLA FERREIRA SANTOS");
    EXPECT_EQ(f.edtContrato->text(), "10232");
    clica(f, "tbtAltera");
    ASSERT_EQ(f.GetOp(), TOperacao::u);
    EXPECT_TRUE(f.edtAviso->isEnabled());
    EXPECT_FALSE(f.cbbTipo->isEnabled());
    // Contract and type are settled at the include and cannot be changed in an alteration.
    EXPECT_FALSE(f.btnContrato->isVisible());
    f.edtAviso->setText("20/03/2025");
    clica(f, "tbtGrava");
    ASSERT_EQ(f.GetOp(), TOperacao::b) << interface->textos().join("\n").toStdString();
    EXPECT_EQ(valor("SELECT CONVERT(VARCHAR(10), dtAvisada, 103) FROM slvReserva WHERE cdReserva = 4"),
              "20/03/2025");
    // The last user who altered it becomes its author.
    EXPECT_EQ(id("SELECT idUsuarioReserva FROM slvReserva WHERE cdReserva = 4"), admin);

    // Cancelled at another desk while altered here: the procedure refuses.
    clica(f, "tbtAltera");
    // Changed after the form had accepted the alteration, so the form's own status check is
    // already past and the refusal has to come on saving.
    connection().execute("UPDATE slvReserva SET cdStatus = 'CANCELADA' WHERE cdReserva = 4");
    f.edtAviso->setText("21/03/2025");
    antes = interface->mensagens.size();
    clica(f, "tbtGrava");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Tentativa de Alterar falhou!"});
    // Still the 20th and not the 21st: the refused save left the earlier notice date in place.
    EXPECT_EQ(valor("SELECT CONVERT(VARCHAR(10), dtAvisada, 103) FROM slvReserva WHERE cdReserva = 4"),
              "20/03/2025");
}

// The same user deletes in every case; what varies is who made the reservation, its status and the
// user's group. Being the author or being in one of the groups 14, 75 or 73 is enough, but a
// concluded reservation is refused even when both hold. A cancelled one can still be deleted.
TEST_F(CadastroDeReserva, ExcluiSoOAutorOuOsGerentesEnquantoNaoConcluida)
{
    const QString somenteAutor =
        "Somente O solicitante da Reserva Pode Excluir a mesma ou o Gerente Rudavozadoz! ";
    const QString concluida = "Não é Possivel Excluir uma Reserva Após está como CONCLUÍDA!";
    const QString pergunta = "Deseja realmente excluir este cadastro?";
    const struct
    {
        const char *caso;
        const char *status;
        // True when the deleting user made the reservation, false when the administrator did.
        bool doProprio;
        int grupo; // 0: none of the managers' groups
        // The one message expected: the question when the deletion is allowed, otherwise the
        // refusal. A deletion that succeeds adds no message of its own.
        QString mensagem;
        bool excluida;
    } casos[] = {
        {"autor", "ABERTA", true, 0, pergunta, true},
        {"grupo 14", "ABERTA", false, 14, pergunta, true},
        {"grupo 75", "ABERTA", false, 75, pergunta, true},
        {"grupo 73", "ABERTA", false, 73, pergunta, true},
        {"outro usuário", "ABERTA", false, 0, somenteAutor, false},
        {"concluída", "CONCLUÍDA", true, 14, concluida, false},
        {"cancelada", "CANCELADA", true, 0, pergunta, true},
    };
    // Rafael, in none of the managers' groups, deletes.
    local->idUsuario = rafael;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Each case needs its own row, as most of them delete it.
        const int cd = novaReserva(caso.status, caso.doProprio ? rafael : admin);
        // Inserted before the form is built and removed at the end of the round; a group left
        // behind would let a later case pass for the wrong reason.
        if (caso.grupo != 0)
            connection().execute("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:u, :g)",
                                 {{"u", rafael}, {"g", caso.grupo}});
        TfrmCadReserva f;
        mostra(f);
        mostraReserva(f, cd);
        const size_t antes = interface->mensagens.size();
        // Queued before the click because the question is asked during it. The queue is cleared
        // afterwards, so an answer that a refusal did not use cannot confirm a later question.
        interface->respostas.push_back(ModalResult::Yes);
        clica(f, "tbtExclui");
        interface->respostas.clear();
        EXPECT_EQ(mensagensDesde(antes), QStringList{caso.mensagem});
        EXPECT_EQ(id("SELECT COUNT(*) FROM slvReserva WHERE cdReserva = :cd", {{"cd", cd}}),
                  caso.excluida ? 0 : 1);
        connection().execute("DELETE FROM segUsuarioGrupo WHERE idPessoa = :u", {{"u", rafael}});
    }
    // Each case leaves one message, so the last is the question for the cancelled reservation and
    // the one before it is the refusal for the concluded one.
    EXPECT_EQ(interface->mensagens[interface->mensagens.size() - 2].icone, IconeMensagem::Erro);

    // The procedure refuses a concluded or missing reservation.
    for (const char *sql :
         {"SELECT idReserva FROM slvReserva WHERE cdStatus = 'CONCLUÍDA'", "SELECT 999999"}) {
        SCOPED_TRACE(sql);
        // Calls the procedure directly, past the form's checks. The output parameter is selected
        // in the same batch so that it comes back as an ordinary row. The concluded case above
        // leaves its reservation in the table, so the first query has one to find; 999999 stands
        // for an id with no row.
        const db::Dataset r = connection().query(
            "DECLARE @r INT; EXEC dbo.SPDslvReserva @idReserva = :id, @Retorno = @r OUTPUT; SELECT @r AS r",
            {{"id", id(sql)}});
        EXPECT_EQ(r.value(0, "r").toInt(), -1);
    }
}

// The cancel works on the row chosen in the list, whose status may be out of date. The steps cover
// a status read correctly as open, one read as cancelled, and one that changed after it was read.
TEST_F(CadastroDeReserva, CancelaSoAAbertaEBuscaDeNovo)
{
    const int cd = novaReserva("ABERTA", admin);
    TfrmCadReserva f;
    mostra(f);
    // Index 1 searches by contract number. Contract 10235 must have just the new reservation, so
    // that the list has one row to act on.
    f.cmbLocalizaPor->setCurrentIndex(1);
    digita(f.EdtTextoLocaliza, "10235");
    clica(f, "BtnLocaliza");
    ASSERT_EQ(colunaDaLista(f, "cdReserva"), QStringList{QString::number(cd)});
    size_t antes = interface->mensagens.size();
    f.CancelarReserva1->trigger();
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Reserva CANCELADA com Sucesso"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Informacao);
    EXPECT_EQ(colunaDaLista(f, "cdStatus"), QStringList{"CANCELADA"}) << "the list is searched again";

    // Relies on the new search above: the list now says CANCELADA, so the form refuses with a
    // message that names that status.
    antes = interface->mensagens.size();
    f.CancelarReserva1->trigger();
    EXPECT_EQ(mensagensDesde(antes),
              QStringList{"Não é Possível CANCELAR esta Reserva.\rA mesme Já se Encontra com "
                          "Status de CANCELADA"});

    // Concluded at another desk after the list was read: the procedure answers 0.
    connection().execute("UPDATE slvReserva SET cdStatus = 'ABERTA' WHERE cdReserva = :cd", {{"cd", cd}});
    // Reads the row while it is open; the update that follows makes the table differ from the
    // list.
    clica(f, "BtnLocaliza");
    connection().execute("UPDATE slvReserva SET cdStatus = 'CONCLUÍDA' WHERE cdReserva = :cd", {{"cd", cd}});
    antes = interface->mensagens.size();
    f.CancelarReserva1->trigger();
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Ocorreu um ERRO ao cancelar a reserva!"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    // The failed cancel must not overwrite the status set by the other desk.
    EXPECT_EQ(valor("SELECT cdStatus FROM slvReserva WHERE cdReserva = :cd", {{"cd", cd}}), "CONCLUÍDA");

    // Without code 1004 the cancel is not offered.
    local->Permissoes = {"1001"};
    // The first form was built while code 1004 was held, so a second one is built after the
    // change.
    TfrmCadReserva semCodigo;
    mostra(semCodigo);
    EXPECT_FALSE(semCodigo.CancelarReserva1->isEnabled());
    EXPECT_TRUE(semCodigo.TransformarReserva1->isEnabled());
}

// An unknown code and an item out of stock give different messages, and neither leaves an item
// chosen.
TEST_F(CadastroDeReserva, TombamentoSoComEstoqueENaInclusao)
{
    TfrmCadReserva f;
    mostra(f);
    clica(f, "tbtInclui");
    const struct
    {
        const char *tombamento;
        QString mensagem;
    } casos[] = {
        {"SOL-9999", "O item não foi localizado. Verifique se digitou o código de tombamento corretamente"},
        {"SOL-0002", "O item não possui estoque disponível. Talvez esteja locado."},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tombamento);
        f.edtCdTombamento->setFocus();
        const size_t antes = interface->mensagens.size();
        // The text of the previous case is still in the field; without clearing it the second code
        // would be typed onto the first.
        type(*f.edtCdTombamento, QString("{ALL}{DEL}") + caso.tombamento + "{ENTER}");
        EXPECT_EQ(mensagensDesde(antes), QStringList{caso.mensagem});
        EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
        // Zero is how the form says that no item is chosen, and saving checks for it.
        EXPECT_EQ(f.idItemLocal, 0);
    }
    // Outside an include Enter looks nothing up.
    clica(f, "tbtCancela");
    f.edtCdTombamento->setFocus();
    const size_t antes = interface->mensagens.size();
    type(*f.edtCdTombamento, "{ALL}{DEL}SOL-0001{ENTER}");
    EXPECT_EQ(mensagensDesde(antes), QStringList());
}

// Turning a reservation into a rental opens a new rental form with the reservation's data and
// closes the reservation. It must not reuse a rental form that is already open, since that would
// destroy the entry in it.
TEST_F(CadastroDeReserva, TransformarAbreUmaLocacaoNovaPreenchidaComOsMesesDaReserva)
{
    // Local to the test, so its windows go with it, including the rental form that is left open.
    // local->AreaMDI has to be cleared before the area is gone.
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    local->AreaMDI = &area;
    // An entry under way in an open rental register stays as it is.
    auto *aberta = new TfrmCadLocacao;
    aberta->setAttribute(Qt::WA_DeleteOnClose);
    area.addSubWindow(aberta)->show();
    clica(*aberta, "tbtInclui");
    aberta->EdtNn->setText("777");

    const struct
    {
        int meses;
        // The choice expected for the months. 1, 2 and 3 are kept, while 5 and 0 fall back to 1.
        QString escolhido;
    } casos[] = {{1, "1"}, {2, "2"}, {3, "3"}, {5, "1"}, {0, "1"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.meses);
        const int cd = novaReserva("ABERTA", admin, caso.meses);
        auto *f = new TfrmCadReserva;
        f->setAttribute(Qt::WA_DeleteOnClose);
        area.addSubWindow(f)->show();
        mostraReserva(*f, cd);
        // Counted with the reservation already open. In the first round that is the open rental
        // plus the reservation, 2 windows; afterwards it is the open rental plus the new one,
        // again 2.
        const int janelas = int(area.subWindowList().size());
        f->TransformarReserva1->trigger();
        // A form deleted on close waits for a deferred delete, which no event loop is running here
        // to carry out. Without this call the closed reservation could still be counted.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(area.subWindowList().size(), janelas)
            << "one rental register opened, the reservation closed";
        // The list is in creation order, so the window opened last is at the end.
        auto *nova = qobject_cast<TfrmCadLocacao *>(area.subWindowList().back()->widget());
        ASSERT_NE(nova, nullptr);
        EXPECT_NE(nova, aberta);
        EXPECT_EQ(nova->GetOp(), TOperacao::i);
        EXPECT_EQ(nova->cbbMesesLocacao->currentText(), caso.escolhido);
        EXPECT_EQ(nova->edtContrato->text(), "10235");
        EXPECT_EQ(nova->edtNmItem->text(), "ANDADOR / ALMOXARIFADO - FILIAL JARDIM AMÉRICA");
        EXPECT_EQ(nova->EdtFonesSolicitante->text(), "3222-0000");
        EXPECT_EQ(nova->edtRgSolicitante->text(), "998877");
        // The due date follows the months chosen in the form, not those stored. With 3 months it
        // is 14/06/2025; a reservation of 5 months falls back to 1 and gives 14/04/2025.
        EXPECT_EQ(nova->edtDtPrevisao->text(),
                  QDate(2025, 3, 14).addMonths(caso.escolhido.toInt()).toString("dd/MM/yyyy"));
        // The link to the reservation travels with the form, so that saving the rental can
        // conclude it.
        EXPECT_EQ(nova->idReserva,
                  id("SELECT idReserva FROM slvReserva WHERE cdReserva = :cd", {{"cd", cd}}));
        nova->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The rental was closed unsaved, so its reservation is still open. Cancelling it leaves
        // the contract without an open one before the next round adds another.
        connection().execute("UPDATE slvReserva SET cdStatus = 'CANCELADA' WHERE cdReserva = :cd",
                             {{"cd", cd}});
    }
    EXPECT_EQ(aberta->EdtNn->text(), "777");
    EXPECT_EQ(aberta->GetOp(), TOperacao::i);

    // Only an open reservation turns into a rental.
    TfrmCadReserva f;
    mostra(f);
    mostraReserva(f, 3);
    const size_t antes = interface->mensagens.size();
    f.TransformarReserva1->trigger();
    EXPECT_EQ(
        mensagensDesde(antes),
        QStringList{"Não é possível ALTERAR esta reserva.\rA mesma já se encontra com status \"CANCELADA\""});
    // The area ends with this test; the session must not keep pointing to it.
    local->AreaMDI = nullptr;
}

// The reservation changes status when the rental is saved, not when the form opens. The first
// attempt fails because the item went out in the meantime, and the second succeeds after that
// rental is undone, both starting from the same reservation.
TEST_F(CadastroDeReserva, LocacaoGravadaDaReservaAConcluiEItemLocadoNoMeioARecusa)
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    local->AreaMDI = &area;
    // Reservation 4: contract 10232 waits for the hospital bed SOL-0003; its earlier rental is released.
    const auto transforma = [&] {
        auto *f = new TfrmCadReserva;
        f->setAttribute(Qt::WA_DeleteOnClose);
        area.addSubWindow(f)->show();
        mostraReserva(*f, 4);
        f->TransformarReserva1->trigger();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return qobject_cast<TfrmCadLocacao *>(area.subWindowList().back()->widget());
    };
    // Fills what the reservation does not bring along: the requester's birth date and the person
    // who will use the item.
    const auto completa = [&](TfrmCadLocacao &locacao) {
        locacao.pgcDados->setCurrentWidget(locacao.tbsSolicitante);
        locacao.edtNascimentoSolicitante->setText("10/10/1980");
        escolhePessoaNoSeletor(noDialogo, "CARLA FERREIRA SANTOS");
        clica(locacao, "btnPessoaUtiliza");
        locacao.pgcDados->setCurrentWidget(locacao.tbsPrincipal);
    };
    const int carla = id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'CARLA FERREIRA SANTOS'");

    // The bed was rented at another desk meanwhile: the rental is refused, the reservation stays open.
    const int cama = id("SELECT idItemLocal FROM vwItemLocal WHERE cdTombamento = 'SOL-0003'");
    // Written straight to the database, past the form, so the reservation knows nothing of it.
    const int outra = addRental(
        connection(), {.idContrato = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10231"),
                       .idItemLocal = cama,
                       .idPessoaSolicitante = carla,
                       .idFilial = filial});
    TfrmCadLocacao *locacao = transforma();
    ASSERT_NE(locacao, nullptr);
    completa(*locacao);
    size_t antes = interface->mensagens.size();
    clica(*locacao, "tbtGrava");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Tentativa de Inserir falhou!"});
    EXPECT_EQ(valor("SELECT cdStatus FROM slvReserva WHERE cdReserva = 4"), "ABERTA");
    locacao->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Undoes the other desk's rental by hand. Deleting the row is not taken to return the bed, so
    // its stock is set back to 1 as well.
    connection().execute("DELETE FROM slvLocacao WHERE idLocacao = :id", {{"id", outra}});
    connection().execute("UPDATE estItemLocal SET qtAtual = 1 WHERE idItemLocal = :id", {{"id", cama}});
    locacao = transforma();
    ASSERT_NE(locacao, nullptr);
    completa(*locacao);
    antes = interface->mensagens.size();
    clica(*locacao, "tbtGrava");
    EXPECT_EQ(locacao->GetOp(), TOperacao::b) << mensagensDesde(antes).join("\n").toStdString();
    EXPECT_EQ(valor("SELECT cdStatus FROM slvReserva WHERE cdReserva = 4"), "CONCLUÍDA");
    // Exactly one rental carries the reservation's id, so the refused attempt left none behind.
    EXPECT_EQ(id("SELECT COUNT(*) FROM slvLocacao L INNER JOIN slvReserva R ON R.idReserva = L.idReserva "
                 "WHERE R.cdReserva = 4"),
              1);
    locacao->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    local->AreaMDI = nullptr;
}

// A reservation of a sale turns into a sale of today at the item's price, once; one whose item cannot be
// sold writes nothing.
TEST_F(CadastroDeReserva, FinalizaReservaDeVendaGeraAVendaNoBancoUmaVez)
{
    const struct
    {
        const char *item; // at FILIAL CENTRO
        // Whether a sale is expected; the two other items check that a refusal leaves sales and
        // status alone.
        bool vende;
    } casos[] = {
        {"FRALDA GERIÁTRICA G", true},
        {"CADEIRA DE BANHO DOBRÁVEL", false}, // out of stock
        {"ALMOFADA ANTIESCARAS", false},      // deactivated
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.item);
        const int cdReserva = novaReserva("ABERTA", admin);
        // The branch is part of the search because the item has to be the one stocked at FILIAL
        // CENTRO.
        const int item =
            id("SELECT idItemLocal FROM vwItemLocal WHERE nmItem = :i AND nmFilial = 'FILIAL CENTRO'",
               {{"i", caso.item}});
        // novaReserva makes a rental of one fixed item; this turns it into a sale of 2 units of
        // the item under test. It has to be done before the form reads the reservation.
        connection().execute("UPDATE slvReserva SET idTipoReserva = 1, qtItem = 2, idItemLocal = :i "
                             "WHERE cdReserva = :cd",
                             {{"i", item}, {"cd", cdReserva}});
        // Stock and sales are noted before finishing, as the later checks compare against them.
        const int estoque = id("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = :i", {{"i", item}});
        const int vendas = id("SELECT COUNT(*) FROM slvVenda");
        TfrmCadReserva f;
        mostra(f);
        mostraReserva(f, cdReserva);
        size_t antes = interface->mensagens.size();
        f.FinalizaReserva();
        if (!caso.vende) {
            EXPECT_EQ(mensagensDesde(antes), QStringList{"Tentativa de Inserir falhou!"});
            EXPECT_EQ(id("SELECT COUNT(*) FROM slvVenda"), vendas);
            EXPECT_EQ(valor("SELECT cdStatus FROM slvReserva WHERE cdReserva = :cd", {{"cd", cdReserva}}),
                      "ABERTA");
            // The rest of the round describes a sale, and here there is none.
            continue;
        }
        const int cdVenda = id("SELECT MAX(cdVenda) FROM slvVenda");
        EXPECT_EQ(mensagensDesde(antes),
                  QStringList{"Reserva Finalizada com Sucesso! Gerado Venda\rCód. Venda: " +
                              QString::number(cdVenda) +
                              "\rPara Lançar as Faturas da Venda. Ir até a Tela de Venda!"});
        // The inner joins are part of the check: a sale lacking its movement, type, form of
        // payment, contract or reservation would give no row, and the row count below would fail.
        const db::Dataset venda = connection().query(
            "SELECT CONVERT(VARCHAR(10), V.dtVenda, 103) AS dia, P.nmPessoa, V.vlItem, M.qtMovimento, "
            "M.vlMovimento, T.nmTipoVenda, F.nmFormaPagamento, V.idFilial, V.idUsuarioVende, C.cdContrato, "
            "R.cdReserva "
            "FROM slvVenda V JOIN tbgPessoa P ON P.idPessoa = V.idPessoaCompra "
            "JOIN estMovimento M ON M.idMovimento = V.idMovimento "
            "JOIN slvTipoVenda T ON T.idTipoVenda = V.idTipoVenda "
            "JOIN tbgFormaPagamento F ON F.idFormaPagamento = V.idFormaPagamento "
            "JOIN cntContrato C ON C.idContrato = V.idContrato JOIN slvReserva R ON R.idReserva = "
            "V.idReserva "
            "WHERE V.cdVenda = :cd",
            {{"cd", cdVenda}});
        ASSERT_EQ(venda.rowCount(), 1);
        EXPECT_EQ(venda.value(0, "dia").toString(), "14/03/2025");
        EXPECT_EQ(venda.value(0, "nmPessoa").toString(),
                  valor("SELECT P.nmPessoa FROM cntContrato C JOIN tbgPessoa P ON P.idPessoa = C.idPessoa "
                        "WHERE C.cdContrato = 10235"));
        EXPECT_EQ(venda.value(0, "vlItem").toString(), "89.90");
        EXPECT_EQ(venda.value(0, "qtMovimento").toInt(), 2);
        // Two units at 89.90 make 179.80. The sale keeps the unit price and the stock movement
        // keeps the total.
        EXPECT_EQ(venda.value(0, "vlMovimento").toString(), "179.80");
        // The contract allows the first active type; the first active form of this system paid at once.
        EXPECT_EQ(venda.value(0, "nmTipoVenda").toString(), "ASSOCIADO");
        EXPECT_EQ(venda.value(0, "nmFormaPagamento").toString(),
                  valor("SELECT TOP 1 nmFormaPagamento FROM tbgFormaPagamento WHERE flDesativado = 0 "
                        "AND flSolvena = 1 AND flAvista = 1 ORDER BY idFormaPagamento"));
        EXPECT_EQ(venda.value(0, "idFilial").toInt(), filial);
        EXPECT_EQ(venda.value(0, "idUsuarioVende").toInt(), admin);
        EXPECT_EQ(venda.value(0, "cdContrato").toInt(), 10235);
        EXPECT_EQ(venda.value(0, "cdReserva").toInt(), cdReserva);
        EXPECT_EQ(id("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = :i", {{"i", item}}), estoque - 2);
        EXPECT_EQ(valor("SELECT cdStatus FROM slvReserva WHERE cdReserva = :cd", {{"cd", cdReserva}}),
                  "CONCLUÍDA");

        // Finishes the same reservation again from the same form. It is concluded by now, so the
        // attempt is refused and the count stays one above the start.
        antes = interface->mensagens.size();
        f.FinalizaReserva();
        EXPECT_EQ(mensagensDesde(antes), QStringList{"Tentativa de Inserir falhou!"});
        EXPECT_EQ(id("SELECT COUNT(*) FROM slvVenda"), vendas + 1);
    }
}

// The rental counterpart of the sale above, made in the database without opening the rental form.
// The second call checks that a concluded reservation does not give another rental.
TEST_F(CadastroDeReserva, FinalizaReservaGeraALocacaoNoBancoUmaVez)
{
    TfrmCadReserva f;
    mostra(f);
    mostraReserva(f, 4);
    // Read before finishing, because the message must quote the number the new rental receives.
    const int proxima = id("SELECT MAX(cdLocacao) + 1 FROM slvLocacao");
    size_t antes = interface->mensagens.size();
    f.FinalizaReserva();
    EXPECT_EQ(mensagensDesde(antes),
              QStringList{"Reserva Finalizada com Sucesso! Gerado Locação\rCód. Locação: " +
                          QString::number(proxima) +
                          "\rPara Lançar as Faturas da Locação. Ir até a Tela da Locação!"});
    EXPECT_EQ(valor("SELECT cdStatus FROM slvReserva WHERE cdReserva = 4"), "CONCLUÍDA");
    // One month after the fixed date: 14/03/2025 becomes 14/04/2025. The count starts today, not
    // on the day of the reservation.
    EXPECT_EQ(valor("SELECT CONVERT(VARCHAR(10), L.dtPrevisaoDevolucao, 103) FROM slvLocacao L "
                    "WHERE L.cdLocacao = :cd",
                    {{"cd", proxima}}),
              "14/04/2025");

    antes = interface->mensagens.size();
    f.FinalizaReserva();
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Tentativa de Inserir falhou!"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
}
