#pragma once

#include "platform/net/Transfer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace net {

namespace detail {
class Easy;
}

struct ObjectStoreSettings
{
    // The store's host, e.g. "s3.us-east-2.amazonaws.com" (HTTPS), or an address with its scheme and port.
    QString endpoint;
    QString region = QStringLiteral("us-east-2");
    QString accessKeyId;
    QString secretKey;
};

struct Bucket
{
    QString name;
    QString creationDate; // as the store wrote it (ISO 8601)
};

// An S3 client signed with AWS Signature Version 4, buckets addressed as <bucket>.<endpoint host>.
// A refusal by the store (an error answer other than 401 and 403) gives false; a rejected signature or
// key (401, 403) and every transport or local failure throw net::Error. Buckets and objects stay
// private: no ACL is sent, so the store's default (owner only) applies, also where ACLs are disabled.
class ObjectStore
{
public:
    explicit ObjectStore(ObjectStoreSettings settings, TransferOptions options = {});
    ~ObjectStore();

    QList<Bucket> listBuckets();
    // Creates the bucket in the settings' region; false when refused (e.g. the name is taken).
    bool createBucket(const QString &bucket);
    bool putObject(const QString &bucket, const QString &key, const QByteArray &data);
    // Writes the object through a temporary file that replaces path only when complete.
    bool getObject(const QString &bucket, const QString &key, const QString &path, Progress progress = {});
    bool deleteObject(const QString &bucket, const QString &key);
    // Every key that begins with prefix, in the store's order, over as many pages as the store sends.
    QStringList listObjects(const QString &bucket, const QString &prefix);

    // The text of the store's last refusal ("Code: Message"), empty after a success.
    QString lastRefusal() const { return lastRefusal_; }

private:
    struct Answer
    {
        int status = 0;
        QByteArray body;
    };
    QByteArray urlOf(const QString &bucket, const QString &key, const QByteArray &query = {}) const;
    void prepare(const QByteArray &method, const QByteArray &url, const QByteArray &body, Headers headers);
    Answer send(const QByteArray &method, const QByteArray &url, const QByteArray &body = {},
                Headers headers = {});
    // True on 2xx; throws on 401 and 403; otherwise notes the refusal and gives false.
    bool accepted(const Answer &answer);
    Answer sendOrThrow(const QByteArray &url);

    ObjectStoreSettings settings_;
    QByteArray scheme_;
    QByteArray host_;
    std::unique_ptr<detail::Easy> easy_;
    QString lastRefusal_;
};

} // namespace net
