#include "controls/IntegerEdt.h"

#include "controls/NumberText.h"

TIntegerEdt::TIntegerEdt(QWidget *parent) : NumericEdit(parent)
{
    showText(QStringLiteral("0"));
}

void TIntegerEdt::setValor(int value)
{
    if (value == FValor)
        return;
    FValor = value;
    showText(QString::number(FValor));
    textChange();
}

void TIntegerEdt::textChange()
{
    if (ignoresChange())
        return;
    const QString typed = text();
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
