#pragma once

// Text comparison as SQL Server's Latin1_General_CI_AS (accents significant) and CI_AI (accent-blind):
// case never counts, trailing blanks are ignored, letters sort after digits, digits after symbols.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db::tsql {

enum class Accents { Significant, Ignored };

// The weights of one character: the letter it is (case- and accent-free), then its accent.
struct CharKey
{
    std::uint32_t primary = 0;
    std::uint16_t accent = 0;
};

CharKey charKey(char32_t c);
bool sameChar(char32_t a, char32_t b, Accents accents);

// Compares two UTF-8 texts; negative, zero or positive.
int compareText(std::string_view a, std::string_view b, Accents accents);

// T-SQL LIKE over UTF-8 texts: %, _, [abc], [a-f], [^a], an optional escape character.
bool likeMatch(std::string_view pattern, std::string_view text, char32_t escape, Accents accents);

// Texts that every text the LIKE pattern matches lies between, under compareText at either strength:
// from <= text < to. No `to` when no text bounds them from above. A search of an indexed column by its
// literal prefix reads only that range.
struct LikeRange
{
    std::string from;
    std::optional<std::string> to;
};
LikeRange likeRange(std::string_view pattern);

} // namespace db::tsql
