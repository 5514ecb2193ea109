#pragma once

#include "db/Dataset.h"

#include <optional>

namespace db::sqlite {

// The column kind a declared T-SQL (or SQLite) type stands for: 'DECIMAL(10,2)' is Decimal with scale 2,
// 'money' Decimal with scale 4, 'varchar(30)' Text. Nothing for a type it does not know.
std::optional<Column> columnFromDeclaredType(const QString &declared);

} // namespace db::sqlite
