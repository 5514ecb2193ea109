#pragma once

// The embedded database with its procedure interpreter: what the program and the tests open.

#include "db/sqlite/ProcedureRunner.h"
#include "db/sqlite/SqliteBackend.h"
#include "db/tsql/Interpreter.h"

namespace db::sqlite {

// Plugs the T-SQL interpreter into an SQLite backend.
class InterpreterRunner : public ProcedureRunner, private tsql::Engine
{
public:
    // Reads the procedures, functions and per-connection views kept in the backend's database.
    explicit InterpreterRunner(SqliteBackend &backend);

    StatementResult call(SqliteBackend &engine, const QString &procedureName, Params &params) override;
    std::optional<StatementResult> runStatement(SqliteBackend &engine, const QString &tsql,
                                                const Params &params) override;
    bool abortsTransactionOnError() const override;

    // Runs a batch of a database script in the named database (empty: the main one); errors carry the line.
    StatementResult runScriptBatch(const QString &text, const QString &database);

private:
    StatementResult runSqlite(const QString &sql, const Params &params) override;
    StatementResult runSqliteWith(const QString &sql, const ParameterLookup &parameters,
                                  const QString &source = {}) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    void rollbackToSavepoint(const QString &name) override;
    tsql::Translator &translator() override;
    tsql::Catalog &catalog() override;
    bool inTransaction() const override;
    sqlite3 *handle() const override;
    qint64 lastRowCount() const override { return backend_.lastRowCount(); }
    void setLastRowCount(qint64 count) override { backend_.setLastRowCount(count); }

    SqliteBackend &backend_;
    tsql::Interpreter interpreter_;
};

// Opens the embedded database (a file, or in memory) with procedures, functions and views.
void openEmbedded(Connection &connection, const Options &options = {});

// Opens `connection` on an in-memory copy of the embedded database open on `source` (its sibling databases
// included), made with SQLite's backup API.
void openCopy(Connection &connection, Connection &source);

// The backend and interpreter of a connection opened by openEmbedded; throws db::Error for any other.
SqliteBackend &embeddedBackend(Connection &connection);
InterpreterRunner &interpreterOf(Connection &connection);

} // namespace db::sqlite
