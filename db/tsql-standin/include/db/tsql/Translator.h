#pragma once

// STAND-IN, to be replaced by the translator of branch tsql-translator: the same API, passing text through.

#include "db/Dataset.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db::tsql {

class Catalog
{
};

struct Translation
{
    QString sql;
    int statementCount = 1;
    std::vector<std::optional<db::Column>> resultColumns;
};

struct DatabaseNames
{
    QString mainDatabase = "dbRerudovavid";
    QStringList attached = {"dbFolha", "dbFlorvia", "dbMONTRIX"};
};

// Does not cache; the caller caches translations by text.
class Translator
{
public:
    Translator(Catalog &catalog, DatabaseNames names) : catalog_(catalog), names_(std::move(names)) {}
    Translation translate(const QString &tsql) { return Translation{tsql, 1, {}}; }

private:
    Catalog &catalog_;
    DatabaseNames names_;
};

} // namespace db::tsql
