#pragma once

#include "db/tsql/Ast.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db::tsql {

struct CatalogColumn
{
    QString name;
    TypeName type; // an empty name: not declared (a view's computed column)
    bool identity = false;
};

// The declared T-SQL types of the tables' and views' columns, by SQLite schema ("main", "temp" or an attached
// database's name) and table, compared case-insensitively. The translator fills it as CREATE TABLE,
// ALTER TABLE ADD and DROP TABLE pass through it; a backend that opens an existing file gives it a loader
// that reads a table's declared types the first time the table is asked for. One catalog per connection;
// not thread-safe. A table's columns keep their address until the table is set again or dropped.
class Catalog
{
public:
    // The declared columns of a table of the database (nullopt: there is no such table).
    using Loader =
        std::function<std::optional<std::vector<CatalogColumn>>(const QString &schema, const QString &table)>;
    void setLoader(Loader loader);

    void setTable(const QString &schema, const QString &table, std::vector<CatalogColumn> columns);
    void dropTable(const QString &schema, const QString &table);
    // Whatever is known of the object goes; the loader is asked again (a view created or altered).
    void forget(const QString &schema, const QString &table);
    void addColumn(const QString &schema, const QString &table, CatalogColumn column);

    // Null when the table is unknown.
    const std::vector<CatalogColumn> *table(const QString &schema, const QString &table) const;
    const CatalogColumn *column(const QString &schema, const QString &table, const QString &column) const;

    // Grows with every change, so that translations that relied on the old content can be redone.
    quint64 version() const { return version_; }

private:
    static QString key(const QString &schema, const QString &table);
    const QString &lookupKey(const QString &schema, const QString &table) const;
    using Columns = std::shared_ptr<std::vector<CatalogColumn>>;
    void store(const QString &key, std::vector<CatalogColumn> columns) const;
    // Filled on lookup from the loader; `absent_` holds the tables known not to exist.
    mutable QHash<QString, Columns> tables_;
    mutable QSet<QString> absent_;
    Loader loader_;
    quint64 version_ = 0;
    mutable QString lookupKey_;
};

} // namespace db::tsql
