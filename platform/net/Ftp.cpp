#include "platform/net/Ftp.h"
#include "platform/net/Easy.h"
#include "platform/net/Error.h"

#include <QFile>
#include <QUrl>

namespace net {

namespace {

void checkName(const QString &text)
{
    // A line break would end the command and start another one on the control connection.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0)))
        throw Error(ErrorKind::Protocol, QStringLiteral("A file or folder name may not hold a line break"));
}

} // namespace

FtpClient::FtpClient(FtpLogin login, TransferOptions options, FtpSecurity security)
    : login_(std::move(login)), options_(std::move(options)), security_(security),
      easy_(std::make_unique<detail::Easy>(options_))
{
}

FtpClient::~FtpClient()
{
    easy_.reset();
    curl_slist_free_all(commands_);
    curl_slist_free_all(afterCommands_);
}

QByteArray FtpClient::urlOf(const QString &folder, const QString &name) const
{
    checkName(folder);
    checkName(name);
    QString host = login_.host;
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QByteArray url = "ftp://" + QUrl::toAce(host) + ':' + QByteArray::number(login_.port) + '/';
    // A leading %2F makes libcurl start with "CWD /"; each segment is one more CWD.
    if (folder.startsWith(QLatin1Char('/')))
        url += "%2F";
    const QStringList segments = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &segment : segments)
        url += detail::encodeStrict(segment.toUtf8()) + '/';
    return url + detail::encodeStrict(name.toUtf8());
}

void FtpClient::prepare(const QString &folder, const QString &name)
{
    const QByteArray url = urlOf(folder, name);
    easy_->prepare("ftp");
    CURL *curl = easy_->handle();
    easy_->setUrl(url);
    curl_easy_setopt(curl, CURLOPT_USERNAME, login_.user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, login_.password.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr); // passive
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L); // binary
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     static_cast<long>(security_ == FtpSecurity::Required ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_slist_free_all(commands_);
    curl_slist_free_all(afterCommands_);
    afterCommands_ = nullptr;
    // "*": a server that is UTF-8 already may answer that it does not know the option.
    commands_ = curl_slist_append(nullptr, "*OPTS UTF8 ON");
    curl_easy_setopt(curl, CURLOPT_QUOTE, commands_);
}

void FtpClient::connect()
{
    prepare(QString(), QString());
    curl_easy_setopt(easy_->handle(), CURLOPT_NOBODY, 1L);
    easy_->perform();
}

void FtpClient::disconnect()
{
    easy_ = std::make_unique<detail::Easy>(options_);
}

void FtpClient::upload(const QString &localPath, const QString &folder, const QString &remoteName,
                       Progress progress)
{
    QFile source(localPath);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(ErrorKind::File,
                    QStringLiteral("Cannot read %1: %2").arg(localPath, source.errorString()));
    prepare(folder, remoteName);
    easy_->setProgress(std::move(progress));
    easy_->sendFrom(&source, source.size());
    easy_->perform();
}

void FtpClient::remove(const QString &folder, const QString &name)
{
    checkName(name);
    prepare(folder, QString());
    // No transfer: change to the folder, then DELE after it.
    CURL *curl = easy_->handle();
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    afterCommands_ = curl_slist_append(nullptr, ("DELE " + name.toUtf8()).constData());
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, afterCommands_);
    easy_->perform();
}

} // namespace net
