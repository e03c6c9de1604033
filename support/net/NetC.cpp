#include "support/net/NetC.h"

#include "support/TextCodec.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What one request has read so far, and why it was given up when it was.
struct Transfer
{
    QByteArray body;
    QString givenUp;
};

QString tooLargeText()
{
    return u"应答超过 %1 MB，已放弃"_s.arg(NetC::MaxAnswerBytes / (1024 * 1024));
}

QString timedOutText(int ms)
{
    return u"请求在 %1 秒内没有完成"_s.arg(QString::number(ms / 1000.0));
}

void giveUp(QNetworkReply *reply, Transfer &t, const QString &why)
{
    if (t.givenUp.isEmpty())
        t.givenUp = why;
    reply->abort();
}

// Takes what has arrived; false once the answer is past the cap. Never holds more than one byte
// past it.
bool drain(QNetworkReply *reply, Transfer &t)
{
    if (reply->isOpen())
        t.body += reply->read(NetC::MaxAnswerBytes + 1 - t.body.size());
    return t.body.size() <= NetC::MaxAnswerBytes;
}

// Bounds the request: the whole of it in time, its answer in size, refused by its announced
// length already and otherwise while it arrives.
void bound(QNetworkReply *reply, const std::shared_ptr<Transfer> &t, int timeoutMs)
{
    reply->setReadBufferSize(256 * 1024);
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply,
                     [reply, t, timeoutMs] { giveUp(reply, *t, timedOutText(timeoutMs)); });
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, t] {
        bool known = false;
        const qint64 announced =
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > NetC::MaxAnswerBytes)
            giveUp(reply, *t, tooLargeText());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, t] {
        if (!drain(reply, *t))
            giveUp(reply, *t, tooLargeText());
    });
    timer->start(timeoutMs);
}

FetchResult resultOf(QNetworkReply *reply, Transfer &t)
{
    FetchResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (t.givenUp.isEmpty() && !drain(reply, t))
        t.givenUp = tooLargeText();
    if (!t.givenUp.isEmpty()) {
        result.error = t.givenUp;
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
        result.body = std::move(t.body);
    } else if (result.status < 200 || result.status > 299) {
        result.error = u"HTTP status %1"_s.arg(result.status);
        result.body = std::move(t.body);
    } else {
        result.ok = true;
        result.body = std::move(t.body);
    }
    return result;
}

} // namespace

NetC::NetC(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

NetC::~NetC() = default;

void NetC::setTimeoutMs(int ms)
{
    m_timeoutMs = qMax(1, ms);
}

void NetC::fetch(const QString &url, QObject *context,
                 std::function<void(const FetchResult &)> done)
{
    const QUrl address(url.trimmed());
    if (!Fetch::isWebAddress(address)) {
        // Only web addresses: no local files or other schemes behind a setting. Still answered
        // later, like every request.
        QTimer::singleShot(0, context ? context : this, [url, done = std::move(done)] {
            FetchResult result;
            result.error = u"not a web address: %1"_s.arg(url);
            done(result);
        });
        return;
    }
    QNetworkRequest request(address);
    // Always the full document from the server, never a cached copy.
    request.setRawHeader("If-Modified-Since", "0");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QNetworkReply *reply = m_manager->get(request);
    auto transfer = std::make_shared<Transfer>();
    bound(reply, transfer, m_timeoutMs);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    connect(reply, &QNetworkReply::finished, context ? context : this,
            [reply, transfer, done = std::move(done)] { done(resultOf(reply, *transfer)); });
    // A caller that goes away takes its request with it. Queued, so that the abort's finished
    // signal comes after the caller is gone and its callback no longer runs.
    if (context && context != this)
        connect(context, &QObject::destroyed, reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void NetC::GetBodyFormUrl(const QString &url, const QString &charset, QObject *context,
                          std::function<void(const QString &)> done)
{
    fetch(url, context, [charset, done = std::move(done)](const FetchResult &r) {
        done(r.ok ? BytesToText(r.body, charset) : QString());
    });
}

FetchResult NetC::fetchBlocking(const QString &url)
{
    QEventLoop loop;
    FetchResult out;
    bool finished = false;
    fetch(url, &loop, [&](const FetchResult &r) {
        out = r;
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    return out;
}

QString NetC::GetBodyFormUrlBlocking(const QString &url, const QString &charset)
{
    const FetchResult r = fetchBlocking(url);
    return r.ok ? BytesToText(r.body, charset) : QString();
}

FetchResult NetC::fetchOnce(const QString &url, int timeoutMs)
{
    NetC net;
    net.setTimeoutMs(timeoutMs);
    return net.fetchBlocking(url);
}

QString NetC::BytesToText(const QByteArray &bytes, const QString &charset)
{
    return TextCodec::decode(bytes, charset);
}
