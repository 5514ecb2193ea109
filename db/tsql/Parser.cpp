#include "db/tsql/Parser.h"

#include "db/Error.h"

namespace db::tsql {

namespace {

using L = QLatin1StringView;

ExprPtr makeExpr(ExprKind kind, QString text = {})
{
    return std::make_unique<Expr>(kind, std::move(text));
}

ExprPtr makeBinary(QString op, ExprPtr left, ExprPtr right)
{
    auto e = makeExpr(ExprKind::Binary_, std::move(op));
    e->args.push_back(std::move(left));
    e->args.push_back(std::move(right));
    return e;
}

bool isOneOf(const Token &t, std::initializer_list<L> words)
{
    if (t.kind != TokenKind::Word)
        return false;
    for (L w : words)
        if (t.text.size() == w.size() && t.text.compare(w, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const std::initializer_list<L> reservedWords = {
    L("SELECT"), L("FROM"),      L("WHERE"),  L("GROUP"),    L("ORDER"),       L("HAVING"),   L("UNION"),
    L("EXCEPT"), L("INTERSECT"), L("JOIN"),   L("INNER"),    L("LEFT"),        L("RIGHT"),    L("FULL"),
    L("CROSS"),  L("OUTER"),     L("ON"),     L("AND"),      L("OR"),          L("NOT"),      L("AS"),
    L("WITH"),   L("INTO"),      L("VALUES"), L("SET"),      L("UPDATE"),      L("DELETE"),   L("INSERT"),
    L("OPTION"), L("FOR"),       L("WHEN"),   L("THEN"),     L("ELSE"),        L("END"),      L("CASE"),
    L("IS"),     L("IN"),        L("LIKE"),   L("BETWEEN"),  L("NULL"),        L("EXISTS"),   L("COLLATE"),
    L("OVER"),   L("APPLY"),     L("PIVOT"),  L("UNPIVOT"),  L("OFFSET"),      L("FETCH"),    L("BEGIN"),
    L("IF"),     L("WHILE"),     L("RETURN"), L("DECLARE"),  L("EXEC"),        L("EXECUTE"),  L("CREATE"),
    L("DROP"),   L("ALTER"),     L("MERGE"),  L("BY"),       L("TOP"),         L("DISTINCT"), L("ALL"),
    L("PRINT"),  L("RAISERROR"), L("THROW"),  L("COMMIT"),   L("ROLLBACK"),    L("TRUNCATE"), L("OUTPUT"),
    L("ESCAPE"), L("GO"),        L("BREAK"),  L("CONTINUE"), L("TABLESAMPLE"), L("USE"),      L("SAVE")};

const std::initializer_list<L> statementWords = {
    L("SELECT"), L("INSERT"),   L("UPDATE"),  L("DELETE"),  L("CREATE"),   L("ALTER"),     L("DROP"),
    L("WITH"),   L("DECLARE"),  L("SET"),     L("IF"),      L("ELSE"),     L("WHILE"),     L("BEGIN"),
    L("END"),    L("RETURN"),   L("EXEC"),    L("EXECUTE"), L("PRINT"),    L("RAISERROR"), L("THROW"),
    L("COMMIT"), L("ROLLBACK"), L("SAVE"),    L("BREAK"),   L("CONTINUE"), L("TRUNCATE"),  L("MERGE"),
    L("USE"),    L("GOTO"),     L("WAITFOR"), L("GRANT"),   L("DENY"),     L("REVOKE")};

const std::initializer_list<L> tableHints = {
    L("NOLOCK"),    L("READUNCOMMITTED"), L("UPDLOCK"),        L("ROWLOCK"),           L("HOLDLOCK"),
    L("NOWAIT"),    L("READPAST"),        L("TABLOCK"),        L("TABLOCKX"),          L("PAGLOCK"),
    L("XLOCK"),     L("SERIALIZABLE"),    L("REPEATABLEREAD"), L("READCOMMITTED"),     L("INDEX"),
    L("FORCESEEK"), L("FORCESCAN"),       L("NOEXPAND"),       L("READCOMMITTEDLOCK"), L("SNAPSHOT")};

} // namespace

Parser::Parser(QStringView source) : source_(source), tokens_(tokenize(source)) {}

// ---- token helpers -------------------------------------------------------------------------------

const Token &Parser::peek(int ahead) const
{
    size_t i = pos_ + size_t(ahead);
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
}

const Token &Parser::next()
{
    const Token &t = peek();
    if (pos_ + 1 < tokens_.size())
        ++pos_;
    return t;
}

bool Parser::acceptWord(L word)
{
    if (!peek().isWord(word))
        return false;
    next();
    return true;
}

bool Parser::acceptSymbol(L symbol)
{
    if (!peek().isSymbol(symbol))
        return false;
    next();
    return true;
}

void Parser::expectWord(L word)
{
    if (!acceptWord(word))
        fail(QStringLiteral("Incorrect syntax: expected %1").arg(word));
}

void Parser::expectSymbol(L symbol)
{
    if (!acceptSymbol(symbol))
        fail(QStringLiteral("Incorrect syntax: expected '%1'").arg(symbol));
}

QString Parser::expectIdentifier()
{
    const Token &t = peek();
    if (t.is(TokenKind::QuotedIdentifier) || (t.is(TokenKind::Word) && !isReserved(t)))
        return next().name();
    fail(QStringLiteral("Incorrect syntax: expected a name"));
}

void Parser::fail(const QString &message) const
{
    const Token &t = peek();
    QString near = t.is(TokenKind::End) ? QStringLiteral("the end of the statement")
                                        : QStringLiteral("'%1'").arg(t.text.left(40));
    throw db::Error(QStringLiteral("%1 near %2 (line %3)").arg(message, near).arg(t.line),
                    source_.toString());
}

void Parser::unsupported(const QString &construct) const
{
    throw db::Error(
        QStringLiteral("The embedded database does not support %1 (line %2)").arg(construct).arg(peek().line),
        source_.toString());
}

bool Parser::isReserved(const Token &token)
{
    return isOneOf(token, reservedWords);
}

bool Parser::atStatementStart() const
{
    return isOneOf(peek(), statementWords);
}

// ---- statements ----------------------------------------------------------------------------------

std::vector<Statement> Parser::parseStatements()
{
    std::vector<Statement> statements;
    while (true) {
        while (acceptSymbol(L(";"))) {
        }
        if (atEnd())
            break;
        statements.push_back(parseStatement());
        if (!atEnd() && !peek().isSymbol(L(";")) && !atStatementStart())
            fail(QStringLiteral("Incorrect syntax"));
    }
    return statements;
}

Statement Parser::parseStatement()
{
    const Token &t = peek();
    if (t.isWord(L("SELECT")) || t.isWord(L("WITH")) || t.isSymbol(L("(")))
        return parseSelectStatement();
    if (t.isWord(L("INSERT")))
        return parseInsert();
    if (t.isWord(L("UPDATE")))
        return parseUpdate();
    if (t.isWord(L("DELETE")))
        return parseDelete();
    if (t.isWord(L("CREATE")))
        return parseCreate();
    if (t.isWord(L("ALTER")))
        return parseAlter();
    if (t.isWord(L("DROP")))
        return parseDrop();
    if (t.is(TokenKind::Word))
        unsupported(QStringLiteral("the statement %1").arg(t.text.toString().toUpper()));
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
    expectWord(L("INSERT"));
    acceptWord(L("INTO"));
    InsertStatement s;
    s.table = parseObjectName();
    skipTableHints();
    if (peek().isSymbol(L("(")) && !peek(1).isWord(L("SELECT")) && !peek(1).isWord(L("WITH")))
        s.columns = parseColumnList();
    if (peek().isWord(L("OUTPUT")))
        unsupported(QStringLiteral("OUTPUT"));
    if (acceptWord(L("DEFAULT"))) {
        expectWord(L("VALUES"));
        s.defaultValues = true;
    } else if (acceptWord(L("VALUES"))) {
        do {
            expectSymbol(L("("));
            std::vector<ExprPtr> row;
            do {
                if (peek().isWord(L("DEFAULT")))
                    unsupported(QStringLiteral("DEFAULT in a VALUES list"));
                row.push_back(parseExpression());
            } while (acceptSymbol(L(",")));
            expectSymbol(L(")"));
            s.rows.push_back(std::move(row));
        } while (acceptSymbol(L(",")));
    } else if (peek().isWord(L("EXEC")) || peek().isWord(L("EXECUTE"))) {
        unsupported(QStringLiteral("INSERT ... EXEC"));
    } else {
        s.query = parseQuery();
    }
    return s;
}

Statement Parser::parseUpdate()
{
    expectWord(L("UPDATE"));
    if (peek().isWord(L("TOP")))
        unsupported(QStringLiteral("UPDATE TOP"));
    UpdateStatement s;
    s.target = parseObjectName();
    skipTableHints();
    expectWord(L("SET"));
    do {
        Assignment a;
        if (peek().is(TokenKind::Variable)) {
            a.column << next().text.toString();
        } else {
            a.column = parseDottedName();
        }
        const Token &op = next();
        if (op.isSymbol(L("="))) {
            a.value = parseExpression();
        } else if (op.is(TokenKind::Symbol) && op.text.size() == 2 && op.text[1] == u'=' &&
                   QStringView(u"+-*/%").contains(op.text[0])) {
            auto current = makeExpr(a.column.first().startsWith(u'@') ? ExprKind::Variable : ExprKind::Column,
                                    a.column.first());
            current->parts = a.column;
            a.value = makeBinary(op.text.left(1).toString(), std::move(current), parseExpression());
        } else {
            fail(QStringLiteral("Incorrect syntax: expected '='"));
        }
        s.assignments.push_back(std::move(a));
    } while (acceptSymbol(L(",")));
    if (peek().isWord(L("OUTPUT")))
        unsupported(QStringLiteral("OUTPUT"));
    if (acceptWord(L("FROM")))
        s.from = parseFromList();
    if (acceptWord(L("WHERE"))) {
        if (peek().isWord(L("CURRENT")))
            unsupported(QStringLiteral("WHERE CURRENT OF"));
        s.where = parseExpression();
    }
    if (peek().isWord(L("OPTION")))
        unsupported(QStringLiteral("OPTION"));
    return s;
}

Statement Parser::parseDelete()
{
    expectWord(L("DELETE"));
    if (peek().isWord(L("TOP")))
        unsupported(QStringLiteral("DELETE TOP"));
    DeleteStatement s;
    acceptWord(L("FROM"));
    s.target = parseObjectName();
    skipTableHints();
    if (peek().isWord(L("OUTPUT")))
        unsupported(QStringLiteral("OUTPUT"));
    if (acceptWord(L("FROM")))
        s.from = parseFromList();
    else if (peek().is(TokenKind::Word) && !isReserved(peek()))
        unsupported(QStringLiteral("an alias on the DELETE target without FROM"));
    if (acceptWord(L("WHERE"))) {
        if (peek().isWord(L("CURRENT")))
            unsupported(QStringLiteral("WHERE CURRENT OF"));
        s.where = parseExpression();
    }
    if (peek().isWord(L("OPTION")))
        unsupported(QStringLiteral("OPTION"));
    return s;
}

Statement Parser::parseCreate()
{
    expectWord(L("CREATE"));
    if (peek().isWord(L("TABLE")))
        return parseCreateTable();
    if (peek().isWord(L("VIEW")))
        return parseCreateView();
    bool unique = acceptWord(L("UNIQUE"));
    if (!acceptWord(L("NONCLUSTERED")))
        acceptWord(L("CLUSTERED"));
    if (peek().isWord(L("INDEX")))
        return parseCreateIndex(unique);
    unsupported(QStringLiteral("CREATE %1").arg(peek().text.toString().toUpper()));
}

Statement Parser::parseCreateTable()
{
    expectWord(L("TABLE"));
    CreateTable s;
    s.name = parseObjectName();
    expectSymbol(L("("));
    do {
        if (peek().isSymbol(L(")")))
            break; // a trailing comma, which T-SQL accepts
        QString constraintName;
        if (acceptWord(L("CONSTRAINT")))
            constraintName = expectIdentifier();
        if (!constraintName.isEmpty() ||
            isOneOf(peek(), {L("PRIMARY"), L("UNIQUE"), L("FOREIGN"), L("CHECK")})) {
            s.constraints.push_back(parseTableConstraint(constraintName));
        } else {
            s.columns.push_back(parseColumnDef());
        }
    } while (acceptSymbol(L(",")));
    expectSymbol(L(")"));
    skipIndexOptions();
    if (acceptWord(L("TEXTIMAGE_ON")))
        next();
    return s;
}

// WITH (option = value, ...) and ON filegroup after a table, key or index: storage details SQLite has none
// of.
void Parser::skipIndexOptions()
{
    while (true) {
        if (peek().isWord(L("WITH")) && peek(1).isSymbol(L("("))) {
            next();
            next();
            int depth = 1;
            while (depth > 0 && !atEnd()) {
                const Token &t = next();
                if (t.isSymbol(L("(")))
                    ++depth;
                else if (t.isSymbol(L(")")))
                    --depth;
            }
        } else if (peek().isWord(L("ON")) &&
                   (peek(1).is(TokenKind::QuotedIdentifier) || peek(1).isWord(L("PRIMARY")))) {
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
    if (peek().isWord(L("AS")))
        unsupported(QStringLiteral("computed columns"));
    c.type = parseType();
    while (true) {
        if (acceptWord(L("IDENTITY"))) {
            c.identity = true;
            if (acceptSymbol(L("("))) {
                bool negative = acceptSymbol(L("-"));
                c.identitySeed = next().text.toLongLong() * (negative ? -1 : 1);
                expectSymbol(L(","));
                c.identityIncrement = next().text.toLongLong();
                expectSymbol(L(")"));
            }
        } else if (acceptWord(L("NOT"))) {
            if (acceptWord(L("FOR"))) {
                expectWord(L("REPLICATION"));
            } else {
                expectWord(L("NULL"));
                c.nullable = false;
            }
        } else if (acceptWord(L("NULL"))) {
            c.nullable = true;
        } else if (acceptWord(L("COLLATE"))) {
            c.collation = expectIdentifier();
        } else if (acceptWord(L("ROWGUIDCOL"))) {
        } else {
            if (acceptWord(L("CONSTRAINT")))
                expectIdentifier();
            if (acceptWord(L("DEFAULT"))) {
                c.defaultValue = parseExpression();
            } else if (acceptWord(L("PRIMARY"))) {
                expectWord(L("KEY"));
                c.primaryKey = true;
                if (!acceptWord(L("CLUSTERED")))
                    acceptWord(L("NONCLUSTERED"));
                skipIndexOptions();
            } else if (acceptWord(L("UNIQUE"))) {
                c.unique = true;
                if (!acceptWord(L("CLUSTERED")))
                    acceptWord(L("NONCLUSTERED"));
                skipIndexOptions();
            } else if (peek().isWord(L("REFERENCES")) || peek().isWord(L("FOREIGN"))) {
                if (acceptWord(L("FOREIGN")))
                    expectWord(L("KEY"));
                c.references = parseReferences();
            } else if (acceptWord(L("CHECK"))) {
                expectSymbol(L("("));
                c.check = parseExpression();
                expectSymbol(L(")"));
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
    c.name = name;
    if (acceptWord(L("PRIMARY"))) {
        expectWord(L("KEY"));
        c.kind = TableConstraint::Kind::PrimaryKey;
    } else if (acceptWord(L("UNIQUE"))) {
        c.kind = TableConstraint::Kind::Unique;
    } else if (acceptWord(L("FOREIGN"))) {
        expectWord(L("KEY"));
        c.kind = TableConstraint::Kind::ForeignKey;
        c.columns = parseColumnList();
        c.references = parseReferences();
        return c;
    } else if (acceptWord(L("CHECK"))) {
        c.kind = TableConstraint::Kind::Check;
        expectSymbol(L("("));
        c.check = parseExpression();
        expectSymbol(L(")"));
        return c;
    } else if (peek().isWord(L("DEFAULT"))) {
        unsupported(QStringLiteral("a named DEFAULT constraint outside its column"));
    } else {
        fail(QStringLiteral("Incorrect syntax: expected a constraint"));
    }
    if (!acceptWord(L("CLUSTERED")))
        acceptWord(L("NONCLUSTERED"));
    c.columns = parseColumnList(true);
    skipIndexOptions();
    return c;
}

ForeignKey Parser::parseReferences()
{
    expectWord(L("REFERENCES"));
    ForeignKey fk;
    fk.table = parseObjectName();
    if (peek().isSymbol(L("(")))
        fk.columns = parseColumnList();
    QStringList actions;
    while (peek().isWord(L("ON")) && (peek(1).isWord(L("DELETE")) || peek(1).isWord(L("UPDATE")))) {
        next();
        QString event = next().text.toString().toUpper();
        QString action;
        if (acceptWord(L("CASCADE")))
            action = QStringLiteral("CASCADE");
        else if (acceptWord(L("NO"))) {
            expectWord(L("ACTION"));
            action = QStringLiteral("NO ACTION");
        } else if (acceptWord(L("SET"))) {
            if (acceptWord(L("NULL")))
                action = QStringLiteral("SET NULL");
            else {
                expectWord(L("DEFAULT"));
                action = QStringLiteral("SET DEFAULT");
            }
        } else
            fail(QStringLiteral("Incorrect syntax: expected a referential action"));
        actions << QStringLiteral("ON %1 %2").arg(event, action);
    }
    if (acceptWord(L("NOT"))) {
        expectWord(L("FOR"));
        expectWord(L("REPLICATION"));
    }
    fk.actions = actions.join(u' ');
    return fk;
}

QStringList Parser::parseColumnList(bool allowOrder)
{
    expectSymbol(L("("));
    QStringList columns;
    do {
        columns << expectIdentifier();
        if (allowOrder && !acceptWord(L("ASC")))
            acceptWord(L("DESC"));
    } while (acceptSymbol(L(",")));
    expectSymbol(L(")"));
    return columns;
}

Statement Parser::parseCreateIndex(bool unique)
{
    expectWord(L("INDEX"));
    CreateIndex s;
    s.unique = unique;
    s.name = expectIdentifier();
    expectWord(L("ON"));
    s.table = parseObjectName();
    expectSymbol(L("("));
    do {
        IndexColumn c;
        c.name = expectIdentifier();
        if (acceptWord(L("DESC")))
            c.descending = true;
        else
            acceptWord(L("ASC"));
        s.columns.push_back(c);
    } while (acceptSymbol(L(",")));
    expectSymbol(L(")"));
    if (acceptWord(L("INCLUDE")))
        parseColumnList(); // covering columns change no result
    if (acceptWord(L("WHERE")))
        s.where = parseExpression();
    skipIndexOptions();
    return s;
}

Statement Parser::parseCreateView()
{
    expectWord(L("VIEW"));
    CreateView s;
    s.name = parseObjectName();
    if (peek().isSymbol(L("(")))
        s.columns = parseColumnList();
    if (peek().isWord(L("WITH")))
        unsupported(QStringLiteral("view options"));
    expectWord(L("AS"));
    s.query = parseQuery();
    if (peek().isWord(L("WITH")))
        unsupported(QStringLiteral("WITH CHECK OPTION"));
    return s;
}

Statement Parser::parseAlter()
{
    expectWord(L("ALTER"));
    if (!acceptWord(L("TABLE")))
        unsupported(QStringLiteral("ALTER %1").arg(peek().text.toString().toUpper()));
    AlterTableAdd s;
    s.table = parseObjectName();
    if (!acceptWord(L("ADD")))
        unsupported(QStringLiteral("ALTER TABLE %1").arg(peek().text.toString().toUpper()));
    do {
        if (isOneOf(peek(), {L("CONSTRAINT"), L("PRIMARY"), L("UNIQUE"), L("FOREIGN"), L("CHECK")}))
            unsupported(QStringLiteral("ALTER TABLE ADD CONSTRAINT"));
        s.columns.push_back(parseColumnDef());
    } while (acceptSymbol(L(",")));
    return s;
}

Statement Parser::parseDrop()
{
    expectWord(L("DROP"));
    DropStatement s;
    if (acceptWord(L("TABLE")))
        s.what = DropStatement::What::Table;
    else if (acceptWord(L("VIEW")))
        s.what = DropStatement::What::View;
    else if (acceptWord(L("INDEX")))
        s.what = DropStatement::What::Index;
    else
        unsupported(QStringLiteral("DROP %1").arg(peek().text.toString().toUpper()));
    if (acceptWord(L("IF"))) {
        expectWord(L("EXISTS"));
        s.ifExists = true;
    }
    do {
        if (s.what != DropStatement::What::Index) {
            s.names.push_back(parseObjectName());
            continue;
        }
        // DROP INDEX ix ON table, or the older DROP INDEX table.ix
        QStringList parts = parseDottedName();
        ObjectName index, table;
        if (acceptWord(L("ON"))) {
            if (parts.size() != 1)
                fail(QStringLiteral("Incorrect syntax: an index name"));
            index.object = parts.first();
            table = parseObjectName();
        } else {
            if (parts.size() < 2)
                fail(QStringLiteral("Incorrect syntax: DROP INDEX needs its table"));
            index.object = parts.takeLast();
            table.object = parts.takeLast();
            if (!parts.isEmpty())
                table.schema = parts.takeLast();
            if (!parts.isEmpty())
                table.database = parts.takeLast();
        }
        s.names.push_back(index);
        s.indexTables.push_back(table);
    } while (acceptSymbol(L(",")));
    return s;
}

// ---- names and types -----------------------------------------------------------------------------

QStringList Parser::parseDottedName()
{
    QStringList parts;
    parts << expectIdentifier();
    while (peek().isSymbol(L("."))) {
        next();
        if (peek().isSymbol(L("."))) {
            parts << QString(); // db..object
            continue;
        }
        if (peek().isSymbol(L("*")))
            break; // t.* : the caller reads the star
        parts << expectIdentifier();
    }
    return parts;
}

ObjectName Parser::parseObjectName()
{
    QStringList parts = parseDottedName();
    if (parts.size() > 4)
        fail(QStringLiteral("Incorrect syntax: too many name parts"));
    if (parts.size() == 4) {
        if (!parts.first().isEmpty())
            unsupported(QStringLiteral("linked servers (%1)").arg(parts.first()));
        parts.removeFirst();
    }
    ObjectName name;
    name.object = parts.takeLast();
    if (!parts.isEmpty())
        name.schema = parts.takeLast();
    if (!parts.isEmpty())
        name.database = parts.takeLast();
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
    type.name = next().name().toLower();
    if (type.name == u"sys" && acceptSymbol(L(".")))
        type.name = expectIdentifier().toLower();
    if (type.name == u"dbo" && acceptSymbol(L(".")))
        unsupported(QStringLiteral("user-defined types"));
    if (type.name == u"double") {
        expectWord(L("PRECISION"));
        type.name = QStringLiteral("float");
    }
    if (type.name == u"integer")
        type.name = QStringLiteral("int");
    if (type.name == u"character")
        type.name = QStringLiteral("char");
    if (acceptSymbol(L("("))) {
        if (acceptWord(L("MAX"))) {
            type.max = true;
        } else {
            const Token &n = next();
            if (!n.is(TokenKind::Number))
                fail(QStringLiteral("Incorrect syntax: a type length"));
            int first = n.text.toInt();
            if (acceptSymbol(L(","))) {
                type.precision = first;
                type.scale = next().text.toInt();
            } else if (type.isExactNumeric()) {
                type.precision = first;
            } else {
                type.length = first;
            }
        }
        expectSymbol(L(")"));
    }
    return type;
}

// ---- queries -------------------------------------------------------------------------------------

QueryPtr Parser::parseQuery()
{
    auto query = std::make_unique<Query>();
    if (acceptWord(L("WITH"))) {
        do {
            CommonTable cte;
            cte.name = expectIdentifier();
            if (peek().isSymbol(L("(")))
                cte.columns = parseColumnList();
            expectWord(L("AS"));
            expectSymbol(L("("));
            cte.query = parseQuery();
            expectSymbol(L(")"));
            query->with.push_back(std::move(cte));
        } while (acceptSymbol(L(",")));
    }
    parseQueryBody(*query);
    return query;
}

void Parser::parseQueryBody(Query &query)
{
    query.branches.push_back(parseQuerySpec());
    while (true) {
        SetOperator op;
        if (acceptWord(L("UNION")))
            op = acceptWord(L("ALL")) ? SetOperator::UnionAll : SetOperator::Union;
        else if (acceptWord(L("EXCEPT")))
            op = SetOperator::Except;
        else if (acceptWord(L("INTERSECT")))
            op = SetOperator::Intersect;
        else
            break;
        query.operators.push_back(op);
        query.branches.push_back(parseQuerySpec());
    }
    if (acceptWord(L("ORDER"))) {
        expectWord(L("BY"));
        query.orderBy = parseOrderBy();
        if (acceptWord(L("OFFSET"))) {
            query.offset = parseExpression();
            if (!acceptWord(L("ROWS")))
                expectWord(L("ROW"));
            if (acceptWord(L("FETCH"))) {
                if (!acceptWord(L("NEXT")))
                    expectWord(L("FIRST"));
                query.fetch = parseExpression();
                if (!acceptWord(L("ROWS")))
                    expectWord(L("ROW"));
                expectWord(L("ONLY"));
            }
        }
    }
    if (peek().isWord(L("FOR")) && !peek(1).isWord(L("REPLICATION")))
        unsupported(QStringLiteral("FOR %1").arg(peek(1).text.toString().toUpper()));
    if (peek().isWord(L("OPTION")))
        unsupported(QStringLiteral("OPTION"));
}

QuerySpec Parser::parseQuerySpec()
{
    QuerySpec spec;
    if (acceptSymbol(L("("))) {
        spec.nested = parseQuery();
        expectSymbol(L(")"));
        return spec;
    }
    expectWord(L("SELECT"));
    if (acceptWord(L("DISTINCT")))
        spec.distinct = true;
    else
        acceptWord(L("ALL"));
    if (acceptWord(L("TOP"))) {
        if (acceptSymbol(L("("))) {
            spec.top = parseExpression();
            expectSymbol(L(")"));
        } else {
            const Token &n = next();
            if (!n.is(TokenKind::Number) && !n.is(TokenKind::Variable) && !n.is(TokenKind::Parameter))
                fail(QStringLiteral("Incorrect syntax after TOP"));
            spec.top = makeExpr(n.is(TokenKind::Number)     ? ExprKind::Number
                                : n.is(TokenKind::Variable) ? ExprKind::Variable
                                                            : ExprKind::Parameter,
                                n.text.toString());
        }
        if (peek().isWord(L("PERCENT")))
            unsupported(QStringLiteral("TOP ... PERCENT"));
        if (peek().isWord(L("WITH")) && peek(1).isWord(L("TIES")))
            unsupported(QStringLiteral("TOP ... WITH TIES"));
    }
    parseSelectItems(spec);
    if (peek().isWord(L("INTO")))
        unsupported(QStringLiteral("SELECT ... INTO"));
    if (acceptWord(L("FROM")))
        spec.from = parseFromList();
    if (acceptWord(L("WHERE")))
        spec.where = parseExpression();
    if (acceptWord(L("GROUP"))) {
        expectWord(L("BY"));
        if (isOneOf(peek(), {L("ROLLUP"), L("CUBE"), L("GROUPING")}))
            unsupported(QStringLiteral("GROUP BY %1").arg(peek().text.toString().toUpper()));
        do {
            spec.groupBy.push_back(parseExpression());
        } while (acceptSymbol(L(",")));
        if (peek().isWord(L("WITH")) && isOneOf(peek(1), {L("ROLLUP"), L("CUBE")}))
            unsupported(QStringLiteral("GROUP BY ... WITH %1").arg(peek(1).text.toString().toUpper()));
    }
    if (acceptWord(L("HAVING")))
        spec.having = parseExpression();
    return spec;
}

void Parser::parseSelectItems(QuerySpec &spec)
{
    do {
        SelectItem item;
        const Token &t = peek();
        if (t.is(TokenKind::Variable) && peek(1).isSymbol(L("="))) {
            item.assignTo = next().text.toString();
            next();
            item.expr = parseExpression();
        } else if ((t.is(TokenKind::QuotedIdentifier) || t.is(TokenKind::String) ||
                    t.is(TokenKind::UnicodeString) || (t.is(TokenKind::Word) && !isReserved(t))) &&
                   peek(1).isSymbol(L("="))) {
            item.alias =
                t.is(TokenKind::String) || t.is(TokenKind::UnicodeString) ? t.stringValue() : t.name();
            next();
            next();
            item.expr = parseExpression();
        } else if (t.isSymbol(L("*"))) {
            next();
            item.expr = makeExpr(ExprKind::Star);
        } else {
            item.expr = parseExpression();
            item.alias = parseAlias();
        }
        spec.items.push_back(std::move(item));
    } while (acceptSymbol(L(",")));
}

QString Parser::parseAlias()
{
    bool as = acceptWord(L("AS"));
    const Token &t = peek();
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
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = parseExpression();
        if (acceptWord(L("DESC")))
            item.descending = true;
        else
            acceptWord(L("ASC"));
        items.push_back(std::move(item));
    } while (acceptSymbol(L(",")));
    return items;
}

std::vector<FromItem> Parser::parseFromList()
{
    std::vector<FromItem> items;
    do {
        FromItem item;
        item.source = parseTableSource();
        while (true) {
            Join join;
            if (isOneOf(peek(), {L("CROSS"), L("OUTER")}) && peek(1).isWord(L("APPLY")))
                unsupported(QStringLiteral("%1 APPLY").arg(peek().text.toString().toUpper()));
            if (acceptWord(L("INNER"))) {
                if (isOneOf(peek(), {L("LOOP"), L("HASH"), L("MERGE"), L("REMOTE")}))
                    next();
                expectWord(L("JOIN"));
                join.kind = JoinKind::Inner;
            } else if (acceptWord(L("JOIN"))) {
                join.kind = JoinKind::Inner;
            } else if (isOneOf(peek(), {L("LEFT"), L("RIGHT"), L("FULL")})) {
                QString word = next().text.toString().toUpper();
                join.kind = word == u"LEFT"    ? JoinKind::Left
                            : word == u"RIGHT" ? JoinKind::Right
                                               : JoinKind::Full;
                acceptWord(L("OUTER"));
                if (isOneOf(peek(), {L("LOOP"), L("HASH"), L("MERGE"), L("REMOTE")}))
                    next();
                expectWord(L("JOIN"));
            } else if (peek().isWord(L("CROSS")) && peek(1).isWord(L("JOIN"))) {
                next();
                next();
                join.kind = JoinKind::Cross;
            } else {
                break;
            }
            join.source = parseTableSource();
            if (join.kind != JoinKind::Cross) {
                expectWord(L("ON"));
                join.on = parseExpression();
            }
            item.joins.push_back(std::move(join));
        }
        items.push_back(std::move(item));
    } while (acceptSymbol(L(",")));
    return items;
}

bool Parser::atTableHints() const
{
    if (peek().isWord(L("WITH")) && peek(1).isSymbol(L("(")))
        return true;
    return peek().isSymbol(L("(")) && isOneOf(peek(1), tableHints);
}

// Locking and index hints mean nothing to SQLite; they are read and dropped.
void Parser::skipTableHints()
{
    if (!atTableHints())
        return;
    acceptWord(L("WITH"));
    expectSymbol(L("("));
    do {
        if (!isOneOf(peek(), tableHints))
            unsupported(QStringLiteral("the table hint %1").arg(peek().text.toString().toUpper()));
        next();
        if (acceptSymbol(L("("))) {
            int depth = 1;
            while (depth > 0 && !atEnd()) {
                const Token &t = next();
                depth += t.isSymbol(L("(")) ? 1 : t.isSymbol(L(")")) ? -1 : 0;
            }
        } else if (acceptSymbol(L("="))) {
            next();
        }
    } while (acceptSymbol(L(",")));
    expectSymbol(L(")"));
}

TableSource Parser::parseTableSource()
{
    TableSource source;
    if (acceptSymbol(L("("))) {
        if (!peek().isWord(L("SELECT")) && !peek().isWord(L("WITH")) && !peek().isSymbol(L("(")))
            unsupported(QStringLiteral("parenthesised joins"));
        source.query = parseQuery();
        expectSymbol(L(")"));
    } else {
        if (peek().is(TokenKind::Variable))
            unsupported(QStringLiteral("table variables"));
        if (isOneOf(peek(), {L("OPENQUERY"), L("OPENROWSET"), L("OPENXML"), L("OPENJSON")}))
            unsupported(peek().text.toString().toUpper());
        source.name = parseObjectName();
        if (peek().isSymbol(L("(")) && !atTableHints())
            unsupported(QStringLiteral("table-valued functions (%1)").arg(source.name.object));
    }
    skipTableHints();
    if (isOneOf(peek(), {L("PIVOT"), L("UNPIVOT")}))
        unsupported(peek().text.toString().toUpper());
    if (peek().isWord(L("TABLESAMPLE")))
        unsupported(QStringLiteral("TABLESAMPLE"));
    bool as = acceptWord(L("AS"));
    const Token &t = peek();
    if (t.is(TokenKind::QuotedIdentifier) || (t.is(TokenKind::Word) && !isReserved(t)))
        source.alias = next().name();
    else if (as)
        fail(QStringLiteral("Incorrect syntax: expected an alias"));
    if (source.query && peek().isSymbol(L("(")))
        source.columnAliases = parseColumnList();
    skipTableHints();
    if (isOneOf(peek(), {L("PIVOT"), L("UNPIVOT")}))
        unsupported(peek().text.toString().toUpper());
    return source;
}

// ---- expressions ---------------------------------------------------------------------------------

ExprPtr Parser::parseExpression()
{
    return parseOr();
}

ExprPtr Parser::parseOr()
{
    ExprPtr left = parseAnd();
    while (acceptWord(L("OR")))
        left = makeBinary(QStringLiteral("OR"), std::move(left), parseAnd());
    return left;
}

ExprPtr Parser::parseAnd()
{
    ExprPtr left = parseNot();
    while (acceptWord(L("AND")))
        left = makeBinary(QStringLiteral("AND"), std::move(left), parseNot());
    return left;
}

ExprPtr Parser::parseNot()
{
    if (acceptWord(L("NOT"))) {
        auto e = makeExpr(ExprKind::Unary, QStringLiteral("NOT"));
        e->operand = parseNot();
        return e;
    }
    return parsePredicate();
}

ExprPtr Parser::parsePredicate()
{
    ExprPtr left = parseAdditive();
    const Token &t = peek();
    if (t.is(TokenKind::Symbol)) {
        static const L comparisons[] = {L("="),  L("<>"), L("!="), L("<"), L(">"),
                                        L("<="), L(">="), L("!<"), L("!>")};
        for (L op : comparisons) {
            if (t.text == op) {
                next();
                if (isOneOf(peek(), {L("ALL"), L("ANY"), L("SOME")}))
                    unsupported(QStringLiteral("%1 with a subquery").arg(peek().text.toString().toUpper()));
                QString sqlOp = op == L("!=")   ? QStringLiteral("<>")
                                : op == L("!<") ? QStringLiteral(">=")
                                : op == L("!>") ? QStringLiteral("<=")
                                                : QString(op);
                return makeBinary(sqlOp, std::move(left), parseAdditive());
            }
        }
        return left;
    }
    if (t.isWord(L("IS"))) {
        next();
        auto e = makeExpr(ExprKind::IsNull);
        e->negated = acceptWord(L("NOT"));
        expectWord(L("NULL"));
        e->operand = std::move(left);
        return e;
    }
    bool negated = false;
    if (t.isWord(L("NOT")) && isOneOf(peek(1), {L("BETWEEN"), L("IN"), L("LIKE")})) {
        next();
        negated = true;
    }
    if (acceptWord(L("BETWEEN"))) {
        auto e = makeExpr(ExprKind::Between);
        e->negated = negated;
        e->operand = std::move(left);
        e->args.push_back(parseAdditive());
        expectWord(L("AND"));
        e->args.push_back(parseAdditive());
        return e;
    }
    if (acceptWord(L("IN"))) {
        expectSymbol(L("("));
        ExprPtr e;
        if (peek().isWord(L("SELECT")) || peek().isWord(L("WITH"))) {
            e = makeExpr(ExprKind::InQuery);
            e->query = parseQuery();
        } else {
            e = makeExpr(ExprKind::InList);
            do {
                e->args.push_back(parseExpression());
            } while (acceptSymbol(L(",")));
        }
        expectSymbol(L(")"));
        e->negated = negated;
        e->operand = std::move(left);
        return e;
    }
    if (acceptWord(L("LIKE"))) {
        auto e = makeExpr(ExprKind::Like);
        e->negated = negated;
        e->operand = std::move(left);
        e->args.push_back(parseAdditive());
        if (acceptWord(L("ESCAPE")))
            e->args.push_back(parseAdditive());
        return e;
    }
    return left;
}

ExprPtr Parser::parseAdditive()
{
    ExprPtr left = parseMultiplicative();
    while (true) {
        const Token &t = peek();
        if (t.is(TokenKind::Symbol) && t.text.size() == 1 && QStringView(u"+-&|^").contains(t.text[0])) {
            QString op = next().text.toString();
            left = makeBinary(op, std::move(left), parseMultiplicative());
        } else {
            return left;
        }
    }
}

ExprPtr Parser::parseMultiplicative()
{
    ExprPtr left = parseUnary();
    while (true) {
        const Token &t = peek();
        if (t.is(TokenKind::Symbol) && t.text.size() == 1 && QStringView(u"*/%").contains(t.text[0])) {
            QString op = next().text.toString();
            left = makeBinary(op, std::move(left), parseUnary());
        } else {
            return left;
        }
    }
}

ExprPtr Parser::parseUnary()
{
    const Token &t = peek();
    if (t.isSymbol(L("-")) || t.isSymbol(L("+")) || t.isSymbol(L("~"))) {
        auto e = makeExpr(ExprKind::Unary, next().text.toString());
        e->operand = parseUnary();
        return e;
    }
    return parsePostfix();
}

ExprPtr Parser::parsePostfix()
{
    ExprPtr e = parsePrimary();
    while (acceptWord(L("COLLATE"))) {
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
        return makeExpr(ExprKind::Number, next().text.toString());
    case TokenKind::String:
    case TokenKind::UnicodeString: {
        auto e = makeExpr(ExprKind::String, t.stringValue());
        e->unicode = t.is(TokenKind::UnicodeString);
        next();
        return e;
    }
    case TokenKind::Binary:
        return makeExpr(ExprKind::Binary, next().text.toString());
    case TokenKind::Variable:
        return makeExpr(ExprKind::Variable, next().text.toString());
    case TokenKind::Global: {
        auto e = makeExpr(ExprKind::Global, next().text.toString().toUpper());
        return e;
    }
    case TokenKind::Parameter:
        return makeExpr(ExprKind::Parameter, next().text.toString());
    case TokenKind::Symbol:
        if (t.isSymbol(L("("))) {
            next();
            ExprPtr e;
            if (peek().isWord(L("SELECT")) || peek().isWord(L("WITH"))) {
                e = makeExpr(ExprKind::Subquery);
                e->query = parseQuery();
            } else {
                e = parseExpression();
            }
            expectSymbol(L(")"));
            return e;
        }
        fail(QStringLiteral("Incorrect syntax"));
    case TokenKind::End:
        fail(QStringLiteral("Incorrect syntax: an expression is missing"));
    case TokenKind::Word:
        if (t.isWord(L("NULL"))) {
            next();
            return makeExpr(ExprKind::Null);
        }
        if (t.isWord(L("CASE")))
            return parseCase();
        if (t.isWord(L("EXISTS"))) {
            next();
            expectSymbol(L("("));
            auto e = makeExpr(ExprKind::Exists);
            e->query = parseQuery();
            expectSymbol(L(")"));
            return e;
        }
        if (isOneOf(t, {L("CURRENT_TIMESTAMP"), L("CURRENT_USER"), L("SESSION_USER"), L("SYSTEM_USER"),
                        L("USER")}) &&
            !peek(1).isSymbol(L("(")) && !peek(1).isSymbol(L("."))) {
            return makeExpr(ExprKind::Function, next().text.toString().toUpper());
        }
        if (isReserved(t) && !(peek(1).isSymbol(L("(")) && isOneOf(t, {L("LEFT"), L("RIGHT")})))
            fail(QStringLiteral("Incorrect syntax"));
        [[fallthrough]];
    case TokenKind::QuotedIdentifier: {
        if (t.is(TokenKind::Word) && peek(1).isSymbol(L("(")))
            return parseFunction(QStringList{next().text.toString()});
        QStringList parts = parseDottedName();
        if (peek().isSymbol(L("*")) && tokens_[pos_ - 1].isSymbol(L("."))) {
            next();
            auto e = makeExpr(ExprKind::Star);
            e->parts = parts;
            return e;
        }
        if (peek().isSymbol(L("(")))
            return parseFunction(parts);
        auto e = makeExpr(ExprKind::Column, parts.last());
        e->parts = parts;
        return e;
    }
    }
    fail(QStringLiteral("Incorrect syntax"));
}

ExprPtr Parser::parseFunction(QStringList qualifiedName)
{
    QString written = qualifiedName.takeLast();
    QString name = written.toUpper();
    // built-ins by their uppercase name; a database function keeps its name as written
    auto e = makeExpr(ExprKind::Function, qualifiedName.isEmpty() ? name : written);
    e->parts = qualifiedName;
    expectSymbol(L("("));
    if (qualifiedName.isEmpty() && (name == u"CAST" || name == u"TRY_CAST")) {
        if (name == u"TRY_CAST")
            unsupported(QStringLiteral("TRY_CAST"));
        e = makeExpr(ExprKind::Cast);
        e->operand = parseExpression();
        expectWord(L("AS"));
        e->type = std::make_unique<TypeName>(parseType());
        expectSymbol(L(")"));
        return e;
    }
    if (qualifiedName.isEmpty() && (name == u"CONVERT" || name == u"TRY_CONVERT")) {
        if (name == u"TRY_CONVERT")
            unsupported(QStringLiteral("TRY_CONVERT"));
        e = makeExpr(ExprKind::Convert);
        e->type = std::make_unique<TypeName>(parseType());
        expectSymbol(L(","));
        e->operand = parseExpression();
        if (acceptSymbol(L(",")))
            e->args.push_back(parseExpression());
        expectSymbol(L(")"));
        return e;
    }
    if (!acceptSymbol(L(")"))) {
        if (acceptSymbol(L("*"))) {
            e->star = true;
        } else {
            if (acceptWord(L("DISTINCT")))
                e->distinct = true;
            else
                acceptWord(L("ALL"));
            do {
                e->args.push_back(parseExpression());
            } while (acceptSymbol(L(",")));
        }
        expectSymbol(L(")"));
    }
    if (peek().isWord(L("WITHIN")))
        unsupported(QStringLiteral("WITHIN GROUP"));
    if (acceptWord(L("OVER")))
        e->over = parseWindow();
    return e;
}

std::unique_ptr<Window> Parser::parseWindow()
{
    auto w = std::make_unique<Window>();
    expectSymbol(L("("));
    if (acceptWord(L("PARTITION"))) {
        expectWord(L("BY"));
        do {
            w->partitionBy.push_back(parseExpression());
        } while (acceptSymbol(L(",")));
    }
    if (acceptWord(L("ORDER"))) {
        expectWord(L("BY"));
        w->orderBy = parseOrderBy();
    }
    if (isOneOf(peek(), {L("ROWS"), L("RANGE")})) {
        QStringList words;
        while (!peek().isSymbol(L(")")) && !atEnd()) {
            const Token &t = next();
            if (!t.is(TokenKind::Word) && !t.is(TokenKind::Number))
                fail(QStringLiteral("Incorrect syntax in a window frame"));
            words << t.text.toString().toUpper();
        }
        w->frame = words.join(u' ');
    }
    expectSymbol(L(")"));
    return w;
}

ExprPtr Parser::parseCase()
{
    expectWord(L("CASE"));
    auto e = makeExpr(ExprKind::Case);
    if (!peek().isWord(L("WHEN")))
        e->operand = parseExpression();
    while (acceptWord(L("WHEN"))) {
        e->args.push_back(parseExpression());
        expectWord(L("THEN"));
        e->args.push_back(parseExpression());
    }
    if (e->args.empty())
        fail(QStringLiteral("Incorrect syntax: CASE without WHEN"));
    if (acceptWord(L("ELSE"))) {
        e->args.push_back(parseExpression());
        e->hasElse = true;
    }
    expectWord(L("END"));
    return e;
}

} // namespace db::tsql
