#include "ReportCommand.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

CommandLine parsed(const QStringList &arguments)
{
    return CommandLine::parse(QStringList{u"Qiv-Tesk"_s} + arguments, u"/opt/qiv"_s);
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void understood()
    {
        const CommandLine s = parsed({u"--home"_s, u"/x"_s, u"--summary"_s, u"--draws"_s, u"500"_s,
                                      u"--pair"_s, u"1,2"_s, u"--range"_s, u"3-9"_s, u"--sort"_s,
                                      u"streak"_s, u"--format"_s, u"csv"_s});
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        QVERIFY(s.summary && !s.report && !s.gaps);
        QCOMPARE(s.home, u"/x"_s);
        QCOMPARE(s.draws, u"500"_s);
        QCOMPARE(s.pair, u"1,2"_s);
        QCOMPARE(s.range, u"3-9"_s);
        QCOMPARE(s.sort, u"streak"_s);
        QCOMPARE(s.format, u"csv"_s);

        const CommandLine r = parsed({u"--report"_s, u"--format"_s, u"tsv"_s});
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.report);
        QCOMPARE(r.home, u"/opt/qiv"_s);
        QVERIFY(!r.draws);

        const CommandLine g = parsed({u"--gaps"_s, u"--home"_s, u"/y"_s});
        QVERIFY2(g.error.isEmpty(), qPrintable(g.error));
        QVERIFY(g.gaps);
    }

    void everySortAndFormat()
    {
        for (const QString &sort : {u"file"_s, u"current"_s, u"largest"_s, u"hits"_s, u"streak"_s})
            QVERIFY(parsed({u"--summary"_s, u"--sort"_s, sort}).error.isEmpty());
        for (const QString &format : {u"tsv"_s, u"csv"_s}) {
            QVERIFY(parsed({u"--summary"_s, u"--format"_s, format}).error.isEmpty());
            QVERIFY(parsed({u"--report"_s, u"--format"_s, format}).error.isEmpty());
        }
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option")
            << QStringList{u"--summry"_s} << u"无法识别的选项：--summry"_s;
        QTest::newRow("value missing")
            << QStringList{u"--summary"_s, u"--sort"_s} << u"选项 --sort 缺少参数。"_s;
        QTest::newRow("bad sort")
            << QStringList{u"--summary"_s, u"--sort"_s, u"size"_s}
            << u"排序方式“size”无效，可用 file、current、largest、hits 或 streak。"_s;
        QTest::newRow("sort in capitals")
            << QStringList{u"--summary"_s, u"--sort"_s, u"Hits"_s}
            << u"排序方式“Hits”无效，可用 file、current、largest、hits 或 streak。"_s;
        QTest::newRow("bad format") << QStringList{u"--report"_s, u"--format"_s, u"xlsx"_s}
                                    << u"输出格式“xlsx”无效，可用 tsv 或 csv。"_s;
        QTest::newRow("sort without summary") << QStringList{u"--report"_s, u"--sort"_s, u"hits"_s}
                                              << u"选项 --sort 只能与 --summary 一起使用。"_s;
        QTest::newRow("format with gaps")
            << QStringList{u"--gaps"_s, u"--format"_s, u"csv"_s}
            << u"选项 --format 只能与 --summary 或 --report 一起使用。"_s;
        QTest::newRow("format alone") << QStringList{u"--format"_s, u"csv"_s}
                                      << u"选项 --format 只能与 --summary 或 --report 一起使用。"_s;
        QTest::newRow("draws with gaps") << QStringList{u"--gaps"_s, u"--draws"_s, u"5"_s}
                                         << u"选项 --draws 不能与 --gaps 一起使用。"_s;
        QTest::newRow("range with gaps") << QStringList{u"--range"_s, u"1-2"_s, u"--gaps"_s}
                                         << u"选项 --range 不能与 --gaps 一起使用。"_s;
        QTest::newRow("summary and report") << QStringList{u"--summary"_s, u"--report"_s}
                                            << u"选项 --summary 与 --report 不能同时使用。"_s;
        QTest::newRow("gaps and fetch")
            << QStringList{u"--gaps"_s, u"--fetch"_s} << u"选项 --gaps 与 --fetch 不能同时使用。"_s;
        QTest::newRow("fetch and report") << QStringList{u"--report"_s, u"--fetch"_s}
                                          << u"选项 --fetch 与 --report 不能同时使用。"_s;
        QTest::newRow("import and report")
            << QStringList{u"--import-mdb"_s, u"a.mdb"_s, u"--report"_s}
            << u"选项 --import-mdb 不能与 --report 同时使用。"_s;
        QTest::newRow("import and summary")
            << QStringList{u"--import-mdb"_s, u"a.mdb"_s, u"--summary"_s}
            << u"选项 --import-mdb 与 --summary 不能同时使用。"_s;
    }
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QCOMPARE(parsed(arguments).error, error);
    }
};

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
