#pragma once

#include "platform/net/Transfer.h"

#include <QString>
#include <memory>

struct curl_slist;

namespace net {

namespace detail {
class Easy;
}

struct FtpLogin
{
    QString host;
    int port = 21;
    QString user;
    QString password;
};

enum class FtpSecurity {
    WhenOffered, // TLS when the server offers AUTH TLS (then verified as for HTTPS), plain otherwise
    Required,    // refuse a server without TLS
};

// Passive, binary, IPv4 FTP with UTF-8 names ("OPTS UTF8 ON" after the login). The connection stays
// open between calls of one client. Folders: "docs" is relative to the login folder, "/docs" absolute.
class FtpClient
{
public:
    FtpClient(FtpLogin login, TransferOptions options = {}, FtpSecurity security = FtpSecurity::WhenOffered);
    ~FtpClient();

    // Logs in now (the first transfer would, too), so a server out of reach shows before any file.
    void connect();
    // Ends the session; the next call connects again.
    void disconnect();

    // Stores the local file as folder/remoteName, replacing a file of that name.
    void upload(const QString &localPath, const QString &folder, const QString &remoteName,
                Progress progress = {});
    void remove(const QString &folder, const QString &name);

private:
    QByteArray urlOf(const QString &folder, const QString &name) const;
    void prepare(const QString &folder, const QString &name);

    FtpLogin login_;
    TransferOptions options_;
    FtpSecurity security_;
    std::unique_ptr<detail::Easy> easy_;
    curl_slist *commands_ = nullptr;
    curl_slist *afterCommands_ = nullptr;
};

} // namespace net
