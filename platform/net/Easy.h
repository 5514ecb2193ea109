#pragma once

#include "platform/net/Transfer.h"

#include <chrono>
#include <curl/curl.h>

class QIODevice;
class QSaveFile;

namespace net::detail {

// One libcurl handle with the settings every transfer shares: TLS 1.2 or later with the peer and its
// host name verified, time-outs, progress and cancel. Reused handles keep their connection open.
class Easy
{
public:
    explicit Easy(TransferOptions options);
    ~Easy();
    Easy(const Easy &) = delete;
    Easy &operator=(const Easy &) = delete;

    // Forgets the previous request's settings (the connection stays) and applies the shared ones.
    void prepare(const char *protocols);
    CURL *handle() const { return curl_; }
    void setUrl(const QByteArray &url);
    void setHeaders(const Headers &headers);
    void setProgress(Progress progress) { progress_ = std::move(progress); }
    // The whole answer into memory.
    void receiveInto(QByteArray *body);
    // A 2xx answer into the file, any other answer into errorBody.
    void receiveInto(QSaveFile *file, QByteArray *errorBody);
    void sendFrom(QIODevice *source, qint64 size);

    // Runs the transfer; throws net::Error on failure. An HTTP error status is not a failure here.
    void perform();
    long status() const;

private:
    static size_t writeToMemory(char *data, size_t size, size_t count, void *self);
    static size_t writeToFile(char *data, size_t size, size_t count, void *self);
    static size_t read(char *buffer, size_t size, size_t count, void *self);
    static int progressed(void *self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                          curl_off_t ulNow);
    [[noreturn]] void fail(CURLcode code) const;

    TransferOptions options_;
    CURL *curl_;
    curl_slist *headers_ = nullptr;
    char errorText_[CURL_ERROR_SIZE] = {};
    Progress progress_;
    QByteArray *memory_ = nullptr;
    QSaveFile *file_ = nullptr;
    QIODevice *source_ = nullptr;
    QString localError_;
    bool timedOut_ = false;
    curl_off_t lastMoved_ = -1;
    std::chrono::steady_clock::time_point lastMovedAt_;
};

// Percent-encodes everything but A-Z a-z 0-9 - . _ ~ (the object store's rule, also safe for FTP).
QByteArray encodeStrict(const QByteArray &text);

} // namespace net::detail
