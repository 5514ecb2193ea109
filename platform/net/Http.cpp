#include "platform/net/Http.h"
#include "platform/net/Easy.h"
#include "platform/net/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace net {

namespace {

// Frees the form when the request is done, also when it throws.
struct Mime
{
    explicit Mime(CURL *curl) : mime(curl_mime_init(curl)) {}
    ~Mime() { curl_mime_free(mime); }
    curl_mime *mime;
};

} // namespace

FormPart FormPart::field(const QByteArray &name, const QString &value)
{
    return {name, value.toUtf8(), {}, {}};
}

FormPart FormPart::file(const QByteArray &name, const QString &path, const QByteArray &contentType)
{
    return {name, {}, path, contentType};
}

HttpClient::HttpClient(TransferOptions options) : easy_(std::make_unique<detail::Easy>(std::move(options))) {}

HttpClient::~HttpClient() = default;

void HttpClient::setBasicAuth(const QString &user, const QString &password)
{
    user_ = user;
    password_ = password;
    basicAuth_ = true;
}

void HttpClient::prepare(const QUrl &url, const Headers &headers)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw Error(ErrorKind::Protocol,
                    QStringLiteral("Not an HTTP address: %1").arg(url.toDisplayString()));
    easy_->prepare("http,https");
    CURL *curl = easy_->handle();
    easy_->setUrl(url.toEncoded(QUrl::RemoveUserInfo));
    easy_->setHeaders(headers);
    if (basicAuth_) {
        // CURLAUTH_BASIC alone makes libcurl send the credentials with the first request.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user_.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.toUtf8().constData());
    }
}

HttpResponse HttpClient::run()
{
    HttpResponse response;
    easy_->receiveInto(&response.body);
    easy_->perform();
    response.status = static_cast<int>(easy_->status());
    return response;
}

HttpResponse HttpClient::get(const QUrl &url, const Headers &headers, Progress progress)
{
    prepare(url, headers);
    easy_->setProgress(std::move(progress));
    return run();
}

HttpResponse HttpClient::post(const QUrl &url, const QByteArray &body, const Headers &headers)
{
    prepare(url, headers);
    CURL *curl = easy_->handle();
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.constData());
    return run();
}

HttpResponse HttpClient::postForm(const QUrl &url, const QList<FormPart> &parts, const Headers &headers)
{
    prepare(url, headers);
    CURL *curl = easy_->handle();
    Mime form(curl);
    for (const FormPart &part : parts) {
        curl_mimepart *mimePart = curl_mime_addpart(form.mime);
        curl_mime_name(mimePart, part.name.constData());
        if (part.filePath.isEmpty()) {
            curl_mime_data(mimePart, part.value.constData(), static_cast<size_t>(part.value.size()));
        } else {
            // Read here rather than by libcurl, so any file name the platform allows works.
            QFile file(part.filePath);
            if (!file.open(QIODevice::ReadOnly))
                throw Error(ErrorKind::File,
                            QStringLiteral("Cannot read %1: %2").arg(part.filePath, file.errorString()));
            const QByteArray data = file.readAll();
            curl_mime_data(mimePart, data.constData(), static_cast<size_t>(data.size()));
            curl_mime_filename(mimePart, QFileInfo(part.filePath).fileName().toUtf8().constData());
        }
        if (!part.contentType.isEmpty())
            curl_mime_type(mimePart, part.contentType.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form.mime);
    return run();
}

void HttpClient::download(const QUrl &url, const QString &path, Progress progress)
{
    prepare(url, {});
    // An error answer's body is not the file: its bytes are not reported as the file's progress.
    if (progress)
        easy_->setProgress([this, progress = std::move(progress)](qint64 done, qint64 total) {
            const long status = easy_->status();
            return status < 200 || status > 299 ? true : progress(done, total);
        });
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(ErrorKind::File, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    QByteArray errorBody;
    easy_->receiveInto(&file, &errorBody);
    easy_->perform(); // on a throw, QSaveFile drops the temporary file
    const long status = easy_->status();
    if (status < 200 || status > 299)
        throw Error(ErrorKind::Refused, QStringLiteral("The server answered %1").arg(status),
                    static_cast<int>(status));
    if (!file.commit())
        throw Error(ErrorKind::File, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace net
