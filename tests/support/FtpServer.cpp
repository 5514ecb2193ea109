#include "tests/support/FtpServer.h"
#include "tests/support/TestPaths.h"

#include <stdexcept>

namespace testsupport {

FtpServer::FtpServer(const FtpServerOptions &options)
{
    QStringList arguments{QString::fromUtf8(ftpServerScript), options.root, options.user};
    if (!options.tlsCertificate.isEmpty())
        arguments << options.tlsCertificate << options.tlsKey;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QString::fromUtf8(systemPython), arguments);
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("cannot start the FTP server");
    process_.write(options.password.toUtf8() + '\n');
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(20000))
            throw std::runtime_error(
                "the FTP server did not tell its port (is python3-pyftpdlib installed?)");
    port_ = process_.readLine().trimmed().toInt();
}

FtpServer::~FtpServer()
{
    process_.kill();
    process_.waitForFinished(5000);
}

} // namespace testsupport
