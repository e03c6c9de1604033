/*
 * Checks one polling step in its two halves: Polling::plan compares the draw list with the last
 * stored period, and Polling::finish adds what the results page gives. A failed list leaves the
 * step without draws, while a failed page leaves the list's draws in place. The reference draw
 * decides the rest: up to draw 118 the page is consulted and the step hands over, from 119 on it
 * does neither. Notes tell of old lists, gaps and dates too far ahead without making the step
 * fail. The answers are built in memory, as GBK text or as raw bytes.
 */
#include "app/core/Polling.h"
#include "support/TextCodec.h"
#include "tests/app/core/DrawListText.h"
#include "tests/common/HostileAnswers.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stands for a request that succeeded, whatever its body holds. Malformed content therefore
// reaches the parser instead of being stopped as a failed request.
FetchResult answer(const QByteArray &body)
{
    FetchResult r;
    r.ok = true;
    r.status = 200;
    r.body = body;
    return r;
}

// Sets the error alone; ok, status and body keep the defaults of FetchResult.
FetchResult failed(const QString &error)
{
    FetchResult r;
    r.error = error;
    return r;
}

FetchResult list(const QStringList &entries)
{
    return answer(TextCodec::toGbk(listText(entries)));
}

// A results page holding one draw: its result 61 characters before its period text.
FetchResult page(const QString &period, const QString &withCommas)
{
    // The distance is counted from the first character of the result: 9 for a text such as
    // 8,3,1,5,6 and 52 hyphens make 61. A result of another length would shift the period and
    // needs another filler.
    return answer(TextCodec::toGbk(QString(20, u' ') + withCommas + QString(52, u'-') + period +
                                   u"<td>1</td>"_s));
}

// Writes a batch as period=digits, joined by blanks, so that one comparison covers its draws,
// their digits and their order.
QString periods(const QList<Draw> &draws)
{
    QStringList out;
    for (const Draw &d : draws)
        out << d.period + u'=' + d.digits;
    return out.join(u' ');
}

// Newest first, as the list gives them. With 045 as the last stored draw, the three above it are
// new.
const QStringList Example = {u"110713048 8,3,1,5,6"_s, u"110713047 1,2,3,4,5"_s,
                             u"110713046 0,0,0,0,1"_s, u"110713045 9,9,9,9,9"_s};

} // namespace

// QTest keeps the values of its data columns by meta type; these two types are used as columns
// below.
Q_DECLARE_METATYPE(Polling::Failure)
Q_DECLARE_METATYPE(FetchResult)

// One polling step from the two answers, as the window and --fetch run it.
class PollingTest : public QObject
{
    Q_OBJECT
private slots:
    void plan_data();
    void plan();
    void listFailures_data();
    void listFailures();
    void pageOutcomes_data();
    void pageOutcomes();
    void notes_data();
    void notes();
};

void PollingTest::plan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lastStored");
    QTest::addColumn<int>("batchSize");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("nextExpected");
    QTest::addColumn<bool>("handsOver");
    const QString example = listText(Example);
    // Last stored is 045, so 046, 047 and 048 form the batch. The newest, 048, becomes the
    // reference, and 049 is what the page is asked for.
    QTest::newRow("worked example")
        << example << u"20110713-045"_s << 3 << u"20110713-048"_s << u"20110713-049"_s << true;
    QTest::newRow("nothing newer")
        << example << u"20110713-048"_s << 0 << u"20110713-048"_s << u"20110713-049"_s << true;
    // Draw 030 is not in the list, so there is no line to stop at and all four draws are taken.
    QTest::newRow("list no longer reaches back")
        << example << u"20110713-030"_s << 4 << u"20110713-048"_s << u"20110713-049"_s << true;
    QTest::newRow("next day's second")
        << listText({u"110714002 1,1,1,1,1"_s, u"110714001 2,2,2,2,2"_s, u"110713120 3,3,3,3,3"_s})
        << u"20110713-120"_s << 2 << u"20110714-002"_s << u"20110714-003"_s << true;
    // The last reference that still consults the page: 118 gives 119 as the next expected draw.
    // The row below, one draw later, has none and does not hand over.
    QTest::newRow("118 still consults") << listText({u"110713118 1,1,1,1,1"_s}) << u"20110713-118"_s
                                        << 0 << u"20110713-118"_s << u"20110713-119"_s << true;
    QTest::newRow("119 waits") << listText({u"110713119 1,1,1,1,1"_s}) << u"20110713-119"_s << 0
                               << u"20110713-119"_s << QString() << false;
    // Draw 120 is still taken from the list and offered for storing; only the page and the handing
    // over are dropped.
    QTest::newRow("120 offered, page not consulted")
        << listText({u"110713120 1,1,1,1,1"_s, u"110713119 2,2,2,2,2"_s}) << u"20110713-119"_s << 1
        << u"20110713-120"_s << QString() << false;
    // With nothing stored there is no lower bound, so the whole list is the batch.
    QTest::newRow("empty table") << listText({u"110713046 0,0,0,0,1"_s, u"110713045 9,9,9,9,9"_s})
                                 << QString() << 2 << u"20110713-046"_s << u"20110713-047"_s
                                 << true;
}

void PollingTest::plan()
{
    QFETCH(QString, text);
    QFETCH(QString, lastStored);
    QFETCH(int, batchSize);
    QFETCH(QString, reference);
    QFETCH(QString, nextExpected);
    QFETCH(bool, handsOver);
    const Polling::Plan p = Polling::plan(answer(TextCodec::toGbk(text)), lastStored);
    QVERIFY2(p.failure == Polling::Failure::None, qPrintable(p.error));
    QCOMPARE(p.batch.size(), batchSize);
    QCOMPARE(p.reference, reference);
    QCOMPARE(p.nextExpected.text(), nextExpected);
    // An empty next expected period and a page that is not consulted are one and the same state,
    // so the data needs no column of its own for it.
    QCOMPARE(p.consultsPage(), !nextExpected.isEmpty());
    QCOMPARE(p.handsOver(), handsOver);
}

void PollingTest::listFailures_data()
{
    QTest::addColumn<FetchResult>("list");
    QTest::addColumn<QString>("lastStored");
    QTest::addColumn<Polling::Failure>("failure");
    QTest::addColumn<QString>("error"); // empty: any
    QTest::addColumn<bool>("handOver");
    using F = Polling::Failure;
    const QString last = u"20110713-045"_s;
    const QString noDraw = u"开奖列表中没有开奖数据"_s;

    QTest::newRow("unreadable") << failed(u"HTTP status 500"_s) << last << F::ListUnreadable
                                << u"HTTP status 500"_s << true;
    // Without a readable list the last stored period serves as the reference. Here it is draw 119,
    // so this is the one row that does not hand over.
    QTest::newRow("unreadable at draw 119") << failed(u"HTTP status 500"_s) << u"20110713-119"_s
                                            << F::ListUnreadable << u"HTTP status 500"_s << false;
    QTest::newRow("HTML error page with status 200")
        << answer(HostileAnswers::errorPage()) << last << F::ListMalformed << noDraw << true;
    QTest::newRow("random bytes") << answer(HostileAnswers::randomBytes()) << last
                                  << F::ListMalformed << noDraw << true;
    // The body is a complete list in the wrong encoding. It must end as a list without draws, not
    // as draws read wrongly.
    QTest::newRow("UTF-16 list") << answer(HostileAnswers::utf16(listText(Example))) << last
                                 << F::ListMalformed << noDraw << true;
    QTest::newRow("full-width digits")
        << answer(TextCodec::toGbk(HostileAnswers::fullWidthDigits(listText(Example)))) << last
        << F::ListMalformed << noDraw << true;
    QTest::newRow("empty list") << answer({}) << last << F::ListMalformed << noDraw << true;
    // No list and no stored draw leave no reference at all, and the step still hands over.
    QTest::newRow("empty list, empty table")
        << answer({}) << QString() << F::ListMalformed << noDraw << true;
    // Draw 047 stands before the damaged line and is itself well formed, but it is refused with
    // the rest. Storing it alone would move the last stored period past 046, and the next step
    // would no longer look for that draw.
    QTest::newRow("bad line before the last stored")
        << list({u"110713047 1,2,3,4,5"_s, u"110713046 0,0,x,0,1"_s, u"110713045 9,9,9,9,9"_s})
        << last << F::ListMalformed << QString() << true;
}

// Nothing is taken from a list that fails, the page is not consulted, and the step still hands
// over unless its reference is draw 119 or later.
void PollingTest::listFailures()
{
    QFETCH(FetchResult, list);
    QFETCH(QString, lastStored);
    QFETCH(Polling::Failure, failure);
    QFETCH(QString, error);
    QFETCH(bool, handOver);
    const Polling::Plan p = Polling::plan(list, lastStored);
    QCOMPARE(p.failure, failure);
    QVERIFY(p.batch.isEmpty());
    QVERIFY(!p.consultsPage());

    // The page is readable and holds 046, the draw right after the 045 most rows have stored. Even
    // so finish must not take it, because the plan failed before the page came into play.
    const FetchResult goodPage = page(u"20110713-046"_s, u"8,3,1,5,6"_s);
    const Polling::Step step = Polling::finish(p, &goodPage);
    QVERIFY(step.failed());
    QCOMPARE(step.failure, failure);
    QVERIFY(step.batch.isEmpty());
    QCOMPARE(step.fromList, 0);
    QCOMPARE(step.handOver, handOver);
    // An empty expectation accepts any message but not a missing one.
    if (error.isEmpty())
        QVERIFY(!step.error.isEmpty());
    else
        QCOMPARE(step.error, error);
}

void PollingTest::pageOutcomes_data()
{
    QTest::addColumn<QString>("lastStored");
    QTest::addColumn<FetchResult>("page");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<Polling::Failure>("failure");
    using F = Polling::Failure;
    // The batch runs from oldest to newest, the reverse of the list, so draws are stored in the
    // order they were made.
    const QString fromList = u"20110713-046=00001 20110713-047=12345 20110713-048=83156"_s;
    const QString last = u"20110713-045"_s;
    QTest::newRow("page adds the next draw") << last << page(u"20110713-049"_s, u"7,7,7,7,2"_s)
                                             << fromList + u" 20110713-049=77772"_s << F::None;
    QTest::newRow("page without the next draw")
        << last << page(u"20110713-047"_s, u"1,2,3,4,5"_s) << fromList << F::None;
    QTest::newRow("page unreadable: the list's draws stand")
        << last << failed(u"请求在 10 秒内没有完成"_s) << fromList << F::PageUnreadable;
    // The period is there, but the result follows it instead of standing 61 characters before it,
    // so the page counts as malformed.
    QTest::newRow("page malformed: the list's draws stand")
        << last << answer("<p>20110713-049 1,2,3,4,5</p>") << fromList << F::PageMalformed;
    // The list gives nothing after 048, so the batch stays empty although the page holds 049. The
    // page adds a draw only to a batch that the list has begun.
    QTest::newRow("nothing newer: the page's draw is left to the page import")
        << u"20110713-048"_s << page(u"20110713-049"_s, u"7,7,7,7,2"_s) << QString() << F::None;
    QTest::newRow("nothing newer, page unreadable")
        << u"20110713-048"_s << failed(u"HTTP status 404"_s) << QString() << F::PageUnreadable;
}

void PollingTest::pageOutcomes()
{
    QFETCH(QString, lastStored);
    QFETCH(FetchResult, page);
    QFETCH(QString, batch);
    QFETCH(Polling::Failure, failure);
    const Polling::Plan p = Polling::plan(list(Example), lastStored);
    QVERIFY(p.consultsPage());

    const Polling::Step step = Polling::finish(p, &page);

    QCOMPARE(periods(step.batch), batch);
    // Only the list's draws are counted here: when the page adds 049, the batch holds four draws
    // and fromList stays 3.
    QCOMPARE(step.fromList, int(p.batch.size()));
    QCOMPARE(step.failure, failure);
    // A page failure is kept in failure and error for reporting, but failed() is reserved for the
    // list, and the step goes on to hand over.
    QVERIFY(!step.failed());
    QVERIFY(step.handOver);
    QCOMPARE(step.error.isEmpty(), failure == Polling::Failure::None);
}

void PollingTest::notes_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("lastStored");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("list behind the page")
        << QStringList{u"110713044 1,1,1,1,1"_s, u"110713043 2,2,2,2,2"_s} << u"20110713-045"_s
        << QString() << QStringList()
        << QStringList{
               u"开奖列表最新一期为 20110713-044，早于本地最新一期 20110713-045，暂无新开奖"_s};
    // The date is compared before the number: both are draw 120, and the list's is a day older.
    QTest::newRow("the day before, at draw 120")
        << QStringList{u"110712120 1,1,1,1,1"_s} << u"20110713-120"_s << QString() << QStringList()
        << QStringList{
               u"开奖列表最新一期为 20110712-120，早于本地最新一期 20110713-120，暂无新开奖"_s};
    // The last stored draw is 118 of the day before and the oldest listed is 002, so 119, 120 and
    // 001 are out of reach: 3 draws across midnight.
    QTest::newRow("list no longer reaches back")
        << QStringList{u"110713003 1,1,1,1,1"_s, u"110713002 2,2,2,2,2"_s} << u"20110712-118"_s
        << u"20110713-002=22222 20110713-003=11111"_s
        << QStringList{u"20110712-119"_s, u"20110712-120"_s, u"20110713-001"_s}
        << QStringList{u"开奖列表已不含本地最新一期 20110712-118，其后的 3 期（20110712-119 至 "
                       u"20110713-001）无法从开奖列表取得"_s};
    // A day missing as a whole is listed by its date alone, other draws one by one. The note
    // counts draws: 120 on 11 July and 119 on 12 July make 239.
    QTest::newRow("whole days away")
        << QStringList{u"110713001 1,1,1,1,1"_s, u"110712120 2,2,2,2,2"_s} << u"20110710-120"_s
        << u"20110712-120=22222 20110713-001=11111"_s
        << QStringList{u"20110711"_s, u"20110712-001"_s} // and 002 to 119
        << QStringList{u"开奖列表已不含本地最新一期 20110710-120，其后的 239 期（20110711-001 至 "
                       u"20110712-119）无法从开奖列表取得"_s};
    // Today is set to 13 July 2011 in the test, so 14 July is accepted and 15 July is left out.
    // The last stored draw is in the list, so no gap is noted.
    QTest::newRow("dated after tomorrow")
        << QStringList{u"110715001 1,1,1,1,1"_s, u"110714002 2,2,2,2,2"_s, u"110713045 3,3,3,3,3"_s}
        << u"20110713-045"_s << u"20110714-002=22222"_s << QStringList()
        << QStringList{u"开奖列表中 20110715-001 的日期晚于明天，未保存"_s};
    // The far draw must not be stored: it would become the last stored period, and every real draw
    // would then count as older.
    QTest::newRow("only a far-future draw")
        << QStringList{u"991231120 1,1,1,1,1"_s, u"110713045 3,3,3,3,3"_s} << u"20110713-045"_s
        << QString() << QStringList()
        << QStringList{u"开奖列表中 20991231-120 的日期晚于明天，未保存"_s};
}

// Notes are no failure: the step stores what it has and hands over as usual.
void PollingTest::notes()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, lastStored);
    QFETCH(QString, batch);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, notes);
    // The date is passed in so that the limit of tomorrow does not depend on the day the test
    // runs.
    const Polling::Plan p = Polling::plan(list(entries), lastStored, QDate(2011, 7, 13));
    QCOMPARE(p.failure, Polling::Failure::None);
    QCOMPARE(periods(p.batch), batch);
    // Only as many entries as the row names are compared, so the gap of 239 draws can be checked
    // by its first two.
    QCOMPARE(p.missing.mid(0, missing.size()), missing);
    QStringList texts;
    for (const Polling::Note &n : p.notes) {
        QVERIFY(!n.status.isEmpty());
        texts << n.text;
    }
    QCOMPARE(texts, notes);
    // A null page is accepted and is no failure; the step then carries the plan's notes and
    // missing draws on unchanged.
    const Polling::Step step = Polling::finish(p, nullptr);
    QVERIFY(!step.failed());
    QCOMPARE(step.notes.size(), p.notes.size());
    QCOMPARE(step.missing, p.missing);
}

QTEST_GUILESS_MAIN(PollingTest)
#include "tst_polling.moc"
