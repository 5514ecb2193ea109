#pragma once

// What the tests of the invoice audit windows share: their list as a person reads and ticks it, and the
// two locators as a person picks a record in them.

#include "controls/TRadioGroup.h"
#include "controls/uDBGrid.h"
#include "operations/ufrmLocalizaLocacao.h"
#include "operations/ufrmLocalizaVenda.h"
#include "tests/support/Formularios.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace testsupport {

// A value as the lists show it in reais, with an ordinary blank as the reports print it.
inline QString reais(const QString &valor)
{
    return "R$ " + valor;
}

// The texts of a column of the window's invoice list, in list order.
template <class Janela> QStringList coluna(const Janela &f, int coluna)
{
    QStringList textos;
    for (int i = 0; i < f.LsvFaturas->topLevelItemCount(); ++i)
        textos << f.LsvFaturas->topLevelItem(i)->text(coluna);
    return textos;
}

// Ticks the rows of the window's invoice list.
template <class Janela> void marca(Janela &f, std::initializer_list<int> linhas)
{
    for (const int linha : linhas)
        f.LsvFaturas->topLevelItem(linha)->setCheckState(0, Qt::Checked);
}

// The rental locator, as a person finds a rental by its number and picks it.
inline std::function<int(QDialog &)> escolheLocacao(const QString &numero)
{
    return [numero](QDialog &d) {
        auto &l = static_cast<TfrmLocalizaLocacao &>(d);
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        digita(l.EdtLocaliza, numero);
        QTest::keyClick(l.EdtLocaliza, Qt::Key_Return);
        QTest::keyClick(l.dbg, Qt::Key_Return);
        return d.result();
    };
}

// The sale locator, as a person finds a sale by its number (or its buyer's name) and picks it.
inline std::function<int(QDialog &)> escolheVenda(const QString &codigo)
{
    return [codigo](QDialog &d) {
        auto &l = static_cast<TfrmLocalizaVenda &>(d);
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        digita(l.EdtLocaliza, codigo);
        QTest::keyClick(l.EdtLocaliza, Qt::Key_Return);
        QTest::keyClick(l.dbg, Qt::Key_Return);
        return d.result();
    };
}

} // namespace testsupport
