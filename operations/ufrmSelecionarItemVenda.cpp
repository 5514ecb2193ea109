#include "operations/ufrmSelecionarItemVenda.h"

#include "controls/NumberText.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The columns of LSV; stock and price also keep their numbers in the row's data.
enum Coluna { Item, Qtd, Valor, Filial, Lugar };

} // namespace

TfrmSelecionarItemVenda::TfrmSelecionarItemVenda(QWidget *parent) : TfrmSimples(parent)
{
    setWindowTitle("Selecionar Item da Venda");
    resize(760, 420);

    cbbFilial = new QComboBox(this);
    cbbFilial->setObjectName("cbbFilial");
    LSV = new QTreeWidget(this);
    LSV->setObjectName("LSV");
    LSV->setRootIsDecorated(false);
    LSV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LSV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LSV->setSortingEnabled(false);
    LSV->setHeaderLabels({"Item", "Qtd", "Valor", "Filial", "Local"});
    LSV->header()->setSectionsClickable(false);
    LSV->setColumnWidth(Item, 260);
    LSV->setColumnWidth(Qtd, 50);
    LSV->setColumnWidth(Valor, 80);
    LSV->setColumnWidth(Filial, 160);
    btnConfirmar = new QPushButton("Confirmar", this);
    btnConfirmar->setObjectName("btnConfirmar");
    btncancelar = new QPushButton("Cancelar", this);
    btncancelar->setObjectName("btncancelar");

    auto *filial = new QHBoxLayout;
    auto *rotulo = new QLabel("Filial", this);
    rotulo->setBuddy(cbbFilial);
    filial->addWidget(rotulo);
    filial->addWidget(cbbFilial, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btncancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(filial);
    principal->addWidget(LSV, 1);
    principal->addLayout(botoes);

    connect(cbbFilial, &QComboBox::currentIndexChanged, this, [this] { MontaLista(); });
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(btncancelar, &QPushButton::clicked, this, [this] { Fecha(ModalResult::Cancel); });
}

void TfrmSelecionarItemVenda::FormShow()
{
    TfrmSimples::FormShow();
    montaFiliais();
    MontaLista();
}

bool TfrmSelecionarItemVenda::FormKeyDown(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        Fecha(ModalResult::Cancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(evento);
}

void TfrmSelecionarItemVenda::montaFiliais()
{
    const auto filiais = Local->NovaQuery("SELECT idFilial, nmFilial FROM dbo.tbgFilial WITH (NOLOCK) WHERE "
                                          "flDesativada = 0 ORDER BY nmFilial");
    TGeral::MontaCbb({}, "idFilial", "nmFilial", cbbFilial, filiais->dataset());
    const int daFilial = TGeral::CbbIndiceDoObjeto(cbbFilial, Local->idFilialUsuario);
    const QSignalBlocker bloqueio(cbbFilial);
    cbbFilial->setCurrentIndex(daFilial >= 0 ? daFilial : (cbbFilial->count() > 0 ? 0 : -1));
}

void TfrmSelecionarItemVenda::MontaLista()
{
    LSV->clear();
    const db::Dataset itens = DM->ADOConnection1.query(
        "SELECT idItemLocal, vlVendaItem, nmItem, qtAtual, nmFilial, nmLocal FROM dbo.vwItemLocal WITH "
        "(NOLOCK) "
        "WHERE idTipoItem = 4 AND idGrupo = 27 AND flDesativado = 0 AND flVenda = 1 AND qtAtual > 0 "
        "AND idFilial = :idFilial ORDER BY nmItem, nmLocal",
        {{"idFilial", TGeral::CbbChave(cbbFilial)}});
    for (int i = 0; i < itens.rowCount(); ++i) {
        auto *linha = new QTreeWidgetItem(LSV);
        const int estoque = int(itens.value(i, "qtAtual").toInt());
        const db::Decimal preco = itens.value(i, "vlVendaItem").toDecimal(2);
        linha->setText(Item, itens.value(i, "nmItem").toString().trimmed());
        linha->setData(Item, Qt::UserRole, int(itens.value(i, "idItemLocal").toInt()));
        linha->setText(Qtd, QString::number(estoque));
        linha->setData(Qtd, Qt::UserRole, estoque);
        linha->setText(Valor, forms::numbertext::fixed(preco.toDouble(), 2));
        linha->setData(Valor, Qt::UserRole, preco.toString());
        linha->setText(Filial, itens.value(i, "nmFilial").toString().trimmed());
        linha->setText(Lugar, itens.value(i, "nmLocal").toString().trimmed());
        for (const int numero : {Qtd, Valor})
            linha->setTextAlignment(numero, Qt::AlignRight | Qt::AlignVCenter);
    }
}

bool TfrmSelecionarItemVenda::recusa(const QString &mensagem)
{
    Local->MSG_OK(mensagem, true);
    LSV->setFocus();
    return false;
}

void TfrmSelecionarItemVenda::btnConfirmarClick()
{
    QTreeWidgetItem *linha = LSV->currentItem();
    if (linha == nullptr || !linha->isSelected()) {
        recusa("Selecione o Item que Desejado!");
        return;
    }
    idItemLocal = linha->data(Item, Qt::UserRole).toInt();
    QtAtual = linha->data(Qtd, Qt::UserRole).toInt();
    vlVenda = db::Decimal::parse(linha->data(Valor, Qt::UserRole).toString()).value_or(db::Decimal());
    const QString outraFilial = "\rVerifique a Posibilidade de Pegar o Item em outra Filial Próxima!";
    if (QtAtual <= 0) {
        recusa("A Qtd. do Item Atual é Zerada!" + outraFilial);
        return;
    }
    if (QtAtual < QtVenda) {
        recusa("A Qtd. do Item Atual é Menor que a Qtd Vendida!" + outraFilial);
        return;
    }
    Fecha(ModalResult::Ok);
}
