#include "QivTeskProcess.h"
#include "TestInstallation.h"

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
              u"--import-mdb <FILE>"_s, u"--draws <N>"_s, u"--sort <ORDER>"_s, u"--version"_s})
            QVERIFY2(r.out.contains(named), qPrintable(named));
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
            << QStringList{u"--summry"_s} << u"无法识别的选项：--summry\n"_s;
        QTest::newRow("value missing")
            << QStringList{u"--report"_s, u"--draws"_s} << u"选项 --draws 缺少参数。\n"_s;
        QTest::newRow("value given to a switch")
            << QStringList{u"--gaps=1"_s} << u"选项 --gaps 不接受参数。\n"_s;
        QTest::newRow("bad count") << QStringList{u"--report"_s, u"--draws=x"_s}
                                   << u"最近开奖期数必须是整数，现在是“x”。\n"_s;
        QTest::newRow("count without a command")
            << QStringList{u"--draws=3"_s}
            << u"选项 --draws 只能与 --summary 或 --report 一起使用。\n"_s;
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QTemporaryDir home;
        const ProgramRun r =
            runQivTesk(QStringList{u"--home"_s, home.path()} + arguments, noDisplay());
        QCOMPARE(r.err, error);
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
