/*
 * Checks the publishing side of updates, from single functions up to complete installations. The
 * first tests cover counting up a version and turning a folder into a version text and a file
 * list. The others serve a demo update on the local machine, in this process or through the site
 * executable, and fetch it directly or let the Rellix window install it. In those, home is the
 * installation and updates the publisher's folder. The installed version has to be stored before
 * the demo update is made, and the server address before the window checks.
 */
#include "storage/Database.h"
#include "storage/settings/Settings.h"
#include "support/TextCodec.h"
#include "support/net/NetC.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/common/TestFiles.h"
#include "tests/updater/RellixParts.h"
#include "tools/site/HttpServer.h"
#include "tools/site/UpdateSite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using TestFiles::read;
using TestFiles::write;

class TestUpdateSite : public QObject
{
    Q_OBJECT
private slots:
    void nextVersion_data();
    void nextVersion();
    void documentsFromFolder();
    void refusesFolder_data();
    void refusesFolder();
    void demoUpdateRunsEndToEnd();
    void siteExecutableServesTheDemoUpdate();
    void signedDemoUpdateRunsEndToEnd();
};

void TestUpdateSite::nextVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("next");
    QTest::newRow("last digit") << u"1.00.00"_s << u"1.00.01"_s;
    // The digits count as one number and the dots stay in place: 10999 + 1 = 11000, written back
    // as 1.10.00.
    QTest::newRow("carry over dots") << u"1.09.99"_s << u"1.10.00"_s;
    QTest::newRow("letters kept") << u"v2024a1"_s << u"v2024a2"_s;
    // The width never grows: 99999 + 1 loses its leading 1 and leaves 00000.
    QTest::newRow("all nines wrap") << u"9.99.99"_s << u"0.00.00"_s;
    // Without a digit there is nothing to count up, and the result is empty.
    QTest::newRow("no digit") << u"abcdefg"_s << QString();
}

void TestUpdateSite::nextVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, next);
    QCOMPARE(UpdateSite::nextVersion(version), next);
}

void TestUpdateSite::documentsFromFolder()
{
    QTemporaryDir dir;
    // The file is UTF-8, while the text to be served is expected in GBK further down.
    write(dir.filePath(u"jlo_7dmv_UP.txt"_s),
          u"jlo_7dmv-2.00.00 新版\r\njlo_7dmv-1.00.00"_s.toUtf8());
    // Sizes were chosen for both forms in the list: 2048 bytes show as 2.0KB, 3 bytes as 3B.
    write(dir.filePath(u"files/Qiv-Tesk"_s), QByteArray(2048, 'q'));
    write(dir.filePath(u"files/styles/dark/a.qss"_s), "abc");
    const auto site = UpdateSite::load(dir.path());
    QVERIFY2(site, qPrintable(site.error()));
    QCOMPARE(site->versionText(), TextCodec::toGbk(u"jlo_7dmv-2.00.00 新版\r\njlo_7dmv-1.00.00"_s));
    const auto sha = [](const QByteArray &b) {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
    };
    // Each line is name@size@folder@SHA-256 and ends with CR LF, the last one too. A file directly
    // in files/ gets the folder "app"; one further down gets its path with backslashes, here
    // \styles\dark, and only its bare name in the first field.
    QCOMPARE(TextCodec::fromGbk(site->fileList()),
             u"Qiv-Tesk@2.0KB@app@"_s + sha(QByteArray(2048, 'q')) +
                 u"\r\na.qss@3B@\\styles\\dark@"_s + sha("abc") + u"\r\n"_s);
}

void TestUpdateSite::refusesFolder_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::newRow("no version text") << QStringList{u"files/a"_s};
    QTest::newRow("no files") << QStringList{u"jlo_7dmv_UP.txt"_s};
    // The list carries bare file names, so these two files would both be entered as "a".
    QTest::newRow("one name twice")
        << QStringList{u"jlo_7dmv_UP.txt"_s, u"files/a"_s, u"files/styles/a"_s};
}

void TestUpdateSite::refusesFolder()
{
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    for (const QString &f : files)
        write(dir.filePath(f), "x");
    // Only the refusal is checked, not its wording, so each row should have a single reason to be
    // refused.
    QVERIFY(!UpdateSite::load(dir.path()));
}

// A whole update on one machine: the demo update of an installation, served by the local server,
// offered, downloaded and installed by the updater.
void TestUpdateSite::demoUpdateRunsEndToEnd()
{
    QTemporaryDir home;
    QTemporaryDir updates;
    const Settings settings(home.path());
    QVERIFY(settings.setValue(u"version"_s, u"1.00.00"_s));
    // Starts without the "demo update" mark that is looked for after the installation.
    write(home.filePath(u"styles/honghonghuohuo.qss"_s), "QWidget { }\n");

    const auto next = UpdateSite::writeDemo(updates.path(), home.path());
    QVERIFY2(next, qPrintable(next.error()));
    QCOMPARE(*next, u"1.00.01"_s);
    const auto site = UpdateSite::load(updates.path());
    QVERIFY2(site, qPrintable(site.error()));
    HttpServer server;
    QVERIFY(server.listen());
    site->install(server);
    // The port is known only once listen() has succeeded, so the address cannot be stored any
    // earlier, and it must be there before the window checks for updates.
    QVERIFY(settings.setValue(u"UpdateServer"_s, server.baseUrl()));

    ScriptedMessageSeam seam;
    int ended = 0;
    Rellix::Form1 w(home.path(), &seam);
    const RellixParts ui(w);
    // Takes the place of ending the main program: the test only counts the calls and expects
    // exactly one.
    w.setMainProgramEnder([&ended] { ++ended; });
    // The spy must exist before the click, or a signal sent during the click would be missed.
    QSignalSpy checked(&w, &Rellix::Form1::checkFinished);
    ui.PushButton3->click();
    // Waiting here runs the event loop, which the server in this same thread needs in order to
    // answer.
    QTRY_COMPARE(checked.count(), 1);
    QCOMPARE(w.newVersion(), u"1.00.01"_s);
    QSignalSpy downloaded(&w, &Rellix::Form1::downloadFinished);
    ui.PushButton1->click();
    QTRY_COMPARE(downloaded.count(), 1);
    // Comparing the whole list also proves that no other message was shown on the way.
    QCOMPARE(seam.texts(), QStringList{u"系统升级完毕！请重新启动软件。"_s});
    QCOMPARE(ended, 1);
    w.close();

    QCOMPARE(settings.version(), u"1.00.01"_s);
    QCOMPARE(TextCodec::fromGbk(read(home.filePath(u"changes.txt"_s))),
             u"版本 1.00.01 的更新说明：本地演示升级。\r\n"_s);
    QVERIFY(read(home.filePath(u"styles/honghonghuohuo.qss"_s)).contains("demo update 1.00.01"));
    // Nothing downloaded may be left over. The check also holds if the folder itself is gone.
    QVERIFY(QDir(home.filePath(u"download"_s)).isEmpty());
}

void TestUpdateSite::siteExecutableServesTheDemoUpdate()
{
    QTemporaryDir home;
    QTemporaryDir updates;
    QVERIFY(Database(home.path()).ensure().ok());
    const Settings settings(home.path());
    QVERIFY(settings.setValue(u"version"_s, u"1.0.0.0"_s));

    QProcess site;
    site.start(QStringLiteral(QIVTESK_SITE_EXE),
               {u"--home"_s, home.path(), u"--configure"_s, u"--port"_s, u"0"_s, u"--interval"_s,
                u"0"_s, u"--updates"_s, updates.path()});
    QVERIFY(site.waitForStarted());
    QString output;
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(site.readAllStandardOutput()),
                              output.contains(u"newest draw"_s)),
                             20000);
    // No further waiting here: the demo update has to be announced before the "newest draw" line.
    QVERIFY2(output.contains(u"demo update to version 1.0.0.1"_s), qPrintable(output));

    // This test never stores a server address, so the value read here was written by the site
    // because of --configure.
    const QString server = settings.updateServer();
    QVERIFY(server.startsWith(u"http://127.0.0.1:"_s));
    NetC net;
    const FetchResult text = net.fetchBlocking(server + u"/jlo_7dmv_UP.txt"_s);
    QVERIFY2(text.ok, qPrintable(text.error));
    QVERIFY(TextCodec::fromGbk(text.body).startsWith(u"jlo_7dmv-1.0.0.1\r\n本地演示升级"_s));
    // The file list is served under the name readme.txt, beside the files it lists.
    const FetchResult list = net.fetchBlocking(server + u"/download/jlo_7dmv_up/readme.txt"_s);
    QVERIFY(TextCodec::fromGbk(list.body).startsWith(u"changes.txt@"_s));
    const FetchResult file = net.fetchBlocking(server + u"/download/jlo_7dmv_up/changes.txt"_s);
    // Files are served byte for byte, without the recoding that the version text goes through.
    QCOMPARE(file.body, read(updates.filePath(u"files/changes.txt"_s)));

    site.kill();
    site.waitForFinished();
}

// The publisher's steps: make a key, serve the update signed, the installation holding the
// public half; Rellix checks, downloads and installs it without a word on unsigned updates.
void TestUpdateSite::signedDemoUpdateRunsEndToEnd()
{
    QTemporaryDir home;
    QTemporaryDir updates;
    QVERIFY(Database(home.path()).ensure().ok());
    const Settings settings(home.path());
    QVERIFY(settings.setValue(u"version"_s, u"1.0.0.0"_s));
    const QString key = updates.filePath(u"signing.key"_s);
    QProcess make;
    make.start(QStringLiteral(QIVTESK_SITE_EXE), {u"--make-key"_s, key});
    // The key must be completely written before the site is started with --sign-key.
    QVERIFY(make.waitForFinished(20000));
    QCOMPARE(make.exitCode(), 0);

    QProcess site;
    site.start(QStringLiteral(QIVTESK_SITE_EXE),
               {u"--home"_s, home.path(), u"--configure"_s, u"--port"_s, u"0"_s, u"--interval"_s,
                u"0"_s, u"--updates"_s, updates.path(), u"--sign-key"_s, key});
    QVERIFY(site.waitForStarted());
    QString output;
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(site.readAllStandardOutput()),
                              output.contains(u"newest draw"_s)),
                             20000);
    QVERIFY2(output.contains(u"signing with "_s + QDir::toNativeSeparators(key)),
             qPrintable(output));
    // The public half has reached the installation: the stored UpdateKey plus a line break is
    // exactly the .pub file.
    QCOMPARE(settings.value(u"UpdateKey"_s).toLatin1() + '\n', read(key + u".pub"_s));
    QCOMPARE(settings.updateTrust().kind, UpdateSignature::Trust::Kind::Key);

    ScriptedMessageSeam seam;
    // Declared outside the block because the window's callback holds a reference to it, and
    // because it is checked after the window is gone.
    int ended = 0;
    {
        Rellix::Form1 w(home.path(), &seam);
        const RellixParts ui(w);
        w.setMainProgramEnder([&ended] { ++ended; });
        QSignalSpy checked(&w, &Rellix::Form1::checkFinished);
        ui.PushButton3->click();
        // Allows more time than the 5 seconds of plain QTRY_COMPARE, since the answers come from
        // another process.
        QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, 20000);
        QCOMPARE(w.newVersion(), u"1.0.0.1"_s);
        // The window's text must not contain the remark about a missing signature.
        QVERIFY2(!ui.fe->toPlainText().contains(u"没有签名"_s), qPrintable(ui.fe->toPlainText()));
        QSignalSpy downloaded(&w, &Rellix::Form1::downloadFinished);
        ui.PushButton1->click();
        QTRY_COMPARE_WITH_TIMEOUT(downloaded.count(), 1, 20000);
        QCOMPARE(seam.texts(), QStringList{u"系统升级完毕！请重新启动软件。"_s});
        w.close();
    }
    // The window is already destroyed at this point, so it never sees its server disappear.
    site.kill();
    site.waitForFinished();
    QCOMPARE(ended, 1);
    QCOMPARE(settings.version(), u"1.0.0.1"_s);
    QVERIFY(QFile::exists(home.filePath(u"changes.txt"_s)));
}

// Rellix's window consists of widgets, so a full QApplication is needed here.
QTEST_MAIN(TestUpdateSite)
#include "tst_updatesite.moc"
