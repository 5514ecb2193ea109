#pragma once

// The contract finder and the contract-person picker, answered as a person does: the contract found by its
// number and chosen with Enter, the person chosen by name and OK.

#include "forms/controls/MaskEdit.h"
#include "forms/controls/uDBGrid.h"
#include "registers/ufrmLocalizaContrato.h"
#include "registers/ufrmLocalizaPessoaContrato.h"
#include "tests/support/Formularios.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace testsupport {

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
