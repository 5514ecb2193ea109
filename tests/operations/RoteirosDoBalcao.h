#pragma once

// What the tests of the counter registers (rental, sale) share: the window brought forward, the messages
// shown since a point, and the contract finder, rental finder and contract-person picker as a person uses
// them.

#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "operations/ufrmLocalizaLocacao.h"
#include "registers/ufrmLocalizaContrato.h"
#include "registers/ufrmLocalizaPessoaContrato.h"
#include "tests/support/Formularios.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace testsupport {

// The form active again, as after a dialog of its closed.
inline void ativa(QWidget &janela)
{
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
}

// The texts of the messages shown from the one numbered inicio on.
inline QStringList mensagensDesde(const InterfaceRoteirizada &interface, size_t inicio)
{
    QStringList textos;
    for (size_t i = inicio; i < interface.mensagens.size(); ++i)
        textos << interface.mensagens[i].texto;
    return textos;
}

// The contract finder picks the contract typed by its number.
inline void escolheContratoNoLocalizador(RoteiroDeDialogos &roteiro, const QString &cdContrato)
{
    roteiro["TfrmLocalizaContrato"] = [cdContrato](QDialog &d) {
        auto &localiza = static_cast<TfrmLocalizaContrato &>(d);
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        localiza.cmbLocalizaPor->setCurrentIndex(0);
        localiza.edtLocaliza->setFocus();
        type(*localiza.edtLocaliza, cdContrato + "{ENTER}");
        QTest::keyClick(localiza.dbg, Qt::Key_Return);
        return d.result();
    };
}

// The rental finder picks the rental typed by its number.
inline void escolheLocacaoNoLocalizador(RoteiroDeDialogos &roteiro, int cdLocacao)
{
    roteiro["TfrmLocalizaLocacao"] = [cdLocacao](QDialog &d) {
        auto &localiza = static_cast<TfrmLocalizaLocacao &>(d);
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        digita(localiza.EdtLocaliza, QString::number(cdLocacao));
        QTest::keyClick(localiza.EdtLocaliza, Qt::Key_Return);
        QTest::keyClick(localiza.dbg, Qt::Key_Return);
        return d.result();
    };
}

// The contract-person picker chooses the person by name.
inline void escolhePessoaNoSeletor(RoteiroDeDialogos &roteiro, const QString &nome)
{
    roteiro["TfrmLocalizaPessoaContrato"] = [nome](QDialog &d) {
        auto &pessoas = static_cast<TfrmLocalizaPessoaContrato &>(d);
        const auto achados = pessoas.LSV->findItems(nome, Qt::MatchExactly);
        EXPECT_EQ(achados.size(), 1) << nome.toStdString();
        if (!achados.isEmpty())
            pessoas.LSV->setCurrentItem(achados.front());
        clica(d, "btnOk");
        return d.result();
    };
}

} // namespace testsupport
