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

// Adds the page, named tbsHistoricoCobranca, with its list (lvHistoricoCobranca) of the given columns
// and its button (btnIncluirHistoricoCobranca); `aoMostrar` runs each time the page is shown and
// `aoIncluir` on the button.
Aba CriaAba(QTabWidget *abas, const QString &titulo, const QStringList &colunas,
            std::initializer_list<int> larguras, const std::function<void()> &aoMostrar,
            const std::function<void()> &aoIncluir);

// Opens the collection-notes dialog of the rental (locacao) or the sale, owned by `dono`, and releases it.
void Inclui(QWidget *dono, int id, bool locacao);

} // namespace historicoDeCobranca
