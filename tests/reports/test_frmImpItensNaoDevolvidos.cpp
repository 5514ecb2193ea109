/*
 * Checks the report of items not yet returned in its two outputs, the printed pages and the
 * workbook of three sheets, which are built from the same filters. The fixture waits for the item
 * list before a test starts, and its helpers set the period, move return forecasts, add collection
 * notes and read the workbook back. Tests change the data first, then type the period and marks,
 * then click, and read either the queries of f or the cells of the saved sheets. The expected cell
 * addresses follow from the number of branches and rentals in the period, so a change to the demo
 * data moves them.
 */
#include "controls/MaskEdit.h"
#include "platform/xlsx/Workbook.h"
#include "reports/ufrmImpItensNaoDevolvidos.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"
#include "tests/support/XlsxReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

using namespace testsupport;

namespace {

// Items not returned on the demo data. Open rentals and their return forecasts: 3 (FILIAL CENTRO,
// 15/04/2025, three collection notes, one invoice of three paid), 4 (FILIAL SÃO CRISTÓVÃO, 01/05, one
// note, two open invoices), 5 (FILIAL CENTRO, 20/05, no note), 9 (FILIAL JARDIM AMÉRICA, 11/05), 1 and 7
// later.
class ItensNaoDevolvidos : public RelatorioDeTeste<TfrmImpItensNaoDevolvidos>
{
protected:
    ItensNaoDevolvidos()
    {
        // The list starts with its entry for all items and gets the rest later. A test that looked
        // for an item before then would not find it.
        esperaChegar([this] { return f.cbbItem->count() > 1; });
    }

    // Only types the texts, so it serves for impossible dates and an empty mask as well.
    void periodo(const QString &inicio, const QString &fim)
    {
        digita(f.EdtDtIni, inicio);
        digita(f.EdtDtFim, fim);
    }

    // Takes a date with its time, which lets a test place a forecast exactly on the edge of a day.
    void previsao(int cdLocacao, const QString &quando)
    {
        connection().execute("UPDATE slvLocacao SET dtPrevisaoDevolucao = :quando WHERE cdLocacao = :cd",
                             {{"quando", quando}, {"cd", cdLocacao}});
    }

    // The SELECT pairs the admin user with the rental of the given number, so the keys need no
    // separate lookup. A number without a rental inserts no row and raises no error here.
    void nota(int cdLocacao, const QString &quando, const QString &texto)
    {
        connection().execute(
            "INSERT INTO slvHistoricoCobranca (dtHistoricoCobranca, dsHistoricoCobranca, idUsuario, "
            "idLocacao) "
            "SELECT :quando, :texto, U.idPessoa, L.idLocacao FROM segUsuario U, slvLocacao L "
            "WHERE U.nmLogin = 'admin' AND L.cdLocacao = :cd",
            {{"quando", quando}, {"texto", texto}, {"cd", cdLocacao}});
    }

    // "&Excel" and the workbook it opened, read back.
    XlsxFile planilha() { return planilhaDoBotao("btnExcel"); }

    // Values are compared as the text kept in the file, so a date is expected as its serial number
    // and not as it looks on screen.
    static void confereCelulas(const XlsxFile &pasta, const QString &folha,
                               const std::vector<std::pair<const char *, const char *>> &esperadas)
    {
        for (const auto &[celula, valor] : esperadas)
            EXPECT_EQ(pasta.cell(folha, celula).value.toStdString(), valor)
                << folha.toStdString() << " " << celula;
    }

    // Checks both the formula, written without its "=", and the result stored beside it, which a
    // reader shows without calculating.
    static void
    confereFormulas(const XlsxFile &pasta, const QString &folha,
                    const std::vector<std::tuple<const char *, const char *, const char *>> &esperadas)
    {
        for (const auto &[celula, formula, resultado] : esperadas) {
            const XlsxCell lida = pasta.cell(folha, celula);
            EXPECT_EQ(lida.formula.toStdString(), formula) << folha.toStdString() << " " << celula;
            EXPECT_EQ(lida.value.toStdString(), resultado) << folha.toStdString() << " " << celula;
        }
    }
};

TEST_F(ItensNaoDevolvidos, AposMostrarListasEHoje)
{
    EXPECT_EQ(f.EdtDtIni->text(), "14/03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "14/03/2025");
    EXPECT_EQ(QApplication::focusWidget(), f.cbbRegional);
    EXPECT_EQ(f.cbbRegional->itemText(0), "-- TODAS AS REGIONAIS --");
    EXPECT_EQ(f.cbbItem->itemText(0), "-- TODOS OS ITENS --");
    // Index 0 is the entry for all items and -1 means not found, so at least 1 means a real item.
    EXPECT_GE(f.cbbItem->findText("CAMA HOSPITALAR - SOL-0202"), 1);
    EXPECT_EQ(f.clbFilial->count(), 3);

    // Marking an administrative branch reloads the branches of it, none marked.
    f.ChbMarcaDesmarcaFilial->click();
    // The click above marked all the branches, so the unchecked state expected below can only come
    // from the reload.
    marca(f.clbFilialAdm, "ADMINISTRATIVO SUL");
    ASSERT_EQ(f.clbFilial->count(), 1);
    EXPECT_EQ(f.clbFilial->item(0)->text().toStdString(), "FILIAL SÃO CRISTÓVÃO");
    EXPECT_EQ(f.clbFilial->item(0)->checkState(), Qt::Unchecked);
    // The first click marks all administrative branches and the second unmarks them. Without a
    // mark there they restrict nothing, and the three branches return.
    f.chkFilialAdm->click();
    f.chkFilialAdm->click();
    EXPECT_EQ(f.clbFilial->count(), 3);

    // A deactivated branch is not offered.
    connection().execute("UPDATE tbgFilial SET flDesativada = 1 WHERE nmFilial = 'FILIAL JARDIM AMÉRICA'");
    // Choosing the index that is already current signals no change, so the region has to move away
    // and back for the branches to be read again.
    f.cbbRegional->setCurrentIndex(f.cbbRegional->count() - 1);
    f.cbbRegional->setCurrentIndex(0);
    EXPECT_EQ(f.clbFilial->count(), 2);
    EXPECT_TRUE(f.clbFilial->findItems("FILIAL JARDIM AMÉRICA", Qt::MatchExactly).isEmpty());
}

TEST_F(ItensNaoDevolvidos, OPeriodoPadraoListaAsPrevisoesDeHoje)
{
    // The four forecasts sit on the edges of 14/03: midnight and 23:59 of that day belong to the
    // period, while 23:59 of the day before and midnight of the next do not. Comparing with the
    // bare end date would lose rental 4.
    previsao(3, "2025-03-14 00:00:00");
    previsao(4, "2025-03-14 23:59:00");
    previsao(5, "2025-03-15 00:00:00");
    previsao(9, "2025-03-13 23:59:00");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // The forecast comes out without its time, so the two rentals show the same text.
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao", "dtPrevisaoDevolucao", "nmFilial"}),
              "3|14/03/2025|FILIAL CENTRO\n4|14/03/2025|FILIAL SÃO CRISTÓVÃO");
    // A returned rental is no longer listed.
    connection().execute("UPDATE slvLocacao SET dtDevolucao = '2025-03-14 09:00:00' WHERE cdLocacao = 4");
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao"}), "3");
}

TEST_F(ItensNaoDevolvidos, AsDuasNotasMaisNovasEAsFaturasEmAberto)
{
    // The text is 22 characters long, so 300 characters hold 13 whole repeats (286) and 14
    // characters of the next, ending in "SEM RE". The cut thus falls inside a word.
    const QString longa = QString("LIGAÇÃO SEM RESPOSTA. ").repeated(20); // 440 characters
    nota(3, "2025-03-13 10:00:00", "RECADO DEIXADO COM O VIZINHO.");
    nota(3, "2025-03-14 08:30:00", longa);
    periodo("01/03/2025", "31/05/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // Rows are grouped by branch name and then by rental, which puts 4 last. The three invoices of
    // rental 3, one of them paid, give 2.
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao", "nmFilial", "QtdFaturaAberta"}),
              "3|FILIAL CENTRO|2\n5|FILIAL CENTRO|1\n9|FILIAL JARDIM AMÉRICA|1\n4|FILIAL SÃO CRISTÓVÃO|2");

    const std::pair<int, QString> historicos[] = {
        // Five notes: the two newest, the long one cut at 300 characters, one per line.
        {3, "14/03/2025 - " + longa.left(300) + " - Usuário: admin\n" +
                "13/03/2025 - RECADO DEIXADO COM O VIZINHO. - Usuário: admin"},
        // One note: it alone.
        {4, "05/03/2025 - FILHA INFORMOU QUE O PAGAMENTO SAI NA SEXTA. - Usuário: admin"},
        // None: nothing.
        {5, QString()},
    };
    const db::Dataset &dados = f.qryRelatorio.dataset();
    for (const auto &[cdLocacao, esperado] : historicos) {
        SCOPED_TRACE(cdLocacao);
        // Looks for the row by rental number, since the order follows the branch. If the rental is
        // missing the loop ends at rowCount, and the assertion stops the test before a row that
        // does not exist is read.
        int linha = 0;
        while (linha < dados.rowCount() && dados.value(linha, "cdLocacao").toInt() != cdLocacao)
            ++linha;
        ASSERT_LT(linha, dados.rowCount());
        const db::Value historico = dados.value(linha, "txtHistorico");
        // A rental without notes must give a null, not an empty text; the default QString() of the
        // last case stands for that null.
        EXPECT_EQ(historico.isNull(), esperado.isNull());
        EXPECT_EQ(historico.toString().toStdString(), esperado.toStdString());
    }
}

TEST_F(ItensNaoDevolvidos, FiltrosDaRegionalFilialEItem)
{
    periodo("01/03/2025", "31/05/2025");
    const std::tuple<const char *, std::function<void()>, const char *> casos[] = {
        {"filial", [this] { marca(f.clbFilial, "FILIAL CENTRO"); }, "3\n5"},
        {"filial adm.", [this] { marca(f.clbFilialAdm, "ADMINISTRATIVO SUL"); }, "4"},
        {"item", [this] { f.cbbItem->setCurrentIndex(f.cbbItem->findText("ANDADOR - SOL-0203")); }, "9"},
    };
    for (const auto &[nome, escolhe, esperado] : casos) {
        SCOPED_TRACE(nome);
        // Moving the region away and back reloads the lists without marks, and the item returns to
        // its first entry. Each case therefore starts without filters, and the one for rental 9 is
        // not narrowed by the branch marked before it.
        f.cbbRegional->setCurrentIndex(1);
        f.cbbRegional->setCurrentIndex(0);
        f.cbbItem->setCurrentIndex(0);
        escolhe();
        clica(f, "btnVisualiza");
        EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao"}), esperado);
    }
}

TEST_F(ItensNaoDevolvidos, DatasInvalidasNaoMontamNada)
{
    const std::tuple<QString, QString, const char *, QWidget *> casos[] = {
        {"31/02/2025", "14/03/2025", "A Data Inicial digitada é inválida!", f.EdtDtIni},
        {"01/03/2025", "  /  /    ", "A Data Final digitada é inválida!", f.EdtDtFim},
    };
    // Both buttons have to make the same date checks before any work: no report, no opened file
    // and no open query, whichever one is pressed.
    for (const char *botao : {"btnVisualiza", "btnExcel"}) {
        for (const auto &[inicio, fim, mensagem, foco] : casos) {
            SCOPED_TRACE(std::string(botao) + " " + mensagem);
            interface->mensagens.clear();
            periodo(inicio, fim);
            clica(f, botao);
            ASSERT_EQ(interface->mensagens.size(), 1u);
            EXPECT_EQ(interface->mensagens[0].texto, mensagem);
            EXPECT_EQ(QApplication::focusWidget(), foco);
            EXPECT_TRUE(interface->relatorios.empty());
            EXPECT_TRUE(interface->arquivosAbertos.empty());
            for (const db::Query *query : {&f.qryRelatorio, &f.qryResumo, &f.qryResumoItem})
                EXPECT_FALSE(query->isOpen());
        }
    }
}

TEST_F(ItensNaoDevolvidos, PlanilhaDeDuasFiliaisCelulaACelula)
{
    // A note that looks like a formula, to show that typed text reaches the sheet as text.
    nota(5, "2025-03-13 10:00:00", "=HYPERLINK(\"x\")");
    periodo("01/03/2025", "31/05/2025");
    marca(f.clbFilial, "FILIAL CENTRO");
    marca(f.clbFilial, "FILIAL SÃO CRISTÓVÃO");
    // On the sheets split by branch, a block has its name, a heading row, its rows and a total,
    // and the next name comes three rows below that total. FILIAL CENTRO with two rows takes 7 to
    // 11, FILIAL SÃO CRISTÓVÃO with one takes 14 to 17, and the grand total is on row 20.
    const XlsxFile pasta = planilha();
    ASSERT_EQ(pasta.sheets.size(), 3u);
    EXPECT_EQ(pasta.sheets[0].name, "Resumo");
    EXPECT_EQ(pasta.sheets[1].name, "ResumoItemFilial");
    EXPECT_EQ(pasta.sheets[2].name, "Lista");
    // Counted from 0, so the workbook opens on "Resumo".
    EXPECT_EQ(pasta.activeTab, 0);
    EXPECT_EQ(pasta.sheet("Lista").paperSize, 9);

    // Rentals 3 and 5 at FILIAL CENTRO, 4 at SÃO CRISTÓVÃO.
    confereCelulas(pasta, "Lista",
                   {{"A1", "Itens Não Devolvido - Analitico"},
                    {"A2", "Período De: 01/03/2025 A 31/05/2025"},
                    {"A7", "FILIAL CENTRO"},
                    {"M7", " "},
                    {"A8", "Locação"},
                    {"M8", "Qtd. Fatura Aberta"},
                    {"A9", "3"},
                    {"A10", "5"},
                    {"D9", "45762"}, // 15/04/2025
                    {"E9", "BEATRIZ ALMEIDA ROCHA"},
                    {"F9", "1"},
                    {"G9", "CADEIRA DE RODAS - SOL-0101 - ALMOXARIFADO - FILIAL CENTRO"},
                    {"L10", "13/03/2025 - =HYPERLINK(\"x\") - Usuário: admin"},
                    {"M9", "2"},
                    {"A11", "Total Filial (FILIAL CENTRO)"},
                    {"D11", " "},
                    {"A14", "FILIAL SÃO CRISTÓVÃO"},
                    {"A16", "4"},
                    {"A17", "Total Filial (FILIAL SÃO CRISTÓVÃO)"},
                    {"A20", "TOTAL GERAL"},
                    {"M20", " "}});
    // The grand total can run over both blocks in one range because the branch totals are in
    // columns B and C, outside column F. The heading on row 15 is text, which COUNT and SUM pass
    // over, so F9:F18 finds the three ones of rows 9, 10 and 16.
    confereFormulas(pasta, "Lista",
                    {{"B11", "COUNT(F9:F10)", "2"},
                     {"C11", "SUM(F9:F10)", "2"},
                     {"B17", "COUNT(F16:F16)", "1"},
                     {"B20", "COUNT(F9:F18)", "3"},
                     {"C20", "SUM(F9:F18)", "3"}});
    // Dates are dates, quantities numbers, typed texts texts (a note starting with "=" stays a text).
    EXPECT_EQ(pasta.styleOf(pasta.cell("Lista", "C9")).numberFormat, "dd/mm/yyyy");
    // An empty type marks a plain number in the file, and "s" a text kept in the table of shared
    // strings.
    EXPECT_EQ(pasta.cell("Lista", "F9").type, "");
    EXPECT_EQ(pasta.cell("Lista", "M9").type, "");
    EXPECT_EQ(pasta.cell("Lista", "L10").type, "s");
    EXPECT_TRUE(pasta.cell("Lista", "L10").formula.isEmpty());
    // Colours are eight hexadecimal digits with the opacity first, so white on a solid fill reads
    // FFFFFFFF.
    const XlsxStyle &filial = pasta.styleOf(pasta.cell("Lista", "A7"));
    EXPECT_EQ(filial.fontColour, "FFFFFFFF");
    EXPECT_EQ(filial.fill, "FF008040");
    EXPECT_EQ(pasta.styleOf(pasta.cell("Lista", "A20")).fontColour, "FF000080");

    // The grand total sums the content rows only, not the subtotals with them.
    confereCelulas(pasta, "ResumoItemFilial",
                   {{"A1", "Itens Não Devolvido - Resumo Item Por Filial"},
                    {"A7", "FILIAL CENTRO"},
                    {"A8", "Item"},
                    {"B8", "Qtd"},
                    {"A9", "ANDADOR - SOL-0103 - ALMOXARIFADO - FILIAL CENTRO"},
                    {"A10", "CADEIRA DE RODAS - SOL-0101 - ALMOXARIFADO - FILIAL CENTRO"},
                    {"A11", "Total Filial (FILIAL CENTRO)"},
                    {"A14", "FILIAL SÃO CRISTÓVÃO"},
                    {"A17", "Total Filial (FILIAL SÃO CRISTÓVÃO)"},
                    {"A20", "TOTAL GERAL"}});
    // Here the branch totals share column B with the quantities, so the grand total names the rows
    // of each block separately: 2 + 1 = 3. One range B9:B17 would also add the totals 2 and 1 and
    // give 6.
    confereFormulas(
        pasta, "ResumoItemFilial",
        {{"B11", "SUM(B9:B10)", "2"}, {"B17", "SUM(B16:B16)", "1"}, {"B20", "SUM(B9:B10,B16:B16)", "3"}});

    // This sheet has a single block without branch names, so its heading is on row 7 and its rows
    // on 8 to 10. The item names lose the place that the other two sheets append.
    confereCelulas(pasta, "Resumo",
                   {{"A1", "Itens Não Devolvido - Resumo Item"},
                    {"A7", "Item"},
                    {"B7", "Qtd"},
                    {"A8", "ANDADOR - SOL-0103"},
                    {"A10", "CAMA HOSPITALAR - SOL-0102"},
                    {"A11", "TOTAL GERAL"}});
    confereFormulas(pasta, "Resumo", {{"B11", "SUM(B8:B10)", "3"}});
}

TEST_F(ItensNaoDevolvidos, PlanilhaVaziaSoComTotaisQueNaoSeLeem)
{
    // The earliest forecast among the open rentals is in April, so February gives no rows.
    periodo("01/02/2025", "28/02/2025");
    const XlsxFile pasta = planilha();
    ASSERT_EQ(pasta.sheets.size(), 3u);
    EXPECT_EQ(pasta.cell("Lista", "A7").value, "TOTAL GERAL");
    // Without rows the range runs backwards. F9:F5 covers the same cells as F5:F9, all in column
    // F, so the totals in B7 and C7 are not part of it and come to 0.
    confereFormulas(pasta, "Lista", {{"B7", "COUNT(F9:F5)", "0"}, {"C7", "SUM(F9:F5)", "0"}});
    EXPECT_EQ(pasta.cell("ResumoItemFilial", "A7").value, "TOTAL GERAL");
    // The range stops on the row above the total, and in "Resumo" likewise at B7 above the total
    // on row 8.
    confereFormulas(pasta, "ResumoItemFilial", {{"B7", "SUM(B3:B6)", "0"}});
    EXPECT_EQ(pasta.cell("Resumo", "A8").value, "TOTAL GERAL");
    confereFormulas(pasta, "Resumo", {{"B8", "SUM(B3:B7)", "0"}});
    // No total reads its own cell: each computes without a circular reference.
    xlsx::Workbook refeita;
    // Builds the sheets again from the datasets the click left open, this time in memory, so that
    // the formulas can be calculated here instead of reading results stored in a file.
    TfrmImpItensNaoDevolvidos::MontaPlanilhas(refeita, f.qryRelatorio.dataset(), f.qryResumo.dataset(),
                                              f.qryResumoItem.dataset(), "01/02/2025", "28/02/2025", 0);
    // Sheet, row and column, counted from 1: row 7 with column 2 is B7, and column 3 is C7.
    const std::tuple<const char *, int, int> totais[] = {
        {"Lista", 7, 2}, {"Lista", 7, 3}, {"ResumoItemFilial", 7, 2}, {"Resumo", 8, 2}};
    for (const auto &[folha, linha, coluna] : totais)
        EXPECT_EQ(refeita.findSheet(folha)->formulaResult(linha, coluna), 0.0) << folha << linha << coluna;
}

TEST_F(ItensNaoDevolvidos, RelatorioEPlanilhaComAsMesmasLinhas)
{
    periodo("01/03/2025", "31/05/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    for (const char *texto : {"\"Regional: -- TODAS AS REGIONAIS --\"", "\"Item : -- TODOS OS ITENS --\""})
        EXPECT_TRUE(ultimoRelatorio().contains(texto)) << texto;
    const std::string relatorio = linhas(f.qryRelatorio, {"cdLocacao"});
    // The workbook is made after the report without touching the filters, so both must list the
    // same rentals in the same order.
    const XlsxFile pasta = planilha();
    QStringList daPlanilha;
    // With three branches the rentals are on rows 9 and 10 of the first block, 16 of the second
    // and 22 of the third: the total on row 17 puts the next name on 20, its heading on 21 and its
    // row on 22.
    for (const char *celula : {"A9", "A10", "A16", "A22"})
        daPlanilha << pasta.cell("Lista", celula).value;
    EXPECT_EQ(daPlanilha.join('\n').toStdString(), relatorio);
    // Four rentals of one item each give four lines, named without the place, as on the sheet
    // "Resumo".
    EXPECT_EQ(linhas(f.qryResumoItem, {"nmItem", "qtMovimento"}),
              "ANDADOR - SOL-0103|1\nANDADOR - SOL-0203|1\nCADEIRA DE RODAS - SOL-0101|1\nCAMA HOSPITALAR - "
              "SOL-0102|1");
}

TEST_F(ItensNaoDevolvidos, PaginasDoRelatorio)
{
    // The period reaches from March to the end of May so that the stored pages cover the three
    // branches, including rentals with several notes, one note and none.
    periodo("01/03/2025", "31/05/2025");
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/ItensNaoDevolvidos.dump");
}

} // namespace
