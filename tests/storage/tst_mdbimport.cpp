/*
 * Checks the copying of an Access file db.mdb into a new db.sqlite3, both through importMdb and
 * through prepareDatabase. A test usually has JetWriter build an Access file in a fresh temporary
 * folder, runs the import, then reads the result back through Database or checks the error text
 * and the files left in the folder. An import that fails must leave no database behind, and db.mdb
 * must stay byte for byte as it was. The tests share the folder in m_dir; a few also set an
 * environment variable around one call and remove it before they check anything.
 */
#include "storage/Database.h"
#include "storage/MdbImport.h"
#include "storage/MdbWorker.h"
#include "tests/common/MdbWorkerTestMain.h"
#include "tests/storage/MdbFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty, so the badInput row without db.mdb compares empty
// with empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Joins the codes 00 to 99 with single blanks: 200 digits and 99 blanks make up the length that
// Files needs for a text outside its row.
QString allCodes()
{
    QStringList codes;
    for (int i = 0; i < 100; ++i)
        codes << u"%1"_s.arg(i, 2, 10, QChar(u'0'));
    return codes.join(u' ');
}

// Builds draws with ids 1 to count, each derived from its id alone, so a test can compare them
// with what was stored. The day starts at 13 and grows by one every 120 draws, so count must stay
// below 2280: draw 2280 would fall on July 32.
QList<Draw> someDraws(int count)
{
    QList<Draw> draws;
    // Draw 1 gets 20110713-002, draw 119 gets 20110713-120 and draw 120 opens the next day as
    // 20110714-001, so no period repeats. Draw 123 gets the digits 3, 2, 1, then 123 % 7 = 4 and
    // 123 % 3 = 0.
    for (int i = 1; i <= count; ++i)
        draws.append(
            {i, u"201107%1-%2"_s.arg(13 + i / 120).arg(i % 120 + 1, 3, 10, QChar(u'0')),
             u"%1%2%3%4%5"_s.arg(i % 10).arg(i / 10 % 10).arg(i / 100 % 10).arg(i % 7).arg(i % 3)});
    return draws;
}

// Texts stored compressed and uncompressed, inline and on a page of their own.
const QList<NumberFile> Files{
    {1, u"05 16 27"_s},
    {2, u"中文 一二 05 16"_s}, // 一 cannot be stored compressed
    {3, allCodes()},           // 299 characters: a page of its own
    {4, u"大小 单双 ０１"_s},
};

} // namespace

class TestMdbImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void completeImport_data();
    void completeImport();
    void firstRowOfAPeriodKept();
    void digitsStoredAsNumbers();
    void drawsDatedAheadKeptAndReported();
    void badInput_data();
    void badInput();
    void existingDatabaseNeverReplaced();
    void prepareImportsOnlyOnce();
    void prepareWithoutMdbCreatesSchema();
    void prepareReportsFailure();
    void hangingReaderIsEnded();
    void leftoversOfKilledImports_data();
    void leftoversOfKilledImports();

private:
    // Returns an empty string on success and the reason otherwise, hence the isEmpty checks at the
    // callers.
    QString writeMdb(const QList<JetWriter::Table> &tables, const JetWriter &writer = JetWriter());
    QString mdbPath() const { return m_dir->filePath(u"db.mdb"_s); }
    QString sqlitePath() const { return m_dir->filePath(u"db.sqlite3"_s); }
    // Nothing but the Access file is left in the folder.
    void verifyNothingCreated();

    // Holds the folder of the current test. Replacing or destroying the object deletes the folder
    // with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Adds the tables to a copy of the writer, so settings such as the Jet version or
// setLongValuesLast carry over while the caller's object stays unchanged.
QString TestMdbImport::writeMdb(const QList<JetWriter::Table> &tables, const JetWriter &writer)
{
    JetWriter w = writer;
    for (const JetWriter::Table &t : tables)
        w.addTable(t);
    return MdbFixture::writeChecked(w, tables, mdbPath());
}

// On a mismatch QCOMPARE returns from this helper alone: the test is marked as failed but its
// caller goes on, so the call belongs at the end of a test.
void TestMdbImport::verifyNothingCreated()
{
    // Hidden entries are listed too, because the working files of an import begin with a dot.
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{u"db.mdb"_s});
}

// Qt Test runs this before each test function and again before each data row, so no row sees the
// files of another.
void TestMdbImport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// variable and value describe an environment variable to set during the import; an empty name sets
// none. declaredRows goes into headerRowCount of table db, whatever number of rows is really
// written.
void TestMdbImport::completeImport_data()
{
    using V = JetWriter::Version;
    QTest::addColumn<JetWriter::Version>("version");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("declaredRows");
    QTest::newRow("Jet 4") << V::Jet4 << QByteArray() << QByteArray() << qint64(-1);
    // libmdb honours these variables; our texts must come out right whatever they say.
    QTest::newRow("Jet 4, MDBICONV set to Latin-1")
        << V::Jet4 << QByteArray("MDBICONV") << QByteArray("ISO-8859-1") << qint64(-1);
    QTest::newRow("Jet 3, GBK texts, MDB_JET3_CHARSET set to CP1252")
        << V::Jet3 << QByteArray("MDB_JET3_CHARSET") << QByteArray("CP1252") << qint64(-1);
    // A file not closed properly may declare no rows at all.
    QTest::newRow("Jet 4, row count 0 in header")
        << V::Jet4 << QByteArray() << QByteArray() << qint64(0);
}

void TestMdbImport::completeImport()
{
    QFETCH(JetWriter::Version, version);
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(qint64, declaredRows);
    QList<Draw> draws = someDraws(700); // several data pages
    draws.append({701, u"第701期"_s, u"98765"_s});
    JetWriter::Table db = MdbFixture::drawTable(draws);
    // With 0 here the import must still deliver all 701 draws. A wrong count other than 0, such as
    // 310 for 300 rows in badInput, makes it fail.
    db.headerRowCount = declaredRows;
    const QString written = writeMdb({db, MdbFixture::fileTable(Files)}, JetWriter(version));
    QVERIFY2(written.isEmpty(), qPrintable(written));
    const QByteArray before = readAll(mdbPath());

    // Set after the file is written, so that the variable acts on the import and not on the making
    // of the file.
    if (!variable.isEmpty())
        qputenv(variable.constData(), value);
    QList<QPair<qint64, qint64>> calls;
    const auto counts = importMdb(mdbPath(), sqlitePath(), [&](qint64 done, qint64 total) {
        calls.append({done, total});
    });
    // Removed before the checks: a failing QVERIFY2 returns at once and would leave the variable
    // set for the rows that follow.
    if (!variable.isEmpty())
        qunsetenv(variable.constData());
    QVERIFY2(counts.ok(), qPrintable(counts.error()));
    // 701 draws and 4 number files copied, no row left out for a repeated period, and no period
    // dated ahead.
    QCOMPARE(*counts, (MdbImportCounts{701, 4, 0, {}}));

    const Database database(m_dir->path());
    const auto stored = database.recentDraws(1);
    QVERIFY(stored.ok());
    QCOMPARE(*stored, draws);
    const auto files = database.allFiles();
    QVERIFY(files.ok());
    QCOMPARE(*files, Files);
    QCOMPARE(readAll(mdbPath()), before);

    // last() below needs a list that is not empty. The total covers the rows of both tables: 701
    // draws and 4 files make 705.
    QVERIFY(!calls.isEmpty());
    QCOMPARE(calls.last(), (QPair<qint64, qint64>(705, 705)));
    for (const auto &call : calls)
        QVERIFY(call.first <= call.second);
    // The store goes on from the copied draws.
    const auto added = database.storeDraws({{0, u"20110720-001"_s, u"12345"_s}});
    QVERIFY(added.ok());
    // value(0) gives a default draw if the list is empty, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(added->value(0).id, 702);
}

void TestMdbImport::firstRowOfAPeriodKept()
{
    // Rows lie in the file out of id order: the lowest id of a period wins, not the first read.
    const QList<Draw> draws{{3, u"20110713-001"_s, u"33333"_s}, {1, u"20110713-001"_s, u"11111"_s},
                            {2, u"20110713-002"_s, u"22222"_s}, {4, u"20110713-002"_s, u"44444"_s},
                            {5, u"20110713-001"_s, u"55555"_s}, {6, u"20110713-003"_s, u"66666"_s},
                            {7, u"20110713-004"_s, u"77777"_s}, {8, u"20110713-005"_s, u"88888"_s}};
    QVERIFY2(writeMdb({MdbFixture::drawTable(draws), MdbFixture::fileTable(Files)}).isEmpty(),
             "mdbtools reads the file");
    const auto counts = importMdb(mdbPath(), sqlitePath());
    QVERIFY2(counts.ok(), qPrintable(counts.error()));
    // Five of the eight rows stay. For 20110713-001 id 1 wins over 3 and 5, and for 20110713-002
    // id 2 wins over 4, which makes three rows left out.
    QCOMPARE(*counts, (MdbImportCounts{5, 4, 3, {}}));
    QVERIFY(importSummary(*counts).contains(u"3 行"_s));
    const Database database(m_dir->path());
    const auto stored = database.recentDraws(1);
    QVERIFY(stored.ok());
    // These are the ids 1, 2, 6, 7 and 8, in id order and not in the order of the file.
    const QList<Draw> kept{draws[1], draws[2], draws[5], draws[6], draws[7]};
    QCOMPARE(*stored, kept);
    // Ids now have gaps; the window of recent draws still holds exactly the newest ones.
    const auto window = database.recentWindow(2);
    QVERIFY(window.ok());
    QCOMPARE(*window, kept.mid(3));
}

// A draw dated far ahead (a mistyped year) would keep every real draw out: it is copied as it is,
// and the summary names it and the way to remove it.
void TestMdbImport::drawsDatedAheadKeptAndReported()
{
    const QList<Draw> draws{{1, u"20110713-001"_s, u"11111"_s},
                            {2, u"20990713-002"_s, u"22222"_s},
                            {3, u"20991231-120"_s, u"33333"_s},
                            {4, u"2099-12-31"_s, u"44444"_s}};
    QVERIFY2(writeMdb({MdbFixture::drawTable(draws), MdbFixture::fileTable(Files)}).isEmpty(),
             "mdbtools reads the file");
    const auto counts = importMdb(mdbPath(), sqlitePath());
    QVERIFY2(counts.ok(), qPrintable(counts.error()));
    // 2099-12-31 lies ahead as well, but it is not eight digits, a hyphen and three digits, so it
    // is copied without being listed.
    QCOMPARE(counts->afterTomorrow, (QStringList{u"20990713-002"_s, u"20991231-120"_s}));
    // The 4 draws in the text include the two dated ahead, since these were copied like the
    // others.
    QCOMPARE(importSummary(*counts),
             u"已从 db.mdb 导入 4 期开奖号码和 4 组号码文件。其中 20990713-002、20991231-120 "
             u"的日期晚于明天，已按原样导入；它会使新的开奖无法保存，可用 Qiv-Tesk --remove-draw "
             u"期号 删除。"_s);
    QCOMPARE(*Database(m_dir->path()).recentDraws(1), draws);
}

void TestMdbImport::digitsStoredAsNumbers()
{
    // drawTable({}) gives the usual columns without rows. Columns 2 to 6, after id and period,
    // hold the five digits and become Byte columns here.
    JetWriter::Table db = MdbFixture::drawTable({});
    for (int c = 2; c < 7; ++c)
        db.columns[c].type = JetWriter::Type::Byte;
    db.rows.append({1, u"20110713-001"_s, 0, 9, 1, 8, 2});
    db.rows.append({2, u"20110713-002"_s, 5, 5, QVariant(), 5, 5});
    QVERIFY2(writeMdb({db, MdbFixture::fileTable({})}).isEmpty(), "mdbtools reads the file");
    const auto counts = importMdb(mdbPath(), sqlitePath());
    QVERIFY2(counts.ok(), qPrintable(counts.error()));
    const auto stored = Database(m_dir->path()).recentDraws(1);
    QVERIFY(stored.ok());
    // Digits are joined as text in column order, so the leading 0 of 09182 survives. A NULL adds
    // nothing: 5, 5, NULL, 5, 5 becomes the four-digit text 5555.
    const QList<Draw> expected{{1, u"20110713-001"_s, u"09182"_s},
                               {2, u"20110713-002"_s, u"5555"_s}};
    QCOMPARE(*stored, expected);
}

// The kinds of input that badInput prepares. A new value needs a case in its switch and a row in
// badInput_data.
enum class Bad {
    Missing,
    Empty,
    NotAccess,
    ForeignTables,
    NoFileTable,
    TooFewColumns,
    WrongColumnType,
    TruncatedAtPage,
    TruncatedInPage,
    LongValueMissing,
    DuplicateFileIds,
    DamagedCatalog,
    MoreRowsDeclared,
    FewerRowsDeclared,
    LibmdbCrashes,
};

void TestMdbImport::badInput_data()
{
    QTest::addColumn<Bad>("bad");
    // A part of the expected error, looked for with contains, so a row does not fix the wording
    // around it.
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << Bad::Missing << u"找不到文件"_s;
    QTest::newRow("empty file") << Bad::Empty << u"不是 Access 数据库文件"_s;
    QTest::newRow("text file") << Bad::NotAccess << u"不是 Access 数据库文件"_s;
    QTest::newRow("foreign Jet file") << Bad::ForeignTables << u"中没有表 db"_s;
    QTest::newRow("no table dd") << Bad::NoFileTable << u"中没有表 dd"_s;
    QTest::newRow("too few columns") << Bad::TooFewColumns << u"表 db 应有至少 7 列"_s;
    QTest::newRow("number text as number") << Bad::WrongColumnType << u"表 dd 的第 2 列"_s;
    QTest::newRow("truncated at a page") << Bad::TruncatedAtPage << u"不完整"_s;
    QTest::newRow("truncated in a page") << Bad::TruncatedInPage << u"不完整"_s;
    QTest::newRow("long value page missing") << Bad::LongValueMissing << u"不完整"_s;
    QTest::newRow("file id twice") << Bad::DuplicateFileIds << u"表 dd 中编号 2 出现了不止一次"_s;
    QTest::newRow("damaged catalog") << Bad::DamagedCatalog << u"文件可能已损坏"_s;
    // A damaged page loses rows without a word from libmdb; the table's own count tells.
    QTest::newRow("rows lost") << Bad::MoreRowsDeclared
                               << u"表 db 的定义写明有 310 行，却读出了 300 行，文件可能已损坏。"_s;
    QTest::newRow("rows beyond the count")
        << Bad::FewerRowsDeclared << u"表 dd 的定义写明有 3 行，却读出了 4 行，文件可能已损坏。"_s;
    // One byte: libmdb reads past its buffer and crashes; only the reading child ends.
    QTest::newRow("libmdb crashes")
        << Bad::LibmdbCrashes
        << u"读取 Access 数据库文件 %1 时读取程序异常终止，文件可能已损坏。"_s;
}

// Prepares the file the row asks for, then expects importMdb to fail with the row's message and to
// leave the folder as it found it.
void TestMdbImport::badInput()
{
    QFETCH(Bad, bad);
    QFETCH(QString, message);
    using T = JetWriter::Type;
    const JetWriter::Table db = MdbFixture::drawTable(someDraws(300));
    const JetWriter::Table dd = MdbFixture::fileTable(Files);
    // QVERIFY inside the lambda returns from the lambda alone: a failed resize marks the test as
    // failed, but badInput goes on.
    auto truncate = [&](qint64 size) {
        QFile f(mdbPath());
        QVERIFY(f.resize(size));
    };
    switch (bad) {
    case Bad::Missing:
        break;
    case Bad::Empty:
        // Opening for writing creates the file with length 0, and the temporary QFile closes it at
        // once.
        QVERIFY(QFile(mdbPath()).open(QIODevice::WriteOnly));
        break;
    case Bad::NotAccess: {
        QFile f(mdbPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 8192 bytes are two full pages of 4096, so a look at the length would not tell this file
        // from a real one.
        f.write(QByteArray(8192, 'x'));
        break;
    }
    case Bad::ForeignTables:
        QVERIFY(
            writeMdb(
                {{u"Customers"_s, {{u"id"_s, T::Long}, {u"name"_s, T::Text}}, {{1, u"张三"_s}}}})
                .isEmpty());
        break;
    case Bad::NoFileTable:
        QVERIFY(writeMdb({db}).isEmpty());
        break;
    case Bad::TooFewColumns: {
        // The rows are cut along with the columns, so the file agrees with itself and differs from
        // a usable one just by having 3 columns instead of 7.
        JetWriter::Table narrow = db;
        narrow.columns = narrow.columns.mid(0, 3);
        for (JetWriter::Row &row : narrow.rows)
            row = row.mid(0, 3);
        QVERIFY(writeMdb({narrow, dd}).isEmpty());
        break;
    }
    case Bad::WrongColumnType: {
        JetWriter::Table numbers = dd;
        // columns[1] is the second column, which the message counts from 1. The texts are replaced
        // with numbers to fit the new type.
        numbers.columns[1].type = T::Long;
        for (JetWriter::Row &row : numbers.rows)
            row[1] = 5;
        QVERIFY(writeMdb({db, numbers}).isEmpty());
        break;
    }
    case Bad::TruncatedAtPage:
        QVERIFY(writeMdb({db, dd}).isEmpty());
        // Takes away one whole page of 4096 bytes, so the file still ends on a page boundary and
        // its length alone looks plausible.
        truncate(QFileInfo(mdbPath()).size() - 4096);
        break;
    case Bad::TruncatedInPage:
        QVERIFY(writeMdb({db, dd}).isEmpty());
        // Taking 1000 bytes leaves part of a page at the end, unlike the case above.
        truncate(QFileInfo(mdbPath()).size() - 1000);
        break;
    case Bad::LongValueMissing: {
        JetWriter writer;
        // Puts the long values at the end of the file, so the page cut off below holds the
        // 299-character text and not table rows.
        writer.setLongValuesLast(true);
        QVERIFY(writeMdb({db, dd}, writer).isEmpty());
        truncate(QFileInfo(mdbPath()).size() - 4096);
        break;
    }
    case Bad::DamagedCatalog: {
        QVERIFY(writeMdb({db, dd}).isEmpty());
        QFile f(mdbPath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Page 2 of a Jet file holds the definition of the catalog table. With pages of 4096 bytes
        // it starts at byte 8192, and the write below covers exactly that page.
        QVERIFY(f.seek(2 * 4096));
        f.write(QByteArray(4096, '\x5a'));
        break;
    }
    case Bad::MoreRowsDeclared: {
        JetWriter::Table declared = db;
        declared.headerRowCount = 310;
        QVERIFY(writeMdb({declared, dd}).isEmpty());
        break;
    }
    case Bad::FewerRowsDeclared: {
        JetWriter::Table declared = dd;
        // The count is checked in both directions: dd has 4 rows, one more than it declares here.
        declared.headerRowCount = 3;
        QVERIFY(writeMdb({db, declared}).isEmpty());
        break;
    }
    case Bad::LibmdbCrashes:
        QVERIFY(writeMdb({db, dd}).isEmpty());
        QVERIFY(MdbFixture::breakFirstTableDefinition(mdbPath()));
        // The expected text contains the full path, which exists once init has made the folder, so
        // %1 is filled here and not in badInput_data.
        message = message.arg(QDir::toNativeSeparators(mdbPath()));
        break;
    case Bad::DuplicateFileIds: {
        JetWriter::Table twice = dd;
        // Gives the third row the id of the second. A repeated period in db is skipped, but a
        // repeated id in dd ends the import.
        twice.rows[2][0] = 2;
        QVERIFY(writeMdb({db, twice}).isEmpty());
        break;
    }
    }
    // Read after the damage was done, so the comparison below shows what the import itself did to
    // the file.
    const QByteArray before = readAll(mdbPath());

    const auto counts = importMdb(mdbPath(), sqlitePath());
    QVERIFY(!counts.ok());
    QVERIFY2(counts.error().contains(message), qPrintable(counts.error()));
    QCOMPARE(readAll(mdbPath()), before);
    // verifyNothingCreated expects to find db.mdb, which this row never had; here the folder must
    // be empty.
    if (bad == Bad::Missing)
        QVERIFY(QDir(m_dir->path()).isEmpty(QDir::Files | QDir::Hidden));
    else
        verifyNothingCreated();
}

void TestMdbImport::existingDatabaseNeverReplaced()
{
    QVERIFY(
        writeMdb({MdbFixture::drawTable(someDraws(3)), MdbFixture::fileTable(Files)}).isEmpty());
    QVERIFY(Database(m_dir->path()).ensure().ok());
    // Gives the database contents that db.mdb does not have, so a replaced or altered file would
    // show in the bytes.
    QVERIFY(Database(m_dir->path()).addFile(1, u"01 02"_s).ok());
    const QByteArray before = readAll(sqlitePath());

    const auto counts = importMdb(mdbPath(), sqlitePath());
    QVERIFY(!counts.ok());
    QVERIFY2(counts.error().contains(u"已经存在"_s), qPrintable(counts.error()));
    QCOMPARE(readAll(sqlitePath()), before);
}

void TestMdbImport::prepareImportsOnlyOnce()
{
    QVERIFY(
        writeMdb({MdbFixture::drawTable(someDraws(3)), MdbFixture::fileTable(Files)}).isEmpty());
    QString notice;
    QVERIFY(prepareDatabase(m_dir->path(), {}, &notice).ok());
    QCOMPARE(notice, u"已从 db.mdb 导入 3 期开奖号码和 4 组号码文件。"_s);
    // Makes a second import visible: it would bring the number of files back from 3 to 4.
    QVERIFY(Database(m_dir->path()).deleteFile(1).ok());

    // From now on the program works on db.sqlite3; db.mdb is not read again.
    notice.clear();
    QVERIFY(prepareDatabase(m_dir->path(), {}, &notice).ok());
    QVERIFY(notice.isEmpty());
    QCOMPARE(*Database(m_dir->path()).countFiles(), 3);
}

void TestMdbImport::prepareWithoutMdbCreatesSchema()
{
    QString notice;
    QVERIFY(prepareDatabase(m_dir->path(), {}, &notice).ok());
    QVERIFY(notice.isEmpty());
    // Counting needs the table, so a result of 0 shows that an empty schema was created.
    QCOMPARE(*Database(m_dir->path()).countDraws(), 0);
}

void TestMdbImport::prepareReportsFailure()
{
    // Table dd is left out, so the file opens as an Access database and the import fails on its
    // contents.
    QVERIFY(writeMdb({MdbFixture::drawTable(someDraws(3))}).isEmpty());
    QString notice;
    const Status s = prepareDatabase(m_dir->path(), {}, &notice);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().startsWith(u"导入 db.mdb 失败：Access 数据库文件"_s), qPrintable(s.error()));
    QVERIFY(s.error().contains(u"没有创建 db.sqlite3"_s));
    QVERIFY(notice.isEmpty());
    verifyNothingCreated();
}

void TestMdbImport::hangingReaderIsEnded()
{
    QVERIFY(
        writeMdb({MdbFixture::drawTable(someDraws(3)), MdbFixture::fileTable(Files)}).isEmpty());
    // The child process inherits this variable, which tells the worker to hang.
    qputenv("QIVTESK_TEST_WORKER", "hang");
    QElapsedTimer clock;
    clock.start();
    // The path is that of the running test program, so the child is this same executable. The
    // limit of 1000 milliseconds appears in the message as 1 second.
    const auto counts = MdbWorker::copyInChild(QCoreApplication::applicationFilePath(), mdbPath(),
                                               sqlitePath(), {}, 1000);
    qunsetenv("QIVTESK_TEST_WORKER");
    QVERIFY(!counts.ok());
    QCOMPARE(counts.error(),
             u"读取 Access 数据库文件 %1 时超过 1 秒没有进展，已停止读取，文件可能已损坏。"_s.arg(
                 QDir::toNativeSeparators(mdbPath())));
    // The wide margin over the limit of 1000 leaves room for a slow machine.
    QVERIFY(clock.elapsed() < 30000);
}

// The state of .db-import.lock when prepareDatabase starts: no file, a lock held by a live
// process, or a file whose process has ended.
enum class ImportLock { None, HeldByRunningImport, LeftByKilledImport };

void TestMdbImport::leftoversOfKilledImports_data()
{
    QTest::addColumn<ImportLock>("lock");
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<bool>("removed");
    QTest::newRow("no lock, database there") << ImportLock::None << true << true;
    QTest::newRow("no lock, db.mdb copied") << ImportLock::None << false << true;
    QTest::newRow("lock of a killed import") << ImportLock::LeftByKilledImport << true << true;
    // The one row in which the leftovers stay, as they may belong to the import that holds the
    // lock.
    QTest::newRow("import running") << ImportLock::HeldByRunningImport << true << false;
}

void TestMdbImport::leftoversOfKilledImports()
{
    QFETCH(ImportLock, lock);
    QFETCH(bool, withDatabase);
    QFETCH(bool, removed);
    const QDir dir(m_dir->path());
    QVERIFY(
        writeMdb({MdbFixture::drawTable(someDraws(3)), MdbFixture::fileTable(Files)}).isEmpty());
    if (withDatabase)
        QVERIFY(Database(dir.path()).ensure().ok());
    const QStringList leftovers{u".db-import-Ab12Cd"_s, u".db-import-Ab12Cd-journal"_s,
                                u".db-import-x9Y8z7"_s};
    // One name lacks the leading dot and the other is unrelated; a cleanup that matches too widely
    // would delete them.
    const QStringList others{u"db-import-Ab12Cd"_s, u"notes.txt"_s};
    for (const QString &name : leftovers + others) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SQLite format 3");
    }
    // Constructed in each row but locked in just one. A QLockFile that holds no lock does not
    // touch the lock file when it is destroyed.
    QLockFile running(dir.filePath(u".db-import.lock"_s));
    if (lock == ImportLock::HeldByRunningImport) {
        // A stale time of 0 keeps the lock from expiring by age. It stays held until this function
        // returns, and so through both calls below.
        running.setStaleLockTime(0);
        QVERIFY(running.tryLock(0));
    } else if (lock == ImportLock::LeftByKilledImport) {
        // The lock file of a process that is gone.
        QProcess gone;
        gone.start(u"sleep"_s, {u"0"_s});
        QVERIFY(gone.waitForStarted());
        // Read before waitForFinished, because processId returns 0 once the process has ended.
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile f(dir.filePath(u".db-import.lock"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Follows the layout of QLockFile: process id, application name, host name. The host must
        // be this machine, since QLockFile can tell whether a process still runs just on its own
        // host.
        f.write(QByteArray::number(pid) + "\nQiv-Tesk\n" + QSysInfo::machineHostName().toUtf8() +
                "\n");
    }

    QString notice;
    const Status s = prepareDatabase(dir.path(), {}, &notice);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    // A notice appears when db.mdb was copied, which happens in the row that starts without a
    // database.
    QCOMPARE(notice.isEmpty(), withDatabase);
    for (const QString &name : leftovers)
        QVERIFY2(dir.exists(name) != removed, qPrintable(name));
    for (const QString &name : others)
        QVERIFY(dir.exists(name));
    if (lock == ImportLock::HeldByRunningImport) {
        // A second import waits for the first one's end rather than writing beside it.
        QVERIFY(QFile::remove(sqlitePath()));
        // With db.sqlite3 removed, importMdb no longer stops at the existing database and meets
        // the lock, which is still held.
        const auto counts = importMdb(mdbPath(), sqlitePath());
        QVERIFY(!counts.ok());
        QCOMPARE(counts.error(), u"另一个导入正在写入 %1，请等它结束。"_s.arg(
                                     QDir::toNativeSeparators(sqlitePath())));
        QVERIFY(dir.exists(leftovers.first()));
    }
}

// The hang test starts this executable again as the reading child, so its main must be able to
// serve as the worker; a plain test main would run the tests there instead.
QIVTESK_TEST_MAIN_WITH_MDB_WORKER(TestMdbImport, QCoreApplication)
#include "tst_mdbimport.moc"
