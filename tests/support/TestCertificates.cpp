#include "tests/support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace testsupport {

namespace {

void openssl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + process.readAllStandardError().toStdString());
}

QStringList newKey(const QString &key)
{
    return {QStringLiteral("-newkey"),
            QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"),
            QStringLiteral("-keyout"),
            key};
}

CertificatePair signedByCa(const QDir &dir, const QString &name, const QString &altNames)
{
    const CertificatePair pair{dir.filePath(name + QStringLiteral(".pem")),
                               dir.filePath(name + QStringLiteral(".key"))};
    const QString request = dir.filePath(name + QStringLiteral(".csr"));
    const QString extensions = dir.filePath(name + QStringLiteral(".ext"));
    QFile file(extensions);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the extensions file");
    file.write("subjectAltName=" + altNames.toUtf8() + "\n");
    file.close();
    openssl(
        QStringList{QStringLiteral("req"), QStringLiteral("-new")} + newKey(pair.key) +
        QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-out"), request});
    openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
             QStringLiteral("-CA"), dir.filePath(QStringLiteral("ca.pem")), QStringLiteral("-CAkey"),
             dir.filePath(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"),
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), extensions,
             QStringLiteral("-out"), pair.certificate});
    return pair;
}

} // namespace

TestCertificates TestCertificates::create(const QString &folder)
{
    const QDir dir(folder);
    const QString local = QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1");
    openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} +
            newKey(dir.filePath(QStringLiteral("ca.key"))) +
            QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=Solvena Test CA"),
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-addext"),
                        QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                        QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"), QStringLiteral("-out"),
                        dir.filePath(QStringLiteral("ca.pem"))});
    TestCertificates made;
    made.caBundle = dir.filePath(QStringLiteral("ca.pem"));
    made.localhost =
        signedByCa(dir, QStringLiteral("localhost"), QStringLiteral("DNS:localhost,IP:127.0.0.1"));
    made.wrongHost = signedByCa(dir, QStringLiteral("wrong-host"), QStringLiteral("DNS:wrong-host.invalid"));
    made.selfSigned = {dir.filePath(QStringLiteral("self-signed.pem")),
                       dir.filePath(QStringLiteral("self-signed.key"))};
    openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey(made.selfSigned.key) +
            QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-days"),
                        QStringLiteral("2"), QStringLiteral("-addext"), local, QStringLiteral("-out"),
                        made.selfSigned.certificate});
    return made;
}

} // namespace testsupport
