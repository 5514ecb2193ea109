#pragma once

#include "db/Backend.h"
#include "db/odbc/Options.h"

#include <QString>
#include <QStringList>
#include <memory>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

namespace db {
class Connection;
}

namespace db::odbc {

struct PositionalStatement;
struct BrowsingPool;

// A database reached through Qt's ODBC driver. Statements are sent as they are (T-SQL on SQL Server), with
// ':name' parameters bound as typed '?' markers; results are read whole into datasets.
class OdbcBackend : public Backend
{
public:
    // Connects with a ready connection string, then runs the session statements. `secret` (the password) is
    // kept out of every error text. Throws db::Error with the driver's message.
    OdbcBackend(const QString &connectionString, int loginTimeoutSeconds,
                const QStringList &sessionStatements, const QString &secret);
    ~OdbcBackend() override;
    OdbcBackend(const OdbcBackend &) = delete;
    OdbcBackend &operator=(const OdbcBackend &) = delete;

    StatementResult run(const QString &sql, const Params &params) override;
    // A list read as it is shown, on a connection of its own: FreeTDS runs one statement at a time on a
    // connection, so a list left open on this one would block the saves. Its first rows now, the rest as
    // they are asked for; it sees what is committed. A statement on temporary tables (#...) is read whole
    // here, where they are.
    OpenedRows openRows(const QString &sql, const Params &params, int firstRows) override;
    // The query on a connection opened for it by the thread that runs the task, closed after.
    std::function<Dataset()> queryElsewhere(const QString &sql, const Params &params) const override;
    // On SQL Server: one batch that declares the outputs, runs the procedure and selects them back.
    StatementResult call(const QString &procedureName, Params &params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return inTransaction_; }

private:
    QSqlDatabase database() const;
    StatementResult execute(const PositionalStatement &statement, const QString &original);
    [[noreturn]] void fail(const QString &message, const QString &statement = {}) const;
    [[noreturn]] void fail(const QSqlError &error, const QString &statement = {}) const;
    [[noreturn]] void failWith(const QString &driverMessage, int number, const QString &statement) const;

    QString connectionName_;
    QString secret_;
    std::shared_ptr<BrowsingPool> browsing_;
    bool inTransaction_ = false;
};

// The options every statement of the program expects on a SQL Server session.
QStringList sqlServerSessionStatements();

// Opens a SQL Server connection on `connection` (DM->ADOConnection1 at the start-up and at each login).
void open(Connection &connection, const Options &options);

// A driver's message without the "[vendor][driver][SQL Server]" prefixes, with `secret` masked.
QString cleanedMessage(const QString &message, const QString &secret);

} // namespace db::odbc
