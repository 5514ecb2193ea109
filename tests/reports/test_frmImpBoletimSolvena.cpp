/*
 * Drives the form TfrmImpBoletimSolvena as a user would, over the demo database, and checks what
 * it leaves behind: datasets, template variables, messages and the previewed report. The fixture
 * Boletim fills the session in local, shows a form and offers helpers that type months, pick list
 * entries and replace ledger lines. A test changes filters or data, runs the preview and then
 * reads the form's datasets through linhas, which gives the chosen columns as text, with | between
 * cells and one line per row. The expected figures depend on the demo's rows and on its fixed
 * present moment.
 */
#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "db/Error.h"
#include "platform/report/Exporter.h"
#include "platform/report/Format.h"
#include "reports/ufrmImpBoletimSolvena.h"
#include "tests/reports/LinhasDoConjunto.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"
#include "tests/support/Processo.h"

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// The bulletin of the demo's first quarter of 2025, made by the administrator (every branch visible) on
// 14/03/2025 10:30.
class Boletim : public DemoDataModule
{
protected:
    // The form is a member, so it is already constructed when this body runs. The session values
    // must therefore be in place before f.show(), not before the form's constructor.
    Boletim()
    {
        QApplication::setApplicationDisplayName("Solvena");
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->Versao = "1.0.7.6";
        local->Copyright = "Copyright © NUSO";
        local->idUsuario = userId(connection(), "admin");
        f.show();
        // The tests compare QApplication::focusWidget() with controls of the form, which needs an
        // active window. The wait uses EXPECT because the ASSERT macros return from the function
        // and cannot be used in a constructor.
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // Types the first month and then the last, as month/year. Nothing here demands that they be
    // valid or in order, and some tests rely on that.
    void meses(const QString &inicio, const QString &fim)
    {
        digita(f.EdtDtIni, inicio);
        digita(f.EdtDtFim, fim);
    }
    // Picks an entry by its text. Changing the index also lets the form react, as when a regional
    // refills the branch list. A failed ASSERT leaves just this helper and not the test that
    // called it.
    void escolhe(QComboBox *cbb, const QString &texto)
    {
        const int indice = cbb->findText(texto);
        ASSERT_GE(indice, 0) << texto.toStdString();
        cbb->setCurrentIndex(indice);
    }
    // Looks a template variable up by name and takes the first match. The marker "<ausente>" tells
    // a variable that was never set from one set to an empty text.
    QString variavel(const QString &nome) const
    {
        for (const auto &[chave, valor] : f.Variaveis)
            if (chave == nome)
                return valor;
        return "<ausente>";
    }
    // The ledger lines of the financial system replaced by these, all at FILIAL CENTRO on 05/03/2025.
    void lancamentos(const std::vector<std::pair<int, const char *>> &linhas)
    {
        // The whole table is emptied first, so the sums that follow come from the given lines
        // alone.
        connection().execute("DELETE FROM dbMONTRIX..ctbLancamento");
        // Account 181 goes on the credit side and 132 on the debit side, with 11 as the other
        // side. So {181, "200.00"} is booked as revenue of 200 and {132, "175.00"} as expense of
        // 175. Another account number would put 11 on both sides.
        for (const auto &[conta, valor] : linhas)
            connection().execute("INSERT INTO dbMONTRIX..ctbLancamento (idFilial, idContaCredito, "
                                 "idContaDebito, vlLancamento, "
                                 "dtEfetivacao) VALUES (:f, :c, :d, :v, '2025-03-05 00:00:00.000')",
                                 {{"f", branchId(connection(), "FILIAL CENTRO")},
                                  {"c", conta == 181 ? 181 : 11},
                                  {"d", conta == 132 ? 132 : 11},
                                  {"v", db::Decimal::parse(valor).value()}});
    }

    // As a member of the derived class it is built after the data module of the base and destroyed
    // before it, so the connection outlives the form.
    TfrmImpBoletimSolvena f;
};

// The demo's first quarter as the preview shows it, and the same page as a landscape PDF.
TEST_F(Boletim, PaginaDoTrimestre)
{
    meses("01/2025", "03/2025");
    // Set before the click, because the PDF step below dereferences ultimoDocumento.
    interface->guardaDocumento = true;
    clica(f, "btnVisualiza");
    // Stops the test here if no preview came, since back() on an empty list is undefined. The
    // texts shown to the user are printed to explain why.
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    compareWithGolden(interface->relatorios.back().paginasListadas,
                      SOLVENA_SOURCE_DIR "/tests/reports/golden/Boletim.dump");

    // The folder is removed with its contents when this object goes out of scope, so it has to
    // outlive both tools that read the PDF.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("Boletim.pdf");
    QString erro;
    ASSERT_TRUE(report::PdfExporter().write(*interface->ultimoDocumento, pdf, &erro)) << erro.toStdString();
    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    // A4 on its side is 297 by 210 mm, about 841.89 by 595.28 points. The pattern takes 841 or 842
    // with or without decimals, so rounding of the page size does not matter.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12](\\.[0-9]+)? x 595(\\.[0-9]+)? pts")))
        << info.toStdString();
    // The last "-" sends the text to standard output. Finding the words there shows that the page
    // holds real text and not just drawn shapes.
    const QString texto = run("pdftotext", {"-layout", pdf, "-"});
    for (const char *esperado :
         {"BOLETIM SOLVENA", "Período: 01/2025 a 03/2025", "REGIONAL NORTE", "ASSOCIADO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// Every figure of the quarter and of the year to its end. Rentals 2 to 5 have invoices overdue (one of
// rental 3's falls due tomorrow); sales 1 and 2 have no type; the ledger's April line is after today.
TEST_F(Boletim, TrimestreEAcumulado)
{
    // The form as first shown, before anything is typed: both months are the month of the demo's
    // present, 14/03/2025.
    EXPECT_EQ(f.windowTitle(), "Boletim Solvena");
    EXPECT_EQ(f.EdtDtIni->text(), "03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "03/2025");
    EXPECT_EQ(f.EdtDtIni->EditMask(), "!99/9999;1;_");
    EXPECT_EQ(f.cbbRegional->itemText(0), "-- TODAS AS REGIONAIS --");
    // The entry for all plus REGIONAL NORTE and REGIONAL SUL; the branch list below has the entry
    // for all plus three branches.
    EXPECT_EQ(f.cbbRegional->count(), 3);
    EXPECT_EQ(f.cbbFilial->itemText(0), "-- TODAS AS FILIAIS --");
    EXPECT_EQ(f.cbbFilial->count(), 4);
    EXPECT_EQ(f.rggrupo->itemIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), f.cbbRegional);

    meses("01/2025", "03/2025");
    clica(f, "btnVisualiza");
    EXPECT_EQ(f.dtIni, "2025-01-01");
    // The end is kept as the first day of the month after the last one, so 03/2025 gives
    // 2025-04-01 and the whole of 31 March lies before it.
    EXPECT_EQ(f.dtFim, "2025-04-01");
    // Both sets of datasets are held to the same texts except for revenue, where the accumulated
    // figure is 8750 against 7550. The trace says which pass failed.
    for (const bool acumulado : {false, true}) {
        SCOPED_TRACE(acumulado ? "acumulado" : "período");
        // Rental 9's walker, due on 12/03 and still out.
        EXPECT_EQ(linhas(acumulado ? f.qryNaoDevolvidosAcumulado : f.qryNaoDevolvidos, {"nmDados", "Qtd"}),
                  "REGIONAL NORTE|1");
        // The larger total comes first. In the expected rows the colour goes with the regional and
        // not with the position: REGIONAL NORTE is clMoneyGreen here as the second row and also
        // where it is the sole row.
        EXPECT_EQ(linhas(acumulado ? f.qryLocacaoPeriodoAcumulado : f.qryLocacaoPeriodo,
                         {"nmDados", "cdCor", "Total"}),
                  "REGIONAL SUL|clWindow|654.2\nREGIONAL NORTE|clMoneyGreen|618.5");
        // nmQtdDados is a ready label made of the formatted value, two spaces, the count in
        // brackets and the name. Total stays a plain number, so 269,70 in the label is 269.7
        // there.
        EXPECT_EQ(linhas(acumulado ? f.qryLocacaoInadimplenciaAcumulado : f.qryLocacaoInadimplencia,
                         {"nmDados", "nmQtdDados", "cdCor", "Total"}),
                  "REGIONAL SUL|R$ 269,70  (2) REGIONAL SUL|clWindow|269.7\n"
                  "REGIONAL NORTE|R$ 59,80  (2) REGIONAL NORTE|clMoneyGreen|59.8");
        // A type without sales keeps its row with 0. The types add up to 938.80 and the sales
        // dataset to 1238.20; the 299.40 between them belongs to the sales that have no type.
        EXPECT_EQ(linhas(acumulado ? f.qryVendasTipoAcumulado : f.qryVendasTipo, {"nmTipoVenda", "Total"}),
                  "ASSOCIADO|300\nPARTICULAR|638.8\nVENDA PROMOCIONAL|0");
        EXPECT_EQ(linhas(acumulado ? f.qryVendaPeriodoDadosAcumulado : f.qryVendaPeriodoDados,
                         {"nmDados", "nmQtdDados", "cdCor", "Total"}),
                  "REGIONAL NORTE|R$ 1.238,20  (5) REGIONAL NORTE|clMoneyGreen|1238.2");
        EXPECT_EQ(linhas(acumulado ? f.qryVendaInadimplenciaAcumulado : f.qryVendaInadimplencia,
                         {"nmDados", "nmQtdDados", "Total"}),
                  "REGIONAL NORTE|R$ 279,40  (2) REGIONAL NORTE|279.4");
        EXPECT_EQ(linhas(acumulado ? f.qryCreditoAcumulado : f.qryCredito, {"Receita"}),
                  acumulado ? "8750" : "7550");
        EXPECT_EQ(linhas(acumulado ? f.qryDebitoAcumulado : f.qryDebito, {"Despesa"}), "4950");
    }
    // The demo has no type named Consignado, and one outside the three names.
    const std::pair<const db::Dataset *, const char *> copias[] = {
        {&f.qryVendaAssociado, "ASSOCIADO|300"},
        {&f.qryVendaParticular, "PARTICULAR|638.8"},
        {&f.qryVendaConsignado, ""},
        {&f.qryVendaAssociadoAcumulado, "ASSOCIADO|300"},
        {&f.qryVendaParticularAcumulado, "PARTICULAR|638.8"},
        {&f.qryVendaConsignadoAcumulado, ""}};
    // An empty expected text means that the copy has no row at all, unlike a type that exists
    // without sales, which would give a row with 0.
    for (const auto &[copia, esperado] : copias)
        EXPECT_EQ(linhas(*copia, {"nmTipoVenda", "Total"}), esperado);
    // The template sums and formats these as numbers.
    const std::pair<const db::Query *, const char *> numeros[] = {{&f.qryLocacaoPeriodo, "Total"},
                                                                  {&f.qryLocacaoInadimplencia, "Total"},
                                                                  {&f.qryVendasTipo, "Total"},
                                                                  {&f.qryVendaPeriodoDados, "Total"},
                                                                  {&f.qryVendaInadimplencia, "Total"},
                                                                  {&f.qryCredito, "Receita"},
                                                                  {&f.qryDebito, "Despesa"}};
    // linhas compares text, and a text column could look just like a number there. The column type
    // is therefore checked on its own.
    for (const auto &[consulta, campo] : numeros) {
        const db::Dataset &dados = consulta->dataset();
        EXPECT_EQ(dados.columns()[dados.columnIndex(campo)].type, db::Type::Decimal) << campo;
    }
    // This column is found by position, so a change in the order of the selected columns breaks
    // the check.
    EXPECT_EQ(f.qryNaoDevolvidos.dataset().columns()[1].type, db::Type::Integer);
    // Revenue less expense gives 7550 - 4950 = 2600, and 2600 / 7550 is 34,44%. Accumulated, 8750
    // - 4950 = 3800, and 3800 / 8750 is 43,43%. The whole set is compared, so an extra variable
    // fails too.
    const TMolduraRelatorio::TVariaveis esperadas = {{"Periodo", "Período: 01/2025 a 03/2025"},
                                                     {"Regional", "Regional: -- TODAS AS REGIONAIS --"},
                                                     {"Filial", "Filial : -- TODAS AS FILIAIS --"},
                                                     {"Resultado", "2600"},
                                                     {"Porcentagem", "34,44%"},
                                                     {"ResultadoAcumulado", "3800"},
                                                     {"PorcentagemAcumulado", "43,43%"}};
    EXPECT_EQ(f.Variaveis, esperadas);
}

// Revenue and expense booked in March, before today: the result, its percentage, and the number the
// template reads back from the result's text.
TEST_F(Boletim, ResultadoEPorcentagem)
{
    struct Caso
    {
        const char *nome;
        std::vector<std::pair<int, const char *>> lancamentos;
        const char *resultado;
        const char *porcentagem;
    };
    // With positive revenue the percentage is the result over the revenue, to at most two decimals
    // and without trailing zeros: 25 / 200 gives 12,5% and 1234.5 / 1300 gives 94,96%. Where
    // revenue is zero or negative and the result is not zero, -100% is expected, whatever the sign
    // of the result. A result of zero gives 0%.
    const Caso casos[] = {
        {"despesa sem receita", {{132, "50.00"}}, "-50", "-100%"},
        {"nem receita nem despesa", {}, "0", "0%"},
        {"25 sobre 200", {{181, "200.00"}, {132, "175.00"}}, "25", "12,5%"},
        {"1 sobre 3", {{181, "3.00"}, {132, "2.00"}}, "1", "33,33%"},
        {"resultado com decimais", {{181, "1300.00"}, {132, "65.50"}}, "1234,5", "94,96%"},
        {"resultado zero", {{181, "100.00"}, {132, "100.00"}}, "0", "0%"},
        {"receita negativa", {{181, "-10.00"}, {132, "-30.00"}}, "20", "-100%"},
    };
    // The same form serves all cases, so each click must replace the variables of the case before.
    // The months stay at 03/2025, and the lines of 05/03/2025 count both in the period and in the
    // year, hence the same expectations for both.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        lancamentos(caso.lancamentos);
        clica(f, "btnVisualiza");
        EXPECT_EQ(variavel("Resultado"), caso.resultado);
        EXPECT_EQ(variavel("Porcentagem"), caso.porcentagem);
        EXPECT_EQ(variavel("ResultadoAcumulado"), caso.resultado);
        EXPECT_EQ(variavel("PorcentagemAcumulado"), caso.porcentagem);
        // The variable is text with a decimal comma. Reading it back must give the same number as
        // the expected text with the comma turned into a point, such as 1234,5 and 1234.5.
        const auto lido = report::numberFromText(variavel("Resultado"));
        ASSERT_TRUE(lido.has_value());
        EXPECT_EQ(*lido, *db::Decimal::parse(QString(caso.resultado).replace(',', '.')));
    }
    EXPECT_GT(*report::numberFromText("1234,5"), db::Decimal());
}

// The three copies of the types dataset compare names as the database does, take the rows of the type
// dataset reopened by each "&Visualiza", and a type of another name counts only in the total.
TEST_F(Boletim, CopiasDosTiposDeVenda)
{
    // The name is in lower case on purpose: the copy for Consignado must still find it. It also
    // sorts between ASSOCIADO and PARTICULAR, where an order by character code would put it last.
    connection().execute("INSERT INTO slvTipoVenda (nmTipoVenda) VALUES ('consignado')");
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryVendasTipo, {"nmTipoVenda", "Total"}),
              "ASSOCIADO|300\nconsignado|0\nPARTICULAR|638.8\nVENDA PROMOCIONAL|0");
    EXPECT_EQ(linhas(f.qryVendaAssociado, {"nmTipoVenda", "Total"}), "ASSOCIADO|300");
    EXPECT_EQ(linhas(f.qryVendaParticular, {"nmTipoVenda", "Total"}), "PARTICULAR|638.8");
    EXPECT_EQ(linhas(f.qryVendaConsignado, {"nmTipoVenda", "Total"}), "consignado|0");
    EXPECT_EQ(linhas(f.qryVendaAssociadoAcumulado, {"nmTipoVenda", "Total"}), "ASSOCIADO|300");

    // The changes are made while the form is open, so the second click passes only if the types
    // are read again and not kept from the first.
    connection().execute(
        "UPDATE slvTipoVenda SET nmTipoVenda = 'Particular' WHERE nmTipoVenda = 'PARTICULAR'");
    // Sale 6 carries the whole 300 of ASSOCIADO, so moving it leaves that type at 0 and gives
    // consignado the 300.
    connection().execute("UPDATE slvVenda SET idTipoVenda = (SELECT idTipoVenda FROM slvTipoVenda WHERE "
                         "nmTipoVenda = 'consignado') WHERE cdVenda = 6");
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryVendaAssociado, {"nmTipoVenda", "Total"}), "ASSOCIADO|0");
    EXPECT_EQ(linhas(f.qryVendaParticular, {"nmTipoVenda", "Total"}), "Particular|638.8");
    EXPECT_EQ(linhas(f.qryVendaConsignado, {"nmTipoVenda", "Total"}), "consignado|300");
    EXPECT_EQ(linhas(f.qryVendaParticularAcumulado, {"nmTipoVenda", "Total"}), "Particular|638.8");
    EXPECT_EQ(linhas(f.qryVendaConsignadoAcumulado, {"nmTipoVenda", "Total"}), "consignado|300");
}

// Rental 7, still out, counts as not returned once a whole day has passed since its forecast (now is
// 14/03/2025 10:30); rental 9, due on 12/03, always counts.
TEST_F(Boletim, NaoDevolvidoSoDepoisDeUmDiaInteiro)
{
    // The limit is 13/03 at 10:30, exactly 24 hours before the present. At 10:29 a whole day has
    // passed and at 10:31 it has not, though both fall on the calendar day before.
    const std::pair<const char *, bool> casos[] = {{"2025-03-13 00:00:00", true},
                                                   {"2025-03-13 10:29:00", true},
                                                   {"2025-03-13 10:31:00", false},
                                                   {"2025-03-14 00:00:00", false}};
    for (const auto &[previsao, vencida] : casos) {
        SCOPED_TRACE(previsao);
        connection().execute("UPDATE slvLocacao SET dtPrevisaoDevolucao = :d WHERE cdLocacao = 7",
                             {{"d", QDateTime::fromString(previsao, "yyyy-MM-dd HH:mm:ss")}});
        clica(f, "btnVisualiza");
        // Rental 9 alone gives 19,90. When rental 7 counts, it adds 89,90, for 109,80 in two
        // rentals.
        const std::string esperado = vencida ? "REGIONAL NORTE|2|R$ 109,80  (2) REGIONAL NORTE|clMoneyGreen"
                                             : "REGIONAL NORTE|1|R$ 19,90  (1) REGIONAL NORTE|clMoneyGreen";
        EXPECT_EQ(linhas(f.qryNaoDevolvidos, {"nmDados", "Qtd", "nmQtdDados", "cdCor"}), esperado);
        EXPECT_EQ(linhas(f.qryNaoDevolvidosAcumulado, {"nmDados", "Qtd", "nmQtdDados", "cdCor"}), esperado);
    }
}

// "Agrupar Por" "Filial" names the rows of the six datasets with a name by branch; the types and the ledger
// do not change.
TEST_F(Boletim, AgrupadoPorFilial)
{
    meses("01/2025", "03/2025");
    clica(f, "btnVisualiza");
    // Kept from the run by regional, to be compared with the run by branch further down.
    const std::string tipos = linhas(f.qryVendasTipo, {"nmTipoVenda", "Total"});
    f.rggrupo->setItemIndex(1);
    clica(f, "btnVisualiza");
    // The branches split the regional totals: 578.7 + 39.8 is the 618.5 of REGIONAL NORTE, and
    // REGIONAL SUL has one branch with all of its 654.2. The two northern branches share a colour.
    EXPECT_EQ(linhas(f.qryLocacaoPeriodo, {"nmDados", "cdCor", "Total"}),
              "FILIAL SÃO CRISTÓVÃO|clWindow|654.2\nFILIAL CENTRO|clMoneyGreen|578.7\n"
              "FILIAL JARDIM AMÉRICA|clMoneyGreen|39.8");
    EXPECT_EQ(linhas(f.qryLocacaoInadimplencia, {"nmDados", "nmQtdDados", "Total"}),
              "FILIAL SÃO CRISTÓVÃO|R$ 269,70  (2) FILIAL SÃO CRISTÓVÃO|269.7\n"
              "FILIAL CENTRO|R$ 59,80  (2) FILIAL CENTRO|59.8");
    EXPECT_EQ(linhas(f.qryVendaPeriodoDados, {"nmDados", "Total"}),
              "FILIAL JARDIM AMÉRICA|638.8\nFILIAL CENTRO|599.4");
    EXPECT_EQ(linhas(f.qryVendaInadimplenciaAcumulado, {"nmDados", "Total"}),
              "FILIAL JARDIM AMÉRICA|229.5\nFILIAL CENTRO|49.9");
    EXPECT_EQ(linhas(f.qryVendasTipo, {"nmTipoVenda", "Total"}), tipos);
    EXPECT_EQ(linhas(f.qryCredito, {"Receita"}), "7550");
}

// One month alone, and a last month before the first: nothing in the period, the year up to the end of the
// last month accumulated.
TEST_F(Boletim, MesesIguaisEUltimoAntesDoPrimeiro)
{
    meses("03/2025", "03/2025");
    clica(f, "btnVisualiza");
    EXPECT_EQ(f.dtIni, "2025-03-01");
    EXPECT_EQ(f.dtFim, "2025-04-01");
    // March alone holds 3450 of the quarter's 7550.
    EXPECT_EQ(linhas(f.qryCredito, {"Receita"}), "3450");
    EXPECT_EQ(linhas(f.qryDebito, {"Despesa"}), "2450");
    EXPECT_EQ(variavel("Periodo"), "Período: 03/2025 a 03/2025");

    // Both bounds become 2025-03-01, an empty range. The form takes this as a period without data
    // and not as an error.
    meses("03/2025", "02/2025");
    clica(f, "btnVisualiza");
    EXPECT_EQ(f.dtFim, "2025-03-01");
    // The types and the ledger are left out of this loop because they return rows even for an
    // empty period.
    for (const db::Query *periodo : {&f.qryNaoDevolvidos, &f.qryLocacaoPeriodo, &f.qryLocacaoInadimplencia,
                                     &f.qryVendaPeriodoDados, &f.qryVendaInadimplencia})
        EXPECT_EQ(periodo->dataset().rowCount(), 0);
    EXPECT_EQ(linhas(f.qryVendasTipo, {"nmTipoVenda", "Total"}),
              "ASSOCIADO|0\nPARTICULAR|0\nVENDA PROMOCIONAL|0");
    EXPECT_EQ(linhas(f.qryCredito, {"Receita"}), "<nulo>"); // one row, no ledger line
    // A sum over no lines is null, and the result must treat that as 0.
    EXPECT_EQ(variavel("Resultado"), "0");
    // The year up to the end of February: 8750 less the 3450 of March. Expense falls in the same
    // way to 2500, which gives the 2800 checked below.
    EXPECT_EQ(linhas(f.qryCreditoAcumulado, {"Receita"}), "5300");
    EXPECT_EQ(linhas(f.qryLocacaoPeriodoAcumulado, {"nmDados", "Total"}),
              "REGIONAL SUL|629.3\nREGIONAL NORTE|359");
    EXPECT_EQ(variavel("ResultadoAcumulado"), "2800");
}

// The regional and the branch chosen narrow every dataset and the ledger; a branch the user may not see is
// in no list and no sum.
TEST_F(Boletim, FiliaisEscolhidasEVisiveis)
{
    meses("01/2025", "03/2025");
    escolhe(f.cbbRegional, "REGIONAL SUL");
    // The entry for all and the one branch of the regional. It is an ASSERT because the next line
    // reads entry 1.
    ASSERT_EQ(f.cbbFilial->count(), 2);
    EXPECT_EQ(f.cbbFilial->itemText(1), QString("FILIAL SÃO CRISTÓVÃO"));
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryLocacaoPeriodo, {"nmDados", "Total"}), "REGIONAL SUL|654.2");
    EXPECT_EQ(linhas(f.qryVendaPeriodoDados, {"nmDados", "Total"}), "");
    // Revenue of 400 less expense of 650, and 250 / 400 is 62,5%. The same 400 and 650 are missing
    // from the sums at the end of this test, when the branch is hidden.
    EXPECT_EQ(variavel("Resultado"), "-250");
    EXPECT_EQ(variavel("Porcentagem"), "-62,5%");
    EXPECT_EQ(variavel("Regional"), "Regional: REGIONAL SUL");

    // The regional is reset first, because under REGIONAL SUL the branch list does not contain
    // FILIAL JARDIM AMÉRICA.
    escolhe(f.cbbRegional, "-- TODAS AS REGIONAIS --");
    escolhe(f.cbbFilial, "FILIAL JARDIM AMÉRICA");
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryCredito, {"Receita"}), "1750");
    EXPECT_EQ(variavel("Filial"), "Filial : FILIAL JARDIM AMÉRICA");

    connection().execute("DELETE FROM segVisibilidadeFilial WHERE idUsuario = :u AND idFilial = :f",
                         {{"u", local->idUsuario}, {"f", branchId(connection(), "FILIAL SÃO CRISTÓVÃO")}});
    // A second form is needed: the first one filled its lists before the permission was removed.
    TfrmImpBoletimSolvena outro;
    outro.show();
    // REGIONAL SUL disappears as well, since its single branch can no longer be seen.
    EXPECT_EQ(outro.cbbRegional->findText("REGIONAL SUL"), -1);
    EXPECT_EQ(outro.cbbFilial->findText("FILIAL SÃO CRISTÓVÃO"), -1);
    digita(outro.EdtDtIni, "01/2025");
    digita(outro.EdtDtFim, "03/2025");
    outro.btnVisualizaClick();
    // The filters still say all branches, so leaving out the hidden one is the work of the
    // statements and not of the lists.
    EXPECT_EQ(linhas(outro.qryLocacaoPeriodo, {"nmDados", "Total"}), "REGIONAL NORTE|618.5");
    EXPECT_EQ(linhas(outro.qryLocacaoInadimplencia, {"nmDados", "Total"}), "REGIONAL NORTE|59.8");
    EXPECT_EQ(linhas(outro.qryCredito, {"Receita"}), "7150");
    EXPECT_EQ(linhas(outro.qryDebito, {"Despesa"}), "4300");
}

// An invalid month gives one message, puts the focus on the field at fault and builds nothing.
// When the last month is the bad one, the first is valid, so the message can come from just one
// field.
TEST_F(Boletim, MesesInvalidosNaoMontamNada)
{
    const std::tuple<const char *, const char *, TMaskEdit *, const char *> casos[] = {
        {"13/2025", "03/2025", f.EdtDtIni, "A Data Inicial digitada é inválida!"},
        {"", "03/2025", f.EdtDtIni, "A Data Inicial digitada é inválida!"},
        {"01/2025", "00/2025", f.EdtDtFim, "A Data Final digitada é inválida!"},
        {"01/2025", "", f.EdtDtFim, "A Data Final digitada é inválida!"}};
    for (const auto &[inicio, fim, edit, mensagem] : casos) {
        SCOPED_TRACE(std::string(inicio) + " a " + fim);
        // Messages pile up between cases, so they are cleared before the count.
        interface->mensagens.clear();
        meses(inicio, fim);
        clica(f, "btnVisualiza");
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].texto, mensagem);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        // This holds because no valid run comes before it in this test; a successful preview would
        // leave the dataset open and the variables filled.
        EXPECT_FALSE(f.qryNaoDevolvidos.isOpen());
        EXPECT_TRUE(f.Variaveis.empty());
    }
    EXPECT_TRUE(interface->relatorios.empty());
}

// The financial database's name from the settings enters the statements only as a plain name; a database
// that is not there fails the statement, before any preview, and the filters stay.
TEST_F(Boletim, BancoFinanceiro)
{
    // These names break the rule in different ways: a semicolon with a further statement, nothing
    // at all, a space, and square brackets. They must be refused before any dataset opens.
    for (const char *nome :
         {"dbMONTRIX..vwFilial; DROP TABLE tbgFilial --", "", "db MONTRIX", "[dbMONTRIX]"}) {
        SCOPED_TRACE(nome);
        interface->mensagens.clear();
        local->Implantacao.databaseFinanceiro = nome;
        clica(f, "btnVisualiza");
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_TRUE(interface->mensagens[0].texto.startsWith(
            "O nome do banco de dados financeiro configurado (Banco/DatabaseFinanceiro) é inválido"));
        EXPECT_FALSE(f.qryNaoDevolvidos.isOpen());
    }
    // This name is well formed and passes the check, so the failure comes from the database when
    // the statement runs.
    local->Implantacao.databaseFinanceiro = "dbFinanceiro";
    escolhe(f.cbbRegional, "REGIONAL SUL");
    interface->mensagens.clear();
    // The handler is called directly and not through a click, because exceptions must not travel
    // through Qt's event delivery.
    EXPECT_THROW(f.btnVisualizaClick(), db::Error);
    EXPECT_TRUE(interface->relatorios.empty());
    EXPECT_TRUE(interface->mensagens.empty());
    EXPECT_EQ(f.cbbRegional->currentText(), "REGIONAL SUL");
    EXPECT_EQ(f.EdtDtIni->text(), "03/2025");
}

} // namespace
