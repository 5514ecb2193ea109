/*
 * Typing and setValor both end in textChange, which parses the text, rewrites it, rounds FValor to
 * two decimals and emits OnChange. showing_ marks the edit's own rewrites.
 */
#include "forms/base/FloatEdt.h"

#include "forms/base/NumberText.h"

#include <QFocusEvent>

using forms::numbertext::fixed;

TFloatEdt::TFloatEdt(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showText(fixed(0, 2));
    connect(this, &QLineEdit::textChanged, this, [this] { textChange(); });
}

void TFloatEdt::setValor(double value)
{
    if (value == FValor)
        return;
    FValor = value;
    showText(fixed(FValor, 2));
    // showText held textChange back, so it runs here to round the value and emit OnChange.
    textChange();
}

void TFloatEdt::Clear()
{
    setText(QString());
    setValor(0);
}

void TFloatEdt::textChange()
{
    // setText emits textChanged at once; without showing_ a rewrite would re-enter here.
    if (showing_ || !parentWidget())
        return;
    const QString typed = text();
    if (typed == u"-")
        return;
    const int caret = cursorPosition();
    if (typed.isEmpty() || typed == u"NAN")
        FValor = 0;
    else if (const auto value = forms::numbertext::parseNumber(typed))
        FValor = *value;

    // The decimals shown follow what the user has typed after the comma.
    const qsizetype comma = typed.indexOf(u',');
    // "12," becomes "12,00" with the caret kept behind the comma; a 5 typed there gives "12,500",
    // cut to "12,50".
    QString shown;
    if (comma < 0)
        shown = forms::numbertext::general(FValor);
    else if (typed.size() - comma - 1 == 1)
        shown = fixed(FValor, 1);
    else
        shown = fixed(FValor, 2);
    if (shown != typed)
        showText(shown);

    FValor = forms::numbertext::parseNumber(fixed(FValor, 2)).value_or(FValor);
    // Rewriting moves the caret to the end, so put it back.
    setCursorPosition(shown == u"0" ? 1 : caret);
    emit OnChange();
}

void TFloatEdt::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        setText(fixed(FValor, 2));
}

void TFloatEdt::showText(const QString &text)
{
    showing_ = true;
    setText(text);
    showing_ = false;
}
