#include "db/tsql/Collation.h"

#include <QChar>
#include <QString>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

namespace db::tsql {
namespace {

// Primary weight ranges: symbols keep their code point, then digits, Latin letters, other letters.
constexpr std::uint32_t kDigits = 0x200000;
constexpr std::uint32_t kLatinLetters = 0x300000;
constexpr std::uint32_t kOtherLetters = 0x400000;
constexpr char32_t kTableEnd = 0x250;

constexpr std::uint32_t letterWeight(char lower)
{
    return kLatinLetters + std::uint32_t(lower - 'a') * 4;
}

// Hyphens and apostrophes weigh nothing at first, as in Windows' word sort: "co-op" sorts next to "coop",
// after it.
constexpr std::uint32_t kIgnorable = 0;

constexpr bool isIgnorable(char32_t c)
{
    return c == '-' || c == '\'' || c == 0xAD;
}

constexpr CharKey asciiKey(char32_t c)
{
    if (isIgnorable(c))
        return {kIgnorable, 0};
    if (c >= '0' && c <= '9')
        return {kDigits + std::uint32_t(c - '0'), 0};
    if (c >= 'a' && c <= 'z')
        return {letterWeight(char(c)), 0};
    if (c >= 'A' && c <= 'Z')
        return {letterWeight(char(c - 'A' + 'a')), 0};
    return {std::uint32_t(c) + 1, 0};
}

constexpr std::array<std::uint32_t, 128> makeAsciiPrimaries()
{
    std::array<std::uint32_t, 128> table{};
    for (char32_t c = 0; c < 128; ++c)
        table[c] = asciiKey(c).primary;
    return table;
}
constexpr std::array<std::uint32_t, 128> kAsciiPrimary = makeAsciiPrimaries();

std::uint16_t markWeight(char32_t mark)
{
    // Order of accents among letters that are otherwise equal.
    static constexpr char32_t order[] = {0x301, 0x300, 0x306, 0x302, 0x30C, 0x30A, 0x308,
                                         0x30B, 0x303, 0x307, 0x327, 0x328, 0x304};
    for (std::uint16_t i = 0; i < std::size(order); ++i) {
        if (order[i] == mark)
            return i + 1;
    }
    return std::uint16_t(20 + (mark & 0xFF));
}

CharKey otherKey(char32_t c)
{
    if (isIgnorable(c))
        return {kIgnorable, 0};
    if (QChar::isLetterOrNumber(c))
        return {kOtherLetters + std::uint32_t(QChar::toCaseFolded(c)), 0};
    return {std::uint32_t(c) + 1, 0};
}

// Latin letters with accents, built once from Unicode's decompositions.
struct LatinTable
{
    std::array<CharKey, kTableEnd> keys{};

    LatinTable()
    {
        for (char32_t c = 0; c < kTableEnd; ++c)
            keys[c] = c < 128 ? asciiKey(c) : decomposed(c);
        special(u"Øø", 'o', 60);
        special(u"Œœ", 'o', 61);
        special(u"Đđ", 'd', 60);
        special(u"Ðð", 'd', 61);
        special(u"Łł", 'l', 60);
        special(u"ß", 's', 60);
        special(u"ſ", 's', 61);
        special(u"Ææ", 'a', 60);
        special(u"ı", 'i', 60);
        keys[0xDE] = keys[0xFE] = {letterWeight('z') + 1, 0}; // thorn follows z
    }

    CharKey decomposed(char32_t c) const
    {
        if (QChar::decompositionTag(c) != QChar::Canonical)
            return otherKey(c);
        const QString parts = QChar(c).decomposition();
        if (parts.size() < 2 || parts[0].unicode() >= c)
            return otherKey(c);
        const CharKey base = keys[parts[0].unicode()];
        if (base.primary < kLatinLetters)
            return otherKey(c);
        return {base.primary, std::uint16_t(base.accent * 64 + markWeight(parts[1].unicode()))};
    }

    // Letters with no decomposition (their capitals too) as a base letter with a mark of their own.
    void special(const char16_t *letters, char base, std::uint16_t accent)
    {
        for (; *letters; ++letters)
            keys[*letters] = {letterWeight(base), accent};
    }
};

const LatinTable &latinTable()
{
    static const LatinTable table;
    return table;
}

// Decodes one UTF-8 character at text[i], advancing i; a stray byte stands for itself.
char32_t decode(std::string_view text, std::size_t &i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead < 0xC0 || i + length > text.size()) {
        ++i;
        return lead;
    }
    char32_t c = lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return c;
}

// How many leading bytes a and b share, eight at a time, cut back to the end of the last ASCII character so
// that both texts stand at the start of a character there.
std::size_t commonPrefix(std::string_view a, std::string_view b)
{
    const std::size_t size = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; std::endian::native == std::endian::little && i + 8 <= size; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) {
            i += std::size_t(__builtin_ctzll(x ^ y) / 8); // the lowest byte comes first
            break;
        }
    }
    while (i < size && a[i] == b[i])
        ++i;
    while (i > 0 && static_cast<unsigned char>(a[i - 1]) >= 0x80)
        --i;
    return i;
}

// Skips ignorable characters at text[i]; whether there were any.
bool skipIgnorables(std::string_view text, std::size_t &i)
{
    bool skipped = false;
    while (i < text.size()) {
        std::size_t next = i;
        if (charKey(decode(text, next)).primary != kIgnorable)
            break;
        i = next;
        skipped = true;
    }
    return skipped;
}

// The last tie-break: where the ignorable characters stand, and which they are.
int compareIgnorables(std::string_view a, std::string_view b)
{
    struct Cursor
    {
        std::string_view text;
        std::size_t at = 0;
        std::size_t letters = 0; // characters before the ignorable one found
        char32_t found = 0;

        bool next()
        {
            while (at < text.size()) {
                const char32_t c = decode(text, at);
                if (charKey(c).primary == kIgnorable) {
                    found = c;
                    return true;
                }
                ++letters;
            }
            return false;
        }
    };
    Cursor x{a}, y{b};
    while (true) {
        const bool hasX = x.next(), hasY = y.next();
        if (!hasX || !hasY)
            return int(hasX) - int(hasY);
        if (x.letters != y.letters)
            return x.letters < y.letters ? -1 : 1;
        if (x.found != y.found)
            return x.found < y.found ? -1 : 1;
    }
}

std::string_view withoutTrailingBlanks(std::string_view text)
{
    std::size_t size = text.size();
    while (size > 0 && text[size - 1] == ' ')
        --size;
    return text.substr(0, size);
}

int order(std::uint32_t a, std::uint32_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// Compares two keys at the given strength.
int compareKeys(CharKey a, CharKey b, Accents accents)
{
    if (a.primary != b.primary)
        return order(a.primary, b.primary);
    return accents == Accents::Ignored ? 0 : order(a.accent, b.accent);
}

class LikeMatcher
{
public:
    LikeMatcher(std::string_view pattern, std::string_view text, char32_t escape, Accents accents)
        : pattern_(pattern), text_(text), escape_(escape), accents_(accents)
    {
    }

    // Greedy match with one backtracking point per '%', which is enough as every other token matches
    // exactly one character.
    bool run()
    {
        std::size_t p = 0, t = 0;
        std::size_t starPattern = std::string_view::npos, starText = 0;
        while (true) {
            if (p < pattern_.size() && pattern_[p] == '%') {
                ++p;
                starPattern = p;
                starText = t;
                continue;
            }
            if (p == pattern_.size()) {
                if (onlyBlanksFrom(t))
                    return true;
            } else if (t < text_.size()) {
                std::size_t nextText = t;
                const char32_t c = decode(text_, nextText);
                std::size_t nextPattern = p;
                if (matchesToken(nextPattern, c)) {
                    p = nextPattern;
                    t = nextText;
                    continue;
                }
            }
            if (starPattern == std::string_view::npos || starText >= text_.size())
                return false;
            decode(text_, starText);
            p = starPattern;
            t = starText;
        }
    }

private:
    bool onlyBlanksFrom(std::size_t t) const
    {
        return text_.find_first_not_of(' ', t) == std::string_view::npos;
    }

    // Does the pattern token at p match c? Advances p past the token.
    bool matchesToken(std::size_t &p, char32_t c)
    {
        const char32_t token = decode(pattern_, p);
        if (escape_ != 0 && token == escape_ && p < pattern_.size())
            return sameChar(decode(pattern_, p), c, accents_);
        if (token == '_')
            return true;
        if (token == '[') {
            std::size_t end = p;
            if (const auto matched = matchesClass(end, c)) {
                p = end;
                return *matched;
            }
        }
        return sameChar(token, c, accents_);
    }

    // A [...] class starting after '[' at p; empty when it is not closed (then '[' is a literal).
    std::optional<bool> matchesClass(std::size_t &p, char32_t c)
    {
        bool negated = false;
        if (p < pattern_.size() && pattern_[p] == '^') {
            negated = true;
            ++p;
        }
        bool found = false;
        bool first = true;
        while (p < pattern_.size()) {
            if (pattern_[p] == ']' && !first) {
                ++p;
                return found != negated;
            }
            first = false;
            const char32_t low = decode(pattern_, p);
            char32_t high = low;
            if (p + 1 < pattern_.size() && pattern_[p] == '-' && pattern_[p + 1] != ']') {
                ++p;
                high = decode(pattern_, p);
            }
            const CharKey key = charKey(c);
            if (compareKeys(charKey(low), key, accents_) <= 0 &&
                compareKeys(key, charKey(high), accents_) <= 0)
                found = true;
        }
        return std::nullopt;
    }

    std::string_view pattern_;
    std::string_view text_;
    char32_t escape_;
    Accents accents_;
};

// An ASCII character whose primary weight is above the given one; none above 'z'.
std::optional<char> heavierCharacter(std::uint32_t primary)
{
    if (primary < kDigits)
        return '0';
    if (primary < kDigits + 9)
        return char('0' + (primary - kDigits) + 1);
    if (primary < kLatinLetters)
        return 'a';
    if (primary < letterWeight('z'))
        return char('a' + (primary - kLatinLetters) / 4 + 1);
    return std::nullopt;
}

} // namespace

CharKey charKey(char32_t c)
{
    if (c < 128)
        return {kAsciiPrimary[c], 0};
    if (c < kTableEnd)
        return latinTable().keys[c];
    return otherKey(c);
}

bool sameChar(char32_t a, char32_t b, Accents accents)
{
    if (a == b)
        return true;
    const CharKey ka = charKey(a), kb = charKey(b);
    return ka.primary != kIgnorable && compareKeys(ka, kb, accents) == 0;
}

int compareText(std::string_view a, std::string_view b, Accents accents)
{
    a = withoutTrailingBlanks(a);
    b = withoutTrailingBlanks(b);
    int accentOrder = 0;
    bool ignoredSome = false;
    std::size_t i = commonPrefix(a, b), j = i;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (ca < 0x80 && cb < 0x80) {
            if (ca == cb) {
                ++i;
                ++j;
                continue;
            }
            const std::uint32_t pa = kAsciiPrimary[ca], pb = kAsciiPrimary[cb];
            if (pa == kIgnorable || pb == kIgnorable) {
                i += pa == kIgnorable;
                j += pb == kIgnorable;
                ignoredSome = true;
                continue;
            }
            if (pa != pb)
                return order(pa, pb);
            ++i;
            ++j;
            continue;
        }
        std::size_t nextI = i, nextJ = j;
        const CharKey ka = charKey(decode(a, nextI));
        const CharKey kb = charKey(decode(b, nextJ));
        if (ka.primary == kIgnorable || kb.primary == kIgnorable) {
            i = ka.primary == kIgnorable ? nextI : i;
            j = kb.primary == kIgnorable ? nextJ : j;
            ignoredSome = true;
            continue;
        }
        if (ka.primary != kb.primary)
            return order(ka.primary, kb.primary);
        if (accentOrder == 0 && accents == Accents::Significant)
            accentOrder = order(ka.accent, kb.accent);
        i = nextI;
        j = nextJ;
    }
    ignoredSome |= skipIgnorables(a, i) | skipIgnorables(b, j);
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    if (accentOrder != 0 || !ignoredSome)
        return accentOrder;
    return compareIgnorables(a, b);
}

LikeRange likeRange(std::string_view pattern)
{
    // The literal characters before the first wildcard (an unclosed '[' stops it too, which only widens
    // the range); a matching text starts with characters of the same weights, ignorable ones the same.
    const std::string_view prefix = pattern.substr(0, std::min(pattern.find_first_of("%_["), pattern.size()));
    LikeRange range{std::string(prefix), std::nullopt};
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < prefix.size();) {
        starts.push_back(i);
        decode(prefix, i);
    }
    // The prefix up to its last character that a heavier one can replace: such a text sorts above every
    // match. A shorter prefix bounds the matches too, only more loosely.
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        std::size_t at = *start;
        const CharKey key = charKey(decode(prefix, at));
        if (key.primary == kIgnorable)
            continue;
        if (const std::optional<char> heavier = heavierCharacter(key.primary)) {
            range.to = std::string(prefix.substr(0, *start)) + *heavier;
            break;
        }
    }
    return range;
}

bool likeMatch(std::string_view pattern, std::string_view text, char32_t escape, Accents accents)
{
    return LikeMatcher(pattern, text, escape, accents).run();
}

} // namespace db::tsql
