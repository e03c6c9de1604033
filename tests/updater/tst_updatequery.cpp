/*
 * Runs UpdateQuery against an HttpServer set up by the test and checks the value or refusal it
 * ends with. Each row of answers_data sets what is installed, which texts the server has and how
 * they are signed; answers turns that into routes and settings, starts the query and waits for its
 * finished signal. The rows of refusedBeforeAsking_data hold settings that end the query inside
 * start, before the event loop runs. Both tests compare the full message, so changing a text in
 * the updater means changing its row here.
 */
#include "storage/settings/Settings.h"
#include "support/UpdateSignature.h"
#include "tools/site/HttpServer.h"
#include "updater/core/UpdateQuery.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray VersionText = "jlo_7dmv-1.0.0.1\r\nnew\r\njlo_7dmv-1.0.0.0\r\n";
const QByteArray Body = "the file's bytes";
// Fields are separated by @: name, size, app and the SHA-256 in hex. Body has 16 bytes, so the
// line starts "a.txt@16@app@" and goes on with 64 hex digits. Size and checksum are computed from
// Body and follow it when it changes.
const QByteArray ListLine = "a.txt@" + QByteArray::number(Body.size()) + "@app@" +
                            QCryptographicHash::hash(Body, QCryptographicHash::Sha256).toHex() +
                            "\r\n";

// What the server publishes beside the version text and the list.
enum class Signed { No, Yes, Wrongly };

} // namespace

// Each answer of the update server as the query gives it: "no update" and "found" are values,
// every refusal carries its code beside the text the updaters show.
class TestUpdateQuery : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void refusedBeforeAsking_data();
    void refusedBeforeAsking();
};

void TestUpdateQuery::answers_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QByteArray>("versionText"); // empty: 404
    QTest::addColumn<QByteArray>("list");        // empty: 404
    QTest::addColumn<Signed>("signing");
    QTest::addColumn<int>("answer"); // an UpdateQuery::Answer, or -1 for a failure
    QTest::addColumn<ErrorCode>("code");
    QTest::addColumn<QString>("text"); // the failure's, or the unsigned list's note; %1 the server

    // Stored as int because the column also has to hold -1, which is no Answer. In rows that
    // succeed the code column is only a filler: answers() compares it for failures alone.
    const auto found = int(UpdateQuery::Answer::Found);
    const auto failed = -1;
    QTest::newRow("found, unsigned") << u"1.0.0.0"_s << VersionText << ListLine << Signed::No
                                     << found << ErrorCode::Failed << QString();
    QTest::newRow("found, signed") << u"1.0.0.0"_s << VersionText << ListLine << Signed::Yes
                                   << found << ErrorCode::Failed << QString();
    QTest::newRow("no update") << u"1.0.0.1"_s << VersionText << ListLine << Signed::No
                               << int(UpdateQuery::Answer::NoUpdate) << ErrorCode::Failed
                               << QString();
    // Without a key a missing list does not turn the answer into a failure: the update is still
    // found, and the reason is expected in listError. The signed counterpart below must fail
    // instead.
    QTest::newRow("unsigned list unreadable: found, with the reason")
        << u"1.0.0.0"_s << VersionText << QByteArray() << Signed::No << found << ErrorCode::Failed
        << u"无法读取 %1/download/jlo_7dmv_up/readme.txt：Error transferring "
           u"%1/download/jlo_7dmv_up/"
           u"readme.txt - server replied: Error"_s;
    QTest::newRow("version text unreadable")
        << u"1.0.0.0"_s << QByteArray() << ListLine << Signed::No << failed
        << ErrorCode::Unreachable
        << u"无法读取 %1/jlo_7dmv_UP.txt：Error transferring %1/jlo_7dmv_UP.txt - server "
           u"replied: Error"_s;
    // The list's signature is still served here, made over the version text plus an empty list, so
    // it is the missing list itself that has to stop the query.
    QTest::newRow("signed list unreadable")
        << u"1.0.0.0"_s << VersionText << QByteArray() << Signed::Yes << failed << ErrorCode::Failed
        << u"无法读取 %1/download/jlo_7dmv_up/readme.txt：Error transferring "
           u"%1/download/jlo_7dmv_up/"
           u"readme.txt - server replied: Error"_s;
    // "1.0 0.1" has the right length of 7 characters but a space in place of a dot, so the row
    // tests the character check and not the length check.
    QTest::newRow("no version")
        << u"1.0.0.0"_s << QByteArray("jlo_7dmv-1.0 0.1\r\njlo_7dmv-1.0.0.0\r\n") << ListLine
        << Signed::No << failed << ErrorCode::Invalid
        << u"版本文本中的新版本号不是有效的版本号（7 个字母、数字、点、减号或"
           u"下划线），没有安装任何文件。"_s;
    QTest::newRow("not newer") << u"1.0.0.0"_s
                               << QByteArray("jlo_7dmv-0.9.0.0\r\njlo_7dmv-1.0.0.0\r\n") << ListLine
                               << Signed::No << failed << ErrorCode::Older
                               << u"版本文本中的版本 0.9.0.0 不比已安装的版本 1.0.0.0 新，没有安装"
                                  u"任何文件。"_s;
    // All files are present and the signatures are well formed, but they come from a key pair
    // other than the one in UpdateKey. The message names the version text, the first of the two
    // signed files.
    QTest::newRow("wrong signature")
        << u"1.0.0.0"_s << VersionText << ListLine << Signed::Wrongly << failed
        << ErrorCode::Untrusted
        << u"升级签名无效：版本文本 jlo_7dmv_UP.txt 与其签名不符（内容被改动，或不是用本安装的公钥"
           u"签名的），没有安装任何文件。"_s;
    // The signature is right, yet the line stops after the third field. A signed list must carry a
    // checksum for its files, so a valid signature alone is not enough.
    QTest::newRow("signed line without checksum")
        << u"1.0.0.0"_s << VersionText << QByteArray("a.txt@16@app\r\n") << Signed::Yes << failed
        << ErrorCode::Untrusted
        << u"升级签名无效：文件列表中的 a.txt 没有 SHA-256 校验值，没有安装任何文件。"_s;
    // A lone line break instead of an empty array: an empty one would leave the route out and give
    // a 404, while this list is served, correctly signed, and names no file.
    QTest::newRow("signed list without files")
        << u"1.0.0.0"_s << VersionText << QByteArray("\r\n") << Signed::Yes << failed
        << ErrorCode::Invalid << u"没有取得升级文件列表，无法开始下载，请重新检查更新。"_s;
}

void TestUpdateQuery::answers()
{
    QFETCH(QString, installed);
    QFETCH(QByteArray, versionText);
    QFETCH(QByteArray, list);
    QFETCH(Signed, signing);
    QFETCH(int, answer);
    QFETCH(ErrorCode, code);
    QFETCH(QString, text);

    // A new server and folder for each row, so no route or setting carries over from the row
    // before.
    HttpServer server;
    QVERIFY(server.listen());
    const UpdateSignature::KeyPair key = UpdateSignature::makeKeyPair();
    const UpdateSignature::KeyPair other = UpdateSignature::makeKeyPair();
    // An empty column adds no route, which is how a row asks for the 404.
    if (!versionText.isEmpty())
        server.route("/jlo_7dmv_UP.txt", HttpServer::always({.body = versionText}));
    if (!list.isEmpty())
        server.route("/download/jlo_7dmv_up/readme.txt", HttpServer::always({.body = list}));
    if (signing != Signed::No) {
        // The settings below hold the public half of key in either case; signing with other is
        // what makes a signature wrong.
        const UpdateSignature::KeyPair &signer = signing == Signed::Yes ? key : other;
        server.route("/jlo_7dmv_UP.txt.sig",
                     HttpServer::always({.body = UpdateSignature::sign(versionText, signer)}));
        // The list's signature covers the version text followed by the list, not the list alone,
        // so a list signed for one version does not match another version text.
        server.route(
            "/download/jlo_7dmv_up/readme.txt.sig",
            HttpServer::always({.body = UpdateSignature::sign(versionText + list, signer)}));
    }
    QTemporaryDir home;
    const Settings settings(home.path());
    QVERIFY(settings.setValue(u"UpdateServer"_s, server.baseUrl()));
    // For Signed::No the key stays unset, and that is what makes the query accept files without
    // signatures.
    if (signing != Signed::No)
        QVERIFY(settings.setValue(u"UpdateKey"_s, QString::fromLatin1(key.publicKey.toBase64())));

    UpdateQuery query(settings);
    // The spy has to exist before start, or a signal sent early would be missed.
    QSignalSpy done(&query, &UpdateQuery::finished);
    query.start(installed);
    // The wait runs the event loop that lets server and query talk within one thread, for 10
    // seconds at most. It counts only signals sent while waiting, so an answer given inside
    // start() would time out here.
    QVERIFY(done.wait(10000));
    const Result<UpdateQuery::Answer> &result = query.result();
    // The rows are built before a server exists, so they write %1 where its address goes.
    QString expected = text;
    expected.replace(u"%1"_s, server.baseUrl());
    if (answer < 0) {
        QVERIFY(!result.ok());
        QCOMPARE(result.errorCode(), code);
        QCOMPARE(result.error(), expected);
        // Nothing of a refused update is left to download.
        QVERIFY(query.update().entries.isEmpty());
        // The checks below read the result's value, which a failure does not have.
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(int(*result), answer);
    if (*result == UpdateQuery::Answer::Found) {
        QCOMPARE(query.update().newVersion, u"1.0.0.1"_s);
        QCOMPARE(query.update().isSigned, signing == Signed::Yes);
        QCOMPARE(query.update().listError, expected);
        // On success the expected text is the note about the list. Empty means the list was read
        // and its one line became an entry; otherwise there are no entries.
        QCOMPARE(query.update().entries.size(), expected.isEmpty() ? 1 : 0);
    }
}

void TestUpdateQuery::refusedBeforeAsking_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("updateKey");
    QTest::addColumn<ErrorCode>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("no server")
        << QString() << QString() << ErrorCode::NotConfigured
        << u"没有设置升级服务器地址（info.ini 中 sys 节的 UpdateServer），无法检查更新。"_s;
    // A server is set, so only the key can be the reason. An unusable key must stop the query and
    // not be treated as no key, which would mean accepting unsigned updates.
    QTest::newRow("a key that is none")
        << u"http://127.0.0.1:9"_s << u"none"_s << ErrorCode::Invalid
        << u"info.ini 中的升级公钥 UpdateKey 无效（应为 32 字节公钥的 base64 文本，44 个字符），"
           u"无法确认更新的来源，不检查更新。"_s;
}

void TestUpdateQuery::refusedBeforeAsking()
{
    QFETCH(QString, server);
    QFETCH(QString, updateKey);
    QFETCH(ErrorCode, code);
    QFETCH(QString, text);
    QTemporaryDir home;
    const Settings settings(home.path());
    QVERIFY(settings.setValue(u"UpdateServer"_s, server));
    QVERIFY(settings.setValue(u"UpdateKey"_s, updateKey));
    UpdateQuery query(settings);
    QSignalSpy done(&query, &UpdateQuery::finished);
    // No wait follows: the event loop does not run between this call and the check, so the one
    // signal must have been sent inside start().
    query.start(u"1.0.0.0"_s);
    // Said at once: nothing was fetched.
    QCOMPARE(done.size(), 1);
    QVERIFY(!query.isRunning());
    QCOMPARE(query.result().errorCode(), code);
    QCOMPARE(query.result().error(), text);
}

// The guiless main creates a QCoreApplication, enough for network and timers, so the test needs no
// display. The moc file is included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestUpdateQuery)
#include "tst_updatequery.moc"
