#include "platform/net/Error.h"
#include "platform/net/Ftp.h"
#include "tests/platform/net/NetTestHelpers.h"
#include "tests/support/FtpServer.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using nettest::kindOfFailure;
using nettest::readFile;
using nettest::writeFile;

const QString password = QStringLiteral("s3nha-de-teste");

// Bytes that a text-mode transfer would change.
QByteArray binaryBytes(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += "\r\n\0\xff"[i % 4];
    return bytes;
}

class FtpTest : public ::testing::Test
{
protected:
    FtpTest() { QDir(root.path()).mkpath(QStringLiteral("docs/anexos")); }

    net::FtpLogin login(const QString &secret = password) const
    {
        return {QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("solvena"), secret};
    }

    QTemporaryDir root;
    QTemporaryDir local;
    testsupport::FtpServer server{{root.path(), QStringLiteral("solvena"), password, {}, {}}};
};

TEST_F(FtpTest, UploadsBinaryFilesWithUtf8NamesIntoRelativeAndAbsoluteFolders)
{
    const QByteArray bytes = binaryBytes(200000);
    const QString source = writeFile(local.filePath(QStringLiteral("origem.bin")), bytes);
    net::FtpClient client(login());
    client.connect();

    qint64 lastDone = 0, lastTotal = 0;
    client.upload(source, QStringLiteral("docs/anexos"), QStringLiteral("261219034500123-relatório ação.pdf"),
                  [&](qint64 done, qint64 total) {
                      lastDone = done;
                      lastTotal = total;
                      return true;
                  });
    EXPECT_EQ(readFile(root.filePath(QStringLiteral("docs/anexos/261219034500123-relatório ação.pdf"))),
              bytes);
    EXPECT_EQ(lastDone, bytes.size());
    EXPECT_EQ(lastTotal, bytes.size());

    // The same connection serves the next call; "/docs" is the absolute folder.
    client.upload(source, QStringLiteral("/docs"), QStringLiteral("segundo.bin"));
    EXPECT_EQ(readFile(root.filePath(QStringLiteral("docs/segundo.bin"))), bytes);
    client.disconnect();
    client.upload(source, QStringLiteral("docs"), QStringLiteral("terceiro.bin"));
    EXPECT_EQ(readFile(root.filePath(QStringLiteral("docs/terceiro.bin"))), bytes);
}

TEST_F(FtpTest, RemovesAFileAndRefusesToRemoveAMissingOne)
{
    writeFile(root.filePath(QStringLiteral("docs/velho ç.txt")), "x");
    net::FtpClient client(login());
    client.remove(QStringLiteral("docs"), QStringLiteral("velho ç.txt"));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("docs/velho ç.txt"))));
    EXPECT_EQ(kindOfFailure([&] { client.remove(QStringLiteral("docs"), QStringLiteral("velho ç.txt")); }),
              net::ErrorKind::Refused);
}

TEST_F(FtpTest, FailuresAreToldApart)
{
    const QString source = writeFile(local.filePath(QStringLiteral("a.txt")), "a");
    const auto upload = [&](net::FtpLogin to, const QString &folder, const QString &file = {}) {
        return kindOfFailure([&] {
            net::FtpClient(to).upload(file.isEmpty() ? source : file, folder, QStringLiteral("a.txt"));
        });
    };
    net::FtpLogin nobody = login();
    nobody.port = testsupport::closedLoopbackPort();

    EXPECT_EQ(upload(login(QStringLiteral("errada")), QStringLiteral("docs")), net::ErrorKind::Denied);
    EXPECT_EQ(kindOfFailure([&] { net::FtpClient(login(QStringLiteral("errada"))).connect(); }),
              net::ErrorKind::Denied);
    EXPECT_EQ(kindOfFailure([&] { net::FtpClient(nobody).connect(); }), net::ErrorKind::Connection);
    EXPECT_EQ(upload(login(), QStringLiteral("nao-existe")), net::ErrorKind::Folder);
    EXPECT_EQ(upload(nobody, QStringLiteral("docs")), net::ErrorKind::Connection);
    EXPECT_EQ(upload(login(), QStringLiteral("docs"), local.filePath(QStringLiteral("missing"))),
              net::ErrorKind::File);
    // A line break would smuggle a second command onto the control connection.
    EXPECT_EQ(kindOfFailure([&] { net::FtpClient(login()).remove(QStringLiteral("docs"), "a\r\nDELE b"); }),
              net::ErrorKind::Protocol);
}

TEST_F(FtpTest, ProgressCallbackCancelsTheUpload)
{
    const QByteArray bytes = binaryBytes(8 * 1024 * 1024);
    const QString source = writeFile(local.filePath(QStringLiteral("grande.bin")), bytes);
    net::FtpClient client(login());
    qint64 doneWhenCancelled = 0;
    EXPECT_EQ(kindOfFailure([&] {
                  client.upload(source, QStringLiteral("docs"), QStringLiteral("grande.bin"),
                                [&](qint64 done, qint64) {
                                    doneWhenCancelled = done;
                                    return done == 0;
                                });
              }),
              net::ErrorKind::Cancelled);
    EXPECT_GT(doneWhenCancelled, 0);
    EXPECT_LT(doneWhenCancelled, bytes.size());
}

// FTPS: a server that speaks TLS only, with a certificate of the test CA.
class FtpsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        certificates = testsupport::TestCertificates::create(folder->path());
    }
    static void TearDownTestSuite() { delete folder; }

    static inline QTemporaryDir *folder = nullptr;
    static inline testsupport::TestCertificates certificates;
    QTemporaryDir root;
    QTemporaryDir local;
};

TEST_F(FtpsTest, OfferedTlsIsUsedAndVerified)
{
    testsupport::FtpServer server({root.path(), QStringLiteral("solvena"), password,
                                   certificates.localhost.certificate, certificates.localhost.key});
    const QString source = writeFile(local.filePath(QStringLiteral("a.bin")), binaryBytes(1000));
    const net::FtpLogin login{QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("solvena"),
                              password};
    net::TransferOptions trusting;
    trusting.caBundle = certificates.caBundle;

    for (const net::FtpSecurity security : {net::FtpSecurity::WhenOffered, net::FtpSecurity::Required}) {
        QFile::remove(root.filePath(QStringLiteral("a.bin")));
        net::FtpClient(login, trusting, security).upload(source, QString(), QStringLiteral("a.bin"));
        EXPECT_EQ(readFile(root.filePath(QStringLiteral("a.bin"))), binaryBytes(1000));
    }
    EXPECT_EQ(
        kindOfFailure([&] { net::FtpClient(login).upload(source, QString(), QStringLiteral("b.bin")); }),
        net::ErrorKind::Tls);
}

TEST_F(FtpsTest, RequiredTlsRefusesAPlainServer)
{
    testsupport::FtpServer server({root.path(), QStringLiteral("solvena"), password, {}, {}});
    const QString source = writeFile(local.filePath(QStringLiteral("a.bin")), "a");
    const net::FtpLogin login{QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("solvena"),
                              password};
    EXPECT_EQ(kindOfFailure([&] {
                  net::FtpClient(login, {}, net::FtpSecurity::Required)
                      .upload(source, QString(), QStringLiteral("a.bin"));
              }),
              net::ErrorKind::Tls);
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("a.bin"))));
}

} // namespace
