/*
 * Builds a tree of statements, queries and expressions from T-SQL text by recursive descent over a
 * token list made once, in the constructor. The first words of a statement choose the method that
 * reads it clause by clause; queries and expressions call each other for subqueries. All methods
 * share one position that moves forward and is not set back, so a choice between two readings must
 * be made by looking ahead before a token is taken. Nesting and operator counts, shared as well,
 * bound the tree's depth. Errors are exceptions, so a caller gets a whole tree or none.
 */
#include "db/tsql/Parser.h"

#include "db/Error.h"

#include <initializer_list>

namespace db::tsql {

namespace {

// Looks without consuming; the caller still has to take the word.
bool isOneOf(const Token &t, std::initializer_list<QLatin1StringView> words)
{
    for (QLatin1StringView w : words)
        if (t.isWord(w))
            return true;
    return false;
}

ExprPtr makeExpr(ExprKind kind, QString text = {})
{
    return std::make_unique<Expr>(kind, std::move(text));
}

// Operands of binary operators are in `args`, left first. Unary operators, predicates and
// conversions use `operand` instead, so code that walks the tree has to visit both.
ExprPtr makeBinary(QString op, ExprPtr left, ExprPtr right)
{
    auto e = makeExpr(ExprKind::BinaryOperator, std::move(op));
    e->args.push_back(std::move(left));
    e->args.push_back(std::move(right));
    return e;
}

// A column of the given parts: its text is its own name.
ExprPtr makeColumn(QStringList parts)
{
    // The last part is copied into the text before the list is moved into the node; in the other
    // order there would be nothing left to copy. The list must not be empty.
    auto e = makeExpr(ExprKind::Column, parts.last());
    e->parts = std::move(parts);
    return e;
}

} // namespace

// The source is held as a view, so the text has to outlive the parser. The tree takes its strings
// as copies.
Parser::Parser(QStringView source) : source_(source), tokens_(tokenize(source)) {}

// Takes its level off the count before throwing, because the destructor of a guard whose
// constructor has thrown does not run.
void Parser::DepthGuard::tooDeep()
{
    --parser_.depth_;
    parser_.fail(QStringLiteral("The statement is nested too deeply"));
}

// A chain such as 1 + 2 + 3 is read by a loop, yet its tree is ((1 + 2) + 3), one level deeper for
// each operator. DepthGuard does not see that, so operators are counted separately, over all the
// chains being read at the moment. `added_` is raised before the check so that it agrees with the
// shared count even when the check throws.
void Parser::ChainGuard::addOperator()
{
    ++added_;
    if (++parser_.chained_ > maximumOperators)
        parser_.fail(QStringLiteral("The statement is nested too deeply"));
}

// ---- token helpers -------------------------------------------------------------------------------

bool Parser::acceptWord(QLatin1StringView word)
{
    // Nothing is consumed on a mismatch. A call whose result is ignored therefore reads a word
    // that may be left out and has no effect on the tree, such as INTO after INSERT.
    if (!peek().isWord(word))
        return false;
    next();
    return true;
}

bool Parser::acceptSymbol(QLatin1StringView symbol)
{
    if (!peek().isSymbol(symbol))
        return false;
    next();
    return true;
}

void Parser::expectWord(QLatin1StringView word)
{
    // The word that did not match is still the current token here, so the message names it.
    if (!acceptWord(word))
        fail(QStringLiteral("Incorrect syntax: expected %1").arg(word));
}

void Parser::expectSymbol(QLatin1StringView symbol)
{
    if (!acceptSymbol(symbol))
        fail(QStringLiteral("Incorrect syntax: expected '%1'").arg(symbol));
}

QString Parser::expectIdentifier()
{
    const Token &t = peek();
    // A quoted name is accepted even when it spells a reserved word. An unquoted reserved word is
    // refused, which is what stops a clause keyword from being read as a name.
    if (t.is(TokenKind::QuotedIdentifier) || (t.is(TokenKind::Word) && !isReserved(t)))
        return next().name();
    fail(QStringLiteral("Incorrect syntax: expected a name"));
}

void Parser::fail(const QString &message) const
{
    // Place and line come from the current token, so a check that should point at a token has to
    // call this before consuming it. The quoted token is cut to 40 characters, which keeps a long
    // string literal out of the message.
    const Token &t = peek();
    QString near = t.is(TokenKind::End) ? QStringLiteral("the end of the statement")
                                        : QStringLiteral("'%1'").arg(t.text().left(40));
    throw db::Error(QStringLiteral("%1 near %2 (line %3)").arg(message, near).arg(lineOf(t)),
                    source_.toString());
}

// For constructs that T-SQL has and this parser refuses, so that the user can tell them from a
// typing error. It is called as soon as such a construct is recognised, rather than dropping a
// clause that would change the result.
void Parser::unsupported(const QString &construct) const
{
    throw db::Error(QStringLiteral("The embedded database does not support %1 (line %2)")
                        .arg(construct)
                        .arg(lineOf(peek())),
                    source_.toString());
}

// ---- statements ----------------------------------------------------------------------------------

std::vector<Statement> Parser::parseStatements()
{
    std::vector<Statement> statements;
    while (true) {
        // Semicolons are optional and may repeat; a batch of nothing else gives an empty list.
        while (acceptSymbol(";"_kw)) {
        }
        if (atEnd())
            break;
        statements.push_back(parseStatement());
        // Without a semicolon the next token must be able to start a statement. In SELECT a b c
        // the word b is the alias of a, and c is reported here instead of being silently ignored.
        if (!atEnd() && !peek().isSymbol(";"_kw) && !atStatementStart())
            fail(QStringLiteral("Incorrect syntax"));
    }
    return statements;
}

Statement Parser::parseStatement()
{
    // The first word is only looked at, since each of the methods reads its own keyword again. An
    // opening parenthesis starts a query such as (SELECT 1) UNION (SELECT 2).
    const Token &t = peek();
    if (t.isWord("SELECT"_kw) || t.isWord("WITH"_kw) || t.isSymbol("("_kw))
        return parseSelectStatement();
    if (t.isWord("INSERT"_kw))
        return parseInsert();
    if (t.isWord("UPDATE"_kw))
        return parseUpdate();
    if (t.isWord("DELETE"_kw))
        return parseDelete();
    if (t.isWord("CREATE"_kw))
        return parseCreate();
    if (t.isWord("ALTER"_kw))
        return parseAlter();
    if (t.isWord("DROP"_kw))
        return parseDrop();
    // The one SET statement read here, recognised by its second word. Any other SET falls through
    // to the refusal below.
    if (t.isWord("SET"_kw) && peek(1).isWord("IDENTITY_INSERT"_kw)) {
        next();
        next();
        SetIdentityInsert s;
        s.table = parseObjectName();
        s.on = acceptWord("ON"_kw);
        if (!s.on)
            expectWord("OFF"_kw);
        return s;
    }
    // An unknown word is reported as a statement that is not supported, anything else as a syntax
    // error.
    if (t.is(TokenKind::Word))
        unsupported(QStringLiteral("the statement %1").arg(t.text().toString().toUpper()));
    fail(QStringLiteral("Incorrect syntax"));
}

Statement Parser::parseSelectStatement()
{
    SelectStatement s;
    s.query = parseQuery();
    return s;
}

Statement Parser::parseInsert()
{
    expectWord("INSERT"_kw);
    acceptWord("INTO"_kw);
    InsertStatement s;
    s.table = parseObjectName();
    skipTableHints();
    // A parenthesis after the table opens either the column list or a query that supplies the
    // rows; the token behind it tells which.
    if (peek().isSymbol("("_kw) && !peek(1).isWord("SELECT"_kw) && !peek(1).isWord("WITH"_kw))
        s.columns = parseColumnList();
    if (peek().isWord("OUTPUT"_kw))
        unsupported(QStringLiteral("OUTPUT"));
    if (acceptWord("DEFAULT"_kw)) {
        expectWord("VALUES"_kw);
        s.defaultValues = true;
    } else if (acceptWord("VALUES"_kw)) {
        // The outer loop reads rows and the inner one the values of a row; both need at least one
        // element.
        do {
            expectSymbol("("_kw);
            std::vector<ExprPtr> row;
            do {
                if (peek().isWord("DEFAULT"_kw))
                    unsupported(QStringLiteral("DEFAULT in a VALUES list"));
                row.push_back(parseExpression());
            } while (acceptSymbol(","_kw));
            expectSymbol(")"_kw);
            s.rows.push_back(std::move(row));
        } while (acceptSymbol(","_kw));
    } else if (peek().isWord("EXEC"_kw) || peek().isWord("EXECUTE"_kw)) {
        unsupported(QStringLiteral("INSERT ... EXEC"));
    } else {
        // Whatever is left has to be a query, and parseQuery reports the error when it is not.
        s.query = parseQuery();
    }
    return s;
}

Statement Parser::parseUpdate()
{
    expectWord("UPDATE"_kw);
    // Refused before the target is read, so that the message is about TOP and not about a bad
    // table name.
    if (peek().isWord("TOP"_kw))
        unsupported(QStringLiteral("UPDATE TOP"));
    UpdateStatement s;
    s.target = parseObjectName();
    skipTableHints();
    expectWord("SET"_kw);
    do {
        Assignment a;
        // A variable is stored as a single column part that keeps its '@', which is how later code
        // tells SET @x = 1 from SET x = 1.
        if (peek().is(TokenKind::Variable))
            a.column << next().text().toString();
        else
            a.column = parseDottedName();
        const Token &op = next();
        if (op.isSymbol("="_kw)) {
            a.value = parseExpression();
        } else if (op.is(TokenKind::Symbol) && op.text().size() == 2 && op.text()[1] == u'=' &&
                   QStringView(u"+-*/%").contains(op.text()[0])) {
            // SET x += v is SET x = x + v
            auto current = a.column.first().startsWith(u'@') ? makeExpr(ExprKind::Variable, a.column.first())
                                                             : makeColumn(a.column);
            // The whole expression after the operator becomes the right operand: x *= 2 + 1 gives
            // x * (2 + 1), as T-SQL computes it. The target is copied into the left operand,
            // because the assignment still needs its own.
            a.value = makeBinary(op.text().left(1).toString(), std::move(current), parseExpression());
        } else {
            fail(QStringLiteral("Incorrect syntax: expected '='"));
        }
        s.assignments.push_back(std::move(a));
    } while (acceptSymbol(","_kw));
    parseWriteTail(s.from, s.where);
    return s;
}

Statement Parser::parseDelete()
{
    expectWord("DELETE"_kw);
    if (peek().isWord("TOP"_kw))
        unsupported(QStringLiteral("DELETE TOP"));
    DeleteStatement s;
    acceptWord("FROM"_kw);
    s.target = parseObjectName();
    skipTableHints();
    // In DELETE t x the word x could only be an alias. The words that may follow the target, such
    // as FROM and WHERE, are reserved and pass this test.
    if (peek().is(TokenKind::Word) && !isReserved(peek()))
        unsupported(QStringLiteral("an alias on the DELETE target without FROM"));
    parseWriteTail(s.from, s.where);
    return s;
}

// What UPDATE and DELETE share after their target (and SET list): FROM and WHERE, and the refusals of
// OUTPUT, WHERE CURRENT OF and OPTION.
void Parser::parseWriteTail(std::vector<FromItem> &from, ExprPtr &where)
{
    if (peek().isWord("OUTPUT"_kw))
        unsupported(QStringLiteral("OUTPUT"));
    // An absent FROM leaves the list empty and an absent WHERE leaves the pointer null, meaning
    // every row.
    if (acceptWord("FROM"_kw))
        from = parseFromList();
    if (acceptWord("WHERE"_kw)) {
        if (peek().isWord("CURRENT"_kw))
            unsupported(QStringLiteral("WHERE CURRENT OF"));
        where = parseExpression();
    }
    // The hint's name is two tokens ahead, behind OPTION and the parenthesis.
    if (peek().isWord("OPTION"_kw))
        unsupported(
            QStringLiteral("OPTION (%1) of UPDATE and DELETE").arg(peek(2).text().toString().toUpper()));
}

Statement Parser::parseCreate()
{
    expectWord("CREATE"_kw);
    // TABLE and VIEW are left for their own methods to read. The words of an index come before
    // INDEX itself, so they are consumed here and the uniqueness is passed on; clustering is about
    // storage and is dropped.
    if (peek().isWord("TABLE"_kw))
        return parseCreateTable();
    if (peek().isWord("VIEW"_kw))
        return parseCreateView();
    bool unique = acceptWord("UNIQUE"_kw);
    if (!acceptWord("NONCLUSTERED"_kw))
        acceptWord("CLUSTERED"_kw);
    if (peek().isWord("INDEX"_kw))
        return parseCreateIndex(unique);
    unsupported(QStringLiteral("CREATE %1").arg(peek().text().toString().toUpper()));
}

Statement Parser::parseCreateTable()
{
    expectWord("TABLE"_kw);
    CreateTable s;
    s.name = parseObjectName();
    expectSymbol("("_kw);
    do {
        if (peek().isSymbol(")"_kw))
            break; // a trailing comma, which T-SQL accepts
        QString constraintName;
        if (acceptWord("CONSTRAINT"_kw))
            constraintName = expectIdentifier();
        // A table constraint starts with CONSTRAINT and a name or directly with its keyword;
        // everything else is a column. A constraint name read here can therefore not belong to a
        // column, whose own CONSTRAINT comes after its type.
        if (!constraintName.isEmpty() ||
            isOneOf(peek(), {"PRIMARY"_kw, "UNIQUE"_kw, "FOREIGN"_kw, "CHECK"_kw})) {
            s.constraints.push_back(parseTableConstraint(constraintName));
        } else {
            s.columns.push_back(parseColumnDef());
        }
    } while (acceptSymbol(","_kw));
    expectSymbol(")"_kw);
    // The storage clauses follow the closing parenthesis; TEXTIMAGE_ON takes one more token, the
    // filegroup's name.
    skipIndexOptions();
    if (acceptWord("TEXTIMAGE_ON"_kw))
        next();
    return s;
}

// WITH (option = value, ...) and ON filegroup after a table, key or index: storage details SQLite has none
// of.
void Parser::skipIndexOptions()
{
    while (true) {
        if (peek().isWord("WITH"_kw) && peek(1).isSymbol("("_kw)) {
            next();
            next();
            // Options can have parentheses of their own, so the depth is counted up to the
            // matching one. The end of the text also stops the loop.
            int depth = 1;
            while (depth > 0 && !atEnd()) {
                const Token &t = next();
                if (t.isSymbol("("_kw))
                    ++depth;
                else if (t.isSymbol(")"_kw))
                    --depth;
            }
        } else if (peek().isWord("ON"_kw) &&
                   (peek(1).is(TokenKind::QuotedIdentifier) || peek(1).isWord("PRIMARY"_kw))) {
            // ON is taken only before a quoted name or PRIMARY. Before any other word, as in ON
            // DELETE, it is left to the caller.
            next();
            next();
        } else {
            return;
        }
    }
}

ColumnDef Parser::parseColumnDef()
{
    ColumnDef c;
    c.name = expectIdentifier();
    if (peek().isWord("AS"_kw))
        unsupported(QStringLiteral("computed columns"));
    c.type = parseType();
    // Attributes may come in any order, so the loop runs until a token is none of them. That
    // token, a comma or the closing parenthesis as a rule, is left for the caller.
    while (true) {
        if (acceptWord("IDENTITY"_kw)) {
            c.identity = true;
            // The parentheses are optional; without them the seed and the increment keep the
            // defaults of ColumnDef. A minus sign is a token of its own, so IDENTITY(-5, 1) is
            // read as a sign and the number 5.
            if (acceptSymbol("("_kw)) {
                bool negative = acceptSymbol("-"_kw);
                c.identitySeed = next().text().toLongLong() * (negative ? -1 : 1);
                expectSymbol(","_kw);
                c.identityIncrement = next().text().toLongLong();
                expectSymbol(")"_kw);
            }
        } else if (acceptWord("NOT"_kw)) {
            // NOT begins two attributes: NOT NULL, which is kept, and NOT FOR REPLICATION, which
            // is read and dropped.
            if (acceptWord("FOR"_kw)) {
                expectWord("REPLICATION"_kw);
            } else {
                expectWord("NULL"_kw);
                c.nullable = false;
            }
        } else if (acceptWord("NULL"_kw)) {
            c.nullable = true;
        } else if (acceptWord("COLLATE"_kw)) {
            c.collation = expectIdentifier();
        } else if (acceptWord("ROWGUIDCOL"_kw)) {
        } else {
            // The name of a column's constraint is read and not kept. The constraint itself must
            // follow within this same pass or the loop ends.
            if (acceptWord("CONSTRAINT"_kw))
                expectIdentifier();
            if (acceptWord("DEFAULT"_kw)) {
                // In DEFAULT 0 NOT NULL the expression ends after 0: parsePredicate leaves a NOT
                // that is not followed by BETWEEN, IN or LIKE, and the loop then reads NOT NULL as
                // the next attribute.
                c.defaultValue = parseExpression();
            } else if (acceptWord("PRIMARY"_kw)) {
                expectWord("KEY"_kw);
                c.primaryKey = true;
                if (!acceptWord("CLUSTERED"_kw))
                    acceptWord("NONCLUSTERED"_kw);
                skipIndexOptions();
            } else if (acceptWord("UNIQUE"_kw)) {
                c.unique = true;
                if (!acceptWord("CLUSTERED"_kw))
                    acceptWord("NONCLUSTERED"_kw);
                skipIndexOptions();
            } else if (peek().isWord("REFERENCES"_kw) || peek().isWord("FOREIGN"_kw)) {
                // FOREIGN KEY may be written before REFERENCES on a column; it adds nothing, as
                // the column itself is the key.
                if (acceptWord("FOREIGN"_kw))
                    expectWord("KEY"_kw);
                c.references = parseReferences();
            } else if (acceptWord("CHECK"_kw)) {
                expectSymbol("("_kw);
                c.check = parseExpression();
                expectSymbol(")"_kw);
            } else {
                break;
            }
        }
    }
    return c;
}

TableConstraint Parser::parseTableConstraint(const QString &name)
{
    TableConstraint c;
    // Empty for a constraint written without CONSTRAINT and a name.
    c.name = name;
    if (acceptWord("PRIMARY"_kw)) {
        expectWord("KEY"_kw);
        c.kind = TableConstraint::Kind::PrimaryKey;
    } else if (acceptWord("UNIQUE"_kw)) {
        c.kind = TableConstraint::Kind::Unique;
    } else if (acceptWord("FOREIGN"_kw)) {
        expectWord("KEY"_kw);
        c.kind = TableConstraint::Kind::ForeignKey;
        // A foreign key and a check return from their own branches. Only primary keys and unique
        // constraints go on to the end, where clustering, key columns and storage options are
        // read.
        c.columns = parseColumnList();
        c.references = parseReferences();
        return c;
    } else if (acceptWord("CHECK"_kw)) {
        c.kind = TableConstraint::Kind::Check;
        expectSymbol("("_kw);
        c.check = parseExpression();
        expectSymbol(")"_kw);
        return c;
    } else if (peek().isWord("DEFAULT"_kw)) {
        unsupported(QStringLiteral("a named DEFAULT constraint outside its column"));
    } else {
        fail(QStringLiteral("Incorrect syntax: expected a constraint"));
    }
    if (!acceptWord("CLUSTERED"_kw))
        acceptWord("NONCLUSTERED"_kw);
    // Key columns may carry ASC or DESC here, which is accepted and dropped; a CREATE INDEX keeps
    // the direction of its columns.
    c.columns = parseColumnList(true);
    skipIndexOptions();
    return c;
}

ForeignKey Parser::parseReferences()
{
    expectWord("REFERENCES"_kw);
    ForeignKey fk;
    fk.table = parseObjectName();
    // The list stays empty when the statement names only the table.
    if (peek().isSymbol("("_kw))
        fk.columns = parseColumnList();
    QStringList actions;
    // Both words are checked before ON is taken, because an ON that follows a table's key may also
    // name a filegroup.
    while (peek().isWord("ON"_kw) && (peek(1).isWord("DELETE"_kw) || peek(1).isWord("UPDATE"_kw))) {
        next();
        QString event = next().text().toString().toUpper();
        QString action;
        if (acceptWord("CASCADE"_kw))
            action = QStringLiteral("CASCADE");
        else if (acceptWord("NO"_kw)) {
            expectWord("ACTION"_kw);
            action = QStringLiteral("NO ACTION");
        } else if (acceptWord("SET"_kw)) {
            if (acceptWord("NULL"_kw))
                action = QStringLiteral("SET NULL");
            else {
                expectWord("DEFAULT"_kw);
                action = QStringLiteral("SET DEFAULT");
            }
        } else
            fail(QStringLiteral("Incorrect syntax: expected a referential action"));
        // Actions are kept as SQL text in the order written, for example ON DELETE CASCADE ON
        // UPDATE NO ACTION, and joined with a space below. Without any, the text is empty.
        actions << QStringLiteral("ON %1 %2").arg(event, action);
    }
    if (acceptWord("NOT"_kw)) {
        expectWord("FOR"_kw);
        expectWord("REPLICATION"_kw);
    }
    fk.actions = actions.join(u' ');
    return fk;
}

QStringList Parser::parseColumnList(bool allowOrder)
{
    expectSymbol("("_kw);
    QStringList columns;
    do {
        columns << expectIdentifier();
        // With `allowOrder` off, ASC or DESC is not consumed and fails as a missing comma or
        // parenthesis.
        if (allowOrder && !acceptWord("ASC"_kw))
            acceptWord("DESC"_kw);
    } while (acceptSymbol(","_kw));
    expectSymbol(")"_kw);
    return columns;
}

Statement Parser::parseCreateIndex(bool unique)
{
    expectWord("INDEX"_kw);
    CreateIndex s;
    // parseCreate has already read UNIQUE, which is written before INDEX, so it comes in as an
    // argument.
    s.unique = unique;
    s.name = expectIdentifier();
    expectWord("ON"_kw);
    s.table = parseObjectName();
    expectSymbol("("_kw);
    do {
        IndexColumn c;
        c.name = expectIdentifier();
        if (acceptWord("DESC"_kw))
            c.descending = true;
        else
            acceptWord("ASC"_kw);
        s.columns.push_back(c);
    } while (acceptSymbol(","_kw));
    expectSymbol(")"_kw);
    if (acceptWord("INCLUDE"_kw))
        parseColumnList(); // covering columns change no result
    // The condition of a filtered index; null for an index over all rows.
    if (acceptWord("WHERE"_kw))
        s.where = parseExpression();
    skipIndexOptions();
    return s;
}

Statement Parser::parseCreateView()
{
    expectWord("VIEW"_kw);
    CreateView s;
    s.name = parseObjectName();
    if (peek().isSymbol("("_kw))
        s.columns = parseColumnList();
    // WITH before AS introduces view options such as SCHEMABINDING. A WITH that belongs to the
    // view's query comes after AS and is read by parseQuery.
    if (peek().isWord("WITH"_kw))
        unsupported(QStringLiteral("view options"));
    expectWord("AS"_kw);
    s.query = parseQuery();
    // parseQuery has consumed the whole query here, so a WITH that follows belongs to the view.
    if (peek().isWord("WITH"_kw))
        unsupported(QStringLiteral("WITH CHECK OPTION"));
    return s;
}

Statement Parser::parseAlter()
{
    expectWord("ALTER"_kw);
    if (!acceptWord("TABLE"_kw))
        unsupported(QStringLiteral("ALTER %1").arg(peek().text().toString().toUpper()));
    AlterTableAdd s;
    s.table = parseObjectName();
    if (!acceptWord("ADD"_kw))
        unsupported(QStringLiteral("ALTER TABLE %1").arg(peek().text().toString().toUpper()));
    do {
        // Tested for each item, since one ADD may mix columns and constraints. A constraint
        // written inside a column's definition is still accepted, through parseColumnDef.
        if (isOneOf(peek(), {"CONSTRAINT"_kw, "PRIMARY"_kw, "UNIQUE"_kw, "FOREIGN"_kw, "CHECK"_kw}))
            unsupported(QStringLiteral("ALTER TABLE ADD CONSTRAINT"));
        s.columns.push_back(parseColumnDef());
    } while (acceptSymbol(","_kw));
    return s;
}

Statement Parser::parseDrop()
{
    expectWord("DROP"_kw);
    DropStatement s;
    if (acceptWord("TABLE"_kw))
        s.what = DropStatement::What::Table;
    else if (acceptWord("VIEW"_kw))
        s.what = DropStatement::What::View;
    else if (acceptWord("INDEX"_kw))
        s.what = DropStatement::What::Index;
    else
        unsupported(QStringLiteral("DROP %1").arg(peek().text().toString().toUpper()));
    if (acceptWord("IF"_kw)) {
        expectWord("EXISTS"_kw);
        s.ifExists = true;
    }
    do {
        // For tables and views `continue` jumps to the loop's condition, which reads the comma,
        // and `indexTables` stays empty. For indexes both lists grow together: the table of
        // names[i] is indexTables[i].
        if (s.what != DropStatement::What::Index) {
            s.names.push_back(parseObjectName());
            continue;
        }
        // DROP INDEX ix ON table, or the older DROP INDEX table.ix
        QStringList parts = parseDottedName();
        ObjectName index, table;
        if (acceptWord("ON"_kw)) {
            if (parts.size() != 1)
                fail(QStringLiteral("Incorrect syntax: an index name"));
            index.object = parts.first();
            table = parseObjectName();
        } else {
            if (parts.size() < 2)
                fail(QStringLiteral("Incorrect syntax: DROP INDEX needs its table"));
            // The older form is taken apart from its right end: in db.dbo.t.ix the index is ix,
            // the table t, the schema dbo and the database db. Parts that are not written stay
            // empty.
            index.object = parts.takeLast();
            table.object = parts.takeLast();
            if (!parts.isEmpty())
                table.schema = parts.takeLast();
            if (!parts.isEmpty())
                table.database = parts.takeLast();
        }
        s.names.push_back(index);
        s.indexTables.push_back(table);
    } while (acceptSymbol(","_kw));
    return s;
}

// ---- names and types -----------------------------------------------------------------------------

// Reads a dotted name after the parts already in `parts` (at least its first one).
QStringList Parser::parseDottedName(QStringList parts)
{
    if (parts.isEmpty())
        parts.append(expectIdentifier());
    while (peek().isSymbol("."_kw)) {
        next();
        // An omitted part is kept as an empty string so that the others keep their places: for
        // db..t the first dot sees the second, adds the empty part, and the next pass adds t,
        // giving three parts.
        if (peek().isSymbol("."_kw)) {
            parts.append(QString()); // db..object
            continue;
        }
        // The dot is already consumed and the star is not. parseName relies on this: it looks at
        // the token before the star to tell t.* from a product.
        if (peek().isSymbol("*"_kw))
            break; // t.* : the caller reads the star
        parts.append(expectIdentifier());
    }
    return parts;
}

ObjectName Parser::parseObjectName()
{
    if (peek().is(TokenKind::Variable)) { // a table variable, which the procedure interpreter resolves
        // The '@' stays in the name, and schema and database are left empty.
        ObjectName name;
        name.object = next().text().toString();
        return name;
    }
    QStringList parts = parseDottedName();
    // Parts are matched from the right, because it is the leading ones that can be left out: one
    // part is the object, two add its schema, three the database. A fourth would be a server.
    const qsizetype n = parts.size();
    if (n > 4)
        fail(QStringLiteral("Incorrect syntax: too many name parts"));
    if (n == 4 && !parts.front().isEmpty())
        unsupported(QStringLiteral("linked servers (%1)").arg(parts.front()));
    ObjectName name;
    name.object = parts[n - 1];
    if (n >= 2)
        name.schema = parts[n - 2];
    if (n >= 3)
        name.database = parts[n - 3];
    if (name.object.isEmpty())
        fail(QStringLiteral("Incorrect syntax: an object name"));
    return name;
}

TypeName Parser::parseType()
{
    TypeName type;
    const Token &t = peek();
    if (!t.is(TokenKind::Word) && !t.is(TokenKind::QuotedIdentifier))
        fail(QStringLiteral("Incorrect syntax: expected a data type"));
    // Lower case is what the comparisons below and those of NumericTypes.cpp expect.
    type.name = next().name().toLower();
    if (type.name == "sys"_kw && acceptSymbol("."_kw))
        type.name = expectIdentifier().toLower();
    if (type.name == "dbo"_kw && acceptSymbol("."_kw))
        unsupported(QStringLiteral("user-defined types"));
    // Synonyms are replaced by one name each, so that later code has a single spelling to test.
    // DOUBLE needs its second word.
    if (type.name == "double"_kw) {
        expectWord("PRECISION"_kw);
        type.name = QStringLiteral("float");
    }
    if (type.name == "integer"_kw)
        type.name = QStringLiteral("int");
    if (type.name == "character"_kw)
        type.name = QStringLiteral("char");
    if (acceptSymbol("("_kw)) {
        if (acceptWord("MAX"_kw)) {
            type.max = true;
        } else {
            const Token &n = next();
            if (!n.is(TokenKind::Number))
                fail(QStringLiteral("Incorrect syntax: a type length"));
            // One number means different things: decimal(10) sets the precision, varchar(20) the
            // length. Two numbers, as in decimal(10, 2), are precision and scale. The test needs
            // the final name, so it comes after the synonyms have been replaced.
            int first = n.text().toInt();
            if (acceptSymbol(","_kw)) {
                type.precision = first;
                type.scale = next().text().toInt();
            } else if (type.isExactNumeric()) {
                type.precision = first;
            } else {
                type.length = first;
            }
        }
        expectSymbol(")"_kw);
    }
    return type;
}

// ---- queries -------------------------------------------------------------------------------------

QueryPtr Parser::parseQuery()
{
    // Counts one level for this query; subqueries, derived tables and the queries of common table
    // expressions all come through here.
    DepthGuard guard(*this);
    auto query = std::make_unique<Query>();
    if (acceptWord("WITH"_kw)) {
        if (peek().isWord("XMLNAMESPACES"_kw))
            unsupported(QStringLiteral("WITH XMLNAMESPACES"));
        // The query of a common table expression is read by this same method, between its own
        // parentheses.
        do {
            CommonTable cte;
            cte.name = expectIdentifier();
            if (peek().isSymbol("("_kw))
                cte.columns = parseColumnList();
            expectWord("AS"_kw);
            expectSymbol("("_kw);
            cte.query = parseQuery();
            expectSymbol(")"_kw);
            query->with.push_back(std::move(cte));
        } while (acceptSymbol(","_kw));
        // T-SQL also allows a write after the list. It is refused by name here; parseQuerySpec
        // would only say that SELECT is missing.
        for (const auto word : {"INSERT"_kw, "UPDATE"_kw, "DELETE"_kw, "MERGE"_kw}) {
            if (peek().isWord(word))
                unsupported(QStringLiteral("%1 through a common table expression (WITH ... %1)").arg(word));
        }
    }
    parseQueryBody(*query);
    // Has to wait for the body, because the limit is given by OPTION (MAXRECURSION n) at the very
    // end of the query.
    if (!query->with.empty())
        boundRecursion(*query);
    return query;
}

void Parser::parseQueryBody(Query &query)
{
    // The query is a flat list: operators[i] stands between branches[i] and branches[i + 1], so
    // there is one operator fewer than there are branches, and a plain SELECT has none. No
    // grouping by precedence is done here; a parenthesised branch is kept as a nested query.
    parseQuerySpec(query.branches.emplace_back());
    while (true) {
        SetOperator op;
        if (acceptWord("UNION"_kw))
            op = acceptWord("ALL"_kw) ? SetOperator::UnionAll : SetOperator::Union;
        else if (acceptWord("EXCEPT"_kw))
            op = SetOperator::Except;
        else if (acceptWord("INTERSECT"_kw))
            op = SetOperator::Intersect;
        else
            break;
        query.operators.push_back(op);
        parseQuerySpec(query.branches.emplace_back());
    }
    // ORDER BY comes after the last branch and orders the combined rows, so it is stored on the
    // query and not on a branch.
    if (acceptWord("ORDER"_kw)) {
        expectWord("BY"_kw);
        query.orderBy = parseOrderBy();
        // OFFSET is read only after ORDER BY and FETCH only after OFFSET, which is the T-SQL
        // grammar. ROW and ROWS, like NEXT and FIRST, mean the same.
        if (acceptWord("OFFSET"_kw)) {
            query.offset = parseExpression();
            if (!acceptWord("ROWS"_kw))
                expectWord("ROW"_kw);
            if (acceptWord("FETCH"_kw)) {
                if (!acceptWord("NEXT"_kw))
                    expectWord("FIRST"_kw);
                query.fetch = parseExpression();
                if (!acceptWord("ROWS"_kw))
                    expectWord("ROW"_kw);
                expectWord("ONLY"_kw);
            }
        }
    }
    // FOR XML and FOR JSON would change the shape of the result. FOR REPLICATION is not a query
    // clause and is left unread.
    if (peek().isWord("FOR"_kw) && !peek(1).isWord("REPLICATION"_kw))
        unsupported(QStringLiteral("FOR %1").arg(peek(1).text().toString().toUpper()));
    if (peek().isWord("OPTION"_kw))
        parseQueryOption(query);
}

// OPTION (MAXRECURSION n), the one query hint with a meaning here: the recursion levels of its common table
// expressions (0: no limit).
void Parser::parseQueryOption(Query &query)
{
    next();
    expectSymbol("("_kw);
    if (!peek().isWord("MAXRECURSION"_kw))
        unsupported(QStringLiteral("OPTION (%1)").arg(peek().text().toString().toUpper()));
    next();
    const Token &n = next();
    bool whole = false;
    // The flag is false for text that is not a whole number, so 1.5 is refused here together with
    // tokens of another kind.
    const qint64 levels = n.text().toLongLong(&whole);
    if (!n.is(TokenKind::Number) || !whole)
        fail(QStringLiteral("Incorrect syntax: MAXRECURSION takes a whole number"));
    // This check comes before the cast to int and uses SQL Server's own error number, which a
    // program may test for.
    if (levels > 32767)
        throw db::Error(
            QStringLiteral("The value %1 specified for the MAXRECURSION option exceeds the allowed "
                           "maximum of 32767.")
                .arg(levels),
            source_.toString(), 310, 15, 1);
    query.maxRecursion = int(levels);
    // A comma with a second hint is an error here.
    expectSymbol(")"_kw);
}

namespace {

// The alias of the recursive member's reference to its own common table expression, if it makes one.
TableSource *selfReference(SelectBody &body, const QString &name)
{
    // Only a name without schema and database can mean the common table expression; a qualified
    // one is a real table. Only the FROM list and its joins are searched, not subqueries. The
    // pointer leads into the tree itself, so boundRecursion can rename the reference in place.
    auto refers = [&](const TableSource &source) {
        return !source.query && source.name.database.isEmpty() && source.name.schema.isEmpty() &&
               source.name.object.compare(name, Qt::CaseInsensitive) == 0;
    };
    for (FromItem &item : body.from) {
        if (refers(item.source))
            return &item.source;
        for (Join &join : item.joins) {
            if (refers(join.source))
                return &join.source;
        }
    }
    return nullptr;
}

// The names of a common table expression's columns: its own list, else its anchor's items.
QStringList columnNamesOf(const CommonTable &cte, const Parser &parser)
{
    if (!cte.columns.isEmpty())
        return cte.columns;
    QStringList names;
    // The first branch gives a set operation its column names, so the later ones are not looked
    // at.
    const SelectBody &anchor = cte.query->branches.front();
    for (const SelectItem &item : anchor.items) {
        if (item.expr->kind == ExprKind::Star)
            parser.unsupported(QStringLiteral("a recursive common table expression whose anchor selects *"));
        // An alias wins over the column's own name, and any other expression without an alias has
        // none. For an anchor SELECT id, 0 the second item ends in the error for column 2.
        const QString name = !item.alias.isEmpty()                 ? item.alias
                             : item.expr->kind == ExprKind::Column ? item.expr->parts.last()
                                                                   : QString();
        if (name.isEmpty())
            throw db::Error(QStringLiteral("No column name was specified for column %1 of '%2'.")
                                .arg(names.size() + 1)
                                .arg(cte.name),
                            {}, 8155);
        names.append(name);
    }
    return names;
}

} // namespace

// A recursive common table expression counts its levels, as SQL Server does: the rows of each level carry
// it in a column of their own, which tsql_recursion_level refuses past the limit (error 530), and the name
// the query reads gives the rows without it.
void Parser::boundRecursion(Query &query)
{
    // 100 is SQL Server's limit when the query gives none. An explicit 0 stays 0 and means no
    // limit.
    const int limit = query.maxRecursion.value_or(100);
    std::vector<CommonTable> bounded;
    for (CommonTable &cte : query.with) {
        Query &body = *cte.query;
        bool recursive = false;
        // Starts at the second branch, because the first is the anchor, from which the recursion
        // starts.
        for (size_t i = 1; i < body.branches.size(); ++i)
            recursive = recursive || selfReference(body.branches[i], cte.name);
        // A common table expression that does not read itself goes through unchanged, in its old
        // place, since later ones may refer to it.
        if (!recursive) {
            bounded.push_back(std::move(cte));
            continue;
        }
        // Must come before the loop below, which adds an item without a name to the anchor;
        // columnNamesOf would report that item as an error.
        const QStringList names = columnNamesOf(cte, *this);
        const QString levels = cte.name + QStringLiteral("__tsql_levels");
        for (SelectBody &branch : body.branches) {
            TableSource *self = selfReference(branch, cte.name);
            if (!self) {
                // A branch without a self reference starts the count at level 0.
                branch.items.push_back(SelectItem{makeExpr(ExprKind::Number, QStringLiteral("0")), {}, {}});
                continue;
            }
            // The source is about to get another name. Columns written as tree.id would no longer
            // resolve, so the old name becomes its alias unless it has one.
            if (self->alias.isEmpty())
                self->alias = cte.name;
            self->name.object = levels;
            auto level = makeExpr(ExprKind::Function, QStringLiteral("tsql_recursion_level"));
            // With a qualifier the call has the form parseFunction builds for a database function,
            // whose name is kept as written.
            level->parts = QStringList{QStringLiteral("dbo")};
            // Each row's level is one more than that of the row it came from. With the limit 100,
            // rows of level 1 to 100 pass and the first row of level 101 ends the statement.
            level->args.push_back(makeBinary(QStringLiteral("+"), makeColumn({self->alias, "tsql_level"}),
                                             makeExpr(ExprKind::Number, QStringLiteral("1"))));
            level->args.push_back(makeExpr(ExprKind::Number, QString::number(limit)));
            // The level goes last in every branch, matching the tsql_level column added at the end
            // of the name list.
            branch.items.push_back(SelectItem{std::move(level), {}, {}});
        }
        // A recursive tree(id) becomes two expressions: tree__tsql_levels(id, tsql_level) with the
        // original query, and tree(id), which is SELECT id FROM tree__tsql_levels. The rest of the
        // query still reads tree and sees the columns it expects.
        CommonTable counted{levels, names + QStringList{QStringLiteral("tsql_level")}, std::move(cte.query)};
        auto rows = std::make_unique<Query>();
        SelectBody &select = rows->branches.emplace_back();
        for (const QString &name : names)
            select.items.push_back(SelectItem{makeColumn({name}), {}, {}});
        FromItem from;
        from.source.name.object = levels;
        select.from.push_back(std::move(from));
        // The counted expression goes first because the second one reads it.
        bounded.push_back(std::move(counted));
        bounded.push_back(CommonTable{cte.name, names, std::move(rows)});
    }
    query.with = std::move(bounded);
}

// Reads a SELECT (or a parenthesised query) into `body`, which is empty.
void Parser::parseQuerySpec(SelectBody &body)
{
    // A parenthesised query can have its own ORDER BY and set operators, so it is kept whole in
    // `nested` and the other fields of the body stay unset.
    if (acceptSymbol("("_kw)) {
        body.nested = parseQuery();
        expectSymbol(")"_kw);
        return;
    }
    expectWord("SELECT"_kw);
    if (acceptWord("DISTINCT"_kw))
        body.distinct = true;
    else
        acceptWord("ALL"_kw);
    if (acceptWord("TOP"_kw)) {
        if (acceptSymbol("("_kw)) {
            body.top = parseExpression();
            expectSymbol(")"_kw);
        } else {
            // Without parentheses TOP takes a single token. Reading an expression would go too
            // far: in TOP 5 * FROM t the star would be taken for a multiplication.
            const Token &n = next();
            if (!n.is(TokenKind::Number) && !n.is(TokenKind::Variable) && !n.is(TokenKind::Parameter))
                fail(QStringLiteral("Incorrect syntax after TOP"));
            body.top = makeExpr(n.is(TokenKind::Number)     ? ExprKind::Number
                                : n.is(TokenKind::Variable) ? ExprKind::Variable
                                                            : ExprKind::Parameter,
                                n.text().toString());
        }
        if (peek().isWord("PERCENT"_kw))
            unsupported(QStringLiteral("TOP ... PERCENT"));
        if (peek().isWord("WITH"_kw) && peek(1).isWord("TIES"_kw))
            unsupported(QStringLiteral("TOP ... WITH TIES"));
    }
    // The clauses are tried in the fixed order of the grammar. One that is out of place is left
    // unread and reported by whoever called for the query.
    parseSelectItems(body);
    if (peek().isWord("INTO"_kw))
        unsupported(QStringLiteral("SELECT ... INTO"));
    if (acceptWord("FROM"_kw))
        body.from = parseFromList();
    if (acceptWord("WHERE"_kw))
        body.where = parseExpression();
    if (acceptWord("GROUP"_kw)) {
        expectWord("BY"_kw);
        if (isOneOf(peek(), {"ROLLUP"_kw, "CUBE"_kw, "GROUPING"_kw, "ALL"_kw}))
            unsupported(QStringLiteral("GROUP BY %1").arg(peek().text().toString().toUpper()));
        // The two parentheses of an empty grouping set would otherwise fail as a missing
        // expression.
        if (peek().isSymbol("("_kw) && peek(1).isSymbol(")"_kw))
            unsupported(QStringLiteral("GROUP BY ()"));
        do {
            body.groupBy.push_back(parseExpression());
        } while (acceptSymbol(","_kw));
        if (peek().isWord("WITH"_kw) && isOneOf(peek(1), {"ROLLUP"_kw, "CUBE"_kw}))
            unsupported(QStringLiteral("GROUP BY ... WITH %1").arg(peek(1).text().toString().toUpper()));
    }
    if (acceptWord("HAVING"_kw))
        body.having = parseExpression();
}

void Parser::parseSelectItems(SelectBody &body)
{
    do {
        SelectItem &item = body.items.emplace_back();
        const Token &t = peek();
        // A variable followed by an equals sign is an assignment; any other item that begins with
        // a variable is an ordinary expression.
        if (t.is(TokenKind::Variable) && peek(1).isSymbol("="_kw)) {
            item.assignTo = next().text().toString();
            next();
            item.expr = parseExpression();
        } else if ((t.is(TokenKind::QuotedIdentifier) || t.is(TokenKind::String) ||
                    t.is(TokenKind::UnicodeString) || (t.is(TokenKind::Word) && !isReserved(t))) &&
                   peek(1).isSymbol("="_kw)) {
            item.alias =
                t.is(TokenKind::String) || t.is(TokenKind::UnicodeString) ? t.stringValue() : t.name();
            next();
            next();
            item.expr = parseExpression();
        } else if (t.isSymbol("*"_kw)) {
            // Only the bare star. One with a table before it comes from parseName as an
            // expression.
            next();
            item.expr = makeExpr(ExprKind::Star);
        } else {
            item.expr = parseExpression();
            item.alias = parseAlias();
        }
    } while (acceptSymbol(","_kw));
}

QString Parser::parseAlias()
{
    bool as = acceptWord("AS"_kw);
    const Token &t = peek();
    // AS may be left out, and a reserved word is no alias, which is why the FROM in SELECT a FROM
    // t ends the item. T-SQL also accepts a string as an alias in the select list. Once AS has
    // been read, one of these must follow.
    if (t.is(TokenKind::QuotedIdentifier) || (t.is(TokenKind::Word) && !isReserved(t)))
        return next().name();
    if (t.is(TokenKind::String) || t.is(TokenKind::UnicodeString))
        return next().stringValue();
    if (as)
        fail(QStringLiteral("Incorrect syntax: expected an alias"));
    return {};
}

std::vector<OrderItem> Parser::parseOrderBy()
{
    // Also used for the ORDER BY of a window.
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = parseExpression();
        if (acceptWord("DESC"_kw))
            item.descending = true;
        else
            acceptWord("ASC"_kw);
        items.push_back(std::move(item));
    } while (acceptSymbol(","_kw));
    return items;
}

std::vector<FromItem> Parser::parseFromList()
{
    std::vector<FromItem> items;
    do {
        // Each element between commas has a first source and its own chain of joins, applied from
        // left to right.
        FromItem &item = items.emplace_back();
        parseTableSource(item.source);
        while (true) {
            JoinKind kind;
            // Both words are needed to decide: CROSS begins CROSS APPLY and CROSS JOIN alike.
            // Neither word is consumed unless the second one matches.
            if (isOneOf(peek(), {"CROSS"_kw, "OUTER"_kw}) && peek(1).isWord("APPLY"_kw)) {
                kind = next().isWord("CROSS"_kw) ? JoinKind::CrossApply : JoinKind::OuterApply;
                next();
            } else if (acceptWord("INNER"_kw)) {
                // The join algorithm asked for affects speed and not rows, so it is read and
                // dropped.
                if (isOneOf(peek(), {"LOOP"_kw, "HASH"_kw, "MERGE"_kw, "REMOTE"_kw}))
                    next();
                expectWord("JOIN"_kw);
                kind = JoinKind::Inner;
            } else if (acceptWord("JOIN"_kw)) {
                kind = JoinKind::Inner;
            } else if (isOneOf(peek(), {"LEFT"_kw, "RIGHT"_kw, "FULL"_kw})) {
                const Token &word = next();
                kind = word.isWord("LEFT"_kw)    ? JoinKind::Left
                       : word.isWord("RIGHT"_kw) ? JoinKind::Right
                                                 : JoinKind::Full;
                acceptWord("OUTER"_kw);
                if (isOneOf(peek(), {"LOOP"_kw, "HASH"_kw, "MERGE"_kw, "REMOTE"_kw}))
                    next();
                expectWord("JOIN"_kw);
            } else if (peek().isWord("CROSS"_kw) && peek(1).isWord("JOIN"_kw)) {
                next();
                next();
                kind = JoinKind::Cross;
            } else {
                break;
            }
            Join &join = item.joins.emplace_back();
            join.kind = kind;
            parseTableSource(join.source);
            // A cross join has no condition, and what an APPLY matches is decided inside its right
            // side. The other joins must have ON.
            if (kind != JoinKind::Cross && kind != JoinKind::CrossApply && kind != JoinKind::OuterApply) {
                expectWord("ON"_kw);
                join.on = parseExpression();
            }
        }
    } while (acceptSymbol(","_kw));
    return items;
}

bool Parser::atTableHints() const
{
    // Hints come as WITH (NOLOCK) or, in the older form, as (NOLOCK) alone. In the older form only
    // the word behind the parenthesis distinguishes them from a column list or a function's
    // arguments.
    if (peek().isWord("WITH"_kw) && peek(1).isSymbol("("_kw))
        return true;
    return peek().isSymbol("("_kw) && peek(1).isIn(WordGroup::TableHint);
}

// Locking and index hints mean nothing to SQLite; they are read and dropped.
void Parser::skipTableHints()
{
    // Doing nothing when there are no hints lets callers try at each place where hints may stand.
    if (!atTableHints())
        return;
    acceptWord("WITH"_kw);
    expectSymbol("("_kw);
    do {
        if (!peek().isIn(WordGroup::TableHint))
            unsupported(QStringLiteral("the table hint %1").arg(peek().text().toString().toUpper()));
        next();
        // A hint can take arguments, as in INDEX(1), or a value after an equals sign. Nested
        // parentheses are counted; if the text ends first, the missing parenthesis is reported
        // below.
        if (acceptSymbol("("_kw)) {
            int depth = 1;
            while (depth > 0 && !atEnd()) {
                const Token &t = next();
                depth += t.isSymbol("("_kw) ? 1 : t.isSymbol(")"_kw) ? -1 : 0;
            }
        } else if (acceptSymbol("="_kw)) {
            next();
        }
    } while (acceptSymbol(","_kw));
    expectSymbol(")"_kw);
}

void Parser::parseTableSource(TableSource &source)
{
    if (acceptSymbol("("_kw)) {
        if (peek().isWord("VALUES"_kw))
            unsupported(QStringLiteral("a VALUES table constructor (FROM (VALUES ...))"));
        // Only a query is accepted inside the parentheses, and one more parenthesis may open a
        // nested query.
        if (!peek().isWord("SELECT"_kw) && !peek().isWord("WITH"_kw) && !peek().isSymbol("("_kw))
            unsupported(QStringLiteral("parenthesised joins"));
        source.query = parseQuery();
        expectSymbol(")"_kw);
    } else {
        if (isOneOf(peek(), {"OPENQUERY"_kw, "OPENROWSET"_kw, "OPENXML"_kw, "OPENJSON"_kw}))
            unsupported(peek().text().toString().toUpper());
        source.name = parseObjectName();
        // A parenthesis behind a name is either the older form of hints or a function's argument
        // list, so hints have to be ruled out first.
        if (peek().isSymbol("("_kw) && !atTableHints())
            unsupported(QStringLiteral("table-valued functions (%1)").arg(source.name.object));
    }
    // Hints can stand before or after the alias, hence the second call below. They have to be out
    // of the way before the alias is looked for.
    skipTableHints();
    if (isOneOf(peek(), {"PIVOT"_kw, "UNPIVOT"_kw}))
        unsupported(peek().text().toString().toUpper());
    if (peek().isWord("TABLESAMPLE"_kw))
        unsupported(QStringLiteral("TABLESAMPLE"));
    bool as = acceptWord("AS"_kw);
    const Token &t = peek();
    if (t.is(TokenKind::QuotedIdentifier) || (t.is(TokenKind::Word) && !isReserved(t)))
        source.alias = next().name();
    else if (as)
        fail(QStringLiteral("Incorrect syntax: expected an alias"));
    // Only a derived table can name its columns here. Behind a plain table's alias a parenthesis
    // belongs to hints.
    if (source.query && peek().isSymbol("("_kw))
        source.columnAliases = parseColumnList();
    skipTableHints();
    if (isOneOf(peek(), {"PIVOT"_kw, "UNPIVOT"_kw}))
        unsupported(peek().text().toString().toUpper());
}

// ---- expressions ---------------------------------------------------------------------------------

namespace {

// How tightly the operators between operands bind, loosest first. A predicate (comparison, IS, BETWEEN, IN,
// LIKE) takes one operator of its level only, and NOT binds between AND and the predicates.
enum Precedence {
    // The values are compared and incremented by parseBinary, so their order is the precedence
    // itself. NoOperator has to stay lowest, and one more than MultiplicativeLevel is a level that
    // no operator reaches.
    NoOperator,
    OrLevel,
    AndLevel,
    NotLevel,
    PredicateLevel,
    AdditiveLevel,
    MultiplicativeLevel
};

Precedence precedenceOf(const Token &t)
{
    if (t.is(TokenKind::Symbol)) {
        const QStringView symbol = t.text();
        // The first character is enough except for compound assignments such as +=, which the size
        // test keeps out. Comparisons of one and two characters share a level.
        switch (symbol[0].unicode()) {
        case u'+':
        case u'-':
        case u'&':
        case u'|':
        case u'^':
            return symbol.size() == 1 ? AdditiveLevel : NoOperator; // not += -=
        case u'*':
        case u'/':
        case u'%':
            return symbol.size() == 1 ? MultiplicativeLevel : NoOperator;
        case u'=':
        case u'<': // < <= <>
        case u'>': // > >=
        case u'!': // != !< !>
            return PredicateLevel;
        default:
            return NoOperator;
        }
    }
    if (!t.is(TokenKind::Word))
        return NoOperator;
    if (t.isWord("OR"_kw))
        return OrLevel;
    if (t.isWord("AND"_kw))
        return AndLevel;
    // NOT only before BETWEEN, IN or LIKE: parsePredicate checks
    if (isOneOf(t, {"IS"_kw, "IN"_kw, "LIKE"_kw, "BETWEEN"_kw, "NOT"_kw}))
        return PredicateLevel;
    return NoOperator;
}

// The SQL spelling of a comparison: != is <>, !> is <=, !< is >=.
QString comparisonOf(const Token &t)
{
    if (t.isSymbol("!="_kw))
        return QStringLiteral("<>");
    if (t.isSymbol("!>"_kw)) // not greater
        return QStringLiteral("<=");
    if (t.isSymbol("!<"_kw)) // not less
        return QStringLiteral(">=");
    return t.text().toString();
}

// CURRENT_TIMESTAMP and the other functions called without parentheses.
bool isNiladicFunction(const Token &t)
{
    return isOneOf(
        t, {"USER"_kw, "SYSTEM_USER"_kw, "CURRENT_USER"_kw, "SESSION_USER"_kw, "CURRENT_TIMESTAMP"_kw});
}

} // namespace

// Precedence climbing: the operands of an operator are read by a call for the next tighter level, so a chain
// of operators of one level is one loop and the operators associate to the left.
ExprPtr Parser::parseBinary(int minimum)
{
    // The class has its own constant for the loosest level, and the build fails if this enum moves
    // away from it.
    static_assert(loosestLevel == OrLevel);
    ExprPtr left;
    bool logicalOnly = false; // after NOT or a predicate only AND and OR may follow
    // NOT takes everything that binds tighter than AND: NOT a = b AND c is read as (NOT a = b) AND
    // c. A row of NOTs recurses here, hence the depth guard. Where the minimum is tighter than
    // NOT, as for an operand of +, the word is left to parseUnary, which fails on it.
    if (minimum <= NotLevel && peek().isWord("NOT"_kw)) {
        DepthGuard guard(*this);
        next();
        left = makeExpr(ExprKind::Unary, QStringLiteral("NOT"));
        left->operand = parseBinary(NotLevel);
        logicalOnly = true;
    } else {
        left = parseUnary();
    }
    ChainGuard chain(*this);
    while (true) {
        const Token &t = peek();
        if (t.isWord("AT"_kw) && peek(1).isWord("TIME"_kw) && peek(2).isWord("ZONE"_kw))
            unsupported(QStringLiteral("AT TIME ZONE"));
        const Precedence precedence = precedenceOf(t);
        // Stops at an operator too loose for this call, at a token that is no operator, and at a
        // second comparison: in a = b = c the second equals sign stays unread and ends as a syntax
        // error in the caller.
        if (precedence < minimum || precedence == NoOperator || (logicalOnly && precedence > AndLevel))
            return left;
        if (precedence == PredicateLevel && !t.is(TokenKind::Symbol)) {
            ExprPtr predicate = parsePredicate(left);
            // A NOT that starts no predicate, as in DEFAULT 0 NOT NULL, belongs to the caller.
            // `left` has not been moved from in this case.
            if (!predicate)
                return left;
            left = std::move(predicate);
            logicalOnly = true;
            continue;
        }
        QString op;
        if (precedence == PredicateLevel) {
            op = comparisonOf(t);
            // The operator's text has to be taken before this call moves on to the right operand.
            next();
            if (isOneOf(peek(), {"ALL"_kw, "ANY"_kw, "SOME"_kw}))
                unsupported(QStringLiteral("%1 with a subquery").arg(peek().text().toString().toUpper()));
            logicalOnly = true;
        } else {
            op = precedence == OrLevel    ? QStringLiteral("OR")
                 : precedence == AndLevel ? QStringLiteral("AND")
                                          : t.text().toString();
            next();
        }
        // Counted before the right operand is read, so that a chain past the limit stops without
        // going deeper.
        chain.addOperator();
        // One level tighter makes operators of equal level associate to the left: in 8 - 3 - 2
        // this call reads only 3, and the loop goes on with (8 - 3) - 2. In 1 + 2 * 3 it reads 2 *
        // 3, since the product is tighter.
        ExprPtr right = parseBinary(precedence + 1);
        left = makeBinary(std::move(op), std::move(left), std::move(right));
    }
}

// The predicate other than a comparison whose left operand is `left`, or null (with `left` untouched) when
// none follows.
ExprPtr Parser::parsePredicate(ExprPtr &left)
{
    const Token &t = peek();
    if (t.isWord("IS"_kw)) {
        next();
        auto e = makeExpr(ExprKind::IsNull);
        // IS NOT NULL is the same node with `negated` set.
        e->negated = acceptWord("NOT"_kw);
        if (peek().isWord("DISTINCT"_kw))
            unsupported(QStringLiteral("IS [NOT] DISTINCT FROM"));
        expectWord("NULL"_kw);
        e->operand = std::move(left);
        return e;
    }
    bool negated = false;
    if (t.isWord("NOT"_kw)) {
        // Looks behind NOT before consuming it; returning null must leave both the position and
        // `left` as they were.
        if (!isOneOf(peek(1), {"BETWEEN"_kw, "IN"_kw, "LIKE"_kw}))
            return nullptr;
        next();
        negated = true;
    }
    if (acceptWord("BETWEEN"_kw)) {
        auto e = makeExpr(ExprKind::Between);
        e->negated = negated;
        e->operand = std::move(left);
        // The bounds are read from the additive level up, which leaves the AND between them alone.
        // In x BETWEEN 1 AND 5 AND y = 2 the first AND separates the bounds and the second goes
        // back to parseBinary as a logical operator.
        e->args.push_back(parseBinary(AdditiveLevel));
        expectWord("AND"_kw);
        e->args.push_back(parseBinary(AdditiveLevel));
        return e;
    }
    if (acceptWord("IN"_kw)) {
        expectSymbol("("_kw);
        ExprPtr e;
        if (peek().isWord("VALUES"_kw))
            unsupported(QStringLiteral("a VALUES table constructor"));
        // The first word decides between a subquery, stored in `query`, and a list of values,
        // stored in `args`. The list needs at least one value.
        if (peek().isWord("SELECT"_kw) || peek().isWord("WITH"_kw)) {
            e = makeExpr(ExprKind::InQuery);
            e->query = parseQuery();
        } else {
            DepthGuard guard(*this);
            e = makeExpr(ExprKind::InList);
            do {
                e->args.push_back(parseExpression());
            } while (acceptSymbol(","_kw));
        }
        expectSymbol(")"_kw);
        e->negated = negated;
        e->operand = std::move(left);
        return e;
    }
    // LIKE is what remains, since precedenceOf lets no other word get this far. The pattern is the
    // first argument; a second one exists only when ESCAPE was written.
    expectWord("LIKE"_kw);
    auto e = makeExpr(ExprKind::Like);
    e->negated = negated;
    e->operand = std::move(left);
    e->args.push_back(parseBinary(AdditiveLevel));
    if (acceptWord("ESCAPE"_kw))
        e->args.push_back(parseBinary(AdditiveLevel));
    return e;
}

// An operand: a primary with its COLLATE clauses, or - + ~ before an operand.
ExprPtr Parser::parseUnary()
{
    const Token &t = peek();
    if (t.isSymbol("-"_kw) || t.isSymbol("+"_kw) || t.isSymbol("~"_kw)) {
        DepthGuard guard(*this);
        // A sign binds tighter than any operator between operands, so -2 * 3 is (-2) * 3. The call
        // to itself handles repeated signs, each counted by the guard.
        auto e = makeExpr(ExprKind::Unary, next().text().toString());
        e->operand = parseUnary();
        return e;
    }
    ExprPtr e = parsePrimary();
    // COLLATE wraps the operand directly before it, so in a + b COLLATE c it applies to b alone.
    while (acceptWord("COLLATE"_kw)) {
        auto c = makeExpr(ExprKind::Collate, expectIdentifier());
        c->operand = std::move(e);
        e = std::move(c);
    }
    return e;
}

ExprPtr Parser::parsePrimary()
{
    const Token &t = peek();
    switch (t.kind) {
    case TokenKind::Number:
        return makeExpr(ExprKind::Number, next().text().toString());
    case TokenKind::String:
    case TokenKind::UnicodeString: {
        // The value is taken before the token is consumed. `unicode` keeps the difference between
        // N'x' and 'x', which the text alone no longer shows.
        auto e = makeExpr(ExprKind::String, t.stringValue());
        e->unicode = t.is(TokenKind::UnicodeString);
        next();
        return e;
    }
    case TokenKind::Binary:
        return makeExpr(ExprKind::BinaryLiteral, next().text().toString());
    case TokenKind::Variable:
        return makeExpr(ExprKind::Variable, next().text().toString());
    case TokenKind::Global:
        // Upper case gives later code one spelling of a name such as @@ROWCOUNT to compare with.
        return makeExpr(ExprKind::Global, next().text().toString().toUpper());
    case TokenKind::Parameter:
        return makeExpr(ExprKind::Parameter, next().text().toString());
    case TokenKind::Symbol:
        if (t.isSymbol("("_kw)) {
            // Parentheses around an expression leave no node: the grouping survives in the shape
            // of the tree, so text produced from the tree has to add its own. A query in
            // parentheses becomes a Subquery node.
            DepthGuard guard(*this);
            next();
            ExprPtr e;
            if (peek().isWord("VALUES"_kw))
                unsupported(QStringLiteral("a VALUES table constructor"));
            if (peek().isWord("SELECT"_kw) || peek().isWord("WITH"_kw)) {
                e = makeExpr(ExprKind::Subquery);
                e->query = parseQuery();
            } else {
                e = parseExpression();
            }
            expectSymbol(")"_kw);
            return e;
        }
        fail(QStringLiteral("Incorrect syntax"));
    case TokenKind::End:
        fail(QStringLiteral("Incorrect syntax: an expression is missing"));
    case TokenKind::Word:
        if (t.isWord("NULL"_kw)) {
            next();
            return makeExpr(ExprKind::Null);
        }
        if (t.isWord("CASE"_kw))
            return parseCase();
        if (t.isWord("EXISTS"_kw)) {
            next();
            expectSymbol("("_kw);
            auto e = makeExpr(ExprKind::Exists);
            e->query = parseQuery();
            expectSymbol(")"_kw);
            return e;
        }
        if (t.isWord("NEXT"_kw) && peek(1).isWord("VALUE"_kw))
            unsupported(QStringLiteral("sequences (NEXT VALUE FOR)"));
        // These words are reserved, so they have to be handled before the test below. A
        // parenthesis or dot behind one means another use and is not taken here.
        if (isNiladicFunction(t) && !peek(1).isSymbol("("_kw) && !peek(1).isSymbol("."_kw))
            return makeExpr(ExprKind::Function, next().text().toString().toUpper());
        // A reserved word cannot start a name. LEFT and RIGHT are the exception when a parenthesis
        // follows, as they are then string functions and not joins.
        if (isReserved(t) && !(peek(1).isSymbol("("_kw) && isOneOf(t, {"LEFT"_kw, "RIGHT"_kw})))
            fail(QStringLiteral("Incorrect syntax"));
        [[fallthrough]];
    case TokenKind::QuotedIdentifier:
        return parseName();
    }
    fail(QStringLiteral("Incorrect syntax"));
}

// A column, t.* or a function call, at a name.
ExprPtr Parser::parseName()
{
    QStringList parts{next().name()};
    // An unqualified call is recognised before the dotted name is read; one with a schema is found
    // further down, after all its parts.
    if (peek().isSymbol("("_kw))
        return parseFunction(parts.first(), {});
    parts = parseDottedName(std::move(parts));
    if (peek().isSymbol("::"_kw))
        unsupported(QStringLiteral("the methods of CLR types (%1::)").arg(parts.join(u'.')));
    // Both t.* and t * 2 have a star as the current token here; only the dot before it tells them
    // apart. At least one token has been consumed, so the index is valid.
    if (peek().isSymbol("*"_kw) && tokens_[pos_ - 1].isSymbol("."_kw)) {
        next();
        auto e = makeExpr(ExprKind::Star);
        e->parts = std::move(parts);
        return e;
    }
    if (peek().isSymbol("("_kw)) {
        const QString name = parts.takeLast(); // the function's own name; the rest is its schema
        return parseFunction(name, std::move(parts));
    }
    return makeColumn(std::move(parts));
}

namespace {

// CAST, CONVERT and their TRY_ forms, which a call's name tells.
enum class Conversion { None, Cast, TryCast, Convert, TryConvert };

// Expects the name in upper case, as parseFunction passes it.
Conversion conversionNamed(const QString &upperName)
{
    return upperName == "CAST"_kw          ? Conversion::Cast
           : upperName == "TRY_CAST"_kw    ? Conversion::TryCast
           : upperName == "CONVERT"_kw     ? Conversion::Convert
           : upperName == "TRY_CONVERT"_kw ? Conversion::TryConvert
                                           : Conversion::None;
}

} // namespace

// The call of the function written `writtenName`, at its parenthesis. `qualifier` holds the schema (and
// database) of a database function.
ExprPtr Parser::parseFunction(const QString &writtenName, QStringList qualifier)
{
    DepthGuard guard(*this);
    // built-ins by their uppercase name; a database function keeps its name as written
    const QString name = qualifier.isEmpty() ? writtenName.toUpper() : writtenName;
    expectSymbol("("_kw);
    // With a schema, as in dbo.Convert(x), the name is a database function's and is read as an
    // ordinary call. The two conversions need methods of their own because a type stands among
    // their arguments.
    if (qualifier.isEmpty()) {
        switch (conversionNamed(name)) {
        case Conversion::None:
            break;
        case Conversion::Cast:
            return parseCast();
        case Conversion::TryCast:
            unsupported(QStringLiteral("TRY_CAST"));
        case Conversion::Convert:
            return parseConvert();
        case Conversion::TryConvert:
            unsupported(QStringLiteral("TRY_CONVERT"));
        }
    }
    auto e = makeExpr(ExprKind::Function, name);
    e->parts = std::move(qualifier);
    // An empty argument list is complete at once. The star of COUNT(*) is a flag and not an
    // argument.
    if (!acceptSymbol(")"_kw)) {
        if (acceptSymbol("*"_kw)) {
            e->star = true;
        } else {
            // DISTINCT is kept for aggregates such as COUNT(DISTINCT x); ALL is the default and is
            // dropped.
            if (acceptWord("DISTINCT"_kw))
                e->distinct = true;
            else
                acceptWord("ALL"_kw);
            if (isOneOf(peek(), {"LEADING"_kw, "TRAILING"_kw, "BOTH"_kw}))
                unsupported(QStringLiteral("%1(%2 ...)").arg(name, peek().text().toString().toUpper()));
            do {
                e->args.push_back(parseExpression());
            } while (acceptSymbol(","_kw));
        }
        // the calls written with words between their arguments: TRIM(x FROM s), PARSE(s AS type USING c)
        if (peek().is(TokenKind::Word))
            unsupported(QStringLiteral("%1(... %2 ...)").arg(name, peek().text().toString().toUpper()));
        expectSymbol(")"_kw);
    }
    if (peek().isWord("WITHIN"_kw))
        unsupported(QStringLiteral("WITHIN GROUP"));
    // The window comes after the closing parenthesis. `over` stays null for a plain call, which is
    // how an aggregate differs from a window function.
    if (acceptWord("OVER"_kw))
        e->over = parseWindow();
    return e;
}

// CAST(expression AS type), after its parenthesis.
ExprPtr Parser::parseCast()
{
    auto e = makeExpr(ExprKind::Cast);
    e->operand = parseExpression();
    expectWord("AS"_kw);
    e->type = std::make_unique<TypeName>(parseType());
    expectSymbol(")"_kw);
    return e;
}

// CONVERT(type, expression [, style]), after its parenthesis.
ExprPtr Parser::parseConvert()
{
    auto e = makeExpr(ExprKind::Convert);
    // The type comes first here and last in CAST, but both nodes store it in `type` and the value
    // in `operand`. A style is the only argument, present when it was written.
    e->type = std::make_unique<TypeName>(parseType());
    expectSymbol(","_kw);
    e->operand = parseExpression();
    if (acceptSymbol(","_kw))
        e->args.push_back(parseExpression());
    expectSymbol(")"_kw);
    return e;
}

std::unique_ptr<Window> Parser::parseWindow()
{
    auto w = std::make_unique<Window>();
    expectSymbol("("_kw);
    // Both parts are optional, so OVER () is one window over all rows.
    if (acceptWord("PARTITION"_kw)) {
        expectWord("BY"_kw);
        do {
            w->partitionBy.push_back(parseExpression());
        } while (acceptSymbol(","_kw));
    }
    if (acceptWord("ORDER"_kw)) {
        expectWord("BY"_kw);
        w->orderBy = parseOrderBy();
    }
    if (isOneOf(peek(), {"ROWS"_kw, "RANGE"_kw})) {
        // The frame is kept as upper-case text, for example ROWS BETWEEN 1 PRECEDING AND CURRENT
        // ROW. Only words and numbers are accepted, so a parenthesis ends it and nothing else can
        // get into the text; the order of the words is not checked.
        QStringList words;
        while (!peek().isSymbol(")"_kw) && !atEnd()) {
            const Token &t = next();
            if (!t.is(TokenKind::Word) && !t.is(TokenKind::Number))
                fail(QStringLiteral("Incorrect syntax in a window frame"));
            words << t.text().toString().toUpper();
        }
        w->frame = words.join(u' ');
    }
    expectSymbol(")"_kw);
    return w;
}

ExprPtr Parser::parseCase()
{
    DepthGuard guard(*this);
    expectWord("CASE"_kw);
    auto e = makeExpr(ExprKind::Case);
    // CASE x WHEN 1 compares x with each value; without an operand the pointer stays null and each
    // WHEN holds a condition.
    if (!peek().isWord("WHEN"_kw))
        e->operand = parseExpression();
    // `args` holds the pairs one after the other, condition then result, with the ELSE value last.
    // Two branches give four arguments, or five with ELSE, and `hasElse` tells readers not to take
    // the last one for a condition.
    while (acceptWord("WHEN"_kw)) {
        e->args.push_back(parseExpression());
        expectWord("THEN"_kw);
        e->args.push_back(parseExpression());
    }
    if (e->args.empty())
        fail(QStringLiteral("Incorrect syntax: CASE without WHEN"));
    if (acceptWord("ELSE"_kw)) {
        e->args.push_back(parseExpression());
        e->hasElse = true;
    }
    expectWord("END"_kw);
    return e;
}

} // namespace db::tsql
