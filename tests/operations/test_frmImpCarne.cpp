/*
 * Checks the payment booklet of a rental (type 0) or a sale (type 1), from the rows gathered in
 * qryCarne to the printed document. There are two roads into the form. A register sets idTipo,
 * calls MontaQryCarne with a key and then VisualizaCarne; a user picks the record in a search
 * dialog, types a range of months and clicks btnImprimir. Both fill the same dataset, which the
 * tests read by column name, while reports and messages are collected in the shared interface
 * object. In these tests the user's road writes a history entry and the register's road does not.
 */
#include "controls/MaskEdit.h"
#include "operations/ufrmImpCarne.h"
#include "platform/report/Exporter.h"
#include "tests/operations/ImpressoesDePagamento.h"
#include "tests/support/Processo.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Gives the tests both ways in: montaPeloRegistro goes round the dialog and the month fields,
// while locacaoDeSeteMeses followed by visualiza goes through them.
class CarneDePagamento : public ImpressaoDePagamento
{
protected:
    CarneDePagamento() { figuras(); }

    // The booklet of the rental or sale as a register takes it: every open invoice.
    void montaPeloRegistro(TfrmImpCarne &f, int tipo, int chave)
    {
        // Set before the query is built, because MontaQryCarne receives just a key and idTipo
        // tells whether it belongs to a rental or a sale.
        f.idTipo = tipo;
        f.MontaQryCarne(chave);
    }

    QString campo(const TfrmImpCarne &f, int linha, const char *nome)
    {
        return f.qryCarne.dataset().value(linha, nome).toString();
    }

    // Keeps the order of the dataset, so comparing a column also checks how the invoices are
    // sorted.
    QStringList coluna(const TfrmImpCarne &f, const char *nome)
    {
        QStringList textos;
        for (int i = 0; i < f.qryCarne.dataset().rowCount(); ++i)
            textos << campo(f, i, nome);
        return textos;
    }

    // Opens the form on rental 123 with its invoices due from September 2025 to March 2026.
    int locacaoDeSeteMeses(TfrmImpCarne &f)
    {
        // The due dates are out of order and sit on both sides of the range 11/2025 to 01/2026:
        // 31/10 and 01/11 at its start, 31/01 and 01/02 at its end. An error of one day at either
        // limit changes the result.
        const int idLocacao = locacao(123);
        for (const QDate vencimento : {QDate(2025, 10, 31), QDate(2025, 11, 1), QDate(2025, 12, 15),
                                       QDate(2026, 1, 31), QDate(2026, 2, 1), QDate(2025, 9, 30)})
            addRentalInvoice(connection(), idLocacao, vencimento);
        // The choice has to be scripted before the form is shown, since showing it brings up the
        // search dialog.
        escolhe(0, 123);
        mostra(f);
        return idLocacao;
    }

    void visualiza(TfrmImpCarne &f, const QString &de, const QString &ate)
    {
        digita(f.edtRefInicial, de);
        digita(f.edtRefFinal, ate);
        clica(f, "btnImprimir");
    }
};

// The bar code, "Nosso Número", title and picture of each kind of record.
TEST_F(CarneDePagamento, BarCodeReferenceNumberTitleAndPictureOfEachRecord)
{
    const int cemiterio91 = filial(91), cemiterio95 = filial(95);
    const struct
    {
        int tipo;
        int codigo;
        int idFilial;
        // barras is 05 for a rental or 06 for a sale, the code padded to seven digits, and the due
        // month: rental 123 gives 05 + 0000123 + 05/2025. A code of eight digits is kept whole.
        // nossoNumero pads the code to eight, adds the month without its slash and ends in 9:
        // 00000123 + 052025 + 9.
        QString barras, nossoNumero, titulo;
        // 18 stands for the dark green picture and 14 for the blue one. Branches 91 and 95 both
        // expect 18, together with their own title.
        int figura;
        QString barrasDesenhadas; // the digits, a leading zero for an odd count
    } casos[] = {
        {0, 123, 0, "05000012305/2025", "000001230520259", "Funerária Serenel", 14, "0050000123052025"},
        {0, 12345678, cemiterio91, "051234567805/2025", "123456780520259", "Jardim Serelo", 18,
         "0512345678052025"},
        {0, 124, cemiterio95, "05000012405/2025", "000001240520259", "Jardim Serelo", 18, "0050000124052025"},
        {1, 42, 0, "06000004205/2025", "000000420520259", "Funerária Serenel", 14, "0060000042052025"},
    };
    for (const auto &caso : casos) {
        int chave = 0;
        const int codigo = caso.codigo;
        if (caso.tipo == 0) {
            chave = locacao(codigo, caso.idFilial);
            addRentalInvoice(connection(), chave, QDate(2025, 5, 3));
        } else {
            chave = venda(contrato10231());
            // venda() takes no sale number, so it is written afterwards, before MontaQryCarne
            // reads it into the bar code.
            connection().execute("UPDATE slvVenda SET cdVenda = :cd WHERE idVenda = :id",
                                 {{"cd", codigo}, {"id", chave}});
            addSaleInvoice(connection(), chave, QDate(2025, 5, 3), "49.90");
        }
        SCOPED_TRACE(codigo);
        TfrmImpCarne f;
        montaPeloRegistro(f, caso.tipo, chave);
        ASSERT_EQ(f.qryCarne.dataset().rowCount(), 1);
        EXPECT_EQ(campo(f, 0, "cdBarras"), caso.barras);
        EXPECT_EQ(campo(f, 0, "cdNossoNumero"), caso.nossoNumero);
        EXPECT_EQ(campo(f, 0, "Titulo"), caso.titulo);
        EXPECT_EQ(f.qryCarne.dataset().value(0, "Imagem").toBytes(),
                  figura(caso.figura == 18 ? Qt::darkGreen : Qt::blue));
        EXPECT_EQ(campo(f, 0, "MSG4"), "Visite o nosso site: www.grupo.exemplo");
        EXPECT_EQ(campo(f, 0, "Copyright"), "Solvena - Versão: 1.0.7.6");
        // The document exists only once the preview has run, so this must come before
        // ultimoDocumento().
        ASSERT_TRUE(f.VisualizaCarne());
        // Interleaved 2 of 5 encodes digits in pairs. Without the slash, 05 + 0000123 + 052025 has
        // 15 digits and gets a zero in front; with code 12345678 there are 16 and they are drawn
        // unchanged.
        EXPECT_TRUE(ultimoDocumento().contains("i2of5 \"" + caso.barrasDesenhadas + "\""))
            << ultimoDocumento().toStdString();
    }
}

TEST_F(CarneDePagamento, RentalAndSaleColumnsWithAPrivateSaleUnderItsBuyer)
{
    const int idLocacao = locacao(123);
    addRentalInvoice(connection(), idLocacao, QDate(2025, 5, 3));
    TfrmImpCarne f;
    montaPeloRegistro(f, 0, idLocacao);
    const std::pair<const char *, QString> daLocacao[] = {
        {"cdLocacao", "123"},
        {"nmSolicitante", "ANTÔNIO SOUZA LIMA"},
        {"Endereco", "RUA T-30 Nº51"},
        {"dsComplementoEndSolicitante", "QD 2"},
        {"dsPontoRefEndSolicitante", "PERTO DA PRAÇA"},
        {"nmBairro", "SETOR BUENO"},
        {"Cidade", "GOIÂNIA - GO"},
        {"dsObs", "LIGAR ANTES"},
        {"cdContrato", "10231"},
        {"nmTitular", "JOSÉ CARLOS PEREIRA"},
        {"cdReferencia", "05/2025"},
        {"nmItem", "CADEIRA DE RODAS - PAG-123"},
        {"nmFilial", "FILIAL CENTRO"},
        {"cdTelefoneSolicitante", "(62) 3241-0000"},
        {"MSG1", "EU NÃO LARGO MEU PRAVEL"},
        {"MSG2", "Nas Agências PRAVEL você pode recarregar seu Celular."},
        {"MSG3", "Oi, TIM, Claro e Vivo."}};
    for (const auto &[nome, valor] : daLocacao)
        EXPECT_EQ(campo(f, 0, nome), valor) << nome;
    connection().execute("UPDATE slvLocacao SET nnEnderecoSolicitante = NULL WHERE idLocacao = :id",
                         {{"id", idLocacao}});
    // Building again on the same form replaces the earlier rows. A NULL house number must leave a
    // blank after "Nº"; it must not blank out the whole address.
    montaPeloRegistro(f, 0, idLocacao);
    EXPECT_EQ(campo(f, 0, "Endereco"), "RUA T-30 Nº ");

    // A sale made without a contract has no holder, so the buyer fills nmTitular and "Particular"
    // takes the place of the contract number.
    const int particular = venda(0);
    addSaleInvoice(connection(), particular, QDate(2025, 5, 3), "49.90");
    montaPeloRegistro(f, 1, particular);
    ASSERT_EQ(f.qryCarne.dataset().rowCount(), 1);
    for (const auto &[nome, valor] : {std::pair{"cdContrato", "Particular"},
                                      {"nmTitular", "ANTÔNIO SOUZA LIMA"},
                                      {"nmComprador", "ANTÔNIO SOUZA LIMA"},
                                      {"Endereco", "RUA T-30 Nº7"}})
        EXPECT_EQ(campo(f, 0, nome), valor) << nome;
    // With a contract the holder returns to nmTitular, although the buyer is someone else.
    const int comContrato = venda(contrato10231());
    addSaleInvoice(connection(), comContrato, QDate(2025, 5, 3), "49.90");
    montaPeloRegistro(f, 1, comContrato);
    EXPECT_EQ(campo(f, 0, "cdContrato"), "10231");
    EXPECT_EQ(campo(f, 0, "nmTitular"), "JOSÉ CARLOS PEREIRA");
    ASSERT_TRUE(f.VisualizaCarne());
    EXPECT_EQ(interface->relatorios.back().titulo, "Carnê de Venda");
}

// The register's road takes every open invoice, by due month; paid and deleted ones stay out.
TEST_F(CarneDePagamento, TheRegistersRoadTakesEveryOpenInvoiceInOrderAndWritesNoHistory)
{
    const int idLocacao = locacao(123);
    // The trailing underscore keeps this variable from hiding the paga() helper called on the next
    // line.
    const int paga_ = addRentalInvoice(connection(), idLocacao, QDate(2025, 4, 3));
    paga(paga_, "39.90");
    // This is the deleted invoice; 07/2025 must be missing from the result below.
    addRentalInvoice(connection(), idLocacao, QDate(2025, 7, 3), {}, 0, true);
    for (const QDate vencimento : {QDate(2025, 6, 3), QDate(2025, 5, 3), QDate(2026, 1, 3)})
        addRentalInvoice(connection(), idLocacao, vencimento);
    TfrmImpCarne f;
    montaPeloRegistro(f, 0, idLocacao);
    // Sorted by date and not by the text shown: as text, "01/2026" would come first.
    EXPECT_EQ(coluna(f, "cdReferencia"), (QStringList{"05/2025", "06/2025", "01/2026"}));
    ASSERT_TRUE(f.VisualizaCarne());
    EXPECT_EQ(interface->relatorios.back().titulo, "Carnê de Locação");
    // Three coupons fit on one page; the PDF test below needs a second page for its fourth.
    EXPECT_EQ(interface->relatorios.back().paginas, 1u);
    EXPECT_TRUE(historico(idLocacao).isEmpty());
}

TEST_F(CarneDePagamento, TheMonthsTakeTheInvoicesDueFromTheFirstDayToTheLastDayOfTheLastMonth)
{
    TfrmImpCarne f;
    const int idLocacao = locacaoDeSeteMeses(f);
    EXPECT_EQ(f.windowTitle(), "Impressão de Carnê");
    EXPECT_EQ(f.lblLocacao->text(), "Locação : 123");
    EXPECT_EQ(f.lblTitular->text(), "Solicitante : ANTÔNIO SOUZA LIMA");
    // The range runs from 2025-11-01 to 2026-01-31, both included. Of the dates added, 30/09,
    // 31/10 and 01/02 fall outside.
    visualiza(f, "11/2025", "01/2026");
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
    EXPECT_EQ(coluna(f, "cdReferencia"), (QStringList{"11/2025", "12/2025", "01/2026"}));
    // Only the date part is compared, as the text of the column may carry a time.
    EXPECT_EQ(coluna(f, "dtVencimento").first().left(10), "2025-11-01");
    EXPECT_TRUE(coluna(f, "dtVencimento").last().startsWith("2026-01-31"));
    ASSERT_EQ(interface->relatorios.size(), 1u);
    // One entry for the whole booklet, not one for each of its three invoices.
    EXPECT_EQ(historico(idLocacao), QStringList{"IMPRESSÃO DE CARNÊ"});
}

TEST_F(CarneDePagamento, AWrongMonthOrNoRecordIsRefusedWithItsMessageAndFocus)
{
    TfrmImpCarne semRegistro;
    // Replaces the dialog script with a cancel before the form is shown, so the form opens without
    // a record.
    noDialogo["TfrmLocalizaVendaLocacao"] = [](QDialog &) { return int(ModalResult::Cancel); };
    mostra(semRegistro);
    // Both months are valid here, which leaves the absent record as the one reason to refuse.
    visualiza(semRegistro, "11/2025", "01/2026");
    EXPECT_EQ(interface->textos(), QStringList{"Informe o Número da Venda ou Locação!"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    semRegistro.close();

    TfrmImpCarne f;
    const int idLocacao = locacaoDeSeteMeses(f);
    const struct
    {
        QString de, ate, mensagem;
        // The field expected to hold the focus after the refusal. Each case has a single wrong
        // month, so the message and the focus must both point to it.
        TMaskEdit *foco;
    } casos[] = {
        {"13/2025", "01/2026", "A primeira data digitada está errada!", f.edtRefInicial},
        {"", "01/2026", "A primeira data digitada está errada!", f.edtRefInicial},
        {"11/2025", "13/2025", "A segunda data digitada está errada!", f.edtRefFinal},
        {"11/2025", "", "A segunda data digitada está errada!", f.edtRefFinal},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE((caso.de + " " + caso.ate).toStdString());
        // Messages pile up between rounds, and textos() is compared with exactly one.
        interface->mensagens.clear();
        visualiza(f, caso.de, caso.ate);
        EXPECT_EQ(interface->textos(), QStringList{caso.mensagem});
        EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
        EXPECT_EQ(QApplication::focusWidget(), caso.foco);
    }
    // Checked after the four refusals: a wrong month is caught before a report is made or history
    // is written.
    EXPECT_TRUE(interface->relatorios.empty());
    EXPECT_TRUE(historico(idLocacao).isEmpty());
}

// A sale without a number has no bar code: the preview stops with the engine's message.
TEST_F(CarneDePagamento, ABarCodeThatCannotBeDrawnStopsThePreviewWithItsMessage)
{
    const int idVenda = venda(0);
    // The rows can still be gathered without a number; the failure appears later, when the bar
    // code is drawn.
    connection().execute("UPDATE slvVenda SET cdVenda = NULL WHERE idVenda = :id", {{"id", idVenda}});
    addSaleInvoice(connection(), idVenda, QDate(2025, 5, 3), "49.90");
    TfrmImpCarne f;
    montaPeloRegistro(f, 1, idVenda);
    // The failure is reported by the false result and by a message the preview shows itself, and
    // no report is registered.
    EXPECT_FALSE(f.VisualizaCarne());
    EXPECT_TRUE(interface->relatorios.empty());
    ASSERT_EQ(interface->mensagens.size(), 1u);
    EXPECT_TRUE(interface->mensagens[0].texto.contains("Código de barras"))
        << interface->mensagens[0].texto.toStdString();
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
}

// Without the group's web address in the settings the booklet leaves its site line out.
TEST_F(CarneDePagamento, SemOSiteNasConfiguracoesALinhaDoSiteNaoSaiVazia)
{
    // Cleared before the query is built, because MSG4 is already filled in the dataset by
    // MontaQryCarne.
    local->Implantacao.siteDoGrupo.clear();
    const int idLocacao = locacao(123);
    addRentalInvoice(connection(), idLocacao, QDate(2025, 5, 3));
    TfrmImpCarne f;
    montaPeloRegistro(f, 0, idLocacao);
    EXPECT_EQ(campo(f, 0, "MSG4"), "");
    ASSERT_TRUE(f.VisualizaCarne());
    // The label must go along with the address, while the other messages of the booklet are still
    // printed.
    EXPECT_FALSE(ultimoDocumento().contains("Visite o nosso site")) << ultimoDocumento().toStdString();
    EXPECT_TRUE(ultimoDocumento().contains("EU NÃO LARGO MEU PRAVEL"));
}

// The booklet as the customer gets it: written to PDF and read back.
TEST_F(CarneDePagamento, ABookletWrittenToPdfReadsBackWithItsCoupons)
{
    const int idLocacao = locacao(123);
    // Due months run from 05/2025 to 08/2025, so the two numbers looked for below belong to the
    // first and the last coupon.
    for (int mes = 0; mes < 4; ++mes)
        addRentalInvoice(connection(), idLocacao, QDate(2025, 5, 3).addMonths(mes));
    TfrmImpCarne f;
    montaPeloRegistro(f, 0, idLocacao);
    ASSERT_TRUE(f.frxReport1.loadTemplate("CarneLocacao.fr3"));
    // The template is loaded and given its rows by hand because this test exports directly and
    // does not go through VisualizaCarne.
    f.frxReport1.setDataset("Carne", f.qryCarne.dataset());
    // The folder and the PDF in it are removed when the test ends, so the file must be read before
    // then.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("carne.pdf");
    ASSERT_TRUE(f.frxReport1.exportTo(report::PdfExporter(), pdf)) << f.frxReport1.error().toStdString();
    // At three coupons a page, four invoices take two pages.
    EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")));
    const QString texto = run("pdftotext", {"-layout", pdf, "-"});
    // The texts are UTF-8 literals, hence fromUtf8 for the accented ones. A failure prints the
    // whole extracted text, since the layout decides how words are joined.
    for (const char *esperado :
         {"Ficha de Compensação - Autenticar no verso", "000001230520259", "000001230820259",
          "Dados do Sacado", "ANTÔNIO SOUZA LIMA", "EU NÃO LARGO MEU PRAVEL",
          "Visite o nosso site: www.grupo.exemplo", "R$ 39,90", "Funerária Serenel"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

} // namespace
