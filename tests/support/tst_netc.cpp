/*
 * Tests NetC against servers on this machine: fixed answers, connections left unanswered, a slow
 * drip and a flood of bytes. Most fetches report through a callback, so get() and wait() start
 * one, keep the event loop running until the callback has set a flag, and hand back what it
 * received. Time-outs, the size cap, cancelling and the blocking forms are covered too. Opening an
 * address in the browser is checked with a stub in place of the desktop.
 */
#include "support/TextCodec.h"
#include "support/net/NetC.h"
#include "tests/common/HostileServer.h"
#include "tools/site/HttpServer.h"

#include <QDesktopServices>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

HttpServer::Response text(const QByteArray &body, int status = 200)
{
    HttpServer::Response r;
    r.status = status;
    r.body = body;
    return r;
}

// Accepts connections and never answers.
class SilentServer : public QTcpServer
{
public:
    // A QPointer turns null when its socket is deleted, so a test can ask about a connection that
    // may be gone already.
    QList<QPointer<QTcpSocket>> sockets;
    SilentServer()
    {
        // Without a port number the system picks a free one, which url() reads back through
        // serverPort().
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection())
                sockets.append(s);
        });
    }
    QString url() const { return u"http://127.0.0.1:%1/jlo_7dmv_UP.txt"_s.arg(serverPort()); }
};

} // namespace

// Records the addresses the desktop would open.
class BrowserStub : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to be a slot taking one QUrl, because QDesktopServices calls it by its name "open".
    void open(const QUrl &url) { opened.append(url); }
};

class TestNetC : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void decodesBody_data();
    void decodesBody();
    void sendsNoCacheHeaderAndReachesServerEachTime();
    void errorStatusKeepsBodyButGivesNoText();
    void failuresGiveEmptyText_data();
    void failuresGiveEmptyText();
    void timeOutBoundsTheWholeRequest();
    void answerSizeIsCapped_data();
    void answerSizeIsCapped();
    void answersLaterNeverInline();
    void goneCallerCancelsRequest();
    void blockingForms();
    void navigateOpensOnlyWebAddresses_data();
    void navigateOpensOnlyWebAddresses();

private:
    QString get(NetC &net, const QString &url, const QString &charset = u"GB2312"_s);
    FetchResult wait(NetC &net, const QString &url);

    HttpServer m_server;
    const QString m_chinese = u"软件有更新，新版本为：jlo_7dmv-2.0.1a5"_s;
};

void TestNetC::initTestCase()
{
    QVERIFY(m_server.listen());
    // The body is sent as GBK bytes, so the tests get m_chinese back only if NetC decodes it.
    m_server.route(
        "/gb", [this](const HttpServer::Request &) { return text(TextCodec::toGbk(m_chinese)); });
    m_server.route("/ascii", [](const HttpServer::Request &) { return text("plain 1.0\r\n"); });
    m_server.route("/empty", [](const HttpServer::Request &) { return text({}); });
    m_server.route("/missing", [](const HttpServer::Request &) { return text("no page", 404); });
    m_server.route("/utf8", [](const HttpServer::Request &) { return text("\xe4\xb8\xad"); });
}

QString TestNetC::get(NetC &net, const QString &url, const QString &charset)
{
    // The start value differs from an empty text, so a callback that never ran cannot pass for a
    // failed request.
    QString out = u"not called"_s;
    bool called = false;
    net.GetBodyFormUrl(url, charset, this, [&](const QString &t) {
        out = t;
        called = true;
    });
    // On failure the QTRY macros run a bare return, which a function returning QString may not
    // contain. The lambda returns nothing and so can hold the macro.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(called, 30000); }();
    return out;
}

void TestNetC::decodesBody_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("expected");
    QTest::newRow("GB2312 text") << u"/gb"_s << u"GB2312"_s << m_chinese;
    QTest::newRow("ASCII unchanged") << u"/ascii"_s << u"GB2312"_s << u"plain 1.0\r\n"_s;
    QTest::newRow("empty body") << u"/empty"_s << u"GB2312"_s << QString();
    QTest::newRow("other character set") << u"/utf8"_s << u"UTF-8"_s << u"中"_s;
    // An unknown name is not an error: the GBK bytes of /gb still come out as the right text.
    QTest::newRow("unknown character set read as GBK") << u"/gb"_s << u"x-none"_s << m_chinese;
}

void TestNetC::decodesBody()
{
    QFETCH(QString, path);
    QFETCH(QString, charset);
    QFETCH(QString, expected);
    NetC net;
    QCOMPARE(get(net, m_server.baseUrl() + path, charset), expected);
}

void TestNetC::sendsNoCacheHeaderAndReachesServerEachTime()
{
    NetC net;
    // Other tests ask for /gb on the same server, so only the increase is compared.
    const int before = m_server.requestCount("/gb");
    QCOMPARE(get(net, m_server.baseUrl() + u"/gb"_s), m_chinese);
    QCOMPARE(get(net, m_server.baseUrl() + u"/gb"_s), m_chinese);
    // Two calls must mean two requests. An answer from a cache would leave the count at before +
    // 1.
    QCOMPARE(m_server.requestCount("/gb"), before + 2);
    const HttpServer::Request &last = m_server.requests().last();
    QCOMPARE(last.method, QByteArray("GET"));
    QCOMPARE(last.header("If-Modified-Since"), QByteArray("0"));
}

void TestNetC::errorStatusKeepsBodyButGivesNoText()
{
    NetC net;
    FetchResult result;
    bool called = false;
    net.fetch(m_server.baseUrl() + u"/missing"_s, this, [&](const FetchResult &r) {
        result = r;
        called = true;
    });
    QTRY_VERIFY(called);
    QVERIFY(!result.ok);
    QCOMPARE(result.status, 404);
    // fetch() hands over the status and body of an error page, whereas GetBodyFormUrl() gives an
    // empty text for the same page, as the last check shows.
    QCOMPARE(result.body, QByteArray("no page"));
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(get(net, m_server.baseUrl() + u"/missing"_s), QString());
}

void TestNetC::failuresGiveEmptyText_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("refused connection") << 0;
    QTest::newRow("no answer within the time-out") << 1;
    QTest::newRow("not an address") << 2;
    QTest::newRow("a local file") << 3;
}

void TestNetC::failuresGiveEmptyText()
{
    QFETCH(int, kind);
    SilentServer silent;
    QString url;
    if (kind == 0) {
        // Listening for a moment finds a port that was free. The server is destroyed at the end of
        // this block, so the later connection meets a closed port and is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        url = u"http://127.0.0.1:%1/x"_s.arg(closed.serverPort());
    } else if (kind == 1) {
        url = silent.url();
    } else if (kind == 2) {
        url = u"::not a url"_s;
    } else {
        url = QUrl::fromLocalFile(QStringLiteral(QIVTESK_TEST_DATA "/tst_netc.cpp")).toString();
    }
    NetC net;
    net.setTimeoutMs(300);
    const FetchResult result = wait(net, url);
    QVERIFY(!result.ok);
    // Status 0 means that no HTTP answer came at all, unlike the 404 above.
    QCOMPARE(result.status, 0);
    QVERIFY(result.body.isEmpty());
    QVERIFY(!result.error.isEmpty());
    // The time-out of 300 ms appears in the message in seconds, with its fraction.
    if (kind == 1)
        QCOMPARE(result.error, u"请求在 0.3 秒内没有完成"_s);
    QCOMPARE(get(net, url), QString());
}

FetchResult TestNetC::wait(NetC &net, const QString &url)
{
    FetchResult result;
    // Starts as true, so that tests expecting a failure do not pass just because the callback
    // never ran.
    result.ok = true;
    bool called = false;
    net.fetch(url, this, [&](const FetchResult &r) {
        result = r;
        called = true;
    });
    [&] { QTRY_VERIFY_WITH_TIMEOUT(called, 30000); }();
    return result;
}

// A server that keeps sending a byte now and then never stalls, yet the request ends on time.
void TestNetC::timeOutBoundsTheWholeRequest()
{
    // The server sends something every tenth of a second, so a time-out that started anew with
    // each byte would not fire. The limit of 1 s has to cover the request as a whole.
    HostileServer drip(HostileServer::Mode::Drip, 1000); // 100 s at 10 bytes a second
    NetC net;
    net.setTimeoutMs(1000);

    const FetchResult result = wait(net, drip.baseUrl() + u"/jlo_7dmv_UP.txt"_s);

    QVERIFY(!result.ok);
    QCOMPARE(result.error, u"请求在 1 秒内没有完成"_s);
    QVERIFY(result.body.isEmpty());
    // The server learns of the closed connection only when its own events are handled, hence the
    // repeated check.
    QTRY_COMPARE(drip.cutOff, 1);
}

void TestNetC::answerSizeIsCapped_data()
{
    // The cap is 4194304 bytes and still allowed itself. One byte more, 4194305, is refused.
    constexpr qint64 cap = 4 * 1024 * 1024;
    QTest::addColumn<qint64>("length");
    // A length told in advance can be refused before the body arrives. Without it the bytes have
    // to be counted as they come, and the results must be the same.
    QTest::addColumn<bool>("announced");
    QTest::addColumn<bool>("ok");
    QTest::newRow("at the cap, announced") << cap << true << true;
    QTest::newRow("at the cap, not announced") << cap << false << true;
    QTest::newRow("one byte past, announced") << cap + 1 << true << false;
    QTest::newRow("one byte past, not announced") << cap + 1 << false << false;
    QTest::newRow("flood, announced") << 50 * cap << true << false;
    QTest::newRow("flood, not announced") << 50 * cap << false << false;
}

// Above the cap nothing is handed over, and a flood is cut off while it arrives.
void TestNetC::answerSizeIsCapped()
{
    QFETCH(qint64, length);
    QFETCH(bool, announced);
    QFETCH(bool, ok);
    HostileServer flood(HostileServer::Mode::Flood, length);
    flood.announceLength = announced;
    NetC net;
    // Longer than the 30 s that wait() allows, so that the request's own time-out cannot end a
    // flood first and hide the message about the size.
    net.setTimeoutMs(60000);

    const FetchResult result = wait(net, flood.baseUrl() + u"/download/jlo_7dmv_up/readme.txt"_s);

    QCOMPARE(result.ok, ok);
    if (ok) {
        QCOMPARE(result.body.size(), length);
        return;
    }
    QCOMPARE(result.error, u"应答超过 4 MB，已放弃"_s);
    QVERIFY(result.body.isEmpty());
    // Only the rows with 50 times the cap, 200 MB, get here. With one byte past the cap the server
    // may have sent everything before the client gives up, so there would be nothing to cut off.
    // The bound below, a quarter of the length, is 50 MB.
    if (length > 16 * 1024 * 1024) {
        // Under Wine on a loaded machine the server may hear of the end only when it sends again.
        QTRY_COMPARE_WITH_TIMEOUT((flood.probe(), flood.cutOff), 1, 30000);
        // What the server handed over includes the sockets' buffers, which on loopback grow to
        // tens of MB (Debian lets a receive buffer grow to 32 MB); a client that read on would
        // take all 200 MB.
        QVERIFY2(flood.sent < length / 4, qPrintable(QString::number(flood.sent)));
    }
}

void TestNetC::answersLaterNeverInline()
{
    NetC net;
    bool called = false;
    net.GetBodyFormUrl(u"::not a url"_s, u"GB2312"_s, this,
                       [&](const QString &) { called = true; });
    // No events have been handled since the call, so the callback must still be waiting even
    // though this address fails without any network traffic. Callers can rely on their code after
    // the call running first.
    QVERIFY(!called);
    QTRY_VERIFY(called);
}

void TestNetC::goneCallerCancelsRequest()
{
    SilentServer silent;
    NetC net;
    bool called = false;
    // The object passed with the callback sets how long the request lives. It is made with new so
    // that it can be deleted while the request is under way.
    auto *caller = new QObject;
    net.fetch(silent.url(), caller, [&](const FetchResult &) { called = true; });
    // The connection must have reached the server first, otherwise deleting the caller would not
    // test a request in progress.
    QTRY_COMPARE(silent.sockets.size(), 1);
    QPointer<QTcpSocket> socket = silent.sockets.first();
    delete caller;
    // The request is given up: the connection closes, and nobody is called back.
    QTRY_VERIFY(!socket || socket->state() == QAbstractSocket::UnconnectedState);
    QVERIFY(!called);
}

void TestNetC::blockingForms()
{
    NetC net;
    QCOMPARE(net.GetBodyFormUrlBlocking(m_server.baseUrl() + u"/gb"_s, u"GB2312"_s), m_chinese);
    // Waiting in place gives the same results as the callbacks: an error status is kept here,
    // while the text form below turns it into an empty text.
    const FetchResult r = net.fetchBlocking(m_server.baseUrl() + u"/missing"_s);
    QVERIFY(!r.ok);
    QCOMPARE(r.status, 404);
    QCOMPARE(net.GetBodyFormUrlBlocking(m_server.baseUrl() + u"/missing"_s, u"GB2312"_s),
             QString());
}

void TestNetC::navigateOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opens");
    QTest::newRow("http") << u"http://127.0.0.1:8080/"_s << true;
    // Blanks around the address are dropped before it is opened, not treated as a mistake.
    QTest::newRow("https, blanks around") << u"  https://127.0.0.1/hou2.html "_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("script") << u"javascript:alert(1)"_s << false;
    QTest::newRow("no scheme") << u"127.0.0.1:8080"_s << false;
    QTest::newRow("no host") << u"http://"_s << false;
}

void TestNetC::navigateOpensOnlyWebAddresses()
{
    QFETCH(QString, url);
    QFETCH(bool, opens);
    BrowserStub browser;
    QDesktopServices::setUrlHandler(u"http"_s, &browser, "open");
    QDesktopServices::setUrlHandler(u"https"_s, &browser, "open");
    // The refused schemes get the stub as well, so an address let through by mistake is recorded
    // here and does not reach the desktop.
    QDesktopServices::setUrlHandler(u"file"_s, &browser, "open");
    QDesktopServices::setUrlHandler(u"javascript"_s, &browser, "open");
    const bool result = NetC::NavigateUrl(url);
    // The handlers are taken off before the checks, since a failing QCOMPARE returns at once and
    // would leave them pointing to the local stub.
    for (const QString &scheme : {u"http"_s, u"https"_s, u"file"_s, u"javascript"_s})
        QDesktopServices::unsetUrlHandler(scheme);
    QCOMPARE(result, opens);
    // The return value alone is not enough: a refused address must not have been passed on either.
    QCOMPARE(browser.opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(browser.opened.first(), QUrl(url.trimmed()));
}

// QDesktopServices belongs to Qt Gui, so this test needs a GUI application object, unlike those
// that use QTEST_GUILESS_MAIN.
QTEST_MAIN(TestNetC)
#include "tst_netc.moc"
