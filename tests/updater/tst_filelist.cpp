/*
 * Feeds whole list documents to FileList::parse() and compares the entries that come back, in
 * order. A line is split at @ into name, size text, folder and an optional checksum; unusable
 * lines are dropped while the rest of the list is still read.
 */
#include "updater/core/FileList.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Entries = QList<FileEntry>;

class TestFileList : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

void TestFileList::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Entries>("entries");

    // Both have an empty checksum, the result expected of a line with three fields and of one
    // whose fourth is empty.
    const FileEntry a{u"Qiv-Tesk.exe"_s, u"1.2MB"_s, u"app"_s, {}};
    const FileEntry b{u"honghonghuohuo.qss"_s, u"3KB"_s, u"\\styles"_s, {}};
    QTest::newRow("three fields") << u"Qiv-Tesk.exe@1.2MB@app\r\nhonghonghuohuo.qss@3KB@\\styles"_s
                                  << Entries{a, b};
    QTest::newRow("blank lines skipped")
        << u"\r\nQiv-Tesk.exe@1.2MB@app\r\n\r\n\r\nhonghonghuohuo.qss@3KB@\\styles\r\n"_s
        << Entries{a, b};
    // Two fields, or one, are too few for an entry: the folder would be missing.
    QTest::newRow("short lines skipped")
        << u"readme@1KB\r\nQiv-Tesk.exe@1.2MB@app\r\njust text"_s << Entries{a};
    // QByteArray::toHex() writes lower case, so a checksum kept this way compares with it
    // directly.
    QTest::newRow("fourth field is the checksum, kept in lower case")
        << u"Qiv-Tesk.exe@1.2MB@app@ABCDEF0123"_s
        << Entries{{u"Qiv-Tesk.exe"_s, u"1.2MB"_s, u"app"_s, u"abcdef0123"_s}};
    QTest::newRow("empty fourth field means none") << u"Qiv-Tesk.exe@1.2MB@app@"_s << Entries{a};
    QTest::newRow("Chinese size text")
        << u"说明.txt@约2千字节@app"_s << Entries{{u"说明.txt"_s, u"约2千字节"_s, u"app"_s, {}}};
    // A null text gives an empty list.
    QTest::newRow("empty document") << QString() << Entries{};
    // Lines end in CR LF; a bare LF stays inside the line it is in.
    QTest::newRow("bare line feeds are not line ends")
        << u"a@1@app\nb@2@app"_s << Entries{{u"a"_s, u"1"_s, u"app\nb"_s, u"2"_s}};
}

void TestFileList::parse()
{
    QFETCH(QString, text);
    QFETCH(Entries, entries);
    QCOMPARE(FileList::parse(text), entries);
}

QTEST_GUILESS_MAIN(TestFileList)
#include "tst_filelist.moc"
