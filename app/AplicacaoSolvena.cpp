/*
 * Dispatches events through QApplication; a std::exception goes to AppException and the event
 * counts as unhandled.
 */
#include "app/AplicacaoSolvena.h"

#include "app/ufrmPrincipalPai.h"

bool AplicacaoSolvena::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception &erro) {
        AppException(erro);
    }
    return false;
}
