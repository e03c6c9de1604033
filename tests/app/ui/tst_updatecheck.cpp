/*
 * Runs the update check against a local HTTP server and compares its outcome with the texts shown,
 * the requests received and what a fake updater recorded. Before every test function, and every
 * data row of one, a fresh home folder and server are made and the server's address is written to
 * that home's settings. A test then routes a version text, places the fake updater, scripts the
 * user's answer where it matters and starts the check. The result arrives by signal, so a shared
 * helper waits for it, while one test drives the same check through the form's timer.
 */
#include "app/ui/Form1.h"
#include "app/ui/UpdateCheck.h"
#include "storage/settings/Settings.h"
#include "support/TextCodec.h"
#include "support/UpdateSignature.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form1Parts.h"
#include "tests/common/HostileServer.h"
#include "tests/common/TestInstallation.h"
#include "tools/site/HttpServer.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Newest version first, each name line followed by its notes. With 1.00.00 installed, the check
// finds that version further down and offers 2.00.00 from the top.
const QString VersionText = u"jlo_7dmv-2.00.00\r\n新增下载校验\r\njlo_7dmv-1.00.00\r\n首个版本"_s;

// Stands in for the updater: records its arguments beside itself and ends.
void writeFakeUpdater(const QString &folder)
{
    // The name comes from the check itself, so the script sits exactly where the check looks for
    // the real updater.
    const QString path = QDir(folder).filePath(UpdateCheck::updaterFileName());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The word "started" is printed first, so even a run without arguments leaves a record. printf
    // repeats its format, giving one line per argument. Writing to a temporary name and renaming
    // it means a polling test sees the whole record or none.
    f.write("#!/bin/sh\nprintf '%s\\n' started \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" "
            "\"$0.args\"\n");
    f.close();
    QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
}

// Returns the record, or an empty string while there is none. Tests therefore poll it for a start
// and expect it empty when nothing was started.
QString startedWith(const QString &folder)
{
    QFile f(QDir(folder).filePath(UpdateCheck::updaterFileName() + u".args"_s));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void outcomes_data();
    void outcomes();
    void signedAndNewerOnly_data();
    void signedAndNewerOnly();
    void boundedAnswersEndTheCheckQuietly_data();
    void boundedAnswersEndTheCheckQuietly();
    void otherHomeIsHandedOn();
    void missingUpdaterIsReported();
    void installedCopyIsLeftToItsPackageManager();
    void disabledBuildAsksNothing();
    void timer3ChecksOnceAndStopsPolling_data();
    void timer3ChecksOnceAndStopsPolling();

private:
    UpdateCheck::Outcome runCheck(UpdateCheck &check, const QString &installed);

    // Held by pointer so that init() can replace both for the next test; the old folder is deleted
    // with its object.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<HttpServer> m_server;
    // Lives as long as the test object, so texts and answers would carry over from one test to the
    // next if init() did not clear it.
    ScriptedMessageSeam m_seam;
};

void TestUpdateCheck::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<HttpServer>();
    // The server listens before its address goes into the settings below.
    QVERIFY(m_server->listen());
    m_seam.clear();
    QVERIFY(Settings(m_home->path()).setValue(u"UpdateServer"_s, m_server->baseUrl()));
}

// Starts one check and waits for its outcome. Everything the check reads, such as settings, routes
// and the scripted answer, must be in place before the call.
UpdateCheck::Outcome TestUpdateCheck::runCheck(UpdateCheck &check, const QString &installed)
{
    // Connected before run(), so an outcome reported at once, without any request, is counted too.
    QSignalSpy spy(&check, &UpdateCheck::finished);
    check.run(installed);
    // QTRY_COMPARE leaves its function with a plain return, which a function returning a value
    // cannot hold; the lambda takes that return.
    [&] { QTRY_COMPARE(spy.count(), 1); }();
    // After a time-out the value is only a filler: the failed comparison above has already failed
    // the test, even where NoUpdate is expected.
    return spy.isEmpty() ? UpdateCheck::Outcome::NoUpdate
                         : spy.first().first().value<UpdateCheck::Outcome>();
}

void TestUpdateCheck::outcomes_data()
{
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<UpdateCheck::Outcome>("outcome");
    QTest::addColumn<QStringList>("messages");

    using O = UpdateCheck::Outcome;
    const QStringList offer{u"软件有更新，新版本为：2.00.00"_s};
    QTest::newRow("installed is the newest")
        << VersionText << u"2.00.00"_s << true << true << O::NoUpdate << QStringList{};
    // Although 0.50.00 is lower than 2.00.00, nothing is offered, because the installed version
    // must appear in the text.
    QTest::newRow("installed not listed")
        << VersionText << u"0.50.00"_s << true << true << O::NoUpdate << QStringList{};
    QTest::newRow("server without the text")
        << QString() << u"1.00.00"_s << true << true << O::NoUpdate << QStringList{};
    QTest::newRow("newer version, OK")
        << VersionText << u"1.00.00"_s << true << true << O::UpdaterStarted << offer;
    QTest::newRow("newer version, Cancel")
        << VersionText << u"1.00.00"_s << true << false << O::Declined << offer;
    // The text is routed as usual, yet an empty server setting has to end the check before any
    // request.
    QTest::newRow("no update server set")
        << VersionText << u"1.00.00"_s << false << true << O::NotConfigured << QStringList{};
}

void TestUpdateCheck::outcomes()
{
    QFETCH(QString, versionText);
    QFETCH(QString, installed);
    QFETCH(bool, configured);
    QFETCH(bool, answer);
    QFETCH(UpdateCheck::Outcome, outcome);
    QFETCH(QStringList, messages);

    if (!versionText.isEmpty()) {
        const QByteArray body = TextCodec::toGbk(versionText);
        // The handler keeps its own copy, since the check asks only after this block, and the
        // local body with it, has ended.
        m_server->route("/jlo_7dmv_UP.txt", [body](const HttpServer::Request &) {
            return HttpServer::Response{200, "text/plain", body};
        });
    }
    const Settings settings(m_home->path());
    if (!configured)
        settings.setValue(u"UpdateServer"_s, QString());
    // Placed for every row, so a missing record means that the check chose not to start it and not
    // that there was nothing to start.
    writeFakeUpdater(m_home->path());
    if (!messages.isEmpty())
        m_seam.setNextAnswer(answer);

    UpdateCheck check(settings, m_seam);
    // Program folder and home are the same here, which is why the updater is expected to get no
    // arguments.
    check.setProgramFolder(m_home->path());
    QCOMPARE(runCheck(check, installed), outcome);
    QCOMPARE(m_seam.texts(), messages);
    if (!messages.isEmpty())
        QVERIFY(m_seam.shown().first().withCancel);
    QCOMPARE(m_server->requestCount("/jlo_7dmv_UP.txt"), configured ? 1 : 0);
    if (outcome == UpdateCheck::Outcome::UpdaterStarted) {
        // Run beside the program, without arguments.
        QTRY_COMPARE(startedWith(m_home->path()), u"started\n"_s);
    } else {
        // The updater would run as a process of its own, so a wrong start needs a moment to leave
        // its record.
        QTest::qWait(100);
        QVERIFY(startedWith(m_home->path()).isEmpty());
    }
}

void TestUpdateCheck::signedAndNewerOnly_data()
{
    using O = UpdateCheck::Outcome;
    // The test matches these words exactly; an empty one stands for a correctly signed text and a
    // valid key.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<O>("outcome");
    QTest::addColumn<QStringList>("messages");
    const QStringList offer{u"软件有更新，新版本为：2.00.00"_s};
    QTest::newRow("signed") << QString() << VersionText << O::UpdaterStarted << offer;
    QTest::newRow("signature missing")
        << u"no signature"_s << VersionText << O::NotSigned << QStringList{};
    QTest::newRow("another key") << u"other key"_s << VersionText << O::NotSigned << QStringList{};
    QTest::newRow("text changed after signing")
        << u"changed"_s << VersionText << O::NotSigned << QStringList{};
    QTest::newRow("signature not base64")
        << u"garbage signature"_s << VersionText << O::NotSigned << QStringList{};
    QTest::newRow("bad key")
        << u"bad key"_s << VersionText << O::BadKey
        << QStringList{u"info.ini 中的升级公钥 UpdateKey 无效（应为 32 字节公钥的 base64 文本，44 "
                       u"个字符），无法确认更新的来源，不检查更新。"_s};
    // The installed 1.00.00 is listed second, so position alone would offer 0.90.00. The signature
    // is valid, which leaves the comparison of versions to refuse it.
    QTest::newRow("signed downgrade")
        << QString() << u"jlo_7dmv-0.90.00\r\n旧\r\njlo_7dmv-1.00.00\r\n"_s << O::NotNewer
        << QStringList{};
    // Without a key no signature is asked for, yet an older version is still refused.
    QTest::newRow("unsigned downgrade")
        << u"no key"_s << u"jlo_7dmv-0.90.00\r\n旧\r\njlo_7dmv-1.00.00\r\n"_s << O::NotNewer
        << QStringList{};
    // The top entry is no version number, so it must not reach the user as an offer.
    QTest::newRow("unsigned markup for a version")
        << u"no key"_s << u"jlo_7dmv-<b>x=[y\r\njlo_7dmv-1.00.00\r\n"_s << O::NotNewer
        << QStringList{};
}

void TestUpdateCheck::signedAndNewerOnly()
{
    QFETCH(QString, fault);
    QFETCH(QString, versionText);
    QFETCH(UpdateCheck::Outcome, outcome);
    QFETCH(QStringList, messages);
    const UpdateSignature::KeyPair key = UpdateSignature::makeKeyPair();
    const Settings settings(m_home->path());
    QString keyText = QString::fromLatin1(key.publicKey.toBase64());
    // 32 bytes make 44 base64 characters, the last one a padding sign. Cutting to 43 drops just
    // that sign, so the key must be refused for its length alone.
    if (fault == u"bad key")
        keyText = keyText.left(43);
    if (fault != u"no key")
        QVERIFY(settings.setValue(u"UpdateKey"_s, keyText));
    const QByteArray body = TextCodec::toGbk(versionText);
    QByteArray served = body;
    // One space is added to the line of the installed version. The text still reads much the same,
    // but its bytes no longer match the signature.
    if (fault == u"changed")
        served.replace("1.00.00\r\n", "1.00.00 \r\n");
    // Signs the body as it was before any change. For the other key, a new pair signs whose public
    // half is not in the settings.
    QByteArray signature =
        UpdateSignature::sign(body, fault == u"other key" ? UpdateSignature::makeKeyPair() : key);
    if (fault == u"garbage signature")
        signature = "signed by me\n";
    m_server->route("/jlo_7dmv_UP.txt", [served](const HttpServer::Request &) {
        return HttpServer::Response{200, "text/plain", served};
    });
    if (fault != u"no signature")
        m_server->route("/jlo_7dmv_UP.txt.sig", [signature](const HttpServer::Request &) {
            return HttpServer::Response{200, "text/plain", signature};
        });
    writeFakeUpdater(m_home->path());
    if (outcome == UpdateCheck::Outcome::UpdaterStarted)
        m_seam.setNextAnswer(true);

    UpdateCheck check(settings, m_seam);
    check.setProgramFolder(m_home->path());
    QCOMPARE(runCheck(check, u"1.00.00"_s), outcome);
    QCOMPARE(m_seam.texts(), messages);
    // An unusable key ends the check before the version text is fetched; the other rows fetch it
    // exactly once.
    QCOMPARE(m_server->requestCount("/jlo_7dmv_UP.txt"), fault == u"bad key" ? 0 : 1);
    if (outcome == UpdateCheck::Outcome::UpdaterStarted) {
        QTRY_COMPARE(startedWith(m_home->path()), u"started\n"_s);
    } else {
        QTest::qWait(100);
        QVERIFY(startedWith(m_home->path()).isEmpty());
    }
}

void TestUpdateCheck::boundedAnswersEndTheCheckQuietly_data()
{
    QTest::addColumn<bool>("drip");
    QTest::newRow("a server that drips") << true;
    QTest::newRow("an offer past the size cap") << false;
}

// Given up at the time-out or the size cap, like a server that does not answer: no offer.
void TestUpdateCheck::boundedAnswersEndTheCheckQuietly()
{
    QFETCH(bool, drip);
    // By default it sends 1000 bytes, one every 100 ms, so a full answer would take about 100
    // seconds. Data keeps arriving, so a limit on silence alone would not end the check.
    HostileServer dripping(HostileServer::Mode::Drip);
    const Settings settings(m_home->path());
    // One second ends the dripping answer well within the time runCheck() waits.
    QVERIFY(settings.setValue(u"TimeoutSeconds"_s, u"1"_s));
    if (drip) {
        QVERIFY(settings.setValue(u"UpdateServer"_s, dripping.baseUrl()));
    } else {
        // The body begins with a valid offer and continues with 4 MiB of spaces. If it were read
        // despite its size, 2.00.00 would be offered, so NoUpdate shows that the cap took effect.
        const QByteArray body = TextCodec::toGbk(VersionText) + QByteArray(4 * 1024 * 1024, ' ');
        m_server->route("/jlo_7dmv_UP.txt", [body](const HttpServer::Request &) {
            return HttpServer::Response{200, "text/plain", body};
        });
    }
    writeFakeUpdater(m_home->path());
    m_seam.setNextAnswer(true);

    UpdateCheck check(settings, m_seam);
    check.setProgramFolder(m_home->path());
    QCOMPARE(runCheck(check, u"1.00.00"_s), UpdateCheck::Outcome::NoUpdate);
    QCOMPARE(m_seam.texts(), QStringList());
}

void TestUpdateCheck::otherHomeIsHandedOn()
{
    const QByteArray body = TextCodec::toGbk(VersionText);
    m_server->route("/jlo_7dmv_UP.txt", [body](const HttpServer::Request &) {
        return HttpServer::Response{200, "text/plain", body};
    });
    // The program lies apart from the home folder, so the updater has to be told which home to
    // use.
    QTemporaryDir programFolder;
    writeFakeUpdater(programFolder.path());
    const Settings settings(m_home->path());
    UpdateCheck check(settings, m_seam);
    check.setProgramFolder(programFolder.path());
    QCOMPARE(runCheck(check, u"1.00.00"_s), UpdateCheck::Outcome::UpdaterStarted);
    // One line per argument: the marker, the switch, then the home as the settings report it.
    QTRY_COMPARE(startedWith(programFolder.path()),
                 u"started\n--home\n"_s + settings.home() + u'\n');
}

void TestUpdateCheck::installedCopyIsLeftToItsPackageManager()
{
    // Installed into a prefix (bin/ beside share/): the offer names the new version and says who
    // updates this copy; the updater is not started.
    const QByteArray body = TextCodec::toGbk(VersionText);
    m_server->route("/jlo_7dmv_UP.txt", [body](const HttpServer::Request &) {
        return HttpServer::Response{200, "text/plain", body};
    });
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(u"bin"_s);
    // The share folder beside bin is what marks this copy as installed into a prefix.
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(prefix.filePath(u"share/applications"_s)));
    writeFakeUpdater(bin);
    UpdateCheck check(Settings(m_home->path()), m_seam);
    check.setProgramFolder(bin);
    QCOMPARE(runCheck(check, u"1.00.00"_s), UpdateCheck::Outcome::InstalledCopy);
    QCOMPARE(m_seam.texts(),
             QStringList{u"软件有更新，新版本为：2.00.00\n本程序安装在 %1，请用安装它的软件包管理器"
                         "（或 cmake --install）更新，升级程序不会改动这里的文件。"_s.arg(
                             QDir::toNativeSeparators(prefix.path()))});
    // This message only informs, so there is nothing to cancel.
    QVERIFY(!m_seam.shown().first().withCancel);
    QTest::qWait(100);
    QVERIFY(startedWith(bin).isEmpty());
}

void TestUpdateCheck::disabledBuildAsksNothing()
{
    // Server, text and updater are all ready, so only the build switch can be what stops the
    // check.
    m_server->route("/jlo_7dmv_UP.txt", [](const HttpServer::Request &) {
        return HttpServer::Response{200, "text/plain", TextCodec::toGbk(VersionText)};
    });
    writeFakeUpdater(m_home->path());
    UpdateCheck::setEnabledInBuild(false);
    // The switch is static and would stay off for later tests. The guard turns it on again even
    // when a failing comparison leaves the function early.
    const auto enable = qScopeGuard([] { UpdateCheck::setEnabledInBuild(true); });
    UpdateCheck check(Settings(m_home->path()), m_seam);
    check.setProgramFolder(m_home->path());
    // A disabled check still reports that it finished, so a caller waiting for the signal is not
    // left hanging.
    QCOMPARE(runCheck(check, u"1.00.00"_s), UpdateCheck::Outcome::Disabled);
    QCOMPARE(m_seam.texts(), QStringList());
    QCOMPARE(m_server->requestCount("/jlo_7dmv_UP.txt"), 0);
}

void TestUpdateCheck::missingUpdaterIsReported()
{
    const QByteArray body = TextCodec::toGbk(VersionText);
    m_server->route("/jlo_7dmv_UP.txt", [body](const HttpServer::Request &) {
        return HttpServer::Response{200, "text/plain", body};
    });
    // No fake updater is written in this test, so the accepted offer has nothing to start.
    UpdateCheck check(Settings(m_home->path()), m_seam);
    check.setProgramFolder(m_home->path());
    QCOMPARE(runCheck(check, u"1.00.00"_s), UpdateCheck::Outcome::UpdaterNotStarted);
    // First the offer, then the report of the failed start.
    QCOMPARE(m_seam.texts().size(), 2);
    QVERIFY(m_seam.texts().last().contains(u"Rellix"_s));
}

void TestUpdateCheck::timer3ChecksOnceAndStopsPolling_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("OK starts the updater") << true;
    QTest::newRow("Cancel starts nothing") << false;
}

void TestUpdateCheck::timer3ChecksOnceAndStopsPolling()
{
    QFETCH(bool, answer);
    const QByteArray body = TextCodec::toGbk(VersionText);
    m_server->route("/jlo_7dmv_UP.txt", [body](const HttpServer::Request &) {
        return HttpServer::Response{200, "text/plain", body};
    });
    TestInstallation inst;
    inst.addCyclingDraws(20);
    inst.addFiles({u"00 11"_s});
    // The timer handler takes no version, so the installed one has to come from the settings of
    // this installation.
    QVERIFY(inst.settings().setValue(u"version"_s, u"1.00.00"_s));
    // The form works on its own installation and not on the home from init(), so the server
    // address is set again.
    QVERIFY(inst.settings().setValue(u"UpdateServer"_s, m_server->baseUrl()));
    QTemporaryDir programFolder;
    writeFakeUpdater(programFolder.path());
    m_seam.setNextAnswer(answer);

    Form1 form(inst.path(), &m_seam);

    const Form1Parts ui(form);
    // Must precede the handler call, so that the check starts the fake updater and finds it
    // outside the home folder.
    form.updateCheck()->setProgramFolder(programFolder.path());
    QCOMPARE(ui.Timer3->interval(), 15000);
    QVERIFY(ui.Timer3->isActive());
    QSignalSpy done(form.updateCheck(), &UpdateCheck::finished);
    // Called directly, which spares the test the 15 seconds of the interval.
    form.Timer3_Timer();
    // Both timers must be stopped as soon as the handler returns, before the check's result is
    // awaited, so that no second check can begin meanwhile.
    QVERIFY(!ui.Timer3->isActive());
    QVERIFY(!ui.Timer2->isActive());
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(m_seam.texts(), QStringList{u"软件有更新，新版本为：2.00.00"_s});
    if (answer) {
        QTRY_COMPARE(startedWith(programFolder.path()),
                     u"started\n--home\n"_s + inst.settings().home() + u'\n');
    } else {
        QTest::qWait(100);
        QVERIFY(startedWith(programFolder.path()).isEmpty());
    }
    // A single request in all confirms that the check ran once, whichever answer was given.
    QCOMPARE(m_server->requestCount("/jlo_7dmv_UP.txt"), 1);
}

// The test class is declared in this source with Q_OBJECT, so its moc output has to be included
// below for the program to link.
QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
