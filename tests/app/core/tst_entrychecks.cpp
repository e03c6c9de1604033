#include "ManualEntry.h"
#include "RefreshInterval.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The checks of the two small entry boxes: a typed draw and the refresh interval.
class TestEntryChecks : public QObject
{
    Q_OBJECT
private slots:
    void manualEntry_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("verdict");
        const int store = int(ManualEntry::Verdict::Store);
        const int ask = int(ManualEntry::Verdict::AskFirst);
        const int badPeriod = int(ManualEntry::Verdict::BadPeriod);
        const int badDigits = int(ManualEntry::Verdict::BadDigits);
        const int future = int(ManualEntry::Verdict::FuturePeriod);
        const QString ref = u"20110713-045"_s;
        const QDate day(2011, 7, 13);
        QTest::newRow("next period") << u"20110713-046"_s << u"83156"_s << ref << day << store;
        QTest::newRow("skips periods") << u"20110713-048"_s << u"83156"_s << ref << day << ask;
        QTest::newRow("last period again") << ref << u"83156"_s << ref << day << ask;
        QTest::newRow("next day after 120")
            << u"20110714-001"_s << u"83156"_s << u"20110713-120"_s << day << ask;
        QTest::newRow("empty table")
            << u"20110713-001"_s << u"00000"_s << QString() << day << store;
        QTest::newRow("prompt") << u"手工输入期号"_s << u"83156"_s << ref << day << badPeriod;
        QTest::newRow("no hyphen") << u"20110713046"_s << u"83156"_s << ref << day << badPeriod;
        QTest::newRow("no such day") << u"20110230-001"_s << u"83156"_s << ref << day << badPeriod;
        QTest::newRow("draw 000") << u"20110713-000"_s << u"83156"_s << ref << day << badPeriod;
        QTest::newRow("draw 121") << u"20110713-121"_s << u"83156"_s << u"20110713-120"_s << day
                                  << badPeriod;
        QTest::newRow("letters in the date")
            << u"2011O713-046"_s << u"83156"_s << ref << day << badPeriod;
        QTest::newRow("dashes in the date")
            << u"2011-07-13-1"_s << u"83156"_s << ref << day << badPeriod;
        QTest::newRow("result prompt")
            << u"20110713-046"_s << u"开奖号"_s << ref << day << badDigits;
        QTest::newRow("four digits") << u"20110713-046"_s << u"8315"_s << ref << day << badDigits;
        QTest::newRow("six digits") << u"20110713-046"_s << u"831567"_s << ref << day << badDigits;
        QTest::newRow("letter") << u"20110713-046"_s << u"83a56"_s << ref << day << badDigits;
        QTest::newRow("full-width digits")
            << u"20110713-046"_s << u"８３１５６"_s << ref << day << badDigits;
        QTest::newRow("no result") << u"20110713-046"_s << QString() << ref << day << badDigits;
        // The local date decides what lies ahead: tomorrow's draws may be typed, later ones not.
        QTest::newRow("tomorrow") << u"20110714-001"_s << u"83156"_s << u"20110713-120"_s << day
                                  << ask;
        QTest::newRow("day after tomorrow")
            << u"20110715-001"_s << u"83156"_s << u"20110713-120"_s << day << future;
        QTest::newRow("next period, a year ahead")
            << u"20120713-046"_s << u"83156"_s << u"20120713-045"_s << day << future;
        QTest::newRow("a period of the past")
            << u"20110713-046"_s << u"83156"_s << ref << QDate(2026, 1, 1) << store;
        QTest::newRow("future and bad digits")
            << u"20270731-046"_s << u"8315"_s << ref << day << badDigits;
    }
    void manualEntry()
    {
        QFETCH(QString, period);
        QFETCH(QString, digits);
        QFETCH(QString, reference);
        QFETCH(QDate, today);
        QFETCH(int, verdict);
        QCOMPARE(int(ManualEntry::check(period, digits, reference, today)), verdict);
    }

    void warningReadsOnFiveLines()
    {
        const QStringList lines = ManualEntry::warningText().split(u"\r\n"_s);
        QCOMPARE(lines, (QStringList{u"数据输入有误，是否继续？"_s, QString(),
                                     u"此种情况一般为下述两种情况："_s, u"1、跨天输入开奖数据。"_s,
                                     u"2、跨期输入开奖数据（此种情况强烈不推荐）。"_s}));
    }

    void refreshInterval_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("inForce");
        using V = RefreshInterval::Verdict;
        QTest::newRow("20") << u"20"_s << int(V::TooSmall) << u"25"_s;
        QTest::newRow("21") << u"21"_s << int(V::Accepted) << u"21"_s;
        QTest::newRow("45.5") << u"45.5"_s << int(V::Accepted) << u"45.5"_s;
        QTest::newRow("60") << u"60"_s << int(V::Accepted) << u"60"_s;
        QTest::newRow("60.5") << u"60.5"_s << int(V::TooLarge) << u"25"_s;
        QTest::newRow("61") << u"61"_s << int(V::TooLarge) << u"25"_s;
        QTest::newRow("file with line break") << u"45\r\n"_s << int(V::Accepted) << u"45"_s;
        QTest::newRow("empty") << QString() << int(V::NotANumber) << u"25"_s;
        QTest::newRow("letters") << u"abc"_s << int(V::NotANumber) << u"25"_s;
        QTest::newRow("negative") << u"-30"_s << int(V::NotANumber) << u"25"_s;
        QTest::newRow("exponent") << u"3e1"_s << int(V::NotANumber) << u"25"_s;
        QTest::newRow("nan") << u"nan"_s << int(V::NotANumber) << u"25"_s;
        QTest::newRow("inf") << u"inf"_s << int(V::NotANumber) << u"25"_s;
        QTest::newRow("two numbers") << u"30 40"_s << int(V::NotANumber) << u"25"_s;
    }
    void refreshInterval()
    {
        QFETCH(QString, text);
        QFETCH(int, verdict);
        QFETCH(QString, inForce);
        QCOMPARE(int(RefreshInterval::check(text)), verdict);
        QCOMPARE(RefreshInterval::inForce(text), inForce);
    }
};

QTEST_GUILESS_MAIN(TestEntryChecks)
#include "tst_entrychecks.moc"
