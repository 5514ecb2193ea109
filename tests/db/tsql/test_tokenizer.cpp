#include "TsqlTestDatabase.h"
#include "db/Error.h"
#include "db/tsql/Tokenizer.h"

#include <gtest/gtest.h>

using namespace db::tsql;

namespace {

// "kind:text" for every token but the end, so a case reads as one line.
QStringList describe(const QString &source)
{
    QStringList out;
    for (const Token &t : tokenize(source)) {
        const char *kind = "";
        switch (t.kind) {
        case TokenKind::Word:
            kind = "w";
            break;
        case TokenKind::QuotedIdentifier:
            kind = "q";
            break;
        case TokenKind::String:
            kind = "s";
            break;
        case TokenKind::UnicodeString:
            kind = "n";
            break;
        case TokenKind::Number:
            kind = "#";
            break;
        case TokenKind::Binary:
            kind = "x";
            break;
        case TokenKind::Variable:
            kind = "@";
            break;
        case TokenKind::Global:
            kind = "@@";
            break;
        case TokenKind::Parameter:
            kind = ":";
            break;
        case TokenKind::Symbol:
            kind = "o";
            break;
        case TokenKind::End:
            continue;
        }
        QString value = t.kind == TokenKind::QuotedIdentifier ? t.name()
                        : (t.kind == TokenKind::String || t.kind == TokenKind::UnicodeString)
                            ? t.stringValue()
                            : t.text().toString();
        out << QString::fromLatin1(kind) + u':' + value;
    }
    return out;
}

TEST(Tokenizer, ReadsEveryKindOfToken)
{
    const struct
    {
        QString source;
        QStringList tokens;
    } cases[] = {
        {"[Data da Locaçao] [a]]b] \"x\"\"y\"", {"q:Data da Locaçao", "q:a]b", "q:x\"y"}},
        {"N'Ação ''x''' 'it''s' ''", {"n:Ação 'x'", "s:it's", "s:"}},
        {"12 1.50 .5 1e3 2.5E-2 0x1F", {"#:12", "#:1.50", "#:.5", "#:1e3", "#:2.5E-2", "x:0x1F"}},
        {"@id @@ROWCOUNT :nome #tmp ##global", {"@:@id", "@@:@@ROWCOUNT", ":::nome", "w:#tmp", "w:##global"}},
        {"db..t db.dbo.t", {"w:db", "o:.", "o:.", "w:t", "w:db", "o:.", "w:dbo", "o:.", "w:t"}},
        {"a<>b!=c<=d>=e!<f+=1",
         {"w:a", "o:<>", "w:b", "o:!=", "w:c", "o:<=", "w:d", "o:>=", "w:e", "o:!<", "w:f", "o:+=", "#:1"}},
        {"a -- comment\n/* block /* nested */ still */ b", {"w:a", "w:b"}},
        {"x-1 y/2 n", {"w:x", "o:-", "#:1", "w:y", "o:/", "#:2", "w:n"}},
        {"Ação_1 SELECTÃ éx nmPessoa", {"w:Ação_1", "w:SELECTÃ", "w:éx", "w:nmPessoa"}},
        {"C.cdContrato,P.nm;fim",
         {"w:C", "o:.", "w:cdContrato", "o:,", "w:P", "o:.", "w:nm", "o:;", "w:fim"}},
        {"a$b _x1 #t@2 x# ab12345678", {"w:a$b", "w:_x1", "w:#t@2", "w:x#", "w:ab12345678"}},
        // a non-ASCII letter inside or at the end of a word, a non-ASCII blank after one
        {"nãoé x=açã", {"w:nãoé", "w:x", "o:=", "w:açã"}},
        {"a\u00A0b\u2028c", {"w:a", "w:b", "w:c"}},
        // tokens that end the text, where the scanner must not read past it
        {"x = @", {"w:x", "o:=", "@:@"}},
        {"f(", {"w:f", "o:("}},
        {"a.", {"w:a", "o:."}},
        {"x N", {"w:x", "w:N"}},
        {"t.N'a' n", {"w:t", "o:.", "n:a", "w:n"}},
        {"x@y 1 ", {"w:x@y", "#:1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        EXPECT_EQ(describe(c.source), c.tokens);
    }
}

// The first token of the text, alone and followed by more, so that a word ends both at the end of the text
// and before another character. The tokens point into the texts, which the struct keeps.
struct FirstTokens
{
    explicit FirstTokens(const QString &source)
        : alone(source), followed(source + " x"), tokens{tokenize(alone).front(), tokenize(followed).front()}
    {
    }
    QString alone, followed;
    std::vector<Token> tokens;
};

TEST(Tokenizer, MatchesKeywordsInAnyCaseAndOnlyWholeWords)
{
    const struct
    {
        QString source;
        QLatin1StringView keyword;
        bool matches;
    } cases[] = {
        {"select", "SELECT"_kw, true},
        {"SeLeCt", "SELECT"_kw, true},
        {"SELECTS", "SELECT"_kw, false},
        {"SELEC", "SELECT"_kw, false},
        {"SELEÇT", "SELECT"_kw, false},
        {"SELECTÃ", "SELECT"_kw, false},
        {"[SELECT]", "SELECT"_kw, false},
        {"'SELECT'", "SELECT"_kw, false},
        {"@SELECT", "SELECT"_kw, false},
        {"#tmp", "#TMP"_kw, true},
        {"distinct", "DISTINCT"_kw, true},
        {"XDISTINCT", "DISTINCT"_kw, false},
        {"ReadCommittedLock", "READCOMMITTEDLOCK"_kw, true},
        {"XEADCOMMITTEDLOCK", "READCOMMITTEDLOCK"_kw, false},
        {"AREADCOMMITTEDLOCK", "READCOMMITTEDLOCK"_kw, false},
        {"READCOMMITTEDLOC", "READCOMMITTEDLOCK"_kw, false},
        {"current_timestamp", "CURRENT_TIMESTAMP"_kw, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const FirstTokens first(c.source);
        for (const Token &t : first.tokens) {
            EXPECT_EQ(t.isWord(c.keyword), c.matches);
            EXPECT_FALSE(t.isSymbol(c.keyword));
        }
    }
    const auto tokens = tokenize(u"<> < ( x");
    EXPECT_TRUE(tokens[0].isSymbol("<>"_kw));
    EXPECT_FALSE(tokens[0].isSymbol("<"_kw));
    EXPECT_TRUE(tokens[1].isSymbol("<"_kw));
    EXPECT_TRUE(tokens[2].isSymbol(QLatin1StringView("(")));
    EXPECT_FALSE(tokens[3].isSymbol("x"_kw));
    EXPECT_FALSE(tokens[4].isWord("x"_kw)); // the end
}

TEST(Tokenizer, MarksReservedWordsStatementWordsAndTableHints)
{
    const struct
    {
        QString source;
        bool reserved, statement, tableHint;
    } cases[] = {
        {"select", true, true, false},
        {"Goto", false, true, false},
        {"on", true, false, false},
        {"nolock", false, false, true},
        {"INDEX", false, false, true},
        {"READCOMMITTEDLOCK", false, false, true},
        {"XREADCOMMITTEDLOCK", false, false, false},
        {"TableSample", true, false, false},
        {"CONTINUE", true, true, false},
        {"distinct", true, false, false},
        {"xdistinct", false, false, false},
        {"ReadUncommitted", false, false, true}, // ends as READCOMMITTED does
        {"OMMITTED", false, false, false},
        {"xlock", false, false, true},
        {"go", true, false, false},
        {"nmPessoa", false, false, false},
        {"ENDÃ", false, false, false},
        {"[SELECT]", false, false, false},
        {"'END'", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const FirstTokens first(c.source);
        for (const Token &t : first.tokens) {
            EXPECT_EQ(t.isIn(WordGroup::Reserved), c.reserved);
            EXPECT_EQ(t.isIn(WordGroup::StatementStart), c.statement);
            EXPECT_EQ(t.isIn(WordGroup::TableHint), c.tableHint);
        }
    }
}

TEST(Tokenizer, CountsLinesAndRejectsUnclosedText)
{
    // Tokens over several lines take the one they start on; [ and N start before the text.
    const QString source = QStringLiteral("SELECT\n'a\nb'\n  x /* c\n */ [q\n] N'\n'");
    const auto tokens = tokenize(source);
    const std::vector<std::pair<qsizetype, int>> expected = {
        {0, 1}, {7, 2}, {15, 4}, {source.indexOf(u'['), 5}, {source.indexOf(u'N'), 6}, {source.size(), 7}};
    ASSERT_EQ(tokens.size(), expected.size());
    LineCounter lines(source);
    for (size_t i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE(i);
        const qsizetype offset = tokens[i].offsetIn(source);
        EXPECT_EQ(offset, expected[i].first);
        EXPECT_EQ(lineAt(source, offset), expected[i].second);
        EXPECT_EQ(lines.lineAt(offset), expected[i].second);
    }
    EXPECT_EQ(lines.lineAt(8), 2); // going back counts again

    const struct
    {
        const char *source;
        const char *message;
    } bad[] = {
        {"SELECT 'abc", "Unclosed quotation mark at line 1"},
        {"SELECT\n\n N'a\nbc", "Unclosed quotation mark at line 3"},
        {"SELECT\n[a\nbc", "Unclosed quoted identifier at line 2"},
        {"SELECT\n /* x\n /* y */\n", "Missing end comment mark '*/' at line 2"},
        {"SELECT 1\n\n ? FROM t", "Incorrect syntax near '?' at line 3"},
        {"SELECT a:", "Incorrect syntax near ':' at line 1"},
        {"SET @i = 1\n  fim: RETURN", "The embedded database does not support labels (GOTO) at line 2"},
        {"SELECT $a", "Incorrect syntax near '$' at line 1"},
        {"SELECT 1 !", "Incorrect syntax near '!' at line 1"},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.source);
        try {
            tokenize(QString::fromLatin1(c.source));
            ADD_FAILURE() << "no error";
        } catch (const db::Error &error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
        }
    }
}

// Texts with more tokens than the list first has room for: one token a character, and words.
TEST(Tokenizer, ReadsLongTexts)
{
    const struct
    {
        QString unit;
        TokenKind kind;
    } cases[] = {{"(", TokenKind::Symbol}, {"a ", TokenKind::Word}, {"1,", TokenKind::Number}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit.toStdString());
        const QString source = c.unit.repeated(5000);
        const auto tokens = tokenize(source);
        const size_t perUnit = c.unit == "1," ? 2 : 1;
        ASSERT_EQ(tokens.size(), 5000 * perUnit + 1);
        EXPECT_EQ(tokens[tokens.size() - 1 - perUnit].kind, c.kind);
        EXPECT_EQ(tokens[tokens.size() - 1 - perUnit].offsetIn(source), source.size() - c.unit.size());
        EXPECT_EQ(tokens.back().kind, TokenKind::End);
    }
}

TEST(Tokenizer, SplitsBatchesOnGoLines)
{
    const QString script = "CREATE TABLE a (x INT)\nGO\n"
                           "INSERT INTO a VALUES (1) -- GO\n  go  \n"
                           "SELECT 'x\nGO\ny'\n/* \nGO\n */ SELECT 2\nGO -- end\n\nGO\nGOTO fim\n";
    QStringList batches = splitBatches(script);
    ASSERT_EQ(batches.size(), 4);
    EXPECT_EQ(batches[0].trimmed(), "CREATE TABLE a (x INT)");
    EXPECT_EQ(batches[1].trimmed(), "INSERT INTO a VALUES (1) -- GO");
    EXPECT_EQ(batches[2].trimmed(), "SELECT 'x\nGO\ny'\n/* \nGO\n */ SELECT 2");
    EXPECT_EQ(batches[3].trimmed(), "GOTO fim");
}

} // namespace
