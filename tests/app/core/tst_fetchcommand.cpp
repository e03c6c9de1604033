#include "Database.h"
#include "DrawStream.h"
#include "FetchCommand.h"
#include "HttpServer.h"
#include "QivTeskProcess.h"
#include "ResultsSite.h"
#include "Settings.h"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

// Qiv-Tesk --fetch against a local results site.
class FetchCommandTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void catchUp();
    void nothingNew();
    void failures_data();
    void failures();
    void asAProcess();

private:
    int run(QString *out, QString *err);
    void serve(const QList<Draw> &list, const QList<Draw> &page, int listStatus = 200);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<HttpServer> m_server;
    DrawStream m_stream{3};
};

void FetchCommandTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<HttpServer>();
    QVERIFY(m_server->listen());
    m_stream = DrawStream(3);
    m_stream.setStartAfter(u"20110713-040"_s);
    m_stream.publish(5); // 041 to 045
    const Database db(m_home->path());
    QVERIFY(db.ensure().ok());
    QVERIFY(db.storeDraws(m_stream.draws()).ok());
    const Settings settings(m_home->path());
    QVERIFY(settings.setValue(u"DrawListSite"_s, m_server->baseUrl()));
    QVERIFY(settings.setValue(u"ResultsSite"_s, m_server->baseUrl()));
}

void FetchCommandTest::serve(const QList<Draw> &list, const QList<Draw> &page, int listStatus)
{
    const QByteArray listText = ResultsSite::drawListText(list);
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
    return FetchCommand::run(m_home->path(), o, e);
}

void FetchCommandTest::catchUp()
{
    m_stream.publish(4);
    const QList<Draw> all = m_stream.draws();
    serve(all.mid(0, 8), all);
    QString out, err;

    QCOMPARE(run(&out, &err), 0);

    QCOMPARE(err, QString());
    QStringList expected;
    for (const Draw &d : all.mid(5))
        expected << d.period + u' ' + d.digits;
    QCOMPARE(out, expected.join(u'\n') + u'\n');
    QCOMPARE(*Database(m_home->path()).countDraws(), 9);
}

void FetchCommandTest::nothingNew()
{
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
    QTest::addColumn<QString>("inMessage");
    QTest::newRow("not configured") << QString() << 200 << u"DrawListSite"_s;
    QTest::newRow("error status") << u"server"_s << 500 << u"开奖列表"_s;
    QTest::newRow("no database") << u"server"_s << 200 << u"db.sqlite3"_s;
}

void FetchCommandTest::failures()
{
    QFETCH(QString, drawListSite);
    QFETCH(int, listStatus);
    QFETCH(QString, inMessage);
    m_stream.publish(2);
    serve(m_stream.draws(), m_stream.draws(), listStatus);
    Settings(m_home->path())
        .setValue(u"DrawListSite"_s, drawListSite.isEmpty() ? QString() : m_server->baseUrl());
    if (QTest::currentDataTag() == QByteArray("no database"))
        QVERIFY(QFile::remove(Database(m_home->path()).path()));
    QString out, err;

    QCOMPARE(run(&out, &err), FetchCommand::Failed);

    QCOMPARE(out, QString());
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY2(err.contains(inMessage), qPrintable(err));
    if (QFile::exists(Database(m_home->path()).path()))
        QCOMPARE(*Database(m_home->path()).countDraws(), 5);
}

// The program itself: the local site answers while the test waits in its event loop.
void FetchCommandTest::asAProcess()
{
    m_stream.publish(2);
    serve(m_stream.draws(), m_stream.draws());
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

    QCOMPARE(run({u"--fetch"_s, u"--home"_s, m_home->path()}, &out, &err), 0);
    QCOMPARE(out, QString());

    Settings(m_home->path()).setValue(u"DrawListSite"_s, QString());
    QCOMPARE(run({u"--home"_s, m_home->path(), u"--fetch"_s}, &out, &err), FetchCommand::Failed);
    QCOMPARE(out, QString());
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY(err.contains(u"DrawListSite"_s));
}

QTEST_GUILESS_MAIN(FetchCommandTest)
#include "tst_fetchcommand.moc"
