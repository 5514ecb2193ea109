#pragma once

#include "db/Backend.h"
#include "db/Params.h"

#include <QString>
#include <vector>

namespace db::odbc {

// A value bound to one '?' marker, with the type that decides how a Null travels.
struct BoundValue
{
    Value value;
    Type type = Type::Null;
};

struct PositionalStatement
{
    QString sql;
    std::vector<BoundValue> values;
};

// Rewrites the ':name' parameters of a statement into '?' markers, in order, with their values (a name used
// twice is bound twice; a decimal becomes a cast of its exact text). Strings, quoted identifiers and comments
// are left alone. Throws db::Error for a parameter without a value.
PositionalStatement positionalStatement(const QString &sql, const Params &params);

// One batch that calls a stored procedure: the outputs are declared as variables, the procedure is run with
// named arguments, and the return value and the outputs are selected back as the batch's last result set.
struct ProcedureBatch
{
    PositionalStatement statement;
    // For each column of the last result set after the return value, the parameter it goes back to.
    std::vector<QString> outputNames;
};

// Throws db::Error for a procedure or parameter name that is not a plain identifier.
ProcedureBatch procedureBatch(const QString &procedureName, const Params &params);

// Moves the batch's last result set (the return value and the outputs) into params; the procedure's own
// result sets stay in result.
void takeOutputs(StatementResult &result, const ProcedureBatch &batch, Params &params);

// The characters of `text` that code page 1252 (the varchar columns of a Latin1_General database) cannot
// hold, each once; empty when it holds them all.
QString outsideCodePage1252(const QString &text);

// A statement that counts the rows of a query: the query without its final ORDER BY (which a derived
// table may not hold), as a derived table.
QString countingStatement(const QString &sql);

// The SQL Server type an output variable is declared with.
QString variableType(const Param &param);

} // namespace db::odbc
