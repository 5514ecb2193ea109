#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

// A framed group of radio buttons built from a list of captions, one of which may be chosen.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget *parent = nullptr);

    void setItems(const QStringList &itens);
    QStringList items() const { return itens_; }
    // -1 when no item is chosen.
    int itemIndex() const;
    void setItemIndex(int indice);
    // The caption of the chosen item, empty when none.
    QString textoSelecionado() const;

signals:
    void itemIndexChanged(int indice);

private:
    QStringList itens_;
    QButtonGroup *grupo_;
    QVBoxLayout *layout_;
};
