#pragma once

// The types T-SQL gives the results of arithmetic and aggregates on numbers: precedence (float over
// decimal over money over bigint over int ...) and the precision and scale rules of decimals.

#include "db/tsql/Ast.h"

#include <optional>
#include <vector>

namespace db::tsql {

// The type of `a op b` for op one of + - * / %; nothing when an operand's type is unknown or not a number.
std::optional<TypeName> arithmeticType(QChar op, const TypeName &a, const TypeName &b);

// SUM and AVG of a column of that type.
std::optional<TypeName> sumType(const TypeName &argument);
std::optional<TypeName> averageType(const TypeName &argument);

// True for decimal, numeric, money and smallmoney.
bool isExactType(const TypeName &type);
// True for the integer types (bit included).
bool isIntegerType(const TypeName &type);
// The scale the runtime computes a decimal of this type at (money's 4, a decimal's own, at most 18).
int runtimeScale(const TypeName &type);

// The type T-SQL gives the values of CASE branches or COALESCE arguments: the highest by data type
// precedence, a decimal wide enough for each decimal and integer, a text as long as the longest; nothing when
// a type is unknown or there is none.
std::optional<TypeName> commonType(const std::vector<TypeName> &types);
// Whether a value of type `from` reads as type `to` without a conversion that changes its value or its text
// (an int as an int, a varchar(5) as a varchar(10)); false for different families.
bool sameFamily(const TypeName &from, const TypeName &to);

// True when the literal has more significant digits than a double keeps (15): it must stay text to stay
// exact.
bool exceedsDoubleDigits(QStringView literal);

} // namespace db::tsql
