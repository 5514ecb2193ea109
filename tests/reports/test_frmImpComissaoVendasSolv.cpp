/*
 * Drives the sales commission form as a user would and checks what comes out. The fixture fills in
 * the session data and shows the form over the demo database; the tests then change rows or
 * filters, press btnVisualiza and compare. Results are read in two places: the rows left in the
 * form's queries, and the page text that the interface object recorded for the report. The
 * expected amounts follow from the demo rows and their rates, so a change to either moves the
 * numbers here.
 */
#include "controls/MaskEdit.h"
#include "reports/ufrmImpComissaoVendaSolv.h"
#include "tests/reports/LinhasDoConjunto.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

using namespace testsupport;

namespace {

// March 2025's paid sale invoices of the demo, reported on 14/03/2025: sale 6 (credit card at FILIAL
// CENTRO, its first invoice paid on the sale's day; no branch rate) and sale 7 (cash at FILIAL JARDIM
// AMÉRICA).
class ComissaoDeVendas : public DemoDataModule
{
protected:
    // The form member is already built when this body runs, so the values set here reach only what
    // the form does from show() onwards. The window has to be active because a later test reads
    // the focused widget. The check is an EXPECT because GoogleTest's fatal ASSERT macros cannot
    // be used in a constructor.
    ComissaoDeVendas()
    {
        QApplication::setApplicationDisplayName("Solvena");
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->Versao = "1.0.7.6";
        local->Copyright = "Copyright © NUSO";
        local->idUsuario = userId(connection(), "admin");
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // A text that is not in the list gives -1 and stops here, but ASSERT leaves only this helper:
    // the test is marked as failed and goes on with the old selection.
    void escolhe(QComboBox *cbb, const QString &texto)
    {
        const int indice = cbb->findText(texto);
        ASSERT_GE(indice, 0) << texto.toStdString();
        cbb->setCurrentIndex(indice);
    }
    // Gives one line per row with the fields split by "|", in the query's own order, so
    // comparisons check the sorting as well as the amounts. No rows give an empty string.
    std::string vendedor() const
    {
        return linhas(f.qryComissaoVende, {"nmUsuario", "cdVenda", "nmFormaPagamento", "vlPago", "Comissao"});
    }
    // With no report recorded the result is an empty string, so a contains() check simply fails
    // instead of back() being called on an empty container.
    QString ultimoRelatorio() const
    {
        return interface->relatorios.empty() ? QString() : interface->relatorios.back().paginasListadas;
    }

    TfrmImpComissaoVendasSolv f;
};

TEST_F(ComissaoDeVendas, PorVendedorEPorFilialComResumos)
{
    EXPECT_EQ(f.windowTitle(), "Impressão de Comissão Vendas - Solvena");
    EXPECT_EQ(f.edtEdtDtIni->text(), "01/03/2025");
    EXPECT_EQ(f.edtEdtDtFim->text(), "31/03/2025");
    EXPECT_EQ(f.cbbRegional->itemText(0), "-- TODAS AS REGIONAIS --");
    EXPECT_EQ(f.cbbFilialAdm->itemText(0), "-- TODAS AS FILIAIS ADM --");
    EXPECT_EQ(f.cbbFilial->itemText(0), "-- TODAS AS FILIAIS  --");
    // Four entries are the "all" line plus three branches.
    EXPECT_EQ(f.cbbFilial->count(), 4);

    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // 179.80 at 3 % is 5.394, shown as 5.39. Sale 6 has two payments of 100: the one made on the
    // sale's day earns 2 %, the card one 2,5 %.
    EXPECT_EQ(vendedor(), "JULIANA FERREIRA SANTOS|7|DINHEIRO|179.8|5.39\n"
                          "MARIANA COSTA DE OLIVEIRA|6|ENTRADA|100|2\n"
                          "MARIANA COSTA DE OLIVEIRA|6|CARTÃO DE CRÉDITO|100|2.5");
    // The credit card has no branch rate: sale 6 drops out of the branch's datasets.
    EXPECT_EQ(linhas(f.qryComissaoFilial, {"nmFilial", "cdVenda", "nmFormaPagamento", "Comissao"}),
              "FILIAL JARDIM AMÉRICA|7|DINHEIRO|2.7");
    // Mariana's two rows add up: 2 + 2.5 = 4.5.
    EXPECT_EQ(linhas(f.qryResumoVendedor, {"nmUsuario", "Comissao"}),
              "JULIANA FERREIRA SANTOS|5.39\nMARIANA COSTA DE OLIVEIRA|4.5");
    EXPECT_EQ(linhas(f.qryResumoGerencia, {"nmFilial", "Comissao"}), "FILIAL JARDIM AMÉRICA|2.7");
    // The quotes belong to the recorded text, so each check pins the whole label and not just its
    // beginning.
    for (const char *texto :
         {"\"Periodo: 01/03/2025 a 31/03/2025\"", "\"Regional: -- TODAS AS REGIONAIS --\"",
          "\"Filial ADM: -- TODAS AS FILIAIS ADM --\"", "\"Filial: -- TODAS AS FILIAIS  --\""})
        EXPECT_TRUE(ultimoRelatorio().contains(texto)) << texto;
}

// Sale 7's invoice of 1.000,00 under each rule; type 1 rates: cash 3 % this year and 2 % earlier, credit
// card 2,5 % and 1,5 %, form 15 2 % and 1 %.
TEST_F(ComissaoDeVendas, RegrasDaTaxa)
{
    struct Caso
    {
        const char *nome;
        int formaPagamento;
        const char *venda;
        const char *pago;
        const char *forma;
        const char *comissao;
    };
    // Form 2 is split by day, not by hour: paid on the sale's day, even at 09:00 for a sale of
    // 14:20, it is ENTRADA; paid on a later day it is CARTÃO DE CRÉDITO. On 1000, a rate of 2,5 %
    // gives exactly 25, so no case depends on rounding.
    const Caso casos[] = {
        {"à vista, este ano", 6, "2025-03-10T14:20:00", "2025-03-10T14:25:00", "DINHEIRO", "30"},
        {"à vista, outro ano", 6, "2024-12-20T14:20:00", "2024-12-20T16:00:00", "DINHEIRO", "20"},
        {"entrada, este ano", 2, "2025-03-10T14:20:00", "2025-03-10T18:00:00", "ENTRADA", "20"},
        {"entrada, outro ano", 2, "2024-12-20T14:20:00", "2024-12-20T09:00:00", "ENTRADA", "10"},
        {"parcela, este ano", 2, "2025-02-10T14:20:00", "2025-03-10T14:25:00", "CARTÃO DE CRÉDITO", "25"},
        {"parcela, outro ano", 2, "2024-11-10T14:20:00", "2024-12-20T16:00:00", "CARTÃO DE CRÉDITO", "15"},
    };
    // Lets in the payments of 20/12/2024; the end stays at 31/03/2025. The last case's sale, of
    // 10/11/2024, is still before this start, so its row appears only because the period is
    // matched against the payment date.
    digita(f.edtEdtDtIni, "01/12/2024");
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The database keeps its changes from one case to the next, so each case sets the form and
        // both dates again.
        connection().execute(
            "UPDATE slvVenda SET idFormaPagamento = :forma, dtVenda = :d WHERE cdVenda = 7",
            {{"forma", caso.formaPagamento}, {"d", QDateTime::fromString(caso.venda, Qt::ISODate)}});
        connection().execute(
            "UPDATE cntFatura SET vlPago = 1000, dtPago = :p WHERE idFatura IN (SELECT FV.idFatura "
            "FROM slvFaturaVenda FV INNER JOIN slvVenda V ON V.idVenda = FV.idVenda "
            "WHERE V.cdVenda = 7)",
            {{"p", QDateTime::fromString(caso.pago, Qt::ISODate)}});
        clica(f, "btnVisualiza");
        // Only the first row is compared: the seller of sale 7 sorts ahead of MARIANA, whose rows
        // may follow.
        EXPECT_EQ(QString::fromStdString(vendedor()).split('\n')[0],
                  QString("JULIANA FERREIRA SANTOS|7|%1|1000|%2").arg(caso.forma, caso.comissao));
    }
}

TEST_F(ComissaoDeVendas, FormaSemTaxaOuFaturaExcluidaFicaDeFora)
{
    connection().execute("UPDATE slvVenda SET idFormaPagamento = 4 WHERE cdVenda = 7"); // débito: no rate
    // The highest paid invoice of sale 6 is its card payment, so excluding it leaves just the
    // ENTRADA row.
    connection().execute(
        "UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = (SELECT MAX(FV.idFatura) FROM "
        "slvFaturaVenda FV INNER JOIN slvVenda V ON V.idVenda = FV.idVenda WHERE V.cdVenda = 6 "
        "AND FV.idFatura IN (SELECT idFatura FROM cntFatura WHERE dtPago IS NOT NULL))");
    clica(f, "btnVisualiza");
    EXPECT_EQ(vendedor(), "MARIANA COSTA DE OLIVEIRA|6|ENTRADA|100|2");
    // Sale 7 has lost its rate and sale 6 has none for the branch, so there is nothing left to sum
    // by branch.
    EXPECT_EQ(f.qryResumoGerencia.rowCount(), 0);
}

// Names compare as the database compares texts: the two sellers are listed together by payment and summed
// as one, under the first one's name.
TEST_F(ComissaoDeVendas, NomesQueSoDiferemNaCaixaSaoUmVendedor)
{
    // The new name differs in case and also by a trailing space; both have to be ignored for the
    // sellers to match.
    connection().execute("UPDATE tbgPessoa SET nmPessoa = 'Mariana Costa de Oliveira ' "
                         "WHERE nmPessoa = 'JULIANA FERREIRA SANTOS'");
    clica(f, "btnVisualiza");
    EXPECT_EQ(vendedor(), "MARIANA COSTA DE OLIVEIRA|6|ENTRADA|100|2\n"
                          "Mariana Costa de Oliveira|7|DINHEIRO|179.8|5.39\n"
                          "MARIANA COSTA DE OLIVEIRA|6|CARTÃO DE CRÉDITO|100|2.5");
    // 2 + 5.39 + 2.5 = 9.89, in a single row.
    EXPECT_EQ(linhas(f.qryResumoVendedor, {"nmUsuario", "Comissao"}), "MARIANA COSTA DE OLIVEIRA|9.89");
}

TEST_F(ComissaoDeVendas, ListasEmCascataEFiltros)
{
    escolhe(f.cbbRegional, "REGIONAL SUL");
    // Two entries mean the "all" line and one real choice, which is why index 1 is read next.
    EXPECT_EQ(f.cbbFilialAdm->count(), 2);
    EXPECT_EQ(f.cbbFilialAdm->itemText(1), "ADMINISTRATIVO SUL");
    ASSERT_EQ(f.cbbFilial->count(), 2);
    EXPECT_EQ(f.cbbFilial->itemText(1), QString("FILIAL SÃO CRISTÓVÃO"));
    clica(f, "btnVisualiza");
    EXPECT_EQ(vendedor(), "");

    // Choosing from the top down matters, as each choice refills the lists below it.
    escolhe(f.cbbRegional, "REGIONAL NORTE");
    escolhe(f.cbbFilialAdm, "ADMINISTRATIVO NORTE");
    EXPECT_EQ(f.cbbFilial->count(), 3);
    escolhe(f.cbbFilial, "FILIAL JARDIM AMÉRICA");
    clica(f, "btnVisualiza");
    EXPECT_EQ(f.idregional, TGeral::CbbChave(f.cbbRegional));
    EXPECT_EQ(f.idFilial, branchId(connection(), "FILIAL JARDIM AMÉRICA"));
    EXPECT_EQ(vendedor(), "JULIANA FERREIRA SANTOS|7|DINHEIRO|179.8|5.39");
    EXPECT_TRUE(ultimoRelatorio().contains("\"Filial: FILIAL JARDIM AMÉRICA\""));
}

TEST_F(ComissaoDeVendas, DatasInvalidasNaoMontamNada)
{
    const std::pair<TMaskEdit *, const char *> casos[] = {
        {f.edtEdtDtIni, "A Data Inicial digitada é inválida!"},
        {f.edtEdtDtFim, "A Data Final digitada é inválida!"}};
    for (const auto &[edit, mensagem] : casos) {
        SCOPED_TRACE(mensagem);
        interface->mensagens.clear();
        // Both dates are made valid again on each pass; otherwise the bad start date of the first
        // case would still be there and hide the message about the end date.
        digita(f.edtEdtDtIni, "01/03/2025");
        digita(f.edtEdtDtFim, "31/03/2025");
        digita(edit, "31/02/2025");
        clica(f, "btnVisualiza");
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].texto, mensagem);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        // The query must still be closed, which shows that the dates are checked before any data
        // is read.
        EXPECT_FALSE(f.qryComissaoVende.isOpen());
    }
    EXPECT_TRUE(interface->relatorios.empty());
}

TEST_F(ComissaoDeVendas, PaginasDoRelatorio)
{
    clica(f, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u);
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/ComissaoVendas.dump");
}

} // namespace
