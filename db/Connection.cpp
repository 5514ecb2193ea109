#include "db/Connection.h"

#include "db/Error.h"

namespace db {

Connection::Connection() = default;

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
        // Closing can only fail while rolling back; the backend is released all the same.
    }
}

void Connection::open(std::unique_ptr<Backend> backend)
{
    close();
    backend_ = std::move(backend);
}

void Connection::close()
{
    std::unique_ptr<Backend> backend = std::move(backend_);
    if (backend && backend->inTransaction())
        backend->rollback();
}

Backend &Connection::opened() const
{
    if (!backend_)
        throw Error("The connection is not open.");
    return *backend_;
}

Dataset Connection::query(const QString &sql, const Params &params)
{
    StatementResult result = opened().run(sql, params);
    if (result.resultSets.empty())
        return {};
    return std::move(result.resultSets.front());
}

qint64 Connection::execute(const QString &sql, const Params &params)
{
    return opened().run(sql, params).rowsAffected;
}

OpenedRows Connection::openRows(const QString &sql, const Params &params, int firstRows)
{
    return opened().openRows(sql, params, firstRows);
}

std::function<Dataset()> Connection::queryElsewhere(const QString &sql, const Params &params) const
{
    return backend_ ? backend_->queryElsewhere(sql, params) : std::function<Dataset()>();
}

StatementResult Connection::run(const QString &sql, const Params &params)
{
    return opened().run(sql, params);
}

StatementResult Connection::call(const QString &procedureName, Params &params)
{
    return opened().call(procedureName, params);
}

void Connection::begin()
{
    opened().begin();
}

void Connection::commit()
{
    opened().commit();
}

void Connection::rollback()
{
    opened().rollback();
}

bool Connection::inTransaction() const
{
    return backend_ && backend_->inTransaction();
}

} // namespace db
