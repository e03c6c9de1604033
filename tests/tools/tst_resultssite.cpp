/*
 * Checks the generated draws and the local results site by reading its output back through the
 * application's own parsers, DrawList and ResultsPage. DrawStream makes the draws, ResultsSite
 * turns them into GBK text, and the parsers must return the same draws. One test runs the site as
 * a separate process on an installation's database and fetches both documents over HTTP. The last
 * one checks that a demo installation and a stream agree on a schedule other than 120 draws a day.
 */
#include "app/core/DrawList.h"
#include "app/core/ResultsPage.h"
#include "storage/Database.h"
#include "storage/Period.h"
#include "storage/settings/Settings.h"
#include "support/TextCodec.h"
#include "tools/make-demo/DemoInstallation.h"
#include "tools/site/ResultsSite.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The start has to be set before publishing: the first draw belongs to the period after
// startAfter, so "20110713-040" with a count of 10 gives 041 to 050.
QList<Draw> stream(const QString &startAfter, int count, quint64 seed = 1)
{
    DrawStream s(seed);
    s.setStartAfter(startAfter);
    s.publish(count);
    return s.draws();
}

// Waits in a local event loop until the reply is finished. A failed request gives an empty array,
// which the caller notices when the parsed draws do not match. The reply can still be read after
// deleteLater, because deletion waits for an event loop.
QByteArray get(const QString &url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

} // namespace

class ResultsSiteTest : public QObject
{
    Q_OBJECT
private slots:
    void periodAfter_data();
    void periodAfter();
    void digitsDependOnSeedAndPeriodOnly();
    void drawListReadsBack();
    void pageReadsBackEveryDraw();
    void siteContinuesAnInstallation();
    void demoAndStreamOfADaySchedule();
};

// A period is the date and a three-digit number counted from 001. After number perDay the next day
// begins at 001, across months and years too.
void ResultsSiteTest::periodAfter_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("perDay");
    QTest::addColumn<QString>("next");
    QTest::newRow("within the day") << u"20110713-045"_s << 120 << u"20110713-046"_s;
    QTest::newRow("after 119") << u"20110713-119"_s << 120 << u"20110713-120"_s;
    QTest::newRow("after 120") << u"20110713-120"_s << 120 << u"20110714-001"_s;
    QTest::newRow("end of year") << u"20111231-120"_s << 120 << u"20120101-001"_s;
    QTest::newRow("before the first") << u"20110713-000"_s << 120 << u"20110713-001"_s;
    QTest::newRow("not a period") << u"2011-07-13"_s << 120 << QString();
    QTest::newRow("59 a day: after 058") << u"20190901-058"_s << 59 << u"20190901-059"_s;
    QTest::newRow("59 a day: after 059") << u"20190901-059"_s << 59 << u"20190902-001"_s;
    QTest::newRow("999 a day") << u"20190901-998"_s << 999 << u"20190901-999"_s;
}

void ResultsSiteTest::periodAfter()
{
    QFETCH(QString, period);
    QFETCH(int, perDay);
    QFETCH(QString, next);
    QCOMPARE(DrawStream::periodAfter(period, perDay), next);
    DrawStream stream(1, perDay);
    stream.setStartAfter(period);
    stream.publish(1);
    // From a text that is no period nothing can follow, so publishing leaves the last period as it
    // was set.
    QCOMPARE(stream.lastPeriod(), next.isEmpty() ? period : next);
}

void ResultsSiteTest::digitsDependOnSeedAndPeriodOnly()
{
    const QList<Draw> a = stream(u"20110713-040"_s, 10);
    const QList<Draw> b = stream(u"20110713-044"_s, 6);
    // Both lists end at 050; a starts at 041 and b at 045, so the first four of a are skipped.
    // Equal digits show that the starting point has no influence.
    QCOMPARE(a.mid(4), b);
    QVERIFY(stream(u"20110713-040"_s, 10, 2) != a);
    for (const Draw &d : a)
        QVERIFY(d.digits.size() == 5 && d.digits.toInt() >= 0);
}

void ResultsSiteTest::drawListReadsBack()
{
    const QList<Draw> draws = stream(u"20110713-115"_s, 10); // across midnight
    const QString text = TextCodec::fromGbk(ResultsSite::drawListText(draws));
    const auto all = DrawList::newerDraws(text, QString());
    QVERIFY2(all.ok(), qPrintable(all.error()));
    QCOMPARE(*all, draws);
    // The list runs from 20110713-116 to 20110714-005, so index 6 is 20110714-002. The given
    // period itself is left out, and the three draws after it remain.
    const auto newer = DrawList::newerDraws(text, draws[6].period);
    QVERIFY2(newer.ok(), qPrintable(newer.error()));
    QCOMPARE(*newer, draws.mid(7));
    // Only the newest lines are listed.
    const QString shortList = TextCodec::fromGbk(ResultsSite::drawListText(draws, 3));
    QCOMPARE(*DrawList::newerDraws(shortList, QString()), draws.mid(7));
}

void ResultsSiteTest::pageReadsBackEveryDraw()
{
    const QList<Draw> draws = stream(u"20110713-100"_s, 30);
    const QString page = TextCodec::fromGbk(ResultsSite::resultsPage(draws));
    // Starts at 1 because each step also needs the draw before it. The list covers 20110713-101 to
    // 120 and 20110714-001 to 010, so the loop crosses midnight.
    for (qsizetype i = 1; i < draws.size(); ++i) {
        const Draw &d = draws[i];
        const auto before = ResultsPage::drawBefore(page, Period::ofForm(d.period));
        QVERIFY2(before.ok(), qPrintable(before.error()));
        QVERIFY(before->has_value());
        QCOMPARE(**before, d);
        const ResultsPage::Import next = ResultsPage::importNext(page, draws[i - 1].period);
        // From 119 on, importNext reports the end of the day and no draw, although the page lists
        // the next one and drawBefore has just found it.
        if (Period::ofForm(draws[i - 1].period).number() >= 119) {
            QCOMPARE(next.status, ResultsPage::ImportStatus::EndOfDay);
        } else {
            QCOMPARE(next.status, ResultsPage::ImportStatus::Found);
            QCOMPARE(next.draw, d);
        }
    }
}

void ResultsSiteTest::siteContinuesAnInstallation()
{
    QTemporaryDir home;
    const Database db(home.path());
    QVERIFY(db.ensure().ok());
    QVERIFY(db.storeDraws(stream(u"20110713-030"_s, 15, 7)).ok()); // up to 20110713-045

    QProcess site;
    // Port 0 lets the system choose a free port, so the address must be read from the settings
    // afterwards. The backlog of 3 adds 046 to 048 to the stored draws; with an interval of 0 the
    // checks below count on no draw beyond them.
    site.start(QStringLiteral(QIVTESK_SITE_EXE),
               {u"--home"_s, home.path(), u"--configure"_s, u"--port"_s, u"0"_s, u"--interval"_s,
                u"0"_s, u"--backlog"_s, u"3"_s});
    QVERIFY(site.waitForStarted());
    QString output;
    // Reading empties the process's buffer and the line may arrive in pieces, so each poll appends
    // to output before searching it.
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(site.readAllStandardOutput()),
                              output.contains(u"newest draw"_s)),
                             20000);
    QVERIFY2(output.contains(u"newest draw 20110713-048"_s), qPrintable(output));

    const Settings settings(home.path());
    const QString base = settings.drawListSite();
    QVERIFY(base.startsWith(u"http://127.0.0.1:"_s));
    QCOMPARE(settings.resultsSite(), base);

    const QString list = TextCodec::fromGbk(get(base + QLatin1String(ResultsSite::DrawListPath)));
    const auto newer = DrawList::newerDraws(list, u"20110713-045"_s);
    QVERIFY2(newer.ok(), qPrintable(newer.error()));
    QCOMPARE(newer->size(), 3);
    QCOMPARE(newer->last().period, u"20110713-048"_s);
    // The installation's own draws are the site's history.
    Draw last = **db.lastDraw();
    // The stored draw carries its database id, which a draw read from the list does not have;
    // without clearing it the comparison would fail.
    last.id = 0;
    // Asking from 044 makes 045, the last stored draw, the first result. Its digits were made with
    // seed 7, so they show that the site serves the database's draws.
    QCOMPARE(DrawList::newerDraws(list, u"20110713-044"_s)->first(), last);

    const QString page =
        TextCodec::fromGbk(get(base + QLatin1String(ResultsSite::ResultsPagePath)));
    QCOMPARE(ResultsPage::importNext(page, u"20110713-045"_s).draw, newer->first());

    // Ended and waited for here, so the process is gone before the temporary folder it works in is
    // removed.
    site.kill();
    site.waitForFinished();
}

// A demo of 59 draws a day says so in its info.ini, and a stream of 59 a day continues it with
// the next day's first draw.
void ResultsSiteTest::demoAndStreamOfADaySchedule()
{
    QTemporaryDir dir;
    DemoInstallation demo;
    demo.folder = dir.path();
    demo.days = 2;
    demo.drawsPerDay = 59;
    QVERIFY(demo.write().ok());
    const Database db(dir.path());
    // Two days of 59 draws.
    QCOMPARE(*db.countDraws(), 118);
    QCOMPARE(Settings(dir.path()).value(u"DrawsPerDay"_s), u"59"_s);
    DrawStream stream(1, 59);
    stream.setHistory(*db.recentWindow(ResultsSite::ListLines));
    // The demo's dates are fixed and do not follow the current day, so its second day can be named
    // here.
    QCOMPARE(stream.lastPeriod(), u"20261202-059"_s);
    stream.publish(1);
    QCOMPARE(stream.lastPeriod(), u"20261203-001"_s);
}

QTEST_MAIN(ResultsSiteTest)
#include "tst_resultssite.moc"
