#pragma once

// T-SQL to SQLite translation for the embedded database: tokens (Tokenizer.h), a tree of our subset
// (Parser.h, Ast.h), then SQLite text calling the runtime's tsql_ functions.
//
// Caching: Translator keeps the translation of each statement text it has seen (up to a bound), keyed by the
// exact text, and redoes it when the catalog has changed since. Statements that change the catalog
// (CREATE/ALTER/DROP TABLE) are never cached, so that running them again updates it again. A backend keeps
// one Translator per connection and needs no cache of its own for translations.

#include "db/Dataset.h"
#include "db/tsql/Ast.h"
#include "db/tsql/Catalog.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db::tsql {

struct Translation
{
    QString sql; // SQLite text; several statements separated by ";" only when statementCount > 1
    int statementCount = 1;
    // The type of each select-list item when known (direct columns of known tables, CAST/CONVERT, literals,
    // ISNULL/SUM/MIN/MAX of those ...); empty when the statement returns no rows or a * covers an unknown
    // table.
    std::vector<std::optional<db::Column>> resultColumns;
};

struct DatabaseNames
{
    QString mainDatabase = QStringLiteral("dbRerudovavid"); // the active database's name (a setting)
    QStringList attached = {QStringLiteral("dbFolha"), QStringLiteral("dbFlorvia"),
                            QStringLiteral("dbMONTRIX")};
};

class Translator
{
public:
    Translator(Catalog &catalog, DatabaseNames names);

    // Throws db::Error (with the statement) for a syntax error or any construct outside the subset.
    Translation translate(const QString &tsql);
    // One statement already parsed (the procedure interpreter's use); `source` is quoted in errors. Not
    // cached.
    Translation translate(const Statement &statement, const QString &source);

    const DatabaseNames &names() const { return names_; }

private:
    struct CacheEntry
    {
        Translation translation;
        quint64 catalogVersion = 0;
        bool translated = false; // false while the entry is being made
    };

    Catalog &catalog_;
    DatabaseNames names_;
    QHash<QString, CacheEntry> cache_;
};

} // namespace db::tsql
