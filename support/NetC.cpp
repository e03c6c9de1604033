/*
 * Downloads web documents through one shared network manager and hands each result to a callback.
 * Every download goes through fetch, which accepts only http and https and reports failures inside
 * the FetchResult. The blocking variants run a local event loop until that callback has fired, and
 * the text variants decode the body, giving an empty string on failure.
 */
#include "NetC.h"

#include "TextCodec.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

NetC::NetC(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

NetC::~NetC() = default;

void NetC::setTimeoutMs(int ms)
{
    // Qt takes 0 as no time-out at all, so a negative value switches it off too. Requests already
    // under way keep the limit they started with.
    m_timeoutMs = qMax(0, ms);
}

void NetC::fetch(const QString &url, QObject *context,
                 std::function<void(const FetchResult &)> done)
{
    const QUrl address(url.trimmed());
    const QString scheme = address.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") {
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
    request.setTransferTimeout(m_timeoutMs);

    QNetworkReply *reply = m_manager->get(request);
    // Copied for the callback, since setTimeoutMs may change the member while the request is still
    // running.
    const int timeoutMs = m_timeoutMs;
    // Deletion waits for the event loop, so the reply is still valid in the handler connected
    // next.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    connect(reply, &QNetworkReply::finished, context ? context : this,
            [reply, timeoutMs, done = std::move(done)] {
                FetchResult result;
                result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                // An aborted reply is already closed, and reading it would only draw a warning
                // from Qt.
                if (reply->isOpen())
                    result.body = reply->readAll();
                if (reply->error() == QNetworkReply::OperationCanceledError) {
                    // Nothing else aborts our replies: this is the transfer time-out.
                    result.error = u"no answer within %1 ms"_s.arg(timeoutMs);
                } else if (reply->error() != QNetworkReply::NoError) {
                    result.error = reply->errorString();
                } else if (result.status < 200 || result.status > 299) {
                    // Reached when Qt itself saw no error but the status is outside 200 to 299,
                    // including 0 when the reply carries no status. A body that was read stays in
                    // the result even then.
                    result.error = u"HTTP status %1"_s.arg(result.status);
                } else {
                    result.ok = true;
                }
                done(result);
            });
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
    // The loop is the context, so the callback, which writes to these locals by reference, cannot
    // run once they are gone.
    fetch(url, &loop, [&](const FetchResult &r) {
        out = r;
        finished = true;
        loop.quit();
    });
    // A quit before exec has no effect, so entering the loop after the callback had run would wait
    // forever. While the loop runs, other events of this thread are handled too, and callers can
    // be re-entered.
    if (!finished)
        loop.exec();
    return out;
}

QString NetC::GetBodyFormUrlBlocking(const QString &url, const QString &charset)
{
    const FetchResult r = fetchBlocking(url);
    return r.ok ? BytesToText(r.body, charset) : QString();
}

bool NetC::NavigateUrl(const QString &url)
{
    // Strict parsing refuses malformed addresses instead of repairing them. The scheme check below
    // keeps file paths and other handlers away from the desktop's opener.
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    if (url.trimmed().isEmpty() || !address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return false;
    return QDesktopServices::openUrl(address);
}

QString NetC::BytesToText(const QByteArray &bytes, const QString &charset)
{
    return TextCodec::decode(bytes, charset);
}
