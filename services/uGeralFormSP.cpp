#include "services/uGeral.h"

#include <QCoreApplication>
#include <QDialog>

void TGeral::MostraFilhoMDI(QDialog &Form)
{
    // The child window's layout would shrink the form to its size hint, dropping the size it was designed
    // at. It takes that size before it opens (what it opens with, a finder, sits over it), and grows when
    // opening filled lists that ask for more.
    const QSize proprio = Form.testAttribute(Qt::WA_Resized) ? Form.size() : QSize();
    Form.setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *janela = AreaMDI->addSubWindow(&Form);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    const QSize moldura = janela->sizeHint() - Form.sizeHint();
    const QRect area(QPoint(0, 0), AreaMDI->viewport()->size());
    const auto ajusta = [&] {
        janela->resize((proprio.expandedTo(Form.sizeHint()) + moldura)
                           .expandedTo(janela->size())
                           .boundedTo(area.size()));
        // A window placed partly outside the area moves in.
        QRect lugar = janela->geometry();
        lugar.moveLeft(std::max(0, std::min(lugar.left(), area.right() - lugar.width() + 1)));
        lugar.moveTop(std::max(0, std::min(lugar.top(), area.bottom() - lugar.height() + 1)));
        janela->move(lugar.topLeft());
    };
    ajusta();
    Form.show();
    janela->show();
    // Lists filled on opening resize their controls through posted layout requests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ajusta();
}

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
