#include "db/tsql/Translator.h"

#include "db/Error.h"
#include "db/tsql/Parser.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace db::tsql {

namespace {

using L = QLatin1StringView;

// ---- tables --------------------------------------------------------------------------------------

// T-SQL functions that become the runtime's tsql_<name> with the same arguments.
struct RuntimeFunction
{
    L name;
    int minArgs;
    int maxArgs;
};

constexpr RuntimeFunction runtimeFunctions[] = {
    {L("ISNULL"), 2, 2},     {L("LEN"), 1, 1},
    {L("DATALENGTH"), 1, 1}, {L("LEFT"), 2, 2},
    {L("RIGHT"), 2, 2},      {L("SUBSTRING"), 3, 3},
    {L("CHARINDEX"), 2, 3},  {L("REPLACE"), 3, 3},
    {L("REPLICATE"), 2, 2},  {L("SPACE"), 1, 1},
    {L("LTRIM"), 1, 1},      {L("RTRIM"), 1, 1},
    {L("UPPER"), 1, 1},      {L("LOWER"), 1, 1},
    {L("STR"), 1, 3},        {L("ABS"), 1, 1},
    {L("FLOOR"), 1, 1},      {L("CEILING"), 1, 1},
    {L("ROUND"), 2, 3},      {L("POWER"), 2, 2},
    {L("YEAR"), 1, 1},       {L("MONTH"), 1, 1},
    {L("DAY"), 1, 1},        {L("EOMONTH"), 1, 2},
    {L("NEWID"), 0, 0},      {L("SCOPE_IDENTITY"), 0, 0},
    {L("GETDATE"), 0, 0},
};

// SQLite's own functions, kept by name: same meaning in both dialects.
constexpr RuntimeFunction nativeFunctions[] = {
    {L("COALESCE"), 2, 1000}, {L("NULLIF"), 2, 2}, {L("COUNT"), 1, 1}, {L("SUM"), 1, 1},
    {L("MIN"), 1, 1},         {L("MAX"), 1, 1},    {L("AVG"), 1, 1},
};

// Window-only functions: SQLite has them with T-SQL's meaning; they need OVER.
constexpr RuntimeFunction windowFunctions[] = {
    {L("ROW_NUMBER"), 0, 0}, {L("RANK"), 0, 0}, {L("DENSE_RANK"), 0, 0},  {L("NTILE"), 1, 1},
    {L("LEAD"), 1, 3},       {L("LAG"), 1, 3},  {L("FIRST_VALUE"), 1, 1}, {L("LAST_VALUE"), 1, 1},
};

struct DatePartName
{
    L alias;
    L part;
};

constexpr DatePartName datePartNames[] = {
    {L("year"), L("year")},       {L("yy"), L("year")},
    {L("yyyy"), L("year")},       {L("quarter"), L("quarter")},
    {L("qq"), L("quarter")},      {L("q"), L("quarter")},
    {L("month"), L("month")},     {L("mm"), L("month")},
    {L("m"), L("month")},         {L("dayofyear"), L("dayofyear")},
    {L("dy"), L("dayofyear")},    {L("y"), L("dayofyear")},
    {L("day"), L("day")},         {L("dd"), L("day")},
    {L("d"), L("day")},           {L("week"), L("week")},
    {L("wk"), L("week")},         {L("ww"), L("week")},
    {L("weekday"), L("weekday")}, {L("dw"), L("weekday")},
    {L("w"), L("weekday")},       {L("hour"), L("hour")},
    {L("hh"), L("hour")},         {L("minute"), L("minute")},
    {L("mi"), L("minute")},       {L("n"), L("minute")},
    {L("second"), L("second")},   {L("ss"), L("second")},
    {L("s"), L("second")},        {L("millisecond"), L("millisecond")},
    {L("ms"), L("millisecond")},
};

const RuntimeFunction *findFunction(const auto &table, const QString &name)
{
    for (const RuntimeFunction &f : table)
        if (name == f.name)
            return &f;
    return nullptr;
}

bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t c = name[i].unicode();
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    char buffer[65];
    for (qsizetype i = 0; i < name.size(); ++i)
        buffer[i] = char(name[i].unicode());
    return sqlite3_keyword_check(buffer, int(name.size())) == 0;
}

QString quoteString(const QString &text)
{
    QString copy = text;
    copy.replace(u'\'', QStringLiteral("''"));
    return u'\'' + copy + u'\'';
}

QString declaredType(const TypeName &type)
{
    QString text = type.normalized().toUpper();
    return type.max ? u'"' + text + u'"' : text;
}

std::optional<db::Column> columnOf(const TypeName &type, const QString &name)
{
    db::Column c;
    c.name = name;
    const QString &t = type.name;
    if (t == u"int" || t == u"bigint" || t == u"smallint" || t == u"tinyint")
        c.type = db::Type::Integer;
    else if (t == u"bit")
        c.type = db::Type::Boolean;
    else if (t == u"decimal" || t == u"numeric" || t == u"dec") {
        c.type = db::Type::Decimal;
        c.scale = type.scale >= 0 ? type.scale : 0;
    } else if (t == u"money" || t == u"smallmoney") {
        c.type = db::Type::Decimal;
        c.scale = 4;
    } else if (t == u"float" || t == u"real")
        c.type = db::Type::Float;
    else if (type.isText() || t == u"uniqueidentifier")
        c.type = db::Type::Text;
    else if (type.isDate())
        c.type = db::Type::DateTime;
    else if (t == u"varbinary" || t == u"binary" || t == u"image")
        c.type = db::Type::Binary;
    else
        return std::nullopt;
    return c;
}

TypeName simpleType(const char *name)
{
    TypeName t;
    t.name = QString::fromLatin1(name);
    return t;
}

// ---- scopes: what the names of a FROM list stand for ---------------------------------------------

struct ScopeTable
{
    QString alias;  // the alias, or the table's own name
    QString schema; // SQLite schema of a base table; empty for a derived table
    QString object;
    std::vector<std::pair<QString, std::optional<TypeName>>> derivedColumns; // for derived tables
    bool derived = false;
};

struct Scope
{
    std::vector<ScopeTable> tables;
    const Scope *outer = nullptr;
};

// ---- the printer ---------------------------------------------------------------------------------

class Printer
{
public:
    Printer(Catalog &catalog, const DatabaseNames &names, const QString &source)
        : catalog_(catalog), names_(names), source_(source)
    {
        out_.reserve(source.size() * 2);
    }

    Translation run(const Statement &statement)
    {
        std::visit([this](const auto &s) { print(s); }, statement);
        Translation t;
        t.sql = out_;
        t.statementCount = statementCount_;
        t.resultColumns = std::move(resultColumns_);
        return t;
    }

private:
    [[noreturn]] void unsupported(const QString &construct) const
    {
        throw db::Error(QStringLiteral("The embedded database does not support %1").arg(construct), source_);
    }
    [[noreturn]] void fail(const QString &message) const { throw db::Error(message, source_); }

    void put(QStringView text) { out_ += text; }
    void put(L text) { out_ += text; }
    void put(QChar c) { out_ += c; }

    void identifier(const QString &name)
    {
        if (isPlainIdentifier(name)) {
            out_ += name;
        } else if (!name.contains(u']')) {
            out_ += u'[';
            out_ += name;
            out_ += u']';
        } else {
            QString copy = name;
            out_ += u'"' + copy.replace(u'"', QStringLiteral("\"\"")) + u'"';
        }
    }

    // ---- names ----

    struct Resolved
    {
        QString schema; // main, temp or an attached schema: the catalog's key
        QString object;
        bool qualify = false; // print the schema before the name
    };

    Resolved resolve(const ObjectName &name) const
    {
        Resolved r;
        r.object = name.object;
        if (name.isTemporary()) {
            if (!name.database.isEmpty() && name.database.compare(u"tempdb", Qt::CaseInsensitive) != 0)
                fail(QStringLiteral("Database name '%1' ignored, referencing object in tempdb.")
                         .arg(name.database));
            r.schema = QStringLiteral("temp");
            return r;
        }
        if (!name.schema.isEmpty() && name.schema.compare(u"dbo", Qt::CaseInsensitive) != 0)
            unsupported(QStringLiteral("the schema '%1'").arg(name.schema));
        r.schema = QStringLiteral("main");
        if (name.database.isEmpty() || name.database.compare(names_.mainDatabase, Qt::CaseInsensitive) == 0)
            return r;
        for (const QString &attached : names_.attached) {
            if (attached.compare(name.database, Qt::CaseInsensitive) == 0) {
                r.schema = attached;
                r.qualify = true;
                return r;
            }
        }
        fail(QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
                 .arg(name.database));
    }

    void objectName(const Resolved &r)
    {
        if (r.qualify) {
            identifier(r.schema);
            put(u'.');
        }
        identifier(r.object);
    }

    static ObjectName objectFromParts(QStringList parts)
    {
        ObjectName name;
        name.object = parts.takeLast();
        if (!parts.isEmpty())
            name.schema = parts.takeLast();
        if (!parts.isEmpty())
            name.database = parts.takeLast();
        return name;
    }

    // ---- scopes and types ----

    Scope scopeOf(const std::vector<FromItem> &from, const Scope *outer) const
    {
        Scope scope;
        scope.outer = outer;
        auto add = [&](const TableSource &source) {
            ScopeTable t;
            if (source.query) {
                t.derived = true;
                t.alias = source.alias;
                Scope empty;
                empty.outer = outer;
                t.derivedColumns = queryColumns(*source.query, &empty);
            } else {
                Resolved r = resolve(source.name);
                t.schema = r.schema;
                t.object = r.object;
                t.alias = source.alias.isEmpty() ? r.object : source.alias;
            }
            scope.tables.push_back(std::move(t));
        };
        for (const FromItem &item : from) {
            add(item.source);
            for (const Join &join : item.joins)
                add(join.source);
        }
        return scope;
    }

    std::optional<TypeName> columnType(const ScopeTable &table, const QString &column) const
    {
        if (table.derived) {
            for (const auto &[name, type] : table.derivedColumns)
                if (name.compare(column, Qt::CaseInsensitive) == 0)
                    return type;
            return std::nullopt;
        }
        if (const CatalogColumn *c = catalog_.column(table.schema, table.object, column))
            return c->type;
        return std::nullopt;
    }

    std::optional<TypeName> lookupColumn(const QStringList &parts, const Scope *scope) const
    {
        const QString &column = parts.last();
        for (const Scope *s = scope; s; s = s->outer) {
            std::optional<TypeName> found;
            int matches = 0;
            for (const ScopeTable &t : s->tables) {
                if (parts.size() >= 2 && t.alias.compare(parts[parts.size() - 2], Qt::CaseInsensitive) != 0)
                    continue;
                if (auto type = columnType(t, column)) {
                    found = type;
                    ++matches;
                }
            }
            if (matches == 1)
                return found;
            if (matches > 1)
                return std::nullopt;
        }
        return std::nullopt;
    }

    static std::optional<TypeName> numberType(const QString &literal)
    {
        if (literal.contains(u'e') || literal.contains(u'E'))
            return simpleType("float");
        qsizetype dot = literal.indexOf(u'.');
        if (dot < 0) {
            bool ok = false;
            qint64 v = literal.toLongLong(&ok);
            return simpleType(ok && v <= 2147483647 ? "int" : "bigint");
        }
        TypeName t = simpleType("decimal");
        t.scale = int(literal.size() - dot - 1);
        t.precision = std::max(int(literal.size() - 1), t.scale);
        return t;
    }

    std::optional<TypeName> typeOf(const Expr &e, const Scope *scope) const
    {
        switch (e.kind) {
        case ExprKind::Column:
            return lookupColumn(e.parts, scope);
        case ExprKind::Cast:
        case ExprKind::Convert: {
            TypeName t = *e.type;
            if (t.isText() && t.length < 0 && !t.max)
                t.length = 30;
            return t;
        }
        case ExprKind::Number:
            return numberType(e.text);
        case ExprKind::String: {
            TypeName t = simpleType(e.unicode ? "nvarchar" : "varchar");
            t.length = int(std::max<qsizetype>(e.text.size(), 1));
            return t;
        }
        case ExprKind::Subquery:
            if (e.query) {
                auto columns = queryColumns(*e.query, scope);
                if (columns.size() == 1)
                    return columns.front().second;
            }
            return std::nullopt;
        case ExprKind::Function:
            return functionType(e, scope);
        default:
            return std::nullopt;
        }
    }

    std::optional<TypeName> functionType(const Expr &e, const Scope *scope) const
    {
        const QString &f = e.text;
        if (!e.parts.isEmpty())
            return std::nullopt;
        if (f == u"COUNT")
            return simpleType("int");
        if (f == u"ROW_NUMBER" || f == u"RANK" || f == u"DENSE_RANK")
            return simpleType("bigint");
        if (f == u"GETDATE" || f == u"SYSDATETIME" || f == u"CURRENT_TIMESTAMP" || f == u"DATEADD")
            return simpleType("datetime");
        if (f == u"LEN" || f == u"CHARINDEX" || f == u"DATEDIFF" || f == u"DATEPART" || f == u"YEAR" ||
            f == u"MONTH" || f == u"DAY")
            return simpleType("int");
        if (f == u"ISNULL" || f == u"COALESCE" || f == u"MIN" || f == u"MAX" || f == u"ABS" ||
            f == u"ROUND" || f == u"LEAD" || f == u"LAG" || f == u"FIRST_VALUE" || f == u"LAST_VALUE") {
            if (e.args.empty())
                return std::nullopt;
            return typeOf(*e.args.front(), scope);
        }
        if (f == u"SUM" && !e.args.empty()) {
            auto t = typeOf(*e.args.front(), scope);
            if (t && (t->name == u"tinyint" || t->name == u"smallint"))
                return simpleType("int");
            if (t && (t->name == u"decimal" || t->name == u"numeric"))
                t->precision = 38;
            return t;
        }
        if (f == u"FORMAT" || f == u"DATENAME")
            return simpleType("nvarchar");
        return std::nullopt;
    }

    // True when T-SQL types the expression as decimal, money or float, so that it never divides as integers.
    bool fractional(const Expr &e, const Scope *scope) const
    {
        auto isFractional = [](const std::optional<TypeName> &t) {
            return t && (t->isExactNumeric() || t->name == u"float" || t->name == u"real");
        };
        switch (e.kind) {
        case ExprKind::Column:
        case ExprKind::Cast:
        case ExprKind::Convert:
        case ExprKind::Number:
        case ExprKind::Subquery:
            return isFractional(typeOf(e, scope));
        case ExprKind::Unary:
            return fractional(*e.operand, scope);
        case ExprKind::Binary_:
            return (e.text == u"+" || e.text == u"-" || e.text == u"*" || e.text == u"/" || e.text == u"%") &&
                   (fractional(*e.args[0], scope) || fractional(*e.args[1], scope));
        case ExprKind::Function:
            if (e.text == u"ISNULL" || e.text == u"COALESCE" || e.text == u"ABS" || e.text == u"ROUND" ||
                e.text == u"SUM" || e.text == u"MIN" || e.text == u"MAX" || e.text == u"AVG")
                return !e.args.empty() && fractional(*e.args.front(), scope);
            return false;
        default:
            return false;
        }
    }

    // The name and type of each select-list item of the query's first branch (stars expanded).
    std::vector<std::pair<QString, std::optional<TypeName>>> queryColumns(const Query &q,
                                                                          const Scope *outer) const
    {
        std::vector<std::pair<QString, std::optional<TypeName>>> columns;
        const QuerySpec &spec = q.branches.front();
        if (spec.nested)
            return queryColumns(*spec.nested, outer);
        Scope scope = scopeOf(spec.from, outer);
        for (const SelectItem &item : spec.items) {
            if (item.expr->kind == ExprKind::Star) {
                if (!expandStar(*item.expr, scope, columns))
                    return {};
                continue;
            }
            QString name = item.alias;
            if (name.isEmpty() && item.expr->kind == ExprKind::Column)
                name = item.expr->parts.last();
            columns.emplace_back(name, typeOf(*item.expr, &scope));
        }
        return columns;
    }

    bool expandStar(const Expr &star, const Scope &scope,
                    std::vector<std::pair<QString, std::optional<TypeName>>> &columns) const
    {
        for (const ScopeTable &t : scope.tables) {
            if (!star.parts.isEmpty() && t.alias.compare(star.parts.last(), Qt::CaseInsensitive) != 0)
                continue;
            if (t.derived) {
                if (t.derivedColumns.empty())
                    return false;
                columns.insert(columns.end(), t.derivedColumns.begin(), t.derivedColumns.end());
                continue;
            }
            const std::vector<CatalogColumn> *table = catalog_.table(t.schema, t.object);
            if (!table)
                return false;
            for (const CatalogColumn &c : *table)
                columns.emplace_back(c.name, c.type);
        }
        return true;
    }

    void setResultColumns(const Query &q)
    {
        resultColumns_.clear();
        for (const auto &[name, type] : queryColumns(q, nullptr))
            resultColumns_.push_back(type ? columnOf(*type, name) : std::nullopt);
    }

    // ---- expressions ----

    void exprList(const std::vector<ExprPtr> &list, const Scope *scope)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            if (i)
                put(L(", "));
            expr(*list[i], scope);
        }
    }

    void expr(const Expr &e, const Scope *scope)
    {
        switch (e.kind) {
        case ExprKind::Number:
            put(e.text);
            return;
        case ExprKind::String:
            put(quoteString(e.text));
            return;
        case ExprKind::Binary:
            put(L("X'"));
            put(QStringView(e.text).mid(2));
            put(u'\'');
            return;
        case ExprKind::Null:
            put(L("NULL"));
            return;
        case ExprKind::Column:
            columnReference(e.parts);
            return;
        case ExprKind::Star:
            if (!e.parts.isEmpty()) {
                columnReference(e.parts);
                put(u'.');
            }
            put(u'*');
            return;
        case ExprKind::Variable:
        case ExprKind::Parameter:
            put(e.text);
            return;
        case ExprKind::Global:
            if (e.text == u"@@ROWCOUNT") {
                put(L("tsql_rowcount()"));
                return;
            }
            unsupported(e.text);
        case ExprKind::Unary:
            unary(e, scope);
            return;
        case ExprKind::Binary_:
            binary(e, scope);
            return;
        case ExprKind::Function:
            function(e, scope);
            return;
        case ExprKind::Cast:
            put(L("tsql_cast("));
            expr(*e.operand, scope);
            put(L(", "));
            put(quoteString(e.type->normalized(true)));
            put(u')');
            return;
        case ExprKind::Convert:
            put(L("tsql_convert("));
            put(quoteString(e.type->normalized(true)));
            put(L(", "));
            expr(*e.operand, scope);
            put(L(", "));
            if (e.args.empty())
                put(L("NULL"));
            else
                expr(*e.args.front(), scope);
            put(u')');
            return;
        case ExprKind::Case:
            caseExpr(e, scope);
            return;
        case ExprKind::Between:
            put(u'(');
            expr(*e.operand, scope);
            put(e.negated ? L(" NOT BETWEEN ") : L(" BETWEEN "));
            expr(*e.args[0], scope);
            put(L(" AND "));
            expr(*e.args[1], scope);
            put(u')');
            return;
        case ExprKind::InList:
        case ExprKind::InQuery:
            put(u'(');
            expr(*e.operand, scope);
            put(e.negated ? L(" NOT IN (") : L(" IN ("));
            if (e.kind == ExprKind::InList)
                exprList(e.args, scope);
            else
                query(*e.query, scope);
            put(L("))"));
            return;
        case ExprKind::Like:
            like(e, scope);
            return;
        case ExprKind::IsNull:
            put(u'(');
            expr(*e.operand, scope);
            put(e.negated ? L(" IS NOT NULL)") : L(" IS NULL)"));
            return;
        case ExprKind::Exists:
            put(L("EXISTS ("));
            query(*e.query, scope);
            put(u')');
            return;
        case ExprKind::Subquery:
            put(u'(');
            query(*e.query, scope);
            put(u')');
            return;
        case ExprKind::Collate:
            put(u'(');
            expr(*e.operand, scope);
            put(L(") COLLATE "));
            put(collation(e.text));
            return;
        }
    }

    void columnReference(const QStringList &parts)
    {
        if (parts.size() > 2) {
            QStringList qualifier = parts.mid(0, parts.size() - 1);
            if (qualifier.size() > 3)
                unsupported(QStringLiteral("linked servers"));
            objectName(resolve(objectFromParts(qualifier)));
            put(u'.');
            identifier(parts.last());
            return;
        }
        if (parts.size() == 2) {
            identifier(parts.first());
            put(u'.');
        }
        identifier(parts.last());
    }

    QString collation(const QString &name) const
    {
        QString upper = name.toUpper();
        if (upper == u"DATABASE_DEFAULT")
            return QStringLiteral("TSQL_CI");
        if (upper.contains(u"_BIN") || upper.contains(u"_CS_"))
            return QStringLiteral("BINARY");
        if (upper.endsWith(u"_CI_AI") || upper.contains(u"_CI_AI_"))
            return QStringLiteral("TSQL_CI_AI");
        if (upper.endsWith(u"_CI_AS") || upper.contains(u"_CI_AS_"))
            return QStringLiteral("TSQL_CI");
        unsupported(QStringLiteral("the collation %1").arg(name));
    }

    void unary(const Expr &e, const Scope *scope)
    {
        if (e.text == u"+") {
            expr(*e.operand, scope);
        } else if (e.text == u"NOT") {
            put(L("NOT ("));
            expr(*e.operand, scope);
            put(u')');
        } else {
            put(u'(');
            put(e.text);
            expr(*e.operand, scope);
            put(u')');
        }
    }

    void binary(const Expr &e, const Scope *scope)
    {
        if (e.text == u"+") {
            put(L("tsql_add("));
            expr(*e.args[0], scope);
            put(L(", "));
            expr(*e.args[1], scope);
            put(u')');
            return;
        }
        if (e.text == u"^")
            unsupported(QStringLiteral("the ^ (exclusive or) operator"));
        put(u'(');
        // A decimal column may hold an integral value as an SQLite integer; T-SQL still divides it exactly.
        if (e.text == u"/" && (fractional(*e.args[0], scope) || fractional(*e.args[1], scope))) {
            put(L("CAST("));
            expr(*e.args[0], scope);
            put(L(" AS REAL) / "));
            expr(*e.args[1], scope);
            put(u')');
            return;
        }
        expr(*e.args[0], scope);
        put(u' ');
        put(e.text);
        put(u' ');
        expr(*e.args[1], scope);
        put(u')');
    }

    void caseExpr(const Expr &e, const Scope *scope)
    {
        put(L("CASE"));
        if (e.operand) {
            put(u' ');
            expr(*e.operand, scope);
        }
        size_t pairs = (e.args.size() - (e.hasElse ? 1 : 0)) / 2;
        for (size_t i = 0; i < pairs; ++i) {
            put(L(" WHEN "));
            expr(*e.args[2 * i], scope);
            put(L(" THEN "));
            expr(*e.args[2 * i + 1], scope);
        }
        if (e.hasElse) {
            put(L(" ELSE "));
            expr(*e.args.back(), scope);
        }
        put(L(" END"));
    }

    // The collation that a COLLATE clause at the top of a LIKE operand asks for, or empty.
    QString likeCollation(const Expr &e) const
    {
        return e.kind == ExprKind::Collate ? collation(e.text) : QString();
    }

    void like(const Expr &e, const Scope *scope)
    {
        const Expr *subject = e.operand.get();
        const Expr *pattern = e.args[0].get();
        QString wanted = likeCollation(*subject);
        if (wanted.isEmpty())
            wanted = likeCollation(*pattern);
        if (!wanted.isEmpty()) {
            if (subject->kind == ExprKind::Collate)
                subject = subject->operand.get();
            if (pattern->kind == ExprKind::Collate)
                pattern = pattern->operand.get();
        }
        if (wanted == u"BINARY")
            unsupported(QStringLiteral("LIKE under a case-sensitive collation"));
        if (e.negated)
            put(L("NOT "));
        if (wanted == u"TSQL_CI_AI") {
            put(L("tsql_like_ai("));
            expr(*pattern, scope);
            put(L(", "));
            expr(*subject, scope);
            if (e.args.size() > 1) {
                put(L(", "));
                expr(*e.args[1], scope);
            }
            put(u')');
            return;
        }
        put(u'(');
        expr(*subject, scope);
        put(L(" LIKE "));
        expr(*pattern, scope);
        if (e.args.size() > 1) {
            put(L(" ESCAPE "));
            expr(*e.args[1], scope);
        }
        put(u')');
    }

    static void checkArgs(const Expr &e, int minArgs, int maxArgs, const Printer &p)
    {
        int n = int(e.args.size());
        if (n < minArgs || n > maxArgs || e.star)
            p.fail(QStringLiteral("The %1 function requires %2 argument(s).")
                       .arg(e.text.toLower(), minArgs == maxArgs
                                                  ? QString::number(minArgs)
                                                  : QStringLiteral("%1 to %2").arg(minArgs).arg(maxArgs)));
    }

    QString datePart(const Expr &arg) const
    {
        if (arg.kind == ExprKind::Column && arg.parts.size() == 1) {
            QString name = arg.parts.first().toLower();
            for (const DatePartName &d : datePartNames)
                if (name == d.alias)
                    return d.part;
        }
        fail(QStringLiteral("Invalid parameter 1 specified for a date function: not a date part."));
    }

    void function(const Expr &e, const Scope *scope)
    {
        const QString &name = e.text;
        if (!e.parts.isEmpty()) {
            // dbo.fnName(...): a scalar function of the database, registered under its own name
            if (e.over)
                unsupported(QStringLiteral("OVER on a user function"));
            objectFromPartsCheck(e.parts, name);
            identifier(name);
            put(u'(');
            exprList(e.args, scope);
            put(u')');
            return;
        }
        if (name == u"CURRENT_TIMESTAMP" || name == u"SYSDATETIME") {
            if (name == u"SYSDATETIME")
                checkArgs(e, 0, 0, *this);
            put(L("tsql_getdate()"));
            return;
        }
        if (name == u"IIF") {
            checkArgs(e, 3, 3, *this);
            put(L("CASE WHEN "));
            expr(*e.args[0], scope);
            put(L(" THEN "));
            expr(*e.args[1], scope);
            put(L(" ELSE "));
            expr(*e.args[2], scope);
            put(L(" END"));
            return;
        }
        if (name == u"DATEADD" || name == u"DATEDIFF" || name == u"DATEPART" || name == u"DATENAME") {
            checkArgs(e, name == u"DATEPART" || name == u"DATENAME" ? 2 : 3,
                      name == u"DATEPART" || name == u"DATENAME" ? 2 : 3, *this);
            put(L("tsql_"));
            put(name.toLower());
            put(L("('"));
            put(datePart(*e.args[0]));
            put(L("', "));
            for (size_t i = 1; i < e.args.size(); ++i) {
                if (i > 1)
                    put(L(", "));
                expr(*e.args[i], scope);
            }
            put(u')');
            return;
        }
        if (name == u"FORMAT") {
            checkArgs(e, 2, 3, *this);
            put(L("tsql_format("));
            exprList(e.args, scope);
            if (e.args.size() == 2)
                put(L(", NULL"));
            put(u')');
            return;
        }
        if (const RuntimeFunction *f = findFunction(runtimeFunctions, name)) {
            if (e.over)
                unsupported(QStringLiteral("OVER on %1").arg(name));
            checkArgs(e, f->minArgs, f->maxArgs, *this);
            put(L("tsql_"));
            put(name.toLower());
            put(u'(');
            exprList(e.args, scope);
            put(u')');
            return;
        }
        const bool count = name == u"COUNT" || name == u"COUNT_BIG";
        const RuntimeFunction *f = findFunction(nativeFunctions, count ? QStringLiteral("COUNT") : name);
        if (!f) {
            f = findFunction(windowFunctions, name);
            if (f && !e.over)
                fail(QStringLiteral("The function '%1' must have an OVER clause.").arg(name.toLower()));
        }
        if (!f)
            unsupported(QStringLiteral("the function %1").arg(name));
        if (!(count && e.star))
            checkArgs(e, f->minArgs, f->maxArgs, *this);
        bool integerAverage = false;
        if (name == u"AVG") {
            // T-SQL averages integers as an integer
            auto t = typeOf(*e.args.front(), scope);
            integerAverage = t && (t->name == u"int" || t->name == u"bigint" || t->name == u"smallint" ||
                                   t->name == u"tinyint");
        }
        if (integerAverage)
            put(L("CAST("));
        put(name == u"COUNT_BIG" ? QStringLiteral("count") : name.toLower());
        put(u'(');
        if (e.star) {
            put(u'*');
        } else {
            if (e.distinct)
                put(L("DISTINCT "));
            exprList(e.args, scope);
        }
        put(u')');
        if (e.over)
            window(*e.over, scope);
        if (integerAverage)
            put(L(" AS INTEGER)"));
    }

    void objectFromPartsCheck(const QStringList &qualifier, const QString &name) const
    {
        QStringList parts = qualifier;
        parts << name;
        if (parts.size() > 3)
            unsupported(QStringLiteral("linked servers"));
        Resolved r = resolve(objectFromParts(parts));
        if (r.qualify)
            unsupported(QStringLiteral("a function of another database (%1)").arg(parts.join(u'.')));
    }

    void window(const Window &w, const Scope *scope)
    {
        put(L(" OVER ("));
        bool space = false;
        if (!w.partitionBy.empty()) {
            put(L("PARTITION BY "));
            exprList(w.partitionBy, scope);
            space = true;
        }
        if (!w.orderBy.empty()) {
            if (space)
                put(u' ');
            put(L("ORDER BY "));
            orderBy(w.orderBy, scope);
            space = true;
        }
        if (!w.frame.isEmpty()) {
            if (space)
                put(u' ');
            put(w.frame);
        }
        put(u')');
    }

    void orderBy(const std::vector<OrderItem> &items, const Scope *scope)
    {
        for (size_t i = 0; i < items.size(); ++i) {
            if (i)
                put(L(", "));
            expr(*items[i].expr, scope);
            if (items[i].descending)
                put(L(" DESC"));
        }
    }

    // ---- queries ----

    void query(const Query &q, const Scope *outer)
    {
        if (!q.with.empty()) {
            put(L("WITH RECURSIVE "));
            for (size_t i = 0; i < q.with.size(); ++i) {
                if (i)
                    put(L(", "));
                identifier(q.with[i].name);
                if (!q.with[i].columns.isEmpty()) {
                    put(u'(');
                    identifierList(q.with[i].columns);
                    put(u')');
                }
                put(L(" AS ("));
                query(*q.with[i].query, outer);
                put(u')');
            }
            put(u' ');
        }
        const bool compound = q.branches.size() > 1;
        for (size_t i = 0; i < q.branches.size(); ++i) {
            if (i) {
                switch (q.operators[i - 1]) {
                case SetOperator::Union:
                    put(L(" UNION "));
                    break;
                case SetOperator::UnionAll:
                    put(L(" UNION ALL "));
                    break;
                case SetOperator::Except:
                    put(L(" EXCEPT "));
                    break;
                case SetOperator::Intersect:
                    put(L(" INTERSECT "));
                    break;
                }
            }
            const QuerySpec &spec = q.branches[i];
            if (compound && (spec.top || spec.nested)) {
                // SQLite allows no LIMIT inside a compound's member: wrap it
                put(L("SELECT * FROM ("));
                branch(spec, outer, nullptr, nullptr, nullptr);
                put(u')');
            } else if (compound) {
                branch(spec, outer, nullptr, nullptr, nullptr);
            } else {
                branch(spec, outer, &q.orderBy, q.fetch.get(), q.offset.get());
            }
        }
        if (compound) {
            if (!q.orderBy.empty()) {
                put(L(" ORDER BY "));
                orderBy(q.orderBy, outer);
            }
            limit(q.fetch.get(), q.offset.get(), outer);
        }
    }

    void limit(const Expr *fetch, const Expr *offset, const Scope *scope)
    {
        if (!fetch && !offset)
            return;
        put(L(" LIMIT "));
        if (fetch)
            expr(*fetch, scope);
        else
            put(L("-1"));
        if (offset) {
            put(L(" OFFSET "));
            expr(*offset, scope);
        }
    }

    void branch(const QuerySpec &spec, const Scope *outer, const std::vector<OrderItem> *order,
                const Expr *fetch, const Expr *offset)
    {
        if (spec.nested) {
            if (order && (!order->empty() || fetch || offset)) {
                put(L("SELECT * FROM ("));
                query(*spec.nested, outer);
                put(u')');
                if (!order->empty()) {
                    put(L(" ORDER BY "));
                    orderBy(*order, outer);
                }
                limit(fetch, offset, outer);
            } else {
                query(*spec.nested, outer);
            }
            return;
        }
        Scope scope = scopeOf(spec.from, outer);
        put(spec.distinct ? L("SELECT DISTINCT ") : L("SELECT "));
        for (size_t i = 0; i < spec.items.size(); ++i) {
            const SelectItem &item = spec.items[i];
            if (!item.assignTo.isEmpty())
                unsupported(QStringLiteral("assigning variables in a SELECT outside a procedure"));
            if (i)
                put(L(", "));
            expr(*item.expr, &scope);
            if (!item.alias.isEmpty()) {
                put(L(" AS "));
                aliasName(item.alias);
            }
        }
        if (!spec.from.empty()) {
            put(L(" FROM "));
            fromList(spec.from, &scope);
        }
        if (spec.where) {
            put(L(" WHERE "));
            expr(*spec.where, &scope);
        }
        if (!spec.groupBy.empty()) {
            put(L(" GROUP BY "));
            exprList(spec.groupBy, &scope);
        }
        if (spec.having) {
            put(L(" HAVING "));
            expr(*spec.having, &scope);
        }
        if (order && !order->empty()) {
            put(L(" ORDER BY "));
            orderBy(*order, &scope);
        }
        if (spec.top) {
            if (fetch || offset)
                fail(QStringLiteral("A TOP can not be used in the same query or sub-query as a OFFSET."));
            put(L(" LIMIT "));
            expr(*spec.top, &scope);
        } else {
            limit(fetch, offset, &scope);
        }
    }

    void aliasName(const QString &alias)
    {
        // An alias is always bracketed so that SQLite names the column exactly as written.
        if (isPlainIdentifier(alias) || alias.contains(u']'))
            identifier(alias);
        else {
            put(u'[');
            put(alias);
            put(u']');
        }
    }

    void identifierList(const QStringList &names)
    {
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (i)
                put(L(", "));
            identifier(names[i]);
        }
    }

    void fromList(const std::vector<FromItem> &from, const Scope *scope)
    {
        for (size_t i = 0; i < from.size(); ++i) {
            if (i)
                put(L(", "));
            tableSource(from[i].source, scope);
            for (const Join &join : from[i].joins) {
                switch (join.kind) {
                case JoinKind::Inner:
                    put(L(" INNER JOIN "));
                    break;
                case JoinKind::Left:
                    put(L(" LEFT JOIN "));
                    break;
                case JoinKind::Right:
                    put(L(" RIGHT JOIN "));
                    break;
                case JoinKind::Full:
                    put(L(" FULL JOIN "));
                    break;
                case JoinKind::Cross:
                    put(L(" CROSS JOIN "));
                    break;
                }
                tableSource(join.source, scope);
                if (join.on) {
                    put(L(" ON "));
                    expr(*join.on, scope);
                }
            }
        }
    }

    void tableSource(const TableSource &source, const Scope *scope)
    {
        if (source.query) {
            if (!source.columnAliases.isEmpty())
                unsupported(QStringLiteral("column aliases on a derived table"));
            put(u'(');
            query(*source.query, scope ? scope->outer : nullptr);
            put(u')');
        } else {
            objectName(resolve(source.name));
        }
        if (!source.alias.isEmpty()) {
            put(L(" AS "));
            identifier(source.alias);
        }
    }

    // ---- writes ----

    // Rounds decimals to the column's scale and brings dates to the stored text form, as T-SQL's
    // conversion on assignment does.
    void writeValue(const CatalogColumn *column, const std::function<void()> &value)
    {
        if (column && (column->type.isExactNumeric() || column->type.isDate())) {
            put(L("tsql_cast("));
            value();
            put(L(", "));
            put(quoteString(column->type.normalized()));
            put(u')');
        } else {
            value();
        }
    }

    static bool needsConversion(const CatalogColumn *column)
    {
        return column && (column->type.isExactNumeric() || column->type.isDate());
    }

    void print(const SelectStatement &s)
    {
        query(*s.query, nullptr);
        setResultColumns(*s.query);
    }

    void print(const InsertStatement &s)
    {
        Resolved target = resolve(s.table);
        std::vector<const CatalogColumn *> columns;
        QStringList names = s.columns;
        const std::vector<CatalogColumn> *table = catalog_.table(target.schema, target.object);
        if (names.isEmpty() && table && !s.defaultValues) {
            for (const CatalogColumn &c : *table)
                if (!c.identity)
                    names << c.name;
        }
        for (const QString &name : names)
            columns.push_back(catalog_.column(target.schema, target.object, name));

        put(L("INSERT INTO "));
        objectName(target);
        if (s.defaultValues) {
            put(L(" DEFAULT VALUES"));
            return;
        }
        if (!names.isEmpty()) {
            put(L(" ("));
            identifierList(names);
            put(u')');
        }
        if (s.query) {
            insertQuery(*s.query, columns);
            return;
        }
        put(L(" VALUES "));
        for (size_t r = 0; r < s.rows.size(); ++r) {
            const auto &row = s.rows[r];
            if (!names.isEmpty() && row.size() != size_t(names.size()))
                fail(QStringLiteral(
                    "There are fewer columns in the INSERT statement than values specified in the "
                    "VALUES clause. The number of values in the VALUES clause must match the number "
                    "of columns specified in the INSERT statement."));
            if (r)
                put(L(", "));
            put(u'(');
            for (size_t i = 0; i < row.size(); ++i) {
                if (i)
                    put(L(", "));
                writeValue(i < columns.size() ? columns[i] : nullptr, [&] { expr(*row[i], nullptr); });
            }
            put(u')');
        }
    }

    void insertQuery(const Query &q, const std::vector<const CatalogColumn *> &columns)
    {
        bool convert = std::any_of(columns.begin(), columns.end(), needsConversion);
        put(u' ');
        if (!convert) {
            query(q, nullptr);
            return;
        }
        // Convert each value by position through a named intermediate result.
        put(L("WITH tsql_source("));
        for (size_t i = 0; i < columns.size(); ++i)
            put(QStringLiteral("%1tsql_c%2").arg(i ? QStringLiteral(", ") : QString()).arg(i + 1));
        put(L(") AS ("));
        query(q, nullptr);
        put(L(") SELECT "));
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i)
                put(L(", "));
            writeValue(columns[i], [&] { put(QStringLiteral("tsql_c%1").arg(i + 1)); });
        }
        put(L(" FROM tsql_source"));
    }

    // The FROM list's table that a T-SQL UPDATE/DELETE names as its target (by alias or by name).
    const TableSource *findTarget(const ObjectName &target, const std::vector<FromItem> &from) const
    {
        auto matches = [&](const TableSource &s) {
            if (s.query)
                return !s.alias.isEmpty() && target.database.isEmpty() && target.schema.isEmpty() &&
                       s.alias.compare(target.object, Qt::CaseInsensitive) == 0;
            if (!s.alias.isEmpty())
                return target.database.isEmpty() && target.schema.isEmpty() &&
                       s.alias.compare(target.object, Qt::CaseInsensitive) == 0;
            Resolved a = resolve(s.name);
            Resolved b = resolve(target);
            return a.schema == b.schema && a.object.compare(b.object, Qt::CaseInsensitive) == 0;
        };
        for (const FromItem &item : from) {
            if (matches(item.source))
                return &item.source;
            for (const Join &join : item.joins)
                if (matches(join.source))
                    return &join.source;
        }
        return nullptr;
    }

    void print(const UpdateStatement &s)
    {
        const TableSource *source = findTarget(s.target, s.from);
        if (source && source->query)
            unsupported(QStringLiteral("updating a derived table"));
        Resolved target = resolve(source ? source->name : s.target);
        Scope scope = scopeOf(s.from, nullptr);
        if (!source) {
            ScopeTable t;
            t.schema = target.schema;
            t.object = target.object;
            t.alias = target.object;
            scope.tables.push_back(t);
        }
        for (const Assignment &a : s.assignments)
            if (a.column.first().startsWith(u'@'))
                unsupported(QStringLiteral("assigning variables in an UPDATE outside a procedure"));

        put(L("UPDATE "));
        objectName(target);
        if (source) {
            put(L(" AS tsql_target"));
        }
        put(L(" SET "));
        for (size_t i = 0; i < s.assignments.size(); ++i) {
            const Assignment &a = s.assignments[i];
            if (i)
                put(L(", "));
            identifier(a.column.last());
            put(L(" = "));
            const CatalogColumn *column = catalog_.column(target.schema, target.object, a.column.last());
            writeValue(column, [&] {
                if (source)
                    put(QStringLiteral("tsql_from.tsql_v%1").arg(i + 1));
                else
                    expr(*a.value, &scope);
            });
        }
        if (source) {
            // The T-SQL FROM runs as it is in a subquery; its rows are matched to the target by rowid.
            put(L(" FROM (SELECT "));
            identifier(source->alias.isEmpty() ? target.object : source->alias);
            put(L(".rowid AS tsql_rowid"));
            for (size_t i = 0; i < s.assignments.size(); ++i) {
                put(L(", "));
                expr(*s.assignments[i].value, &scope);
                put(QStringLiteral(" AS tsql_v%1").arg(i + 1));
            }
            put(L(" FROM "));
            fromList(s.from, &scope);
            if (s.where) {
                put(L(" WHERE "));
                expr(*s.where, &scope);
            }
            put(L(") AS tsql_from WHERE tsql_target.rowid = tsql_from.tsql_rowid"));
            return;
        }
        if (!s.from.empty()) {
            put(L(" FROM "));
            fromList(s.from, &scope);
        }
        if (s.where) {
            put(L(" WHERE "));
            expr(*s.where, &scope);
        }
    }

    void print(const DeleteStatement &s)
    {
        const TableSource *source = findTarget(s.target, s.from);
        if (source && source->query)
            unsupported(QStringLiteral("deleting from a derived table"));
        Resolved target = resolve(source ? source->name : s.target);
        Scope scope = scopeOf(s.from, nullptr);
        put(L("DELETE FROM "));
        objectName(target);
        if (s.from.empty()) {
            if (s.where) {
                put(L(" WHERE "));
                expr(*s.where, nullptr);
            }
            return;
        }
        put(L(" WHERE rowid IN (SELECT "));
        if (source)
            identifier(source->alias.isEmpty() ? target.object : source->alias);
        else
            objectName(target);
        put(L(".rowid FROM "));
        fromList(s.from, &scope);
        if (s.where) {
            put(L(" WHERE "));
            expr(*s.where, &scope);
        }
        put(u')');
    }

    void columnDefinition(const ColumnDef &c, bool autoKey, const Resolved &table)
    {
        identifier(c.name);
        put(u' ');
        if (autoKey) {
            put(L("INTEGER PRIMARY KEY AUTOINCREMENT"));
        } else {
            put(declaredType(c.type));
            if (c.primaryKey)
                put(L(" PRIMARY KEY"));
        }
        if (c.nullable == false)
            put(L(" NOT NULL"));
        if (c.unique)
            put(L(" UNIQUE"));
        if (c.defaultValue) {
            put(L(" DEFAULT ("));
            expr(*c.defaultValue, nullptr);
            put(u')');
        }
        if (!c.collation.isEmpty()) {
            put(L(" COLLATE "));
            put(collation(c.collation));
        } else if (c.type.isText()) {
            put(L(" COLLATE TSQL_CI"));
        }
        if (c.check) {
            put(L(" CHECK ("));
            expr(*c.check, nullptr);
            put(u')');
        }
        if (c.references)
            references(*c.references, table);
    }

    void references(const ForeignKey &fk, const Resolved &table)
    {
        Resolved r = resolve(fk.table);
        if (r.schema != table.schema)
            unsupported(QStringLiteral("a foreign key to another database (%1)").arg(fk.table.object));
        put(L(" REFERENCES "));
        identifier(r.object);
        if (!fk.columns.isEmpty()) {
            put(L(" ("));
            identifierList(fk.columns);
            put(u')');
        }
        if (!fk.actions.isEmpty()) {
            put(u' ');
            put(fk.actions);
        }
    }

    void print(const CreateTable &s)
    {
        Resolved target = resolve(s.name);
        // Find the identity column; SQLite numbers only an INTEGER PRIMARY KEY.
        int identity = -1;
        for (size_t i = 0; i < s.columns.size(); ++i) {
            if (s.columns[i].identity) {
                if (identity >= 0)
                    fail(QStringLiteral("Multiple identity columns specified for table '%1'.")
                             .arg(s.name.object));
                identity = int(i);
            }
        }
        int keyConstraint = -1; // a table PRIMARY KEY on the identity column alone, folded into the column
        if (identity >= 0) {
            const ColumnDef &id = s.columns[size_t(identity)];
            if (id.identityIncrement != 1)
                unsupported(QStringLiteral("an IDENTITY increment other than 1"));
            bool otherKey = false;
            for (size_t i = 0; i < s.constraints.size(); ++i) {
                const TableConstraint &c = s.constraints[i];
                if (c.kind != TableConstraint::Kind::PrimaryKey)
                    continue;
                if (c.columns.size() == 1 && c.columns.first().compare(id.name, Qt::CaseInsensitive) == 0)
                    keyConstraint = int(i);
                else
                    otherKey = true;
            }
            for (const ColumnDef &c : s.columns)
                otherKey = otherKey || (c.primaryKey && !c.identity);
            if (otherKey)
                unsupported(QStringLiteral("IDENTITY on a column that is not the table's primary key"));
        }

        put(target.schema == u"temp" ? L("CREATE TEMP TABLE ") : L("CREATE TABLE "));
        objectName(target);
        put(L(" ("));
        for (size_t i = 0; i < s.columns.size(); ++i) {
            if (i)
                put(L(", "));
            columnDefinition(s.columns[i], int(i) == identity, target);
        }
        for (size_t i = 0; i < s.constraints.size(); ++i) {
            if (int(i) == keyConstraint)
                continue;
            const TableConstraint &c = s.constraints[i];
            put(L(", "));
            if (!c.name.isEmpty()) {
                put(L("CONSTRAINT "));
                identifier(c.name);
                put(u' ');
            }
            switch (c.kind) {
            case TableConstraint::Kind::PrimaryKey:
                put(L("PRIMARY KEY ("));
                break;
            case TableConstraint::Kind::Unique:
                put(L("UNIQUE ("));
                break;
            case TableConstraint::Kind::ForeignKey:
                put(L("FOREIGN KEY ("));
                break;
            case TableConstraint::Kind::Check:
                put(L("CHECK ("));
                expr(*c.check, nullptr);
                put(u')');
                continue;
            }
            identifierList(c.columns);
            put(u')');
            if (c.kind == TableConstraint::Kind::ForeignKey)
                references(c.references, target);
        }
        put(u')');

        if (identity >= 0 && s.columns[size_t(identity)].identitySeed != 1) {
            put(L(";\nINSERT INTO "));
            if (target.qualify || target.schema == u"temp") {
                identifier(target.schema);
                put(u'.');
            }
            put(L("sqlite_sequence (name, seq) VALUES ("));
            put(quoteString(target.object));
            put(QStringLiteral(", %1)").arg(s.columns[size_t(identity)].identitySeed - 1));
            ++statementCount_;
        }

        if (catalog_.table(target.schema, target.object))
            return; // the table exists: SQLite refuses the statement and the catalog stays as it is
        std::vector<CatalogColumn> columns;
        for (const ColumnDef &c : s.columns)
            columns.push_back({c.name, c.type, c.identity});
        catalog_.setTable(target.schema, target.object, std::move(columns));
    }

    void indexName(const Resolved &table, const QString &name)
    {
        if (table.qualify || table.schema == u"temp") {
            identifier(table.schema);
            put(u'.');
        }
        identifier(name);
    }

    void print(const CreateIndex &s)
    {
        Resolved table = resolve(s.table);
        put(s.unique ? L("CREATE UNIQUE INDEX ") : L("CREATE INDEX "));
        indexName(table, s.name);
        put(L(" ON "));
        identifier(table.object);
        put(L(" ("));
        for (size_t i = 0; i < s.columns.size(); ++i) {
            if (i)
                put(L(", "));
            identifier(s.columns[i].name);
            if (s.columns[i].descending)
                put(L(" DESC"));
        }
        put(u')');
        if (s.where) {
            put(L(" WHERE "));
            expr(*s.where, nullptr);
        }
    }

    void print(const CreateView &s)
    {
        Resolved view = resolve(s.name);
        put(view.schema == u"temp" ? L("CREATE TEMP VIEW ") : L("CREATE VIEW "));
        objectName(view);
        if (!s.columns.isEmpty()) {
            put(L(" ("));
            identifierList(s.columns);
            put(u')');
        }
        put(L(" AS "));
        query(*s.query, nullptr);
    }

    void print(const AlterTableAdd &s)
    {
        Resolved table = resolve(s.table);
        statementCount_ = 0;
        for (size_t i = 0; i < s.columns.size(); ++i) {
            const ColumnDef &c = s.columns[i];
            if (c.identity)
                unsupported(QStringLiteral("adding an IDENTITY column"));
            if (i)
                put(L(";\n"));
            put(L("ALTER TABLE "));
            objectName(table);
            put(L(" ADD COLUMN "));
            columnDefinition(c, false, table);
            ++statementCount_;
        }
        for (const ColumnDef &c : s.columns)
            catalog_.addColumn(table.schema, table.object, {c.name, c.type, false});
    }

    void print(const DropStatement &s)
    {
        statementCount_ = 0;
        for (size_t i = 0; i < s.names.size(); ++i) {
            if (i)
                put(L(";\n"));
            ++statementCount_;
            switch (s.what) {
            case DropStatement::What::Table:
            case DropStatement::What::View: {
                Resolved r = resolve(s.names[i]);
                put(s.what == DropStatement::What::Table ? L("DROP TABLE ") : L("DROP VIEW "));
                if (s.ifExists)
                    put(L("IF EXISTS "));
                objectName(r);
                if (s.what == DropStatement::What::Table)
                    catalog_.dropTable(r.schema, r.object);
                break;
            }
            case DropStatement::What::Index:
                put(L("DROP INDEX "));
                if (s.ifExists)
                    put(L("IF EXISTS "));
                indexName(resolve(s.indexTables[i]), s.names[i].object);
                break;
            }
        }
    }

    Catalog &catalog_;
    const DatabaseNames &names_;
    const QString &source_;
    QString out_;
    int statementCount_ = 1;
    std::vector<std::optional<db::Column>> resultColumns_;
};

bool changesCatalog(const Statement &s)
{
    return std::holds_alternative<CreateTable>(s) || std::holds_alternative<AlterTableAdd>(s) ||
           std::holds_alternative<DropStatement>(s);
}

constexpr qsizetype cacheLimit = 4096;

} // namespace

Translator::Translator(Catalog &catalog, DatabaseNames names) : catalog_(catalog), names_(std::move(names)) {}

Translation Translator::translate(const Statement &statement, const QString &source)
{
    return Printer(catalog_, names_, source).run(statement);
}

Translation Translator::translate(const QString &tsql)
{
    auto cached = cache_.constFind(tsql);
    if (cached != cache_.constEnd() && cached->catalogVersion == catalog_.version())
        return cached->translation;

    Parser parser(tsql);
    std::vector<Statement> statements = parser.parseStatements();
    if (statements.empty())
        throw db::Error(QStringLiteral("The statement is empty."), tsql);
    Translation result;
    result.statementCount = 0;
    bool cacheable = true;
    for (const Statement &statement : statements) {
        Translation t = translate(statement, tsql);
        if (!result.sql.isEmpty())
            result.sql += QStringLiteral(";\n");
        result.sql += t.sql;
        result.statementCount += t.statementCount;
        if (std::holds_alternative<SelectStatement>(statement))
            result.resultColumns = std::move(t.resultColumns);
        cacheable = cacheable && !changesCatalog(statement);
    }
    if (cacheable) {
        if (cache_.size() >= cacheLimit)
            cache_.clear();
        cache_.insert(tsql, {result, catalog_.version()});
    }
    return result;
}

} // namespace db::tsql
