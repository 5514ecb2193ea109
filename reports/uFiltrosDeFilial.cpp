#include "reports/uFiltrosDeFilial.h"

#include "db/Query.h"
#include "reports/uMolduraRelatorio.h"

#include <QSignalBlocker>
#include <QTreeWidget>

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
    if (!EmMaiusculas) {
        const QSignalBlocker bloqueio(Lsv);
        for (int i = 0; i < Lsv->topLevelItemCount(); ++i)
            Lsv->topLevelItem(i)->setText(0, Dados.dataset().value(i, "nmFilial").toString().trimmed());
    }
    Dados.close();
}

} // namespace filtros
