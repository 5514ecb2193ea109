#include "db/tsql/Translator.h"

#include "db/Error.h"
#include "db/tsql/NumericTypes.h"
#include "db/tsql/Parser.h"

#include <QVarLengthArray>
#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace db::tsql {

namespace {

// ---- tables --------------------------------------------------------------------------------------

// The functions the printer knows, by how they are written in SQLite.
enum class Written : unsigned char {
    Runtime, // the runtime's tsql_<name> with the same arguments
    Native,  // SQLite's own, kept by name: same meaning in both dialects
    Window,  // window-only: SQLite has them with T-SQL's meaning; they need OVER
    Now,     // CURRENT_TIMESTAMP, SYSDATETIME
    Iif,
    DatePart, // a date part first: DATEADD(DAY, ...)
    Format,
};

struct KnownFunction
{
    QStringView name;
    QStringView call; // the SQLite text that starts a call: u"tsql_len(", u"count(" (COUNT_BIG) ...
    Written how;
    int minArgs;
    int maxArgs;
};

// The T-SQL functions of the subset. A new one is a row here and, for Written::Runtime, its tsql_ function
// in the runtime.
constexpr KnownFunction knownFunctions[] = {
    {u"ABS", u"tsql_abs(", Written::Runtime, 1, 1},
    {u"AVG", u"avg(", Written::Native, 1, 1},
    {u"CEILING", u"tsql_ceiling(", Written::Runtime, 1, 1},
    {u"CHARINDEX", u"tsql_charindex(", Written::Runtime, 2, 3},
    {u"COALESCE", u"coalesce(", Written::Native, 2, 1000},
    {u"COUNT", u"count(", Written::Native, 1, 1},
    {u"COUNT_BIG", u"count(", Written::Native, 1, 1},
    {u"CURRENT_TIMESTAMP", u"tsql_getdate()", Written::Now, 0, 0},
    {u"DATALENGTH", u"tsql_datalength(", Written::Runtime, 1, 1},
    {u"DATEADD", u"tsql_dateadd('", Written::DatePart, 3, 3},
    {u"DATEDIFF", u"tsql_datediff('", Written::DatePart, 3, 3},
    {u"DATENAME", u"tsql_datename('", Written::DatePart, 2, 2},
    {u"DATEPART", u"tsql_datepart('", Written::DatePart, 2, 2},
    {u"DAY", u"tsql_day(", Written::Runtime, 1, 1},
    {u"DENSE_RANK", u"dense_rank(", Written::Window, 0, 0},
    {u"EOMONTH", u"tsql_eomonth(", Written::Runtime, 1, 2},
    {u"FIRST_VALUE", u"first_value(", Written::Window, 1, 1},
    {u"FLOOR", u"tsql_floor(", Written::Runtime, 1, 1},
    {u"FORMAT", u"tsql_format(", Written::Format, 2, 3},
    {u"GETDATE", u"tsql_getdate(", Written::Runtime, 0, 0},
    {u"IIF", u"CASE WHEN ", Written::Iif, 3, 3},
    {u"ISNULL", u"coalesce(", Written::Runtime, 2, 2},
    {u"LAG", u"lag(", Written::Window, 1, 3},
    {u"LAST_VALUE", u"last_value(", Written::Window, 1, 1},
    {u"LEAD", u"lead(", Written::Window, 1, 3},
    {u"LEFT", u"tsql_left(", Written::Runtime, 2, 2},
    {u"LEN", u"tsql_len(", Written::Runtime, 1, 1},
    {u"LOWER", u"tsql_lower(", Written::Runtime, 1, 1},
    {u"LTRIM", u"tsql_ltrim(", Written::Runtime, 1, 1},
    {u"MAX", u"max(", Written::Native, 1, 1},
    {u"MIN", u"min(", Written::Native, 1, 1},
    {u"MONTH", u"tsql_month(", Written::Runtime, 1, 1},
    {u"NEWID", u"tsql_newid(", Written::Runtime, 0, 0},
    {u"NTILE", u"ntile(", Written::Window, 1, 1},
    {u"NULLIF", u"nullif(", Written::Native, 2, 2},
    {u"POWER", u"tsql_power(", Written::Runtime, 2, 2},
    {u"RANK", u"rank(", Written::Window, 0, 0},
    {u"REPLACE", u"tsql_replace(", Written::Runtime, 3, 3},
    {u"REPLICATE", u"tsql_replicate(", Written::Runtime, 2, 2},
    {u"RIGHT", u"tsql_right(", Written::Runtime, 2, 2},
    {u"ROUND", u"tsql_round(", Written::Runtime, 2, 3},
    {u"ROW_NUMBER", u"row_number(", Written::Window, 0, 0},
    {u"RTRIM", u"tsql_rtrim(", Written::Runtime, 1, 1},
    {u"SCOPE_IDENTITY", u"tsql_scope_identity(", Written::Runtime, 0, 0},
    {u"SPACE", u"tsql_space(", Written::Runtime, 1, 1},
    {u"STR", u"tsql_str(", Written::Runtime, 1, 3},
    {u"STUFF", u"tsql_stuff(", Written::Runtime, 4, 4},
    {u"SUBSTRING", u"tsql_substring(", Written::Runtime, 3, 3},
    {u"SUM", u"sum(", Written::Native, 1, 1},
    {u"SYSDATETIME", u"tsql_getdate()", Written::Now, 0, 0},
    {u"UPPER", u"tsql_upper(", Written::Runtime, 1, 1},
    {u"YEAR", u"tsql_year(", Written::Runtime, 1, 1},
};

// The function of that uppercase name, or null.
const KnownFunction *knownFunction(QStringView name)
{
    for (const KnownFunction &f : knownFunctions)
        if (f.name == name)
            return &f;
    return nullptr;
}

struct DatePartName
{
    QLatin1StringView alias;
    QLatin1StringView part;
};

constexpr DatePartName datePartNames[] = {
    {"year"_kw, "year"_kw},       {"yy"_kw, "year"_kw},
    {"yyyy"_kw, "year"_kw},       {"quarter"_kw, "quarter"_kw},
    {"qq"_kw, "quarter"_kw},      {"q"_kw, "quarter"_kw},
    {"month"_kw, "month"_kw},     {"mm"_kw, "month"_kw},
    {"m"_kw, "month"_kw},         {"dayofyear"_kw, "dayofyear"_kw},
    {"dy"_kw, "dayofyear"_kw},    {"y"_kw, "dayofyear"_kw},
    {"day"_kw, "day"_kw},         {"dd"_kw, "day"_kw},
    {"d"_kw, "day"_kw},           {"week"_kw, "week"_kw},
    {"wk"_kw, "week"_kw},         {"ww"_kw, "week"_kw},
    {"weekday"_kw, "weekday"_kw}, {"dw"_kw, "weekday"_kw},
    {"w"_kw, "weekday"_kw},       {"hour"_kw, "hour"_kw},
    {"hh"_kw, "hour"_kw},         {"minute"_kw, "minute"_kw},
    {"mi"_kw, "minute"_kw},       {"n"_kw, "minute"_kw},
    {"second"_kw, "second"_kw},   {"ss"_kw, "second"_kw},
    {"s"_kw, "second"_kw},        {"millisecond"_kw, "millisecond"_kw},
    {"ms"_kw, "millisecond"_kw},
};

// Names compare in any case, as under the database's default collation.
bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// For a name of ASCII characters.
bool isSqliteKeyword(QStringView name)
{
    QVarLengthArray<char, 64> text;
    for (QChar c : name)
        text.append(char(c.unicode()));
    return sqlite3_keyword_check(text.constData(), int(text.size())) != 0;
}

// Whether SQLite reads the name as it is written: ASCII letters, digits and '_', no digit first, at most 64
// characters, and not one of its keywords.
bool isPlainName(QStringView name)
{
    if (name.isEmpty() || name.size() > 64 || (name[0] >= u'0' && name[0] <= u'9'))
        return false;
    for (QChar c : name) {
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter && !(c >= u'0' && c <= u'9') && c != u'_')
            return false;
    }
    return !isSqliteKeyword(name);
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
    if (t == "int"_kw || t == "bigint"_kw || t == "smallint"_kw || t == "tinyint"_kw)
        c.type = db::Type::Integer;
    else if (t == "bit"_kw)
        c.type = db::Type::Boolean;
    else if (t == "decimal"_kw || t == "numeric"_kw || t == "dec"_kw) {
        c.type = db::Type::Decimal;
        c.scale = type.scale >= 0 ? type.scale : 0;
    } else if (t == "money"_kw || t == "smallmoney"_kw) {
        c.type = db::Type::Decimal;
        c.scale = 4;
    } else if (t == "float"_kw || t == "real"_kw)
        c.type = db::Type::Float;
    else if (type.isText() || t == "uniqueidentifier"_kw)
        c.type = db::Type::Text;
    else if (t == "date"_kw)
        c.type = db::Type::Date;
    else if (type.isDate())
        c.type = db::Type::DateTime;
    else if (t == "varbinary"_kw || t == "binary"_kw || t == "image"_kw)
        c.type = db::Type::Binary;
    else
        return std::nullopt;
    return c;
}

TypeName simpleType(const QString &name)
{
    TypeName t;
    t.name = name;
    return t;
}

// ---- scopes: what the names of a FROM list stand for ---------------------------------------------

// A select-list item as seen from outside: its name, its type when known, and whether it keeps a column's
// collation (an expression's result has none in SQLite).
struct ResultColumn
{
    QString name;
    std::optional<TypeName> type;
    bool collated = false;
};

struct ScopeTable
{
    QString alias;  // the alias, or the table's own name
    QString schema; // SQLite schema of a base table; empty for a derived table
    QString object;
    std::vector<ResultColumn> derivedColumns; // for derived tables
    bool derived = false;
    const std::vector<CatalogColumn> *columns = nullptr; // a base table's, when the catalog knows it
    bool qualify = false;                                // print the schema before the name
    const TableSource *source = nullptr;                 // what the FROM list names, when it does

    const CatalogColumn *column(const QString &name) const
    {
        if (columns)
            for (const CatalogColumn &c : *columns)
                if (sameName(c.name, name))
                    return &c;
        return nullptr;
    }
};

struct Scope
{
    std::vector<ScopeTable> tables;
    const Scope *outer = nullptr;
    // Whether a table here or further out has columns that the catalog or a derived table's list knows:
    // without one, no column resolves to a type.
    bool knowsColumns = false;
    // Whether a table here or further out is derived: without one, every column keeps a collation.
    bool hasDerived = false;

    explicit Scope(const Scope *outerScope = nullptr)
        : outer(outerScope), knowsColumns(outer && outer->knowsColumns),
          hasDerived(outer && outer->hasDerived)
    {
    }
    // A base table, with its columns when the catalog knows them.
    void add(const QString &alias, const QString &schema, const QString &object,
             const std::vector<CatalogColumn> *columns, bool qualify, const TableSource *source)
    {
        ScopeTable &t = tables.emplace_back();
        t.alias = alias;
        t.schema = schema;
        t.object = object;
        t.columns = columns;
        t.qualify = qualify;
        t.source = source;
        knowsColumns = knowsColumns || columns;
    }
    void addDerived(const QString &alias, std::vector<ResultColumn> &&columns, const TableSource *source)
    {
        ScopeTable &t = tables.emplace_back();
        t.alias = alias;
        t.derivedColumns = std::move(columns);
        t.derived = true;
        t.source = source;
        knowsColumns = knowsColumns || !t.derivedColumns.empty();
        hasDerived = true;
    }
};

// ---- the printer ---------------------------------------------------------------------------------

// Writes the SQLite text of one statement.
class Printer
{
public:
    Printer(Catalog &catalog, const DatabaseNames &names, const QString &source,
            const VariableTypes *variables)
        : catalog_(catalog), names_(names), source_(source), variables_(variables)
    {
        out_.reserve(2 * source.size());
    }

    Translation run(const Statement &statement)
    {
        std::visit([this](const auto &s) { print(s); }, statement);
        Translation t;
        t.sql = std::move(out_);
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
    void put(QLatin1StringView text) { out_ += text; }
    void put(QChar c) { out_ += c; }
    // An operator with a blank on each side.
    void putSpaced(QStringView op)
    {
        put(u' ');
        put(op);
        put(u' ');
    }
    // The text between two `quote`s, each of its own doubled.
    void putQuoted(QStringView text, QChar quote = u'\'')
    {
        put(quote);
        for (QChar c : text) {
            put(c);
            if (c == quote)
                put(c);
        }
        put(quote);
    }
    void putNumber(qint64 n) { out_ += QString::number(n); }

    // A CAST/CONVERT target as the runtime reads it: 'varchar(30)', 'decimal(18,0)' ...
    void putTypeLiteral(const TypeName &type, bool castDefaults = false)
    {
        putQuoted(type.normalized(castDefaults));
    }

    // A name, quoted when SQLite would not read it as it is.
    void identifier(QStringView name)
    {
        if (isPlainName(name)) {
            put(name);
        } else if (!name.contains(u']')) {
            put(u'[');
            put(name);
            put(u']');
        } else {
            putQuoted(name, u'"');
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
        if (name.isTemporary()) {
            if (!name.database.isEmpty() && !sameName(name.database, u"tempdb"))
                fail(QStringLiteral("Database name '%1' ignored, referencing object in tempdb.")
                         .arg(name.database));
            return {QStringLiteral("temp"), name.object};
        }
        if (!name.schema.isEmpty() && !sameName(name.schema, u"dbo"))
            unsupported(QStringLiteral("the schema '%1'").arg(name.schema));
        if (name.database.isEmpty() || sameName(name.database, names_.mainDatabase))
            return {QStringLiteral("main"), name.object};
        for (const QString &attached : names_.attached)
            if (sameName(attached, name.database))
                return {attached, name.object, true};
        fail(QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
                 .arg(name.database));
    }

    void objectName(const Resolved &r) { objectName(r.schema, r.object, r.qualify); }
    void objectName(QStringView schema, QStringView object, bool qualify)
    {
        if (qualify) {
            identifier(schema);
            put(u'.');
        }
        identifier(object);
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
        Scope scope(outer);
        auto add = [&](const TableSource &source) {
            if (source.query) {
                Scope empty(outer);
                scope.addDerived(source.alias, queryColumns(*source.query, &empty), &source);
                return;
            }
            Resolved r = resolve(source.name);
            scope.add(source.alias.isEmpty() ? r.object : source.alias, r.schema, r.object,
                      catalog_.table(r.schema, r.object), r.qualify, &source);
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
            for (const ResultColumn &c : table.derivedColumns)
                if (sameName(c.name, column))
                    return c.type;
            return std::nullopt;
        }
        if (const CatalogColumn *c = table.column(column))
            return catalogType(*c);
        return std::nullopt;
    }

    static std::optional<TypeName> catalogType(const CatalogColumn &c)
    {
        return c.type.name.isEmpty() ? std::nullopt : std::optional<TypeName>(c.type);
    }

    std::optional<TypeName> lookupColumn(const QStringList &parts, const Scope *scope) const
    {
        if (!scope || !scope->knowsColumns)
            return std::nullopt;
        const QString &column = parts.last();
        for (const Scope *s = scope; s; s = s->outer) {
            std::optional<TypeName> found;
            int matches = 0;
            for (const ScopeTable &t : s->tables) {
                if (parts.size() >= 2 && !sameName(t.alias, parts[parts.size() - 2]))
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

    static bool fitsBigint(const QString &integerLiteral)
    {
        bool ok = false;
        integerLiteral.toLongLong(&ok);
        return ok;
    }

    static std::optional<TypeName> numberType(const QString &literal)
    {
        if (literal.startsWith(u'$'))
            return simpleType(QStringLiteral("money"));
        if (literal.contains(u'e') || literal.contains(u'E'))
            return simpleType(QStringLiteral("float"));
        qsizetype dot = literal.indexOf(u'.');
        TypeName t = simpleType(QStringLiteral("decimal"));
        if (dot < 0 && !fitsBigint(literal)) { // a decimal of as many digits, with no scale
            t.scale = 0;
            t.precision = int(literal.size());
            return t;
        }
        if (dot < 0)
            return simpleType(literal.toLongLong() <= 2147483647 ? QStringLiteral("int")
                                                                 : QStringLiteral("bigint"));
        t.scale = int(literal.size() - dot - 1);
        t.precision = std::max(int(literal.size() - 1), t.scale);
        return t;
    }

    std::optional<TypeName> variableType(const Expr &e) const
    {
        if (!variables_)
            return std::nullopt;
        const auto found = variables_->constFind(e.text.toLower());
        if (found == variables_->constEnd())
            return std::nullopt;
        return *found;
    }

    std::optional<TypeName> typeOf(const Expr &e, const Scope *scope) const
    {
        switch (e.kind) {
        case ExprKind::Column:
            return lookupColumn(e.parts, scope);
        case ExprKind::Variable:
            return variableType(e);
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
            TypeName t = simpleType(e.unicode ? QStringLiteral("nvarchar") : QStringLiteral("varchar"));
            t.length = int(std::max<qsizetype>(e.text.size(), 1));
            return t;
        }
        case ExprKind::Subquery:
            return e.query ? subqueryType(*e.query, scope) : std::nullopt;
        case ExprKind::Function:
            return functionType(e, scope);
        case ExprKind::BinaryOperator:
            return operatorType(e, scope);
        case ExprKind::Unary:
            return e.text == "NOT"_kw ? std::nullopt : typeOf(*e.operand, scope);
        case ExprKind::Case:
            return caseType(e, scope);
        default:
            return std::nullopt;
        }
    }

    // The type of a CASE: its branches' by precedence (a NULL branch takes any).
    std::optional<TypeName> caseType(const Expr &e, const Scope *scope) const
    {
        std::vector<const Expr *> branches;
        const size_t pairs = (e.args.size() - (e.hasElse ? 1 : 0)) / 2;
        for (size_t i = 0; i < pairs; ++i)
            branches.push_back(e.args[2 * i + 1].get());
        if (e.hasElse)
            branches.push_back(e.args.back().get());
        return commonTypeOf(branches, scope);
    }
    std::optional<TypeName> commonTypeOf(const std::vector<const Expr *> &values, const Scope *scope) const
    {
        std::vector<TypeName> types;
        for (const Expr *value : values) {
            if (value->kind == ExprKind::Null)
                continue;
            std::optional<TypeName> t = typeOf(*value, scope);
            if (!t)
                return std::nullopt;
            types.push_back(*t);
        }
        return commonType(types);
    }

    // The type of + - * / % on numbers of known types.
    std::optional<TypeName> operatorType(const Expr &e, const Scope *scope) const
    {
        if (e.text.size() != 1 || !QStringView(u"+-*/%").contains(e.text.front()))
            return std::nullopt;
        const auto left = typeOf(*e.args[0], scope);
        const auto right = left ? typeOf(*e.args[1], scope) : std::nullopt;
        if (right && daysMove(e.text.front(), *left, *right))
            return left;
        return right ? arithmeticType(e.text.front(), *left, *right) : std::nullopt;
    }

    // datetime + n, datetime - n: a number of days moves a datetime or smalldatetime.
    static bool daysMove(QChar op, const TypeName &date, const TypeName &days)
    {
        return (op == u'+' || op == u'-') &&
               (date.name == "datetime"_kw || date.name == "smalldatetime"_kw) && isNumberType(days);
    }

    // The type of a subquery's only column.
    std::optional<TypeName> subqueryType(const Query &q, const Scope *outer) const
    {
        auto columns = queryColumns(q, outer);
        if (columns.size() == 1)
            return columns.front().type;
        return std::nullopt;
    }

    std::optional<TypeName> functionType(const Expr &e, const Scope *scope) const
    {
        const QString &f = e.text;
        if (!e.parts.isEmpty())
            return std::nullopt;
        if (f == "COUNT"_kw)
            return simpleType(QStringLiteral("int"));
        if (f == "ROW_NUMBER"_kw || f == "RANK"_kw || f == "DENSE_RANK"_kw)
            return simpleType(QStringLiteral("bigint"));
        if (f == "DATEADD"_kw && e.args.size() == 3) {
            if (std::optional<TypeName> date = typeOf(*e.args[2], scope); date && isDateOrTime(*date))
                return date;
        }
        if (f == "GETDATE"_kw || f == "SYSDATETIME"_kw || f == "CURRENT_TIMESTAMP"_kw || f == "DATEADD"_kw)
            return simpleType(QStringLiteral("datetime"));
        if (f == "LEN"_kw || f == "DATALENGTH"_kw || f == "CHARINDEX"_kw || f == "DATEDIFF"_kw ||
            f == "DATEPART"_kw || f == "YEAR"_kw || f == "MONTH"_kw || f == "DAY"_kw)
            return simpleType(QStringLiteral("int"));
        if (f == "ISNULL"_kw && e.args.size() == 2 && e.args.front()->kind == ExprKind::Null)
            return typeOf(*e.args.back(), scope);
        if (f == "COALESCE"_kw) {
            std::vector<const Expr *> values;
            for (const ExprPtr &a : e.args)
                values.push_back(a.get());
            return commonTypeOf(values, scope);
        }
        if (f == "ISNULL"_kw || f == "NULLIF"_kw || f == "LTRIM"_kw || f == "RTRIM"_kw || f == "UPPER"_kw ||
            f == "LOWER"_kw || f == "MIN"_kw || f == "MAX"_kw || f == "ABS"_kw || f == "ROUND"_kw ||
            f == "LEAD"_kw || f == "LAG"_kw || f == "FIRST_VALUE"_kw || f == "LAST_VALUE"_kw) {
            if (e.args.empty())
                return std::nullopt;
            return typeOf(*e.args.front(), scope);
        }
        if ((f == "SUM"_kw || f == "AVG"_kw) && !e.args.empty()) {
            const auto t = typeOf(*e.args.front(), scope);
            if (!t)
                return std::nullopt;
            return f == "SUM"_kw ? sumType(*t) : averageType(*t);
        }
        if (f == "FORMAT"_kw || f == "DATENAME"_kw)
            return simpleType(QStringLiteral("nvarchar"));
        return std::nullopt;
    }

    // True when SQLite compares the expression with a column's declared collation or an explicit one. A
    // column of a table or view the catalog does not know is taken to have its own, so that nothing overrides
    // it (an explicit collation on a join would also keep SQLite from its indexes).
    bool hasCollation(const Expr &e, const Scope *scope) const
    {
        if (e.kind == ExprKind::Collate)
            return true;
        if (e.kind != ExprKind::Column)
            return false;
        return !scope || !scope->hasDerived || columnHasCollation(e.parts, scope);
    }
    // hasCollation() for a column when a table in scope is derived.
    bool columnHasCollation(const QStringList &parts, const Scope *scope) const
    {
        for (const Scope *s = scope; s; s = s->outer) {
            for (const ScopeTable &t : s->tables) {
                if (parts.size() >= 2 && !sameName(t.alias, parts[parts.size() - 2]))
                    continue;
                if (t.derived) {
                    for (const ResultColumn &c : t.derivedColumns)
                        if (sameName(c.name, parts.last()))
                            return c.collated;
                } else if (t.column(parts.last())) {
                    return true;
                }
            }
        }
        return true;
    }

    static bool isNullOrNumber(const Expr &e)
    {
        return e.kind == ExprKind::Null || e.kind == ExprKind::Number;
    }

    bool knownNotText(const Expr &e, const Scope *scope) const
    {
        if (isNullOrNumber(e))
            return true;
        auto t = typeOf(e, scope);
        return t && !t->isText();
    }

    // Text that comes out of an expression has no collation in SQLite and would compare as binary; T-SQL
    // compares it under the database's case-insensitive collation. True when the comparison needs it spelled.
    bool needsDefaultCollation(const Expr &a, const Expr *b, const Scope *scope) const
    {
        if (hasCollation(a, scope) || (b && hasCollation(*b, scope)))
            return false;
        if (b && isNullOrNumber(*b))
            return false;
        return !knownNotText(a, scope) && !(b && knownNotText(*b, scope));
    }

    static bool isDateOrTime(const TypeName &type) { return type.isDate() || type.name == "time"_kw; }

    // date + 1, datetime2 - 1, time + 1: only datetime and smalldatetime take a number of days (206).
    void refuseDaysOnDate(const Expr &e, const Scope *scope) const
    {
        const std::optional<TypeName> left = typeOf(*e.args[0], scope);
        const std::optional<TypeName> right = typeOf(*e.args[1], scope);
        if (!left || !right)
            return;
        const TypeName *date = isDateOrTime(*left) ? &*left : isDateOrTime(*right) ? &*right : nullptr;
        const TypeName *number = isNumberType(*right) ? &*right : isNumberType(*left) ? &*left : nullptr;
        if (!date || !number || date->name == "datetime"_kw || date->name == "smalldatetime"_kw)
            return;
        const bool dateFirst = date == &*left;
        throw db::Error(
            QStringLiteral("Operand type clash: %1 is incompatible with %2")
                .arg(dateFirst ? date->name : number->name, dateFirst ? number->name : date->name),
            source_, 206);
    }

    // True when T-SQL types the expression as a date (without a time of day).
    bool isDate(const Expr &e, const Scope *scope) const
    {
        const std::optional<TypeName> type = typeOf(e, scope);
        return type && type->name == "date"_kw;
    }

    // True when T-SQL types the expression as decimal, money or float, so that it never divides as integers.
    bool fractional(const Expr &e, const Scope *scope) const
    {
        auto isFractional = [](const std::optional<TypeName> &t) {
            return t && (t->isExactNumeric() || t->name == "float"_kw || t->name == "real"_kw);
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
        case ExprKind::BinaryOperator:
            return (e.text == "+"_kw || e.text == "-"_kw || e.text == "*"_kw || e.text == "/"_kw ||
                    e.text == "%"_kw) &&
                   (fractional(*e.args[0], scope) || fractional(*e.args[1], scope));
        case ExprKind::Function:
            if (e.text == "ISNULL"_kw || e.text == "COALESCE"_kw || e.text == "ABS"_kw ||
                e.text == "ROUND"_kw || e.text == "SUM"_kw || e.text == "MIN"_kw || e.text == "MAX"_kw ||
                e.text == "AVG"_kw)
                return !e.args.empty() && fractional(*e.args.front(), scope);
            return false;
        default:
            return false;
        }
    }

    // The name and type of each select-list item of the query's first branch (stars expanded).
    std::vector<ResultColumn> queryColumns(const Query &q, const Scope *outer) const
    {
        const SelectBody &body = firstBranch(q);
        return itemColumns(body, scopeOf(body.from, outer));
    }

    // The branch whose select list names a query's columns.
    static const SelectBody &firstBranch(const Query &q)
    {
        const SelectBody &body = q.branches.front();
        return body.nested ? firstBranch(*body.nested) : body;
    }

    // An item's alias, else a plain column's own name, else empty.
    static const QString &itemName(const SelectItem &item)
    {
        return item.alias.isEmpty() && item.expr->kind == ExprKind::Column ? item.expr->parts.last()
                                                                           : item.alias;
    }

    std::vector<ResultColumn> itemColumns(const SelectBody &body, const Scope &scope) const
    {
        std::vector<ResultColumn> columns;
        columns.reserve(body.items.size());
        for (const SelectItem &item : body.items) {
            if (item.expr->kind == ExprKind::Star) {
                if (!expandStar(*item.expr, scope, columns))
                    return {};
                continue;
            }
            columns.push_back({itemName(item), typeOf(*item.expr, &scope), hasCollation(*item.expr, &scope)});
        }
        return columns;
    }

    bool expandStar(const Expr &star, const Scope &scope, std::vector<ResultColumn> &columns) const
    {
        for (const ScopeTable &t : scope.tables) {
            if (!star.parts.isEmpty() && !sameName(t.alias, star.parts.last()))
                continue;
            if (t.derived) {
                if (t.derivedColumns.empty())
                    return false;
                columns.insert(columns.end(), t.derivedColumns.begin(), t.derivedColumns.end());
                continue;
            }
            if (!t.columns)
                return false;
            for (const CatalogColumn &c : *t.columns)
                columns.push_back({c.name, catalogType(c), true});
        }
        return true;
    }

    // The statement's result columns: only names and types.
    void setResultColumns(const SelectBody &body, const Scope &scope)
    {
        setResultColumns(itemColumns(body, scope));
    }

    void setResultColumns(const std::vector<ResultColumn> &columns)
    {
        resultColumns_.clear();
        resultColumns_.reserve(columns.size());
        for (const ResultColumn &c : columns)
            resultColumns_.push_back(c.type ? columnOf(*c.type, c.name) : std::nullopt);
    }

    // ---- expressions ----

    void exprList(const std::vector<ExprPtr> &list, const Scope *scope)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            if (i)
                put(u", ");
            expr(*list[i], scope);
        }
    }

    void expr(const Expr &e, const Scope *scope)
    {
        switch (e.kind) {
        case ExprKind::Number:
            numberLiteral(e);
            return;
        case ExprKind::Variable:
            variable(e);
            return;
        case ExprKind::Parameter:
            put(e.text);
            return;
        case ExprKind::String:
            putQuoted(e.text);
            return;
        case ExprKind::BinaryLiteral:
            binaryLiteral(e);
            return;
        case ExprKind::Null:
            put(u"NULL");
            return;
        case ExprKind::Column:
            if (applied_.empty())
                columnReference(e.parts);
            else
                appliedColumn(e);
            return;
        case ExprKind::Star:
            star(e);
            return;
        case ExprKind::Global:
            global(e);
            return;
        case ExprKind::Unary:
            unary(e, scope);
            return;
        case ExprKind::BinaryOperator:
            binary(e, scope);
            return;
        case ExprKind::Function:
            function(e, scope);
            return;
        case ExprKind::Cast:
            cast(e, scope);
            return;
        case ExprKind::Convert:
            convert(e, scope);
            return;
        case ExprKind::Case:
            caseExpr(e, scope);
            return;
        case ExprKind::Between:
            between(e, scope);
            return;
        case ExprKind::InList:
        case ExprKind::InQuery:
            in(e, scope);
            return;
        case ExprKind::Like:
            like(e, scope);
            return;
        case ExprKind::IsNull:
            isNull(e, scope);
            return;
        case ExprKind::Exists:
        case ExprKind::Subquery:
            subquery(e, scope);
            return;
        case ExprKind::Collate:
            collate(e, scope);
            return;
        }
    }

    // A decimal literal with more digits than a double keeps, or an integer beyond bigint, stays exact as a
    // decimal text.
    void numberLiteral(const Expr &e)
    {
        if (e.text.startsWith(u'$')) { // a money constant
            put(u"tsql_cast(");
            putQuoted(QStringView(e.text).mid(1));
            put(u", 'money')");
            return;
        }
        if (!exceedsDoubleDigits(e.text) || (!e.text.contains(u'.') && fitsBigint(e.text)))
            return put(e.text);
        put(u"tsql_cast(");
        putQuoted(e.text);
        put(u", ");
        putTypeLiteral(*numberType(e.text));
        put(u')');
    }

    // A decimal variable comes bound as its exact text: read at its declared type, it keeps its scale.
    void variable(const Expr &e)
    {
        const std::optional<TypeName> type = variableType(e);
        if (!type || !type->isExactNumeric())
            return put(e.text);
        put(u"tsql_cast(");
        put(e.text);
        put(u", ");
        putTypeLiteral(*type);
        put(u')');
    }

    void binaryLiteral(const Expr &e)
    {
        put(u"X'");
        put(QStringView(e.text).mid(2));
        put(u'\'');
    }

    void star(const Expr &e)
    {
        if (!e.parts.isEmpty()) {
            columnReference(e.parts);
            put(u'.');
        }
        put(u'*');
    }

    void global(const Expr &e)
    {
        if (e.text == "@@IDENTITY"_kw)
            return put(u"tsql_identity()");
        if (e.text != "@@ROWCOUNT"_kw)
            unsupported(e.text);
        put(u"tsql_rowcount()");
    }

    // The type of a number converted to text when it decides the text: money's two decimals, a decimal's
    // scale (a whole SUM is kept as an integer).
    std::optional<TypeName> numberShownAsText(const Expr &e, const Scope *scope) const
    {
        if (!e.type->isText())
            return std::nullopt;
        const std::optional<TypeName> t = typeOf(*e.operand, scope);
        return t && t->isExactNumeric() ? t : std::nullopt;
    }

    void cast(const Expr &e, const Scope *scope)
    {
        if (numberShownAsText(e, scope))
            return convert(e, scope);
        put(u"tsql_cast(");
        expr(*e.operand, scope);
        put(u", ");
        putTypeLiteral(*e.type, true);
        put(u')');
    }

    void convert(const Expr &e, const Scope *scope)
    {
        put(u"tsql_convert(");
        putTypeLiteral(*e.type, true);
        put(u", ");
        expr(*e.operand, scope);
        put(u", ");
        if (e.args.empty())
            put(u"NULL");
        else
            expr(*e.args.front(), scope);
        if (const std::optional<TypeName> shown = numberShownAsText(e, scope)) {
            put(u", ");
            putTypeLiteral(*shown);
        }
        put(u')');
    }

    void between(const Expr &e, const Scope *scope)
    {
        put(u'(');
        comparedOperand(*e.operand, e.args[0].get(), scope);
        put(e.negated ? QStringView(u" NOT BETWEEN ") : QStringView(u" BETWEEN "));
        comparedValue(*e.args[0], *e.operand, scope);
        put(u" AND ");
        comparedValue(*e.args[1], *e.operand, scope);
        put(u')');
    }

    void in(const Expr &e, const Scope *scope)
    {
        put(u'(');
        comparedOperand(*e.operand, e.kind == ExprKind::InList ? e.args.front().get() : nullptr, scope);
        put(e.negated ? QStringView(u" NOT IN (") : QStringView(u" IN ("));
        if (e.kind == ExprKind::InList) {
            for (size_t i = 0; i < e.args.size(); ++i) {
                if (i)
                    put(u", ");
                comparedValue(*e.args[i], *e.operand, scope);
            }
        } else
            query(*e.query, scope);
        put(u"))");
    }

    void isNull(const Expr &e, const Scope *scope)
    {
        put(u'(');
        expr(*e.operand, scope);
        put(e.negated ? QStringView(u" IS NOT NULL)") : QStringView(u" IS NULL)"));
    }

    // EXISTS (query) or (query)
    void subquery(const Expr &e, const Scope *scope)
    {
        put(e.kind == ExprKind::Exists ? QStringView(u"EXISTS (") : QStringView(u"("));
        query(*e.query, scope);
        put(u')');
    }

    void collate(const Expr &e, const Scope *scope)
    {
        put(u'(');
        expr(*e.operand, scope);
        put(u") COLLATE ");
        put(collation(e.text));
    }

    void columnReference(const QStringList &parts)
    {
        if (parts.size() > 2)
            return databaseColumnReference(parts);
        if (parts.size() == 2) {
            identifier(parts.first());
            put(u'.');
        }
        identifier(parts.last());
    }
    void databaseColumnReference(const QStringList &parts)
    {
        QStringList qualifier = parts.mid(0, parts.size() - 1);
        if (qualifier.size() > 3)
            unsupported(QStringLiteral("linked servers"));
        objectName(resolve(objectFromParts(qualifier)));
        put(u'.');
        identifier(parts.last());
    }

    // The SQLite collation of a T-SQL one.
    QLatin1StringView collation(const QString &name) const
    {
        const QString upper = name.toUpper();
        if (upper == "DATABASE_DEFAULT"_kw)
            return "TSQL_CI"_kw;
        if (upper.contains("_BIN"_kw) || upper.contains("_CS_"_kw))
            return "BINARY"_kw;
        if (upper.endsWith("_CI_AI"_kw) || upper.contains("_CI_AI_"_kw))
            return "TSQL_CI_AI"_kw;
        if (upper.endsWith("_CI_AS"_kw) || upper.contains("_CI_AS_"_kw))
            return "TSQL_CI"_kw;
        unsupported(QStringLiteral("the collation %1").arg(name));
    }

    void unary(const Expr &e, const Scope *scope)
    {
        if (e.text == "+"_kw) {
            expr(*e.operand, scope);
        } else if (e.text == "NOT"_kw) {
            put(u"NOT (");
            expr(*e.operand, scope);
            put(u')');
        } else {
            put(u'(');
            put(e.text);
            expr(*e.operand, scope);
            put(u')');
        }
    }

    enum class Operator { Add, Divide, Arithmetic, ExclusiveOr, Comparison, Other };

    // The operators the printer treats apart; AND, OR and the rest print as they are.
    static Operator operatorOf(QStringView op)
    {
        if (op.size() == 1) {
            switch (op[0].unicode()) {
            case u'+':
                return Operator::Add;
            case u'/':
                return Operator::Divide;
            case u'-':
            case u'*':
            case u'%':
                return Operator::Arithmetic;
            case u'^':
                return Operator::ExclusiveOr;
            case u'=':
            case u'<':
            case u'>':
                return Operator::Comparison;
            }
        } else if (op.size() == 2 && op[1] == u'=' && (op[0] == u'<' || op[0] == u'>')) {
            return Operator::Comparison;
        } else if (op.size() == 2 && op[0] == u'<' && op[1] == u'>') {
            return Operator::Comparison;
        }
        return Operator::Other;
    }

    void binary(const Expr &e, const Scope *scope)
    {
        switch (operatorOf(e.text)) {
        case Operator::Add:
            return addition(e, scope);
        case Operator::ExclusiveOr:
            unsupported(QStringLiteral("the ^ (exclusive or) operator"));
        case Operator::Divide:
            return division(e, scope);
        case Operator::Arithmetic:
            return arithmetic(e, scope);
        case Operator::Comparison:
            return comparison(e, scope);
        case Operator::Other:
            return plainBinary(e, scope);
        }
    }

    // A chain a + b + c ... as one call of the runtime's +, which adds its arguments from the left: a call
    // nested in a call for each + would soon pass the depth SQLite's parser takes. Long chains take a call
    // for every hundred operands (SQLite limits a call's arguments), each the first argument of the next.
    void addition(const Expr &e, const Scope *scope)
    {
        refuseDaysOnDate(e, scope);
        const std::optional<TypeName> type = operatorType(e, scope);
        if (type && (type->name == "float"_kw || type->name == "real"_kw))
            return plainBinary(e, scope); // IEEE doubles, as T-SQL adds floats
        const std::optional<TypeName> narrow = narrowIntegerResult(e, scope);
        if (narrow)
            put(u"tsql_cast(");
        std::vector<const Expr *> operands; // from the last
        const Expr *chain = &e;
        for (; chain->kind == ExprKind::BinaryOperator && chain->text == u"+"; chain = chain->args[0].get())
            operands.push_back(chain->args[1].get());
        operands.push_back(chain);
        std::reverse(operands.begin(), operands.end());
        constexpr size_t perCall = 100;
        const size_t calls = (operands.size() - 2) / (perCall - 1) + 1;
        for (size_t i = 0; i < calls; ++i)
            put(u"tsql_add(");
        expr(*operands[0], scope);
        for (size_t i = 1; i < operands.size(); ++i) {
            if (i > 1 && (i - 1) % (perCall - 1) == 0)
                put(u')');
            put(u", ");
            expr(*operands[i], scope);
        }
        put(u')');
        if (narrow)
            endNarrowInteger(*narrow);
    }

    // The type of an operation on int, smallint or tinyint operands, whose result T-SQL keeps in that range
    // (2147483647 + 1 overflows); nothing for other types.
    std::optional<TypeName> narrowIntegerResult(const Expr &e, const Scope *scope) const
    {
        const std::optional<TypeName> type = operatorType(e, scope);
        return type && isNarrowInteger(*type) ? type : std::nullopt;
    }
    void endNarrowInteger(const TypeName &type)
    {
        put(u", ");
        putTypeLiteral(type);
        put(u')');
    }

    // Division always checks for zero; it is exact at the scale T-SQL gives a decimal quotient.
    void division(const Expr &e, const Scope *scope)
    {
        const std::optional<TypeName> type = operatorType(e, scope);
        const bool exact = type && isExactType(*type);
        // A decimal column may hold an integral value as an SQLite integer; T-SQL still divides it exactly.
        const bool real = !exact && (fractional(*e.args[0], scope) || fractional(*e.args[1], scope));
        put(real ? QStringView(u"tsql_divide(CAST(") : QStringView(u"tsql_divide("));
        expr(*e.args[0], scope);
        put(real ? QStringView(u" AS REAL), ") : QStringView(u", "));
        expr(*e.args[1], scope);
        if (exact) {
            put(u", ");
            putNumber(runtimeScale(*type));
        }
        put(u')');
    }

    // - and * of decimals are exact, % checks for zero; integers and floats subtract and multiply in SQLite.
    void arithmetic(const Expr &e, const Scope *scope)
    {
        const QChar op = e.text.front();
        const std::optional<TypeName> type = op == u'%' ? std::nullopt : operatorType(e, scope);
        if (op != u'%' && type && isNarrowInteger(*type)) {
            put(u"tsql_cast(");
            plainBinary(e, scope);
            return endNarrowInteger(*type);
        }
        if (op == u'-')
            refuseDaysOnDate(e, scope);
        // a datetime less a number of days; a value of unknown type may be a date too (a parameter)
        const bool days = op == u'-' && (!type || daysMove(op, *type, simpleType(QStringLiteral("int"))));
        if (op != u'%' && !days && !(type && isExactType(*type)))
            return plainBinary(e, scope);
        put(op == u'%'   ? QStringView(u"tsql_modulo(")
            : op == u'-' ? QStringView(u"tsql_subtract(")
                         : QStringView(u"tsql_multiply("));
        expr(*e.args[0], scope);
        put(u", ");
        expr(*e.args[1], scope);
        if (op == u'*') {
            put(u", ");
            putNumber(runtimeScale(*type));
        }
        put(u')');
    }

    void comparison(const Expr &e, const Scope *scope)
    {
        const Expr &left = *e.args[0];
        const Expr &right = *e.args[1];
        put(u'(');
        const std::optional<TypeName> leftAs = textComparedWithNumber(left, right, scope);
        const std::optional<TypeName> rightAs =
            leftAs ? std::nullopt : textComparedWithNumber(right, left, scope);
        // a decimal's exact text is compared exactly, as a number
        const bool exact = holdsDecimalText(left, scope) || holdsDecimalText(right, scope);
        if (exact)
            put(u"tsql_compare(");
        if (leftAs)
            convertedTo(left, *leftAs, scope);
        else
            comparedValue(left, right, scope);
        if (exact)
            put(u", ");
        else
            putSpaced(e.text);
        if (rightAs)
            convertedTo(right, *rightAs, scope);
        else
            comparedValue(right, left, scope);
        if (exact) {
            put(u')');
            putSpaced(e.text);
            put(u'0');
        }
        if (!leftAs && !rightAs && needsDefaultCollation(left, &right, scope))
            put(u" COLLATE TSQL_CI");
        put(u')');
    }

    // T-SQL compares a text with a number as numbers (the number's type wins): the number's type when `text`
    // is known to be a text and `number` a number, so that '10' > 9 and ISNULL(varchar, 0) = 5 hold.
    std::optional<TypeName> textComparedWithNumber(const Expr &text, const Expr &number,
                                                   const Scope *scope) const
    {
        if (!(number.kind == ExprKind::Number || number.kind == ExprKind::Column ||
              number.kind == ExprKind::Cast || number.kind == ExprKind::Function ||
              number.kind == ExprKind::Variable))
            return std::nullopt;
        const std::optional<TypeName> numberType = typeOf(number, scope);
        if (!numberType || !isNumberType(*numberType))
            return std::nullopt;
        const std::optional<TypeName> textType = typeOf(text, scope);
        if (!textType || !textType->isText())
            return std::nullopt;
        return isIntegerType(*numberType) ? numberType : simpleType(QStringLiteral("float"));
    }
    // CAST to decimal and the runtime's exact results may come as a decimal's text, which SQLite would
    // compare as a text: compared, they are read as numbers.
    bool holdsDecimalText(const Expr &e, const Scope *scope) const
    {
        const bool computed = e.kind == ExprKind::Cast || e.kind == ExprKind::Convert ||
                              e.kind == ExprKind::Function || e.kind == ExprKind::BinaryOperator ||
                              e.kind == ExprKind::Subquery || e.kind == ExprKind::Variable ||
                              e.kind == ExprKind::Case || e.kind == ExprKind::Unary ||
                              (e.kind == ExprKind::Number && e.text.startsWith(u'$'));
        if (!computed)
            return false;
        const std::optional<TypeName> type = typeOf(e, scope);
        return type && isExactType(*type);
    }
    static bool isNumberType(const TypeName &type)
    {
        return isIntegerType(type) || isExactType(type) || type.name == "float"_kw || type.name == "real"_kw;
    }
    void convertedTo(const Expr &value, const TypeName &type, const Scope *scope)
    {
        put(u"tsql_cast(");
        expr(value, scope);
        put(u", ");
        putTypeLiteral(type, true);
        put(u')');
    }

    void plainBinary(const Expr &e, const Scope *scope)
    {
        put(u'(');
        expr(*e.args[0], scope);
        putSpaced(e.text);
        expr(*e.args[1], scope);
        put(u')');
    }

    // A text or parameter compared with a date: T-SQL converts it to the date's type ('20240131' equals
    // '2024-01-31 00:00:00.000'), so it is brought to the stored form.
    void comparedValue(const Expr &value, const Expr &other, const Scope *scope)
    {
        const bool convertible = value.kind == ExprKind::String || value.kind == ExprKind::Parameter ||
                                 value.kind == ExprKind::Variable;
        if (convertible)
            convertedValue(value, other, scope);
        else
            expr(value, scope);
    }
    void convertedValue(const Expr &value, const Expr &other, const Scope *scope)
    {
        const std::optional<TypeName> type = typeOf(other, scope);
        if (!type || !type->isDate()) {
            expr(value, scope);
            return;
        }
        put(u"tsql_cast(");
        expr(value, scope);
        put(u", ");
        putTypeLiteral(*type);
        put(u')');
    }

    // The left operand of IN, BETWEEN or a simple CASE, with the default collation when it has none.
    void comparedOperand(const Expr &e, const Expr *other, const Scope *scope)
    {
        if (needsDefaultCollation(e, other, scope)) {
            put(u'(');
            expr(e, scope);
            put(u") COLLATE TSQL_CI");
        } else {
            expr(e, scope);
        }
    }

    void caseExpr(const Expr &e, const Scope *scope)
    {
        put(u"CASE");
        if (e.operand) {
            put(u' ');
            comparedOperand(*e.operand, e.args.front().get(), scope);
        }
        const std::optional<TypeName> type = caseType(e, scope);
        size_t pairs = (e.args.size() - (e.hasElse ? 1 : 0)) / 2;
        for (size_t i = 0; i < pairs; ++i) {
            put(u" WHEN ");
            expr(*e.args[2 * i], scope);
            put(u" THEN ");
            valueAs(*e.args[2 * i + 1], type, scope);
        }
        if (e.hasElse) {
            put(u" ELSE ");
            valueAs(*e.args.back(), type, scope);
        }
        put(u" END");
    }

    // A CASE branch converted to the CASE's type when its own differs (a text that is no number raises 245).
    void valueAs(const Expr &value, const std::optional<TypeName> &type, const Scope *scope)
    {
        const std::optional<TypeName> own =
            type && value.kind != ExprKind::Null ? typeOf(value, scope) : std::nullopt;
        if (!own || sameFamily(*own, *type))
            return expr(value, scope);
        convertedTo(value, *type, scope);
    }

    // The collation that a COLLATE clause at the top of a LIKE operand asks for, or empty.
    QLatin1StringView likeCollation(const Expr &e) const
    {
        return e.kind == ExprKind::Collate ? collation(e.text) : QLatin1StringView();
    }

    void like(const Expr &e, const Scope *scope)
    {
        const Expr *subject = e.operand.get();
        const Expr *pattern = e.args[0].get();
        QLatin1StringView wanted = likeCollation(*subject);
        if (wanted.isEmpty())
            wanted = likeCollation(*pattern);
        if (!wanted.isEmpty()) {
            if (subject->kind == ExprKind::Collate)
                subject = subject->operand.get();
            if (pattern->kind == ExprKind::Collate)
                pattern = pattern->operand.get();
        }
        if (wanted == "BINARY"_kw)
            unsupported(QStringLiteral("LIKE under a case-sensitive collation"));
        if (e.negated)
            put(u"NOT ");
        if (wanted == "TSQL_CI_AI"_kw) {
            put(u"tsql_like_ai(");
            expr(*pattern, scope);
            put(u", ");
            expr(*subject, scope);
            if (e.args.size() > 1) {
                put(u", ");
                expr(*e.args[1], scope);
            }
            put(u')');
            return;
        }
        put(u'(');
        expr(*subject, scope);
        put(u" LIKE ");
        expr(*pattern, scope);
        if (e.args.size() > 1) {
            put(u" ESCAPE ");
            expr(*e.args[1], scope);
        } else if (!e.negated && wanted.isEmpty() && searchesByPrefix(*subject, *pattern, scope)) {
            // SQLite's own prefix optimisation needs a NOCASE or BINARY index: the pattern's range under
            // the columns' collation lets the column's index serve instead.
            put(u" AND ");
            expr(*subject, scope);
            put(u" >= tsql_like_from(");
            expr(*pattern, scope);
            put(u") COLLATE TSQL_CI AND ");
            expr(*subject, scope);
            put(u" < tsql_like_to(");
            expr(*pattern, scope);
            put(u") COLLATE TSQL_CI");
        }
        put(u')');
    }

    // A text column against a pattern known before the rows are read.
    bool searchesByPrefix(const Expr &subject, const Expr &pattern, const Scope *scope) const
    {
        if (subject.kind != ExprKind::Column)
            return false;
        if (pattern.kind != ExprKind::String && pattern.kind != ExprKind::Parameter &&
            pattern.kind != ExprKind::Variable)
            return false;
        const std::optional<TypeName> type = typeOf(subject, scope);
        return type && type->isText();
    }

    void checkArgs(const Expr &e, int minArgs, int maxArgs) const
    {
        const int n = int(e.args.size());
        if (n < minArgs || n > maxArgs || e.star)
            wrongArgumentCount(e, minArgs, maxArgs);
    }
    [[noreturn]] void wrongArgumentCount(const Expr &e, int minArgs, int maxArgs) const
    {
        fail(QStringLiteral("The %1 function requires %2 argument(s).")
                 .arg(e.text.toLower(), minArgs == maxArgs
                                            ? QString::number(minArgs)
                                            : QStringLiteral("%1 to %2").arg(minArgs).arg(maxArgs)));
    }

    QLatin1StringView datePart(const Expr &arg) const
    {
        if (arg.kind == ExprKind::Column && arg.parts.size() == 1) {
            const QString lower = arg.parts.first().toLower();
            for (const DatePartName &d : datePartNames)
                if (lower == d.alias)
                    return d.part;
        }
        fail(QStringLiteral("Invalid parameter 1 specified for a date function: not a date part."));
    }

    // The runtime's functions are printed here; the others have functions of their own.
    void function(const Expr &e, const Scope *scope)
    {
        const KnownFunction *f = e.parts.isEmpty() ? knownFunction(e.text) : nullptr;
        if (!f || f->how != Written::Runtime || e.over)
            return otherFunction(e, f, scope);
        checkArgs(e, f->minArgs, f->maxArgs);
        if (e.text == "ISNULL"_kw)
            return isNullFunction(e, *f, scope);
        put(f->call);
        exprList(e.args, scope);
        if (e.text == "DATALENGTH"_kw && isUnicode(*e.args.front(), scope))
            put(u", 2");
        if (e.text == "ROUND"_kw)
            roundPrecision(e, scope);
        put(u')');
    }

    bool isUnicode(const Expr &e, const Scope *scope) const
    {
        const std::optional<TypeName> t = typeOf(e, scope);
        return t && (t->name == "nvarchar"_kw || t->name == "nchar"_kw || t->name == "ntext"_kw);
    }

    // A decimal's precision bounds what ROUND gives: tsql_round(x, n, function, precision).
    void roundPrecision(const Expr &e, const Scope *scope)
    {
        const std::optional<TypeName> t = typeOf(*e.args.front(), scope);
        if (!t || !(t->name == "decimal"_kw || t->name == "numeric"_kw || t->name == "dec"_kw))
            return;
        if (e.args.size() == 2)
            put(u", NULL");
        put(u", ");
        putNumber(t->precision > 0 ? t->precision : 18);
    }

    // ISNULL gives its first argument's type: the replacement is converted to it (cut to its length, an
    // integer's fraction dropped), unlike COALESCE. The choice itself is SQLite's coalesce, which runs in
    // the statement without a function call and reads the replacement only when it is needed.
    void isNullFunction(const Expr &e, const KnownFunction &f, const Scope *scope)
    {
        const Expr &checked = *e.args.front();
        const std::optional<TypeName> type =
            checked.kind == ExprKind::Null ? std::nullopt : typeOf(checked, scope);
        const std::optional<TypeName> replacement =
            type && e.args.back()->kind != ExprKind::Null ? typeOf(*e.args.back(), scope) : std::nullopt;
        const bool converts = type && e.args.back()->kind != ExprKind::Null &&
                              (!replacement || !sameFamily(*replacement, *type));
        if (converts)
            put(u"tsql_cast(");
        put(f.call);
        exprList(e.args, scope);
        put(u')');
        if (converts) {
            put(u", ");
            putTypeLiteral(*type, true);
            put(u')');
        }
    }

    void otherFunction(const Expr &e, const KnownFunction *f, const Scope *scope)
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
        if (!f)
            unsupported(QStringLiteral("the function %1").arg(name));
        switch (f->how) {
        case Written::Now:
            if (name == "SYSDATETIME"_kw)
                checkArgs(e, 0, 0);
            put(f->call);
            return;
        case Written::Iif:
            checkArgs(e, 3, 3);
            put(f->call);
            expr(*e.args[0], scope);
            put(u" THEN ");
            expr(*e.args[1], scope);
            put(u" ELSE ");
            expr(*e.args[2], scope);
            put(u" END");
            return;
        case Written::DatePart: {
            checkArgs(e, f->minArgs, f->maxArgs);
            const QLatin1StringView part = datePart(*e.args[0]);
            // DATEADD gives its date's type: a date adds no part of a day, a time no day
            const std::optional<TypeName> date =
                name == "DATEADD"_kw ? typeOf(*e.args[2], scope) : std::nullopt;
            const bool typed = date && isDateOrTime(*date);
            if (typed)
                refuseDatePart(part, *date);
            put(f->call);
            put(part);
            put(u"', ");
            for (size_t i = 1; i < e.args.size(); ++i) {
                if (i > 1)
                    put(u", ");
                expr(*e.args[i], scope);
            }
            if (typed) {
                put(u", ");
                putTypeLiteral(*date);
            }
            put(u')');
            return;
        }
        case Written::Format:
            checkArgs(e, f->minArgs, f->maxArgs);
            put(f->call);
            exprList(e.args, scope);
            if (e.args.size() == 2)
                put(u", NULL");
            put(u')');
            return;
        case Written::Runtime: // with OVER
            unsupported(QStringLiteral("OVER on %1").arg(name));
        case Written::Window:
            if (!e.over)
                fail(QStringLiteral("The function '%1' must have an OVER clause.").arg(name.toLower()));
            break;
        case Written::Native:
            break;
        }
        nativeFunction(e, *f, scope);
    }

    void refuseDatePart(QLatin1StringView part, const TypeName &date) const
    {
        const bool timeOfDay =
            part == "hour"_kw || part == "minute"_kw || part == "second"_kw || part == "millisecond"_kw;
        if ((date.name == "date"_kw && timeOfDay) || (date.name == "time"_kw && !timeOfDay))
            throw db::Error(QStringLiteral("The datepart %1 is not supported by date function dateadd for "
                                           "data type %2.")
                                .arg(part, date.name),
                            source_, 9810);
    }

    // SQLite's own aggregate and window functions.
    void nativeFunction(const Expr &e, const KnownFunction &f, const Scope *scope)
    {
        const bool count = f.call == u"count(";
        if (!(count && e.star))
            checkArgs(e, f.minArgs, f.maxArgs);
        bool integerAverage = false;
        if (e.text == "AVG"_kw) {
            // T-SQL averages integers as an integer
            auto t = typeOf(*e.args.front(), scope);
            integerAverage = t && (t->name == "int"_kw || t->name == "bigint"_kw ||
                                   t->name == "smallint"_kw || t->name == "tinyint"_kw);
        }
        if (!e.distinct && (e.text == "SUM"_kw || e.text == "AVG"_kw) && exactTotal(e, scope))
            return;
        // SUM of int, smallint or tinyint is an int, and overflows as one
        std::optional<TypeName> argument = e.text == "SUM"_kw ? typeOf(*e.args.front(), scope) : std::nullopt;
        const bool integerSum = argument && isNarrowInteger(*argument);
        if (integerSum)
            put(u"tsql_cast(");
        if (integerAverage)
            put(u"CAST(");
        put(f.call);
        if (e.star) {
            put(u'*');
        } else {
            if (e.distinct)
                put(u"DISTINCT ");
            // MIN and MAX of texts compare under the default collation, a literal's too
            const bool collated = (e.text == "MIN"_kw || e.text == "MAX"_kw) &&
                                  needsDefaultCollation(*e.args.front(), nullptr, scope);
            if (collated)
                put(u'(');
            exprList(e.args, scope);
            if (collated)
                put(u") COLLATE TSQL_CI");
        }
        put(u')');
        if (e.over)
            window(*e.over, scope);
        if (integerAverage)
            put(u" AS INTEGER)");
        if (integerSum)
            put(u", 'int')");
    }

    // SUM or AVG of decimals, added exactly at the values' scale: tsql_sum(x, scale), tsql_avg(x, scale,
    // result scale). False, printing nothing, for other types.
    bool exactTotal(const Expr &e, const Scope *scope)
    {
        const std::optional<TypeName> argument = typeOf(*e.args.front(), scope);
        if (!argument || !isExactType(*argument))
            return false;
        const bool sum = e.text == "SUM"_kw;
        put(sum ? QStringView(u"tsql_sum(") : QStringView(u"tsql_avg("));
        expr(*e.args.front(), scope);
        put(u", ");
        putNumber(runtimeScale(*argument));
        if (!sum) {
            put(u", ");
            putNumber(runtimeScale(*averageType(*argument)));
        }
        put(u')');
        if (e.over)
            window(*e.over, scope);
        return true;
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
        put(u" OVER (");
        bool space = false;
        if (!w.partitionBy.empty()) {
            put(u"PARTITION BY ");
            exprList(w.partitionBy, scope);
            space = true;
        }
        if (!w.orderBy.empty()) {
            if (space)
                put(u' ');
            put(u"ORDER BY ");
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

    // A select list as an ORDER BY sees it: items stand for themselves by position or by the name of their
    // column (their alias, else a plain column's own name). Whether an item's text needs the default
    // collation to sort is worked out only for the items an order names.
    struct SortedItems
    {
        const std::vector<SelectItem> *items = nullptr;
        const Scope *scope = nullptr;
        bool compound = false; // a union's first branch: the order sorts the rows of every branch
        size_t size() const { return items ? items->size() : 0; }
    };

    bool needsCollation(const SortedItems &selected, size_t i) const
    {
        const Expr &e = *(*selected.items)[i].expr;
        return e.kind != ExprKind::Star && needsSortCollation(e, selected.scope, &selected);
    }

    bool needsSortCollation(const Expr &e, const Scope *scope, const SortedItems *selected) const
    {
        const bool oneBranch = !selected || !selected->compound;
        return needsDefaultCollation(e, nullptr, scope) && !(oneBranch && isDateInNumericStyle(e, scope));
    }

    // CONVERT of a date to text in a style other than the month-name ones (0, 100): every such text is
    // digits and the style's own separators at fixed places, so they sort and group the same in binary as
    // under the case-insensitive collation, and SQLite compares them without calling it.
    bool isDateInNumericStyle(const Expr &e, const Scope *scope) const
    {
        if (e.kind != ExprKind::Convert || e.args.empty() || e.args.front()->kind != ExprKind::Number)
            return false;
        const int style = e.args.front()->text.toInt();
        const std::optional<TypeName> source = typeOf(*e.operand, scope);
        return e.type->isText() && source && source->isDate() && style != 0 && style != 100;
    }

    static QStringView columnName(const SelectItem &item)
    {
        return !item.alias.isEmpty() || item.expr->kind != ExprKind::Column
                   ? QStringView(item.alias)
                   : QStringView(item.expr->parts.last());
    }

    static bool isAlias(QStringView name, const SortedItems *selected)
    {
        const size_t count = selected ? selected->size() : 0;
        for (size_t i = 0; i < count; ++i)
            if (sameName((*selected->items)[i].alias, name))
                return true;
        return false;
    }

    // A sort or grouping term; an expression's text sorts under the default collation, as in T-SQL. A
    // select-list alias (before a column of that name) or position stands for its item; so does a plain
    // column's own name in a union's order, which SQLite would take for the first item reading that
    // column, whatever its alias.
    void sortTerm(const Expr &e, const Scope *scope, const SortedItems *selected)
    {
        const size_t count = selected ? selected->size() : 0;
        bool wrap = false;
        if (e.kind == ExprKind::Number) {
            bool ok = false;
            qsizetype position = e.text.toLongLong(&ok);
            wrap = ok && position >= 1 && position <= qsizetype(count) &&
                   needsCollation(*selected, size_t(position - 1));
        } else if (e.kind == ExprKind::Column && e.parts.size() == 1 &&
                   (isAlias(e.parts.first(), selected) || !lookupColumn(e.parts, scope))) {
            bool afterStar = false;
            for (size_t i = 0; i < count; ++i) {
                const SelectItem &item = (*selected->items)[i];
                afterStar = afterStar || item.expr->kind == ExprKind::Star;
                const QStringView name = columnName(item);
                if (name.isEmpty() || !sameName(name, e.parts.first()))
                    continue;
                const bool collate = needsCollation(*selected, i);
                if (item.alias.isEmpty() && !afterStar) {
                    putNumber(int(i + 1));
                    if (collate)
                        put(u" COLLATE TSQL_CI");
                    return;
                }
                wrap = collate;
                break;
            }
        } else {
            wrap = needsSortCollation(e, scope, selected);
        }
        if (wrap) {
            put(u'(');
            expr(e, scope);
            put(u") COLLATE TSQL_CI");
        } else {
            expr(e, scope);
        }
    }

    void orderBy(const std::vector<OrderItem> &items, const Scope *scope,
                 const SortedItems *selected = nullptr)
    {
        for (size_t i = 0; i < items.size(); ++i) {
            if (i)
                put(u", ");
            sortTerm(*items[i].expr, scope, selected);
            if (items[i].descending)
                put(u" DESC");
        }
    }

    // ---- queries ----

    void query(const Query &q, const Scope *outer)
    {
        if (!q.with.empty()) {
            put(u"WITH RECURSIVE ");
            for (size_t i = 0; i < q.with.size(); ++i) {
                if (i)
                    put(u", ");
                identifier(q.with[i].name);
                if (!q.with[i].columns.isEmpty()) {
                    put(u'(');
                    identifierList(q.with[i].columns);
                    put(u')');
                }
                put(u" AS (");
                query(*q.with[i].query, outer);
                put(u')');
            }
            put(u' ');
        }
        const bool compound = q.branches.size() > 1;
        // UNION, INTERSECT and EXCEPT compare rows under the first branch's collations
        const bool deduplicates = std::any_of(q.operators.begin(), q.operators.end(),
                                              [](SetOperator o) { return o != SetOperator::UnionAll; });
        Scope first; // the first branch's, for a compound's ORDER BY, which names its items
        SortedItems firstItems;
        for (size_t i = 0; i < q.branches.size(); ++i) {
            if (i) {
                switch (q.operators[i - 1]) {
                case SetOperator::Union:
                    put(u" UNION ");
                    break;
                case SetOperator::UnionAll:
                    put(u" UNION ALL ");
                    break;
                case SetOperator::Except:
                    put(u" EXCEPT ");
                    break;
                case SetOperator::Intersect:
                    put(u" INTERSECT ");
                    break;
                }
            }
            const SelectBody &body = q.branches[i];
            if (i == 0 && compound && !body.nested) {
                first = scopeOf(body.from, outer);
                firstItems = {&body.items, &first, true};
            }
            if (compound && (body.top || body.nested)) {
                // SQLite allows no LIMIT inside a compound's member: wrap it
                put(u"SELECT * FROM (");
                branch(body, outer, nullptr, nullptr, nullptr, i == 0 && deduplicates);
                put(u')');
            } else if (compound) {
                branch(body, outer, nullptr, nullptr, nullptr, i == 0 && deduplicates);
            } else {
                branch(body, outer, &q.orderBy, q.fetch.get(), q.offset.get());
            }
        }
        if (compound) {
            if (!q.orderBy.empty()) {
                put(u" ORDER BY ");
                orderBy(q.orderBy, outer, &firstItems);
            }
            limit(q.fetch.get(), q.offset.get(), outer);
        }
    }

    void limit(const Expr *fetch, const Expr *offset, const Scope *scope)
    {
        if (!fetch && !offset)
            return;
        put(u" LIMIT ");
        if (fetch)
            expr(*fetch, scope);
        else
            put(u"-1");
        if (offset) {
            put(u" OFFSET ");
            expr(*offset, scope);
        }
    }

    // `compared`: the rows are compared with others (the first branch of a UNION), so that texts compare
    // under the default collation, as DISTINCT's do.
    void branch(const SelectBody &body, const Scope *outer, const std::vector<OrderItem> *order,
                const Expr *fetch, const Expr *offset, bool compared = false)
    {
        if (body.nested) {
            if (order && (!order->empty() || fetch || offset)) {
                put(u"SELECT * FROM (");
                query(*body.nested, outer);
                put(u')');
                if (!order->empty()) {
                    put(u" ORDER BY ");
                    orderBy(*order, outer);
                }
                limit(fetch, offset, outer);
            } else {
                query(*body.nested, outer);
            }
            return;
        }
        Scope scope = scopeOf(body.from, outer);
        const AppliedTotals totals(*this, body, scope);
        // A view's text expressions keep the default collation for the queries that read the view.
        const bool collated = compared || body.distinct || std::exchange(viewColumns_, false);
        put(body.distinct ? QStringView(u"SELECT DISTINCT ") : QStringView(u"SELECT "));
        for (size_t i = 0; i < body.items.size(); ++i) {
            const SelectItem &item = body.items[i];
            if (!item.assignTo.isEmpty())
                unsupported(QStringLiteral("assigning variables in a SELECT outside a procedure"));
            if (i)
                put(u", ");
            const bool wrapped = collated && item.expr->kind != ExprKind::Star &&
                                 needsDefaultCollation(*item.expr, nullptr, &scope);
            if (wrapped) {
                put(u'(');
                expr(*item.expr, &scope);
                put(u") COLLATE TSQL_CI");
            } else {
                expr(*item.expr, &scope);
            }
            if (!item.alias.isEmpty()) {
                put(u" AS ");
                identifier(item.alias); // SQLite names the column exactly as written
            } else if (wrapped && item.expr->kind == ExprKind::Column) {
                put(u" AS "); // SQLite would name it after the collated text
                identifier(item.expr->parts.last());
            } else if (isAppliedColumn(*item.expr)) {
                put(u" AS "); // printed as its subquery, the column keeps the APPLY's name
                identifier(item.expr->parts.last());
            }
        }
        if (!body.from.empty()) {
            put(u" FROM ");
            fromList(body.from, &scope);
        }
        if (body.where) {
            put(u" WHERE ");
            expr(*body.where, &scope);
        }
        if (!body.groupBy.empty()) {
            put(u" GROUP BY ");
            for (size_t i = 0; i < body.groupBy.size(); ++i) {
                if (i)
                    put(u", ");
                sortTerm(*body.groupBy[i], &scope, nullptr);
            }
        }
        if (body.having) {
            put(u" HAVING ");
            expr(*body.having, &scope);
        }
        if (order && !order->empty()) {
            put(u" ORDER BY ");
            const SortedItems items{&body.items, &scope};
            orderBy(*order, &scope, &items);
        }
        if (body.top) {
            if (fetch || offset)
                fail(QStringLiteral("A TOP can not be used in the same query or sub-query as a OFFSET."));
            put(u" LIMIT ");
            expr(*body.top, &scope);
        } else {
            limit(fetch, offset, &scope);
        }
        if (&body == resultBranch_)
            setResultColumns(body, scope); // with the scope already at hand
    }

    void identifierList(const QStringList &names)
    {
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (i)
                put(u", ");
            identifier(names[i]);
        }
    }

    void fromList(const std::vector<FromItem> &from, const Scope *scope)
    {
        size_t table = 0; // the scope's tables are the list's, in its order
        for (size_t i = 0; i < from.size(); ++i) {
            if (i)
                put(u", ");
            tableSource(from[i].source, scope, table++);
            for (const Join &join : from[i].joins) {
                switch (join.kind) {
                case JoinKind::Inner:
                    put(u" INNER JOIN ");
                    break;
                case JoinKind::Left:
                    put(u" LEFT JOIN ");
                    break;
                case JoinKind::Right:
                    put(u" RIGHT JOIN ");
                    break;
                case JoinKind::Full:
                    put(u" FULL JOIN ");
                    break;
                case JoinKind::Cross:
                    put(u" CROSS JOIN ");
                    break;
                case JoinKind::CrossApply:
                case JoinKind::OuterApply:
                    if (!isAppliedTotal(join)) // an aggregate's columns stand where they are read
                        applyJoin(join, scope);
                    ++table;
                    continue;
                }
                tableSource(join.source, scope, table++);
                if (join.on) {
                    put(u" ON ");
                    expr(*join.on, scope);
                }
            }
        }
    }

    // CROSS/OUTER APPLY (SELECT [TOP n] ... FROM t WHERE <reads the tables to the left> ORDER BY ...) AS x
    // picks rows of one table for each row to its left: a join of that table's rows to the row numbers the
    // correlated query picks,
    //   INNER/LEFT JOIN (SELECT ..., t.rowid AS tsql_rowid FROM t) AS x
    //     ON x.tsql_rowid IN (SELECT t.rowid FROM t WHERE ... ORDER BY ... LIMIT n)
    void applyJoin(const Join &join, const Scope *scope)
    {
        const QString kind =
            join.kind == JoinKind::CrossApply ? QStringLiteral("CROSS APPLY") : QStringLiteral("OUTER APPLY");
        if (!join.source.query)
            unsupported(QStringLiteral("%1 of a table-valued function").arg(kind));
        const Query &q = *join.source.query;
        const SelectBody &body = q.branches.front();
        if (q.branches.size() != 1 || body.nested || !q.with.empty() || q.offset || q.fetch)
            unsupported(QStringLiteral("%1 over a compound query").arg(kind));
        if (body.from.size() != 1 || !body.from.front().joins.empty() || body.from.front().source.query)
            unsupported(QStringLiteral("%1 over a query that does not read exactly one table").arg(kind));
        if (!body.groupBy.empty() || body.having || body.distinct)
            unsupported(QStringLiteral("%1 over a grouping").arg(kind));
        if (join.source.alias.isEmpty())
            fail(QStringLiteral("The derived table of %1 needs an alias.").arg(kind));
        const TableSource &table = body.from.front().source;
        const Resolved resolved = resolve(table.name);
        const QStringView name =
            table.alias.isEmpty() ? QStringView(resolved.object) : QStringView(table.alias);
        const Scope inner = scopeOf(body.from, scope);

        put(join.kind == JoinKind::CrossApply ? QStringView(u" INNER JOIN (SELECT ")
                                              : QStringView(u" LEFT JOIN (SELECT "));
        for (const SelectItem &item : body.items) {
            expr(*item.expr, &inner);
            if (!item.alias.isEmpty()) {
                put(u" AS ");
                identifier(item.alias);
            }
            put(u", ");
        }
        identifier(name);
        put(u".rowid AS tsql_rowid FROM ");
        tableSource(table, &inner, 0);
        put(u") AS ");
        identifier(join.source.alias);
        put(u" ON ");
        identifier(join.source.alias);
        put(u".tsql_rowid IN (SELECT ");
        identifier(name);
        put(u".rowid FROM ");
        tableSource(table, &inner, 0);
        whereAndOrder(q, &inner);
        if (body.top) {
            put(u" LIMIT ");
            expr(*body.top, &inner);
        }
        put(u')');
    }

    // The WHERE and ORDER BY of a query of one branch, as an APPLY's correlated query prints them.
    void whereAndOrder(const Query &q, const Scope *inner)
    {
        const SelectBody &body = q.branches.front();
        if (body.where) {
            put(u" WHERE ");
            expr(*body.where, inner);
        }
        if (!q.orderBy.empty()) {
            put(u" ORDER BY ");
            orderBy(q.orderBy, inner);
        }
    }

    // ---- APPLY of one row ----

    // OUTER/CROSS APPLY (SELECT COUNT(*) AS n, SUM(x) AS s FROM ... WHERE <reads the tables to the left>) AS
    // a gives exactly one row for each row to its left (so does OUTER APPLY (SELECT TOP 1 ...)): a.n and a.s
    // are printed where they are read, as the correlated subquery of their item, and the APPLY joins nothing.
    struct AppliedTotal
    {
        const Join *join;
        const Scope *scope;     // of the branch whose FROM list holds it
        bool expanding = false; // its own columns are being printed: names inside are the subquery's
    };

    // Registers the aggregate APPLYs of a branch while it is printed.
    class AppliedTotals
    {
    public:
        AppliedTotals(Printer &printer, const SelectBody &body, const Scope &scope)
            : printer_(printer), size_(printer.applied_.size())
        {
            for (const FromItem &item : body.from)
                for (const Join &join : item.joins)
                    if (isAppliedTotal(join))
                        add(body, join, scope);
        }
        ~AppliedTotals() { printer_.applied_.resize(size_); }
        AppliedTotals(const AppliedTotals &) = delete;
        AppliedTotals &operator=(const AppliedTotals &) = delete;

    private:
        void add(const SelectBody &body, const Join &join, const Scope &scope)
        {
            for (const SelectItem &item : body.items) {
                const Expr &e = *item.expr;
                if (e.kind == ExprKind::Star &&
                    (e.parts.isEmpty() || sameName(e.parts.last(), join.source.alias)))
                    printer_.unsupported(QStringLiteral("* over the columns of %1 of one row")
                                             .arg(join.kind == JoinKind::CrossApply
                                                      ? QStringLiteral("CROSS APPLY")
                                                      : QStringLiteral("OUTER APPLY")));
            }
            printer_.applied_.push_back({&join, &scope});
        }

        Printer &printer_;
        size_t size_;
    };

    // An APPLY of a single query that gives one row for each row to its left: without GROUP BY, its items
    // all aggregates; or an OUTER APPLY of the TOP 1 row of a join, NULLs when there is none.
    static bool isAppliedTotal(const Join &join)
    {
        if ((join.kind != JoinKind::CrossApply && join.kind != JoinKind::OuterApply) || !join.source.query)
            return false;
        const Query &q = *join.source.query;
        const SelectBody &body = q.branches.front();
        if (q.branches.size() != 1 || body.nested || !body.groupBy.empty() || body.items.empty() ||
            std::any_of(body.items.begin(), body.items.end(),
                        [](const SelectItem &item) { return item.expr->kind == ExprKind::Star; }))
            return false;
        const bool topRowOfJoin = join.kind == JoinKind::OuterApply && body.top &&
                                  body.top->kind == ExprKind::Number && body.top->text == u"1" &&
                                  !body.distinct && body.from.size() == 1 && !body.from.front().joins.empty();
        return topRowOfJoin || std::all_of(body.items.begin(), body.items.end(),
                                           [](const SelectItem &item) { return aggregates(*item.expr); });
    }

    bool isAppliedColumn(const Expr &e) const
    {
        if (e.kind != ExprKind::Column || e.parts.size() != 2)
            return false;
        return std::any_of(applied_.begin(), applied_.end(), [&](const AppliedTotal &applied) {
            return !applied.expanding && sameName(applied.join->source.alias, e.parts.first());
        });
    }

    void appliedColumn(const Expr &e)
    {
        if (e.parts.size() == 2) {
            for (auto it = applied_.rbegin(); it != applied_.rend(); ++it) {
                if (it->expanding || !sameName(it->join->source.alias, e.parts.first()))
                    continue;
                const Query &q = *it->join->source.query;
                const SelectBody &body = q.branches.front();
                for (const SelectItem &item : body.items) {
                    if (!sameName(itemName(item), e.parts.last()))
                        continue;
                    it->expanding = true;
                    const Scope inner = scopeOf(body.from, it->scope);
                    put(u"(SELECT ");
                    expr(*item.expr, &inner);
                    if (!body.from.empty()) {
                        put(u" FROM ");
                        fromList(body.from, &inner);
                    }
                    whereAndOrder(q, &inner);
                    if (body.top)
                        put(u" LIMIT 1");
                    put(u')');
                    it->expanding = false;
                    return;
                }
                fail(QStringLiteral("Invalid column name '%1'.").arg(e.parts.last()));
            }
        }
        columnReference(e.parts);
    }

    // True when the expression is an aggregate (not a window function) or holds one.
    static bool aggregates(const Expr &e)
    {
        if (e.kind == ExprKind::Function && !e.over && e.parts.isEmpty() &&
            (e.text == "SUM"_kw || e.text == "COUNT"_kw || e.text == "AVG"_kw || e.text == "MIN"_kw ||
             e.text == "MAX"_kw || e.text == "COUNT_BIG"_kw))
            return true;
        if (e.operand && aggregates(*e.operand))
            return true;
        return std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr &a) { return aggregates(*a); });
    }

    void tableSource(const TableSource &source, const Scope *scope, size_t table)
    {
        if (source.query) {
            if (!source.columnAliases.isEmpty())
                unsupported(QStringLiteral("column aliases on a derived table"));
            put(u'(');
            query(*source.query, scope ? scope->outer : nullptr);
            put(u')');
        } else if (scope && table < scope->tables.size() && scope->tables[table].source == &source) {
            const ScopeTable &t = scope->tables[table]; // resolved already
            objectName(t.schema, t.object, t.qualify);
        } else {
            objectName(resolve(source.name));
        }
        if (!source.alias.isEmpty()) {
            put(u" AS ");
            identifier(source.alias);
        }
    }

    // ---- writes ----

    // The table as T-SQL names it in messages: 'database.dbo.table'.
    QString displayName(const Resolved &table) const
    {
        const QString database = table.schema == "main"_kw   ? names_.mainDatabase
                                 : table.schema == "temp"_kw ? QStringLiteral("tempdb")
                                                             : table.schema;
        return database + QStringLiteral(".dbo.") + table.object;
    }

    // Rounds decimals to the column's scale and brings dates to the stored text form, as T-SQL's
    // conversion on assignment does; refuses texts longer than the column and pads char(n).
    void writeValue(const Resolved &table, const CatalogColumn *column, const std::function<void()> &value)
    {
        if (!needsConversion(column))
            return value();
        if (column->type.isText()) {
            put(u"tsql_store_text(");
            value();
            put(u", ");
            putTypeLiteral(column->type);
            put(u", ");
            putQuoted(displayName(table));
            put(u", ");
            putQuoted(column->name);
            put(u')');
            return;
        }
        // a decimal column keeps exactly what it stores, or refuses it
        put(column->type.isExactNumeric() ? QStringView(u"tsql_store_decimal(") : QStringView(u"tsql_cast("));
        value();
        put(u", ");
        putTypeLiteral(column->type);
        put(u')');
    }

    static bool hasDeclaredLength(const TypeName &type)
    {
        return type.isText() && !type.max && type.length >= 0;
    }

    // int, smallint and tinyint refuse what they cannot hold; bigint is SQLite's own range.
    static bool isNarrowInteger(const TypeName &type)
    {
        return isIntegerType(type) && type.name != "bigint"_kw && type.name != "bit"_kw;
    }

    static bool needsConversion(const CatalogColumn *column)
    {
        return column && (column->type.isExactNumeric() || column->type.isDate() ||
                          hasDeclaredLength(column->type) || isNarrowInteger(column->type));
    }

    // An explicit value for an identity column, refused unless IDENTITY_INSERT is ON for the table.
    void identityValue(const Resolved &table, const CatalogColumn &column, const std::function<void()> &value)
    {
        put(u"tsql_identity_value(");
        value();
        put(u", ");
        putQuoted(table.schema);
        put(u", ");
        putQuoted(table.object);
        put(u", ");
        putQuoted(displayName(table));
        put(u", ");
        putQuoted(column.name);
        put(u')');
    }

    // Each value written to a column, checked and converted; the first of a row also tells the session
    // whether the row gets an identity (for SCOPE_IDENTITY()).
    enum class RowIdentity { None, Given, Generated };

    void insertedValue(const Resolved &table, const CatalogColumn *column, bool first, RowIdentity identity,
                       const std::function<void()> &value)
    {
        if (first) {
            put(u"tsql_insert_row(");
            insertedValue(table, column, false, identity, value);
            if (identity != RowIdentity::Generated)
                return put(identity == RowIdentity::Given ? QStringView(u", 1)") : QStringView(u", 0)"));
            // under IDENTITY_INSERT the identity must be given
            put(u", 1, ");
            putQuoted(table.schema);
            put(u", ");
            putQuoted(table.object);
            put(u')');
            return;
        }
        if (column && column->identity)
            return identityValue(table, *column, value);
        writeValue(table, column, value);
    }

    static bool hasIdentity(const std::vector<CatalogColumn> *table)
    {
        return table &&
               std::any_of(table->begin(), table->end(), [](const CatalogColumn &c) { return c.identity; });
    }

    void print(const SelectStatement &s)
    {
        resultBranch_ = &firstBranch(*s.query);
        query(*s.query, nullptr);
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

        put(u"INSERT INTO ");
        objectName(target);
        if (s.defaultValues) {
            put(u" DEFAULT VALUES");
            return;
        }
        if (!names.isEmpty()) {
            put(u" (");
            identifierList(names);
            put(u')');
        }
        RowIdentity identityTable = RowIdentity::None;
        if (hasIdentity(table))
            identityTable = std::any_of(columns.begin(), columns.end(),
                                        [](const CatalogColumn *c) { return c && c->identity; })
                                ? RowIdentity::Given
                                : RowIdentity::Generated;
        if (s.query) {
            insertQuery(*s.query, target, columns, identityTable);
            return;
        }
        put(u" VALUES ");
        for (size_t r = 0; r < s.rows.size(); ++r) {
            const auto &row = s.rows[r];
            if (!names.isEmpty() && row.size() != size_t(names.size()))
                fail(QStringLiteral(
                    "There are fewer columns in the INSERT statement than values specified in the "
                    "VALUES clause. The number of values in the VALUES clause must match the number "
                    "of columns specified in the INSERT statement."));
            if (r)
                put(u", ");
            put(u'(');
            for (size_t i = 0; i < row.size(); ++i) {
                if (i)
                    put(u", ");
                insertedValue(target, i < columns.size() ? columns[i] : nullptr, i == 0, identityTable,
                              [&] { expr(*row[i], nullptr); });
            }
            put(u')');
        }
    }

    void insertQuery(const Query &q, const Resolved &target,
                     const std::vector<const CatalogColumn *> &columns, RowIdentity identityTable)
    {
        put(u' ');
        if (columns.empty()) { // a table the catalog does not know
            query(q, nullptr);
            return;
        }
        // Convert and check each value by position through a named intermediate result.
        put(u"WITH tsql_source(");
        for (size_t i = 0; i < columns.size(); ++i)
            put(QStringLiteral("%1tsql_c%2").arg(i ? QStringLiteral(", ") : QString()).arg(i + 1));
        put(u") AS (");
        query(q, nullptr);
        put(u") SELECT ");
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i)
                put(u", ");
            insertedValue(target, columns[i], i == 0, identityTable,
                          [&] { put(QStringLiteral("tsql_c%1").arg(i + 1)); });
        }
        put(u" FROM tsql_source");
    }

    // The FROM list's table that a T-SQL UPDATE/DELETE names as its target (by alias or by name).
    const TableSource *findTarget(const ObjectName &target, const std::vector<FromItem> &from) const
    {
        auto matches = [&](const TableSource &s) {
            if (s.query)
                return !s.alias.isEmpty() && target.database.isEmpty() && target.schema.isEmpty() &&
                       sameName(s.alias, target.object);
            if (!s.alias.isEmpty())
                return target.database.isEmpty() && target.schema.isEmpty() &&
                       sameName(s.alias, target.object);
            Resolved a = resolve(s.name);
            Resolved b = resolve(target);
            return a.schema == b.schema && sameName(a.object, b.object);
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
            scope.add(target.object, target.schema, target.object, nullptr, false, nullptr);
        }
        for (const Assignment &a : s.assignments)
            if (a.column.first().startsWith(u'@'))
                unsupported(QStringLiteral("assigning variables in an UPDATE outside a procedure"));

        put(u"UPDATE ");
        objectName(target);
        if (source) {
            put(u" AS tsql_target");
        }
        put(u" SET ");
        for (size_t i = 0; i < s.assignments.size(); ++i) {
            const Assignment &a = s.assignments[i];
            if (i)
                put(u", ");
            identifier(a.column.last());
            put(u" = ");
            const CatalogColumn *column = catalog_.column(target.schema, target.object, a.column.last());
            writeValue(target, column, [&] {
                if (source)
                    put(QStringLiteral("tsql_from.tsql_v%1").arg(i + 1));
                else
                    expr(*a.value, &scope);
            });
        }
        if (source) {
            // The T-SQL FROM runs as it is in a subquery; its rows are matched to the target by rowid.
            put(u" FROM (SELECT ");
            identifier(source->alias.isEmpty() ? target.object : source->alias);
            put(u".rowid AS tsql_rowid");
            for (size_t i = 0; i < s.assignments.size(); ++i) {
                put(u", ");
                expr(*s.assignments[i].value, &scope);
                put(QStringLiteral(" AS tsql_v%1").arg(i + 1));
            }
            put(u" FROM ");
            fromList(s.from, &scope);
            if (s.where) {
                put(u" WHERE ");
                expr(*s.where, &scope);
            }
            put(u") AS tsql_from WHERE tsql_target.rowid = tsql_from.tsql_rowid");
            return;
        }
        if (!s.from.empty()) {
            put(u" FROM ");
            fromList(s.from, &scope);
        }
        if (s.where) {
            put(u" WHERE ");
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
        put(u"DELETE FROM ");
        objectName(target);
        if (s.from.empty()) {
            if (s.where) {
                put(u" WHERE ");
                expr(*s.where, nullptr);
            }
            return;
        }
        put(u" WHERE rowid IN (SELECT ");
        if (source)
            identifier(source->alias.isEmpty() ? target.object : source->alias);
        else
            objectName(target);
        put(u".rowid FROM ");
        fromList(s.from, &scope);
        if (s.where) {
            put(u" WHERE ");
            expr(*s.where, &scope);
        }
        put(u')');
    }

    void columnDefinition(const ColumnDef &c, bool autoKey, const Resolved &table)
    {
        identifier(c.name);
        put(u' ');
        if (autoKey) {
            put(u"INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            put(declaredType(c.type));
            if (c.primaryKey)
                put(u" PRIMARY KEY");
        }
        if (c.nullable == false)
            put(u" NOT NULL");
        if (c.unique)
            put(u" UNIQUE");
        if (c.defaultValue) {
            put(u" DEFAULT (");
            expr(*c.defaultValue, nullptr);
            put(u')');
        }
        if (!c.collation.isEmpty()) {
            put(u" COLLATE ");
            put(collation(c.collation));
        } else if (c.type.isText()) {
            put(u" COLLATE TSQL_CI");
        }
        if (c.check) {
            put(u" CHECK (");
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
        put(u" REFERENCES ");
        identifier(r.object);
        if (!fk.columns.isEmpty()) {
            put(u" (");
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
                if (c.columns.size() == 1 && sameName(c.columns.first(), id.name))
                    keyConstraint = int(i);
                else
                    otherKey = true;
            }
            for (const ColumnDef &c : s.columns)
                otherKey = otherKey || (c.primaryKey && !c.identity);
            if (otherKey)
                unsupported(QStringLiteral("IDENTITY on a column that is not the table's primary key"));
        }

        put(target.schema == "temp"_kw ? QStringView(u"CREATE TEMP TABLE ") : QStringView(u"CREATE TABLE "));
        objectName(target);
        put(u" (");
        for (size_t i = 0; i < s.columns.size(); ++i) {
            if (i)
                put(u", ");
            columnDefinition(s.columns[i], int(i) == identity, target);
        }
        for (size_t i = 0; i < s.constraints.size(); ++i) {
            if (int(i) == keyConstraint)
                continue;
            const TableConstraint &c = s.constraints[i];
            put(u", ");
            if (!c.name.isEmpty()) {
                put(u"CONSTRAINT ");
                identifier(c.name);
                put(u' ');
            }
            switch (c.kind) {
            case TableConstraint::Kind::PrimaryKey:
                put(u"PRIMARY KEY (");
                break;
            case TableConstraint::Kind::Unique:
                put(u"UNIQUE (");
                break;
            case TableConstraint::Kind::ForeignKey:
                put(u"FOREIGN KEY (");
                break;
            case TableConstraint::Kind::Check:
                put(u"CHECK (");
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
            put(u";\nINSERT INTO ");
            if (target.qualify || target.schema == "temp"_kw) {
                identifier(target.schema);
                put(u'.');
            }
            put(u"sqlite_sequence (name, seq) VALUES (");
            putQuoted(target.object);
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
        if (table.qualify || table.schema == "temp"_kw) {
            identifier(table.schema);
            put(u'.');
        }
        identifier(name);
    }

    void print(const CreateIndex &s)
    {
        Resolved table = resolve(s.table);
        put(s.unique ? QStringView(u"CREATE UNIQUE INDEX ") : QStringView(u"CREATE INDEX "));
        indexName(table, s.name);
        put(u" ON ");
        identifier(table.object);
        put(u" (");
        for (size_t i = 0; i < s.columns.size(); ++i) {
            if (i)
                put(u", ");
            identifier(s.columns[i].name);
            if (s.columns[i].descending)
                put(u" DESC");
        }
        put(u')');
        if (s.where) {
            put(u" WHERE ");
            expr(*s.where, nullptr);
        }
    }

    void print(const SetIdentityInsert &s)
    {
        const Resolved table = resolve(s.table);
        const std::vector<CatalogColumn> *columns = catalog_.table(table.schema, table.object);
        if (!columns)
            throw db::Error(
                QStringLiteral("Cannot find the object \"%1\" because it does not exist or you do not "
                               "have permissions.")
                    .arg(s.table.object),
                source_, 1088);
        if (!hasIdentity(columns))
            throw db::Error(
                QStringLiteral(
                    "Table '%1' does not have the identity property. Cannot perform SET operation.")
                    .arg(s.table.object),
                source_, 8106);
        // A statement that only calls the function: the table's schema has a sqlite_sequence, since the
        // identity is an AUTOINCREMENT key, and the condition matches none of its rows.
        put(u"DELETE FROM ");
        if (table.qualify || table.schema == "temp"_kw) {
            identifier(table.schema);
            put(u'.');
        }
        put(u"sqlite_sequence WHERE tsql_set_identity_insert(");
        putQuoted(table.schema);
        put(u", ");
        putQuoted(table.object);
        put(u", ");
        putQuoted(displayName(table));
        put(s.on ? QStringView(u", 1) IS NULL") : QStringView(u", 0) IS NULL"));
    }

    void print(const CreateView &s)
    {
        Resolved view = resolve(s.name);
        put(view.schema == "temp"_kw ? QStringView(u"CREATE TEMP VIEW ") : QStringView(u"CREATE VIEW "));
        objectName(view);
        if (!s.columns.isEmpty()) {
            put(u" (");
            identifierList(s.columns);
            put(u')');
        }
        put(u" AS ");
        viewColumns_ = true;
        query(*s.query, nullptr);
        viewColumns_ = false;
        catalog_.forget(view.schema, view.object);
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
                put(u";\n");
            put(u"ALTER TABLE ");
            objectName(table);
            put(u" ADD COLUMN ");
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
                put(u";\n");
            ++statementCount_;
            switch (s.what) {
            case DropStatement::What::Table:
            case DropStatement::What::View: {
                Resolved r = resolve(s.names[i]);
                put(s.what == DropStatement::What::Table ? QStringView(u"DROP TABLE ")
                                                         : QStringView(u"DROP VIEW "));
                if (s.ifExists)
                    put(u"IF EXISTS ");
                objectName(r);
                catalog_.dropTable(r.schema, r.object);
                break;
            }
            case DropStatement::What::Index:
                put(u"DROP INDEX ");
                if (s.ifExists)
                    put(u"IF EXISTS ");
                indexName(resolve(s.indexTables[i]), s.names[i].object);
                break;
            }
        }
    }

    Catalog &catalog_;
    const DatabaseNames &names_;
    const QString &source_;
    const VariableTypes *variables_;
    QString out_;
    int statementCount_ = 1;
    std::vector<std::optional<db::Column>> resultColumns_;
    // Set while a view's query is printed, until its first select list.
    bool viewColumns_ = false;
    const SelectBody *resultBranch_ = nullptr; // the SELECT statement's branch that names its columns
    std::vector<AppliedTotal> applied_;        // the aggregate APPLYs of the branches being printed
};

} // namespace

Translator::Translator(Catalog &catalog, DatabaseNames names) : catalog_(catalog), names_(std::move(names)) {}

Translation Translator::translate(const Statement &statement, const QString &source,
                                  const VariableTypes *variables)
{
    return Printer(catalog_, names_, source, variables).run(statement);
}

Translation Translator::translate(const QString &tsql)
{
    Parser parser(tsql);
    const std::vector<Statement> statements = parser.parseStatements();
    if (statements.empty())
        throw db::Error(QStringLiteral("The statement is empty."), tsql);
    Translation result;
    result.statementCount = 0;
    for (const Statement &statement : statements) {
        Translation t = translate(statement, tsql);
        if (!result.sql.isEmpty())
            result.sql += QStringLiteral(";\n");
        result.sql += t.sql;
        result.statementCount += t.statementCount;
        if (std::holds_alternative<SelectStatement>(statement))
            result.resultColumns = std::move(t.resultColumns);
    }
    return result;
}

} // namespace db::tsql
