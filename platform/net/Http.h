#pragma once

#include "platform/net/Transfer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

namespace net {

namespace detail {
class Easy;
}

struct HttpResponse
{
    int status = 0;
    QByteArray body;
};

// One part of a multipart form: a text field, or a file read from disk when filePath is set.
struct FormPart
{
    QByteArray name;
    QByteArray value;
    QString filePath;
    QByteArray contentType;

    static FormPart field(const QByteArray &name, const QString &value);
    static FormPart file(const QByteArray &name, const QString &path,
                         const QByteArray &contentType = "application/octet-stream");
};

// HTTP and HTTPS only. An error status is returned, not thrown; failures to get an answer throw net::Error.
// Each client keeps its connection between calls; use one client per thread.
class HttpClient
{
public:
    explicit HttpClient(TransferOptions options = {});
    ~HttpClient();

    // Sent with every request, before any challenge; the password never leaves the process otherwise.
    void setBasicAuth(const QString &user, const QString &password);

    HttpResponse get(const QUrl &url, const Headers &headers = {}, Progress progress = {});
    HttpResponse post(const QUrl &url, const QByteArray &body, const Headers &headers = {});
    HttpResponse postForm(const QUrl &url, const QList<FormPart> &parts, const Headers &headers = {});

    // Writes a 2xx answer to path through a temporary file that replaces path only when complete, so a
    // failed download leaves an existing file as it was. An error status throws with kind Refused.
    void download(const QUrl &url, const QString &path, Progress progress = {});

private:
    void prepare(const QUrl &url, const Headers &headers);
    HttpResponse run();

    std::unique_ptr<detail::Easy> easy_;
    QString user_;
    QString password_;
    bool basicAuth_ = false;
};

} // namespace net
