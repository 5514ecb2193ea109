#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace db::odbc {

// One file of database/ with the database it runs in and its batches (split at the GO lines).
struct ScriptFile
{
    QString path;     // relative to the database folder, as load-order.txt names it
    QString database; // a sibling database (dbFolha, ...), or empty for the main database
    QStringList batches;
};

struct DeployOptions
{
    bool includeDemo = false;  // the demo/ lines (the demo data); a new installation takes the schema only
    bool skipSiblings = false; // leave out the sibling databases' files, for a server that already has them
};

// Reads load-order.txt of a database folder and every file it names, in that order, split into batches.
// Throws db::Error naming a file that is missing or cannot be read.
std::vector<ScriptFile> deployPlan(const QString &databaseFolder, const DeployOptions &options = {});

// Runs the plan on the connection in one transaction, switching to a sibling database for its files and
// back to `mainDatabase`. Stops at the first error, rolls back, and throws db::Error naming the file and the
// batch. `progress` hears of each file before it runs.
void deploy(Connection &connection, const std::vector<ScriptFile> &plan, const QString &mainDatabase,
            const std::function<void(const ScriptFile &)> &progress = {});

} // namespace db::odbc
