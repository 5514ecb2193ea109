#pragma once

// The base of form tests: the data module (DM) on a fresh copy of the demo database with the clock fixed
// (fixedNow), the services object (Local) and a scripted user interface. With SOLVENA_TEST_ROAD=tds the
// data module reaches that copy as the SQL Server road does: FreeTDS's ODBC driver and the TDS test peer.

#include "data/uDM.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"
#include "tests/support/TdsPeer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class DemoDataModule : public ::testing::Test
{
protected:
    DemoDataModule();
    ~DemoDataModule() override;

    db::Connection &connection() { return dm->ADOConnection1; }

    static bool pelaRedeTds() { return onSqlServerRoad(); }

    QTemporaryDir pastaDeConfiguracao;
    std::unique_ptr<TdsPeer> peer;
    std::shared_ptr<InterfaceRoteirizada> interface = std::make_shared<InterfaceRoteirizada>();
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::unique_ptr<TLocal> local;
};

} // namespace testsupport
