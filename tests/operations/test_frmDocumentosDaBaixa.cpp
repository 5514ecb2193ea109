/*
 * Tests the dialog that splits a settlement total into payment documents, first through its
 * widgets and then through the rows it records. The fixture acts as the administrator and empties
 * the payment tables, which lets a test count a whole table. A test opens the form with a total,
 * adds documents through the combo, the edits and the button, and then reads labels, focus,
 * messages or tables. Recording works on the documents already added to the form, so adding comes
 * before GravaPagamentos. The last test leaves the form out and calls the stored procedures
 * directly.
 */
#include "controls/FloatEdt.h"
#include "controls/MaskEdit.h"
#include "db/Error.h"
#include "operations/ufrmDocumentosDaBaixa.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// The documents dialog on the demo payment types (CHEQUE plain, CARTÃO DE CRÉDITO with card data,
// DEPÓSITO / PIX with the depositor's data), used by the administrator.
class DocumentosDaBaixa : public DemoDataModule
{
protected:
    // The base class has set up connection() and local by the time this body runs, so the
    // administrator's id can be looked up here. The tables are emptied links first, then
    // documents, then the payments that both refer to through idPagamento.
    DocumentosDaBaixa()
    {
        // The recording test expects this same id in tbgPagamento.idUsuario.
        local->idUsuario = userId(connection(), "admin");
        local->nmLogin = "admin";
        // These tests read the payment tables whole: they start without the demo's recorded payments.
        for (const char *tabela : {"tbgFaturaPagamento", "tbgPagamentoDoc", "tbgPagamento"})
            connection().execute(QString("DELETE FROM ") + tabela);
    }

    // The argument is pasted right after FROM, so it may carry a condition as well as a table
    // name, as in "cntFatura WHERE idFatura IN (5, 7)". Pass only literal SQL from the tests.
    int conta(const QString &tabela)
    {
        return int(connection().query("SELECT COUNT(*) FROM " + tabela).value(0, 0).toInt());
    }

    // The total is set before the form is shown, so the labels are already right when the window
    // opens. db::Decimal takes the digits and the scale: 10000 with scale 2 is 100,00. The tests
    // on focus need the window to be active, hence the wait. A failed ASSERT leaves this helper
    // only, and the calling test goes on.
    void mostra(TfrmDocumentosDaBaixa &f, const db::Decimal &total)
    {
        f.vlTotal = total;
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    static void escolheTipo(TfrmDocumentosDaBaixa &f, const QString &tipo)
    {
        // findText gives -1 for a text that is not in the combo, and setting index -1 would just
        // clear the selection, so the assertion stops there and names the missing type.
        const int indice = f.CmbFormaPagamento->findText(tipo);
        ASSERT_GE(indice, 0) << tipo.toStdString();
        f.CmbFormaPagamento->setCurrentIndex(indice);
    }

    static void digitaData(TMaskEdit *edit, const QString &digitos)
    {
        edit->setFocus();
        // HOME puts the cursor at the first position of the mask, and the digits go in without
        // separators: "10032025" stands for 10/03/2025.
        type(*edit, "{HOME}" + digitos);
    }

    // One document typed and added as a person does; the entry keeps its values otherwise.
    struct Documento
    {
        // The tests fill this struct by position, so the order of the fields matters: {"CHEQUE",
        // "40,00", "CHEQUE 881"} sets the type, the value and the remarks and leaves the rest
        // empty.
        QString tipo;
        QString valor;
        QString observacoes = {};
        QString banco = {};
        QString data = {}; // digits typed in the date mask
        QString depositante = {};
        QString autenticacao = {};
        QString cartao = {};
    };
    // The type is chosen first because changing it empties the data typed for the previous one;
    // done later, it would wipe the fields filled here. Bank, date, depositor, authentication code
    // and card digits are touched only when given, while remarks and value are entered each time.
    static void adiciona(TfrmDocumentosDaBaixa &f, const Documento &d)
    {
        escolheTipo(f, d.tipo);
        if (!d.banco.isEmpty())
            f.CmbBancoDeposito->setCurrentIndex(f.CmbBancoDeposito->findText(d.banco));
        if (!d.data.isEmpty())
            digitaData(f.edtDtDeposito, d.data);
        // A name made of blanks is not empty, so "   " is typed and reaches the dialog's own
        // check.
        if (!d.depositante.isEmpty())
            digita(f.edtNmDepositante, d.depositante);
        if (!d.autenticacao.isEmpty())
            digita(f.edtAutenticacao, d.autenticacao);
        if (!d.cartao.isEmpty())
            digita(f.edtCartao, d.cartao);
        digita(f.EdtObservacoes, d.observacoes);
        digita(f.EdtValor, d.valor);
        clica(f, "btnAdicionar");
    }
};

// Covers the state on opening, with nothing added yet, and then the panels shown for each type.
// isVisible is true only if the parents are visible too, so these checks depend on mostra having
// shown the window.
TEST_F(DocumentosDaBaixa, TheTypeShowsThePanelsOfTheDataItRequires)
{
    TfrmDocumentosDaBaixa f;
    mostra(f, db::Decimal(10000, 2));
    EXPECT_EQ(f.LblValorTotal->text(), "100,00");
    EXPECT_EQ(f.LblValorRestante->text(), "100,00");
    EXPECT_FALSE(f.btnOK->isEnabled());
    EXPECT_TRUE(f.CmbFormaPagamento->hasFocus());
    QStringList bancos;
    for (int i = 0; i < f.CmbBancoDeposito->count(); ++i)
        bancos << f.CmbBancoDeposito->itemText(i);
    // The order counts as well as the names: index 0 is the placeholder, so going back to 0 means
    // that no bank is chosen.
    EXPECT_EQ(bancos, (QStringList{"-- Selecione", "BANCO DO BRASIL", "BRADESCO", "CAIXA ECONÔMICA FEDERAL",
                                   "ITAÚ UNIBANCO"}));
    const struct
    {
        QString tipo;
        bool deposito, cartao;
    } casos[] = {
        {"CHEQUE", false, false}, {"CARTÃO DE CRÉDITO", false, true}, {"DEPÓSITO / PIX", true, false}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipo.toStdString());
        escolheTipo(f, caso.tipo);
        EXPECT_EQ(f.pnlDadosDepositante->isVisible(), caso.deposito);
        EXPECT_EQ(f.pnlCartao->isVisible(), caso.cartao);
    }
    // Changing the type empties the data of the last one.
    f.CmbBancoDeposito->setCurrentIndex(2);
    // The loop ended on DEPÓSITO / PIX, so the depositor's panel is open and can be typed in.
    // Index 2, set just above, is BRADESCO in the list checked earlier.
    digita(f.edtNmDepositante, "JOANA");
    escolheTipo(f, "CHEQUE");
    EXPECT_EQ(f.CmbBancoDeposito->currentIndex(), 0);
    EXPECT_EQ(f.edtNmDepositante->text(), "");
}

// Within a type, the refused cases fill in one more field at a time, which pins the order of the
// checks: bank, date and depositor for a deposit, authentication code and then card digits for a
// card. 31022025 is a complete entry but no real date, so it gets the same message as an empty
// one. Six blanks count as a missing code, while five characters get the message about the length.
TEST_F(DocumentosDaBaixa, AdicionarChecksTheDataOfTheTypeAndTheRemainder)
{
    const struct
    {
        Documento documento;
        QString mensagem; // empty: the document is added
        // Object name of the widget that must have the focus afterwards: the field at fault after
        // a refusal, or the type combo, ready for the next document, after an accepted one.
        const char *foco;
    } casos[] = {
        {{"DEPÓSITO / PIX", "10,00"}, "Informe o Banco do Déposito.", "CmbBancoDeposito"},
        {{"DEPÓSITO / PIX", "10,00", {}, "BRADESCO"}, "A data do Déposito é Obrigatória.", "edtDtDeposito"},
        {{"DEPÓSITO / PIX", "10,00", {}, "BRADESCO", "31022025"},
         "A data do Déposito é Obrigatória.",
         "edtDtDeposito"},
        {{"DEPÓSITO / PIX", "10,00", {}, "BRADESCO", "10032025", "   "},
         "O nome do depositante é obrigatório .",
         "edtNmDepositante"},
        {{"DEPÓSITO / PIX", "10,00", {}, "BRADESCO", "10032025", "JOANA"}, "", "CmbFormaPagamento"},
        {{"CARTÃO DE CRÉDITO", "10,00", {}, {}, {}, {}, "      "},
         "Informe o Código de Autenticação.",
         "edtAutenticacao"},
        {{"CARTÃO DE CRÉDITO", "10,00", {}, {}, {}, {}, "12345"},
         "Informe o Código de Autenticação deve contér 6 digitos.",
         "edtAutenticacao"},
        {{"CARTÃO DE CRÉDITO", "10,00", {}, {}, {}, {}, "A1B2C3"},
         "Informe os 4 últimos número do cartão.",
         "edtCartao"},
        {{"CARTÃO DE CRÉDITO", "10,00", {}, {}, {}, {}, "A1B2C3", "12a4"},
         "Informe os 4 últimos número do cartão.",
         "edtCartao"},
        {{"CARTÃO DE CRÉDITO", "10,00", {}, {}, {}, {}, "A1B2C3", "1234"}, "", "CmbFormaPagamento"},
        // The whole of 100,005 is 100,01 to the cent.
        {{"CHEQUE", "100,01"}, "", "CmbFormaPagamento"},
        {{"CHEQUE", "100,02"}, "O valor digitado não pode ser maior que o restante.", "EdtValor"},
        {{"CHEQUE", "0"}, "", "CmbFormaPagamento"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE((caso.documento.tipo + " " + caso.mensagem).toStdString());
        // A new form for each case, so that no row, value or remainder carries over from the one
        // before.
        TfrmDocumentosDaBaixa f;
        // 100005 with scale 3 is 100,005, which the dialog treats as 100,01: a cheque of 100,01
        // fits and one of 100,02 is refused.
        mostra(f, db::Decimal(100005, 3));
        interface->mensagens.clear();
        adiciona(f, caso.documento);
        const bool aceito = caso.mensagem.isEmpty();
        // The whole list is compared, so an accepted document must show no message at all and a
        // refused one exactly one.
        EXPECT_EQ(interface->textos(), aceito ? QStringList{} : QStringList{caso.mensagem});
        if (!aceito) {
            EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
        }
        // focusWidget() gives null when no widget of the application has the focus, and the next
        // line dereferences it.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), caso.foco);
        EXPECT_EQ(f.LSV->topLevelItemCount(), aceito ? 1 : 0);
        EXPECT_EQ(f.btnOK->isEnabled(), aceito);
        // The value stays in the edit after an accepted document, so it can be read back as the
        // amount covered. With 10,00 the remainder is 100,01 - 10,00 = 90,01. A cheque of 0 is
        // accepted too: it enables OK and leaves the full 100,01 open.
        const double coberto = aceito ? f.EdtValor->Valor() : 0;
        EXPECT_EQ(f.LblValorRestante->text(),
                  QLocale(QLocale::Portuguese, QLocale::Brazil).toString(100.01 - coberto, 'f', 2));
    }
}

TEST_F(DocumentosDaBaixa, RemovingARowGivesItsValueBackAndTheLastOneDisablesOk)
{
    TfrmDocumentosDaBaixa f;
    mostra(f, db::Decimal(10000, 2));
    // Nothing has been added yet, so no row can be selected and the click only brings the message.
    clica(f, "btnRemover");
    EXPECT_EQ(interface->textos(),
              QStringList{"Você deve selecionar uma linha antes de clicar em 'Remover'"});

    adiciona(f, {"CHEQUE", "40,00", "CHEQUE 881"});
    adiciona(f, {"CHEQUE", "25,50"});
    // 100,00 - 40,00 - 25,50 = 34,50.
    EXPECT_EQ(f.LblValorRestante->text(), "34,50");
    ASSERT_EQ(f.LSV->topLevelItemCount(), 2);
    EXPECT_EQ(f.LSV->topLevelItem(0)->text(0), "CHEQUE");
    EXPECT_EQ(f.LSV->topLevelItem(0)->text(1), "40,00");
    EXPECT_EQ(f.LSV->topLevelItem(0)->text(2), "CHEQUE 881");

    f.LSV->setFocus(); // entering the list selects its first row
    clica(f, "btnRemover");
    // The first row gives back its 40,00: 34,50 + 40,00 = 74,50. One document is left, so OK stays
    // enabled.
    EXPECT_EQ(f.LblValorRestante->text(), "74,50");
    EXPECT_TRUE(f.btnOK->isEnabled());
    // The remaining cheque of 25,50 is now row 0. Removing it brings the remainder back to 74,50 +
    // 25,50 = 100,00.
    f.LSV->setCurrentItem(f.LSV->topLevelItem(0));
    clica(f, "btnRemover");
    EXPECT_EQ(f.LblValorRestante->text(), "100,00");
    EXPECT_FALSE(f.btnOK->isEnabled());
}

// The three documents add up to 95,25 while 120,00 is passed to GravaPagamentos. The payment row
// must hold the 120,00 it was given, and each document row its own value.
TEST_F(DocumentosDaBaixa, GravaPagamentosWritesThePaymentItsDocumentsAndTheLinksOfTheChosenInvoices)
{
    // The links need these two invoices to exist, so the demo data is checked before anything is
    // recorded.
    ASSERT_EQ(conta("cntFatura WHERE idFatura IN (5, 7)"), 2);
    TfrmDocumentosDaBaixa f;
    mostra(f, db::Decimal(12000, 2));
    // The payment row is later expected to carry exactly the date set on the next line, at
    // midnight, so the flag and the date are both in place before recording.
    f.flDataRetroativa = true;
    f.dtPagamento = QDateTime(QDate(2025, 3, 10), QTime(0, 0));
    adiciona(f, {"CARTÃO DE CRÉDITO", "50,00", "AUT 778", {}, {}, {}, "A1B2C3", "4321"});
    adiciona(f, {"CHEQUE", "30,00"});
    // The depositor's name is typed with a blank on each side and is expected in the table without
    // them.
    adiciona(f, {"DEPÓSITO / PIX", "15,25", "PIX", "BRADESCO", "07032025", " JOANA LIMA "});
    f.GravaPagamentos(db::Decimal(12000, 2), {5, 0, 7});

    const db::Dataset pagamento =
        connection().query("SELECT idPagamento, dtPagamento, vlPagamento, idUsuario "
                           "FROM tbgPagamento");
    ASSERT_EQ(pagamento.rowCount(), 1);
    EXPECT_EQ(pagamento.value(0, "dtPagamento").toDateTime(), QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
    EXPECT_EQ(pagamento.value(0, "vlPagamento").toDecimal(2), db::Decimal(12000, 2));
    EXPECT_EQ(pagamento.value(0, "idUsuario").toInt(), local->idUsuario);
    const int idPagamento = int(pagamento.value(0, "idPagamento").toInt());

    // Ordering by idPagamentoDoc gives the rows in the order of insertion, so row n is matched
    // with the nth document added above.
    const db::Dataset documentos = connection().query(
        "SELECT idPagamento, idFormaPagamento, vlPagamento, dsObservacoes, idBancoDeposito, dtDeposito, "
        "nmDepositante, cdAUT, cd4DigitosCartao FROM tbgPagamentoDoc ORDER BY idPagamentoDoc");
    ASSERT_EQ(documentos.rowCount(), 3);
    // Keeps NULL apart from an empty text. The cheque needs this: its remarks are stored as "",
    // while the fields that do not belong to its type are NULL.
    const auto texto = [&](int linha, const char *campo) {
        const db::Value valor = documentos.value(linha, campo);
        return valor.isNull() ? QString("<null>") : valor.toString();
    };
    const QStringList campos = {"idFormaPagamento", "dsObservacoes", "idBancoDeposito", "dtDeposito",
                                "nmDepositante",    "cdAUT",         "cd4DigitosCartao"};
    // One line per document, its values in the order of campos. Data that the type does not use
    // must be NULL, and choosing BRADESCO must store the bank id 237.
    const QStringList esperados[] = {
        {"2", "AUT 778", "<null>", "<null>", "<null>", "A1B2C3", "4321"},
        {"1", "", "<null>", "<null>", "<null>", "<null>", "<null>"},
        {"3", "PIX", "237", "<null>", "JOANA LIMA", "<null>", "<null>"},
    };
    for (int linha = 0; linha < 3; ++linha) {
        SCOPED_TRACE(linha);
        QStringList lidos;
        for (const QString &campo : campos)
            lidos << texto(linha, campo.toUtf8().constData());
        QStringList esperado = esperados[linha];
        if (linha == 2)
            esperado[3] = lidos[3]; // the date is checked below as a date
        EXPECT_EQ(lidos, esperado);
        EXPECT_EQ(documentos.value(linha, "idPagamento").toInt(), idPagamento);
    }
    EXPECT_EQ(documentos.value(0, "vlPagamento").toDecimal(2), db::Decimal(5000, 2));
    EXPECT_EQ(documentos.value(1, "vlPagamento").toDecimal(2), db::Decimal(3000, 2));
    EXPECT_EQ(documentos.value(2, "vlPagamento").toDecimal(2), db::Decimal(1525, 2));
    EXPECT_EQ(documentos.value(2, "dtDeposito").toDateTime().date(), QDate(2025, 3, 7));

    const db::Dataset ligacoes =
        connection().query("SELECT idFatura, idPagamento FROM tbgFaturaPagamento ORDER BY idFatura");
    // The list passed was {5, 0, 7}: the 0 is skipped without an error, so three entries give two
    // links.
    ASSERT_EQ(ligacoes.rowCount(), 2);
    EXPECT_EQ(ligacoes.value(0, "idFatura").toInt(), 5);
    EXPECT_EQ(ligacoes.value(1, "idFatura").toInt(), 7);
    EXPECT_EQ(ligacoes.value(1, "idPagamento").toInt(), idPagamento);
}

TEST_F(DocumentosDaBaixa, AFailureWhileLinkingLeavesNoPaymentDocumentOrLink)
{
    TfrmDocumentosDaBaixa f;
    mostra(f, db::Decimal(12000, 2));
    adiciona(f, {"CHEQUE", "30,00"});
    // Invoice 5 can be linked and 999999 cannot, so the failure comes after work that was valid.
    // The zero counts below show that payment, document and links are written or undone as one
    // unit.
    EXPECT_THROW(f.GravaPagamentos(db::Decimal(12000, 2), {5, 0, 999999}), std::exception);
    EXPECT_EQ(conta("tbgPagamento"), 0);
    EXPECT_EQ(conta("tbgPagamentoDoc"), 0);
    EXPECT_EQ(conta("tbgFaturaPagamento"), 0);

    // The connection is whole again: the next recording goes through.
    f.GravaPagamentos(db::Decimal(12000, 2), {5});
    // The same form object records again after the exception, and the single invoice gives a
    // single link.
    EXPECT_EQ(conta("tbgPagamento"), 1);
    EXPECT_EQ(conta("tbgFaturaPagamento"), 1);
}

} // namespace

namespace {

// Calls the recording procedures with one bad argument at a time: an unknown payment, no payment
// type, an unknown invoice, a link that exists already, no payment date, and an update of an
// unknown invoice. Each call must raise an error.
TEST_F(DocumentosDaBaixa, TheRecordingProceduresRaiseTheirRefusals)
{
    db::Connection &c = connection();
    c.execute("INSERT INTO tbgPagamento (dtPagamento, vlPagamento) VALUES ('2025-03-10', 10)");
    // The fixture left the table empty, so the highest id is that of the row just inserted. It is
    // kept as text because it is joined into the SQL below.
    const QString pagamento = c.query("SELECT MAX(idPagamento) FROM tbgPagamento").value(0, 0).toString();
    // This link is what makes the later call for invoice 5 and the same payment a duplicate.
    c.execute("INSERT INTO tbgFaturaPagamento (idFatura, idPagamento) VALUES (5, " + pagamento + ")");
    const QString casos[] = {
        "EXEC dbo.SPItbgPagamentoDoc3 @idPagamento = 999999, @idFormaPagamento = 1, @vlPagamento = 10",
        "EXEC dbo.SPItbgPagamentoDoc3 @idPagamento = " + pagamento +
            ", @idFormaPagamento = NULL, @vlPagamento = 10",
        "EXEC dbo.SPITbgFaturaPagamento @idFatura = 999999, @idPagamento = " + pagamento,
        "EXEC dbo.SPITbgFaturaPagamento @idFatura = 5, @idPagamento = " + pagamento, // already linked
        "EXEC dbo.SPITbgPagamento @dtPagamento = NULL, @vlPagamento = 10",
        "EXEC dbo.SPUcntFatura @idFatura = 999999, @cdReferencia = '03/2025', @dtVencimento = '2025-03-10', "
        "@dtPago = '2025-03-10', @vlFatura = 10, @vlDesconto = 0, @vlPago = 10, @flPlano = 0, @idTipoFatura "
        "= 1",
    };
    for (const QString &sql : casos) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(c.execute(sql), db::Error);
        // The counts are checked after each call, so a procedure that writes a row before it
        // raises is caught at its own case. They stay at the one payment and one link made above.
        EXPECT_EQ(conta("tbgPagamento"), 1);
        EXPECT_EQ(conta("tbgPagamentoDoc"), 0);
        EXPECT_EQ(conta("tbgFaturaPagamento"), 1);
    }
}

} // namespace
