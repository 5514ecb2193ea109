/*
 * Checks the list of sales with overdue unpaid invoices: one row per sale with its invoice count
 * and sum, and labels with the totals. The tests change invoices by SQL, call MontaLista to
 * rebuild the list and compare its rows through linhas and its labels through rotulos. Choosing a
 * branch in the filter rebuilds the list without that call. The signed-in user decides which
 * branches, and so which sales, are visible.
 */
#include "reports/ufrmListaVendaFaturaAberta.h"
#include "tests/reports/LinhasDoConjunto.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// The demo at 14/03/2025 10:30: sale 2's March invoice (due 05/03) and sale 8's first (due 13/03 09:00)
// are unpaid more than 24 hours after falling due.
class VendasComFaturasVencidas : public DemoDataModule
{
protected:
    // The member f is already constructed when this body runs; the administrator's id is in place
    // for MontaLista and show, not for the form's constructor.
    VendasComFaturasVencidas() { local->idUsuario = userId(connection(), "admin"); }

    // The list's rows as "Venda|Data|Filial|Qtd|Valor|Usuário", and its key per row.
    QStringList linhas() const
    {
        QStringList resultado;
        for (int i = 0; i < f.LVLista->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = f.LVLista->topLevelItem(i);
            QStringList colunas;
            for (int coluna = 0; coluna < 6; ++coluna)
                colunas << item->text(coluna);
            resultado << colunas.join('|');
        }
        return resultado;
    }
    QString rotulos() const
    {
        return f.lblVenda->text() + "|" + f.lblFatura->text() + "|" + f.lblValor->text();
    }
    // Sale 8's first invoice, due 13/03/2025 09:00.
    int primeiraDaVenda8()
    {
        return int(connection()
                       .query("SELECT MIN(FV.idFatura) FROM slvFaturaVenda FV INNER JOIN slvVenda V "
                              "ON V.idVenda = FV.idVenda WHERE V.cdVenda = 8")
                       .value(0, 0)
                       .toInt());
    }
    int idVenda(int cdVenda)
    {
        return int(connection()
                       .query("SELECT idVenda FROM slvVenda WHERE cdVenda = :c", {{"c", cdVenda}})
                       .value(0, 0)
                       .toInt());
    }

    TfrmListaVendaFaturaAberta f;
};

TEST_F(VendasComFaturasVencidas, UmaLinhaPorVendaComContagensETotal)
{
    f.MontaLista();
    EXPECT_EQ(f.windowTitle(), "Vendas Com Faturas Aberta Após 24 Horas");
    EXPECT_EQ(linhas(), QStringList({"2|05/03/2025|FILIAL CENTRO|1|49,90|admin",
                                     "8|12/03/2025|FILIAL JARDIM AMÉRICA|1|229,50|juliana.santos"}));
    // The row keeps the sale's idVenda as its key, not the cdVenda shown in the first column.
    EXPECT_EQ(f.LVLista->topLevelItem(1)->data(0, kPapelChave).toInt(), idVenda(8));
    // A no-break space in the currency text is replaced so that it matches the plain one in the
    // literal. The total is 49,90 + 229,50 = 279,40.
    EXPECT_EQ(rotulos().replace(QChar(0x00A0), ' '), "Qtd. Venda: 2|Qtd. Fatura: 2|vl. Total:  R$ 279,40");

    // A second overdue invoice of sale 2 counts on its row.
    connection().execute("UPDATE cntFatura SET dtVencimento = :d WHERE cdReferencia = '05/2025' AND idFatura "
                         "IN (SELECT FV.idFatura FROM slvFaturaVenda FV INNER JOIN slvVenda V "
                         "ON V.idVenda = FV.idVenda WHERE V.cdVenda = 2)",
                         {{"d", QDateTime(QDate(2025, 3, 6), QTime(0, 0))}});
    f.MontaLista();
    // Two invoices of 49,90 make 99,80 on one row; the labels still count 2 sales but now 3
    // invoices, and 99,80 + 229,50 = 329,30.
    EXPECT_EQ(linhas()[0], "2|05/03/2025|FILIAL CENTRO|2|99,80|admin");
    EXPECT_EQ(rotulos().replace(QChar(0x00A0), ' '), "Qtd. Venda: 2|Qtd. Fatura: 3|vl. Total:  R$ 329,30");
}

TEST_F(VendasComFaturasVencidas, MaisDeVinteEQuatroViradasDeHora)
{
    // With the clock at 14/03 10:30, what counts is the number of full hours crossed, not the time
    // elapsed. From 13/03 09:59 the hour changes 25 times, so the invoice is listed; from 13/03
    // 10:00 it changes 24 times, which is not more than 24, although 24 hours and 30 minutes have
    // passed.
    const std::pair<const char *, bool> casos[] = {
        {"2025-03-13T09:00:00", true},  {"2025-03-13T09:59:00", true}, {"2025-03-13T10:00:00", false},
        {"2025-03-13T10:29:00", false}, {"2025-03-12T23:59:00", true}, {"2025-03-14T00:00:00", false},
    };
    for (const auto &[vencimento, conta] : casos) {
        SCOPED_TRACE(vencimento);
        connection().execute(
            "UPDATE cntFatura SET dtVencimento = :d WHERE idFatura = :f",
            {{"d", QDateTime::fromString(vencimento, Qt::ISODate)}, {"f", primeiraDaVenda8()}});
        f.MontaLista();
        EXPECT_EQ(linhas().size(), conta ? 2 : 1);
    }
}

TEST_F(VendasComFaturasVencidas, ExcluidaOuPagaNuncaConta)
{
    const char *const mudancas[] = {"flExcluida = 1", "dtPago = '2025-03-14 08:00:00', vlPago = vlFatura"};
    for (const char *mudanca : mudancas) {
        SCOPED_TRACE(mudanca);
        // The assignment is put into the statement's text because a bound parameter can stand for
        // a value but not for a column.
        connection().execute(QString("UPDATE cntFatura SET %1 WHERE idFatura = :f").arg(mudanca),
                             {{"f", primeiraDaVenda8()}});
        f.MontaLista();
        EXPECT_EQ(linhas(), QStringList({"2|05/03/2025|FILIAL CENTRO|1|49,90|admin"}));
    }
}

TEST_F(VendasComFaturasVencidas, FiltroDaFilialEDeVoltaATodas)
{
    f.MontaLista();
    f.show();
    ASSERT_EQ(f.cbbFilial->count(), 4);
    EXPECT_EQ(f.cbbFilial->itemText(0), "--TODAS AS FILIAIS");
    EXPECT_EQ(f.LVLista->topLevelItemCount(), 2); // filling the filter builds no list
    f.cbbFilial->setCurrentIndex(f.cbbFilial->findText("FILIAL JARDIM AMÉRICA"));
    EXPECT_EQ(linhas(), QStringList({"8|12/03/2025|FILIAL JARDIM AMÉRICA|1|229,50|juliana.santos"}));
    EXPECT_EQ(rotulos().replace(QChar(0x00A0), ' '), "Qtd. Venda: 1|Qtd. Fatura: 1|vl. Total:  R$ 229,50");
    f.cbbFilial->setCurrentIndex(f.cbbFilial->findText("FILIAL SÃO CRISTÓVÃO"));
    EXPECT_TRUE(linhas().isEmpty());
    // With nothing to count the two quantity labels stay blank, while the sum is still written as
    // R$ 0,00.
    EXPECT_EQ(rotulos().replace(QChar(0x00A0), ' '), "Qtd. Venda: |Qtd. Fatura: |vl. Total:  R$ 0,00");
    f.cbbFilial->setCurrentIndex(0);
    EXPECT_EQ(linhas().size(), 2);
    QTest::keyClick(f.cbbFilial, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(VendasComFaturasVencidas, SoAsFiliaisVisiveisDoUsuario)
{
    // filiais counts the row for all as well, so 2 means one visible branch and 1 means none.
    const struct
    {
        const char *login;
        int linhas;
        int filiais;
    } casos[] = {{"juliana.santos", 1, 2}, {"rafael.barbosa", 0, 2}, {"baixa.boleto", 0, 1}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.login);
        local->idUsuario = userId(connection(), caso.login);
        // A new form per login, built after the user is set, so no filter or row carries over from
        // the previous one.
        TfrmListaVendaFaturaAberta g;
        g.MontaLista();
        EXPECT_EQ(g.LVLista->topLevelItemCount(), caso.linhas);
        g.show();
        EXPECT_EQ(g.cbbFilial->count(), caso.filiais);
        g.close();
    }
}

} // namespace
