/*
 * Pins down how NumClass splits typed text into codes and counts them. Format_KongGe drops the
 * separators and cuts the rest into groups of the given length, each followed by a blank;
 * Display_zhushu then counts the groups and trims the same string in place. The second call
 * therefore changes the text that the first one returned, and the tests check it before and after.
 */
#include "app/core/NumClass.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestNumClass : public QObject
{
    Q_OBJECT
private slots:
    void formatAndCount_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("trimmed");

        QTest::newRow("empty") << u""_s << 2 << u""_s << 0 << u""_s;
        QTest::newRow("only separators") << u",,;. \r\n"_s << 2 << u""_s << 0 << u""_s;
        QTest::newRow("blank separated")
            << u"01 02 03"_s << 2 << u"01 02 03 "_s << 3 << u"01 02 03"_s;
        QTest::newRow("every separator") << u"01,02;03.04\r\n05\t06"_s << 2
                                         << u"01 02 03 04 05 06 "_s << 6 << u"01 02 03 04 05 06"_s;
        QTest::newRow("run together") << u"010203"_s << 2 << u"01 02 03 "_s << 3 << u"01 02 03"_s;
        // Separators don't protect a short code: 1 and 23 join to 123, which is cut into 12 and 3.
        // The last group may be shorter than the length.
        QTest::newRow("one-digit code shifts the rest")
            << u"1 23"_s << 2 << u"12 3 "_s << 2 << u"12 3"_s;
        QTest::newRow("single digit") << u"0"_s << 2 << u"0 "_s << 1 << u"0"_s;
        // A character that isn't a separator takes up a place in a group, so 01-02 is cut into 01,
        // -0 and 2.
        QTest::newRow("hyphen is no separator")
            << u"01-02"_s << 2 << u"01 -0 2 "_s << 3 << u"01 -0 2"_s;
        QTest::newRow("full-width comma stays")
            << u"01，02"_s << 2 << u"01 ，0 2 "_s << 3 << u"01 ，0 2"_s;
        QTest::newRow("length 3") << u"123456"_s << 3 << u"123 456 "_s << 2 << u"123 456"_s;
        QTest::newRow("duplicates kept") << u"05 05"_s << 2 << u"05 05 "_s << 2 << u"05 05"_s;
    }
    void formatAndCount()
    {
        QFETCH(QString, input);
        QFETCH(int, length);
        QFETCH(QString, formatted);
        QFETCH(int, count);
        QFETCH(QString, trimmed);

        NumClass num;
        QString text = num.Format_KongGe(input, qint16(length));
        // This has to come before Display_zhushu, which removes the trailing blank from text.
        QCOMPARE(text, formatted);
        QCOMPARE(num.Display_zhushu(text), count);
        QCOMPARE(text, trimmed);
    }

    void countOnly_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("after");
        QTest::newRow("blanks only") << u"   "_s << 0 << u""_s;
        QTest::newRow("leading blank") << u" 01"_s << 1 << u"01"_s;
        // Entries are split at single blanks, so 01, an empty entry and 02 make 3. Text from
        // Format_KongGe has no double blanks.
        QTest::newRow("two blanks count an empty entry") << u"01  02"_s << 3 << u"01  02"_s;
        QTest::newRow("tabs are not trimmed") << u"\t01 "_s << 1 << u"\t01"_s;
    }
    void countOnly()
    {
        QFETCH(QString, input);
        QFETCH(int, count);
        QFETCH(QString, after);
        // The argument is passed by reference, so input holds the trimmed text afterwards.
        QCOMPARE(NumClass().Display_zhushu(input), count);
        QCOMPARE(input, after);
    }
};

QTEST_APPLESS_MAIN(TestNumClass)
#include "tst_numclass.moc"
