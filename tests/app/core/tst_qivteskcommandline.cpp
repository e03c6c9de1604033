#include "tests/common/QivTeskProcess.h"
#include "tests/common/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Without any display: --help, --version and the usage errors must not need one.
QProcessEnvironment noDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// The built program's command line, as a terminal or a scheduler runs it.
class TestQivTeskCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void help_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("--help") << u"--help"_s;
        QTest::newRow("-h") << u"-h"_s;
        QTest::newRow("--help-all") << u"--help-all"_s;
    }
    void help()
    {
        QFETCH(QString, option);
        QTemporaryDir home;
        const ProgramRun r = runQivTesk({u"--home"_s, home.path(), option}, noDisplay());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(u"Usage: "_s), qPrintable(r.out));
        for (const QString &named :
             {u"--home <DIR>"_s, u"--report"_s, u"--summary"_s, u"--gaps"_s, u"--fetch"_s,
              u"--import-mdb <FILE>"_s, u"--remove-draw <PERIOD>"_s, u"--draws <N>"_s,
              u"--sort <ORDER>"_s, u"--version"_s})
            QVERIFY2(r.out.contains(named), qPrintable(named));
        // Qt's options of the window, with --help-all only.
        for (const QString &qt :
             {u"--platform <platformName[:options]>"_s, u"--style <style>"_s, u"--reverse"_s})
            QVERIFY2(r.out.contains(qt) == (option == u"--help-all"), qPrintable(qt));
        QCOMPARE(entries(home.path()), {});
    }

    void version_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no info.ini
        QTest::addColumn<QString>("pattern");
        QTest::newRow("the installation's version and build")
            << QByteArray("[sys]\r\nversion=2.3.4.5\r\nbuilddate=2011-07-13\r\n")
            << u"^Qiv-Tesk 2\\.3\\.4\\.5 2011-07-13\n$"_s;
        QTest::newRow("the installation's version")
            << QByteArray("[sys]\r\nversion=2.3\r\n") << u"^Qiv-Tesk 2\\.3\n$"_s;
        QTest::newRow("no version: the project's")
            << QByteArray("[sys]\r\nbuilddate=2011-07-13\r\n")
            << u"^Qiv-Tesk \\d+\\.\\d+(\\.\\d+)*\n$"_s;
        QTest::newRow("no info.ini: the project's")
            << QByteArray() << u"^Qiv-Tesk \\d+\\.\\d+(\\.\\d+)*\n$"_s;
    }
    void version()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, pattern);
        QTemporaryDir home;
        if (!ini.isEmpty()) {
            QFile file(home.filePath(u"info.ini"_s));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size());
        }
        const QStringList before = entries(home.path());
        for (const QStringList &arguments : {QStringList{u"--home"_s, home.path(), u"--version"_s},
                                             QStringList{u"-v"_s, u"--home="_s + home.path()}}) {
            const ProgramRun r = runQivTesk(arguments, noDisplay());
            QCOMPARE(r.err, QString());
            QCOMPARE(r.status, 0);
            QVERIFY2(QRegularExpression(pattern).match(r.out).hasMatch(), qPrintable(r.out));
        }
        QCOMPARE(entries(home.path()), before);
    }

    // A folder with Chinese characters and a blank, given with the system's separators (on
    // Windows with its drive letter and backslashes): its GBK info.ini is read, and the output is
    // UTF-8 with LF, the same bytes everywhere.
    void folderNames()
    {
        QTemporaryDir root;
        const QString home = root.filePath(u"彩票 数据/七星"_s);
        QVERIFY(QDir().mkpath(home));
        QFile file(QDir(home).filePath(u"info.ini"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "[sys]", version=2.3 测试版, in GBK with CR LF.
        file.write(QByteArray("[sys]\r\nversion=2.3 ") + QByteArray::fromHex("b2e2cad4b0e6") +
                   "\r\n");
        file.close();
        const QString given = QDir::toNativeSeparators(QDir(home).absolutePath());
        const ProgramRun r = runQivTesk({u"--home"_s, given, u"--version"_s}, noDisplay());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, u"Qiv-Tesk 2.3 测试版\n"_s);
    }

    // One line on standard error, nothing else, and nothing made in the folder.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option")
            << QStringList{u"--summry"_s} << u"无法识别的选项：--summry"_s;
        QTest::newRow("value missing")
            << QStringList{u"--report"_s, u"--draws"_s} << u"选项 --draws 缺少参数。"_s;
        QTest::newRow("value given to a switch")
            << QStringList{u"--gaps=1"_s} << u"选项 --gaps 不接受参数。"_s;
        QTest::newRow("bad count") << QStringList{u"--report"_s, u"--draws=x"_s}
                                   << u"最近开奖期数必须是整数，现在是“x”。"_s;
        QTest::newRow("count without a command")
            << QStringList{u"--draws=3"_s}
            << u"选项 --draws 只能与 --summary、--report 或 --backtest 一起使用。"_s;
        QTest::newRow("Qt's option without its value")
            << QStringList{u"-platform"_s} << u"选项 -platform 缺少参数。"_s;
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QTemporaryDir home;
        const ProgramRun r =
            runQivTesk(QStringList{u"--home"_s, home.path()} + arguments, noDisplay());
        // The one form of every program's usage errors.
        QCOMPARE(r.err, u"Qiv-Tesk: "_s + error + u"（用法见 Qiv-Tesk --help）\n"_s);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QString());
        QCOMPARE(entries(home.path()), {});
    }

    void joinedValues()
    {
        TestInstallation inst;
        // Codes at 1,3 of the newest two draws: 00 and 97.
        inst.addDraws({u"90817"_s, u"12345"_s, u"00000"_s, u"98765"_s});
        inst.addFiles({u"17 45"_s, u"98"_s, u"00 65"_s});
        const ProgramRun r =
            runQivTesk({u"--home="_s + inst.path(), u"--summary"_s, u"--draws=2"_s, u"--pair=1,3"_s,
                        u"--range=2-3"_s, u"--sort=current"_s, u"--format=tsv"_s});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, u"文件\t注数\t出现次数\t当前遗漏\t最大遗漏\t平均遗漏\t最大连出\n"
                        "2\t1\t0\t2\t2\t2.00\t0\n3\t2\t1\t1\t1\t0.50\t1\n"_s);
    }

    // A wrong draw stored (dated far ahead, typed wrong, imported) is taken out by its period,
    // after checking that it is stored; the draws after it stay.
    void removeDraw()
    {
        TestInstallation inst;
        inst.addDraws({u"90817"_s, u"12345"_s, u"00000"_s});
        inst.addRawDraws({{u"20991231-120"_s, u"9"_s, u"9"_s, u"9"_s, u"9"_s, u"8"_s}});
        ProgramRun r =
            runQivTesk({u"--home"_s, inst.path(), u"--remove-draw"_s, u"20991231-120"_s});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, u"已删除 20991231-120 99998\n"_s);
        QCOMPARE(*inst.db().lastPeriod(), u"20110713-003"_s);

        r = runQivTesk({u"--home"_s, inst.path(), u"--remove-draw=20991231-120"_s});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, u"Qiv-Tesk: 没有第 20991231-120 期的开奖数据\n"_s);

        r = runQivTesk({u"--home"_s, inst.path(), u"--remove-draw"_s, u"20110713-002"_s});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, u"已删除 20110713-002 12345\n"_s);
        QCOMPARE(*inst.db().countDraws(), qint64(2));
        QCOMPARE(*inst.db().lastPeriod(), u"20110713-003"_s);
    }

    // A window that cannot open: one line and status 2, not Qt's abort; nothing made.
    void windowWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("plugin");
        QTest::newRow("no display") << QStringList{} << u"xcb"_s;
        QTest::newRow("Qt's option names the plugin")
            << QStringList{u"-platform"_s, u"nosuchplugin"_s} << u"nosuchplugin"_s;
    }
    void windowWithoutDisplay()
    {
#ifdef Q_OS_WIN
        // The windows platform always starts there, and a wrong -platform gets Qt's own message
        // box when no console is attached, as a program started from the desktop should.
        QSKIP("a Windows desktop always has a display");
#endif
        QFETCH(QStringList, arguments);
        QFETCH(QString, plugin);
        QTemporaryDir home;
        QProcessEnvironment env = noDisplay();
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        const ProgramRun r = runQivTesk(QStringList{u"--home"_s, home.path()} + arguments, env);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, u"Qiv-Tesk: 无法打开窗口：Qt 平台插件“%1”无法启动（没有可用的显示？）。"
                        "不开窗口的用法见 Qiv-Tesk --help。\n"_s.arg(plugin));
        QCOMPARE(entries(home.path()), {});
    }

    // Qt's own options go to the window as in every Qt program: here they bring it up offscreen,
    // where it finds the copy already running.
    void qtOptionsReachTheWindow()
    {
        QTemporaryDir home;
        QTemporaryDir runtime;
        QLockFile running(home.filePath(u"Qiv-Tesk.lock"_s));
        QVERIFY(running.tryLock(0));
        QProcessEnvironment env = noDisplay();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        const ProgramRun r = runQivTesk({u"-platform"_s, u"offscreen"_s, u"--home"_s, home.path(),
                                         u"-style"_s, u"fusion"_s, u"-reverse"_s},
                                        env);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.startsWith(u"Qiv-Tesk 已在安装文件夹 %1 中运行"_s.arg(
                     QDir::toNativeSeparators(home.path()))),
                 qPrintable(r.err));
    }

    // Without a command the window starts in the folder given, joined or apart: a copy already
    // running there ends this one at once with its notice.
    void windowTakesTheFolder()
    {
        QTemporaryDir home;
        QTemporaryDir runtime;
        QLockFile running(home.filePath(u"Qiv-Tesk.lock"_s));
        QVERIFY(running.tryLock(0));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        const ProgramRun r = runQivTesk({u"--home="_s + home.path()}, env);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.startsWith(u"Qiv-Tesk 已在安装文件夹 %1 中运行"_s.arg(
                     QDir::toNativeSeparators(home.path()))),
                 qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestQivTeskCommandLine)
#include "tst_qivteskcommandline.moc"
