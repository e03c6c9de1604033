/*
 * Checks Period, the day and number of a draw written as 20110713-046. Two ways of reading are
 * kept apart: parse accepts just valid periods, while ofForm takes any text of the right shape and
 * leaves validity to isValid. The tests go on to the nine-digit short form, the order of periods,
 * the steps to neighbouring draws and the check against tomorrow's date. The number of draws per
 * day is a setting shared by all periods, so a test that changes it affects those after it unless
 * it is put back.
 */
#include "storage/Period.h"

#include <QTest>

using namespace Qt::StringLiterals;

class PeriodTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and data row, even after a failure. stepping sets
    // 59, 1 and 999 draws per day, which would otherwise stay in force for the tests that follow.
    void cleanup() { Period::setDrawsPerDay(Period::DefaultDrawsPerDay); }

    void parse_data();
    void parse();
    void ofForm_data();
    void ofForm();
    void orderIsTextOrder();
    void shortText_data();
    void shortText();
    void parseShort_data();
    void parseShort();
    void nextOfDay_data();
    void nextOfDay();
    void stepping_data();
    void stepping();
    void afterTomorrow_data();
    void afterTomorrow();
};

void PeriodTest::parse_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<bool>("valid");
    // Compared for valid rows alone; the -1 in the others is a filler.
    QTest::addColumn<int>("number");
    QTest::newRow("ordinary") << u"20110713-046"_s << true << 46;
    QTest::newRow("first") << u"20110713-001"_s << true << 1;
    QTest::newRow("last") << u"20110713-120"_s << true << 120;
    QTest::newRow("leap day") << u"20120229-010"_s << true << 10;
    QTest::newRow("first year") << u"20000101-001"_s << true << 1;
    QTest::newRow("last year") << u"20991231-120"_s << true << 120;
    // Valid years run from 2000 to 2099, the range that two year digits in the short form can tell
    // apart.
    QTest::newRow("year 1999") << u"19991231-120"_s << false << -1;
    QTest::newRow("year 2100") << u"21000101-001"_s << false << -1;
    // Would read back from its short form as 20110713-046.
    QTest::newRow("year 3011") << u"30110713-046"_s << false << -1;
    QTest::newRow("number 0") << u"20110713-000"_s << false << -1;
    QTest::newRow("number 121") << u"20110713-121"_s << false << -1;
    QTest::newRow("no such day") << u"20110230-010"_s << false << -1;
    QTest::newRow("not a leap year") << u"20110229-010"_s << false << -1;
    QTest::newRow("month 13") << u"20111301-010"_s << false << -1;
    QTest::newRow("without hyphen") << u"20110713046"_s << false << -1;
    QTest::newRow("other separator") << u"20110713_046"_s << false << -1;
    QTest::newRow("letters") << u"2011O713-046"_s << false << -1;
    // Has the right length, and a plain conversion to a number would read +46 as 46, so the
    // characters themselves must be checked.
    QTest::newRow("sign in number") << u"20110713-+46"_s << false << -1;
    // QChar::isDigit accepts full-width digits, so a check that relies on it would let this text
    // through.
    QTest::newRow("full-width digits") << u"２０１１０７１３-046"_s << false << -1;
    QTest::newRow("too long") << u"20110713-0460"_s << false << -1;
    QTest::newRow("prompt") << u"手工输入期号"_s << false << -1;
    QTest::newRow("empty") << QString() << false << -1;
}

void PeriodTest::parse()
{
    QFETCH(QString, period);
    QFETCH(bool, valid);
    QFETCH(int, number);
    const auto parsed = Period::parse(period);
    QCOMPARE(parsed.ok(), valid);
    // A refused text must come back in the message exactly as entered. The return is needed
    // because parsed holds no period to look into below.
    if (!valid) {
        QCOMPARE(parsed.errorCode(), ErrorCode::Invalid);
        QCOMPARE(parsed.error(), u"期号“%1”不是有效的期号"_s.arg(period));
        return;
    }
    QCOMPARE(parsed->number(), number);
    QVERIFY(parsed->date().isValid());
    QCOMPARE(parsed->text(), period);
    // A valid period comes back whole from its short form.
    const auto back = Period::parseShort(parsed->shortText());
    QVERIFY(back.ok());
    QCOMPARE(*back, *parsed);
}

// ofForm asks for eight digits, a hyphen and three digits; valid asks in addition for a real day
// and a possible number. The rows with true and false are those where the two differ.
void PeriodTest::ofForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ofForm");
    QTest::addColumn<bool>("valid");
    QTest::newRow("valid") << u"20110713-046"_s << true << true;
    // The store keeps these in draw order too, though no draw has them.
    QTest::newRow("number 0") << u"20110713-000"_s << true << false;
    QTest::newRow("number 999") << u"20110713-999"_s << true << false;
    QTest::newRow("no such day") << u"20110231-001"_s << true << false;
    QTest::newRow("year 0000") << u"00000000-001"_s << true << false;
    QTest::newRow("a blank before") << u" 20110713-009"_s << false << false;
    QTest::newRow("letter in number") << u"20110713-00x"_s << false << false;
    QTest::newRow("other words") << u"第5期"_s << false << false;
    QTest::newRow("empty") << QString() << false << false;
}

void PeriodTest::ofForm()
{
    QFETCH(QString, text);
    QFETCH(bool, ofForm);
    QFETCH(bool, valid);
    const Period fromText = Period::ofForm(text);
    QCOMPARE(!fromText.isNull(), ofForm);
    QCOMPARE(fromText.isValid(), valid);
    // The stored bytes read as the text does, and the form reads back unchanged.
    QCOMPARE(Period::ofForm(QByteArrayView(text.toUtf8())), fromText);
    // Holds for a text not of the form too: its null period must survive the way through key and
    // fromKey.
    QCOMPARE(Period::fromKey(fromText.key()), fromText);
    QCOMPARE(fromText.text(), ofForm ? text : QString());
}

// The store orders periods by their texts: periods must agree with it, and no period sorts first.
void PeriodTest::orderIsTextOrder()
{
    // Must stay in ascending text order without repeats, because the loops take the index as the
    // expected rank. With a fixed width and leading zeros, text order and number order agree, even
    // for numbers such as 000 and 999.
    const QStringList sorted{u"00000000-001"_s, u"20110713-000"_s, u"20110713-046"_s,
                             u"20110713-120"_s, u"20110713-999"_s, u"20110714-001"_s,
                             u"20111231-120"_s, u"20120101-001"_s, u"99991231-999"_s};
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        QVERIFY(Period() < Period::ofForm(sorted[i]));
        // Compares each pair in both directions and each period with itself, so less, equal and
        // greater are all covered.
        for (qsizetype j = 0; j < sorted.size(); ++j)
            QVERIFY((Period::ofForm(sorted[i]) <=> Period::ofForm(sorted[j])) == (i <=> j));
    }
}

// The short form drops the century and the hyphen: 20110713-046 becomes 110713046. A period that
// is not valid gives an empty text.
void PeriodTest::shortText_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("shortPeriod");
    QTest::newRow("example") << u"20110713-046"_s << u"110713046"_s;
    QTest::newRow("first of a year") << u"20120101-001"_s << u"120101001"_s;
    QTest::newRow("first of the century") << u"20000101-001"_s << u"000101001"_s;
    QTest::newRow("of the form, not valid") << u"20110713-000"_s << QString();
    QTest::newRow("not a period") << u"20110713046"_s << QString();
}

void PeriodTest::shortText()
{
    QFETCH(QString, period);
    QFETCH(QString, shortPeriod);
    QCOMPARE(Period::ofForm(period).shortText(), shortPeriod);
}

void PeriodTest::parseShort_data()
{
    QTest::addColumn<QString>("shortPeriod");
    QTest::addColumn<QString>("period"); // empty: refused
    QTest::addColumn<QString>("error");
    // Two refusals are told apart: a text that is not nine digits, and nine digits that name no
    // valid period. 11071304x is the first kind, 110732046 with its day 32 the second.
    const auto notNine = [](const QString &s) { return u"期号“%1”不是九位数字"_s.arg(s); };
    const auto notValid = [](const QString &s) { return u"期号“%1”不是有效的期号"_s.arg(s); };
    QTest::newRow("example") << u"110713046"_s << u"20110713-046"_s << QString();
    QTest::newRow("draw 120") << u"110713120"_s << u"20110713-120"_s << QString();
    QTest::newRow("first year") << u"000101001"_s << u"20000101-001"_s << QString();
    QTest::newRow("last year") << u"991231120"_s << u"20991231-120"_s << QString();
    QTest::newRow("eight digits") << u"11071304"_s << QString() << notNine(u"11071304"_s);
    QTest::newRow("ten digits") << u"1107130461"_s << QString() << notNine(u"1107130461"_s);
    QTest::newRow("no such day") << u"110732046"_s << QString() << notValid(u"110732046"_s);
    QTest::newRow("draw 121") << u"110713121"_s << QString() << notValid(u"110713121"_s);
    QTest::newRow("draw 000") << u"110713000"_s << QString() << notValid(u"110713000"_s);
    QTest::newRow("letters") << u"11071304x"_s << QString() << notNine(u"11071304x"_s);
    QTest::newRow("empty") << QString() << QString() << notNine(QString());
}

void PeriodTest::parseShort()
{
    QFETCH(QString, shortPeriod);
    QFETCH(QString, period);
    const auto result = Period::parseShort(shortPeriod);
    QCOMPARE(result.ok(), !period.isEmpty());
    // The period may be read just on success; a refusal is compared with the row's error text
    // instead.
    if (result) {
        QCOMPARE(result->text(), period);
    } else {
        QTEST(result.error(), "error");
        QCOMPARE(result.errorCode(), ErrorCode::Invalid);
    }
}

// nextOfDay adds one to the number and keeps the day, so it may give a period that is not valid,
// such as 121 after 120. After 999 three digits no longer suffice and the result is null, with an
// empty text.
void PeriodTest::nextOfDay_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("nearDayEnd");
    QTest::newRow("example") << u"20110713-045"_s << u"20110713-046"_s << false;
    QTest::newRow("next day's second") << u"20110714-002"_s << u"20110714-003"_s << false;
    QTest::newRow("118") << u"20110713-118"_s << u"20110713-119"_s << false;
    // Near the day's end begins at 119 of 120; 118 in the row above does not count yet.
    QTest::newRow("last but one") << u"20110713-119"_s << u"20110713-120"_s << true;
    QTest::newRow("never wraps") << u"20110713-120"_s << u"20110713-121"_s << true;
    QTest::newRow("of the form") << u"20110713-000"_s << u"20110713-001"_s << false;
    QTest::newRow("no number after 999") << u"20110713-999"_s << QString() << true;
    // This text is not of the form, so the steps start from a null period, which has no next and
    // is not near a day's end.
    QTest::newRow("too short") << u"2011071304"_s << QString() << false;
}

void PeriodTest::nextOfDay()
{
    QFETCH(QString, reference);
    const Period p = Period::ofForm(reference);
    QTEST(p.nextOfDay().text(), "next");
    QTEST(p.isNearDayEnd(), "nearDayEnd");
}

// Across days by the day's schedule, and back.
void PeriodTest::stepping_data()
{
    // Unlike nextOfDay, next goes over to the following day after the last draw, and perDay
    // decides which draw is the last.
    QTest::addColumn<int>("perDay");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("next"); // empty: no period
    QTest::newRow("within a day") << 120 << u"20110713-045"_s << u"20110713-046"_s;
    QTest::newRow("the day's last") << 120 << u"20110713-120"_s << u"20110714-001"_s;
    QTest::newRow("the year's last") << 120 << u"20111231-120"_s << u"20120101-001"_s;
    QTest::newRow("to a leap day") << 120 << u"20120228-120"_s << u"20120229-001"_s;
    QTest::newRow("59 a day") << 59 << u"20190901-059"_s << u"20190902-001"_s;
    QTest::newRow("one a day") << 1 << u"20190901-001"_s << u"20190902-001"_s;
    // nextOfDay gives nothing after 999, but next moves on to the following day.
    QTest::newRow("999 a day") << 999 << u"20190901-999"_s << u"20190902-001"_s;
    // With 59 draws a day number 60 has no place in the schedule, although the text is of the
    // form.
    QTest::newRow("past the day's last") << 59 << u"20190901-060"_s << QString();
    QTest::newRow("no such day") << 120 << u"20110231-001"_s << QString();
}

void PeriodTest::stepping()
{
    QFETCH(int, perDay);
    QFETCH(QString, period);
    QFETCH(QString, next);
    // Must come before the steps below, which depend on the number of draws per day.
    Period::setDrawsPerDay(perDay);
    const Period p = Period::ofForm(period);
    QCOMPARE(p.next().text(), next);
    // A period outside the schedule has no ordinal, shown as -1, and no neighbour on either side.
    if (next.isEmpty()) {
        QCOMPARE(p.ordinal(), -1);
        QVERIFY(p.previous().isNull());
        return;
    }
    QCOMPARE(p.next().previous(), p);
    // Ordinals run on without a gap across days: with 59 draws a day, 20190902-001 comes exactly
    // one after 20190901-059.
    QCOMPARE(p.next().ordinal(), p.ordinal() + 1);
    QCOMPARE(Period::fromOrdinal(p.ordinal()), p);
}

void PeriodTest::afterTomorrow_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<bool>("after");
    QTest::newRow("today") << u"20110713-046"_s << false;
    QTest::newRow("tomorrow's last") << u"20110714-120"_s << false;
    QTest::newRow("the day after") << u"20110715-001"_s << true;
    QTest::newRow("a year ahead") << u"20120713-046"_s << true;
    QTest::newRow("the past") << u"20100101-001"_s << false;
    // The date is a year ahead, but number 000 makes the period not valid, and such a period is
    // not reported.
    QTest::newRow("ahead, not valid") << u"20120713-000"_s << false;
}

void PeriodTest::afterTomorrow()
{
    QFETCH(QString, period);
    // The day is passed in, so the result does not depend on the clock: with 13 July as today, 14
    // July still passes and 15 July is the first day after tomorrow.
    QTEST(Period::ofForm(period).isAfterTomorrow(QDate(2011, 7, 13)), "after");
}

QTEST_GUILESS_MAIN(PeriodTest)
#include "tst_period.moc"
