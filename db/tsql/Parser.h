#pragma once

#include "db/tsql/Ast.h"
#include "db/tsql/Tokenizer.h"

#include <QString>
#include <QVarLengthArray>
#include <span>
#include <vector>

namespace db::tsql {

// Recursive-descent parser of the T-SQL subset into the tree of Ast.h. The statement, query and expression
// entry points are public so that the procedure interpreter can parse bodies with the same rules: it reads
// its own statements (DECLARE, IF ...) with the token helpers and hands the rest to parseStatement().
// Any construct outside the subset throws db::Error naming it.
class Parser
{
public:
    // Where the names and literals of the tree keep their text: in strings of their own, or in the parsed
    // source itself (no copies; the source must then outlive the tree and everything copied from it, and
    // the parser the tree: its nodes are the parser's).
    enum class Names { Copied, InSource };

    explicit Parser(QStringView source, Names names = Names::Copied);

    // Every statement of the text, separated by semicolons or simply following each other.
    std::vector<Statement> parseStatements();
    Statement parseStatement();
    QueryPtr parseQuery();
    ExprPtr parseExpression() { return parseBinary(loosestLevel); } // inline: operands are read by it often
    TypeName parseType();
    ObjectName parseObjectName();

    // Token helpers; the keyword ones are always inlined, so that each stays an integer comparison. The list
    // always ends with End, and pos_ never passes it.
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
    [[gnu::always_inline]] bool acceptWord(Keyword word)
    {
        if (!peek().isWord(word))
            return false;
        ++pos_; // a word is never the End
        return true;
    }
    [[gnu::always_inline]] bool acceptSymbol(Keyword symbol)
    {
        if (!peek().isSymbol(symbol))
            return false;
        ++pos_;
        return true;
    }
    [[gnu::always_inline]] void expectWord(Keyword word)
    {
        if (!acceptWord(word))
            failExpectedWord(word);
    }
    [[gnu::always_inline]] void expectSymbol(Keyword symbol)
    {
        if (!acceptSymbol(symbol))
            failExpectedSymbol(symbol);
    }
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
    [[noreturn]] void failExpectedWord(QLatin1StringView word) const;
    [[noreturn]] void failExpectedSymbol(QLatin1StringView symbol) const;

    Statement parseSelectStatement();
    Statement parseInsert();
    Statement parseUpdate();
    Statement parseDelete();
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
    void parseQuerySpec(SelectBody &body);
    void parseSelectItems(SelectBody &body);
    std::vector<FromItem> parseFromList();
    void parseTableSource(TableSource &source);
    void skipTableHints();
    bool atTableHints() const;
    std::vector<OrderItem> parseOrderBy();
    QString parseAlias();

    void readObjectName(ObjectName &name);

    static constexpr int loosestLevel = 1; // of the operators' precedences: OR
    ExprPtr parseBinary(int minimumPrecedence, Expr *first = nullptr);
    [[gnu::noinline]] ExprPtr parseOperand(int minimum);
    ExprPtr parsePredicate(ExprPtr &left);
    [[gnu::always_inline]] inline ExprPtr parseUnary();
    [[gnu::noinline]] ExprPtr parsePrefixed();
    [[gnu::noinline]] ExprPtr parseCollations(ExprPtr e);
    [[gnu::always_inline]] inline ExprPtr parsePrimary();
    [[gnu::always_inline]] inline ExprPtr parseName();
    [[gnu::noinline]] ExprPtr parseLongName(QString first);
    ExprPtr makeQualifiedColumn(const Token &qualifier, const Token &name);
    ExprPtr parseFunction(const Token &nameToken, std::span<QString> qualifier);
    ExprPtr parseCast();
    ExprPtr parseConvert();
    ExprPtr parseCase();
    std::unique_ptr<Window> parseWindow();
    using NameParts = QVarLengthArray<QString, 4>; // names rarely have more parts than four
    void readDottedName(NameParts &parts);
    QStringList parseDottedName();
    // A new node with the given text, if any; always inlined, as it is made in place.
    template <typename... Text> [[gnu::always_inline]] ExprPtr makeExpr(ExprKind kind, Text &&...text)
    {
        if (namesInSource_)
            return arena_.make(kind, std::forward<Text>(text)...);
        return ExprPtr(new Expr(kind, std::forward<Text>(text)...));
    }
    [[gnu::always_inline]] inline ExprPtr makeBinary(const QString &op, ExprPtr &&left, ExprPtr &&right);
    // Where the operands and names of new nodes take their room: the arena's, or null for the heap.
    ExprArena *room() { return namesInSource_ ? &arena_ : nullptr; }
    [[gnu::always_inline]] void addArgument(Expr &e, ExprPtr argument)
    {
        e.args.push_back(std::move(argument), room());
    }
    // A token's text, copied or in the source as asked.
    [[gnu::always_inline]] QString text(QStringView text) const
    {
        if (namesInSource_ && !text.isEmpty()) {
            // what QString::fromRawData makes, without the call: a string without a header of its own
            auto *data = const_cast<char16_t *>(text.utf16());
            return QString(QStringPrivate(nullptr, data, text.size()));
        }
        return text.toString();
    }
    // Token::name(), in the same way.
    [[gnu::always_inline]] QString nameOf(const Token &token) const
    {
        return token.kind == TokenKind::QuotedIdentifier ? quotedName(token) : text(token.text());
    }
    QString quotedName(const Token &token) const;
    QString valueOf(const Token &token) const; // Token::stringValue(), in the same way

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

    QStringView source_;
    TokenList tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
    bool namesInSource_ = false;
    ExprArena arena_; // the nodes of a tree whose names are in the source
};

} // namespace db::tsql
