/*
 * Runs three https clients, a plain fetch, the file downloader and the update check, against a
 * local server, with the test authority trusted and then unknown. init() starts a new server with
 * a signed version text, a signed file list and one file. Each test sets the trust before its
 * first request, and cleanup() withdraws it. With the authority unknown, each client must fail
 * with a reason that names SSL.
 */
#include "storage/settings/Settings.h"
#include "support/UpdateSignature.h"
#include "support/net/NetC.h"
#include "tests/common/TestTls.h"
#include "tools/site/HttpServer.h"
#include "updater/core/FileDownloader.h"
#include "updater/core/UpdateQuery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray VersionText = "jlo_7dmv-1.0.0.1\r\nnew\r\njlo_7dmv-1.0.0.0\r\n";
const QByteArray Body = "the file's bytes";

} // namespace

// Results sites and the update server over https: the system's authorities (here a test
// authority added inside this process only) decide; a certificate that nobody vouches for is a
// failure that says why, never a page, a version or a file.
class TestHttps : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void documents_data();
    void documents();
    void downloads_data();
    void downloads();
    void signedUpdateCheck_data();
    void signedUpdateCheck();

private:
    std::unique_ptr<HttpServer> m_server;
    QString m_base; // what the programs are given: the server's https address
    // Made once with the test object and kept for all rows, while init() replaces the server for
    // each one. Both the signatures and the UpdateKey setting come from this pair, so they match.
    UpdateSignature::KeyPair m_key = UpdateSignature::makeKeyPair();
};

void TestHttps::init()
{
    m_server = std::make_unique<HttpServer>();
    // Under Wine the server speaks plain http on a port the relay knows, and the clients are given
    // the relay's TLS port instead of the server's own.
    if (TestTls::underWine()) {
        const auto relay = TestTls::wineRelay();
        if (!relay)
            QSKIP("Wine cannot serve TLS: scripts/windows.sh test starts a relay for this test");
        QVERIFY(m_server->listen(relay->plainPort));
        m_base = u"https://127.0.0.1:%1"_s.arg(relay->tlsPort);
    } else {
        // TLS is set up before the server listens, and the address is read afterwards, when the
        // port is known. The check on its start matters: over plain http no certificate would be
        // looked at.
        m_server->useTls(TestTls::serverConfiguration());
        QVERIFY(m_server->listen());
        m_base = m_server->baseUrl();
        QVERIFY(m_base.startsWith(u"https://127.0.0.1:"_s));
    }
    // One line of the form name, size, folder, checksum: a.txt@16@app@ and 64 hex digits, as Body
    // has 16 bytes.
    const QByteArray list = "a.txt@" + QByteArray::number(Body.size()) + "@app@" +
                            QCryptographicHash::hash(Body, QCryptographicHash::Sha256).toHex() +
                            "\r\n";
    m_server->route("/jlo_7dmv_UP.txt", HttpServer::always({.body = VersionText}));
    m_server->route("/jlo_7dmv_UP.txt.sig",
                    HttpServer::always({.body = UpdateSignature::sign(VersionText, m_key)}));
    m_server->route("/download/jlo_7dmv_up/readme.txt", HttpServer::always({.body = list}));
    // The list's signature covers the version text followed by the list, so a list cannot be
    // paired with the version text of another update.
    m_server->route("/download/jlo_7dmv_up/readme.txt.sig",
                    HttpServer::always({.body = UpdateSignature::sign(VersionText + list, m_key)}));
    m_server->route("/download/jlo_7dmv_up/a.txt", HttpServer::always({.body = Body}));
}

void TestHttps::cleanup()
{
    // Trust holds for the whole process, so it is taken back after each row and cannot carry over
    // into the next.
    QVERIFY(TestTls::trustAuthority(false));
    m_server.reset();
}

void TestHttps::documents_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::newRow("authority trusted") << true;
    QTest::newRow("authority unknown") << false;
}

void TestHttps::documents()
{
    QFETCH(bool, trusted);
    if (!TestTls::rowRunsHere(trusted))
        QSKIP("under Wine the rows that trust the authority run apart from the others");
    QVERIFY(TestTls::trustAuthority(trusted));
    NetC net;
    const FetchResult r = net.fetchBlocking(m_base + u"/jlo_7dmv_UP.txt"_s);
    QVERIFY2(r.ok == trusted, qPrintable(r.error));
    if (trusted) {
        QCOMPARE(r.body, VersionText);
        return;
    }
    QVERIFY(r.body.isEmpty());
    // The reason, as the TLS library gives it.
    QVERIFY2(r.error.contains(u"SSL"_s) && r.error.contains(u"certificate"_s, Qt::CaseInsensitive),
             qPrintable(r.error));
    // The client breaks off during the TLS handshake, before it sends a request, so the server has
    // counted none.
    QCOMPARE(m_server->requestCount("/jlo_7dmv_UP.txt"), 0);
}

void TestHttps::downloads_data()
{
    documents_data();
}

void TestHttps::downloads()
{
    QFETCH(bool, trusted);
    if (!TestTls::rowRunsHere(trusted))
        QSKIP("under Wine the rows that trust the authority run apart from the others");
    QVERIFY(TestTls::trustAuthority(trusted));
    QTemporaryDir folder;
    FileDownloader downloader;
    QSignalSpy finished(&downloader, &FileDownloader::finished);
    QSignalSpy files(&downloader, &FileDownloader::fileFinished);
    downloader.start(m_base + u"/download/jlo_7dmv_up/"_s,
                     {{u"a.txt"_s, QString::number(Body.size()), u"app"_s, {}}}, folder.path());
    // The run must signal its end in both rows: a refused certificate is a failed file, not a run
    // that hangs until the wait gives up.
    QVERIFY(finished.wait(20000));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().at(1).toBool(), trusted);
    if (trusted) {
        QFile f(QDir(folder.path()).filePath(u"a.txt"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), Body);
        QVERIFY(downloader.failureReason(0).isEmpty());
    } else {
        QVERIFY2(downloader.failureReason(0).contains(u"SSL"_s),
                 qPrintable(downloader.failureReason(0)));
        // Not even an empty file may be left under the listed name.
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath(u"a.txt"_s)));
    }
}

void TestHttps::signedUpdateCheck_data()
{
    documents_data();
}

void TestHttps::signedUpdateCheck()
{
    QFETCH(bool, trusted);
    if (!TestTls::rowRunsHere(trusted))
        QSKIP("under Wine the rows that trust the authority run apart from the others");
    QVERIFY(TestTls::trustAuthority(trusted));
    QTemporaryDir home;
    const Settings settings(home.path());
    // The server and the key reach the query through the settings, so both are stored before it
    // starts. The temporary home keeps the test away from real settings.
    QVERIFY(settings.setValue(u"UpdateServer"_s, m_base));
    QVERIFY(settings.setValue(u"UpdateKey"_s, QString::fromLatin1(m_key.publicKey.toBase64())));
    UpdateQuery query(settings);
    QSignalSpy done(&query, &UpdateQuery::finished);
    query.start(u"1.0.0.0"_s);
    QVERIFY(done.wait(20000));
    if (trusted) {
        QCOMPARE(query.outcome(), UpdateQuery::Outcome::Found);
        QCOMPARE(query.update().newVersion, u"1.0.0.1"_s);
        QCOMPARE(query.update().entries.size(), 1);
        QVERIFY(query.update().isSigned);
    } else {
        QCOMPARE(query.outcome(), UpdateQuery::Outcome::Unreachable);
        // The message names the full address that could not be read, then the TLS library's
        // reason.
        QVERIFY2(query.message().startsWith(u"无法读取 %1/jlo_7dmv_UP.txt：SSL"_s.arg(m_base)),
                 qPrintable(query.message()));
    }
}

QTEST_GUILESS_MAIN(TestHttps)
#include "tst_https.moc"
