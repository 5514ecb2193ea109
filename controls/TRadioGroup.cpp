/*
 * Builds one radio button per caption and uses the caption's index as the button's id in an
 * exclusive QButtonGroup, so the checked id is the item index and also finds the caption in
 * itens_.
 */
#include "controls/TRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget *parent)
    : QGroupBox(parent), grupo_(new QButtonGroup(this)), layout_(new QVBoxLayout(this))
{
    connect(grupo_, &QButtonGroup::idToggled, this, [this](int id, bool marcado) {
        // A change of choice toggles two buttons; only the newly checked one is reported. Clearing
        // the choice therefore emits nothing.
        if (marcado)
            emit itemIndexChanged(id);
    });
}

void TRadioGroup::setItems(const QStringList &itens)
{
    // The old choice goes with its button, so the new list starts with no item chosen.
    for (QAbstractButton *botao : grupo_->buttons()) {
        grupo_->removeButton(botao);
        delete botao;
    }
    itens_ = itens;
    for (int i = 0; i < itens.size(); ++i) {
        auto *botao = new QRadioButton(itens[i], this);
        grupo_->addButton(botao, i);
        layout_->addWidget(botao);
    }
}

int TRadioGroup::itemIndex() const
{
    return grupo_->checkedId();
}

void TRadioGroup::setItemIndex(int indice)
{
    if (QAbstractButton *botao = grupo_->button(indice)) {
        botao->setChecked(true);
        return;
    }
    if (QAbstractButton *marcado = grupo_->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for a moment. Any index without a button, such as -1, ends up here.
        grupo_->setExclusive(false);
        marcado->setChecked(false);
        grupo_->setExclusive(true);
    }
}

QString TRadioGroup::textoSelecionado() const
{
    const int indice = itemIndex();
    return indice >= 0 ? itens_.value(indice) : QString();
}
