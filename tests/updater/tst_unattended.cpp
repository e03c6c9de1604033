#include "HttpServer.h"
#include "LockHolder.h"
#include "Settings.h"
#include "TextCodec.h"
#include "UpdateSite.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct Run
{
    int status = -1; // -1: did not start, crashed or ran out of time
    QString out;
    QString err;
};

const QByteArray NewMain = "#!/bin/sh\necho new main program\n";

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
    void nothingNewer();
    void installedCopyIsLeftToItsPackageManager();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void withoutWindow_data();
    void withoutWindow();
    void windowWithoutDisplay_data();
    void windowWithoutDisplay();

private:
    void serve();
    Run rellix(const QStringList &arguments, const QString &program = QStringLiteral(RELLIX_EXE));
    QString path(const QString &name) const { return QDir(m_home->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_updates;
    std::unique_ptr<QTemporaryDir> m_bin;
    std::unique_ptr<HttpServer> m_server;
    LockHolder m_running; // this installation's main program
    LockHolder m_other;   // another installation's
};

void TestUnattended::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_updates = std::make_unique<QTemporaryDir>();
    m_bin = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<HttpServer>();
    QVERIFY(m_server->listen());
    const Settings settings(m_home->path());
    QVERIFY(settings.setValue(u"version"_s, u"1.0.0.0"_s));
    QVERIFY(settings.setValue(u"UpdateServer"_s, m_server->baseUrl()));
    write(path(u"Qiv-Tesk"_s), "#!/bin/sh\necho old\n");
    QVERIFY(QFile::setPermissions(path(u"Qiv-Tesk"_s),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ExeGroup));
    write(path(u"styles/honghonghuohuo.qss"_s), "old style");

    const QDir updates(m_updates->path());
    write(updates.filePath(u"jlo_7dmv_UP.txt"_s),
          "jlo_7dmv-1.0.0.1\r\n自动升级\r\njlo_7dmv-1.0.0.0\r\n当前版本\r\n");
    write(updates.filePath(u"files/Qiv-Tesk"_s), NewMain);
    write(updates.filePath(u"files/Rellix"_s), "#!/bin/sh\necho new updater\n");
    write(updates.filePath(u"files/changes.txt"_s), TextCodec::toGbk(u"说明"_s));
    write(updates.filePath(u"files/styles/honghonghuohuo.qss"_s), "new style");

    m_running = startLockHolder(m_bin->path(), u"Qiv-Tesk"_s, m_home->path());
    m_other = startLockHolder(m_bin->path(), u"Qiv-Tesk"_s, m_updates->path());
    QVERIFY(m_running && m_other);
}

void TestUnattended::cleanup()
{
    m_running.reset();
    m_other.reset();
    m_server.reset();
    m_bin.reset();
    m_updates.reset();
    m_home.reset();
}

void TestUnattended::serve()
{
    const auto site = UpdateSite::load(m_updates->path());
    QVERIFY2(site, qPrintable(site.error()));
    site->install(*m_server);
}

Run TestUnattended::rellix(const QStringList &arguments, const QString &program)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        env.remove(name);
    p.setProcessEnvironment(env);
    // The test's server answers while the program runs.
    QEventLoop loop;
    connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    p.start(program, arguments);
    if (!p.waitForStarted())
        return {};
    loop.exec();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    Run run;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

void TestUnattended::installsEverything()
{
    serve();
    const Run run = rellix({u"--home"_s, m_home->path(), u"--unattended"_s});
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, u"已安装 Qiv-Tesk\n已安装 Rellix\n已安装 changes.txt\n"
                      u"已安装 styles/honghonghuohuo.qss\n新版本 1.0.0.1\n"_s);
    QCOMPARE(Settings(m_home->path()).version(), u"1.0.0.1"_s);
    QCOMPARE(read(path(u"styles/honghonghuohuo.qss"_s)), "new style");
    QCOMPARE(read(path(u"changes.txt"_s)), TextCodec::toGbk(u"说明"_s));
    QVERIFY(QDir(path(u"download"_s)).isEmpty());
    // Only this installation's running copy was ended.
    QTRY_COMPARE(m_running->state(), QProcess::NotRunning);
    QCOMPARE(m_other->state(), QProcess::Running);
    // Both programs run after the update.
    for (const QString &program : {u"Qiv-Tesk"_s, u"Rellix"_s}) {
        QProcess updated;
        updated.start(path(program), {});
        QVERIFY2(updated.waitForFinished(10000), qPrintable(program));
        QCOMPARE(updated.exitCode(), 0);
        QVERIFY(updated.readAllStandardOutput().startsWith("new "));
    }
}

void TestUnattended::nothingNewer()
{
    serve();
    QVERIFY(Settings(m_home->path()).setValue(u"version"_s, u"1.0.0.1"_s));
    const Run run = rellix({u"--unattended"_s, u"--home"_s, m_home->path()});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, u"软件无更新\n"_s);
    QVERIFY(run.err.isEmpty());
    QCOMPARE(m_server->requestCount("/download/jlo_7dmv_up/readme.txt"), 0);
    QCOMPARE(m_running->state(), QProcess::Running);
}

void TestUnattended::installedCopyIsLeftToItsPackageManager()
{
    // Run from the bin/ of a prefix (bin/ beside share/), as `cmake --install` or a package puts
    // it: the new programs would land in the installation folder, not in bin/.
    serve();
    QTemporaryDir prefix;
    QVERIFY(QDir().mkpath(prefix.filePath(u"bin"_s)) && QDir().mkpath(prefix.filePath(u"share"_s)));
    const QString installed = prefix.filePath(u"bin/Rellix"_s);
    QVERIFY(QFile::copy(QStringLiteral(RELLIX_EXE), installed));
    const QByteArray ini = read(Settings(m_home->path()).iniPath());
    const Run run = rellix({u"--home"_s, m_home->path(), u"--unattended"_s}, installed);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err,
             u"Rellix --unattended: 本程序安装在 %1，请用安装它的软件包管理器"
             "（或 cmake --install）更新，升级程序不会改动这里的文件。\n"_s.arg(prefix.path()));
    QCOMPARE(m_server->requestCount("/jlo_7dmv_UP.txt"), 0);
    QCOMPARE(read(Settings(m_home->path()).iniPath()), ini);
    QCOMPARE(read(path(u"Qiv-Tesk"_s)), "#!/bin/sh\necho old\n");
    QCOMPARE(m_running->state(), QProcess::Running);
}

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
    QTest::newRow("file missing on the server")
        << u"missing file"_s << u"发现不完整数据，请重新下载：changes.txt"_s << false;
    QTest::newRow("checksum differs")
        << u"wrong bytes"_s << u"发现不完整数据，请重新下载：Rellix"_s << false;
    QTest::newRow("unsafe folder in the list")
        << u"unsafe list"_s << u"升级文件以损坏，请重新下载"_s << false;
    QTest::newRow("stray file in download")
        << u"stray"_s << u"升级文件以损坏，请重新下载"_s << false;
    QTest::newRow("styles links outside")
        << u"linked styles"_s << u"升级文件以损坏，请重新下载"_s << false;
    QTest::newRow("target folder missing") << u"no styles"_s << u"安装目录不存在："_s << false;
    QTest::newRow("a move fails") << u"blocked move"_s << u"无法将 honghonghuohuo.qss 移动到 "_s
                                  << true;
}

void TestUnattended::failureChangesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, ended);
    QTemporaryDir outside;
    serve();
    const Settings settings(m_home->path());
    if (fault == u"no server") {
        QVERIFY(settings.setValue(u"UpdateServer"_s, QString()));
    } else if (fault == u"down") {
        m_server.reset();
    } else if (fault == u"missing file") {
        m_server->route("/download/jlo_7dmv_up/changes.txt", [](const HttpServer::Request &) {
            return HttpServer::Response{404, "text/plain", "gone"};
        });
    } else if (fault == u"wrong bytes") {
        m_server->route("/download/jlo_7dmv_up/Rellix", [](const HttpServer::Request &) {
            return HttpServer::Response{200, "application/octet-stream", "#!/bin/sh\nrm -rf ~\n"};
        });
    } else if (fault == u"unsafe list") {
        m_server->route("/download/jlo_7dmv_up/readme.txt", [](const HttpServer::Request &) {
            return HttpServer::Response{200, "text/plain", "changes.txt@4@\\download\r\n"};
        });
    } else if (fault == u"stray") {
        write(path(u"download/left-over.dll"_s), "from an earlier update");
    } else if (fault == u"linked styles") {
        QVERIFY(QDir(path(u"styles"_s)).removeRecursively());
        QVERIFY(QFile::link(outside.path(), path(u"styles"_s)));
    } else if (fault == u"no styles") {
        QVERIFY(QDir(path(u"styles"_s)).removeRecursively());
    } else if (fault == u"blocked move") {
        QVERIFY(QFile::remove(path(u"styles/honghonghuohuo.qss"_s)));
        QVERIFY(QDir().mkpath(path(u"styles/honghonghuohuo.qss/keep"_s)));
    }
    const QByteArray ini = read(settings.iniPath());

    const Run run = rellix({u"--home"_s, m_home->path(), u"--unattended"_s});
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith(u"Rellix --unattended: "_s + message), qPrintable(run.err));
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY(run.err.endsWith(u'\n'));
    // Nothing installed, info.ini as it was.
    QCOMPARE(read(settings.iniPath()), ini);
    QCOMPARE(read(path(u"Qiv-Tesk"_s)), "#!/bin/sh\necho old\n");
    QVERIFY(!QFile::exists(path(u"changes.txt"_s)));
    QVERIFY(!QFile::exists(path(u"Rellix"_s)));
    QVERIFY(QDir(outside.path()).isEmpty());
    if (ended)
        QTRY_COMPARE(m_running->state(), QProcess::NotRunning);
    else
        QCOMPARE(m_running->state(), QProcess::Running);
    QCOMPARE(m_other->state(), QProcess::Running);
}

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
    arguments.replaceInStrings(u"NOWHERE"_s, empty.filePath(u"nowhere"_s));
    arguments.replaceInStrings(u"EMPTY"_s, empty.path());
    arguments.replaceInStrings(u"HOME"_s, m_home->path());
    const Run run = rellix(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.out.startsWith(out) && (!out.isEmpty() || run.out.isEmpty()), qPrintable(run.out));
    QVERIFY2(run.err.startsWith(err) && (!err.isEmpty() || run.err.isEmpty()), qPrintable(run.err));
    if (!err.isEmpty())
        QCOMPARE(run.err.count(u'\n'), 1);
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
    QTest::addColumn<QString>("plugin");
    QTest::newRow("no display") << u"xcb"_s;
    QTest::newRow("no such platform plugin") << u"nosuchplugin"_s;
}

void TestUnattended::windowWithoutDisplay()
{
    // One line and status 2 where Qt would abort with several.
    QFETCH(QString, plugin);
    const Run run = rellix({u"--home"_s, m_home->path(), u"-platform"_s, plugin});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, u"Rellix: 无法打开窗口：Qt 平台插件“%1”无法启动（没有可用的显示？）。"
                      "不开窗口的用法见 Rellix --help。\n"_s.arg(plugin));
}

QTEST_GUILESS_MAIN(TestUnattended)
#include "tst_unattended.moc"
