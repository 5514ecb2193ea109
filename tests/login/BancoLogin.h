#pragma once

#include "data/uDM.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"
#include "tests/support/TdsPeer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The demo database (the whole database/) copied into a temporary settings folder and opened through
// ConectaBD, as the login dialog opens it. The clock is fixed at T. On the SQL Server road the deployment
// settings name a TDS peer over that copy, with the login and password of the secrets in the environment.
class BancoLogin : public ::testing::Test
{
protected:
    BancoLogin();
    ~BancoLogin() override;

    static QDateTime T() { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); } // a Wednesday

    void sql(const QString &comando, const db::Params &parametros = {});
    db::Value valor(const QString &comando, const db::Params &parametros = {});
    // A user of the FILIAL CENTRO branch (visible to it) for a new person; returns idPessoa.
    int novoUsuario(const QString &login, const QString &senha);
    int conexoesDe(int idPessoa);
    void usaOPar();

    QTemporaryDir pasta;
    std::unique_ptr<testsupport::TdsPeer> peer;
    std::unique_ptr<TDM> dm;
    std::shared_ptr<testsupport::InterfaceRoteirizada> ui;
    std::unique_ptr<TLocal> local;
};
