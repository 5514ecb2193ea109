#include "db/sqlite/Embedded.h"

#include "db/Connection.h"
#include "db/Error.h"

#include <sqlite3.h>

namespace db::sqlite {

InterpreterRunner::InterpreterRunner(SqliteBackend &backend) : backend_(backend), interpreter_(*this) {}

StatementResult InterpreterRunner::call(SqliteBackend &, const QString &procedureName, Params &params)
{
    return interpreter_.call(procedureName, params);
}

std::optional<StatementResult> InterpreterRunner::runStatement(SqliteBackend &, const QString &tsql,
                                                               const Params &params)
{
    return interpreter_.runBatch(tsql, params);
}

bool InterpreterRunner::abortsTransactionOnError() const
{
    return interpreter_.abortsTransactionOnError();
}

StatementResult InterpreterRunner::runScriptBatch(const QString &text, const QString &database)
{
    return interpreter_.runBatchIn(text, database);
}

StatementResult InterpreterRunner::runSqlite(const QString &sql, const Params &params)
{
    return backend_.runSqlite(sql, params);
}

StatementResult InterpreterRunner::runSqliteWith(const QString &sql, const ParameterLookup &parameters,
                                                 const QString &source)
{
    return backend_.runSqliteWith(sql, parameters, source);
}

void InterpreterRunner::beginTransaction()
{
    backend_.beginNested();
}

void InterpreterRunner::commitTransaction()
{
    backend_.commitAll();
}

void InterpreterRunner::rollbackTransaction()
{
    backend_.rollbackAll();
}

void InterpreterRunner::rollbackToSavepoint(const QString &name)
{
    backend_.rollbackToSavepoint(name);
}

tsql::Translator &InterpreterRunner::translator()
{
    return backend_.translator();
}

tsql::Catalog &InterpreterRunner::catalog()
{
    return backend_.catalog();
}

bool InterpreterRunner::inTransaction() const
{
    return backend_.inTransaction();
}

sqlite3 *InterpreterRunner::handle() const
{
    return backend_.handle();
}

namespace {

std::unique_ptr<ProcedureRunner> interpreterFor(SqliteBackend &backend)
{
    return std::make_unique<InterpreterRunner>(backend);
}

} // namespace

void openEmbedded(Connection &connection, const Options &options)
{
    auto backend = std::make_unique<SqliteBackend>(options);
    backend->setProcedureRunner(interpreterFor(*backend), &interpreterFor);
    connection.open(std::move(backend));
}

SqliteBackend &embeddedBackend(Connection &connection)
{
    auto *backend = dynamic_cast<SqliteBackend *>(connection.backend());
    if (!backend)
        throw Error("The connection is not open on the embedded database.");
    return *backend;
}

InterpreterRunner &interpreterOf(Connection &connection)
{
    auto *runner = dynamic_cast<InterpreterRunner *>(embeddedBackend(connection).procedureRunner());
    if (!runner)
        throw Error("The embedded database was opened without its procedure interpreter.");
    return *runner;
}

namespace {

void copySchema(sqlite3 *to, sqlite3 *from, const QString &schema)
{
    const QByteArray name = schema.toUtf8();
    sqlite3_backup *backup = sqlite3_backup_init(to, name.constData(), from, name.constData());
    if (!backup)
        throw Error(
            QString("Cannot copy the database %1: %2").arg(schema, QString::fromUtf8(sqlite3_errmsg(to))));
    const int status = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (status != SQLITE_DONE)
        throw Error(QString("Cannot copy the database %1: %2")
                        .arg(schema, QString::fromUtf8(sqlite3_errstr(status))));
}

} // namespace

void openCopy(Connection &connection, Connection &source)
{
    SqliteBackend &original = embeddedBackend(source);
    Options options = original.options();
    options.path.clear();
    auto backend = std::make_unique<SqliteBackend>(options);
    copySchema(backend->handle(), original.handle(), "main");
    for (const QString &sibling : options.names.attached)
        copySchema(backend->handle(), original.handle(), sibling);
    // The copy has the same tables: the translator needs their declared types.
    backend->catalog() = original.catalog();
    backend->setProcedureRunner(std::make_unique<InterpreterRunner>(*backend));
    connection.open(std::move(backend));
}

} // namespace db::sqlite
