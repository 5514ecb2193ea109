#include "platform/net/Error.h"
#include "platform/net/ObjectStore.h"
#include "tests/platform/net/NetTestHelpers.h"
#include "tests/support/S3StandIn.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using nettest::kindOfFailure;
using nettest::readFile;
using nettest::writeFile;

const QString accessKeyId = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
const QString secretKey = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");
const QString bucket = QStringLiteral("tavessa-bucket");

class ObjectStoreTest : public ::testing::Test
{
protected:
    net::ObjectStore store(const QString &secret = secretKey, const QString &keyId = accessKeyId) const
    {
        return net::ObjectStore({standIn.endpoint(), QStringLiteral("us-east-2"), keyId, secret});
    }

    testsupport::S3StandIn standIn{QStringLiteral("us-east-2"), accessKeyId, secretKey};
    QTemporaryDir local;
};

TEST_F(ObjectStoreTest, CreatesAPrivateBucketInTheRegionThenStoresAndReadsObjects)
{
    net::ObjectStore client = store();
    EXPECT_TRUE(client.listBuckets().isEmpty());
    ASSERT_TRUE(client.createBucket(bucket)) << standIn.lastSignatureProblem().toStdString();
    EXPECT_TRUE(
        standIn.lastCreateBucketBody().contains("<LocationConstraint>us-east-2</LocationConstraint>"));

    const QByteArray bytes("%PDF\0\r\n\xff", 8);
    const QString key = QStringLiteral("protocolo/261219034500-relatório de visita+1.pdf");
    ASSERT_TRUE(client.putObject(bucket, key, bytes)) << standIn.lastSignatureProblem().toStdString();
    EXPECT_EQ(standIn.object(bucket, key), bytes);
    EXPECT_TRUE(standIn.grants().isEmpty()) << "no access beyond the owner's is asked for";

    const QString path = local.filePath(QStringLiteral("copia.pdf"));
    ASSERT_TRUE(client.getObject(bucket, key, path));
    EXPECT_EQ(readFile(path), bytes);

    const QList<net::Bucket> buckets = client.listBuckets();
    ASSERT_EQ(buckets.size(), 1);
    EXPECT_EQ(buckets[0].name, bucket);
    EXPECT_EQ(buckets[0].creationDate, QStringLiteral("2026-01-02T03:04:05.000Z"));

    EXPECT_TRUE(client.deleteObject(bucket, key));
    EXPECT_FALSE(standIn.hasObject(bucket, key));
    // The virtual-hosted bucket and the per-segment encoding of the key reached the store as meant.
    EXPECT_TRUE(standIn.requests().contains(QStringLiteral("DELETE tavessa-bucket /") + key));
}

TEST(ObjectStoreRegions, UsEast1TakesNoLocationConstraint)
{
    testsupport::S3StandIn standIn(QStringLiteral("us-east-1"), accessKeyId, secretKey);
    net::ObjectStore client({standIn.endpoint(), QStringLiteral("us-east-1"), accessKeyId, secretKey});
    EXPECT_TRUE(client.createBucket(bucket));
    EXPECT_TRUE(standIn.lastCreateBucketBody().isEmpty());
}

TEST_F(ObjectStoreTest, ListsOnlyTheKeysOfThePrefixOverEveryPage)
{
    standIn.addBucket(bucket);
    for (const QString &key : {QStringLiteral("outro/a.pdf"), QStringLiteral("protocolo/1.pdf"),
                               QStringLiteral("protocolo/2 & 3.pdf"), QStringLiteral("protocolo/4.pdf"),
                               QStringLiteral("protocolozz.pdf")})
        standIn.addObject(bucket, key, "x");
    standIn.setPageSize(2);
    const QStringList keys = store().listObjects(bucket, QStringLiteral("protocolo/"));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("protocolo/1.pdf"), QStringLiteral("protocolo/2 & 3.pdf"),
                                 QStringLiteral("protocolo/4.pdf")}));
    EXPECT_EQ(store().listObjects(bucket, QString()).size(), 5);
}

TEST_F(ObjectStoreTest, RefusalsGiveFalseAndKeepTheLocalFile)
{
    standIn.addBucket(bucket);
    net::ObjectStore client = store();
    const QString path = local.filePath(QStringLiteral("existente.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    EXPECT_FALSE(client.getObject(bucket, QStringLiteral("protocolo/nada.pdf"), path));
    EXPECT_EQ(client.lastRefusal(), QStringLiteral("NoSuchKey: The specified key does not exist."));
    EXPECT_EQ(readFile(path), "keep me");
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{QStringLiteral("existente.pdf")});

    EXPECT_FALSE(client.createBucket(bucket));
    EXPECT_FALSE(client.putObject(QStringLiteral("sem-balde"), QStringLiteral("a"), "a"));
    EXPECT_THROW(client.listObjects(QStringLiteral("sem-balde"), QString()), net::Error);
    EXPECT_TRUE(client.putObject(bucket, QStringLiteral("a"), "a"));
    EXPECT_TRUE(client.lastRefusal().isEmpty());
}

TEST_F(ObjectStoreTest, WrongKeysAreRejectedAsErrorsNotRefusals)
{
    standIn.addBucket(bucket);
    struct Case
    {
        QString secret;
        QString keyId;
    };
    for (const Case &item : {Case{QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEz"), accessKeyId},
                             Case{secretKey, QStringLiteral("AKIAIOSFODNN7EXAMPLz")}}) {
        net::ObjectStore client = store(item.secret, item.keyId);
        try {
            client.putObject(bucket, QStringLiteral("protocolo/a.pdf"), "a");
            ADD_FAILURE() << "accepted with a wrong key";
        } catch (const net::Error &error) {
            EXPECT_EQ(error.kind(), net::ErrorKind::Denied);
            EXPECT_EQ(error.status(), 403);
            EXPECT_FALSE(error.message().contains(item.secret)) << "the secret must not reach a message";
        }
    }
    EXPECT_FALSE(standIn.hasObject(bucket, QStringLiteral("protocolo/a.pdf")));
}

TEST_F(ObjectStoreTest, UnreachableStoreThrows)
{
    net::ObjectStore client({QStringLiteral("http://localhost:%1").arg(testsupport::closedLoopbackPort()),
                             QStringLiteral("us-east-2"), accessKeyId, secretKey});
    try {
        client.putObject(bucket, QStringLiteral("a"), "a");
        ADD_FAILURE() << "no error";
    } catch (const net::Error &error) {
        EXPECT_EQ(error.kind(), net::ErrorKind::Connection);
    }
}

} // namespace
