#include "db/sqlite/ErrorText.h"

#include "db/tsql/RuntimeSupport.h"
#include "db/tsql/Tokenizer.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace db::sqlite {

namespace {

using Rows = std::vector<QStringList>;

// A query on the schema tables, its values as texts.
Rows rowsOf(sqlite3 *db, const QString &sql, const QStringList &arguments)
{
    Rows rows;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        return rows;
    for (int i = 0; i < int(arguments.size()); ++i)
        sqlite3_bind_text(statement, i + 1, arguments[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c))));
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
}

// Small readers of SQLite's statement texts and messages (plain string code: they run on error paths only).
void skipBlanks(const QString &text, qsizetype &i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
}

// The name at i ("quoted", [bracketed], `quoted` or plain), i moved past it.
QString readName(const QString &text, qsizetype &i)
{
    skipBlanks(text, i);
    if (i >= text.size())
        return {};
    const QChar open = text[i];
    const QChar close = open == u'"' ? u'"' : open == u'[' ? u']' : open == u'`' ? u'`' : QChar();
    if (!close.isNull()) {
        const qsizetype end = text.indexOf(close, i + 1);
        const qsizetype stop = end < 0 ? text.size() : end;
        const QString name = text.mid(i + 1, stop - i - 1);
        i = std::min(stop + 1, text.size());
        return name;
    }
    const qsizetype start = i;
    while (i < text.size() && (text[i].isLetterOrNumber() || QStringView(u"_#@$").contains(text[i])))
        ++i;
    return text.mid(start, i - start);
}

bool acceptWord(const QString &text, qsizetype &i, QStringView word)
{
    qsizetype at = i;
    skipBlanks(text, at);
    if (QStringView(text).mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype end = at + word.size();
    if (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_'))
        return false;
    i = end;
    return true;
}

QString unquoted(const QString &name)
{
    qsizetype i = 0;
    return readName(name, i);
}

QString afterLastDot(const QString &name)
{
    return name.mid(name.lastIndexOf(u'.') + 1);
}

// What the failing statement did and to which table.
struct Target
{
    QString verb; // INSERT, UPDATE or DELETE; empty when unknown
    QString schema = QStringLiteral("main");
    QString table;
};

Target targetOf(sqlite3_stmt *statement)
{
    Target target;
    if (!statement)
        return target;
    const QString sql = QString::fromUtf8(sqlite3_sql(statement));
    qsizetype i = 0;
    const QString verb = readName(sql, i).toUpper();
    if (verb != u"INSERT" && verb != u"UPDATE" && verb != u"DELETE" && verb != u"REPLACE")
        return target;
    target.verb = verb == u"REPLACE" ? QStringLiteral("INSERT") : verb;
    if (acceptWord(sql, i, u"OR"))
        readName(sql, i);
    if (!acceptWord(sql, i, u"INTO"))
        acceptWord(sql, i, u"FROM");
    const QString first = readName(sql, i);
    skipBlanks(sql, i);
    if (i < sql.size() && sql[i] == u'.') {
        ++i;
        target.schema = first;
        target.table = readName(sql, i);
    } else {
        target.table = first;
    }
    return target;
}

QString databaseOf(const QString &schema, const QString &mainDatabase)
{
    if (schema.compare(u"main", Qt::CaseInsensitive) == 0 || schema.isEmpty())
        return mainDatabase;
    if (schema.compare(u"temp", Qt::CaseInsensitive) == 0)
        return QStringLiteral("tempdb");
    return schema;
}

// The name a table constraint was given in CREATE TABLE, when it was given one.
QString namedConstraint(sqlite3 *db, const Target &target, const QString &kind, const QStringList &columns)
{
    const Rows definition =
        rowsOf(db,
               QStringLiteral("SELECT sql FROM \"%1\".sqlite_master WHERE type = 'table' AND name = ?1 "
                              "COLLATE NOCASE")
                   .arg(target.schema),
               {target.table});
    if (definition.empty())
        return {};
    const QString text = definition.front().value(0);
    QStringList wanted;
    for (const QString &column : columns)
        wanted.append(column.toLower());
    for (qsizetype at = text.indexOf(u"CONSTRAINT", 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(u"CONSTRAINT", at + 1, Qt::CaseInsensitive)) {
        qsizetype i = at + 10;
        const QString name = readName(text, i);
        const bool matches =
            kind == u"PRIMARY"   ? acceptWord(text, i, u"PRIMARY") && acceptWord(text, i, u"KEY")
            : kind == u"FOREIGN" ? acceptWord(text, i, u"FOREIGN") && acceptWord(text, i, u"KEY")
                                 : acceptWord(text, i, u"UNIQUE");
        skipBlanks(text, i);
        if (!matches || i >= text.size() || text[i] != u'(')
            continue;
        const qsizetype end = text.indexOf(u')', i);
        QStringList named;
        for (const QString &column : text.mid(i + 1, end < 0 ? -1 : end - i - 1).split(u','))
            named.append(unquoted(column).toLower());
        if (wanted.isEmpty() || named == wanted)
            return name;
    }
    return {};
}

Error notNull(const QString &detail, const Target &target, const QString &mainDatabase)
{
    const QString table = detail.section(u'.', 0, 0);
    const QString column = detail.section(u'.', 1);
    const QString verb = target.verb.isEmpty() ? QStringLiteral("INSERT") : target.verb;
    return Error(
        QStringLiteral("Cannot insert the value NULL into column '%1', table '%2.dbo.%3'; column does "
                       "not allow nulls. %4 fails.")
            .arg(column, databaseOf(target.schema, mainDatabase), table, verb),
        {}, 515, 16, 2);
}

// Which unique index of the table covers exactly the columns, and where it came from ('pk', 'u' or 'c').
std::pair<QString, QString> uniqueIndexOf(sqlite3 *db, const Target &target, const QStringList &columns)
{
    const Rows indexes =
        rowsOf(db,
               QStringLiteral("SELECT L.name, L.origin, group_concat(lower(I.name), ',') FROM "
                              "pragma_index_list(?1, ?2) L, pragma_index_info(L.name, ?2) I "
                              "WHERE L.\"unique\" GROUP BY L.name, L.origin"),
               {target.table, target.schema});
    QStringList wanted;
    for (const QString &column : columns)
        wanted.append(column.toLower());
    for (const QStringList &index : indexes) {
        QStringList indexed = index.value(2).split(u',');
        indexed.sort();
        QStringList sorted = wanted;
        sorted.sort();
        if (indexed == sorted)
            return {index.value(0), index.value(1)};
    }
    return {};
}

Error duplicate(sqlite3 *db, int code, const QString &detail, Target target)
{
    QStringList columns;
    for (const QString &qualified : detail.split(u',')) {
        if (target.table.isEmpty())
            target.table = qualified.trimmed().section(u'.', 0, 0);
        columns.append(afterLastDot(qualified.trimmed()));
    }
    const auto [index, origin] = uniqueIndexOf(db, target, columns);
    const QString object = QStringLiteral("dbo.") + target.table;
    const bool primary = code == SQLITE_CONSTRAINT_PRIMARYKEY || origin == u"pk";
    if (!primary && origin == u"c")
        return Error(QStringLiteral("Cannot insert duplicate key row in object '%1' with unique index '%2'.")
                         .arg(object, index),
                     {}, 2601, 14, 1);
    QString name =
        namedConstraint(db, target, primary ? QStringLiteral("PRIMARY") : QStringLiteral("UNIQUE"), columns);
    if (name.isEmpty())
        name = (primary ? QStringLiteral("PK_") : QStringLiteral("UQ_")) + target.table;
    return Error(
        QStringLiteral("Violation of %1 constraint '%2'. Cannot insert duplicate key in object '%3'.")
            .arg(primary ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY"), name, object),
        {}, 2627, 14, 1);
}

// The foreign key a statement broke: as the child for INSERT and UPDATE (the parent's table and column
// are named), as the parent for DELETE (the child's). SQLite does not say which key it was: when the
// table has several, the one the statement could have broken is named.

// Of a child's keys, the first whose column the failed INSERT or UPDATE writes (its column list, or the
// SET list): only a written column can break its key.
void putWrittenKeyFirst(sqlite3_stmt *statement, Rows &keys)
{
    if (keys.size() < 2 || !statement)
        return;
    const QString sql = QString::fromUtf8(sqlite3_sql(statement));
    const auto options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // An INSERT's column list; an UPDATE's SET list up to its own WHERE (the last one).
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+[^(]*\\(([^)]*)\\)"),
                                           options);
    static const QRegularExpression update(
        QStringLiteral("^\\s*UPDATE\\s.*?\\sSET\\s(.*?)(?:\\sWHERE\\s(?!.*\\sWHERE\\s).*)?$"), options);
    QRegularExpressionMatch match = insert.match(sql);
    const bool inserting = match.hasMatch();
    if (!inserting)
        match = update.match(sql);
    if (!match.hasMatch())
        return;
    const QString columns = match.captured(1);
    for (auto key = keys.begin(); key != keys.end(); ++key) {
        // The column itself, not a qualified one of a subquery (M.idMovimento = ...).
        const QRegularExpression column(QStringLiteral("(?:^|[\\s,(\"\\[])%1[\"\\]]?\\s*%2")
                                            .arg(QRegularExpression::escape(key->value(3)),
                                                 inserting ? QStringLiteral("(?:,|$)") : QStringLiteral("=")),
                                        QRegularExpression::CaseInsensitiveOption);
        if (column.match(columns).hasMatch()) {
            std::rotate(keys.begin(), key, key + 1);
            return;
        }
    }
}

// Of the keys that reference the table a DELETE failed on, the first that has a row referencing one of the
// rows the DELETE wanted to take (its parameters as they were bound): the key that refused it.
void putRefusingKeyFirst(sqlite3 *db, sqlite3_stmt *statement, const Target &target, Rows &keys)
{
    char *expanded = statement ? sqlite3_expanded_sql(statement) : nullptr;
    QString deleted = QString::fromUtf8(expanded);
    sqlite3_free(expanded);
    static const QRegularExpression verb(QStringLiteral("^\\s*DELETE\\s+FROM\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = verb.match(deleted);
    if (keys.size() < 2 || !match.hasMatch())
        return;
    deleted = QStringLiteral("SELECT * FROM ") + deleted.mid(match.capturedEnd());
    const Rows primary = rowsOf(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) WHERE pk = 1"),
                                {target.table, target.schema});
    auto quoted = [](const QString &name) { return u'"' + QString(name).replace(u'"', "\"\"") + u'"'; };
    for (auto key = keys.begin(); key != keys.end(); ++key) {
        const QString parentColumn = !key->value(2).isEmpty() ? key->value(2)
                                     : primary.empty()        ? QStringLiteral("rowid")
                                                              : primary.front().value(0);
        const QString referencing =
            QStringLiteral("SELECT 1 FROM %1.%2 WHERE %3 IN (SELECT %4 FROM (%5)) LIMIT 1")
                .arg(quoted(target.schema), quoted(key->value(0)), quoted(key->value(3)),
                     quoted(parentColumn), deleted);
        if (!rowsOf(db, referencing, {}).empty()) {
            std::rotate(keys.begin(), key, key + 1);
            return;
        }
    }
}

Error foreignKey(sqlite3 *db, sqlite3_stmt *statement, const Target &target, const QString &mainDatabase)
{
    const QString verb = target.verb.isEmpty() ? QStringLiteral("INSERT") : target.verb;
    const QString database = databaseOf(target.schema, mainDatabase);
    Rows keys;
    bool asChild = verb != u"DELETE";
    if (asChild)
        keys = rowsOf(db,
                      QStringLiteral("SELECT ?1, \"table\", coalesce(\"to\", ''), \"from\" FROM "
                                     "pragma_foreign_key_list(?1, ?2) ORDER BY id, seq"),
                      {target.table, target.schema});
    putWrittenKeyFirst(statement, keys);
    if (keys.empty()) {
        asChild = false;
        keys = rowsOf(
            db,
            QStringLiteral("SELECT M.name, F.\"table\", coalesce(F.\"to\", ''), F.\"from\" FROM "
                           "\"%1\".sqlite_master M, pragma_foreign_key_list(M.name, ?2) F WHERE "
                           "M.type = 'table' AND F.\"table\" = ?1 COLLATE NOCASE ORDER BY M.name, F.id")
                .arg(target.schema),
            {target.table, target.schema});
        if (verb == u"DELETE")
            putRefusingKeyFirst(db, statement, target, keys);
    }
    if (keys.empty())
        return Error(QStringLiteral("The %1 statement conflicted with a FOREIGN KEY constraint.").arg(verb),
                     {}, 547, 16, 0);
    const QStringList &key = keys.front();
    const QString child = key.value(0);
    const QString parent = key.value(1);
    QString name =
        namedConstraint(db, Target{verb, target.schema, child}, QStringLiteral("FOREIGN"), {key.value(3)});
    if (name.isEmpty())
        name = QStringLiteral("FK_%1_%2").arg(child, parent);
    const QString column = asChild ? (key.value(2).isEmpty() ? key.value(3) : key.value(2)) : key.value(3);
    return Error(QStringLiteral("The %1 statement conflicted with the %2 constraint \"%3\". The conflict "
                                "occurred in database \"%4\", table \"dbo.%5\", column '%6'.")
                     .arg(verb, asChild ? QStringLiteral("FOREIGN KEY") : QStringLiteral("REFERENCE"), name,
                          database, asChild ? parent : child, column),
                 {}, 547, 16, 0);
}

QString objectWritten(const QString &name)
{
    const QString table = afterLastDot(name);
    const QString schema = name.contains(u'.') ? name.section(u'.', 0, 0) : QString();
    if (schema.isEmpty() || schema.compare(u"main", Qt::CaseInsensitive) == 0)
        return table;
    return schema + QStringLiteral(".dbo.") + table;
}

// The name of the table as the T-SQL statement wrote it (dbo.tabela, dbFolha..tabela), without its brackets,
// as SQL Server quotes an object in its messages; empty when the text does not name it.
QString writtenIn(const QString &original, const QString &table)
{
    tsql::TokenList tokens;
    try {
        tokens = tsql::tokenize(original);
    } catch (const Error &) {
        return {};
    }
    auto isName = [](const tsql::Token &t) {
        return t.is(tsql::TokenKind::Word) || t.is(tsql::TokenKind::QuotedIdentifier);
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isName(tokens[i]) || tokens[i].name().compare(table, Qt::CaseInsensitive) != 0)
            continue;
        QStringList parts{tokens[i].name()};
        size_t j = i;
        while (j >= 1 && tokens[j - 1].isSymbol(QLatin1StringView(".")) && parts.size() < 4) {
            if (j >= 2 && isName(tokens[j - 2])) {
                parts.prepend(tokens[j - 2].name());
                j -= 2;
            } else {
                parts.prepend(QString()); // db..table
                j -= 1;
            }
        }
        if (!(i + 1 < tokens.size() &&
              tokens[i + 1].isSymbol(QLatin1StringView(".")))) // a column's table qualifier
            return parts.join(u'.');
    }
    return {};
}

std::optional<Error> fromMessage(const QString &message, const QString &original)
{
    static const QString noTable = QStringLiteral("no such table: ");
    static const QString noColumn = QStringLiteral("no such column: ");
    static const QString noNamedColumn = QStringLiteral(" has no column named ");
    static const QString noFunction = QStringLiteral("no such function: ");
    if (message.startsWith(noFunction))
        return Error(
            QStringLiteral("Cannot find either column \"dbo\" or the user-defined function or aggregate "
                           "\"dbo.%1\", or the name is ambiguous.")
                .arg(message.mid(noFunction.size())),
            {}, 4121, 16, 1);
    if (message.startsWith(noTable)) {
        const QString missing = message.mid(noTable.size());
        const QString written = writtenIn(original, afterLastDot(missing));
        return Error(QStringLiteral("Invalid object name '%1'.")
                         .arg(written.isEmpty() ? objectWritten(missing) : written),
                     {}, 208, 16, 1);
    }
    QString column;
    if (message.startsWith(noColumn))
        column = message.mid(noColumn.size());
    else if (message.startsWith(u"table ") && message.contains(noNamedColumn))
        column = message.mid(message.indexOf(noNamedColumn) + noNamedColumn.size());
    if (!column.isEmpty())
        return Error(QStringLiteral("Invalid column name '%1'.").arg(afterLastDot(column)), {}, 207, 16, 1);
    return std::nullopt;
}

} // namespace

Error statementError(sqlite3 *db, sqlite3_stmt *statement, const QString &original, const QString &database)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_extended_errcode(db);
    auto quoting = [&](const Error &error) {
        return Error(error.message(), original, error.number(), error.severity(), error.state());
    };
    if (const int number = tsql::detail::takeFunctionErrorNumber(message))
        return Error(message, original, number);
    const Target target = targetOf(statement);
    const QString detail = message.section(QStringLiteral(": "), 1);
    switch (code) {
    case SQLITE_CONSTRAINT_NOTNULL:
        return quoting(notNull(detail, target, database));
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return quoting(duplicate(db, code, detail, target));
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return quoting(foreignKey(db, statement, target, database));
    case SQLITE_CONSTRAINT_CHECK:
        return Error(
            QStringLiteral("The %1 statement conflicted with the CHECK constraint \"%2\". The conflict "
                           "occurred in database \"%3\", table \"dbo.%4\".")
                .arg(target.verb.isEmpty() ? QStringLiteral("INSERT") : target.verb, detail,
                     databaseOf(target.schema, database), target.table),
            original, 547, 16, 0);
    default:
        break;
    }
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error(QStringLiteral("Lock request time out period exceeded."), original, 1222, 16, 51);
    case SQLITE_READONLY:
        return Error(QStringLiteral("Failed to update database \"%1\" because the database is read-only.")
                         .arg(databaseOf(target.schema, database)),
                     original, 3906, 16, 1);
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
        return Error(QStringLiteral("There is insufficient system memory in resource pool 'default' to run "
                                    "this query."),
                     original, 701, 17, 123);
    case SQLITE_FULL:
        return Error(
            QStringLiteral("Could not allocate space for object 'dbo.%1' in database '%2' because the "
                           "'PRIMARY' filegroup is full.")
                .arg(target.table, databaseOf(target.schema, database)),
            original, 1105, 17, 2);
    default:
        break;
    }
    if (const std::optional<Error> known = fromMessage(message, original))
        return quoting(*known);
    return Error(message, original);
}

} // namespace db::sqlite
