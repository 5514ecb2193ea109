/*
 * Cuts the memo back to its first maximo UTF-16 units whenever a change exceeds them, blocking its
 * signals so that the cut does not call this handler again.
 */
#include "controls/TextoLimitado.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QSignalBlocker>

void LimitaTexto(QPlainTextEdit *memo, int maximo)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maximo] {
        const QString texto = memo->toPlainText();
        if (texto.size() <= maximo)
            return;
        const QSignalBlocker bloqueio(memo);
        memo->setPlainText(texto.left(maximo));
        memo->moveCursor(QTextCursor::End);
    });
}
