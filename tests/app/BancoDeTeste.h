#pragma once

#include "app/uDM.h"

#include <memory>

namespace testsupport {

// A data module on a database in memory with the tables and demo rows of database/ (views and procedures
// left out), for the main window's tests.
std::unique_ptr<TDM> criaBancoComTabelas();

} // namespace testsupport
