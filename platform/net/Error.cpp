#include "platform/net/Error.h"

namespace net {

Error::Error(ErrorKind kind, const QString &message, int status)
    : std::runtime_error(message.toStdString()), kind_(kind), status_(status)
{
}

QString Error::kindName() const
{
    switch (kind_) {
    case ErrorKind::Connection:
        return QStringLiteral("ConnectionError");
    case ErrorKind::Tls:
        return QStringLiteral("TlsError");
    case ErrorKind::Timeout:
        return QStringLiteral("TimeoutError");
    case ErrorKind::Cancelled:
        return QStringLiteral("CancelledError");
    case ErrorKind::Denied:
        return QStringLiteral("DeniedError");
    case ErrorKind::Folder:
        return QStringLiteral("FolderError");
    case ErrorKind::Refused:
        return QStringLiteral("RefusedError");
    case ErrorKind::File:
        return QStringLiteral("FileError");
    case ErrorKind::Protocol:
        return QStringLiteral("ProtocolError");
    }
    return QStringLiteral("Error");
}

} // namespace net
