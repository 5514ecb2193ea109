#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <memory>
#include <utility>

namespace db::tsql {

enum class TokenKind : unsigned char {
    Word,             // bare identifier or keyword: SELECT, nmPessoa, #temp, ##global
    QuotedIdentifier, // [name] or "name"; `text()` holds the name without quotes
    String,           // '...' ; `text()` holds the raw literal with its quotes
    UnicodeString,    // N'...' ; `text()` holds the quoted part, without the N
    Number,           // 12, 1.50, .5, 1e3
    Binary,           // 0x1F
    Variable,         // @name
    Global,           // @@name
    Parameter,        // :name
    Symbol,           // operators and punctuation: ( ) , . ; = <> <= >= != !< !> + - * / % & | ^ ~
    End
};

// A word's key: its last eight characters, ASCII upper-cased, one byte each. The bytes are never zero, so
// for a word under eight characters the key alone tells the word; a longer one is confirmed by its text.
// Words with other than ASCII characters are never keywords and get no key. Keywords are ASCII.
constexpr quint64 wordKey(QLatin1StringView word)
{
    if (word.isEmpty())
        return ~quint64(0); // no word's key: key bytes stay below 0x80
    quint64 key = 0;
    for (qsizetype i = word.size() > 8 ? word.size() - 8 : 0; i < word.size(); ++i) {
        const auto c = uchar(word.data()[i]);
        key = key << 8 | (c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
    return key;
}

// A symbol's key: its wordKey() with the top bit set, which no word's key has.
constexpr quint64 symbolBit = quint64(1) << 63;

// A keyword literal with its key, both worked out by the compiler: "SELECT"_kw. Elsewhere it serves as
// the QLatin1StringView it is.
struct Keyword : QLatin1StringView
{
    constexpr explicit Keyword(QLatin1StringView word) : QLatin1StringView(word), key(wordKey(word)) {}
    quint64 key;
};

// Clang before 15 fails to compile a consteval result passed on as an argument; there the optimiser folds
// the constexpr form just the same.
#if defined(__clang__) && __clang_major__ < 15
constexpr
#else
consteval
#endif
    Keyword
    operator""_kw(const char *text, size_t size)
{
    return Keyword(QLatin1StringView(text, qsizetype(size)));
}

// Case-insensitive equality with an ASCII keyword; cheaper than a Unicode comparison, and enough for
// keywords.
bool equalsKeyword(QStringView text, QLatin1StringView keyword);

// Groups of keywords the tokenizer marks on the word tokens that hold one of them (see Tokenizer.cpp).
enum class WordGroup : unsigned char {
    Reserved = 1,       // ends an expression or a clause, so never an implicit alias
    StatementStart = 2, // a statement may start with it
    TableHint = 4       // a table hint: NOLOCK, INDEX...
};

struct Token
{
    quint64 key = 0; // wordKey() of a word, with symbolBit for a symbol; 0 for other tokens
    const char16_t *textBegin = nullptr; // where text() starts in the tokenized source
    quint32 textSize = 0;
    TokenKind kind = TokenKind::End;
    unsigned char groups = 0; // the WordGroup flags of a word

    // A view into the tokenized source (for quoted identifiers: the name inside).
    QStringView text() const { return QStringView(textBegin, qsizetype(textSize)); }
    // Where the token starts in the source it was read from: a quoted identifier and N'...' start one
    // character before their text.
    qsizetype offsetIn(QStringView source) const
    {
        const qsizetype textOffset = textBegin - source.utf16();
        return kind == TokenKind::QuotedIdentifier || kind == TokenKind::UnicodeString ? textOffset - 1
                                                                                       : textOffset;
    }
    bool is(TokenKind k) const { return kind == k; }
    // Mostly one integer comparison, as the compiler works out a keyword's key; always inlined, so that it
    // stays one in the parser's large functions.
    [[gnu::always_inline]] bool isWord(Keyword word) const
    {
        return key == word.key && (word.size() < 8 || equalsKeyword(text(), word));
    }
    [[gnu::always_inline]] bool isSymbol(Keyword symbol) const { return key == (symbol.key | symbolBit); }
    bool isWord(QLatin1StringView word) const { return isWord(Keyword(word)); }
    bool isSymbol(QLatin1StringView symbol) const { return isSymbol(Keyword(symbol)); }
    bool isIn(WordGroup group) const { return (groups & uchar(group)) != 0; }
    // The value of a quoted identifier with doubled closing quotes undone, or the word itself.
    QString name() const;
    // The value of a string literal with '' undone.
    QString stringValue() const;
};

// The tokens of a text, in an array that the tokenizer fills without initialising it first.
class TokenList
{
public:
    TokenList() = default;
    TokenList(TokenList &&other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0))
    {
    }
    TokenList &operator=(TokenList &&other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~TokenList() { std::allocator<Token>().deallocate(data_, capacity_); }

    size_t size() const { return size_; }
    const Token &operator[](size_t i) const { return data_[i]; }
    const Token &front() const { return data_[0]; }
    const Token &back() const { return data_[size_ - 1]; }
    const Token *begin() const { return data_; }
    const Token *end() const { return data_ + size_; }

private:
    friend class TokenWriter;
    Token *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Splits T-SQL text into tokens; comments and blanks are dropped. The source must outlive the tokens.
// An unterminated literal, identifier or comment throws db::Error. The last token is always End; it
// stands at the end of the source.
TokenList tokenize(QStringView source);

// The line (from 1) that holds the character at `offset`: tokens keep no line of their own.
int lineAt(QStringView source, qsizetype offset);

// lineAt() for offsets that mostly go forward, as a parser reads: it counts on from the last answer.
class LineCounter
{
public:
    explicit LineCounter(QStringView source) : source_(source) {}
    int lineAt(qsizetype offset);

private:
    QStringView source_;
    qsizetype offset_ = 0;
    int line_ = 1;
};

// Splits a script into batches at lines holding only GO (any case, blanks and a trailing comment allowed).
// Batches that hold only blanks are dropped. GO inside a string or a block comment does not split.
QStringList splitBatches(const QString &script);

} // namespace db::tsql
