/*
 * Turns the text of one T-SQL batch into a tree of nodes for an interpreter to run, with two
 * helpers beside it for simple EXEC calls and for views that span databases. BatchParser reads the
 * control statements itself and hands expressions and data statements to Parser. Values that
 * control statements need are wrapped as a SELECT without FROM, and Rewriter then qualifies names
 * and replaces server globals in the finished tree. The routine's plain flag starts out untouched
 * and is cleared as soon as something needs the interpreter. A db::Error raised on the way leaves
 * parseBatch() as a ScriptError with a line.
 */
#include "db/tsql/Procedure.h"

#include "db/tsql/Parser.h"

#include <QHash>
#include <QSet>
#include <atomic>
#include <functional>

namespace db::tsql {

namespace {

// Counts statement levels apart from Parser's own depth counter, so an expression inside deeply
// nested blocks still has its full allowance. The 200th level is accepted and the 201st fails.
constexpr int kMaxNesting = 200; // as the front end's expressions

ExprPtr makeExpr(ExprKind kind, QString text = {})
{
    return std::make_unique<Expr>(kind, std::move(text));
}

ExprPtr castTo(ExprPtr value, const TypeName &type);

// Wraps values as SELECT v0, v1, ... with a single branch and no FROM, so that control statements
// are evaluated through the same path as queries. The order of the items is part of the contract:
// ExecArgument::valueItem and the operands of RAISERROR and THROW are found by position.
Statement selectOf(std::vector<ExprPtr> values)
{
    auto query = std::make_unique<Query>();
    SelectBody body;
    for (ExprPtr &value : values)
        body.items.push_back(SelectItem{std::move(value), {}, {}});
    query->branches.push_back(std::move(body));
    return SelectStatement{std::move(query)};
}

// CASE WHEN condition THEN 1 ELSE 0 END: a T-SQL condition is a predicate, not a value.
ExprPtr truthOf(ExprPtr condition)
{
    // The arguments lie flat as WHEN, THEN, ELSE, and hasElse tells that the last one has no WHEN
    // of its own. A condition that is unknown because of a NULL falls to the ELSE and gives 0,
    // which is how IF and WHILE treat it in T-SQL.
    auto e = makeExpr(ExprKind::Case);
    e->args.push_back(std::move(condition));
    e->args.push_back(makeExpr(ExprKind::Number, QStringLiteral("1")));
    e->args.push_back(makeExpr(ExprKind::Number, QStringLiteral("0")));
    e->hasElse = true;
    return e;
}

// Types the runtime's CAST knows; values of other types are kept as they come.
bool castable(const TypeName &type)
{
    // The lookup is case-sensitive, so it counts on type.name being lowercase already. A type
    // missing here is not an error: castTo() then leaves the value unconverted.
    static const QSet<QString> names = {
        "char",     "varchar", "nchar", "nvarchar", "text",      "ntext",         "int",   "bigint",
        "smallint", "tinyint", "bit",   "decimal",  "numeric",   "dec",           "money", "smallmoney",
        "float",    "real",    "date",  "datetime", "datetime2", "smalldatetime", "time"};
    return names.contains(type.name);
}

// Gives a value the type of the variable, parameter or result that receives it. It takes ownership
// of the expression and returns either the same one, when the type is not castable, or a Cast node
// that owns it.
ExprPtr castTo(ExprPtr value, const TypeName &type)
{
    if (!castable(type))
        return value;
    auto e = makeExpr(ExprKind::Cast);
    e->operand = std::move(value);
    // Works on a copy, because the caller's type is also kept as the declared type and must stay
    // as written. T-SQL's dec is a synonym of decimal, so the CAST carries the longer name.
    TypeName target = type;
    if (target.name == u"dec")
        target.name = QStringLiteral("decimal");
    e->type = std::make_unique<TypeName>(target);
    return e;
}

// Variable, table variable and common table names are keyed through this, so @Total and @total are
// one entry. A lookup that skips it would miss names written in another case.
QString lower(const QString &name)
{
    return name.toLower();
}

// Walks every expression and object name of a statement, for the rewrites the interpreter needs.
class Rewriter
{
public:
    // Both pointers are borrowed and may be null. Without declared, scalar variables go unchecked,
    // which is how scripts are walked; without tableVariables, a table name that begins with '@'
    // is refused.
    Rewriter(const QString &database, const QHash<QString, TypeName> *declared,
             const QHash<QString, QString> *tableVariables)
        : database_(database), declared_(declared), tableVariables_(tableVariables)
    {
    }

    bool rewritten = false; // something was changed that the translator alone could not run
    // Points into the statement that was walked, so the entries hold only while that statement is
    // neither moved nor destroyed.
    std::vector<const CreateView *> views;
    bool dropsViews = false;

    void statement(Statement &s)
    {
        // The overload is picked by the alternative the variant holds. A new statement type in the
        // variant needs its own visit() here, or this line no longer compiles.
        std::visit([this](auto &x) { visit(x); }, s);
    }
    void expression(Expr &e) { expr(e); }

private:
    void visit(SelectStatement &s) { query(*s.query); }
    void visit(InsertStatement &s)
    {
        name(s.table);
        for (auto &row : s.rows)
            for (ExprPtr &e : row)
                expr(*e);
        if (s.query)
            query(*s.query);
    }
    void visit(UpdateStatement &s)
    {
        // With a FROM clause the target may be an alias, as in UPDATE a SET ... FROM t AS a.
        // Putting a database before the alias would break the link to its source, so the target
        // stays as written and the tables in FROM are qualified instead. DELETE follows the same
        // rule.
        if (s.from.empty())
            name(s.target);
        for (Assignment &a : s.assignments)
            expr(*a.value);
        fromList(s.from);
        optional(s.where);
    }
    void visit(DeleteStatement &s)
    {
        if (s.from.empty())
            name(s.target);
        fromList(s.from);
        optional(s.where);
    }
    void visit(CreateTable &s)
    {
        name(s.name);
        for (ColumnDef &c : s.columns) {
            optional(c.defaultValue);
            optional(c.check);
            if (c.references)
                name(c.references->table);
        }
        for (TableConstraint &c : s.constraints) {
            // Of the table constraints a foreign key is the one whose referenced table has to be
            // qualified; the other kinds leave that field without meaning.
            if (c.kind == TableConstraint::Kind::ForeignKey)
                name(c.references.table);
            optional(c.check);
        }
    }
    void visit(SetIdentityInsert &s) { name(s.table); }
    void visit(CreateIndex &s)
    {
        name(s.table);
        optional(s.where);
    }
    void visit(CreateView &s)
    {
        name(s.name);
        query(*s.query);
        views.push_back(&s);
    }
    void visit(AlterTableAdd &s)
    {
        name(s.table);
        for (ColumnDef &c : s.columns)
            optional(c.defaultValue);
    }
    void visit(DropStatement &s)
    {
        dropsViews = dropsViews || s.what == DropStatement::What::View;
        // For an index the tables it belongs to are qualified and the index names themselves are
        // left alone. For other objects the dropped names are the ones to qualify.
        if (s.what == DropStatement::What::Index) {
            for (ObjectName &n : s.indexTables)
                name(n);
        } else {
            for (ObjectName &n : s.names)
                name(n);
        }
    }

    void optional(ExprPtr &e)
    {
        if (e)
            expr(*e);
    }

    // Visits the common tables first, then the branches, then the clauses that apply to the whole
    // query. Names met on the way are judged against the common tables collected so far, so this
    // order matters.
    void query(Query &q)
    {
        for (CommonTable &cte : q.with) {
            // Registered before its own query is walked, so that a recursive common table can
            // refer to itself without being taken for a table of the database. Later common tables
            // in the same WITH see the earlier ones for the same reason.
            commonTables_.insert(lower(cte.name));
            query(*cte.query);
        }
        for (SelectBody &body : q.branches) {
            // A branch that is itself a query keeps its content in nested, so its own select list
            // and clauses are not walked.
            if (body.nested) {
                query(*body.nested);
                continue;
            }
            optional(body.top);
            for (SelectItem &item : body.items)
                expr(*item.expr);
            fromList(body.from);
            optional(body.where);
            for (ExprPtr &e : body.groupBy)
                expr(*e);
            optional(body.having);
        }
        for (OrderItem &o : q.orderBy)
            expr(*o.expr);
        optional(q.offset);
        optional(q.fetch);
    }

    void fromList(std::vector<FromItem> &from)
    {
        for (FromItem &item : from) {
            source(item.source);
            for (Join &join : item.joins) {
                source(join.source);
                optional(join.on);
            }
        }
    }

    void source(TableSource &s)
    {
        if (s.query)
            query(*s.query);
        else
            name(s.name);
    }

    // Names without a database belong to the active one; a table variable's name is its table's.
    void name(ObjectName &n)
    {
        // Comes before the database tests because a table variable must be resolved even when no
        // database is active. The replacement is a temporary table's name, which takes no
        // database, hence the early return.
        if (n.object.startsWith(u'@')) {
            if (!tableVariables_ || !tableVariables_->contains(lower(n.object)))
                throw db::Error(QStringLiteral("Must declare the table variable \"%1\".").arg(n.object), {},
                                1087, 15, 2);
            n.object = tableVariables_->value(lower(n.object));
            rewritten = true;
            return;
        }
        // Leaves the name alone when there is nothing to add, when the text already names a
        // database, or when the table is temporary and belongs to none.
        if (database_.isEmpty() || !n.database.isEmpty() || n.isTemporary())
            return;
        // A common table can be meant only by a bare name. With a common table t, FROM t stays as
        // it is while FROM dbo.t is still qualified as a real table.
        if (n.schema.isEmpty() && commonTables_.contains(lower(n.object)))
            return;
        n.database = database_;
        rewritten = true;
    }

    // Rewrites one expression and then everything below it: operand, arguments, subquery and
    // window. A node turned into a runtime variable has nothing below it to visit, so those cases
    // return at once.
    void expr(Expr &e)
    {
        if (e.kind == ExprKind::Global) {
            static const QHash<QString, QString> globals = {
                {QStringLiteral("@@TRANCOUNT"), QStringLiteral("@tsql_trancount")},
                {QStringLiteral("@@ROWCOUNT"), QStringLiteral("@tsql_rowcount")},
                {QStringLiteral("@@ERROR"), QStringLiteral("@tsql_error")}};
            // Matched without regard to case, so @@rowcount becomes the variable @tsql_rowcount. A
            // global that is not in the table keeps its kind and does not count as a rewrite.
            if (const auto found = globals.constFind(e.text.toUpper()); found != globals.constEnd()) {
                e.kind = ExprKind::Variable;
                e.text = *found;
                rewritten = true;
            }
            return;
        }
        // Only the bare call form qualifies: no qualifier and no arguments. ERROR_MESSAGE()
        // becomes the variable @tsql_error_message, while dbo.ERROR_MESSAGE() stays a call of a
        // user's function.
        if (e.kind == ExprKind::Function && e.parts.isEmpty() && e.args.empty() &&
            e.text.startsWith(u"ERROR_", Qt::CaseInsensitive)) {
            static const QSet<QString> errorFunctions = {"ERROR_MESSAGE", "ERROR_NUMBER", "ERROR_SEVERITY",
                                                         "ERROR_STATE",   "ERROR_LINE",   "ERROR_PROCEDURE"};
            if (errorFunctions.contains(e.text.toUpper())) {
                e.kind = ExprKind::Variable;
                e.text = QStringLiteral("@tsql_") + e.text.toLower();
                rewritten = true;
                return;
            }
        }
        if (e.kind == ExprKind::Variable) {
            // Names that begin with @tsql_ are the kind these rewrites introduce and no DECLARE
            // exists for them, so they are exempt from the check.
            if (declared_ && !declared_->contains(lower(e.text)) && !e.text.startsWith(u"@tsql_"))
                throw db::Error(QStringLiteral("Must declare the scalar variable \"%1\".").arg(e.text));
        }
        if (e.operand)
            expr(*e.operand);
        for (ExprPtr &a : e.args)
            expr(*a);
        if (e.query)
            query(*e.query);
        if (e.over) {
            for (ExprPtr &p : e.over->partitionBy)
                expr(*p);
            for (OrderItem &o : e.over->orderBy)
                expr(*o.expr);
        }
    }

    QString database_;
    const QHash<QString, TypeName> *declared_;
    const QHash<QString, QString> *tableVariables_; // by '@name', lowercase: their tables
    QSet<QString> commonTables_;
};

// Reads one batch by recursive descent over the tokens of p_. The token position, the routine
// being filled, the declared variables and the nesting counters are shared by the methods, so an
// instance parses once. It keeps references to the text and the database names and a view of the
// text inside p_, so both arguments must outlive it.
class BatchParser
{
public:
    BatchParser(const QString &text, const QString &database, const DatabaseNames &names)
        : text_(text), database_(database), names_(names), p_(text), lines_(text)
    {
    }

    // Adds position to errors that know none. The line is that of the token the parser stands at
    // when the error is thrown, which may lie after the token that caused it. A ScriptError
    // already has its line and passes unchanged.
    ParsedBatch parse()
    {
        try {
            return parseTop();
        } catch (const ScriptError &) {
            throw;
        } catch (const db::Error &error) {
            throw ScriptError(
                db::Error(error.message(), text_, error.number(), error.severity(), error.state()),
                p_.lineOf(p_.peek()), {});
        }
    }

private:
    // Decides between three kinds of batch by looking at the first tokens without consuming them:
    // the definition of a procedure or function, the drop of some, or a script of statements.
    // CREATE TABLE or DROP VIEW match neither of the first two tests and are read as script
    // statements.
    ParsedBatch parseTop()
    {
        ParsedBatch batch;
        const Token &first = p_.peek();
        const bool create = first.isWord("CREATE"_kw);
        const bool alter = first.isWord("ALTER"_kw);
        if ((create || alter) && isRoutineWord(p_.peek(1), p_.peek(2), create)) {
            p_.next();
            if (create && p_.peek().isWord("OR"_kw)) {
                p_.next();
                p_.expectWord("ALTER"_kw);
                batch.replace = true;
            }
            // The two flags tell the forms apart. Plain CREATE sets neither, CREATE OR ALTER sets
            // replace, and ALTER sets both, since it changes a routine that has to be there
            // already.
            if (alter)
                batch.replace = batch.mustExist = true;
            batch.kind = ParsedBatch::Kind::Define;
            batch.routine = parseRoutine();
            return batch;
        }
        if (first.isWord("DROP"_kw) && (isProcedureWord(p_.peek(1)) || p_.peek(1).isWord("FUNCTION"_kw))) {
            p_.next();
            batch.kind = ParsedBatch::Kind::Drop;
            // DROP has been consumed, so this next() takes the PROCEDURE or FUNCTION word and
            // leaves the parser at IF EXISTS or the first name.
            batch.dropKind = p_.next().isWord("FUNCTION"_kw) ? RoutineKind::Function : RoutineKind::Procedure;
            batch.mustExist = true;
            if (p_.peek().isWord("IF"_kw) && p_.peek(1).isWord("EXISTS"_kw)) {
                p_.next();
                p_.next();
                batch.mustExist = false;
            }
            do {
                batch.dropped.push_back(p_.parseObjectName());
            } while (p_.acceptSymbol(","_kw));
            p_.acceptSymbol(";"_kw);
            expectEnd();
            return batch;
        }
        auto routine = std::make_shared<Routine>();
        routine->kind = RoutineKind::Script;
        routine->database = database_;
        // Set before any statement is read: plainNo(), inFunction() and parseReturn() go through
        // this pointer. The batch takes shared ownership only at the end, and until then the local
        // pointer keeps the routine alive.
        routine_ = routine.get();
        routine->body = parseStatementsUntilEnd();
        // Counts top-level nodes, so an empty batch or a single statement can stay plain. A lone
        // statement may still have lost the flag while it was parsed.
        if (routine->body->children.size() > 1)
            plainNo(); // an error ends its statement and the next one runs, as the interpreter runs them
        routine->variableTypes = scriptTypes_;
        batch.routine = routine;
        return batch;
    }

    static bool isProcedureWord(const Token &t) { return t.isWord("PROC"_kw) || t.isWord("PROCEDURE"_kw); }
    static bool isRoutineWord(const Token &second, const Token &third, bool create)
    {
        if (isProcedureWord(second) || second.isWord("FUNCTION"_kw))
            return true;
        // Accepted for CREATE alone; ALTER OR ALTER is left for the script path to reject.
        return create && second.isWord("OR"_kw) && third.isWord("ALTER"_kw);
    }

    void expectEnd()
    {
        if (!p_.atEnd())
            p_.fail(QStringLiteral("Incorrect syntax"));
    }

    // Reads everything from the PROCEDURE or FUNCTION word to the end of the text. There is no
    // closing mark for a routine, so any statement that follows in the batch belongs to its body.
    std::shared_ptr<Routine> parseRoutine()
    {
        auto routine = std::make_shared<Routine>();
        routine_ = routine.get();
        routine->database = database_;
        routine->kind = p_.next().isWord("FUNCTION"_kw) ? RoutineKind::Function : RoutineKind::Procedure;
        routine->name = p_.parseObjectName();
        // The schema is read and then dropped from consideration: dbo in any case or no schema at
        // all are the accepted forms.
        if (!routine->name.schema.isEmpty() && routine->name.schema.compare(u"dbo", Qt::CaseInsensitive) != 0)
            p_.unsupported(QStringLiteral("the schema '%1'").arg(routine->name.schema));
        if (routine->name.isTemporary())
            p_.unsupported(QStringLiteral("temporary procedures"));
        // Giving declared_ a value, even an empty one, switches on strict checking: from here a
        // repeated declaration or the use of an undeclared variable is an error. Scripts leave it
        // unset.
        declared_ = QHash<QString, TypeName>();

        const bool function = routine->kind == RoutineKind::Function;
        bool parenthesised = p_.acceptSymbol("("_kw);
        if (function && !parenthesised)
            p_.fail(QStringLiteral("Incorrect syntax: expected '('"));
        // Parentheses are optional for a procedure and required for a function. An empty pair is
        // skipped here, so f() has no parameters, and a list without parentheses ends at the first
        // parameter that no comma follows.
        if (!(parenthesised && p_.peek().isSymbol(")"_kw))) {
            while (p_.peek().is(TokenKind::Variable)) {
                routine->parameters.push_back(parseParameter(function));
                if (!p_.acceptSymbol(","_kw))
                    break;
            }
        }
        if (parenthesised)
            p_.expectSymbol(")"_kw);

        if (function) {
            p_.expectWord("RETURNS"_kw);
            if (p_.peek().is(TokenKind::Variable) || p_.peek().isWord("TABLE"_kw))
                p_.unsupported(QStringLiteral("table-valued functions"));
            routine->returns = p_.parseType();
        }
        // SCHEMABINDING on a function is read and not recorded. Other options are refused, because
        // ignoring one could change how the routine behaves.
        if (p_.peek().isWord("WITH"_kw)) {
            p_.next();
            if (!(function && p_.peek().isWord("SCHEMABINDING"_kw)))
                p_.unsupported(
                    QStringLiteral("the routine option %1").arg(p_.peek().text().toString().toUpper()));
            p_.next();
        }
        p_.expectWord("AS"_kw);
        if (function && !p_.peek().isWord("BEGIN"_kw))
            p_.unsupported(QStringLiteral("inline functions"));
        routine->body = parseStatementsUntilEnd();
        // Copied after the body so that it holds parameters and local variables alike; the
        // parameters entered the same table through declare().
        routine->variableTypes = *declared_;
        return routine;
    }

    // Reads name, type, default and direction in that order. The variable is declared as soon as
    // its type is known, because the rewrite of the default and later the body check names against
    // the declarations.
    RoutineParameter parseParameter(bool function)
    {
        RoutineParameter parameter;
        parameter.name = p_.next().text().toString();
        p_.acceptWord("AS"_kw);
        parameter.type = p_.parseType();
        if (p_.acceptWord("VARYING"_kw))
            p_.unsupported(QStringLiteral("cursor parameters"));
        declare(parameter.name, parameter.type);
        if (p_.acceptSymbol("="_kw)) {
            parameter.hasDefault = true;
            // The default is stored as a Set node, as if the body began with SET @p = value, so it
            // is converted and rewritten like any assignment. For @n int = 5 it holds SELECT
            // CAST(5 AS int) with @n as its target.
            parameter.defaultValue = makeNode(NodeKind::Set, p_.peek());
            parameter.defaultValue->targets.push_back(parameter.name);
            std::vector<ExprPtr> value;
            value.push_back(castTo(p_.parseExpression(), parameter.type));
            parameter.defaultValue->statement = selectOf(std::move(value));
            parameter.defaultValue->hasStatement = true;
            rewrite(*parameter.defaultValue);
        }
        if (p_.acceptWord("OUT"_kw) || p_.acceptWord("OUTPUT"_kw)) {
            if (function)
                p_.fail(QStringLiteral("Functions have no OUTPUT parameters"));
            parameter.output = true;
        }
        if (p_.acceptWord("READONLY"_kw))
            p_.unsupported(QStringLiteral("table-valued parameters"));
        return parameter;
    }

    // In a routine a name may be declared once, whatever its case. In a script a repeated name
    // simply replaces the earlier type.
    void declare(const QString &name, const TypeName &type)
    {
        if (declared_) {
            if (declared_->contains(lower(name)))
                p_.fail(QStringLiteral("The variable name '%1' has already been declared").arg(name));
            declared_->insert(lower(name), type);
        } else {
            scriptTypes_.insert(lower(name), type);
        }
    }

    // Empty when the variable is not known here. That happens in scripts, where undeclared names
    // are let through, and callers then assign the value without a cast.
    std::optional<TypeName> typeOf(const QString &variable) const
    {
        const QHash<QString, TypeName> &types = declared_ ? *declared_ : scriptTypes_;
        const auto found = types.constFind(lower(variable));
        if (found == types.constEnd())
            return std::nullopt;
        return *found;
    }

    // Remembers where the node starts in startOffset_, a single field shared by all nodes. A child
    // node overwrites it, so finish() has to run before any child is made.
    NodePtr makeNode(NodeKind kind, const Token &start)
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        startOffset_ = p_.offsetOf(start);
        node->line = lines_.lineAt(startOffset_);
        return node;
    }

    // The text from the node's first token to the next one's.
    void finish(Node &node)
    {
        // Stops at the next token rather than after the last one read, so a semicolon is left out
        // while a comment before the next token is kept. At the end of the text the rest is taken.
        const qsizetype end = p_.atEnd() ? text_.size() : p_.offsetOf(p_.peek());
        node.source = text_.mid(startOffset_, end - startOffset_).trimmed();
    }

    // Reads the top level of a script or the body of a routine. Semicolons are optional between
    // statements and extra ones are skipped, so a text of nothing but semicolons gives an empty
    // block.
    NodePtr parseStatementsUntilEnd()
    {
        auto block = std::make_unique<Node>();
        block->kind = NodeKind::Block;
        while (true) {
            while (p_.acceptSymbol(";"_kw)) {
            }
            if (p_.atEnd())
                break;
            block->children.push_back(parseNode());
        }
        return block;
    }

    // Reads BEGIN ... END. Inner blocks consume their own END through parseNode(), so the END this
    // loop sees closes this block.
    NodePtr parseBlock()
    {
        auto block = makeNode(NodeKind::Block, p_.peek());
        p_.expectWord("BEGIN"_kw);
        while (true) {
            while (p_.acceptSymbol(";"_kw)) {
            }
            if (p_.peek().isWord("END"_kw))
                break;
            if (p_.atEnd())
                p_.fail(QStringLiteral("Incorrect syntax: expected END"));
            block->children.push_back(parseNode());
        }
        p_.expectWord("END"_kw);
        return block;
    }

    // Statements up to END followed by the word (TRY or CATCH).
    NodePtr parseUntilEndOf(QLatin1StringView word)
    {
        auto block = std::make_unique<Node>();
        block->kind = NodeKind::Block;
        while (true) {
            while (p_.acceptSymbol(";"_kw)) {
            }
            // Two tokens are needed to recognise the end: a bare END does not close a TRY or
            // CATCH. Nested TRY blocks are read whole by parseTryCatch(), so their END TRY never
            // reaches this test.
            if (p_.peek().isWord("END"_kw) && p_.peek(1).isWord(word))
                break;
            if (p_.atEnd())
                p_.fail(QStringLiteral("Incorrect syntax: expected END %1").arg(word));
            block->children.push_back(parseNode());
        }
        p_.next();
        p_.next();
        return block;
    }

    bool inFunction() const { return routine_ && routine_->kind == RoutineKind::Function; }

    void notInFunction(const QString &what)
    {
        if (inFunction())
            p_.fail(
                QStringLiteral("Invalid use of a side-effecting operator '%1' within a function.").arg(what));
    }

    // Marks the routine as one the interpreter must run. Nothing sets the flag back, so one
    // statement that needs the interpreter decides for the whole batch.
    void plainNo() { routine_->plain = false; }

    // Control statements nest no deeper than the front end's expressions, so that a pathological text fails
    // with an error instead of exhausting the stack.
    NodePtr parseNode()
    {
        if (nesting_ >= kMaxNesting)
            p_.fail(QStringLiteral("The statement is nested too deeply"));
        ++nesting_;
        // Its destructor lowers the count on every way out, an exception included, so siblings do
        // not add up: a block of 500 statements in a row is still one level deep.
        struct Leave
        {
            int &nesting;
            ~Leave() { --nesting; }
        } leave{nesting_};
        return parseStatementNode();
    }

    // Picks the reader by the leading word without consuming it; each reader starts at that word.
    // What no test claims goes to Parser as a data statement.
    NodePtr parseStatementNode()
    {
        const Token &t = p_.peek();
        if (t.isWord("BEGIN"_kw)) {
            // BEGIN opens four different things, so the second word is looked at before it is
            // taken for a plain block.
            const Token &second = p_.peek(1);
            if (second.isWord("TRY"_kw))
                return parseTryCatch();
            if (second.isWord("TRAN"_kw) || second.isWord("TRANSACTION"_kw))
                return parseTransaction(NodeKind::BeginTran);
            if (second.isWord("DISTRIBUTED"_kw))
                p_.unsupported(QStringLiteral("distributed transactions"));
            plainNo();
            return parseBlock();
        }
        if (t.isWord("DECLARE"_kw))
            return parseDeclare();
        // SET IDENTITY_INSERT is a statement of the front end with a table name to qualify, so it
        // falls through to parseDataStatement().
        if (t.isWord("SET"_kw) && !p_.peek(1).isWord("IDENTITY_INSERT"_kw))
            return parseSet();
        if (t.isWord("IF"_kw))
            return parseIf();
        if (t.isWord("WHILE"_kw))
            return parseWhile();
        if (t.isWord("BREAK"_kw) || t.isWord("CONTINUE"_kw)) {
            // loops_ is raised only while the body of a WHILE is read, so a BREAK with no loop
            // around it is refused here, at parse time.
            if (loops_ == 0)
                p_.fail(QStringLiteral("%1 outside a WHILE loop").arg(t.text().toString().toUpper()));
            auto node = makeNode(t.isWord("BREAK"_kw) ? NodeKind::Break : NodeKind::Continue, t);
            p_.next();
            finish(*node);
            plainNo();
            return node;
        }
        if (t.isWord("RETURN"_kw))
            return parseReturn();
        if (t.isWord("RAISERROR"_kw))
            return parseRaiserror();
        if (t.isWord("THROW"_kw))
            return parseThrow();
        if (t.isWord("EXEC"_kw) || t.isWord("EXECUTE"_kw))
            return parseExec();
        if (t.isWord("COMMIT"_kw))
            return parseTransaction(NodeKind::CommitTran);
        if (t.isWord("ROLLBACK"_kw))
            return parseTransaction(NodeKind::RollbackTran);
        if (t.isWord("SAVE"_kw))
            return parseTransaction(NodeKind::SaveTran);
        // The first statement of a batch was already tested in parseTop(), so a routine definition
        // met here follows other statements or sits inside a block.
        if ((t.isWord("CREATE"_kw) || t.isWord("ALTER"_kw)) &&
            (isProcedureWord(p_.peek(1)) || p_.peek(1).isWord("FUNCTION"_kw)))
            p_.fail(QStringLiteral("'CREATE/ALTER %1' must be the first statement in a batch")
                        .arg(p_.peek(1).text().toString().toUpper()));
        if (t.isWord("USE"_kw) || t.isWord("PRINT"_kw) || t.isWord("GOTO"_kw) || t.isWord("WAITFOR"_kw) ||
            t.isWord("TRUNCATE"_kw) || t.isWord("MERGE"_kw))
            p_.unsupported(t.text().toString().toUpper());
        return parseDataStatement();
    }

    // Runs in a fixed order: parse, recognise an assigning SELECT, apply the function rules, check
    // what follows, rewrite. The assignment step comes before the function rules because it
    // changes the node's kind, and the rules depend on it.
    NodePtr parseDataStatement()
    {
        auto node = makeNode(NodeKind::Statement, p_.peek());
        node->statement = p_.parseStatement();
        node->hasStatement = true;
        if (auto *select = std::get_if<SelectStatement>(&node->statement))
            assignments(*node, *select);
        // After assignments() a SELECT that sets variables is no longer of kind Statement and
        // passes. Whatever still has that kind either returns rows or has side effects, and a
        // function may do neither.
        if (inFunction()) {
            if (node->kind == NodeKind::Statement && std::holds_alternative<SelectStatement>(node->statement))
                p_.fail(QStringLiteral("Select statements included within a function cannot return data to a "
                                       "client"));
            if (node->kind == NodeKind::Statement)
                p_.fail(QStringLiteral("Invalid use of a side-effecting operator within a function"));
        }
        // Statements need no semicolon between them, so leftover tokens are accepted only where a
        // new statement can begin. Without this check, trailing words would be reported later as a
        // broken statement of their own.
        if (!p_.atEnd() && !p_.peek().isSymbol(";"_kw) && !p_.atStatementStart())
            p_.fail(QStringLiteral("Incorrect syntax"));
        rewrite(*node);
        finish(*node);
        return node;
    }

    // SELECT @a = x, @b = y ...: every item assigns, each value converted to its variable's type. When an
    // item reads an assigned variable (@s = @s + x), the rows assign one after another, in their order: each
    // reads what the row before left.
    void assignments(Node &node, SelectStatement &select)
    {
        Query &query = *select.query;
        if (query.branches.empty() || query.branches.front().nested)
            return;
        SelectBody &body = query.branches.front();
        int assigning = 0;
        for (const SelectItem &item : body.items)
            assigning += item.assignTo.isEmpty() ? 0 : 1;
        if (assigning == 0)
            return;
        // All items assign or none do. SELECT @a = 1, b FROM t has one assignment among two items
        // and fails, as does an assigning SELECT joined to another branch by a set operator.
        if (assigning != int(body.items.size()) || query.branches.size() > 1)
            p_.fail(
                QStringLiteral("A SELECT statement that assigns a value to a variable must not be combined "
                               "with data-retrieval operations"));
        node.kind = NodeKind::SelectAssign;
        // Collected from all items before any expression is changed, since an item may read a
        // variable that a later item assigns, as in SELECT @a = @b, @b = x. A variable assigned
        // twice keeps one slot.
        QStringList variables; // the assigned ones, lowercase, by the slot the runtime keeps them in
        for (const SelectItem &item : body.items) {
            checkDeclared(item.assignTo);
            if (!variables.contains(lower(item.assignTo)))
                variables << lower(item.assignTo);
        }
        bool accumulates = false;
        for (const SelectItem &item : body.items)
            accumulates = accumulates || readsAny(*item.expr, variables);
        // Shared by all parsers in the process and atomic, so batches parsed on several threads
        // get different numbers. A SELECT that does not accumulate uses 0 and draws none.
        static std::atomic<qint64> statements{0}; // tells the runtime's statements apart
        const qint64 statement = accumulates ? ++statements : 0;
        for (SelectItem &item : body.items) {
            const std::optional<TypeName> type = typeOf(item.assignTo);
            node.targets.push_back(item.assignTo);
            // The order of the three wraps matters: reads inside the expression first, the cast
            // around it, the store outermost, so that the converted value is what the next row
            // reads. For an int @s and statement 7, @s = @s + x becomes dbo.tsql_assign(7, 0,
            // CAST(dbo.tsql_assigned(7, 0, @s) + x AS int)).
            if (accumulates)
                readAssigned(item.expr, statement, variables);
            if (type)
                item.expr = castTo(std::move(item.expr), *type);
            if (accumulates)
                item.expr = runtimeCall(u"tsql_assign", statement, variables.indexOf(lower(item.assignTo)),
                                        std::move(item.expr));
            // The variable's name now lives in node.targets at the item's position, and clearing
            // it here leaves an ordinary select list.
            item.assignTo.clear();
        }
        if (accumulates && !query.orderBy.empty())
            orderRowsFirst(query);
    }

    static bool readsAny(const Expr &e, const QStringList &variables)
    {
        if (e.kind == ExprKind::Variable && variables.contains(lower(e.text)))
            return true;
        if (e.operand && readsAny(*e.operand, variables))
            return true;
        for (const ExprPtr &a : e.args)
            if (readsAny(*a, variables))
                return true;
        return false;
    }

    // Each read of an assigned variable becomes tsql_assigned(statement, slot, @variable).
    static void readAssigned(ExprPtr &e, qint64 statement, const QStringList &variables)
    {
        // Returns after the replacement instead of descending: the new call holds the same
        // variable as its last argument, and walking into it would wrap that read again and again.
        if (e->kind == ExprKind::Variable && variables.contains(lower(e->text))) {
            // Taken before the expression is moved into the call, since the name is read from it.
            const qsizetype slot = variables.indexOf(lower(e->text));
            e = runtimeCall(u"tsql_assigned", statement, slot, std::move(e));
            return;
        }
        if (e->operand)
            readAssigned(e->operand, statement, variables);
        for (ExprPtr &a : e->args)
            readAssigned(a, statement, variables);
    }

    // dbo.name(statement, slot, value): printed as a call of the runtime's function of that name.
    static ExprPtr runtimeCall(const char16_t *name, qint64 statement, qsizetype slot, ExprPtr value)
    {
        auto call = makeExpr(ExprKind::Function, QString::fromUtf16(name));
        call->parts = QStringList{QStringLiteral("dbo")};
        call->args.push_back(makeExpr(ExprKind::Number, QString::number(statement)));
        call->args.push_back(makeExpr(ExprKind::Number, QString::number(slot)));
        call->args.push_back(std::move(value));
        return call;
    }

    // SQLite works out a select list before it sorts, so the rows are sorted first in a derived table that
    // takes the single table's name: SELECT ... FROM (SELECT * FROM t AS a WHERE ... ORDER BY ...) AS a.
    void orderRowsFirst(Query &query)
    {
        // The derived table exposes its columns as * under one name, so it can stand in for
        // exactly one table. With a join, references through the other table's name would lose
        // their source, and grouping or paging would apply to a different set of rows once the
        // sort moves inside.
        SelectBody &body = query.branches.front();
        if (body.from.size() != 1 || !body.from.front().joins.empty() || !body.groupBy.empty() ||
            body.having || body.distinct || query.offset || query.fetch)
            p_.unsupported(
                QStringLiteral("assigning a variable from itself over the sorted rows of a join or a "
                               "grouping"));
        TableSource &source = body.from.front().source;
        auto rows = std::make_unique<Query>();
        SelectBody inner;
        inner.items.push_back(SelectItem{makeExpr(ExprKind::Star), {}, {}});
        // TOP and WHERE move inside together with the ORDER BY. TOP 3 has to pick the first three
        // rows of the sorted set; left outside or separated from the sort it could pick others.
        inner.top = std::move(body.top);
        inner.where = std::move(body.where);
        // Must be copied before source is moved from. Without an alias the table's own name is
        // used, so that a reference such as t.x in the select list still finds its column.
        const QString alias = source.alias.isEmpty() ? source.name.object : source.alias;
        inner.from.push_back(FromItem{std::move(source), {}});
        rows->branches.push_back(std::move(inner));
        rows->orderBy = std::move(query.orderBy);
        query.orderBy.clear();
        TableSource ordered;
        ordered.query = std::move(rows);
        ordered.alias = alias;
        body.from.front().source = std::move(ordered);
    }

    void checkDeclared(const QString &variable)
    {
        if (declared_ && !declared_->contains(lower(variable)))
            p_.fail(QStringLiteral("Must declare the scalar variable \"%1\"").arg(variable));
    }

    // Runs the Rewriter over a node's statement and clears the plain flag when the result is no
    // longer something the translator could run unaided. Nodes of another kind than Statement
    // clear it in any case, which is why readers that always end here, such as parseSet(), do not
    // call plainNo() themselves.
    void rewrite(Node &node)
    {
        // For scripts the declarations are passed as null, so variables that the batch does not
        // declare are let through.
        Rewriter rewriter(database_, declared_ ? &*declared_ : nullptr, &tableVariables_);
        rewriter.statement(node.statement);
        // Done after the walk, when the names inside the view already carry their database. The
        // pointers refer to node.statement, which must not be moved before this loop ends.
        for (const CreateView *view : rewriter.views) {
            if (readsOtherDatabase(*view, database_, names_))
                plainNo();
        }
        // A dropped view may be one kept per connection, which the interpreter forgets too.
        if (rewriter.rewritten || rewriter.dropsViews || node.kind != NodeKind::Statement)
            plainNo();
    }

    // Call this after the expressions have been parsed but with the token the statement began at:
    // it resets the start offset to that token, and finish() then covers the whole statement.
    NodePtr valueNode(NodeKind kind, const Token &start, std::vector<ExprPtr> values)
    {
        auto node = makeNode(kind, start);
        node->statement = selectOf(std::move(values));
        node->hasStatement = true;
        return node;
    }

    // Produces a block with one Declare node followed by a Set node for each variable that has an
    // initial value. DECLARE @a int = 1, @b int gives the declaration of both and one assignment
    // to @a.
    NodePtr parseDeclare()
    {
        const Token &start = p_.peek();
        p_.next();
        auto block = makeNode(NodeKind::Block, start);
        auto declaration = makeNode(NodeKind::Declare, start);
        std::vector<NodePtr> initial;
        do {
            if (!p_.peek().is(TokenKind::Variable))
                p_.unsupported(QStringLiteral("cursors"));
            Declaration d;
            d.name = p_.next().text().toString();
            p_.acceptWord("AS"_kw);
            if (p_.peek().isWord("TABLE"_kw)) {
                // A table variable becomes a different kind of node, so it cannot share a DECLARE
                // with variables read before it. Once it has been read the method returns, without
                // looking for a comma.
                if (!declaration->declared.empty() || !initial.empty())
                    p_.fail(QStringLiteral("Incorrect syntax: a table variable is declared on its own"));
                plainNo();
                return parseTableVariable(start, d.name);
            }
            if (p_.peek().isWord("CURSOR"_kw))
                p_.unsupported(QStringLiteral("cursors"));
            d.type = p_.parseType();
            // Comes before the initial value is rewritten, since that rewrite checks names against
            // the declarations.
            declare(d.name, d.type);
            if (p_.acceptSymbol("="_kw)) {
                std::vector<ExprPtr> value;
                value.push_back(castTo(p_.parseExpression(), d.type));
                NodePtr set = valueNode(NodeKind::Set, start, std::move(value));
                set->targets.push_back(d.name);
                rewrite(*set);
                initial.push_back(std::move(set));
            }
            declaration->declared.push_back(std::move(d));
        } while (p_.acceptSymbol(","_kw));
        finish(*declaration);
        block->source = declaration->source;
        block->children.push_back(std::move(declaration));
        // The assignments share the text of the whole DECLARE. They have no statement of their own
        // in the source to show.
        for (NodePtr &set : initial) {
            set->source = block->source;
            block->children.push_back(std::move(set));
        }
        plainNo();
        return block;
    }

    // DECLARE @t TABLE (columns): a temporary table of its own, named after the routine and the variable.
    NodePtr parseTableVariable(const Token &start, const QString &variable)
    {
        if (inFunction())
            p_.unsupported(QStringLiteral("table variables in functions"));
        // Table and scalar variables live in separate maps, so both are searched for the name.
        if (tableVariables_.contains(lower(variable)) || typeOf(variable))
            p_.fail(QStringLiteral("The variable name '%1' has already been declared").arg(variable));
        p_.next(); // TABLE
        if (!p_.peek().isSymbol("("_kw))
            p_.fail(QStringLiteral("Incorrect syntax: expected '('"));
        const qsizetype from = p_.offsetOf(p_.peek());
        int depth = 0;
        // Copies the column list by counting parentheses instead of parsing it here. For (a
        // varchar(10)) the depth goes 1, 2, 1, 0 and the loop stops after the outer one. It runs
        // at least once, and the check above ensures that the first token opens the list.
        do {
            if (p_.atEnd())
                p_.fail(QStringLiteral("Incorrect syntax: expected ')'"));
            const Token &t = p_.next();
            depth += t.isSymbol("("_kw) ? 1 : t.isSymbol(")"_kw) ? -1 : 0;
        } while (depth > 0);
        const qsizetype to = p_.atEnd() ? text_.size() : p_.offsetOf(p_.peek());
        // For a routine P and a variable @T the name is #@p@t. It is lowercase throughout, so the
        // spelling of either name does not matter.
        const QString table = QStringLiteral("#@%1%2").arg(lower(routine_->name.object), lower(variable));
        NodePtr node = makeNode(NodeKind::DeclareTable, start);
        // The list is parsed as a real CREATE TABLE under a placeholder name, and the generated
        // name is put into the tree afterwards. The composed text is a temporary that lives until
        // the end of this full expression, as does the Parser reading it; the returned tree does
        // not need the text.
        node->statement =
            Parser(QStringLiteral("CREATE TABLE #t ") + text_.mid(from, to - from)).parseStatement();
        std::get<CreateTable>(node->statement).name.object = table;
        node->hasStatement = true;
        node->targets.push_back(table);
        node->declared.push_back(Declaration{variable, {}});
        // Registered after the table is built; from here Rewriter maps uses of the variable to
        // this table.
        tableVariables_.insert(lower(variable), table);
        finish(*node);
        return node;
    }

    // Reads SET of a variable or of one of two options. NOCOUNT and XACT_ABORT become a SetOption
    // node with the option's name and then ON or OFF as targets; any other option is refused.
    NodePtr parseSet()
    {
        const Token &start = p_.peek();
        p_.next();
        if (!p_.peek().is(TokenKind::Variable)) {
            const Token &option = p_.peek();
            const bool xactAbort = option.text().compare(u"XACT_ABORT", Qt::CaseInsensitive) == 0;
            if (option.isWord("NOCOUNT"_kw) || xactAbort) {
                p_.next();
                const bool on = p_.acceptWord("ON"_kw);
                if (!on)
                    p_.expectWord("OFF"_kw);
                auto node = makeNode(NodeKind::SetOption, start);
                if (xactAbort)
                    notInFunction(QStringLiteral("SET XACT_ABORT"));
                node->targets.push_back(option.text().toString().toUpper());
                node->targets.push_back(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
                finish(*node);
                plainNo();
                return node;
            }
            p_.unsupported(QStringLiteral("SET %1").arg(option.text().toString().toUpper()));
        }
        const QString variable = p_.next().text().toString();
        checkDeclared(variable);
        const Token &op = p_.next();
        ExprPtr value;
        if (op.isSymbol("="_kw)) {
            // The whole right side is parsed as one expression before it is combined. With @n = 5,
            // SET @n *= 2 + 1 builds @n * (2 + 1) and gives 15, not the 11 that pasting the text
            // together would give.
            value = p_.parseExpression();
        } else if (op.is(TokenKind::Symbol) && op.text().size() == 2 && op.text()[1] == u'=' &&
                   QStringView(u"+-*/%").contains(op.text()[0])) {
            auto binary = makeExpr(ExprKind::BinaryOperator, op.text().left(1).toString());
            binary->args.push_back(makeExpr(ExprKind::Variable, variable));
            binary->args.push_back(p_.parseExpression());
            value = std::move(binary);
        } else {
            p_.fail(QStringLiteral("Incorrect syntax: expected '='"));
        }
        if (const auto type = typeOf(variable))
            value = castTo(std::move(value), *type);
        std::vector<ExprPtr> values;
        values.push_back(std::move(value));
        NodePtr node = valueNode(NodeKind::Set, start, std::move(values));
        node->targets.push_back(variable);
        rewrite(*node);
        finish(*node);
        return node;
    }

    // Reads the word and the condition shared by IF and WHILE. The source text is closed here,
    // before the caller reads the body, so it covers the condition only and the children cannot
    // disturb its start.
    NodePtr parseCondition(NodeKind kind)
    {
        const Token &start = p_.peek();
        p_.next();
        std::vector<ExprPtr> values;
        values.push_back(truthOf(p_.parseExpression()));
        NodePtr node = valueNode(kind, start, std::move(values));
        rewrite(*node);
        finish(*node);
        return node;
    }

    // The node has one child, or two when there is an ELSE. A dangling ELSE goes to the nearest
    // IF, because the inner parseIf() looks for it first.
    NodePtr parseIf()
    {
        NodePtr node = parseCondition(NodeKind::If);
        node->children.push_back(parseNode());
        // A semicolon that ends the first branch would otherwise hide the ELSE behind it.
        while (p_.acceptSymbol(";"_kw)) {
        }
        if (p_.acceptWord("ELSE"_kw))
            node->children.push_back(parseNode());
        return node;
    }

    NodePtr parseWhile()
    {
        NodePtr node = parseCondition(NodeKind::While);
        ++loops_;
        node->children.push_back(parseNode());
        --loops_;
        return node;
    }

    // Tells whether a statement with optional operands has any. In RETURN followed by SELECT on
    // the next line the RETURN has no value, since line breaks carry no meaning and SELECT starts
    // a statement.
    bool atStatementEnd() const { return p_.atEnd() || p_.peek().isSymbol(";"_kw) || p_.atStatementStart(); }

    // Whether a value is allowed depends on the routine: a function must give one and it is cast
    // to the declared result type, a procedure may give one and it is cast to int, and a script
    // may not.
    NodePtr parseReturn()
    {
        const Token &start = p_.peek();
        p_.next();
        NodePtr node = makeNode(NodeKind::Return, start);
        if (!atStatementEnd()) {
            TypeName type;
            type.name = QStringLiteral("int");
            if (inFunction())
                type = routine_->returns;
            else if (routine_->kind == RoutineKind::Script)
                p_.fail(
                    QStringLiteral("A RETURN statement with a return value cannot be used in this context"));
            std::vector<ExprPtr> values;
            values.push_back(castTo(p_.parseExpression(), type));
            node->statement = selectOf(std::move(values));
            node->hasStatement = true;
            rewrite(*node);
        } else if (inFunction()) {
            p_.fail(
                QStringLiteral("The last statement included within a function must be a return statement"));
        }
        finish(*node);
        plainNo();
        return node;
    }

    NodePtr parseRaiserror()
    {
        const Token &start = p_.peek();
        p_.next();
        notInFunction(QStringLiteral("RAISERROR"));
        p_.expectSymbol("("_kw);
        std::vector<ExprPtr> values;
        // A leading number would select a stored message, so it is refused before the arguments
        // are read as expressions.
        if (p_.peek().is(TokenKind::Number))
            p_.unsupported(QStringLiteral("RAISERROR with a message number"));
        do {
            values.push_back(p_.parseExpression());
        } while (p_.acceptSymbol(","_kw));
        p_.expectSymbol(")"_kw);
        // The first three values are message, severity and state; further ones are kept after them
        // in the same order.
        if (values.size() < 3)
            p_.fail(QStringLiteral("Incorrect syntax: RAISERROR needs a message, a severity and a state"));
        bool log = false;
        if (p_.acceptWord("WITH"_kw)) {
            do {
                const Token &option = p_.next();
                if (!option.isWord("NOWAIT"_kw) && !option.isWord("LOG"_kw))
                    p_.unsupported(
                        QStringLiteral("RAISERROR WITH %1").arg(option.text().toString().toUpper()));
                // NOWAIT is accepted and leaves no trace in the node, while LOG is passed on as a
                // target.
                log = log || option.isWord("LOG"_kw);
            } while (p_.acceptSymbol(","_kw));
        }
        NodePtr node = valueNode(NodeKind::Raiserror, start, std::move(values));
        if (log)
            node->targets.push_back(QStringLiteral("LOG"));
        rewrite(*node);
        finish(*node);
        return node;
    }

    NodePtr parseThrow()
    {
        const Token &start = p_.peek();
        p_.next();
        notInFunction(QStringLiteral("THROW"));
        NodePtr node;
        // Without operands THROW raises the current error again, so it needs a surrounding CATCH.
        // That node has no statement and is not rewritten, which is why plainNo() is called
        // explicitly below.
        if (atStatementEnd()) {
            if (catches_ == 0)
                p_.fail(QStringLiteral("THROW without parameters outside a CATCH block"));
            node = makeNode(NodeKind::Throw, start);
        } else {
            std::vector<ExprPtr> values;
            do {
                values.push_back(p_.parseExpression());
            } while (p_.acceptSymbol(","_kw));
            if (values.size() != 3)
                p_.fail(QStringLiteral("Incorrect syntax: THROW needs a number, a message and a state"));
            node = valueNode(NodeKind::Throw, start, std::move(values));
            rewrite(*node);
        }
        finish(*node);
        plainNo();
        return node;
    }

    // Splits the arguments into two places: values go into one SELECT, and the argument list says
    // how each parameter gets its value, by item index, by variable or by default. The node gets a
    // statement only if at least one argument is a value.
    NodePtr parseExec()
    {
        const Token &start = p_.peek();
        p_.next();
        notInFunction(QStringLiteral("EXECUTE"));
        NodePtr node = makeNode(NodeKind::Exec, start);
        if (p_.peek().isSymbol("("_kw))
            p_.unsupported(QStringLiteral("dynamic SQL (EXEC of a text)"));
        if (p_.peek().is(TokenKind::Variable) && p_.peek(1).isSymbol("="_kw)) {
            node->returnVariable = p_.next().text().toString();
            checkDeclared(node->returnVariable);
            p_.next();
        } else if (p_.peek().is(TokenKind::Variable)) {
            p_.unsupported(QStringLiteral("EXEC of a procedure named by a variable"));
        }
        node->object = p_.parseObjectName();
        if (node->object.object.compare(u"sp_executesql", Qt::CaseInsensitive) == 0)
            p_.unsupported(QStringLiteral("dynamic SQL (sp_executesql)"));
        std::vector<ExprPtr> values;
        bool named = false;
        while (!atStatementEnd()) {
            ExecArgument argument;
            // An '=' after a variable makes it a parameter name rather than a value. Once one
            // argument is named the rest must be too: EXEC p @a = 1, 2 fails at parameter number
            // 2, being one more than the arguments stored so far.
            if (p_.peek().is(TokenKind::Variable) && p_.peek(1).isSymbol("="_kw)) {
                argument.parameter = p_.next().text().toString();
                p_.next();
                named = true;
            } else if (named) {
                p_.fail(QStringLiteral("Must pass parameter number %1 and subsequent parameters as '@name = "
                                       "value'")
                            .arg(node->arguments.size() + 1));
            }
            if (p_.acceptWord("DEFAULT"_kw)) {
                argument.useDefault = true;
            } else if (p_.peek().is(TokenKind::Variable) &&
                       (p_.peek(1).isWord("OUTPUT"_kw) || p_.peek(1).isWord("OUT"_kw))) {
                argument.variable = p_.next().text().toString();
                checkDeclared(argument.variable);
                argument.output = true;
                p_.next();
            } else {
                // The index into the select list, not the argument's position. In EXEC p 1, @x
                // OUTPUT, 2 the value 2 is the third argument but item 1, because the output
                // variable adds no item.
                argument.valueItem = int(values.size());
                values.push_back(p_.parseExpression());
                if (p_.acceptWord("OUTPUT"_kw) || p_.acceptWord("OUT"_kw))
                    p_.fail(QStringLiteral("Only a variable can be passed as an OUTPUT argument"));
            }
            node->arguments.push_back(std::move(argument));
            if (!p_.acceptSymbol(","_kw))
                break;
        }
        if (p_.peek().isWord("WITH"_kw) &&
            (p_.peek(1).isWord("RECOMPILE"_kw) || p_.peek(1).isWord("RESULT"_kw)))
            p_.unsupported(QStringLiteral("EXECUTE ... WITH %1").arg(p_.peek(1).text().toString().toUpper()));
        if (!values.empty()) {
            node->statement = selectOf(std::move(values));
            node->hasStatement = true;
            rewrite(*node);
        }
        finish(*node);
        plainNo();
        return node;
    }

    // Reads the four transaction statements, whose words differ: BEGIN is followed by a mandatory
    // TRAN, SAVE requires the word as well, and COMMIT and ROLLBACK may omit it or say WORK.
    NodePtr parseTransaction(NodeKind kind)
    {
        const Token &start = p_.peek();
        p_.next();
        notInFunction(kind == NodeKind::BeginTran    ? QStringLiteral("BEGIN TRANSACTION")
                      : kind == NodeKind::CommitTran ? QStringLiteral("COMMIT TRANSACTION")
                      : kind == NodeKind::SaveTran   ? QStringLiteral("SAVE TRANSACTION")
                                                     : QStringLiteral("ROLLBACK TRANSACTION"));
        if (kind == NodeKind::BeginTran) {
            p_.next(); // TRAN
        } else if (kind == NodeKind::SaveTran) {
            if (!p_.acceptWord("TRAN"_kw))
                p_.expectWord("TRANSACTION"_kw);
        } else if (!p_.acceptWord("TRAN"_kw) && !p_.acceptWord("TRANSACTION"_kw)) {
            p_.acceptWord("WORK"_kw);
        }
        // An optional transaction or savepoint name (SAVE needs one).
        QString transactionName;
        const Token &name = p_.peek();
        // A bare word counts as a name only if it cannot start the next statement. COMMIT followed
        // by UPDATE on the next line is thus a COMMIT without a name, while a quoted identifier is
        // always taken.
        if (name.is(TokenKind::QuotedIdentifier) ||
            (name.is(TokenKind::Word) && !Parser::isReserved(name) && !p_.atStatementStart() &&
             !name.isWord("TRY"_kw) && !name.isWord("CATCH"_kw)))
            transactionName = p_.next().name();
        else if (name.is(TokenKind::Variable))
            p_.unsupported(QStringLiteral("transaction names in variables"));
        if (kind == NodeKind::SaveTran && transactionName.isEmpty())
            p_.fail(QStringLiteral("Incorrect syntax: SAVE TRANSACTION needs a savepoint name"));
        if (p_.peek().isWord("WITH"_kw))
            p_.unsupported(QStringLiteral("transaction options"));
        NodePtr node = makeNode(kind, start);
        // SQL Server regards the first 32 characters of these names, so a savepoint of 40
        // characters and a ROLLBACK to it are cut alike and still match. A name after COMMIT is
        // read and dropped, as it has no effect there.
        if (!transactionName.isEmpty() && kind != NodeKind::CommitTran)
            node->targets.push_back(transactionName.left(32));
        finish(*node);
        plainNo();
        return node;
    }

    // The node has two children, the TRY block and then the CATCH block. CATCH must follow
    // directly: even a semicolon after END TRY is an error.
    NodePtr parseTryCatch()
    {
        const Token &start = p_.peek();
        p_.next();
        p_.next();
        notInFunction(QStringLiteral("BEGIN TRY"));
        NodePtr node = makeNode(NodeKind::TryCatch, start);
        node->children.push_back(parseUntilEndOf("TRY"_kw));
        if (!(p_.peek().isWord("BEGIN"_kw) && p_.peek(1).isWord("CATCH"_kw)))
            p_.fail(QStringLiteral("Incorrect syntax: expected BEGIN CATCH"));
        p_.next();
        p_.next();
        // Raised for the CATCH block alone, so a THROW without operands is accepted there and in
        // whatever is nested inside it, but not in the TRY block.
        ++catches_;
        node->children.push_back(parseUntilEndOf("CATCH"_kw));
        --catches_;
        // A fixed text instead of finish(), because the nodes inside the blocks have moved
        // startOffset_ on.
        node->source = QStringLiteral("BEGIN TRY");
        plainNo();
        return node;
    }

    const QString &text_;
    QString database_;
    const DatabaseNames &names_;
    Parser p_;
    LineCounter lines_; // the statements' lines, counted as the parser goes on
    Routine *routine_ = nullptr;
    std::optional<QHash<QString, TypeName>> declared_; // procedures and functions: every variable declared
    QHash<QString, TypeName> scriptTypes_;             // scripts: the types of the variables declared so far
    QHash<QString, QString> tableVariables_; // '@name' lowercase: the temporary table holding its rows
    int loops_ = 0;
    int catches_ = 0;
    int nesting_ = 0;
    qsizetype startOffset_ = 0;
};

// Converts a literal to the narrowest fitting kind of value: an integer if it fits 64 bits,
// otherwise an exact decimal if it parses as one, otherwise a double.
Value constantOf(const Token &token, bool negative)
{
    if (token.is(TokenKind::String) || token.is(TokenKind::UnicodeString))
        return token.stringValue();
    if (token.isWord("NULL"_kw))
        return {};
    // The sign is joined to the digits before converting. The smallest 64-bit integer,
    // -9223372036854775808, fits only this way, since its digits alone exceed the largest positive
    // one.
    const QString text = (negative ? QStringLiteral("-") : QString()) + token.text().toString();
    bool ok = false;
    const qint64 integer = text.toLongLong(&ok);
    if (ok)
        return integer;
    if (const auto exact = Decimal::parse(text))
        return *exact;
    return text.toDouble();
}

} // namespace

ParsedBatch parseBatch(const QString &text, const QString &database, const DatabaseNames &names)
{
    try {
        return BatchParser(text, database, names).parse();
    } catch (const ScriptError &) {
        throw;
    } catch (const db::Error &error) {
        throw ScriptError(db::Error(error.message(), text, error.number(), error.severity(), error.state()),
                          1, {});
    }
}

// Compares the database of the tables a view reads with the view's own, and answers true as soon
// as one differs. Names without a database count as belonging to the one passed in, and temporary
// tables are ignored.
bool readsOtherDatabase(const CreateView &view, const QString &database, const DatabaseNames &names)
{
    auto databaseOf = [&](const ObjectName &name) {
        // The main database is reduced to an empty string, so that naming it and leaving it out
        // compare equal when it is the active one. The rest is compared in lowercase.
        QString db = name.database.isEmpty() ? database : name.database;
        if (db.compare(names.mainDatabase, Qt::CaseInsensitive) == 0)
            db.clear();
        return db.toLower();
    };
    const QString own = databaseOf(view.name);
    bool other = false;
    // Declared ahead of its body because queries and expressions contain each other. The lambdas
    // capture it by reference, so it has to be assigned before the first call, which is the last
    // step of the function.
    std::function<void(const Query &)> query;
    std::function<void(const Expr &)> expr = [&](const Expr &e) {
        if (e.operand)
            expr(*e.operand);
        for (const ExprPtr &a : e.args)
            expr(*a);
        if (e.query)
            query(*e.query);
    };
    auto source = [&](const TableSource &s) {
        if (s.query)
            query(*s.query);
        else if (!s.name.isTemporary() && databaseOf(s.name) != own)
            other = true;
    };
    query = [&](const Query &q) {
        for (const CommonTable &cte : q.with)
            query(*cte.query);
        for (const SelectBody &body : q.branches) {
            if (body.nested)
                query(*body.nested);
            for (const SelectItem &item : body.items)
                expr(*item.expr);
            for (const FromItem &item : body.from) {
                source(item.source);
                for (const Join &join : item.joins) {
                    source(join.source);
                    if (join.on)
                        expr(*join.on);
                }
            }
            if (body.where)
                expr(*body.where);
            if (body.having)
                expr(*body.having);
        }
    };
    query(*view.query);
    return other;
}

// Recognises a call simple enough to be made without an interpreter: named arguments that are
// constants or output variables. Anything else, a syntax error included, gives nullopt rather than
// an exception, so the caller can treat the text in another way.
std::optional<ExecCall> parseExecCall(const QString &text)
{
    try {
        Parser p(text);
        if (!p.acceptWord("EXEC"_kw) && !p.acceptWord("EXECUTE"_kw))
            return std::nullopt;
        ExecCall call;
        if (p.peek().is(TokenKind::Variable) && p.peek(1).isSymbol("="_kw)) {
            call.returnVariable = p.next().text().toString();
            p.next();
        }
        const ObjectName name = p.parseObjectName();
        call.procedure = (name.database.isEmpty() ? QString() : name.database + u'.') +
                         (name.schema.isEmpty() ? QString() : name.schema + u'.') + name.object;
        // An omitted schema keeps its place between two dots: database d and procedure p give
        // d..p. The single dot built above would read as schema d.
        if (name.schema.isEmpty() && !name.database.isEmpty())
            call.procedure = name.database + QStringLiteral("..") + name.object;
        while (!p.atEnd() && !p.peek().isSymbol(";"_kw)) {
            ExecCall::Argument argument;
            if (!(p.peek().is(TokenKind::Variable) && p.peek(1).isSymbol("="_kw)))
                return std::nullopt;
            argument.parameter = p.next().text().toString();
            p.next();
            const Token &value = p.peek();
            if (value.is(TokenKind::Variable)) {
                argument.outputVariable = p.next().text().toString();
                // A variable without OUTPUT would have to be evaluated first, so it rules out the
                // simple form.
                if (!p.acceptWord("OUTPUT"_kw) && !p.acceptWord("OUT"_kw))
                    return std::nullopt;
            } else {
                const bool negative = p.acceptSymbol("-"_kw);
                const Token &constant = p.next();
                if (!constant.is(TokenKind::Number) && !constant.is(TokenKind::String) &&
                    !constant.is(TokenKind::UnicodeString) && !constant.isWord("NULL"_kw))
                    return std::nullopt;
                argument.constant = constantOf(constant, negative);
            }
            call.arguments.push_back(std::move(argument));
            if (!p.acceptSymbol(","_kw))
                break;
        }
        p.acceptSymbol(";"_kw);
        // Anything after the call, such as a second statement, rejects the whole text, so that it
        // is not silently left out.
        if (!p.atEnd())
            return std::nullopt;
        return call;
    } catch (const db::Error &) {
        return std::nullopt;
    }
}

} // namespace db::tsql
