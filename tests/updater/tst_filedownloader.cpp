#include "tests/updater/OddServer.h"
#include "updater/core/FileDownloader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Downloads against servers that are slow or send too much: every file ends, within its time-out
// and its size cap, and the run goes on with the next file.
class TestFileDownloader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void dripIsGivenUpAtTheTimeOut();
    void floodIsCutWhileItArrives_data();
    void floodIsCutWhileItArrives();
    void linkInDownloadFolderIsReplaced();

private:
    // Runs the downloader over the entries; the complete flag of each row.
    QList<bool> run(FileDownloader &downloader, const QList<FileEntry> &entries);

    std::unique_ptr<OddServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileDownloader::init()
{
    m_server = std::make_unique<OddServer>();
    QVERIFY(m_server->listen());
    m_dir = std::make_unique<QTemporaryDir>();
    m_server->route("/good.txt", {OddServer::Way::Normal, "all of it"});
}

QList<bool> TestFileDownloader::run(FileDownloader &downloader, const QList<FileEntry> &entries)
{
    QList<bool> complete(entries.size(), false);
    connect(&downloader, &FileDownloader::fileFinished, this,
            [&complete](int row, bool done) { complete[row] = done; });
    QSignalSpy finished(&downloader, &FileDownloader::finished);
    downloader.start(m_server->baseUrl(), entries, m_dir->path());
    if (!finished.wait(20000))
        downloader.cancel();
    return complete;
}

void TestFileDownloader::dripIsGivenUpAtTheTimeOut()
{
    // Each byte comes well within any idle time-out; all of them would take 50 seconds.
    OddServer::Way drip{OddServer::Way::Drip, QByteArray(500, 'd'), 500, 100};
    m_server->route("/slow.bin", drip);
    FileDownloader downloader;
    downloader.setTimeoutMs(1000);
    QElapsedTimer clock;
    clock.start();
    const QList<bool> complete = run(downloader, {{u"slow.bin"_s, u"500"_s, u"app"_s, {}},
                                                  {u"good.txt"_s, u"9"_s, u"app"_s, {}}});
    QCOMPARE(complete, (QList<bool>{false, true}));
    QCOMPARE(downloader.failureReason(0), u"1 秒内没有下载完"_s);
    QVERIFY(downloader.failureReason(1).isEmpty());
    QVERIFY2(clock.elapsed() >= 900 && clock.elapsed() < 5000,
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(m_server->sent() < 500);
}

void TestFileDownloader::floodIsCutWhileItArrives_data()
{
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<qint64>("limit");
    const qint64 cap = 1024 * 1024;
    QTest::newRow("no length, past the cap") << -1LL << u"1.0MB"_s << cap;
    QTest::newRow("announced far past the cap") << (1LL << 40) << u"1TB"_s << cap;
    QTest::newRow("no length, past the listed byte count") << -1LL << u"1000"_s << 1000LL;
    // A list cannot lift the cap by naming a larger size.
    QTest::newRow("no length, listed far past the cap") << -1LL << u"2147483648"_s << cap;
    QTest::newRow("announced and listed past the cap") << 2147483648LL << u"2147483648"_s << cap;
}

void TestFileDownloader::floodIsCutWhileItArrives()
{
    QFETCH(qint64, announced);
    QFETCH(QString, sizeText);
    QFETCH(qint64, limit);
    m_server->route("/flood.bin", {OddServer::Way::Flood, {}, announced});
    FileDownloader downloader;
    downloader.setMaxFileBytes(1024 * 1024);
    QElapsedTimer clock;
    clock.start();
    const QList<bool> complete = run(downloader, {{u"flood.bin"_s, sizeText, u"app"_s, {}},
                                                  {u"good.txt"_s, u"9"_s, u"app"_s, {}}});
    QCOMPARE(complete, (QList<bool>{false, true}));
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(QFileInfo(m_dir->filePath(u"flood.bin"_s)).size() <= limit);
    QCOMPARE(downloader.failureReason(0), u"超过 %1 字节，已放弃"_s.arg(limit));
    // Given up while it arrives: the flood never ends by itself, so without the cut the server
    // would send gigabytes within the time allowed. What loopback's socket buffers and the reply's
    // own buffer hold when the client is slow to run (a busy machine) comes on top of the cap:
    // several megabytes.
    QVERIFY2(m_server->sent() < limit + 64 * 1024 * 1024,
             qPrintable(QString::number(m_server->sent())));
}

void TestFileDownloader::linkInDownloadFolderIsReplaced()
{
    QTemporaryDir outside;
    const QString victim = outside.filePath(u"victim.txt"_s);
    QFile f(victim);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    QVERIFY(QFile::link(victim, m_dir->filePath(u"good.txt"_s)));

    FileDownloader downloader;
    QCOMPARE(run(downloader, {{u"good.txt"_s, u"9"_s, u"app"_s, {}}}), QList<bool>{true});
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), "keep me");
    QVERIFY(!QFileInfo(m_dir->filePath(u"good.txt"_s)).isSymLink());
}

QTEST_GUILESS_MAIN(TestFileDownloader)
#include "tst_filedownloader.moc"
