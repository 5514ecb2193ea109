#include "controls/FloatEdt.h"
#include "controls/IntegerEdt.h"
#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "tests/services/ServicosDeTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <random>

namespace {

// A list view of one row per value: caption "linha N", the value in column 1.
std::unique_ptr<QTreeWidget> listaCom(const QStringList &valores)
{
    auto lista = std::make_unique<QTreeWidget>();
    lista->setHeaderLabels({"Nome", "Valor"});
    for (int i = 0; i < valores.size(); ++i)
        new QTreeWidgetItem(lista.get(), {QString("linha %1").arg(i), valores[i]});
    return lista;
}

QStringList coluna(const QTreeWidget &lista, int c)
{
    QStringList textos;
    for (int i = 0; i < lista.topLevelItemCount(); ++i)
        textos << lista.topLevelItem(i)->text(c);
    return textos;
}

} // namespace

TEST(OrdenacaoDaLista, NumerosDatasETextosPorPar)
{
    const struct
    {
        QStringList valores, crescente;
    } casos[] = {
        {{"1200,50", "300,00", "45,10"}, {"45,10", "300,00", "1200,50"}},
        // With a thousands separator the value is no number: its pairs compare as texts.
        {{"300,00", "1.200,50", "45,10"}, {"1.200,50", "45,10", "300,00"}},
        {{"10/02/2024", "01/12/2023", "05/01/2024 08:00", "05/01/2024 07:59:59"},
         {"01/12/2023", "05/01/2024 07:59:59", "05/01/2024 08:00", "10/02/2024"}},
        {{"-3", "+2", "1E2", "0,5"}, {"-3", "0,5", "+2", "1E2"}},
        {{"beta", "Alfa", "gama", "ALFA"}, {"Alfa", "ALFA", "beta", "gama"}}, // equal rows keep their order
        {{"31/02/2024", "01/03/2024"}, {"01/03/2024", "31/02/2024"}},         // no such day: texts
    };
    for (const auto &caso : casos) {
        auto lista = listaCom(caso.valores);
        TGeral::ListViewColumnClick(lista.get(), 1);
        EXPECT_EQ(coluna(*lista, 1), caso.crescente);
        TGeral::ListViewColumnClick(lista.get(), 1);
        QStringList decrescente = caso.crescente;
        std::reverse(decrescente.begin(), decrescente.end());
        if (caso.valores.contains("ALFA")) // equal rows stay in their order when reversed too
            decrescente = QStringList{"gama", "beta", "Alfa", "ALFA"};
        EXPECT_EQ(coluna(*lista, 1), decrescente);
        TGeral::ListViewColumnClick(lista.get(), 1);
        EXPECT_EQ(coluna(*lista, 1), caso.crescente);
    }
}

TEST(OrdenacaoDaLista, ColunaDeTitulosEDirecaoPorColuna)
{
    auto lista = listaCom({"3", "1", "2"});
    lista->topLevelItem(0)->setText(0, "c");
    lista->topLevelItem(1)->setText(0, "a");
    lista->topLevelItem(2)->setText(0, "B");
    lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lista->setCurrentItem(lista->topLevelItem(2));
    lista->topLevelItem(0)->setSelected(true);
    lista->topLevelItem(1)->setCheckState(0, Qt::Checked);
    TGeral::ListViewColumnClick(lista.get(), 0);
    EXPECT_EQ(coluna(*lista, 0), QStringList({"a", "B", "c"}));
    EXPECT_EQ(lista->currentItem()->text(0), "B");
    QStringList selecionados;
    for (const QTreeWidgetItem *item : lista->selectedItems())
        selecionados << item->text(0);
    selecionados.sort();
    EXPECT_EQ(selecionados, QStringList({"B", "c"}));
    EXPECT_EQ(lista->topLevelItem(0)->checkState(0), Qt::Checked); // "a"
    // The other column starts ascending: its own tag.
    TGeral::ListViewColumnClick(lista.get(), 1);
    EXPECT_EQ(coluna(*lista, 1), QStringList({"1", "2", "3"}));
    EXPECT_EQ(lista->headerItem()->data(0, kPapelTagColuna).toInt(), -1);
    EXPECT_EQ(lista->headerItem()->data(1, kPapelTagColuna).toInt(), -1);
}

TEST(OrdenacaoDaLista, ColunaMisturadaNaoPerdeLinhas)
{
    std::mt19937 gerador(7);
    const QStringList tipos[] = {{"banana", "Abacate", "maçã", ""},
                                 {"10/01/2024", "02/01/2024", "31/12/2023"},
                                 {"5", "12,5", "-1", "1.000"}};
    QStringList valores;
    for (int i = 0; i < 2000; ++i) {
        const QStringList &tipo = tipos[gerador() % 3];
        valores << tipo[int(gerador() % tipo.size())];
    }
    auto lista = listaCom(valores);
    for (int clique = 0; clique < 3; ++clique) {
        TGeral::ListViewColumnClick(lista.get(), 1);
        ASSERT_EQ(lista->topLevelItemCount(), valores.size());
        QStringList nomes = coluna(*lista, 0);
        nomes.sort();
        nomes.removeDuplicates();
        EXPECT_EQ(nomes.size(), valores.size());
    }
}

TEST(Gradiente, FaixasDaCorInicialAFinal)
{
    const struct
    {
        bool horizontal;
        QSize tamanho;
    } casos[] = {{false, {256, 2}}, {true, {2, 512}}};
    for (const auto &caso : casos) {
        QImage imagem(caso.tamanho, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        QPainter pintor(&imagem);
        TGeral::DesenhaGradiente(pintor, caso.tamanho.width(), caso.tamanho.height(), 0x0000FF /* red */,
                                 0xFF0000 /* blue */, caso.horizontal);
        pintor.end();
        const auto ponto = [&](int faixa) {
            return caso.horizontal ? imagem.pixelColor(0, faixa * 2) : imagem.pixelColor(faixa, 0);
        };
        EXPECT_EQ(ponto(0), QColor(255, 0, 0));
        EXPECT_EQ(ponto(128), QColor(127, 0, 128)); // 255 - MulDiv(128, 255, 255), rounded
        EXPECT_EQ(ponto(255), QColor(0, 0, 255));
    }
}

namespace {

// A screen with one watched control of each kind, each with its label as a hint.
struct TelaVigiada
{
    QWidget tela;
    QLineEdit *edtNome = new QLineEdit(&tela);
    TIntegerEdt *edtIdade = new TIntegerEdt(&tela);
    TFloatEdt *edtValor = new TFloatEdt(&tela);
    TMaskEdit *edtCPF = new TMaskEdit(&tela);
    QComboBox *cbbUF = new QComboBox(&tela);
    QPlainTextEdit *mmoObs = new QPlainTextEdit(&tela);
    TRadioGroup *rgSexo = new TRadioGroup(&tela);
    QCheckBox *chbAtivo = new QCheckBox(&tela);
    QLineEdit *edtSemDica = new QLineEdit(&tela);
    QSpinBox *spnOutro = new QSpinBox(&tela);

    TelaVigiada()
    {
        const std::tuple<QWidget *, const char *, const char *> controles[] = {
            {edtNome, "edtNome", "Nome"}, {edtIdade, "edtIdade", "Idade"}, {edtValor, "edtValor", "Valor"},
            {edtCPF, "edtCPF", "CPF"},    {cbbUF, "cbbUF", "UF"},          {mmoObs, "mmoObs", "Obs"},
            {rgSexo, "rgSexo", "Sexo"},   {chbAtivo, "chbAtivo", "Ativo"}, {spnOutro, "spnOutro", "Outro"}};
        for (const auto &[controle, nome, rotulo] : controles) {
            controle->setObjectName(nome);
            controle->setToolTip(rotulo);
        }
        edtSemDica->setObjectName("edtSemDica");
        edtNome->setText("Ana ");
        edtIdade->setText("30");
        cbbUF->addItems({"GO", "SP"});
        mmoObs->setPlainText("nada");
        rgSexo->setItems({"Feminino", "Masculino"});
        rgSexo->setItemIndex(0);
    }
};

} // namespace

using HistoricoDaTela = testsupport::ServicosDeTeste;

TEST_F(HistoricoDaTela, PelaListaDeControlesComDica)
{
    TelaVigiada t;
    TListaHistoricoAlteracaoTela lista;
    local->GravaInformacoesJanela(&t.tela, lista);
    QStringList gravados;
    for (const auto &e : lista)
        gravados << e.Name + "=" + e.ValorAnterior + "|" + e.Historico;
    EXPECT_EQ(gravados.join(" "), QStringList({"edtNome=Ana|Nome", "edtIdade=30|Idade", "edtValor=0,00|Valor",
                                               "edtCPF=|CPF", "cbbUF=GO|UF", "mmoObs=nada|Obs",
                                               "rgSexo=Feminino|Sexo", "chbAtivo=Desmarcado|Ativo"})
                                      .join(" "));
    EXPECT_EQ(local->MontaDescricaoAlteracao(&t.tela, true, true, &lista),
              QString::fromUtf8("Não foram detectadas informações alteradas."));

    t.edtNome->setText("Bia");
    EXPECT_EQ(local->MontaDescricaoAlteracao(&t.tela, true, true, &lista),
              QString::fromUtf8("Alterações: Nome de: Ana para: Bia. "));
    t.rgSexo->setItemIndex(1);
    t.chbAtivo->setChecked(true);
    t.spnOutro->setValue(9);
    EXPECT_EQ(local->MontaDescricaoAlteracao(&t.tela, false, true, &lista),
              QString::fromUtf8("Alterações: Nome para: Bia. Sexo para: Masculino. Ativo para: Marcado. "));
    EXPECT_EQ(local->MontaDescricaoAlteracao(&t.tela, true, false, &lista),
              QString::fromUtf8("Alterações: Nome de: Ana. Sexo de: Feminino. Ativo de: Desmarcado. "));
    t.edtNome->setText("ana");
    EXPECT_EQ(local->MontaDescricaoAlteracao(&t.tela, false, false, &lista).left(22),
              QString::fromUtf8("Alterações: Nome. Sexo")); // case matters
    EXPECT_TRUE(interface->mensagens.empty());
}

TEST_F(HistoricoDaTela, PeloDicionarioDeMensagens)
{
    TelaVigiada t;
    const QString aviso = QString::fromUtf8(
        "Verifique se está sendo atribuido o dicionário de mensagens ao mostrar o formulário.");
    local->GravaInformacoesAtuais(&t.tela); // never assigned
    ASSERT_EQ(interface->textos(), QStringList{aviso});
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);

    local->diHistoricoMensagem = std::make_shared<TDicionarioTexto>();
    local->diHistoricoMensagem->AddOrSetValue("chbAtivo", "Ativo");
    local->diHistoricoMensagem->AddOrSetValue("edtNome", "Nome do cliente");
    local->GravaInformacoesAtuais(&t.tela);
    EXPECT_EQ(interface->mensagens.size(), 1u);
    EXPECT_EQ(local->MontaDescricaoAlteracao(&t.tela, true, true),
              QString::fromUtf8("Não foram detectadas informações alteradas."));
    t.edtNome->setText("Bia");
    t.chbAtivo->setChecked(true);
    // In the dictionary's order.
    EXPECT_EQ(local->MontaDescricaoAlteracao(&t.tela, true, true),
              QString::fromUtf8(
                  "Alterações: Ativo de: Desmarcado para: Marcado. Nome do cliente de: Ana para: Bia. "));

    local->diHistoricoMensagem->AddOrSetValue("edtQueNaoExiste", "?");
    local->GravaInformacoesAtuais(&t.tela);
    EXPECT_EQ(interface->textos(), QStringList({aviso, aviso}));
}
