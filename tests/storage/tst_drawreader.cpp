#include "storage/DrawReader.h"
#include "tests/common/TestInstallation.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Rows the program itself never writes but an old installation's file may hold; each must read
// back exactly as Database reads it.
const QList<QVariantList> oddRows{
    {u"20110713-004"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s},
    {u"第5期"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"0"_s},
    {u"20110713-006"_s, u"1"_s, QVariant(), u"3"_s, u"4"_s, u"5"_s},
    {u"20110713-007"_s, u"12"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s},
    {u"20110713-008"_s, u"一"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s},
    {u"2011071-3009"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s},
    {u" 20110713-010"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s},
    {u"20110713-011"_s, u"9"_s, u"8"_s, u"7"_s, u"6"_s, u"5"_s},
};

QList<Draw> listOf(const DrawRows &rows)
{
    QList<Draw> list;
    for (qsizetype i = 0; i < rows.size(); ++i)
        list.append(rows[i]);
    return list;
}

} // namespace

class TestDrawReader : public QObject
{
    Q_OBJECT
private slots:
    void sameDrawsAsTheQueryPath_data()
    {
        QTest::addColumn<int>("count");
        for (int count : {1, 2, 5, 11, 12, 120})
            QTest::addRow("%d", count) << count;
    }
    void sameDrawsAsTheQueryPath()
    {
        QFETCH(int, count);
        TestInstallation inst;
        inst.addDraws({u"90817"_s, u"00000"_s, u"12345"_s});
        inst.addRawDraws(oddRows);
        const auto expected = inst.db().recentWindow(count);
        QVERIFY(expected.ok());

        const auto rows = DrawReader(inst.db()).recentRows(count);
        QVERIFY2(rows.ok(), qPrintable(rows.error()));
        QCOMPARE(listOf(*rows), *expected);
        for (qsizetype i = 0; i < rows->size(); ++i) {
            QCOMPARE(rows->period(i), expected->at(i).period);
            QCOMPARE(rows->id(i), expected->at(i).id);
            for (int p = 1; p <= 5; ++p)
                QCOMPARE(rows->digitText(i, p), expected->at(i).digits.mid(p - 1, 1));
        }

        QList<Draw> streamed;
        const Status s = DrawReader(inst.db()).eachRecent(count, [&](const DrawRowView &row) {
            DrawRows one;
            one.append(row);
            streamed.append(one.first());
            return true;
        });
        QVERIFY(s.ok());
        QCOMPARE(streamed, *expected);
    }

    // A window that moves on by the draws stored after its newest equals the window read anew,
    // rows kept whole included (odd rows before, inside and after the part that goes).
    void windowMovesOnByTheNewerRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("before"); // odd rows among the first stored
        for (int count : {1, 3, 6, 9, 14, 40})
            for (int before : {0, 3, 8})
                QTest::addRow("%d draws, %d odd rows first", count, before) << count << before;
    }
    void windowMovesOnByTheNewerRows()
    {
        QFETCH(int, count);
        QFETCH(int, before);
        TestInstallation inst;
        inst.addDraws({u"90817"_s, u"00000"_s});
        inst.addRawDraws(oddRows.mid(0, before));
        const DrawReader reader(inst.db());
        auto window = reader.recentRows(count);
        QVERIFY(window.ok());
        inst.addRawDraws(oddRows.mid(before));
        inst.addDraws({u"12345"_s, u"54321"_s}, u"20110714"_s);

        // One more than the window holds says that none of it stays.
        const auto added = reader.rowsAfter(window->last().id, count + 1);
        QVERIFY(added.ok());
        QCOMPARE(added->first().id, window->last().id + 1);
        const qsizetype later = oddRows.size() - before + 2;
        QCOMPARE(added->size(), std::min<qsizetype>(count + 1, later));
        if (added->size() > count)
            return;
        const qsizetype kept = std::min<qsizetype>(count - added->size(), window->size());
        window->removeFirst(window->size() - kept);
        window->append(*added);
        const auto anew = reader.recentRows(count);
        QVERIFY(anew.ok());
        QCOMPARE(listOf(*window), listOf(*anew));
        QVERIFY(*window == *anew);
    }

    void digitsOfOddRows()
    {
        TestInstallation inst;
        inst.addRawDraws(oddRows);
        const auto rows = DrawReader(inst.db()).recentRows(120);
        QVERIFY(rows.ok());
        QCOMPARE(rows->digit(0, 5), 5);
        QCOMPARE(rows->digit(2, 2), 3);  // NULL in column qian: the draw text is 1345
        QCOMPARE(rows->digit(2, 5), -1); // and has no fifth digit
        QCOMPARE(rows->digit(3, 2), 2);  // "12" in column wan shifts the rest
        QCOMPARE(rows->digit(4, 1), -1); // not a digit
        QCOMPARE(rows->digit(5, 4), 4);  // an odd period keeps its digits
    }

    void periodsInTextOrder()
    {
        TestInstallation inst;
        inst.addDraws({u"11111"_s, u"22222"_s}, u"20110714"_s, 119);
        inst.addRawDraws(oddRows);
        QStringList periods;
        QVERIFY(DrawReader(inst.db())
                    .eachPeriod([&](QByteArrayView p) { periods << QString::fromUtf8(p); })
                    .ok());
        QStringList sorted = periods;
        sorted.sort();
        QCOMPARE(periods, sorted);
        QCOMPARE(periods.size(), 10);
        QCOMPARE(periods.first(), u" 20110713-010"_s);
    }

    // The database is under the write-ahead log; a read that closes last leaves none of the log's
    // files beside it in the installation folder.
    void readLeavesNoLogFiles()
    {
        TestInstallation inst;
        inst.addDraws({u"90817"_s, u"00000"_s});
        QVERIFY(DrawReader(inst.db()).recentRows(120).ok());
        QVERIFY(DrawReader(inst.db()).eachPeriod([](QByteArrayView) {}).ok());
        const QString db = inst.db().path();
        QVERIFY(QFileInfo::exists(db));
        for (const QString &suffix : {u"-wal"_s, u"-shm"_s})
            QVERIFY2(!QFileInfo::exists(db + suffix), qPrintable(suffix));
    }

    void emptyAndMissing()
    {
        TestInstallation inst;
        const auto none = DrawReader(inst.db()).recentRows(120);
        QVERIFY(none.ok());
        QVERIFY(none->isEmpty());
        bool called = false;
        QVERIFY(DrawReader(inst.db())
                    .eachRecent(120, [&](const DrawRowView &) { return called = true; })
                    .ok());
        QVERIFY(!called);

        QTemporaryDir empty;
        const Database missing(empty.path());
        const auto failed = DrawReader(missing).recentRows(120);
        QVERIFY(!failed.ok());
        QVERIFY(failed.error().startsWith(u"数据库文件不存在："_s));
        QVERIFY(!QFileInfo::exists(missing.path())); // a read creates no file
    }
};

QTEST_GUILESS_MAIN(TestDrawReader)
#include "tst_drawreader.moc"
