/*
 * Builds the region, administrative-branch and branch filters and refills them from the database.
 * The free Monta functions open the caller's query, fill a widget from its rows and close it
 * again, so one query can serve the lists in turn. The Cria functions create the widgets and
 * connect them, and the Coloca functions put them in a layout. Filiais ties these together: its
 * members read the keys chosen in the combos and pass them down, so a list has to be filled after
 * the ones above it.
 */
#include "reports/uFiltrosDeFilial.h"

#include "db/Query.h"
#include "reports/uMolduraRelatorio.h"
#include "services/uGeral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace filtros {

void MontaRegional(QComboBox *Cbb, db::Query &Dados, const QString &TextoTodos)
{
    TMolduraRelatorio::AbreRegionais(Dados);
    TMolduraRelatorio::MontaCbbManual(Cbb, TextoTodos, "idRegional", "nmRegional", Dados.dataset());
    Dados.close();
}

void MontaFilialAdm(QComboBox *Cbb, db::Query &Dados, int idRegional, const QString &TextoTodos)
{
    TMolduraRelatorio::AbreFiliaisAdm(Dados, idRegional);
    TMolduraRelatorio::MontaCbbManual(Cbb, TextoTodos, "idFilialAdministrativa", "nmFilialAdministrativa",
                                      Dados.dataset());
    Dados.close();
}

void MontaFilial(QComboBox *Cbb, db::Query &Dados, int idRegional, int idFilialAdm, const QString &TextoTodos)
{
    TMolduraRelatorio::AbreFiliais(Dados, idRegional, idFilialAdm);
    TMolduraRelatorio::MontaCbbManual(Cbb, TextoTodos, "idFilial", "nmFilial", Dados.dataset());
    Dados.close();
}

void MontaFilial(QTreeWidget *Lsv, db::Query &Dados, int idRegional, int idFilialAdm, bool EmMaiusculas)
{
    TMolduraRelatorio::AbreFiliais(Dados, idRegional, idFilialAdm);
    TMolduraRelatorio::MontaLsv(Lsv, "idFilial", "nmFilial", Dados.dataset());
    // Item i is renamed from row i of the dataset, so the list must still be in the dataset's
    // order and the query is closed after the loop.
    if (!EmMaiusculas) {
        // setText emits itemChanged, which a form may take for a change of mark, so the list stays
        // silent while its names are rewritten.
        const QSignalBlocker bloqueio(Lsv);
        for (int i = 0; i < Lsv->topLevelItemCount(); ++i)
            Lsv->topLevelItem(i)->setText(0, Dados.dataset().value(i, "nmFilial").toString().trimmed());
    }
    Dados.close();
}

Regionais CriaRegionais(QWidget *form, const std::function<void()> &MontaFilialAdm,
                        const std::function<void()> &MontaFilial)
{
    Regionais criados{new QComboBox(form), new QComboBox(form)};
    criados.cbbRegional->setObjectName("cbbRegional");
    criados.cbbFilialAdm->setObjectName("cbbFilialAdm");
    QObject::connect(criados.cbbRegional, &QComboBox::currentIndexChanged, form,
                     [MontaFilialAdm, MontaFilial] {
                         // The administrative branches are refilled first because the branches are
                         // narrowed by the key chosen among them.
                         MontaFilialAdm();
                         MontaFilial();
                     });
    QObject::connect(criados.cbbFilialAdm, &QComboBox::currentIndexChanged, form, MontaFilial);
    return criados;
}

void ColocaRegionais(QVBoxLayout *layout, const Regionais &regionais)
{
    // The labels take the region combo's parent, so the combo must still belong to the form when
    // it is placed.
    QWidget *form = regionais.cbbRegional->parentWidget();
    layout->addWidget(new QLabel("Regional", form));
    layout->addWidget(regionais.cbbRegional);
    layout->addWidget(new QLabel("Filial Administrativa", form));
    layout->addWidget(regionais.cbbFilialAdm);
}

QTreeWidget *CriaListaDeFiliais(QWidget *form)
{
    auto *lista = new QTreeWidget(form);
    lista->setObjectName("lsvFilial");
    lista->setHeaderLabels({"Filial"});
    lista->setRootIsDecorated(false);
    return lista;
}

void Filiais::MontaRegional(db::Query &Dados) const
{
    // Qualified because, inside the struct, the plain name would find this member and not the free
    // function.
    filtros::MontaRegional(regionais.cbbRegional, Dados, "--TODAS AS REGIONAIS");
}

void Filiais::MontaFilialAdm(db::Query &Dados) const
{
    filtros::MontaFilialAdm(regionais.cbbFilialAdm, Dados, TGeral::CbbChave(regionais.cbbRegional),
                            "--TODAS AS FILIAIS ADM");
}

void Filiais::MontaFilial(db::Query &Dados, bool EmMaiusculas) const
{
    filtros::MontaFilial(lsvFilial, Dados, TGeral::CbbChave(regionais.cbbRegional),
                         TGeral::CbbChave(regionais.cbbFilialAdm), EmMaiusculas);
}

Filiais CriaFiliais(QWidget *form, const char *nomeDaCaixa, const std::function<void()> &MontaFilialAdm,
                    const std::function<void()> &MontaFilial, const std::function<void()> &aoMarcarTodos)
{
    // Braced initializers run left to right, so the widgets are created in the order they are
    // shown, which is also Qt's default tab order.
    const Filiais criados{CriaRegionais(form, MontaFilialAdm, MontaFilial), CriaListaDeFiliais(form),
                          TMolduraRelatorio::CaixaDeMarcar(form, nomeDaCaixa, "Marca/desmarca todos")};
    // clicked comes from the user's press, not from setChecked in code. The list pointer is
    // captured by value because `criados` is gone when the press comes.
    QObject::connect(criados.marcaTodos, &QCheckBox::clicked, form,
                     [lista = criados.lsvFilial, aoMarcarTodos](bool marcado) {
                         TMolduraRelatorio::MarcaTodos(lista, marcado);
                         // The callback is optional, and calling an empty std::function throws.
                         if (aoMarcarTodos)
                             aoMarcarTodos();
                     });
    return criados;
}

void ColocaFiliais(QVBoxLayout *layout, const Filiais &filiais)
{
    ColocaRegionais(layout, filiais.regionais);
    layout->addWidget(filiais.lsvFilial, 1);
    layout->addWidget(filiais.marcaTodos);
}

} // namespace filtros
