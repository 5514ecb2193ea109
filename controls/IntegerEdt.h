#pragma once

#include "controls/NumericEdit.h"

// An edit that holds a 32-bit integer. The text follows Valor on every keystroke: an entry that is not
// an integer never reaches Valor and the last valid value is shown again; empty text means 0; a lone
// "-" is left alone while the user begins a negative number.
class TIntegerEdt : public forms::NumericEdit
{
    Q_OBJECT
    Q_PROPERTY(int Valor READ Valor WRITE setValor NOTIFY OnChange)

public:
    explicit TIntegerEdt(QWidget *parent = nullptr);

    int Valor() const { return FValor; }
    // Does nothing when the value is the current one.
    void setValor(int value);

protected:
    void textChange() override;
    QString exitText() const override { return QString::number(FValor); }
    void setZero() override { setValor(0); }

private:
    int FValor = 0;
};
