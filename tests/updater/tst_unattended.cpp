#include "storage/settings/Settings.h"
#include "support/InstallJournal.h"
#include "support/TextCodec.h"
#include "support/UpdateSignature.h"
#include "tests/common/LockHolder.h"
#include "tests/common/QivTeskProcess.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestTls.h"
#include "tools/site/HttpServer.h"
#include "tools/site/UpdateSite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using TestFiles::read;
using TestFiles::write;

namespace {

// The programs by the names their system runs them under (.exe on Windows), and stand-ins for them.
const QString Main = programFile(u"Qiv-Tesk"_s);
// Not part of the installation init() builds, so an updater found in the home folder can only have
// come from an update.
const QString Updater = programFile(u"Rellix"_s);
// The label tells the programs apart in two ways: by comparing file contents, and by running them,
// where the new ones print text starting with "new ".
QByteArray oldMain()
{
    return fakeProgram("old");
}
QByteArray newMain()
{
    return fakeProgram("new main program");
}

// What a run that installs the whole update prints.
QString installedAll()
{
    // The lines stand in the order the files are installed, with the new version last. The style's
    // path uses the system's own separators, so on Windows it is expected with a backslash.
    return u"已安装 %1\n已安装 %2\n已安装 changes.txt\n已安装 %3\n新版本 1.0.0.1\n"_s.arg(
        Main, Updater, QDir::toNativeSeparators(u"styles/honghonghuohuo.qss"_s));
}
// Holds no line break: the caller adds it when comparing whole output.
const QString NotSigned =
    u"注意：此更新没有签名（没有设置升级公钥 UpdateKey），无法确认它来自发布者。"_s;

// Gives the text form in which info.ini keeps the public key: 32 bytes become 44 characters, the
// last one padding.
QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

// Rellix --unattended run as the built program against the local update server, with a stand-in
// for the running main program holding the installation's lock. No display is given to it.
class TestUnattended : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void installsEverything();
    void installsUnsignedWithANote();
    void nothingNewer();
    void installedCopyIsLeftToItsPackageManager();
    void leftoversAreClearedFirst();
    void killedInstallIsPutBack_data();
    void killedInstallIsPutBack();
    void killedInstallIsPutBackByTheNextRun();
    void brokenProgramIsPutBack();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void withoutWindow_data();
    void withoutWindow();
    void windowWithoutDisplay_data();
    void windowWithoutDisplay();

private:
    // Publishes m_updates as it is at the time of the call. Changes made to that folder afterwards
    // are not served until it is called again.
    void serve(bool signedUpdate = true);
    // Runs the program without any display settings. The second argument lets a test run a copy
    // from another folder.
    ProgramRun rellix(const QStringList &arguments,
                      const QString &program = QStringLiteral(RELLIX_EXE));
    // Takes a name relative to the installation folder, with forward slashes.
    QString path(const QString &name) const { return QDir(m_home->path()).filePath(name); }

    // These are made anew for each test, so no test sees files or requests of the one before.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_updates;
    std::unique_ptr<QTemporaryDir> m_bin;
    std::unique_ptr<HttpServer> m_server;
    LockHolder m_running; // this installation's main program
    LockHolder m_other;   // another installation's
    // Made once and shared by all tests of the object; init() writes its public half into each new
    // installation.
    UpdateSignature::KeyPair m_key = UpdateSignature::makeKeyPair();
    // The list's signature covers this text followed by the list. A test that serves another list
    // has to sign m_versionText + list to get past the signature check.
    QByteArray m_versionText; // as served
    QByteArray m_list;        // as served
};

// Qt Test calls this before every test function and every data row. A failed QVERIFY here keeps
// that test from running.
void TestUnattended::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_updates = std::make_unique<QTemporaryDir>();
    m_bin = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<HttpServer>();
    // Must come before baseUrl() is stored below, so that the installation is given the address of
    // a server that is already listening.
    QVERIFY(m_server->listen());
    const Settings settings(m_home->path());
    QVERIFY(settings.setValue(u"version"_s, u"1.0.0.0"_s));
    QVERIFY(settings.setValue(u"UpdateServer"_s, m_server->baseUrl()));
    QVERIFY(settings.setValue(u"UpdateKey"_s, base64(m_key.publicKey)));
    write(path(Main), oldMain());
    // The old program needs execute rights because killedInstallIsPutBack() checks that it still
    // has them after being put back.
    QVERIFY(QFile::setPermissions(path(Main), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup));
    // Gives the update a file to replace inside a subfolder. changes.txt is left out on purpose of
    // this installation, so one file of the update is new and has to be removed, not restored,
    // when an install is undone.
    write(path(u"styles/honghonghuohuo.qss"_s), "old style");

    const QDir updates(m_updates->path());
    // The newest version comes first, followed by its notes, then the installed version with its
    // own. Lines end in CR LF.
    write(updates.filePath(u"jlo_7dmv_UP.txt"_s),
          "jlo_7dmv-1.0.0.1\r\n自动升级\r\njlo_7dmv-1.0.0.0\r\n当前版本\r\n");
    write(updates.filePath(u"files/"_s + Main), newMain());
    write(updates.filePath(u"files/"_s + Updater), fakeProgram("new updater"));
    // GBK bytes are not valid UTF-8 here, so a download that passed through a text conversion
    // would fail the byte comparison in installsEverything().
    write(updates.filePath(u"files/changes.txt"_s), TextCodec::toGbk(u"说明"_s));
    write(updates.filePath(u"files/styles/honghonghuohuo.qss"_s), "new style");

    // Both holders have the same program name and differ only in the folder they hold. An updater
    // that picked the program to end by its name would end both, and the checks on m_other would
    // fail.
    m_running = startLockHolder(m_bin->path(), u"Qiv-Tesk"_s, m_home->path());
    m_other = startLockHolder(m_bin->path(), u"Qiv-Tesk"_s, m_updates->path());
    QVERIFY(m_running && m_other);
}

// Processes are ended before the folders are removed, because Windows does not delete files that
// are in use. m_server may already be empty when a test has shut it down; resetting it again does
// nothing.
void TestUnattended::cleanup()
{
    m_running.reset();
    m_other.reset();
    m_server.reset();
    m_bin.reset();
    m_updates.reset();
    m_home.reset();
}

void TestUnattended::serve(bool signedUpdate)
{
    // A failure here returns from serve() only. The calling test goes on, though Qt Test already
    // counts it as failed.
    auto site = UpdateSite::load(m_updates->path());
    QVERIFY2(site, qPrintable(site.error()));
    if (signedUpdate)
        site->setSigningKey(m_key);
    // The key has to be set before this point. Without one the update is served unsigned, as
    // installsUnsignedWithANote() needs.
    site->install(*m_server);
    // Kept from the site itself rather than from the files, so that signatures made by a test
    // cover the very bytes the server sends.
    m_versionText = site->versionText();
    m_list = site->fileList();
}

ProgramRun TestUnattended::rellix(const QStringList &arguments, const QString &program)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Whatever the developer's desktop or build machine sets must not leak in: with
    // QT_QPA_PLATFORM=offscreen inherited, for instance, windowWithoutDisplay() would open a
    // window instead of failing.
    for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        env.remove(name);
    return runProgram(program, arguments, env);
}

void TestUnattended::installsEverything()
{
    serve();
    // The checks on output, version and files below all rest on this one run, so a wrong order of
    // lines shows up as well as a missing file.
    const ProgramRun run = rellix({u"--home"_s, m_home->path(), u"--unattended"_s});
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, installedAll());
    QCOMPARE(Settings(m_home->path()).version(), u"1.0.0.1"_s);
    QCOMPARE(read(path(u"styles/honghonghuohuo.qss"_s)), "new style");
    QCOMPARE(read(path(u"changes.txt"_s)), TextCodec::toGbk(u"说明"_s));
    // Files are fetched into download/ and moved from there; an empty folder shows that nothing
    // was left behind.
    QVERIFY(QDir(path(u"download"_s)).isEmpty());
    // Only this installation's running copy was ended.
    QTRY_COMPARE(m_running->state(), QProcess::NotRunning);
    QCOMPARE(m_other->state(), QProcess::Running);
    // Both programs run after the update.
    for (const QString &program : {Main, Updater}) {
        // Starting the installed files shows more than comparing them: they must also have been
        // given execute rights. The prefix "new " fits both "new main program" and "new updater".
        QProcess updated;
        updated.start(path(program), {});
        QVERIFY2(updated.waitForFinished(10000), qPrintable(program));
        QCOMPARE(updated.exitCode(), 0);
        QVERIFY(updated.readAllStandardOutput().startsWith("new "));
    }
}

void TestUnattended::installsUnsignedWithANote()
{
    // Takes away the key that init() stored. With a key set, an unsigned update is refused
    // instead, as the missing-signature cases of failureChangesNothing() show.
    QVERIFY(Settings(m_home->path()).setValue(u"UpdateKey"_s, QString()));
    serve(false);
    const ProgramRun run = rellix({u"--home"_s, m_home->path(), u"--unattended"_s});
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.status, 0);
    // Said once, before the files.
    QCOMPARE(run.out, NotSigned + u"\n"_s + installedAll());
    QCOMPARE(Settings(m_home->path()).version(), u"1.0.0.1"_s);
    // With no key to check against, the signature is not even asked for.
    QCOMPARE(m_server->requestCount("/jlo_7dmv_UP.txt.sig"), 0);
}

void TestUnattended::leftoversAreClearedFirst()
{
    serve();
    // What a killed or failed run left in download/: it would otherwise block every later update.
    write(path(u"download/left-over.dll"_s), "from an earlier update");
    // Bears the name of a file in the update, so a run that took it for a finished download would
    // install it. The comparison with newMain() below would then fail.
    write(path(u"download/"_s + Main), "half a program");
    write(path(u"download/old/deep.txt"_s), "a folder too");
    QTemporaryDir outside;
    write(QDir(outside.path()).filePath(u"keep.txt"_s), "not this installation's");
    // Emptying download/ by following this link would delete keep.txt in a folder that does not
    // belong to the installation.
    QVERIFY(QFile::link(outside.path(), path(u"download/link"_s)));
    const ProgramRun run = rellix({u"--home"_s, m_home->path(), u"--unattended"_s});
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.status, 0);
    QCOMPARE(Settings(m_home->path()).version(), u"1.0.0.1"_s);
    QCOMPARE(read(path(Main)), newMain());
    QVERIFY(QDir(path(u"download"_s)).isEmpty());
    // Only this installation's own folder is emptied: a link in it is removed, not followed.
    QCOMPARE(read(QDir(outside.path()).filePath(u"keep.txt"_s)), "not this installation's");
}

// Each step name is passed on to the helper program, which stops when it gets there. The kill
// comes before the named step takes effect: at "version" the old version is still recorded and the
// install is undone, while at "cleanup" the new one is already written and the install is
// completed.
void TestUnattended::killedInstallIsPutBack_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("finished"); // the kill came after the version was written
    for (const QString &step : {u"journal"_s, u"backup "_s + Main, u"move "_s + Main,
                                u"move changes.txt"_s, u"check"_s, u"version"_s})
        QTest::newRow(qPrintable(step)) << step << false;
    for (const QString &step : {u"cleanup "_s + Main, u"done"_s})
        QTest::newRow(qPrintable(step)) << step << true;
}

// Killed at each step: the program is never missing, and the next start puts the old files
// back, or, once the version is written, finishes.
void TestUnattended::killedInstallIsPutBack()
{
    QFETCH(QString, step);
    QFETCH(bool, finished);
    // No server is involved: the download folder is filled by hand with what a finished download
    // would have left there.
    write(path(u"download/"_s + Main), newMain());
    write(path(u"download/changes.txt"_s), "notes");
    QProcess kill;
    kill.start(QStringLiteral(INSTALLKILL_EXE), {m_home->path(), step, u"1.0.0.1"_s});
    QVERIFY(kill.waitForFinished(30000));
    QCOMPARE(kill.exitCode(), 9);
    // Read before recovery runs, since this is what a user would start right after the kill.
    // Either program will do, but not a missing or half-written one.
    const QByteArray program = read(path(Main));
    QVERIFY2(program == newMain() || program == oldMain(), program.right(40).constData());

    // Killed before its journal, the install has changed nothing yet.
    QCOMPARE(InstallJournal::recover(m_home->path()),
             step == u"journal" ? QString()
             : finished         ? u"已完成上次升级的收尾。"_s
                                : u"上次升级未完成，已恢复原来的文件。"_s);
    // Created after recovery, so it reads the version that recovery left in place.
    const Settings settings(m_home->path());
    if (finished) {
        QCOMPARE(read(path(Main)), newMain());
        QCOMPARE(read(path(u"changes.txt"_s)), "notes");
        QCOMPARE(settings.version(), u"1.0.0.1"_s);
    } else {
        QCOMPARE(read(path(Main)), oldMain());
        // Restoring the contents alone is not enough; a program without execute rights could not
        // be started.
        QVERIFY(QFileInfo(path(Main)).isExecutable());
        // There was no changes.txt before the install, so undoing it means removing the file.
        QVERIFY(!QFile::exists(path(u"changes.txt"_s)));
        QCOMPARE(settings.version(), u"1.0.0.0"_s);
        // An undone install leaves its downloaded files in download/, whether they had been moved
        // already or not.
        QCOMPARE(read(path(u"download/"_s + Main)), newMain());
        QCOMPARE(read(path(u"download/changes.txt"_s)), "notes");
    }
    // Neither set-aside files nor the install's own records may remain. Joining the names makes a
    // failure print which files were left.
    QCOMPARE(QDir(m_home->path()).entryList({u"*.rellix-old*"_s, u"rellix-install.*"_s}).join(u' '),
             QString());
    // Done once: the next start finds nothing to do.
    QCOMPARE(InstallJournal::recover(m_home->path()), QString());
}

// Here the updater itself does the recovery, followed by a complete update in the same run.
void TestUnattended::killedInstallIsPutBackByTheNextRun()
{
    serve();
    write(path(u"download/"_s + Main), newMain());
    write(path(u"download/changes.txt"_s), "notes");
    QProcess kill;
    // By this step the main program has been replaced and changes.txt has not, so the installation
    // is a mix of both versions.
    kill.start(QStringLiteral(INSTALLKILL_EXE),
               {m_home->path(), u"move changes.txt"_s, u"1.0.0.1"_s});
    QVERIFY(kill.waitForFinished(30000));
    QCOMPARE(kill.exitCode(), 9);
    const ProgramRun run = rellix({u"--home"_s, m_home->path(), u"--unattended"_s});
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.status, 0);
    // The recovery message has to come first, then the usual lines. The start of the output is
    // enough to show that order.
    QVERIFY2(run.out.startsWith(u"上次升级未完成，已恢复原来的文件。\n已安装 %1\n"_s.arg(Main)),
             qPrintable(run.out));
    QCOMPARE(Settings(m_home->path()).version(), u"1.0.0.1"_s);
    QCOMPARE(QDir(m_home->path()).entryList({u"*.rellix-old*"_s, u"rellix-install.*"_s}).join(u' '),
             QString());
}

void TestUnattended::brokenProgramIsPutBack()
{
    // The right size and checksum, but it does not start.
    write(QDir(m_updates->path()).filePath(u"files/"_s + Main), fakeProgram("", 3));
    // Served after the file was replaced, so the list carries the broken program's own checksum
    // and the download is accepted. The fault shows only when the program is started and exits
    // with 3.
    serve();
    // The whole file is compared later, not just the version, so any other change to the settings
    // is noticed too.
    const QByteArray ini = read(Settings(m_home->path()).iniPath());
    const ProgramRun run = rellix({u"--home"_s, m_home->path(), u"--unattended"_s});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, u"Rellix --unattended: 新的 %1 无法运行（退出码 3），已放回原来的文件，"
                      u"版本号未更新。\n"_s.arg(Main));
    // The replaced program and style are back and the added changes.txt is gone: the install is
    // undone for all files, not just for the one that failed.
    QCOMPARE(read(path(Main)), oldMain());
    QVERIFY(!QFile::exists(path(u"changes.txt"_s)));
    QCOMPARE(read(path(u"styles/honghonghuohuo.qss"_s)), "old style");
    QCOMPARE(read(Settings(m_home->path()).iniPath()), ini);
}

void TestUnattended::nothingNewer()
{
    serve();
    // Installed and offered version are now both 1.0.0.1. Being up to date counts as success, with
    // status 0.
    QVERIFY(Settings(m_home->path()).setValue(u"version"_s, u"1.0.0.1"_s));
    const ProgramRun run = rellix({u"--unattended"_s, u"--home"_s, m_home->path()});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, u"软件无更新\n"_s);
    QVERIFY(run.err.isEmpty());
    // The version text alone settles the matter: the file list is not fetched and the running
    // program is left alone.
    QCOMPARE(m_server->requestCount("/download/jlo_7dmv_up/readme.txt"), 0);
    QCOMPARE(m_running->state(), QProcess::Running);
}

void TestUnattended::installedCopyIsLeftToItsPackageManager()
{
    // Run from the bin/ of a prefix (bin/ beside share/), as `cmake --install` or a package puts
    // it: the new programs would land in the installation folder, not in bin/.
    serve();
    QTemporaryDir prefix;
    // Both folders are needed, since bin/ beside share/ is the layout this case is about.
    QVERIFY(QDir().mkpath(prefix.filePath(u"bin"_s)) && QDir().mkpath(prefix.filePath(u"share"_s)));
    const QString installed = prefix.filePath(u"bin/"_s + Updater);
    QVERIFY(QFile::copy(QStringLiteral(RELLIX_EXE), installed));
    const QByteArray ini = read(Settings(m_home->path()).iniPath());
    const ProgramRun run = rellix({u"--home"_s, m_home->path(), u"--unattended"_s}, installed);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    // The message names the prefix, not its bin/ folder.
    QCOMPARE(run.err, u"Rellix --unattended: 本程序安装在 %1，请用安装它的软件包管理器"
                      "（或 cmake --install）更新，升级程序不会改动这里的文件。\n"_s.arg(
                          QDir::toNativeSeparators(prefix.path())));
    // The refusal comes before any contact with the server.
    QCOMPARE(m_server->requestCount("/jlo_7dmv_UP.txt"), 0);
    QCOMPARE(read(Settings(m_home->path()).iniPath()), ini);
    QCOMPARE(read(path(Main)), oldMain());
    QCOMPARE(m_running->state(), QProcess::Running);
}

// The fault column selects a branch in failureChangesNothing() and has to match its text exactly.
// The message column holds the start of the error line after the program's prefix, and is cut
// short where a port, a path or a system error text follows.
void TestUnattended::failureChangesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("ended"); // the failure comes after the running program was ended
    QTest::newRow("no update server")
        << u"no server"_s
        << u"没有设置升级服务器地址（info.ini 中 sys 节的 UpdateServer），无法检查更新。"_s
        << false;
    QTest::newRow("server not answering") << u"down"_s << u"无法读取 "_s << false;
    // The test authority is trusted by no one outside this test process.
    QTest::newRow("certificate nobody vouches for")
        << u"untrusted https"_s << u"无法读取 https://127.0.0.1:"_s << false;
    QTest::newRow("file missing on the server")
        << u"missing file"_s << u"发现不完整数据，请重新下载：changes.txt（HTTP 404）\n"_s << false;
    QTest::newRow("checksum differs")
        << u"wrong bytes"_s
        << u"发现不完整数据，请重新下载：%1（大小或 SHA-256 与列表不符）\n"_s.arg(Updater) << false;
    QTest::newRow("unsafe folder in the list")
        << u"unsafe list"_s << u"升级文件以损坏，请重新下载"_s << false;
    QTest::newRow("styles links outside")
        << u"linked styles"_s << u"升级文件以损坏，请重新下载"_s << false;
    QTest::newRow("target folder missing") << u"no styles"_s << u"安装目录不存在："_s << false;
    // The placeholder is filled with the version text or the file list, so each case also checks
    // which of the two signatures was rejected.
    const QString badSignature =
        u"升级签名无效：%1 与其签名不符（内容被改动，或不是用本安装的公钥签名的），没有安装任何文件。"_s;
    const QString versionText = u"版本文本 jlo_7dmv_UP.txt"_s;
    const QString fileList = u"文件列表 readme.txt"_s;
    QTest::newRow("a byte of the version text changed")
        << u"changed version text"_s << badSignature.arg(versionText) << false;
    QTest::newRow("a byte of the list changed")
        << u"changed list"_s << badSignature.arg(fileList) << false;
    // Both signatures are made with the wrong key, yet the message names the version text, because
    // that one is checked first.
    QTest::newRow("signed by another key")
        << u"other key"_s << badSignature.arg(versionText) << false;
    QTest::newRow("version text signature missing")
        << u"no version signature"_s << u"升级签名无效：没有取得版本文本 jlo_7dmv_UP.txt的签名（"_s
        << false;
    QTest::newRow("list signature missing")
        << u"no list signature"_s << u"升级签名无效：没有取得文件列表 readme.txt的签名（"_s
        << false;
    QTest::newRow("list signed for another version text")
        << u"list of another version"_s << badSignature.arg(fileList) << false;
    // The main program stands first in the list, so it is the one named.
    QTest::newRow("signed list without checksums")
        << u"no checksums"_s
        << u"升级签名无效：文件列表中的 %1 没有 SHA-256 校验值，没有安装任何文件。"_s.arg(Main)
        << false;
    // The signature is valid here. A genuine but older version text must still not lead back to an
    // older program.
    QTest::newRow("signed downgrade")
        << u"downgrade"_s
        << u"版本文本中的版本 0.9.0.0 不比已安装的版本 1.0.0.0 新，没有安装任何文件。"_s << false;
    // The key is one character short. It must count as an error and not as a missing key, which
    // would let unsigned updates through with a note.
    QTest::newRow("bad key")
        << u"bad key"_s
        << u"info.ini 中的升级公钥 UpdateKey 无效（应为 32 字节公钥的 base64 文本，44 个字符），"
           u"无法确认更新的来源，不检查更新。"_s
        << false;
    QTest::newRow("a version that is no version")
        << u"markup version"_s
        << u"版本文本中的新版本号不是有效的版本号（7 个字母、数字、点、减号或下划线），"
           u"没有安装任何文件。"_s
        << false;
    // Counting CR and LF, 1.0, the line break and 01 also make seven characters, so this case too
    // depends on looking at the characters themselves.
    QTest::newRow("a line break in the version")
        << u"broken version"_s
        << u"版本文本中的新版本号不是有效的版本号（7 个字母、数字、点、减号或下划线），"
           u"没有安装任何文件。"_s
        << false;
    // Found before anything is fetched, and before the running program is ended.
    QTest::newRow("a folder where a file belongs")
        << u"blocked move"_s << u"升级文件 honghonghuohuo.qss 的安装位置 "_s << false;
    QTest::newRow("a list naming the database")
        << u"user data"_s << u"升级文件列表要替换用户数据 db.sqlite3，已拒绝，没有下载任何文件。"_s
        << false;
}

// Three faults change the version text before serve(), so that it is signed as it stands. The
// others start from a good update and then change a route, a setting or the installation. After
// that, all cases go through the same run and the same checks.
void TestUnattended::failureChangesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, ended);
    QTemporaryDir outside;
    HttpServer https;
    const Settings settings(m_home->path());
    // Only has an effect when called before serve(), which reads and signs the file.
    const auto signedText = [&](const QByteArray &text) {
        write(QDir(m_updates->path()).filePath(u"jlo_7dmv_UP.txt"_s), text);
    };
    if (fault == u"downgrade")
        signedText("jlo_7dmv-0.9.0.0\r\nold\r\njlo_7dmv-1.0.0.0\r\n");
    else if (fault == u"markup version")
        signedText("jlo_7dmv-<b>x=[y\r\njlo_7dmv-1.0.0.0\r\n");
    else if (fault == u"broken version")
        signedText("jlo_7dmv-1.0\r\n01\r\njlo_7dmv-1.0.0.0\r\n");
    serve();
    const UpdateSignature::KeyPair other = UpdateSignature::makeKeyPair();
    if (fault == u"no server") {
        QVERIFY(settings.setValue(u"UpdateServer"_s, QString()));
    } else if (fault == u"down") {
        // Leaves the pointer empty, which is why the check of the requests further down tests
        // m_server first.
        m_server.reset();
    } else if (fault == u"missing file") {
        m_server->route("/download/jlo_7dmv_up/changes.txt",
                        HttpServer::always({.status = 404, .body = "gone"}));
    } else if (fault == u"wrong bytes") {
        // The list still carries the real updater's SHA-256, which these bytes do not match.
        m_server->route(
            "/download/jlo_7dmv_up/" + Updater.toUtf8(),
            HttpServer::always({200, "application/octet-stream", "#!/bin/sh\nrm -rf ~\n"}));
    } else if (fault == u"unsafe list") {
        // A list line reads name@size@folder@SHA-256. This one is well formed and names the
        // download folder itself as the target.
        const QByteArray list = "changes.txt@4@\\download@" +
                                QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex() +
                                "\r\n";
        m_server->route("/download/jlo_7dmv_up/readme.txt", HttpServer::always({.body = list}));
        // Signed with the right key over the version text and this list, so the refusal can only
        // come from the folder.
        m_server->route(
            "/download/jlo_7dmv_up/readme.txt.sig",
            HttpServer::always({.body = UpdateSignature::sign(m_versionText + list, m_key)}));
    } else if (fault == u"untrusted https") {
        // The update behind this server is complete, so the certificate is what stops the run.
        https.useTls(TestTls::serverConfiguration());
        QVERIFY(https.listen());
        UpdateSite::load(m_updates->path())->install(https);
        QVERIFY(settings.setValue(u"UpdateServer"_s, https.baseUrl()));
    } else if (fault == u"changed version text") {
        // The text ends in CR LF, so the third byte from the end is the last one of the notes. No
        // version number changes, and only the signature can reveal the difference.
        QByteArray text = m_versionText;
        text[text.size() - 3] = 'X'; // in the installed version's notes
        m_server->route("/jlo_7dmv_UP.txt", HttpServer::always({.body = text}));
    } else if (fault == u"changed list") {
        QByteArray list = m_list;
        // The list stays well formed and names a folder that exists. The signature served with it
        // is still the one for the unchanged list.
        list.replace("@app@", "@\\styles@");
        m_server->route("/download/jlo_7dmv_up/readme.txt", HttpServer::always({.body = list}));
    } else if (fault == u"other key") {
        m_server->route("/jlo_7dmv_UP.txt.sig",
                        HttpServer::always({.body = UpdateSignature::sign(m_versionText, other)}));
        m_server->route(
            "/download/jlo_7dmv_up/readme.txt.sig",
            HttpServer::always({.body = UpdateSignature::sign(m_versionText + m_list, other)}));
    } else if (fault == u"no version signature") {
        m_server->route("/jlo_7dmv_UP.txt.sig",
                        HttpServer::always({.status = 404, .body = "not found"}));
    } else if (fault == u"no list signature") {
        m_server->route("/download/jlo_7dmv_up/readme.txt.sig",
                        HttpServer::always({.status = 404, .body = "not found"}));
    } else if (fault == u"list of another version") {
        // A list signed for the installed version's own text, served with a newer one.
        const QByteArray older = "jlo_7dmv-1.0.0.0\r\n";
        // The version text and its own signature stay valid. Because the list's signature covers
        // the version text as well, a list signed for an older text does not fit the newer one.
        m_server->route("/download/jlo_7dmv_up/readme.txt.sig",
                        HttpServer::always({.body = UpdateSignature::sign(older + m_list, m_key)}));
    } else if (fault == u"no checksums") {
        QByteArray list;
        // Splitting at the line feed leaves a CR at the end of each line and an empty last piece,
        // which is skipped. Cutting at the last @ turns name@size@folder@hash into
        // name@size@folder and drops the CR along with the hash.
        for (const QByteArray &line : m_list.split('\n')) {
            if (!line.isEmpty())
                list += line.left(line.lastIndexOf('@')) + "\r\n";
        }
        m_server->route("/download/jlo_7dmv_up/readme.txt", HttpServer::always({.body = list}));
        // Signed again, so that the run gets past the signature and reaches the missing checksums.
        m_server->route(
            "/download/jlo_7dmv_up/readme.txt.sig",
            HttpServer::always({.body = UpdateSignature::sign(m_versionText + list, m_key)}));
    } else if (fault == u"bad key") {
        QVERIFY(settings.setValue(u"UpdateKey"_s, base64(m_key.publicKey).left(43)));
    } else if (fault == u"user data") {
        write(QDir(m_updates->path()).filePath(u"files/db.sqlite3"_s), "no draws");
        // The update was already published above without this file, so it has to be published
        // again to get db.sqlite3 into the list, properly signed.
        serve();
    } else if (fault == u"linked styles") {
#ifdef Q_OS_WIN
        QSKIP("A link to a folder needs rights on Windows that a test does not have");
#endif
        QVERIFY(QDir(path(u"styles"_s)).removeRecursively());
        // The folder styles now leads out of the installation. The check below that outside is
        // still empty shows that nothing was written through the link.
        QVERIFY(QFile::link(outside.path(), path(u"styles"_s)));
    } else if (fault == u"no styles") {
        QVERIFY(QDir(path(u"styles"_s)).removeRecursively());
    } else if (fault == u"blocked move") {
        QVERIFY(QFile::remove(path(u"styles/honghonghuohuo.qss"_s)));
        // Puts a folder that is not empty where the style file belongs, so a file cannot simply be
        // moved over it.
        QVERIFY(QDir().mkpath(path(u"styles/honghonghuohuo.qss/keep"_s)));
    }
    // Read after the fault has been set up, since some faults change the settings themselves. The
    // later comparison thus covers only what the run did.
    const QByteArray ini = read(settings.iniPath());

    const ProgramRun run = rellix({u"--home"_s, m_home->path(), u"--unattended"_s});
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith(u"Rellix --unattended: "_s + message), qPrintable(run.err));
    // The whole error must fit on one line, including texts that come from the server or the
    // system.
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY(run.err.endsWith(u'\n'));
#ifndef Q_OS_WIN
    // Schannel words it otherwise, and under Wine it only ends the connection.
    if (fault == u"untrusted https")
        QVERIFY2(run.err.contains(u"SSL"_s), qPrintable(run.err));
#endif
    // Refused before a single file was fetched, unless the fault lies in a file itself.
    if (m_server && fault != u"missing file" && fault != u"wrong bytes") {
        // Requests for readme.txt and its signature are allowed, as the list must be read before
        // it can be refused.
        for (const HttpServer::Request &r : m_server->requests())
            QVERIFY2(!r.path.startsWith("/download/jlo_7dmv_up/") || r.path.contains("readme.txt"),
                     r.path.constData());
    }
    // Nothing installed, info.ini as it was.
    QCOMPARE(read(settings.iniPath()), ini);
    QCOMPARE(read(path(Main)), oldMain());
    QVERIFY(!QFile::exists(path(u"changes.txt"_s)));
    // The installation had no updater to begin with, so one found here would have come from the
    // refused update.
    QVERIFY(!QFile::exists(path(Updater)));
    QVERIFY(QDir(outside.path()).isEmpty());
    if (ended)
        QTRY_COMPARE(m_running->state(), QProcess::NotRunning);
    else
        QCOMPARE(m_running->state(), QProcess::Running);
    QCOMPARE(m_other->state(), QProcess::Running);
}

// HOME, EMPTY and NOWHERE stand for folders that exist only while the test runs; withoutWindow()
// puts in the real paths.
void TestUnattended::withoutWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // the start of standard output
    QTest::addColumn<QString>("err"); // the start of standard error
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Usage: "_s << QString();
    QTest::newRow("version of the installation")
        << QStringList{u"--home"_s, u"HOME"_s, u"--version"_s} << 0 << u"Rellix 1.0.0.0\n"_s
        << QString();
    // With no installed version to read, the program reports the version it was built with.
    QTest::newRow("version without info.ini")
        << QStringList{u"--version"_s, u"--home"_s, u"EMPTY"_s} << 0
        << u"Rellix " QIVTESK_VERSION "\n"_s << QString();
    QTest::newRow("unknown option")
        << QStringList{u"--bogus"_s} << 2 << QString()
        << u"Rellix: 无法识别的选项：--bogus（用法见 Rellix --help）\n"_s;
    QTest::newRow("stray argument") << QStringList{u"now"_s} << 2 << QString()
                                    << u"Rellix: 多余的参数：now（用法见 Rellix --help）\n"_s;
    QTest::newRow("home without folder")
        << QStringList{u"--unattended"_s, u"--home"_s} << 2 << QString()
        << u"Rellix: 选项 --home 缺少参数。（用法见 Rellix --help）\n"_s;
    QTest::newRow("home that does not exist")
        << QStringList{u"--home"_s, u"NOWHERE"_s, u"--unattended"_s} << 2 << QString()
        << u"Rellix: 文件夹不存在："_s;
    // Qt's own options are the window's: accepted beside the others, never read letter by letter.
    QTest::newRow("Qt's options") << QStringList{u"-platform"_s, u"offscreen"_s, u"-style=fusion"_s,
                                                 u"--home"_s,    u"HOME"_s,      u"--version"_s}
                                  << 0 << u"Rellix 1.0.0.0\n"_s << QString();
    QTest::newRow("Qt's option without its value")
        << QStringList{u"--version"_s, u"-platform"_s} << 2 << QString()
        << u"Rellix: 选项 -platform 缺少参数。（用法见 Rellix --help）\n"_s;
    QTest::newRow("help with Qt's options")
        << QStringList{u"--help-all"_s} << 0 << u"Usage: "_s << QString();
}

void TestUnattended::withoutWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir empty;
    // The replacement is case-sensitive, so the option --home keeps its name while HOME becomes a
    // path.
    arguments.replaceInStrings(u"NOWHERE"_s, empty.filePath(u"nowhere"_s));
    arguments.replaceInStrings(u"EMPTY"_s, empty.path());
    arguments.replaceInStrings(u"HOME"_s, m_home->path());
    const ProgramRun run = rellix(arguments);
    QCOMPARE(run.status, status);
    // Every text starts with an empty string, so an empty expectation would pass whatever was
    // printed. The second half therefore demands that nothing was printed at all.
    QVERIFY2(run.out.startsWith(out) && (!out.isEmpty() || run.out.isEmpty()), qPrintable(run.out));
    QVERIFY2(run.err.startsWith(err) && (!err.isEmpty() || run.err.isEmpty()), qPrintable(run.err));
    if (!err.isEmpty())
        QCOMPARE(run.err.count(u'\n'), 1);
    // The list is searched for whole arguments, so --help does not match --help-all. The long help
    // must show Qt's options beside the program's own, and the short one must leave them out.
    if (arguments.contains(u"--help-all"_s)) {
        for (const QString &qt : {u"--platform <platformName[:options]>"_s, u"--style <style>"_s,
                                  u"--reverse"_s, u"--home <DIR>"_s})
            QVERIFY2(run.out.contains(qt), qPrintable(run.out));
    } else if (arguments.contains(u"--help"_s)) {
        QVERIFY2(!run.out.contains(u"--platform"_s), qPrintable(run.out));
    }
    QCOMPARE(m_running->state(), QProcess::Running);
}

void TestUnattended::windowWithoutDisplay_data()
{
    // xcb needs a display, which rellix() has removed from the environment; the other name belongs
    // to no plugin. Both must end in the same message.
    QTest::addColumn<QString>("plugin");
    QTest::newRow("no display") << u"xcb"_s;
    QTest::newRow("no such platform plugin") << u"nosuchplugin"_s;
}

void TestUnattended::windowWithoutDisplay()
{
#ifdef Q_OS_WIN
    // The windows platform always starts there, and a wrong -platform gets Qt's own message box
    // when no console is attached, as a program started from the desktop should.
    QSKIP("a Windows desktop always has a display");
#endif
    // One line and status 2 where Qt would abort with several.
    QFETCH(QString, plugin);
    // Without --unattended the program tries to open its window.
    const ProgramRun run = rellix({u"--home"_s, m_home->path(), u"-platform"_s, plugin});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, u"Rellix: 无法打开窗口：Qt 平台插件“%1”无法启动（没有可用的显示？）。"
                      "不开窗口的用法见 Rellix --help。\n"_s.arg(plugin));
}

// Sets up no graphical application, so the test itself runs on a machine without a display, just
// like the program it starts.
QTEST_GUILESS_MAIN(TestUnattended)
#include "tst_unattended.moc"
