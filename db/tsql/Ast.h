#pragma once

// The tree of the T-SQL subset the embedded engine understands. Nodes hold T-SQL meaning only; the
// SQLite spelling is the translator's business.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace db::tsql {

struct Expr;
struct Query;

using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

// server.database.schema.object with the missing parts empty: `db..t` has database "db" and no schema.
struct ObjectName
{
    QString database;
    QString schema;
    QString object;
    bool isTemporary() const { return object.startsWith(u'#'); }
};

struct TypeName
{
    QString name;       // lowercase: varchar, decimal, datetime ...
    int length = -1;    // -1 when not given
    bool max = false;   // varchar(max)
    int precision = -1; // decimal/numeric; -1 when not given
    int scale = -1;

    // Normalised lowercase text without blanks, as the runtime expects: 'varchar(10)', 'decimal(18,0)'.
    // `castDefaults` gives varchar/char with no length the length 30, as CAST and CONVERT do.
    QString normalized(bool castDefaults = false) const;
    bool isText() const;
    bool isExactNumeric() const; // decimal, numeric, money, smallmoney
    bool isDate() const;         // date, datetime, smalldatetime, datetime2
};

struct OrderItem
{
    ExprPtr expr;
    bool descending = false;
};

struct Window
{
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
    QString frame; // ROWS/RANGE clause, already in SQL words shared by both dialects
};

enum class ExprKind : unsigned char {
    Number,        // text: the literal
    String,        // text: the value; unicode for N'...'
    BinaryLiteral, // text: 0x...
    Null,
    Column,         // parts: [qualifier..., column]
    Star,           // parts: qualifier, possibly empty
    Variable,       // text: @name
    Global,         // text: @@NAME
    Parameter,      // text: :name
    Unary,          // text: - + ~ NOT ; operand
    BinaryOperator, // text: operator (uppercase for AND/OR); args[0], args[1]
    Function,       // text: NAME uppercase; parts: schema qualifier; args; distinct; star (COUNT(*)); over
    Cast,           // operand; type
    Convert,        // type; operand; args[0] style when given
    Case,           // operand (simple CASE) or null; args: when, then, when, then ... [else when hasElse]
    Between,        // operand; args[0] low, args[1] high; negated
    InList,         // operand; args; negated
    InQuery,        // operand; query; negated
    Like,           // operand; args[0] pattern, args[1] escape when given; negated
    IsNull,         // operand; negated
    Exists,         // query
    Subquery,       // query
    Collate,        // operand; text: collation name
};

struct Expr
{
    ExprKind kind;
    bool negated = false;
    bool distinct = false;
    bool unicode = false;
    bool star = false;
    bool hasElse = false;
    QString text;
    QStringList parts;
    ExprPtr operand;
    std::vector<ExprPtr> args;
    QueryPtr query;
    std::unique_ptr<TypeName> type;
    std::unique_ptr<Window> over;

    explicit Expr(ExprKind k) : kind(k) {}
    Expr(ExprKind k, QString t) : kind(k), text(std::move(t)) {}
};

struct TableSource
{
    ObjectName name; // a table or view
    QueryPtr query;  // or a derived table
    QString alias;
    QStringList columnAliases;
};

// CROSS APPLY and OUTER APPLY join a derived table that may read the tables to their left.
enum class JoinKind { Inner, Left, Right, Full, Cross, CrossApply, OuterApply };

struct Join
{
    JoinKind kind = JoinKind::Inner;
    TableSource source;
    ExprPtr on;
};

// One item of a FROM list: a table and the joins that follow it (items are separated by commas).
struct FromItem
{
    TableSource source;
    std::vector<Join> joins;
};

struct SelectItem
{
    ExprPtr expr;
    QString alias;
    QString assignTo; // SELECT @v = expr: the variable (for the procedure interpreter)
};

struct SelectBody
{
    bool distinct = false;
    ExprPtr top;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    QueryPtr nested; // a parenthesised query standing as a branch of a UNION
};

enum class SetOperator { Union, UnionAll, Except, Intersect };

struct CommonTable
{
    QString name;
    QStringList columns;
    QueryPtr query;
};

struct Query
{
    std::vector<CommonTable> with;
    std::vector<SelectBody> branches;
    std::vector<SetOperator> operators; // between branches: operators[i] joins branches[i] and [i+1]
    std::vector<OrderItem> orderBy;
    ExprPtr offset;                  // OFFSET n ROWS
    ExprPtr fetch;                   // FETCH NEXT n ROWS ONLY
    std::optional<int> maxRecursion; // OPTION (MAXRECURSION n)
};

struct SelectStatement
{
    QueryPtr query;
};

struct InsertStatement
{
    ObjectName table;
    QStringList columns;
    std::vector<std::vector<ExprPtr>> rows; // VALUES
    QueryPtr query;                         // or INSERT ... SELECT
    bool defaultValues = false;
};

struct Assignment
{
    QStringList column; // [qualifier..., column] or a variable: ["@v"]
    ExprPtr value;
};

struct UpdateStatement
{
    ObjectName target; // a table or an alias of the FROM list
    std::vector<Assignment> assignments;
    std::vector<FromItem> from;
    ExprPtr where;
};

struct DeleteStatement
{
    ObjectName target;
    std::vector<FromItem> from;
    ExprPtr where;
};

struct ForeignKey
{
    ObjectName table;
    QStringList columns;
    QString actions; // ON DELETE/UPDATE clauses, in SQL words shared by both dialects
};

struct ColumnDef
{
    QString name;
    TypeName type;
    bool identity = false;
    qint64 identitySeed = 1;
    qint64 identityIncrement = 1;
    std::optional<bool> nullable;
    ExprPtr defaultValue;
    bool primaryKey = false;
    bool unique = false;
    QString collation;
    std::optional<ForeignKey> references;
    ExprPtr check;
};

struct TableConstraint
{
    enum class Kind { PrimaryKey, Unique, ForeignKey, Check } kind = Kind::PrimaryKey;
    QString name;
    QStringList columns;
    ForeignKey references;
    ExprPtr check;
};

struct CreateTable
{
    ObjectName name;
    std::vector<ColumnDef> columns;
    std::vector<TableConstraint> constraints;
};

struct IndexColumn
{
    QString name;
    bool descending = false;
};

struct CreateIndex
{
    bool unique = false;
    QString name;
    ObjectName table;
    std::vector<IndexColumn> columns;
    ExprPtr where;
};

struct CreateView
{
    ObjectName name;
    QStringList columns;
    QueryPtr query;
};

struct AlterTableAdd
{
    ObjectName table;
    std::vector<ColumnDef> columns;
};

struct DropStatement
{
    enum class What { Table, View, Index } what = What::Table;
    bool ifExists = false;
    std::vector<ObjectName> names;       // tables or views, or the indexes' names (object only)
    std::vector<ObjectName> indexTables; // for DROP INDEX: the table of each index
};

// SET IDENTITY_INSERT table ON|OFF
struct SetIdentityInsert
{
    ObjectName table;
    bool on = false;
};

using Statement =
    std::variant<SelectStatement, InsertStatement, UpdateStatement, DeleteStatement, CreateTable, CreateIndex,
                 CreateView, AlterTableAdd, DropStatement, SetIdentityInsert>;

} // namespace db::tsql
