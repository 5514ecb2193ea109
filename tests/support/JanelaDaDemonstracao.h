#pragma once

// The program as a clerk meets it: the main window on the demo database as the program builds it, logged
// in as the demo's administrator with the demo's own permissions, on a 1600×1000 screen. A second desk is
// a second connection to the same database files.
//
//     TEST_F(JanelaDaDemonstracao, ...)
//     {
//         auto *locacao = abreDoMenu<TfrmCadLocacao>("Locaes1");
//         maximizaERestaura(*locacao);
//         outraMesa.execute(...);
//     }

#include "app/ufrmPrincipal.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// A fresh copy of the demo database files (the main one and its siblings), built once per test binary by
// the program's own first-start step.
class BancoDaDemonstracao
{
public:
    BancoDaDemonstracao();
    // Opens one more connection (one desk) on the copy.
    void abre(db::Connection &conexao) const;
    QString arquivo() const;

private:
    QTemporaryDir pasta_;
};

// Stands in for the login dialog and the login checks: the user of that login, with the branch the database
// gives it, is the logged-in user.
void entraComoUsuario(const QString &login);

class JanelaDaDemonstracao : public ::testing::Test
{
protected:
    JanelaDaDemonstracao();
    ~JanelaDaDemonstracao() override;

    BancoDaDemonstracao banco;
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    // Another workstation on the same database.
    db::Connection outraMesa;
    std::shared_ptr<InterfaceRoteirizada> interface = std::make_shared<InterfaceRoteirizada>();
    std::unique_ptr<TfrmPrincipal> janela;

    // Logs in with the demo login (its user, branch and permissions as the database has them) and answers
    // the first activation's windows with Cancel.
    void entra(const QString &login = "admin");
    // Triggers the named menu item or clicks the named tool button and gives the form it opened or brought
    // forward (the active MDI child); fails the test when the item is disabled.
    QWidget *acionaDoMenu(const QString &item);
    template <class Form> Form *abreDoMenu(const QString &item)
    {
        auto *form = qobject_cast<Form *>(acionaDoMenu(item));
        EXPECT_NE(form, nullptr) << item.toStdString() << " opened another form";
        return form;
    }
    // Maximizes the form's child window and restores it, as a clerk does.
    void maximizaERestaura(QWidget &form);
    // A picture of the whole main window, in SOLVENA_SNAPSHOTS when it is set.
    void foto(const QString &nome);
};

} // namespace testsupport
