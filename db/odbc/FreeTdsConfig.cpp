/*
 * Builds the FreeTDS settings for one server and hands them to the driver through a file and an
 * environment variable. Values taken from the options go through confValue, so a bad one throws
 * before the file is touched. File and variable serve the whole process: each call replaces the
 * previous settings, so it must come before the connection that needs them is opened.
 */
#include "db/odbc/FreeTdsConfig.h"

#include "db/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace db::odbc {

namespace {

// freetds.conf ends a value at ';' or '#', folds runs of blanks into one and reads lines of 255 bytes.
QString confValue(const QString &value, const char *setting)
{
    // Equality with simplified() rules out outer and doubled blanks; the size is counted in UTF-8
    // bytes, as the file is written, and leaves room for the key on the line.
    bool readable = value == value.simplified() && value.toUtf8().size() < 200;
    for (QChar c : value)
        readable = readable && c != u';' && c != u'#' && c.unicode() >= 0x20;
    if (value.isEmpty() || !readable)
        throw Error(QString("The %1 cannot be written in freetds.conf (empty, ';', '#', control characters, "
                            "doubled blanks or too long).")
                        .arg(setting));
    return value;
}

QString confLine(const char *key, const QString &value, const char *setting)
{
    return QString("\t%1 = %2\n").arg(key, confValue(value, setting));
}

} // namespace

QString freeTdsConfiguration(const Options &options)
{
    const ServerAddress address = freeTdsAddress(options.server.trimmed());
    QString text = QString("[%1]\n").arg(freeTdsSection);
    text += confLine("host", address.host, "SQL Server address");
    if (!address.port.isEmpty()) {
        bool numeric = false;
        // Parsed only to check the range: "1433" passes, "70000" does not fit 16 bits and throws.
        address.port.toUShort(&numeric);
        if (!numeric)
            throw Error("The SQL Server port is not a number.");
        text += confLine("port", address.port, "SQL Server port");
    } else if (!address.instance.isEmpty())
        text += confLine("instance", address.instance, "SQL Server instance");
    text += "\tencryption = require\n";
    // "system": the system's CA store.
    text += confLine("ca file", options.caFile.isEmpty() ? QString("system") : options.caFile, "CA file");
    text += "\tcheck certificate hostname = yes\n";
    return text;
}

QString useFreeTdsConfiguration(const Options &options)
{
    const QString text = freeTdsConfiguration(options);
    static QTemporaryDir folder(QDir::tempPath() + "/solvena-freetds-XXXXXX"); // made owner-only
    // The static folder is made once, so a failure to make it repeats at each later call.
    if (!folder.isValid())
        throw Error("Cannot make a private folder for the FreeTDS configuration: " + folder.errorString());
    QFile file(folder.filePath("freetds.conf"));
    // flush() brings out a write error, such as a full disk, that buffering could hide until the
    // file closes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(text.toUtf8()) < 0 || !file.flush())
        throw Error("Cannot write the FreeTDS configuration " + file.fileName() + ": " + file.errorString());
    qputenv("FREETDSCONF", QFile::encodeName(file.fileName()));
    return file.fileName();
}

} // namespace db::odbc
