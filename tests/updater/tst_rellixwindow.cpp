/*
 * Runs the update window Rellix::Form1 against a local HTTP server and a temporary install folder,
 * from the check through the download to the install that happens when the window closes. init()
 * sets up an old version 1.00.00, serve() and sign() put an update on the server, and
 * openWindow(), check() and download() work the window by its buttons and wait for its signals.
 * The order matters: sign() signs the bytes that serve() stored, and a download can start only
 * after a check has offered an update. Tests judge the result by the row states, the messages
 * caught in m_seam, the count m_ended, and the files and version left on disk.
 */
#include "storage/settings/Settings.h"
#include "support/TextCodec.h"
#include "support/UpdateSignature.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/common/LockHolder.h"
#include "tests/common/TestFiles.h"
#include "tests/updater/RellixParts.h"
#include "tools/site/HttpServer.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;
using TestFiles::read;
using TestFiles::write;

namespace {

// Complete and NotDone are states of a row in the file list. The messages below are compared word
// for word with what the window shows, so a change of wording there has to be made here too.
const QString Complete = u"已完成"_s;
const QString NotDone = u"未下载"_s;
const QString Incomplete = u"发现不完整数据，请重新下载"_s;
const QString Damaged = u"升级文件以损坏，请重新下载"_s;
const QString Finished = u"系统升级完毕！请重新启动软件。"_s;
// Ends the notes of an update offered while no UpdateKey is set; signedCheck() expects the same
// notes without it.
const QString NotSigned =
    u"注意：此更新没有签名（没有设置升级公钥 UpdateKey），无法确认它来自发布者。"_s;
// The newest version stands first, each with its notes under it. With 1.00.00 installed the window
// shows the lines above that version's line, so the last note never appears in the expected texts.
const QString VersionText =
    u"jlo_7dmv-2.00.00\r\n新增下载校验\r\njlo_7dmv-1.00.00\r\n首个版本\r\n"_s;

// One file of the served update and how the server answers for it.
struct Served
{
    // NoLength leaves out Content-Length, CloseEarly cuts the connection after half the body, and
    // NotFound lists the file but gives it no route.
    enum Mode { Normal, NoLength, CloseEarly, NotFound };
    // WrongSum gives a well-formed SHA-256 of other bytes, so the comparison fails and not the
    // parsing of the list.
    enum Sum { NoSum, RightSum, WrongSum };
    QString name;
    QString folder;
    QByteArray body;
    Mode mode = Normal;
    Sum sum = NoSum;
    // A rounded size such as 1KB cannot confirm a download, while a plain byte count such as 1025
    // can; downloadRun_data() uses both.
    QString size = u"1KB"_s; // the list's size field
};

// The main program by the name its system runs it under (.exe on Windows).
const QString Main = programFile(u"Qiv-Tesk"_s);

// The order is relied on by the tests, which change and compare files[0] to files[2] by index. The
// folder "app" means the install folder itself, so changes.txt lands beside the main program,
// while "\\styles" means the subfolder styles.
QList<Served> threeFiles()
{
    // A new program has to start (--version) before it is kept.
    return {{Main, u"app"_s, fakeProgram("new main program")},
            {u"honghonghuohuo.qss"_s, u"\\styles"_s, "QWidget { color: navy; }"},
            // One byte more than a 1024-byte chunk.
            {u"changes.txt"_s, u"app"_s, QByteArray(1025, 'c')}};
}

} // namespace

// Lets QList<Served> be a test data column in downloadRun_data(). The macro specializes a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Served)

class TestRellixWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowLayout();
    void keyboardAndNames();
    void checkFindsNoUpdate_data();
    void checkFindsNoUpdate();
    void checkShowsNotesAndList();
    void checkWithoutServerSetting();
    void installedCopyIsLeftToItsPackageManager();
    void signedCheck_data();
    void signedCheck();
    void signedUpdateInstalls();
    void downloadRun_data();
    void downloadRun();
    void strayFileRefusesInstall();
    void unsafeListRefusedBeforeDownload_data();
    void unsafeListRefusedBeforeDownload();
    void failedMoveIsPutBack();
    void missingTargetFolderFoundBeforeEnding();
    void linkedFolderLeadingOutside_data();
    void linkedFolderLeadingOutside();
    void unwritableDownloadShowsNetworkMessage();
    void closeBeforeDownloadChangesNothing();
    void emptyListCannotStart();

private:
    void serve(const QString &versionText, const QList<Served> &files);
    // Serves the signatures of what serve() served, made with `key`.
    void sign(const UpdateSignature::KeyPair &key);
    std::unique_ptr<Rellix::Form1> openWindow();
    void check(Rellix::Form1 &w);
    void download(Rellix::Form1 &w);
    QStringList statuses(const Rellix::Form1 &w) const;
    QString path(const QString &name) const { return QDir(m_home->path()).filePath(name); }
    QString version() const { return Settings(m_home->path()).version(); }

    // Stands for the install folder. It is replaced for each test and data row, and the windows
    // are locals of the tests, so they are gone before cleanup() deletes the folder.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<HttpServer> m_server;
    // Takes the messages the window would show, so that no dialog waits for a click. It outlives a
    // single test, which is why init() clears it; tests also clear it before closing the window to
    // tell the messages of closing from earlier ones.
    ScriptedMessageSeam m_seam;
    // How often the window asked for the main program to be ended, counted by the function
    // openWindow() installs.
    int m_ended = 0;
    // Kept after encoding to GBK, because a signature covers the bytes sent and not the QString
    // they came from.
    QByteArray m_versionText; // as served
    QByteArray m_list;        // as served
};

// Qt Test calls this before each test function and again before each data row, so no row sees
// files, settings or requests of another.
void TestRellixWindow::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<HttpServer>();
    // The server has to be listening before its address is stored as UpdateServer below.
    QVERIFY(m_server->listen());
    m_seam.clear();
    m_ended = 0;
    const Settings settings(m_home->path());
    QVERIFY(settings.setValue(u"version"_s, u"1.00.00"_s));
    QVERIFY(settings.setValue(u"UpdateServer"_s, m_server->baseUrl()));
    // The update puts a file in this folder, and a target folder that does not exist is refused;
    // missingTargetFolderFoundBeforeEnding() removes it for that reason.
    QVERIFY(QDir(m_home->path()).mkpath(u"styles"_s));
    // The known old content lets a test tell a replaced program from an untouched one.
    write(path(Main), "old main program");
    QVERIFY(QFile::setPermissions(path(Main), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
}

void TestRellixWindow::cleanup()
{
    m_server.reset();
    m_home.reset();
}

// Builds one list line per file as name@size@folder, with @ and the SHA-256 in hex added when a
// checksum is wanted, for example changes.txt@1KB@app. The version text and the list are sent as
// GBK and kept for sign(). With no files the list is just one empty line.
void TestRellixWindow::serve(const QString &versionText, const QList<Served> &files)
{
    const QByteArray text = TextCodec::toGbk(versionText);
    m_server->route("/jlo_7dmv_UP.txt", HttpServer::always({.body = text}));
    QStringList lines;
    for (const Served &f : files) {
        QString line = f.name + u'@' + f.size + u'@' + f.folder;
        if (f.sum != Served::NoSum) {
            // One byte more than the body gives a valid hash that can never match what is served.
            const QByteArray hashed = f.sum == Served::RightSum ? f.body : f.body + "x";
            line +=
                u'@' + QString::fromLatin1(
                           QCryptographicHash::hash(hashed, QCryptographicHash::Sha256).toHex());
        }
        lines << line;
        // The line is already in the list, so the window asks for this file and the server has no
        // answer for it.
        if (f.mode == Served::NotFound)
            continue;
        const QByteArray url = "/download/jlo_7dmv_up/" + QUrl::toPercentEncoding(f.name);
        // The file is captured by value, because requests come in long after serve() has returned
        // and its argument may have been a temporary.
        m_server->route(url, [f](const HttpServer::Request &) {
            HttpServer::Response r{200, "application/octet-stream", f.body};
            r.sendContentLength = f.mode != Served::NoLength;
            // For changes.txt this is 1025 / 2 = 512 bytes, while the Content-Length header still
            // goes out.
            if (f.mode == Served::CloseEarly)
                r.closeAfter = f.body.size() / 2;
            return r;
        });
    }
    const QByteArray list = TextCodec::toGbk(lines.join(u"\r\n"_s) + u"\r\n"_s);
    m_versionText = text;
    m_list = list;
    m_server->route("/download/jlo_7dmv_up/readme.txt", HttpServer::always({.body = list}));
}

// Call it after serve(), which fills the two byte arrays. The list's signature covers the version
// text followed by the list, which ties the list to one version text: a list taken from another
// update does not verify even when the key is right.
void TestRellixWindow::sign(const UpdateSignature::KeyPair &key)
{
    m_server->route("/jlo_7dmv_UP.txt.sig",
                    HttpServer::always({.body = UpdateSignature::sign(m_versionText, key)}));
    m_server->route(
        "/download/jlo_7dmv_up/readme.txt.sig",
        HttpServer::always({.body = UpdateSignature::sign(m_versionText + m_list, key)}));
}

// The window is returned without being shown; a test that needs keyboard focus shows it itself.
// The folder, the server and the seam belong to the test object and must outlive the window.
std::unique_ptr<Rellix::Form1> TestRellixWindow::openWindow()
{
    auto w = std::make_unique<Rellix::Form1>(m_home->path(), &m_seam);
    // Never the real process ending: other programs of this user may be running.
    w->setMainProgramEnder([this] { ++m_ended; });
    return w;
}

// The spy is made before the click, so a signal sent during the click itself is counted too.
// QTRY_COMPARE keeps the event loop running while it waits, which the network replies need.
void TestRellixWindow::check(Rellix::Form1 &w)
{
    QSignalSpy spy(&w, &Rellix::Form1::checkFinished);
    RellixParts(w).PushButton3->click();
    QTRY_COMPARE(spy.count(), 1);
}

// Only for downloads that really start. Tests of a refused start click the button themselves and
// then look at isDownloading().
void TestRellixWindow::download(Rellix::Form1 &w)
{
    QSignalSpy spy(&w, &Rellix::Form1::downloadFinished);
    RellixParts(w).PushButton1->click();
    QTRY_COMPARE(spy.count(), 1);
}

// Column 3 holds the state, and the rows keep the order of the served list, so the result can be
// compared with a literal list.
QStringList TestRellixWindow::statuses(const Rellix::Form1 &w) const
{
    QStringList s;
    const QAbstractItemModel *rows = RellixParts(w).lv->model();
    for (int i = 0; i < rows->rowCount(); ++i)
        s << rows->index(i, 3).data().toString();
    return s;
}

void TestRellixWindow::windowLayout()
{
    // The icon is put in the install folder before the window is built; the window icon is checked
    // further down.
    QFile::copy(QStringLiteral(QIVTESK_TEST_DATA "/../support/data/multi-image-14.ico"),
                path(u"qv2.ico"_s));
    auto w = openWindow();
    const RellixParts ui(*w);
    QCOMPARE(w->windowTitle(), u"Brimwell-Rellix"_s);
    QCOMPARE(w->size(), QSize(445, 255));
    QCOMPARE(ui.fe->geometry(), QRect(152, 8, 289, 177));
    // Both widgets fill the same rectangle, so they take turns: one starts hidden, and
    // downloadRun() finds the other hidden after a download.
    QCOMPARE(ui.lv->geometry(), ui.fe->geometry());
    QCOMPARE(ui.pBar->geometry(), QRect(152, 192, 233, 17));
    QCOMPARE(ui.lbl->geometry(), QRect(392, 192, 49, 17));
    QCOMPARE(ui.PushButton2->geometry(), QRect(360, 216, 81, 33));
    QCOMPARE(ui.lbl->text(), u"0.00%"_s);
    QCOMPARE(ui.PushButton3->text(), u"检查更新"_s);
    QCOMPARE(ui.PushButton1->text(), u"开始下载"_s);
    QCOMPARE(ui.PushButton2->text(), u"退    出"_s);
    // Nothing can be downloaded until a check has found an update.
    QVERIFY(!ui.PushButton1->isEnabled());
    QVERIFY(ui.lv->isHidden());
    QVERIFY(ui.fe->toPlainText().isEmpty());
    QStringList header;
    for (int i = 0; i < ui.lv->model()->columnCount(); ++i)
        header << ui.lv->model()->headerData(i, Qt::Horizontal).toString();
    // The column order matters to other tests: statuses() reads column 3, and downloadRun() reads
    // columns 0 and 1.
    QCOMPARE(header, (QStringList{u"序号"_s, u"文件名"_s, u"文件大小"_s, u"状态"_s}));
    QCOMPARE(ui.lv->columnWidth(1), 120);
    QVERIFY(!w->windowIcon().isNull());
    QCOMPARE(w->installedVersion(), u"1.00.00"_s);
}

// Tab goes from the notes to the buttons and round; what has no text of its own has a name.
void TestRellixWindow::keyboardAndNames()
{
    auto w = openWindow();
    const RellixParts ui(*w);
    // Tab moves the focus only in a window that is shown and active, so the test waits for both
    // before pressing a key.
    w->show();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    ui.fe->setFocus(Qt::OtherFocusReason);
    // PushButton1 is missing from the round because it is disabled before a check, and Tab passes
    // over disabled and hidden widgets.
    const QList<QWidget *> cycle = {ui.PushButton3, ui.PushButton2, ui.fe};
    for (QWidget *next : cycle) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QCOMPARE(ui.fe->accessibleName(), u"更新说明"_s);
    QCOMPARE(ui.lv->accessibleName(), u"下载文件列表"_s);
    QCOMPARE(ui.pBar->accessibleName(), u"下载进度"_s);
    // The visible text has spaces between its two characters for looks; the accessible name leaves
    // them out.
    QCOMPARE(ui.PushButton2->accessibleName(), u"退出"_s);
}

void TestRellixWindow::checkFindsNoUpdate_data()
{
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<QString>("installed");
    QTest::newRow("installed is the newest") << VersionText << u"2.00.00"_s;
    // The installed version marks where the new notes end. When the text does not list it, no
    // update is reported, although 2.00.00 is higher than 0.50.00.
    QTest::newRow("installed not listed") << VersionText << u"0.50.00"_s;
    QTest::newRow("server has no version text") << QString() << u"1.00.00"_s;
}

void TestRellixWindow::checkFindsNoUpdate()
{
    QFETCH(QString, versionText);
    QFETCH(QString, installed);
    // Without serve() the server has no route for the version text, so reading it fails.
    if (!versionText.isEmpty())
        serve(versionText, threeFiles());
    Settings(m_home->path()).setValue(u"version"_s, installed);
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    // A document that could not be read says why.
    if (versionText.isEmpty())
        QVERIFY2(ui.fe->toPlainText().startsWith(
                     u"软件无更新\n无法读取 %1/jlo_7dmv_UP.txt："_s.arg(m_server->baseUrl())),
                 qPrintable(ui.fe->toPlainText()));
    else
        QCOMPARE(ui.fe->toPlainText(), u"软件无更新"_s);
    QVERIFY(!ui.PushButton1->isEnabled());
    // The file list is asked for only once a newer version has been found.
    QCOMPARE(m_server->requestCount("/download/jlo_7dmv_up/readme.txt"), 0);
}

void TestRellixWindow::checkShowsNotesAndList()
{
    serve(VersionText, threeFiles());
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    QCOMPARE(w->newVersion(), u"2.00.00"_s);
    // Just the block above the installed version's line is shown, with CRLF turned into a plain
    // line feed. No UpdateKey is set here, so the note on unsigned updates comes last.
    QCOMPARE(ui.fe->toPlainText(),
             u"发现新版本，版本号为：2.00.00\n\njlo_7dmv-2.00.00\n新增下载校验\n"
             u"\n\n点击【开始下载】更新软件\n\n"_s +
                 NotSigned);
    QCOMPARE(w->fileList().size(), 3);
    // The folder is kept as the list wrote it, with its leading backslash.
    QCOMPARE(w->fileList()[1].folder, u"\\styles"_s);
    QVERIFY(ui.PushButton1->isEnabled());
    QVERIFY(ui.PushButton3->isEnabled());

    // A second check replaces the list; one that finds no list keeps the last one.
    m_server->route("/download/jlo_7dmv_up/readme.txt",
                    HttpServer::always({.body = "only.txt@1KB@app\r\n"}));
    check(*w);
    QCOMPARE(w->fileList().size(), 1);
    m_server->route("/download/jlo_7dmv_up/readme.txt",
                    HttpServer::always({.status = 404, .body = "gone"}));
    check(*w);
    QCOMPARE(w->fileList().size(), 1);
    // Three checks make three requests: the version text is fetched anew each time and not
    // remembered.
    QCOMPARE(m_server->requestCount("/jlo_7dmv_UP.txt"), 3);
}

void TestRellixWindow::checkWithoutServerSetting()
{
    // An empty setting has to be explained by its name in the notes, and no request may go out.
    Settings(m_home->path()).setValue(u"UpdateServer"_s, QString());
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    QVERIFY(ui.fe->toPlainText().contains(u"UpdateServer"_s));
    QVERIFY(!ui.PushButton1->isEnabled());
    QVERIFY(m_server->requests().isEmpty());
}

void TestRellixWindow::installedCopyIsLeftToItsPackageManager()
{
    serve(u"jlo_7dmv-2.00.00\r\n新\r\njlo_7dmv-1.00.00\r\n"_s, {{Main, u"app"_s, "new"}});
    QTemporaryDir prefix;
    // A program folder named bin with a share folder beside it is the layout the window takes for
    // an installed copy. The message then names the folder above both.
    QVERIFY(QDir().mkpath(prefix.filePath(u"bin"_s)) && QDir().mkpath(prefix.filePath(u"share"_s)));
    auto w = openWindow();
    const RellixParts ui(*w);
    w->setProgramFolder(prefix.filePath(u"bin"_s));
    QCOMPARE(ui.fe->toPlainText(),
             u"本程序安装在 %1，请用安装它的软件包管理器（或 cmake --install）更新，"
             "升级程序不会改动这里的文件。"_s.arg(QDir::toNativeSeparators(prefix.path())));
    QVERIFY(!ui.PushButton3->isEnabled());
    // Even a click that reached the disabled buttons asks nothing.
    emit ui.PushButton3->clicked();
    // The signal is emitted directly because click() does nothing on a disabled button, so this
    // reaches the window's own handling.
    emit ui.PushButton1->clicked();
    // A request would go out only once the event loop runs, so the test gives it time before
    // looking for none.
    QTest::qWait(100);
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(!ui.PushButton1->isEnabled());
    w->close();
    QCOMPARE(read(path(Main)), "old main program");
    QCOMPARE(version(), u"1.00.00"_s);
}

void TestRellixWindow::signedCheck_data()
{
    QTest::addColumn<QString>("fault");
    // The message is compared as the start of the shown text, so the row without a signature can
    // stop at the bracket before the reason.
    QTest::addColumn<QString>("message"); // empty: the update is offered
    const QString bad =
        u"升级签名无效：%1 与其签名不符（内容被改动，或不是用本安装的公钥签名的），没有安装任何文件。"_s;
    QTest::newRow("signed") << QString() << QString();
    QTest::newRow("version text changed") << u"text"_s << bad.arg(u"版本文本 jlo_7dmv_UP.txt"_s);
    QTest::newRow("list changed") << u"list"_s << bad.arg(u"文件列表 readme.txt"_s);
    QTest::newRow("another key") << u"other key"_s << bad.arg(u"版本文本 jlo_7dmv_UP.txt"_s);
    QTest::newRow("list signed for another version text")
        << u"other version"_s << bad.arg(u"文件列表 readme.txt"_s);
    QTest::newRow("version text not signed")
        << u"no signature"_s << u"升级签名无效：没有取得版本文本 jlo_7dmv_UP.txt的签名（"_s;
    QTest::newRow("a file without checksum")
        << u"no checksum"_s
        << u"升级签名无效：文件列表中的 honghonghuohuo.qss 没有 SHA-256 校验值，没有安装任何文件。"_s;
    QTest::newRow("downgrade")
        << u"downgrade"_s
        << u"版本文本中的版本 0.90.00 不比已安装的版本 1.00.00 新，没有安装任何文件。"_s;
    QTest::newRow("bad key") << u"bad key"_s
                             << u"info.ini 中的升级公钥 UpdateKey 无效（应为 32 字节公钥的 base64 "
                                u"文本，44 个字符），无法确认更新的来源，不检查更新。"_s;
}

// Each row starts from a correctly signed update and spoils one thing. Replacing a route after
// sign() leaves the signature of the original bytes in place, which is how a change on the server
// is played. Each fault must leave the start button disabled, the file list empty and the
// installed files untouched.
void TestRellixWindow::signedCheck()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    const UpdateSignature::KeyPair key = UpdateSignature::makeKeyPair();
    const Settings settings(m_home->path());
    QVERIFY(settings.setValue(u"UpdateKey"_s, QString::fromLatin1(key.publicKey.toBase64())));
    QList<Served> files = threeFiles();
    // A signed update needs a checksum for every listed file, since the signature covers the list
    // and not the files themselves.
    for (Served &f : files)
        f.sum = Served::RightSum;
    if (fault == u"no checksum")
        files[1].sum = Served::NoSum;
    // The lower version 0.90.00 stands above the installed 1.00.00, so by position it looks new.
    // Here the signature is valid, and comparing the version numbers is what refuses it.
    const QString text =
        fault == u"downgrade" ? u"jlo_7dmv-0.90.00\r\n旧版\r\njlo_7dmv-1.00.00\r\n"_s : VersionText;
    serve(text, files);
    // The settings keep the first public key, so a signature from a second pair is well formed but
    // does not verify.
    sign(fault == u"other key" ? UpdateSignature::makeKeyPair() : key);
    if (fault == u"text")
        m_server->route(
            "/jlo_7dmv_UP.txt",
            HttpServer::always({.body = QByteArray(m_versionText).replace("2.00", "2.01")}));
    else if (fault == u"list")
        m_server->route("/download/jlo_7dmv_up/readme.txt",
                        HttpServer::always({.body = QByteArray(m_list).replace("1KB", "2KB")}));
    else if (fault == u"other version")
        m_server->route("/download/jlo_7dmv_up/readme.txt.sig",
                        HttpServer::always(
                            {.body = UpdateSignature::sign("jlo_7dmv-1.00.00\r\n" + m_list, key)}));
    else if (fault == u"no signature")
        m_server->route("/jlo_7dmv_UP.txt.sig",
                        HttpServer::always({.status = 404, .body = "gone"}));
    else if (fault == u"bad key")
        QVERIFY(settings.setValue(u"UpdateKey"_s, u"bm90IGEga2V5"_s));

    auto w = openWindow();

    const RellixParts ui(*w);
    check(*w);
    if (message.isEmpty()) {
        // Signed: the notes without the note on unsigned updates.
        QCOMPARE(ui.fe->toPlainText(),
                 u"发现新版本，版本号为：2.00.00\n\njlo_7dmv-2.00.00\n新增下载校验\n"
                 u"\n\n点击【开始下载】更新软件"_s);
        QVERIFY(ui.PushButton1->isEnabled());
        QCOMPARE(w->fileList().size(), 3);
        return;
    }
    QVERIFY2(ui.fe->toPlainText().startsWith(message), qPrintable(ui.fe->toPlainText()));
    QVERIFY(!ui.PushButton1->isEnabled());
    QVERIFY(w->fileList().isEmpty());
    QVERIFY(w->newVersion().isEmpty());
    QVERIFY(m_seam.texts().isEmpty());
    // No file of the update may have been fetched. Looking for readme.txt anywhere in the path
    // also lets the request for readme.txt.sig pass.
    for (const HttpServer::Request &r : m_server->requests())
        QVERIFY2(!r.path.startsWith("/download/jlo_7dmv_up/") || r.path.contains("readme.txt"),
                 r.path.constData());
    w->close();
    QVERIFY(m_seam.texts().isEmpty());
    QCOMPARE(version(), u"1.00.00"_s);
    QCOMPARE(read(path(Main)), "old main program");
}

// Follows a signed update to its end: the check offers it, the download completes, and closing the
// window installs it and raises the version.
void TestRellixWindow::signedUpdateInstalls()
{
    const UpdateSignature::KeyPair key = UpdateSignature::makeKeyPair();
    QVERIFY(Settings(m_home->path())
                .setValue(u"UpdateKey"_s, QString::fromLatin1(key.publicKey.toBase64())));
    QList<Served> files = threeFiles();
    for (Served &f : files)
        f.sum = Served::RightSum;
    serve(VersionText, files);
    sign(key);
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    download(*w);
    QCOMPARE(statuses(*w), (QStringList{Complete, Complete, Complete}));
    QCOMPARE(m_seam.texts(), QStringList{Finished});
    m_seam.clear();
    w->close();
    QVERIFY2(m_seam.texts().isEmpty(), qPrintable(m_seam.texts().join(u'|')));
    QCOMPARE(read(path(u"changes.txt"_s)), files[2].body);
    QCOMPARE(version(), u"2.00.00"_s);
}

void TestRellixWindow::downloadRun_data()
{
    QTest::addColumn<QList<Served>>("files");
    QTest::addColumn<QStringList>("rows");
    // Messages shown up to the end of the download; those of closing are checked apart. Incomplete
    // appears when the last file arrives while an earlier one is missing. When the last file
    // itself fails nothing is shown until the window closes.
    QTest::addColumn<QStringList>("watchMessages");
    QTest::addColumn<bool>("installed");

    QList<Served> files = threeFiles();
    files[0].sum = Served::RightSum;
    QTest::newRow("complete update")
        << files << QStringList{Complete, Complete, Complete} << QStringList{Finished} << true;

    files = threeFiles();
    files[1].mode = Served::NotFound;
    QTest::newRow("a file the server lacks")
        << files << QStringList{Complete, NotDone, Complete} << QStringList{Incomplete} << false;

    files = threeFiles();
    files[2].mode = Served::CloseEarly;
    QTest::newRow("connection closes early on the last file")
        << files << QStringList{Complete, Complete, NotDone} << QStringList{} << false;

    // Without Content-Length only the list can confirm a file: its checksum or a plain byte count.
    files = threeFiles();
    // The next three rows build on this same list and change it step by step, so their order
    // matters.
    for (Served &f : files)
        f.mode = Served::NoLength;
    files[0].sum = Served::RightSum;
    files[1].sum = Served::RightSum;
    // The body of changes.txt is exactly 1025 bytes, so the plain count confirms it without a
    // checksum.
    files[2].size = u"1025"_s;
    QTest::newRow("no Content-Length, the list confirms")
        << files << QStringList{Complete, Complete, Complete} << QStringList{Finished} << true;
    // Only the size 1KB is left for this file, which is no byte count, so its row stays NotDone.
    files[1].sum = Served::NoSum;
    QTest::newRow("no Content-Length, nothing confirms")
        << files << QStringList{Complete, NotDone, Complete} << QStringList{Incomplete} << false;
    files[0].sum = Served::NoSum;
    // The served program is longer than 3 bytes, so the count contradicts it. The second file
    // still has no checksum from the row before, which makes two rows NotDone.
    files[0].size = u"3"_s;
    QTest::newRow("no Content-Length, more than the byte count")
        << files << QStringList{NotDone, NotDone, Complete} << QStringList{Incomplete} << false;

    files = threeFiles();
    files[1].sum = Served::WrongSum;
    QTest::newRow("checksum mismatch")
        << files << QStringList{Complete, NotDone, Complete} << QStringList{Incomplete} << false;

    files = threeFiles();
    files[2].mode = Served::NoLength;
    files[2].sum = Served::WrongSum;
    QTest::newRow("checksum mismatch without Content-Length")
        << files << QStringList{Complete, Complete, NotDone} << QStringList{} << false;
}

void TestRellixWindow::downloadRun()
{
    QFETCH(QList<Served>, files);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, watchMessages);
    QFETCH(bool, installed);

    serve(VersionText, files);
    // An old copy of the style file shows whether the install replaced it or left it alone.
    write(path(u"styles/honghonghuohuo.qss"_s), "old style");
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    download(*w);

    QVERIFY(ui.fe->isHidden());
    QVERIFY(ui.lv->isVisible() || !w->isVisible());
    QCOMPARE(statuses(*w), rows);
    QCOMPARE(ui.lv->model()->index(2, 0).data().toString(), u"3"_s);
    QCOMPARE(ui.lv->model()->index(2, 1).data().toString(), u"changes.txt"_s);
    // The run goes through all three files, also after one of them has failed.
    QCOMPARE(w->currentItem(), 3);
    QCOMPARE(m_seam.texts(), watchMessages);
    // The main program is ended once, and only when the whole update is ready to install.
    QCOMPARE(m_ended, watchMessages == QStringList{Finished} ? 1 : 0);
    // A complete download cannot be thrown away: only closing, which installs, is left.
    QCOMPARE(ui.PushButton1->isEnabled(), rows.contains(NotDone));
    QCOMPARE(ui.PushButton3->isEnabled(), rows.contains(NotDone));
    QVERIFY(ui.PushButton2->isEnabled());
    // Progress follows the last file: it reaches 100.00% even when an earlier row is NotDone.
    if (rows.last() == Complete) {
        QCOMPARE(ui.lbl->text(), u"100.00%"_s);
        QCOMPARE(ui.pBar->value(), ui.pBar->maximum());
    }
    // The running program is ended, but its file stays until the install replaces it.
    QCOMPARE(read(path(Main)), "old main program");

    m_seam.clear();
    w->close();
    // The install is all or nothing. With one file missing, the files that did arrive are not
    // moved either, and the version stays at 1.00.00.
    if (installed) {
        QVERIFY(m_seam.texts().isEmpty());
        QCOMPARE(read(path(Main)), files[0].body);
        QVERIFY(QFileInfo(path(Main)).isExecutable());
        QCOMPARE(read(path(u"styles/honghonghuohuo.qss"_s)), files[1].body);
        QCOMPARE(read(path(u"changes.txt"_s)), files[2].body);
        QVERIFY(QDir(path(u"download"_s)).isEmpty());
        QCOMPARE(version(), u"2.00.00"_s);
    } else {
        QCOMPARE(m_seam.texts(), QStringList{Incomplete});
        QCOMPARE(read(path(Main)), "old main program");
        QCOMPARE(read(path(u"styles/honghonghuohuo.qss"_s)), "old style");
        QVERIFY(!QFile::exists(path(u"changes.txt"_s)));
        QCOMPARE(version(), u"1.00.00"_s);
    }
}

void TestRellixWindow::strayFileRefusesInstall()
{
    serve(VersionText, threeFiles());
    QVERIFY(QDir(m_home->path()).mkpath(u"download"_s));
    // Left by an earlier run: cleared when the download starts, never an obstacle.
    write(path(u"download/left-over.dll"_s), "from an earlier update");
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    // One that turns up while the files come in is found when the last file is in, so the main
    // program is not ended for nothing.
    connect(ui.lv->model(), &QAbstractItemModel::dataChanged, this,
            [this] { write(path(u"download/stray.dll"_s), "from elsewhere"); });
    download(*w);
    QVERIFY(!QFile::exists(path(u"download/left-over.dll"_s)));
    QCOMPARE(statuses(*w), (QStringList{Complete, Complete, Complete}));
    // All rows are Complete, and still the message is Damaged and not Finished: the download
    // folder must hold the listed files and nothing else.
    QCOMPARE(m_seam.texts(), QStringList{Damaged});
    QCOMPARE(m_ended, 0);

    m_seam.clear();
    w->close();
    QCOMPARE(m_seam.texts(), QStringList{Damaged});
    QCOMPARE(read(path(Main)), "old main program");
    // A refused install leaves the fetched files where they were, in the download folder.
    QVERIFY(QFile::exists(path(u"download/"_s + Main)));
    QCOMPARE(version(), u"1.00.00"_s);
}

void TestRellixWindow::unsafeListRefusedBeforeDownload_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    // Which lists are refused is tst_installplan's table; here one of each refusal.
    QTest::newRow("name climbs out") << u"../info.ini"_s << u"app"_s << Damaged;
    QTest::newRow("db.sqlite3")
        << u"db.sqlite3"_s << u"app"_s
        << u"升级文件列表要替换用户数据 db.sqlite3，已拒绝，没有下载任何文件。"_s;
}

// Three good files come before the bad one, which shows that a single bad line refuses the whole
// list and not just its own file.
void TestRellixWindow::unsafeListRefusedBeforeDownload()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    QList<Served> files = threeFiles();
    files.append({name, folder, "payload"});
    serve(VersionText, files);
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    ui.PushButton1->click();
    QCOMPARE(m_seam.texts(), QStringList{message});
    // The refusal comes before the list is put into the model, so no rows appear.
    QCOMPARE(ui.lv->model()->rowCount(), 0);
    QVERIFY(!w->isDownloading());
    QTest::qWait(50);
    // No UpdateKey is set here, so not even the signature of the list is requested; the path has
    // to end in readme.txt.
    for (const HttpServer::Request &r : m_server->requests())
        QVERIFY2(!r.path.startsWith("/download/jlo_7dmv_up/") || r.path.endsWith("readme.txt"),
                 r.path.constData());
    m_seam.clear();
    w->close();
    QVERIFY(m_seam.texts().isEmpty());
    QCOMPARE(version(), u"1.00.00"_s);
}

void TestRellixWindow::failedMoveIsPutBack()
{
    serve(VersionText, threeFiles());
    // A folder standing where the second file belongs: found before anything is fetched or the
    // main program ended, not by a move that fails after.
    QVERIFY(QDir(m_home->path()).mkpath(u"styles/honghonghuohuo.qss/keep"_s));
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    ui.PushButton1->click();
    QCOMPARE(m_seam.texts(),
             QStringList{u"升级文件 honghonghuohuo.qss 的安装位置 %1 是一个目录，没有安装任何文件，"
                         u"版本号未更新。"_s.arg(
                             QDir::toNativeSeparators(path(u"styles/honghonghuohuo.qss"_s)))});
    QVERIFY(!w->isDownloading());
    QCOMPARE(m_ended, 0);
    QCOMPARE(m_server->requestCount("/download/jlo_7dmv_up/" + Main.toUtf8()), 0);
    m_seam.clear();
    w->close();
    QVERIFY(m_seam.texts().isEmpty());
    QCOMPARE(read(path(Main)), "old main program");
    QCOMPARE(version(), u"1.00.00"_s);
}

void TestRellixWindow::missingTargetFolderFoundBeforeEnding()
{
    serve(VersionText, threeFiles());
    // init() made this folder, so it has to be taken away before the window looks for it.
    QVERIFY(QDir(path(u"styles"_s)).removeRecursively());
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    // Found before anything is fetched.
    ui.PushButton1->click();
    const QString missing = u"安装目录不存在：%1\r\n没有移动任何文件，版本号未更新。"_s.arg(
        QDir::toNativeSeparators(path(u"styles"_s)));
    QCOMPARE(m_seam.texts(), QStringList{missing});
    QVERIFY(!w->isDownloading());
    QCOMPARE(m_ended, 0);

    m_seam.clear();
    w->close();
    QVERIFY(m_seam.texts().isEmpty());
    QCOMPARE(read(path(Main)), "old main program");
    QCOMPARE(version(), u"1.00.00"_s);
}

void TestRellixWindow::linkedFolderLeadingOutside_data()
{
    // The folder replaced by a link: styles is a target of the install, download is where the
    // files are collected first.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("downloadMessages");
    QTest::newRow("styles") << u"styles"_s << QStringList{Damaged};
    QTest::newRow("download") << u"download"_s << QStringList{};
}

void TestRellixWindow::linkedFolderLeadingOutside()
{
    QFETCH(QString, link);
#ifdef Q_OS_WIN
    QSKIP("A link to a folder needs rights on Windows that a test does not have");
#endif
    QTemporaryDir outside;
    // A link needs a free name. There is no download folder yet at this point, and
    // removeRecursively() counts a missing folder as success.
    QVERIFY(QDir(path(link)).removeRecursively());
    QVERIFY(QFile::link(outside.path(), path(link)));
    serve(VersionText, threeFiles());
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    // Refused before anything is fetched.
    ui.PushButton1->click();
    if (link == u"download")
        QCOMPARE(m_seam.texts(), QStringList{u"下载目录指向安装目录之外：%1"_s.arg(
                                     QDir::toNativeSeparators(path(u"download"_s)))});
    else
        QCOMPARE(m_seam.texts(), QStringList{Damaged});
    QVERIFY(!w->isDownloading());
    QCOMPARE(m_ended, 0);
    m_seam.clear();
    w->close();
    QVERIFY(m_seam.texts().isEmpty());
    // Neither the start nor the closing may have written through the link.
    QVERIFY(QDir(outside.path()).isEmpty());
    QCOMPARE(read(path(Main)), "old main program");
    QCOMPARE(version(), u"1.00.00"_s);
}

void TestRellixWindow::unwritableDownloadShowsNetworkMessage()
{
    serve(VersionText, threeFiles());
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    // A folder where the second download should be written, once download/ has been emptied.
    connect(ui.lv->model(), &QAbstractItemModel::modelReset, this,
            [this] { QDir(m_home->path()).mkpath(u"download/honghonghuohuo.qss"_s); });
    download(*w);
    // The folder in the way fails only its own file; the third is still fetched. That gives two
    // messages in order, one when the write fails and one when the last file is in.
    QCOMPARE(statuses(*w), (QStringList{Complete, NotDone, Complete}));
    QCOMPARE(m_seam.texts(), (QStringList{u"网络状态异常，请检查网络后再试！"_s, Incomplete}));
    QCOMPARE(m_ended, 0);
}

void TestRellixWindow::closeBeforeDownloadChangesNothing()
{
    serve(VersionText, threeFiles());
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    // The exit button closes the window, and with nothing downloaded there is nothing to install,
    // which installed() reports as a success with the value Nothing.
    ui.PushButton2->click();
    QVERIFY(m_seam.texts().isEmpty());
    QCOMPARE(version(), u"1.00.00"_s);
    QVERIFY(w->installed().ok());
    QVERIFY(*w->installed() == UpdateInstaller::Installed::Nothing);
}

void TestRellixWindow::emptyListCannotStart()
{
    serve(VersionText, {});
    auto w = openWindow();
    const RellixParts ui(*w);
    check(*w);
    // The version text alone decides whether an update is offered, so the button is enabled even
    // with no files listed. The start then ends with one message and no download.
    QVERIFY(ui.PushButton1->isEnabled());
    ui.PushButton1->click();
    QCOMPARE(m_seam.shown().size(), 1);
    QCOMPARE(ui.lv->model()->rowCount(), 0);
    QVERIFY(!w->isDownloading());
    m_seam.clear();
    w->close();
    QVERIFY(m_seam.texts().isEmpty());
}

// Creates the QApplication that the widgets need and runs the private slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRellixWindow)
#include "tst_rellixwindow.moc"
