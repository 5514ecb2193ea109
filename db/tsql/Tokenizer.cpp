#include "db/tsql/Tokenizer.h"

#include "db/Error.h"

#include <array>

namespace db::tsql {

namespace {

// ASCII character classes, so that the common characters need no Unicode lookup.
enum : unsigned char { wordStart = 1, wordPart = 2, digit = 4, blank = 8 };

constexpr std::array<unsigned char, 128> asciiClasses = [] {
    std::array<unsigned char, 128> classes{};
    for (int c = 'a'; c <= 'z'; ++c)
        classes[size_t(c)] = classes[size_t(c - 'a' + 'A')] = wordStart | wordPart;
    for (int c = '0'; c <= '9'; ++c)
        classes[size_t(c)] = digit | wordPart;
    classes['_'] = classes['#'] = wordStart | wordPart;
    classes['@'] = classes['$'] = wordPart;
    for (char c : {' ', '\t', '\n', '\r', '\v', '\f'})
        classes[size_t(c)] = blank;
    return classes;
}();

bool isWordStart(QChar c)
{
    return c.unicode() < 128 ? (asciiClasses[c.unicode()] & wordStart) != 0 : c.isLetter();
}

bool isWordPart(QChar c)
{
    return c.unicode() < 128 ? (asciiClasses[c.unicode()] & wordPart) != 0 : c.isLetterOrNumber();
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(QChar c)
{
    return c.unicode() < 128 ? (asciiClasses[c.unicode()] & blank) != 0 : c.isSpace();
}

class Scanner
{
public:
    explicit Scanner(QStringView source) : source_(source) {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        tokens.reserve(size_t(source_.size() / 2 + 2)); // dense SQL runs near one token in three characters
        while (true) {
            skipBlanksAndComments();
            if (pos_ >= source_.size())
                break;
            tokens.push_back(next());
        }
        Token end;
        end.offset = source_.size();
        end.line = line_;
        tokens.push_back(end);
        return tokens;
    }

private:
    QChar at(qsizetype i) const { return i < source_.size() ? source_[i] : QChar(); }

    void skipWordParts()
    {
        const QChar *data = source_.data();
        const qsizetype size = source_.size();
        qsizetype i = pos_;
        while (i < size && isWordPart(data[i]))
            ++i;
        pos_ = i;
    }

    [[noreturn]] void fail(const QString &what) const
    {
        throw db::Error(QStringLiteral("%1 at line %2").arg(what).arg(line_), source_.toString());
    }

    void advance()
    {
        if (source_[pos_] == u'\n')
            ++line_;
        ++pos_;
    }

    void skipBlanksAndComments()
    {
        while (pos_ < source_.size()) {
            QChar c = source_[pos_];
            if (c == u' ') { // the usual separator, on its own
                ++pos_;
            } else if (isBlank(c)) {
                advance();
            } else if (c == u'-' && at(pos_ + 1) == u'-') {
                while (pos_ < source_.size() && source_[pos_] != u'\n')
                    ++pos_;
            } else if (c == u'/' && at(pos_ + 1) == u'*') {
                skipBlockComment();
            } else {
                return;
            }
        }
    }

    void skipBlockComment()
    {
        int depth = 0;
        int startLine = line_;
        while (pos_ < source_.size()) {
            if (source_[pos_] == u'/' && at(pos_ + 1) == u'*') {
                ++depth;
                pos_ += 2;
            } else if (source_[pos_] == u'*' && at(pos_ + 1) == u'/') {
                pos_ += 2;
                if (--depth == 0)
                    return;
            } else {
                advance();
            }
        }
        line_ = startLine;
        fail(QStringLiteral("Missing end comment mark '*/'"));
    }

    Token make(TokenKind kind, qsizetype start, int line, qsizetype textStart, qsizetype textEnd) const
    {
        Token t;
        t.kind = kind;
        t.offset = start;
        t.line = line;
        t.text = QStringView(source_.data() + textStart, textEnd - textStart);
        return t;
    }

    // Scans to the closing `quote`, a doubled quote standing for one; returns the position of the closing
    // one.
    qsizetype scanQuoted(QChar quote, const char *what)
    {
        int startLine = line_;
        while (pos_ < source_.size()) {
            if (source_[pos_] == quote) {
                if (at(pos_ + 1) == quote) {
                    pos_ += 2;
                    continue;
                }
                return pos_++;
            }
            advance();
        }
        line_ = startLine;
        fail(QString::fromLatin1(what));
    }

    Token next()
    {
        const qsizetype start = pos_;
        const int line = line_;
        const QChar c = source_[pos_];

        // most tokens are plain words: take them first
        if (c.unicode() < 128 && (asciiClasses[c.unicode()] & wordStart) &&
            !((c == u'N' || c == u'n') && at(pos_ + 1) == u'\'')) {
            ++pos_;
            skipWordParts();
            return make(TokenKind::Word, start, line, start, pos_);
        }
        if ((c == u'N' || c == u'n') && at(pos_ + 1) == u'\'') {
            pos_ += 2;
            scanQuoted(u'\'', "Unclosed quotation mark");
            return make(TokenKind::UnicodeString, start, line, start + 1, pos_);
        }
        if (c == u'\'') {
            ++pos_;
            scanQuoted(u'\'', "Unclosed quotation mark");
            return make(TokenKind::String, start, line, start, pos_);
        }
        if (c == u'[' || c == u'"') {
            ++pos_;
            qsizetype close = scanQuoted(c == u'[' ? u']' : u'"', "Unclosed quoted identifier");
            return make(TokenKind::QuotedIdentifier, start, line, start + 1, close);
        }
        if (c == u'0' && (at(pos_ + 1) == u'x' || at(pos_ + 1) == u'X')) {
            pos_ += 2;
            while (at(pos_).isLetterOrNumber())
                ++pos_;
            return make(TokenKind::Binary, start, line, start, pos_);
        }
        if (isDigit(c) || (c == u'.' && isDigit(at(pos_ + 1)))) {
            scanNumber();
            return make(TokenKind::Number, start, line, start, pos_);
        }
        if (c == u'@') {
            bool global = at(pos_ + 1) == u'@';
            pos_ += global ? 2 : 1;
            skipWordParts();
            return make(global ? TokenKind::Global : TokenKind::Variable, start, line, start, pos_);
        }
        if (c == u':' && isWordStart(at(pos_ + 1)) && at(pos_ + 1) != u'#') {
            ++pos_;
            skipWordParts();
            return make(TokenKind::Parameter, start, line, start, pos_);
        }
        if (isWordStart(c)) {
            ++pos_;
            skipWordParts();
            return make(TokenKind::Word, start, line, start, pos_);
        }
        return symbol(start, line);
    }

    void scanNumber()
    {
        while (isDigit(at(pos_)))
            ++pos_;
        if (at(pos_) == u'.') {
            ++pos_;
            while (isDigit(at(pos_)))
                ++pos_;
        }
        if ((at(pos_) == u'e' || at(pos_) == u'E') &&
            (isDigit(at(pos_ + 1)) ||
             ((at(pos_ + 1) == u'+' || at(pos_ + 1) == u'-') && isDigit(at(pos_ + 2))))) {
            pos_ += 2;
            while (isDigit(at(pos_)))
                ++pos_;
        }
    }

    Token symbol(qsizetype start, int line)
    {
        const char16_t c = source_[pos_].unicode();
        const char16_t n = at(pos_ + 1).unicode();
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
            pos_ += 2;
            return make(TokenKind::Symbol, start, line, start, pos_);
        }
        switch (c) {
        case u'(':
        case u')':
        case u',':
        case u'.':
        case u';':
        case u'=':
        case u'<':
        case u'>':
        case u'+':
        case u'-':
        case u'*':
        case u'/':
        case u'%':
        case u'&':
        case u'|':
        case u'^':
        case u'~':
            ++pos_;
            return make(TokenKind::Symbol, start, line, start, pos_);
        default:
            fail(QStringLiteral("Incorrect syntax near '%1'").arg(QChar(c)));
        }
    }

    QStringView source_;
    qsizetype pos_ = 0;
    int line_ = 1;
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

QString Token::name() const
{
    if (kind != TokenKind::QuotedIdentifier)
        return text.toString();
    // The opening quote sits just before the text.
    const QChar close = text.data()[-1] == u'[' ? u']' : u'"';
    return text.contains(close) ? undouble(text, close) : text.toString();
}

QString Token::stringValue() const
{
    QStringView inner = text.mid(1, text.size() - 2); // N'...' keeps only the quoted part in `text`
    return inner.contains(u'\'') ? undouble(inner, u'\'') : inner.toString();
}

std::vector<Token> tokenize(QStringView source)
{
    return Scanner(source).run();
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
