#pragma once

#include "db/Dataset.h"
#include "db/tsql/Ast.h"

#include <optional>

namespace db::sqlite {

// A declared type as SQLite keeps it ('DECIMAL(10,2)', '"VARCHAR(MAX)"', 'INTEGER') read back as T-SQL.
tsql::TypeName typeNameFromDeclared(const QString &declared);

// The column kind a declared T-SQL (or SQLite) type stands for: 'DECIMAL(10,2)' is Decimal with scale 2,
// 'money' Decimal with scale 4, 'varchar(30)' Text. Nothing for a type it does not know.
std::optional<Column> columnFromDeclaredType(const QString &declared);

} // namespace db::sqlite
