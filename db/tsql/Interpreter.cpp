/*
 * Runs T-SQL batches, stored procedures and user functions on an SQLite connection: control flow,
 * variables, error rules and transaction counting happen here, while single statements are
 * translated to SQLite's SQL and handed to the engine. A batch becomes a tree of nodes that
 * execute() walks with a Frame holding the variables of the running routine; dispatch() picks the
 * action and run() translates, binds and executes a statement. State is shared by the frames of a
 * connection, so nested calls see the same transaction count, TRY count and caught errors. Errors
 * become an Abort in failed(), which travels to a CATCH block, to invoke() or to fromProgram().
 * fromProgram() resets the counters before a batch or call and settles open transactions after it.
 * SQLite itself calls back through functionEntry() when a statement uses a user function, so
 * execution can re-enter while a statement is running.
 */
#include "db/tsql/Interpreter.h"

#include "db/tsql/Parser.h"
#include "db/tsql/RuntimeSupport.h"

#include <sqlite3.h>

#include <limits>

namespace db::tsql {

namespace {

// What a finished node tells the node around it. A block stops at the first child that does not
// give Normal and hands the value up; WHILE consumes Break and Continue, and Return travels on to
// the body of the routine or batch.
enum class Flow { Normal, Break, Continue, Return };

// A batch takes a level itself, so beneath it 31 nested calls fit and the 32nd raises error 217;
// see Nesting.
constexpr int kMaxNesting = 32;
// At this size parsed() empties the whole cache before it adds the next batch; there is no
// eviction of single entries.
constexpr int kMaxCachedBatches = 500;
constexpr int kMaxMessageLength = 2047; // RAISERROR's message, as SQL Server cuts it

// How far an error reaches when no TRY block catches it and XACT_ABORT is off.
enum class Reach {
    Statement, // the statement ends; the next one runs
    Scope,     // the procedure or batch ends; its caller goes on (names resolved at run time)
    Batch      // the whole batch ends, every procedure in it
};

// Consulted by failed() when XACT_ABORT does not settle the matter. Unlisted numbers go by
// severity: 8134 (divide by zero, severity 16) ends its statement, while a RAISERROR of severity
// 20, whose number is 50000, ends the batch. An error raised without a number has number 0 and so
// ends the batch too.
Reach reachOf(const db::Error &error)
{
    switch (error.number()) {
    case 207:  // invalid column
    case 208:  // invalid object
    case 4121: // unknown function
        return Reach::Scope;
    case 0:    // the engine's own refusals: unsupported constructs and the like
    case 217:  // nesting level exceeded
    case 241:  // conversion of a date
    case 245:  // conversion of a text to a number
    case 8114: // conversion to a numeric type
    case 8169: // conversion to uniqueidentifier
        return Reach::Batch;
    default:
        return error.severity() >= 20 ? Reach::Batch : Reach::Statement;
    }
}

// The statement text stays empty here; failed() adds the line and the procedure when it turns the
// error into a ScriptError.
db::Error numbered(const QString &message, int number, int severity = 16, int state = 1)
{
    return db::Error(message, {}, number, severity, state);
}

// Error 3930: what a transaction that XACT_ABORT doomed refuses.
db::Error uncommittable()
{
    return numbered(
        QStringLiteral("The current transaction cannot be committed and cannot support operations that "
                       "write to the log file. Roll back the transaction."),
        3930);
}

// Doubling the inner quotes keeps the name one SQLite identifier: a"b becomes "a""b".
QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Key of the modules map. Case is folded because T-SQL names are looked up without regard to it:
// database Sales and object GetOrder give "sales.getorder", and an object of the main database,
// whose name is passed empty, gives just "getorder".
QString keyOf(const QString &database, const QString &object)
{
    return (database.isEmpty() ? QString() : database.toLower() + u'.') + object.toLower();
}

QString lower(const QString &name)
{
    return name.toLower();
}

// The money types have a fixed scale of 4. For the others a negative scale means none was written,
// which counts as 0: decimal(10,2) gives 2, plain decimal gives 0.
int scaleOf(const TypeName &type)
{
    if (type.name == u"money" || type.name == u"smallmoney")
        return 4;
    return type.scale >= 0 ? type.scale : 0;
}

// Brings the value to the given scale from whatever SQLite handed back. Exact, integer and real
// values are tried before text, and text that does not parse as a number is returned unchanged
// instead of raising an error.
Value decimalValue(const Value &stored, int scale)
{
    if (const auto *exact = stored.get<Decimal>())
        return exact->rescaled(scale);
    if (const auto *integer = stored.get<qint64>())
        return Decimal::fromInt(*integer, scale);
    if (const auto *real = stored.get<double>())
        return Decimal::fromDouble(*real, scale);
    if (const auto parsed = Decimal::parse(stored.toString().trimmed()))
        return parsed->rescaled(scale);
    return stored;
}

// A text that does not read as a date keeps its stored form, so the caller still sees the value
// and not an invalid date.
Value dateValue(const Value &stored)
{
    if (stored.get<QDateTime>())
        return stored;
    const QDateTime parsed = stored.toDateTime();
    return parsed.isValid() ? Value(parsed) : stored;
}

// A value as SQLite gave it, as the C++ value of its column type.
Value asColumnType(const Value &stored, const Column &column)
{
    // NULL has to leave before the conversions below, which would make a number or a text out of
    // it.
    if (stored.isNull())
        return stored;
    switch (column.type) {
    case Type::Integer:
        return stored.get<qint64>() ? stored : Value(stored.toInt());
    case Type::Boolean:
        // get<bool>() yields a pointer, so this asks whether a bool is held and not whether it is
        // true; a stored false passes through unchanged.
        return stored.get<bool>() ? stored : Value(stored.toInt() != 0);
    case Type::Decimal:
        return decimalValue(stored, column.scale);
    case Type::Float:
        return stored.get<double>() ? stored : Value(stored.toDouble());
    case Type::Date:
    case Type::DateTime:
        return dateValue(stored);
    case Type::Text:
        return stored.get<QString>() ? stored : Value(stored.toString());
    default:
        return stored;
    }
}

// The column type that values of a T-SQL type take in C++. An empty result means the type has no
// conversion here, and both asDeclaredType() and converted() then leave the value as it is.
std::optional<Column> columnOf(const TypeName &type)
{
    const QString &t = type.name;
    if (t == u"int" || t == u"bigint" || t == u"smallint" || t == u"tinyint")
        return Column{{}, Type::Integer, 0};
    if (t == u"bit")
        return Column{{}, Type::Boolean, 0};
    if (type.isExactNumeric() || t == u"dec")
        return Column{{}, Type::Decimal, scaleOf(type)};
    if (t == u"float" || t == u"real")
        return Column{{}, Type::Float, 0};
    if (type.isDate())
        return Column{{}, Type::DateTime, 0};
    if (type.isText())
        return Column{{}, Type::Text, 0};
    return std::nullopt;
}

// Changes the C++ type of a value and, for decimals, the scale. It applies no length or range
// limit of the declared type; converted() runs tsql_cast first for values that come from
// elsewhere.
Value asDeclaredType(const Value &stored, const TypeName &type)
{
    const std::optional<Column> column = columnOf(type);
    return column ? asColumnType(stored, *column) : stored;
}

// True when the value needs no conversion to the type (the common case of a call's arguments).
bool alreadyOf(const Value &value, const TypeName &type)
{
    const QString &t = type.name;
    // char and nchar are left out because a shorter text must be padded to their length. A length
    // below 1 counts as 1, so a two-character text does not pass for a type written without a
    // length.
    if (const auto *text = value.get<QString>())
        return type.isText() && t != u"char" && t != u"nchar" &&
               (type.max || text->size() <= std::max(type.length, 1));
    // An int is accepted within its 32-bit range; 3000000000 fits bigint but goes through the
    // conversion for int. smallint and tinyint go through it for any value.
    if (const auto *integer = value.get<qint64>())
        return t == u"bigint" || (t == u"int" && *integer >= std::numeric_limits<qint32>::min() &&
                                  *integer <= std::numeric_limits<qint32>::max());
    // The scale must match exactly: 1.50 passes for decimal(18,2) but not for decimal(18,4). A
    // declared precision from 0 to 17 also sends the value to the conversion, since it may have
    // more digits than the type allows.
    if (const auto *exact = value.get<Decimal>())
        return (type.isExactNumeric() || t == u"dec") && exact->scale() == scaleOf(type) &&
               (t == u"money" || t == u"smallmoney" || type.precision < 0 || type.precision >= 18);
    if (value.get<bool>())
        return t == u"bit";
    return false;
}

// Decimals are bound as their exact text, which the translator reads at the variable's declared type.
Value bindable(const Value &value)
{
    if (const auto *exact = value.get<Decimal>())
        return exact->toString();
    return value;
}

// Gives a result set the column types the translator worked out, converting the cells to match.
// Entries without a type keep what SQLite reported.
Dataset withTypes(const Dataset &dataset, const std::vector<std::optional<Column>> &types)
{
    // The types are matched by position, so with another number of columns they cannot be assigned
    // and the result stays as it came.
    if (int(types.size()) != dataset.columnCount())
        return dataset;
    bool differs = false;
    std::vector<Column> columns = dataset.columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (types[i] && (types[i]->type != columns[i].type || types[i]->scale != columns[i].scale)) {
            columns[i].type = types[i]->type;
            columns[i].scale = types[i]->scale;
            differs = true;
        }
    }
    // Without a difference the rows need no rebuilding, which spares a pass over the whole result.
    if (!differs)
        return dataset;
    Dataset typed(columns);
    for (int row = 0; row < dataset.rowCount(); ++row) {
        std::vector<Value> values = dataset.row(row);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = asColumnType(values[i], columns[i]);
        typed.addRow(std::move(values));
    }
    return typed;
}

// A width or precision as written, capped where it cannot matter any more (the message's own limit).
int boundedNumber(const QString &format, qsizetype &j)
{
    int n = 0;
    // Capping at every digit also prevents overflow: for 99999 n goes 9, 99, 999, then 9999 is cut
    // to 2048, and the last digit gives 20489, cut to 2048 again. j ends on the first character
    // that is not a digit.
    while (j < format.size() && format[j].isDigit())
        n = std::min(n * 10 + format[j++].digitValue(), kMaxMessageLength + 1);
    return n;
}

// SQL Server shows the first 2,044 characters of a longer message and an ellipsis.
QString cutToMessageLength(QString text)
{
    // A text of 3000 characters becomes 2044 characters plus three dots, 2047 in all; one of
    // exactly 2047 stays whole.
    if (text.size() > kMaxMessageLength) {
        text.truncate(kMaxMessageLength - 3);
        text += QStringLiteral("...");
    }
    return text;
}

// RAISERROR's printf-like message: %d %i %u %s %x %X %o with flags, width and precision, and %%.
QString formatMessage(const QString &format, const std::vector<Value> &arguments)
{
    QString out;
    size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A percent sign at the very end starts no specification and is copied as it stands.
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool left = false;
        QChar pad = u' ';
        // The flags may come in any order, and a 0 counts as a flag only before the width begins:
        // in "%10d" the 1 ends this loop, so the 0 belongs to the width.
        while (j < format.size() && QStringView(u"-+ 0#").contains(format[j])) {
            if (format[j] == u'-')
                left = true;
            if (format[j] == u'0')
                pad = u'0';
            ++j;
        }
        const int width = boundedNumber(format, j);
        // -1 stands for no precision. A dot without digits gives 0, which for %s leaves an empty
        // text.
        int precision = -1;
        if (j < format.size() && format[j] == u'.') {
            ++j;
            precision = boundedNumber(format, j);
        }
        // The size prefixes h and l are passed over, since the integers here are 64 bits wide
        // whatever the prefix says.
        while (j < format.size() && (format[j] == u'h' || format[j] == u'l'))
            ++j;
        // The format ended before a type letter, as in "%5": the unfinished part is copied
        // literally from its percent sign, without taking an argument.
        if (j >= format.size()) {
            out += format.mid(i);
            break;
        }
        const QChar type = format[j];
        // When the arguments run out, a null Value stands in and prints as "(null)", so a message
        // with too few arguments still comes out.
        const Value argument = next < arguments.size() ? arguments[next++] : Value();
        QString text;
        if (argument.isNull())
            text = QStringLiteral("(null)");
        else if (type == u's')
            text = precision >= 0 ? argument.toString().left(precision) : argument.toString();
        else if (type == u'd' || type == u'i' || type == u'u')
            text = QString::number(argument.toInt());
        else if (type == u'x' || type == u'X')
            text = QString::number(argument.toInt(), 16);
        else if (type == u'o')
            text = QString::number(argument.toInt(), 8);
        else
            text = argument.toString();
        if (type == u'X')
            text = text.toUpper();
        // Padding on the right uses spaces even when a 0 flag was given, because trailing zeros
        // would change the number: "%-05d" with 42 gives "42" and three spaces.
        if (text.size() < width)
            text = left ? text.leftJustified(width, u' ') : text.rightJustified(width, pad);
        out += text;
        // j is at the type letter; the loop's own increment then moves past it.
        i = j;
        // What follows would be cut off anyway, so a long format need not be worked through to its
        // end.
        if (out.size() > kMaxMessageLength)
            break;
    }
    return cutToMessageLength(out);
}

// Reads an argument of a user function by the storage class SQLite reports. The declared T-SQL
// type is not known at this point; callFunction() applies it with converted().
Value valueOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    }
}

// The way back for a function's return value. The types without a case of their own, dates among
// them, go back as text.
void setResult(sqlite3_context *context, const Value &value)
{
    switch (value.type()) {
    case Type::Null:
        return sqlite3_result_null(context);
    case Type::Boolean:
        return sqlite3_result_int(context, value.toBool() ? 1 : 0);
    case Type::Integer:
        return sqlite3_result_int64(context, value.toInt());
    case Type::Float:
        return sqlite3_result_double(context, value.toDouble());
    case Type::Decimal:
        return detail::resultDecimal(context, *value.get<Decimal>());
    case Type::Binary: {
        // The bytes are a local copy that ends with this block, so SQLITE_TRANSIENT makes SQLite
        // take its own copy before the return.
        const QByteArray bytes = value.toBytes();
        return sqlite3_result_blob64(context, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
    }
    default:
        return detail::resultText(context, value.toString());
    }
}

// Declared ahead because State registers it with SQLite, while its body needs State to be
// complete.
void functionEntry(sqlite3_context *context, int argc, sqlite3_value **argv);

} // namespace

// A stored procedure or function known to the connection. SQLite keeps a raw pointer to the Module
// of a registered function, so the object has to stay alive, at the same address, until
// unregisterFunction() has run.
struct Module
{
    RoutineKind kind = RoutineKind::Procedure;
    QString database;
    QString name;
    QString source;
    std::shared_ptr<Routine> routine; // parsed at the first use
    // Lets the SQLite callback find its way back to the interpreter, since the Module is the only
    // user data it receives.
    Interpreter::State *state = nullptr;
    // SQLite tells functions apart by name and argument count, so the same arity is needed to
    // remove the function again.
    int arity = 0;
    bool registered = false;
};

// A variable without a declared type takes assigned values unconverted; see converted() and the
// Set case of dispatch().
struct Variable
{
    std::optional<TypeName> type;
    Value value;
};

// The data of one running batch, procedure or function. It lives on the C++ stack of the method
// that runs the routine, and that method drops the tables listed here before the frame goes.
struct Frame
{
    const Routine *routine = nullptr;
    QHash<QString, Variable> variables;
    const Params *callerParams = nullptr; // a batch sees its caller's parameters
    // Null while a function runs: statement() and exec() then discard the result sets, as a
    // function has no one to send them to.
    StatementResult *results = nullptr;
    // A procedure reads this as its integer status, a function as its result. It stays null when
    // no RETURN with a value has run.
    Value returnValue;
    int line = 1;                         // of the statement running
    std::vector<QString> temporaryTables; // made by a procedure: dropped when it ends
    std::vector<QString> tableVariables;  // the tables of its table variables, dropped when it ends

    bool inFunction() const { return routine->kind == RoutineKind::Function; }
    // As ERROR_PROCEDURE() gives it since SQL Server 2017: with its schema.
    QString procedure() const
    {
        return routine->kind == RoutineKind::Script ? QString()
                                                    : QStringLiteral("dbo.") + routine->name.object;
    }
};

// An error on its way to a CATCH block or out of the batch: where it happened, it was already decided what
// it ends.
struct Abort
{
    ScriptError error;
    // Matters on the way up: tryCatch() lets a Scope abort of its own depth pass, and invoke()
    // turns one into an ordinary error of the EXEC.
    Reach reach;
    int depth; // of the frame where it happened
};

// Everything that outlives a single frame. fromProgram() resets the transaction and error fields
// at the start of a batch or call, while modules, batches and xactAbort carry over.
struct Interpreter::State
{
    explicit State(Engine &e) : engine(e) {}

    Engine &engine;
    QString active; // the database of the script being loaded; empty: the main one
    QHash<QString, std::shared_ptr<Module>> modules;
    QHash<QString, std::shared_ptr<ParsedBatch>> batches;
    int depth = 0;

    // The connection's transaction as T-SQL counts it: the program's own is the first level.
    int trancount = 0;
    bool doomed = false;     // XACT_ABORT ended it inside TRY: only a ROLLBACK may follow
    bool xactAbort = false;  // SET XACT_ABORT, for the session; a procedure's setting ends with it
    QString transactionName; // of the outermost BEGIN TRAN
    // In order of creation, and a name may occur more than once. The list has to match SQLite's
    // own stack, so it changes together with the SAVEPOINT and ROLLBACK TO statements.
    std::vector<QString> savepoints;
    // Counts across frames because a TRY in a caller also catches what fails in a procedure it
    // calls.
    int tries = 0;                      // TRY blocks running, in every frame
    std::vector<ScriptError> caught;    // the errors of the CATCH blocks running, innermost last
    int lastError = 0;                  // @@ERROR
    std::optional<ScriptError> pending; // the first error that ended only its statement
    qint64 rowcount = 0;                // @@ROWCOUNT: an EXEC keeps what its procedure's last statement left
    // One slot for every lookup, so a pointer to it holds only until the next system variable or
    // decimal is looked up.
    Value special;                      // the value of a system variable while it is bound

    const DatabaseNames &names() { return engine.translator().names(); }
    StatementResult sqlite(const QString &sql, const Params &params = {})
    {
        return engine.runSqlite(sql, params);
    }

    // ---- modules ----

    QString databaseOf(const ObjectName &name, const QString &active) const
    {
        QString database = name.database.isEmpty() ? active : name.database;
        if (database.compare(engine.translator().names().mainDatabase, Qt::CaseInsensitive) == 0)
            database.clear();
        return database;
    }

    // Returns null for an unknown name and for a schema other than dbo. The pointer is borrowed
    // from the modules map and becomes invalid when the entry is removed or replaced.
    Module *findModule(const ObjectName &name, const QString &activeDatabase)
    {
        if (!name.schema.isEmpty() && name.schema.compare(u"dbo", Qt::CaseInsensitive) != 0)
            return nullptr;
        return modules.value(keyOf(databaseOf(name, activeDatabase), name.object)).get();
    }

    Module &procedure(const ObjectName &name, const QString &activeDatabase, const QString &written)
    {
        Module *module = findModule(name, activeDatabase);
        // A function of that name counts as not found, because EXEC runs procedures only. The
        // message repeats the name as the caller wrote it.
        if (!module || module->kind != RoutineKind::Procedure)
            throw numbered(QStringLiteral("Could not find stored procedure '%1'.").arg(written), 2812, 16,
                           62);
        return *module;
    }

    // Parses the stored source at the first use and keeps the tree in the module. Callers hold the
    // shared pointer while they run the body, which keeps the tree alive independently of the map.
    std::shared_ptr<Routine> routineOf(Module &module)
    {
        if (!module.routine) {
            ParsedBatch parsed = parseBatch(module.source, module.database, names());
            if (parsed.kind != ParsedBatch::Kind::Define)
                throw db::Error(QStringLiteral("The module '%1' is damaged.").arg(module.name));
            module.routine = parsed.routine;
        }
        return module.routine;
    }

    // Creates the table at the first definition, so a database without modules has none. Names are
    // stored in lower case, which makes the primary key match them the way keyOf() does.
    void keep(const QString &kind, const QString &database, const QString &name, const QString &source)
    {
        sqlite(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS main.tsql_modules (database TEXT NOT NULL, name TEXT "
            "NOT NULL, kind TEXT NOT NULL, source TEXT NOT NULL, PRIMARY KEY (database, name))"));
        // Replacing a row deletes the old one and inserts a new one, so a redefined module moves
        // to the end of the rowid order that loadModules() reads.
        sqlite(
            QStringLiteral("INSERT OR REPLACE INTO main.tsql_modules (database, name, kind, source) VALUES "
                           "(:database, :name, :kind, :source)"),
            {{"database", database.toLower()}, {"name", name.toLower()}, {"kind", kind}, {"source", source}});
    }

    bool hasModulesTable()
    {
        const StatementResult exists = sqlite(QStringLiteral(
            "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = 'tsql_modules'"));
        return !exists.resultSets.empty() && !exists.resultSets.front().isEmpty();
    }

    void forgetView(const QString &database, const QString &name)
    {
        // A database in which nothing was ever kept lacks the table, and DELETE would fail on it.
        // The test for kind V keeps a procedure of the same name from being removed along with a
        // view.
        if (hasModulesTable())
            sqlite(QStringLiteral(
                       "DELETE FROM main.tsql_modules WHERE kind = 'V' AND database = :database AND name "
                       "= :name"),
                   {{"database", database.toLower()}, {"name", name.toLower()}});
    }

    void forget(const Module &module)
    {
        sqlite(QStringLiteral("DELETE FROM main.tsql_modules WHERE database = :database AND name = :name"),
               {{"database", module.database.toLower()}, {"name", module.name.toLower()}});
    }

    // From here on SQLite holds the address of the module. Registering again with the same name
    // and arity replaces the earlier entry.
    void registerFunction(Module &module)
    {
        const QByteArray name = module.name.toUtf8();
        const int status =
            sqlite3_create_function_v2(engine.handle(), name.constData(), module.arity, SQLITE_UTF8, &module,
                                       &functionEntry, nullptr, nullptr, nullptr);
        if (status != SQLITE_OK)
            throw db::Error(QStringLiteral("Cannot register the function %1: %2")
                                .arg(module.name, QString::fromUtf8(sqlite3_errmsg(engine.handle()))));
        module.registered = true;
    }

    void unregisterFunction(Module &module)
    {
        // Makes the call harmless for procedures, which are not registered at all; drop() relies
        // on this and calls it for both kinds.
        if (!module.registered)
            return;
        // Passing null for the callbacks is how SQLite removes a function.
        sqlite3_create_function_v2(engine.handle(), module.name.toUtf8().constData(), module.arity,
                                   SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        module.registered = false;
    }

    // Restores views, functions and procedures from their stored T-SQL when the interpreter is
    // created. Rows come in the order they were last written, so a view that reads an earlier one
    // finds it already made.
    void loadModules()
    {
        if (!hasModulesTable())
            return;
        const Dataset rows =
            sqlite(
                QStringLiteral("SELECT database, name, kind, source FROM main.tsql_modules ORDER BY rowid"))
                .resultSets.front();
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QString kind = rows.value(row, "kind").toString();
            const QString database = rows.value(row, "database").toString();
            const QString source = rows.value(row, "source").toString();
            if (kind == u"V") {
                // A view whose tables are gone fails when it is read (invalid object name), not the whole
                // open.
                try {
                    ParsedBatch parsed = parseBatch(source, database, names());
                    createViewHere(*parsed.routine->body->children.front(), database);
                } catch (const db::Error &) {
                }
                continue;
            }
            auto module = std::make_shared<Module>();
            module->kind = kind == u"F" ? RoutineKind::Function : RoutineKind::Procedure;
            module->database = database;
            module->source = source;
            module->state = this;
            module->name = rows.value(row, "name").toString();
            // SQLite needs a function's argument count when it is registered, so its source is
            // parsed at once. A procedure waits for its first call and until then goes by the
            // lower-case name from the table.
            if (module->kind == RoutineKind::Function) {
                const std::shared_ptr<Routine> routine = routineOf(*module);
                module->name = routine->name.object;
                module->arity = int(routine->parameters.size());
                registerFunction(*module);
            }
            modules.insert(keyOf(database, module->name), module);
        }
    }

    // Translating the statements once at definition names unsupported constructs at load time.
    void precheck(Node &node, const Routine &routine)
    {
        // Schema changes are left to run time, like the errors about missing names ignored below.
        const bool schemaChange = std::holds_alternative<CreateTable>(node.statement) ||
                                  std::holds_alternative<AlterTableAdd>(node.statement) ||
                                  std::holds_alternative<DropStatement>(node.statement);
        if (node.hasStatement && !schemaChange) {
            try {
                translation(node, routine);
            } catch (const db::Error &error) {
                // The decision rests on the wording: a refusal must contain "does not support" to
                // stop the definition. Other errors, such as a table that does not exist yet, wait
                // until the statement runs.
                if (error.message().contains(QStringLiteral("does not support")))
                    throw ScriptError(error.message(), node.source, node.line);
                // Nothing is left cached for this node, so its first execution translates it anew
                // against the catalog of that moment.
                node.translated.reset();
            }
        }
        for (NodePtr &child : node.children)
            precheck(*child, routine);
    }

    // Creates or replaces a module. The checks and the prechecks come before anything is written,
    // so a refused definition leaves the existing module in force.
    void define(ParsedBatch &batch, const QString &source)
    {
        Routine &routine = *batch.routine;
        const bool function = routine.kind == RoutineKind::Function;
        const QString what = function ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE");
        if (!routine.name.database.isEmpty())
            throw db::Error(
                QStringLiteral(
                    "'CREATE/ALTER %1' does not allow specifying the database name as a prefix to the "
                    "object name.")
                    .arg(what));
        const QString key = keyOf(routine.database, routine.name.object);
        const std::shared_ptr<Module> existing = modules.value(key);
        // Replacing needs both permission and the same kind: a function cannot take the place of a
        // procedure even when replacement is allowed.
        if (existing && (!batch.replace || existing->kind != routine.kind))
            throw db::Error(QStringLiteral("There is already an object named '%1' in the database.")
                                .arg(routine.name.object));
        if (!existing && batch.mustExist)
            throw db::Error(
                QStringLiteral("Cannot alter '%1' because it does not exist.").arg(routine.name.object));
        precheck(*routine.body, routine);
        for (RoutineParameter &parameter : routine.parameters) {
            if (parameter.defaultValue)
                precheck(*parameter.defaultValue, routine);
        }

        auto module = std::make_shared<Module>();
        module->kind = routine.kind;
        module->database = routine.database;
        module->name = routine.name.object;
        module->source = source;
        module->routine = batch.routine;
        module->state = this;
        module->arity = int(routine.parameters.size());
        // Storing comes before SQLite's function list and the map are touched; if the write fails,
        // the old module is still registered and callable.
        keep(function ? QStringLiteral("F") : QStringLiteral("P"), module->database, module->name, source);
        // The old function goes before the new one is registered. In the reverse order, with equal
        // arity, this would remove the new one; left out, an old version with another arity would
        // stay callable. It also ends SQLite's pointer to the Module that the insert below may
        // free.
        if (existing && existing->kind == RoutineKind::Function)
            unregisterFunction(*existing);
        if (function)
            registerFunction(*module);
        modules.insert(key, module);
    }

    void drop(const ParsedBatch &batch)
    {
        // A name that is missing, or that belongs to the other kind, is skipped unless the
        // statement demands that it exist.
        for (const ObjectName &name : batch.dropped) {
            Module *module = findModule(name, active);
            if (!module || module->kind != batch.dropKind) {
                if (batch.mustExist)
                    throw db::Error(
                        QStringLiteral("Cannot drop the %1 '%2', because it does not exist or you do "
                                       "not have permission.")
                            .arg(batch.dropKind == RoutineKind::Function ? "function" : "procedure",
                                 name.object));
                continue;
            }
            forget(*module);
            unregisterFunction(*module);
            // Last, because removing the entry may free the module, whose names the steps above
            // use and whose address SQLite held until it was unregistered.
            modules.remove(keyOf(module->database, module->name));
        }
    }

    // SQLite lets no view of a database file read another one: such a view lives in the connection's temp
    // schema, made again from its T-SQL text on each connection.
    void createViewHere(Node &node, const QString &database)
    {
        if (!database.isEmpty())
            throw db::Error(QStringLiteral("The embedded database does not support a view of %1 that reads "
                                           "another database")
                                .arg(database),
                            node.source);
        const Translation t = engine.translator().translate(node.statement, node.source);
        static const QString prefix = QStringLiteral("CREATE VIEW ");
        if (!t.sql.startsWith(prefix))
            throw db::Error(QStringLiteral("Unexpected view translation."), node.source);
        // The prefix is replaced so that the view lands in the temp schema: CREATE VIEW v AS
        // SELECT 1 becomes CREATE TEMP VIEW v AS SELECT 1. The translation must therefore begin
        // with exactly that prefix.
        sqlite(QStringLiteral("CREATE TEMP VIEW ") + t.sql.mid(prefix.size()));
    }

    // ---- running statements ----

    const Translation &translation(Node &node, const Routine &routine)
    {
        const quint64 version = engine.catalog().version();
        if (!node.translated || node.translated->catalogVersion != version) {
            Translation t =
                engine.translator().translate(node.statement, node.source, &routine.variableTypes);
            // The version is read again after translating, so the entry stays usable even if
            // translating has itself moved the version on.
            node.translated = Translated{std::move(t), engine.catalog().version()};
        }
        return node.translated->translation;
    }

    // The value of a variable, a caller's parameter or a system variable, by the name the statement uses.
    const Value *parameter(const Frame &frame, const QString &name)
    {
        if (name.startsWith(u"@tsql_", Qt::CaseInsensitive))
            return systemValue(name);
        const auto found = frame.variables.constFind(lower(name));
        if (found != frame.variables.constEnd()) {
            if (!found->value.get<Decimal>())
                return &found->value;
            special = bindable(found->value);
            return &special;
        }
        if (frame.callerParams) {
            if (const Param *param = frame.callerParams->find(name))
                return &param->value;
        }
        return nullptr;
    }

    const Value *systemValue(const QString &name)
    {
        // Cuts off "@tsql_", which has six characters: "@tsql_rowcount" leaves "rowcount".
        const QStringView what = QStringView(name).mid(6);
        // The innermost CATCH block running decides what the error functions show. Outside any
        // CATCH block they give NULL, whereas @@ERROR gives a number there too.
        const ScriptError *error = caught.empty() ? nullptr : &caught.back();
        auto number = [&](int n) { return error ? Value(qint64(n)) : Value(); };
        if (what == u"trancount")
            special = qint64(trancount);
        else if (what == u"rowcount")
            special = rowcount;
        else if (what == u"error")
            special = qint64(lastError);
        else if (what == u"error_message")
            special = error ? Value(error->message()) : Value();
        else if (what == u"error_number")
            special = number(error ? error->number() : 0);
        else if (what == u"error_severity")
            special = number(error ? error->severity() : 0);
        else if (what == u"error_state")
            special = number(error ? error->state() : 0);
        else if (what == u"error_line")
            special = number(error ? error->line() : 0);
        else if (what == u"error_procedure")
            special = error && !error->procedure().isEmpty() ? Value(error->procedure()) : Value();
        else
            return nullptr;
        return &special;
    }

    // The common path of every node that carries a statement. On success it clears @@ERROR;
    // setting @@ROWCOUNT is left to the caller, since the count depends on the kind of statement.
    StatementResult run(Node &node, Frame &frame)
    {
        const Translation &t = translation(node, *frame.routine);
        // Copied before the run: t refers into the node, and a function called by the statement
        // may come back to the same node and have it translated again.
        const std::vector<std::optional<Column>> types = t.resultColumns;
        StatementResult result;
        try {
            result = engine.runSqliteWith(
                t.sql, [&](const QString &name) { return parameter(frame, name); }, node.source);
        } catch (const ScriptError &) {
            // Already carries the line and procedure of a deeper place, which rewriting it below
            // would lose.
            throw;
        } catch (const db::Error &error) {
            // Puts the T-SQL text in place of the SQL that SQLite saw, and keeps number, severity
            // and state, on which reachOf() and CATCH blocks depend.
            throw db::Error(error.message(), node.source, error.number(), error.severity(), error.state());
        }
        lastError = 0;
        if (!result.resultSets.empty())
            result.resultSets.back() = withTypes(result.resultSets.back(), types);
        return result;
    }

    // The first row of the first result set, or an empty vector when there is none. Conditions,
    // SET, RETURN and the arguments of EXEC, RAISERROR and THROW are evaluated this way, each list
    // in a single statement.
    std::vector<Value> values(Node &node, Frame &frame)
    {
        const StatementResult result = run(node, frame);
        if (result.resultSets.empty() || result.resultSets.front().isEmpty())
            return {};
        return result.resultSets.front().row(0);
    }

    // Without a row the value is NULL, which is what SET then assigns.
    Value value(Node &node, Frame &frame)
    {
        const std::vector<Value> row = values(node, frame);
        return row.empty() ? Value() : row.front();
    }

    // The reference points into the frame's hash; an insertion there may move the entries, so it
    // should not be kept across one.
    Variable &variable(Frame &frame, const QString &name)
    {
        const auto found = frame.variables.find(lower(name));
        if (found == frame.variables.end())
            throw numbered(QStringLiteral("Must declare the scalar variable \"%1\".").arg(name), 137, 15, 2);
        return *found;
    }

    // A value from elsewhere (a caller, a callee's output) converted as T-SQL converts on assignment.
    Value converted(const Value &value, const std::optional<TypeName> &type)
    {
        if (!type || value.isNull() || !columnOf(*type) || alreadyOf(value, *type))
            return value;
        // The conversion runs inside SQLite through tsql_cast, so errors such as 245 for a text
        // that is no number arise there. The result comes back in SQLite's storage type, and
        // asDeclaredType() restores the C++ one: the text 12 for an int parameter ends as the
        // integer 12.
        const StatementResult result = sqlite(QStringLiteral("SELECT tsql_cast(:value, :type)"),
                                              {{"value", value}, {"type", type->normalized()}});
        return asDeclaredType(result.resultSets.front().value(0, 0), *type);
    }

    // ---- control ----

    Flow execute(Node &node, Frame &frame)
    {
        if (node.kind != NodeKind::Block && node.line > 0)
            frame.line = node.line;
        try {
            return dispatch(node, frame);
        } catch (const Abort &) {
            throw;
        } catch (const db::Error &error) {
            return failed(node, frame, error);
        }
    }

    // An error of a statement, where it happened: it goes to the CATCH block of a TRY running, or ends the
    // statement, the procedure or the batch as SQL Server's rules for the error say.
    Flow failed(const Node &node, Frame &frame, const db::Error &error)
    {
        if (frame.inFunction())
            throw; // a function's failure is the failure of the statement that called it
        // A ScriptError already tells where it happened, for instance in a called procedure; a
        // plain error gets the line and procedure of this node.
        const auto *known = dynamic_cast<const ScriptError *>(&error);
        const ScriptError described = known ? *known : ScriptError(error, node.line, frame.procedure());
        lastError = described.number();
        rowcount = 0;
        // Comes before the XACT_ABORT rules, so a transaction that SQLite has already ended is not
        // rolled back a second time.
        noticeTransactionEnded();
        const bool raiserror = node.kind == NodeKind::Raiserror;
        // RAISERROR does not trigger XACT_ABORT. For other errors, inside a TRY the transaction is
        // doomed and its count stays up, so the CATCH block can issue the ROLLBACK; without a TRY
        // it is rolled back at once. Either way the batch is aborted.
        if (xactAbort && !raiserror) {
            if (trancount > 0 && tries > 0)
                doom();
            else if (trancount > 0)
                rollbackEverything();
            throw Abort{described, Reach::Batch, depth};
        }
        Reach reach = node.kind == NodeKind::Throw ? Reach::Batch : reachOf(described);
        if (node.kind == NodeKind::Exec && known)
            reach = Reach::Statement; // the callee ended; for the caller, only its EXEC failed
        // With no TRY running anywhere, execution goes on after the failed statement. The first
        // such error is remembered, and fromProgram() throws it once the batch has run; later ones
        // do not replace it. With a TRY running, even a statement error must travel as an Abort to
        // reach its CATCH block.
        if (reach == Reach::Statement && tries == 0) {
            if (!pending)
                pending = described;
            return Flow::Normal;
        }
        throw Abort{described, reach, depth};
    }

    // Carries out one node. Errors leave it as exceptions and are sorted in execute(); the return
    // value serves only the control flow.
    Flow dispatch(Node &node, Frame &frame)
    {
        switch (node.kind) {
        case NodeKind::Block:
            for (NodePtr &child : node.children) {
                const Flow flow = execute(*child, frame);
                // Skips the rest of the block, which is how BREAK, CONTINUE and RETURN get out of
                // nested blocks.
                if (flow != Flow::Normal)
                    return flow;
            }
            return Flow::Normal;
        case NodeKind::Statement:
            statement(node, frame);
            return Flow::Normal;
        case NodeKind::SelectAssign: {
            const StatementResult result = run(node, frame);
            const Dataset &rows = result.resultSets.front();
            // The count covers the rows read, not the assignments: three rows give 3, although
            // only the last one is stored.
            rowcount = rows.rowCount();
            if (!rows.isEmpty()) {
                // The last row wins; no row leaves the variables as they were.
                const std::vector<Value> &last = rows.row(rows.rowCount() - 1);
                for (size_t i = 0; i < node.targets.size(); ++i) {
                    Variable &target = variable(frame, node.targets[i]);
                    target.value = target.type ? asDeclaredType(last[i], *target.type) : last[i];
                }
            }
            return Flow::Normal;
        }
        case NodeKind::Declare:
            for (const Declaration &d : node.declared) {
                // A DECLARE inside a loop is met on each pass but must not reset the variable, as
                // T-SQL keeps it for the whole batch. Without the test the second pass would set
                // it back to NULL.
                if (!frame.variables.contains(lower(d.name)))
                    frame.variables.insert(lower(d.name), Variable{d.type, {}});
            }
            return Flow::Normal;
        case NodeKind::DeclareTable:
            declareTable(node, frame);
            return Flow::Normal;
        case NodeKind::Set: {
            const Value v = value(node, frame);
            Variable &target = variable(frame, node.targets.front());
            target.value = target.type ? asDeclaredType(v, *target.type) : v;
            rowcount = 1;
            return Flow::Normal;
        }
        case NodeKind::If:
            if (value(node, frame).toInt() != 0)
                return execute(*node.children[0], frame);
            if (node.children.size() > 1)
                return execute(*node.children[1], frame);
            return Flow::Normal;
        case NodeKind::While:
            // Continue needs no branch: it has already ended the body early, and the loop goes on
            // by evaluating the condition again.
            while (value(node, frame).toInt() != 0) {
                const Flow flow = execute(*node.children[0], frame);
                if (flow == Flow::Break)
                    break;
                if (flow == Flow::Return)
                    return flow;
            }
            return Flow::Normal;
        case NodeKind::Break:
            return Flow::Break;
        case NodeKind::Continue:
            return Flow::Continue;
        case NodeKind::Return:
            if (node.hasStatement)
                frame.returnValue = value(node, frame);
            rowcount = 1;
            return Flow::Return;
        case NodeKind::TryCatch:
            // The flow is passed on, so a BREAK or RETURN inside TRY or CATCH reaches the loop or
            // routine around it.
            return tryCatch(node, frame);
        case NodeKind::Raiserror:
            raiserror(node, frame);
            return Flow::Normal;
        case NodeKind::Throw:
            // throwError() does not return, so control cannot fall through into the Exec case.
            throwError(node, frame);
        case NodeKind::Exec:
            exec(node, frame);
            return Flow::Normal;
        case NodeKind::BeginTran:
            beginTransaction(node);
            rowcount = 0;
            return Flow::Normal;
        case NodeKind::CommitTran:
            commitTransaction();
            rowcount = 0;
            return Flow::Normal;
        case NodeKind::RollbackTran:
            rollbackTransaction(node);
            return Flow::Normal;
        case NodeKind::SaveTran:
            saveTransaction(node);
            return Flow::Normal;
        case NodeKind::SetOption:
            // XACT_ABORT is the one option with an effect here; the others are accepted and only
            // reset the row count.
            if (node.targets.front() == u"XACT_ABORT")
                xactAbort = node.targets.back() == u"ON";
            rowcount = 0;
            return Flow::Normal;
        }
        return Flow::Normal;
    }

    void raiserror(Node &node, Frame &frame)
    {
        const std::vector<Value> v = values(node, frame);
        // The first three values are message, severity and state; what follows fills the
        // specifications of the message.
        const std::vector<Value> arguments(v.begin() + 3, v.end());
        const QString message = formatMessage(v[0].toString(), arguments);
        const int severity = int(std::clamp<qint64>(v[1].toInt(), 0, 25));
        // Severity 0 to 10 raises no error, so no CATCH block runs and @@ERROR stays 0 after it.
        if (severity <= 10)
            return; // an informational message
        if (severity > 18 && node.targets.empty())
            throw db::Error(QStringLiteral("Error severity levels greater than 18 can only be specified by "
                                           "members of the sysadmin role, using the WITH LOG option."),
                            node.source, 2754, 16, 1);
        // The number is 50000 for a message given as text. The state is kept within 0 to 255, so
        // 300 becomes 255. Up to severity 19 the batch goes on after it when no TRY is running.
        throw db::Error(message, node.source, 50000, severity, int(std::clamp<qint64>(v[2].toInt(), 0, 255)));
    }

    [[noreturn]] void throwError(Node &node, Frame &frame)
    {
        if (!node.hasStatement) {
            if (caught.empty())
                throw numbered(QStringLiteral("THROW without parameters outside a CATCH block."), 10704);
            // Rethrows the innermost caught error with the line and procedure of its first
            // occurrence, since failed() leaves a ScriptError as it is.
            throw caught.back();
        }
        const std::vector<Value> v = values(node, frame);
        const qint64 number = v[0].toInt();
        if (number < 50000 || number > std::numeric_limits<qint32>::max())
            throw numbered(
                QStringLiteral("Error number %1 in the THROW statement is outside the valid range. "
                               "Specify an error number in the valid range of 50000 to 2147483647.")
                    .arg(number),
                35100);
        // The severity is fixed at 16, as T-SQL gives THROW no way to choose it. Because the node
        // is a Throw, failed() still lets the error end the batch.
        throw db::Error(v[1].toString(), node.source, int(number), 16,
                        int(std::clamp<qint64>(v[2].toInt(), 0, 255)));
    }

    void statement(Node &node, Frame &frame)
    {
        // The doomed transaction no longer exists in SQLite, so a write would take effect outside
        // any transaction and outlast the ROLLBACK to come. Reading is still allowed.
        if (doomed && !std::holds_alternative<SelectStatement>(node.statement))
            throw uncommittable();
        if (const auto *view = std::get_if<CreateView>(&node.statement)) {
            if (readsOtherDatabase(*view, frame.routine->database, names())) {
                // The view is created before it is stored, so one that SQLite refuses is not left
                // in the table for later connections.
                createViewHere(node, frame.routine->database);
                keep(QStringLiteral("V"), frame.routine->database, view->name.object, node.source);
                return;
            }
        }
        StatementResult result = run(node, frame);
        // Recorded after the run, so a failed CREATE TABLE adds nothing for the end of the
        // procedure to drop.
        if (const auto *table = std::get_if<CreateTable>(&node.statement); table && table->name.isTemporary())
            frame.temporaryTables.push_back(table->name.object);
        if (const auto *drop = std::get_if<DropStatement>(&node.statement);
            drop && drop->what == DropStatement::What::View) {
            // A view in the temp schema is made again from its stored text on each connection;
            // dropping it must also delete that text, or it would return.
            for (const ObjectName &name : drop->names)
                forgetView(databaseOf(name, frame.routine->database), name.object);
        }
        // A SELECT counts the rows of its last result set, other statements the rows they
        // affected.
        rowcount = result.resultSets.empty() ? result.rowsAffected : result.resultSets.back().rowCount();
        if (frame.results) {
            for (Dataset &dataset : result.resultSets)
                frame.results->resultSets.push_back(std::move(dataset));
            frame.results->rowsAffected += result.rowsAffected;
        }
    }

    // Counts a TRY block as running while its statements run.
    struct Trying
    {
        State &state;
        // Tied to the C++ scope: an exception destroys the object before the handler in tryCatch()
        // runs, so the count is right again when the CATCH block starts.
        explicit Trying(State &s) : state(s) { ++state.tries; }
        ~Trying() { --state.tries; }
        Trying(const Trying &) = delete;
        Trying &operator=(const Trying &) = delete;
    };

    Flow tryCatch(Node &node, Frame &frame)
    {
        // The abort is copied so that the CATCH block can run after the C++ handler has ended and
        // not inside it.
        std::optional<Abort> failure;
        try {
            Trying trying(*this);
            return execute(*node.children[0], frame);
        } catch (const Abort &abort) {
            if (abort.reach == Reach::Scope && abort.depth == depth)
                throw; // a name resolved at run time: the TRY of the same procedure does not catch it
            failure = abort;
        }
        // The TRY is no longer counted at this point, so an error inside the CATCH block goes to
        // an outer TRY or out of the batch. The entry on caught is removed on both ways out, which
        // makes ERROR_NUMBER() and its like show the outer error again.
        caught.push_back(failure->error);
        try {
            const Flow flow = execute(*node.children[1], frame);
            caught.pop_back();
            return flow;
        } catch (...) {
            caught.pop_back();
            throw;
        }
    }

    // ---- transactions ----

    // SQLite rolls a transaction back by itself after some failures (a full disk, an I/O error).
    void noticeTransactionEnded()
    {
        // A doomed transaction is exempt: SQLite has rolled it back too, but its count has to stay
        // until the script's own ROLLBACK.
        if (trancount > 0 && !doomed && !engine.inTransaction()) {
            trancount = 0;
            savepoints.clear();
        }
    }

    void beginTransaction(const Node &node)
    {
        noticeTransactionEnded();
        if (doomed)
            throw uncommittable();
        // Only the outermost BEGIN opens a transaction in SQLite, and only its name is kept for
        // ROLLBACK. The count rises after the engine has succeeded, so a failure leaves it at 0.
        if (trancount == 0) {
            engine.beginTransaction();
            transactionName = node.targets.empty() ? QString() : node.targets.front();
        }
        ++trancount;
        lastError = 0;
    }

    void commitTransaction()
    {
        noticeTransactionEnded();
        if (trancount == 0)
            throw numbered(
                QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                3902);
        if (doomed)
            throw uncommittable();
        // Inner commits merely lower the count: BEGIN, BEGIN, COMMIT, COMMIT runs through 1, 2, 1,
        // 0, and the last step alone writes the data.
        if (--trancount == 0) {
            engine.commitTransaction();
            savepoints.clear();
            transactionName.clear();
        }
        lastError = 0;
    }

    void rollbackTransaction(const Node &node)
    {
        noticeTransactionEnded();
        if (trancount == 0)
            throw numbered(
                QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                3903);
        const QString name = node.targets.empty() ? QString() : node.targets.front();
        // Without a name, or with that of the outermost BEGIN TRAN, the whole transaction goes,
        // whatever the nesting level.
        if (name.isEmpty() || name == transactionName) {
            rollbackEverything();
        } else {
            // Searched from the end, because SQLite too goes back to the most recent savepoint
            // when a name is used twice.
            const auto found = std::find(savepoints.rbegin(), savepoints.rend(), name);
            if (found == savepoints.rend())
                throw numbered(
                    QStringLiteral("Cannot roll back %1. No transaction or savepoint of that name was found.")
                        .arg(name),
                    6401);
            if (doomed)
                throw numbered(
                    QStringLiteral("The current transaction cannot be committed and cannot be rolled "
                                   "back to a savepoint. Roll back the entire transaction."),
                    3931);
            keepingTableVariables([&] { engine.rollbackToSavepoint(quotedName(name)); });
            // base() of a reverse iterator points one past the element found, so the savepoint
            // itself stays: with a, b, c and a rollback to b, only c is removed. SQLite keeps b as
            // well, and it can be used again.
            savepoints.erase(found.base(), savepoints.end());
        }
        lastError = 0;
    }

    void saveTransaction(const Node &node)
    {
        noticeTransactionEnded();
        if (trancount == 0)
            throw numbered(
                QStringLiteral("Cannot issue SAVE TRANSACTION when there is no active transaction."), 628);
        if (doomed)
            throw uncommittable();
        sqlite(QStringLiteral("SAVEPOINT ") + quotedName(node.targets.front()));
        // Listed only after SQLite has accepted it, so the two stacks stay equal when the
        // statement fails.
        savepoints.push_back(node.targets.front());
        lastError = 0;
    }

    // ROLLBACK: the whole transaction, the program's included; @@TRANCOUNT is 0 after it.
    void rollbackEverything()
    {
        // doom() has already rolled a doomed transaction back in SQLite, so only the bookkeeping
        // is left to clear.
        if (!doomed)
            keepingTableVariables([&] { engine.rollbackTransaction(); });
        trancount = 0;
        doomed = false;
        savepoints.clear();
        transactionName.clear();
    }

    // XACT_ABORT inside TRY: what the transaction wrote is gone, and its CATCH block can only roll it back.
    void doom()
    {
        keepingTableVariables([&] { engine.rollbackTransaction(); });
        // trancount is left as it is, so a CATCH block that tests @@TRANCOUNT > 0 still finds a
        // transaction to roll back.
        doomed = true;
    }

    // ---- table variables ----

    struct TableVariable
    {
        QString table;
        QString definition; // the SQLite CREATE TABLE
        Dataset rows;
    };
    std::vector<QString> liveTableVariables; // tables of the table variables of every frame

    void declareTable(Node &node, Frame &frame)
    {
        const QString &table = node.targets.front();
        if (std::find(frame.tableVariables.begin(), frame.tableVariables.end(), table) !=
            frame.tableVariables.end())
            return; // declared once, as in T-SQL, even inside a loop
        // The table's name comes from the declaration, so a recursive call would share one table
        // with its caller and mix their rows. It is refused instead, with number 0, which ends the
        // batch.
        if (std::find(liveTableVariables.begin(), liveTableVariables.end(), table) !=
            liveTableVariables.end())
            throw numbered(QStringLiteral("The embedded database does not support a table variable of a "
                                          "procedure that calls itself (%1).")
                               .arg(node.declared.front().name),
                           0);
        // Clears away a table of the same name from an earlier run, on which the CREATE TABLE that
        // follows would fail.
        sqlite(QStringLiteral("DROP TABLE IF EXISTS temp.") + quotedName(table));
        run(node, frame);
        frame.tableVariables.push_back(table);
        liveTableVariables.push_back(table);
    }

    // A table variable keeps its rows through a rollback, as in T-SQL: they are read before and written back.
    template <typename F> void keepingTableVariables(F &&rollback)
    {
        if (liveTableVariables.empty())
            return rollback();
        std::vector<TableVariable> kept;
        for (const QString &table : liveTableVariables) {
            const QString quoted = quotedName(table);
            const Dataset definition =
                sqlite(QStringLiteral(
                           "SELECT sql FROM temp.sqlite_master WHERE type = 'table' AND name = :name"),
                       {{"name", table}})
                    .resultSets.front();
            // A listed table that SQLite no longer has is passed over, as there is nothing to
            // keep.
            if (definition.isEmpty())
                continue;
            kept.push_back({table, definition.value(0, 0).toString(),
                            sqlite(QStringLiteral("SELECT * FROM temp.") + quoted).resultSets.front()});
        }
        rollback();
        static const QString create = QStringLiteral("CREATE TABLE ");
        for (const TableVariable &variable : kept) {
            const QString quoted = quotedName(variable.table);
            // SQLite stores the text of a temp table as plain CREATE TABLE, so TEMP has to be put
            // back or the table would be created in the main database. IF NOT EXISTS covers a
            // table made before the transaction, which survived the rollback.
            if (variable.definition.startsWith(create)) // made in the transaction: gone with it
                sqlite(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") +
                       variable.definition.mid(create.size()));
            // The rollback brings back the rows from before the transaction. With 2 rows at BEGIN
            // TRAN and 5 at ROLLBACK, the table holds those 2 again; they are deleted and the 5
            // written, where inserting alone would leave 7.
            sqlite(QStringLiteral("DELETE FROM temp.") + quoted);
            if (variable.rows.isEmpty())
                continue;
            QStringList marks;
            // Names one parameter per column, :c0, :c1 and so on, which the loop below binds by
            // the same index.
            for (int c = 0; c < variable.rows.columnCount(); ++c)
                marks.append(QStringLiteral(":c%1").arg(c));
            const QString insert = QStringLiteral("INSERT INTO temp.%1 VALUES (%2)")
                                       .arg(quoted, marks.join(QStringLiteral(", ")));
            for (int row = 0; row < variable.rows.rowCount(); ++row) {
                Params values;
                for (int c = 0; c < variable.rows.columnCount(); ++c)
                    values.set(QStringLiteral(":c%1").arg(c), variable.rows.value(row, c));
                sqlite(insert, values);
            }
        }
    }

    void dropTableVariables(Frame &frame)
    {
        for (const QString &table : frame.tableVariables) {
            // Taken off the shared list before the drop, so the name is free for the next call
            // even if the drop fails.
            liveTableVariables.erase(std::remove(liveTableVariables.begin(), liveTableVariables.end(), table),
                                     liveTableVariables.end());
            try {
                sqlite(QStringLiteral("DROP TABLE IF EXISTS temp.") + quotedName(table));
            } catch (const db::Error &) {
                // gone already
            }
        }
        frame.tableVariables.clear();
    }

    // ---- calls ----

    void exec(Node &node, Frame &frame)
    {
        const QString written = node.object.schema.isEmpty() ? node.object.object
                                                             : node.object.schema + u'.' + node.object.object;
        Module &module = procedure(node.object, frame.routine->database, written);
        const std::shared_ptr<Routine> routine = routineOf(module);
        // All argument expressions are evaluated in one statement; valueItem is the position of an
        // argument in that row.
        const std::vector<Value> v = node.hasStatement ? values(node, frame) : std::vector<Value>();
        Params arguments;
        std::vector<std::pair<QString, QString>> outputs; // parameter, variable
        for (size_t i = 0; i < node.arguments.size(); ++i) {
            const ExecArgument &argument = node.arguments[i];
            QString parameter = argument.parameter;
            if (parameter.isEmpty()) {
                // A positional argument takes the name of the parameter at the same place, so the
                // fourth argument for three parameters is an error.
                if (i >= routine->parameters.size())
                    throw db::Error(
                        QStringLiteral("Procedure or function %1 has too many arguments specified.")
                            .arg(module.name),
                        node.source, 8144);
                parameter = routine->parameters[i].name;
            }
            // Left out of the call, which makes bindParameters() use the declared default.
            if (argument.useDefault)
                continue;
            if (argument.output) {
                // An OUTPUT argument also passes the variable's present value in, so a procedure
                // that does not assign the parameter hands the same value back.
                arguments.declare(parameter, ParamDirection::InOut).value =
                    variable(frame, argument.variable).value;
                outputs.emplace_back(parameter, argument.variable);
            } else {
                arguments.set(parameter,
                              argument.valueItem < int(v.size()) ? v[size_t(argument.valueItem)] : Value());
            }
        }
        const int entry = trancount;
        // The lambda bounds the identity scope: it closes as soon as the procedure returns or
        // throws, before the caller's variables are assigned.
        StatementResult result = [&] {
            const IdentityScope scope(*this);
            return invoke(module, *routine, arguments);
        }();
        for (const auto &[parameter, name] : outputs) {
            Variable &target = variable(frame, name);
            // The procedure's parameter may have another type than the caller's variable, so the
            // value is converted once more on the way back.
            target.value = converted(arguments.value(parameter), target.type);
        }
        if (!node.returnVariable.isEmpty()) {
            Variable &target = variable(frame, node.returnVariable);
            target.value = converted(arguments.returnValue(), target.type);
        }
        if (frame.results) {
            for (Dataset &dataset : result.resultSets)
                frame.results->resultSets.push_back(std::move(dataset));
            frame.results->rowsAffected += result.rowsAffected;
        }
        // Checked last, so the caller already has the outputs and result sets when error 266 is
        // raised; outside a TRY its next statement then runs.
        checkCountAfterCall(entry, QStringLiteral("dbo.") + module.name);
        lastError = 0;
    }

    // Error 266: a procedure left with another @@TRANCOUNT than it was called with.
    void checkCountAfterCall(int entry, const QString &procedure)
    {
        // A procedure called at 0 that runs BEGIN TRAN without COMMIT comes back with 1, and the
        // message reads Previous count = 0, current count = 1.
        if (trancount == entry)
            return;
        throw ScriptError(
            numbered(
                QStringLiteral("Transaction count after EXECUTE indicates a mismatching number of BEGIN and "
                               "COMMIT statements. Previous count = %1, current count = %2.")
                    .arg(entry)
                    .arg(trancount),
                266, 16, 2),
            0, procedure);
    }

    // A called procedure is a scope of its own for SCOPE_IDENTITY(); its caller's comes back when it returns.
    struct IdentityScope
    {
        State &state;
        explicit IdentityScope(State &s) : state(s)
        {
            state.sqlite(QStringLiteral("SELECT tsql_enter_scope()"));
        }
        // Also runs while an exception is unwinding, when a second exception leaving a destructor
        // would terminate the program; hence the catch.
        ~IdentityScope()
        {
            try {
                state.sqlite(QStringLiteral("SELECT tsql_leave_scope()"));
            } catch (const db::Error &) {
                // the connection is gone
            }
        }
        IdentityScope(const IdentityScope &) = delete;
        IdentityScope &operator=(const IdentityScope &) = delete;
    };

    struct Nesting
    {
        State &state;
        // Tests before it counts. When it throws, the object was never completed and its
        // destructor does not run, so the count stays correct.
        explicit Nesting(State &s) : state(s)
        {
            if (state.depth >= kMaxNesting)
                throw numbered(QStringLiteral("Maximum stored procedure, function, trigger, or view nesting "
                                              "level exceeded (limit 32)."),
                               217);
            ++state.depth;
        }
        ~Nesting() { --state.depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;
    };

    // A procedure's #tables and table variables end with it, as in T-SQL.
    void dropTemporaryTables(Frame &frame)
    {
        dropTableVariables(frame);
        for (const QString &name : frame.temporaryTables) {
            // The drop goes through the translator, so the table gets the same SQLite name that
            // its creation gave it.
            DropStatement drop;
            drop.what = DropStatement::What::Table;
            drop.ifExists = true;
            ObjectName table;
            table.object = name;
            drop.names.push_back(table);
            try {
                sqlite(engine.translator().translate(Statement(std::move(drop)), name).sql);
            } catch (const db::Error &) {
                // the table went with a rollback
            }
        }
        frame.temporaryTables.clear();
    }

    // First checks what was passed against the declaration, then fills the frame in the declared
    // order. Names are compared without their @ and without regard to case.
    void bindParameters(Module &module, const Routine &routine, const Params &params, Frame &frame)
    {
        QHash<QString, const RoutineParameter *> byName;
        byName.reserve(qsizetype(routine.parameters.size()));
        for (const RoutineParameter &p : routine.parameters)
            byName.insert(Params::bareName(p.name).toCaseFolded(), &p);
        for (const Param &param : params) {
            // Not an input: invoke() fills it after the body has run.
            if (param.direction == ParamDirection::ReturnValue)
                continue;
            const RoutineParameter *declared = byName.value(Params::bareName(param.name).toCaseFolded());
            if (!declared)
                throw numbered(QStringLiteral("@%1 is not a parameter for procedure %2.")
                                   .arg(Params::bareName(param.name), module.name),
                               8145);
            if (param.direction != ParamDirection::In && !declared->output)
                throw numbered(
                    QStringLiteral("The formal parameter \"%1\" was not declared as an OUTPUT parameter, "
                                   "but the actual parameter passed in requested output.")
                        .arg(declared->name),
                    8162);
        }
        for (const RoutineParameter &p : routine.parameters) {
            const Param *given = params.find(p.name);
            Variable variable{p.type, {}};
            // A parameter passed as NULL counts as given, so its default does not replace the
            // NULL.
            if (given) {
                variable.value = converted(given->value, p.type);
            } else if (p.hasDefault) {
                // Evaluated in the new frame, where the parameters declared earlier already have
                // their values.
                variable.value = asDeclaredType(value(*p.defaultValue, frame), p.type);
            } else {
                throw numbered(
                    QStringLiteral("Procedure or function '%1' expects parameter '%2', which was not "
                                   "supplied.")
                        .arg(module.name, p.name),
                    201, 16, 4);
            }
            frame.variables.insert(lower(p.name), std::move(variable));
        }
    }

    // Runs a procedure. Its SET XACT_ABORT ends with it; its temporary tables too.
    StatementResult invoke(Module &module, const Routine &routine, Params &params)
    {
        Nesting nesting(*this);
        StatementResult results;
        Frame frame;
        frame.routine = &routine;
        frame.results = &results;
        const bool callerAborts = xactAbort;
        auto leave = [&] {
            xactAbort = callerAborts;
            dropTemporaryTables(frame);
        };
        try {
            bindParameters(module, routine, params, frame);
            execute(*routine.body, frame);
        } catch (const Abort &abort) {
            leave();
            // nesting still counts this call, so equal depth means the error arose in this very
            // procedure. Thrown as a ScriptError, it reaches the caller's EXEC, where failed()
            // treats it as an error of that one statement.
            if (abort.reach == Reach::Scope && abort.depth == depth)
                throw abort.error; // the caller goes on after its EXEC
            throw;
        } catch (...) {
            leave();
            throw;
        }
        leave();
        for (Param &param : params) {
            if (param.direction == ParamDirection::Out || param.direction == ParamDirection::InOut)
                param.value = frame.variables.value(lower(u'@' + Params::bareName(param.name))).value;
        }
        // A procedure without RETURN, or with RETURN of NULL, reports status 0.
        params.setReturnValue(frame.returnValue.isNull() ? Value(0) : Value(frame.returnValue.toInt()));
        return results;
    }

    // Runs while SQLite is in the middle of the calling statement. The frame has no result list,
    // and failed() rethrows errors unchanged for a function, so they go back through the callback
    // and fail that statement.
    Value callFunction(Module &module, int argc, sqlite3_value **argv)
    {
        const std::shared_ptr<Routine> routine = routineOf(module);
        Nesting nesting(*this);
        Frame frame;
        frame.routine = routine.get();
        for (int i = 0; i < argc && i < int(routine->parameters.size()); ++i) {
            const RoutineParameter &p = routine->parameters[size_t(i)];
            frame.variables.insert(lower(p.name), Variable{p.type, converted(valueOf(argv[i]), p.type)});
        }
        const qint64 callerRowcount = rowcount; // a function runs inside its caller's statement
        execute(*routine->body, frame);
        rowcount = callerRowcount;
        return frame.returnValue;
    }

    // ---- what the program runs ----

    // A batch or call of the program. A transaction it leaves open is rolled back with an error (the
    // program cannot end a transaction it did not begin); the first error that ended only its statement is
    // thrown once the rest has run.
    template <typename F> StatementResult fromProgram(F &&body, bool call)
    {
        // Takes the count from the connection: a transaction the program has already opened counts
        // as level 1, so BEGIN TRAN in the batch makes it 2 and the matching COMMIT leaves the
        // program's transaction open.
        trancount = engine.inTransaction() ? 1 : 0;
        const int entry = trancount;
        doomed = false;
        if (trancount == 0) { // the savepoints of the program's transaction stay while it does
            savepoints.clear();
            transactionName.clear();
        }
        caught.clear();
        tries = 0;
        pending.reset();
        // Carries @@ROWCOUNT over, so a batch can ask for the count of the statement run before
        // it.
        rowcount = engine.lastRowCount();
        // Runs on every way out and may run twice. It leaves trancount at 0 and doomed false, so a
        // second run finds nothing to roll back.
        auto leaveBatch = [&] {
            engine.setLastRowCount(rowcount);
            if (trancount > entry || (doomed && trancount > 0))
                rollbackEverything();
            trancount = 0;
            doomed = false;
        };
        try {
            StatementResult result = body();
            // Has to be tested before leaveBatch(), which clears the flag. An error already
            // pending takes precedence, since it came first.
            if (doomed && !pending)
                pending =
                    ScriptError(numbered(QStringLiteral("Uncommittable transaction is detected at the end "
                                                        "of the batch. The transaction is rolled back."),
                                         3998, 16, 1),
                                0, {});
            // For a call the mismatch is error 266, thrown at once; the handler below rolls back
            // what was opened. With entry 0 and a count of 1, leaveBatch() sees 1 > 0 and ends the
            // transaction.
            if (!pending && trancount != entry && call)
                checkCountAfterCall(entry, {});
            if (!pending && trancount > entry)
                pending = ScriptError(
                    numbered(
                        QStringLiteral("The batch ended inside a transaction (BEGIN TRAN without COMMIT); "
                                       "it was rolled back."),
                        0),
                    0, {});
            leaveBatch();
            if (pending)
                throw *std::exchange(pending, std::nullopt);
            return result;
        } catch (const Abort &abort) {
            leaveBatch();
            // An earlier error that ended only its statement is reported in preference to the one
            // that ended the batch, as it happened first.
            if (pending)
                throw *std::exchange(pending, std::nullopt);
            throw abort.error;
        } catch (const ScriptError &error) {
            leaveBatch();
            if (call || error.line() > 0)
                throw;
            throw ScriptError(error, 1, error.procedure());
        } catch (...) {
            leaveBatch();
            throw;
        }
    }

    // Runs a batch in a frame that can see the program's parameters. Its table variables end with
    // it on both ways out, while its #tables are not dropped here, unlike those of a procedure.
    StatementResult runScript(const Routine &routine, const Params &params)
    {
        return fromProgram(
            [&] {
                Nesting nesting(*this);
                StatementResult results;
                Frame frame;
                frame.routine = &routine;
                frame.callerParams = &params;
                frame.results = &results;
                try {
                    execute(*routine.body, frame);
                } catch (...) {
                    dropTableVariables(frame);
                    throw;
                }
                dropTableVariables(frame);
                return results;
            },
            false);
    }

    // Definitions and drops are carried out directly, without the transaction bookkeeping of
    // fromProgram(); a script goes on to runScript().
    StatementResult runParsed(ParsedBatch &batch, const Params &params, const QString &text)
    {
        try {
            switch (batch.kind) {
            case ParsedBatch::Kind::Define:
                define(batch, text);
                return {};
            case ParsedBatch::Kind::Drop:
                drop(batch);
                return {};
            case ParsedBatch::Kind::Script:
                break;
            }
        } catch (const ScriptError &) {
            throw;
        } catch (const db::Error &error) {
            throw ScriptError(
                db::Error(error.message(), text, error.number(), error.severity(), error.state()), 1, {});
        }
        return runScript(*batch.routine, params);
    }

    std::shared_ptr<ParsedBatch> parsed(const QString &text, const QString &database)
    {
        // The database is part of the key because the same text may name other objects in another
        // database. The line break separates the two parts.
        const QString key = database.toLower() + u'\n' + text;
        if (auto cached = batches.value(key))
            return cached;
        auto batch = std::make_shared<ParsedBatch>(parseBatch(text, database, names()));
        // Only scripts that runBatch() leaves to the interpreter are kept. The nodes hold their
        // translations, so running the same text again saves both parsing and translating. A batch
        // that is running keeps its own reference when the cache is emptied.
        if (batch->kind == ParsedBatch::Kind::Script && !batch->routine->plain) {
            if (batches.size() >= kMaxCachedBatches)
                batches.clear();
            batches.insert(key, batch);
        }
        return batch;
    }
};

namespace {

void runFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *module = static_cast<Module *>(sqlite3_user_data(context));
    setResult(context, module->state->callFunction(*module, argc, argv));
}

// A failure keeps its number for the statement that called the function.
void functionEntry(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // A C++ exception must not unwind through SQLite's C code, so the work is done behind
    // guarded().
    detail::guarded(&runFunction, context, argc, argv);
}

} // namespace

// Functions registered here refer to the State, which stays at one address behind the unique_ptr.
// The modules are loaded at once, so the engine must already be able to run queries.
Interpreter::Interpreter(Engine &engine) : state_(std::make_unique<State>(engine))
{
    state_->loadModules();
}

Interpreter::~Interpreter()
{
    // SQLite holds raw pointers to these modules, and the connection may live on after the
    // interpreter; a later call would otherwise use freed memory.
    for (const std::shared_ptr<Module> &module : std::as_const(state_->modules))
        state_->unregisterFunction(*module);
}

// An empty result means the batch is plain and nothing has been run, so the caller has to execute
// the text itself.
std::optional<StatementResult> Interpreter::runBatch(const QString &text, const Params &params)
{
    const std::shared_ptr<ParsedBatch> batch = state_->parsed(text, state_->active);
    if (batch->kind == ParsedBatch::Kind::Script && batch->routine->plain)
        return std::nullopt;
    return state_->runParsed(*batch, params, text);
}

StatementResult Interpreter::runBatchIn(const QString &text, const QString &database)
{
    const std::shared_ptr<ParsedBatch> batch = state_->parsed(text, database);
    // The active database is what call() and DROP use for names without a prefix. It is put back
    // on both ways out, so a failed script does not leave later calls looking in the wrong
    // database.
    const QString active = state_->active;
    state_->active = database;
    try {
        StatementResult result = state_->runParsed(*batch, {}, text);
        state_->active = active;
        return result;
    } catch (...) {
        state_->active = active;
        throw;
    }
}

bool Interpreter::abortsTransactionOnError() const
{
    // The session's setting: a SET XACT_ABORT in a batch stays in force after it, while one made
    // inside a procedure ends with that procedure.
    return state_->xactAbort;
}

StatementResult Interpreter::call(const QString &procedureName, Params &params)
{
    ObjectName name;
    try {
        // A name that does not parse is reported like an unknown procedure, so the program has one
        // error number to handle, 2812.
        name = Parser(procedureName).parseObjectName();
    } catch (const db::Error &) {
        throw numbered(QStringLiteral("Could not find stored procedure '%1'.").arg(procedureName), 2812, 16,
                       62);
    }
    Module &module = state_->procedure(name, state_->active, procedureName);
    const std::shared_ptr<Routine> routine = state_->routineOf(module);
    // Lookup and parsing are done before fromProgram(), so a failure there leaves the transaction
    // and error state untouched. params is passed by reference and receives the outputs and the
    // return value.
    return state_->fromProgram([&] { return state_->invoke(module, *routine, params); }, true);
}

} // namespace db::tsql
