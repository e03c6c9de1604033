/*
 * Checks an update's install, from the names in its file list to the files on disk. The first
 * tests put names, folders and pairings through the checks that need no files. The others build an
 * installation in a temporary folder with the new files in download/, make a plan, run it and read
 * the files back. One rule runs through the failure cases: an install that fails leaves the old
 * files in place and the new ones in download/, reports nothing as moved, and says why.
 */
#include "support/FileC.h"
#include "support/InstallJournal.h"
#include "support/ReplacedFiles.h"
#include "tests/common/LockHolder.h"
#include "tests/common/TestFiles.h"
#include "updater/core/InstallPlan.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using TestFiles::read;
using TestFiles::write;

namespace {

// The size text is fixed and the checksum empty. The tests write files of other sizes, so neither
// field decides whether a plan here is accepted.
FileEntry entry(const QString &name, const QString &folder)
{
    return {name, u"1KB"_s, folder, {}};
}

} // namespace

// There is no shared state and no init(): each slot makes its own folders, so a test can be added,
// moved or run alone.
class TestInstallPlan : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void folders_data();
    void folders();
    void pairing_data();
    void pairing();
    void checkEntries_data();
    void checkEntries();
    void movesByNameIntoFolders();
    void failedMoveStopsAndPutsBack();
    void brokenProgramIsPutBack_data();
    void brokenProgramIsPutBack();
    void failedFinishIsPutBack();
    void oneInstallAtATime();
    void unreadableJournalIsLeftAlone();
    void missingFolderMovesNothing();
    void replacesRunningProgram();
    void permissions_data();
    void permissions();
    void realPathsStayInside_data();
    void realPathsStayInside();
};

// A safe name is a single path component. Separators of both kinds are refused on every system,
// although a backslash is an ordinary character in a Linux file name. Dots are refused when they
// are the whole name, not inside one.
void TestInstallPlan::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << u"Qiv-Tesk.exe"_s << true;
    QTest::newRow("Chinese") << u"说明.txt"_s << true;
    QTest::newRow("dots inside") << u"a..b"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot dot") << u".."_s << false;
    QTest::newRow("dot") << u"."_s << false;
    QTest::newRow("slash") << u"../info.ini"_s << false;
    QTest::newRow("backslash") << u"..\\info.ini"_s << false;
    // On Windows this means a file in the current folder of drive C, not a file in the folder it
    // is joined to.
    QTest::newRow("drive") << u"C:evil.exe"_s << false;
    QTest::newRow("control character") << u"a\nb"_s << false;
}

void TestInstallPlan::names()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(InstallPlan::isSafeName(name), safe);
}

// Folders come as the list writes them and leave as a path relative to the installation, with
// forward slashes. The word app stands for the installation folder itself, so its relative path is
// empty; a refused folder gives no value at all. Callers must therefore test for a value, not for
// an empty string.
void TestInstallPlan::folders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("safe");
    QTest::addColumn<QString>("relative");
    QTest::newRow("app") << u"app"_s << true << QString();
    QTest::newRow("backslash subfolder") << u"\\styles"_s << true << u"styles"_s;
    QTest::newRow("nested") << u"\\styles\\dark"_s << true << u"styles/dark"_s;
    QTest::newRow("slash subfolder") << u"/styles"_s << true << u"styles"_s;
    QTest::newRow("without separator") << u"styles"_s << true << u"styles"_s;
    // Empty text and a lone separator are refused, not read as the installation folder: only app
    // means that.
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("parent") << u"\\.."_s << false << QString();
    QTest::newRow("parent inside") << u"\\styles\\..\\..\\etc"_s << false << QString();
    QTest::newRow("drive") << u"C:\\Windows"_s << false << QString();
    // A single leading separator is dropped, but two begin a network share. Dropping both would
    // turn this into a subfolder named server/share.
    QTest::newRow("network share") << u"\\\\server\\share"_s << false << QString();
    QTest::newRow("only a separator") << u"\\"_s << false << QString();
    // Installed onto itself, then a stray file blocking every later update.
    QTest::newRow("download folder") << u"\\download"_s << false << QString();
    // Compared without regard to case, because on Windows Download and download are the same
    // folder.
    QTest::newRow("inside download, any case") << u"\\Download\\sub"_s << false << QString();
    // The whole folder name is compared, not its beginning, so downloads is an ordinary subfolder.
    QTest::newRow("similar name") << u"\\downloads"_s << true << u"downloads"_s;
}

void TestInstallPlan::folders()
{
    QFETCH(QString, folder);
    QFETCH(bool, safe);
    QFETCH(QString, relative);
    const auto cleaned = InstallPlan::relativeFolder(folder);
    QCOMPARE(cleaned.has_value(), safe);
    if (cleaned)
        QCOMPARE(*cleaned, relative);
}

void TestInstallPlan::pairing_data()
{
    using Entries = QList<FileEntry>;
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("downloaded");
    QTest::addColumn<bool>("accepted");

    const Entries two{entry(u"a.exe"_s, u"app"_s), entry(u"b.qss"_s, u"\\styles"_s)};
    QTest::newRow("same files") << two << QStringList{u"a.exe"_s, u"b.qss"_s} << true;
    // Files are paired by name, because a folder listing need not come in the order of the list.
    QTest::newRow("listing order differs") << two << QStringList{u"b.qss"_s, u"a.exe"_s} << true;
    QTest::newRow("stray file") << two << QStringList{u"a.exe"_s, u"b.qss"_s, u"old.dll"_s}
                                << false;
    QTest::newRow("listed file missing") << two << QStringList{u"a.exe"_s} << false;
    // Two entries and two files: comparing the counts alone would accept this.
    QTest::newRow("same count, other name") << two << QStringList{u"a.exe"_s, u"c.qss"_s} << false;
    QTest::newRow("nothing downloaded") << two << QStringList{} << false;
    // The counts agree here too, but one downloaded a.exe cannot be moved to two places.
    QTest::newRow("name listed twice")
        << Entries{entry(u"a.exe"_s, u"app"_s), entry(u"a.exe"_s, u"\\styles"_s)}
        << QStringList{u"a.exe"_s, u"x"_s} << false;
    // The downloaded name is the same text, so the pairing itself matches and only the check on
    // the name can refuse it. The next row does the same for the folder.
    QTest::newRow("name leaving the folder")
        << Entries{entry(u"..\\a.exe"_s, u"app"_s)} << QStringList{u"..\\a.exe"_s} << false;
    QTest::newRow("folder leaving the folder")
        << Entries{entry(u"a.exe"_s, u"\\..\\..\\bin"_s)} << QStringList{u"a.exe"_s} << false;
}

void TestInstallPlan::pairing()
{
    QFETCH(QList<FileEntry>, entries);
    QFETCH(QStringList, downloaded);
    QFETCH(bool, accepted);
    // Nothing is created at /inst: make() works on names alone, so the paths it builds can be
    // compared as text.
    const Result<InstallPlan> plan = InstallPlan::make(entries, downloaded, u"/inst"_s);
    QCOMPARE(plan.ok(), accepted);
    if (!plan) {
        QCOMPARE(plan.error(), u"升级文件以损坏，请重新下载"_s);
        return;
    }
    // Moves follow the order of the entries, also when the downloads are listed the other way
    // round. Every accepted row uses the same two entries, which the fixed paths below depend on.
    QCOMPARE(plan->moves().size(), entries.size());
    QCOMPARE(plan->moves()[0].source, u"/inst/download/a.exe"_s);
    QCOMPARE(plan->moves()[0].target, u"/inst/a.exe"_s);
    QCOMPARE(plan->moves()[1].target, u"/inst/styles/b.qss"_s);
}

// checkEntries() judges a list before anything is downloaded, so its messages must stand on their
// own. Unsafe names and folders share the damaged text; user data gets a message that names the
// file.
void TestInstallPlan::checkEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::newRow("plain") << u"x.exe"_s << u"\\styles"_s << QString();
    const QString damaged = InstallPlan::damagedText();
    QTest::newRow("name climbs out") << u"../info.ini"_s << u"app"_s << damaged;
    QTest::newRow("name with backslash") << u"..\\..\\x.exe"_s << u"app"_s << damaged;
    QTest::newRow("folder climbs out") << u"x.exe"_s << u"\\..\\.."_s << damaged;
    QTest::newRow("the download folder") << u"x.exe"_s << u"\\download"_s << damaged;
    // The player's draws, files and settings are never an update's to replace.
    const QString userData = u"升级文件列表要替换用户数据 %1，已拒绝，没有下载任何文件。"_s;
    // Windows ignores case and drops a space at the end of a file name, so INFO.INI and "db.mdb "
    // would still reach the protected files. The message repeats the name just as it was listed.
    for (const QString &name :
         {u"db.sqlite3"_s, u"db.mdb"_s, u"info.ini"_s, u"xdt.txt"_s, u"INFO.INI"_s, u"db.mdb "_s})
        QTest::newRow(qPrintable(u'"' + name + u'"')) << name << u"app"_s << userData.arg(name);
}

void TestInstallPlan::checkEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    // A harmless entry stands first, so a check that stopped after one entry would pass the bad
    // one.
    const Status checked =
        InstallPlan::checkEntries({entry(u"a.txt"_s, u"app"_s), entry(name, folder)});
    QCOMPARE(checked ? QString() : checked.error(), message);
}

void TestInstallPlan::movesByNameIntoFolders()
{
    QTemporaryDir home;
    const QDir dir(home.path());
    // The styles folder is made beforehand, because an install does not create missing target
    // folders; missingFolderMovesNothing() covers that case.
    QVERIFY(dir.mkpath(u"download"_s) && dir.mkpath(u"styles"_s));
    write(dir.filePath(u"a.exe"_s), "old");
    write(dir.filePath(u"download/a.exe"_s), "new a");
    write(dir.filePath(u"download/b.qss"_s), "new b");
    const QList<FileEntry> entries{entry(u"a.exe"_s, u"app"_s), entry(u"b.qss"_s, u"\\styles"_s)};

    // The downloads are named in the reverse order, yet the outcome reports the moves in the order
    // of the entries.
    const auto plan = InstallPlan::make(entries, {u"b.qss"_s, u"a.exe"_s}, home.path());
    QVERIFY(plan);
    const InstallPlan::Outcome outcome = plan->run(FileC());
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.moved, (QStringList{u"a.exe"_s, u"b.qss"_s}));
    QCOMPARE(read(dir.filePath(u"a.exe"_s)), "new a");
    QCOMPARE(read(dir.filePath(u"styles/b.qss"_s)), "new b");
    // The files are moved, not copied, so a finished install leaves download/ empty.
    QVERIFY(QDir(dir.filePath(u"download"_s)).isEmpty());
}

// Windows refuses to overwrite or delete a running program but lets it be renamed: the updater
// replacing itself puts the running copy aside, and the next start removes it.
void TestInstallPlan::replacesRunningProgram()
{
    const QString program = programFile(u"Rellix"_s);
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(u"download"_s));
    LockHolder running = startLockHolder(home.path(), program, home.path());
    QVERIFY(running);
    // The new program must answer --version before it is kept: the helper again, with bytes
    // added at its end so that it differs from the running copy.
    QFile helper(QStringLiteral(QIVTESK_LOCKHOLDER));
    QVERIFY(helper.open(QIODevice::ReadOnly));
    // The system's loader ignores bytes after the end of a program image, so the longer copy still
    // runs.
    const QByteArray updater = helper.readAll() + "new copy";
    write(dir.filePath(u"download/"_s + program), updater);

    const auto plan = InstallPlan::make({entry(program, u"app"_s)}, {program}, home.path());
    QVERIFY(plan);
    const InstallPlan::Outcome outcome = plan->run(FileC());
    QVERIFY2(outcome.ok, qPrintable(outcome.message));
    QCOMPARE(read(dir.filePath(program)), updater);
    // Replacing the file must not end the process that was started from the old one.
    QCOMPARE(running->state(), QProcess::Running);

    // The helper is let go before tidying: Windows would refuse to delete the old copy while it
    // runs, and it would then be among the kept files.
    running.reset();
    const ReplacedFiles::Tidied tidied = ReplacedFiles::tidy(home.path());
    QCOMPARE(tidied.kept, QStringList());
    QCOMPARE(dir.entryList({u"*.rellix-old*"_s}, QDir::Files), QStringList());
    QCOMPARE(read(dir.filePath(program)), updater);
}

void TestInstallPlan::failedMoveStopsAndPutsBack()
{
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(u"download"_s));
    write(dir.filePath(u"a.exe"_s), "old a");
    for (const char *name : {"a.exe", "b.dll", "c.txt"})
        write(dir.filePath(u"download/"_s + QLatin1StringView(name)), "new");
    const QList<FileEntry> entries{entry(u"a.exe"_s, u"app"_s), entry(u"b.dll"_s, u"app"_s),
                                   entry(u"c.txt"_s, u"app"_s)};

    auto plan = InstallPlan::make(entries, {u"a.exe"_s, u"b.dll"_s, u"c.txt"_s}, home.path());
    QVERIFY(plan);
    // A folder appearing where the second file belongs, after every check, makes its move fail.
    plan->setStepHook([&](const QString &step) {
        // The hook is told the name of each step. By this one a.exe is already in place, so the
        // failure leaves something to undo; a failure at the first file would not test that.
        if (step == u"move b.dll")
            dir.mkpath(u"b.dll/inside"_s);
    });
    const InstallPlan::Outcome outcome = plan->run(FileC());
    QVERIFY(!outcome.ok);
    // The outcome lists what stays installed, not what was moved for a while: a.exe went in and
    // came back, so the list is empty and the message says none.
    QVERIFY(outcome.moved.isEmpty());
    QCOMPARE(outcome.message,
             u"无法将 b.dll 移动到 %1，安装已停止。\r\n已移入的文件：无\r\n版本号未更新。"_s.arg(
                 QDir::toNativeSeparators(dir.filePath(u"b.dll"_s))));
    // What was moved before the failure is back where it was.
    QCOMPARE(read(dir.filePath(u"a.exe"_s)), "old a");
    QCOMPARE(read(dir.filePath(u"download/a.exe"_s)), "new");
    QVERIFY(QFile::exists(dir.filePath(u"download/b.dll"_s)));
    QVERIFY(QFile::exists(dir.filePath(u"download/c.txt"_s)));
    QVERIFY(!QFile::exists(dir.filePath(u"c.txt"_s)));
    // Only files are listed, so the b.dll folder made by the hook does not count.
    QCOMPARE(dir.entryList(QDir::Files), QStringList{u"a.exe"_s});
}

// Two ways for a new program to fail: it starts and exits with code 1, or it cannot be started at
// all.
void TestInstallPlan::brokenProgramIsPutBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");
    QTest::newRow("fails") << programFile(u"Qiv-Tesk"_s) << fakeProgram("", 1) << u"退出码 1"_s;
    // The reason for a failed start comes from the system and differs between systems, so it is
    // left empty and only the text before it is compared. The literal is split after \x7f because
    // the E of ELF is a hex digit and would be read as part of the escape.
    QTest::newRow("cannot start") << programFile(u"Rellix"_s)
                                  << QByteArray("\x7f"
                                                "ELF broken")
                                  << QString();
}

// A new program with the right size and checksum that does not start is not kept: the old one is
// back, the new one back in download/, and nothing else stays changed.
void TestInstallPlan::brokenProgramIsPutBack()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(u"download"_s));
    const QByteArray old = fakeProgram("old");
    write(dir.filePath(name), old);
    QVERIFY(QFile::setPermissions(dir.filePath(name), QFileDevice::ReadOwner |
                                                          QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner));
    write(dir.filePath(u"download/"_s + name), body);
    write(dir.filePath(u"download/notes.txt"_s), "notes");
    // The notes file is listed ahead of the program, so the undo has to cover a file that is
    // itself in order.
    const auto plan = InstallPlan::make({entry(u"notes.txt"_s, u"app"_s), entry(name, u"app"_s)},
                                        {name, u"notes.txt"_s}, home.path());
    QVERIFY(plan);
    bool finished = false;
    // The last argument is the finishing step, run after the new program has been tried. It must
    // not be called here, or it would complete an update that is then taken back.
    const InstallPlan::Outcome outcome = plan->run(FileC(), u"2.0.0.0"_s, [&] {
        finished = true;
        return success();
    });
    QVERIFY(!outcome.ok);
    QVERIFY(!finished);
    QVERIFY2(outcome.message.startsWith(u"新的 %1 无法运行（%2"_s.arg(name, reason)),
             qPrintable(outcome.message));
    QVERIFY(outcome.message.endsWith(u"），已放回原来的文件，版本号未更新。"_s));
    QVERIFY(outcome.moved.isEmpty());
    QCOMPARE(read(dir.filePath(name)), old);
    // There was no notes.txt before, so undoing its move means taking it away, not restoring an
    // older one.
    QVERIFY(!QFile::exists(dir.filePath(u"notes.txt"_s)));
    QCOMPARE(read(dir.filePath(u"download/"_s + name)), body);
    QCOMPARE(read(dir.filePath(u"download/notes.txt"_s)), "notes");
    QCOMPARE(dir.entryList(QDir::Files), QStringList{name});
}

void TestInstallPlan::failedFinishIsPutBack()
{
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(u"download"_s));
    write(dir.filePath(u"a.txt"_s), "old");
    write(dir.filePath(u"download/a.txt"_s), "new");
    const auto plan = InstallPlan::make({entry(u"a.txt"_s, u"app"_s)}, {u"a.txt"_s}, home.path());
    QVERIFY(plan);
    // A finishing step that fails is treated like a failed move: the files go back, and its own
    // message is passed on unchanged.
    const InstallPlan::Outcome outcome =
        plan->run(FileC(), u"2.0.0.0"_s, [] { return Status::failure(u"no version written"_s); });
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, u"no version written"_s);
    QCOMPARE(read(dir.filePath(u"a.txt"_s)), "old");
    QCOMPARE(read(dir.filePath(u"download/a.txt"_s)), "new");
    QCOMPARE(dir.entryList(QDir::Files), QStringList{u"a.txt"_s});
}

void TestInstallPlan::oneInstallAtATime()
{
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(u"download"_s));
    write(dir.filePath(u"download/a.txt"_s), "new");
    QLockFile other(InstallJournal::lockPath(home.path()));
    // A second QLockFile on the same path is refused even inside one process, so the test can play
    // the other updater itself. The 0 means it does not wait.
    QVERIFY(other.tryLock(0));
    const auto plan = InstallPlan::make({entry(u"a.txt"_s, u"app"_s)}, {u"a.txt"_s}, home.path());
    // Making a plan does not need the lock; only running it does.
    QVERIFY(plan);
    const InstallPlan::Outcome outcome = plan->run(FileC());
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, u"另一个升级正在安装，没有移动任何文件，版本号未更新。"_s);
    QVERIFY(!QFile::exists(dir.filePath(u"a.txt"_s)));
    // Nor does a start undo an install that is under way.
    write(InstallJournal::journalPath(home.path()), "version\t2.0.0.0\n");
    // The lock is still held, so the journal belongs to a running install. recover() reports
    // nothing and leaves the journal in place; undoing it would take files away from that install.
    QCOMPARE(InstallJournal::recover(home.path()), QString());
    QVERIFY(QFile::exists(InstallJournal::journalPath(home.path())));
}

void TestInstallPlan::unreadableJournalIsLeftAlone()
{
    QTemporaryDir home;
    const QDir dir(home.path());
    write(dir.filePath(u"a.txt"_s), "kept");
    // A journal naming a path outside the installation is not acted on.
    write(InstallJournal::journalPath(home.path()),
          "version\t2.0.0.0\nfile\t../a.txt\tdownload/a.txt\ta.txt\n");
    // One path that climbs out makes the whole journal unreadable, even though the other two paths
    // in its line are harmless. The user is told where the journal lies.
    QCOMPARE(InstallJournal::recover(home.path()),
             u"升级记录 %1 无法读取，未做处理。"_s.arg(
                 QDir::toNativeSeparators(InstallJournal::journalPath(home.path()))));
    QCOMPARE(read(dir.filePath(u"a.txt"_s)), "kept");
}

void TestInstallPlan::missingFolderMovesNothing()
{
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(u"download"_s));
    write(dir.filePath(u"download/a.exe"_s), "new");
    write(dir.filePath(u"download/b.qss"_s), "new");
    const QList<FileEntry> entries{entry(u"a.exe"_s, u"app"_s), entry(u"b.qss"_s, u"\\styles"_s)};

    // The plan is made without trouble, because make() does not look for the target folders on
    // disk.
    const auto plan = InstallPlan::make(entries, {u"a.exe"_s, u"b.qss"_s}, home.path());
    QVERIFY(plan);
    const InstallPlan::Outcome outcome = plan->run(FileC());
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.moved.isEmpty());
    QCOMPARE(outcome.message, u"安装目录不存在：%1\r\n没有移动任何文件，版本号未更新。"_s.arg(
                                  QDir::toNativeSeparators(dir.filePath(u"styles"_s))));
    // checkTargets() gives the same message without moving anything, so a caller can ask before it
    // runs the plan.
    QCOMPARE(plan->checkTargets().error(), outcome.message);
    // The folder for a.exe exists and a.exe comes first, yet it stays put: all targets are checked
    // before the first move.
    QVERIFY(!QFile::exists(dir.filePath(u"a.exe"_s)));
}

// Two rules for the right to run a file: a replacement takes over the permissions of the file it
// replaces, whatever its name, and a file new to the installation gets the right only if it is the
// main program or the updater.
void TestInstallPlan::permissions_data()
{
    using P = QFileDevice::Permissions;
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("replaces");
    QTest::addColumn<P>("old");
    QTest::addColumn<bool>("executable");
    const P runnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    const P plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QTest::newRow("replaced program keeps running") << u"Qiv-Tesk"_s << true << runnable << true;
    QTest::newRow("replaced updater") << u"Rellix"_s << true << runnable << true;
    QTest::newRow("replaced text stays plain") << u"changes.txt"_s << true << plain << false;
    QTest::newRow("any replaced file keeps its bits") << u"tool.sh"_s << true << runnable << true;
    // With nothing to replace there are no old permissions, so the empty value is a filler that
    // the test does not read.
    QTest::newRow("new main program") << u"Qiv-Tesk"_s << false << P() << true;
    // The name with .exe counts as the updater on other systems too, where this test runs.
    QTest::newRow("new updater, Windows name") << u"Rellix.exe"_s << false << P() << true;
    QTest::newRow("new other file") << u"notes.txt"_s << false << P() << false;
}

void TestInstallPlan::permissions()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no permission to run a file: a program is one by its name");
#endif
    QFETCH(QString, name);
    QFETCH(bool, replaces);
    QFETCH(QFileDevice::Permissions, old);
    QFETCH(bool, executable);
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(u"download"_s));
    // A script that exits with 0, because a new program is started before it is kept and an
    // install with a broken one would be undone.
    write(dir.filePath(u"download/"_s + name), "#!/bin/sh\nexit 0\n");
    // Downloads arrive as ordinary files.
    QVERIFY(QFile::setPermissions(dir.filePath(u"download/"_s + name),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther));
    if (replaces) {
        write(dir.filePath(name), "old");
        QVERIFY(QFile::setPermissions(dir.filePath(name), old));
    }
    const auto plan = InstallPlan::make({entry(name, u"app"_s)}, {name}, home.path());
    QVERIFY(plan);
    QVERIFY(plan->run(FileC()).ok);
    const QFileDevice::Permissions now = QFile::permissions(dir.filePath(name));
    QCOMPARE(bool(now & QFileDevice::ExeOwner), executable);
    // On Unix, QFile::permissions() also returns the User bits, which repeat what the current user
    // may do. The table sets only Owner and Group bits, so the User bits are masked out before the
    // exact comparison.
    if (replaces)
        QCOMPARE(now & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 old);
    // A program new to the installation may be run by everyone. A replaced one keeps its narrower
    // rights: the runnable set above gives others nothing.
    if (executable && !replaces)
        QVERIFY(now & QFileDevice::ExeOther);
    // No backup of the replaced file is left behind.
    QCOMPARE(dir.entryList(QDir::Files), QStringList{name});
}

// A folder name can pass every check on its text and still lead elsewhere through a link, so the
// real paths are compared as well. A link is not refused as such: one that stays inside the
// installation and out of download/ is accepted.
void TestInstallPlan::realPathsStayInside_data()
{
    QTest::addColumn<QString>("link");   // made a link in the installation
    QTest::addColumn<QString>("target"); // where it points: "outside", or a path in the folder
    QTest::addColumn<bool>("accepted");
    QTest::newRow("styles leads outside") << u"styles"_s << u"outside"_s << false;
    QTest::newRow("download leads outside") << u"download"_s << u"outside"_s << false;
    // Here download/b.qss and styles/b.qss are the same file, so the move would put the file onto
    // itself.
    QTest::newRow("styles leads into download") << u"styles"_s << u"download"_s << false;
    QTest::newRow("styles leads to another subfolder") << u"styles"_s << u"skins"_s << true;
}

void TestInstallPlan::realPathsStayInside()
{
#ifdef Q_OS_WIN
    QSKIP("A link to a folder needs rights on Windows that a test does not have (QFile::link makes "
          "a shortcut file there)");
#endif
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(bool, accepted);
    QTemporaryDir outside;
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(u"skins"_s));
    const QString real = target == u"outside" ? outside.path() : dir.filePath(target);
    QVERIFY(QDir().mkpath(real));
    // The link is made before the two folders: mkpath() then finds its name taken and leaves it,
    // and creates only the other folder. The other way round, a real folder would stand where the
    // link belongs.
    QVERIFY(QFile::link(real, dir.filePath(link)));
    QVERIFY(dir.mkpath(u"download"_s) && dir.mkpath(u"styles"_s));
    write(dir.filePath(u"download/a.exe"_s), "new a");
    write(dir.filePath(u"download/b.qss"_s), "new b");
    const QList<FileEntry> entries{entry(u"a.exe"_s, u"app"_s), entry(u"b.qss"_s, u"\\styles"_s)};

    const auto plan = InstallPlan::make(entries, {u"a.exe"_s, u"b.qss"_s}, home.path());
    // Every name in the list is harmless, so the plan is made even in the refused rows; the links
    // are noticed by checkTargets() and run().
    QVERIFY(plan);
    QCOMPARE(plan->checkTargets().ok(), accepted);
    const InstallPlan::Outcome outcome = plan->run(FileC());
    QCOMPARE(outcome.ok, accepted);
    if (accepted) {
        // Read through the real folder, which shows that the file went where the link points.
        QCOMPARE(read(dir.filePath(u"skins/b.qss"_s)), "new b");
        return;
    }
    QCOMPARE(outcome.message, u"升级文件以损坏，请重新下载"_s);
    QVERIFY(outcome.moved.isEmpty());
    // The target of a.exe is harmless in itself, but one bad path stops the install before the
    // first move.
    QVERIFY(!QFile::exists(dir.filePath(u"a.exe"_s)));
    // Asked only when styles is the link: if download leads outside, the test itself has written
    // the two new files there.
    if (link == u"styles" && target == u"outside")
        QVERIFY(QDir(outside.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestInstallPlan)
#include "tst_installplan.moc"
