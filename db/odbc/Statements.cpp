/*
 * Rewrites statements and procedure calls into text with '?' markers and a list of values in the
 * same order as the markers. positionalStatement does so token by token for a statement with named
 * parameters. procedureBatch writes declarations, an EXEC and a closing SELECT, and takeOutputs
 * later reads that SELECT's single row back into the parameters; outputNames is the link between
 * the two and must keep the order of the columns. The remaining functions build a row count around
 * a query and find characters that code page 1252 lacks.
 */
#include "db/odbc/Statements.h"

#include "db/Error.h"
#include "db/tsql/Tokenizer.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace db::odbc {

namespace {

bool isIdentifier(const QString &name)
{
    // Parameter names are written into the batch as text, not bound, so they have to pass this
    // pattern: "idPessoa" does, "a-b" and an empty name do not.
    static const QRegularExpression identifier("^[A-Za-z_][A-Za-z0-9_]*$");
    return identifier.match(name).hasMatch();
}

// "dbo.SPIsegConexao;1", "[dbo].[x]", "db..x": up to four parts, each a plain or bracketed identifier (the
// version suffix ";1" is dropped).
QString checkedProcedureName(const QString &name)
{
    // The name also goes into the batch as text. Blanks are accepted only within brackets, and a
    // leading '#' allows temporary procedures.
    static const QRegularExpression part(R"(^(\[[A-Za-z0-9_ ]+\]|[A-Za-z_#][A-Za-z0-9_]*)$)");
    QString trimmed = name.trimmed();
    static const QRegularExpression version(";[0-9]+$");
    trimmed.remove(version);
    const QStringList parts = trimmed.split(u'.');
    // The last part must be a real name, while the loop below lets earlier ones be empty, as in
    // "db..x". The split ignores brackets, so "[a.b]" falls into "[a" and "b]" and is refused.
    bool valid = parts.size() <= 4 && part.match(parts.back()).hasMatch();
    for (const QString &p : parts)
        valid = valid && (p.isEmpty() || part.match(p).hasMatch());
    if (!valid)
        throw Error(QString("Invalid procedure name \"%1\".").arg(name));
    return trimmed;
}

QString decimalType(const Value &value)
{
    // At least four decimal places, more when the value has them: scale 2 gives decimal(38,4),
    // scale 6 gives decimal(38,6). A Null has no scale of its own and gets 4.
    const auto *decimal = value.get<Decimal>();
    const int scale = decimal ? std::max(4, decimal->scale()) : 4;
    return QString("decimal(38,%1)").arg(scale);
}

// Where a token ends in the source (a quoted identifier's text leaves out its closing quote).
qsizetype sourceEnd(const QString &sql, const tsql::Token &token)
{
    // Subtracting the pointers only has a meaning while the token's text points into this very
    // string, so `sql` must be the string that was tokenized, unchanged since.
    const qsizetype end = token.text().utf16() - QStringView(sql).utf16() + token.text().size();
    return token.is(tsql::TokenKind::QuotedIdentifier) ? end + 1 : end;
}

} // namespace

PositionalStatement positionalStatement(const QString &sql, const Params &params)
{
    PositionalStatement result;
    const tsql::TokenList tokens = tsql::tokenize(sql);
    const bool hasParameters = std::any_of(tokens.begin(), tokens.end(), [](const tsql::Token &token) {
        return token.is(tsql::TokenKind::Parameter);
    });
    // Without parameters the text passes unchanged, comments included.
    if (!hasParameters) {
        result.sql = sql;
        return result;
    }
    // Qt's driver takes every ':word' outside quotes for a parameter of its own, also in a comment, so the
    // comments of a statement with parameters are left out.
    qsizetype copied = 0;
    // `copied` is the end of the source already dealt with. Each turn writes the gap before the
    // token, then the token or its marker; the End token only writes what follows the last real
    // one.
    for (const tsql::Token &token : tokens) {
        const qsizetype gapEnd = token.is(tsql::TokenKind::End) ? sql.size() : token.offsetIn(sql);
        const QStringView gap = QStringView(sql).mid(copied, gapEnd - copied);
        const bool commented = gap.contains(u"--") || gap.contains(u"/*");
        result.sql += commented ? (gap.contains(u'\n') ? QStringView(u"\n") : QStringView(u" ")) : gap;
        if (token.is(tsql::TokenKind::End))
            break;
        copied = sourceEnd(sql, token);
        if (!token.is(tsql::TokenKind::Parameter)) {
            // Copied from the source and not from the token's text, which would lose the closing
            // quote of a quoted identifier.
            const qsizetype offset = token.offsetIn(sql);
            result.sql += QStringView(sql).mid(offset, copied - offset);
            continue;
        }
        // Only a missing parameter is an error. One that holds Null is bound like the others, with
        // its type beside it.
        const Param *param = params.find(token.text().toString());
        if (!param)
            throw Error(QString("No value given for parameter '%1'.").arg(token.text()), sql);
        // A decimal travels as its exact text; the cast keeps it a number wherever the marker stands.
        const bool decimal = param->type == Type::Decimal || param->value.type() == Type::Decimal;
        // A decimal of scale 2 gives "CAST(? AS decimal(38,4))".
        result.sql += decimal ? "CAST(? AS " + decimalType(param->value) + ")" : QStringLiteral("?");
        result.values.push_back({param->value, param->type});
    }
    return result;
}

QString outsideCodePage1252(const QString &text)
{
    // The characters code page 1252 has between 0x80 and 0x9F.
    static const QString upperControls = QString::fromUtf16(
        u"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D\u2018\u2019"
        u"\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178");
    QString outside;
    for (QChar c : text) {
        const char16_t code = c.unicode();
        // Code page 1252 matches Unicode below 0x80 and from 0xA0 to 0xFF; between them only the
        // characters listed above count. "Łódź" gives "Łź", since 'ó' is 0xF3.
        const bool held = code < 0x80 || (code >= 0xA0 && code <= 0xFF) || upperControls.contains(c);
        if (!held && !outside.contains(c))
            outside += c;
    }
    return outside;
}

QString countingStatement(const QString &sql)
{
    const tsql::TokenList tokens = tsql::tokenize(sql);
    qsizetype end = sql.size();
    int depth = 0;
    // Stops one short of the end because the body looks at the next token. A later match
    // overwrites `end`, so the last ORDER BY outside parentheses wins, and one inside OVER (...)
    // is passed over by its depth.
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const tsql::Token &token = tokens[i];
        if (token.isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (token.isSymbol(QLatin1StringView(")")))
            --depth;
        else if (depth == 0 && token.isWord(QLatin1StringView("ORDER")) &&
                 tokens[i + 1].isWord(QLatin1StringView("BY")))
            end = token.offsetIn(sql);
    }
    QString query = sql.left(end).trimmed();
    // A ';' would end the statement inside the parentheses of the derived table.
    while (query.endsWith(u';'))
        query.chop(1);
    // The line break before ')' ends a "--" comment on the query's last line, which would
    // otherwise swallow the parenthesis.
    return "SELECT COUNT(*) AS n FROM (" + query + "\n) AS solvena_contagem";
}

QString variableType(const Param &param)
{
    // The declared type wins over the value's. Type::Null is left only when neither tells the
    // type.
    Type type = param.type != Type::Null ? param.type : param.value.type();
    switch (type) {
    case Type::Boolean:
        return "bit";
    case Type::Integer:
        return "bigint";
    case Type::Float:
        return "float";
    case Type::Decimal:
        return decimalType(param.value);
    case Type::Date:
        return "date";
    case Type::DateTime:
        return "datetime2(3)";
    case Type::Binary:
        return "varbinary(max)";
    case Type::Null:
        // Return codes are integers even when the caller did not say so.
        if (Params::bareName(param.name).compare("Retorno", Qt::CaseInsensitive) == 0)
            return "bigint";
        return "nvarchar(max)";
    case Type::Text:
        break;
    }
    return "nvarchar(max)";
}

ProcedureBatch procedureBatch(const QString &procedureName, const Params &params)
{
    ProcedureBatch batch;
    // An In parameter idPessoa and an output Retorno without a type, for dbo.X, give "DECLARE
    // @solvena_return int;", "DECLARE @solvena_out1 bigint;", "EXEC @solvena_return = dbo.X
    // @idPessoa = ?, @Retorno = @solvena_out1 OUTPUT;" and "SELECT @solvena_return AS
    // [RETURN_VALUE], @solvena_out1 AS [Retorno];".
    PositionalStatement &statement = batch.statement;
    QStringList declarations{"DECLARE @solvena_return int;"};
    QStringList arguments;
    QStringList selected{"@solvena_return AS [RETURN_VALUE]"};
    std::vector<BoundValue> declaredValues; // the markers of the declarations come first in the text
    std::vector<BoundValue> argumentValues;
    for (const Param &param : params) {
        // Not an argument: the EXEC assigns the return value to @solvena_return, and takeOutputs
        // stores it.
        if (param.direction == ParamDirection::ReturnValue)
            continue;
        const QString name = Params::bareName(param.name);
        if (!isIdentifier(name))
            throw Error(QString("Invalid parameter name \"%1\".").arg(param.name));
        if (param.direction == ParamDirection::In) {
            arguments << QString("@%1 = ?").arg(name);
            argumentValues.push_back({param.value, param.type});
            continue;
        }
        // The number follows outputNames, which grows at the end of the same turn, so
        // @solvena_out1 is column 1 of the last SELECT and outputNames[0].
        const QString variable = QString("@solvena_out%1").arg(batch.outputNames.size() + 1);
        if (param.direction == ParamDirection::InOut) {
            declarations << QString("DECLARE %1 %2 = ?;").arg(variable, variableType(param));
            declaredValues.push_back({param.value, param.type});
        } else {
            declarations << QString("DECLARE %1 %2;").arg(variable, variableType(param));
        }
        arguments << QString("@%1 = %2 OUTPUT").arg(name, variable);
        selected << QString("%1 AS [%2]").arg(variable, name);
        batch.outputNames.push_back(param.name);
    }
    // With an In parameter a before an InOut parameter b the values are b, a: the DECLARE with b's
    // marker stands above the EXEC.
    statement.values = std::move(declaredValues);
    statement.values.insert(statement.values.end(), argumentValues.begin(), argumentValues.end());
    statement.sql = declarations.join(u'\n') +
                    "\nEXEC @solvena_return = " + checkedProcedureName(procedureName) +
                    (arguments.isEmpty() ? QString() : " " + arguments.join(", ")) + ";\nSELECT " +
                    selected.join(", ") + ";";
    return batch;
}

void takeOutputs(StatementResult &result, const ProcedureBatch &batch, Params &params)
{
    if (result.resultSets.empty())
        throw Error("The procedure call gave back no output values.", batch.statement.sql);
    // The batch's own SELECT runs last, so its result set is the last one, whatever the procedure
    // returned before it.
    const Dataset outputs = std::move(result.resultSets.back());
    result.resultSets.pop_back();
    // One row, with the return value in front of the outputs; another shape means that the last
    // result set is not the batch's SELECT.
    if (outputs.rowCount() != 1 || outputs.columnCount() != int(batch.outputNames.size()) + 1)
        throw Error("The procedure call gave back no output values.", batch.statement.sql);
    params.setReturnValue(outputs.value(0, 0));
    // The pointer found is used unchecked, so `params` must still hold every name the batch was
    // built from.
    for (int i = 0; i < int(batch.outputNames.size()); ++i)
        params.find(batch.outputNames[size_t(i)])->value = outputs.value(0, i + 1);
}

} // namespace db::odbc
