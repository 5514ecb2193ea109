#pragma once

// The tree of the T-SQL subset the embedded engine understands. Nodes hold T-SQL meaning only; the
// SQLite spelling is the translator's business.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace db::tsql {

struct Expr;
struct Query;

// Deletes a node, unless an ExprArena made it: the arena ends its nodes itself.
struct ExprDeleter
{
    ExprDeleter() = default;
    ExprDeleter(std::default_delete<Expr>) noexcept {} // nodes made by std::make_unique
    void operator()(Expr *node) const noexcept;
};

using ExprPtr = std::unique_ptr<Expr, ExprDeleter>;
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

enum class ExprKind {
    Number, // text: the literal
    String, // text: the value; unicode for N'...'
    Binary, // text: 0x...
    Null,
    Column,    // parts: [qualifier..., column]
    Star,      // parts: qualifier, possibly empty
    Variable,  // text: @name
    Global,    // text: @@NAME
    Parameter, // text: :name
    Unary,     // text: - + ~ NOT ; operand
    Binary_,   // text: operator (uppercase for AND/OR); args[0], args[1]
    Function,  // text: NAME uppercase; parts: schema qualifier; args; distinct; star (COUNT(*)); over
    Cast,      // operand; type
    Convert,   // type; operand; args[0] style when given
    Case,      // operand (simple CASE) or null; args: when, then, when, then ... [else when hasElse]
    Between,   // operand; args[0] low, args[1] high; negated
    InList,    // operand; args; negated
    InQuery,   // operand; query; negated
    Like,      // operand; args[0] pattern, args[1] escape when given; negated
    IsNull,    // operand; negated
    Exists,    // query
    Subquery,  // query
    Collate,   // operand; text: collation name
};

// The operands of a node, with room for two inside the node itself (binary operators and most functions) and
// the heap beyond. It offers the std::vector operations the tree's readers use.
class ExprList
{
public:
    ExprList() = default;
    ExprList(const ExprList &) = delete;
    ExprList &operator=(const ExprList &) = delete;

    void push_back(ExprPtr e)
    {
        if (size_ == capacity_)
            grow(capacity_ * 2);
        data()[size_++] = std::move(e);
    }
    void reserve(std::size_t n)
    {
        if (n > capacity_)
            grow(n);
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    ExprPtr *data() { return heap_ ? heap_.get() : inline_; }
    const ExprPtr *data() const { return heap_ ? heap_.get() : inline_; }
    ExprPtr &operator[](std::size_t i) { return data()[i]; }
    const ExprPtr &operator[](std::size_t i) const { return data()[i]; }
    ExprPtr &front() { return data()[0]; }
    const ExprPtr &front() const { return data()[0]; }
    ExprPtr &back() { return data()[size_ - 1]; }
    const ExprPtr &back() const { return data()[size_ - 1]; }
    ExprPtr *begin() { return data(); }
    ExprPtr *end() { return data() + size_; }
    const ExprPtr *begin() const { return data(); }
    const ExprPtr *end() const { return data() + size_; }

private:
    void grow(std::size_t capacity);

    static constexpr std::size_t inlineCapacity = 2;
    ExprPtr inline_[inlineCapacity];
    std::unique_ptr<ExprPtr[]> heap_; // all the operands once there are more than two
    std::size_t size_ = 0;
    std::size_t capacity_ = inlineCapacity;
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
    // A name of one or two parts is kept inside the node and `parts` only looks at it (see setParts): a copy
    // of the list must not outlive the node.
    QStringList parts;
    ExprPtr operand;
    ExprList args;
    QueryPtr query;
    std::unique_ptr<TypeName> type;
    std::unique_ptr<Window> over;

    explicit Expr(ExprKind k, QString t = {}) : kind(k), text(std::move(t)) {}
    Expr(const Expr &) = delete; // `parts` may point into the node itself
    Expr &operator=(const Expr &) = delete;

    // Makes `names` the node's parts, taking them over.
    void setParts(std::span<QString> names)
    {
        if (names.size() > std::size(ownParts_))
            return setManyParts(names);
        for (std::size_t i = 0; i < names.size(); ++i)
            ownParts_[i].swap(names[i]);
        // a list without a header of its own: it neither frees nor changes ownParts_ (a change copies first)
        parts = QStringList(QArrayDataPointer<QString>(nullptr, ownParts_, qsizetype(names.size())));
    }

    // Nodes outside an arena come from a per-thread pool of freed ones: a tree has hundreds and each
    // statement makes a new one.
    static void *operator new(std::size_t size);
    static void operator delete(void *node, std::size_t size) noexcept;

private:
    void setManyParts(std::span<QString> names);

    friend class ExprArena;
    friend struct ExprDeleter;
    QString ownParts_[2];
    bool inArena_ = false;
};

inline void ExprDeleter::operator()(Expr *node) const noexcept
{
    if (!node->inArena_)
        delete node;
}

// The nodes of one tree, made in blocks and ended all together in one pass over the blocks rather than by a
// walk down the tree. Its nodes must not outlive it. Under AddressSanitizer it makes plain heap nodes, so
// that the sanitizer sees each node's own lifetime.
class ExprArena
{
public:
    ExprArena() = default;
    ExprArena(const ExprArena &) = delete;
    ExprArena &operator=(const ExprArena &) = delete;
    ~ExprArena();

    ExprPtr make(ExprKind kind, QString &&text)
    {
        if (next_ == end_) // also always under the sanitizer
            return makeSlowly(kind, std::move(text));
        Expr *node = ::new (next_) Expr(kind, std::move(text));
        node->inArena_ = true;
        next_ += sizeof(Expr);
        return ExprPtr(node);
    }

private:
    static constexpr std::size_t blockSize = 128; // nodes
    struct Block
    {
        alignas(Expr) std::byte nodes[blockSize * sizeof(Expr)];
    };

    ExprPtr makeSlowly(ExprKind kind, QString &&text);

    std::vector<std::unique_ptr<Block>> blocks_;
    std::byte *next_ = nullptr; // the next free node of the last block
    std::byte *end_ = nullptr;
};

struct TableSource
{
    ObjectName name; // a table or view
    QueryPtr query;  // or a derived table
    QString alias;
    QStringList columnAliases;
};

enum class JoinKind { Inner, Left, Right, Full, Cross };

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
    ExprPtr offset; // OFFSET n ROWS
    ExprPtr fetch;  // FETCH NEXT n ROWS ONLY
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

using Statement = std::variant<SelectStatement, InsertStatement, UpdateStatement, DeleteStatement,
                               CreateTable, CreateIndex, CreateView, AlterTableAdd, DropStatement>;

} // namespace db::tsql
