#include "platform/net/Error.h"
#include "platform/net/Http.h"
#include "tests/platform/net/NetTestHelpers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::LoopbackServer;

namespace {

using nettest::kindOfFailure;
using nettest::readFile;
using nettest::writeFile;

QUrl urlOf(const LoopbackServer &loopback, const QString &path,
           const QString &host = QStringLiteral("127.0.0.1"), const QString &scheme = QStringLiteral("http"))
{
    return QUrl(QStringLiteral("%1://%2:%3%4").arg(scheme, host).arg(loopback.port()).arg(path));
}

const std::string payload(100000, 'x');

class HttpTest : public ::testing::Test
{
protected:
    HttpTest()
    {
        server.Get("/status/(\\d+)", [](const httplib::Request &request, httplib::Response &response) {
            response.status = std::stoi(request.matches[1]);
            response.set_content("body of " + request.matches[1].str(), "text/plain");
        });
        server.Get("/payload", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(payload, "application/octet-stream");
        });
        server.Get("/chunked", [](const httplib::Request &, httplib::Response &response) {
            response.set_chunked_content_provider(
                "application/octet-stream", [](size_t offset, httplib::DataSink &sink) {
                    const size_t piece = std::min<size_t>(10000, payload.size() - offset);
                    if (piece == 0)
                        sink.done();
                    else
                        sink.write(payload.data() + offset, piece);
                    return true;
                });
        });
        // Announces the whole payload, sends half of it, then drops the connection.
        server.Get("/dropped", [](const httplib::Request &, httplib::Response &response) {
            response.set_content_provider(payload.size(), "application/octet-stream",
                                          [](size_t offset, size_t, httplib::DataSink &sink) {
                                              if (offset > 0)
                                                  return false;
                                              sink.write(payload.data(), payload.size() / 2);
                                              return true;
                                          });
        });
        server.Get("/stalled", [](const httplib::Request &, httplib::Response &response) {
            std::this_thread::sleep_for(1500ms);
            response.set_content("late", "text/plain");
        });
        server.Post("/echo", [this](const httplib::Request &request, httplib::Response &response) {
            ++requestCount;
            seen = request;
            response.status = request.has_header("Authorization") ? 201 : 401;
            response.set_content(request.body, "application/json");
        });
        loopback = std::make_unique<LoopbackServer>(server);
    }

    httplib::Server server;
    std::unique_ptr<LoopbackServer> loopback;
    std::atomic<int> requestCount = 0;
    httplib::Request seen;
    QTemporaryDir folder;
};

TEST_F(HttpTest, ErrorStatusesAreAnswersWithTheirBody)
{
    net::HttpClient client;
    for (int status : {200, 404, 422, 500}) {
        const net::HttpResponse response =
            client.get(urlOf(*loopback, QStringLiteral("/status/%1").arg(status)));
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, "body of " + QByteArray::number(status));
    }
}

TEST_F(HttpTest, PostSendsJsonWithItsHeadersAndBasicAuthOnTheFirstRequest)
{
    net::HttpClient client;
    client.setBasicAuth(QStringLiteral("sk_test_1"), QString());
    const QByteArray json = R"({"name":"José","items":[]})";
    const net::HttpResponse response =
        client.post(urlOf(*loopback, QStringLiteral("/echo")), json,
                    {{"Accept", "application/json"}, {"Content-Type", "application/json"}});

    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, json);
    EXPECT_EQ(requestCount, 1) << "the credentials must not wait for a challenge";
    EXPECT_EQ(seen.get_header_value("Authorization"),
              "Basic " + QByteArray("sk_test_1:").toBase64().toStdString());
    EXPECT_EQ(seen.get_header_value("Accept"), "application/json");
    EXPECT_EQ(seen.get_header_value("Content-Type"), "application/json");
}

TEST_F(HttpTest, MultipartFormCarriesTheFileAndTheFields)
{
    const QString path = folder.filePath(QStringLiteral("relatório.bin"));
    const QByteArray bytes("a\0b\r\nc", 6);
    writeFile(path, bytes);
    server.Post("/upload", [this](const httplib::Request &request, httplib::Response &) { seen = request; });

    net::HttpClient client;
    const net::HttpResponse response = client.postForm(
        urlOf(*loopback, QStringLiteral("/upload")),
        {net::FormPart::file("File", path), net::FormPart::field("nmArquivo", QStringLiteral("ação.pdf")),
         net::FormPart::field("sgOperacao", QStringLiteral("I"))});

    EXPECT_EQ(response.status, 200);
    ASSERT_TRUE(seen.has_file("File"));
    const httplib::MultipartFormData file = seen.get_file_value("File");
    EXPECT_EQ(file.content, bytes.toStdString());
    EXPECT_EQ(file.filename, "relatório.bin");
    EXPECT_EQ(file.content_type, "application/octet-stream");
    EXPECT_EQ(seen.get_file_value("nmArquivo").content, "ação.pdf");
    EXPECT_EQ(seen.get_file_value("sgOperacao").content, "I");

    EXPECT_EQ(kindOfFailure([&] {
                  client.postForm(urlOf(*loopback, QStringLiteral("/upload")),
                                  {net::FormPart::file("File", folder.filePath(QStringLiteral("missing")))});
              }),
              net::ErrorKind::File);
}

TEST_F(HttpTest, DownloadWritesTheFileAndReportsProgress)
{
    // A chunked answer announces no size: the total stays 0 while the bytes still arrive.
    const std::pair<const char *, qint64> cases[] = {{"/payload", qint64(payload.size())}, {"/chunked", 0}};
    net::HttpClient client;
    const QString path = folder.filePath(QStringLiteral("setup.exe"));
    for (const auto &[address, announced] : cases) {
        SCOPED_TRACE(address);
        writeFile(path, "old version");
        qint64 lastDone = -1, lastTotal = -1;
        client.download(urlOf(*loopback, QString::fromLatin1(address)), path, [&](qint64 done, qint64 total) {
            EXPECT_GE(done, lastDone);
            lastDone = done;
            lastTotal = total;
            return true;
        });
        EXPECT_EQ(readFile(path).toStdString(), payload);
        EXPECT_EQ(lastDone, qint64(payload.size()));
        EXPECT_EQ(lastTotal, announced);
    }
}

TEST_F(HttpTest, FailedDownloadLeavesTheExistingFileAsItWas)
{
    struct Case
    {
        const char *path;
        net::ErrorKind kind;
        bool cancel;
    };
    const Case cases[] = {
        {"/status/404", net::ErrorKind::Refused, false}, {"/status/500", net::ErrorKind::Refused, false},
        {"/dropped", net::ErrorKind::Connection, false}, {"/stalled", net::ErrorKind::Timeout, false},
        {"/payload", net::ErrorKind::Cancelled, true},
    };
    net::TransferOptions options;
    options.readTimeout = 300ms;
    net::HttpClient client(options);
    const QString path = folder.filePath(QStringLiteral("setup.exe"));
    for (const Case &item : cases) {
        SCOPED_TRACE(item.path);
        writeFile(path, "old version");
        qint64 reported = 0;
        const auto progress = [&](qint64 done, qint64) {
            reported = std::max(reported, done);
            return !(item.cancel && done > 0);
        };
        EXPECT_EQ(kindOfFailure([&] {
                      client.download(urlOf(*loopback, QString::fromLatin1(item.path)), path, progress);
                  }),
                  item.kind);
        EXPECT_EQ(readFile(path), "old version");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("setup.exe")});
        // An error answer's body is no part of the file.
        if (item.kind == net::ErrorKind::Refused) {
            EXPECT_EQ(reported, 0);
        }
    }
}

TEST_F(HttpTest, ErrorStatusOfADownloadIsKeptInTheError)
{
    net::HttpClient client;
    try {
        client.download(urlOf(*loopback, QStringLiteral("/status/404")),
                        folder.filePath(QStringLiteral("a")));
        FAIL() << "no error";
    } catch (const net::Error &error) {
        EXPECT_EQ(error.status(), 404);
        EXPECT_EQ(error.kindName(), QStringLiteral("RefusedError"));
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("a"))));
}

TEST(HttpFailures, NoListenerAndOtherSchemesFail)
{
    const int closed = testsupport::closedLoopbackPort();
    net::HttpClient client;
    EXPECT_EQ(kindOfFailure([&] { client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closed))); }),
              net::ErrorKind::Connection);
    EXPECT_EQ(kindOfFailure([&] { client.get(QUrl(QStringLiteral("file:///etc/hostname"))); }),
              net::ErrorKind::Protocol);
}

// HTTPS with a CA made for the test: only a certificate from it, for the host asked for, is accepted.
class HttpsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        certificates = testsupport::TestCertificates::create(folder->path());
    }
    static void TearDownTestSuite() { delete folder; }

    static net::HttpResponse fetch(const testsupport::CertificatePair &served, const QString &host,
                                   const QString &caBundle)
    {
        httplib::SSLServer server(served.certificate.toLocal8Bit().constData(),
                                  served.key.toLocal8Bit().constData());
        server.Get("/", [](const httplib::Request &, httplib::Response &response) {
            response.set_content("secure", "text/plain");
        });
        LoopbackServer loopback(server);
        net::TransferOptions options;
        options.caBundle = caBundle;
        net::HttpClient client(options);
        return client.get(urlOf(loopback, QStringLiteral("/"), host, QStringLiteral("https")));
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline testsupport::TestCertificates certificates;
};

TEST_F(HttpsTest, TrustedCertificateForTheHostIsAccepted)
{
    for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        const net::HttpResponse response = fetch(certificates.localhost, host, certificates.caBundle);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, "secure");
    }
}

TEST_F(HttpsTest, UntrustedOrWrongHostCertificateIsRefused)
{
    EXPECT_EQ(kindOfFailure(
                  [] { fetch(certificates.wrongHost, QStringLiteral("127.0.0.1"), certificates.caBundle); }),
              net::ErrorKind::Tls);
    EXPECT_EQ(kindOfFailure(
                  [] { fetch(certificates.selfSigned, QStringLiteral("127.0.0.1"), certificates.caBundle); }),
              net::ErrorKind::Tls);
    // The system's store does not know the test CA either.
    EXPECT_EQ(kindOfFailure([] { fetch(certificates.localhost, QStringLiteral("127.0.0.1"), QString()); }),
              net::ErrorKind::Tls);
}

} // namespace
