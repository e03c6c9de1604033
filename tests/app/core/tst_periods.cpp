/*
 * Checks the rules for periods written as a date, a hyphen and a three-digit number, and for their
 * nine-digit short form. Validity is tested together with the way to the short form and back, so
 * both conversions must agree on what a period is. The next expected period is plain counting and
 * is tested apart, because it may go past the last valid number.
 */
#include "Periods.h"

#include <QTest>

using namespace Qt::StringLiterals;

class PeriodsTest : public QObject
{
    Q_OBJECT
private slots:
    void isValidPeriod_data();
    void isValidPeriod();
    void shortPeriod_data();
    void shortPeriod();
    void periodFromShort_data();
    void periodFromShort();
    void nextExpectedPeriod_data();
    void nextExpectedPeriod();
};

void PeriodsTest::isValidPeriod_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("number");
    QTest::newRow("ordinary") << u"20110713-046"_s << true << 46;
    QTest::newRow("first") << u"20110713-001"_s << true << 1;
    QTest::newRow("last") << u"20110713-120"_s << true << 120;
    QTest::newRow("leap day") << u"20120229-010"_s << true << 10;
    QTest::newRow("first year") << u"20000101-001"_s << true << 1;
    QTest::newRow("last year") << u"20991231-120"_s << true << 120;
    QTest::newRow("year 1999") << u"19991231-120"_s << false << -1;
    // The short form keeps two digits of the year, so one century, 2000 to 2099, is all that can
    // be restored from it.
    QTest::newRow("year 2100") << u"21000101-001"_s << false << -1;
    // Would read back from its short form as 20110713-046.
    QTest::newRow("year 3011") << u"30110713-046"_s << false << -1;
    QTest::newRow("number 0") << u"20110713-000"_s << false << -1;
    QTest::newRow("number 121") << u"20110713-121"_s << false << -1;
    QTest::newRow("no such day") << u"20110230-010"_s << false << -1;
    // The date must exist in the calendar: 29 February is accepted above for 2012 and refused here
    // for 2011.
    QTest::newRow("not a leap year") << u"20110229-010"_s << false << -1;
    QTest::newRow("month 13") << u"20111301-010"_s << false << -1;
    QTest::newRow("without hyphen") << u"20110713046"_s << false << -1;
    QTest::newRow("other separator") << u"20110713_046"_s << false << -1;
    QTest::newRow("letters") << u"2011O713-046"_s << false << -1;
    // QString's own number conversion would read +46 as 46, so the three places have to be checked
    // as digits.
    QTest::newRow("sign in number") << u"20110713-+46"_s << false << -1;
    QTest::newRow("too long") << u"20110713-0460"_s << false << -1;
    QTest::newRow("prompt") << u"手工输入期号"_s << false << -1;
    QTest::newRow("empty") << QString() << false << -1;
}

// Each row is put to every function that judges a period. A refused one gives false, number -1 and
// an invalid date, so callers can test any of the three.
void PeriodsTest::isValidPeriod()
{
    QFETCH(QString, period);
    QFETCH(bool, valid);
    QFETCH(int, number);
    QCOMPARE(Periods::isValidPeriod(period), valid);
    QCOMPARE(Periods::drawNumber(period), number);
    QCOMPARE(Periods::drawDate(period).isValid(), valid);
    // A period the rule accepts comes back whole from its short form, and only such a period.
    const auto back = Periods::periodFromShort(Periods::shortPeriod(period));
    // For a refused period the short form is empty, and the empty text is refused in turn.
    // QCOMPARE leaves the function when it fails, so the value below is read only when there is
    // one.
    QCOMPARE(back.ok(), valid);
    if (valid)
        QCOMPARE(*back, period);
}

void PeriodsTest::shortPeriod_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("shortPeriod");
    QTest::newRow("example") << u"20110713-046"_s << u"110713046"_s;
    QTest::newRow("first of a year") << u"20120101-001"_s << u"120101001"_s;
    QTest::newRow("not a period") << u"20110713046"_s << QString();
}

void PeriodsTest::shortPeriod()
{
    QFETCH(QString, period);
    QFETCH(QString, shortPeriod);
    QCOMPARE(Periods::shortPeriod(period), shortPeriod);
}

void PeriodsTest::periodFromShort_data()
{
    QTest::addColumn<QString>("shortPeriod");
    QTest::addColumn<QString>("period"); // empty: refused
    QTest::newRow("example") << u"110713046"_s << u"20110713-046"_s;
    QTest::newRow("draw 120") << u"110713120"_s << u"20110713-120"_s;
    QTest::newRow("first year") << u"000101001"_s << u"20000101-001"_s;
    QTest::newRow("last year") << u"991231120"_s << u"20991231-120"_s;
    QTest::newRow("eight digits") << u"11071304"_s << QString();
    QTest::newRow("ten digits") << u"1107130461"_s << QString();
    // Nine digits are not enough: 110732046 stands for 32 July 2011, which is no date.
    QTest::newRow("no such day") << u"110732046"_s << QString();
    QTest::newRow("draw 121") << u"110713121"_s << QString();
    QTest::newRow("letters") << u"11071304x"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void PeriodsTest::periodFromShort()
{
    QFETCH(QString, shortPeriod);
    QFETCH(QString, period);
    const auto result = Periods::periodFromShort(shortPeriod);
    // An empty expected period marks a refusal, which must also carry a message.
    QCOMPARE(result.ok(), !period.isEmpty());
    if (result)
        QCOMPARE(*result, period);
    else
        QVERIFY(!result.error().isEmpty());
}

void PeriodsTest::nextExpectedPeriod_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("next");
    QTest::newRow("example") << u"20110713-045"_s << u"20110713-046"_s;
    QTest::newRow("next day's second") << u"20110714-002"_s << u"20110714-003"_s;
    // The number only counts up: 120 gives 121 on the same day, not 001 of the next. The result is
    // therefore not necessarily a period that isValidPeriod accepts.
    QTest::newRow("never wraps") << u"20110713-120"_s << u"20110713-121"_s;
    QTest::newRow("too short") << u"2011071304"_s << QString();
}

void PeriodsTest::nextExpectedPeriod()
{
    QFETCH(QString, reference);
    QFETCH(QString, next);
    QCOMPARE(Periods::nextExpectedPeriod(reference), next);
}

QTEST_GUILESS_MAIN(PeriodsTest)
#include "tst_periods.moc"
