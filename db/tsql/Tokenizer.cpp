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
    Colon,  // :name, : or ::
    Invalid // no token starts with it
};

constexpr std::array<Start, 128> starts = [] {
    std::array<Start, 128> table{};
    table.fill(Start::Invalid);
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

constexpr size_t groupedWordLimit =
    std::size(reservedWords) + std::size(statementWords) + std::size(tableHintWords) + 1;

// The grouped words are found through a perfect hash of key and length: a multiplier, searched for by the
// compiler, that gives every one of them a slot of its own, so that a look-up reads one slot.
constexpr int groupSlotBits = 11;

constexpr size_t slotOf(quint64 key, size_t size, quint64 multiplier)
{
    return size_t(((key + size) * multiplier) >> (64 - groupSlotBits));
}

// Each grouped word once, with all its groups, after an empty entry 0 whose key no word has.
struct GroupTable
{
    size_t count = 1;
    std::array<quint64, groupedWordLimit> keys{};
    std::array<uchar, groupedWordLimit> groups{};
    std::array<QLatin1StringView, groupedWordLimit> words{};
    quint64 multiplier = 0;
    std::array<uchar, size_t(1) << groupSlotBits> places{}; // an entry's index; 0 for none

    constexpr void add(QLatin1StringView word, WordGroup group)
    {
        size_t i = 1;
        while (i < count && std::string_view(words[i].data(), size_t(words[i].size())) !=
                                std::string_view(word.data(), size_t(word.size())))
            ++i;
        if (i == count) {
            keys[i] = wordKey(word);
            words[i] = word;
            ++count;
        }
        groups[i] |= uchar(group);
    }

    constexpr bool hashesPerfectly(quint64 tried)
    {
        places.fill(0);
        for (size_t i = 1; i < count; ++i) {
            uchar &place = places[slotOf(keys[i], size_t(words[i].size()), tried)];
            if (place != 0)
                return false;
            place = uchar(i);
        }
        multiplier = tried;
        return true;
    }
};

constexpr GroupTable groupTable = [] {
    static_assert(groupedWordLimit <= 256, "places hold a byte");
    GroupTable table;
    for (QLatin1StringView w : reservedWords)
        table.add(w, WordGroup::Reserved);
    for (QLatin1StringView w : statementWords)
        table.add(w, WordGroup::StatementStart);
    for (QLatin1StringView w : tableHintWords)
        table.add(w, WordGroup::TableHint);
    quint64 tried = 0x9E3779B97F4A7C15ull;
    while (!table.hashesPerfectly(tried))
        tried = (tried * 6364136223846793005ull + 1442695040888963407ull) | 1;
    return table;
}();

// The groups of an ASCII word with the given key (never 0).
uchar groupsOf(quint64 key, const char16_t *text, size_t size)
{
    const size_t i = groupTable.places[slotOf(key, size, groupTable.multiplier)];
    if (groupTable.keys[i] != key)
        return 0;
    // Under eight characters the key tells the word; from eight on, another word may end the same way.
    if (size >= 8 && !equalsKeyword(QStringView(text, qsizetype(size)), groupTable.words[i]))
        return 0;
    return groupTable.groups[i];
}

// ---- scanner -------------------------------------------------------------------------------------

// The scanner reads the text in stretches that fit in the room left in the token list, so that it checks
// the room once per stretch rather than once per token. Words, the most common tokens, are read without
// watching the end of the text before fastEnd_ (see the constructor); the rarer tokens have functions of
// their own that return where they end.
class Scanner
{
public:
    explicit Scanner(QStringView source)
        : source_(source), begin_(source.utf16()), end_(begin_ + source.size()), fastEnd_(end_)
    {
        // fastEnd_ goes back over the word characters that end the source, so that a word starting before
        // it meets its end before the end of the source; and before the last character, so that a token
        // starting before it has a character after its first.
        while (fastEnd_ > begin_ && isWordPart(fastEnd_[-1]))
            --fastEnd_;
        if (fastEnd_ == end_ && fastEnd_ > begin_)
            --fastEnd_;
    }

    TokenList run()
    {
        TokenList tokens;
        // list queries run near one token in four characters; denser text makes the list grow once or twice
        Token *next = TokenWriter::start(tokens, size_t(source_.size() / 3 + 16));
        const char16_t *p = begin_;
        while (p < end_) {
            // Each token takes one character at least, so a stretch no longer than the room left, keeping
            // one place for End, cannot overfill the list.
            if (TokenWriter::limit(tokens) - next < 8)
                next = TokenWriter::grow(tokens, next);
            const size_t room = size_t(TokenWriter::limit(tokens) - next) - 1;
            const char16_t *stop = p + std::min(room, size_t(end_ - p));
            p = p < fastEnd_ ? scan<false>(p, std::min(stop, fastEnd_), next) : scan<true>(p, stop, next);
        }
        put(*next++, TokenKind::End, QStringView(end_, end_));
        TokenWriter::finish(tokens, next);
        return tokens;
    }

private:
    // Reads the tokens that start before `stop` into the list from `next`; returns where the last one
    // ends. Unless `nearEnd`, stop is fastEnd_ at most: words end before the end of the source, and the
    // character after a token's first can be read.
    template <bool nearEnd> const char16_t *scan(const char16_t *p, const char16_t *stop, Token *&next)
    {
        Token *token = next;
        while (p < stop) {
            const char16_t c = *p;
            if (c >= 128) {
                if (QChar(c).isSpace())
                    ++p;
                else
                    p = nonAsciiWord(p, *token++);
                continue;
            }
            // the common cases first
            const Start start = starts[c];
            if (start == Start::Word) {
                p = skipBlank<nearEnd>(word<nearEnd>(p, *token++));
                continue;
            }
            if (start == Start::Single) {
                put(*token++, TokenKind::Symbol, QStringView(p, 1), keyOf(c));
                p = skipBlank<nearEnd>(p + 1);
                continue;
            }
            if (start == Start::Blank) {
                ++p;
                continue;
            }
            switch (start) {
            case Start::LetterN:
                if (at(p + 1) == u'\'')
                    p = string(p, TokenKind::UnicodeString, *token++);
                else
                    p = skipBlank<nearEnd>(word<nearEnd>(p, *token++));
                break;
            case Start::Operator:
                p = skipBlank<true>(symbol(p, *token++));
                break;
            case Start::Minus:
                p = at(p + 1) == u'-' ? skipLineComment(p) : symbol(p, *token++);
                break;
            case Start::Slash:
                p = at(p + 1) == u'*' ? skipBlockComment(p) : symbol(p, *token++);
                break;
            case Start::Quote:
                p = skipBlank<true>(string(p, TokenKind::String, *token++));
                break;
            case Start::Bracket:
                p = quotedIdentifier(p, u']', *token++);
                break;
            case Start::DoubleQuote:
                p = quotedIdentifier(p, u'"', *token++);
                break;
            case Start::Zero:
                p = at(p + 1) == u'x' || at(p + 1) == u'X' ? binary(p, *token++)
                                                           : skipBlank<true>(number(p, *token++));
                break;
            case Start::Digit:
                p = skipBlank<true>(number(p, *token++));
                break;
            case Start::Dot:
                if (isDigit(at(p + 1))) {
                    p = number(p, *token++);
                } else {
                    put(*token++, TokenKind::Symbol, QStringView(p, 1), keyOf(c));
                    ++p;
                }
                break;
            case Start::At:
                p = variable(p, *token++);
                break;
            case Start::Colon:
                p = isWordStart(at(p + 1)) && at(p + 1) != u'#' ? skipBlank<true>(parameter(p, *token++))
                                                                : symbol(p, *token++);
                break;
            case Start::Invalid:
                symbol(p, *token); // fails
                break;
            case Start::Word:
            case Start::Single:
            case Start::Blank: // read above
                break;
            }
        }
        next = token;
        return p;
    }

    char16_t at(const char16_t *p) const { return p < end_ ? *p : u'\0'; }

    // The character after the one at p, or 0 at the end; unless `nearEnd`, p is before the last character.
    template <bool nearEnd> char16_t second(const char16_t *p) const { return nearEnd ? at(p + 1) : p[1]; }

    // Steps over the one blank that mostly follows a token, saving a round of the scanner's loop. Unless
    // `nearEnd`, p is before the end of the source.
    template <bool nearEnd> const char16_t *skipBlank(const char16_t *p) const
    {
        return p + ((!nearEnd || p < end_) && *p == u' ');
    }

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

    // A word that starts with an ASCII character at p. Its key gathers the key bytes of its characters as
    // it goes; a non-ASCII letter in it makes a word with no key and no groups.
    template <bool nearEnd> const char16_t *word(const char16_t *p, Token &token) const
    {
        const char16_t *const start = p;
        quint64 key = wordKeyBytes[*p++];
        while (!nearEnd || p < end_) {
            const char16_t c = *p;
            if (c >= 128) {
                if (!QChar(c).isLetterOrNumber())
                    break;
                p = skipWordParts(p + 1);
                put(token, TokenKind::Word, QStringView(start, p));
                return p;
            }
            const uchar byte = wordKeyBytes[c];
            if (byte == 0)
                break;
            key = key << 8 | byte;
            ++p;
        }
        const size_t size = size_t(p - start);
        ::new (&token) Token{key, start, quint32(size), TokenKind::Word, groupsOf(key, start, size)};
        return p;
    }

    const char16_t *nonAsciiWord(const char16_t *p, Token &token)
    {
        if (!QChar(*p).isLetter())
            symbol(p, token); // fails
        const char16_t *start = p;
        p = skipWordParts(p + 1);
        put(token, TokenKind::Word, QStringView(start, p)); // never a keyword: no key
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
    const char16_t *fastEnd_;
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
