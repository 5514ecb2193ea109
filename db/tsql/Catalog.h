#pragma once

#include "db/tsql/Ast.h"

#include <QHash>
#include <QString>
#include <vector>

namespace db::tsql {

struct CatalogColumn
{
    QString name;
    TypeName type;
    bool identity = false;
};

// The declared T-SQL types of the tables' columns, by SQLite schema ("main", "temp" or an attached
// database's name) and table, compared case-insensitively. The translator fills it as CREATE TABLE,
// ALTER TABLE ADD and DROP TABLE pass through it; a backend that opens an existing file can fill it
// with setTable() from the declared types it finds. One catalog per connection; not thread-safe.
class Catalog
{
public:
    void setTable(const QString &schema, const QString &table, std::vector<CatalogColumn> columns);
    void dropTable(const QString &schema, const QString &table);
    void addColumn(const QString &schema, const QString &table, CatalogColumn column);

    // Null when the table is unknown.
    const std::vector<CatalogColumn> *table(const QString &schema, const QString &table) const;
    const CatalogColumn *column(const QString &schema, const QString &table, const QString &column) const;

    // Grows with every change, so that translations that relied on the old content can be redone.
    quint64 version() const { return version_; }

private:
    static QString key(const QString &schema, const QString &table);
    const QString &lookupKey(const QString &schema, const QString &table) const;
    QHash<QString, std::vector<CatalogColumn>> tables_;
    quint64 version_ = 0;
    mutable QString lookupKey_;
};

} // namespace db::tsql
