#include "forms/base/ufrmSimples.h"

#include "controls/uDBGrid.h"
#include "db/Connection.h"
#include "services/uGeral.h"
#include "services/uLocal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThreadPool>

namespace {

// Typed text never holds control characters (the edit drops them); pasted or dropped text loses them too.
void semCaracteresDeControle(QLineEdit *edit)
{
    const QString texto = edit->text();
    QString limpo;
    int cursor = edit->cursorPosition();
    for (int i = 0; i < texto.size(); ++i) {
        if (texto[i].isPrint())
            limpo += texto[i];
        else if (i < edit->cursorPosition())
            --cursor;
    }
    if (limpo.size() == texto.size())
        return;
    edit->setText(limpo);
    edit->setCursorPosition(cursor);
}

} // namespace

TfrmSimples::TfrmSimples(QWidget *parent) : QDialog(parent)
{
    // As an MDI child the form would show the main window's picture through its empty parts.
    setAutoFillBackground(true);
    qApp->installEventFilter(this);
}

TfrmSimples::~TfrmSimples()
{
    qApp->removeEventFilter(this);
}

bool TfrmSimples::EhFilhoMDI() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget()) != nullptr;
}

void TfrmSimples::Fecha(ModalResult resultado)
{
    if (EhFilhoMDI()) {
        close();
        return;
    }
    done(int(resultado));
}

bool TfrmSimples::FormKeyDown(QKeyEvent *)
{
    return false;
}

bool TfrmSimples::FechaComEsc(QKeyEvent *evento)
{
    if (evento->key() != Qt::Key_Escape)
        return false;
    Fecha(ModalResult::Cancel);
    return true;
}

bool TfrmSimples::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(objeto);
        // Only keys aimed at this form or its own controls, and only once per key (at the focus widget).
        QWidget *foco = QApplication::focusWidget();
        const bool destino = foco && isAncestorOf(foco) ? widget == foco : widget == this;
        if (destino && isVisible())
            return FormKeyDown(static_cast<QKeyEvent *>(evento));
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmSimples::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        if (edit->property("semControle").toBool())
            continue;
        edit->setProperty("semControle", true);
        connect(edit, &QLineEdit::textEdited, edit, [edit] { semCaracteresDeControle(edit); });
    }
    if (evento->spontaneous() || aberto_)
        return;
    aberto_ = true;
    FormShow();
}

void TfrmSimples::done(int resultado)
{
    // The end of a modal run: the next run opens the form again.
    aberto_ = false;
    QDialog::done(resultado);
}

void TfrmSimples::keyPressEvent(QKeyEvent *evento)
{
    // QDialog would close on Esc and press a default button on Enter; the system's forms do neither.
    QWidget::keyPressEvent(evento);
}

void TfrmSimples::closeEvent(QCloseEvent *evento)
{
    QDialog::closeEvent(evento);
    if (!evento->isAccepted() || fechando_)
        return;
    if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // An MDI child frees itself, with its frame, when it closes.
        fechando_ = true;
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janela->close();
    }
}

void TfrmSimples::AvisaFalhaDeLeitura(TDBGrid *grade)
{
    connect(grade, &TDBGrid::leituraFalhou, this, [](const QString &mensagem) {
        Local->MSG_OK("Não foi possível ler mais linhas da lista: \r\r" + mensagem, true);
    });
}

void TfrmSimples::LeListaLonga(db::Connection &conexao, const QString &sql, const PreparaLista &prepara)
{
    const int pedido = ++leiturasPedidas_[sql];
    const auto leAqui = [&conexao, sql, prepara] { prepara(conexao.query(sql))(); };
    const auto leNoutraConexao = conexao.queryElsewhere(sql);
    if (!leNoutraConexao) {
        leAqui();
        return;
    }
    EmOutraThread([this, pedido, sql, leNoutraConexao, prepara, leAqui]() -> std::function<void()> {
        std::function<void()> coloca;
        try {
            coloca = prepara(leNoutraConexao());
        } catch (const std::exception &) {
            coloca = leAqui;
        }
        return [this, pedido, sql, coloca] {
            if (pedido == leiturasPedidas_.value(sql))
                coloca();
        };
    });
}

void TfrmSimples::LeListaLongaNoCbb(QComboBox *cbb, db::Connection &conexao, const QString &sql,
                                    const QString &primeiro, const QString &campoChave,
                                    const QString &campoTexto)
{
    TGeral::MontaCbb(primeiro, campoChave, campoTexto, cbb, db::Dataset());
    LeListaLonga(conexao, sql, [cbb, primeiro, campoChave, campoTexto](const db::Dataset &linhas) {
        auto itens = std::make_shared<TGeral::ItensDoCbb>(primeiro, campoChave, campoTexto, linhas);
        return [cbb, itens] { TGeral::MontaCbb(cbb, *itens); };
    });
}

// On the application's pool, which the program's main waits for before the application ends.
void TfrmSimples::EmOutraThread(std::function<std::function<void()>()> tarefa)
{
    QPointer<TfrmSimples> form(this);
    QThreadPool::globalInstance()->start([form, tarefa = std::move(tarefa)] {
        QMetaObject::invokeMethod(
            qApp,
            [form, entrega = tarefa()] {
                if (form)
                    entrega();
            },
            Qt::QueuedConnection);
    });
}
