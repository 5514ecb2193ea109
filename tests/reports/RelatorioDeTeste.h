#pragma once

// The base of report form tests: the form on the demo data, shown and active, used by the administrator
// MARIANA COSTA DE OLIVEIRA with a fixed version and copyright so that printed pages repeat.

#include "db/Query.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/Formularios.h"
#include "tests/support/XlsxReader.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <functional>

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

    // Where the database has another connection (the SQL Server road) a whole stock's item list arrives
    // after the form opens or rebuilds it, as the clerk sees it come.
    static void esperaChegar(const std::function<bool()> &chegou)
    {
        EXPECT_TRUE(QTest::qWaitFor(chegou, 10000));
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

    // Clicks the button and reads back the one workbook it opened through the services (removed after).
    XlsxFile planilhaDoBotao(const char *botao)
    {
        clica(f, botao);
        EXPECT_EQ(interface->arquivosAbertos.size(), 1u) << interface->textos().join('|').toStdString();
        if (interface->arquivosAbertos.empty())
            return {};
        const XlsxFile lida = XlsxFile::read(interface->arquivosAbertos.back());
        QFile::remove(interface->arquivosAbertos.back());
        return lida;
    }

    // Marks the check-list entry of the text, which must be there once.
    static void marca(QListWidget *lista, const QString &texto)
    {
        const auto achados = lista->findItems(texto, Qt::MatchExactly);
        ASSERT_EQ(achados.size(), 1) << texto.toStdString();
        achados[0]->setCheckState(Qt::Checked);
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
