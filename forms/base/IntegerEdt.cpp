/*
 * Keeps an integer and the text of a line edit in step. Typed text goes through textChange, which
 * parses it, writes back the plain form of the number and raises OnChange; setValor goes the other
 * way, from number to text. showing_ is true while showText writes, so that its own text signal is
 * not taken for typing.
 */
#include "forms/base/IntegerEdt.h"

#include "forms/base/NumberText.h"

#include <QFocusEvent>

TIntegerEdt::TIntegerEdt(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, [this] { textChange(); });
}

void TIntegerEdt::setValor(int value)
{
    if (value == FValor)
        return;
    FValor = value;
    showText(QString::number(FValor));
    textChange();
}

void TIntegerEdt::Clear()
{
    setText(QString());
    setValor(0);
}

void TIntegerEdt::textChange()
{
    if (showing_ || !parentWidget())
        return;
    const QString typed = text();
    if (typed == u"-")
        return;
    if (typed.isEmpty() || typed == u"NAN")
        FValor = 0;
    else if (const auto value = forms::numbertext::parseInteger(typed))
        FValor = *value;
    const QString shown = QString::number(FValor);
    if (shown != typed) {
        // Keep the caret where the user left it, less what was taken away before it.
        const int caret = cursorPosition() - int(typed.size() - shown.size());
        showText(shown);
        setCursorPosition(std::clamp(caret, 0, int(shown.size())));
    }
    emit OnChange();
}

void TIntegerEdt::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A lone "-" gives way here to the last value; a popup, such as the context menu, leaves it
    // for the user to finish.
    if (event->reason() != Qt::PopupFocusReason)
        setText(QString::number(FValor));
}

void TIntegerEdt::showText(const QString &text)
{
    showing_ = true;
    setText(text);
    showing_ = false;
}
