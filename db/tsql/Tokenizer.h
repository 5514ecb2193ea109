#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace db::tsql {

enum class TokenKind {
    Word,             // bare identifier or keyword: SELECT, nmPessoa, #temp, ##global
    QuotedIdentifier, // [name] or "name"; `text` holds the name without quotes
    String,           // '...' ; `text` holds the raw literal with its quotes
    UnicodeString,    // N'...' ; `text` holds the quoted part, without the N
    Number,           // 12, 1.50, .5, 1e3
    Binary,           // 0x1F
    Variable,         // @name
    Global,           // @@name
    Parameter,        // :name
    Symbol,           // operators and punctuation: ( ) , . ; = <> <= >= != !< !> + - * / % & | ^ ~
    End
};

// A Latin-1 literal whose size the compiler knows: "SELECT"_kw.
constexpr QLatin1StringView operator""_kw(const char *text, size_t size)
{
    return QLatin1StringView(text, qsizetype(size));
}

// Case-insensitive equality with an ASCII keyword; cheaper than a Unicode comparison, and enough for
// keywords.
inline bool equalsKeyword(QStringView text, QLatin1StringView keyword)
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

struct Token
{
    TokenKind kind = TokenKind::End;
    QStringView text; // a view into the tokenized source (for quoted identifiers: the name inside)
    qsizetype offset = 0;
    int line = 1;

    bool is(TokenKind k) const { return kind == k; }
    bool isWord(QLatin1StringView word) const
    {
        return kind == TokenKind::Word && text.size() == word.size() && equalsKeyword(text, word);
    }
    bool isSymbol(QLatin1StringView symbol) const
    {
        if (kind != TokenKind::Symbol || text.size() != symbol.size())
            return false;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i].unicode() != char16_t(uchar(symbol.data()[i])))
                return false;
        return true;
    }
    // The value of a quoted identifier with doubled closing quotes undone, or the word itself.
    QString name() const;
    // The value of a string literal with '' undone.
    QString stringValue() const;
};

// Splits T-SQL text into tokens; comments and blanks are dropped. The source must outlive the tokens.
// An unterminated literal, identifier or comment throws db::Error. The last token is always End.
std::vector<Token> tokenize(QStringView source);

// Splits a script into batches at lines holding only GO (any case, blanks and a trailing comment allowed).
// Batches that hold only blanks are dropped. GO inside a string or a block comment does not split.
QStringList splitBatches(const QString &script);

} // namespace db::tsql
