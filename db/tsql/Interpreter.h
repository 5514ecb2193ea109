#pragma once

// The procedure interpreter of the embedded database: runs batches, stored procedures and scalar functions
// written in T-SQL (Procedure.h) on an SQLite engine. Control statements run here; every other statement
// goes through the translator with the variables bound as '@name' parameters.
//
// Transactions and errors follow SQL Server: BEGIN TRAN and COMMIT count @@TRANCOUNT over the connection's
// one SQLite transaction (the program's own counts as the first level), ROLLBACK ends every level, SAVE TRAN
// is a savepoint. An error goes to the CATCH block of a TRY running; otherwise its number decides whether
// it ends its statement, its procedure or the batch (SET XACT_ABORT ON: the batch and the transaction), and
// the program gets the first one once the batch has ended.
//
// Procedures, functions and the views that read another database are kept, as their T-SQL text, in the
// table tsql_modules of the main database, so that a database file reopened (or cloned) gets them back.

#include "db/Backend.h"
#include "db/tsql/Procedure.h"
#include "db/tsql/Translator.h"

#include <memory>
#include <optional>

struct sqlite3;

namespace db::tsql {

// What the interpreter needs of the engine it runs on.
class Engine
{
public:
    virtual ~Engine() = default;
    // SQLite text as it is, parameters by name.
    virtual StatementResult runSqlite(const QString &sql, const Params &params) = 0;
    // `source`, when given, is the T-SQL the text was translated from: errors name objects as it writes them.
    virtual StatementResult runSqliteWith(const QString &sql, const ParameterLookup &parameters,
                                          const QString &source = {}) = 0;
    // The connection's one transaction: begun at the first level, committed or rolled back whole.
    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
    // ROLLBACK TRAN savepoint: `name` is quoted for SQLite.
    virtual void rollbackToSavepoint(const QString &name) = 0;
    virtual Translator &translator() = 0;
    virtual Catalog &catalog() = 0;
    virtual bool inTransaction() const = 0;
    virtual sqlite3 *handle() const = 0;
    // @@ROWCOUNT between the program's batches: what the last statement left, read when a batch starts and
    // written when it ends.
    virtual qint64 lastRowCount() const = 0;
    virtual void setLastRowCount(qint64 count) = 0;
};

class Interpreter
{
public:
    // Reads the modules kept in the database: registers its functions and creates its per-connection views.
    explicit Interpreter(Engine &engine);
    ~Interpreter();
    Interpreter(const Interpreter &) = delete;
    Interpreter &operator=(const Interpreter &) = delete;

    // Runs a batch that needs the interpreter (control statements, variables, CREATE PROCEDURE ...); gives
    // nothing for a batch of plain statements, which the caller runs through the translator. `params` are
    // the caller's parameters, visible to the batch.
    std::optional<StatementResult> runBatch(const QString &text, const Params &params);
    // Runs any batch here, in the named database (empty: the main one). Errors are ScriptErrors carrying
    // the line of the batch.
    StatementResult runBatchIn(const QString &text, const QString &database);

    // Calls a procedure by name (any case, 'dbo.' optional). Output parameters and the return value are
    // written into params. As on SQL Server, each statement is atomic and the call is not: what ran before an
    // error stays unless a transaction of the call (or SET XACT_ABORT ON) rolls it back.
    StatementResult call(const QString &procedureName, Params &params);

    // SET XACT_ABORT ON was run for the session.
    bool abortsTransactionOnError() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace db::tsql
