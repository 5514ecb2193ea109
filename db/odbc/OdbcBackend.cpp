#include "db/odbc/OdbcBackend.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/odbc/ColumnReader.h"
#include "db/odbc/FreeTdsConfig.h"
#include "db/odbc/Statements.h"

#include <QAtomicInt>
#include <QDebug>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

namespace db::odbc {

namespace {

// ODBC SQL type codes (sql.h), as Qt's driver reports them in QSqlField::typeID().
enum SqlType {
    sqlBit = -7,
    sqlTinyInt = -6,
    sqlBigInt = -5,
    sqlLongVarBinary = -4,
    sqlVarBinary = -3,
    sqlBinary = -2,
    sqlNumeric = 2,
    sqlDecimal = 3,
    sqlInteger = 4,
    sqlSmallInt = 5,
    sqlFloat = 6,
    sqlReal = 7,
    sqlDouble = 8,
    sqlDate = 9,
    sqlTimestamp = 11,
    sqlTypeDate = 91,
    sqlTypeTimestamp = 93,
};

Column columnOf(const QSqlField &field)
{
    Column column{field.name(), Type::Text, 0};
    switch (field.typeID()) {
    case sqlBit:
        column.type = Type::Boolean;
        break;
    case sqlTinyInt:
    case sqlSmallInt:
    case sqlInteger:
    case sqlBigInt:
        column.type = Type::Integer;
        break;
    case sqlNumeric:
    case sqlDecimal:
        column.type = Type::Decimal;
        column.scale = std::clamp(field.precision(), 0, Decimal::kMaxScale);
        break;
    case sqlFloat:
    case sqlReal:
    case sqlDouble:
        column.type = Type::Float;
        break;
    case sqlDate:
    case sqlTypeDate:
        column.type = Type::Date;
        break;
    case sqlTimestamp:
    case sqlTypeTimestamp:
        column.type = Type::DateTime;
        break;
    case sqlBinary:
    case sqlVarBinary:
    case sqlLongVarBinary:
        column.type = Type::Binary;
        break;
    default:
        break;
    }
    return column;
}

QMetaType metaTypeFor(Type type)
{
    switch (type) {
    case Type::Boolean:
        return QMetaType::fromType<bool>();
    case Type::Integer:
        return QMetaType::fromType<qlonglong>();
    case Type::Float:
        return QMetaType::fromType<double>();
    case Type::Date:
        return QMetaType::fromType<QDate>();
    case Type::DateTime:
        return QMetaType::fromType<QDateTime>();
    case Type::Binary:
        return QMetaType::fromType<QByteArray>();
    case Type::Decimal:
    case Type::Text:
    case Type::Null:
        break;
    }
    return QMetaType::fromType<QString>();
}

// Dates and times travel as typed values, decimals as their exact text.
QVariant variantFor(const BoundValue &bound)
{
    const Type type = bound.type != Type::Null ? bound.type : bound.value.type();
    if (bound.value.isNull())
        return QVariant(metaTypeFor(type));
    switch (type) {
    case Type::Boolean:
        return bound.value.toBool();
    case Type::Integer:
        return qlonglong(bound.value.toInt());
    case Type::Float:
        return bound.value.toDouble();
    case Type::Date:
        return bound.value.toDate();
    case Type::DateTime:
        return bound.value.toDateTime();
    case Type::Binary:
        return bound.value.toBytes();
    case Type::Decimal:
    case Type::Text:
    case Type::Null:
        break;
    }
    return bound.value.toString();
}

QString errorText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

Dataset readDataset(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    std::vector<Column> columns;
    for (int i = 0; i < record.count(); ++i)
        columns.push_back(columnOf(record.field(i)));
    Dataset dataset(columns);
    const QVariant statement = query.result()->handle();
    while (query.next()) {
        std::vector<Value> row;
        row.reserve(columns.size());
        for (int i = 0; i < int(columns.size()); ++i)
            row.push_back(readColumn(statement, i, columns[size_t(i)]));
        dataset.addRow(std::move(row));
    }
    // A fetch that failed ends the rows as the last one would: Qt keeps only "Unknown error" of it.
    if (query.lastError().isValid()) {
        int number = 0;
        const QString message = statementDiagnostic(statement, number);
        throw Error(message.isEmpty() ? errorText(query.lastError()) : message, {}, number);
    }
    return dataset;
}

// The server's error number (SQL Server's, as the driver gives it in the native error); 0 when none came.
int serverErrorNumber(const QSqlError &error)
{
    for (const QString &code : error.nativeErrorCode().split(u';')) {
        if (const int number = code.trimmed().toInt(); number > 0)
            return number;
    }
    return 0;
}

// A connection gone in the middle: FreeTDS's numbers for a read, a write or the end of the stream that
// failed, and the text of ODBC's state 08S01 on the statements after.
bool isConnectionLost(int number, const QString &message)
{
    static const QSet<int> lost = {20004, 20006, 20017};
    return lost.contains(number) || message.contains("Communication link failure", Qt::CaseInsensitive);
}

// A driver's error as the program shows it: without the driver's prefixes and the secret, a lost
// connection said in Portuguese.
Error driverError(const QString &driverMessage, int number, const QString &secret, const QString &statement)
{
    QString message = cleanedMessage(driverMessage, secret);
    if (isConnectionLost(number, message))
        message = "A conexão com o banco de dados foi perdida: " + message;
    return Error(message, statement, number);
}

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QString("solvena-odbc-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// Closes and unregisters the Qt connection also when the constructor fails half-way.
void release(const QString &name)
{
    {
        QSqlDatabase database = QSqlDatabase::database(name, false);
        if (database.isOpen())
            database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Opens a Qt connection; the driver keeps the connection string, Qt no copy of it.
bool openWith(QSqlDatabase &database, const QString &connectionString, int loginTimeoutSeconds)
{
    database.setDatabaseName(connectionString);
    database.setConnectOptions(QString("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(std::max(0, loginTimeoutSeconds)));
    const bool opened = database.open();
    database.setDatabaseName(QString());
    return opened;
}

} // namespace

// What opens another connection like the backend's own.
struct Login
{
    QString connectionString;
    QString secret;
    int loginTimeoutSeconds = 0;
    QStringList sessionStatements;

    // A statement run on a connection opened for it in the calling thread (Qt ties a connection to the
    // thread that opens it) and closed after.
    StatementResult runOnOwnConnection(const QString &sql, const Params &params) const
    {
        OdbcBackend own(connectionString, loginTimeoutSeconds, sessionStatements, secret);
        return own.run(sql, params);
    }
};

// The connections the open lists read on, each busy with one list or idle, kept while the backend lives.
struct BrowsingPool : Login
{
    OdbcBackend *backend = nullptr; // null once the backend is gone
    QStringList idle;

    QString take()
    {
        if (!idle.isEmpty())
            return idle.takeLast();
        const QString name = nextConnectionName();
        QString failure;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase("QODBC", name);
            if (!openWith(database, connectionString, loginTimeoutSeconds))
                failure = errorText(database.lastError());
            for (const QString &statement : sessionStatements) {
                QSqlQuery query(database);
                query.setForwardOnly(true); // else FreeTDS opens a server cursor
                if (failure.isEmpty() && !query.exec(statement))
                    failure = errorText(query.lastError());
            }
        }
        if (!failure.isEmpty()) {
            release(name);
            throw Error(cleanedMessage(failure, secret));
        }
        return name;
    }

    void giveBack(const QString &name)
    {
        if (backend)
            idle << name;
        else
            release(name);
    }

    void close()
    {
        backend = nullptr;
        for (const QString &name : std::as_const(idle))
            release(name);
        idle.clear();
    }
};

namespace {

// The rest of a list on its browsing connection, read as it is asked for; the connection goes back to the
// pool at the last row or when the list closes.
class BrowsingRows : public RowStream
{
public:
    BrowsingRows(std::shared_ptr<BrowsingPool> pool, const QString &connection, const QString &countSql,
                 const Params &params)
        : pool_(std::move(pool)), connection_(connection), countSql_(countSql), params_(params),
          query_(std::make_unique<QSqlQuery>(QSqlDatabase::database(connection, false)))
    {
    }
    ~BrowsingRows() override { finish(); }
    BrowsingRows(const BrowsingRows &) = delete;
    BrowsingRows &operator=(const BrowsingRows &) = delete;

    QSqlQuery &query() { return *query_; }

    // Reads up to `count` rows; false when none was left.
    bool fetch(int count, Dataset &rows) override
    {
        if (!query_)
            return false;
        const QVariant statement = query_->result()->handle();
        int added = 0;
        while (added < count) {
            if (!query_->next()) {
                const QSqlError error = query_->lastError();
                finish();
                if (error.isValid())
                    throw driverError(errorText(error), serverErrorNumber(error), pool_->secret, {});
                break;
            }
            std::vector<Value> row;
            for (int i = 0; i < rows.columnCount(); ++i)
                row.push_back(readColumn(statement, i, rows.columns()[size_t(i)]));
            rows.addRow(std::move(row));
            ++added;
            ++read_;
        }
        return added > 0;
    }

    // Counted by the server, on the backend's own connection, while rows are left to read.
    qint64 rowCount() override
    {
        if (!total_) {
            if (!query_)
                total_ = read_;
            else if (!pool_->backend)
                throw Error("The connection of the list is closed.");
            else
                total_ = pool_->backend->run(countSql_, params_).resultSets.at(0).value(0, 0).toInt();
        }
        return *total_;
    }

    std::function<qint64()> countElsewhere() const override
    {
        if (!query_)
            return {};
        return [login = Login(*pool_), sql = countSql_, params = params_] {
            return qint64(login.runOnOwnConnection(sql, params).resultSets.at(0).value(0, 0).toInt());
        };
    }

    void finish()
    {
        if (!query_)
            return;
        query_.reset();
        total_ = read_;
        pool_->giveBack(connection_);
    }

private:
    std::shared_ptr<BrowsingPool> pool_;
    QString connection_;
    QString countSql_;
    Params params_;
    std::unique_ptr<QSqlQuery> query_;
    qint64 read_ = 0;
    std::optional<qint64> total_;
};

} // namespace

QString cleanedMessage(const QString &message, const QString &secret)
{
    static const QRegularExpression prefixes(R"((^|\s)(\[[^\]\[]*\])+)");
    QString cleaned = message;
    cleaned.replace(prefixes, "\\1");
    if (!secret.isEmpty())
        cleaned.replace(secret, "****");
    return cleaned.trimmed();
}

OdbcBackend::OdbcBackend(const QString &connectionString, int loginTimeoutSeconds,
                         const QStringList &sessionStatements, const QString &secret)
    : connectionName_(nextConnectionName()), secret_(secret)
{
    try {
        QSqlDatabase database = QSqlDatabase::addDatabase("QODBC", connectionName_);
        if (!database.isValid())
            fail("Qt's ODBC driver (QODBC) is not installed.");
        if (!openWith(database, connectionString, loginTimeoutSeconds))
            fail(database.lastError());
        for (const QString &statement : sessionStatements)
            run(statement, {});
        // The lists open connections of their own with the same string (it holds the password, as secret_).
        browsing_ = std::make_shared<BrowsingPool>();
        static_cast<Login &>(*browsing_) = {connectionString, secret, loginTimeoutSeconds, sessionStatements};
        browsing_->backend = this;
    } catch (...) {
        release(connectionName_);
        throw;
    }
}

OdbcBackend::~OdbcBackend()
{
    if (browsing_)
        browsing_->close();
    if (inTransaction_) {
        QSqlDatabase database = this->database();
        database.rollback();
    }
    release(connectionName_);
}

QSqlDatabase OdbcBackend::database() const
{
    return QSqlDatabase::database(connectionName_, false);
}

void OdbcBackend::fail(const QString &message, const QString &statement) const
{
    throw Error(cleanedMessage(message, secret_), statement);
}

void OdbcBackend::fail(const QSqlError &error, const QString &statement) const
{
    failWith(errorText(error), serverErrorNumber(error), statement);
}

void OdbcBackend::failWith(const QString &driverMessage, int number, const QString &statement) const
{
    throw driverError(driverMessage, number, secret_, statement);
}

StatementResult OdbcBackend::execute(const PositionalStatement &statement, const QString &original)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool executed;
    if (statement.values.empty()) {
        executed = query.exec(statement.sql);
    } else {
        executed = query.prepare(statement.sql);
        for (const BoundValue &bound : statement.values) {
            // Text travels as varchar in the server's code page through FreeTDS, which leaves the connection
            // unusable when it cannot convert a character: such a text is refused before it is sent.
            if (const auto *text = bound.value.get<QString>()) {
                if (const QString outside = outsideCodePage1252(*text); !outside.isEmpty())
                    fail(QString("The text holds characters the database cannot store: %1").arg(outside),
                         original);
            }
            query.addBindValue(variantFor(bound));
        }
        executed = executed && query.exec();
    }
    if (!executed)
        fail(query.lastError(), original);

    StatementResult result;
    do {
        if (query.isSelect()) {
            try {
                result.resultSets.push_back(readDataset(query));
            } catch (const Error &error) {
                failWith(error.message(), error.number(), original);
            }
        } else if (query.numRowsAffected() > 0) {
            result.rowsAffected += query.numRowsAffected();
        }
    } while (query.nextResult());
    if (query.lastError().isValid())
        fail(query.lastError(), original);
    return result;
}

StatementResult OdbcBackend::run(const QString &sql, const Params &params)
{
    return execute(positionalStatement(sql, params), sql);
}

std::function<Dataset()> OdbcBackend::queryElsewhere(const QString &sql, const Params &params) const
{
    // Another connection would wait on the rows this transaction has written.
    if (inTransaction_)
        return {};
    return [login = Login(*browsing_), sql, params] {
        StatementResult result = login.runOnOwnConnection(sql, params);
        return result.resultSets.empty() ? Dataset() : std::move(result.resultSets.front());
    };
}

OpenedRows OdbcBackend::openRows(const QString &sql, const Params &params, int firstRows)
{
    // Inside a transaction a connection of its own would wait on the rows this one has written.
    if (inTransaction_ || sql.contains(u'#'))
        return Backend::openRows(sql, params, firstRows);
    const PositionalStatement statement = positionalStatement(sql, params);
    auto rest = std::make_unique<BrowsingRows>(browsing_, browsing_->take(), countingStatement(sql), params);
    QSqlQuery &query = rest->query();
    query.setForwardOnly(true);
    bool executed = query.prepare(statement.sql);
    for (const BoundValue &bound : statement.values)
        query.addBindValue(variantFor(bound));
    executed = executed && query.exec();
    if (!executed)
        fail(query.lastError(), sql);
    if (!query.isSelect())
        return {};
    const QSqlRecord record = query.record();
    std::vector<Column> columns;
    for (int i = 0; i < record.count(); ++i)
        columns.push_back(columnOf(record.field(i)));
    OpenedRows opened{Dataset(columns), nullptr};
    try {
        if (rest->fetch(firstRows, opened.rows) && opened.rows.rowCount() == firstRows)
            opened.rest = std::move(rest);
    } catch (const Error &error) {
        failWith(error.message(), error.number(), sql);
    }
    return opened;
}

StatementResult OdbcBackend::call(const QString &procedureName, Params &params)
{
    const ProcedureBatch batch = procedureBatch(procedureName, params);
    StatementResult result = execute(batch.statement, batch.statement.sql);
    takeOutputs(result, batch, params);
    return result;
}

void OdbcBackend::begin()
{
    if (inTransaction_)
        throw Error("A transaction is already open.");
    QSqlDatabase database = this->database();
    if (!database.transaction())
        fail(database.lastError());
    inTransaction_ = true;
}

void OdbcBackend::commit()
{
    if (!inTransaction_)
        throw Error("No transaction is open.");
    QSqlDatabase database = this->database();
    inTransaction_ = false;
    if (!database.commit())
        fail(database.lastError());
}

void OdbcBackend::rollback()
{
    if (!inTransaction_)
        throw Error("No transaction is open.");
    QSqlDatabase database = this->database();
    inTransaction_ = false;
    if (!database.rollback())
        fail(database.lastError());
}

QStringList sqlServerSessionStatements()
{
    // Dates written 'yyyy-MM-dd' read the same whatever the login's language; the rest are the options
    // indexed views, computed columns and the procedures' own settings expect.
    return {"SET DATEFORMAT ymd; SET ANSI_NULLS ON; SET ANSI_PADDING ON; SET ANSI_WARNINGS ON; "
            "SET ARITHABORT ON; SET CONCAT_NULL_YIELDS_NULL ON; SET QUOTED_IDENTIFIER ON; "
            "SET NUMERIC_ROUNDABORT OFF"};
}

void open(Connection &connection, const Options &options)
{
    // Said once per run: what the driver cannot check of the server's certificate.
    static QSet<QString> said;
    const QString gap = certificateCheckGap(options);
    if (!gap.isEmpty() && !said.contains(gap)) {
        said.insert(gap);
        qWarning().noquote() << gap;
    }
    if (checksCertificateThroughFreeTdsConf(options))
        useFreeTdsConfiguration(options);
    connection.open(std::make_unique<OdbcBackend>(connectionString(options), options.loginTimeoutSeconds,
                                                  sqlServerSessionStatements(), options.password));
}

} // namespace db::odbc
