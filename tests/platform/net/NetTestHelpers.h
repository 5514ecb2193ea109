#pragma once

#include "platform/net/Error.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace nettest {

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline QString writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// The kind of the net::Error that call throws; a failure of the test when it throws none.
inline net::ErrorKind kindOfFailure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const net::Error &error) {
        return error.kind();
    }
    ADD_FAILURE() << "no net::Error thrown";
    return net::ErrorKind::Protocol;
}

} // namespace nettest
