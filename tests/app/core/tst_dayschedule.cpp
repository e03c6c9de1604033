/*
 * Checks what changes when a day has 59 draws instead of 120. The length is first read from text
 * and applied from the settings, then set directly for the rules built on it: which periods are
 * valid, what is missing between two of them, when polling and the page import stop, and what
 * manual entry refuses. The length is static state of Period, shared by the whole process, so a
 * test sets it before it builds or compares periods. Dates are passed in as fixed values, which
 * keeps the 2019 draws valid whenever the tests run.
 */
#include "app/core/DaySchedule.h"
#include "app/core/ManualEntry.h"
#include "app/core/Polling.h"
#include "app/core/ResultsPage.h"
#include "storage/Period.h"
#include "support/TextCodec.h"
#include "tests/app/core/DrawListText.h"
#include "tests/common/TestInstallation.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stands in for a successful fetch, so that Polling::plan runs without a network. The body is GBK
// bytes, not a QString, so the plan has to decode it first.
FetchResult listAnswer(const QStringList &entries)
{
    FetchResult r;
    r.ok = true;
    r.status = 200;
    r.body = TextCodec::toGbk(listText(entries));
    return r;
}

} // namespace

// The game's schedule from [sys] DrawsPerDay, and the rules that know a day's last draw, on the
// real game's days of 59 draws.
class TestDaySchedule : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, failed ones too, so a 59 set
    // by one row can't reach the next.
    void cleanup() { Period::setDrawsPerDay(Period::DefaultDrawsPerDay); }

    // The rows stand on both sides of each limit: 1 and 999 are taken, 0 and 1000 fall back to
    // 120.
    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("perDay");
        QTest::addColumn<QString>("problem");
        // Quotes the refused value as it was written, so the row "59.5" expects “59.5” in the
        // message and not a rounded number.
        const auto wrong = [](const QString &v) {
            return u"info.ini 中 DrawsPerDay 的值“%1”无效（应为 1 到 999 的整数），按每天 120 期处理。"_s
                .arg(v);
        };
        // A missing value and a wrong one both give 120, but a missing one is no problem to
        // report.
        QTest::newRow("missing") << QString() << 120 << QString();
        QTest::newRow("59") << u"59"_s << 59 << QString();
        QTest::newRow("blanks around") << u" 84 "_s << 84 << QString();
        QTest::newRow("1") << u"1"_s << 1 << QString();
        QTest::newRow("999") << u"999"_s << 999 << QString();
        QTest::newRow("0") << u"0"_s << 120 << wrong(u"0"_s);
        QTest::newRow("1000") << u"1000"_s << 120 << wrong(u"1000"_s);
        QTest::newRow("negative") << u"-59"_s << 120 << wrong(u"-59"_s);
        QTest::newRow("words") << u"sixty"_s << 120 << wrong(u"sixty"_s);
        // A fraction is refused as a whole, not cut down to 59.
        QTest::newRow("a fraction") << u"59.5"_s << 120 << wrong(u"59.5"_s);
    }
    void fromText()
    {
        QFETCH(QString, text);
        const DaySchedule::Reading r = DaySchedule::fromText(text);
        QTEST(r.drawsPerDay, "perDay");
        QTEST(r.problem, "problem");
    }

    void appliedFromTheSettings()
    {
        // 59 is applied first so that the second half proves something: if a bad value left the
        // old length in place, 59 would still be in force instead of 120.
        TestInstallation inst;
        QVERIFY(inst.settings().setValue(u"DrawsPerDay"_s, u"59"_s));
        QCOMPARE(DaySchedule::apply(inst.settings()).problem, QString());
        QCOMPARE(Period::drawsPerDay(), 59);
        QVERIFY(inst.settings().setValue(u"DrawsPerDay"_s, u"0"_s));
        QVERIFY(!DaySchedule::apply(inst.settings()).problem.isEmpty());
        QCOMPARE(Period::drawsPerDay(), 120);
    }

    // 20190901-060 appears twice, refused at 59 and valid at 120, which shows that validity hangs
    // on the length set and not on the text alone.
    void periods_data()
    {
        QTest::addColumn<int>("perDay");
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("valid");
        QTest::newRow("59: the last") << 59 << u"20190901-059"_s << true;
        QTest::newRow("59: one past") << 59 << u"20190901-060"_s << false;
        QTest::newRow("120: 060") << 120 << u"20190901-060"_s << true;
        QTest::newRow("120: 121") << 120 << u"20190901-121"_s << false;
        QTest::newRow("999: 999") << 999 << u"20190901-999"_s << true;
    }
    void periods()
    {
        QFETCH(int, perDay);
        QFETCH(QString, period);
        // Set before the text is read, because ofForm judges the draw number by the length in
        // force.
        Period::setDrawsPerDay(perDay);
        const Period p = Period::ofForm(period);
        QTEST(p.isValid(), "valid");
        // The way to the ordinal and back must give the same text. The last draw of a day, such as
        // 059 of 59, is where an error of one would land on the next day.
        if (p.isValid())
            QCOMPARE(Period::fromOrdinal(p.ordinal()).text(), period);
    }

    // The catch-up names what is missing by the day's own length.
    void missingBetween()
    {
        Period::setDrawsPerDay(59);
        const auto missing = [](const QString &after, const QString &before) {
            return Period::missingBetween(Period::ofForm(after), Period::ofForm(before));
        };
        // Both ends are left out: after 057 come 058 and 059, then 001 of the next day, and 002 is
        // the end.
        QCOMPARE(missing(u"20190901-057"_s, u"20190902-002"_s),
                 (QStringList{u"20190901-058"_s, u"20190901-059"_s, u"20190902-001"_s}));
        // A day missing as a whole is named by its date alone, not by its 59 periods.
        QCOMPARE(missing(u"20190901-059"_s, u"20190903-001"_s), QStringList{u"20190902"_s});
    }

    // Real draws of 1 and 2 September 2019: the list crosses the day after draw 059, the next
    // period is looked up until the last draw but one, and the page import stops there as the
    // day of 120 stopped at 119.
    void nextPeriodRule()
    {
        Period::setDrawsPerDay(59);
        // Newest first, across the change of day. With 120 draws a day, 060 to 120 would lie
        // between 059 and 001 and count as missing.
        const FetchResult list = listAnswer({u"190902001 6,1,9,0,3"_s, u"190901059 2,6,5,0,3"_s,
                                             u"190901058 1,7,4,9,8"_s, u"190901057 1,0,4,1,0"_s});
        const QDate today(2019, 9, 2);
        const Polling::Plan crossing = Polling::plan(list, u"20190901-057"_s, today);
        QVERIFY2(crossing.failure == Polling::Failure::None, qPrintable(crossing.error));
        QCOMPARE(crossing.batch.size(), 3);
        QCOMPARE(crossing.missing, QStringList());
        QCOMPARE(crossing.nextExpected.text(), u"20190902-002"_s);
        // 058 is the last draw but one of 59, so no next period is expected and nothing is handed
        // over, although 059 is still to come.
        const Polling::Plan lastButOne =
            Polling::plan(listAnswer({u"190901058 1,7,4,9,8"_s}), u"20190901-057"_s, today);
        QVERIFY(lastButOne.nextExpected.isNull());
        QVERIFY(!lastButOne.handsOver());
        // One draw earlier the rule doesn't apply yet: after 057 the plan still expects 058.
        const Polling::Plan before =
            Polling::plan(listAnswer({u"190901057 1,0,4,1,0"_s}), u"20190901-056"_s, today);
        QCOMPARE(before.nextExpected.text(), u"20190901-058"_s);

        // The page holds 059 too, so the EndOfDay after 058 comes from the rule and not from a
        // lack of data.
        const QString page = u"20190901-058 1 7 4 9 8 20190901-059 2 6 5 0 3"_s;
        QCOMPARE(ResultsPage::importNext(page, u"20190901-057"_s, today).status,
                 ResultsPage::ImportStatus::Found);
        QCOMPARE(ResultsPage::importNext(page, u"20190901-058"_s, today).status,
                 ResultsPage::ImportStatus::EndOfDay);
    }

    // A draw typed in is checked against the day's length, and the message says it.
    void manualEntry()
    {
        Period::setDrawsPerDay(59);
        QCOMPARE(
            ManualEntry::badPeriodMessage(),
            u"期号输入有误，请按“年月日-期数”输入，例如 20110713-046（期数为 001 到 059）。"_s);
        // 060 would follow the stored 059 directly, yet it is refused because the day ends at 059.
        const auto last =
            ManualEntry::check(u"20190901-060"_s, u"12345"_s, u"20190901-059"_s, QDate(2019, 9, 2));
        QCOMPARE(last.error(), ManualEntry::badPeriodMessage());
        QCOMPARE(last.errorCode(), ErrorCode::Invalid);
        // The day's last draw can still be typed in, though polling doesn't look it up, and is
        // stored without a question.
        QCOMPARE(*ManualEntry::check(u"20190901-059"_s, u"12345"_s, u"20190901-058"_s,
                                     QDate(2019, 9, 2)),
                 ManualEntry::Verdict::Store);
    }
};

// Makes a main() with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDaySchedule)
#include "tst_dayschedule.moc"
