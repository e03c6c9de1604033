#include "storage/Database.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QList<Draw> draws(const QStringList &periods)
{
    QList<Draw> out;
    for (const QString &p : periods)
        out.append(Draw{0, p, u"83156"_s});
    return out;
}

QStringList storedPeriods(const Database &db)
{
    QStringList out;
    const auto all = db.recentDraws(1);
    for (const Draw &d : *all)
        out << QString::number(d.id) + u':' + d.period;
    return out;
}

// `count` draws in a row from 20110714-001, 120 a day.
QList<Draw> drawsFromNextDay(int count)
{
    QStringList periods;
    for (int i = 0; i < count; ++i)
        periods << QDate(2011, 7, 14).addDays(i / 120).toString(u"yyyyMMdd"_s) + u'-' +
                       QString::number(i % 120 + 1).rightJustified(3, u'0');
    return draws(periods);
}

// The second writer: another process storing a batch into the folder given, as a --fetch beside
// the window does. It says "storing" just before it writes.
constexpr char WriterOption[] = "--store-batch";

int runWriter(const QString &home, int count)
{
    std::puts("storing");
    std::fflush(stdout);
    const auto stored = Database(home).storeDraws(drawsFromNextDay(count));
    if (!stored) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(stored.error()));
        return 2;
    }
    return 0;
}

// A writer that stores draws one at a time until it is ended, printing each period once its
// store has returned: those are committed.
constexpr char EndlessOption[] = "--store-endlessly";

int runEndlessWriter(const QString &home)
{
    const Database db(home);
    // Far more than the test waits for before it ends the writer, made before the first store.
    for (const Draw &d : drawsFromNextDay(20'000)) {
        const auto stored = db.storeDraws({d});
        if (!stored) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(stored.error()));
            return 2;
        }
        std::printf("%s\n", qUtf8Printable(d.period));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

class StoreDrawsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void batch_data();
    void batch();
    void progressCountsEveryDraw();
    void digitsOneEach();
    void writersWaitForEachOther();
    void lockedWriteWaitsThenSaysWhy_data();
    void lockedWriteWaitsThenSaysWhy();
    void killedWriterKeepsCommittedDraws();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

void StoreDrawsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<Database>(m_dir->path());
    QVERIFY(m_db->ensure().ok());
    QVERIFY(m_db->storeDraws(draws({u"20110713-044"_s, u"20110713-045"_s})).ok());
}

void StoreDrawsTest::batch_data()
{
    QTest::addColumn<QStringList>("batch");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("table");
    const QStringList before{u"1:20110713-044"_s, u"2:20110713-045"_s};
    QTest::newRow("newer draws in order")
        << QStringList{u"20110713-046"_s, u"20110713-047"_s} << true
        << before + QStringList{u"3:20110713-046"_s, u"4:20110713-047"_s};
    QTest::newRow("already stored left out") << QStringList{u"20110713-045"_s, u"20110713-046"_s}
                                             << true << before + QStringList{u"3:20110713-046"_s};
    QTest::newRow("twice in one batch") << QStringList{u"20110713-046"_s, u"20110713-046"_s} << true
                                        << before + QStringList{u"3:20110713-046"_s};
    QTest::newRow("next day") << QStringList{u"20110714-001"_s} << true
                              << before + QStringList{u"3:20110714-001"_s};
    QTest::newRow("older than the newest refuses the batch")
        << QStringList{u"20110713-043"_s} << false << before;
    QTest::newRow("out of order refuses the whole batch")
        << QStringList{u"20110713-046"_s, u"20110713-048"_s, u"20110713-047"_s} << false << before;
}

void StoreDrawsTest::batch()
{
    QFETCH(QStringList, batch);
    QFETCH(bool, ok);
    QFETCH(QStringList, table);
    const auto result = m_db->storeDraws(draws(batch));
    QCOMPARE(result.ok(), ok);
    QCOMPARE(storedPeriods(*m_db), table);
}

void StoreDrawsTest::progressCountsEveryDraw()
{
    QList<int> seen;
    const auto result =
        m_db->storeDraws(draws({u"20110713-045"_s, u"20110713-046"_s, u"20110713-047"_s}),
                         [&seen](int done) { seen.append(done); });
    QVERIFY(result.ok());
    QCOMPARE(result->size(), 2);
    QCOMPARE(result->last().id, 4);
    QCOMPARE(seen, (QList<int>{1, 2, 3}));
}

void StoreDrawsTest::digitsOneEach()
{
    QVERIFY(m_db->storeDraws({Draw{0, u"20110713-046"_s, u"90817"_s}}).ok());
    const auto last = m_db->lastDraw();
    QVERIFY(last.ok() && last->has_value());
    QCOMPARE((*last)->digits, u"90817"_s);
}

// Two processes store while a third holds the write lock: each waits for the lock instead of
// failing with "database is locked", and every draw is stored once.
void StoreDrawsTest::writersWaitForEachOther()
{
    constexpr int Count = 2000;
    SqliteConnection holder(m_db->path());
    QVERIFY(holder.ok());
    QVERIFY(holder.exec("BEGIN IMMEDIATE"));
    QVERIFY(holder.exec("insert into db (qihao) values ('20110713-046')"));

    QProcess writers[2];
    for (QProcess &w : writers) {
        w.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(WriterOption), m_dir->path(), QString::number(Count)});
        QVERIFY(w.waitForStarted());
    }
    // Both have come to their write while the lock is held.
    for (QProcess &w : writers)
        QTRY_VERIFY_WITH_TIMEOUT(w.canReadLine() || w.state() == QProcess::NotRunning, 20000);
    QTest::qWait(300);
    QVERIFY(holder.exec("COMMIT"));

    for (QProcess &w : writers) {
        QVERIFY(w.state() == QProcess::NotRunning || w.waitForFinished(30000));
        QVERIFY2(w.exitStatus() == QProcess::NormalExit && w.exitCode() == 0,
                 w.readAllStandardError().constData());
    }
    QCOMPARE(*m_db->countDraws(), qint64(3 + Count));
    QCOMPARE(*m_db->lastPeriod(), drawsFromNextDay(Count).last().period);
}

// A write that never gets the lock waits out the busy time-out (5 s), then names the file and
// the database's reason, and leaves the tables as they were.
void StoreDrawsTest::lockedWriteWaitsThenSaysWhy_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("draws (BEGIN IMMEDIATE)") << true;
    QTest::newRow("a file (one insert)") << false;
}

void StoreDrawsTest::lockedWriteWaitsThenSaysWhy()
{
    QFETCH(bool, inTransaction);
    SqliteConnection holder(m_db->path());
    QVERIFY(holder.beginWrite());
    QElapsedTimer waited;
    waited.start();
    const Status s = inTransaction ? Status::failure(m_db->storeDraws(draws({u"20110713-046"_s})))
                                   : m_db->addFile(1, u"01"_s);
    const qint64 ms = waited.elapsed();
    QVERIFY(holder.rollback());
    QCOMPARE(s.error(), u"无法写入数据库 %1：database is locked"_s.arg(
                            QDir::toNativeSeparators(m_db->path())));
    QCOMPARE(s.errorCode(), ErrorCode::Failed);
    QVERIFY2(ms >= 4500, qPrintable(QString::number(ms) + u" ms"_s));
    QCOMPARE(storedPeriods(*m_db), (QStringList{u"1:20110713-044"_s, u"2:20110713-045"_s}));
    QCOMPARE(*m_db->countFiles(), 0);
}

// A writer killed (SIGKILL) in the middle of its stores: every draw it reported stored is there,
// the file passes SQLite's own check, and the next store goes on after them.
void StoreDrawsTest::killedWriterKeepsCommittedDraws()
{
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(),
                 {QString::fromLatin1(EndlessOption), m_dir->path()});
    QVERIFY(writer.waitForStarted());
    QStringList reported;
    const auto readReported = [&] {
        while (writer.canReadLine())
            reported << QString::fromUtf8(writer.readLine()).trimmed();
    };
    QTRY_VERIFY_WITH_TIMEOUT((readReported(), reported.size() >= 200), 30000);
    writer.kill();
    QVERIFY(writer.waitForFinished(10000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    readReported();

    {
        SqliteConnection c(m_db->path());
        QVERIFY(c.ok());
        SqliteStatement q(c);
        QVERIFY(q.prepare("PRAGMA integrity_check") && q.next());
        QCOMPARE(q.text(0), u"ok"_s);
    }
    const auto stored = m_db->recentDraws(3);
    QVERIFY(stored.ok());
    QStringList periods;
    for (const Draw &d : *stored)
        periods << d.period;
    // The draw under way when it was killed may be stored too; nothing reported is missing.
    QVERIFY2(periods.size() == reported.size() || periods.size() == reported.size() + 1,
             qPrintable(QString::number(periods.size()) + u" stored, "_s +
                        QString::number(reported.size()) + u" reported"_s));
    QCOMPARE(periods.mid(0, reported.size()), reported);
    const QString next = drawsFromNextDay(int(periods.size()) + 1).last().period;
    QVERIFY(m_db->storeDraws(draws({next})).ok());
    QCOMPARE(*m_db->lastPeriod(), next);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], EndlessOption) == 0)
        return runEndlessWriter(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], WriterOption) == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    StoreDrawsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_storedraws.moc"
