/*
 * Checks what the two entry boxes accept, by turning each answer into one string: the value taken,
 * or the kind of refusal with its full message. A row can then state value, kind and wording in a
 * single column. The day is a column of the manual entry rows, not read from the clock. The
 * interval is checked twice per row, as a typed value and as the value in force, which falls back
 * to 25 when the text is refused.
 */
#include "app/core/ManualEntry.h"
#include "app/core/RefreshInterval.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What became of a typed draw or interval: the value taken, or the kind and text of the refusal.
template <typename T> QString outcome(const Result<T> &r, const std::function<QString(T)> &taken)
{
    // The caller's function gives the text of an accepted value, since the template can't know how
    // to print a T.
    if (r)
        return taken(*r);
    const std::pair<ErrorCode, const char16_t *> kinds[] = {{ErrorCode::Invalid, u"invalid"},
                                                            {ErrorCode::Future, u"future"},
                                                            {ErrorCode::TooLarge, u"too large"},
                                                            {ErrorCode::TooSmall, u"too small"}};
    for (const auto &[code, name] : kinds) {
        if (r.errorCode() == code)
            return QString::fromUtf16(name) + u": "_s + r.error();
    }
    // No row expects this prefix, so a refusal of another kind fails its row and shows its message
    // there.
    return u"other: "_s + r.error();
}

// The type is spelled out in the call because a lambda can't be matched to std::function while T
// is still being deduced.
QString entryOutcome(const Result<ManualEntry::Verdict> &r)
{
    return outcome<ManualEntry::Verdict>(r, [](ManualEntry::Verdict v) {
        return v == ManualEntry::Verdict::Store ? u"store"_s : u"ask"_s;
    });
}

} // namespace

// The checks of the two small entry boxes: a typed draw and the refresh interval.
class TestEntryChecks : public QObject
{
    Q_OBJECT
private slots:
    // The reference is the period that the typed one is measured against. The outcome is to store
    // at once, to ask first, or a refusal.
    void manualEntry_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("outcome");
        const QString store = u"store"_s;
        const QString ask = u"ask"_s;
        // The 120 in the message is the default length of a day, which nothing in these tests
        // changes.
        const QString badPeriod =
            u"invalid: 期号输入有误，请按“年月日-期数”输入，例如 20110713-046（期数为 001 到 120）。"_s;
        const QString badDigits =
            u"invalid: 开奖号输入有误，请输入五位数字（0 到 9），例如 83156。"_s;
        const auto future = [](const QString &period) {
            return u"future: 期号 %1 的日期晚于明天，请检查输入的年月日。"_s.arg(period);
        };
        const QString ref = u"20110713-045"_s;
        const QDate day(2011, 7, 13);
        QTest::newRow("next period") << u"20110713-046"_s << u"83156"_s << ref << day << store;
        // 046 and 047 would be left out, so the user is asked. Typing the reference period again
        // asks as well.
        QTest::newRow("skips periods") << u"20110713-048"_s << u"83156"_s << ref << day << ask;
        QTest::newRow("last period again") << ref << u"83156"_s << ref << day << ask;
        // 001 does follow 120 in time, but a step into the next day is still asked about.
        QTest::newRow("next day after 120")
            << u"20110714-001"_s << u"83156"_s << u"20110713-120"_s << day << ask;
        // With no reference there is nothing to follow, so the draw is stored without a question.
        QTest::newRow("empty table")
            << u"20110713-001"_s << u"00000"_s << QString() << day << store;
        QTest::newRow("prompt") << u"手工输入期号"_s << u"83156"_s << ref << day << badPeriod;
        QTest::newRow("no hyphen") << u"20110713046"_s << u"83156"_s << ref << day << badPeriod;
        QTest::newRow("no such day") << u"20110230-001"_s << u"83156"_s << ref << day << badPeriod;
        QTest::newRow("draw 000") << u"20110713-000"_s << u"83156"_s << ref << day << badPeriod;
        QTest::newRow("draw 121") << u"20110713-121"_s << u"83156"_s << u"20110713-120"_s << day
                                  << badPeriod;
        // The fifth character is the letter O, not a zero.
        QTest::newRow("letters in the date")
            << u"2011O713-046"_s << u"83156"_s << ref << day << badPeriod;
        // Twelve characters, just as many as in 20110713-046, so a check of the length alone would
        // let it through.
        QTest::newRow("dashes in the date")
            << u"2011-07-13-1"_s << u"83156"_s << ref << day << badPeriod;
        QTest::newRow("result prompt")
            << u"20110713-046"_s << u"开奖号"_s << ref << day << badDigits;
        QTest::newRow("four digits") << u"20110713-046"_s << u"8315"_s << ref << day << badDigits;
        QTest::newRow("six digits") << u"20110713-046"_s << u"831567"_s << ref << day << badDigits;
        QTest::newRow("letter") << u"20110713-046"_s << u"83a56"_s << ref << day << badDigits;
        // QChar::isDigit() is true for these characters too, so the check has to compare with 0 to
        // 9 itself.
        QTest::newRow("full-width digits")
            << u"20110713-046"_s << u"８３１５６"_s << ref << day << badDigits;
        QTest::newRow("no result") << u"20110713-046"_s << QString() << ref << day << badDigits;
        // The local date decides what lies ahead: tomorrow's draws may be typed, later ones not.
        QTest::newRow("tomorrow") << u"20110714-001"_s << u"83156"_s << u"20110713-120"_s << day
                                  << ask;
        // Seen from the 13th, the 14th may still be typed and the 15th is refused.
        QTest::newRow("day after tomorrow") << u"20110715-001"_s << u"83156"_s << u"20110713-120"_s
                                            << day << future(u"20110715-001"_s);
        // 046 follows the reference 045 directly and would be stored, so the date must be looked
        // at before that verdict is given.
        QTest::newRow("next period, a year ahead")
            << u"20120713-046"_s << u"83156"_s << u"20120713-045"_s << day
            << future(u"20120713-046"_s);
        // A day long past is no obstacle: the date has a limit ahead but none behind.
        QTest::newRow("a period of the past")
            << u"20110713-046"_s << u"83156"_s << ref << QDate(2026, 1, 1) << store;
        // Both the date and the digits are wrong here, and the digits are the ones reported.
        QTest::newRow("future and bad digits")
            << u"20270731-046"_s << u"8315"_s << ref << day << badDigits;
    }
    void manualEntry()
    {
        QFETCH(QString, period);
        QFETCH(QString, digits);
        QFETCH(QString, reference);
        QFETCH(QDate, today);
        QTEST(entryOutcome(ManualEntry::check(period, digits, reference, today)), "outcome");
    }

    void warningReadsOnFiveLines()
    {
        // The text parts its lines with CR LF, and the empty second entry is the blank line under
        // the question.
        const QStringList lines = ManualEntry::warningText().split(u"\r\n"_s);
        QCOMPARE(lines, (QStringList{u"数据输入有误，是否继续？"_s, QString(),
                                     u"此种情况一般为下述两种情况："_s, u"1、跨天输入开奖数据。"_s,
                                     u"2、跨期输入开奖数据（此种情况强烈不推荐）。"_s}));
    }

    // The lower limit itself is refused and the upper one taken: 20 is too small and 21 passes, 60
    // passes and 60.5 is too large.
    void refreshInterval_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("inForce");
        const QString notANumber = u"invalid: 时间间隔必须是数字（单位：秒），请重新输入！"_s;
        const QString tooLarge = u"too large: 时间间隔不能大于60秒"_s;
        const QString tooSmall =
            u"too small: 时间间隔设置过小，容易导致系统死机！\r\n\r\n请将该值设置在30-60之间"_s;
        QTest::newRow("20") << u"20"_s << tooSmall << u"25"_s;
        QTest::newRow("21") << u"21"_s << u"21"_s << u"21"_s;
        QTest::newRow("45.5") << u"45.5"_s << u"45.5"_s << u"45.5"_s;
        QTest::newRow("60") << u"60"_s << u"60"_s << u"60"_s;
        QTest::newRow("60.5") << u"60.5"_s << tooLarge << u"25"_s;
        QTest::newRow("61") << u"61"_s << tooLarge << u"25"_s;
        // A line break after the number, as a text file may have, is ignored.
        QTest::newRow("file with line break") << u"45\r\n"_s << u"45"_s << u"45"_s;
        QTest::newRow("empty") << QString() << notANumber << u"25"_s;
        QTest::newRow("letters") << u"abc"_s << notANumber << u"25"_s;
        // The minus sign makes it no number at all, so the refusal is not "too small".
        QTest::newRow("negative") << u"-30"_s << notANumber << u"25"_s;
        QTest::newRow("exponent") << u"3e1"_s << notANumber << u"25"_s;
        QTest::newRow("nan") << u"nan"_s << notANumber << u"25"_s;
        QTest::newRow("inf") << u"inf"_s << notANumber << u"25"_s;
        QTest::newRow("two numbers") << u"30 40"_s << notANumber << u"25"_s;
    }
    void refreshInterval()
    {
        QFETCH(QString, text);
        QFETCH(QString, inForce);
        // QString::number() writes 45 without a decimal part and 45.5 with one, which is the form
        // the rows use.
        QTEST(outcome<double>(RefreshInterval::check(text),
                              [](double seconds) { return QString::number(seconds); }),
              "outcome");
        // The value in force is compared as text, and it never reports a refusal: a bad text
        // simply gives 25.
        QCOMPARE(RefreshInterval::inForce(text), inForce);
    }
};

QTEST_GUILESS_MAIN(TestEntryChecks)
#include "tst_entrychecks.moc"
