#include "controls/FloatEdt.h"
#include "registers/ufrmTabelaPrecos.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/Formularios.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

db::Decimal reais(const char *texto)
{
    return db::Decimal::parse(texto).value();
}

QStringList linha(const PlanoDaTabela &plano)
{
    return plano.textos();
}

// The plans as a table: the price, down payment and payment form in, the rows' texts and red flags out.
TEST(MontaTabela, PlanosDaFormaDePagamento)
{
    const struct
    {
        const char *caso;
        const char *preco, *entrada;
        std::optional<FormaDaTabela> forma;
        size_t linhas;
        QStringList primeira, ultima;
        bool negativa;
    } casos[] = {
        {"à vista: uma linha de uma parcela, qualquer que seja o máximo",
         "100.00",
         "0.00",
         FormaDaTabela{true, reais("5"), 12},
         1,
         {"0,00", "100,00", "1", "95,00", "5,00", "95,00"},
         {"0,00", "100,00", "1", "95,00", "5,00", "95,00"},
         false},
        {"doze parcelas do restante",
         "459.00",
         "59.00",
         FormaDaTabela{false, reais("0"), 12},
         12,
         {"59,00", "459,00", "1", "400,00", "0,00", "400,00"},
         {"59,00", "459,00", "12", "33,33", "0,00", "400,00"},
         false},
        {"entrada e desconto acima do preço",
         "100.00",
         "98.00",
         FormaDaTabela{false, reais("5"), 2},
         2,
         {"98,00", "100,00", "1", "-3,00", "5,00", "-3,00"},
         {"98,00", "100,00", "2", "-1,50", "5,00", "-3,00"},
         true},
        {"7,6 % cobra 8 %, como a venda",
         "312.50",
         "0.00",
         FormaDaTabela{false, reais("7.6"), 3},
         3,
         {"0,00", "312,50", "1", "287,50", "25,00", "287,50"},
         {"0,00", "312,50", "3", "95,83", "25,00", "287,50"},
         false},
        {"7,4 % cobra 7 %, centavos arredondados",
         "312.50",
         "0.00",
         FormaDaTabela{false, reais("7.4"), 1},
         1,
         {"0,00", "312,50", "1", "290,62", "21,88", "290,62"},
         {"0,00", "312,50", "1", "290,62", "21,88", "290,62"},
         false},
        {"sem separador de milhar",
         "12345.60",
         "0.00",
         FormaDaTabela{true, reais("0"), 1},
         1,
         {"0,00", "12345,60", "1", "12345,60", "0,00", "12345,60"},
         {"0,00", "12345,60", "1", "12345,60", "0,00", "12345,60"},
         false},
        {"sem forma de pagamento", "100.00", "0.00", std::nullopt, 0, {}, {}, false},
        {"parcelado sem máximo", "100.00", "0.00", FormaDaTabela{false, reais("0"), 0}, 0, {}, {}, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const std::vector<PlanoDaTabela> planos = MontaTabela(reais(c.preco), reais(c.entrada), c.forma);
        ASSERT_EQ(planos.size(), c.linhas);
        if (planos.empty())
            continue;
        EXPECT_EQ(linha(planos.front()), c.primeira);
        EXPECT_EQ(linha(planos.back()), c.ultima);
        for (const PlanoDaTabela &plano : planos)
            EXPECT_EQ(plano.negativo(), c.negativa) << plano.Parcelas;
    }
    // Row i holds the remaining amount divided by i.
    const auto doze = MontaTabela(reais("459.00"), reais("0.00"), FormaDaTabela{false, reais("0"), 12});
    EXPECT_EQ(doze[6].textos()[3], "65,57");
    EXPECT_EQ(doze[1].textos()[3], "229,50");
}

// The simulator on the demo data: active sale types, their discount rows and the items for sale.
class SimuladorDePrecos : public DemoDataModule
{
protected:
    SimuladorDePrecos()
    {
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    void escolhe(QComboBox *cbb, const QString &texto)
    {
        const int indice = cbb->findText(texto);
        ASSERT_GE(indice, 0) << texto.toStdString();
        cbb->setCurrentIndex(indice);
    }

    static QStringList itens(const QComboBox *cbb)
    {
        QStringList textos;
        for (int i = 0; i < cbb->count(); ++i)
            textos << cbb->itemText(i);
        return textos;
    }

    QStringList linhaDaLista(QTreeWidget *lista, int indice)
    {
        QStringList textos;
        for (int coluna = 0; coluna < lista->columnCount(); ++coluna)
            textos << lista->topLevelItem(indice)->text(coluna);
        return textos;
    }

    void clicaNoAviso() { QTest::mouseClick(f.lblInformacao, Qt::LeftButton); }

    TfrmTabelaValores f;
};

TEST_F(SimuladorDePrecos, AbreComOsTiposAtivosAsFormasDoTipoEOsItensAVenda)
{
    EXPECT_EQ(f.windowTitle(), "Tabela de Preço");
    EXPECT_EQ(itens(f.cbbTipoVenda), QStringList({"ASSOCIADO", "PARTICULAR"}));
    // The deactivated cheque stays among the forms of the sale type.
    EXPECT_EQ(itens(f.cbbFormaPagamento), QStringList({"CARTÃO DE CRÉDITO", "CHEQUE", "DINHEIRO", "Doação"}));
    EXPECT_EQ(f.cbbFormaPagamento->currentIndex(), 0);
    EXPECT_EQ(itens(f.cbbItem), QStringList({"-- ESCOLHA UM ITEM --", "ANDADOR ARTICULADO",
                                             "BENGALA DOBRÁVEL", "CADEIRA DE BANHO DOBRÁVEL",
                                             "COLCHÃO PNEUMÁTICO ANTIESCARA", "FRALDA GERIÁTRICA G"}));
    EXPECT_EQ(f.cbbItem->currentIndex(), 0);
    EXPECT_EQ(f.edtVlEntrada->text(), "0,00");
    EXPECT_EQ(f.lblInformacao->text(), "Item sem Estoque em Todas as Lojas");
    EXPECT_FALSE(f.pnlLocais->isVisible());
    EXPECT_EQ(f.width(), TfrmTabelaValores::kLarguraSemLocais);

    escolhe(f.cbbTipoVenda, "PARTICULAR");
    EXPECT_EQ(itens(f.cbbFormaPagamento), QStringList({"CARTÃO DE CRÉDITO", "CARTÃO DE DÉBITO", "DINHEIRO"}));
}

TEST_F(SimuladorDePrecos, CalcularSemItemPedeOItem)
{
    clica(f, "btnCalcular");
    ASSERT_EQ(interface->mensagens.size(), 1u);
    EXPECT_EQ(interface->mensagens[0].texto, "Informe o item que Deseja ver os Devidos Valores!");
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Informacao);
    EXPECT_EQ(QApplication::focusWidget(), f.cbbItem);
    EXPECT_EQ(f.lvFaturas->topLevelItemCount(), 0);
}

TEST_F(SimuladorDePrecos, PlanosComODescontoDaVendaLinhasAlternadasEVermelhoAbaixoDeZero)
{
    escolhe(f.cbbItem, "ANDADOR ARTICULADO");
    escolhe(f.cbbFormaPagamento, "CARTÃO DE CRÉDITO"); // 7.4 %, up to 10 instalments
    f.cbbItem->setFocus();
    QTest::keyClick(f.cbbItem, Qt::Key_Return); // Calcular is the default button
    ASSERT_EQ(f.lvFaturas->topLevelItemCount(), 10);
    EXPECT_EQ(linhaDaLista(f.lvFaturas, 0),
              QStringList({"0,00", "312,50", "1", "290,62", "21,88", "290,62"}));
    EXPECT_EQ(linhaDaLista(f.lvFaturas, 9),
              QStringList({"0,00", "312,50", "10", "29,06", "21,88", "290,62"}));
    EXPECT_EQ(f.vlItem, reais("312.50"));
    EXPECT_EQ(f.vlDesconto, reais("21.88"));
    EXPECT_EQ(f.lvFaturas->topLevelItem(0)->background(3).color(), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(f.lvFaturas->topLevelItem(1)->background(3).color(), QColor(Qt::white));
    EXPECT_NE(f.lvFaturas->topLevelItem(0)->foreground(3).color(), QColor(Qt::red));

    digita(f.edtVlEntrada, "300,00");
    clica(f, "btnCalcular");
    ASSERT_EQ(f.lvFaturas->topLevelItemCount(), 10);
    EXPECT_EQ(linhaDaLista(f.lvFaturas, 1),
              QStringList({"300,00", "312,50", "2", "-4,69", "21,88", "-9,38"}));
    EXPECT_EQ(f.lvFaturas->topLevelItem(1)->foreground(0).color(), QColor(Qt::red));

    escolhe(f.cbbFormaPagamento, "DINHEIRO"); // cash, 7.6 % taken as 8 %
    digita(f.edtVlEntrada, "0");
    clica(f, "btnCalcular");
    ASSERT_EQ(f.lvFaturas->topLevelItemCount(), 1);
    EXPECT_EQ(linhaDaLista(f.lvFaturas, 0),
              QStringList({"0,00", "312,50", "1", "287,50", "25,00", "287,50"}));
    EXPECT_TRUE(interface->mensagens.empty());
}

TEST_F(SimuladorDePrecos, TipoDeVendaSemDescontosNaoListaPlanos)
{
    connection().execute("INSERT INTO slvTipoVenda (nmTipoVenda, QtdMaxParcDesc) VALUES ('VENDA AVULSA', 1)");
    f.close();
    f.show();
    escolhe(f.cbbTipoVenda, "VENDA AVULSA");
    EXPECT_EQ(f.cbbFormaPagamento->count(), 0);
    escolhe(f.cbbItem, "FRALDA GERIÁTRICA G");
    clica(f, "btnCalcular");
    EXPECT_EQ(f.lvFaturas->topLevelItemCount(), 0);
    EXPECT_TRUE(interface->mensagens.empty());
}

TEST_F(SimuladorDePrecos, LocaisDoItemPeloAviso)
{
    escolhe(f.cbbItem, "CADEIRA DE BANHO DOBRÁVEL");
    EXPECT_EQ(f.lblInformacao->text(), "Clique Aqui para Ver os Locais Disponiveis");
    EXPECT_TRUE(f.lblInformacao->font().underline());
    QEvent entra(QEvent::Enter);
    QApplication::sendEvent(f.lblInformacao, &entra);
    EXPECT_EQ(f.lblInformacao->cursor().shape(), Qt::PointingHandCursor);
    clicaNoAviso();
    EXPECT_TRUE(f.pnlLocais->isVisible());
    EXPECT_EQ(f.width(), TfrmTabelaValores::kLarguraComLocais);
    ASSERT_EQ(f.LSVLocais->topLevelItemCount(), 1); // none left at the centre
    EXPECT_EQ(linhaDaLista(f.LSVLocais, 0), QStringList({"ALMOXARIFADO - FILIAL JARDIM AMÉRICA", "2"}));

    // Another item hides the places again.
    escolhe(f.cbbItem, "BENGALA DOBRÁVEL");
    EXPECT_FALSE(f.pnlLocais->isVisible());
    EXPECT_EQ(f.width(), TfrmTabelaValores::kLarguraSemLocais);
    // Stocked only at a deactivated place: the notice offers the places, the list has none.
    EXPECT_EQ(f.lblInformacao->text(), "Clique Aqui para Ver os Locais Disponiveis");
    clicaNoAviso();
    EXPECT_TRUE(f.pnlLocais->isVisible());
    EXPECT_EQ(f.LSVLocais->topLevelItemCount(), 0);

    // Without stock anywhere the notice is no link: a click shows nothing.
    connection().execute("UPDATE estItemLocal SET qtAtual = 0 WHERE idItem IN "
                         "(SELECT idItem FROM estItem WHERE nmItem = 'FRALDA GERIÁTRICA G')");
    f.close();
    f.show();
    escolhe(f.cbbItem, "FRALDA GERIÁTRICA G");
    EXPECT_EQ(f.lblInformacao->text(), "Item sem Estoque em Todas as Lojas");
    EXPECT_FALSE(f.lblInformacao->font().underline());
    QApplication::sendEvent(f.lblInformacao, &entra);
    EXPECT_EQ(f.lblInformacao->cursor().shape(), Qt::ArrowCursor);
    clicaNoAviso();
    EXPECT_FALSE(f.pnlLocais->isVisible());
}

TEST_F(SimuladorDePrecos, EscFecha)
{
    f.cbbItem->setFocus();
    QTest::keyClick(f.cbbItem, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

} // namespace
