/*
 * Checks how a download address is made from a configured base and the path that belongs to a
 * source. One data-driven slot covers both outcomes: Sources::address returns the joined address,
 * or an error together with a Problem whose status and hint tell the user what to set. The error
 * text is built from those two, so the three have to change together.
 */
#include "app/core/Sources.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Sources::Source;

// The results sites' addresses: a base from info.ini with the document's path, or a refusal whose
// code says whether the setting is missing or wrong, so that nothing is fetched.
class TestSources : public QObject
{
    Q_OBJECT
private slots:
    void address_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<Source>("source");
        QTest::addColumn<QString>("address"); // empty: refused
        QTest::addColumn<ErrorCode>("code");
        QTest::addColumn<QString>("status");
        // Blanks around the base and the slashes at its end are dropped before the path is added,
        // so the two join with a single slash.
        QTest::newRow("list, slashes dropped")
            << u" http://127.0.0.1:8080// "_s << Source::DrawList
            << u"http://127.0.0.1:8080/static/public/ssc/txt/opencode/29.txt"_s << ErrorCode::Failed
            << QString();
        // A base with a path of its own keeps it in front of the document's path.
        QTest::newRow("page") << u"https://example.org/base"_s << Source::ResultsPage
                              << u"https://example.org/base/haoma/cqssc/list/120.aspx"_s
                              << ErrorCode::Failed << QString();
        // Blanks alone count as not set and give NotConfigured; a base that is there but has
        // another scheme gives Invalid in the next row.
        QTest::newRow("list not set") << u"  "_s << Source::DrawList << QString()
                                      << ErrorCode::NotConfigured << u"未设置开奖列表网址"_s;
        QTest::newRow("page not http") << u"ftp://127.0.0.1"_s << Source::ResultsPage << QString()
                                       << ErrorCode::Invalid << u"开奖网页网址有误"_s;
    }
    void address()
    {
        QFETCH(QString, base);
        QFETCH(Source, source);
        QFETCH(QString, address);
        QFETCH(ErrorCode, code);
        QFETCH(QString, status);
        Sources::Problem problem;
        const Result<QString> url = Sources::address(base, source, &problem);
        // Compared before the branch, so a successful call has to leave status empty. The code
        // column is looked at only for refused rows.
        QCOMPARE(problem.status, status);
        if (!address.isEmpty()) {
            QVERIFY2(url.ok(), qPrintable(url.error()));
            QCOMPARE(*url, address);
            return;
        }
        QCOMPARE(url.errorCode(), code);
        const QString key = source == Source::DrawList ? u"DrawListSite"_s : u"ResultsSite"_s;
        // One arg call fills both %1 marks, since QString::arg replaces each occurrence of the
        // lowest-numbered mark.
        const QString hint =
            u"请在 info.ini 的 [sys] 节中设置 %1，例如 %1=http://127.0.0.1:8080"_s.arg(key);
        QCOMPARE(problem.hint, hint);
        QCOMPARE(url.error(), status + u"："_s + hint);
    }
};

QTEST_GUILESS_MAIN(TestSources)
#include "tst_sources.moc"
