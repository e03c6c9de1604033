#include "ProgramCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestProgramCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void projectVersion();
    void versionText_data();
    void versionText();
    void parse_data();
    void parse();
    void helpNamesTheProgram();
    void failSaysTwo();
};

void TestProgramCommandLine::projectVersion()
{
    QVERIFY(QRegularExpression(u"^\\d+\\.\\d+(\\.\\d+)*$"_s)
                .match(ProgramCommandLine::projectVersion())
                .hasMatch());
}

void TestProgramCommandLine::versionText_data()
{
    QTest::addColumn<QByteArray>("ini"); // empty: no info.ini
    QTest::addColumn<QString>("expected");

    const QString project = u"qivtesk-x "_s + ProgramCommandLine::projectVersion();
    QTest::newRow("no info.ini") << QByteArray() << project;
    QTest::newRow("version and build date")
        << QByteArray("[sys]\r\nversion=1.0.0.3\r\nbuilddate=20110713\r\n")
        << u"qivtesk-x 1.0.0.3 20110713"_s;
    QTest::newRow("version only") << QByteArray("[sys]\nversion = 1.0.0.0\n")
                                  << u"qivtesk-x 1.0.0.0"_s;
    QTest::newRow("empty version")
        << QByteArray("[sys]\nversion=\nbuilddate=20110713\n") << project;
    QTest::newRow("another section") << QByteArray("[other]\nversion=9.9.9.9\n") << project;
}

void TestProgramCommandLine::versionText()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!ini.isEmpty()) {
        QFile file(dir.filePath(u"info.ini"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    QCOMPARE(ProgramCommandLine::versionText(u"qivtesk-x"_s, dir.path()), expected);
}

void TestProgramCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status"); // -1: the program goes on
    QTest::addColumn<QString>("days");

    QTest::newRow("nothing") << QStringList{} << -1 << u"7"_s;
    QTest::newRow("value apart") << QStringList{u"--days"_s, u"3"_s} << -1 << u"3"_s;
    QTest::newRow("value joined") << QStringList{u"--days=3"_s} << -1 << u"3"_s;
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"7"_s;
    QTest::newRow("short help") << QStringList{u"-h"_s} << 0 << u"7"_s;
    // Qt adds --help-all beside --help: it must not pass for no option at all.
    QTest::newRow("help with Qt's options") << QStringList{u"--help-all"_s} << 0 << u"7"_s;
    QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"7"_s;
    QTest::newRow("help beside other options")
        << QStringList{u"--days"_s, u"3"_s, u"--help"_s} << 0 << u"3"_s;
    QTest::newRow("unknown option") << QStringList{u"--dyas"_s, u"3"_s} << 2 << u"7"_s;
    QTest::newRow("missing value") << QStringList{u"--days"_s} << 2 << u"7"_s;
}

void TestProgramCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, days);
    QCommandLineParser parser;
    const QCommandLineOption daysOption(u"days"_s, u"Days."_s, u"n"_s, u"7"_s);
    parser.addOption(daysOption);
    bool versionAsked = false;
    const auto result = ProgramCommandLine::parse(
        parser, QStringList{u"/x/qivtesk-x"_s} + arguments, [&versionAsked] {
            versionAsked = true;
            return u"qivtesk-x 1.0"_s;
        });
    QCOMPARE(result.value_or(-1), status);
    QCOMPARE(versionAsked, arguments.contains(u"--version"_s));
    if (status != 2)
        QCOMPARE(parser.value(daysOption), days);
}

void TestProgramCommandLine::helpNamesTheProgram()
{
    // The programs with windows parse before any application object exists, as this test does.
    QVERIFY(!QCoreApplication::instance());
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Does things."_s);
    parser.addOption({u"days"_s, u"Days."_s, u"n"_s});
    parser.addHelpOption();
    const QString help = ProgramCommandLine::helpText(parser, {u"bin/qivtesk-x"_s});
    QVERIFY2(help.startsWith(u"Usage: bin/qivtesk-x [options]\nDoes things.\n"_s),
             qPrintable(help));
    QVERIFY2(help.contains(u"--days <n>"_s), qPrintable(help));
}

void TestProgramCommandLine::failSaysTwo()
{
    QCOMPARE(ProgramCommandLine::fail(u"qivtesk-x"_s, u"went wrong"_s), 2);
}

QTEST_APPLESS_MAIN(TestProgramCommandLine)
#include "tst_programcommandline.moc"
