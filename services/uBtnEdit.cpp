#include "services/uBtnEdit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const char *const kAviso = "Pressione Enter para pesquisar...";

class FiltroBtnEdit : public QObject
{
public:
    FiltroBtnEdit(QLineEdit *edit, QAbstractButton *botao) : QObject(edit), edit_(edit), botao_(botao) {}

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto == edit_) {
            if (evento->type() == QEvent::KeyPress) {
                const int tecla = static_cast<QKeyEvent *>(evento)->key();
                if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && botao_->isEnabled()) {
                    botao_->click();
                    return true;
                }
            } else if (evento->type() == QEvent::FocusIn && edit_->text().isEmpty()) {
                edit_->setText(kAviso);
            } else if (evento->type() == QEvent::FocusOut && edit_->text() == kAviso) {
                edit_->clear();
            } else if (evento->type() == QEvent::Resize) {
                posiciona();
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

    void posiciona()
    {
        const QRect area = edit_->rect();
        botao_->setGeometry(area.right() - 25 + 1, 0, 25, area.height());
    }

private:
    QLineEdit *edit_;
    QAbstractButton *botao_;
};

} // namespace

void InstalaBtnEdit(QLineEdit *Edit, QAbstractButton *Botao)
{
    // A button standing right against the edit widens it by its own width.
    if (Botao->parentWidget() == Edit->parentWidget() && Edit->x() + Edit->width() == Botao->x() + 1)
        Edit->resize(Edit->width() + Botao->width(), Edit->height());
    auto *filtro = new FiltroBtnEdit(Edit, Botao);
    Botao->setParent(Edit);
    Botao->setToolTip("Pesquisar...");
    Botao->setCursor(Qt::ArrowCursor);
    Botao->show();
    Edit->setTextMargins(0, 0, 25, 0);
    Edit->installEventFilter(filtro);
    filtro->posiciona();
}
