/*
 * Runs two built command line programs as child processes and compares exit code, standard output
 * and standard error with fixed texts. init() gives each test a fresh temporary folder, and run()
 * uses it as the child's working directory, so whatever a program makes under a relative name ends
 * up there and can be checked. The help and usage tests take their cases from data tables.
 * siteOnFreePort() drives its own process instead of calling run(), because a serving site does
 * not end by itself.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Outcome of one finished process. A default Run, with status -1, stands for a program that did
// not start, crashed or ran out of time; no test expects -1, so such a run fails at the status
// comparison.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Without any display: --help and --version must not need one.
QProcessEnvironment noDisplay()
{
    // Starts from the full environment so that the children keep things like the library search
    // path. QT_QPA_PLATFORM goes too, because an inherited offscreen setting would hide a program
    // that asks for a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// Blocks until the program has ended. One wait covers both starting and running, since
// waitForFinished() also returns false when the start failed.
Run run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess p;
    p.setProcessEnvironment(noDisplay());
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    // The exit status means something only once the process has finished, so the wait has to be
    // the first operand.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // QProcess goes on collecting both channels while it waits, so a long help text cannot stall
    // the child on a full pipe. The programs' messages are decoded as UTF-8, which the Chinese
    // texts below depend on.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Both macros have to expand to plain string literals, since QStringLiteral builds its data at
// compile time.
const QString MakeDemo = QStringLiteral(QIVTESK_MAKE_DEMO_EXE);
const QString Site = QStringLiteral(QIVTESK_SITE_EXE);

} // namespace

class TestToolCommandLines : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void helpAndVersion_data();
    void helpAndVersion();
    void usageErrors_data();
    void usageErrors();
    void makeDemo();
    void makeKey();
    void siteOnTakenPort();
    void siteOnFreePort();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestToolCommandLines::init()
{
    // Qt Test calls init() before every data row as well, so no row sees files of the row before.
    // The assignment deletes the previous QTemporaryDir, which removes its folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestToolCommandLines::helpAndVersion_data()
{
    QTest::addColumn<QString>("program");
    // Expected first word of the version line, kept apart from the path in "program", which may
    // end in .exe.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options"); // named in the help
    // The list elements must all deduce to the same tuple type, hence the spelled out QString and
    // QStringList values.
    for (const auto &[program, name, options] :
         {std::tuple{MakeDemo, u"qivtesk-make-demo"_s, QStringList{u"--days <N>"_s, u"DIR"_s}},
          std::tuple{Site, u"qivtesk-site"_s,
                     QStringList{u"--port <N>"_s, u"--home <DIR>"_s, u"--configure"_s,
                                 u"--interval <S>"_s, u"--backlog <N>"_s, u"--seed <N>"_s,
                                 u"--start <yyyymmdd-nnn>"_s, u"--updates <DIR>"_s,
                                 u"--sign-key <FILE>"_s, u"--make-key <FILE>"_s}}})
        QTest::newRow(qPrintable(name)) << program << name << options;
}

void TestToolCommandLines::helpAndVersion()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(QStringList, options);

    for (const QString &help : {u"--help"_s, u"-h"_s}) {
        const Run r = run(program, {help}, m_dir->path());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(u"Usage: "_s), qPrintable(r.out));
        for (const QString &option : std::as_const(options))
            QVERIFY2(r.out.contains(option), qPrintable(option));
        QVERIFY2(r.out.contains(u"--version"_s), qPrintable(r.out));
        // Help that was asked for is a result and not an error, so it belongs on standard output
        // alone.
        QCOMPARE(r.err, QString());
    }
    const Run v = run(program, {u"--version"_s}, m_dir->path());
    QCOMPARE(v.status, 0);
    // Two or more numeric parts pass, such as 1.2 or 1.2.3, but a bare 1 does not. The name goes
    // into the pattern unescaped, which works because a hyphen outside brackets has no special
    // meaning.
    QVERIFY2(
        QRegularExpression(u"^%1 \\d+\\.\\d+(\\.\\d+)*\n$"_s.arg(name)).match(v.out).hasMatch(),
        qPrintable(v.out));
    QCOMPARE(v.err, QString());
    // Nothing made in the current folder, not even a folder named after the option.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), {});
}

void TestToolCommandLines::usageErrors_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // standard error, between "<program>: " and the hint

    // The x would do as the folder, so the unknown option is the only thing wrong here.
    QTest::newRow("demo: unknown option")
        << MakeDemo << QStringList{u"--bogus"_s, u"x"_s} << u"无法识别的选项：--bogus"_s;
    QTest::newRow("demo: no folder") << MakeDemo << QStringList{} << u"请给出一个文件夹 DIR。"_s;
    QTest::newRow("demo: two folders")
        << MakeDemo << QStringList{u"a"_s, u"b"_s} << u"请给出一个文件夹 DIR。"_s;
    QTest::newRow("demo: days not a number") << MakeDemo << QStringList{u"--days=x"_s, u"a"_s}
                                             << u"选项 --days 的值必须是大于 0 的整数。"_s;
    // Takes the value as a separate argument where the row before uses "=", so both spellings
    // reach the number check.
    QTest::newRow("demo: no days") << MakeDemo << QStringList{u"--days"_s, u"0"_s, u"a"_s}
                                   << u"选项 --days 的值必须是大于 0 的整数。"_s;
    // The option comes last; placed before the folder it would take "a" as its value.
    QTest::newRow("demo: days without a value")
        << MakeDemo << QStringList{u"a"_s, u"--days"_s} << u"选项 --days 缺少参数。"_s;
    QTest::newRow("demo: no draws a day") << MakeDemo << QStringList{u"--per-day=0"_s, u"a"_s}
                                          << u"选项 --per-day 的值必须是 1 到 999 的整数。"_s;
    // The message names the option without the "=1" that was typed.
    QTest::newRow("site: unknown option")
        << Site << QStringList{u"--prot=1"_s} << u"无法识别的选项：--prot"_s;
    QTest::newRow("site: a switch with a value")
        << Site << QStringList{u"--configure=1"_s} << u"选项 --configure 不接受参数。"_s;
    QTest::newRow("site: an argument") << Site << QStringList{u"demo"_s} << u"多余的参数：demo"_s;
    // One above the highest port. The lower end, 0, is accepted and used by siteOnFreePort().
    QTest::newRow("site: port too high") << Site << QStringList{u"--port=65536"_s}
                                         << u"选项 --port 的值必须是 0 到 65535 的端口号。"_s;
    QTest::newRow("site: configure without home")
        << Site << QStringList{u"--configure"_s} << u"选项 --configure 只能与 --home 一起使用。"_s;
    // The folder holds no file named key, so the expected text also shows that the missing
    // --updates is reported rather than the missing file.
    QTest::newRow("site: sign key without updates")
        << Site << QStringList{u"--sign-key"_s, u"key"_s}
        << u"选项 --sign-key 只能与 --updates 一起使用。"_s;
    QTest::newRow("site: no draws a day") << Site << QStringList{u"--per-day"_s, u"0"_s}
                                          << u"选项 --per-day 的值必须是 1 到 999 的整数。"_s;
    QTest::newRow("site: 1000 a day") << Site << QStringList{u"--per-day=1000"_s}
                                      << u"选项 --per-day 的值必须是 1 到 999 的整数。"_s;
    QTest::newRow("site: bad start") << Site << QStringList{u"--start"_s, u"2011-07-13"_s}
                                     << u"选项 --start 的值必须是期号 yyyymmdd-nnn。"_s;
}

void TestToolCommandLines::usageErrors()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const Run r = run(program, arguments, m_dir->path());
    QCOMPARE(r.status, 2);
    // Every usage error of every program: "<program>: <message>（用法见 <program> --help）".
    // The name without ".exe" on Windows, as on other systems.
    const QString name = QFileInfo(program).completeBaseName();
    // Compares the whole stream, so a second message or a missing line break fails as well. The
    // row "site: an argument" expects "qivtesk-site: 多余的参数：demo（用法见 qivtesk-site --help）".
    QCOMPARE(r.err, name + u": "_s + error + u"（用法见 "_s + name + u" --help）\n"_s);
    QCOMPARE(r.out, QString());
    // A refused call must leave nothing behind: "--days=x a" may not create the folder a first.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), {});
}

void TestToolCommandLines::makeDemo()
{
    const Run r = run(MakeDemo, {u"--days=1"_s, u"demo"_s}, m_dir->path());
    QCOMPARE(r.status, 0);
    // The folder is given as a relative name but printed as a full path, with forward slashes as
    // filePath() returns it; makeKey() expects native separators instead.
    QCOMPARE(r.out, m_dir->filePath(u"demo"_s) + u'\n');
    for (const auto *file : {"db.sqlite3", "info.ini", "xdt.txt", "qv2.ico"})
        QVERIFY2(QFileInfo::exists(m_dir->filePath(u"demo/"_s + QLatin1String(file))), file);
}

void TestToolCommandLines::makeKey()
{
    const QString secret = m_dir->filePath(u"publisher.key"_s);
    const Run r = run(Site, {u"--make-key"_s, u"publisher.key"_s}, m_dir->path());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    QFile pub(secret + u".pub"_s);
    QVERIFY(pub.open(QIODevice::ReadOnly));
    // Trimmed so that a line break at the end of the file neither counts towards the length nor
    // gets into the UpdateKey line expected below.
    const QByteArray publicKey = pub.readAll().trimmed();
    QCOMPARE(publicKey.size(), 44);
    // The two-argument arg() replaces both markers in one pass, so a "%2" inside the path would
    // stay as it is.
    QCOMPARE(r.out, u"secret key %1 (keep it to yourself)\npublic key %1.pub\nUpdateKey=%2\n"_s.arg(
                        QDir::toNativeSeparators(secret), QString::fromLatin1(publicKey)));
    // The secret half for its owner only (on Windows the user's folders' access lists see to
    // that; Qt shows no such bits there).
#ifndef Q_OS_WIN
    QCOMPARE(QFile::permissions(secret) & 0x0077, QFileDevice::Permissions());
#endif
    QFile key(secret);
    QVERIFY(key.open(QIODevice::ReadOnly));
    const QByteArray before = key.readAll();
    QCOMPARE(before.size(), 45);
    // Never over an existing key.
    const Run again = run(Site, {u"--make-key"_s, u"publisher.key"_s}, m_dir->path());
    QCOMPARE(again.status, 2);
    // Not a usage error, although the status is also 2: the text carries no hint at --help.
    QCOMPARE(again.err, u"qivtesk-site: cannot make %1: it exists already\n"_s.arg(
                            QDir::toNativeSeparators(secret)));
    // The first readAll() left the position at the end; without the seek the second would return
    // nothing.
    key.seek(0);
    QCOMPARE(key.readAll(), before);
}

void TestToolCommandLines::siteOnTakenPort()
{
    QTcpServer taken;
    // Without a port argument the system picks a free one. The server lives until the end of the
    // function, so the port stays occupied during the whole run.
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    const Run r = run(Site, {u"--port"_s, QString::number(taken.serverPort())}, m_dir->path());
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, u"qivtesk-site: 无法在 127.0.0.1:%1 上监听（端口已被占用？）\n"_s.arg(
                        taken.serverPort()));
}

void TestToolCommandLines::siteOnFreePort()
{
    // The demo script reads the port the site took from its first serving line.
    QProcess site;
    site.setProcessEnvironment(noDisplay());
    // Port 0 leaves the choice to the system, so the real number can only be learned from the
    // output.
    site.start(Site, {u"--port"_s, u"0"_s, u"--interval"_s, u"0"_s});
    QVERIFY(site.waitForStarted());
    QString out;
    // The expression is evaluated again and again. Reading drains the channel, so each round
    // appends to out and searches the whole text; a phrase split over two reads is still found.
    QTRY_VERIFY_WITH_TIMEOUT(
        (out += QString::fromUtf8(site.readAllStandardOutput()), out.contains(u"newest draw"_s)),
        20000);
    site.kill();
    site.waitForFinished();
    // Without the multiline option "^" matches only at the very beginning, so the serving line has
    // to be the first line printed.
    const auto match = QRegularExpression(u"^serving http://127\\.0\\.0\\.1:(\\d+)/"_s).match(out);
    QVERIFY2(match.hasMatch(), qPrintable(out));
    // A 0 would be the requested port echoed back instead of the one really taken.
    QVERIFY(match.captured(1).toInt() > 0);
}

// Only a QCoreApplication is created, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestToolCommandLines)
#include "tst_toolcommandlines.moc"
