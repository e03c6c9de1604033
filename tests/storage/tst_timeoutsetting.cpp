/*
 * Feeds texts for TimeoutSeconds to Settings, one temporary folder per row, and compares the
 * time-out read back in milliseconds. Seconds in range are multiplied by 1000, 3000000 stops at
 * one hour, and zero, negative or non-numeric text gives 10000.
 */
#include "Settings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTimeoutSetting : public QObject
{
    Q_OBJECT
private slots:
    void clamped_data();
    void clamped();
};

void TestTimeoutSetting::clamped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ms");
    QTest::newRow("missing") << QString() << 10000;
    QTest::newRow("plain") << u"5"_s << 5000;
    QTest::newRow("blanks") << u" 30 "_s << 30000;
    QTest::newRow("an hour") << u"3600"_s << 3600000;
    // Once overflowed into a negative time-out, that is none at all.
    QTest::newRow("huge") << u"3000000"_s << 3600000;
    QTest::newRow("past any integer") << u"99999999999999999999"_s << 10000;
    QTest::newRow("zero") << u"0"_s << 10000;
    QTest::newRow("negative") << u"-5"_s << 10000;
    QTest::newRow("no number") << u"soon"_s << 10000;
}

void TestTimeoutSetting::clamped()
{
    QFETCH(QString, text);
    QFETCH(int, ms);
    QTemporaryDir home;
    const Settings settings(home.path());
    // The null text of the "missing" row is not stored, so that row reads a folder where the key
    // was never written.
    if (!text.isNull())
        QVERIFY(settings.setValue(u"TimeoutSeconds"_s, text));
    QCOMPARE(settings.networkTimeoutMs(), ms);
}

QTEST_GUILESS_MAIN(TestTimeoutSetting)
#include "tst_timeoutsetting.moc"
