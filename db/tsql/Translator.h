#pragma once

// T-SQL to SQLite translation for the embedded database: tokens (Tokenizer.h), a tree of our subset
// (Parser.h, Ast.h), then SQLite text calling the runtime's tsql_ functions.
//
// The translator keeps no cache: every call translates. The one cache of translations is the embedded
// backend's (SqliteBackend), by statement text, next to the prepared statements; it is emptied when the
// schema changes.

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

// The declared types of a batch's or routine's variables, by lowercase name ('@total').
using VariableTypes = QHash<QString, TypeName>;

class Translator
{
public:
    Translator(Catalog &catalog, DatabaseNames names);

    // Throws db::Error (with the statement) for a syntax error or any construct outside the subset.
    Translation translate(const QString &tsql);
    // One statement already parsed (the procedure interpreter's use); `source` is quoted in errors. Not
    // cached. `variables` types the variables the statement reads.
    Translation translate(const Statement &statement, const QString &source,
                          const VariableTypes *variables = nullptr);

    const DatabaseNames &names() const { return names_; }

private:
    Catalog &catalog_;
    DatabaseNames names_;
};

} // namespace db::tsql
