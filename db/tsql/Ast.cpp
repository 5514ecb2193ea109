#include "db/tsql/Ast.h"
#include "db/tsql/Tokenizer.h"

namespace db::tsql {

namespace {

bool isCharacterType(const QString &name)
{
    return name == "char"_kw || name == "varchar"_kw || name == "nchar"_kw || name == "nvarchar"_kw ||
           name == "binary"_kw || name == "varbinary"_kw;
}

} // namespace

QString TypeName::normalized(bool castDefaults) const
{
    if (isCharacterType(name)) {
        if (max)
            return name + QStringLiteral("(max)");
        int n = length >= 0 ? length : (castDefaults ? 30 : 1);
        return QStringLiteral("%1(%2)").arg(name).arg(n);
    }
    if (name == "decimal"_kw || name == "numeric"_kw || name == "dec"_kw) {
        QString base = name == "dec"_kw ? QStringLiteral("decimal") : name;
        return QStringLiteral("%1(%2,%3)")
            .arg(base)
            .arg(precision >= 0 ? precision : 18)
            .arg(scale >= 0 ? scale : 0);
    }
    return name; // int, money, float(n), datetime2(n) ... keep only the name
}

bool TypeName::isText() const
{
    return name == "char"_kw || name == "varchar"_kw || name == "nchar"_kw || name == "nvarchar"_kw ||
           name == "text"_kw || name == "ntext"_kw;
}

bool TypeName::isExactNumeric() const
{
    return name == "decimal"_kw || name == "numeric"_kw || name == "dec"_kw || name == "money"_kw ||
           name == "smallmoney"_kw;
}

bool TypeName::isDate() const
{
    return name == "date"_kw || name == "datetime"_kw || name == "smalldatetime"_kw || name == "datetime2"_kw;
}

} // namespace db::tsql
