/*
 * Runs the shared command-line functions through tables of arguments and compares exit statuses,
 * messages and remaining arguments. Most tests come in pairs: the _data() method fills rows, and
 * the method of the same name runs once for each row. A status of 0 means the program has answered
 * and is done, 2 means a usage error, and an empty result means it goes on. Messages are compared
 * word for word, so a change of wording in the support code has to be made here too. No
 * application object exists while these tests run.
 */
#include "support/ProgramCommandLine.h"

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
    void usageErrorLine();
    void parserError_data();
    void parserError();
    void takeQtOptions_data();
    void takeQtOptions();
    void qtOptionsInTheHelp();
};

void TestProgramCommandLine::projectVersion()
{
    // At least two groups of digits are needed: "1.2" and "1.2.3" match, while "1" and "1.2-beta"
    // do not.
    QVERIFY(QRegularExpression(u"^\\d+\\.\\d+(\\.\\d+)*$"_s)
                .match(ProgramCommandLine::projectVersion())
                .hasMatch());
}

void TestProgramCommandLine::versionText_data()
{
    QTest::addColumn<QByteArray>("ini"); // empty: no info.ini
    QTest::addColumn<QString>("expected");

    // The fallback text is built from projectVersion(), so raising the project's version does not
    // break these rows.
    const QString project = u"qivtesk-x "_s + ProgramCommandLine::projectVersion();
    QTest::newRow("no info.ini") << QByteArray() << project;
    QTest::newRow("version and build date")
        << QByteArray("[sys]\r\nversion=1.0.0.3\r\nbuilddate=20110713\r\n")
        << u"qivtesk-x 1.0.0.3 20110713"_s;
    QTest::newRow("version only") << QByteArray("[sys]\nversion = 1.0.0.0\n")
                                  << u"qivtesk-x 1.0.0.0"_s;
    // A build date without a version is not shown alone: the whole text falls back to the
    // project's version.
    QTest::newRow("empty version")
        << QByteArray("[sys]\nversion=\nbuilddate=20110713\n") << project;
    // The version key counts only under [sys]; the same key in another section is ignored.
    QTest::newRow("another section") << QByteArray("[other]\nversion=9.9.9.9\n") << project;
}

void TestProgramCommandLine::versionText()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The QFile lives only inside this block. Its destructor flushes and closes the file, so the
    // bytes are on disk before versionText() reads them.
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
    // Help ends the program with status 0, yet the parser stays readable: --days was not given, so
    // its default of 7 is expected.
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"7"_s;
    QTest::newRow("short help") << QStringList{u"-h"_s} << 0 << u"7"_s;
    // Qt adds --help-all beside --help: it must not pass for no option at all.
    QTest::newRow("help with Qt's options") << QStringList{u"--help-all"_s} << 0 << u"7"_s;
    QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"7"_s;
    // Options given beside --help are still parsed, hence 3 and not the default.
    QTest::newRow("help beside other options")
        << QStringList{u"--days"_s, u"3"_s, u"--help"_s} << 0 << u"3"_s;
    // In the two rows with status 2 the days column is never compared, because parse() skips the
    // value after a usage error.
    QTest::newRow("unknown option") << QStringList{u"--dyas"_s, u"3"_s} << 2 << u"7"_s;
    QTest::newRow("missing value") << QStringList{u"--days"_s} << 2 << u"7"_s;
}

void TestProgramCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, days);
    QCommandLineParser parser;
    // The last argument is the default value, which the rows without --days expect back.
    const QCommandLineOption daysOption(u"days"_s, u"Days."_s, u"n"_s, u"7"_s);
    parser.addOption(daysOption);
    bool versionAsked = false;
    // QCommandLineParser takes the first entry for the program's name and skips it, so a path is
    // put before the row's arguments. The version text is passed as a callback, which lets the
    // test see whether it was asked for.
    const auto result = ProgramCommandLine::parse(
        parser, QStringList{u"/x/qivtesk-x"_s} + arguments, [&versionAsked] {
            versionAsked = true;
            return u"qivtesk-x 1.0"_s;
        });
    // An empty result becomes -1, the table's mark for a program that goes on.
    QCOMPARE(result.value_or(-1), status);
    // The callback must run for --version and stay unused in the other rows, so no version text is
    // built for nothing.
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
    // The name to show is handed in, since there is no application object to take it from. It
    // appears as given, folder included, and the description follows directly on the next line.
    const QString help = ProgramCommandLine::helpText(parser, {u"bin/qivtesk-x"_s});
    QVERIFY2(help.startsWith(u"Usage: bin/qivtesk-x [options]\nDoes things.\n"_s),
             qPrintable(help));
    // The option's value name "n" is what appears between the angle brackets.
    QVERIFY2(help.contains(u"--days <n>"_s), qPrintable(help));
}

void TestProgramCommandLine::failSaysTwo()
{
    // The same 2 that parse() gives for an unknown option or a missing value, so a caller sees one
    // failure status for both.
    QCOMPARE(ProgramCommandLine::fail(u"qivtesk-x"_s, u"went wrong"_s), 2);
}

void TestProgramCommandLine::usageErrorLine()
{
    // The program's name appears twice, before the message and in the hint on --help; the message
    // itself goes in unchanged.
    QCOMPARE(ProgramCommandLine::usageErrorLine(u"qivtesk-x"_s, u"选项 --days 缺少参数。"_s),
             u"qivtesk-x: 选项 --days 缺少参数。（用法见 qivtesk-x --help）"_s);
}

void TestProgramCommandLine::parserError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown long option") << QStringList{u"--dyas"_s} << u"无法识别的选项：--dyas"_s;
    // The joined value is cut off: "--dyas=3" is reported as "--dyas".
    QTest::newRow("unknown, joined") << QStringList{u"--dyas=3"_s} << u"无法识别的选项：--dyas"_s;
    // Qt reads a single-dash word letter by letter: the whole word is named.
    QTest::newRow("single-dash word")
        << QStringList{u"-platfrm"_s} << u"无法识别的选项：-platfrm"_s;
    QTest::newRow("value missing") << QStringList{u"--days"_s} << u"选项 --days 缺少参数。"_s;
    QTest::newRow("value given to a switch")
        << QStringList{u"--flag=1"_s} << u"选项 --flag 不接受参数。"_s;
}

void TestProgramCommandLine::parserError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QCommandLineParser parser;
    parser.addOption({u"days"_s, u"Days."_s, u"N"_s});
    parser.addOption({u"flag"_s, u"A switch."_s});
    // The parser skips the first entry, so without a program name the option under test would be
    // taken for it and parse() would not fail.
    arguments.prepend(u"qivtesk-x"_s);
    // The parser must have failed first, because parserError() describes that failure. It also
    // gets the raw arguments, where a word such as -platfrm is still in one piece.
    QVERIFY(!parser.parse(arguments));
    QCOMPARE(ProgramCommandLine::parserError(parser, arguments), error);
}

void TestProgramCommandLine::takeQtOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What remains after the program's name; takeQtOptions() adds the name back for the
    // comparison.
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("error");
    QTest::newRow("none") << QStringList{u"--days"_s, u"3"_s} << QStringList{u"--days"_s, u"3"_s}
                          << QString();
    // An option and its value go together: -platform and offscreen disappear, and --days 3 keeps
    // its order.
    QTest::newRow("platform among the program's")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"--days"_s, u"3"_s}
        << QStringList{u"--days"_s, u"3"_s} << QString();
    QTest::newRow("two dashes") << QStringList{u"--platform"_s, u"xcb"_s, u"--style"_s, u"fusion"_s}
                                << QStringList{} << QString();
    QTest::newRow("switches and joined styles")
        << QStringList{u"-reverse"_s, u"-style=fusion"_s, u"-stylesheet=a.qss"_s, u"-widgetcount"_s}
        << QStringList{} << QString();
    QTest::newRow("X11 ones") << QStringList{u"-display"_s, u":1"_s, u"-geometry"_s, u"80x60"_s}
                              << QStringList{} << QString();
    // Qt reads -platform=… nowhere: left for the program's parser to refuse.
    QTest::newRow("platform joined")
        << QStringList{u"-platform=xcb"_s} << QStringList{u"-platform=xcb"_s} << QString();
    // Names must match exactly. A misspelt option stays along with the word after it, so that the
    // program's parser can report it.
    QTest::newRow("a near name") << QStringList{u"-platfrm"_s, u"x"_s}
                                 << QStringList{u"-platfrm"_s, u"x"_s} << QString();
    // The empty list here is filler: when an error is expected, the remaining arguments are not
    // compared.
    QTest::newRow("value missing") << QStringList{u"--days"_s, u"3"_s, u"-platform"_s}
                                   << QStringList{} << u"选项 -platform 缺少参数。"_s;
    // Nothing is taken after "--", and the "--" itself stays, since the program's parser needs it
    // to see where options end.
    QTest::newRow("after --") << QStringList{u"--"_s, u"-style"_s, u"x"_s}
                              << QStringList{u"--"_s, u"-style"_s, u"x"_s} << QString();
}

void TestProgramCommandLine::takeQtOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, left);
    QFETCH(QString, error);
    // The list is changed in place, and the program's name at index 0 has to survive.
    QStringList taken = QStringList{u"qivtesk-x"_s} + arguments;
    const Status status = ProgramCommandLine::takeQtOptions(taken);
    QCOMPARE(status.error(), error);
    if (error.isEmpty())
        QCOMPARE(taken, QStringList{u"qivtesk-x"_s} + left);
    else
        QCOMPARE(status.errorCode(), ErrorCode::Usage);
}

void TestProgramCommandLine::qtOptionsInTheHelp()
{
    QCommandLineParser parser;
    ProgramCommandLine::addQtOptions(parser);
    const QString help = ProgramCommandLine::helpText(parser, {u"qivtesk-x"_s});
    for (const QString &option :
         {u"--platform <platformName[:options]>"_s, u"--platformtheme <theme>"_s,
          u"--qwindowgeometry <geometry>"_s, u"--style <style>"_s, u"--stylesheet <file>"_s,
          u"--reverse"_s, u"--widgetcount"_s, u"--display <hostname:screen_number>"_s})
        QVERIFY2(help.contains(option), qPrintable(option));
    // The first entry is the program's name and does not count, so the second call is false
    // although its first entry reads --help-all.
    QVERIFY(ProgramCommandLine::helpAllAsked({u"x"_s, u"--help-all"_s}));
    QVERIFY(!ProgramCommandLine::helpAllAsked({u"--help-all"_s, u"--help"_s}));
}

// This main creates no application object; QTEST_MAIN would make the check at the start of
// helpNamesTheProgram() fail.
QTEST_APPLESS_MAIN(TestProgramCommandLine)
#include "tst_programcommandline.moc"
