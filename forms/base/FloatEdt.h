#pragma once

#include <QLineEdit>

// An edit that holds a money-like number with at most two decimals, written with the decimal comma.
// The text follows Valor on every keystroke (typing 12, a comma and 5 shows 12, 12,00 and 12,50); an
// entry that is not a number never reaches Valor; empty text means 0; a lone "-" is left alone while
// the user begins a negative number. Leaving the edit shows two decimals. Right-aligned by default.
class TFloatEdt : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Valor READ Valor WRITE setValor NOTIFY OnChange)

public:
    explicit TFloatEdt(QWidget *parent = nullptr);

    double Valor() const { return FValor; }
    // Does nothing when the value is the current one; otherwise shows it with two decimals.
    void setValor(double value);
    // Empties the text (shown again as "0") and sets Valor to 0.
    void Clear();

signals:
    // Raised after text and value have been brought back in step.
    void OnChange();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void textChange();
    void showText(const QString &text);

    double FValor = 0;
    bool showing_ = false;
};
