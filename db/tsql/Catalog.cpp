#include "db/tsql/Catalog.h"

namespace db::tsql {

namespace {

QString ownCopy(const QString &text)
{
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

// The catalog outlives the statements it learns from, whose names may point into their text.
CatalogColumn owned(CatalogColumn column)
{
    column.name = ownCopy(column.name);
    column.type.name = ownCopy(column.type.name);
    return column;
}

} // namespace

QString Catalog::key(const QString &schema, const QString &table)
{
    return schema.toLower() + u'.' + table.toLower();
}

void Catalog::setLoader(Loader loader)
{
    loader_ = std::move(loader);
}

void Catalog::store(const QString &key, std::vector<CatalogColumn> columns) const
{
    for (CatalogColumn &c : columns)
        c = owned(std::move(c));
    absent_.remove(key);
    tables_.insert(key, std::make_shared<std::vector<CatalogColumn>>(std::move(columns)));
}

void Catalog::setTable(const QString &schema, const QString &table, std::vector<CatalogColumn> columns)
{
    store(key(schema, table), std::move(columns));
    ++version_;
}

void Catalog::dropTable(const QString &schema, const QString &table)
{
    const QString dropped = key(schema, table);
    tables_.remove(dropped);
    absent_.insert(dropped);
    ++version_;
}

void Catalog::forget(const QString &schema, const QString &table)
{
    const QString forgotten = key(schema, table);
    tables_.remove(forgotten);
    absent_.remove(forgotten);
    ++version_;
}

void Catalog::addColumn(const QString &schema, const QString &table, CatalogColumn column)
{
    const std::vector<CatalogColumn> *columns = this->table(schema, table);
    if (!columns)
        return;
    tables_.value(key(schema, table))->push_back(owned(std::move(column)));
    ++version_;
}

// key() without a new string for every lookup: ASCII names are lowered into a buffer kept for the next.
const QString &Catalog::lookupKey(const QString &schema, const QString &table) const
{
    lookupKey_.resize(0);
    lookupKey_.reserve(schema.size() + table.size() + 1);
    auto append = [this](const QString &text) {
        for (QChar c : text) {
            char16_t u = c.unicode();
            if (u >= 0x80)
                return false;
            lookupKey_ += QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
        }
        return true;
    };
    if (!append(schema) || !(lookupKey_ += u'.', append(table)))
        lookupKey_ = key(schema, table);
    return lookupKey_;
}

const std::vector<CatalogColumn> *Catalog::table(const QString &schema, const QString &table) const
{
    const QString &wanted = lookupKey(schema, table);
    if (auto it = tables_.constFind(wanted); it != tables_.constEnd())
        return it->get();
    if (!loader_ || absent_.contains(wanted))
        return nullptr;
    const QString loadedKey = wanted; // the loader's own lookups reuse the key buffer
    std::optional<std::vector<CatalogColumn>> loaded = loader_(schema, table);
    if (!loaded) {
        absent_.insert(loadedKey);
        return nullptr;
    }
    store(loadedKey, std::move(*loaded));
    return tables_.value(loadedKey).get();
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
