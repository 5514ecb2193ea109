#include "registers/ufrmTabelaPrecos.h"

#include "controls/FloatEdt.h"
#include "data/uDM.h"
#include "registers/uValorDaVenda.h"
#include "registers/uVendas.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kCentavos = 2;
// Digits of the instalment before it is rounded to cents.
constexpr int kEscalaDaParcela = 10;
const QColor kClMoneyGreen(0xC0, 0xDC, 0xC0);

QTreeWidget *lista(QWidget *pai, const char *nome, const QStringList &titulos)
{
    auto *lista = new QTreeWidget(pai);
    lista->setObjectName(nome);
    lista->setRootIsDecorated(false);
    lista->setHeaderLabels(titulos);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->header()->setSectionsClickable(false);
    return lista;
}

QComboBox *comboFixo(QWidget *pai, const char *nome)
{
    auto *combo = new QComboBox(pai);
    combo->setObjectName(nome);
    combo->setEditable(false);
    return combo;
}

// The row of the dataset whose field holds the key; -1 when none does.
int linhaDaChave(const db::Dataset &linhas, const QString &campo, int chave)
{
    for (int linha = 0; linha < linhas.rowCount(); ++linha)
        if (linhas.value(linha, campo).toInt() == chave)
            return linha;
    return -1;
}

} // namespace

QStringList PlanoDaTabela::textos() const
{
    return {EmReais(Entrada), EmReais(ValorDoItem), QString::number(Parcelas),
            EmReais(Parcela), EmReais(Desconto),    EmReais(TotalParcelado)};
}

std::vector<PlanoDaTabela> MontaTabela(const db::Decimal &ValorDoItem, const db::Decimal &Entrada,
                                       const std::optional<FormaDaTabela> &Forma)
{
    if (!Forma)
        return {};
    EntradaDoValorDaVenda venda;
    venda.Quantidade = 1;
    venda.TemItem = true;
    venda.ValorUnitario = ValorDoItem;
    venda.SemFormaDePagamento = false;
    venda.PercentualDaTabela = Forma->Percentual;
    const ValorDaVenda valor = *CalculaValorDaVenda(venda);
    const db::Decimal entrada = Entrada.rescaled(kCentavos);
    const db::Decimal restante = valor.Cobrado - entrada;
    const int ate = Forma->AVista ? 1 : Forma->MaximoDeParcelas;
    std::vector<PlanoDaTabela> planos;
    for (int parcelas = 1; parcelas <= ate; ++parcelas) {
        const db::Decimal parcela =
            restante.dividedBy(db::Decimal::fromInt(parcelas), kEscalaDaParcela).rescaled(kCentavos);
        planos.push_back({entrada, valor.Total, parcelas, parcela, valor.Desconto, restante});
    }
    return planos;
}

TfrmTabelaValores::TfrmTabelaValores(QWidget *parent)
    : TfrmSimples(parent), qryItem(DM->ADOConnection1), qryPagamento(DM->ADOConnection1),
      qryDados(DM->ADOConnection1)
{
    setWindowTitle("Tabela de Preço");

    auto *titulo = TituloDaJanela(this, "Tabelas De Preços - Venda");

    cbbTipoVenda = comboFixo(this, "cbbTipoVenda");
    cbbFormaPagamento = comboFixo(this, "cbbFormaPagamento");
    cbbItem = comboFixo(this, "cbbItem");
    edtVlEntrada = new TFloatEdt(this);
    edtVlEntrada->setObjectName("edtVlEntrada");
    edtVlEntrada->setValor(0);
    edtVlEntrada->setText("0,00");
    btnCalcular = new QPushButton("Calcular", this);
    btnCalcular->setObjectName("btnCalcular");

    lvFaturas =
        lista(this, "lvFaturas",
              {"Vl. Entrada", "Vl. Item", "Qtd. Parcelas", "Vl. Parcela", "Desconto", "Total  Parcelado"});
    for (int coluna = 0; coluna < lvFaturas->columnCount(); ++coluna)
        lvFaturas->setColumnWidth(coluna, 100);

    auto *amostra = new QLabel("Aa", this);
    amostra->setStyleSheet("color: red; font-weight: bold;");
    auto *legenda = new QLabel(" --> Se a Cor da Fonte da letra ficar Vermelha a Entrada Junto com o "
                               "Desconto é Maior que o Valor do Item",
                               this);
    legenda->setWordWrap(true);

    lblInformacao = new QLabel(this);
    lblInformacao->setObjectName("lblInformacao");
    lblInformacao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    pnlLocais = new QWidget(this);
    pnlLocais->setObjectName("pnlLocais");
    pnlLocais->setFixedWidth(kLarguraComLocais - kLarguraSemLocais);
    auto *tituloLocais = new QLabel("LOCAIS DISPONIVEIS DO ITEM", pnlLocais);
    tituloLocais->setFont(titulo->font());
    tituloLocais->setAlignment(Qt::AlignCenter);
    LSVLocais = lista(pnlLocais, "LSVLocais", {"Local", "Qtd"});
    LSVLocais->setColumnWidth(0, 230);
    auto *locais = new QVBoxLayout(pnlLocais);
    locais->setContentsMargins(0, 0, 0, 0);
    locais->addWidget(tituloLocais);
    locais->addWidget(LSVLocais, 1);
    pnlLocais->hide();

    auto *filtros = new QFormLayout;
    filtros->addRow("Tipo de Venda", cbbTipoVenda);
    filtros->addRow("Forma de Pagamento", cbbFormaPagamento);
    filtros->addRow("Item", cbbItem);
    auto *entrada = new QHBoxLayout;
    entrada->addWidget(edtVlEntrada);
    entrada->addStretch();
    entrada->addWidget(btnCalcular);
    filtros->addRow("Entrada", entrada);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(amostra);
    rodape->addWidget(legenda, 1);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(titulo);
    esquerda->addLayout(filtros);
    esquerda->addWidget(lvFaturas, 1);
    esquerda->addLayout(rodape);
    esquerda->addWidget(lblInformacao);
    auto *principal = new QHBoxLayout(this);
    principal->addLayout(esquerda, 1);
    principal->addWidget(pnlLocais);
    resize(kLarguraSemLocais, 440);

    connect(cbbTipoVenda, &QComboBox::currentIndexChanged, this, [this] { MontaFormaPagamento(); });
    connect(cbbItem, &QComboBox::currentIndexChanged, this, [this] { cbbItemChange(); });
    connect(btnCalcular, &QPushButton::clicked, this, [this] { btnCalcularClick(); });
}

void TfrmTabelaValores::FormShow()
{
    TfrmSimples::FormShow();
    MontaTipoVenda();
    MontaFormaPagamento();
    MontaItem();
    MostraLocais(false);
}

bool TfrmTabelaValores::FormKeyDown(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        btnCalcularClick();
        return true;
    }
    return FechaComEsc(evento);
}

// The root filters every event of the application: the notice's clicks and hovers arrive here.
bool TfrmTabelaValores::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == lblInformacao && evento->type() == QEvent::MouseButtonRelease)
        lblInformacaoClick();
    if (objeto == lblInformacao && evento->type() == QEvent::Enter && TemLocais())
        lblInformacao->setCursor(Qt::PointingHandCursor);
    if (objeto == lblInformacao && evento->type() == QEvent::Leave)
        lblInformacao->unsetCursor();
    return TfrmSimples::eventFilter(objeto, evento);
}

void TfrmTabelaValores::MontaTipoVenda()
{
    qryDados.close();
    qryDados.setSql("SELECT * FROM slvTipoVenda WITH (NOLOCK) WHERE flDesativado = 0 ORDER BY nmTipoVenda");
    TGeral::MontaCbb("", "idTipoVenda", "nmTipoVenda", cbbTipoVenda, qryDados, true);
}

// Deactivated payment forms stay: every form with a discount row of the sale type is quoted.
void TfrmTabelaValores::MontaFormaPagamento()
{
    qryPagamento.close();
    qryPagamento.setSql("SELECT P.idFormaPagamento, P.nmFormaPagamento, P.flAvista, D.prDesconto, "
                        "D.QtdMaxParcelamento FROM tbgFormaPagamento P WITH (NOLOCK) "
                        "INNER JOIN slvDesconto D WITH (NOLOCK) ON D.idFormaPagamento = P.idFormaPagamento "
                        "WHERE D.idTipoVenda = :idTipoVenda ORDER BY P.nmFormaPagamento");
    qryPagamento.setParam("idTipoVenda", TGeral::CbbChave(cbbTipoVenda));
    TGeral::MontaCbb("", "idFormaPagamento", "nmFormaPagamento", cbbFormaPagamento, qryPagamento, false);
}

void TfrmTabelaValores::MontaItem()
{
    qryItem.close();
    qryItem.setSql("SELECT I.idItem, I.nmItem, ISNULL(I.vlVenda, 0.00) AS vlVendaItem, I.flParcelado, "
                   "(SELECT COUNT(*) FROM vwItemLocal IL WITH (NOLOCK) "
                   "WHERE IL.idItem = I.idItem AND IL.qtAtual > 0) AS DisponivelEstoque "
                   "FROM estItem I WITH (NOLOCK) WHERE I.idTipoItem = 4 AND I.idGrupo = 27 "
                   "AND I.flDesativado = 0 AND I.flVenda = 1 ORDER BY I.nmItem");
    TGeral::MontaCbb("-- ESCOLHA UM ITEM --", "idItem", "nmItem", cbbItem, qryItem, false);
    cbbItemChange();
}

void TfrmTabelaValores::cbbItemChange()
{
    const int linha = linhaDaChave(qryItem.dataset(), "idItem", TGeral::CbbChave(cbbItem));
    MostraLocais(false);
    const bool temEstoque = linha >= 0 && qryItem.dataset().value(linha, "DisponivelEstoque").toInt() >= 1;
    QFont fonte = lblInformacao->font();
    fonte.setBold(true);
    fonte.setUnderline(temEstoque);
    lblInformacao->setFont(fonte);
    lblInformacao->setText(temEstoque ? "Clique Aqui para Ver os Locais Disponiveis"
                                      : "Item sem Estoque em Todas as Lojas");
    lblInformacao->setStyleSheet(temEstoque ? "color: blue;" : "color: red;");
    if (!temEstoque)
        lblInformacao->unsetCursor();
}

bool TfrmTabelaValores::TemLocais() const
{
    return lblInformacao->font().underline();
}

void TfrmTabelaValores::lblInformacaoClick()
{
    if (!TemLocais())
        return;
    MostraLocais(true);
    MontaLocaisDisponiveis();
}

void TfrmTabelaValores::MostraLocais(bool Mostra)
{
    pnlLocais->setVisible(Mostra);
    const int largura = Mostra ? kLarguraComLocais : kLarguraSemLocais;
    if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
        janela->resize(janela->width() + largura - width(), janela->height());
    resize(largura, height());
}

void TfrmTabelaValores::MontaLocaisDisponiveis()
{
    const db::Dataset locais = DM->ADOConnection1.query(
        "SELECT nmLocalCompleto, qtAtual FROM vwItemLocal WITH (NOLOCK) "
        "WHERE flDesativado = 0 AND qtAtual > 0 AND idItem = :idItem ORDER BY nmLocalCompleto",
        {{"idItem", TGeral::CbbChave(cbbItem)}});
    LSVLocais->clear();
    for (int linha = 0; linha < locais.rowCount(); ++linha)
        new QTreeWidgetItem(LSVLocais, {locais.value(linha, "nmLocalCompleto").toString().trimmed(),
                                        locais.value(linha, "qtAtual").toString().trimmed()});
}

void TfrmTabelaValores::btnCalcularClick()
{
    if (TGeral::CbbChave(cbbItem) == 0) {
        Local->MSG_OK("Informe o item que Deseja ver os Devidos Valores!", false);
        cbbItem->setFocus();
        return;
    }
    const int item = linhaDaChave(qryItem.dataset(), "idItem", TGeral::CbbChave(cbbItem));
    vlItem = qryItem.dataset().value(item, "vlVendaItem").toDecimal(kCentavos);
    MontaTabela();
}

std::optional<FormaDaTabela> TfrmTabelaValores::FormaEscolhida()
{
    // An empty combo gives the key -1, which no row holds.
    const int linha =
        linhaDaChave(qryPagamento.dataset(), "idFormaPagamento", TGeral::CbbChave(cbbFormaPagamento));
    if (linha < 0)
        return std::nullopt;
    const db::Dataset &formas = qryPagamento.dataset();
    return FormaDaTabela{formas.value(linha, "flAvista").toBool(),
                         formas.value(linha, "prDesconto").toDecimal(4),
                         int(formas.value(linha, "QtdMaxParcelamento").toInt())};
}

void TfrmTabelaValores::MontaTabela()
{
    lvFaturas->clear();
    const std::vector<PlanoDaTabela> planos =
        ::MontaTabela(vlItem, db::Decimal::fromDouble(edtVlEntrada->Valor(), kCentavos), FormaEscolhida());
    vlDesconto = planos.empty() ? db::Decimal() : planos.front().Desconto;
    for (size_t i = 0; i < planos.size(); ++i)
        PintaLinha(new QTreeWidgetItem(lvFaturas, planos[i].textos()), int(i), planos[i].negativo());
}

void TfrmTabelaValores::PintaLinha(QTreeWidgetItem *Linha, int Indice, bool Negativa)
{
    const QBrush fundo(Indice % 2 == 0 ? kClMoneyGreen : QColor(Qt::white));
    for (int coluna = 0; coluna < Linha->columnCount(); ++coluna) {
        Linha->setBackground(coluna, fundo);
        if (Negativa)
            Linha->setForeground(coluna, QBrush(Qt::red));
    }
}
