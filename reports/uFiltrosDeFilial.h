#pragma once

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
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

// The region and administrative-branch combos a sales report opens with, cbbRegional and cbbFilialAdm.
// Choosing a region refills the administrative branches and then the branches; choosing an
// administrative branch refills the branches. The report fills each its own way.
struct Regionais
{
    QComboBox *cbbRegional;
    QComboBox *cbbFilialAdm;
};
Regionais CriaRegionais(QWidget *form, const std::function<void()> &MontaFilialAdm,
                        const std::function<void()> &MontaFilial);
// The two combos under their labels, "Regional" and "Filial Administrativa".
void ColocaRegionais(QVBoxLayout *layout, const Regionais &regionais);
// The branch list with check boxes, lsvFilial.
QTreeWidget *CriaListaDeFiliais(QWidget *form);

// The filter of a sales report over the branches the user marks: the region and administrative-branch
// combos, each under its "--TODAS AS ..." entry, and the branch list with its "Marca/desmarca todos" box.
struct Filiais
{
    Regionais regionais;
    QTreeWidget *lsvFilial;
    QCheckBox *marcaTodos;

    void MontaRegional(db::Query &Dados) const;
    // The administrative branches of the chosen region.
    void MontaFilialAdm(db::Query &Dados) const;
    // The branches of the chosen region and administrative branch, unmarked (see MontaFilial above).
    void MontaFilial(db::Query &Dados, bool EmMaiusculas) const;
};
// The combos as CriaRegionais makes them, then the list and the box named `nomeDaCaixa`, which marks or
// unmarks the whole list and then runs `aoMarcarTodos` when given.
Filiais CriaFiliais(QWidget *form, const char *nomeDaCaixa, const std::function<void()> &MontaFilialAdm,
                    const std::function<void()> &MontaFilial,
                    const std::function<void()> &aoMarcarTodos = {});
// The combos under their labels, then the list, which takes the room left, and the box.
void ColocaFiliais(QVBoxLayout *layout, const Filiais &filiais);

} // namespace filtros
