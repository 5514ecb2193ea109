#pragma once

#include "db/Dataset.h"
#include "db/Params.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// What one statement or call gave back: its result sets in order and the rows it changed.
struct StatementResult
{
    std::vector<Dataset> resultSets;
    qint64 rowsAffected = 0;
};

// Finds the value of a statement's parameter by the name the statement gives it (with its ':' or '@');
// null when there is none.
using ParameterLookup = std::function<const Value *(const QString &name)>;
// The rows of a result set not read yet, read from the open statement as they are asked for.
class RowStream
{
public:
    virtual ~RowStream() = default;
    // Appends up to `count` more rows to `rows` (the result set's rows read so far); false when no row was
    // left to read.
    virtual bool fetch(int count, Dataset &rows) = 0;
    // The rows of the whole result set, read or not.
    virtual qint64 rowCount() = 0;
    // rowCount() as a task that counts on a connection of its own, so that another thread can run it while
    // this one goes on; empty when the engine cannot open one (a database in memory, say).
    virtual std::function<qint64()> countElsewhere() const { return {}; }
};

// A statement's first result set as opened: its first rows, and the rest (none when every row was read).
struct OpenedRows
{
    Dataset rows;
    std::unique_ptr<RowStream> rest;
};

// One database engine behind db::Connection (the embedded SQLite engine, later ODBC for SQL Server).
// Statements are T-SQL text with ':name' or '@name' parameters; errors are thrown as db::Error.
class Backend
{
public:
    virtual ~Backend() = default;

    virtual StatementResult run(const QString &sql, const Params &params) = 0;
    // Runs a stored procedure; writes its output parameters and return value into params.
    virtual StatementResult call(const QString &procedureName, Params &params) = 0;
    // Runs a statement and reads at least the first `firstRows` rows of its first result set. An engine
    // that can keep the statement open gives the rest to read later; this one reads every row.
    virtual OpenedRows openRows(const QString &sql, const Params &params, int firstRows)
    {
        Q_UNUSED(firstRows);
        StatementResult result = run(sql, params);
        if (result.resultSets.empty())
            return {};
        return {std::move(result.resultSets.front()), nullptr};
    }

    // A query as a task for another thread, on a connection of its own opened like this one: its first
    // result set, of what is committed. Empty when the engine cannot open such a connection (a database in
    // memory, say).
    virtual std::function<Dataset()> queryElsewhere(const QString &sql, const Params &params) const
    {
        Q_UNUSED(sql);
        Q_UNUSED(params);
        return {};
    }

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
};

} // namespace db
