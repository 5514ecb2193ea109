#include "platform/net/Easy.h"
#include "platform/net/Error.h"

#include <QIODevice>
#include <QSaveFile>
#include <mutex>

namespace net::detail {

namespace {

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

ErrorKind kindOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
        return ErrorKind::Connection;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return ErrorKind::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_USE_SSL_FAILED:
        return ErrorKind::Tls;
    case CURLE_ABORTED_BY_CALLBACK:
        return ErrorKind::Cancelled;
    case CURLE_LOGIN_DENIED:
        return ErrorKind::Denied;
    case CURLE_REMOTE_ACCESS_DENIED:
        return ErrorKind::Folder;
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return ErrorKind::Refused;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE:
        return ErrorKind::File;
    default:
        return ErrorKind::Protocol;
    }
}

} // namespace

Easy::Easy(TransferOptions options) : options_(std::move(options))
{
    initialiseLibrary();
    curl_ = curl_easy_init();
    if (!curl_)
        throw Error(ErrorKind::Protocol, QStringLiteral("Could not start a transfer"));
}

Easy::~Easy()
{
    curl_slist_free_all(headers_);
    curl_easy_cleanup(curl_);
}

void Easy::prepare(const char *protocols)
{
    curl_easy_reset(curl_);
    curl_slist_free_all(headers_);
    headers_ = nullptr;
    progress_ = {};
    memory_ = nullptr;
    file_ = nullptr;
    source_ = nullptr;
    errorText_[0] = '\0';

    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    curl_easy_setopt(curl_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caBundle.isEmpty()) {
        const QByteArray path = options_.caBundle.toLocal8Bit();
        curl_easy_setopt(curl_, CURLOPT_CAINFO, path.constData());
        curl_easy_setopt(curl_, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &Easy::progressed);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
}

void Easy::setUrl(const QByteArray &url)
{
    curl_easy_setopt(curl_, CURLOPT_URL, url.constData());
}

void Easy::setHeaders(const Headers &headers)
{
    for (const auto &[name, value] : headers) {
        if (name.contains('\r') || name.contains('\n') || value.contains('\r') || value.contains('\n'))
            throw Error(ErrorKind::Protocol, QStringLiteral("A header may not hold a line break"));
        // "Name;" sends a header with an empty value, "Name:" would remove it.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        headers_ = curl_slist_append(headers_, line.constData());
    }
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
}

void Easy::receiveInto(QByteArray *body)
{
    memory_ = body;
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Easy::writeToMemory);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
}

void Easy::receiveInto(QSaveFile *file, QByteArray *errorBody)
{
    file_ = file;
    memory_ = errorBody;
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Easy::writeToFile);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
}

void Easy::sendFrom(QIODevice *source, qint64 size)
{
    source_ = source;
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &Easy::read);
    curl_easy_setopt(curl_, CURLOPT_READDATA, this);
}

void Easy::perform()
{
    timedOut_ = false;
    lastMoved_ = -1;
    lastMovedAt_ = std::chrono::steady_clock::now();
    localError_.clear();
    const CURLcode code = curl_easy_perform(curl_);
    if (code != CURLE_OK)
        fail(code);
}

long Easy::status() const
{
    long code = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

void Easy::fail(CURLcode code) const
{
    if (code == CURLE_ABORTED_BY_CALLBACK && timedOut_)
        throw Error(ErrorKind::Timeout,
                    QStringLiteral("No data received for %1 ms").arg(options_.readTimeout.count()));
    if (!localError_.isEmpty())
        throw Error(ErrorKind::File, localError_);
    const QString text =
        errorText_[0] ? QString::fromUtf8(errorText_).trimmed() : QString::fromUtf8(curl_easy_strerror(code));
    throw Error(kindOf(code), text);
}

size_t Easy::writeToMemory(char *data, size_t size, size_t count, void *self)
{
    auto *easy = static_cast<Easy *>(self);
    easy->memory_->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

size_t Easy::writeToFile(char *data, size_t size, size_t count, void *self)
{
    auto *easy = static_cast<Easy *>(self);
    const long status = easy->status();
    if (status < 200 || status > 299)
        return writeToMemory(data, size, count, self);
    const auto length = static_cast<qint64>(size * count);
    if (easy->file_->write(data, length) != length) {
        easy->localError_ = easy->file_->errorString();
        return 0;
    }
    return size * count;
}

size_t Easy::read(char *buffer, size_t size, size_t count, void *self)
{
    auto *easy = static_cast<Easy *>(self);
    const qint64 got = easy->source_->read(buffer, static_cast<qint64>(size * count));
    if (got < 0) {
        easy->localError_ = easy->source_->errorString();
        return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(got);
}

int Easy::progressed(void *self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    auto *easy = static_cast<Easy *>(self);
    const auto now = std::chrono::steady_clock::now();
    if (dlNow + ulNow != easy->lastMoved_) {
        easy->lastMoved_ = dlNow + ulNow;
        easy->lastMovedAt_ = now;
    } else if (easy->options_.readTimeout.count() > 0 &&
               now - easy->lastMovedAt_ > easy->options_.readTimeout) {
        easy->timedOut_ = true;
        return 1;
    }
    if (!easy->progress_)
        return 0;
    const bool sending = easy->source_ != nullptr;
    return easy->progress_(sending ? ulNow : dlNow, sending ? ulTotal : dlTotal) ? 0 : 1;
}

QByteArray encodeStrict(const QByteArray &text)
{
    return text.toPercentEncoding();
}

} // namespace net::detail
