/*
 * Turns T-SQL source text into tokens and cuts scripts into batches at their GO lines. tokenize
 * runs a Scanner over the source, whose loop picks a read function by the next one or two
 * characters; that function appends a token and returns where to go on. Tokens view the source
 * instead of copying it, so the source must outlive them, and doubled quotes stay in place until
 * name() or stringValue() is called. Words carry group bits from one table built on first use.
 * splitBatches works apart from the scanner, line by line with its own small state, and errors are
 * thrown as db::Error.
 */
#include "db/tsql/Tokenizer.h"

#include "db/Error.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace db::tsql {

namespace {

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

// None of these words stands in the two lists above, so in the group table they carry the
// TableHint bit alone.
constexpr QLatin1StringView tableHintWords[] = {
    "NOLOCK"_kw,    "READUNCOMMITTED"_kw, "UPDLOCK"_kw,        "ROWLOCK"_kw,           "HOLDLOCK"_kw,
    "NOWAIT"_kw,    "READPAST"_kw,        "TABLOCK"_kw,        "TABLOCKX"_kw,          "PAGLOCK"_kw,
    "XLOCK"_kw,     "SERIALIZABLE"_kw,    "REPEATABLEREAD"_kw, "READCOMMITTED"_kw,     "INDEX"_kw,
    "FORCESEEK"_kw, "FORCESCAN"_kw,       "NOEXPAND"_kw,       "READCOMMITTEDLOCK"_kw, "SNAPSHOT"_kw};

// Only a to z are changed; an accented or other non-ASCII letter stays as it is and so cannot
// match a keyword's letter by case folding.
char16_t upperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}

// Hashes and compares words as if both were in capitals (keywords are ASCII).
struct AnyCase
{
    using is_transparent = void;
    // The hash folds case exactly as the comparison below does; if the two differed, equal words
    // could land in different buckets and not be found. is_transparent lets find take a view, so a
    // lookup builds no string.
    size_t operator()(std::u16string_view word) const
    {
        size_t hash = 14695981039346656037ull; // FNV-1a
        for (char16_t c : word)
            hash = (hash ^ upperAscii(c)) * 1099511628211ull;
        return hash;
    }
    bool operator()(std::u16string_view a, std::u16string_view b) const
    {
        // The form with both end iterators also compares the lengths, so a word that is only the
        // beginning of another is not equal to it.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](char16_t x, char16_t y) { return upperAscii(x) == upperAscii(y); });
    }
};

using GroupTable = std::unordered_map<std::u16string, unsigned char, AnyCase, AnyCase>;

// Every grouped word with all its groups.
GroupTable makeGroupTable()
{
    GroupTable table;
    // The bits are combined with |= so that a word in several lists keeps all its groups: SELECT
    // ends with Reserved and StatementStart, GOTO with StatementStart only.
    auto add = [&table](const auto &words, WordGroup group) {
        for (QLatin1StringView word : words)
            table[QString(word).toStdU16String()] |= static_cast<unsigned char>(group);
    };
    add(reservedWords, WordGroup::Reserved);
    add(statementWords, WordGroup::StatementStart);
    add(tableHintWords, WordGroup::TableHint);
    return table;
}

// The groups of a word (none for most).
unsigned char groupsOf(QStringView word)
{
    // Built on the first call and only read afterwards; C++ guarantees that a static local is
    // initialized once even with several threads.
    static const GroupTable table = makeGroupTable();
    const auto found = table.find(std::u16string_view(word.utf16(), size_t(word.size())));
    return found != table.end() ? found->second : 0;
}

// ---- scanner -------------------------------------------------------------------------------------

bool isDigit(QChar c)
{
    // Only ASCII digits count, whereas QChar::isDigit would also accept the digits of other
    // scripts.
    return c >= u'0' && c <= u'9';
}

// '@' and '$' continue a word but do not start one, since they begin variables and money
// constants, which have their own branches in run.
bool isWordStart(QChar c)
{
    return c == u'_' || c == u'#' || c.isLetter();
}

// Letters, digits and _ # @ $ continue a word.
bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

// Reads the tokens of a source one at a time: each read function starts at the token's first character
// and returns where the token ends.
class Scanner
{
public:
    explicit Scanner(QStringView source) : source_(source) {}

    // The order of the tests matters. Comments come before symbols, or their marks would be read
    // as operators. N' comes before words, or the N would become a word of its own, and 0x comes
    // before numbers, or 0x1F would fall apart into the number 0 and the word x1F.
    TokenList run()
    {
        TokenList tokens;
        tokens.reserve(size_t(source_.size() / 4)); // list queries run near a token in four characters
        qsizetype i = 0;
        while (i < source_.size()) {
            const QChar c = source_[i];
            const QChar n = at(i + 1);
            if (isBlank(c)) {
                ++i;
            } else if (c == u'-' && n == u'-') {
                i = skipLineComment(i);
            } else if (c == u'/' && n == u'*') {
                i = skipBlockComment(i);
            } else if ((c == u'N' || c == u'n') && n == u'\'') {
                // The index passed is that of the quote, one after the N.
                i = string(i + 1, TokenKind::UnicodeString, tokens);
            } else if (isWordStart(c)) {
                i = word(i, tokens);
            } else if (c == u'\'') {
                i = string(i, TokenKind::String, tokens);
            } else if (c == u'[') {
                i = quotedIdentifier(i, u']', tokens);
            } else if (c == u'"') {
                i = quotedIdentifier(i, u'"', tokens);
            } else if (c == u'0' && (n == u'x' || n == u'X')) {
                i = binary(i, tokens);
            } else if (isDigit(c) || (c == u'.' && isDigit(n))) {
                // A point starts a number only when a digit follows; otherwise it goes on to
                // symbol, as in a.b.
                i = number(i, tokens);
            } else if (c == u'$' && (isDigit(n) || n == u'.')) {
                i = money(i, tokens);
            } else if (c == u'@') {
                i = variable(i, tokens);
            } else if (c == u':' && isWordStart(n) && n != u'#') {
                // In '::' the second colon starts no word, so the pair falls through to symbol. A
                // colon at the end of a label's line gets there in the same way.
                i = parameter(i, tokens);
            } else {
                i = symbol(i, tokens);
            }
        }
        // An empty End token closes the list, even for an empty source. Its text sits at the end
        // of the source, so it still has a position there.
        tokens.push_back(Token{TokenKind::End, 0, source_.sliced(source_.size())});
        return tokens;
    }

private:
    // Past the end this gives a null character, which is no letter, digit, quote or sign, so the
    // read functions can look ahead without checking the size.
    QChar at(qsizetype i) const { return i < source_.size() ? source_[i] : QChar(); }

    // The ':' at `colon` ends a word that starts a statement (a line, or after ';', BEGIN, ELSE, AS, TRY or
    // CATCH): a GOTO's label.
    bool isLabelEnd(qsizetype colon) const
    {
        auto isWordChar = [&](qsizetype i) { return source_[i].isLetterOrNumber() || source_[i] == u'_'; };
        qsizetype i = colon;
        while (i > 0 && isWordChar(i - 1))
            --i;
        // No word directly before the colon means there is no label name.
        if (i == colon)
            return false;
        bool newLine = false;
        while (i > 0 && source_[i - 1].isSpace())
            newLine = newLine || source_[--i] == u'\n';
        if (i == 0 || newLine || source_[i - 1] == u';')
            return true;
        // What is left is a word on the same line before the name. In "BEGIN again:" it is BEGIN,
        // so the colon ends a label; in "SELECT a:" it is SELECT, so it does not.
        const qsizetype end = i;
        while (i > 0 && isWordChar(i - 1))
            --i;
        const QStringView before = source_.sliced(i, end - i);
        return std::any_of(std::begin(statementStarts), std::end(statementStarts),
                           [&](QStringView word) { return before.compare(word, Qt::CaseInsensitive) == 0; });
    }
    // Only the one word before the name is compared, which is why BEGIN TRY and BEGIN CATCH are
    // represented by their second words.
    static constexpr QStringView statementStarts[] = {u"BEGIN", u"ELSE", u"AS", u"TRY", u"CATCH"};

    // Fails naming the line of the text at `where`.
    [[noreturn]] void fail(const QString &what, qsizetype where) const
    {
        // toString copies the source into the error, which can therefore be kept after the viewed
        // text is gone.
        throw db::Error(QStringLiteral("%1 at line %2").arg(what).arg(lineAt(source_, where)),
                        source_.toString());
    }

    // The token gets a view of from up to but not including `to`. Without a groups argument it has
    // none, so [select] does not carry the Reserved bit that the bare word select does.
    void add(TokenList &tokens, TokenKind kind, qsizetype from, qsizetype to, unsigned char groups = 0) const
    {
        tokens.push_back(Token{kind, groups, source_.sliced(from, to - from)});
    }

    qsizetype skipWordParts(qsizetype i) const
    {
        while (i < source_.size() && isWordPart(source_[i]))
            ++i;
        return i;
    }

    // The first character was already tested by run, so the search for the end begins one further
    // on. The groups are looked up here once and travel with the token.
    qsizetype word(qsizetype start, TokenList &tokens) const
    {
        const qsizetype end = skipWordParts(start + 1);
        add(tokens, TokenKind::Word, start, end, groupsOf(source_.sliced(start, end - start)));
        return end;
    }

    // Stops at the line break, which run then skips as a blank, or at the end of the source.
    qsizetype skipLineComment(qsizetype i) const
    {
        while (i < source_.size() && source_[i] != u'\n')
            ++i;
        return i;
    }

    // Block comments nest.
    qsizetype skipBlockComment(qsizetype start) const
    {
        int depth = 0;
        qsizetype i = start;
        while (i < source_.size()) {
            if (source_[i] == u'/' && at(i + 1) == u'*') {
                ++depth;
                i += 2;
            } else if (source_[i] == u'*' && at(i + 1) == u'/') {
                i += 2;
                if (--depth == 0)
                    return i;
            } else {
                ++i;
            }
        }
        // The line reported is that of the outermost opening mark, not of the end of the source.
        fail(QStringLiteral("Missing end comment mark '*/'"), start);
    }

    // The place of the closing `quote` after `open`, a doubled quote standing for one. A token left open
    // fails at the line of its `start`.
    qsizetype closingQuote(qsizetype start, qsizetype open, QChar quote, const char *what) const
    {
        for (qsizetype i = open + 1; i < source_.size(); ++i) {
            if (source_[i] == quote) {
                // In 'it''s' the quote at index 3 is followed by another, so both are passed, and
                // the one at index 6 closes. With ']' as the quote, a '[' inside is an ordinary
                // character.
                if (at(i + 1) != quote)
                    return i;
                ++i;
            }
        }
        fail(QString::fromLatin1(what), start);
    }

    // '...' or the quoted part of N'...', which starts at `open`.
    qsizetype string(qsizetype open, TokenKind kind, TokenList &tokens) const
    {
        // The N is used only to place an error; the token itself begins at the quote for both
        // kinds.
        const qsizetype start = kind == TokenKind::UnicodeString ? open - 1 : open;
        const qsizetype close = closingQuote(start, open, u'\'', "Unclosed quotation mark");
        // Both quotes stay in the token, and Token::stringValue counts on that when it strips the
        // first and last character.
        add(tokens, kind, open, close + 1);
        return close + 1;
    }

    qsizetype quotedIdentifier(qsizetype start, QChar quote, TokenList &tokens) const
    {
        const qsizetype close = closingQuote(start, start, quote, "Unclosed quoted identifier");
        // Unlike a string, the token leaves out its quotes. Token::name finds out which kind was
        // used from the character just before the text.
        add(tokens, TokenKind::QuotedIdentifier, start + 1, close);
        return close + 1;
    }

    // Takes the letters and digits that follow 0x; a bare 0x makes a token of two characters.
    qsizetype binary(qsizetype start, TokenList &tokens) const
    {
        qsizetype i = start + 2;
        while (at(i).isLetterOrNumber())
            ++i;
        add(tokens, TokenKind::Binary, start, i);
        return i;
    }

    // Returns its argument unchanged when no digit is there, which lets number and money accept a
    // missing part before or after the point.
    qsizetype digits(qsizetype i) const
    {
        while (isDigit(at(i)))
            ++i;
        return i;
    }

    // 12, 1.50, .5, 1e3, 2.5E-2
    qsizetype number(qsizetype start, TokenList &tokens) const
    {
        qsizetype i = digits(start);
        if (at(i) == u'.')
            i = digits(i + 1);
        const bool exponent = at(i) == u'e' || at(i) == u'E';
        const bool signedExponent = at(i + 1) == u'+' || at(i + 1) == u'-';
        // The exponent is taken only if a digit follows the e or its sign; otherwise the number
        // ends before it, so "1e" gives the number 1 and the word e. Going on from i + 2 skips the
        // e with its sign or first digit: 1e3 continues after the 3, 2.5E-2 at the 2.
        if (exponent && (isDigit(at(i + 1)) || (signedExponent && isDigit(at(i + 2)))))
            i = digits(i + 2);
        add(tokens, TokenKind::Number, start, i);
        return i;
    }

    // $12.50: a money constant, a number token that keeps its '$'
    qsizetype money(qsizetype start, TokenList &tokens) const
    {
        // No exponent is looked for, so in $1e3 the token ends after the 1.
        qsizetype i = digits(start + 1);
        if (at(i) == u'.')
            i = digits(i + 1);
        add(tokens, TokenKind::Number, start, i);
        return i;
    }

    // The text keeps its one or two '@' signs, and the kind tells @@ROWCOUNT from a variable such
    // as @count.
    qsizetype variable(qsizetype start, TokenList &tokens) const
    {
        const bool global = at(start + 1) == u'@';
        const qsizetype end = skipWordParts(start + (global ? 2 : 1));
        add(tokens, global ? TokenKind::Global : TokenKind::Variable, start, end);
        return end;
    }

    // The colon stays in the text. run has already seen that a word start follows, so at least one
    // character comes after it.
    qsizetype parameter(qsizetype start, TokenList &tokens) const
    {
        const qsizetype end = skipWordParts(start + 1);
        add(tokens, TokenKind::Parameter, start, end);
        return end;
    }

    // A symbol of one or two characters; any other character fails.
    qsizetype symbol(qsizetype start, TokenList &tokens) const
    {
        const QChar c = source_[start];
        const QChar n = at(start + 1);
        bool pair = false; // <> <= >= != !< !> += -= *= /= %= ::
        switch (c.unicode()) {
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
        // Pairs are tried first so that <= does not become < and =. It is also the only way for
        // '!' to be accepted, as it is not in the list of single characters below, and the same
        // goes for a second colon in '::'.
        if (pair) {
            add(tokens, TokenKind::Symbol, start, start + 2);
            return start + 2;
        }
        // This test and the next come before the general one, which would reject '{' and ':' too
        // but with a less telling message.
        if (c == u'{')
            fail(QStringLiteral("The embedded database does not support ODBC escape sequences ({fn ...})"),
                 start);
        if (c == u':' && isLabelEnd(start))
            fail(QStringLiteral("The embedded database does not support labels (GOTO)"), start);
        if (!QStringView(u"(),;=&|^~<>+-*/%.").contains(c))
            fail(QStringLiteral("Incorrect syntax near '%1'").arg(c), start);
        add(tokens, TokenKind::Symbol, start, start + 1);
        return start + 1;
    }

    QStringView source_;
};

// Of two quotes in a row the first is kept and the second passed over: with ']' as the quote, a]]b
// becomes a]b.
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
    // Trimming also removes the carriage return that a line keeps when the script ends its lines
    // with CR LF.
    QStringView t = line.trimmed();
    if (!t.startsWith(u"go", Qt::CaseInsensitive))
        return false;
    // What follows the two letters decides: "GOTO x" leaves "TO x" and is no separator, while "go
    // -- next" leaves a comment and is one.
    QStringView rest = t.mid(2).trimmed();
    return rest.isEmpty() || rest.startsWith(u"--");
}

} // namespace

// Both sides are folded, so the keyword may be written in either case. The cast through uchar
// keeps a byte above 127 from turning negative where char is signed.
bool equalsKeyword(QStringView text, QLatin1StringView keyword)
{
    if (text.size() != keyword.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (upperAscii(text[i].unicode()) != upperAscii(char16_t(uchar(keyword.data()[i]))))
            return false;
    return true;
}

// For a quoted identifier this reads one character before the text, so it works only on a token
// that still views its source. Other kinds return their text as it stands, including the '@' of a
// variable.
QString Token::name() const
{
    const QStringView text = this->text();
    if (kind != TokenKind::QuotedIdentifier)
        return text.toString();
    // The opening quote sits just before the text.
    const QChar close = text.data()[-1] == u'[' ? u']' : u'"';
    // A closing quote inside the text can only be there doubled, as a single one would have ended
    // the token. Names without one skip the extra pass.
    return text.contains(close) ? undouble(text, close) : text.toString();
}

QString Token::stringValue() const
{
    const QStringView text = this->text();
    // Meant for the two string kinds, whose text has at least the two quotes; '' gives an empty
    // value and 'it''s' gives it's.
    QStringView inner = text.mid(1, text.size() - 2); // N'...' keeps only the quoted part in `text`
    return inner.contains(u'\'') ? undouble(inner, u'\'') : inner.toString();
}

TokenList tokenize(QStringView source)
{
    // Checked before scanning, so a source of more than 4,294,967,295 characters fails without any
    // token being made.
    if (source.size() > qsizetype(std::numeric_limits<quint32>::max()))
        throw db::Error(QStringLiteral("The text is too long to be read"), QString());
    return Scanner(source).run();
}

int lineAt(QStringView source, qsizetype offset)
{
    return 1 + int(source.first(std::min(offset, source.size())).count(u'\n'));
}

// Remembers the last offset and its line and counts only the breaks in between, so questions in
// rising order pass over the source once in total, where the free lineAt would start from the
// beginning each time.
int LineCounter::lineAt(qsizetype offset)
{
    if (offset < offset_) { // gone back: count again from the start
        offset_ = 0;
        line_ = 1;
    }
    // The offset is cut to the source's size before it is stored, which keeps offset_ within the
    // range that sliced accepts on the next call.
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
    // The <= lets a last, empty line through, also for an empty script; lineEnd + 1 then passes
    // the size and ends the loop.
    while (lineStart <= script.size()) {
        qsizetype lineEnd = script.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = script.size();
        QStringView line = QStringView(script).mid(lineStart, lineEnd - lineStart);
        // The state comes from the lines before, so a GO line inside an open string or block
        // comment is kept as part of the batch.
        if (!inString && commentDepth == 0 && isGoLine(line)) {
            // Batches of blanks only are dropped, as happens with two GO lines in a row.
            if (!current.trimmed().isEmpty())
                batches << current;
            current.clear();
        } else {
            current += line;
            // The break was cut off with the line, so it is put back; a last line that had none
            // gains one. Line numbers within a batch count from its own first line.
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
    // The text after the last GO is a batch too, and so is a whole script without one.
    if (!current.trimmed().isEmpty())
        batches << current;
    return batches;
}

} // namespace db::tsql
