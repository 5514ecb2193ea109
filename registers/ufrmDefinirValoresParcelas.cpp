#include "registers/ufrmDefinirValoresParcelas.h"

#include "controls/NumberText.h"
#include "data/uDM.h"
#include "registers/uVendas.h"
#include "services/uLocal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The number of instalments of the grid's price column, held in its header.
constexpr int kColunaDoPreco = 1;
constexpr int kParcelasDaColuna = 1;
constexpr qint64 kIntervaloDaPintura = 16; // ms

} // namespace

TfrmDefinirValoresParcelas::TfrmDefinirValoresParcelas(QWidget *parent)
    : TfrmSimples(parent), SPU(DM->ADOConnection1, "SPestItemParcela")
{
    setWindowTitle("Definir Valores do Parcelamento");

    auto *titulo = TituloDaJanela(this, "Definir valores das Parcelas de Vendas no Solvena");
    EdtTextoLocaliza = new QLineEdit(this);
    EdtTextoLocaliza->setObjectName("EdtTextoLocaliza");
    BtnLocaliza = new QPushButton("Localiza", this);
    BtnLocaliza->setObjectName("BtnLocaliza");
    stg1 = new QTableWidget(0, 2, this);
    stg1->setObjectName("stg1");
    stg1->setHorizontalHeaderItem(0, new QTableWidgetItem("Item"));
    auto *parcelas = new QTableWidgetItem(QString::number(kParcelasDaColuna));
    parcelas->setData(Qt::UserRole, kParcelasDaColuna);
    stg1->setHorizontalHeaderItem(kColunaDoPreco, parcelas);
    stg1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    stg1->setColumnWidth(0, 360);
    stg1->verticalHeader()->hide();
    btnDefinir = new QPushButton("Definir", this);
    btnDefinir->setObjectName("btnDefinir");
    pgb1 = new QProgressBar(this);
    pgb1->setObjectName("pgb1");
    pgb1->setTextVisible(false);
    pgb1->hide();
    lblProgresso = new QLabel(this);
    lblProgresso->setObjectName("lblProgresso");
    // Wide enough for any percentage: a new one repaints the label without laying the window out again.
    lblProgresso->setFixedWidth(lblProgresso->fontMetrics().horizontalAdvance("100,00%") + 8);
    lblProgresso->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblProgresso->hide();

    auto *filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel("Filtrar por Item:", this));
    filtro->addWidget(EdtTextoLocaliza, 1);
    filtro->addWidget(BtnLocaliza);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(pgb1, 1);
    rodape->addWidget(lblProgresso);
    rodape->addWidget(btnDefinir);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addLayout(filtro);
    layout->addWidget(stg1, 1);
    layout->addLayout(rodape);
    resize(560, 480);

    SPU.declare("@RETURN_VALUE", db::ParamDirection::ReturnValue, db::Type::Integer);
    SPU.declare("@idParcelamento", db::ParamDirection::InOut, db::Type::Integer);
    SPU.declare("@idItem", db::ParamDirection::In, db::Type::Integer);
    SPU.declare("@qtdParcela", db::ParamDirection::In, db::Type::Integer);
    SPU.declare("@vlTotal", db::ParamDirection::In, db::Type::Decimal);
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);

    connect(BtnLocaliza, &QPushButton::clicked, this, [this] { BtnLocalizaClick(); });
    connect(btnDefinir, &QPushButton::clicked, this, [this] { btnDefinirClick(); });
}

void TfrmDefinirValoresParcelas::FormShow()
{
    lblProgresso->clear();
    EdtTextoLocaliza->setFocus();
}

bool TfrmDefinirValoresParcelas::FormKeyDown(QKeyEvent *evento)
{
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    if (enter && QApplication::focusWidget() == EdtTextoLocaliza) {
        BtnLocalizaClick();
        return true;
    }
    return FechaComEsc(evento);
}

void TfrmDefinirValoresParcelas::closeEvent(QCloseEvent *evento)
{
    if (emExecucao_) {
        evento->ignore();
        return;
    }
    TfrmSimples::closeEvent(evento);
}

void TfrmDefinirValoresParcelas::BtnLocalizaClick()
{
    if (emExecucao_)
        return;
    QString sql = "SELECT I.idItem, RTRIM(I.nmItem) AS nmItem, "
                  "ISNULL((SELECT P.vlTotal FROM estItemParcela P WITH (NOLOCK) "
                  "WHERE P.idItem = I.idItem AND P.qtdParcela = :qtdParcela), 0.0) AS vlTotal "
                  "FROM estItem I WITH (NOLOCK) WHERE I.flDesativado = 0 AND I.idGrupo = 27 "
                  "AND I.idTipoItem = 4 AND I.flParcelado = 1";
    db::Params parametros{{"qtdParcela", kParcelasDaColuna}};
    const QString texto = EdtTextoLocaliza->text();
    if (!texto.isEmpty()) {
        sql += " AND I.nmItem LIKE '%' + :nmItem + '%'";
        parametros.set("nmItem", texto);
    }
    const db::Dataset itens = DM->ADOConnection1.query(sql + " ORDER BY I.nmItem", parametros);
    stg1->clearContents();
    stg1->setRowCount(itens.rowCount());
    for (int linha = 0; linha < itens.rowCount(); ++linha) {
        auto *nome = new QTableWidgetItem(itens.value(linha, "nmItem").toString().trimmed());
        nome->setData(Qt::UserRole, int(itens.value(linha, "idItem").toInt()));
        nome->setFlags(nome->flags() & ~Qt::ItemIsEditable);
        stg1->setItem(linha, 0, nome);
        stg1->setItem(linha, kColunaDoPreco,
                      new QTableWidgetItem(EmReais(itens.value(linha, "vlTotal").toDecimal(2))));
    }
}

void TfrmDefinirValoresParcelas::btnDefinirClick()
{
    if (emExecucao_)
        return;
    emExecucao_ = true;
    btnDefinir->setEnabled(false);
    BtnLocaliza->setEnabled(false);
    lblProgresso->setText("0%");
    lblProgresso->show();
    pgb1->setMaximum(stg1->rowCount());
    pgb1->setValue(0);
    pgb1->show();
    ultimaPintura_.invalidate();
    const bool definidos = DefineValores();
    emExecucao_ = false;
    btnDefinir->setEnabled(true);
    BtnLocaliza->setEnabled(true);
    if (!definidos) {
        Local->MSG_OK("Créditos Não Foram Lançados.", true);
        return;
    }
    Local->MSG_OK("Créditos Definidos com Sucesso!", false);
    lblProgresso->hide();
    pgb1->hide();
}

bool TfrmDefinirValoresParcelas::DefineValores()
{
    const int parcelas = stg1->horizontalHeaderItem(kColunaDoPreco)->data(Qt::UserRole).toInt();
    const int linhas = stg1->rowCount();
    for (int linha = 0; linha < linhas; ++linha) {
        if (!DefineValor(linha, parcelas)) {
            MostraProgresso(linha, true);
            return false;
        }
        MostraProgresso(linha + 1, linha + 1 == linhas);
    }
    return true;
}

bool TfrmDefinirValoresParcelas::DefineValor(int Linha, int Parcelas)
{
    const QTableWidgetItem *preco = stg1->item(Linha, kColunaDoPreco);
    const QString texto = preco ? preco->text().trimmed() : QString();
    if (texto.isEmpty())
        return true;
    const std::optional<double> valor = forms::numbertext::parseNumber(texto);
    if (!valor)
        return false;
    if (*valor < 0)
        return true;
    SPU.setParam("@idItem", stg1->item(Linha, 0)->data(Qt::UserRole).toInt());
    SPU.setParam("@qtdParcela", Parcelas);
    SPU.setParam("@vlTotal", db::Decimal::fromDouble(*valor, 2));
    SPU.setParam("@Retorno", db::Value());
    try {
        SPU.execute();
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

void TfrmDefinirValoresParcelas::MostraProgresso(int Posicao, bool Sempre)
{
    // A screen shows a new frame about every 16 ms: showing and repainting more often (the bar repaints
    // at once on each new value) would only slow the batch down.
    if (!Sempre && ultimaPintura_.isValid() && ultimaPintura_.elapsed() < kIntervaloDaPintura)
        return;
    pgb1->setValue(Posicao);
    lblProgresso->setText(forms::numbertext::fixed(100.0 * Posicao / pgb1->maximum(), 2) + "%");
    QApplication::processEvents();
    ultimaPintura_.start();
}
