/*
 * Lets the user choose a sale or a rental to print, shows its code and person, and records rental
 * history lines. FormShow opens the locator at once, and the button opens it again. A choice sets
 * ID and idTipo, then the labels, and only then calls RegistroEscolhido, which can count on all of
 * them.
 */
#include "operations/uImpressaoVendaLocacao.h"

#include "data/uDM.h"
#include "operations/ufrmLocalizaVendaLocacao.h"
#include "services/uLocal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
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
    // Keeps Enter from pressing the button by itself inside a dialog.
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
    // Left empty between the labels and the buttons, with all the spare height, as the place for a
    // form's own controls.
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
    // The base form sees the key only when FechaComEsc hasn't handled it.
    return FechaComEsc(evento) || TfrmSimples::FormKeyDown(evento);
}

void TfrmImpVendaLocacao::btnOutraLocacaoClick()
{
    const auto escolha = EscolheVendaLocacao();
    // Giving up keeps the former record, its labels and its type, and RegistroEscolhido isn't
    // called.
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
    // Sales write nothing, so a caller may log a message without checking the type first.
    if (EhVenda())
        return;
    SPIHistorico.setParam("@idUsuario", Local->idUsuario);
    SPIHistorico.setParam("@idLocacao", ID);
    SPIHistorico.setParam("@idVenda", db::Value());
    SPIHistorico.setParam("@dsHistorico", Mensagem);
    SPIHistorico.execute();
}
