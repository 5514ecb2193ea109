#pragma once

#include "db/Backend.h"

#include <memory>

namespace db {

// The one connection every query and procedure of a run goes through.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Takes over an opened backend, closing the one held before.
    void open(std::unique_ptr<Backend> backend);
    bool isOpen() const { return backend_ != nullptr; }
    // Rolls back an open transaction and releases the backend.
    void close();

    // Runs a statement and gives its first result set (empty when it has none).
    Dataset query(const QString &sql, const Params &params = {});
    // Runs a statement and gives the number of rows it changed.
    qint64 execute(const QString &sql, const Params &params = {});
    // The first rows of a statement's first result set and the rest to read as needed (see Backend).
    OpenedRows openRows(const QString &sql, const Params &params, int firstRows);
    // The query as a task another thread runs on a connection of its own (see Backend); empty when the
    // connection is closed or its engine cannot open another.
    std::function<Dataset()> queryElsewhere(const QString &sql, const Params &params = {}) const;
    // Every result set and the rows changed.
    StatementResult run(const QString &sql, const Params &params = {});
    // Calls a stored procedure; output parameters and the return value are written into params.
    StatementResult call(const QString &procedureName, Params &params);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    Backend *backend() { return backend_.get(); }

private:
    Backend &opened() const;

    std::unique_ptr<Backend> backend_;
};

} // namespace db
