/*
 * Checks how the update text is read: where the installed version's marker stands, which newer
 * version and notes lie above it, what counts as a version and which of two versions is newer. The
 * text lists versions from the newest down, each opened by "jlo_7dmv-" and seven characters.
 * Finding an offer goes by position in the text alone, while isNewer compares the numbers, so the
 * two rules are tested apart.
 */
#include "support/UpdateText.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestUpdateText : public QObject
{
    Q_OBJECT
private slots:
    void markerRule_data();
    void markerRule();
    void url_data();
    void url();
    void versions_data();
    void versions();
    void order_data();
    void order();
};

void TestUpdateText::markerRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("newVersion");
    QTest::addColumn<QString>("notes");

    // The first marker takes 16 characters, its line break 2, the note 2 and its line break 2, so
    // the second marker starts at index 22. Positions count from 1, which makes it 23.
    const QString two = u"jlo_7dmv-2.00.00\r\n修正\r\njlo_7dmv-1.00.00\r\n首版"_s;
    QTest::newRow("newer above installed") << two << u"1.00.00"_s << qsizetype(23) << true
                                           << u"2.00.00"_s << u"jlo_7dmv-2.00.00\r\n修正\r\n"_s;
    // Position 1 means nothing stands above the installed version, so there is no offer.
    QTest::newRow("installed opens the text")
        << two << u"2.00.00"_s << qsizetype(1) << false << QString() << QString();
    // Position 0 means the marker was not found. Nothing is offered then, although the text lists
    // other versions.
    QTest::newRow("installed not listed")
        << two << u"0.90.00"_s << qsizetype(0) << false << QString() << QString();
    QTest::newRow("empty text") << QString() << u"1.00.00"_s << qsizetype(0) << false << QString()
                                << QString();
    // With no version the marker shrinks to the bare prefix, which already matches at the start of
    // the text, so nothing is offered.
    QTest::newRow("empty installed version matches the opening prefix")
        << two << QString() << qsizetype(1) << false << QString() << QString();
    QTest::newRow("marker compared case-sensitively")
        << u"jlo_7dmv-2.00.00 x JLO_7DMV-1.00.00"_s << u"1.00.00"_s << qsizetype(0) << false
        << QString() << QString();
    // The first occurrence decides, even inside a newer version's notes.
    QTest::newRow("installed marker inside newer notes")
        << u"jlo_7dmv-3.00.00 replaces jlo_7dmv-1.00.00\r\njlo_7dmv-2.00.00 x jlo_7dmv-1.00.00"_s
        << u"1.00.00"_s << qsizetype(27) << true << u"3.00.00"_s << u"jlo_7dmv-3.00.00 replaces "_s;
    // The version is always the seven characters after the prefix, so ".123" is lost from it,
    // while the notes keep the full line. The notes are everything before the installed marker: 26
    // characters, hence position 27.
    QTest::newRow("longer version cut to seven characters")
        << u"jlo_7dmv-2.00.00.123 new\r\njlo_7dmv-1.00.00"_s << u"1.00.00"_s << qsizetype(27)
        << true << u"2.00.00"_s << u"jlo_7dmv-2.00.00.123 new\r\n"_s;
    QTest::newRow("foreign document") << u"<html>not found</html>"_s << u"1.00.00"_s << qsizetype(0)
                                      << false << QString() << QString();
}

void TestUpdateText::markerRule()
{
    QFETCH(QString, text);
    QFETCH(QString, installed);
    QFETCH(qsizetype, position);
    QFETCH(bool, offered);
    QFETCH(QString, newVersion);
    QFETCH(QString, notes);

    QCOMPARE(UpdateText::markerPosition(text, installed), position);
    const auto offer = UpdateText::newerVersion(text, installed);
    QCOMPARE(offer.has_value(), offered);
    if (offer) {
        QCOMPARE(offer->newVersion, newVersion);
        QCOMPARE(offer->notes, notes);
    }
}

void TestUpdateText::url_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << u"http://127.0.0.1:8080"_s
                           << u"http://127.0.0.1:8080/jlo_7dmv_UP.txt"_s;
    // The blank and the slash at the end are both removed before the path is joined, so no double
    // slash appears.
    QTest::newRow("trailing slash")
        << u"http://127.0.0.1:8080/ "_s << u"http://127.0.0.1:8080/jlo_7dmv_UP.txt"_s;
}

void TestUpdateText::url()
{
    QFETCH(QString, server);
    QFETCH(QString, url);
    QCOMPARE(UpdateText::url(server, UpdateText::versionTextPath()), url);
}

// A version is exactly seven characters out of ASCII letters, digits, ".", "-" and "_", the same
// length that is cut from the update text.
void TestUpdateText::versions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("valid");
    QTest::newRow("dotted") << u"1.0.0.1"_s << true;
    QTest::newRow("two-digit parts") << u"2.00.00"_s << true;
    QTest::newRow("letters, minus, underscore") << u"v1-rc_2"_s << true;
    QTest::newRow("six characters") << u"1.0.0."_s << false;
    QTest::newRow("eight characters") << u"1.0.0.10"_s << false;
    // This row and the next four are seven characters long, so they can fail only by the
    // characters in them.
    QTest::newRow("markup") << u"<b>x=[y"_s << false;
    QTest::newRow("line break") << u"1.0\r\n01"_s << false;
    QTest::newRow("NUL") << (u"1.0.0"_s + QChar(0) + u"1"_s) << false;
    QTest::newRow("blank") << u"1.0 0.1"_s << false;
    // QChar::isDigit accepts a full-width digit, so a check built on it would let this one
    // through.
    QTest::newRow("full-width digit") << u"1.0.0.１"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestUpdateText::versions()
{
    QFETCH(QString, version);
    QFETCH(bool, valid);
    QCOMPARE(UpdateText::isVersion(version), valid);
}

void TestUpdateText::order_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("newer");
    QTest::newRow("last part up") << u"1.0.0.1"_s << u"1.0.0.0"_s << true;
    QTest::newRow("same") << u"1.0.0.1"_s << u"1.0.0.1"_s << false;
    QTest::newRow("older") << u"1.0.0.0"_s << u"1.0.0.1"_s << false;
    // Parts are compared as numbers: 10 is above 9, though the character "1" sorts before "9".
    QTest::newRow("numbers, not characters") << u"1.0.10"_s << u"1.0.9"_s << true;
    QTest::newRow("numbers, not characters, older") << u"1.0.9"_s << u"1.0.10"_s << false;
    QTest::newRow("leading zeros") << u"2.00.00"_s << u"1.00.00"_s << true;
    // "00" equals "0" and "01" equals "1", so neither version is newer than the other.
    QTest::newRow("leading zeros equal") << u"1.00.01"_s << u"1.0.1"_s << false;
    QTest::newRow("first part decides") << u"2.0.0.0"_s << u"1.9.9.9"_s << true;
    // When all shared parts are equal, the version with an extra part is the newer one.
    QTest::newRow("longer after shorter") << u"1.0.0.1"_s << u"1.0.0"_s << true;
    QTest::newRow("nothing installed") << u"1.0.0.1"_s << QString() << true;
}

void TestUpdateText::order()
{
    QFETCH(QString, candidate);
    QFETCH(QString, installed);
    QFETCH(bool, newer);
    QCOMPARE(UpdateText::isNewer(candidate, installed), newer);
}

QTEST_GUILESS_MAIN(TestUpdateText)
#include "tst_updatetext.moc"
