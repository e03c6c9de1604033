/*
 * Checks how draws and number files get from an Access file into a new db.sqlite3, both at the
 * window's start and through --import-mdb, --report and --fetch. writeMdb() builds the Access
 * files, and some tests then damage them. The window's way is tested by calling
 * prepareDatabaseShowingProgress() in this process, with a ScriptedMessageSeam collecting the
 * messages; the commands are tested by running the program. Order matters: the copy is made only
 * while the folder has no database, so a second run on the same folder takes the other path. A
 * copy that fails must leave no db.sqlite3 behind.
 */
#include "app/ui/StartupImport.h"
#include "storage/Database.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/common/MdbWorkerTestMain.h"
#include "tests/common/QivTeskProcess.h"
#include "tests/storage/MdbFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The first four tests call the import directly; the others start the program and judge it by exit
// status, output and the files it leaves.
class TestStartupImport : public QObject
{
    Q_OBJECT

private slots:
    void copiesThenTellsCounts();
    void failureShownAndNothingCreated();
    void readerCrashShownAndNothingCreated();
    void newFolderGetsEmptyDatabaseSilently();
    void importCommandCopiesIntoNewFolderOnly();
    void importCommandFailure_data();
    void importCommandFailure();
    void reportCopiesFirstAndSaysSo();
    void reportStopsWhenTheCopyFails_data();
    void reportStopsWhenTheCopyFails();
    void fetchCopiesFirstAndSaysSo();
};

namespace {

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes draws with the ids 1 to `draws` and, if asked, two number files. The callers take an
// empty result as success.
QString writeMdb(const QString &path, int draws, bool withFiles)
{
    QList<Draw> rows;
    // Each id gets a period of its own, though not a calendar date: 1 gives 20111000-002, 99 gives
    // 20111000-100, 100 gives 20111001-001.
    for (int i = 1; i <= draws; ++i)
        rows.append({i, u"2011%1-%2"_s.arg(1000 + i / 100).arg(i % 100 + 1, 3, 10, QChar(u'0')),
                     u"12345"_s});
    QList<JetWriter::Table> tables{MdbFixture::drawTable(rows)};
    // Without files the table dd is left out altogether, not written empty; the failure tests rely
    // on that.
    if (withFiles)
        tables.append(MdbFixture::fileTable({{1, u"05 16 27"_s}, {2, u"中文 号码"_s}}));
    JetWriter writer;
    for (const JetWriter::Table &t : tables)
        writer.addTable(t);
    return MdbFixture::writeChecked(writer, tables, path);
}

// db.mdb is the name under which the program looks for an old database in its own folder.
QString writeInstallation(const QString &home, int draws, bool withFiles)
{
    return writeMdb(QDir(home).filePath(u"db.mdb"_s), draws, withFiles);
}

} // namespace

void TestStartupImport::copiesThenTellsCounts()
{
    QTemporaryDir home;
    QVERIFY(writeInstallation(home.path(), 1500, true).isEmpty());
    ScriptedMessageSeam messages;
    QVERIFY(prepareDatabaseShowingProgress(home.path(), messages));
    QCOMPARE(messages.texts(), QStringList{u"已从 db.mdb 导入 1500 期开奖号码和 2 组号码文件。"_s});
    QCOMPARE(messages.shown().first().icon, MessageSeam::Icon::Information);
    QCOMPARE(*Database(home.path()).countDraws(), 1500);
    // The second file's text is Chinese, so this also shows that such text comes through the copy
    // unchanged.
    QCOMPARE(Database(home.path()).oneFile(2)->value().haoma, u"中文 号码"_s);

    // The next start finds db.sqlite3 and says nothing.
    messages.clear();
    QVERIFY(prepareDatabaseShowingProgress(home.path(), messages));
    QVERIFY(messages.texts().isEmpty());
}

void TestStartupImport::failureShownAndNothingCreated()
{
    QTemporaryDir home;
    // No number files means no table dd, which makes the copy fail after the file itself could be
    // opened.
    QVERIFY(writeInstallation(home.path(), 10, false).isEmpty());
    ScriptedMessageSeam messages;
    QVERIFY(!prepareDatabaseShowingProgress(home.path(), messages));
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().icon, MessageSeam::Icon::Critical);
    QVERIFY2(messages.texts().first().contains(u"中没有表 dd"_s),
             qPrintable(messages.texts().first()));
    // Hidden files are listed too, so a leftover temporary file would show up as well as a
    // db.sqlite3.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"db.mdb"_s});
}

void TestStartupImport::readerCrashShownAndNothingCreated()
{
    QTemporaryDir home;
    QVERIFY(writeInstallation(home.path(), 10, true).isEmpty());
    // Kept before the damage is done, to mend the file further down.
    const QByteArray good = readAll(home.filePath(u"db.mdb"_s));
    QVERIFY(MdbFixture::breakFirstTableDefinition(home.filePath(u"db.mdb"_s)));
    const QByteArray damaged = readAll(home.filePath(u"db.mdb"_s));
    ScriptedMessageSeam messages;
    QVERIFY(!prepareDatabaseShowingProgress(home.path(), messages));
    // The crash arrives here as a message and the test goes on, so it has not taken this process
    // with it.
    QCOMPARE(messages.texts(),
             QStringList{u"导入 db.mdb 失败：读取 Access 数据库文件 %1 时读取程序异常终止，"
                         "文件可能已损坏。没有创建 db.sqlite3，db.mdb 保持原样。"_s.arg(
                             QDir::toNativeSeparators(home.filePath(u"db.mdb"_s)))});
    QCOMPARE(messages.shown().first().icon, MessageSeam::Icon::Critical);
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"db.mdb"_s});
    // Compared with the damaged bytes, not the good ones: a failed import must neither change nor
    // repair the file.
    QCOMPARE(readAll(home.filePath(u"db.mdb"_s)), damaged);

    // Mended, the file is copied at the next start.
    QFile mended(home.filePath(u"db.mdb"_s));
    // Opening with WriteOnly empties the file first, so nothing of the damaged content stays
    // behind the good bytes.
    QVERIFY(mended.open(QIODevice::WriteOnly));
    mended.write(good);
    mended.close();
    // The failed attempt has left nothing that would keep a later start from copying.
    QVERIFY(prepareDatabaseShowingProgress(home.path(), messages));
    QCOMPARE(*Database(home.path()).countDraws(), 10);
}

// With neither db.mdb nor db.sqlite3 in the folder an empty database is made, and there is nothing
// to tell the user.
void TestStartupImport::newFolderGetsEmptyDatabaseSilently()
{
    QTemporaryDir home;
    ScriptedMessageSeam messages;
    QVERIFY(prepareDatabaseShowingProgress(home.path(), messages));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(*Database(home.path()).countFiles(), 0);
}

void TestStartupImport::importCommandCopiesIntoNewFolderOnly()
{
    QTemporaryDir old;
    QTemporaryDir home;
    // The source lies outside the installation and is not called db.mdb; the message names it by
    // its file name alone.
    const QString file = QDir(old.path()).filePath(u"old.mdb"_s);
    QVERIFY(writeMdb(file, 3, true).isEmpty());
    const QByteArray before = readAll(file);

    const ProgramRun first = runQivTesk({u"--home"_s, home.path(), u"--import-mdb"_s, file});
    QCOMPARE(first.err, QString());
    QCOMPARE(first.status, 0);
    QCOMPARE(first.out, u"已从 old.mdb 导入 3 期开奖号码和 2 组号码文件。\n"_s);
    QCOMPARE(*Database(home.path()).countDraws(), 3);

    // The folder has a database now: the copy is refused and the database left alone.
    QVERIFY(Database(home.path()).deleteFile(1).ok());
    const ProgramRun again = runQivTesk({u"--home"_s, home.path(), u"--import-mdb"_s, file});
    QCOMPARE(again.status, 2);
    QVERIFY(again.out.isEmpty());
    QCOMPARE(again.err.count(u'\n'), 1);
    QVERIFY2(again.err.contains(u"已经存在"_s), qPrintable(again.err));
    QCOMPARE(*Database(home.path()).countFiles(), 1);
    // Neither the copy nor the refused second run has written to the source file.
    QCOMPARE(readAll(file), before);
}

void TestStartupImport::importCommandFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // libmdb complains on stderr about a damaged file; one line of ours is all that shows.
    QTest::newRow("damaged Access file")
        << QStringList{u"--import-mdb"_s, u"damaged.mdb"_s} << u"文件可能已损坏"_s;
    QTest::newRow("Access file that crashes libmdb")
        << QStringList{u"--import-mdb"_s, u"crashing.mdb"_s} << u"时读取程序异常终止"_s;
    QTest::newRow("not an Access file")
        << QStringList{u"--import-mdb"_s, u"xdt.txt"_s} << u"不是 Access 数据库文件"_s;
    QTest::newRow("no such file") << QStringList{u"--import-mdb"_s, u"gone.mdb"_s}
                                  << u"找不到文件"_s;
    QTest::newRow("file missing") << QStringList{u"--import-mdb"_s} << u"缺少参数"_s;
    // xdt.txt would be refused as no Access file, but the message expected is the one about the
    // two options, so these are checked first.
    QTest::newRow("with --report") << QStringList{u"--report"_s, u"--import-mdb"_s, u"xdt.txt"_s}
                                   << u"不能与 --report 同时使用"_s;
}

void TestStartupImport::importCommandFailure()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir home;
    QFile text(home.filePath(u"xdt.txt"_s));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, '2'));
    text.close();
    // A whole Jet file whose catalog page is overwritten.
    const QString damaged = home.filePath(u"damaged.mdb"_s);
    QVERIFY(writeMdb(damaged, 3, true).isEmpty());
    QFile f(damaged);
    // Pages are 4096 bytes and counted from 0, so the catalog page 2 covers the bytes 8192 to
    // 12287.
    QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(2 * 4096));
    f.write(QByteArray(4096, '\x5a'));
    f.close();
    const QString crashing = home.filePath(u"crashing.mdb"_s);
    QVERIFY(writeMdb(crashing, 3, true).isEmpty());
    QVERIFY(MdbFixture::breakFirstTableDefinition(crashing));
    // The rows of the table cannot know the temporary folder, so bare file names are made full
    // paths here; the options stay as they are.
    for (QString &a : arguments)
        if (a.endsWith(u".txt"_s) || a.endsWith(u".mdb"_s))
            a = home.filePath(a);
    const ProgramRun r = runQivTesk(QStringList{u"--home"_s, home.path()} + arguments);
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(home.filePath(u"db.sqlite3"_s)));
    // The temporary file's name starts with a dot, so on Unix it is listed only with QDir::Hidden.
    QVERIFY(QDir(home.path()).entryList({u".db-import-*"_s}, QDir::Files | QDir::Hidden).isEmpty());
}

void TestStartupImport::reportCopiesFirstAndSaysSo()
{
    QTemporaryDir home;
    QVERIFY(writeInstallation(home.path(), 4, true).isEmpty());
    const ProgramRun r = runQivTesk({u"--home"_s, home.path(), u"--report"_s});
    QCOMPARE(r.status, 0);
    // The notice goes to standard error, which keeps standard output to the table alone.
    QCOMPARE(r.err, u"已从 db.mdb 导入 4 期开奖号码和 2 组号码文件。\n"_s);
    QVERIFY2(r.out.startsWith(u"期号\t万\t千\t百\t十\t个\t1\t2\n20111000-002\t1\t2\t3\t4\t5\t"_s),
             qPrintable(r.out));

    // Now the database exists: no notice, and the same table as from the run that made the copy.
    const ProgramRun again = runQivTesk({u"--home"_s, home.path(), u"--report"_s});
    QCOMPARE(again.err, QString());
    QCOMPARE(again.out, r.out);
}

void TestStartupImport::reportStopsWhenTheCopyFails_data()
{
    QTest::addColumn<bool>("crashesLibmdb");
    QTest::addColumn<QString>("message");
    QTest::newRow("no table dd") << false << u"中没有表 dd"_s;
    QTest::newRow("crashes libmdb") << true << u"时读取程序异常终止"_s;
}

void TestStartupImport::reportStopsWhenTheCopyFails()
{
    QFETCH(bool, crashesLibmdb);
    QFETCH(QString, message);
    QTemporaryDir home;
    // The flag also decides about the files: false leaves out table dd, true writes a complete
    // file, which is then broken so that the crash is the only cause.
    QVERIFY(writeInstallation(home.path(), 4, crashesLibmdb).isEmpty());
    if (crashesLibmdb)
        QVERIFY(MdbFixture::breakFirstTableDefinition(home.filePath(u"db.mdb"_s)));
    // Read after the damage, so the comparison at the end is with the file as the program found
    // it.
    const QByteArray before = readAll(home.filePath(u"db.mdb"_s));
    const ProgramRun r = runQivTesk({u"--home"_s, home.path(), u"--report"_s});
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY2(r.err.startsWith(u"Qiv-Tesk: 导入 db.mdb 失败："_s), qPrintable(r.err));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // The failure ends the run before an empty database is made; a report on one would hide that
    // the old data was not copied.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"db.mdb"_s});
    QCOMPARE(readAll(home.filePath(u"db.mdb"_s)), before);
}

void TestStartupImport::fetchCopiesFirstAndSaysSo()
{
    QTemporaryDir home;
    QVERIFY(writeInstallation(home.path(), 4, true).isEmpty());
    // No results site is configured, so the fetch itself fails after the copy.
    const ProgramRun r = runQivTesk({u"--home"_s, home.path(), u"--fetch"_s});
    QCOMPARE(r.status, 2);
    // The copy is announced before the fetch reports its own failure.
    QVERIFY2(
        r.err.startsWith(u"Qiv-Tesk --fetch: 已从 db.mdb 导入 4 期开奖号码和 2 组号码文件。\n"_s),
        qPrintable(r.err));
    // Every line carries the prefix.
    for (const QString &line : r.err.split(u'\n', Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(u"Qiv-Tesk --fetch: "_s), qPrintable(line));
    // The copied draws stay although the command ends with status 2.
    QCOMPARE(*Database(home.path()).countDraws(), 4);
}

QIVTESK_TEST_MAIN_WITH_MDB_WORKER(TestStartupImport, QApplication)
#include "tst_startupimport.moc"
