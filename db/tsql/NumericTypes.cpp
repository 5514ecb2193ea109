/*
 * Derives the type of a numeric expression from the types of its operands, without any state. A
 * type's name is first turned into a rank, and the highest rank decides which rule applies; where
 * decimals are involved, each operand is also seen as a precision and scale from which the
 * result's digits are computed. Choosing one type for several values uses a second, wider ranking
 * that includes texts and dates. Names are compared in lower case, the form Parser::parseType
 * gives them, and an empty result tells the caller that the type cannot be known.
 */
#include "db/tsql/NumericTypes.h"

#include "db/Decimal.h"

#include <algorithm>

namespace db::tsql {
namespace {

// The most digits a T-SQL decimal can have; results that would need more are cut back to it.
constexpr int kMaxPrecision = 38;

// Higher wins when two types meet.
int precedence(const TypeName &type)
{
    // The callers test ranges of these ranks: 0 to 4 are integers, 5 and 6 money, 7 decimal, 8 and
    // 9 floating point, -1 not a number. Renumbering one means checking those tests.
    const QString &n = type.name;
    if (n == u"float")
        return 9;
    if (n == u"real")
        return 8;
    if (n == u"decimal" || n == u"numeric" || n == u"dec")
        return 7;
    if (n == u"money")
        return 6;
    if (n == u"smallmoney")
        return 5;
    if (n == u"bigint")
        return 4;
    if (n == u"int")
        return 3;
    if (n == u"smallint")
        return 2;
    if (n == u"tinyint")
        return 1;
    if (n == u"bit")
        return 0;
    return -1;
}

// `precision` counts all digits and `scale` those after the point, so their difference is the
// integral digits. The defaults are those of a decimal declared without either.
struct Digits
{
    int precision = 18;
    int scale = 0;
};

// A number type seen as a decimal: int is decimal(10,0), money decimal(19,4) ...
Digits digitsOf(const TypeName &type)
{
    const QString &n = type.name;
    if (n == u"money")
        return {19, 4};
    if (n == u"smallmoney")
        return {10, 4};
    if (n == u"bigint")
        return {19, 0};
    if (n == u"int")
        return {10, 0};
    if (n == u"smallint")
        return {5, 0};
    if (n == u"tinyint" || n == u"bit")
        return {3, 0};
    return {type.precision > 0 ? type.precision : 18, type.scale > 0 ? type.scale : 0};
}

TypeName decimalType(int precision, int scale)
{
    TypeName t;
    t.name = QStringLiteral("decimal");
    t.precision = precision;
    t.scale = scale;
    return t;
}

TypeName named(const char16_t *name)
{
    TypeName t;
    t.name = QString::fromUtf16(name);
    return t;
}

// Multiplication and division keep the integral part and give up scale beyond 38 digits.
TypeName reducedForProduct(int precision, int scale)
{
    if (precision <= kMaxPrecision)
        return decimalType(precision, scale);
    // Up to 32 integral digits are kept and the scale gets what is left; beyond that the scale
    // falls to at most 6. Precision 51 and scale 20 leave 31 integral digits and give
    // decimal(38,7); precision 77 and scale 20 give decimal(38,6).
    const int integral = precision - scale;
    return decimalType(kMaxPrecision,
                       integral <= 32 ? std::min(scale, kMaxPrecision - integral) : std::min(scale, 6));
}

TypeName decimalResult(QChar op, const Digits &a, const Digits &b)
{
    const int integral = std::max(a.precision - a.scale, b.precision - b.scale);
    switch (op.unicode()) {
    case u'+':
    case u'-': {
        const int scale = std::max(a.scale, b.scale);
        // The extra digit holds the carry: decimal(10,2) + decimal(8,4) gives decimal(13,4).
        const int precision = scale + integral + 1;
        if (precision <= kMaxPrecision)
            return decimalType(precision, scale);
        return decimalType(kMaxPrecision, std::max(0, std::min(scale, kMaxPrecision - integral)));
    }
    case u'*':
        return reducedForProduct(a.precision + b.precision + 1, a.scale + b.scale);
    case u'/': {
        // decimal(10,2) / decimal(5,1) has scale 2 + 5 + 1 = 8 and precision 8 + 1 + 8 = 17.
        const int scale = std::max(6, a.scale + b.precision + 1);
        return reducedForProduct(a.precision - a.scale + b.scale + scale, scale);
    }
    default: { // %
        // A remainder is smaller than the divisor and no larger than the dividend, so the smaller
        // integral part is enough.
        const int scale = std::max(a.scale, b.scale);
        return decimalType(
            std::min(kMaxPrecision, std::min(a.precision - a.scale, b.precision - b.scale) + scale), scale);
    }
    }
}

// Data type precedence over all types, higher wins: dates above numbers above texts; -1 for others.
int typePrecedence(const TypeName &type)
{
    // The position in the list is the rank.
    static const char16_t *const order[] = {
        u"char",    u"varchar",  u"nchar", u"nvarchar", u"text",          u"ntext",    u"bit",
        u"tinyint", u"smallint", u"int",   u"bigint",   u"smallmoney",    u"money",    u"decimal",
        u"real",    u"float",    u"time",  u"date",     u"smalldatetime", u"datetime", u"datetime2"};
    const QString &name =
        type.name == u"numeric" || type.name == u"dec" ? QStringLiteral("decimal") : type.name;
    for (size_t i = 0; i < std::size(order); ++i)
        if (name == order[i])
            return int(i);
    return -1;
}

} // namespace

std::optional<TypeName> commonType(const std::vector<TypeName> &types)
{
    if (types.empty())
        return std::nullopt;
    const TypeName *top = &types.front();
    for (const TypeName &t : types) {
        if (typePrecedence(t) < 0)
            return std::nullopt;
        if (typePrecedence(t) > typePrecedence(*top))
            top = &t;
    }
    TypeName result = *top;
    // Texts rank lowest, so a text on top means that all the types are texts. A negative length
    // counts as max.
    if (result.isText()) {
        for (const TypeName &t : types) {
            result.max = result.max || t.max || t.length < 0;
            result.length = std::max(result.length, t.length);
        }
        return result;
    }
    // An int (10 integral digits) with a decimal(5,2) gives decimal(12,2). Texts add no digits.
    if (precedence(result) == 7) { // every decimal and integer fits
        int integral = 0, scale = 0;
        for (const TypeName &t : types) {
            if (precedence(t) < 0 || precedence(t) > 7)
                continue;
            const Digits d = digitsOf(t);
            integral = std::max(integral, d.precision - d.scale);
            scale = std::max(scale, d.scale);
        }
        return decimalType(std::min(kMaxPrecision, integral + scale), scale);
    }
    return result;
}

bool sameFamily(const TypeName &from, const TypeName &to)
{
    if (from.isText() && to.isText()) {
        // A char value is padded to its length, so another length would change its text.
        const bool padded = to.name == u"char" || to.name == u"nchar";
        const bool fits =
            to.max || to.length < 0 || (!from.max && from.length >= 0 && from.length <= to.length);
        return fits && (!padded || from.length == to.length);
    }
    const int a = precedence(from), b = precedence(to);
    // Widening only; bit is left to the comparison of names at the end.
    if (a >= 1 && a <= 4 && b >= 1 && b <= 4) // integers
        return a <= b;
    if (a >= 8 && b >= 8)
        return true;
    // The scale must match because it shows in the text: 1.50 is not 1.5000.
    if (a >= 5 && b >= 5 && a <= 7 && b <= 7) {
        const Digits x = digitsOf(from), y = digitsOf(to);
        return x.scale == y.scale && x.precision - x.scale <= y.precision - y.scale;
    }
    return from.normalized() == to.normalized();
}

bool isExactType(const TypeName &type)
{
    return type.isExactNumeric();
}

bool isIntegerType(const TypeName &type)
{
    const int p = precedence(type);
    return p >= 0 && p <= 4;
}

int runtimeScale(const TypeName &type)
{
    return std::min(digitsOf(type).scale, Decimal::kMaxScale);
}

std::optional<TypeName> arithmeticType(QChar op, const TypeName &a, const TypeName &b)
{
    const int pa = precedence(a);
    const int pb = precedence(b);
    if (pa < 0 || pb < 0)
        return std::nullopt;
    const TypeName &higher = pa >= pb ? a : b;
    const int top = std::max(pa, pb);
    if (top >= 8)
        return named(u"float");
    if (top == 7)
        return decimalResult(op, digitsOf(a), digitsOf(b));
    // Two values of one integer type keep that type too, except that bit with bit gives int.
    if (top >= 5)
        return higher; // money and smallmoney keep their type
    if (top == 0)
        return named(u"int");
    return higher;
}

std::optional<TypeName> sumType(const TypeName &argument)
{
    const int p = precedence(argument);
    if (p < 0)
        return std::nullopt;
    if (p >= 8)
        return named(u"float");
    if (p == 7)
        return decimalType(kMaxPrecision, digitsOf(argument).scale);
    if (p >= 5)
        return named(u"money");
    if (p == 4)
        return named(u"bigint");
    return named(u"int");
}

std::optional<TypeName> averageType(const TypeName &argument)
{
    const int p = precedence(argument);
    if (p < 0)
        return std::nullopt;
    // An average keeps at least 6 decimals; other types follow SUM, so the average of an int
    // column is an int.
    if (p == 7)
        return decimalType(kMaxPrecision, std::max(digitsOf(argument).scale, 6));
    return sumType(argument);
}

bool exceedsDoubleDigits(QStringView literal)
{
    int digits = 0;
    bool leading = true;
    for (const QChar c : literal) {
        if (c == u'e' || c == u'E')
            return false; // a float literal
        if (!c.isDigit())
            continue;
        // Zeros before the first other digit do not count, even after the point: 0.00123 has three
        // digits. Trailing zeros do.
        if (leading && c == u'0')
            continue;
        leading = false;
        ++digits;
    }
    return digits > 15;
}

} // namespace db::tsql
