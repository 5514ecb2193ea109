#include "db/tsql/Ast.h"

namespace db::tsql {

namespace {

bool isCharacterType(const QString &name)
{
    return name == u"char" || name == u"varchar" || name == u"nchar" || name == u"nvarchar" ||
           name == u"binary" || name == u"varbinary";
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
    if (name == u"decimal" || name == u"numeric" || name == u"dec") {
        QString base = name == u"dec" ? QStringLiteral("decimal") : name;
        return QStringLiteral("%1(%2,%3)")
            .arg(base)
            .arg(precision >= 0 ? precision : 18)
            .arg(scale >= 0 ? scale : 0);
    }
    return name; // int, money, float(n), datetime2(n) ... keep only the name
}

bool TypeName::isText() const
{
    return name == u"char" || name == u"varchar" || name == u"nchar" || name == u"nvarchar" ||
           name == u"text" || name == u"ntext";
}

bool TypeName::isExactNumeric() const
{
    return name == u"decimal" || name == u"numeric" || name == u"dec" || name == u"money" ||
           name == u"smallmoney";
}

bool TypeName::isDate() const
{
    return name == u"date" || name == u"datetime" || name == u"smalldatetime" || name == u"datetime2";
}

} // namespace db::tsql
