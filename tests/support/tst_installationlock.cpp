/*
 * Checks that InstallationLock::endHolder() ends the process holding the lock of one installation
 * folder and leaves others running. The tests start helper processes through startLockHolder(), or
 * write a lock file by hand where the process it names does not really hold the lock. They then
 * compare the reported kind and process number with what the processes did. The limit passed to
 * endHolder() is the time a holder gets to leave by itself before it is ended by force.
 */
#include "support/InstallationLock.h"
#include "tests/common/LockHolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Every process ended here is one the test started: copies of the lock-holding helper, each
// holding the lock of its own temporary installation folder.
class TestInstallationLock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void endsOnlyThisInstallationsCopy();
    void leavesAloneWhatIsNotTheHolder_data();
    void leavesAloneWhatIsNotTheHolder();
    void stubbornHolderIsEndedAtLast();

private:
    QString folder(const QString &name);
    void writeLock(const QString &home, qint64 pid, const QString &host);

    // One folder serves the whole class, so the tests keep apart by using subfolders of different
    // names.
    QTemporaryDir m_dir;
};

void TestInstallationLock::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(u"bin"_s));
}

QString TestInstallationLock::folder(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(path);
    return path;
}

// Writes the process number, the program name and the host name on a line each, for example
// "1234\nQiv-Tesk\nmyhost\n". The file is only written and not locked, so it looks like one left
// by a process that is gone. A failing QVERIFY leaves just this helper, and the calling test goes
// on.
void TestInstallationLock::writeLock(const QString &home, qint64 pid, const QString &host)
{
    QFile f(InstallationLock::path(home));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::number(pid) + "\nQiv-Tesk\n" + host.toUtf8() + "\n");
}

void TestInstallationLock::endsOnlyThisInstallationsCopy()
{
    const QString bin = m_dir.filePath(u"bin"_s);
    const QString a = folder(u"a"_s);
    const QString b = folder(u"b"_s);
    // Both helpers share program folder and name and differ only in the installation folder, so
    // ending by program name would hit the wrong one as well.
    LockHolder inA = startLockHolder(bin, u"Qiv-Tesk"_s, a);
    LockHolder inB = startLockHolder(bin, u"Qiv-Tesk"_s, b);
    QVERIFY(inA && inB);
    QCOMPARE(InstallationLock::path(a), a + u"/Qiv-Tesk.lock"_s);

    const InstallationLock::Ending ending = InstallationLock::endHolder(a);
    QCOMPARE(ending.kind, InstallationLock::Ending::Ended);
    // The process number has to be read before the wait below, since QProcess reports 0 once the
    // process has finished.
    QCOMPARE(ending.pid, inA->processId());
    QVERIFY(inA->waitForFinished(5000));
    // The copy of the other folder runs on.
    QVERIFY(!inB->waitForFinished(300));
    QCOMPARE(inB->state(), QProcess::Running);
    // Its lock is stale now: nothing more to end.
    QCOMPARE(InstallationLock::endHolder(a).kind, InstallationLock::Ending::NoneRunning);
}

void TestInstallationLock::leavesAloneWhatIsNotTheHolder_data()
{
    QTest::addColumn<QString>("lock");
    // "other": a lock naming the process of another folder's holder; "updater": the lock is held
    // by a program that is not the main program; "self", "garbage", "none".
    QTest::newRow("no lock file") << u"none"_s;
    QTest::newRow("unreadable lock") << u"garbage"_s;
    QTest::newRow("stale lock naming another folder's copy") << u"other"_s;
    QTest::newRow("lock taken on another machine") << u"elsewhere"_s;
    QTest::newRow("lock naming this process") << u"self"_s;
    QTest::newRow("holder is not the main program") << u"updater"_s;
}

void TestInstallationLock::leavesAloneWhatIsNotTheHolder()
{
    QFETCH(QString, lock);
    const QString bin = m_dir.filePath(u"bin"_s);
    QTemporaryDir home;
    QTemporaryDir other;
    // Runs in each row, also where the lock does not name it, as a bystander that must survive.
    LockHolder elsewhere = startLockHolder(bin, u"Qiv-Tesk"_s, other.path());
    QVERIFY(elsewhere);
    LockHolder updater;
    if (lock == u"garbage") {
        QFile f(InstallationLock::path(home.path()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a process\n");
    } else if (lock == u"other") {
        // The number belongs to a live Qiv-Tesk on this machine, but that process holds the lock
        // of another folder. A live number with the right name is not enough.
        writeLock(home.path(), elsewhere->processId(), QSysInfo::machineHostName());
    } else if (lock == u"elsewhere") {
        // Differs from the row above only in the host name: a process number from another machine
        // means nothing here, even if a local process happens to have it.
        writeLock(home.path(), elsewhere->processId(), u"another-machine"_s);
    } else if (lock == u"self") {
        // Acting on this lock would end the test program itself.
        writeLock(home.path(), QCoreApplication::applicationPid(), QSysInfo::machineHostName());
    } else if (lock == u"updater") {
        // Here the lock is really held, and only the program name keeps the holder from being
        // ended.
        updater = startLockHolder(bin, u"Rellix"_s, home.path());
        QVERIFY(updater);
    }

    const InstallationLock::Ending ending = InstallationLock::endHolder(home.path(), 300);
    QCOMPARE(ending.kind, InstallationLock::Ending::NoneRunning);
    // Waiting a moment gives a wrongly ended process time to be noticed. False means that it did
    // not finish.
    QVERIFY(!elsewhere->waitForFinished(100));
    if (updater)
        QCOMPARE(updater->state(), QProcess::Running);
}

void TestInstallationLock::stubbornHolderIsEndedAtLast()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no polite request to end a process, so nothing is waited for");
#endif
    const QString home = folder(u"stubborn"_s);
    // The extra argument has the helper hold out against the polite request, so only force ends
    // it.
    LockHolder holder =
        startLockHolder(m_dir.filePath(u"bin"_s), u"Qiv-Tesk"_s, home, {u"stubborn"_s});
    QVERIFY(holder);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(InstallationLock::endHolder(home, 300).kind, InstallationLock::Ending::Ended);
    // Proves that the holder was given its full 300 ms before force was used.
    QVERIFY(clock.elapsed() >= 300);
    QVERIFY(holder->waitForFinished(5000));
    // QProcess reports a process ended by a signal as CrashExit, which tells the forced end from a
    // holder that left by itself.
    QCOMPARE(holder->exitStatus(), QProcess::CrashExit);
}

QTEST_GUILESS_MAIN(TestInstallationLock)
#include "tst_installationlock.moc"
