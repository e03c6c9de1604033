/*
 * Runs a table of TimeoutSeconds texts through Settings: each row stores its text in a fresh
 * temporary folder, then compares networkTimeoutMs() with the expected milliseconds. A whole
 * number of seconds is taken times 1000 and stops at one hour, while zero, negative, fractional
 * and non-numeric text gives 10000.
 */
#include "storage/settings/Settings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The settings of info.ini as both programs read them.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void timeoutIsAlwaysBounded_data();
    void timeoutIsAlwaysBounded();
};

void TestSettings::timeoutIsAlwaysBounded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ms");
    QTest::newRow("default") << QString() << 10000;
    QTest::newRow("one second") << u"1"_s << 1000;
    QTest::newRow("blanks around") << u" 20 "_s << 20000;
    QTest::newRow("the largest") << u"3600"_s << 3600000;
    QTest::newRow("past the largest") << u"3601"_s << 3600000;
    // 3000000 s is 3000000000 ms, past the 2147483647 a 32-bit int holds, so a product taken in
    // int would wrap before it could be capped.
    QTest::newRow("would overflow in ms") << u"3000000"_s << 3600000;
    QTest::newRow("too long for a number") << u"99999999999999999999999"_s << 3600000;
    QTest::newRow("zero") << u"0"_s << 10000;
    QTest::newRow("negative") << u"-5"_s << 10000;
    QTest::newRow("fraction") << u"2.5"_s << 10000;
    QTest::newRow("words") << u"ten"_s << 10000;
}

void TestSettings::timeoutIsAlwaysBounded()
{
    QFETCH(QString, text);
    QFETCH(int, ms);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const Settings settings(home.path());
    QVERIFY(settings.setValue(u"TimeoutSeconds"_s, text));

    QCOMPARE(settings.networkTimeoutMs(), ms);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
