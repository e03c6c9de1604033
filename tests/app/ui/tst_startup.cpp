#include "support/net/InstanceHandover.h"
#include "tests/common/HostileAnswers.h"
#include "tests/common/ProgramFile.h"
#include "tests/common/QivTeskProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString Program = QStringLiteral(QIVTESK_BIN "/Qiv-Tesk");

// A desktop session's environment: without a runtime folder of its user Qt warns on stderr.
QProcessEnvironment offscreen(const QString &runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir);
    return env;
}

const QString ProgramFile = programFile(Program);

// A copy of the program in a folder of its own: that folder is the installation.
QString install(const QString &folder)
{
    const QString copy = folder + u'/' + QFileInfo(ProgramFile).fileName();
    if (!QDir().mkpath(folder) || !QFile::copy(ProgramFile, copy))
        return {};
#ifdef Q_OS_WIN
    // Qt's plug-ins (the SQLite driver) stay beside the built program: the copy is told where.
    QFile conf(folder + u"/qt.conf"_s);
    if (!conf.open(QIODevice::WriteOnly) ||
        conf.write(u"[Paths]\r\nPrefix = %1\r\nPlugins = .\r\n"_s
                       .arg(QFileInfo(ProgramFile).absolutePath())
                       .toUtf8()) < 0)
        return {};
#endif
    return copy;
}

// Starts the window program and waits for its first line on standard error. A program that
// cannot start shows its message box then and waits for the user: the caller ends it.
QString firstErrorLine(QProcess &p, const QString &program, const QStringList &arguments)
{
    p.start(program, arguments);
    QByteArray err;
    for (int i = 0; i < 100 && !err.contains('\n'); ++i) {
        p.waitForReadyRead(200);
        err += p.readAllStandardError();
    }
    return QString::fromUtf8(err.left(err.indexOf('\n') + 1));
}

} // namespace

// How the window program starts: its folder, the one-copy lock, the settings files.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void folderIsTheExecutablesOwn_data();
    void folderIsTheExecutablesOwn();
    void secondCopyEndsWithANotice();
    void secondCopyBringsTheFirstForward();
    void lockThatCannotBeMade_data();
    void lockThatCannotBeMade();
    void damagedSettingsFile_data();
    void damagedSettingsFile();

private:
    QTemporaryDir m_runtime;
};

void TestStartup::folderIsTheExecutablesOwn_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("found on PATH") << false;
    QTest::newRow("a link on PATH") << true;
}

void TestStartup::folderIsTheExecutablesOwn()
{
    QFETCH(bool, throughLink);
#ifdef Q_OS_WIN
    if (throughLink)
        QSKIP("a shortcut is not a link the system follows when it starts a program");
#endif
    QTemporaryDir root;
    const QString installed = install(root.filePath(u"inst"_s));
    QVERIFY(!installed.isEmpty());
    const QString bin = root.filePath(u"bin"_s);
    const QString work = root.filePath(u"work"_s);
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(work));
    if (throughLink)
        QVERIFY(QFile::link(installed, bin + u"/Qiv-Tesk"_s));
    const QString pathDir = throughLink ? bin : root.filePath(u"inst"_s);

    // A shell hands the bare name on as argv[0], as a launcher does.
    QProcess p;
    QProcessEnvironment env = offscreen(m_runtime.path());
    env.insert(u"PATH"_s,
               QDir::toNativeSeparators(pathDir) + QDir::listSeparator() + env.value(u"PATH"_s));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(work);
#ifdef Q_OS_WIN
    p.start(u"cmd.exe"_s, {u"/c"_s, u"Qiv-Tesk --report"_s});
#else
    p.start(u"/bin/sh"_s, {u"-c"_s, u"Qiv-Tesk --report"_s});
#endif
    QVERIFY(p.waitForFinished(60000));
    // An empty database has no draws to report (and not a database that cannot open).
    QCOMPARE(p.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), u"Qiv-Tesk: 数据库中没有开奖数据。\n"_s);
    QVERIFY(QFileInfo::exists(root.filePath(u"inst/db.sqlite3"_s)));
    QVERIFY(QDir(work).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(!QFileInfo::exists(bin + u"/db.sqlite3"_s));
}

void TestStartup::secondCopyEndsWithANotice()
{
    QTemporaryDir home;
    QLockFile running(home.filePath(u"Qiv-Tesk.lock"_s));
    QVERIFY(running.tryLock(0));
    QProcess p;
    p.setProcessEnvironment(offscreen(m_runtime.path()));
    p.start(Program, {u"--home"_s, home.path()});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             u"Qiv-Tesk 已在安装文件夹 %1 中运行（进程 %2），本次启动已结束。\n"_s
                 .arg(QDir::toNativeSeparators(home.path()))
                 .arg(QCoreApplication::applicationPid()));
    QVERIFY(!QFileInfo::exists(home.filePath(u"db.sqlite3"_s)));
}

// A start from the desktop while the installation runs: the running copy's window comes forward.
void TestStartup::secondCopyBringsTheFirstForward()
{
    QTemporaryDir home;
    QLockFile running(home.filePath(u"Qiv-Tesk.lock"_s));
    QVERIFY(running.tryLock(0));
    // Both sides name the socket from the same runtime folder, as in one desktop session.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    const auto restore = qScopeGuard([&runtime] { qputenv("XDG_RUNTIME_DIR", runtime); });
    int asked = 0;
    InstanceHandover window(home.path(), [&asked] { ++asked; });
    QVERIFY(window.isListening());

    QProcess p;
    p.setProcessEnvironment(offscreen(m_runtime.path()));
    p.start(Program, {u"--home"_s, home.path()});
    QVERIFY(p.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(p.state(), QProcess::NotRunning, 30000);
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(asked, 1);
    QVERIFY(!QFileInfo::exists(home.filePath(u"db.sqlite3"_s)));
}

enum class Folder { Missing, ReadOnly };

void TestStartup::lockThatCannotBeMade_data()
{
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder missing")
        << Folder::Missing << u"安装文件夹 %1 不存在，Qiv-Tesk 没有启动。\n"_s;
    QTest::newRow("folder read-only")
        << Folder::ReadOnly
        << u"无法在安装文件夹 %1 中创建锁文件 Qiv-Tesk.lock（没有写入权限），Qiv-Tesk 没有启动。\n"_s;
}

void TestStartup::lockThatCannotBeMade()
{
    QFETCH(Folder, folder);
    QFETCH(QString, message);
    QTemporaryDir root;
    QTemporaryDir runtime;
    QString home = root.filePath(u"gone"_s);
    QString program = Program;
    QStringList arguments{u"--home"_s, home};
    if (folder == Folder::ReadOnly) {
#ifndef Q_OS_UNIX
        QSKIP("folder rights are set for Unix here");
#endif
        // The program in a folder that its user may read but not write.
        home = root.filePath(u"inst"_s);
        const QString installed = install(home);
        QVERIFY(!installed.isEmpty());
        // Its info.ini makes it the installation; without one a per-user folder would be used.
        QFile ini(home + u"/info.ini"_s);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[sys]\r\n");
        ini.close();
        const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(root.path(), readable | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(home, readable));
        program = installed;
        arguments.clear();
#ifdef Q_OS_UNIX
        if (geteuid() == 0) {
            // Root writes anywhere: run as nobody.
            arguments =
                QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, installed};
            program = u"/usr/bin/setpriv"_s;
            if (!QFileInfo(program).isExecutable())
                QSKIP("running as root without setpriv");
            QVERIFY(chown(QFile::encodeName(runtime.path()).constData(), 65534, 65534) == 0);
        }
#endif
    }
    QProcess p;
    p.setProcessEnvironment(offscreen(runtime.path()));
    auto end = qScopeGuard([&] {
        p.kill();
        p.waitForFinished();
        QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QCOMPARE(firstErrorLine(p, program, arguments),
             u"Qiv-Tesk: "_s + message.arg(QDir::toNativeSeparators(home)));
    // The message box waits for the user; nothing was started meanwhile.
    QVERIFY(!p.waitForFinished(500));
    QCOMPARE(p.state(), QProcess::Running);
    QVERIFY(!QFileInfo::exists(home + u"/db.sqlite3"_s));
    QVERIFY(!QFileInfo::exists(home + u"/download"_s));
}

void TestStartup::damagedSettingsFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QString rest = u"可能已损坏，程序不读取它。请检查该文件，改好或删除后重新启动。\n"_s;
    QTest::newRow("info.ini") << u"info.ini"_s
                              << "[sys]\r\nversion=1.0\r\n" + QByteArray(3 * 1024 * 1024, ';')
                              << u"设置文件 %1 太大（3073 KB，上限为 64 KB），"_s + rest;
    QTest::newRow("xdt.txt") << u"xdt.txt"_s << "45\r\n" + QByteArray(100 * 1024, ' ')
                             << u"设置文件 %1 太大（101 KB，上限为 64 KB），"_s + rest;
    // Nothing may be appended to it either.
    QTest::newRow("info.ini of random bytes")
        << u"info.ini"_s << HostileAnswers::randomBytes()
        << u"设置文件 %1 不是文本（含有控制字符），可能已损坏，程序不读取也不改写它。"
           u"请检查该文件，改好或删除后重新启动。\n"_s;
}

void TestStartup::damagedSettingsFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir home;
    QFile ini(home.filePath(name));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(content);
    ini.close();
    message = message.arg(QDir::toNativeSeparators(ini.fileName()));

    const ProgramRun fetch = runQivTesk({u"--home"_s, home.path(), u"--fetch"_s});
    QCOMPARE(fetch.status, 2);
    QCOMPARE(fetch.err, u"Qiv-Tesk --fetch: "_s + message);
    QVERIFY(fetch.out.isEmpty());

    QProcess p;
    p.setProcessEnvironment(offscreen(m_runtime.path()));
    auto end = qScopeGuard([&] {
        p.kill();
        p.waitForFinished();
    });
    QCOMPARE(firstErrorLine(p, Program, {u"--home"_s, home.path()}), u"Qiv-Tesk: "_s + message);
    QVERIFY(!p.waitForFinished(500));
    QVERIFY(!QFileInfo::exists(home.filePath(u"db.sqlite3"_s)));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), content);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
