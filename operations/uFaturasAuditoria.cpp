/*
 * Gives the audit windows for rental and sale invoices their common parts: the choice of a record,
 * its header, the checked list of invoices and the payment link notices. TfrmFaturasDoRegistro
 * asks for a record when shown and again at the header's button, keeps its key in ID and calls
 * MontaRegistro, which the concrete window supplies. What differs between rental and sale comes
 * from gemeo and cabecalho, chosen by Registro. Each invoice row carries its key in column 0 under
 * kPapelChave, written by novaLinha and read back by faturasMarcadas.
 */
#include "operations/uFaturasAuditoria.h"

#include "controls/TRadioGroup.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "operations/ufrmLocalizaLocacao.h"
#include "operations/ufrmLocalizaVenda.h"
#include "services/uLocal.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

namespace auditoria {

namespace {

// The contract holder's residence, neighbourhood, city, state and the contract's branch.
const char *const kEnderecoDoContrato =
    "LG.nmLogradouro As [Endereço], C.nnEnderecoReside As N, C.dsComplementoReside As Complemento, "
    "C.dsPontoRefReside As [Ponto Ref.], B.nmBairro As Bairro, CI.nmCidade As Cidade, E.nmEstado As Estado, "
    "FI.nmFilial As Filial ";
// Has to follow a From clause that already names cntContrato as C. It brings in the aliases LG, B,
// CI, E and FI that kEnderecoDoContrato selects, and P for the holder's name. As the joins are
// inner, a contract without a residence street gives no row at all, not a row with blanks.
const char *const kJuncoesDoContrato =
    "Inner Join tbgLogradouro LG With (NoLock) On LG.idLogradouro = C.idLogradouroReside "
    "Inner Join tbgBairro B With (NoLock) On B.idBairro = LG.idBairro "
    "Inner Join tbgCidade CI With (NoLock) On CI.idCidade = B.idCidade "
    "Inner Join tbgEstado E With (NoLock) On E.idEstado = CI.idEstado "
    "Inner Join tbgPessoa P With (NoLock) On P.idPessoa = C.idPessoa "
    "Inner Join tbgFilial FI With (NoLock) On FI.idFilial = C.idFilial ";

QLabel *rotulo(QWidget *pai, const QString &texto, const char *nome = nullptr)
{
    auto *label = new QLabel(texto, pai);
    if (nome)
        label->setObjectName(nome);
    return label;
}

// A time of exactly midnight counts as a date without time: 05/03/2024 00:00:00 shows as
// "05/03/2024", while 05/03/2024 14:30:05 shows in full. Null gives an empty text.
QString mostraCampo(const db::Value &valor)
{
    if (valor.isNull())
        return {};
    if (valor.type() == db::Type::DateTime || valor.type() == db::Type::Date) {
        const QDateTime quando = valor.toDateTime();
        return quando.time() == QTime(0, 0) ? quando.toString("dd/MM/yyyy")
                                            : quando.toString("dd/MM/yyyy HH:mm:ss");
    }
    return valor.toString().trimmed();
}

} // namespace

// Both twins are statics built on the first call and kept until the program ends, so callers may
// hold the reference, as gemeo_ does.
const Gemeo &gemeo(Registro registro)
{
    // The entries of campos must equal the column aliases in cabecalho, which is why "Data da
    // Locacao" has no accents there while the heading does. Their order is that of the labels in
    // QuadroRegistro::mostra.
    static const Gemeo locacao = {Registro::Locacao,
                                  "&Outra Locação",
                                  "Dados da Locação",
                                  "Locação",
                                  "Data da Locação",
                                  "Abaixo estão listadas as Faturas desta Locação:",
                                  {"Locacao", "Titular", "Data da Locacao", "Filial", "Contrato"},
                                  "Inner Join slvFaturaLocacao FL With (NoLock) On FL.idFatura = F.idFatura "
                                  "Inner Join slvLocacao L With (NoLock) On L.idLocacao = FL.idLocacao "
                                  "Where L.idLocacao = :id "};
    // juncaoFaturas counts on the invoice table being aliased F in the query it is added to. It
    // ends inside the Where clause, so further conditions have to start with And.
    static const Gemeo venda = {Registro::Venda,
                                "&Outra Venda",
                                "Dados da Venda",
                                "Venda",
                                "Data da Venda",
                                "Abaixo estão listadas as Faturas desta Venda:",
                                {"Venda", "Titular", "Data da Venda", "Filial", "Contrato"},
                                "Inner Join slvFaturaVenda FV With (NoLock) On FV.idFatura = F.idFatura "
                                "Inner Join slvVenda V With (NoLock) On V.idVenda = FV.idVenda "
                                "Where V.idVenda = :id "};
    return registro == Registro::Venda ? venda : locacao;
}

db::Dataset cabecalho(Registro registro, int id)
{
    // Every piece but the last ends in a space, which keeps the next keyword apart from it. Each
    // chain starts with a QString because two plain C strings can't be joined with +.
    const QString sql =
        registro == Registro::Venda
            ? QString(
                  "Select V.idVenda, V.cdVenda As Venda, P.nmPessoa As Titular, C.cdContrato As Contrato, "
                  "V.dtVenda As [Data da Venda], V.vlTotal As [Valor da Venda], "
                  "V.qtParcelas As [QTD de Parcelas], ") +
                  kEnderecoDoContrato +
                  "From slvVenda V With (NoLock) "
                  "Inner Join cntContrato C With (NoLock) On C.idContrato = V.idContrato " +
                  kJuncoesDoContrato + "Where V.idVenda = :id"
            : QString("Select L.idLocacao, L.cdLocacao As Locacao, P.nmPessoa As Titular, "
                      "C.cdContrato As Contrato, L.dtLocacao As [Data da Locacao], ") +
                  kEnderecoDoContrato +
                  "From slvLocacao L With (NoLock) "
                  "Inner Join cntContrato C With (NoLock) On C.idContrato = L.idContrato " +
                  kJuncoesDoContrato + "Where L.idLocacao = :id";
    return DM->ADOConnection1.query(sql, {{"id", id}});
}

int escolheRegistro(Registro registro)
{
    if (registro == Registro::Locacao) {
        TfrmLocalizaLocacao localiza;
        localiza.setModal(true);
        if (Local->Interface().executaModal(localiza) != int(ModalResult::Ok))
            return 0;
        // The key is read while the locator, and with it its query, still exists; both go when the
        // function returns.
        return int(localiza.qry.field("idLocacao").toInt());
    }
    TfrmLocalizaVenda localiza;
    localiza.setModal(true);
    if (Local->Interface().executaModal(localiza) != int(ModalResult::Ok))
        return 0;
    return int(localiza.qry.field("idVenda").toInt());
}

// Builds the labels empty, with captions on rows 0 and 2 and the values beneath them on rows 1 and
// 3. The texts of the twin are used at once, and only campos is kept, for mostra to look the
// values up by name.
QuadroRegistro::QuadroRegistro(const Gemeo &gemeo, QWidget *parent)
    : QGroupBox(gemeo.dados, parent), campos_(gemeo.campos)
{
    lblCodigo = rotulo(this, {}, "lblCodigo");
    lblTitular = rotulo(this, {}, "lblTitular");
    lblData = rotulo(this, {}, "lblData");
    lblFilial = rotulo(this, {}, "lblFilial");
    lblContrato = rotulo(this, {}, "lblContrato");
    for (QLabel *valor : {lblCodigo, lblTitular, lblData, lblFilial, lblContrato}) {
        QFont destaque = valor->font();
        destaque.setBold(true);
        valor->setFont(destaque);
    }
    BtnOutroContrato = new QPushButton(gemeo.botaoOutro, this);
    BtnOutroContrato->setObjectName("BtnOutroContrato");
    // Inside a dialog, Qt would let Enter press an auto-default button, which here would open the
    // locator.
    BtnOutroContrato->setAutoDefault(false);

    auto *grade = new QGridLayout(this);
    grade->addWidget(rotulo(this, gemeo.codigo), 0, 0);
    grade->addWidget(rotulo(this, "Titular"), 0, 1);
    grade->addWidget(rotulo(this, gemeo.data), 0, 2);
    // Spans rows 0 and 1, so the button stands beside both the captions and the values.
    grade->addWidget(BtnOutroContrato, 0, 3, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    grade->addWidget(lblCodigo, 1, 0);
    grade->addWidget(lblTitular, 1, 1);
    grade->addWidget(lblData, 1, 2);
    grade->addWidget(rotulo(this, "Filial"), 2, 0, 1, 2);
    grade->addWidget(rotulo(this, "Contrato"), 2, 2);
    grade->addWidget(lblFilial, 3, 0, 1, 2);
    grade->addWidget(lblContrato, 3, 2);
    // The holder's column takes the spare width.
    grade->setColumnStretch(1, 1);
}

void QuadroRegistro::mostra(const db::Dataset &cabecalho)
{
    // Label i shows the column named by campos_[i], so this list and Gemeo::campos must change
    // together and stay of the same length.
    const QList<QLabel *> valores = {lblCodigo, lblTitular, lblData, lblFilial, lblContrato};
    // Row 0 is read only when there is one; otherwise each label is cleared, so no data of the
    // former record stays on view.
    for (int i = 0; i < valores.size(); ++i)
        valores[i]->setText(cabecalho.isEmpty() ? QString() : mostraCampo(cabecalho.value(0, campos_[i])));
}

QTreeWidget *criaListaFaturas(QWidget *parent, const QStringList &titulos)
{
    auto *lista = new QTreeWidget(parent);
    lista->setObjectName("LsvFaturas");
    lista->setRootIsDecorated(false);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows stay in the order they were added, which is also the order faturasMarcadas returns.
    lista->setSortingEnabled(false);
    lista->setHeaderLabels(titulos);
    // Starting widths for the six columns novaLinha fills. A seventh or later column starts at
    // 100, and any column grows to the width of its title when that is larger.
    const int larguras[] = {90, 85, 115, 95, 95, 55};
    for (int coluna = 0; coluna < titulos.size(); ++coluna) {
        const int largura = coluna < int(std::size(larguras)) ? larguras[coluna] : 100;
        lista->setColumnWidth(coluna, std::max(largura, larguraDoTitulo(*lista->header(), titulos[coluna])));
    }
    // Money columns are known by their titles alone. The right alignment matches the one novaLinha
    // gives to the amounts in columns 3 and 4.
    for (int coluna = 0; coluna < titulos.size(); ++coluna)
        if (titulos[coluna].startsWith("Valor") || titulos[coluna] == "Vl. Doc.")
            lista->headerItem()->setTextAlignment(coluna, Qt::AlignRight | Qt::AlignVCenter);
    return lista;
}

void marcaTodas(QTreeWidget *lista, bool marcada)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        lista->topLevelItem(i)->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
}

std::vector<int> faturasMarcadas(const QTreeWidget *lista)
{
    std::vector<int> marcadas;
    // Looks at top-level rows only. A row created without novaLinha must put its key under
    // kPapelChave too, or its mark yields 0.
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lista->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            marcadas.push_back(item->data(0, kPapelChave).toInt());
    }
    return marcadas;
}

// The new item goes to the end of the list as soon as it is built. The dataset must have
// cdReferencia, idFatura, dtVencimento, dtPago, vlFatura, vlPago and idAcordo; columns from 6 on
// are left for the caller to fill.
QTreeWidgetItem *novaLinha(QTreeWidget *lista, const db::Dataset &faturas, int linha)
{
    auto *item = new QTreeWidgetItem(lista);
    item->setText(0, faturas.value(linha, "cdReferencia").toString().trimmed());
    item->setData(0, kPapelChave, int(faturas.value(linha, "idFatura").toInt()));
    // Setting a state, even unchecked, is what makes Qt draw the check box.
    item->setCheckState(0, Qt::Unchecked);
    item->setText(1, faturas.value(linha, "dtVencimento").toDateTime().toString("dd/MM/yyyy"));
    item->setText(2, dataHora(faturas.value(linha, "dtPago")));
    item->setText(3, moeda(faturas.value(linha, "vlFatura")));
    item->setText(4, moeda(faturas.value(linha, "vlPago")));
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    // Only the presence of an idAcordo is shown, not its value.
    item->setText(5, faturas.value(linha, "idAcordo").isNull() ? "Não" : "Sim");
    return item;
}

QString avisoDeLinkAtivo(int idFatura)
{
    // Not Exists drops the orders that have a payment row. With orders 10 and 11 on the invoice
    // and a payment for 10, only 11 is named.
    const db::Dataset pedidos = DM->ADOConnection1.query(
        "Select F.cdReferencia, P.cdPedido From finPedidoPagarMe P With (NoLock) "
        "Inner Join cntFatura F With (NoLock) On F.idFatura = P.idFatura "
        "Where P.idFatura = :id And Not Exists (Select 1 From finFaturaPagamento FP With (NoLock) "
        "Where FP.idPedido = P.idPedido) Order By P.idPedido",
        {{"id", idFatura}});
    if (pedidos.isEmpty())
        return {};
    QStringList codigos;
    for (int i = 0; i < pedidos.rowCount(); ++i)
        codigos << pedidos.value(i, "cdPedido").toString().trimmed();
    // All rows are of the same invoice, so the reference is taken from the first one while the
    // order codes are joined from all.
    return "Atenção: a fatura " + pedidos.value(0, "cdReferencia").toString().trimmed() +
           " tem link de pagamento ativo na PagarMe (pedido " + codigos.join(", ") +
           "). Se o comprador pagar por ele, o pagamento aparece no Monitoramento de Emissão Fiscal para "
           "ser acertado.";
}

// Runs one query for the keys and then one for each invoice, so a sale in 12 invoices costs 13.
// The notices come in order of invoice key.
QStringList avisosDeLinkAtivoDaVenda(int idVenda)
{
    const db::Dataset faturas = DM->ADOConnection1.query(
        "Select FV.idFatura From slvFaturaVenda FV With (NoLock) Where FV.idVenda = :id Order By FV.idFatura",
        {{"id", idVenda}});
    QStringList avisos;
    for (int i = 0; i < faturas.rowCount(); ++i) {
        const QString aviso = avisoDeLinkAtivo(int(faturas.value(i, "idFatura").toInt()));
        if (!aviso.isEmpty())
            avisos << aviso;
    }
    return avisos;
}

// Null gives an empty text rather than a zero amount, so an invoice without a paid value differs
// on screen from one paid with 0. Other values are brought to two decimals before the conversion
// to double.
QString moeda(const db::Value &valor)
{
    if (valor.isNull())
        return {};
    return TGeral::FormataMoeda(valor.toDecimal(2).toDouble());
}

// Unlike mostraCampo, this shows the time even at midnight, and leaves the seconds out.
QString dataHora(const db::Value &valor)
{
    return valor.isNull() ? QString() : valor.toDateTime().toString("dd/MM/yyyy HH:mm");
}

} // namespace auditoria

// gemeo_ is bound before the body runs, so the frame can already be built from it.
TfrmFaturasDoRegistro::TfrmFaturasDoRegistro(auditoria::Registro registro, QWidget *parent)
    : TfrmSimples(parent), gemeo_(auditoria::gemeo(registro))
{
    Quadro = new auditoria::QuadroRegistro(gemeo_, this);
    connect(Quadro->BtnOutroContrato, &QPushButton::clicked, this, [this] { BtnOutroContratoClick(); });
}

void TfrmFaturasDoRegistro::FormShow()
{
    TfrmSimples::FormShow();
    // The cast gives null when the window isn't inside an MDI area, and then it stays where it is.
    if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
        janela->move(0, 0);
    // The locator opens each time the window is shown, so a record is asked for again after hiding
    // and showing.
    BtnOutroContratoClick();
}

bool TfrmFaturasDoRegistro::FormKeyDown(QKeyEvent *evento)
{
    // Esc is consumed here and doesn't reach the base form's handling.
    if (evento->key() == Qt::Key_Escape) {
        Fecha();
        return true;
    }
    return TfrmSimples::FormKeyDown(evento);
}

void TfrmFaturasDoRegistro::BtnOutroContratoClick()
{
    // Giving up the locator stores 0 over the former key, and MontaRegistro runs all the same.
    // Each implementation therefore has to cope with an ID of 0, for which cabecalho can't be
    // counted on to return a row.
    ID = auditoria::escolheRegistro(gemeo_.registro);
    MontaRegistro();
}
