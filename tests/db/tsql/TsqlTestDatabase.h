#pragma once

#include "db/tsql/Runtime.h"
#include "db/tsql/Translator.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <sqlite3.h>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace db::tsql::test {

// A raw in-memory SQLite database with the sibling databases attached and the runtime registered; T-SQL
// goes through the translator. Rows come back as text ("NULL" for null), one "a|b|c" string per row.
class TsqlTestDatabase
{
public:
    TsqlTestDatabase();
    ~TsqlTestDatabase();
    TsqlTestDatabase(const TsqlTestDatabase &) = delete;
    TsqlTestDatabase &operator=(const TsqlTestDatabase &) = delete;

    // Runs every batch of the script (GO lines), each through the translator.
    void run(const QString &script);
    // Runs one T-SQL text and returns the rows of its last statement.
    QStringList rows(const QString &tsql, const std::map<QString, QVariant> &parameters = {});
    // Column names of the last statement run by rows().
    QStringList lastColumnNames() const { return columnNames_; }
    // Declared types SQLite reports for the columns of the last statement run by rows().
    QStringList lastDeclaredTypes() const { return declaredTypes_; }

    Translator &translator() { return translator_; }
    Catalog &catalog() { return catalog_; }
    Clock &clock() { return clock_; }
    sqlite3 *handle() { return db_; }

private:
    QStringList execute(const QString &sql, const std::map<QString, QVariant> &parameters,
                        const QString &source);

    Clock clock_;
    Catalog catalog_;
    Translator translator_;
    sqlite3 *db_ = nullptr;
    QStringList columnNames_;
    QStringList declaredTypes_;
};

} // namespace db::tsql::test
