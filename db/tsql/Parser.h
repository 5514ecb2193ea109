#pragma once

#include "db/tsql/Ast.h"
#include "db/tsql/Tokenizer.h"

#include <QString>
#include <vector>

namespace db::tsql {

// Recursive-descent parser of the T-SQL subset into the tree of Ast.h. The statement, query and expression
// entry points are public so that the procedure interpreter can parse bodies with the same rules: it reads
// its own statements (DECLARE, IF ...) with the token helpers and hands the rest to parseStatement().
// Any construct outside the subset throws db::Error naming it.
class Parser
{
public:
    explicit Parser(QStringView source); // the source must outlive the parser, not its trees

    // Every statement of the text, separated by semicolons or simply following each other.
    std::vector<Statement> parseStatements();
    Statement parseStatement();
    QueryPtr parseQuery();
    ExprPtr parseExpression() { return parseBinary(loosestLevel); }
    TypeName parseType();
    ObjectName parseObjectName();

    // Token helpers. The list always ends with End, and pos_ never passes it.
    const Token &peek() const { return tokens_[pos_]; }
    const Token &peek(int ahead) const
    {
        const size_t i = pos_ + size_t(ahead);
        return tokens_[i < tokens_.size() ? i : tokens_.size() - 1];
    }
    const Token &next()
    {
        const Token &t = tokens_[pos_];
        if (!t.is(TokenKind::End))
            ++pos_;
        return t;
    }
    bool atEnd() const { return peek().is(TokenKind::End); }
    bool acceptWord(QLatin1StringView word);
    bool acceptSymbol(QLatin1StringView symbol);
    void expectWord(QLatin1StringView word);
    void expectSymbol(QLatin1StringView symbol);
    QString expectIdentifier(); // a bare word that is not reserved, or a quoted identifier
    // Where a token of this parser starts in its source, and on which line.
    qsizetype offsetOf(const Token &token) const { return token.offsetIn(source_); }
    int lineOf(const Token &token) const { return lineAt(source_, offsetOf(token)); }
    [[noreturn]] void fail(const QString &message) const;
    [[noreturn]] void unsupported(const QString &construct) const;
    // True for words that end an expression or a clause, so they never stand as an implicit alias.
    static bool isReserved(const Token &token) { return token.isIn(WordGroup::Reserved); }
    // True where a statement of the subset, or one of the interpreter's, may start.
    bool atStatementStart() const { return peek().isIn(WordGroup::StatementStart); }

private:
    Statement parseSelectStatement();
    Statement parseInsert();
    Statement parseUpdate();
    Statement parseDelete();
    void parseWriteTail(std::vector<FromItem> &from, ExprPtr &where);
    Statement parseCreate();
    Statement parseCreateTable();
    Statement parseCreateIndex(bool unique);
    Statement parseCreateView();
    Statement parseAlter();
    Statement parseDrop();
    ColumnDef parseColumnDef();
    TableConstraint parseTableConstraint(const QString &name);
    ForeignKey parseReferences();
    QStringList parseColumnList(bool allowOrder = false);
    void skipIndexOptions();

    void parseQueryBody(Query &query);
    void parseQueryOption(Query &query);
    void boundRecursion(Query &query);
    void parseQuerySpec(SelectBody &body);
    void parseSelectItems(SelectBody &body);
    std::vector<FromItem> parseFromList();
    void parseTableSource(TableSource &source);
    void skipTableHints();
    bool atTableHints() const;
    std::vector<OrderItem> parseOrderBy();
    QString parseAlias();

    static constexpr int loosestLevel = 1; // of the operators' precedences: OR
    ExprPtr parseBinary(int minimumPrecedence);
    ExprPtr parsePredicate(ExprPtr &left);
    ExprPtr parseUnary();
    ExprPtr parsePrimary();
    ExprPtr parseName();
    ExprPtr parseFunction(const QString &writtenName, QStringList qualifier);
    ExprPtr parseCast();
    ExprPtr parseConvert();
    ExprPtr parseCase();
    std::unique_ptr<Window> parseWindow();
    QStringList parseDottedName(QStringList parts = {});

    // Counts nesting (parentheses, subqueries, CASE, calls, prefix operators) so that a pathological text
    // fails with an error instead of exhausting the stack.
    class DepthGuard
    {
    public:
        explicit DepthGuard(Parser &parser) : parser_(parser)
        {
            if (++parser_.depth_ > maximumDepth)
                tooDeep();
        }
        ~DepthGuard() { --parser_.depth_; }
        DepthGuard(const DepthGuard &) = delete;
        DepthGuard &operator=(const DepthGuard &) = delete;

    private:
        static constexpr int maximumDepth = 200;
        [[noreturn]] void tooDeep();
        Parser &parser_;
    };

    // Counts the operators of the chains being read (a + b + c ...): each one is a level of the tree, so a
    // chain of many thousands fails with the same error as deep nesting.
    class ChainGuard
    {
    public:
        explicit ChainGuard(Parser &parser) : parser_(parser) {}
        ~ChainGuard() { parser_.chained_ -= added_; }
        ChainGuard(const ChainGuard &) = delete;
        ChainGuard &operator=(const ChainGuard &) = delete;
        void addOperator();

    private:
        static constexpr int maximumOperators = 1000;
        Parser &parser_;
        int added_ = 0;
    };

    QStringView source_;
    TokenList tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
    int chained_ = 0;
};

} // namespace db::tsql
