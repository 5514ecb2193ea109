#include "tests/support/DemoDataModule.h"

#include "db/sqlite/Embedded.h"
#include "tests/support/DemoDatabase.h"

namespace testsupport {

// Each test keeps its settings (Config.ini) in a folder of its own: tests run side by side.
DemoDataModule::DemoDataModule()
{
    qputenv("SOLVENA_COMMON_APPDATA", pastaDeConfiguracao.path().toUtf8());
    db::sqlite::engineClock().fix(fixedNow());
    openDemoCopy(dm->ADOConnection1, peer);
    DM = dm.get();
    local = std::make_unique<TLocal>(interface);
    Local = local.get();
}

DemoDataModule::~DemoDataModule()
{
    db::sqlite::engineClock().release();
    Local = nullptr;
    DM = nullptr;
    qunsetenv("SOLVENA_COMMON_APPDATA");
}

} // namespace testsupport
