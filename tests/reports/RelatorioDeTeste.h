#pragma once

// The base of report form tests: the form on the demo data, shown and active, used by the administrator
// MARIANA COSTA DE OLIVEIRA with a fixed version and copyright so that printed pages repeat.

#include "db/Query.h"
#include "tests/support/DemoDataModule.h"

#include <QApplication>
#include <QTest>

namespace testsupport {

template <class Formulario> class RelatorioDeTeste : public DemoDataModule
{
protected:
    RelatorioDeTeste()
    {
        QApplication::setApplicationDisplayName("Solvena");
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->Versao = "1.0.7.6";
        local->Copyright = "Copyright © NUSO";
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    QString ultimoRelatorio() const
    {
        return interface->relatorios.empty() ? QString() : interface->relatorios.back().paginasListadas;
    }

    // The dataset's rows as "field|field" texts, one a line.
    static std::string linhas(const db::Query &query, const QStringList &campos)
    {
        QStringList resultado;
        const db::Dataset &dados = query.dataset();
        for (int linha = 0; linha < dados.rowCount(); ++linha) {
            QStringList valores;
            for (const QString &campo : campos)
                valores << (dados.value(linha, campo).isNull() ? "<nulo>"
                                                               : dados.value(linha, campo).toString());
            resultado << valores.join('|');
        }
        return resultado.join('\n').toStdString();
    }

    int idLocacao(int cdLocacao)
    {
        return int(connection()
                       .query("SELECT idLocacao FROM slvLocacao WHERE cdLocacao = :cd", {{"cd", cdLocacao}})
                       .value(0, 0)
                       .toInt());
    }

    Formulario f;
};

} // namespace testsupport
