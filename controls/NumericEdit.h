#pragma once

#include <QLineEdit>

namespace forms {

// What TIntegerEdt and TFloatEdt share: right alignment, the change notification run on every change of
// the text (not while the edit shows its own text), the text shown again on leaving, and OnChange.
class NumericEdit : public QLineEdit
{
    Q_OBJECT

public:
    // Empties the text (which the change notification turns into 0) and sets Valor to 0.
    void Clear();

signals:
    // Raised after text and value have been brought back in step.
    void OnChange();

protected:
    explicit NumericEdit(QWidget *parent);

    // Brings the value and the text back in step after the text changed.
    virtual void textChange() = 0;
    // The value as the edit shows it once the user has left it.
    virtual QString exitText() const = 0;
    virtual void setZero() = 0;

    // The change notification runs only inside a form and never for a lone "-" (a negative number
    // being begun).
    bool ignoresChange() const;
    void showText(const QString &text);

    void focusOutEvent(QFocusEvent *event) override;

private:
    bool showing_ = false;
};

} // namespace forms
