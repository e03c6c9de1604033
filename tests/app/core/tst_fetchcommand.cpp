/*
 * Runs the fetch command against HTTP servers in the test process and checks the exit status, the
 * two output streams and the number of stored draws. init() sets up a new home and server with
 * draws 041 to 045 stored, so a run that takes nothing must leave five. A test then publishes more
 * draws on m_stream, sets the answers with serve() or route(), and fetches through run() in this
 * process or through runQivTesk() as a separate program. Answers and settings have to be in place
 * before the fetch starts.
 */
#include "app/core/FetchCommand.h"
#include "storage/Database.h"
#include "storage/settings/Settings.h"
#include "support/TextCodec.h"
#include "support/net/NetC.h"
#include "tests/common/HostileAnswers.h"
#include "tests/common/HostileServer.h"
#include "tests/common/QivTeskProcess.h"
#include "tools/site/DrawStream.h"
#include "tools/site/HttpServer.h"
#include "tools/site/ResultsSite.h"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

// notes_data() has a QList<Draw> column. Qt Test keeps column values by meta type, and the list's
// meta type rests on that of its element.
Q_DECLARE_METATYPE(Draw)

// Qiv-Tesk --fetch against a local results site.
class FetchCommandTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so draws stored
    // by one row do not reach the next.
    void init();
    void catchUp();
    void nothingNew();
    void failures_data();
    void failures();
    void listThatIsNoList_data();
    void listThatIsNoList();
    void hostileListServers_data();
    void hostileListServers();
    void unusablePageKeepsTheListDraws_data();
    void unusablePageKeepsTheListDraws();
    void notes_data();
    void notes();
    void asAProcess();
    void drawsPerDay();

private:
    int run(QString *out, QString *err);
    // listStatus changes the list's answer only; the page is sent with status 200, and the list's
    // text is sent whatever the status.
    void serve(const QList<Draw> &list, const QList<Draw> &page, int listStatus = 200);
    void route(const char *path, const QByteArray &body, int status = 200);
    // For runs that must fail: nothing printed and still the five draws of init().
    void expectUnchanged(const QString &out);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<HttpServer> m_server;
    DrawStream m_stream{3};
};

// The fixture object lives through all tests, so every member is set anew here, the stream
// included.
void FetchCommandTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<HttpServer>();
    // The server must be listening before baseUrl() is written into the settings below.
    QVERIFY(m_server->listen());
    m_stream = DrawStream(3);
    // Numbering goes on after 040, so the first draw published is 041.
    m_stream.setStartAfter(u"20110713-040"_s);
    m_stream.publish(5); // 041 to 045
    const Database db(m_home->path());
    QVERIFY(db.ensure().ok());
    QVERIFY(db.storeDraws(m_stream.draws()).ok());
    const Settings settings(m_home->path());
    // Both sites are the one local server; the paths tell the list from the page.
    QVERIFY(settings.setValue(u"DrawListSite"_s, m_server->baseUrl()));
    QVERIFY(settings.setValue(u"ResultsSite"_s, m_server->baseUrl()));
}

void FetchCommandTest::serve(const QList<Draw> &list, const QList<Draw> &page, int listStatus)
{
    const QByteArray listText = ResultsSite::drawListText(list);
    // The handler runs after serve() has returned, so it captures copies of the text and status,
    // not references to locals.
    m_server->route(ResultsSite::DrawListPath, [listText, listStatus](const HttpServer::Request &) {
        return HttpServer::Response{listStatus, "text/plain", listText};
    });
    const QByteArray html = ResultsSite::resultsPage(page);
    m_server->route(ResultsSite::ResultsPagePath, [html](const HttpServer::Request &) {
        return HttpServer::Response{200, "text/html", html};
    });
}

int FetchCommandTest::run(QString *out, QString *err)
{
    QTextStream o(out);
    QTextStream e(err);
    return FetchCommand::run(m_home->path(), &NetC::linkedFetch, o, e);
}

void FetchCommandTest::catchUp()
{
    // Nine draws now, 041 to 049. The list gets the first eight and the page all nine, so 049 can
    // come from the page only.
    m_stream.publish(4);
    const QList<Draw> all = m_stream.draws();
    serve(all.mid(0, 8), all);
    QString out, err;

    QCOMPARE(run(&out, &err), 0);

    QCOMPARE(err, QString());
    QStringList expected;
    // Skips the five stored draws: 046 to 049 are expected, oldest first, one "period digits" line
    // each.
    for (const Draw &d : all.mid(5))
        expected << d.period + u' ' + d.digits;
    QCOMPARE(out, expected.join(u'\n') + u'\n');
    QCOMPARE(*Database(m_home->path()).countDraws(), 9);
}

void FetchCommandTest::nothingNew()
{
    // Copied before the next publish(), so the list ends at 045 while the page also has 046.
    const QList<Draw> before = m_stream.draws();
    m_stream.publish(1);
    serve(before, m_stream.draws()); // the page's draw comes only with newer list draws
    QString out, err;

    QCOMPARE(run(&out, &err), 0);

    QCOMPARE(out, QString());
    QCOMPARE(err, QString());
    QCOMPARE(*Database(m_home->path()).countDraws(), 5);
}

void FetchCommandTest::failures_data()
{
    QTest::addColumn<QString>("drawListSite");
    QTest::addColumn<int>("listStatus");
    // A fragment the one error line must contain, not the whole message.
    QTest::addColumn<QString>("inMessage");
    QTest::newRow("not configured") << QString() << 200 << u"DrawListSite"_s;
    // "server" is only a mark for "not empty"; failures() puts the real address in its place.
    QTest::newRow("error status") << u"server"_s << 500 << u"开奖列表"_s;
    QTest::newRow("no database") << u"server"_s << 200 << u"db.sqlite3"_s;
}

void FetchCommandTest::failures()
{
    QFETCH(QString, drawListSite);
    QFETCH(int, listStatus);
    QFETCH(QString, inMessage);
    // 046 and 047 are on offer in every row, so a run that went on despite the failure would have
    // something to print or store.
    m_stream.publish(2);
    serve(m_stream.draws(), m_stream.draws(), listStatus);
    Settings(m_home->path())
        .setValue(u"DrawListSite"_s, drawListSite.isEmpty() ? QString() : m_server->baseUrl());
    // currentDataTag() is a plain char pointer; the QByteArray makes this a comparison of text,
    // not of addresses.
    if (QTest::currentDataTag() == QByteArray("no database"))
        QVERIFY(QFile::remove(Database(m_home->path()).path()));
    QString out, err;

    QCOMPARE(run(&out, &err), FetchCommand::Failed);

    QCOMPARE(out, QString());
    // One newline means the failure is told in exactly one line.
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY2(err.contains(inMessage), qPrintable(err));
    // The "no database" row has removed the file, so the count is taken only where a database
    // exists.
    if (QFile::exists(Database(m_home->path()).path()))
        QCOMPARE(*Database(m_home->path()).countDraws(), 5);
}

void FetchCommandTest::route(const char *path, const QByteArray &body, int status)
{
    m_server->route(path, [body, status](const HttpServer::Request &) {
        return HttpServer::Response{status, "text/plain", body};
    });
}

// A failed QCOMPARE returns from this helper only and not from the test that called it, so callers
// put it last.
void FetchCommandTest::expectUnchanged(const QString &out)
{
    QCOMPARE(out, QString());
    QCOMPARE(*Database(m_home->path()).countDraws(), 5);
}

// Answers that hold no draw after the last stored one must not pass for "nothing new".
void FetchCommandTest::listThatIsNoList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("message");
    const QString noDraw = u"Qiv-Tesk --fetch: 开奖列表中没有开奖数据\n"_s;
    DrawStream stream(3);
    stream.setStartAfter(u"20110713-040"_s);
    // 046 and 047 are newer than the stored draws, so the last two rows do carry new draws, but in
    // a form that must be refused.
    stream.publish(7); // 041 to 047
    // Decoded to a QString first, so that the rows below can encode the same list in other ways.
    const QString list = TextCodec::fromGbk(ResultsSite::drawListText(stream.draws()));
    QTest::newRow("HTML error page with status 200") << HostileAnswers::errorPage() << noDraw;
    QTest::newRow("random bytes") << HostileAnswers::randomBytes() << noDraw;
    QTest::newRow("UTF-16 list") << HostileAnswers::utf16(list) << noDraw;
    QTest::newRow("full-width digits")
        << TextCodec::toGbk(HostileAnswers::fullWidthDigits(list)) << noDraw;
}

void FetchCommandTest::listThatIsNoList()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, message);
    // Only the list's path gets an answer here; the test sets none for the results page.
    route(ResultsSite::DrawListPath, list);
    QString out, err;

    QCOMPARE(run(&out, &err), FetchCommand::Failed);

    QCOMPARE(err, message);
    expectUnchanged(out);
}

void FetchCommandTest::hostileListServers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>(
        "timeout"); // seconds: the flood's cap must come first on a slow machine
    QTest::addColumn<QString>("why");
    // A time-out of one second keeps this row short, and the expected message repeats that number.
    QTest::newRow("drips a byte at a time")
        << int(HostileServer::Mode::Drip) << u"1"_s << u"请求在 1 秒内没有完成"_s;
    QTest::newRow("floods") << int(HostileServer::Mode::Flood) << u"30"_s
                            << u"应答超过 4 MB，已放弃"_s;
}

// Each ends at the time-out or the size cap, with one line naming the list's address.
void FetchCommandTest::hostileListServers()
{
    QFETCH(int, mode);
    QFETCH(QString, timeout);
    QFETCH(QString, why);
    // The first factor is a qint64, so the product is worked out in 64 bits. It lies far above the
    // 4 MB named in the message, so the cap is reached before the data ends.
    HostileServer server(HostileServer::Mode(mode), qint64(256) * 1024 * 1024);
    server.announceLength = false;
    const Settings settings(m_home->path());
    QVERIFY(settings.setValue(u"DrawListSite"_s, server.baseUrl()));
    QVERIFY(settings.setValue(u"TimeoutSeconds"_s, timeout));
    QString out, err;

    QCOMPARE(run(&out, &err), FetchCommand::Failed);

    // The path is written out instead of taken from ResultsSite, so a changed path shows up here.
    // arg() with two values fills both places in one pass, so a percent sign in the address could
    // do no harm.
    QCOMPARE(
        err,
        u"Qiv-Tesk --fetch: 无法读取开奖列表 %1/static/public/ssc/txt/opencode/29.txt：%2\n"_s.arg(
            server.baseUrl(), why));
    expectUnchanged(out);
}

void FetchCommandTest::unusablePageKeepsTheListDraws_data()
{
    QTest::addColumn<QString>("page"); // "drip": a server that drips
    QTest::addColumn<QString>("why");
    // %1 stands twice for the page's address; a single arg() call fills both places.
    QTest::newRow("error status")
        << u"500"_s << u"无法读取开奖网页 %1：Error transferring %1 - server replied: Error"_s;
    QTest::newRow("no result before the period")
        << u"<p>20110713-048</p>"_s << u"开奖网页中 20110713-048 之前没有开奖号"_s;
    QTest::newRow("drips a byte at a time")
        << u"drip"_s << u"无法读取开奖网页 %1：请求在 1 秒内没有完成"_s;
}

// The list's draws are stored and printed; one warning line says what became of the page.
void FetchCommandTest::unusablePageKeepsTheListDraws()
{
    QFETCH(QString, page);
    QFETCH(QString, why);
    // Eight draws, 041 to 048. The list carries the first seven, so 048 is on the page alone and
    // must be missing from the output.
    m_stream.publish(3);
    const QList<Draw> all = m_stream.draws();
    serve(all.mid(0, 7), all);
    // Started for every row, but only the "drip" row points ResultsSite at it.
    HostileServer drip(HostileServer::Mode::Drip);
    QString pageUrl = m_server->baseUrl() + u"/haoma/cqssc/list/120.aspx"_s;
    if (page == u"drip") {
        QVERIFY(Settings(m_home->path()).setValue(u"ResultsSite"_s, drip.baseUrl()));
        pageUrl = drip.baseUrl() + u"/haoma/cqssc/list/120.aspx"_s;
    } else if (page == u"500") {
        // The body is a good results page, so the status alone makes it unusable.
        route(ResultsSite::ResultsPagePath, ResultsSite::resultsPage(all), 500);
    } else {
        route(ResultsSite::ResultsPagePath, page.toUtf8());
    }
    // The dripping page would otherwise hold the run until the usual time-out.
    QVERIFY(Settings(m_home->path()).setValue(u"TimeoutSeconds"_s, u"1"_s));
    QString out, err;

    QCOMPARE(run(&out, &err), 0);

    QCOMPARE(out,
             u"%1 %2\n%3 %4\n"_s.arg(all[5].period, all[5].digits, all[6].period, all[6].digits));
    // The row about the missing result has no %1, and arg() on a text without a place marker
    // prints a Qt warning.
    if (why.contains(u"%1"_s))
        why = why.arg(pageUrl);
    QCOMPARE(err, u"Qiv-Tesk --fetch: 警告：%1；只采用开奖列表\n"_s.arg(why));
    // Five stored draws plus 046 and 047 from the list.
    QCOMPARE(*Database(m_home->path()).countDraws(), 7);
}

// Lists that are no fault: a note on standard error, exit 0, the draws followed as before.
void FetchCommandTest::notes_data()
{
    QTest::addColumn<QList<Draw>>("list");
    QTest::addColumn<QStringList>("stored"); // printed, oldest first
    QTest::addColumn<QString>("note");
    // The draws init() stores: 041 to 045.
    DrawStream stream(3);
    stream.setStartAfter(u"20110713-040"_s);
    stream.publish(5);
    const QList<Draw> known = stream.draws();
    const Draw d046{0, u"20110713-046"_s, u"12345"_s};
    // The list stops at 044, one short of the stored 045, so nothing is printed or stored.
    QTest::newRow("list behind the page")
        << known.mid(0, 4) << QStringList()
        << u"开奖列表最新一期为 20110713-044，早于本地最新一期 20110713-045，暂无新开奖"_s;
    Draw other045 = known[4];
    // Picks digits sure to differ from the stored ones: 00000, or 11111 if the stored draw is
    // itself 00000.
    other045.digits = other045.digits == u"00000"_s ? u"11111"_s : u"00000"_s;
    // The conflict over 045 does not stop 046 from being stored, and the count of six in notes()
    // shows that 045 was not added twice.
    QTest::newRow("a stored draw with other digits")
        << known.mid(0, 4) + QList<Draw>{other045, d046} << QStringList{u"20110713-046 12345"_s}
        << u"开奖列表与本地保存的开奖号不同，保留本地开奖号：20110713-045 开奖列表为 %1，本地为 %2"_s
               .arg(other045.digits, known[4].digits);
    const QList<Draw> dayAway{{0, u"20110714-119"_s, u"11111"_s},
                              {0, u"20110714-120"_s, u"22222"_s},
                              {0, u"20110715-001"_s, u"33333"_s}};
    // With 120 draws a day, 046 to 120 of the 13th are 75 and 001 to 118 of the 14th are 118,
    // together 193. The three listed draws are stored in spite of the gap.
    QTest::newRow("a day away")
        << dayAway
        << QStringList{u"20110714-119 11111"_s, u"20110714-120 22222"_s, u"20110715-001 33333"_s}
        << u"开奖列表已不含本地最新一期 20110713-045，其后的 193 期（20110713-046 至 "
           u"20110714-118）无法从开奖列表取得"_s;
    // A date in 2099 stays later than tomorrow whatever day the test runs on. Only that draw is
    // dropped; 046 from the same list is kept.
    QTest::newRow("a draw dated after tomorrow")
        << known + QList<Draw>{d046, {0, u"20991231-120"_s, u"99999"_s}}
        << QStringList{u"20110713-046 12345"_s}
        << u"开奖列表中 20991231-120 的日期晚于明天，未保存"_s;
}

void FetchCommandTest::notes()
{
    QFETCH(QList<Draw>, list);
    QFETCH(QStringList, stored);
    QFETCH(QString, note);
    // The page repeats the list, so it has no draw of its own to add.
    serve(list, list);
    QString out, err;

    QCOMPARE(run(&out, &err), 0);

    QCOMPARE(err, u"Qiv-Tesk --fetch: "_s + note + u'\n');
    QCOMPARE(out, stored.isEmpty() ? QString() : stored.join(u'\n') + u'\n');
    // A day away, for example, gives 5 + 3 = 8.
    QCOMPARE(*Database(m_home->path()).countDraws(), 5 + stored.size());
}

// The program itself: the local site answers while the test waits in its event loop.
void FetchCommandTest::asAProcess()
{
    m_stream.publish(2);
    serve(m_stream.draws(), m_stream.draws());
    // Hides the member run() within this test, so the calls below start the program instead of
    // calling the command directly.
    auto run = [](const QStringList &arguments, QString *out, QString *err) {
        const ProgramRun r = runQivTesk(arguments);
        *out = r.out;
        *err = r.err;
        return r.status;
    };
    QString out, err;
    QCOMPARE(run({u"--home"_s, m_home->path(), u"--fetch"_s}, &out, &err), 0);
    QCOMPARE(err, QString());
    const QList<Draw> fresh = m_stream.draws().mid(5);
    QCOMPARE(out, u"%1 %2\n%3 %4\n"_s.arg(fresh[0].period, fresh[0].digits, fresh[1].period,
                                          fresh[1].digits));

    // The same site again with the options in the other order: 046 and 047 were stored by the
    // first run, so nothing is printed.
    QCOMPARE(run({u"--fetch"_s, u"--home"_s, m_home->path()}, &out, &err), 0);
    QCOMPARE(out, QString());

    // With no list site set, the program must pass on the command's own failure status.
    Settings(m_home->path()).setValue(u"DrawListSite"_s, QString());
    QCOMPARE(run({u"--home"_s, m_home->path(), u"--fetch"_s}, &out, &err), FetchCommand::Failed);
    QCOMPARE(out, QString());
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY(err.contains(u"DrawListSite"_s));
}

// A game of 59 draws a day goes from 059 to the next day's 001, once DrawsPerDay says so: a list
// that holds only the next day's draws misses 046 to 059 of the stored day, not up to 120. A
// wrong value is named on standard error and 120 taken.
void FetchCommandTest::drawsPerDay()
{
    // Kept for the second home below, which has to start from the same five draws.
    const QList<Draw> stored = m_stream.draws(); // 041 to 045
    m_stream.setDrawsPerDay(59);
    m_stream.publish(20); // 046 to 059, then 001 to 006 of the next day
    QCOMPARE(m_stream.lastPeriod(), u"20110714-006"_s);
    // Leaves out 19 draws, the 5 stored and the 14 from 046 to 059, so the list begins at 001 of
    // the next day.
    serve(m_stream.draws().mid(19), m_stream.draws());

    QVERIFY(Settings(m_home->path()).setValue(u"DrawsPerDay"_s, u"59"_s));
    ProgramRun r = runQivTesk({u"--home"_s, m_home->path(), u"--fetch"_s});
    QCOMPARE(r.status, 0);
    // 59 - 45 = 14; a day of 120 would have been reported as 75 missing.
    QVERIFY2(r.err.contains(u"其后的 14 期（20110713-046 至 20110713-059）"_s), qPrintable(r.err));
    QCOMPARE(r.out.count(u'\n'), 6);

    // The first home now holds draws of the next day and would show no gap, so the wrong value is
    // tried in a new one.
    QTemporaryDir other;
    QVERIFY(Database(other.path()).ensure().ok());
    QVERIFY(Database(other.path()).storeDraws(stored).ok());
    const Settings settings(other.path());
    QVERIFY(settings.setValue(u"DrawListSite"_s, m_server->baseUrl()));
    QVERIFY(settings.setValue(u"ResultsSite"_s, m_server->baseUrl()));
    QVERIFY(settings.setValue(u"DrawsPerDay"_s, u"abc"_s));
    r = runQivTesk({u"--home"_s, other.path(), u"--fetch"_s});
    // Only the first line is compared, since the note on the gap comes in the same output.
    QCOMPARE(r.err.section(u'\n', 0, 0),
             u"Qiv-Tesk --fetch: info.ini 中 DrawsPerDay 的值“abc”无效（应为 1 到 999 的整数），"
             "按每天 120 期处理。"_s);
    // 120 - 45 = 75 shows that the fallback of 120 is really used in the reckoning and not just
    // named in the warning.
    QVERIFY2(r.err.contains(u"其后的 75 期（20110713-046 至 20110713-120）"_s), qPrintable(r.err));
}

// Gives the tests a QCoreApplication, whose event loop the local servers need, without any GUI.
QTEST_GUILESS_MAIN(FetchCommandTest)
#include "tst_fetchcommand.moc"
