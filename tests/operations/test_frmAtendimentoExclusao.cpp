/*
 * Drives the window where an administrator grants or refuses requests to delete rentals and sales,
 * then checks both the screen and the database. A test picks a type and a request in the list,
 * opens it on the data tab, decides and saves; success returns to the list, while failure stays on
 * the data tab and changes nothing. The list is reloaded by switching the type, so rows altered by
 * SQL appear only after such a switch. The form is a fixture member, built before the constructor
 * body sets the user, clock and permission.
 */
#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "operations/ufrmAtendimentoExclusao.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace testsupport;

namespace {

// The attendance on the demo requests: rental 3 and sales 2 and 4 pending (sale 2 got a paid invoice since),
// rental 4 and sale 1 refused; the administrator attends on the fixed date.
class AtendimentoDeExclusao : public DemoDataModule
{
protected:
    // The tag and the matching permission are set before show(), so the window opens with them in
    // place. The wait uses EXPECT because googletest's fatal assertions can't be used in a
    // constructor.
    AtendimentoDeExclusao()
    {
        admin = userId(connection(), "admin");
        local->idUsuario = admin;
        local->nmLogin = "admin";
        local->dtServidor = fixedNow();
        f.setProperty("Tag", 10034);
        local->Permissoes = {"10034"};
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // Returns the first column of the first row, or 0 when there is none, which suits both COUNT
    // queries and single lookups.
    int numero(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = connection().query(sql, parametros);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    // Clicks the button by its caption, so the group's handlers run as for a user. A caption that
    // doesn't exist clicks nothing and is caught by the final check, whose ASSERT leaves only this
    // helper and not the calling test.
    static void escolhe(TRadioGroup *grupo, const QString &texto)
    {
        for (QRadioButton *botao : grupo->findChildren<QRadioButton *>())
            if (botao->text() == texto)
                botao->click();
        ASSERT_EQ(grupo->textoSelecionado(), texto);
    }

    // The request of the rental or sale shown in the list, on the data tab.
    void abre(const QString &tipo, const QString &codigo, bool todas = false)
    {
        f.PGC->setCurrentWidget(f.tbsLista);
        f.chkTodas->setChecked(todas);
        // Selecting the other type first guarantees a real change on the next line even if the
        // wanted type was already chosen; a click on a checked radio button would change nothing
        // and leave old rows in the list.
        escolhe(f.rgTipo, tipo == "Venda" ? "Locação" : "Venda");
        escolhe(f.rgTipo, tipo);
        selecionaNaLista(f, "Cod", codigo);
        // The row must be selected before the tab changes, since the data tab shows the request
        // chosen in the list.
        f.PGC->setCurrentWidget(f.tbsDados);
    }

    void localiza(const QString &por, const QString &texto)
    {
        f.cmbLocalizaPor->setCurrentText(por);
        digita(f.EdtTextoLocaliza, texto);
        clica(f, "BtnLocaliza");
    }

    // The request's state as "status|attendant|reason", "<nulo>" for Null.
    QString solicitacao(const char *coluna, int codigo)
    {
        // A request points to a rental or to a sale, hence the LEFT JOINs, and the subquery keeps
        // the newest request of that item. The column name is pasted in as SQL, for example
        // V.cdVenda, while the number is bound.
        const db::Dataset linha = connection().query(
            QString(
                "SELECT S.idStatus, S.idUsuarioAtende, S.dtAtendida, S.dsAtendimento FROM slvSolicitacao S "
                "LEFT JOIN slvLocacao L ON L.idLocacao = S.idLocacao LEFT JOIN slvVenda V ON V.idVenda = "
                "S.idVenda WHERE %1 = :cd AND S.idSolicitacao = (SELECT MAX(X.idSolicitacao) FROM "
                "slvSolicitacao X WHERE X.idLocacao = S.idLocacao OR X.idVenda = S.idVenda)")
                .arg(coluna),
            {{"cd", codigo}});
        QStringList valores;
        // The attendance date is joined too, between attendant and reason. An untouched request
        // reads "1|<nulo>|<nulo>|<nulo>", and an empty reason stays distinct from a Null one.
        for (int c = 0; c < 4; ++c)
            valores << (linha.value(0, c).isNull() ? "<nulo>" : linha.value(0, c).toString());
        return valores.join('|');
    }

    QString ultimaMensagem() const
    {
        return interface->mensagens.empty() ? QString() : interface->mensagens.back().texto;
    }

    int admin = 0;
    TfrmAtendimentoExclusao f;
};

// The default list holds at most the 20 oldest pending requests of the chosen type; ticking the
// box for all also brings in the attended ones.
TEST_F(AtendimentoDeExclusao, AsVinteMaisAntigasPendentesDeLocacaoEAsAtendidasQuandoPedidas)
{
    EXPECT_EQ(f.windowTitle(), "Atendimento de Exclusão");
    EXPECT_FALSE(f.ToolBar1->isVisible());
    EXPECT_EQ(colunaDaLista(f, "Locação"), QStringList({"3"}));

    // Adds 21 pending requests dated 1 to 21 January 2025. With rental 3 that makes 22, so the
    // limit of 20 must end at 20 January and leave out both the last one inserted and rental 3.
    for (int dia = 1; dia <= 21; ++dia)
        connection().execute(
            "INSERT INTO slvSolicitacao (idLocacao, idUsuarioSolicita, dtSolicitacao, dsMotivo, "
            "idStatus) SELECT idLocacao, :u, :dt, 'MOTIVO', 1 FROM slvLocacao WHERE cdLocacao = 1",
            {{"u", admin}, {"dt", QDateTime(QDate(2025, 1, dia), QTime(8, 0))}});
    // Going to the other type and back reloads the list, which otherwise would not show the
    // inserted rows.
    escolhe(f.rgTipo, "Venda");
    escolhe(f.rgTipo, "Locação");
    const QStringList datas = colunaDaLista(f, "dtSolicitacao");
    ASSERT_EQ(datas.size(), 20);
    EXPECT_TRUE(datas.front().startsWith("2025-01-01")) << datas.front().toStdString();
    EXPECT_TRUE(datas.back().startsWith("2025-01-20")) << datas.back().toStdString();
    EXPECT_FALSE(colunaDaLista(f, "Locação").contains("3"));

    f.chkTodas->setChecked(true);
    escolhe(f.rgTipo, "Venda");
    EXPECT_EQ(colunaDaLista(f, "Venda"), QStringList({"1", "2", "4"}));
    EXPECT_EQ(colunaDaLista(f, "Status"), QStringList({"ATENDIDA", "PENDENTE", "PENDENTE"}));
    EXPECT_EQ(colunaDaLista(f, "Solicitante"), QStringList(3, "RAFAEL MENDES BARBOSA"));
}

// A pending request opens with "Deferir" chosen and the refusal reason hidden until "Indeferir" is
// picked. An attended one shows its decision and reason, but the choice, the reason and the save
// button are disabled.
TEST_F(AtendimentoDeExclusao, PendenteSeAtendeEAtendidaSoSeMostra)
{
    abre("Venda", "2");
    EXPECT_EQ(f.EdtData->text(), "05/03/2025");
    EXPECT_EQ(f.edtnmFilial->text(), "FILIAL CENTRO");
    EXPECT_EQ(f.edtNmFalecido->text(), "ANTÔNIO SOUZA LIMA");
    EXPECT_EQ(f.edtCod->text(), "2");
    EXPECT_EQ(f.edtMotivo->toPlainText(), "VENDA LANÇADA EM DUPLICIDADE");
    EXPECT_EQ(f.rgDeferir->textoSelecionado(), "Deferir");
    EXPECT_FALSE(f.edtIndeferir->isVisible());
    EXPECT_TRUE(f.btnGravar->isEnabled());
    EXPECT_TRUE(f.rgDeferir->isEnabled());
    EXPECT_FALSE(f.edtMotivo->isEnabled());
    escolhe(f.rgDeferir, "Indeferir");
    EXPECT_TRUE(f.lblMotivo->isVisible());
    EXPECT_TRUE(f.edtIndeferir->isVisible());
    clica(f, "btnVoltar");
    EXPECT_EQ(f.PGC->currentWidget(), f.tbsLista);

    // Sale 1 was already refused, so it can be found only with the attended requests included.
    abre("Venda", "1", true);
    EXPECT_EQ(f.rgDeferir->textoSelecionado(), "Indeferir");
    EXPECT_EQ(f.edtIndeferir->toPlainText().toStdString(), "O COLCHÃO FOI USADO, NÃO HÁ DEVOLUÇÃO.");
    EXPECT_TRUE(f.edtIndeferir->isVisible());
    EXPECT_FALSE(f.rgDeferir->isEnabled());
    EXPECT_FALSE(f.edtIndeferir->isEnabled());
    EXPECT_FALSE(f.btnGravar->isEnabled());
}

// Granting deletes the sale, returns one unit to stock and closes the request with the attendant
// and the fixed time, leaving the reason Null.
TEST_F(AtendimentoDeExclusao, DeferirExcluiAVendaEFechaOPedido)
{
    // The stock location is read first because the sale row that names it will be gone after
    // saving.
    const int local = numero("SELECT idItemLocal FROM slvVenda WHERE cdVenda = 4");
    const int estoque = numero("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = :l", {{"l", local}});
    abre("Venda", "4");
    clica(f, "btnGravar");
    EXPECT_EQ(ultimaMensagem(), "Venda Excluída Com Sucesso!");
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Informacao);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM slvVenda WHERE cdVenda = 4"), 0);
    EXPECT_EQ(numero("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = :l", {{"l", local}}), estoque + 1);
    // The request is looked up by its reason text, since a join through the deleted sale would no
    // longer find it. It keeps the sale's id even though that row is gone.
    const db::Dataset pedido = connection().query(
        "SELECT idStatus, idUsuarioAtende, dtAtendida, dsAtendimento, idVenda FROM slvSolicitacao "
        "WHERE dsMotivo = 'ITEM ENTREGUE NA FILIAL ERRADA'");
    EXPECT_EQ(pedido.value(0, "idStatus").toInt(), 2);
    EXPECT_EQ(pedido.value(0, "idUsuarioAtende").toInt(), admin);
    EXPECT_EQ(pedido.value(0, "dtAtendida").toDateTime(), fixedNow());
    EXPECT_TRUE(pedido.value(0, "dsAtendimento").isNull());
    EXPECT_FALSE(pedido.value(0, "idVenda").isNull());
    EXPECT_EQ(f.PGC->currentWidget(), f.tbsLista);
    EXPECT_FALSE(f.QRY.isOpen());

    // The granted request leaves every list: its sale is gone.
    f.chkTodas->setChecked(true);
    // The switch to the other type and back reloads the list with the box ticked; sale 4 must be
    // missing even then.
    escolhe(f.rgTipo, "Locação");
    escolhe(f.rgTipo, "Venda");
    EXPECT_EQ(colunaDaLista(f, "Venda"), QStringList({"1", "2"}));
}

// A refusal ends in status 2, just as a grant does, so the stored reason tells them apart: a grant
// leaves it Null, while a refusal without text must store an empty string. The expected text then
// ends in "|" and not in "|<nulo>".
TEST_F(AtendimentoDeExclusao, IndeferirGuardaOMotivoMesmoVazio)
{
    for (const QString &motivo : {QString("A LOCAÇÃO ESTÁ CORRETA."), QString()}) {
        SCOPED_TRACE(motivo.toStdString());
        // Puts the request back to pending, because the first pass closed it and the second
        // couldn't find it in the default list.
        connection().execute(
            "UPDATE slvSolicitacao SET idStatus = 1, dtAtendida = NULL, idUsuarioAtende = NULL, "
            "dsAtendimento = NULL WHERE dsMotivo LIKE 'CLIENTE DESISTIU%'");
        abre("Locação", "3");
        escolhe(f.rgDeferir, "Indeferir");
        f.edtIndeferir->setPlainText(motivo);
        clica(f, "btnGravar");
        EXPECT_EQ(ultimaMensagem(), "Locação Indeferida Com Sucesso!");
        EXPECT_EQ(solicitacao("L.cdLocacao", 3),
                  QString("2|%1|2025-03-14 10:30:00.000|%2").arg(admin).arg(motivo));
        EXPECT_EQ(numero("SELECT COUNT(*) FROM slvLocacao WHERE cdLocacao = 3"), 1);
        EXPECT_EQ(f.PGC->currentWidget(), f.tbsLista);
    }
}

// Whatever fails, the rental or sale and its request stay as they were.
TEST_F(AtendimentoDeExclusao, FalhaNaExclusaoOuNoFechamentoDeixaTudoComoEstava)
{
    // Adds a paid invoice to rental 3; the link takes the highest invoice id, so it must directly
    // follow the insert.
    const auto locacaoPaga = [this] {
        connection().execute(
            "INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, "
            "vlDesconto, vlPago, flPlano, idTipoFatura, flExcluida) VALUES (NULL, '03/2025', "
            "'2025-03-10', '2025-03-13', 10, 0, 10, 0, 2, 0)");
        connection().execute("INSERT INTO slvFaturaLocacao (idLocacao, idFatura) SELECT idLocacao, (SELECT "
                             "MAX(idFatura) FROM cntFatura) FROM slvLocacao WHERE cdLocacao = 3");
    };
    // Marks every still unattended request as attended by another user. The reason 'OUTRO' is the
    // mark by which the end of the loop finds and reopens them.
    const auto atendidaPorOutro = [this] {
        connection().execute("UPDATE slvSolicitacao SET idStatus = 2, dtAtendida = '2025-03-14 10:00', "
                             "idUsuarioAtende = :u, dsAtendimento = 'OUTRO' WHERE dtAtendida IS NULL",
                             {{"u", userId(connection(), "rafael.barbosa")}});
    };
    // Replaces the procedure that closes a request with one taking the same parameters and raising
    // an error, so the failure comes at the closing step and the deletion must be undone with it.
    // The loop doesn't restore the procedure, which is why this case has to stay last.
    const auto fechamentoComErro = [this] {
        connection().execute("DROP PROCEDURE dbo.SPUslvSolicitacao");
        connection().execute(
            "CREATE PROCEDURE dbo.SPUslvSolicitacao @idSolicitacao INT = NULL, @idStatus INT = "
            "NULL, @idUsuarioAtende INT = NULL, @dtAtendida DATETIME = NULL, @dsAtendimento "
            "VARCHAR(MAX) = NULL, @Retorno INT = NULL OUTPUT AS BEGIN "
            "RAISERROR('Falha no fechamento.', 16, 1); END");
    };
    struct Caso
    {
        const char *nome, *tipo;
        int codigo;
        // Runs after the request is opened and before it is saved, so the form decides on data
        // that has since changed in the database.
        std::function<void()> depoisDeAbrir;
        // The state expected after the failed save; nullptr means it must equal the state read
        // just before saving, used where that state holds a user id known only at run time.
        const char *pedido;
    };
    // Sale 2 got a paid invoice after its request.
    const Caso casos[] = {
        {"venda paga desde o pedido", "Venda", 2, [] {}, "1|<nulo>|<nulo>|<nulo>"},
        {"locação paga desde o pedido", "Locação", 3, locacaoPaga, "1|<nulo>|<nulo>|<nulo>"},
        {"pedido atendido por outro", "Venda", 4, atendidaPorOutro, nullptr},
        {"erro ao fechar o pedido", "Venda", 4, fechamentoComErro, "1|<nulo>|<nulo>|<nulo>"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const bool venda = QString(caso.tipo) == "Venda";
        const char *coluna = venda ? "V.cdVenda" : "L.cdLocacao";
        // For a sale this counts the invoices not marked deleted, for a rental its invoice links,
        // so a deletion undone only in part would show as a different count.
        const QString faturasVivas =
            venda
                ? "SELECT COUNT(*) FROM cntFatura F INNER JOIN slvFaturaVenda FV ON FV.idFatura = F.idFatura "
                  "INNER JOIN slvVenda V ON V.idVenda = FV.idVenda WHERE V.cdVenda = :cd AND F.flExcluida = 0"
                : "SELECT COUNT(*) FROM slvFaturaLocacao FL INNER JOIN slvLocacao L ON L.idLocacao = "
                  "FL.idLocacao WHERE L.cdLocacao = :cd";
        abre(caso.tipo, QString::number(caso.codigo));
        caso.depoisDeAbrir();
        // State and count are taken after the case's own change, so the paid invoice or the other
        // user's attendance is part of the baseline and only the effect of saving is measured.
        const QString antes = solicitacao(coluna, caso.codigo);
        const int vivas = numero(faturasVivas, {{"cd", caso.codigo}});
        clica(f, "btnGravar");
        EXPECT_EQ(ultimaMensagem(), "Tentativa de Excluir falhou!");
        EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
        EXPECT_EQ(numero(QString("SELECT COUNT(*) FROM %1 WHERE %2 = :cd")
                             .arg(venda ? "slvVenda" : "slvLocacao", venda ? "cdVenda" : "cdLocacao"),
                         {{"cd", caso.codigo}}),
                  1);
        EXPECT_EQ(numero(faturasVivas, {{"cd", caso.codigo}}), vivas);
        EXPECT_EQ(solicitacao(coluna, caso.codigo), caso.pedido ? QString(caso.pedido) : antes);
        // After a failure the form stays on the request instead of returning to the list.
        EXPECT_EQ(f.PGC->currentWidget(), f.tbsDados);
        // The next case starts from pending requests.
        connection().execute(
            "UPDATE slvSolicitacao SET idStatus = 1, dtAtendida = NULL, idUsuarioAtende = NULL, "
            "dsAtendimento = NULL WHERE dsAtendimento = 'OUTRO'");
    }
}

// Searches cover pending requests only, so rental 4, already refused, gives an empty list. Text
// that isn't a number, or a number beyond 32 bits such as 99999999999, also gives an empty list
// with no message, and the requester is matched whatever the letter case.
TEST_F(AtendimentoDeExclusao, LocalizaPorCodigoContratoOuSolicitante)
{
    // The contract number is read from the demo data, so the case holds even if the numbering
    // there changes.
    const QString contrato = QString::number(numero(
        "SELECT C.cdContrato FROM slvLocacao L INNER JOIN cntContrato C ON C.idContrato = L.idContrato "
        "WHERE L.cdLocacao = 3"));
    const std::tuple<const char *, QString, QStringList> casos[] = {
        {"Código", "3", {"3"}},           {"Código", "4", {}},
        {"Código", "TRÊS", {}},           {"Código", "99999999999", {}},
        {"Contrato", contrato, {"3"}},    {"Contrato", "10A", {}},
        {"Solicitante", "rafael", {"3"}}, {"Solicitante", "MARIANA", {}},
    };
    for (const auto &[por, texto, esperadas] : casos) {
        SCOPED_TRACE(std::string(por) + " " + texto.toStdString());
        // Clearing the messages before each search ties the final check to that search alone.
        interface->mensagens.clear();
        localiza(por, texto);
        EXPECT_EQ(colunaDaLista(f, "Locação"), esperadas);
        EXPECT_TRUE(interface->mensagens.empty()) << ultimaMensagem().toStdString();
    }
}

} // namespace
