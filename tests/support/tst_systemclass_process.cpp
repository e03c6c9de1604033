#include "support/SystemClass.h"
#include "tests/common/LockHolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// A started copy is ended, by its id, when the test is done with it.
using Child = LockHolder;

// Ends only processes this test starts: copies of sleep under the names of the two programs.
// Every call names the started processes explicitly, except one that uses a name nobody else has.
class TestSystemClassProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void matchName_data();
    void matchName();
    void tokens_data();
    void tokens();
    void neverEndsItself();
    void endsByNameAcrossTheSystem();
    void killProcess();

private:
    Child start(const QString &name);

    QTemporaryDir m_dir;
    QString m_sleep;
};

void TestSystemClassProcess::initTestCase()
{
#ifdef Q_OS_WIN
    // Windows has no sleep: the lock-holding helper waits there (--wait).
    m_sleep = QStringLiteral(QIVTESK_LOCKHOLDER);
#else
    m_sleep = QStandardPaths::findExecutable(u"sleep"_s);
#endif
    QVERIFY(!m_sleep.isEmpty());
    QVERIFY(m_dir.isValid());
}

Child TestSystemClassProcess::start(const QString &name)
{
    const QString path = m_dir.filePath(programFile(name));
    if (!QFile::exists(path))
        QFile::copy(m_sleep, path);
    Child p(new QProcess);
#ifdef Q_OS_WIN
    p->start(path, {u"--wait"_s});
#else
    p->start(path, {u"300"_s});
#endif
    if (!p->waitForStarted())
        return {};
    return p;
}

void TestSystemClassProcess::matchName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("main program") << u"Qiv-Tesk.exe"_s << u"qiv-tesk."_s;
    QTest::newRow("updater") << u"Rellix.exe"_s << u"rellix.ex"_s;
    QTest::newRow("without extension") << u"Qiv-Tesk"_s << u"qiv-tesk "_s;
    QTest::newRow("short") << u"AB"_s << u"ab       "_s;
}

void TestSystemClassProcess::matchName()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QCOMPARE(SystemClass::matchName(file), expected);
}

void TestSystemClassProcess::tokens_data()
{
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<bool>("endsMain");
    QTest::addColumn<bool>("endsUpdater");
    QTest::newRow("updater's token") << u"qiv-te"_s << true << false;
    QTest::newRow("main window's token") << u"-tesk"_s << true << false;
    QTest::newRow("upper case never matches") << u"QIV-TE"_s << false << false;
    QTest::newRow("beyond the ninth character") << u"tesk.exe"_s << false << false;
    QTest::newRow("empty tokens ignored") << u",,qiv-te,"_s << true << false;
    QTest::newRow("only empty tokens") << u",,"_s << false << false;
    QTest::newRow("nothing") << QString() << false << false;
    QTest::newRow("two tokens, one process") << u"qiv-,tesk."_s << true << false;
    QTest::newRow("one token each") << u"rellix,qiv"_s << true << true;
}

void TestSystemClassProcess::tokens()
{
    QFETCH(QString, tokens);
    QFETCH(bool, endsMain);
    QFETCH(bool, endsUpdater);
    auto main = start(u"Qiv-Tesk.exe"_s);
    auto updater = start(u"Rellix.exe"_s);
    QVERIFY(main && updater);

    const bool matched =
        SystemClass::TerminateProcessByName(tokens, {main->processId(), updater->processId()});
    QCOMPARE(matched, endsMain || endsUpdater);
    QCOMPARE(main->waitForFinished(endsMain ? 10000 : 200), endsMain);
    QCOMPARE(updater->waitForFinished(endsUpdater ? 10000 : 200), endsUpdater);
}

void TestSystemClassProcess::neverEndsItself()
{
    const QString own =
        SystemClass::matchName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    auto other = start(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QVERIFY(other);
    const qint64 self = QCoreApplication::applicationPid();
    QVERIFY(!SystemClass::TerminateProcessByName(own.trimmed(), {self}));
    // A copy under the same name is ended; this process goes on.
    QVERIFY(SystemClass::TerminateProcessByName(own.trimmed(), {self, other->processId()}));
    QVERIFY(other->waitForFinished(10000));
}

void TestSystemClassProcess::endsByNameAcrossTheSystem()
{
    // A name no other process has, so the unrestricted walk can run safely.
    QString name = u"zq"_s;
    for (int i = 0; i < 5; ++i)
        name += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    auto p = start(name);
    QVERIFY(p);
    QVERIFY(SystemClass::TerminateProcessByName(name));
    QVERIFY(p->waitForFinished(10000));
    QVERIFY(!SystemClass::TerminateProcessByName(name));

#ifdef Q_OS_WIN
    // Windows keeps a running program's file: it cannot be removed under it.
    return;
#endif
    // A program whose file was replaced while it ran keeps its match name, padding included.
    auto again = start(name);
    QVERIFY(again);
    QVERIFY(QFile::remove(m_dir.filePath(name)));
    QVERIFY(SystemClass::TerminateProcessByName(u","_s + name + u"  "_s));
    QVERIFY(again->waitForFinished(10000));
}

void TestSystemClassProcess::killProcess()
{
    auto p = start(u"Rellix.exe"_s);
    QVERIFY(p);
    QVERIFY(SystemClass::KillProcess(p->processId()));
    QVERIFY(p->waitForFinished(10000));
#ifdef Q_OS_WIN
    // TerminateProcess with exit code 0 reads as a normal exit there.
    QCOMPARE(p->exitCode(), 0);
#else
    QCOMPARE(p->exitStatus(), QProcess::CrashExit);
#endif

    // Never this process, never a group or every process.
    QVERIFY(!SystemClass::KillProcess(QCoreApplication::applicationPid()));
    QVERIFY(!SystemClass::KillProcess(0));
    QVERIFY(!SystemClass::KillProcess(-1));
}

QTEST_GUILESS_MAIN(TestSystemClassProcess)
#include "tst_systemclass_process.moc"
