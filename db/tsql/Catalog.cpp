#include "db/tsql/Catalog.h"

namespace db::tsql {

QString Catalog::key(const QString &schema, const QString &table)
{
    return schema.toLower() + u'.' + table.toLower();
}

void Catalog::setTable(const QString &schema, const QString &table, std::vector<CatalogColumn> columns)
{
    tables_.insert(key(schema, table), std::move(columns));
    ++version_;
}

void Catalog::dropTable(const QString &schema, const QString &table)
{
    tables_.remove(key(schema, table));
    ++version_;
}

void Catalog::addColumn(const QString &schema, const QString &table, CatalogColumn column)
{
    auto it = tables_.find(key(schema, table));
    if (it == tables_.end())
        return;
    it->push_back(std::move(column));
    ++version_;
}

const std::vector<CatalogColumn> *Catalog::table(const QString &schema, const QString &table) const
{
    auto it = tables_.constFind(key(schema, table));
    return it == tables_.constEnd() ? nullptr : &*it;
}

const CatalogColumn *Catalog::column(const QString &schema, const QString &table, const QString &column) const
{
    const std::vector<CatalogColumn> *columns = this->table(schema, table);
    if (!columns)
        return nullptr;
    for (const CatalogColumn &c : *columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace db::tsql
