#include "db/Error.h"
#include "db/StoredProc.h"
#include "registers/ufrmDefinirValoresParcelas.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/Formularios.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace testsupport;

namespace {

// The instalment prices on the demo data: four items sold in instalments, two with a price for one
// instalment (the walker's 299,90 and the bath chair's 459,00).
class ValoresDasParcelas : public DemoDataModule
{
protected:
    ValoresDasParcelas()
    {
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    QStringList coluna(int indice) const
    {
        QStringList textos;
        for (int linha = 0; linha < f.stg1->rowCount(); ++linha)
            textos << f.stg1->item(linha, indice)->text();
        return textos;
    }

    int linhaDoItem(const QString &nome) const
    {
        for (int linha = 0; linha < f.stg1->rowCount(); ++linha)
            if (f.stg1->item(linha, 0)->text() == nome)
                return linha;
        ADD_FAILURE() << nome.toStdString();
        return 0;
    }

    void digitaPreco(const QString &item, const QString &texto)
    {
        f.stg1->item(linhaDoItem(item), 1)->setText(texto);
    }

    // The stored prices for one instalment as "item=price", by item name.
    QString precos()
    {
        const db::Dataset linhas = connection().query(
            "SELECT I.nmItem, P.vlTotal FROM estItemParcela P "
            "INNER JOIN estItem I ON I.idItem = P.idItem WHERE P.qtdParcela = 1 ORDER BY I.nmItem");
        QStringList textos;
        for (int linha = 0; linha < linhas.rowCount(); ++linha)
            textos << linhas.value(linha, 0).toString() + "=" +
                          linhas.value(linha, 1).toDecimal(2).toString();
        return textos.join(' ');
    }

    int linhasDePreco()
    {
        return int(connection().query("SELECT COUNT(*) FROM estItemParcela").value(0, 0).toInt());
    }

    TfrmDefinirValoresParcelas f;
};

TEST_F(ValoresDasParcelas, LocalizaListaOsItensParceladosComOPrecoDeUmaParcela)
{
    EXPECT_EQ(f.windowTitle(), "Definir Valores do Parcelamento");
    EXPECT_EQ(QApplication::focusWidget(), f.EdtTextoLocaliza);
    EXPECT_FALSE(f.lblProgresso->isVisible());
    EXPECT_FALSE(f.pgb1->isVisible());
    EXPECT_EQ(f.stg1->horizontalHeaderItem(0)->text(), "Item");
    EXPECT_EQ(f.stg1->horizontalHeaderItem(1)->text(), "1");
    EXPECT_EQ(f.stg1->horizontalHeaderItem(1)->data(Qt::UserRole).toInt(), 1);

    clica(f, "BtnLocaliza");
    EXPECT_EQ(coluna(0), QStringList({"ANDADOR ARTICULADO", "BENGALA DOBRÁVEL", "CADEIRA DE BANHO DOBRÁVEL",
                                      "COLCHÃO PNEUMÁTICO ANTIESCARA"}));
    EXPECT_EQ(coluna(1), QStringList({"299,90", "0,00", "459,00", "0,00"}));

    // The filter matches inside the names; Enter in it searches.
    digita(f.EdtTextoLocaliza, "DOBR");
    QTest::keyClick(f.EdtTextoLocaliza, Qt::Key_Return);
    EXPECT_EQ(coluna(0), QStringList({"BENGALA DOBRÁVEL", "CADEIRA DE BANHO DOBRÁVEL"}));
}

// One price cell at a time, on the mattress that has no price yet: what is written and what is said.
TEST_F(ValoresDasParcelas, CadaTextoDaCelula)
{
    const struct
    {
        const char *texto;
        const char *mensagem;
        const char *colchao; // its stored price afterwards; "" none
    } casos[] = {
        {"", "Créditos Definidos com Sucesso!", ""},
        {"-1", "Créditos Definidos com Sucesso!", ""},
        {"abc", "Créditos Não Foram Lançados.", ""},
        {"0", "Créditos Definidos com Sucesso!", "0.00"},
        {" 12,50 ", "Créditos Definidos com Sucesso!", "12.50"},
    };
    clica(f, "BtnLocaliza");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        for (int linha = 0; linha < f.stg1->rowCount(); ++linha)
            f.stg1->item(linha, 1)->setText("");
        digitaPreco("COLCHÃO PNEUMÁTICO ANTIESCARA", c.texto);
        interface->mensagens.clear();
        clica(f, "btnDefinir");
        ASSERT_EQ(interface->textos(), QStringList({c.mensagem}));
        const bool falhou = QString(c.mensagem).startsWith("Créditos Não");
        EXPECT_EQ(interface->mensagens[0].icone, falhou ? IconeMensagem::Erro : IconeMensagem::Informacao);
        EXPECT_EQ(f.lblProgresso->isVisible(), falhou);
        const QString esperado = QString("ANDADOR ARTICULADO=299.90 CADEIRA DE BANHO DOBRÁVEL=459.00") +
                                 (*c.colchao ? QString(" COLCHÃO PNEUMÁTICO ANTIESCARA=") + c.colchao : "");
        EXPECT_EQ(precos(), esperado);
    }
    EXPECT_EQ(linhasDePreco(), 5);
}

TEST_F(ValoresDasParcelas, UmaCelulaQueNaoENumeroParaOLoteEGuardaAsAnteriores)
{
    clica(f, "BtnLocaliza");
    digitaPreco("ANDADOR ARTICULADO", "305,00");
    digitaPreco("BENGALA DOBRÁVEL", "1.234,56"); // no number in the workstation's format
    digitaPreco("CADEIRA DE BANHO DOBRÁVEL", "470,00");
    clica(f, "btnDefinir");
    EXPECT_EQ(interface->textos(), QStringList({"Créditos Não Foram Lançados."}));
    EXPECT_EQ(precos(), "ANDADOR ARTICULADO=305.00 CADEIRA DE BANHO DOBRÁVEL=459.00");
    EXPECT_TRUE(f.pgb1->isVisible());
    EXPECT_EQ(f.pgb1->value(), 1);
    EXPECT_EQ(f.lblProgresso->text(), "25,00%");
    EXPECT_TRUE(f.btnDefinir->isEnabled());
}

TEST_F(ValoresDasParcelas, DefinirDuasVezesNaoDuplicaLinhas)
{
    clica(f, "BtnLocaliza");
    clica(f, "btnDefinir");
    clica(f, "btnDefinir");
    EXPECT_EQ(interface->textos(),
              QStringList({"Créditos Definidos com Sucesso!", "Créditos Definidos com Sucesso!"}));
    // The items without a price got 0 for one instalment, once.
    EXPECT_EQ(precos().toStdString(),
              "ANDADOR ARTICULADO=299.90 BENGALA DOBRÁVEL=0.00 CADEIRA DE BANHO DOBRÁVEL=459.00 "
              "COLCHÃO PNEUMÁTICO ANTIESCARA=0.00");
    EXPECT_EQ(linhasDePreco(), 6);
    EXPECT_FALSE(f.lblProgresso->isVisible());
    EXPECT_FALSE(f.pgb1->isVisible());
}

TEST_F(ValoresDasParcelas, UmaFalhaDoProcedimentoParaOLote)
{
    clica(f, "BtnLocaliza");
    digitaPreco("ANDADOR ARTICULADO", "301,00");
    // The cane leaves the catalogue after the search: its call fails.
    connection().execute("DELETE FROM estItemLocal WHERE idItem IN "
                         "(SELECT idItem FROM estItem WHERE nmItem = 'BENGALA DOBRÁVEL')");
    connection().execute("DELETE FROM estItem WHERE nmItem = 'BENGALA DOBRÁVEL'");
    digitaPreco("CADEIRA DE BANHO DOBRÁVEL", "470,00");
    clica(f, "btnDefinir");
    EXPECT_EQ(interface->textos(), QStringList({"Créditos Não Foram Lançados."}));
    EXPECT_EQ(precos(), "ANDADOR ARTICULADO=301.00 CADEIRA DE BANHO DOBRÁVEL=459.00");
}

// The batch lets the window take input between rows: a second "Definir" and a close in the middle are
// refused, and the batch ends whole.
TEST_F(ValoresDasParcelas, DuranteOLoteNemDefinirDeNovoNemFechar)
{
    clica(f, "BtnLocaliza");
    bool desabilitado = false;
    QMetaObject::invokeMethod(
        &f,
        [this, &desabilitado] {
            desabilitado = !f.btnDefinir->isEnabled() && f.EmExecucao();
            f.btnDefinir->click();
            f.BtnLocaliza->click();
            f.close();
        },
        Qt::QueuedConnection);
    clica(f, "btnDefinir");
    EXPECT_TRUE(desabilitado);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(interface->textos(), QStringList({"Créditos Definidos com Sucesso!"}));
    EXPECT_EQ(f.stg1->rowCount(), 4);
    EXPECT_EQ(linhasDePreco(), 6);
    f.close();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ValoresDasParcelas, EscFecha)
{
    QTest::keyClick(f.EdtTextoLocaliza, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

// The procedure on its own: an upsert by item and count whatever key comes in; bad input raises.
class ProcedimentoDoParcelamento : public DemoDataModule
{
protected:
    db::StoredProc chamada(const db::Value &idItem, const db::Value &qtdParcela, const db::Value &vlTotal,
                           const db::Value &idParcelamento = db::Value())
    {
        db::StoredProc sp(connection(), "dbo.SPestItemParcela");
        sp.declare("@idParcelamento", db::ParamDirection::InOut, db::Type::Integer);
        sp.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
        sp.setParam("@idParcelamento", idParcelamento);
        sp.setParam("@idItem", idItem);
        sp.setParam("@qtdParcela", qtdParcela);
        sp.setParam("@vlTotal", vlTotal);
        return sp;
    }
    int item(const QString &nome)
    {
        return int(connection()
                       .query("SELECT idItem FROM estItem WHERE nmItem = :n", {{"n", nome}})
                       .value(0, 0)
                       .toInt());
    }
    QString linhas()
    {
        const db::Dataset d = connection().query("SELECT idParcelamento, qtdParcela, vlTotal FROM "
                                                 "estItemParcela WHERE idItem = :i ORDER BY qtdParcela",
                                                 {{"i", item("COLCHÃO PNEUMÁTICO ANTIESCARA")}});
        QStringList textos;
        for (int linha = 0; linha < d.rowCount(); ++linha)
            textos << d.value(linha, 1).toString() + ":" + d.value(linha, 2).toDecimal(2).toString();
        return textos.join(' ');
    }
};

TEST_F(ProcedimentoDoParcelamento, InsereOuAtualizaPorItemEQuantidade)
{
    const int colchao = item("COLCHÃO PNEUMÁTICO ANTIESCARA");
    auto primeira = chamada(colchao, 2, db::Decimal::parse("160.00").value(), 999);
    primeira.execute();
    EXPECT_EQ(primeira.param("@Retorno").toInt(), 1);
    const db::Value chave = primeira.param("@idParcelamento");
    EXPECT_NE(chave.toInt(), 999);
    // Another key passed in is ignored: the row of the item and count is updated.
    const int bengala = item("BENGALA DOBRÁVEL");
    auto segunda = chamada(colchao, 2, db::Decimal::parse("165.50").value(), bengala);
    segunda.execute();
    EXPECT_EQ(segunda.param("@idParcelamento").toInt(), chave.toInt());
    EXPECT_EQ(linhas(), "2:165.50");

    const struct
    {
        const char *caso;
        db::Value idItem, qtdParcela, vlTotal;
    } recusas[] = {
        {"item desconhecido", 999999, 1, db::Decimal::parse("1.00").value()},
        {"nenhuma parcela", colchao, 0, db::Decimal::parse("1.00").value()},
        {"valor negativo", colchao, 3, db::Decimal::parse("-0.01").value()},
        {"sem valor", colchao, 3, db::Value()},
    };
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.caso);
        auto sp = chamada(r.idItem, r.qtdParcela, r.vlTotal);
        EXPECT_THROW(sp.execute(), db::Error);
    }
    EXPECT_EQ(linhas(), "2:165.50");
}

} // namespace
