#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace net {

// Called while data moves; total is 0 when the peer announced no size. Returning false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct TransferOptions
{
    std::chrono::milliseconds connectTimeout{5000};
    // Longest time in which no byte moves (the answer's first byte included); 0 waits for ever.
    std::chrono::milliseconds readTimeout{30000};
    // PEM file of the certificates to trust; empty uses the system's store. Verification stays on.
    QString caBundle;
};

} // namespace net
