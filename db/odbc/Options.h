#pragma once

#include <QString>

namespace db::odbc {

// How to reach the SQL Server. The login and password come from the secrets, never from Config.ini.
struct Options
{
    QString driver = "FreeTDS"; // an installed ODBC driver: "FreeTDS", "ODBC Driver 18 for SQL Server", ...
    QString server;             // host, host\instance, host,port or host\instance,port
    QString database;           // the catalog; empty: the login's default database
    QString login;
    QString password;
    bool encrypt = true;
    bool trustServerCertificate = false; // only with encrypt: accept any certificate
    // A CA file to check the server's certificate against (FreeTDS); empty: the system's CA store.
    // Microsoft's drivers check against the system's store only.
    QString caFile;
    int loginTimeoutSeconds = 15;
    QString applicationName = "Solvena";
};

// The connection string for a SQL Server driver. FreeTDS takes the port apart from the host (an instance with
// a port connects to the port, as Microsoft's drivers do); where it checks the certificate it names the
// freetds.conf section that holds the server instead (FreeTdsConfig.h). Every value that could end or add an
// attribute is brace-quoted. Throws db::Error (naming the setting, never a value) for an empty server or
// driver.
QString connectionString(const Options &options);

// What the driver cannot do of the certificate check the options ask for, as one sentence; empty when it
// checks the server's certificate as asked (or encryption is off, or the certificate is trusted). Microsoft's
// drivers check against the system's CA store and take no CA file.
QString certificateCheckGap(const Options &options);

bool isFreeTdsDriver(const QString &driver);

// FreeTDS checks a server's certificate only with a "ca file" of a freetds.conf section, so with FreeTDS,
// encryption on and the certificate not trusted blindly the connection names a section of its own
// (FreeTdsConfig.h writes it).
bool checksCertificateThroughFreeTdsConf(const Options &options);
inline constexpr const char *freeTdsSection = "solvena";

// The server setting as FreeTDS reads it: a host with either an instance (the server's browser gives the
// port) or a port; with both, the port.
struct ServerAddress
{
    QString host;
    QString instance;
    QString port;
};
ServerAddress freeTdsAddress(const QString &server);

// An ODBC attribute value as it can be written after '=': unchanged when plain, else (blanks, ';', '{', '}',
// '=' and the other characters ODBC reserves) in braces with '}' doubled.
QString quotedValue(const QString &value);

} // namespace db::odbc
