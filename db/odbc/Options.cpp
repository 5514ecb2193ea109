/*
 * Turns the connection settings into the attribute text an ODBC driver for SQL Server reads.
 * connectionString refuses a blank driver or server, then takes one of two branches, FreeTDS or
 * any other driver, and hands each key and value to an Attributes collector that quotes the value
 * and joins the pairs with ';'. In the FreeTDS branch checksCertificateThroughFreeTdsConf decides
 * whether a freetds.conf section or the split address from freeTdsAddress is written.
 * certificateCheckGap covers the other drivers, so the two certificate functions never both apply
 * to the same options.
 */
#include "db/odbc/Options.h"

#include "db/Error.h"

#include <QStringList>

namespace db::odbc {

namespace {

class Attributes
{
public:
    // FreeTDS keeps a doubled '}' inside braces as it is, so there a value with '}' cannot be written.
    explicit Attributes(bool bracesDoubled) : bracesDoubled_(bracesDoubled) {}

    // The check comes before the quoting: "a;b}" throws for FreeTDS and becomes "{a;b}}}" for
    // other drivers. The message carries `setting`, or the key without one, and never the value,
    // which may be a password.
    void add(const QString &key, const QString &value, const char *setting = nullptr)
    {
        if (!bracesDoubled_ && value.contains(u'}'))
            throw Error(QString("The %1 holds a '}', which the FreeTDS driver cannot read.")
                            .arg(setting ? setting : qPrintable(key)));
        parts_ << key + "=" + quotedValue(value);
    }
    QString text() const { return parts_.join(u';'); }

private:
    bool bracesDoubled_;
    QStringList parts_;
};

// An empty catalog is left out: the login's default database.
void addDatabase(Attributes &attributes, const QString &database)
{
    if (!database.trimmed().isEmpty())
        attributes.add("Database", database.trimmed(), "database name");
}

} // namespace

bool isFreeTdsDriver(const QString &driver)
{
    // The second name matches a driver given by its library file, such as "libtdsodbc.so".
    return driver.contains("FreeTDS", Qt::CaseInsensitive) || driver.contains("tdsodbc", Qt::CaseInsensitive);
}

bool checksCertificateThroughFreeTdsConf(const Options &options)
{
    // The driver is tested untrimmed here and trimmed in connectionString; a substring search
    // gives the same answer for both.
    return isFreeTdsDriver(options.driver) && options.encrypt && !options.trustServerCertificate;
}

// "host\instance,port": the part after the last comma is the port.
ServerAddress freeTdsAddress(const QString &server)
{
    // "db1\SQL,1444" splits into the host part "db1\SQL" and the port "1444", and comes back as
    // {"db1", "", "1444"}. Without a comma the text is used as it stands, so the caller trims it
    // first.
    const qsizetype comma = server.lastIndexOf(u',');
    const QString host = comma < 0 ? server : server.left(comma).trimmed();
    const QString port = comma < 0 ? QString() : server.mid(comma + 1).trimmed();
    const qsizetype slash = host.indexOf(u'\\');
    if (slash < 0)
        return {host, {}, port};
    // The instance is dropped only when a port is really there: "db1\SQL," has an empty port and
    // keeps "SQL".
    return {host.left(slash), port.isEmpty() ? host.mid(slash + 1) : QString(), port};
}

QString quotedValue(const QString &value)
{
    // '}' belongs to this set, so a value holding one always reaches the doubling below. The
    // backslash does not, so "db1\SQL" stays unquoted.
    static const QString special = QStringLiteral(";{}=[]()?*!@,");
    if (value.isEmpty())
        return value;
    bool plain = true;
    for (QChar c : value) {
        if (special.contains(c) || c.isSpace() || c.unicode() < 0x20)
            plain = false;
    }
    if (plain)
        return value;
    QString escaped = value;
    escaped.replace(u'}', QStringLiteral("}}"));
    return "{" + escaped + "}";
}

QString certificateCheckGap(const Options &options)
{
    // FreeTDS leaves here because its CA file goes through the freetds.conf section; nothing is
    // missing there.
    if (!options.encrypt || options.trustServerCertificate || isFreeTdsDriver(options.driver))
        return {};
    // Without a CA file the system's store is just what the options ask for, so there is no gap to
    // report.
    if (!options.caFile.isEmpty())
        return "The ODBC driver checks the SQL Server's certificate against the system's CA store and takes "
               "no "
               "CA file: add " +
               options.caFile + " to the system's store.";
    return {};
}

QString connectionString(const Options &options)
{
    // Trimmed before the empty checks, so a setting of blanks only is refused like an empty one.
    const QString driver = options.driver.trimmed();
    const QString server = options.server.trimmed();
    if (driver.isEmpty())
        throw Error("No ODBC driver is set for the SQL Server connection.");
    if (server.isEmpty())
        throw Error("No SQL Server is set for the connection.");

    const bool freeTds = isFreeTdsDriver(driver);
    Attributes attributes(!freeTds);
    attributes.add("Driver", driver);
    if (freeTds) {
        if (checksCertificateThroughFreeTdsConf(options)) {
            // The server's address is not in the string in this case: the driver looks it up in
            // the section of this name, which must therefore exist before connecting.
            attributes.add("Servername", freeTdsSection);
        } else {
            // FreeTDS reads either host\instance (the server's browser gives the port) or a host and a port.
            const ServerAddress address = freeTdsAddress(server);
            // "db1\SQL" gives "Server=db1\SQL" and no Port; "db1\SQL,1444" gives
            // "Server=db1;Port=1444".
            const QString instance = address.instance.isEmpty() ? QString() : "\\" + address.instance;
            attributes.add("Server", address.host + instance, "SQL Server address");
            if (!address.port.isEmpty())
                attributes.add("Port", address.port);
        }
        addDatabase(attributes, options.database);
        attributes.add("UID", options.login, "SQL Server login");
        attributes.add("PWD", options.password, "SQL Server password");
        attributes.add("APP", options.applicationName);
        attributes.add("ClientCharset", "UTF-8");
        attributes.add("Encryption", options.encrypt ? "require" : "off");
        // A fixed protocol: left to guess, FreeTDS tries older ones after a login time-out, each with its own
        // time-out. Servers answer a 7.4 login with the version they speak.
        attributes.add("TDS_Version", "7.4");
    } else {
        // The address goes whole, port included; its comma makes quotedValue add braces:
        // "Server={db1,1444}".
        attributes.add("Server", server);
        addDatabase(attributes, options.database);
        attributes.add("UID", options.login);
        attributes.add("PWD", options.password);
        attributes.add("APP", options.applicationName);
        attributes.add("Encrypt", options.encrypt ? "yes" : "no");
        // Trust counts only together with encryption; with encryption off this says "no" whatever
        // the option holds.
        attributes.add("TrustServerCertificate",
                       options.encrypt && options.trustServerCertificate ? "yes" : "no");
    }
    return attributes.text();
}

} // namespace db::odbc
