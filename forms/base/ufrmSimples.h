#pragma once

#include "services/InterfaceUsuario.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QComboBox;
class QKeyEvent;
class TDBGrid;

namespace db {
class Connection;
class Dataset;
} // namespace db

// The root of the system's forms. It sees key presses before its controls (FormKeyDown), frees itself
// when it is an MDI child that closes, and leaves Enter and Esc to the forms' own handlers: no default
// button, no close on Esc unless a form asks for it.
class TfrmSimples : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSimples(QWidget *parent = nullptr);
    ~TfrmSimples() override;

    // Ends a modal run with the system's modal result, or closes an MDI child.
    void Fecha(ModalResult resultado = ModalResult::Cancel);
    bool EhFilhoMDI() const;

protected:
    // Key preview: return true to consume the key before the focused control sees it.
    virtual bool FormKeyDown(QKeyEvent *evento);
    // For a FormKeyDown that closes the form on Esc: closes it (modal result Cancel) and gives true.
    bool FechaComEsc(QKeyEvent *evento);
    // Runs when the form opens: its first show, and each later modal run. Maximizing, restoring or bringing
    // an open form forward keeps what it shows. Descendants call the base first.
    virtual void FormShow() {}

    // Tells the user when the grid could not read more rows of its list.
    void AvisaFalhaDeLeitura(TDBGrid *grade);
    // Runs `tarefa` on a thread of its own, then what it gives back here on the interface thread, unless the
    // form is gone by then. The task touches nothing of the form.
    void EmOutraThread(std::function<std::function<void()>()> tarefa);
    // Makes, on the thread that read a list, the step that places its rows on the form.
    using PreparaLista = std::function<std::function<void()>(const db::Dataset &)>;
    // A long list (a whole group's stock) read on a connection of its own where the database has one, and
    // its rows made there by `prepara`, while the form goes on; the latest reading of a statement wins. Where
    // there is no such connection, or that reading fails, the list is read and placed here, where a failure
    // shows as any other.
    void LeListaLonga(db::Connection &conexao, const QString &sql, const PreparaLista &prepara);
    // The same into a combo box: `primeiro` its only row until the list has come, then its first.
    void LeListaLongaNoCbb(QComboBox *cbb, db::Connection &conexao, const QString &sql,
                           const QString &primeiro, const QString &campoChave, const QString &campoTexto);

    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void done(int resultado) override;

private:
    bool fechando_ = false;
    bool aberto_ = false;
    QHash<QString, int> leiturasPedidas_; // by statement: the latest reading; an earlier one is not shown
};
