#include "platform/net/ObjectStore.h"
#include "platform/net/Easy.h"
#include "platform/net/Error.h"

#include <QCryptographicHash>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>

namespace net {

namespace {

QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Each segment encoded on its own, so "/" keeps separating the "folders" of a key.
QByteArray encodeKey(const QString &key)
{
    QByteArrayList segments;
    for (const QString &segment : key.split(QLatin1Char('/')))
        segments << detail::encodeStrict(segment.toUtf8());
    return segments.join('/');
}

// Reads the texts of the named elements, in document order.
QStringList elementTexts(const QByteArray &xml, QLatin1String element)
{
    QStringList texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
            texts << reader.readElementText();
    }
    return texts;
}

QString firstText(const QByteArray &xml, QLatin1String element)
{
    const QStringList texts = elementTexts(xml, element);
    return texts.isEmpty() ? QString() : texts.first();
}

QString refusalText(int status, const QByteArray &body)
{
    const QString code = firstText(body, QLatin1String("Code"));
    const QString message = firstText(body, QLatin1String("Message"));
    if (code.isEmpty() && message.isEmpty())
        return QStringLiteral("The object store answered %1").arg(status);
    return message.isEmpty() ? code : code + QStringLiteral(": ") + message;
}

} // namespace

ObjectStore::ObjectStore(ObjectStoreSettings settings, TransferOptions options)
    : settings_(std::move(settings)), easy_(std::make_unique<detail::Easy>(std::move(options)))
{
    QString endpoint = settings_.endpoint.trimmed();
    if (!endpoint.contains(QLatin1String("://")))
        endpoint.prepend(QLatin1String("https://"));
    const QUrl url(endpoint);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        throw Error(ErrorKind::Protocol, QStringLiteral("Not an object-store endpoint: %1").arg(endpoint));
    scheme_ = url.scheme().toLatin1();
    host_ = QUrl::toAce(url.host());
    if (url.port() > 0)
        host_ += ':' + QByteArray::number(url.port());
    if (settings_.region.isEmpty())
        throw Error(ErrorKind::Protocol, QStringLiteral("The object store needs a region"));
}

ObjectStore::~ObjectStore() = default;

QByteArray ObjectStore::urlOf(const QString &bucket, const QString &key, const QByteArray &query) const
{
    QByteArray url = scheme_ + "://";
    if (!bucket.isEmpty())
        url += detail::encodeStrict(bucket.toUtf8()) + '.';
    url += host_ + '/' + encodeKey(key);
    if (!query.isEmpty())
        url += '?' + query;
    return url;
}

void ObjectStore::prepare(const QByteArray &method, const QByteArray &url, const QByteArray &body,
                          Headers headers)
{
    easy_->prepare("http,https");
    CURL *curl = easy_->handle();
    easy_->setUrl(url);
    const QByteArray signing = "aws:amz:" + settings_.region.toUtf8() + ":s3";
    curl_easy_setopt(curl, CURLOPT_AWS_SIGV4, signing.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.accessKeyId.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.secretKey.toUtf8().constData());
    // The store wants the payload's hash in a signed header; libcurl signs the headers it is given.
    headers.append(qMakePair(QByteArray("x-amz-content-sha256"), sha256Hex(body)));
    if (method == "PUT")
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
    easy_->setHeaders(headers);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    if (method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.constData());
    } else if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    }
}

ObjectStore::Answer ObjectStore::send(const QByteArray &method, const QByteArray &url, const QByteArray &body,
                                      Headers headers)
{
    prepare(method, url, body, std::move(headers));
    Answer answer;
    easy_->receiveInto(&answer.body);
    easy_->perform();
    answer.status = static_cast<int>(easy_->status());
    return answer;
}

bool ObjectStore::accepted(const Answer &answer)
{
    if (answer.status >= 200 && answer.status <= 299) {
        lastRefusal_.clear();
        return true;
    }
    const QString text = refusalText(answer.status, answer.body);
    if (answer.status == 401 || answer.status == 403)
        throw Error(ErrorKind::Denied, text, answer.status);
    lastRefusal_ = text;
    return false;
}

ObjectStore::Answer ObjectStore::sendOrThrow(const QByteArray &url)
{
    const Answer answer = send("GET", url);
    if (!accepted(answer))
        throw Error(ErrorKind::Refused, lastRefusal_, answer.status);
    return answer;
}

QList<Bucket> ObjectStore::listBuckets()
{
    const Answer answer = sendOrThrow(urlOf({}, {}));
    const QStringList names = elementTexts(answer.body, QLatin1String("Name"));
    const QStringList dates = elementTexts(answer.body, QLatin1String("CreationDate"));
    QList<Bucket> buckets;
    for (qsizetype i = 0; i < names.size(); ++i)
        buckets.append({names[i], i < dates.size() ? dates[i] : QString()});
    return buckets;
}

bool ObjectStore::createBucket(const QString &bucket)
{
    // us-east-1 is the one region that takes no location constraint.
    QByteArray body;
    if (settings_.region != QLatin1String("us-east-1"))
        body = "<CreateBucketConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
               "<LocationConstraint>" +
               settings_.region.toHtmlEscaped().toUtf8() +
               "</LocationConstraint></CreateBucketConfiguration>";
    return accepted(send("PUT", urlOf(bucket, {}), body));
}

bool ObjectStore::putObject(const QString &bucket, const QString &key, const QByteArray &data)
{
    return accepted(send("PUT", urlOf(bucket, key), data));
}

bool ObjectStore::getObject(const QString &bucket, const QString &key, const QString &path, Progress progress)
{
    prepare("GET", urlOf(bucket, key), {}, {});
    easy_->setProgress(std::move(progress));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(ErrorKind::File, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    Answer answer;
    easy_->receiveInto(&file, &answer.body);
    easy_->perform(); // on a throw, QSaveFile drops the temporary file
    answer.status = static_cast<int>(easy_->status());
    if (!accepted(answer))
        return false;
    if (!file.commit())
        throw Error(ErrorKind::File, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

bool ObjectStore::deleteObject(const QString &bucket, const QString &key)
{
    return accepted(send("DELETE", urlOf(bucket, key)));
}

QStringList ObjectStore::listObjects(const QString &bucket, const QString &prefix)
{
    QStringList keys;
    QString marker;
    for (;;) {
        // Parameters in the order of their names, as the signature's canonical query wants them.
        QByteArray query;
        if (!marker.isEmpty())
            query += "marker=" + detail::encodeStrict(marker.toUtf8()) + '&';
        query += "prefix=" + detail::encodeStrict(prefix.toUtf8());
        const Answer answer = sendOrThrow(urlOf(bucket, {}, query));
        const QStringList page = elementTexts(answer.body, QLatin1String("Key"));
        keys += page;
        if (firstText(answer.body, QLatin1String("IsTruncated")) != QLatin1String("true") || page.isEmpty())
            return keys;
        const QString next = firstText(answer.body, QLatin1String("NextMarker"));
        marker = next.isEmpty() ? page.last() : next;
    }
}

} // namespace net
