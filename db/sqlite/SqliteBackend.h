#pragma once

#include "db/Backend.h"
#include "db/Error.h"
#include "db/tsql/Runtime.h"
#include "db/tsql/Translator.h"

#include <QHash>
#include <memory>

struct sqlite3;

namespace db {
class Connection;
}

namespace db::sqlite {

class ProcedureRunner;
struct PreparedBatch;
struct PreparedStatement;
struct CachedTranslation;
struct CachedTranslationPart;
class OpenStatementRows;

struct Options
{
    // A database file; empty or ":memory:" for a database in memory.
    QString path;
    // The active database name and the sibling databases, attached as schemas of those names: in memory
    // for a main database in memory, else files beside the main file (e.g. dbFolha.db).
    tsql::DatabaseNames names;
    int busyTimeoutMs = 5000;
    // Refuses, with WithoutTables, a file that holds no table of the database, before anything is written
    // to it or a sibling is attached.
    bool refuseWithoutTables = false;
    // The memory a statement's rows may take once read, and SQLite's own heap for the whole process (set by
    // the first database opened): past them a statement fails with error 701 instead of the program.
    qint64 resultMemoryLimit = qint64(1) << 30;
    qint64 heapLimit = qint64(2) << 30;
};

// Error 701: a statement that needed more memory than it may take.
Error outOfMemory(const QString &statement);

// The database file holds no table of the database (an empty file, say).
class WithoutTables : public Error
{
public:
    using Error::Error;
};

// The embedded engine: every T-SQL statement is translated for SQLite, prepared once and cached by text. Its
// cache is the engine's one cache of translations (the translator keeps none).
class SqliteBackend : public Backend
{
public:
    explicit SqliteBackend(const Options &options);
    ~SqliteBackend() override;
    SqliteBackend(const SqliteBackend &) = delete;
    SqliteBackend &operator=(const SqliteBackend &) = delete;

    StatementResult run(const QString &sql, const Params &params) override;
    StatementResult call(const QString &procedureName, Params &params) override;
    // A query of one select keeps its statement open for the rows past the first ones.
    OpenedRows openRows(const QString &sql, const Params &params, int firstRows) override;
    // On a connection of the same file, with the same options and a runner made like this one's.
    std::function<Dataset()> queryElsewhere(const QString &sql, const Params &params) const override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    // For the procedure interpreter: a T-SQL statement through the translator only (not offered to the
    // runner), a statement it translated itself (`source` is quoted in errors), and SQLite text as it is.
    StatementResult runTranslated(const QString &tsql, const Params &params);
    StatementResult runTranslation(const tsql::Translation &translation, const Params &params,
                                   const QString &source);
    StatementResult runSqlite(const QString &sql, const Params &params);
    StatementResult runSqliteWith(const QString &sql, const ParameterLookup &parameters,
                                  const QString &source = {});

    // T-SQL's transaction statements, as the interpreter runs them on the connection's one transaction (the
    // program's, begun by begin(), is its outermost level): a commit or rollback here ends the program's
    // transaction too, and its commit() then fails.
    void beginNested();
    void commitAll();
    void rollbackAll();
    // ROLLBACK TO a savepoint; `name` is quoted for SQLite.
    void rollbackToSavepoint(const QString &name);

    // @@ROWCOUNT as the program's last statement left it, for the batch that follows.
    qint64 lastRowCount() const { return lastRowCount_; }
    void setLastRowCount(qint64 count) { lastRowCount_ = count; }

    // Makes the runner of a backend; a backend opened elsewhere (queryElsewhere) gets one by the same maker.
    using RunnerMaker = std::unique_ptr<ProcedureRunner> (*)(SqliteBackend &backend);
    void setProcedureRunner(std::unique_ptr<ProcedureRunner> runner, RunnerMaker maker = nullptr);
    ProcedureRunner *procedureRunner() const { return runner_.get(); }
    sqlite3 *handle() const { return db_; }
    tsql::Catalog &catalog() { return catalog_; }
    tsql::Translator &translator() { return translator_; }
    const Options &options() const { return options_; }
    bool isInMemory() const;
    // The file of an attached sibling database beside a file main database.
    QString siblingPath(const QString &databaseName) const;
    static QString siblingPath(const QString &mainPath, const QString &databaseName);

private:
    StatementResult runStatement(const QString &sql, const Params &params);
    void attachSiblings();
    bool holdsTables();
    std::optional<std::vector<tsql::CatalogColumn>> declaredColumns(const QString &schema,
                                                                    const QString &table);
    StatementResult runForgettingSchemaChanges(PreparedBatch &batch, const ParameterLookup &parameters,
                                               const QString &original);
    void checkProgramTransaction();
    void keepingIdentities(const std::function<void()> &rollback);
    void exec(const QString &sql);
    std::shared_ptr<PreparedBatch> prepare(const QString &sql, const tsql::Translation *translation);
    const PreparedStatement *statementAt(PreparedBatch &batch, size_t index, const QString &original);
    StatementResult runBatch(PreparedBatch &batch, const ParameterLookup &parameters,
                             const QString &original);
    std::shared_ptr<CachedTranslation> translation(const QString &tsql);
    StatementResult runPart(CachedTranslationPart &part, const Params &params, const QString &tsql);
    std::shared_ptr<PreparedBatch> preparedFor(QHash<QString, std::shared_ptr<PreparedBatch>> &cache,
                                               const QString &sql, const tsql::Translation *translation);
    void forgetCaches();
    bool isOneQuery(PreparedBatch &batch, const QString &original);
    OpenedRows openTranslated(const QString &sql, const Params &params, int firstRows);

    friend class OpenStatementRows;

    Options options_;
    sqlite3 *db_ = nullptr;
    tsql::Catalog catalog_;
    tsql::Translator translator_;
    std::unique_ptr<ProcedureRunner> runner_;
    RunnerMaker runnerMaker_ = nullptr;
    QHash<QString, std::shared_ptr<CachedTranslation>> translations_;
    QHash<QString, std::shared_ptr<PreparedBatch>> prepared_; // by translated text
    QHash<QString, std::shared_ptr<PreparedBatch>> native_;   // by SQLite text given as it is
    // The program's transaction (begin()), and whether a statement of the database ended it.
    enum class ProgramTransaction {
        None,
        Open,
        CommittedHere,
        RolledBackHere
    } program_ = ProgramTransaction::None;
    std::vector<OpenStatementRows *> openRows_; // let go before the database closes
    qint64 lastRowCount_ = 0;
};

// Opens the embedded database on the connection.
void open(Connection &connection, const Options &options = {});

// The clock of GETDATE and friends, one for every embedded database of the run, so that a time a test fixes
// holds across the connection's reopenings.
tsql::Clock &engineClock();

} // namespace db::sqlite
