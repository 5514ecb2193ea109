#include "TsqlTestDatabase.h"

#include "db/Error.h"
#include "db/tsql/Tokenizer.h"

namespace db::tsql::test {

TsqlTestDatabase::TsqlTestDatabase() : translator_(catalog_, DatabaseNames{})
{
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
        throw db::Error(QStringLiteral("cannot open an in-memory database"));
    registerRuntime(db_, clock_);
    for (const QString &name : DatabaseNames{}.attached)
        execute(QStringLiteral("ATTACH DATABASE ':memory:' AS %1").arg(name), {}, {});
}

TsqlTestDatabase::~TsqlTestDatabase()
{
    sqlite3_close(db_);
}

void TsqlTestDatabase::run(const QString &script)
{
    for (const QString &batch : splitBatches(script))
        rows(batch);
}

QStringList TsqlTestDatabase::rows(const QString &tsql, const std::map<QString, QVariant> &parameters)
{
    return execute(translator_.translate(tsql).sql, parameters, tsql);
}

QStringList TsqlTestDatabase::execute(const QString &sql, const std::map<QString, QVariant> &parameters,
                                      const QString &source)
{
    QByteArray text = sql.toUtf8();
    const char *tail = text.constData();
    QStringList result;
    while (tail && *tail) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db_, tail, -1, &statement, &tail) != SQLITE_OK)
            throw db::Error(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" in: ") + sql, source);
        if (!statement)
            continue;
        for (const auto &[name, value] : parameters) {
            int index = sqlite3_bind_parameter_index(statement, name.toUtf8().constData());
            if (index == 0)
                continue;
            if (value.isNull())
                sqlite3_bind_null(statement, index);
            else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(statement, index, value.toLongLong());
            else
                sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
        }
        result.clear();
        columnNames_.clear();
        declaredTypes_.clear();
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            columnNames_ << QString::fromUtf8(sqlite3_column_name(statement, c));
            const char *declared = sqlite3_column_decltype(statement, c);
            declaredTypes_ << (declared ? QString::fromUtf8(declared) : QString());
        }
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < columns; ++c) {
                const unsigned char *value = sqlite3_column_text(statement, c);
                row << (value ? QString::fromUtf8(reinterpret_cast<const char *>(value))
                              : QStringLiteral("NULL"));
            }
            result << row.join(u'|');
        }
        QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            throw db::Error(message, source);
    }
    return result;
}

} // namespace db::tsql::test
