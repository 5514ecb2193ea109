#include "controls/FloatEdt.h"

#include "controls/NumberText.h"

using forms::numbertext::fixed;

TFloatEdt::TFloatEdt(QWidget *parent) : NumericEdit(parent)
{
    showText(fixed(0, 2));
}

void TFloatEdt::setValor(double value)
{
    if (value == FValor)
        return;
    FValor = value;
    showText(fixed(FValor, 2));
    textChange();
}

QString TFloatEdt::exitText() const
{
    return fixed(FValor, 2);
}

void TFloatEdt::textChange()
{
    if (ignoresChange())
        return;
    const QString typed = text();
    const int caret = cursorPosition();
    if (typed.isEmpty() || typed == u"NAN")
        FValor = 0;
    else if (const auto value = forms::numbertext::parseNumber(typed))
        FValor = *value;

    // The decimals shown follow what the user has typed after the comma.
    const qsizetype comma = typed.indexOf(u',');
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
    setCursorPosition(shown == u"0" ? 1 : caret);
    emit OnChange();
}
