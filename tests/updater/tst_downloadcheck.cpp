/*
 * Checks the two decisions made about a download: whether it is complete, and which percentage to
 * show. Both are plain functions of numbers and texts, so the tables hold made-up transfers and
 * need neither network nor files. A contentLength of -1 means that the server gave no length.
 */
#include "updater/core/DownloadCheck.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestDownloadCheck : public QObject
{
    Q_OBJECT
private slots:
    void isComplete_data();
    void isComplete();
    void percentText_data();
    void percentText();
};

void TestDownloadCheck::isComplete_data()
{
    QTest::addColumn<bool>("transferError");
    QTest::addColumn<bool>("writeError");
    QTest::addColumn<qint64>("written");
    QTest::addColumn<qint64>("contentLength");
    QTest::addColumn<QString>("listedSize");
    QTest::addColumn<QString>("sha");
    QTest::addColumn<QString>("expectedSha");
    QTest::addColumn<bool>("complete");

    // Only compared as text; no row has data that it is calculated from.
    const QString sha = u"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"_s;
    // A rounded size with a unit. It neither confirms nor contradicts a byte count, so rows using
    // it depend on the other columns.
    const QString shown = u"1KB"_s;
    QTest::newRow("length reached")
        << false << false << 1025LL << 1025LL << shown << sha << QString() << true;
    QTest::newRow("closed before the length")
        << false << false << 1024LL << 1025LL << shown << sha << QString() << false;
    // Length and bytes agree, so the error flag alone must be enough to refuse; the next row does
    // the same for writing.
    QTest::newRow("transfer error")
        << true << false << 1025LL << 1025LL << shown << sha << QString() << false;
    QTest::newRow("write error") << false << true << 1025LL << 1025LL << shown << sha << QString()
                                 << false;
    // Zero bytes are complete when zero were announced, even though the list shows 1KB.
    QTest::newRow("empty file announced empty")
        << false << false << 0LL << 0LL << shown << sha << QString() << true;
    QTest::newRow("checksum matches, any case")
        << false << false << 4LL << 4LL << shown << sha << sha.toUpper() << true;
    // A wrong checksum outweighs a matching length.
    QTest::newRow("checksum differs")
        << false << false << 4LL << 4LL << shown << sha << QString(64, u'0') << false;
    // Without a length from the server only the list can confirm the size.
    QTest::newRow("nothing confirms the size")
        << false << false << 7LL << -1LL << shown << sha << QString() << false;
    QTest::newRow("no size field at all")
        << false << false << 7LL << -1LL << QString() << sha << QString() << false;
    // A matching checksum is enough by itself when no length was announced.
    QTest::newRow("checksum confirms without length")
        << false << false << 4LL << -1LL << shown << sha << sha << true;
    QTest::newRow("checksum differs without length")
        << false << false << 4LL << -1LL << shown << sha << QString(64, u'0') << false;
    QTest::newRow("plain byte count confirms without length")
        << false << false << 1025LL << -1LL << u"1025"_s << sha << QString() << true;
    // Blanks around the number are ignored, so " 1025 " counts as 1025.
    QTest::newRow("plain byte count with blanks")
        << false << false << 1025LL << -1LL << u" 1025 "_s << sha << QString() << true;
    QTest::newRow("cut short of the plain byte count")
        << false << false << 1000LL << -1LL << u"1025"_s << sha << QString() << false;
    // Reaching the announced 1025 is not enough when the list gives the plain count 2048.
    QTest::newRow("length and byte count disagree")
        << false << false << 1025LL << 1025LL << u"2048"_s << sha << QString() << false;
    // With the unit the text is no longer a plain number, so nothing is left to confirm the 1025
    // bytes.
    QTest::newRow("count with a unit is shown only")
        << false << false << 1025LL << -1LL << u"1025B"_s << sha << QString() << false;
    QTest::newRow("negative count is no count")
        << false << false << 7LL << -1LL << u"-7"_s << sha << QString() << false;
}

void TestDownloadCheck::isComplete()
{
    QFETCH(bool, transferError);
    QFETCH(bool, writeError);
    QFETCH(qint64, written);
    QFETCH(qint64, contentLength);
    QFETCH(QString, listedSize);
    QFETCH(QString, sha);
    QFETCH(QString, expectedSha);
    QFETCH(bool, complete);
    // Filled by position, so the order must match the members of Transfer; the two flags could be
    // swapped without a compiler error.
    const Transfer t{transferError, writeError, written, contentLength, sha};
    QCOMPARE(DownloadCheck::isComplete(t, listedSize, expectedSha), complete);
}

void TestDownloadCheck::percentText_data()
{
    QTest::addColumn<qint64>("written");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << 0LL << 1025LL << u"0.00%"_s;
    // 1024 / 1025 is 0.99902, shown as 99.90%: the last missing byte must not already read as
    // 100.00%.
    QTest::newRow("first chunk of 1025") << 1024LL << 1025LL << u"99.90%"_s;
    QTest::newRow("done") << 1025LL << 1025LL << u"100.00%"_s;
    QTest::newRow("a third") << 1LL << 3LL << u"33.33%"_s;
    // With no known total there is nothing to divide by, and the text stays at 0.00%.
    QTest::newRow("unknown length") << 500LL << -1LL << u"0.00%"_s;
}

void TestDownloadCheck::percentText()
{
    QFETCH(qint64, written);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(DownloadCheck::percentText(written, total), text);
}

QTEST_GUILESS_MAIN(TestDownloadCheck)
#include "tst_downloadcheck.moc"
