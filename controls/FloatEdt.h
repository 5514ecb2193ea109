#pragma once

#include "controls/NumericEdit.h"

// An edit that holds a money-like number with at most two decimals, written with the decimal comma.
// The text follows Valor on every keystroke (typing 12, a comma and 5 shows 12, 12,00 and 12,50); an
// entry that is not a number never reaches Valor; empty text means 0; a lone "-" is left alone while
// the user begins a negative number. Leaving the edit shows two decimals.
class TFloatEdt : public forms::NumericEdit
{
    Q_OBJECT
    Q_PROPERTY(double Valor READ Valor WRITE setValor NOTIFY OnChange)

public:
    explicit TFloatEdt(QWidget *parent = nullptr);

    double Valor() const { return FValor; }
    // Does nothing when the value is the current one; otherwise shows it with two decimals.
    void setValor(double value);

protected:
    void textChange() override;
    QString exitText() const override;
    void setZero() override { setValor(0); }

private:
    double FValor = 0;
};
