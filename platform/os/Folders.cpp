#include "platform/os/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace os {

QString withTrailingSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith('/') || path.endsWith(QDir::separator()))
        return path;
    return path + '/';
}

QString executableFolder()
{
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString specialFolder(int number)
{
    const char *variable = nullptr;
    if (number == kCommonAppData)
        variable = "SOLVENA_COMMON_APPDATA";
    else if (number == kLocalAppData)
        variable = "SOLVENA_LOCAL_APPDATA";
    else
        return {};
    const QString overridden = qEnvironmentVariable(variable);
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace os
