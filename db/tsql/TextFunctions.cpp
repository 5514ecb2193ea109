// ISNULL and the text functions, LIKE, NEWID and @@ROWCOUNT.

#include "db/tsql/Collation.h"
#include "db/tsql/RuntimeSupport.h"

#include <QList>
#include <QUuid>

namespace db::tsql::detail {
namespace {

// The chosen argument is passed on as an SQLite value, so an integer, float or blob keeps its type
// instead of turning into text. With both arguments NULL the second is returned, which is NULL as
// well.
void isNull(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_result_value(context, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

// Only the plain blank counts, so a tab or line break at the end stops the loop. A text of blanks
// alone gives 0. Both len and rightTrim rest on this, which keeps their idea of a trailing blank
// the same.
qsizetype lengthWithoutTrailingBlanks(const QString &text)
{
    qsizetype size = text.size();
    while (size > 0 && text[size - 1] == ' ')
        --size;
    return size;
}

// The length is in UTF-16 units, as QString counts them, so a character outside the basic plane
// adds 2.
void len(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    sqlite3_result_int64(context, lengthWithoutTrailingBlanks(textOf(argv[0])));
}

// Bytes as SQL Server stores them: one a character for varchar, 4 or 8 for integers, 8 for floats.
void dataLength(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER: {
        const qint64 value = sqlite3_value_int64(argv[0]);
        // The cast to 32 bits changes any value that does not fit: 2147483647 comes back equal and
        // gives 4, 2147483648 does not and gives 8.
        return sqlite3_result_int(context, value == qint32(value) ? 4 : 8);
    }
    case SQLITE_FLOAT:
        return sqlite3_result_int(context, 8);
    case SQLITE_BLOB:
        return sqlite3_result_int(context, sqlite3_value_bytes(argv[0]));
    default: // tsql_datalength(text, 2) for an nvarchar's two bytes a character
        // For 'abc' the result is 3 with one argument and 6 with a second argument of 2. Unlike
        // len, trailing blanks count here.
        const qint64 bytesPerCharacter = argc > 1 ? integerOf(argv[1]) : 1;
        sqlite3_result_int64(context, textOf(argv[0]).size() * bytesPerCharacter);
    }
}

// Shared by left, right and substring, which test for NULL before they call it. Zero passes and
// leads to an empty text; a negative length throws with the function's name in the message.
qint64 lengthArgument(sqlite3_value *value, const char *function)
{
    const qint64 length = integerOf(value);
    if (length < 0)
        throw failure(QString("Invalid length parameter passed to the %1 function.").arg(function));
    return length;
}

void left(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    // QString::left returns the whole text when the length exceeds it, so no upper bound is
    // checked here.
    resultText(context, textOf(argv[0]).left(lengthArgument(argv[1], "left")));
}

void right(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    resultText(context, textOf(argv[0]).right(lengthArgument(argv[1], "right")));
}

void substring(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const QString text = textOf(argv[0]);
    const qint64 start = integerOf(argv[1]);
    const qint64 length = lengthArgument(argv[2], "substring");
    // Characters start .. start + length - 1, counted from 1, that exist.
    __extension__ typedef __int128 Wide; // start + length may pass the 64-bit range
    // A start below 1 still uses up part of the length: for 'abcdef' with start -1 and length 4
    // the range is -1 to 2, so first is 1, end is 3 and the result is 'ab'.
    const Wide first = std::max<Wide>(start, 1);
    const Wide end = std::min<Wide>(Wide(start) + length, Wide(text.size()) + 1);
    // The casts back to qsizetype lose nothing, because with end > first both lie between 1 and
    // the text's size plus 1. An empty range gives an empty text, not NULL.
    resultText(context, end > first ? text.mid(qsizetype(first - 1), qsizetype(end - first)) : QString());
}

// Position of needle in text from index `from`, case-insensitive with accents significant.
qsizetype findCollated(const QString &text, const QString &needle, qsizetype from)
{
    // An empty needle would match at every index, and the loop in replace would then stay at the
    // same place for ever. With -1 charIndex returns 0 and replace leaves the text as it is.
    if (needle.isEmpty())
        return -1;
    // The bound keeps text[i + k] inside the text, and a needle longer than what remains is not
    // compared at all.
    for (qsizetype i = from; i + needle.size() <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < needle.size() &&
               sameChar(text[i + k].unicode(), needle[k].unicode(), Accents::Significant))
            ++k;
        if (k == needle.size())
            return i;
    }
    return -1;
}

// Positions count from 1 and 0 means not found, which the + 1 makes out of findCollated's -1. For
// 'b' in 'abcb' from position 3 the search begins at index 2, finds index 3 and returns 4.
void charIndex(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const QString needle = textOf(argv[0]);
    const QString text = textOf(argv[1]);
    const qint64 start = argc == 3 ? std::max<qint64>(integerOf(argv[2]), 1) : 1;
    // This test comes before the search so that the index passed on lies inside the text, however
    // large the start argument is.
    if (start > text.size())
        return sqlite3_result_int(context, 0);
    sqlite3_result_int64(context, findCollated(text, needle, start - 1) + 1);
}

// Matches are taken from left to right without overlap, and inserted text is not searched again,
// so a replacement that contains the needle cannot loop. Replacing 'aa' by 'b' in 'aaa' gives
// 'ba'.
void replace(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const QString text = textOf(argv[0]);
    const QString needle = textOf(argv[1]);
    const QString replacement = textOf(argv[2]);
    QString result;
    qsizetype from = 0;
    for (qsizetype at = findCollated(text, needle, 0); at >= 0; at = findCollated(text, needle, from)) {
        result += QStringView(text).mid(from, at - from);
        result += replacement;
        // Everything before `from` is already in the result; the next search and the next copied
        // piece both begin here.
        from = at + needle.size();
    }
    result += QStringView(text).mid(from);
    resultText(context, result);
}

// Whether count copies of a text of `size` characters stay within SQLite's length limit.
bool fits(sqlite3_context *context, qint64 count, qint64 size)
{
    // A limit of -1 only reads the current setting. The limit is in bytes while sizes here are
    // UTF-16 units, each of which needs at most 3 bytes in UTF-8, so a quarter of it leaves room.
    const qint64 limit = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1) / 4;
    // Dividing avoids the overflow that count * size could cause, and the test for 0 avoids a
    // division by zero. With a limit of 1,000,000,000 bytes a text of 3 characters may be repeated
    // 83,333,333 times.
    return size == 0 || count <= limit / size;
}

void replicate(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const QString text = textOf(argv[0]);
    const qint64 count = integerOf(argv[1]);
    // A negative count gives NULL, while 0 gives an empty text.
    if (count < 0)
        return sqlite3_result_null(context);
    if (!fits(context, count, text.size()))
        return sqlite3_result_error_toobig(context);
    resultText(context, text.repeated(count));
}

// STUFF(text, start, length, replacement): NULL for a start outside the text or a negative length; a NULL
// replacement inserts nothing.
void stuff(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Only the first three arguments are tested, so that a NULL replacement gets past this check.
    if (anyNull(3, argv))
        return sqlite3_result_null(context);
    const QString text = textOf(argv[0]);
    const qint64 start = integerOf(argv[1]);
    const qint64 length = integerOf(argv[2]);
    // An empty text gives NULL for any start, and so does a start one past the last character.
    if (start < 1 || start > text.size() || length < 0)
        return sqlite3_result_null(context);
    const QString replacement = sqlite3_value_type(argv[3]) == SQLITE_NULL ? QString() : textOf(argv[3]);
    const qsizetype from = qsizetype(start - 1);
    // For 'abcdef', start 2, length 3 and 'X' this joins 'a', 'X' and 'ef'. The length is cut to
    // the text's size before it is added to `from`, so a huge length cannot overflow and simply
    // removes the rest.
    resultText(context, text.left(from) + replacement +
                            text.mid(from + qsizetype(std::min<qint64>(length, text.size()))));
}

void space(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const qint64 count = integerOf(argv[0]);
    if (count < 0)
        return sqlite3_result_null(context);
    if (!fits(context, count, 1))
        return sqlite3_result_error_toobig(context);
    resultText(context, QString(count, ' '));
}

// Like lengthWithoutTrailingBlanks, this removes plain blanks only and stops at a tab or line
// break.
void leftTrim(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const QString text = textOf(argv[0]);
    qsizetype start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    resultText(context, text.mid(start));
}

void rightTrim(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const QString text = textOf(argv[0]);
    resultText(context, text.left(lengthWithoutTrailingBlanks(text)));
}

// The mapping is Qt's for Unicode, not tied to a locale, and may change the length: 'ß' becomes
// 'SS'.
void upper(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    resultText(context, textOf(argv[0]).toUpper());
}

void lower(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    resultText(context, textOf(argv[0]).toLower());
}

std::string_view utf8Of(sqlite3_value *value)
{
    // The text must be fetched before the byte count, since the fetch may convert the value and
    // the count has to be that of the UTF-8 form. The view points into SQLite's memory, so it must
    // not be kept beyond the call. A null pointer becomes an empty view.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return std::string_view(text ? text : "", std::size_t(sqlite3_value_bytes(value)));
}

// SQLite calls like(pattern, text[, escape]).
template <Accents A> void like(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    char32_t escape = 0;
    if (argc == 3) {
        const QString escapeText = textOf(argv[2]);
        // Counting in UCS-4 lets a character that takes two UTF-16 units serve as the escape. An
        // empty text or one of several characters fails.
        const auto characters = escapeText.toUcs4();
        if (characters.size() != 1)
            throw failure(QString("The invalid escape character \"%1\" was specified in a LIKE predicate.")
                              .arg(escapeText));
        escape = characters[0];
    }
    const std::string_view pattern = utf8Of(argv[0]);
    const std::string_view text = utf8Of(argv[1]);
    sqlite3_result_int(context, likeMatch(pattern, text, escape, A));
}

// The range of texts a LIKE pattern can match (likeRange), for a column's index: text below, and above
// it a zero-length blob where no text bounds it, as SQLite sorts every text before any blob.
void likeFrom(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const std::string from = likeRange(utf8Of(argv[0])).from;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `from` is destroyed on
    // return.
    sqlite3_result_text(context, from.data(), int(from.size()), SQLITE_TRANSIENT);
}

void likeTo(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const std::optional<std::string> to = likeRange(utf8Of(argv[0])).to;
    if (!to)
        return sqlite3_result_zeroblob(context, 0);
    sqlite3_result_text(context, to->data(), int(to->size()), SQLITE_TRANSIENT);
}

void newId(sqlite3_context *context, int, sqlite3_value **)
{
    // The result has 36 characters, hyphens included, with its letters in capitals.
    resultText(context, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

void rowCount(sqlite3_context *context, int, sqlite3_value **)
{
    // sqlite3_changes reports the rows of the connection's last completed INSERT, UPDATE or
    // DELETE; a SELECT does not alter it.
    sqlite3_result_int(context, sqlite3_changes(sqlite3_context_db_handle(context)));
}

} // namespace

// Functions with an optional argument are registered once for each argument count, and SQLite
// picks the entry by the number of arguments in the call.
void registerTextFunctions(sqlite3 *db)
{
    // ISNULL is written as coalesce now; views a database keeps from before still call this one.
    add<isNull>(db, "tsql_isnull", 2, Deterministic | ReadsSubtype);
    add<len>(db, "tsql_len", 1);
    add<dataLength>(db, "tsql_datalength", 1);
    add<dataLength>(db, "tsql_datalength", 2);
    add<left>(db, "tsql_left", 2);
    add<right>(db, "tsql_right", 2);
    add<substring>(db, "tsql_substring", 3);
    add<charIndex>(db, "tsql_charindex", 2);
    add<charIndex>(db, "tsql_charindex", 3);
    add<replace>(db, "tsql_replace", 3);
    add<replicate>(db, "tsql_replicate", 2);
    add<space>(db, "tsql_space", 1);
    add<stuff>(db, "tsql_stuff", 4);
    add<leftTrim>(db, "tsql_ltrim", 1);
    add<rightTrim>(db, "tsql_rtrim", 1);
    add<upper>(db, "tsql_upper", 1);
    add<lower>(db, "tsql_lower", 1);
    // Under the name `like` these two take the place of SQLite's own LIKE on this connection, the
    // second serving the form with ESCAPE. Both are needed, or one form would follow the built-in
    // rules.
    add<like<Accents::Significant>>(db, "like", 2);
    add<like<Accents::Significant>>(db, "like", 3);
    add<like<Accents::Ignored>>(db, "tsql_like_ai", 2);
    add<like<Accents::Ignored>>(db, "tsql_like_ai", 3);
    add<likeFrom>(db, "tsql_like_from", 1);
    add<likeTo>(db, "tsql_like_to", 1);
    // The 0 leaves out the Deterministic flag. SQLite may compute a deterministic call with
    // constant arguments once and reuse it, which would give several rows the same id.
    add<newId>(db, "tsql_newid", 0, 0);
    add<rowCount>(db, "tsql_rowcount", 0, 0);
}

} // namespace db::tsql::detail
