#include "db/tsql/Tokenizer.h"

#include "db/Error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

namespace db::tsql {

// Makes room in a TokenList whose tokens are written into allocated, not initialised, memory: the
// scanner keeps the place of the next token in a local pointer and writes there.
class TokenWriter
{
public:
    // Room for `capacity` tokens; returns where the first goes.
    static Token *start(TokenList &list, size_t capacity)
    {
        list.data_ = std::allocator<Token>().allocate(capacity);
        list.capacity_ = capacity;
        return list.data_;
    }
    static Token *limit(const TokenList &list) { return list.data_ + list.capacity_; }
    // Twice the room; returns where the next token goes in it.
    static Token *grow(TokenList &list, Token *next)
    {
        const size_t size = size_t(next - list.data_);
        Token *data = std::allocator<Token>().allocate(2 * list.capacity_);
        std::memcpy(static_cast<void *>(data), list.data_, size * sizeof(Token));
        std::allocator<Token>().deallocate(list.data_, list.capacity_);
        list.data_ = data;
        list.capacity_ *= 2;
        return data + size;
    }
    static void finish(TokenList &list, const Token *next) { list.size_ = size_t(next - list.data_); }
};

namespace {

// What a token starting with an ASCII character may be; the scanner looks at one table entry per token.
enum class Start : unsigned char {
    Invalid, // no token starts with it
    Word,
    LetterN,  // a word, or N'...'
    Blank,    // blanks and line breaks
    Single,   // a symbol of one character: ( ) , ; = & | ^ ~
    Operator, // a symbol of one or two characters: < <> <= > >= ! != !< !> + += * *= % %=
    Minus,    // -- comment, - or -=
    Slash,    // /* comment */, / or /=
    Quote,    // '...'
    Bracket,  // [...]
    DoubleQuote,
    Zero, // 0x1F, or a number
    Digit,
    Dot, // .5, or .
    At,
    Colon // :name, : or ::
};

constexpr std::array<Start, 128> starts = [] {
    std::array<Start, 128> table{};
    for (int c = 'a'; c <= 'z'; ++c)
        table[size_t(c)] = table[size_t(c - 'a' + 'A')] = Start::Word;
    table['_'] = table['#'] = Start::Word;
    table['N'] = table['n'] = Start::LetterN;
    for (char c : {' ', '\t', '\n', '\r', '\v', '\f'})
        table[size_t(c)] = Start::Blank;
    for (char c : {'(', ')', ',', ';', '=', '&', '|', '^', '~'})
        table[size_t(c)] = Start::Single;
    for (char c : {'<', '>', '!', '+', '*', '%'})
        table[size_t(c)] = Start::Operator;
    table['-'] = Start::Minus;
    table['/'] = Start::Slash;
    table['\''] = Start::Quote;
    table['['] = Start::Bracket;
    table['"'] = Start::DoubleQuote;
    table['0'] = Start::Zero;
    for (int c = '1'; c <= '9'; ++c)
        table[size_t(c)] = Start::Digit;
    table['.'] = Start::Dot;
    table['@'] = Start::At;
    table[':'] = Start::Colon;
    return table;
}();

// For each ASCII character that may stand inside a word: its byte in a word's key (upper case); 0 for the
// others.
constexpr std::array<uchar, 128> wordKeyBytes = [] {
    std::array<uchar, 128> table{};
    for (int c = 'A'; c <= 'Z'; ++c)
        table[size_t(c)] = table[size_t(c - 'A' + 'a')] = uchar(c);
    for (int c = '0'; c <= '9'; ++c)
        table[size_t(c)] = uchar(c);
    for (char c : {'_', '#', '@', '$'})
        table[size_t(c)] = uchar(c);
    return table;
}();

bool isWordStart(char16_t c)
{
    if (c < 128)
        return starts[c] == Start::Word || starts[c] == Start::LetterN;
    return QChar(c).isLetter();
}

bool isWordPart(char16_t c)
{
    return c < 128 ? wordKeyBytes[c] != 0 : QChar(c).isLetterOrNumber();
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// ---- keyword groups ------------------------------------------------------------------------------

constexpr QLatin1StringView reservedWords[] = {
    "SELECT"_kw, "FROM"_kw,      "WHERE"_kw,  "GROUP"_kw,    "ORDER"_kw,       "HAVING"_kw,   "UNION"_kw,
    "EXCEPT"_kw, "INTERSECT"_kw, "JOIN"_kw,   "INNER"_kw,    "LEFT"_kw,        "RIGHT"_kw,    "FULL"_kw,
    "CROSS"_kw,  "OUTER"_kw,     "ON"_kw,     "AND"_kw,      "OR"_kw,          "NOT"_kw,      "AS"_kw,
    "WITH"_kw,   "INTO"_kw,      "VALUES"_kw, "SET"_kw,      "UPDATE"_kw,      "DELETE"_kw,   "INSERT"_kw,
    "OPTION"_kw, "FOR"_kw,       "WHEN"_kw,   "THEN"_kw,     "ELSE"_kw,        "END"_kw,      "CASE"_kw,
    "IS"_kw,     "IN"_kw,        "LIKE"_kw,   "BETWEEN"_kw,  "NULL"_kw,        "EXISTS"_kw,   "COLLATE"_kw,
    "OVER"_kw,   "APPLY"_kw,     "PIVOT"_kw,  "UNPIVOT"_kw,  "OFFSET"_kw,      "FETCH"_kw,    "BEGIN"_kw,
    "IF"_kw,     "WHILE"_kw,     "RETURN"_kw, "DECLARE"_kw,  "EXEC"_kw,        "EXECUTE"_kw,  "CREATE"_kw,
    "DROP"_kw,   "ALTER"_kw,     "MERGE"_kw,  "BY"_kw,       "TOP"_kw,         "DISTINCT"_kw, "ALL"_kw,
    "PRINT"_kw,  "RAISERROR"_kw, "THROW"_kw,  "COMMIT"_kw,   "ROLLBACK"_kw,    "TRUNCATE"_kw, "OUTPUT"_kw,
    "ESCAPE"_kw, "GO"_kw,        "BREAK"_kw,  "CONTINUE"_kw, "TABLESAMPLE"_kw, "USE"_kw,      "SAVE"_kw};

// Where a statement of the subset, or one of the procedure interpreter's, may start.
constexpr QLatin1StringView statementWords[] = {
    "SELECT"_kw, "INSERT"_kw,   "UPDATE"_kw,  "DELETE"_kw,  "CREATE"_kw,   "ALTER"_kw,     "DROP"_kw,
    "WITH"_kw,   "DECLARE"_kw,  "SET"_kw,     "IF"_kw,      "ELSE"_kw,     "WHILE"_kw,     "BEGIN"_kw,
    "END"_kw,    "RETURN"_kw,   "EXEC"_kw,    "EXECUTE"_kw, "PRINT"_kw,    "RAISERROR"_kw, "THROW"_kw,
    "COMMIT"_kw, "ROLLBACK"_kw, "SAVE"_kw,    "BREAK"_kw,   "CONTINUE"_kw, "TRUNCATE"_kw,  "MERGE"_kw,
    "USE"_kw,    "GOTO"_kw,     "WAITFOR"_kw, "GRANT"_kw,   "DENY"_kw,     "REVOKE"_kw};

constexpr QLatin1StringView tableHintWords[] = {
    "NOLOCK"_kw,    "READUNCOMMITTED"_kw, "UPDLOCK"_kw,        "ROWLOCK"_kw,           "HOLDLOCK"_kw,
    "NOWAIT"_kw,    "READPAST"_kw,        "TABLOCK"_kw,        "TABLOCKX"_kw,          "PAGLOCK"_kw,
    "XLOCK"_kw,     "SERIALIZABLE"_kw,    "REPEATABLEREAD"_kw, "READCOMMITTED"_kw,     "INDEX"_kw,
    "FORCESEEK"_kw, "FORCESCAN"_kw,       "NOEXPAND"_kw,       "READCOMMITTEDLOCK"_kw, "SNAPSHOT"_kw};

// An open-addressing table of the grouped words by key, built by the compiler.
struct GroupedWord
{
    quint64 key = 0; // 0: a free slot
    QLatin1StringView word;
    uchar groups = 0;
};

// A power of two, some five times the number of grouped words, so that most words that are none of them
// meet a free slot at once.
constexpr size_t groupSlots = 512;

constexpr size_t slotOf(quint64 key)
{
    return size_t((key * 0x9E3779B97F4A7C15ull) >> 55); // the top nine bits of a multiplicative hash
}

constexpr std::array<GroupedWord, groupSlots> groupedWords = [] {
    std::array<GroupedWord, groupSlots> table{};
    auto add = [&table](QLatin1StringView word, WordGroup group) {
        const quint64 key = wordKey(word);
        size_t i = slotOf(key);
        while (table[i].key != 0 && std::string_view(table[i].word.data(), size_t(table[i].word.size())) !=
                                        std::string_view(word.data(), size_t(word.size())))
            i = (i + 1) % groupSlots;
        table[i].key = key;
        table[i].word = word;
        table[i].groups |= uchar(group);
    };
    for (QLatin1StringView w : reservedWords)
        add(w, WordGroup::Reserved);
    for (QLatin1StringView w : statementWords)
        add(w, WordGroup::StatementStart);
    for (QLatin1StringView w : tableHintWords)
        add(w, WordGroup::TableHint);
    return table;
}();

// The groups of a word with the given key (never 0).
uchar groupsOf(quint64 key, QStringView text)
{
    for (size_t i = slotOf(key);; i = (i + 1) % groupSlots) {
        const GroupedWord &slot = groupedWords[i];
        if (slot.key == 0)
            return 0;
        if (slot.key == key && (slot.word.size() < 8 || equalsKeyword(text, slot.word)))
            return slot.groups;
    }
}

// ---- scanner -------------------------------------------------------------------------------------

// The scanner keeps its position in a local pointer in run(), where the common tokens (words, one-character
// symbols, blanks) are read; the rarer ones have functions of their own that return where they end.
class Scanner
{
public:
    explicit Scanner(QStringView source)
        : source_(source), begin_(source.utf16()), end_(begin_ + source.size())
    {
    }

    TokenList run()
    {
        TokenList tokens;
        // list queries run near one token in four characters; denser text makes the list grow once or twice
        Token *next = TokenWriter::start(tokens, size_t(source_.size() / 3 + 16));
        Token *limit = TokenWriter::limit(tokens);
        const char16_t *const end = end_;
        const char16_t *p = begin_;
        // The last character that ends a word sits just before wordGuard (if anywhere): words that start
        // before it end by themselves before the end of the source.
        const char16_t *wordGuard = end;
        while (wordGuard > p && wordGuard[-1] < 128 && wordKeyBytes[wordGuard[-1]] != 0)
            --wordGuard;
        while (p < end) {
            const char16_t c = *p;
            if (c == u' ') { // the usual separator, on its own
                ++p;
                continue;
            }
            // A step writes one token at most, at `next`, and moves `next` on if it does.
            if (next == limit) {
                next = TokenWriter::grow(tokens, next);
                limit = TokenWriter::limit(tokens);
            }
            if (c >= 128) {
                if (QChar(c).isSpace())
                    ++p;
                else
                    p = nonAsciiWord(p, *next++);
                continue;
            }
            switch (starts[c]) {
            case Start::LetterN:
                if (at(p + 1) == u'\'') {
                    p = string(p, TokenKind::UnicodeString, *next++);
                    break;
                }
                [[fallthrough]];
            case Start::Word: {
                const char16_t *start = p;
                quint64 key = 0;
                // a character ahead of wordGuard ends the word: no need to watch the end
                p = p < wordGuard ? wordEnd<false>(p, key) : wordEnd<true>(p, key);
                const QStringView text(start, p);
                put(*next++, TokenKind::Word, text, key, key != 0 ? groupsOf(key, text) : uchar(0));
                break;
            }
            case Start::Single:
                put(*next++, TokenKind::Symbol, QStringView(p, 1), keyOf(c));
                ++p;
                break;
            case Start::Blank:
                ++p;
                break;
            case Start::Operator:
                p = symbol(p, *next++);
                break;
            case Start::Minus:
                p = at(p + 1) == u'-' ? skipLineComment(p) : symbol(p, *next++);
                break;
            case Start::Slash:
                p = at(p + 1) == u'*' ? skipBlockComment(p) : symbol(p, *next++);
                break;
            case Start::Quote:
                p = string(p, TokenKind::String, *next++);
                break;
            case Start::Bracket:
                p = quotedIdentifier(p, u']', *next++);
                break;
            case Start::DoubleQuote:
                p = quotedIdentifier(p, u'"', *next++);
                break;
            case Start::Zero:
                p = at(p + 1) == u'x' || at(p + 1) == u'X' ? binary(p, *next++) : number(p, *next++);
                break;
            case Start::Digit:
                p = number(p, *next++);
                break;
            case Start::Dot:
                if (isDigit(at(p + 1))) {
                    p = number(p, *next++);
                } else {
                    put(*next++, TokenKind::Symbol, QStringView(p, 1), keyOf(c));
                    ++p;
                }
                break;
            case Start::At:
                p = variable(p, *next++);
                break;
            case Start::Colon:
                p = isWordStart(at(p + 1)) && at(p + 1) != u'#' ? parameter(p, *next++) : symbol(p, *next++);
                break;
            case Start::Invalid:
                symbol(p, *next); // fails
                break;
            }
        }
        if (next == limit)
            next = TokenWriter::grow(tokens, next);
        put(*next++, TokenKind::End, QStringView(end, end));
        TokenWriter::finish(tokens, next);
        return tokens;
    }

private:
    char16_t at(const char16_t *p) const { return p < end_ ? *p : u'\0'; }

    // Fails naming the line of the text at `where`.
    [[noreturn]] void fail(const QString &what, const char16_t *where) const
    {
        throw db::Error(QStringLiteral("%1 at line %2").arg(what).arg(lineAt(source_, where - begin_)),
                        source_.toString());
    }

    // Writes a token into its place in the list (a Token needs no destructor).
    static void put(Token &place, TokenKind kind, QStringView text, quint64 key = 0, uchar groups = 0)
    {
        ::new (&place) Token{key, text.utf16(), quint32(text.size()), kind, groups};
    }

    // The key of a scanned symbol, as Token::isSymbol() expects it.
    static quint64 keyOf(char16_t c) { return quint64(c) | symbolBit; }
    static quint64 keyOf(char16_t c, char16_t n) { return (quint64(c) << 8 | n) | symbolBit; }

    const char16_t *nonAsciiWord(const char16_t *p, Token &token)
    {
        if (!QChar(*p).isLetter())
            symbol(p, token); // fails
        const char16_t *start = p;
        p = skipWordParts(p + 1);
        put(token, TokenKind::Word, QStringView(start, p)); // never a keyword: no key
        return p;
    }

    // Where the word that goes on at p ends. The key gathers the bytes of its characters; it falls back to 0
    // if a non-ASCII letter shows.
    template <bool checkEnd> const char16_t *wordEnd(const char16_t *p, quint64 &key) const
    {
        while (!checkEnd || p < end_) {
            const unsigned c = *p;
            if (c >= 128) {
                if (!isWordPart(c))
                    break;
                key = 0;
                return skipWordParts(p);
            }
            const uchar byte = wordKeyBytes[c];
            if (byte == 0)
                break;
            key = key << 8 | byte;
            ++p;
        }
        return p;
    }

    const char16_t *skipWordParts(const char16_t *p) const
    {
        while (p < end_ && isWordPart(*p))
            ++p;
        return p;
    }

    const char16_t *skipLineComment(const char16_t *p) const
    {
        while (p < end_ && *p != u'\n')
            ++p;
        return p;
    }

    const char16_t *skipBlockComment(const char16_t *p)
    {
        const char16_t *const start = p;
        int depth = 0;
        while (p < end_) {
            if (*p == u'/' && at(p + 1) == u'*') {
                ++depth;
                p += 2;
            } else if (*p == u'*' && at(p + 1) == u'/') {
                p += 2;
                if (--depth == 0)
                    return p;
            } else {
                ++p;
            }
        }
        fail(QStringLiteral("Missing end comment mark '*/'"), start);
    }

    // Scans from p to the closing `quote`, a doubled quote standing for one; returns the closing one. A
    // token left open fails at the line of its `start`.
    const char16_t *scanQuoted(const char16_t *start, const char16_t *p, char16_t quote,
                               const char *what) const
    {
        for (; p < end_; ++p) {
            if (*p == quote) {
                if (at(p + 1) != quote)
                    return p;
                ++p;
            }
        }
        fail(QString::fromLatin1(what), start);
    }

    // '...' or N'...' (its text without the N).
    const char16_t *string(const char16_t *p, TokenKind kind, Token &token)
    {
        const char16_t *open = kind == TokenKind::UnicodeString ? p + 1 : p;
        const char16_t *close = scanQuoted(p, open + 1, u'\'', "Unclosed quotation mark");
        put(token, kind, QStringView(open, close + 1));
        return close + 1;
    }

    const char16_t *quotedIdentifier(const char16_t *p, char16_t quote, Token &token)
    {
        const char16_t *close = scanQuoted(p, p + 1, quote, "Unclosed quoted identifier");
        put(token, TokenKind::QuotedIdentifier, QStringView(p + 1, close));
        return close + 1;
    }

    const char16_t *binary(const char16_t *p, Token &token)
    {
        const char16_t *start = p;
        p += 2;
        while (QChar(at(p)).isLetterOrNumber())
            ++p;
        put(token, TokenKind::Binary, QStringView(start, p));
        return p;
    }

    const char16_t *number(const char16_t *p, Token &token)
    {
        const char16_t *start = p;
        while (isDigit(at(p)))
            ++p;
        if (at(p) == u'.') {
            ++p;
            while (isDigit(at(p)))
                ++p;
        }
        if ((at(p) == u'e' || at(p) == u'E') &&
            (isDigit(at(p + 1)) || ((at(p + 1) == u'+' || at(p + 1) == u'-') && isDigit(at(p + 2))))) {
            p += 2;
            while (isDigit(at(p)))
                ++p;
        }
        put(token, TokenKind::Number, QStringView(start, p));
        return p;
    }

    const char16_t *variable(const char16_t *p, Token &token)
    {
        const char16_t *start = p;
        const bool global = at(p + 1) == u'@';
        p = skipWordParts(p + (global ? 2 : 1));
        put(token, global ? TokenKind::Global : TokenKind::Variable, QStringView(start, p));
        return p;
    }

    const char16_t *parameter(const char16_t *p, Token &token)
    {
        const char16_t *start = p;
        p = skipWordParts(p + 1);
        put(token, TokenKind::Parameter, QStringView(start, p));
        return p;
    }

    // A symbol that may take two characters, or one that is not a symbol: that fails.
    const char16_t *symbol(const char16_t *p, Token &token)
    {
        const char16_t c = *p;
        const char16_t n = at(p + 1);
        bool pair = false;
        switch (c) {
        case u'<':
            pair = n == u'>' || n == u'=';
            break;
        case u'>':
            pair = n == u'=';
            break;
        case u'!':
            pair = n == u'=' || n == u'<' || n == u'>';
            break;
        case u'+':
        case u'-':
        case u'*':
        case u'/':
        case u'%':
            pair = n == u'=';
            break;
        case u':':
            pair = n == u':';
            break;
        default:
            break;
        }
        if (pair) {
            put(token, TokenKind::Symbol, QStringView(p, 2), keyOf(c, n));
            return p + 2;
        }
        switch (c) {
        case u'<':
        case u'>':
        case u'+':
        case u'-':
        case u'*':
        case u'/':
        case u'%':
            put(token, TokenKind::Symbol, QStringView(p, 1), keyOf(c));
            return p + 1;
        default:
            fail(QStringLiteral("Incorrect syntax near '%1'").arg(QChar(c)), p);
        }
    }

    QStringView source_;
    const char16_t *begin_;
    const char16_t *end_;
};

QString undouble(QStringView text, QChar quote)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == quote && i + 1 < text.size() && text[i + 1] == quote)
            ++i;
    }
    return result;
}

// The line's text when it is a GO separator: GO, blanks, an optional line comment.
bool isGoLine(QStringView line)
{
    QStringView t = line.trimmed();
    if (!t.startsWith(u"go", Qt::CaseInsensitive))
        return false;
    QStringView rest = t.mid(2).trimmed();
    return rest.isEmpty() || rest.startsWith(u"--");
}

} // namespace

bool equalsKeyword(QStringView text, QLatin1StringView keyword)
{
    if (text.size() != keyword.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
        char16_t k = char16_t(uchar(keyword.data()[i]));
        if (k >= u'a' && k <= u'z')
            k = char16_t(k - (u'a' - u'A'));
        if (c != k)
            return false;
    }
    return true;
}

QString Token::name() const
{
    const QStringView text = this->text();
    if (kind != TokenKind::QuotedIdentifier)
        return text.toString();
    // The opening quote sits just before the text.
    const QChar close = text.data()[-1] == u'[' ? u']' : u'"';
    return text.contains(close) ? undouble(text, close) : text.toString();
}

QString Token::stringValue() const
{
    const QStringView text = this->text();
    QStringView inner = text.mid(1, text.size() - 2); // N'...' keeps only the quoted part in `text`
    return inner.contains(u'\'') ? undouble(inner, u'\'') : inner.toString();
}

TokenList tokenize(QStringView source)
{
    if (source.size() > qsizetype(std::numeric_limits<quint32>::max()))
        throw db::Error(QStringLiteral("The text is too long to be read"), QString());
    return Scanner(source).run();
}

int lineAt(QStringView source, qsizetype offset)
{
    return 1 + int(source.first(std::min(offset, source.size())).count(u'\n'));
}

int LineCounter::lineAt(qsizetype offset)
{
    if (offset < offset_) { // gone back: count again from the start
        offset_ = 0;
        line_ = 1;
    }
    offset = std::min(offset, source_.size());
    line_ += int(source_.sliced(offset_, offset - offset_).count(u'\n'));
    offset_ = offset;
    return line_;
}

QStringList splitBatches(const QString &script)
{
    QStringList batches;
    QString current;
    bool inString = false;
    int commentDepth = 0;
    qsizetype lineStart = 0;
    while (lineStart <= script.size()) {
        qsizetype lineEnd = script.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = script.size();
        QStringView line = QStringView(script).mid(lineStart, lineEnd - lineStart);
        if (!inString && commentDepth == 0 && isGoLine(line)) {
            if (!current.trimmed().isEmpty())
                batches << current;
            current.clear();
        } else {
            current += line;
            current += u'\n';
            // Track strings and block comments so that a GO inside them does not split.
            for (qsizetype i = 0; i < line.size(); ++i) {
                QChar c = line[i];
                QChar n = i + 1 < line.size() ? line[i + 1] : QChar();
                if (inString) {
                    if (c == u'\'')
                        inString = false; // a doubled quote reopens on the next character
                } else if (commentDepth > 0) {
                    if (c == u'*' && n == u'/') {
                        --commentDepth;
                        ++i;
                    } else if (c == u'/' && n == u'*') {
                        ++commentDepth;
                        ++i;
                    }
                } else if (c == u'\'') {
                    inString = true;
                } else if (c == u'/' && n == u'*') {
                    ++commentDepth;
                    ++i;
                } else if (c == u'-' && n == u'-') {
                    break;
                }
            }
        }
        lineStart = lineEnd + 1;
    }
    if (!current.trimmed().isEmpty())
        batches << current;
    return batches;
}

} // namespace db::tsql
