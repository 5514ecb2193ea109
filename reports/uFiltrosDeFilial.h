#pragma once

#include <QString>

class QComboBox;
class QTreeWidget;
namespace db {
class Query;
}

// The region, administrative-branch and branch lists of the sales reports, each narrowed by the keys
// chosen above it (0 for all).
namespace filtros {

void MontaRegional(QComboBox *Cbb, db::Query &Dados, const QString &TextoTodos);
void MontaFilialAdm(QComboBox *Cbb, db::Query &Dados, int idRegional, const QString &TextoTodos);
// Into a combo under TextoTodos.
void MontaFilial(QComboBox *Cbb, db::Query &Dados, int idRegional, int idFilialAdm,
                 const QString &TextoTodos);
// Into a list view with check boxes, unmarked: the names in upper case, or trimmed as stored.
void MontaFilial(QTreeWidget *Lsv, db::Query &Dados, int idRegional, int idFilialAdm, bool EmMaiusculas);

} // namespace filtros
