#pragma once

#include <QLineEdit>

// An edit that holds a 32-bit integer. The text follows Valor on every keystroke: an entry that is not
// an integer never reaches Valor and the last valid value is shown again; empty text means 0; a lone
// "-" is left alone while the user begins a negative number. Right-aligned by default.
class TIntegerEdt : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int Valor READ Valor WRITE setValor NOTIFY OnChange)

public:
    explicit TIntegerEdt(QWidget *parent = nullptr);

    int Valor() const { return FValor; }
    // Does nothing when the value is the current one.
    void setValor(int value);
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

    int FValor = 0;
    bool showing_ = false;
};
