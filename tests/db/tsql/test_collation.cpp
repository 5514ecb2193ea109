/*
 * Checks how text compares, sorts and matches LIKE patterns, with accents counted and with accents
 * ignored. The CollationTest cases go through SQL: they build statements, run them on the
 * fixture's SQLite connection and compare the result as text. The CollationOrder cases call
 * compareText, likeMatch and likeRange directly and need no database. They test properties over
 * word lists rather than single results: that the order is consistent, and that the range computed
 * for a pattern holds the words the pattern matches.
 */
#include "RuntimeFixture.h"

#include "db/tsql/Collation.h"

// Table p holds the same text in two columns, so one inserted row can be read under TSQL_CI
// (accents count) through name and under TSQL_CI_AI (accents ignored) through plain.
class CollationTest : public RuntimeTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so it is called explicitly, and before exec, which
        // needs the connection.
        RuntimeTest::SetUp();
        exec("CREATE TABLE p (name TEXT COLLATE TSQL_CI, plain TEXT COLLATE TSQL_CI_AI)");
    }
};

TEST_F(CollationTest, EqualityIgnoresCaseAndTrailingBlanksAndAccentsOnlyUnderAi)
{
    // ci and ciai are the expected equality under each collation. Trailing blanks are dropped, so
    // "" equals "   ", but a leading blank or a trailing tab still counts. A hyphen also counts
    // for equality: "co-op" differs from "coop" in both, although the two sort next to each other.
    const struct
    {
        const char *a;
        const char *b;
        bool ci, ciai;
    } cases[] = {
        {"ABERTA", "aberta", true, true},
        {"aberta  ", "ABERTA", true, true},
        {"", "   ", true, true},
        {" aberta", "aberta", false, false},
        {"aberta\t", "aberta", false, false},
        {"CONCLUÍDA", "concluida", false, true},
        {"CONCLUÍDA", "concluída", true, true},
        {"São João", "SAO JOAO", false, true},
        {"Conceição", "CONCEICAO", false, true},
        {"ação", "acao", false, true},
        {"pôr", "por", false, true},
        {"Müller", "muller", false, true},
        {"à", "á", false, true},
        {"-- Não Definido --  ", "-- NÃO DEFINIDO --", true, true},
        {"abc", "abd", false, false},
        {"co-op", "coop", false, false},
        {"ØRSTED", "ørsted", true, true},
        {"ørsted", "orsted", false, true},
        {"CO-OP", "co-op", true, true},
        {"D'Ávila", "d'avila", false, true},
    };
    // Doubles apostrophes for the SQL literal: D'Ávila becomes 'D''Ávila'.
    const auto quoted = [](const char *text) {
        return "'" + QString::fromUtf8(text).replace("'", "''") + "'";
    };
    // COLLATE binds to the right operand alone, but SQLite applies an explicit collation on either
    // operand to the whole comparison.
    const auto compare = [&](const char *a, const char *op, const char *b, const char *collation) {
        return eval(QString("SELECT %1 %2 %3 COLLATE %4").arg(quoted(a), op, quoted(b), collation));
    };
    for (const auto &c : cases) {
        EXPECT_EQ(compare(c.a, "=", c.b, "TSQL_CI"), c.ci ? "1" : "0") << c.a << " = " << c.b;
        EXPECT_EQ(compare(c.a, "=", c.b, "TSQL_CI_AI"), c.ciai ? "1" : "0") << c.a << " = " << c.b << " (AI)";
        EXPECT_EQ(compare(c.a, "<>", c.b, "TSQL_CI_AI"), c.ciai ? "0" : "1")
            << c.a << " <> " << c.b << " (AI)";
        // The same pair with its operands swapped has to give the same answer.
        EXPECT_EQ(compare(c.b, "=", c.a, "TSQL_CI"), c.ci ? "1" : "0") << c.b << " = " << c.a;
    }
}

TEST_F(CollationTest, MalformedUtf8ComparesByteForByte)
{
    // CAST from a blob hands SQLite the bytes unchecked, which is how broken sequences get into a
    // text value. The first pair differs only in the last byte of a broken sequence, so it must
    // not collapse into one replacement character. In the third, the valid letter before the stray
    // byte still ignores case: 61 and 41 are a and A.
    expectAll({
        {"CAST(X'41E080' AS TEXT) = CAST(X'41E081' AS TEXT) COLLATE TSQL_CI", "0"},
        {"CAST(X'41E08078' AS TEXT) < CAST(X'41E08079' AS TEXT) COLLATE TSQL_CI", "1"},
        {"CAST(X'61C3' AS TEXT) = CAST(X'41C3' AS TEXT) COLLATE TSQL_CI_AI", "1"},
        {"CAST(X'80' AS TEXT) LIKE CAST(X'80' AS TEXT)", "1"},
    });
}

TEST_F(CollationTest, OrderByGroupByAndDistinctFollowTheCollation)
{
    exec(
        "INSERT INTO p VALUES ('banana', 'banana'), ('Ábaco', 'Ábaco'), ('abacate', 'abacate'), "
        "('ábaco', 'ábaco'), ('Abaco', 'Abaco'), ('zebra', 'zebra'), ('10', '10'), ('2', '2'), ('_x', '_x'), "
        "('Zé', 'Zé'), ('ze', 'ze'), ('ação', 'ação'), ('acao ', 'acao ')");
    // Symbols before digits before letters; an accent only breaks a tie of the letters.
    EXPECT_EQ(rows("SELECT name FROM p ORDER BY name, rowid"),
              "_x,10,2,abacate,Abaco,Ábaco,ábaco,acao ,ação,banana,ze,Zé,zebra");
    // Of the 13 rows only Ábaco and ábaco are equal here, leaving 12.
    EXPECT_EQ(rows("SELECT count(DISTINCT name) FROM p"), "12");
    // Without accents three groups form: the three spellings of abaco, Zé with ze, and ação with
    // "acao ". That removes 2 + 1 + 1 of the 13 rows and leaves 9.
    EXPECT_EQ(rows("SELECT count(DISTINCT plain) FROM p"), "9");
    // All members of a group compare equal, so the expected min is the spelling inserted first.
    // The result of min() carries no collation of its own; without the COLLATE the ORDER BY would
    // go by bytes and put Zé first.
    EXPECT_EQ(rows("SELECT min(plain), count(*) FROM p GROUP BY plain HAVING count(*) > 1 ORDER BY 1 COLLATE "
                   "TSQL_CI_AI"),
              "Ábaco|3,ação|2,Zé|2");
    // ABACO matches Abaco but neither accented spelling; the same search on plain, further down,
    // finds all three.
    EXPECT_EQ(rows("SELECT name FROM p WHERE name = 'ABACO' ORDER BY rowid"), "Abaco");
    // Hyphens and apostrophes only break ties.
    EXPECT_EQ(rows("SELECT column1 FROM (VALUES ('cooperativa'), ('co-op'), ('Nzz'), ('coop'), ('-- Não "
                   "Definido --'), "
                   "('coo'), ('Nada'), ('co''op')) ORDER BY column1 COLLATE TSQL_CI"),
              "-- Não Definido --,coo,coop,co'op,co-op,cooperativa,Nada,Nzz");
    EXPECT_EQ(rows("SELECT plain FROM p WHERE plain = 'ABACO' ORDER BY rowid"), "Ábaco,ábaco,Abaco");
}

TEST_F(CollationTest, LikeFollowsTSqlPatternsCaseBlindAndAccentBlindUnderAi)
{
    // ci is the result of the LIKE operator, ciai that of tsql_like_ai. "Ãna" against "[^a]na"
    // shows the difference: with accents counted Ã is not a, so it matches; with accents ignored
    // it is a, and the match fails. A "_" can take up a trailing blank that would otherwise be
    // ignored, as in "abc " against "abc_".
    const struct
    {
        const char *text;
        const char *pattern;
        bool ci, ciai;
    } cases[] = {
        {"Solvena", "sol%", true, true},
        {"Solvena", "%VEN%", true, true},
        {"Solvena", "S_lvena", true, true},
        {"Solvena", "S_vena", false, false},
        {"São Paulo", "sao%", false, true},
        {"São Paulo", "SÃO%", true, true},
        {"Conceição", "%CEICAO", false, true},
        {"Ana", "[abc]na", true, true},
        {"Dna", "[abc]na", false, false},
        {"Elo", "[a-f]lo", true, true},
        {"Glo", "[a-f]lo", false, false},
        {"Élo", "[a-f]lo", true, true},
        {"Ana", "[^a]na", false, false},
        {"Bna", "[^a]na", true, true},
        {"Ãna", "[^a]na", true, false},
        {"50%", "50[%]", true, true},
        {"50%", "50!%", false, false}, // no escape given: ! is a literal
        {"a[b", "a[b", true, true},    // an unclosed bracket is a literal
        {"abc   ", "abc", true, true}, // trailing blanks of the text are ignored
        {"abc", "abc ", false, false}, // but not those of the pattern
        {"abc ", "abc_", true, true},
        {"", "%", true, true},
        {"abc", "", false, false},
        {"aXbXc", "a%b%c", true, true},
        {"aXbXcX", "a%b%c", false, false},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString pattern = QString::fromUtf8(c.pattern);
        // Text and pattern go into the literal as they are, so a new case with an apostrophe has
        // to double it. Both are passed to one arg() call, which replaces in a single pass and
        // leaves any % in the text alone.
        EXPECT_EQ(eval(QString("SELECT '%1' LIKE '%2'").arg(text, pattern)), c.ci ? "1" : "0")
            << c.text << " LIKE " << c.pattern;
        // The function takes the pattern first and the text second, the reverse of the operator's
        // written order.
        EXPECT_EQ(eval(QString("SELECT tsql_like_ai('%2', '%1')").arg(text, pattern)), c.ciai ? "1" : "0")
            << c.text << " LIKE " << c.pattern << " (AI)";
    }
    // After the escape character % stands for itself, so 50% matches and 50x, in the next check,
    // does not.
    EXPECT_EQ(eval("SELECT '50%' LIKE '50!%' ESCAPE '!'"), "1");
    EXPECT_EQ(eval("SELECT '50x' LIKE '50!%' ESCAPE '!'"), "0");
    // SQL literals have no backslash escapes; the doubling is for C++ only, and SQLite sees
    // 'a\_b'.
    EXPECT_EQ(eval("SELECT 'a_b' LIKE 'a\\_b' ESCAPE '\\'"), "1");
    EXPECT_EQ(eval("SELECT NULL LIKE 'a'"), "NULL");
    EXPECT_EQ(eval("SELECT 'a' LIKE 'a' ESCAPE 'xy'"),
              "error: The invalid escape character \"xy\" was specified in a LIKE predicate.");
}

TEST_F(CollationTest, LikeMatchesColumnsWithBoundPatterns)
{
    exec("INSERT INTO p VALUES ('José da Silva', 'José da Silva'), ('JOSEFA', 'JOSEFA'), ('Maria José', "
         "'Maria José')");
    // One prepared statement serves all the cases, with only the bound pattern changing.
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT count(*) FROM p WHERE tsql_like_ai(:p, plain)", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    const struct
    {
        const char *pattern;
        int count;
    } cases[] = {{"jose%", 2}, {"%josé%", 3}, {"'; DROP TABLE p; --", 0}};
    // The last pattern is bound as a value and never parsed as SQL: it matches nothing, and the
    // count after the loop still finds the three rows.
    for (const auto &c : cases) {
        sqlite3_bind_text(statement, 1, c.pattern, -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(statement, 0), c.count) << c.pattern;
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the next
        // case depends on this.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    EXPECT_EQ(eval("SELECT count(*) FROM p"), "3");
}

// SQLite's sorter needs a consistent order: antisymmetric and transitive, whatever the mix of cases, accents,
// ignorable characters, trailing blanks and malformed bytes.
TEST(CollationOrder, IsATotalPreorder)
{
    // Two literals are split before their "b" because it is a hex digit and would otherwise be
    // read as part of the \x escape.
    const std::string words[] = {"",
                                 " ",
                                 "a",
                                 "A",
                                 "á",
                                 "Á ",
                                 "à",
                                 "ã",
                                 "ab",
                                 "a-b",
                                 "a'b",
                                 "-ab",
                                 "ab-",
                                 "aB",
                                 "áb",
                                 "b",
                                 "co-op",
                                 "coop",
                                 "CO-OP",
                                 "co'op",
                                 "coo",
                                 "ção",
                                 "cao",
                                 "ÇÃO",
                                 "ø",
                                 "o",
                                 "Ø",
                                 "1",
                                 "10",
                                 "2",
                                 "_",
                                 "~",
                                 "\xE0\x80",
                                 "\xC3",
                                 "a\xC3",
                                 "a\x80"
                                 "b",
                                 "zz",
                                 "Zé",
                                 "ze",
                                 "straße",
                                 "á-b",
                                 "a\xC2\xAD"
                                 "b",
                                 "-",
                                 "--"};
    for (const auto accents : {db::tsql::Accents::Significant, db::tsql::Accents::Ignored}) {
        // compareText is only relied on for its sign, so the result is reduced to -1, 0 or 1;
        // otherwise 5 one way and -1 the other would fail the antisymmetry check.
        const auto sign = [&](const std::string &x, const std::string &y) {
            const int c = db::tsql::compareText(x, y, accents);
            return (c > 0) - (c < 0);
        };
        for (const auto &a : words) {
            EXPECT_EQ(sign(a, a), 0) << a;
            for (const auto &b : words) {
                ASSERT_EQ(sign(a, b), -sign(b, a)) << a << " / " << b;
                // Every ordered triple is tried, so texts that tie must also be interchangeable:
                // if a ties with b and b with c, both a <= c and c <= a are required. The 44 words
                // give 85184 triples per strength, and the cost grows with the cube of the list.
                for (const auto &c : words) {
                    if (sign(a, b) <= 0 && sign(b, c) <= 0) {
                        ASSERT_LE(sign(a, c), 0) << a << " <= " << b << " <= " << c;
                    }
                }
            }
        }
    }
}

// The range a prefix search reads holds every text the pattern matches, at either strength of the order:
// cases, accents, ignorable characters, trailing blanks, the ends of the digits and of the letters.
TEST(CollationOrder, LikeRangeHoldsEveryMatch)
{
    const std::string words[] = {"",     "a",      "A",    "á",      "ab",    "a-b",    "a'b",
                                 "ab-",  "aB c",   "ab c", "b",      "co-op", "coop",   "ção",
                                 "ÇÃO",  "cao",    "Ø",    "o",      "1",     "19",     "9",
                                 "9a",   "_",      "~",    "z",      "zz",    "Zé",     "þ",
                                 "ß",    "straße", "日本", "日本語", "MARIA", "MARIA ", "maria da silva",
                                 "MARIB"};
    // Besides plain prefixes, the patterns include prefixes ending in a hyphen or blank, which the
    // order treats as weak or ignores, a wildcard in the middle, and one pattern with no wildcard.
    const std::string patterns[] = {"%",
                                    "a%",
                                    "A%",
                                    "á%",
                                    "a-%",
                                    "ab %",
                                    "co-%",
                                    "ção%",
                                    "9%",
                                    "1%",
                                    "z%",
                                    "Z%",
                                    "zé%",
                                    "þ%",
                                    "ß%",
                                    "~%",
                                    "日%",
                                    "ma%ia",
                                    "MARIA%",
                                    "a_",
                                    "[ab]%",
                                    "a[",
                                    "maria da silva"};
    for (const auto &pattern : patterns) {
        const db::tsql::LikeRange range = db::tsql::likeRange(pattern);
        for (const auto &word : words) {
            // Words that do not match are skipped, so the test is one-sided: a range may hold
            // extra words, but it may not miss a match.
            if (!db::tsql::likeMatch(pattern, word, 0, db::tsql::Accents::Significant))
                continue;
            // The match is decided with accents counted, yet the word must lie within the range
            // under both orders.
            for (const auto accents : {db::tsql::Accents::Significant, db::tsql::Accents::Ignored}) {
                EXPECT_GE(db::tsql::compareText(word, range.from, accents), 0) << word << " LIKE " << pattern;
                // The lower bound is inclusive and the upper one exclusive. An absent upper bound
                // means the range is open at the top.
                if (range.to) {
                    EXPECT_LT(db::tsql::compareText(word, *range.to, accents), 0)
                        << word << " LIKE " << pattern;
                }
            }
        }
    }
    // The bound is the prefix with its last letter moved on by one, so "maria da silva" falls
    // below it, while "MARIB", equal to it apart from case, is already outside.
    EXPECT_EQ(db::tsql::likeRange("MARIA%").to, "MARIb");
    // A pattern that starts with a wildcard has no fixed prefix to derive an upper bound from.
    EXPECT_FALSE(db::tsql::likeRange("%a").to);
}
