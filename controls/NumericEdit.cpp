/*
 * Routes text changes to the subclass's textChange(), except while showText() is writing, and
 * replaces the text with exitText() when focus leaves.
 */
#include "controls/NumericEdit.h"

#include <QFocusEvent>

namespace forms {

NumericEdit::NumericEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!showing_)
            textChange();
    });
}

void NumericEdit::Clear()
{
    setText(QString());
    // Emptying an already empty text raises no textChanged, so the value is zeroed here as well.
    setZero();
}

bool NumericEdit::ignoresChange() const
{
    return !parentWidget() || text() == u"-";
}

void NumericEdit::showText(const QString &text)
{
    showing_ = true;
    setText(text);
    showing_ = false;
}

void NumericEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup such as the context menu taking the focus does not count as leaving.
    if (event->reason() != Qt::PopupFocusReason)
        setText(exitText());
}

} // namespace forms
