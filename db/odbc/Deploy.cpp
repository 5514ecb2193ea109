/*
 * Turns a load-order list into an ordered plan of SQL batches, then runs that plan on one
 * connection as a single unit. deployPlan reads and splits every chosen file first, so a missing
 * one stops the work before any statement is sent. deploy then walks the plan in order and
 * switches databases only when a file needs another one than the file before it.
 */
#include "db/odbc/Deploy.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "db/tsql/Tokenizer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace db::odbc {

namespace {

const QStringList siblingDatabases{"dbFolha", "dbFlorvia", "dbMONTRIX"};

QString readText(const QString &path, const QString &shownName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QString("Cannot read %1: %2").arg(shownName, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// The database a file runs in, from the first folder of its path.
QString databaseOf(const QString &path)
{
    // "dbfolha/tables.sql" gives "dbFolha", the list's own spelling, while "schema/tables.sql"
    // matches nothing and gives the empty name that stands for the main database.
    const QString folder = path.section(u'/', 0, 0);
    for (const QString &sibling : siblingDatabases) {
        if (folder.compare(sibling, Qt::CaseInsensitive) == 0)
            return sibling;
    }
    return {};
}

// USE takes no bound parameter, so the name becomes part of the statement text; an empty name, or
// one with a space or ']', throws here.
QString checkedDatabaseName(const QString &name)
{
    static const QRegularExpression plain("^[A-Za-z0-9_]+$");
    if (!plain.match(name).hasMatch())
        throw Error(QString("Invalid database name \"%1\".").arg(name));
    return name;
}

} // namespace

std::vector<ScriptFile> deployPlan(const QString &databaseFolder, const DeployOptions &options)
{
    const QDir folder(databaseFolder);
    const QString order = readText(folder.filePath("load-order.txt"), "load-order.txt");
    std::vector<ScriptFile> plan;
    for (QString line : order.split(u'\n')) {
        // "a.sql # base" becomes "a.sql"; trimming also removes the '\r' that CRLF line ends
        // leave.
        line = line.section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith("demo/") && !options.includeDemo)
            break; // the demo data are the last lines
        ScriptFile file{line, databaseOf(line), {}};
        // Skipped before the read, so these files need not exist.
        if (options.skipSiblings && !file.database.isEmpty())
            continue;
        file.batches = tsql::splitBatches(readText(folder.filePath(line), line));
        plan.push_back(std::move(file));
    }
    return plan;
}

void deploy(Connection &connection, const std::vector<ScriptFile> &plan, const QString &mainDatabase,
            const std::function<void(const ScriptFile &)> &progress)
{
    const QString main = checkedDatabaseName(mainDatabase);
    Transaction transaction(connection);
    // No USE is sent ahead of a first file for the main database, so the connection must already
    // be in it.
    QString current = main;
    for (const ScriptFile &file : plan) {
        if (progress)
            progress(file);
        const QString wanted = file.database.isEmpty() ? main : file.database;
        int batchNumber = 0;
        try {
            if (wanted != current) {
                connection.execute("USE [" + checkedDatabaseName(wanted) + "]");
                current = wanted;
            }
            for (const QString &batch : file.batches) {
                ++batchNumber;
                connection.run(batch);
            }
        } catch (const Error &error) {
            // A count still at 0 means the USE failed, so only the file is named; batches count
            // from 1.
            const QString where =
                batchNumber == 0 ? file.path : QString("%1, batch %2").arg(file.path).arg(batchNumber);
            throw Error(where + ": " + error.message(), error.statement());
        }
    }
    if (current != main)
        connection.execute("USE [" + main + "]");
    transaction.commit();
}

} // namespace db::odbc
