#include "db/sqlite/DeclaredType.h"

#include <QRegularExpression>
#include <algorithm>

namespace db::sqlite {
namespace {

std::optional<Type> typeOfName(const QString &name)
{
    static const QStringList integers = {"int", "integer", "bigint", "smallint", "tinyint"};
    static const QStringList texts = {"char",  "varchar", "nchar",    "nvarchar",        "text",
                                      "ntext", "sysname", "varchar2", "uniqueidentifier"};
    static const QStringList dates = {"date", "datetime", "smalldatetime", "datetime2"};
    static const QStringList binaries = {"binary", "varbinary", "image", "blob", "timestamp", "rowversion"};
    if (integers.contains(name))
        return Type::Integer;
    if (name == "bit" || name == "boolean")
        return Type::Boolean;
    if (name == "float" || name == "real" || name == "double")
        return Type::Float;
    if (texts.contains(name))
        return Type::Text;
    if (dates.contains(name))
        return Type::DateTime;
    if (binaries.contains(name))
        return Type::Binary;
    return std::nullopt;
}

} // namespace

std::optional<Column> columnFromDeclaredType(const QString &declared)
{
    static const QRegularExpression pattern(
        R"(^\s*([a-z][a-z0-9_ ]*?)\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(declared);
    if (!match.hasMatch())
        return std::nullopt;
    const QString name = match.captured(1).toLower();
    if (name == "decimal" || name == "numeric")
        return Column{{}, Type::Decimal, std::min(match.captured(3).toInt(), Decimal::kMaxScale)};
    if (name == "money" || name == "smallmoney")
        return Column{{}, Type::Decimal, 4};
    if (const auto type = typeOfName(name))
        return Column{{}, *type, 0};
    return std::nullopt;
}

} // namespace db::sqlite
