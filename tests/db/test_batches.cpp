/*
 * Checks how a T-SQL script is cut into batches at lines holding only GO, by running a table of
 * scripts through splitBatches and comparing each batch's text and starting line.
 */
#include "db/Batches.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *script;
    std::vector<std::pair<QString, int>> batches; // text and first line
};

TEST(Batches, SplitAtGoLinesOutsideStringsAndComments)
{
    const std::vector<Case> cases = {
        {"SELECT 1\nGO\nSELECT 2\n", {{"SELECT 1", 1}, {"SELECT 2\n", 3}}},
        {"SELECT 1\r\n  go  \r\nSELECT 2", {{"SELECT 1", 1}, {"SELECT 2", 3}}},
        {"GO\n\nGO\nSELECT 1", {{"SELECT 1", 4}}},
        {"SELECT 'a\nGO\nb'\nGO", {{"SELECT 'a\nGO\nb'", 1}}},
        {"SELECT 'it''s\nGO\n'", {{"SELECT 'it''s\nGO\n'", 1}}},
        {"/* a\nGO\n*/ SELECT 1", {{"/* a\nGO\n*/ SELECT 1", 1}}},
        {"SELECT 1 -- it's a comment\nGO\nSELECT 2", {{"SELECT 1 -- it's a comment", 1}, {"SELECT 2", 3}}},
        {"SELECT [a'b]\nGO\nSELECT 2", {{"SELECT [a'b]", 1}, {"SELECT 2", 3}}},
        {"SELECT 1 GO", {{"SELECT 1 GO", 1}}},
        {"UPDATE t SET GOAL = 1\nGOTO x", {{"UPDATE t SET GOAL = 1\nGOTO x", 1}}},
    };
    for (const Case &c : cases) {
        const auto batches = db::splitBatches(c.script);
        // The loop below indexes both lists by the same i, so a differing count has to stop the
        // test here.
        ASSERT_EQ(batches.size(), c.batches.size()) << c.script;
        for (size_t i = 0; i < batches.size(); ++i) {
            EXPECT_EQ(batches[i].text, c.batches[i].first) << c.script;
            EXPECT_EQ(batches[i].firstLine, c.batches[i].second) << c.script;
        }
    }
}

} // namespace
