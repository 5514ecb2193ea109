/*
 * Builds a tool bar of five buttons and runs the state machine behind them. A click reaches a
 * virtual handler; for including, altering and excluding it first asks permite, and only then does
 * Operacao store the new state and enable the buttons that fit it. Descendants call the base
 * handler and then read NaoInclui, NaoAltera or NaoExclui to learn whether it was refused. Limpa
 * empties the input controls for a new record.
 */
#include "forms/base/ufrmCad.h"

#include "services/uLocal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmCad::TfrmCad(QWidget *parent) : TfrmSimples(parent)
{
    LayoutPrincipal = new QVBoxLayout(this);
    LayoutPrincipal->setContentsMargins(4, 4, 4, 4);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    LayoutPrincipal->addWidget(ToolBar1);

    tbtInclui = criaBotao("tbtInclui", "&Inclui", "Inclui um Novo Cadastro");
    tbtAltera = criaBotao("tbtAltera", "&Altera", "Altera o Cadastro Selecionado");
    tbtCancela = criaBotao("tbtCancela", "&Cancela", "Cancela a Alteração/Digitação Atual");
    tbtGrava = criaBotao("tbtGrava", "&Grava", "Grava a Alteração/Digitação Atual");
    ToolBar1->addSeparator();
    tbtExclui = criaBotao("tbtExclui", "E&xclui", "Exclui o Cadastro Selecionado");

    connect(tbtInclui, &QToolButton::clicked, this, [this] { tbtIncluiClick(); });
    connect(tbtAltera, &QToolButton::clicked, this, [this] { tbtAlteraClick(); });
    connect(tbtCancela, &QToolButton::clicked, this, [this] { tbtCancelaClick(); });
    connect(tbtGrava, &QToolButton::clicked, this, [this] { tbtGravaClick(); });
    connect(tbtExclui, &QToolButton::clicked, this, [this] { tbtExcluiClick(); });
}

QToolButton *TfrmCad::criaBotao(const char *nome, const QString &texto, const QString &dica)
{
    auto *botao = new QToolButton(ToolBar1);
    botao->setObjectName(nome);
    botao->setText(texto);
    botao->setToolTip(dica);
    botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addWidget(botao);
    return botao;
}

void TfrmCad::FormShow()
{
    TfrmSimples::FormShow();
    Operacao(TOperacao::b);
}

void TfrmCad::Operacao(TOperacao estado)
{
    // Only i, u, b and d are remembered in Op. With s the buttons change as for b but GetOp()
    // still gives the earlier state, so a descendant that has saved must call SetOp itself. With
    // c, d or l all five buttons stay disabled.
    if (estado == TOperacao::i || estado == TOperacao::u || estado == TOperacao::b || estado == TOperacao::d)
        Op = estado;
    for (QToolButton *botao : {tbtInclui, tbtAltera, tbtExclui, tbtCancela, tbtGrava})
        botao->setEnabled(false);
    if (estado == TOperacao::b || estado == TOperacao::s) {
        for (QToolButton *botao : {tbtInclui, tbtAltera, tbtExclui})
            botao->setEnabled(true);
    } else if (estado == TOperacao::i || estado == TOperacao::u) {
        tbtCancela->setEnabled(true);
        tbtGrava->setEnabled(true);
    }
}

// The code is the button's "Tag" property. It must be in Permissoes and absent from Negacoes, so a
// code found in both is refused. A button without a Tag gives 0, which is allowed whatever the
// lists hold. recusado is written anew on each click, replacing what the flag held before.
bool TfrmCad::permite(QToolButton *botao, bool &recusado, const QString &acao)
{
    const QString codigo = QString::number(botao->property("Tag").toInt());
    recusado = !Local->Permissoes.contains(codigo);
    if (Local->Negacoes.contains(codigo))
        recusado = true;
    if (codigo == "0")
        recusado = false;
    if (recusado)
        Local->MSG_OK("Sem permissão para " + acao + " nesta janela!", false);
    return !recusado;
}

void TfrmCad::tbtIncluiClick()
{
    if (permite(tbtInclui, NaoInclui, "Incluir"))
        Operacao(TOperacao::i);
}

void TfrmCad::tbtAlteraClick()
{
    if (permite(tbtAltera, NaoAltera, "Alterar"))
        Operacao(TOperacao::u);
}

void TfrmCad::tbtExcluiClick()
{
    if (permite(tbtExclui, NaoExclui, "Excluir"))
        Operacao(TOperacao::d);
}

void TfrmCad::tbtCancelaClick()
{
    Operacao(TOperacao::b);
}

void TfrmCad::tbtGravaClick()
{
    Operacao(TOperacao::s);
}

void TfrmCad::Limpa()
{
    for (QWidget *widget : findChildren<QWidget *>()) {
        // Valor is tested before the QLineEdit cast because an integer edit is a line edit too and
        // must be reset through its value. Only a property declared in the class counts, not one
        // added at run time. The line edit inside an editable combo is left to the combo's own
        // branch.
        if (widget->property("Valor").isValid() && widget->metaObject()->indexOfProperty("Valor") >= 0)
            widget->setProperty("Valor", 0);
        else if (auto *edit = qobject_cast<QLineEdit *>(widget);
                 edit && !qobject_cast<QComboBox *>(widget->parent()))
            edit->clear();
        else if (auto *texto = qobject_cast<QPlainTextEdit *>(widget))
            texto->clear();
        else if (auto *rico = qobject_cast<QTextEdit *>(widget))
            rico->clear();
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        else if (auto *marca = qobject_cast<QCheckBox *>(widget))
            marca->setChecked(false);
    }
    // A radio group is a set of exclusive radio buttons under one parent: its first item is chosen.
    QList<QWidget *> gruposVistos;
    for (QRadioButton *radio : findChildren<QRadioButton *>()) {
        // Without this skip each later button of the group would take the choice, and the last one
        // would end up checked.
        if (gruposVistos.contains(radio->parentWidget()))
            continue;
        gruposVistos << radio->parentWidget();
        radio->setChecked(true);
    }
}
