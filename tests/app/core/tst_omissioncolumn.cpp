#include "OmissionColumn.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QList<Draw> drawsOf(const QStringList &digits)
{
    QList<Draw> draws;
    for (const QString &d : digits)
        draws.append({0, u"20110713-001"_s, d});
    return draws;
}

// The column as the grid shows it: "中" for a hit, otherwise the running omission.
QString shown(const OmissionColumn &c)
{
    QStringList cells;
    for (qint32 v : c.cells)
        cells << (v == 0 ? u"中"_s : QString::number(v));
    return cells.join(u' ');
}

} // namespace

class TestOmissionColumn : public QObject
{
    Q_OBJECT
private slots:
    void column_data()
    {
        QTest::addColumn<QStringList>("draws");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<int>("largest");

        const QString hit = u"00012"_s; // two-code 12 at positions 4,5
        const QString miss = u"00099"_s;
        QTest::newRow("every draw hits")
            << QStringList{hit, hit, hit} << u"12"_s << u"中 中 中"_s << 0;
        QTest::newRow("never hits")
            << QStringList{miss, miss, miss, miss} << u"12"_s << u"1 2 3 4"_s << 4;
        QTest::newRow("3 misses, hit, 5 misses, hit")
            << QStringList{miss, miss, miss, hit, miss, miss, miss, miss, miss, hit} << u"12"_s
            << u"1 2 3 中 1 2 3 4 5 中"_s << 5;
        QTest::newRow("run still going on counts")
            << QStringList{miss, miss, hit, miss, miss, miss, miss, miss, miss, miss} << u"12"_s
            << u"1 2 中 1 2 3 4 5 6 7"_s << 7;
        QTest::newRow("unit boundaries: 05 16 27 holds 16 only")
            << QStringList{u"00016"_s, u"00051"_s, u"00062"_s} << u"05 16 27"_s << u"中 1 2"_s << 2;
        QTest::newRow("a draw without digits there misses")
            << QStringList{u"开奖号"_s, hit} << u"12"_s << u"1 中"_s << 1;
    }
    void column()
    {
        QFETCH(QStringList, draws);
        QFETCH(QString, file);
        QFETCH(QString, cells);
        QFETCH(int, largest);
        const OmissionColumn c =
            OmissionColumn::compute(twoCodes(drawsOf(draws), {4, 5}), CodeSet::fromText(file));
        QCOMPARE(shown(c), cells);
        QCOMPARE(c.largest, largest);
    }

    void pairSelectsDigits_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<int>("code");
        QTest::newRow("1,3") << u"1,3"_s << 98;
        QTest::newRow("4,5") << u"4,5"_s << 17;
        QTest::newRow("5,1 reads the fifth digit first") << u"5,1"_s << 79;
    }
    void pairSelectsDigits()
    {
        QFETCH(QString, pair);
        QFETCH(int, code);
        const auto p = PositionPair::parse(pair);
        QVERIFY(p);
        QCOMPARE(twoCodes(drawsOf({u"90817"_s}), *p).front(), qint16(code));
    }

    void badPairs()
    {
        for (const QString &text : {u""_s, u"4"_s, u"0,5"_s, u"4,6"_s, u"a,b"_s, u"1,2,3"_s})
            QVERIFY2(!PositionPair::parse(text), qPrintable(text));
    }
};

QTEST_APPLESS_MAIN(TestOmissionColumn)
#include "tst_omissioncolumn.moc"
