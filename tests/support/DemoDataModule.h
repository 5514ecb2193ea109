#pragma once

// The base of form tests: the data module (DM) on a fresh copy of the demo database with the clock fixed
// (fixedNow), the services object (Local) and a scripted user interface.

#include "data/uDM.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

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

    QTemporaryDir pastaDeConfiguracao;
    std::shared_ptr<InterfaceRoteirizada> interface = std::make_shared<InterfaceRoteirizada>();
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::unique_ptr<TLocal> local;
};

} // namespace testsupport
