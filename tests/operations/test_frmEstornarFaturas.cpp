/*
 * Drives the windows that reverse paid invoices, one for rentals and one for sales, against the
 * demo database. The fixture finds the paid invoices of one rental, gives one of them two
 * payments, and scripts the modal dialogs so that a window finds its rental or sale without a
 * person. A test then checks rows, enters a reason, answers the question, and compares the
 * messages, the rows left in the list and the tables. Scripted choices and answers must be in
 * place before the step that opens the dialog, because the dialog runs inside that step.
 */
#include "controls/TRadioGroup.h"
#include "controls/uDBGrid.h"
#include "operations/ufrmEstornarFaturas.h"
#include "operations/ufrmLocalizaLocacao.h"
#include "operations/ufrmLocalizaVenda.h"
#include "tests/operations/ListaDeFaturas.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Locacoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

const QString kMotivo = "Baixa feita em dobro"; // 20 characters

// The reversal windows on the demo data, used by the administrator on the fixed date (14/03/2025 10:30).
// Demo rental 1 has three paid invoices, settled by rafael.barbosa at FILIAL CENTRO: the renewal's
// (03/2025, due 18/03) gets two payments with documents, the others none.
class EstornoDeFaturas : public DemoDataModule
{
protected:
    // The order follows the dependencies: the rental's id is needed to find its invoices, and the
    // invoices' ids are needed to attach payments to them.
    EstornoDeFaturas()
    {
        db::Connection &c = connection();
        local->idUsuario = userId(c, "admin");
        local->nmLogin = "admin";
        locacao = id("SELECT idLocacao FROM slvLocacao WHERE cdLocacao = 1");
        // The first arg() fills %1 with the rental and the second fills %2 with the due date,
        // which is enough to tell this rental's invoices apart.
        const QString daLocacao =
            "SELECT F.idFatura FROM cntFatura F INNER JOIN slvFaturaLocacao FL ON "
            "FL.idFatura = F.idFatura WHERE FL.idLocacao = %1 AND F.dtVencimento = '%2'";
        renovacao = id(daLocacao.arg(locacao).arg("2025-03-18"));
        marco = id(daLocacao.arg(locacao).arg("2025-03-03"));
        fevereiro = id(daLocacao.arg(locacao).arg("2025-02-03"));
        // The two payments are inserted in this order on purpose of the list test, which expects
        // the document inserted last, the PIX of 9,90, as the latest one. Together the three
        // documents make 20,00 + 10,00 + 9,90 = 39,90, the value of the invoice.
        cheque = pagamento({renovacao}, {{1, "20.00", "PRIMEIRA PARCELA", {}, {}, {}}});
        pix = pagamento({renovacao},
                        {{2, "10.00", "CARTÃO", {}, {}, {}}, {3, "9.90", "PIX", 237, "2025-03-10", "JOANA"}});
        // Entries are added to noDialogo after this call, here and in the tests, and still take
        // effect, so the script reads the member itself. The key is the class name of the dialog
        // to be answered.
        roteirizaDialogos(*interface, noDialogo);
        noDialogo["TfrmLocalizaLocacao"] = escolheLocacao("1");
    }

    // Gives the first column of the first row as an int, or 0 when the query finds no row. It
    // serves for counts and for amounts in cents as well as for ids.
    int id(const QString &sql, const db::Params &params = {})
    {
        const db::Dataset linhas = connection().query(sql, params);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    struct Documento
    {
        int forma;
        // Written with a decimal point, unlike the values typed in the windows, because the insert
        // casts this text to DECIMAL(19,2).
        QString valor;
        QString observacoes;
        db::Value banco, deposito, depositante;
    };
    // A payment of the invoices with its documents; gives idPagamento.
    int pagamento(const std::vector<int> &faturas, const std::vector<Documento> &documentos)
    {
        db::Connection &c = connection();
        // The payment row gets 39.90 whatever its documents add up to. The test with a shared
        // payment raises it to 79.80 afterwards.
        c.execute(
            "INSERT INTO tbgPagamento (dtPagamento, vlPagamento, idUsuario) VALUES ('2025-03-10', 39.90, "
            ":usuario)",
            {{"usuario", local->idUsuario}});
        // Relies on ids growing with each insert, so that the highest one belongs to the row just
        // written.
        const int idPagamento = id("SELECT MAX(idPagamento) FROM tbgPagamento");
        for (const Documento &d : documentos)
            c.execute(
                "INSERT INTO tbgPagamentoDoc (idPagamento, idFormaPagamento, vlPagamento, dsObservacoes, "
                "idBancoDeposito, dtDeposito, nmDepositante) VALUES (:pagamento, :forma, "
                "CAST(:valor AS DECIMAL(19,2)), :obs, :banco, :deposito, :depositante)",
                {{"pagamento", idPagamento},
                 {"forma", d.forma},
                 {"valor", d.valor},
                 {"obs", d.observacoes},
                 {"banco", d.banco},
                 {"deposito", d.deposito},
                 {"depositante", d.depositante}});
        // One link per invoice, so passing two ids makes a payment shared by both.
        for (const int idFatura : faturas)
            c.execute("INSERT INTO tbgFaturaPagamento (idFatura, idPagamento) VALUES (:f, :p)",
                      {{"f", idFatura}, {"p", idPagamento}});
        return idPagamento;
    }

    // The messages are cleared last, so a test sees only those that come after the window has
    // opened. The window must be active for the checks on focusWidget() to work.
    void mostra(TfrmEstornarFaturas &f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        interface->mensagens.clear();
    }

    // Types the reason, then "Estornar", answering the question with Yes.
    void estorna(TfrmEstornarFaturas &f, const QString &motivo)
    {
        f.mmoEstorno->setPlainText(motivo);
        // Queued before the click because the question is asked, and needs its answer, while clica
        // is still running.
        interface->respostas.push_back(ModalResult::Yes);
        clica(f, "BtnExcluir");
    }

    // idFatura picks out one invoice, so the count is 1 for a paid one and 0 for an open one. An
    // id that does not exist also gives false.
    bool paga(int idFatura)
    {
        return id("SELECT COUNT(*) FROM cntFatura WHERE dtPago IS NOT NULL AND idFatura = :id",
                  {{"id", idFatura}}) == 1;
    }
    // The table and the column name are joined into the SQL as they are; only the key is bound as
    // a parameter.
    int conta(const QString &tabela, const QString &condicao, int chave)
    {
        return id("SELECT COUNT(*) FROM " + tabela + " WHERE " + condicao + " = :id", {{"id", chave}});
    }

    RoteiroDeDialogos noDialogo;
    // renovacao, marco and fevereiro hold idFatura values, cheque and pix hold idPagamento values.
    // The ids that the constructor looks up in the demo data stay 0 if the row is not found.
    int locacao = 0, renovacao = 0, marco = 0, fevereiro = 0, cheque = 0, pix = 0;
};

TEST_F(EstornoDeFaturas, ListsThePaidInvoicesWithTheirLatestDocumentUnderTheRentalsHeader)
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    local->AreaMDI = &area;
    TfrmEstornarFaturasLocacao *f = nullptr;
    // CriaForm sets the pointer passed to it. With false it is expected to return -1 while the
    // window stays open inside AreaMDI.
    EXPECT_EQ(local->CriaForm(f, false), -1);
    ASSERT_NE(f, nullptr);
    // Inside the area the form's parent is the subwindow that frames it, so the position is read
    // from the parent.
    EXPECT_EQ(f->parentWidget()->pos(), QPoint(0, 0));
    EXPECT_EQ(f->windowTitle(), "Estornar Faturas da Locação");
    EXPECT_EQ(f->Quadro->title(), "Dados da Locação");
    EXPECT_EQ(f->Quadro->BtnOutroContrato->text(), "&Outra Locação");
    EXPECT_EQ(f->Quadro->lblCodigo->text(), "1");
    EXPECT_EQ(f->Quadro->lblTitular->text(), "JOSÉ CARLOS PEREIRA");
    EXPECT_EQ(f->Quadro->lblData->text(), "03/02/2025");
    EXPECT_EQ(f->Quadro->lblFilial->text(), "FILIAL CENTRO");
    EXPECT_EQ(f->Quadro->lblContrato->text(), "10231");
    // No reason has been entered yet, so the reversal is not available.
    EXPECT_FALSE(f->BtnExcluir->isEnabled());

    // Latest due date first; the open 04/2025 is not listed.
    EXPECT_EQ(coluna(*f, 1), (QStringList{"18/03/2025", "03/03/2025", "03/02/2025"}));
    // Collects the whole first row, so that a column added, removed or moved shows up in the
    // comparison.
    const QStringList renovada = [&] {
        QStringList textos;
        for (int c = 0; c < f->LsvFaturas->columnCount(); ++c)
            textos << f->LsvFaturas->topLevelItem(0)->text(c);
        return textos;
    }();
    EXPECT_EQ(renovada,
              (QStringList{"03/2025", "18/03/2025", "10/03/2025 16:02", reais("39,90"), reais("39,90"), "Não",
                           "rafael.barbosa", "FILIAL CENTRO", "2", reais("9,90"), "DEPÓSITO / PIX", "PIX",
                           "BRADESCO", "10/03/2025", "JOANA"}));
    // Column 8 counts payments, not documents: the renewal's invoice has two payments that hold
    // three documents between them.
    EXPECT_EQ(coluna(*f, 8), (QStringList{"2", "0", "0"}));
    // Without a document the value is blank, not zero.
    EXPECT_EQ(coluna(*f, 9), (QStringList{reais("9,90"), "", ""}));

    // A settler who is not a registered user hides the invoice; "Marcar / Desmarcar todos" marks them all.
    connection().execute("UPDATE cntFatura SET idPessoaBaixa = (SELECT MAX(idPessoa) + 1 FROM tbgPessoa) "
                         "WHERE idFatura = :id",
                         {{"id", fevereiro}});
    // The scripted locator still chooses rental 1, so this click reads the same rental again and
    // picks up the change made to the invoice.
    clica(*f, "BtnOutroContrato");
    EXPECT_EQ(coluna(*f, 1), (QStringList{"18/03/2025", "03/03/2025"}));
    clica(*f, "ChbMarcaDesmarcaTodos");
    EXPECT_EQ(f->LsvFaturas->topLevelItem(1)->checkState(0), Qt::Checked);

    // A cancelled locator empties the window.
    noDialogo["TfrmLocalizaLocacao"] = [](QDialog &) { return int(ModalResult::Cancel); };
    clica(*f, "BtnOutroContrato");
    EXPECT_EQ(f->Quadro->lblTitular->text(), "");
    EXPECT_EQ(f->LsvFaturas->topLevelItemCount(), 0);
    f->close();
}

// The button is enabled from 20 characters on, and blanks count as characters.
TEST_F(EstornoDeFaturas, TheRentalsButtonFollowsTheTwentyCharacterRuleCountingBlanks)
{
    const struct
    {
        QString motivo;
        bool habilitado;
    } casos[] = {{"", false},
                 {kMotivo.left(19), false},
                 {kMotivo, true},
                 {QString(20, ' '), true},
                 {kMotivo + " a mais", true},
                 {kMotivo.left(19), false}};
    // One window goes through all the cases in order. The last one drops from 27 characters back
    // to 19, which shows that the button is disabled again and does not just stay on once it has
    // been enabled.
    TfrmEstornarFaturasLocacao f;
    mostra(f);
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.motivo.toStdString());
        f.mmoEstorno->setPlainText(caso.motivo);
        EXPECT_EQ(f.LblQtCaracteres->text(), "Caracteres: " + QString::number(caso.motivo.size()));
        EXPECT_EQ(f.BtnExcluir->isEnabled(), caso.habilitado);
    }
}

// Checks the refusals in the order the windows make them: nothing checked is reported before the
// question, a short reason only after the answer Yes.
TEST_F(EstornoDeFaturas, RefusesNothingCheckedBeforeTheQuestionAndAShortReasonWithNothingChanged)
{
    TfrmEstornarFaturasLocacao f;
    mostra(f);
    f.mmoEstorno->setPlainText(kMotivo);
    // The reason is long enough here, so the missing check mark is the only ground for the
    // refusal.
    clica(f, "BtnExcluir");
    EXPECT_EQ(interface->textos(), QStringList{"Marque pelo menos uma fatura para Estornar!"});
    EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
    EXPECT_EQ(QApplication::focusWidget(), f.LsvFaturas);

    // Answering No to the question ends there.
    interface->mensagens.clear();
    // Row 0 is the renewal's invoice, since the latest due date comes first.
    marca(f, {0});
    // No answer is queued this time, unlike in estorna, and the test counts on the question being
    // taken as answered with No.
    clica(f, "BtnExcluir");
    EXPECT_EQ(interface->textos(), QStringList{"Deseja realmente Estornar?"});
    EXPECT_TRUE(paga(renovacao));

    // The sale twin's button stays enabled: a 19-character reason is refused at the first invoice.
    const int venda =
        addSale(connection(),
                {.idContrato = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10231"),
                 .idPessoaCompra = id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'ANTÔNIO SOUZA LIMA'"),
                 .idFilial = branchId(connection(), "FILIAL CENTRO"),
                 .idLogradouro = id("SELECT idLogradouroReside FROM cntContrato WHERE cdContrato = 10231")});
    // The new invoice is still open, and the window lists only paid ones, so the update below
    // settles it.
    const int daVenda = addSaleInvoice(connection(), venda, QDate(2025, 3, 1), "49.90");
    // The settler must be a registered user, or the list would hide the invoice. The value paid is
    // copied from the invoice's own value of 49,90.
    connection().execute(
        "UPDATE cntFatura SET dtPago = '2025-03-01 09:00', vlPago = vlFatura, "
        "idPessoaBaixa = :u, idFilialBaixa = :b WHERE idFatura = :f",
        {{"u", local->idUsuario}, {"b", branchId(connection(), "FILIAL CENTRO")}, {"f", daVenda}});
    // The sale's locator is scripted before its window is created. It takes the sale's code,
    // cdVenda, and not the idVenda returned by addSale, so the code is looked up first.
    noDialogo["TfrmLocalizaVenda"] =
        escolheVenda(QString::number(id("SELECT cdVenda FROM slvVenda WHERE idVenda = :v", {{"v", venda}})));
    TfrmEstornarFaturasVenda v;
    mostra(v);
    EXPECT_EQ(v.windowTitle(), "Estornar Faturas da Venda");
    EXPECT_EQ(v.Quadro->title(), "Dados da Venda");
    // The holder of the sale's contract, not its buyer.
    EXPECT_EQ(v.Quadro->lblTitular->text(), "JOSÉ CARLOS PEREIRA");
    EXPECT_EQ(v.Quadro->lblData->text(), "01/03/2025");
    v.mmoEstorno->setPlainText(kMotivo.left(19));
    EXPECT_TRUE(v.BtnExcluir->isEnabled());
    EXPECT_EQ(v.LblQtCaracteres->text(), "Caracteres: 19");
    marca(v, {0});
    estorna(v, kMotivo.left(19));
    // The question comes first and the refusal second, so the length is checked only once the user
    // has said Yes.
    EXPECT_EQ(interface->textos(),
              (QStringList{"Deseja realmente Estornar?",
                           "O motivo do estorno deve ser digitado com pelo menos 20 caracteres!"}));
    EXPECT_EQ(interface->mensagens.at(1).icone, IconeMensagem::Erro);
    EXPECT_EQ(QApplication::focusWidget(), v.mmoEstorno);
    EXPECT_TRUE(paga(daVenda));
    // A refused reversal must leave no record either, besides the invoice staying paid.
    EXPECT_EQ(conta("cntEstorno", "idFatura", daVenda), 0);

    // Twenty characters reverse it.
    interface->mensagens.clear();
    // The row is still checked from the refused attempt, so marca is not called again.
    estorna(v, kMotivo);
    EXPECT_EQ(interface->textos(), (QStringList{"Deseja realmente Estornar?", "Estorno efetivado!"}));
    EXPECT_FALSE(paga(daVenda));
    // This was the sale's only paid invoice, so the list is empty once it is open again.
    EXPECT_EQ(v.LsvFaturas->topLevelItemCount(), 0);
}

TEST_F(EstornoDeFaturas, ReversingOpensTheInvoiceRecordsItAndDeletesItsPaymentsDocumentsAndLinks)
{
    // The demo data has payments of its own, so the test compares with this count and not with a
    // fixed number.
    const int pagamentosAntes = id("SELECT COUNT(*) FROM tbgPagamento");
    TfrmEstornarFaturasLocacao f;
    mostra(f);
    // Rows 0 and 1 are the renewal, due 18/03, and the March invoice, due 03/03. February in row 2
    // stays unchecked and must stay paid.
    marca(f, {0, 1});
    estorna(f, kMotivo);
    // The question is asked once for the whole selection, while the success message comes once for
    // each invoice.
    EXPECT_EQ(interface->textos(),
              (QStringList{"Deseja realmente Estornar?", "Estorno efetivado!", "Estorno efetivado!"}));
    EXPECT_EQ(interface->mensagens.at(1).icone, IconeMensagem::Informacao);

    for (const int idFatura : {renovacao, marco}) {
        const db::Dataset fatura = connection().query("SELECT dtPago, vlPago, idPessoaBaixa, idFilialBaixa, "
                                                      "flExcluida FROM cntFatura WHERE idFatura = :id",
                                                      {{"id", idFatura}});
        for (const char *campo : {"dtPago", "vlPago", "idPessoaBaixa", "idFilialBaixa"})
            EXPECT_TRUE(fatura.value(0, campo).isNull()) << campo;
        // A reversed invoice is open again, not deleted.
        EXPECT_EQ(fatura.value(0, "flExcluida").toInt(), 0);
    }
    // The reversal empties the settlement fields of cntFatura, so cntEstorno is where the old
    // date, value and settler are kept, next to who reversed it, when and why.
    const db::Dataset estorno = connection().query(
        "SELECT dtEstorno, dsComentario, idAutorizado, nmLoginConectado, dtPagoEstornado, vlPagoEstornado, "
        "idPessoaBaixaEstornada FROM cntEstorno WHERE idFatura = :id",
        {{"id", renovacao}});
    ASSERT_EQ(estorno.rowCount(), 1);
    EXPECT_EQ(estorno.value(0, "dtEstorno").toDateTime(), fixedNow());
    EXPECT_EQ(estorno.value(0, "dsComentario").toString(), kMotivo);
    EXPECT_EQ(estorno.value(0, "idAutorizado").toInt(), local->idUsuario);
    EXPECT_EQ(estorno.value(0, "nmLoginConectado").toString(), "admin");
    EXPECT_EQ(estorno.value(0, "dtPagoEstornado").toDateTime(), QDateTime(QDate(2025, 3, 10), QTime(16, 2)));
    // 3990 with scale 2 is 39,90, the value paid before the reversal.
    EXPECT_EQ(estorno.value(0, "vlPagoEstornado").toDecimal(2), db::Decimal(3990, 2));
    EXPECT_EQ(estorno.value(0, "idPessoaBaixaEstornada").toInt(), userId(connection(), "rafael.barbosa"));
    EXPECT_EQ(conta("cntEstorno", "idFatura", marco), 1);

    // Both payments of the renewal's invoice are gone with their documents and links; the invoice without
    // links deleted nothing else.
    for (const int idPagamento : {cheque, pix}) {
        EXPECT_EQ(conta("tbgPagamento", "idPagamento", idPagamento), 0);
        EXPECT_EQ(conta("tbgPagamentoDoc", "idPagamento", idPagamento), 0);
        EXPECT_EQ(conta("tbgFaturaPagamento", "idPagamento", idPagamento), 0);
    }
    // Only the renewal's two payments may be missing. A wider delete, set off by the March invoice
    // that has no links, would lower the count further.
    EXPECT_EQ(id("SELECT COUNT(*) FROM tbgPagamento"), pagamentosAntes - 2);
    EXPECT_EQ(coluna(f, 1), QStringList{"03/02/2025"});
    EXPECT_TRUE(paga(fevereiro));
}

TEST_F(EstornoDeFaturas, AFailingReversalShowsItsErrorKeepsThatInvoiceWholeAndTheLoopGoesOn)
{
    // March has no payment in the fixture. It gets one here so that its reversal has something to
    // delete and can fail at that point.
    const int deMarco = pagamento({marco}, {{1, "39.90", "CHEQUE", {}, {}, {}}});
    TfrmEstornarFaturasLocacao f;
    mostra(f);
    marca(f, {0, 1, 2});
    // From now on the March invoice's payment cannot be deleted.
    connection().execute("DROP PROCEDURE dbo.SPDTbgPagamento");
    // The replacement raises an error for March's payment alone, whose id fills %1, and deletes
    // the others as usual. Severity 16 makes RAISERROR reach the caller as an error, and its text
    // is what the window is expected to show.
    connection().execute(
        QString("CREATE PROCEDURE dbo.SPDTbgPagamento @idPagamento INT = NULL, @Retorno INT = NULL OUTPUT AS "
                "BEGIN IF @idPagamento = %1 RAISERROR('Pagamento em uso.', 16, 1); "
                "DELETE FROM tbgPagamento WHERE idPagamento = @idPagamento; END")
            .arg(deMarco));
    estorna(f, kMotivo);
    // The messages follow the rows from top to bottom: the renewal is reversed, March fails,
    // February is reversed. The error in the middle does not end the loop.
    EXPECT_EQ(interface->textos(), (QStringList{"Deseja realmente Estornar?", "Estorno efetivado!",
                                                "Pagamento em uso.", "Estorno efetivado!"}));
    EXPECT_EQ(interface->mensagens.at(2).icone, IconeMensagem::Erro);
    EXPECT_FALSE(paga(renovacao));
    EXPECT_FALSE(paga(fevereiro));
    // The March invoice stays paid with its payment, document and link; no reversal is recorded for it.
    EXPECT_TRUE(paga(marco));
    // These counts show that each invoice is reversed as a unit: when its payment cannot be
    // deleted, the record, the link and the document are all as they were before.
    EXPECT_EQ(conta("cntEstorno", "idFatura", marco), 0);
    EXPECT_EQ(conta("tbgFaturaPagamento", "idFatura", marco), 1);
    EXPECT_EQ(conta("tbgPagamentoDoc", "idPagamento", deMarco), 1);
    EXPECT_EQ(conta("tbgPagamento", "idPagamento", deMarco), 1);
    EXPECT_EQ(coluna(f, 1), QStringList{"03/03/2025"});

    // The reversal itself refuses an open or a deleted invoice.
    connection().execute("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :id", {{"id", marco}});
    // The renewal is open since its reversal above, and March is still paid but now marked as
    // deleted, so each fails for a different reason.
    for (const int idFatura : {renovacao, marco}) {
        EXPECT_THROW(connection().execute("EXEC dbo.SPNcntEstorno @dtEstorno = '2025-03-14', "
                                          "@dsComentario = 'x', @idAutorizado = 1, @idFatura = :id",
                                          {{"id", idFatura}}),
                     std::exception);
        // The renewal keeps the one record of its successful reversal, March still has none, and
        // the refused calls add nothing.
        EXPECT_EQ(conta("cntEstorno", "idFatura", idFatura), idFatura == renovacao ? 1 : 0);
    }
}

// A payment may cover several invoices, so reversing one of them removes its link and its share
// only. The payment and its document go when no linked invoice is left.
TEST_F(EstornoDeFaturas, APaymentSharedByTwoInvoicesGoesWithTheLastOfThemToBeReversed)
{
    const int compartilhado = pagamento({marco, fevereiro}, {{1, "79.80", "DUAS PARCELAS", {}, {}, {}}});
    // Both invoices paid 39,90 by the one payment of 79,80.
    connection().execute("UPDATE cntFatura SET vlPago = 39.90 WHERE idFatura IN (:a, :b)",
                         {{"a", marco}, {"b", fevereiro}});
    // The helper writes 39.90 into each payment, so the shared one is raised to cover both
    // invoices: 2 x 39,90 = 79,80.
    connection().execute("UPDATE tbgPagamento SET vlPagamento = 79.80 WHERE idPagamento = :id",
                         {{"id", compartilhado}});
    TfrmEstornarFaturasLocacao f;
    mostra(f);
    marca(f, {1}); // March
    estorna(f, kMotivo);
    EXPECT_FALSE(paga(marco));
    EXPECT_EQ(conta("tbgFaturaPagamento", "idFatura", marco), 0);
    EXPECT_EQ(conta("tbgFaturaPagamento", "idFatura", fevereiro), 1);
    EXPECT_EQ(conta("tbgPagamento", "idPagamento", compartilhado), 1);
    EXPECT_EQ(conta("tbgPagamentoDoc", "idPagamento", compartilhado), 1);
    // What stays is February's share, its document cut to it.
    EXPECT_EQ(id("SELECT CAST(vlPagamento * 100 AS INT) FROM tbgPagamento WHERE idPagamento = :id",
                 {{"id", compartilhado}}),
              3990);
    EXPECT_EQ(id("SELECT CAST(vlPagamento * 100 AS INT) FROM tbgPagamentoDoc WHERE idPagamento = :id",
                 {{"id", compartilhado}}),
              3990);
    // The rows left are the renewal with its two payments and February with the shared one.
    EXPECT_EQ(coluna(f, 8), (QStringList{"2", "1"}));

    // February has moved up from row 2 to row 1, since March left the list with its reversal.
    marca(f, {1}); // February
    estorna(f, kMotivo);
    EXPECT_FALSE(paga(fevereiro));
    EXPECT_EQ(conta("tbgFaturaPagamento", "idPagamento", compartilhado), 0);
    EXPECT_EQ(conta("tbgPagamento", "idPagamento", compartilhado), 0);
    EXPECT_EQ(conta("tbgPagamentoDoc", "idPagamento", compartilhado), 0);
}

// Uses the settlements that come with the demo data, not ones made by the fixture: rental 2 has
// payments with documents, sale 1 has none.
TEST_F(EstornoDeFaturas, TheDemoSettlementsOfRental2AndSale1AreReversedWholeAndWithoutDocuments)
{
    // The locator is switched to rental 2 before the window is opened.
    noDialogo["TfrmLocalizaLocacao"] = escolheLocacao("2");
    TfrmEstornarFaturasLocacao f;
    mostra(f);
    ASSERT_EQ(f.LsvFaturas->topLevelItemCount(), 1);
    const QTreeWidgetItem *janeiro = f.LsvFaturas->topLevelItem(0);
    EXPECT_EQ(janeiro->text(0), "01/2025");
    EXPECT_EQ(janeiro->text(8), "2");
    EXPECT_EQ(janeiro->text(9), reais("39,90"));
    EXPECT_EQ(janeiro->text(12), "BRADESCO");
    EXPECT_EQ(janeiro->text(13), "20/01/2025");
    // Both counts are taken before the reversal, to be compared with a drop of two payments and
    // two documents after it.
    const int pagamentos = id("SELECT COUNT(*) FROM tbgPagamento");
    const int documentos = id("SELECT COUNT(*) FROM tbgPagamentoDoc");
    marca(f, {0});
    estorna(f, kMotivo);
    EXPECT_EQ(f.LsvFaturas->topLevelItemCount(), 0);
    EXPECT_EQ(id("SELECT COUNT(*) FROM tbgPagamento"), pagamentos - 2);
    EXPECT_EQ(id("SELECT COUNT(*) FROM tbgPagamentoDoc"), documentos - 2);

    noDialogo["TfrmLocalizaVenda"] = escolheVenda("1");
    TfrmEstornarFaturasVenda v;
    mostra(v);
    EXPECT_EQ(v.Quadro->lblCodigo->text(), "1");
    ASSERT_EQ(v.LsvFaturas->topLevelItemCount(), 1);
    // A paid invoice with no payment recorded shows a count of 0 and a blank value, and it can be
    // reversed all the same.
    EXPECT_EQ(v.LsvFaturas->topLevelItem(0)->text(8), "0");
    EXPECT_EQ(v.LsvFaturas->topLevelItem(0)->text(9), "");
    marca(v, {0});
    estorna(v, kMotivo);
    EXPECT_EQ(v.LsvFaturas->topLevelItemCount(), 0);
    // One record for the rental's invoice and one for the sale's.
    EXPECT_EQ(id("SELECT COUNT(*) FROM cntEstorno"), 2);
}

} // namespace
