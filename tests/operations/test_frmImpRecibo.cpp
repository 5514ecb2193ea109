/*
 * Drives the receipt form over demo data and compares the rows it builds, the text it prints and
 * the history it writes. The fixture's constructor lays down one set of invoices, and the tests
 * refer to them by their place in the shared key list. One test hands keys straight to the form's
 * query; the others script the finder dialog first, show the form, tick rows and press the print
 * button. The finder's script has to be in place before the form is shown, since showing the form
 * is what opens it.
 */
#include "operations/ufrmImpRecibo.h"
#include "tests/operations/ImpressoesDePagamento.h"
#include "tests/operations/ListaDeFaturas.h"

#include <QLabel>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// Rental 123 has three paid invoices (10,00, 20,00 and 30,50), one open and one paid but deleted; rental
// 124 one paid invoice.
class ReciboDePagamento : public ImpressaoDePagamento
{
protected:
    ReciboDePagamento()
    {
        // Runs before each test, because the fixture is built anew for each one. The expected rows
        // compare the branch's city and the company's name, so both are fixed before any invoice
        // is added.
        db::Connection &c = connection();
        c.execute("UPDATE tbgFilial SET idLogradouro = :rua WHERE nmFilial = 'FILIAL CENTRO'",
                  {{"rua", rua()}});
        c.execute("UPDATE tbgEmpresa SET nmRazaoSocial = 'SOLVENA SERVIÇOS LTDA'");
        primeira = locacao(123);
        const QDate marco(2025, 3, 3);
        // Gives one invoice a month from 03/2025 to 07/2025, appended in date order, so index 0 is
        // March and index 4 is July. The tests rely on these positions.
        for (int mes = 0; mes < 5; ++mes)
            faturas << addRentalInvoice(c, primeira, marco.addMonths(mes));
        paga(faturas[0], "10.00", "2025-03-03 09:00");
        paga(faturas[1], "20.00", "2025-03-10 09:00");
        paga(faturas[2], "30.50", "2025-03-12 15:30");
        // Index 3 is skipped and so stays open. Index 4 is paid before it is flagged as deleted,
        // which leaves the flag as the sole reason to keep it out of a receipt.
        paga(faturas[4], "99.00");
        c.execute("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :id", {{"id", faturas[4]}});
        segunda = locacao(124);
        faturaDaSegunda = addRentalInvoice(c, segunda, marco);
        paga(faturaDaSegunda, "39.90");
    }

    // The receipt dataset's rows as "Cod|Tipo|nmPessoa|vlPago|nmItem|qtMovimento|nmRazaoSocial|cidade".
    QStringList recibos(TfrmImpRecibo &f)
    {
        // The rows keep the dataset's order, so comparing with this list also checks how the
        // receipts are sorted.
        QStringList linhas;
        const db::Dataset &dados = f.qryFaturas.dataset();
        for (int i = 0; i < dados.rowCount(); ++i) {
            QStringList campos;
            // Fields are fetched by name, so the order of the query's columns does not matter; the
            // order here is the one the expected strings use.
            for (const char *campo : {"Cod", "Tipo", "nmPessoa", "vlPago", "nmItem", "qtMovimento",
                                      "nmRazaoSocial", "nmCidadeFilial"})
                campos << dados.value(i, campo).toString();
            linhas << campos.join('|');
        }
        return linhas;
    }

    // Keys filled in by the constructor: the two rentals and the single invoice of the second one.
    int primeira = 0, segunda = 0, faturaDaSegunda = 0;
    QList<int> faturas;
};

TEST_F(ReciboDePagamento, OneRowPerRentalWithTheSumOfItsPaidInvoicesOnly)
{
    TfrmImpRecibo f;
    const QString antonio = "ANTÔNIO SOUZA LIMA";
    const QString centro = "SOLVENA SERVIÇOS LTDA|GOIÂNIA - GO";
    // Each case pairs the invoice keys handed over with the rows expected back. In the first,
    // 10.00 + 20.00 + 30.50 gives one row of 60.50; in the second, the keys belong to two rentals
    // and give two rows.
    const struct
    {
        QList<int> chaves;
        QStringList linhas;
    } casos[] = {
        {{faturas[0], faturas[1], faturas[2]},
         {"123|Locação|" + antonio + "|60.50|CADEIRA DE RODAS - PAG-123|1|" + centro}},
        {{faturas[2], faturaDaSegunda},
         {"123|Locação|" + antonio + "|30.50|CADEIRA DE RODAS - PAG-123|1|" + centro,
          "124|Locação|" + antonio + "|39.90|CADEIRA DE RODAS - PAG-124|1|" + centro}},
        // An open invoice and a deleted one make no receipt, whoever hands their keys.
        {{faturas[3], faturas[4]}, {}},
        {{faturas[0], faturas[3]},
         {"123|Locação|" + antonio + "|10.00|CADEIRA DE RODAS - PAG-123|1|" + centro}},
    };
    // One form serves all the cases, so each call must replace the rows of the call before. The
    // third case shows it: it expects no rows right after a case that left two.
    for (const auto &caso : casos) {
        f.MontaQryRecibos(caso.chaves);
        EXPECT_EQ(recibos(f), caso.linhas);
    }
}

TEST_F(ReciboDePagamento, AsAPersonTicksPaidInvoicesAndPreviewsTheReceiptWithOneHistoryLine)
{
    // Scripts the finder to pick rental 123; the first argument chooses a rental with 0 and a sale
    // with 1.
    escolhe(0, 123);
    TfrmImpRecibo f;
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Impressão De Recibo");
    EXPECT_EQ(f.lblLocacao->text(), "Locação : 123");
    EXPECT_EQ(f.lblTitular->text(), "Solicitante : ANTÔNIO SOUZA LIMA");
    // Three of the rental's five invoices are listed: the open one and the deleted one are left
    // out.
    ASSERT_EQ(f.lsvFaturas->topLevelItemCount(), 3);
    // The invoice's own value, 39,90, and the amount paid, 10,00, are separate columns and differ
    // here on purpose of the check, so a swap would show.
    const QStringList primeiraLinha = {"03/2025",      reais("39,90"), "03/03/2025",   "03/03/2025 09:00",
                                       reais("10,00"), "admin",        "FILIAL CENTRO"};
    for (int coluna = 0; coluna < primeiraLinha.size(); ++coluna)
        EXPECT_EQ(f.lsvFaturas->topLevelItem(0)->text(coluna), primeiraLinha[coluna]) << coluna;
    EXPECT_EQ(f.lsvFaturas->topLevelItem(2)->text(0), "05/2025");

    // Nothing ticked: nothing happens.
    clica(f, "btnImprimir");
    EXPECT_TRUE(interface->relatorios.empty());
    EXPECT_TRUE(interface->mensagens.empty());
    EXPECT_TRUE(historico(primeira).isEmpty());

    // Rows 0 and 2 are ticked and row 1 is left out, so the receipt must show 10,00 + 30,50 =
    // 40,50 and not the rental's full 60,50.
    f.lsvFaturas->topLevelItem(0)->setCheckState(0, Qt::Checked);
    f.lsvFaturas->topLevelItem(2)->setCheckState(0, Qt::Checked);
    clica(f, "btnImprimir");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    const QString documento = ultimoDocumento();
    for (const QString &texto :
         {QString(
              "Recebemos de  ANTÔNIO SOUZA LIMA o valor R$ 40,50 referente à 1 item(ns) CADEIRA DE RODAS - "
              "PAG-123 pago nesta empresa conforme consta na Locação de nº 123."),
          QString("Por este termo, dá-se por recebido o valor supracitado."),
          QString("SOLVENA SERVIÇOS LTDA"), QString("Recibo de Pagamento"),
          QString("GOIÂNIA - GO, 14 de março de 2025"), QString("MARIANA COSTA DE OLIVEIRA"),
          QString("Solvena - Versão 1.0.7.6"), QString("Copyright © NUSO")})
        EXPECT_TRUE(documento.contains(texto)) << texto.toStdString() << "\n" << documento.toStdString();
    // Two invoices were ticked, yet the rental gets one history line: it counts the printing, not
    // the invoices.
    EXPECT_EQ(historico(primeira), QStringList{"IMPRESSÃO DE RECIBO"});
}

TEST_F(ReciboDePagamento, ASaleIsChosenWithItsBuyerAndWritesNoHistory)
{
    const int idVenda = venda(contrato10231());
    const int fatura = addSaleInvoice(connection(), idVenda, QDate(2025, 3, 10), "49.90");
    paga(fatura, "49.90");
    // This second invoice stays unpaid, so the form must list one row and not two.
    addSaleInvoice(connection(), idVenda, QDate(2025, 4, 10), "49.90");
    // The finder and the labels work with the sale's number, cdVenda, while the invoices are tied
    // to its key, idVenda.
    const int cdVenda = id("SELECT cdVenda FROM slvVenda WHERE idVenda = :id", {{"id", idVenda}});
    escolhe(1, cdVenda);
    TfrmImpRecibo f;
    mostra(f);
    EXPECT_EQ(f.lblLocacao->text(), "Venda : " + QString::number(cdVenda));
    EXPECT_EQ(f.lblTitular->text(), "Comprador : ANTÔNIO SOUZA LIMA");
    ASSERT_EQ(f.lsvFaturas->topLevelItemCount(), 1);
    f.lsvFaturas->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Counts the history lines before printing, so the check holds whatever the demo data already
    // contains.
    const int antes = linhasDeHistorico();
    clica(f, "btnImprimir");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    EXPECT_TRUE(
        ultimoDocumento().contains("conforme consta na Venda de nº " + QString::number(cdVenda) + "."))
        << ultimoDocumento().toStdString();
    EXPECT_EQ(linhasDeHistorico(), antes);
}

TEST_F(ReciboDePagamento, ACancelledFinderKeepsTheFormEmptyAndEscClosesIt)
{
    // The script is keyed by the dialog's class name, and what it returns becomes the dialog's
    // result, here a cancel.
    noDialogo["TfrmLocalizaVendaLocacao"] = [](QDialog &) { return int(ModalResult::Cancel); };
    TfrmImpRecibo f;
    mostra(f);
    EXPECT_EQ(f.ID, 0);
    EXPECT_EQ(f.lblLocacao->text(), "");
    EXPECT_EQ(f.lsvFaturas->topLevelItemCount(), 0);
    // Esc is sent to the list and not to the form, which shows that the key closes the window even
    // when a child control has the focus.
    f.lsvFaturas->setFocus();
    QTest::keyClick(f.lsvFaturas, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

} // namespace
