/*
 * Runs T-SQL and native SQLite text on one SQLite connection. A T-SQL text is parsed and
 * translated statement by statement; the translations become batches of prepared statements, which
 * are bound, stepped and read into datasets. Three caches keyed by text hold translations and
 * batches: a batch in use is bypassed with a fresh one, and a schema change empties all three. A
 * single query can stay open as a stream that holds its batch until its end, and the destructor
 * detaches such streams before it closes the connection. The program's own transaction is tracked
 * beside SQLite's state, so that one ended inside the database is reported back to the program.
 */
#include "db/sqlite/SqliteBackend.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/sqlite/DeclaredType.h"
#include "db/sqlite/ErrorText.h"
#include "db/sqlite/ProcedureRunner.h"
#include "db/sqlite/StatementValues.h"
#include "db/tsql/Parser.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cctype>
#include <sqlite3.h>
#include <utility>

namespace db::sqlite {

// One SQLite statement with the names and types read from it once, when it was prepared. The
// handle belongs to the batch, which finalizes it, so this struct may be moved about freely.
struct PreparedStatement
{
    sqlite3_stmt *statement = nullptr;
    std::vector<QString> parameterNames; // by index - 1, with their ':' or '@'
    // An empty entry means that neither the declaration nor the translation gives a type;
    // columnsOf then takes it from the rows read.
    std::vector<std::optional<Column>> columns;
};

// An SQL text of one or more statements, which statementAt prepares on demand. It is shared by
// pointer between the caches and whoever is running it.
struct PreparedBatch
{
    // Must not change once set, because preparedUpTo is an offset into these bytes.
    QByteArray text;
    int preparedUpTo = 0; // bytes of text prepared so far
    // Empty for native SQL, which has no translation.
    std::vector<std::optional<Column>> resultColumns;
    std::vector<PreparedStatement> statements;
    // Set when a CREATE, DROP or ALTER is prepared, which is before it runs, so a change that
    // fails still empties the caches.
    bool changesSchema = false;
    // Set by BatchUse or OpenStatementRows while statements are bound or stepped; other runs of
    // the same text must then take another batch.
    bool inUse = false;

    PreparedBatch() = default;
    // A copy would finalize the same handles a second time.
    PreparedBatch(const PreparedBatch &) = delete;
    PreparedBatch &operator=(const PreparedBatch &) = delete;
    // Has to happen before the connection closes: sqlite3_close refuses while a statement is not
    // finalized.
    ~PreparedBatch()
    {
        for (PreparedStatement &prepared : statements)
            sqlite3_finalize(prepared.statement);
    }
};

// A T-SQL text translated statement by statement, so that each result set gets the types of its own
// select list.
struct CachedTranslationPart
{
    tsql::Translation translation;
    // Shared with prepared_, so two T-SQL texts that translate to the same SQL use the same batch.
    std::shared_ptr<PreparedBatch> batch;
};

struct CachedTranslation
{
    std::vector<CachedTranslationPart> parts;
};

namespace {

// Bounds the caches when callers build statement texts with values in them.
constexpr int kMaxCachedStatements = 2000;

// SQLite itself would make a temporary database on disk for an empty name; here an empty path
// means memory, and the constructor passes ":memory:" for it.
bool isInMemoryPath(const QString &path)
{
    return path.isEmpty() || path == ":memory:";
}

// Database names are written into SQL text and into sibling file names, so they are held to plain
// identifiers: "app_2" passes, "a-b" or an empty name throws.
void checkIdentifier(const QString &name)
{
    static const QRegularExpression plain("^[A-Za-z0-9_]+$");
    if (!plain.match(name).hasMatch())
        throw Error(QString("Invalid database name '%1'.").arg(name));
}

// The message belongs to the connection and the next SQLite call may overwrite it, so it is copied
// at once.
QString errorText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Gives every parameter of the statement a value. SQLite would treat an unbound one as NULL, so a
// missing value is an error here; a missing '@' variable gets SQL Server's error 137.
void bindParameters(const PreparedStatement &prepared, const ParameterLookup &parameters,
                    const QString &original)
{
    for (int i = 0; i < int(prepared.parameterNames.size()); ++i) {
        const QString &name = prepared.parameterNames[i];
        const Value *value = parameters(name);
        if (!value) {
            if (name.startsWith(u'@'))
                throw Error(QString("Must declare the scalar variable \"%1\".").arg(name), original, 137, 15,
                            2);
            throw Error(QString("No value given for parameter '%1'.").arg(name), original);
        }
        // SQLite numbers parameters from 1, the name list from 0.
        bindValue(prepared.statement, i + 1, *value);
    }
}

// The lookup refers to params and hands out pointers into it, so params must live for as long as
// the lookup is used.
ParameterLookup lookupIn(const Params &params)
{
    return [&params](const QString &name) -> const Value * {
        const Param *param = params.find(name);
        return param ? &param->value : nullptr;
    };
}

// What a row read takes in memory, roughly: its values and the texts and bytes they hold.
qint64 bytesOf(const std::vector<Value> &row)
{
    // Capacity is counted, not size, since that is what the row holds. A row with room for 3
    // values, one of them a text of 10 characters, counts 3 * sizeof(Value) + 20 bytes.
    qint64 bytes = qint64(sizeof(Value) * row.capacity());
    for (const Value &value : row) {
        if (const auto *text = value.get<QString>())
            bytes += text->size() * qint64(sizeof(QChar));
        else if (const auto *binary = value.get<QByteArray>())
            bytes += binary->size();
    }
    return bytes;
}

// Counts the memory of the rows a statement has read against the limit.
class RowBudget
{
public:
    // Keeps a reference to the statement text, which must outlive the budget.
    RowBudget(qint64 limit, const QString &original) : left_(limit), original_(original) {}
    void take(const std::vector<Value> &row)
    {
        // A row that uses up exactly what is left still passes: with a limit of 100, rows of 60
        // and 40 bytes are taken and the next one throws.
        left_ -= bytesOf(row);
        if (left_ < 0)
            throw outOfMemory(original_);
    }

private:
    qint64 left_;
    const QString &original_;
};

// Nulls are passed over, since they tell nothing about the column. With no rows, or with nulls
// alone, the column counts as text.
Type typeOfValues(const std::vector<std::vector<Value>> &rows, int column)
{
    for (const auto &row : rows) {
        if (!row[column].isNull())
            return row[column].type();
    }
    return Type::Text;
}

// The columns of a result set: declared or computed types, else the type of the first value in the rows.
std::vector<Column> columnsOf(const PreparedStatement &prepared, const std::vector<std::vector<Value>> &rows)
{
    std::vector<Column> columns;
    for (int i = 0; i < sqlite3_column_count(prepared.statement); ++i) {
        Column column = prepared.columns[i].value_or(Column{{}, typeOfValues(rows, i), 0});
        // The name comes from the statement even when the type came from the translation, so
        // aliases in the SQL decide what callers see.
        column.name = QString::fromUtf8(sqlite3_column_name(prepared.statement, i));
        columns.push_back(std::move(column));
    }
    return columns;
}

// Steps the statement for one more row; false at its end.
bool stepRow(sqlite3 *db, const PreparedStatement &prepared, DateReader &dates, std::vector<Value> &row,
             const QString &original, const QString &database)
{
    // A status other than a row or the end is a failure, and the error is built while the
    // connection still holds its message.
    const int status = sqlite3_step(prepared.statement);
    if (status == SQLITE_DONE)
        return false;
    if (status != SQLITE_ROW)
        throw statementError(db, prepared.statement, original, database);
    const int count = sqlite3_column_count(prepared.statement);
    // The caller may have moved the last row away. Clearing brings the vector back to a known
    // state, and it is filled anew.
    row.clear();
    row.reserve(count);
    for (int i = 0; i < count; ++i)
        row.push_back(typedValue(prepared.statement, i, prepared.columns[i], dates));
    return true;
}

// Rows are gathered first and the dataset is built after them, because the type of a computed
// column may depend on the values read.
Dataset readRows(sqlite3 *db, const PreparedStatement &prepared, const QString &original,
                 const QString &database, RowBudget &budget)
{
    std::vector<std::vector<Value>> rows;
    DateReader dates;
    std::vector<Value> row;
    while (stepRow(db, prepared, dates, row, original, database)) {
        // Charged before the row is kept, so that a result too large stops at the row that passes
        // the limit.
        budget.take(row);
        rows.push_back(std::move(row));
    }
    Dataset dataset(columnsOf(prepared, rows));
    for (auto &read : rows)
        dataset.addRow(std::move(read));
    return dataset;
}

// The SQLite text of a query without its final ORDER BY (its LIMIT stays): what counting its rows needs.
QByteArray withoutFinalOrder(const QByteArray &sql)
{
    // Matches a whole word in either case: ORDER is found in "order by", but not in "ORDERS" or
    // "MY_ORDER".
    auto keywordAt = [&](qsizetype i, const char *keyword) {
        const qsizetype length = qstrlen(keyword);
        auto isWordChar = [](char c) { return std::isalnum(uchar(c)) || c == '_'; };
        return sql.mid(i, length).compare(keyword, Qt::CaseInsensitive) == 0 &&
               (i == 0 || !isWordChar(sql[i - 1])) &&
               (i + length >= sql.size() || !isWordChar(sql[i + length]));
    };
    // Positions of the last ORDER and LIMIT outside parentheses. Those inside belong to subqueries
    // or window functions and must stay.
    qsizetype order = -1, limit = -1;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        // Quoted text and quoted names are skipped, so keywords and parentheses in them do not
        // count. A doubled quote works too: in 'it''s' the first part closes and a new one opens
        // at once.
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            i = sql.indexOf(close, i + 1);
            if (i < 0)
                break;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && keywordAt(i, "ORDER")) {
            order = i;
        } else if (depth == 0 && keywordAt(i, "LIMIT")) {
            limit = i;
        }
    }
    if (order < 0)
        return sql;
    // "SELECT a FROM t ORDER BY a LIMIT 5" has ORDER at 16 and LIMIT at 27, which leaves "SELECT a
    // FROM t LIMIT 5". The LIMIT is kept because it changes the count.
    return sql.left(order) + (limit > order ? sql.mid(limit) : QByteArray());
}

// Looks at the first word alone, so CREATE INDEX counts and a SELECT with 'DROP' in a text does
// not.
bool startsWithSchemaChange(const QString &sql)
{
    static const QRegularExpression pattern(R"(^\s*(CREATE|DROP|ALTER)\b)",
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(sql).hasMatch();
}

// Keeps a batch from being stepped twice at once (a function that runs the same statement while the
// outer one steps): the inner run gets a fresh one.
class BatchUse
{
public:
    // The caller must have made sure that the batch is not in use, since the flag is not tested
    // here.
    explicit BatchUse(PreparedBatch &batch) : batch_(batch) { batch_.inUse = true; }
    ~BatchUse()
    {
        // Runs after errors too. SQLite accepts new bindings only on a statement that was reset,
        // and cleared bindings keep values of this run out of the next.
        for (PreparedStatement &prepared : batch_.statements) {
            sqlite3_reset(prepared.statement);
            sqlite3_clear_bindings(prepared.statement);
        }
        batch_.inUse = false;
    }
    BatchUse(const BatchUse &) = delete;
    BatchUse &operator=(const BatchUse &) = delete;

private:
    PreparedBatch &batch_;
};

// A statement's first result set, every row read.
OpenedRows firstResultSet(StatementResult result)
{
    // Further result sets are dropped. The null stream tells the caller that no rows are left to
    // fetch.
    return result.resultSets.empty() ? OpenedRows{}
                                     : OpenedRows{std::move(result.resultSets.front()), nullptr};
}

} // namespace

// The rows of a query past its first ones, read from its statement while it stays open. The statement's
// batch is in use until the last row is read, the rows are let go or the database closes.
class OpenStatementRows : public RowStream
{
public:
    // The stream outlives the call that opened it, so it keeps its own copies of the text and the
    // parameters.
    OpenStatementRows(SqliteBackend &engine, std::shared_ptr<PreparedBatch> batch, const QString &original,
                      const Params &params, const QString &database)
        : engine_(&engine), batch_(std::move(batch)), original_(original), params_(params),
          database_(database), budget_(engine.options().resultMemoryLimit, original_)
    {
        batch_->inUse = true;
        // Registered so that the backend can detach the stream when it closes first.
        engine_->openRows_.push_back(this);
    }
    ~OpenStatementRows() override { finish(); }
    OpenStatementRows(const OpenStatementRows &) = delete;
    OpenStatementRows &operator=(const OpenStatementRows &) = delete;

    // Binds the parameters and reads the first rows, with the columns they show.
    Dataset start(int count)
    {
        try {
            bindParameters(statement(), lookupIn(params_), original_);
            std::vector<std::vector<Value>> rows;
            std::vector<Value> row;
            bool more = true;
            // The count is tested before the step, so no row is read and then lost. For a count of
            // 2, a third row goes to readAhead; with exactly 2 rows readAhead finds the end; with
            // 1 row the step itself does.
            while (int(rows.size()) < count && (more = step(row)))
                rows.push_back(std::move(row));
            // Types are settled by the first rows. A column without a known type that holds only
            // nulls in them is text for the stream's columns.
            Dataset first(columnsOf(statement(), rows));
            for (auto &read : rows)
                first.addRow(std::move(read));
            if (more)
                readAhead();
            else
                reachedEnd();
            return first;
        } catch (...) {
            // Gives the batch back and takes the stream off the backend's list at once, without
            // waiting for the destructor.
            finish();
            throw;
        }
    }

    bool ended() const { return !ahead_; }

    // False means that no row was left when the call began. With 3 rows left and a count of 5,
    // this call adds 3 and returns true, and the next one returns false.
    bool fetch(int count, Dataset &rows) override
    {
        if (!ahead_)
            return false;
        try {
            for (int i = 0; i < count && ahead_; ++i) {
                rows.addRow(std::move(*ahead_));
                readAhead();
            }
        } catch (...) {
            finish();
            throw;
        }
        return true;
    }

    qint64 rowCount() override
    {
        // At the end the rows read are the total, and nothing needs counting. Otherwise SQLite
        // counts once and the answer is kept. After a detach, the rows read so far are all that
        // can be told.
        if (!total_)
            total_ = ahead_ && engine_ ? countAll() : read_;
        return *total_;
    }

    std::function<qint64()> countElsewhere() const override
    {
        // An empty function means there is nothing to count elsewhere. A second connection to an
        // in-memory database would open a separate, empty one.
        if (!ahead_ || !engine_ || engine_->isInMemory())
            return {};
        // Captures copies and the finished SQL text, so the function still works after this stream
        // and its backend are gone.
        return [options = engine_->options_, sql = countingStatement(), params = params_] {
            SqliteBackend own(options);
            return qint64(own.runSqlite(sql, params).resultSets.at(0).value(0, 0).toInt());
        };
    }

    // The database is closing: the statement goes now.
    void detach()
    {
        // The row read ahead stays and the next fetch still gives it out; readAhead then finds no
        // batch and the stream ends.
        release();
        engine_ = nullptr;
    }

private:
    // A stream is made only for a batch with a single query, so the first statement is the one.
    // Not to be called after release(), which lets go of the batch.
    const PreparedStatement &statement() const { return batch_->statements.front(); }

    bool step(std::vector<Value> &row)
    {
        if (!stepRow(engine_->handle(), statement(), dates_, row, original_, database_))
            return false;
        // The budget covers the whole stream: rows already handed out are not credited back.
        budget_.take(row);
        ++read_;
        return true;
    }

    // Keeps the next row read, so that the end is known as soon as it is reached.
    void readAhead()
    {
        std::vector<Value> row;
        // The batch and the backend are tested first, as a detached stream has neither.
        if (batch_ && engine_ && step(row)) {
            ahead_ = std::move(row);
            return;
        }
        ahead_.reset();
        reachedEnd();
    }

    // Every row read: the query's @@ROWCOUNT is known.
    void reachedEnd()
    {
        // Comes before release(), which clears batch_ and with it the test made here. A stream
        // dropped before its end leaves the count as it was.
        if (engine_ && batch_)
            engine_->lastRowCount_ = read_;
        release();
    }

    // Counted by SQLite over the same statement, without reading its rows.
    qint64 countAll()
    {
        // This is a separate statement on the same connection, so the open one keeps its place
        // among its rows.
        const StatementResult counted = engine_->runSqlite(countingStatement(), params_);
        return counted.resultSets.at(0).value(0, 0).toInt();
    }

    // The text SQLite returns still has parameter names in it, not values, so the same params can
    // be bound to it again.
    QString countingStatement() const
    {
        QByteArray text = QByteArray(sqlite3_sql(statement().statement)).trimmed();
        // A semicolon inside the parentheses would be a syntax error. "SELECT a FROM t ORDER BY
        // a;" becomes a count over "SELECT a FROM t".
        while (text.endsWith(';'))
            text.chop(1);
        return "SELECT COUNT(*) FROM (" + QString::fromUtf8(withoutFinalOrder(text)) + ")";
    }

    void release()
    {
        if (!batch_)
            return;
        sqlite3_reset(statement().statement);
        sqlite3_clear_bindings(statement().statement);
        // The flag is cleared before the pointer is dropped, because a cache may still hold the
        // batch and use it again. If none does, the reset below finalizes the statement.
        batch_->inUse = false;
        batch_.reset();
    }

    // May be called repeatedly: after the first time there is no batch and no backend left to act
    // on. After a detach the backend is not touched, since it may be gone.
    void finish()
    {
        release();
        ahead_.reset();
        if (engine_)
            std::erase(engine_->openRows_, this);
        engine_ = nullptr;
    }

    SqliteBackend *engine_;
    std::shared_ptr<PreparedBatch> batch_;
    QString original_;
    Params params_;
    QString database_; // the main database's name, for error texts
    DateReader dates_;
    // The next row to hand out; empty means the stream has ended.
    std::optional<std::vector<Value>> ahead_;
    // Rows stepped so far, the one held in ahead_ included.
    qint64 read_ = 0;
    std::optional<qint64> total_;
    // Declared after original_, to which it holds a reference, so that the text is built first and
    // destroyed last.
    RowBudget budget_;
};

SqliteBackend::SqliteBackend(const Options &options) : options_(options), translator_(catalog_, options.names)
{
    // All names are checked before one of them is written into SQL or a file path.
    checkIdentifier(options_.names.mainDatabase);
    for (const QString &name : options_.names.attached)
        checkIdentifier(name);

    const QByteArray path = isInMemoryPath(options_.path) ? QByteArray(":memory:") : options_.path.toUtf8();
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use one
    // backend at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.constData(), &db_, flags, nullptr) != SQLITE_OK) {
        // After a failed open there is usually still a handle that holds the message. It is null
        // only when SQLite could not allocate it.
        const QString message = db_ ? errorText(db_) : QString("out of memory");
        // Even a handle from a failed open has to be closed, and only after its message was
        // copied.
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error(QString("Cannot open the database '%1': %2").arg(options_.path, message));
    }
    try {
        // The limit holds for the whole process, not for this connection. Passing -1 only asks for
        // the present one, so a limit already set is left alone.
        if (options_.heapLimit > 0 && sqlite3_hard_heap_limit64(-1) == 0)
            sqlite3_hard_heap_limit64(options_.heapLimit);
        // Failures then report the precise code, such as a unique constraint instead of a
        // constraint in general.
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
        // SQLite leaves foreign keys unchecked unless the connection asks for it.
        exec("PRAGMA foreign_keys = ON");
        // Tested before WAL mode is set and siblings are attached, because both can write to disk
        // and a refused database should see neither.
        if (options_.refuseWithoutTables && !holdsTables())
            throw WithoutTables(QString("The database '%1' holds no table.").arg(options_.path));
        if (!isInMemory()) {
            // In WAL mode other connections, such as those of queryElsewhere and countElsewhere,
            // can read while this one writes.
            exec("PRAGMA journal_mode = WAL");
            // A large history is read through the file's mapping and a 32 MiB cache, not the default 2 MiB
            // cache copying each page from the file again.
            exec("PRAGMA mmap_size = 268435456");
            exec("PRAGMA cache_size = -32768");
        }
        attachSiblings();
        tsql::registerRuntime(db_, engineClock());
        catalog_.setLoader(
            [this](const QString &schema, const QString &table) { return declaredColumns(schema, table); });
    } catch (...) {
        forgetCaches(); // a statement left prepared would keep the connection from closing
        // A constructor that throws gets no destructor call, so the connection has to be closed
        // here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteBackend::~SqliteBackend()
{
    // Streams may outlive the backend. Detaching frees their statements first, then the caches
    // free theirs, and the connection closes last. The list is emptied before the loop, and a
    // detached stream no longer tries to leave it.
    for (OpenStatementRows *rows : std::exchange(openRows_, {}))
        rows->detach();
    forgetCaches();
    runner_.reset();
    sqlite3_close(db_);
}

bool SqliteBackend::isInMemory() const
{
    return isInMemoryPath(options_.path);
}

QString SqliteBackend::siblingPath(const QString &databaseName) const
{
    return siblingPath(options_.path, databaseName);
}

// For "/data/app.db" and "archive" the result is "/data/archive.db"; for "/data/app", which has no
// suffix, it is also "/data/archive.db".
QString SqliteBackend::siblingPath(const QString &mainPath, const QString &databaseName)
{
    const QFileInfo main(mainPath);
    const QString suffix = main.suffix().isEmpty() ? QString("db") : main.suffix();
    return main.dir().filePath(databaseName + "." + suffix);
}

void SqliteBackend::attachSiblings()
{
    for (const QString &name : options_.names.attached) {
        Params params;
        // The file is bound as a parameter, so quotes in a path do no harm. In memory, each
        // attached name gets a separate empty database.
        params.set(":file", isInMemory() ? QString(":memory:") : siblingPath(name));
        runSqlite(QString("ATTACH DATABASE :file AS \"%1\"").arg(name), params);
        if (!isInMemory())
            exec(QString("PRAGMA \"%1\".journal_mode = WAL").arg(name));
    }
    // ATTACH does not count as a schema change in startsWithSchemaChange, so the caches are
    // emptied by hand.
    forgetCaches();
}

// A database file made before this run: its tables' declared types tell the translator what it created.
// Reading the schema here is no extra work: the connection keeps it for the statements that follow.
bool SqliteBackend::holdsTables()
{
    // SQLite's own tables and tsql_modules do not count, so a file with nothing else is taken as
    // holding no tables. COUNT returns one row even when nothing matches, so the first value can
    // be read directly.
    const StatementResult tables =
        runSqlite("SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'table' AND "
                  "name NOT LIKE 'sqlite%' AND name <> 'tsql_modules'",
                  {});
    return tables.resultSets.at(0).value(0, 0).toInt() > 0;
}

// A table's or view's declared columns are read the first time a statement names it: reading every table's
// at open was a fifth of the program's start. A view's column declares the type of the column it reads in
// the view's first select; a computed one declares none.
std::optional<std::vector<tsql::CatalogColumn>> SqliteBackend::declaredColumns(const QString &schema,
                                                                               const QString &table)
{
    // The schema name is written into the SQL below, so it must first be main, temp or one of the
    // attached names. An unknown schema gives no answer, not an error.
    const QString known = schema.toLower();
    if (known != "main" && known != "temp" && !options_.names.attached.contains(schema, Qt::CaseInsensitive))
        return std::nullopt;
    // Positions in the select list below; both have to keep the same order.
    enum { autoNumbered, columnName, columnType, columnKey };
    // The join gives one row per column, in declared order, and finds the table in either case.
    const StatementResult columns = runSqlite(
        QString(
            "SELECT instr(T.sql, 'AUTOINCREMENT') > 0, C.name, C.type, C.pk FROM "
            "\"%1\".sqlite_master T, pragma_table_info(T.name, :schema) C WHERE T.type IN ('table', 'view') "
            "AND T.name = :table COLLATE NOCASE ORDER BY C.cid")
            .arg(known == "temp" ? QString("temp") : schema),
        {{"schema", schema}, {"table", table}});
    const Dataset &list = columns.resultSets.at(0);
    if (list.rowCount() == 0)
        return std::nullopt;
    std::vector<tsql::CatalogColumn> described;
    for (int row = 0; row < list.rowCount(); ++row) {
        tsql::CatalogColumn column;
        column.name = list.value(row, columnName).toString();
        column.type = typeNameFromDeclared(list.value(row, columnType).toString());
        // AUTOINCREMENT is found in the table's text and so is 1 on every row; the key flag picks
        // the column. For "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT", id has 1 and 1, while
        // name has 1 and 0.
        column.identity =
            list.value(row, autoNumbered).toInt() == 1 && list.value(row, columnKey).toInt() == 1;
        described.push_back(std::move(column));
    }
    return described;
}

void SqliteBackend::exec(const QString &sql)
{
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw statementError(db_, nullptr, sql, options_.names.mainDatabase);
}

// Only stores the text. SQLite first sees it in statementAt, so a syntax error shows up when the
// batch runs.
std::shared_ptr<PreparedBatch> SqliteBackend::prepare(const QString &sql,
                                                      const tsql::Translation *translation)
{
    auto batch = std::make_shared<PreparedBatch>();
    batch->text = sql.toUtf8();
    if (translation)
        batch->resultColumns = translation->resultColumns;
    return batch;
}

// Statements of a batch are prepared one at a time as they run, since one may create what the next uses.
const PreparedStatement *SqliteBackend::statementAt(PreparedBatch &batch, size_t index,
                                                    const QString &original)
{
    // Statements prepared by an earlier run are used again; the loop only goes on from where the
    // last preparation stopped.
    while (batch.statements.size() <= index) {
        const char *begin = batch.text.constData();
        const char *next = begin + batch.preparedUpTo;
        const char *end = begin + batch.text.size();
        if (next >= end)
            return nullptr;
        sqlite3_stmt *statement = nullptr;
        const char *tail = nullptr;
        // PERSISTENT tells SQLite that the statement will be kept for long. The tail points past
        // the one statement that was prepared, where the next call begins.
        if (sqlite3_prepare_v3(db_, next, int(end - next), SQLITE_PREPARE_PERSISTENT, &statement, &tail) !=
            SQLITE_OK)
            throw statementError(db_, nullptr, original, options_.names.mainDatabase);
        batch.preparedUpTo = int(tail - begin);
        if (!statement) // only blanks or comments were left
            return nullptr;
        // Stored before the checks below can throw, so that the batch finalizes the handle in that
        // case too.
        batch.statements.push_back(PreparedStatement{statement, {}, {}});
        PreparedStatement &prepared = batch.statements.back();
        for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
            const char *name = sqlite3_bind_parameter_name(statement, i);
            // A bare '?' has no name, and a numbered one such as ?5 has a name that starts with
            // '?'.
            if (!name || name[0] == '?')
                throw Error("Parameters are given by name (:name or @name), not by position.", original);
            prepared.parameterNames.push_back(QString::fromUtf8(name));
        }
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // SQLite knows a declared type only for a result column read straight from a table
            // column; for an expression it returns null.
            const char *declared = sqlite3_column_decltype(statement, i);
            prepared.columns.push_back(declared ? columnFromDeclaredType(QString::fromUtf8(declared))
                                                : std::nullopt);
        }
        // The translation knows the types of the computed columns of its last statement.
        if (QByteArray(tail, int(end - tail)).trimmed().isEmpty() &&
            prepared.columns.size() == batch.resultColumns.size()) {
            // Matched by position. In "SELECT id, id + 1 AS n" the declaration types id and the
            // translation can supply n; where it gives no type, the declared one stays.
            for (size_t i = 0; i < prepared.columns.size() && i < batch.resultColumns.size(); ++i) {
                if (batch.resultColumns[i])
                    prepared.columns[i] = batch.resultColumns[i];
            }
        }
        if (startsWithSchemaChange(QString::fromUtf8(sqlite3_sql(statement))))
            batch.changesSchema = true;
    }
    // Points into the vector, so it holds only until another statement is prepared. Use it before
    // asking for the next index.
    return &batch.statements[index];
}

StatementResult SqliteBackend::runBatch(PreparedBatch &batch, const ParameterLookup &parameters,
                                        const QString &original)
{
    BatchUse use(batch);
    StatementResult result;
    // One budget for all result sets of the batch together.
    RowBudget budget(options_.resultMemoryLimit, original);
    for (size_t index = 0;; ++index) {
        const PreparedStatement *prepared = statementAt(batch, index, original);
        if (!prepared)
            break;
        bindParameters(*prepared, parameters, original);
        // An UPDATE of 3 rows raises the total and adds 3. A SELECT after it leaves the total as
        // it is, so the 3 is not added again.
        const sqlite3_int64 changesBefore = sqlite3_total_changes64(db_);
        // Decided by columns, not by keyword, so a write with RETURNING is read as rows too. A
        // query that finds nothing still adds an empty dataset.
        if (sqlite3_column_count(prepared->statement) > 0) {
            result.resultSets.push_back(
                readRows(db_, *prepared, original, options_.names.mainDatabase, budget));
        } else if (sqlite3_step(prepared->statement) != SQLITE_DONE) {
            throw statementError(db_, prepared->statement, original, options_.names.mainDatabase);
        }
        // changes() keeps the count of the last writing statement, so read it only when this one wrote.
        if (sqlite3_total_changes64(db_) != changesBefore)
            result.rowsAffected += sqlite3_changes64(db_);
    }
    return result;
}

// Statements prepared before a schema change may carry old column types; a failed change may have
// changed the catalog all the same.
StatementResult SqliteBackend::runForgettingSchemaChanges(PreparedBatch &batch,
                                                          const ParameterLookup &parameters,
                                                          const QString &original)
{
    // Callers hold the batch by shared pointer, since emptying the caches drops their share of it
    // while it is still in use here.
    try {
        StatementResult result = runBatch(batch, parameters, original);
        if (batch.changesSchema)
            forgetCaches();
        return result;
    } catch (...) {
        if (batch.changesSchema)
            forgetCaches();
        throw;
    }
}

std::shared_ptr<PreparedBatch>
SqliteBackend::preparedFor(QHash<QString, std::shared_ptr<PreparedBatch>> &cache, const QString &sql,
                           const tsql::Translation *translation)
{
    std::shared_ptr<PreparedBatch> batch = cache.value(sql);
    if (batch && !batch->inUse)
        return batch;
    batch = prepare(sql, translation);
    // When the cached batch is in use, the fresh one stays out of the cache and dies with its
    // caller; the cached one serves again once it is free.
    if (!cache.contains(sql)) {
        // A full cache is emptied as a whole: the text after the 2000th starts it again with one
        // entry. Batches in use live on through their other owners.
        if (cache.size() >= kMaxCachedStatements)
            cache.clear();
        cache.insert(sql, batch);
    }
    return batch;
}

std::shared_ptr<CachedTranslation> SqliteBackend::translation(const QString &tsql)
{
    if (const auto cached = translations_.value(tsql))
        return cached;
    auto entry = std::make_shared<CachedTranslation>();
    try {
        tsql::Parser parser(tsql);
        const std::vector<tsql::Statement> statements = parser.parseStatements();
        if (statements.empty())
            throw Error("The statement is empty.", tsql);
        // All statements are translated before the first one runs, so an error in the last keeps
        // the whole text from starting.
        for (const tsql::Statement &statement : statements)
            entry->parts.push_back({translator_.translate(statement, tsql), nullptr});
    } catch (const Error &error) {
        // An error that names no statement gets the whole text; its number, severity and state are
        // carried over.
        throw Error(error.message(), error.statement().isEmpty() ? tsql : error.statement(), error.number(),
                    error.severity(), error.state());
    }
    for (CachedTranslationPart &part : entry->parts)
        part.batch = preparedFor(prepared_, part.translation.sql, &part.translation);
    if (translations_.size() >= kMaxCachedStatements)
        translations_.clear();
    translations_.insert(tsql, entry);
    return entry;
}

// Batches held by no one else are finalized here. Translations point to batches as well, so
// clearing prepared_ alone would keep old statements alive.
void SqliteBackend::forgetCaches()
{
    translations_.clear();
    prepared_.clear();
    native_.clear();
}

// SQL Server's error 701, used both when a result passes the memory limit and when an allocation
// fails.
Error outOfMemory(const QString &statement)
{
    return Error("There is insufficient system memory in resource pool 'default' to run this query.",
                 statement, 701, 17, 123);
}

StatementResult SqliteBackend::run(const QString &sql, const Params &params)
{
    try {
        return runStatement(sql, params);
    } catch (const std::bad_alloc &) {
        throw outOfMemory(sql);
    }
}

StatementResult SqliteBackend::runStatement(const QString &sql, const Params &params)
{
    checkProgramTransaction();
    // A cached text skips the runner: here and in openRows a text is translated only after the
    // runner gave no result for it, and setProcedureRunner empties the caches.
    if (runner_ && !translations_.contains(sql)) {
        if (auto result = runner_->runStatement(*this, sql, params))
            return std::move(*result);
    }
    try {
        return runTranslated(sql, params);
    } catch (const Error &) {
        // SQLite may have rolled back already, hence the test for a transaction. The runner's own
        // errors do not pass through here, as its call lies outside the try.
        if (runner_ && runner_->abortsTransactionOnError() && inTransaction())
            rollbackAll();
        throw;
    }
}

StatementResult SqliteBackend::runTranslated(const QString &tsql, const Params &params)
{
    // Held here: a schema change below empties the caches that also hold it.
    const std::shared_ptr<CachedTranslation> entry = translation(tsql);
    if (entry->parts.size() == 1)
        return runPart(entry->parts.front(), params, tsql);
    StatementResult result;
    // Parts run in order, and one that fails stops the rest. What earlier parts did stays, unless
    // the transaction is rolled back.
    for (CachedTranslationPart &part : entry->parts) {
        StatementResult partResult = runPart(part, params, tsql);
        result.rowsAffected += partResult.rowsAffected;
        for (Dataset &dataset : partResult.resultSets)
            result.resultSets.push_back(std::move(dataset));
    }
    return result;
}

StatementResult SqliteBackend::runPart(CachedTranslationPart &part, const Params &params, const QString &tsql)
{
    std::shared_ptr<PreparedBatch> batch = part.batch;
    if (batch->inUse)
        batch = prepare(part.translation.sql, &part.translation);
    StatementResult result = runForgettingSchemaChanges(*batch, lookupIn(params), tsql);
    // The value for @@ROWCOUNT: 5 after a SELECT of 5 rows, 3 after an UPDATE of 3. In a text of
    // several parts, the last one decides.
    lastRowCount_ = result.resultSets.empty() ? result.rowsAffected : result.resultSets.back().rowCount();
    return result;
}

// Leaves lastRowCount_ alone, unlike runPart. The source is the text that errors show in place of
// the translated SQL.
StatementResult SqliteBackend::runTranslation(const tsql::Translation &translation, const Params &params,
                                              const QString &source)
{
    const std::shared_ptr<PreparedBatch> batch = preparedFor(prepared_, translation.sql, &translation);
    return runForgettingSchemaChanges(*batch, lookupIn(params), source);
}

// Does not touch lastRowCount_, so the backend's own queries for columns, counts and sequences do
// not disturb @@ROWCOUNT.
StatementResult SqliteBackend::runSqlite(const QString &sql, const Params &params)
{
    return runSqliteWith(sql, lookupIn(params));
}

StatementResult SqliteBackend::runSqliteWith(const QString &sql, const ParameterLookup &parameters,
                                             const QString &source)
{
    // Native text has its own cache, since its batches carry no column types from a translation.
    const std::shared_ptr<PreparedBatch> batch = preparedFor(native_, sql, nullptr);
    return runForgettingSchemaChanges(*batch, parameters, source.isEmpty() ? sql : source);
}

// The second statement is tried only when the first returns columns: a first one that creates
// something has to run before the next can be prepared.
bool SqliteBackend::isOneQuery(PreparedBatch &batch, const QString &original)
{
    const PreparedStatement *first = statementAt(batch, 0, original);
    return first && sqlite3_column_count(first->statement) > 0 && !statementAt(batch, 1, original) &&
           !batch.changesSchema;
}

OpenedRows SqliteBackend::openRows(const QString &sql, const Params &params, int firstRows)
{
    checkProgramTransaction();
    if (runner_ && !translations_.contains(sql)) {
        // The runner's result is complete, so no stream is left open.
        if (auto result = runner_->runStatement(*this, sql, params))
            return firstResultSet(std::move(*result));
    }
    try {
        return openTranslated(sql, params, firstRows);
    } catch (const std::bad_alloc &) {
        throw outOfMemory(sql);
    } catch (const Error &) {
        if (runner_ && runner_->abortsTransactionOnError() && inTransaction())
            rollbackAll();
        throw;
    }
}

OpenedRows SqliteBackend::openTranslated(const QString &sql, const Params &params, int firstRows)
{
    const std::shared_ptr<CachedTranslation> entry = translation(sql);
    if (entry->parts.size() == 1) {
        const CachedTranslationPart &part = entry->parts.front();
        std::shared_ptr<PreparedBatch> batch = part.batch;
        if (batch->inUse)
            batch = prepare(part.translation.sql, &part.translation);
        // Only a single query can stay open. Other texts run to their end and give their first
        // result set.
        if (isOneQuery(*batch, sql)) {
            auto rest =
                std::make_unique<OpenStatementRows>(*this, batch, sql, params, options_.names.mainDatabase);
            OpenedRows opened{rest->start(firstRows), nullptr};
            // If the rows fit into the first read, the stream is dropped here: with firstRows at
            // 50 and 50 rows in all, the caller gets no stream and knows the result is complete.
            if (!rest->ended())
                opened.rest = std::move(rest);
            return opened;
        }
    }
    return firstResultSet(runTranslated(sql, params));
}

StatementResult SqliteBackend::call(const QString &procedureName, Params &params)
{
    if (!runner_)
        throw Error(
            QString("Stored procedure %1: not supported yet by the embedded database.").arg(procedureName),
            procedureName);
    checkProgramTransaction();
    try {
        return runner_->call(*this, procedureName, params);
    } catch (const std::bad_alloc &) {
        throw outOfMemory(procedureName);
    }
}

// A program's transaction that a statement of the database ended takes no more statements until the program
// ends it too, so that what it runs after is never committed apart from what came before.
void SqliteBackend::checkProgramTransaction()
{
    if (program_ == ProgramTransaction::Open && !inTransaction())
        program_ = ProgramTransaction::RolledBackHere; // SQLite rolled it back after a failure
    // The state stays until commit() or rollback() resets it, so every statement checked before
    // then gets this error.
    if (program_ == ProgramTransaction::CommittedHere || program_ == ProgramTransaction::RolledBackHere)
        throw Error(
            QString("The transaction begun by the program was %1 in the database; end it (roll it back) "
                    "before running more statements.")
                .arg(program_ == ProgramTransaction::CommittedHere ? "committed" : "rolled back"));
}

// An identity value once handed out is not handed out again, as in SQL Server: what a rollback takes back of
// the tables' sequences is written again (for the tables the rollback left).
void SqliteBackend::keepingIdentities(const std::function<void()> &rollback)
{
    QStringList schemas{"main", "temp"};
    schemas += options_.names.attached;
    // The sqlite_sequence table exists only once a table with AUTOINCREMENT was created in that
    // database, so its presence is checked before it is read.
    auto sequencesOf = [this](const QString &schema) {
        QHash<QString, qint64> sequences;
        if (runSqlite(
                QString("SELECT 1 FROM \"%1\".sqlite_master WHERE name = 'sqlite_sequence'").arg(schema), {})
                .resultSets.front()
                .isEmpty())
            return sequences;
        const Dataset rows =
            runSqlite(QString("SELECT name, seq FROM \"%1\".sqlite_sequence").arg(schema), {})
                .resultSets.front();
        for (int row = 0; row < rows.rowCount(); ++row)
            sequences.insert(rows.value(row, 0).toString(), rows.value(row, 1).toInt());
        return sequences;
    };
    // Has to be read before the rollback, which takes these values back.
    std::vector<std::pair<QString, QHash<QString, qint64>>> before;
    for (const QString &schema : schemas)
        before.emplace_back(schema, sequencesOf(schema));
    rollback();
    try {
        for (const auto &[schema, sequences] : before) {
            if (sequences.isEmpty())
                continue;
            const QHash<QString, qint64> after = sequencesOf(schema);
            // With 12 before and 9 after the rollback, 12 is written again and the next insert
            // gets 13. A sequence that is still as high is left alone.
            for (auto it = sequences.begin(); it != sequences.end(); ++it) {
                const auto kept = after.constFind(it.key());
                if (kept != after.constEnd() && *kept >= it.value())
                    continue;
                const Params values{{"name", it.key()}, {"seq", it.value()}};
                // The UPDATE changes nothing if the rollback removed the row; the INSERT then adds
                // it, provided the table itself still exists. At most one of the two has an
                // effect.
                runSqlite(
                    QString("UPDATE \"%1\".sqlite_sequence SET seq = :seq WHERE name = :name").arg(schema),
                    values);
                runSqlite(
                    QString("INSERT INTO \"%1\".sqlite_sequence (name, seq) SELECT :name, :seq WHERE "
                            "EXISTS (SELECT 1 FROM \"%1\".sqlite_master WHERE type = 'table' AND name = "
                            ":name) AND NOT EXISTS (SELECT 1 FROM \"%1\".sqlite_sequence WHERE name = :name)")
                        .arg(schema),
                    values);
            }
        }
    } catch (const Error &) {
        // The rollback stands; a database that takes no more writes (a full disk) keeps its sequences.
    }
}

void SqliteBackend::begin()
{
    if (inTransaction())
        throw Error("A transaction is already active on this connection.");
    // IMMEDIATE takes the write lock now, so a wait for another writer happens here and not at the
    // first write. The state changes only once this has succeeded.
    exec("BEGIN IMMEDIATE");
    program_ = ProgramTransaction::Open;
}

void SqliteBackend::commit()
{
    // Reset before the checks, so that the error below also ends the program's transaction and
    // later statements are accepted again.
    const ProgramTransaction program = std::exchange(program_, ProgramTransaction::None);
    if (program == ProgramTransaction::CommittedHere)
        throw Error("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION: a COMMIT in the "
                    "database already committed the transaction.",
                    {}, 3902);
    // The second case is a rollback by SQLite that no statement has come across since.
    if (program == ProgramTransaction::RolledBackHere ||
        (program == ProgramTransaction::Open && !inTransaction()))
        throw Error(
            "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION: the transaction was "
            "rolled back in the database and nothing of it was kept.",
            {}, 3902);
    if (!inTransaction())
        throw Error("There is no active transaction to commit.");
    exec("COMMIT");
}

void SqliteBackend::rollback()
{
    const ProgramTransaction program = std::exchange(program_, ProgramTransaction::None);
    // Unlike commit(), this is no error: nothing is left to undo, and the program has now ended
    // its transaction.
    if (program != ProgramTransaction::None && program != ProgramTransaction::Open)
        return; // the database ended it already
    if (!inTransaction()) {
        if (program == ProgramTransaction::Open)
            return; // SQLite rolled it back after a failure
        throw Error("There is no active transaction to roll back.");
    }
    keepingIdentities([this] { exec("ROLLBACK"); });
}

// Leaves program_ unchanged, so a transaction begun here is not taken for the program's. Inside an
// open one it does nothing.
void SqliteBackend::beginNested()
{
    if (!inTransaction())
        exec("BEGIN IMMEDIATE");
}

void SqliteBackend::commitAll()
{
    if (inTransaction())
        exec("COMMIT");
    // The program still counts on its transaction; this state makes checkProgramTransaction refuse
    // statements until the program ends it.
    if (program_ == ProgramTransaction::Open)
        program_ = ProgramTransaction::CommittedHere;
}

void SqliteBackend::rollbackAll()
{
    if (inTransaction())
        keepingIdentities([this] { exec("ROLLBACK"); });
    if (program_ == ProgramTransaction::Open)
        program_ = ProgramTransaction::RolledBackHere;
}

// The name goes into the SQL as it is, so it must already be a valid identifier. The transaction
// stays open afterwards, and program_ does not change.
void SqliteBackend::rollbackToSavepoint(const QString &name)
{
    keepingIdentities([&] { exec("ROLLBACK TO " + name); });
}

bool SqliteBackend::inTransaction() const
{
    // SQLite turns autocommit off from BEGIN to COMMIT or ROLLBACK. Asking it, and not a flag of
    // our own, also shows a rollback that SQLite made by itself.
    return sqlite3_get_autocommit(db_) == 0;
}

void SqliteBackend::setProcedureRunner(std::unique_ptr<ProcedureRunner> runner, RunnerMaker maker)
{
    runner_ = std::move(runner);
    runnerMaker_ = maker;
    // Texts translated before would skip the new runner, so they are forgotten and offered to it
    // again.
    forgetCaches();
}

// The returned function opens its own connection and holds copies, so it does not depend on this
// backend. It sees committed data only. For a database in memory it is empty, which the caller has
// to test.
std::function<Dataset()> SqliteBackend::queryElsewhere(const QString &sql, const Params &params) const
{
    if (isInMemory())
        return {};
    return [options = options_, maker = runnerMaker_, sql, params] {
        SqliteBackend own(options);
        // The second backend needs a runner of its own, made for it, to handle the same texts as
        // this one.
        if (maker)
            own.setProcedureRunner(maker(own), maker);
        StatementResult result = own.run(sql, params);
        return result.resultSets.empty() ? Dataset() : std::move(result.resultSets.front());
    };
}

void open(Connection &connection, const Options &options)
{
    // The backend is built before the connection is touched, so an error while opening leaves the
    // connection as it was.
    connection.open(std::make_unique<SqliteBackend>(options));
}

// One clock for the process, made at first use and shared by all backends; a change to it reaches
// every one of them.
tsql::Clock &engineClock()
{
    static tsql::Clock clock;
    return clock;
}

} // namespace db::sqlite
