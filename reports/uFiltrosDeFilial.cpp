#include "reports/uFiltrosDeFilial.h"

#include "db/Query.h"
#include "reports/uMolduraRelatorio.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace filtros {

namespace {

void abreFiliais(db::Query &Dados, int idRegional, int idFilialAdm)
{
    db::Params parametros;
    QStringList condicoes;
    if (idRegional > 0) {
        condicoes << "idRegional = :idRegional";
        parametros.set("idRegional", idRegional);
    }
    if (idFilialAdm > 0) {
        condicoes << "idFilialAdministrativa = :idFilialAdministrativa";
        parametros.set("idFilialAdministrativa", idFilialAdm);
    }
    const QString onde = condicoes.isEmpty() ? QString() : " WHERE " + condicoes.join(" AND ");
    TMolduraRelatorio::Abre(
        Dados, "SELECT idFilial, nmFilial FROM tbgFilial WITH (NOLOCK)" + onde + " ORDER BY nmFilial",
        parametros);
}

} // namespace

void MontaRegional(QComboBox *Cbb, db::Query &Dados, const QString &TextoTodos)
{
    TMolduraRelatorio::Abre(
        Dados, "SELECT idRegional, nmRegional FROM tbgRegional WITH (NOLOCK) ORDER BY nmRegional", {});
    TMolduraRelatorio::MontaCbbManual(Cbb, TextoTodos, "idRegional", "nmRegional", Dados.dataset());
    Dados.close();
}

void MontaFilialAdm(QComboBox *Cbb, db::Query &Dados, int idRegional, const QString &TextoTodos)
{
    db::Params parametros;
    QString sql = "SELECT idFilialAdministrativa, nmFilialAdministrativa FROM tbgFilialAdministrativa "
                  "WITH (NOLOCK)";
    if (idRegional > 0) {
        sql += " WHERE idRegional = :idRegional";
        parametros.set("idRegional", idRegional);
    }
    TMolduraRelatorio::Abre(Dados, sql + " ORDER BY nmFilialAdministrativa", parametros);
    TMolduraRelatorio::MontaCbbManual(Cbb, TextoTodos, "idFilialAdministrativa", "nmFilialAdministrativa",
                                      Dados.dataset());
    Dados.close();
}

void MontaFilial(QComboBox *Cbb, db::Query &Dados, int idRegional, int idFilialAdm, const QString &TextoTodos)
{
    abreFiliais(Dados, idRegional, idFilialAdm);
    TMolduraRelatorio::MontaCbbManual(Cbb, TextoTodos, "idFilial", "nmFilial", Dados.dataset());
    Dados.close();
}

void MontaFilial(QTreeWidget *Lsv, db::Query &Dados, int idRegional, int idFilialAdm, bool EmMaiusculas)
{
    abreFiliais(Dados, idRegional, idFilialAdm);
    TMolduraRelatorio::MontaLsv(Lsv, "idFilial", "nmFilial", Dados.dataset());
    if (!EmMaiusculas) {
        const QSignalBlocker bloqueio(Lsv);
        for (int i = 0; i < Lsv->topLevelItemCount(); ++i)
            Lsv->topLevelItem(i)->setText(0, Dados.dataset().value(i, "nmFilial").toString().trimmed());
    }
    Dados.close();
}

} // namespace filtros
