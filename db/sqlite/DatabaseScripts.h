#pragma once

// Builds a database from the database/ folder: the files of its load-order.txt, in order.

#include "db/sqlite/SqliteBackend.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace db::sqlite {

// The database/ folder built into the program (a Qt resource folder).
QString builtInScripts();

// The files of `folder`'s load-order.txt, relative to it; with `demo` false only the bare schema (every
// file before the first demo/ one).
QStringList loadOrder(const QString &folder, bool demo = true);

// Runs every file of the load order on a connection opened by openEmbedded, each split at its GO lines
// and run in the database its first folder names (dbFolha/ ..., main/ and demo/ in the main database).
// The whole load is one transaction unless the caller holds one. A failing batch throws db::Error with
// "<file>, line <n>: <message>".
void loadDatabase(Connection &connection, const QString &folder, bool demo = true);

struct DemoLogin
{
    QString login;
    QString password; // to be shown once; never logged
};

// Builds the demo database into the new file `path` (with its sibling database files beside it) from the
// built-in scripts, and sets the administrator's password: SOLVENA_DEMO_PASSWORD when set, else a generated
// one. Refuses an existing file; on failure removes what it made.
DemoLogin buildDemoDatabase(const QString &path);

// What making the embedded database file ready did: the demo it built, and the files it moved aside (each
// "old file -> new name").
struct PreparedDatabase
{
    std::optional<DemoLogin> demo;
    QStringList movedAside;
};

// Opens `connection` on the embedded database file `options.path`. A missing file becomes the demo database.
// A file without any table (an empty file, say) is moved aside with its sibling files, never deleted, and
// the demo is built in its place. A file that cannot be read as a database (corrupt, unreadable, locked)
// throws db::Error and is left as it is.
PreparedDatabase openPreparedEmbedded(Connection &connection, Options options);

// The password digest the login compares: MD5 as 32 upper-case hexadecimal digits of the text as 7-bit
// ASCII, each other UTF-16 unit a '?', as the shared user tables hold the digests.
QString passwordDigest(const QString &password);

} // namespace db::sqlite
