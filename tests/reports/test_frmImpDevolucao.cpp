/*
 * Tests the returns form through both of its outputs, the report from btnVisualiza and the
 * workbook from btnExcel, which is read back cell by cell. The tests set a period, mark the
 * branches, press a button and compare the query's rows, the recorded messages or the cells. A
 * branch has to be marked before either button produces anything. Many checks name fixed cells, so
 * one more or one fewer return in the demo data shifts the rows below it.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpDevolucao.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"
#include "tests/support/XlsxReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryFile>

using namespace testsupport;

namespace {

// The returns report on the demo data: in March 2025 rental 6 came back at FILIAL CENTRO, rentals 2
// and 8 at FILIAL SÃO CRISTÓVÃO.
class RelatorioDeDevolucoes : public RelatorioDeTeste<TfrmImpDevolucao>
{
protected:
    // Rentals 3 and 5 of FILIAL CENTRO come back too: three returns there, two at SÃO CRISTÓVÃO.
    void devolveTresNoCentro()
    {
        // The ELSE date reaches only rental 5, since the WHERE admits just 3 and 5. Its return at
        // 09:10 on 14/03 is still listed by a period ending on 14/03/2025, so the end date takes
        // in the hours of that day.
        connection().execute(
            "UPDATE slvLocacao SET dtDevolucao = CASE cdLocacao WHEN 3 THEN "
            "'2025-03-04 16:00:00' ELSE '2025-03-14 09:10:00' END WHERE cdLocacao IN (3, 5)");
    }

    // A click toggles the box, so a box already checked is first cleared. The last click then goes
    // from unchecked to checked whatever the starting state, and the form reacts to it as to a
    // user's click.
    void marcaTodasAsFiliais()
    {
        if (f.ChbMarcaDesmarcaFilial->isChecked())
            f.ChbMarcaDesmarcaFilial->click();
        f.ChbMarcaDesmarcaFilial->click();
    }

    void periodo(const QString &inicio, const QString &fim)
    {
        digita(f.EdtDtIni, inicio);
        digita(f.EdtDtFim, fim);
    }

    // "Excel" and the workbook it opened, read back.
    XlsxFile planilha() { return planilhaDoBotao("btnExcel"); }

    // The text comes without the leading "=", and the cell's value holds the stored result apart
    // from it.
    static QString formula(const XlsxFile &pasta, const QString &celula)
    {
        return pasta.cell("Lista", celula).formula;
    }
};

TEST_F(RelatorioDeDevolucoes, AposMostrarListasEHoje)
{
    EXPECT_EQ(f.EdtDtIni->text(), "14/03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "14/03/2025");
    EXPECT_EQ(QApplication::focusWidget(), f.cbbRegional);
    EXPECT_EQ(f.cbbRegional->itemText(0), "-- TODAS AS REGIONAIS");
    EXPECT_EQ(f.cbbFilialAdm->itemText(0), "--TODAS AS FILIAIS ADM");
    EXPECT_EQ(f.cbbItem->itemText(0), "-- TODOS OS ITENS");
    // At least 1 means that the item was found and stands after the "all" line at index 0.
    EXPECT_GE(f.cbbItem->findText("ANDADOR - SOL-0004"), 1);
    // Unlike the combo boxes, this list has no "all" line, so its count is the number of branches.
    ASSERT_EQ(f.clbFilial->count(), 3);
    for (int i = 0; i < f.clbFilial->count(); ++i)
        EXPECT_EQ(f.clbFilial->item(i)->checkState(), Qt::Unchecked);

    // The region narrows the administrative branches and the branches; the administrative branch the
    // branches.
    f.cbbRegional->setCurrentIndex(f.cbbRegional->findText("REGIONAL NORTE"));
    EXPECT_EQ(f.cbbFilialAdm->count(), 2);
    EXPECT_EQ(f.clbFilial->count(), 2);
    // Going back to all regions lets the next step test the administrative branch by itself, with
    // no region narrowing the lists too.
    f.cbbRegional->setCurrentIndex(0);
    f.cbbFilialAdm->setCurrentIndex(f.cbbFilialAdm->findText("ADMINISTRATIVO SUL"));
    ASSERT_EQ(f.clbFilial->count(), 1);
    EXPECT_EQ(f.clbFilial->item(0)->text().toStdString(), "FILIAL SÃO CRISTÓVÃO");
}

TEST_F(RelatorioDeDevolucoes, DatasPrimeiroDepoisAFilialENadaSeMonta)
{
    // The second case leaves the branches unmarked as well as the end date blank, yet expects the
    // date message: this is what proves that dates are checked before branches. The text with only
    // slashes is the date mask left empty.
    const std::tuple<const char *, QString, QString, bool, const char *, QWidget *> casos[] = {
        {"data inicial", "31/02/2025", "14/03/2025", true, "A Data Inicial digitada é inválida!", f.EdtDtIni},
        {"data final", "01/03/2025", "  /  /    ", false, "A Data Final digitada é inválida!", f.EdtDtFim},
        {"sem filial", "01/03/2025", "14/03/2025", false, "Escolha pelo Menos uma Filial!", f.clbFilial},
    };
    for (const char *botao : {"btnVisualiza", "btnExcel"}) {
        for (const auto &[nome, inicio, fim, marca, mensagem, foco] : casos) {
            SCOPED_TRACE(std::string(botao) + " " + nome);
            interface->mensagens.clear();
            periodo(inicio, fim);
            // Clicks only when the box is not yet in the state the case wants, because the state
            // carries over from the previous case and from the previous button.
            if (f.ChbMarcaDesmarcaFilial->isChecked() != marca)
                f.ChbMarcaDesmarcaFilial->click();
            clica(f, botao);
            // Exactly one message: the first failed check must stop the others from reporting too.
            ASSERT_EQ(interface->mensagens.size(), 1u);
            EXPECT_EQ(interface->mensagens[0].texto, mensagem);
            EXPECT_EQ(QApplication::focusWidget(), foco);
            EXPECT_TRUE(interface->relatorios.empty());
            EXPECT_TRUE(interface->arquivosAbertos.empty());
            EXPECT_FALSE(f.qryRelatorio.isOpen());
        }
    }
}

// The layout behind the cell names: each branch takes a heading row, a column title row, its
// returns and a total, with two rows between blocks. FILIAL CENTRO has its heading in row 7,
// returns in 9 to 11 and total in 12; FILIAL SÃO CRISTÓVÃO starts at 15, with returns in 17 and 18
// and total in 19; the grand total is in 22.
TEST_F(RelatorioDeDevolucoes, PlanilhaDeDuasFiliaisLinhaALinha)
{
    devolveTresNoCentro();
    periodo("01/03/2025", "14/03/2025");
    marcaTodasAsFiliais();
    const XlsxFile pasta = planilha();
    ASSERT_EQ(pasta.sheets.size(), 1u);
    const XlsxSheet &lista = pasta.sheet("Lista");
    EXPECT_EQ(lista.paperSize, 9);
    EXPECT_EQ(pasta.cell("Lista", "A1").value, "Relatório de Devolução Por Data/Filial");
    EXPECT_EQ(pasta.cell("Lista", "A2").value, "Período De: 01/03/2025 A 14/03/2025");

    const std::pair<const char *, const char *> textos[] = {
        {"A7", "FILIAL CENTRO"},
        {"B7", " "},
        {"F7", " "},
        {"A8", "Locação"},
        {"C8", "Dt. Devolução"},
        {"F8", "Item"},
        {"A12", "Total Filial (FILIAL CENTRO)"},
        {"C12", " "},
        {"A15", "FILIAL SÃO CRISTÓVÃO"},
        {"E16", "Qtd."},
        {"A19", "Total Filial (FILIAL SÃO CRISTÓVÃO)"},
        {"A22", "TOTAL GERAL"},
        {"D9", "BEATRIZ ALMEIDA ROCHA"},
        {"F11", "ANDADOR - SOL-0103 - ALMOXARIFADO - FILIAL CENTRO"}};
    for (const auto &[celula, texto] : textos)
        EXPECT_EQ(pasta.cell("Lista", celula).value.toStdString(), texto) << celula;
    // Ordered by branch and return date: rental 3 (04/03), 6 (12/03), 5 (14/03); then 2 (10/03), 8 (13/03).
    const std::pair<const char *, const char *> numeros[] = {
        {"A9", "3"}, {"A10", "6"}, {"A11", "5"}, {"A17", "2"}, {"A18", "8"}, {"E9", "1"}, {"E18", "1"}};
    // A number cell carries no type in the workbook while a text cell is marked "s", so the empty
    // type proves that these were written as numbers. COUNT depends on that, as it skips text.
    for (const auto &[celula, valor] : numeros) {
        const XlsxCell lida = pasta.cell("Lista", celula);
        EXPECT_EQ(lida.type, "") << celula;
        EXPECT_EQ(lida.value.toStdString(), valor) << celula;
    }
    // Dates are dates: 04/03/2025 and 15/01/2025 as day numbers shown dd/mm/yyyy.
    EXPECT_EQ(pasta.cell("Lista", "C9").value, "45720");
    // Day numbers are whole: rental 3 came back at 16:00, yet C9 holds 45720 with no fraction for
    // the hour.
    EXPECT_EQ(pasta.cell("Lista", "B9").value, "45672");
    EXPECT_EQ(pasta.styleOf(pasta.cell("Lista", "C9")).numberFormat, "dd/mm/yyyy");

    // The grand total's range runs from row 9 to two rows above itself, 22 - 2 = 20. It crosses
    // the first branch's total and the second branch's titles, but COUNT takes only numbers, so
    // column E gives 3 + 2 = 5.
    const std::tuple<const char *, const char *, const char *> formulas[] = {
        {"B12", "COUNT(E9:E11)", "3"}, {"B19", "COUNT(E17:E18)", "2"}, {"B22", "COUNT(E9:E20)", "5"}};
    for (const auto &[celula, texto, resultado] : formulas) {
        EXPECT_EQ(formula(pasta, celula).toStdString(), texto) << celula;
        EXPECT_EQ(pasta.cell("Lista", celula).value.toStdString(), resultado) << celula;
    }
    // Branch headings and footers in white on the system colour, the grand total in navy on white.
    const XlsxStyle &cabecalho = pasta.styleOf(pasta.cell("Lista", "A15"));
    EXPECT_EQ(cabecalho.fontColour, "FFFFFFFF");
    EXPECT_EQ(cabecalho.fill, "FF008040");
    EXPECT_TRUE(cabecalho.bold);
    EXPECT_EQ(cabecalho.fontName, "Tahoma");
    // The second branch's total row is checked as well, so the colour is not tied to the heading
    // alone.
    EXPECT_EQ(pasta.styleOf(pasta.cell("Lista", "B19")).fill, "FF008040");
    EXPECT_EQ(pasta.styleOf(pasta.cell("Lista", "A22")).fontColour, "FF000080");
    EXPECT_EQ(pasta.styleOf(pasta.cell("Lista", "A22")).fill, "FFFFFFFF");
    EXPECT_EQ(pasta.styleOf(pasta.cell("Lista", "A9")).horizontal, "left");
}

TEST_F(RelatorioDeDevolucoes, SemDevolucoesSoOTotalGeralQueContaZero)
{
    periodo("01/02/2025", "28/02/2025");
    marcaTodasAsFiliais();
    const XlsxFile pasta = planilha();
    EXPECT_EQ(pasta.cell("Lista", "A7").value, "TOTAL GERAL");
    // With no branch blocks the total moves up to row 7, and the same rule of two rows above gives
    // 7 - 2 = 5 while the start stays at 9. The range is reversed but covers only empty cells, so
    // the count is 0.
    EXPECT_EQ(formula(pasta, "B7"), "COUNT(E9:E5)");
    EXPECT_EQ(pasta.cell("Lista", "B7").value, "0");
    EXPECT_EQ(pasta.sheet("Lista").cells.size(), 8u); // the title, the period and the total row
}

TEST_F(RelatorioDeDevolucoes, TextosDaBaseSaoTextoNaPlanilha)
{
    connection().execute("UPDATE tbgPessoa SET nmPessoa = '=HYPERLINK(\"x\")' "
                         "WHERE idPessoa = (SELECT idPessoaSolicitante FROM slvLocacao WHERE cdLocacao = 6)");
    // Only rental 6 came back on this day, so it is the first return listed and its requester is
    // in D9.
    periodo("12/03/2025", "12/03/2025");
    marcaTodasAsFiliais();
    const XlsxFile pasta = planilha();
    const XlsxCell solicitante = pasta.cell("Lista", "D9");
    EXPECT_EQ(solicitante.value, "=HYPERLINK(\"x\")");
    // A text that begins with "=" must stay a text cell; written as a formula, it would be
    // evaluated when the workbook is opened.
    EXPECT_TRUE(solicitante.formula.isEmpty());
    EXPECT_EQ(solicitante.type, "s");
}

TEST_F(RelatorioDeDevolucoes, UmaPlanilhaQueNaoSeGravaDizPorQue)
{
    // qgetenv gives an empty value both for an unset variable and for an empty one, so whether it
    // existed is kept separately.
    const bool havia = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray temporaria = qgetenv("TMPDIR");
    // A file where the temporary folder should be: no file can be made under it.
    QTemporaryFile naoEPasta;
    // The file has to be opened before TMPDIR changes: opening creates it in the real temporary
    // folder and settles its name.
    ASSERT_TRUE(naoEPasta.open());
    qputenv("TMPDIR", naoEPasta.fileName().toUtf8());
    periodo("01/03/2025", "14/03/2025");
    marcaTodasAsFiliais();
    // The button is pressed directly because planilha() expects a workbook to read back. No ASSERT
    // stands between changing TMPDIR and restoring it, since leaving early would pass the bad
    // folder on to later tests in the same process.
    clica(f, "btnExcel");
    if (havia)
        qputenv("TMPDIR", temporaria);
    else
        qunsetenv("TMPDIR");
    EXPECT_TRUE(interface->arquivosAbertos.empty());
    ASSERT_EQ(interface->mensagens.size(), 1u);
    EXPECT_TRUE(
        interface->mensagens[0].texto.startsWith("Não foi possível criar o arquivo temporário da planilha"))
        << interface->mensagens[0].texto.toStdString();
}

TEST_F(RelatorioDeDevolucoes, RelatorioEPlanilhaComAsMesmasLinhas)
{
    devolveTresNoCentro();
    periodo("01/03/2025", "14/03/2025");
    marcaTodasAsFiliais();
    // One item: the hospital bed SOL-0003 of rental 2.
    f.cbbItem->setCurrentIndex(f.cbbItem->findText("CAMA HOSPITALAR - SOL-0003"));
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // Rental 2 is the only row left of the five returns, so the item filter works together with
    // the period and the branches.
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao", "dtLocacao", "dtDevolucao", "nmFilial"}),
              "2|20/01/2025|10/03/2025|FILIAL SÃO CRISTÓVÃO");
    for (const char *texto : {"\"Regional: -- TODAS AS REGIONAIS\"", "\"Item : CAMA HOSPITALAR - SOL-0003\""})
        EXPECT_TRUE(ultimoRelatorio().contains(texto)) << texto;

    // Index 0 is the "all items" line, so the report and the workbook below are both made without
    // the item filter.
    f.cbbItem->setCurrentIndex(0);
    clica(f, "btnVisualiza");
    const std::string relatorio = linhas(f.qryRelatorio, {"cdLocacao"});
    EXPECT_EQ(relatorio, "3\n6\n5\n2\n8");
    const XlsxFile pasta = planilha();
    QStringList daPlanilha;
    // These are the return rows of both branches, three from row 9 and two from row 17, in sheet
    // order. Joined by line breaks they have the same form as the query's text, so order and
    // content are compared at once.
    for (const char *celula : {"A9", "A10", "A11", "A17", "A18"})
        daPlanilha << pasta.cell("Lista", celula).value;
    EXPECT_EQ(daPlanilha.join('\n').toStdString(), relatorio);
}

// Uses the demo returns as they are, rentals 6, 2 and 8, without the two extra ones, so the stored
// pages hold only those three.
TEST_F(RelatorioDeDevolucoes, PaginasDoRelatorio)
{
    periodo("01/03/2025", "14/03/2025");
    marcaTodasAsFiliais();
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/Devolucoes.dump");
}

} // namespace
