#include "controls/FloatEdt.h"
#include "controls/IntegerEdt.h"
#include "registers/ufrmCadComissao.h"
#include "registers/ufrmCadDescontos.h"
#include "registers/ufrmCadTipoVenda.h"
#include "tests/registers/CadastroDeEnderecos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

using namespace testsupport;

namespace {

using CadastrosDeVenda = CadastroDeEnderecos;

QStringList itens(const QComboBox *cbb)
{
    QStringList textos;
    for (int i = 0; i < cbb->count(); ++i)
        textos << cbb->itemText(i);
    return textos;
}

// The grid's column titles and the texts it shows in one column, as the user sees them.
QStringList titulos(TfrmCad_SP &f)
{
    QStringList textos;
    for (int coluna = 0; coluna < f.dbg->model()->columnCount(); ++coluna)
        textos << f.dbg->model()->headerData(coluna, Qt::Horizontal).toString();
    return textos;
}

QStringList mostrados(TfrmCad_SP &f, int coluna)
{
    QStringList textos;
    for (int linha = 0; linha < f.dbg->model()->rowCount(); ++linha)
        textos << f.dbg->model()->index(linha, coluna).data().toString();
    return textos;
}

void escolhe(QComboBox *cbb, const QString &texto)
{
    const int indice = cbb->findText(texto);
    ASSERT_GE(indice, 0) << texto.toStdString();
    cbb->setCurrentIndex(indice);
}

// Fills the data tab of a sale type.
void preencheTipo(TfrmCadTipoVenda &f, const QString &nome, const QString &parcelas)
{
    digita(f.edtNome, nome);
    digita(f.edtParcela, parcelas);
}

// Fills the data tab of a discount: sale type and payment form by their texts ("" keeps the first item).
void preencheDesconto(TfrmCadDescontos &f, const QString &tipo, const QString &forma, const QString &desconto,
                      const QString &parcelas)
{
    if (!tipo.isEmpty())
        escolhe(f.cbbTipoVenda, tipo);
    if (!forma.isEmpty())
        escolhe(f.cbbFormaPagamento, forma);
    digita(f.edtDesconto, desconto);
    digita(f.edtQtdParcelamento, parcelas);
}

void preencheComissao(TfrmCadComissao &f, const QString &tipo, const QString &forma, const QString &anterior,
                      const QString &atual)
{
    if (!tipo.isEmpty())
        escolhe(f.cbbTipo, tipo);
    if (!forma.isEmpty())
        escolhe(f.cbbFormaPagamento, forma);
    digita(f.edtComissaoAnt, anterior);
    digita(f.edtComissaoAtu, atual);
}

} // namespace

// Each refusal of Grava with its message, error icon and focus, in the order the checks run; nothing is
// written and the register stays including.
TEST_F(CadastrosDeVenda, GravaRecusaOQueFaltaNaOrdemDasChecagens)
{
    struct Caso
    {
        const char *rotulo;
        std::function<std::unique_ptr<TfrmCad_SP>()> cria;
        std::function<void(TfrmCad_SP &)> preenche;
        const char *foco;
        QString mensagem;
        QString tabela;
    };
    auto tipo = [](QString nome, QString parcelas) {
        return [=](TfrmCad_SP &f) { preencheTipo(static_cast<TfrmCadTipoVenda &>(f), nome, parcelas); };
    };
    auto desconto = [](QString t, QString fp, QString d, QString p) {
        return [=](TfrmCad_SP &f) { preencheDesconto(static_cast<TfrmCadDescontos &>(f), t, fp, d, p); };
    };
    auto comissao = [](QString t, QString fp, QString a, QString b) {
        return [=](TfrmCad_SP &f) { preencheComissao(static_cast<TfrmCadComissao &>(f), t, fp, a, b); };
    };
    auto tipos = [] { return std::make_unique<TfrmCadTipoVenda>(); };
    auto descontos = [] { return std::make_unique<TfrmCadDescontos>(); };
    auto comissoes = [] { return std::make_unique<TfrmCadComissao>(); };
    const Caso casos[] = {
        {"tipo sem nome", tipos, tipo("", "3"), "edtNome", "O nome do Tipo de Venda é Obrigatório!",
         "slvTipoVenda"},
        {"tipo sem parcelas", tipos, tipo("VENDA NOVA", "0"), "edtParcela",
         "A Qtd. Parcelamento Não Pode Ser Menor ou Igual a Zero!", "slvTipoVenda"},
        {"desconto sem nada", descontos, desconto("", "", "5", "0"), "cbbTipoVenda",
         "O Tipo de Venda é Obrigatório!", "slvDesconto"},
        {"desconto sem forma", descontos, desconto("VENDA PROMOCIONAL", "", "5", "2"), "cbbFormaPagamento",
         "A Forma de Pagamento é Obrigatória!", "slvDesconto"},
        {"desconto sem parcelas", descontos, desconto("VENDA PROMOCIONAL", "DINHEIRO", "5", "0"),
         "edtQtdParcelamento", "O Parcelamento deve ter Pelo Menos 1 parcela!", "slvDesconto"},
        {"comissão sem nada", comissoes, comissao("", "", "1", "1"), "cbbTipo",
         "O Tipo de Comissão é Obrigatório!", "slvComissao"},
        {"comissão sem forma", comissoes, comissao("VENDEDOR", "", "1", "1"), "cbbFormaPagamento",
         "A Forma de Pagamento é Obrigatória!", "slvComissao"},
        {"comissão anterior zero", comissoes, comissao("VENDEDOR", "Doação", "0", "1"), "edtComissaoAnt",
         "O Percentual de Desconto Anterior é Obrigatório!", "slvComissao"},
        {"comissão atual zero", comissoes, comissao("VENDEDOR", "Doação", "1,5", "0"), "edtComissaoAtu",
         "O Percentual de Desconto Atual é Obrigatório!", "slvComissao"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.rotulo);
        interface->mensagens.clear();
        auto f = caso.cria();
        f->show();
        QApplication::setActiveWindow(f.get());
        const int antes = contagem("SELECT COUNT(*) FROM dbo." + caso.tabela);
        clica(*f, "tbtInclui");
        caso.preenche(*f);
        clica(*f, "tbtGrava");
        EXPECT_EQ(interface->textos(), QStringList{caso.mensagem});
        ASSERT_FALSE(interface->mensagens.empty());
        EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
        ASSERT_NE(f->focusWidget(), nullptr);
        EXPECT_EQ(f->focusWidget()->objectName(), caso.foco);
        EXPECT_EQ(f->GetOp(), TOperacao::i);
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM dbo." + caso.tabela), antes);
    }
}

// What passes the checks is saved: the new key comes back into ChaveID and the list shows the row.
TEST_F(CadastrosDeVenda, InclusoesGravamOQueFoiDigitado)
{
    {
        TfrmCadTipoVenda f;
        f.show();
        clica(f, "tbtInclui");
        preencheTipo(f, "  VENDA  EVENTO ", "4");
        f.chkContrato->setChecked(true);
        clica(f, "tbtGrava");
        ASSERT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
        const db::Dataset linha = dm->ADOConnection1.query(
            "SELECT idTipoVenda, nmTipoVenda, QtdMaxParcDesc, flDesativado, flExigeContrato, flEmiteCupom "
            "FROM dbo.slvTipoVenda WHERE nmTipoVenda LIKE '%EVENTO%'");
        ASSERT_EQ(linha.rowCount(), 1);
        EXPECT_EQ(linha.value(0, "idTipoVenda").toInt(), f.ChaveID);
        EXPECT_EQ(linha.value(0, "nmTipoVenda").toString(), "VENDA  EVENTO"); // trimmed, inner blanks kept
        EXPECT_EQ(linha.value(0, "QtdMaxParcDesc").toInt(), 4);
        EXPECT_FALSE(linha.value(0, "flDesativado").toBool());
        EXPECT_TRUE(linha.value(0, "flExigeContrato").toBool());
        EXPECT_FALSE(linha.value(0, "flEmiteCupom").toBool());
        EXPECT_EQ(titulos(f), QStringList({"Tipo de Venda", "Máx. Parcelamento", "Exige Contrato",
                                           "Emite Cupom", "Desativado"}));
        EXPECT_EQ(mostrados(f, 2), QStringList{"Sim"});
    }
    {
        TfrmCadDescontos f;
        f.show();
        clica(f, "tbtInclui");
        preencheDesconto(f, "VENDA PROMOCIONAL", "CARTÃO DE DÉBITO", "125,5", "2");
        clica(f, "tbtGrava");
        ASSERT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
        // The percentage is not limited: above 100 is saved as typed.
        EXPECT_EQ(valor("SELECT prDesconto FROM dbo.slvDesconto WHERE idDesconto = :id", {{"id", f.ChaveID}})
                      .toDecimal(4)
                      .toString(),
                  "125.5000");
        EXPECT_EQ(mostrados(f, 2), QStringList{"125,50"});
        EXPECT_EQ(colunaDaLista(f, "nmFormaPagamento"), QStringList{"CARTÃO DE DÉBITO"});
    }
    {
        TfrmCadComissao f;
        f.show();
        clica(f, "tbtInclui");
        preencheComissao(f, "FILIAL", "CARTÃO DE CRÉDITO", "0,75", "1,25");
        clica(f, "tbtGrava");
        ASSERT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
        const db::Dataset linha = dm->ADOConnection1.query(
            "SELECT idTipoComissao, idFormaPagamento, prDescontoAnt, prDescontoAtu FROM dbo.slvComissao "
            "WHERE idComissao = :id",
            {{"id", f.ChaveID}});
        ASSERT_EQ(linha.rowCount(), 1);
        EXPECT_EQ(linha.value(0, "idTipoComissao").toInt(), 2);
        EXPECT_EQ(linha.value(0, "idFormaPagamento").toInt(), 2);
        EXPECT_DOUBLE_EQ(linha.value(0, "prDescontoAnt").toDouble(), 0.75);
        EXPECT_DOUBLE_EQ(linha.value(0, "prDescontoAtu").toDouble(), 1.25);
        EXPECT_EQ(colunaDaLista(f, "Forma de Pagamento"), QStringList{"CARTÃO DE CRÉDITO"});
        // The list shows the current year's rate only.
        EXPECT_EQ(titulos(f), QStringList({"Tipo de Comissao", "Forma de Pagamento", "Comissão Atual(%)"}));
    }
}

// The combos offer every sale type, deactivated ones too, and only the active payment forms of this
// system; the first item of key 0 is selected.
TEST_F(CadastrosDeVenda, CombosOferecemOsTiposEAsFormasDoSistema)
{
    const QStringList formas = {"CARTÃO DE CRÉDITO", "CARTÃO DE DÉBITO", "DINHEIRO", "Doação"};
    TfrmCadDescontos descontos;
    descontos.show();
    EXPECT_EQ(itens(descontos.cbbTipoVenda),
              QStringList({"-- ESCOLHA UM TIPO DE VENDA", "ASSOCIADO", "PARTICULAR", "VENDA PROMOCIONAL"}));
    EXPECT_EQ(itens(descontos.cbbFormaPagamento), QStringList{"-- ESCOLHA UMA FORMA DE PAGAMENTO"} + formas);
    EXPECT_EQ(descontos.cbbFormaPagamento->currentIndex(), 0);
    EXPECT_EQ(descontos.cbbFormaPagamento->itemData(0).toInt(), 0);
    TfrmCadComissao comissoes;
    comissoes.show();
    EXPECT_EQ(itens(comissoes.cbbTipo),
              QStringList({"-- ESCOLHA UM TIPO DE COMISSÃO --", "FILIAL", "VENDEDOR"}));
    EXPECT_EQ(itens(comissoes.cbbFormaPagamento), QStringList{"-- ESCOLHA UM TIPO DE PAGAMENTO --"} + formas);
}

// A row whose payment form was deactivated since shows no payment form when altered, and the save asks for
// one; choosing an offered form saves.
TEST_F(CadastrosDeVenda, FormaDesativadaFicaSemSelecaoEAGravacaoAPede)
{
    struct Caso
    {
        std::function<std::unique_ptr<TfrmCad_SP>()> cria;
        const char *campoDaBusca;
        QString busca;
        QString tabela, chave;
    };
    const Caso casos[] = {
        {[] { return std::make_unique<TfrmCadDescontos>(); }, "nmFormaPagamento", "CHEQUE", "slvDesconto",
         "idDesconto"},
        {[] { return std::make_unique<TfrmCadComissao>(); }, "Forma de Pagamento", "CHEQUE", "slvComissao",
         "idComissao"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.tabela.toStdString());
        interface->mensagens.clear();
        auto f = caso.cria();
        f->show();
        QApplication::setActiveWindow(f.get());
        f->cmbLocalizaPor->setCurrentIndex(1);
        digita(f->EdtTextoLocaliza, caso.busca);
        clica(*f, "BtnLocaliza");
        ASSERT_EQ(colunaDaLista(*f, caso.campoDaBusca), QStringList{caso.busca});
        clica(*f, "tbtAltera");
        auto *formas = controle<QComboBox>(*f, "cbbFormaPagamento");
        EXPECT_EQ(formas->currentIndex(), -1);
        clica(*f, "tbtGrava");
        EXPECT_EQ(interface->textos(), QStringList{"A Forma de Pagamento é Obrigatória!"});
        EXPECT_EQ(f->focusWidget(), formas);
        EXPECT_EQ(f->GetOp(), TOperacao::u);

        interface->mensagens.clear();
        escolhe(formas, "CARTÃO DE DÉBITO");
        clica(*f, "tbtGrava");
        EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
        EXPECT_EQ(
            contagem("SELECT idFormaPagamento FROM dbo." + caso.tabela + " WHERE " + caso.chave + " = :id",
                     {{"id", f->ChaveID}}),
            4);
    }
}

// The form does not look for another row of the same pair: the procedures refuse it, on insert and on
// alteration, and nothing changes.
TEST_F(CadastrosDeVenda, ParRepetidoERecusadoPelosProcedimentos)
{
    {
        TfrmCadDescontos f;
        f.show();
        clica(f, "tbtInclui");
        preencheDesconto(f, "ASSOCIADO", "DINHEIRO", "3", "1");
        clica(f, "tbtGrava");
        EXPECT_EQ(interface->textos(), QStringList{"Tentativa de Inserir falhou!"});
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM dbo.slvDesconto D INNER JOIN dbo.slvTipoVenda T ON "
                           "T.idTipoVenda = D.idTipoVenda INNER JOIN dbo.tbgFormaPagamento P ON "
                           "P.idFormaPagamento = D.idFormaPagamento WHERE T.nmTipoVenda = 'ASSOCIADO' AND "
                           "P.nmFormaPagamento = 'DINHEIRO'"),
                  1);
        interface->mensagens.clear();
        clica(f, "tbtCancela");
        digita(f.EdtTextoLocaliza, "PARTICULAR");
        clica(f, "BtnLocaliza");
        selecionaNaLista(f, "nmFormaPagamento", "CARTÃO DE CRÉDITO");
        clica(f, "tbtAltera");
        escolhe(f.cbbFormaPagamento, "DINHEIRO");
        clica(f, "tbtGrava");
        EXPECT_EQ(interface->textos(), QStringList{"Tentativa de Alterar falhou!"});
        EXPECT_EQ(contagem("SELECT idFormaPagamento FROM dbo.slvDesconto WHERE idDesconto = :id",
                           {{"id", f.ChaveID}}),
                  2);
    }
    interface->mensagens.clear();
    {
        TfrmCadComissao f;
        f.show();
        clica(f, "tbtInclui");
        preencheComissao(f, "VENDEDOR", "CARTÃO DE CRÉDITO", "1", "1");
        clica(f, "tbtGrava");
        EXPECT_EQ(interface->textos(), QStringList{"Tentativa de Inserir falhou!"});
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM dbo.slvComissao WHERE idTipoComissao = 1 AND "
                           "idFormaPagamento = 2"),
                  1);
    }
}

// Until the user searches a list shows its first 20 rows by name; a search matches the start of the name
// and lists every row that does.
TEST_F(CadastrosDeVenda, ListaMostraVinteAteBuscarEABuscaPeloComecoDoNome)
{
    for (int i = 1; i <= 22; ++i)
        dm->ADOConnection1.execute(
            "INSERT INTO dbo.slvTipoVenda (nmTipoVenda, QtdMaxParcDesc) VALUES (:n, 1)",
            {{"n", QString("TIPO %1").arg(i, 2, 10, QChar('0'))}});
    TfrmCadTipoVenda f;
    f.show();
    const QStringList lista = colunaDaLista(f, "nmTipoVenda");
    ASSERT_EQ(lista.size(), 20);
    EXPECT_EQ(lista.first(), "ASSOCIADO");
    EXPECT_EQ(lista.last(), "TIPO 18");
    struct Caso
    {
        QString texto;
        qsizetype linhas;
    };
    for (const Caso &caso :
         {Caso{"TIPO", 22}, Caso{"VENDA P", 1}, Caso{"PROMOCIONAL", 0}, Caso{"associado", 1}}) {
        digita(f.EdtTextoLocaliza, caso.texto);
        clica(f, "BtnLocaliza");
        EXPECT_EQ(colunaDaLista(f, "nmTipoVenda").size(), caso.linhas) << caso.texto.toStdString();
    }
}

// Deleting: a sale type that a discount names is kept; a discount or rate row goes.
TEST_F(CadastrosDeVenda, ExclusaoDeTipoEmUsoERecusada)
{
    const auto exclui = [this](const QString &procedimento, const QString &chave, int id) {
        db::StoredProc sp(dm->ADOConnection1, "dbo." + procedimento);
        sp.declare("@" + chave, db::ParamDirection::In, db::Type::Integer);
        sp.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
        sp.setParam("@" + chave, id);
        sp.execute();
        return int(sp.param("@Retorno").toInt());
    };
    const int associado =
        contagem("SELECT idTipoVenda FROM dbo.slvTipoVenda WHERE nmTipoVenda = 'ASSOCIADO'");
    const int promocional =
        contagem("SELECT idTipoVenda FROM dbo.slvTipoVenda WHERE nmTipoVenda = 'VENDA PROMOCIONAL'");
    EXPECT_EQ(exclui("SPDslvTipoVenda", "idTipoVenda", associado), -1);
    EXPECT_EQ(exclui("SPDslvTipoVenda", "idTipoVenda", promocional), 1);
    EXPECT_EQ(exclui("SPDslvTipoVenda", "idTipoVenda", promocional), -1);
    const int desconto = contagem("SELECT MIN(idDesconto) FROM dbo.slvDesconto");
    EXPECT_EQ(exclui("SPDslvDesconto", "idDesconto", desconto), 1);
    EXPECT_EQ(exclui("SPDslvComissao", "idComissao", contagem("SELECT MIN(idComissao) FROM dbo.slvComissao")),
              1);
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM dbo.slvTipoVenda WHERE idTipoVenda = :id", {{"id", associado}}),
              1);
}
