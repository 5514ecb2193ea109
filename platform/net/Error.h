#pragma once

#include <QString>
#include <stdexcept>

namespace net {

// What went wrong, so callers can word their own messages.
enum class ErrorKind {
    Connection, // host not found, refused, dropped or cut short
    Tls,        // handshake failed or the peer's certificate was not trusted
    Timeout,    // no connection or no data in time
    Cancelled,  // the progress callback asked to stop
    Denied,     // login or signature rejected
    Folder,     // the server refused to change to the folder
    Refused,    // the server refused the operation (error status, STOR or DELE failed)
    File,       // a local file could not be read or written
    Protocol,   // an answer that could not be understood, or another transfer failure
};

class Error : public std::runtime_error
{
public:
    Error(ErrorKind kind, const QString &message, int status = 0);

    ErrorKind kind() const { return kind_; }
    // The HTTP status of an error answer, 0 when there was none.
    int status() const { return status_; }
    QString message() const { return QString::fromUtf8(what()); }
    // A stable name of the kind, e.g. "ConnectionError", for messages that show one.
    QString kindName() const;

private:
    ErrorKind kind_;
    int status_;
};

} // namespace net
