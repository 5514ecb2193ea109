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
    return dataset;
}

QString errorText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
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
        database.setDatabaseName(connectionString);
        database.setConnectOptions(
            QString("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(std::max(0, loginTimeoutSeconds)));
        const bool opened = database.open();
        // The connection string holds the password: keep no copy once the driver has it.
        database.setDatabaseName(QString());
        if (!opened)
            fail(database.lastError());
        for (const QString &statement : sessionStatements)
            run(statement, {});
    } catch (...) {
        release(connectionName_);
        throw;
    }
}

OdbcBackend::~OdbcBackend()
{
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
    throw Error(cleanedMessage(errorText(error), secret_), statement, serverErrorNumber(error));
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
        if (query.isSelect())
            result.resultSets.push_back(readDataset(query));
        else if (query.numRowsAffected() > 0)
            result.rowsAffected += query.numRowsAffected();
    } while (query.nextResult());
    if (query.lastError().isValid())
        fail(query.lastError(), original);
    return result;
}

StatementResult OdbcBackend::run(const QString &sql, const Params &params)
{
    return execute(positionalStatement(sql, params), sql);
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
