#include "services/uGeral.h"

#include <QDialog>

int TGeral::MostraFormSP(QDialog &Form, bool modal, int Left, int Top)
{
    Form.move(Left, Top);
    if (!modal) {
        Form.show();
        return -1;
    }
    Form.setModal(true);
    return Interface().executaModal(Form);
}
