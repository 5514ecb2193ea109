#pragma once

#include <QProcess>
#include <QString>

namespace testsupport {

struct FtpServerOptions
{
    QString root; // the folder served
    QString user = QStringLiteral("solvena");
    QString password;       // handed over on standard input, never on the command line
    QString tlsCertificate; // with tlsKey: the server speaks TLS only
    QString tlsKey;
};

// pyftpdlib on a free port of 127.0.0.1, for as long as the object lives.
class FtpServer
{
public:
    explicit FtpServer(const FtpServerOptions &options);
    ~FtpServer();

    int port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace testsupport
