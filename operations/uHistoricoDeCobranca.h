#pragma once

#include <QStringList>

#include <functional>
#include <initializer_list>

class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

// The collection history page of a rental or a sale: its list and its "Incl&uir".
namespace historicoDeCobranca {

struct Aba
{
    QWidget *aba;
    QTreeWidget *lista;
    QPushButton *btnIncluir;
};

// The record whose notes the page shows.
struct Registro
{
    // The register, which owns the notes dialog.
    QWidget *dono;
    // A rental or a sale, as the notes dialog takes it.
    bool locacao;
    // The key of the record on the list's current row; 0 without one.
    std::function<int()> mostrado;
    // Fills the page's list with the notes of the record of that key.
    std::function<void(int)> monta;
};

// Adds the page, named tbsHistoricoCobranca, with its list (lvHistoricoCobranca) of the given columns
// and its button (btnIncluirHistoricoCobranca). Each time the page is shown its list is filled for the
// record shown (emptied without one); the button opens the notes dialog for that
// record and fills the list again.
Aba CriaAba(QTabWidget *abas, const QString &titulo, const QStringList &colunas,
            std::initializer_list<int> larguras, const Registro &registro);

} // namespace historicoDeCobranca
