#include "Database.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QList<Draw> draws(const QStringList &periods)
{
    QList<Draw> out;
    for (const QString &p : periods)
        out.append(Draw{0, p, u"83156"_s});
    return out;
}

QStringList storedPeriods(const Database &db)
{
    QStringList out;
    const auto all = db.recentDraws(1);
    for (const Draw &d : *all)
        out << QString::number(d.id) + u':' + d.period;
    return out;
}

} // namespace

class StoreDrawsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void batch_data();
    void batch();
    void progressCountsEveryDraw();
    void digitsOneEach();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

void StoreDrawsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<Database>(m_dir->path());
    QVERIFY(m_db->ensure().ok());
    QVERIFY(m_db->storeDraws(draws({u"20110713-044"_s, u"20110713-045"_s})).ok());
}

void StoreDrawsTest::batch_data()
{
    QTest::addColumn<QStringList>("batch");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("table");
    const QStringList before{u"1:20110713-044"_s, u"2:20110713-045"_s};
    QTest::newRow("newer draws in order")
        << QStringList{u"20110713-046"_s, u"20110713-047"_s} << true
        << before + QStringList{u"3:20110713-046"_s, u"4:20110713-047"_s};
    QTest::newRow("already stored left out") << QStringList{u"20110713-045"_s, u"20110713-046"_s}
                                             << true << before + QStringList{u"3:20110713-046"_s};
    QTest::newRow("twice in one batch") << QStringList{u"20110713-046"_s, u"20110713-046"_s} << true
                                        << before + QStringList{u"3:20110713-046"_s};
    QTest::newRow("next day") << QStringList{u"20110714-001"_s} << true
                              << before + QStringList{u"3:20110714-001"_s};
    QTest::newRow("older than the newest refuses the batch")
        << QStringList{u"20110713-043"_s} << false << before;
    QTest::newRow("out of order refuses the whole batch")
        << QStringList{u"20110713-046"_s, u"20110713-048"_s, u"20110713-047"_s} << false << before;
}

void StoreDrawsTest::batch()
{
    QFETCH(QStringList, batch);
    QFETCH(bool, ok);
    QFETCH(QStringList, table);
    const auto result = m_db->storeDraws(draws(batch));
    QCOMPARE(result.ok(), ok);
    QCOMPARE(storedPeriods(*m_db), table);
}

void StoreDrawsTest::progressCountsEveryDraw()
{
    QList<int> seen;
    const auto result =
        m_db->storeDraws(draws({u"20110713-045"_s, u"20110713-046"_s, u"20110713-047"_s}),
                         [&seen](int done) { seen.append(done); });
    QVERIFY(result.ok());
    QCOMPARE(result->size(), 2);
    QCOMPARE(result->last().id, 4);
    QCOMPARE(seen, (QList<int>{1, 2, 3}));
}

void StoreDrawsTest::digitsOneEach()
{
    QVERIFY(m_db->storeDraws({Draw{0, u"20110713-046"_s, u"90817"_s}}).ok());
    const auto last = m_db->lastDraw();
    QVERIFY(last.ok() && last->has_value());
    QCOMPARE((*last)->digits, u"90817"_s);
}

QTEST_GUILESS_MAIN(StoreDrawsTest)
#include "tst_storedraws.moc"
