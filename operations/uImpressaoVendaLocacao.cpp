#include "operations/uImpressaoVendaLocacao.h"

#include "data/uDM.h"
#include "operations/ufrmImpCarne.h"
#include "operations/ufrmImpRecibo.h"
#include "operations/ufrmLocalizaVendaLocacao.h"
#include "services/uLocal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel *rotuloEmDestaque(QWidget *pai, const char *nome)
{
    auto *rotulo = new QLabel(pai);
    rotulo->setObjectName(nome);
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    rotulo->setFont(fonte);
    return rotulo;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmImpVendaLocacao::TfrmImpVendaLocacao(QWidget *parent)
    : TfrmSimples(parent), lblLocacao(rotuloEmDestaque(this, "lblLocacao")),
      lblTitular(rotuloEmDestaque(this, "lblTitular")), btnImprimir(botao(this, "btnImprimir", "Visualizar")),
      btnOutraLocacao(botao(this, "btnOutraLocacao", "Localizar Outra")),
      SPIHistorico(DM->ADOConnection1, "dbo.SPIslvHistorico")
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblLocacao);
    layout->addWidget(lblTitular);
    Corpo = new QVBoxLayout;
    layout->addLayout(Corpo, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnOutraLocacao);
    layout->addLayout(botoes);
    connect(btnOutraLocacao, &QPushButton::clicked, this, [this] { btnOutraLocacaoClick(); });
}

void TfrmImpVendaLocacao::FormShow()
{
    TfrmSimples::FormShow();
    btnOutraLocacaoClick();
}

bool TfrmImpVendaLocacao::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento) || TfrmSimples::FormKeyDown(evento);
}

void TfrmImpVendaLocacao::btnOutraLocacaoClick()
{
    const auto escolha = EscolheVendaLocacao();
    if (!escolha)
        return;
    ID = escolha->ID;
    idTipo = escolha->idTipo;
    lblLocacao->setText((EhVenda() ? "Venda : " : "Locação : ") + escolha->Codigo);
    lblTitular->setText((EhVenda() ? "Comprador : " : "Solicitante : ") + escolha->Pessoa);
    RegistroEscolhido();
}

void TfrmImpVendaLocacao::InserirHistorico(const QString &Mensagem)
{
    if (EhVenda())
        return;
    SPIHistorico.setParam("@idUsuario", Local->idUsuario);
    SPIHistorico.setParam("@idLocacao", ID);
    SPIHistorico.setParam("@idVenda", db::Value());
    SPIHistorico.setParam("@dsHistorico", Mensagem);
    SPIHistorico.execute();
}

namespace impressoesDoBalcao {

QList<int> FaturasPagasMarcadas(const QTreeWidget *Lista)
{
    QList<int> faturas;
    for (int i = 0; i < Lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = Lista->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked && !item->text(3).trimmed().isEmpty())
            faturas << item->data(0, Qt::UserRole).toInt();
    }
    return faturas;
}

bool ImprimeCarne(int idTipo, int Chave)
{
    TfrmImpCarne carne;
    carne.idTipo = idTipo;
    carne.FiltraData = false;
    carne.btnOutraLocacao->setVisible(false);
    carne.MontaQryCarne(Chave);
    return carne.VisualizaCarne();
}

bool ImprimeRecibo(int idTipo, const QList<int> &Faturas)
{
    TfrmImpRecibo recibo;
    recibo.idTipo = idTipo;
    recibo.MontaQryRecibos(Faturas);
    return recibo.VisualizaRecibo();
}

bool ImprimeReciboDasMarcadas(int idTipo, const QTreeWidget *Lista)
{
    const QList<int> faturas = FaturasPagasMarcadas(Lista);
    if (faturas.isEmpty()) {
        Local->MSG_OK("Selecione as Faturas que Deseja Gerar o Recibo!", true);
        return false;
    }
    return ImprimeRecibo(idTipo, faturas);
}

} // namespace impressoesDoBalcao
