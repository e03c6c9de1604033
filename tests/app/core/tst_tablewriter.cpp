/*
 * Checks the exact bytes that TableWriter sends to a device as tab-separated text or CSV. Cells go
 * in singly through text, number or plain, or in bulk through claim and written, and endRow closes
 * the row. The writer puts in the separators itself, except inside a claimed stretch, where the
 * caller does. Output passes through a buffer of the writer's own, so a device may receive it late
 * and a refused write shows up at flush.
 */
#include "app/core/TableWriter.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray written(TableWriter::Format format, const QList<QStringList> &rows)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // No flush is called here: the end of the writer's scope hands over what is left, so the
        // inner block has to close before buffer.data() is read.
        TableWriter w(buffer, format);
        for (const QStringList &row : rows) {
            for (const QString &cell : row)
                w.text(cell);
            w.endRow();
        }
    }
    return buffer.data();
}

} // namespace

class TestTableWriter : public QObject
{
    Q_OBJECT
private slots:
    void bytes_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QByteArray>("bytes");
        const QList<QStringList> table{{u"文件"_s, u"平均遗漏"_s}, {u"12"_s, u"0.67"_s}};
        QTest::newRow("tab-separated, LF")
            << false << table
            << "\xE6\x96\x87\xE4\xBB\xB6\t\xE5\xB9\xB3\xE5\x9D\x87\xE9\x81\x97"
               "\xE6\xBC\x8F\n12\t0.67\n"_ba;
        // The mark stands once, ahead of the first cell, and the last row ends with CR LF too.
        QTest::newRow("CSV: byte-order mark, commas, CR LF")
            << true << table
            << "\xEF\xBB\xBF\xE6\x96\x87\xE4\xBB\xB6,\xE5\xB9\xB3\xE5\x9D\x87\xE9\x81\x97"
               "\xE6\xBC\x8F\r\n12,0.67\r\n"_ba;
        // A comma, a quote, LF or CR each forces quotes around its cell, and a quote inside is
        // doubled.
        QTest::newRow("CSV quotes a comma, a quote and line breaks")
            << true << QList<QStringList>{{u"a,b"_s, u"say \"hi\""_s, u"x\ny"_s, u"c\rd"_s}}
            << "\xEF\xBB\xBF\"a,b\",\"say \"\"hi\"\"\",\"x\ny\",\"c\rd\"\r\n"_ba;
        QTest::newRow("CSV leaves empty cells empty")
            << true << QList<QStringList>{{u"最大遗漏"_s, u""_s, u""_s, u"7"_s}}
            << "\xEF\xBB\xBF\xE6\x9C\x80\xE5\xA4\xA7\xE9\x81\x97\xE6\xBC\x8F,,,7\r\n"_ba;
        QTest::newRow("tab-separated text is written as it is")
            << false << QList<QStringList>{{u"a,b"_s, u"\"q\""_s}} << "a,b\t\"q\"\n"_ba;
        // The mark does not depend on a first cell, so an empty table still yields three bytes.
        QTest::newRow("CSV with no rows is the mark alone")
            << true << QList<QStringList>{} << "\xEF\xBB\xBF"_ba;
    }
    void bytes()
    {
        QFETCH(bool, csv);
        QFETCH(QList<QStringList>, rows);
        QTEST(written(csv ? TableWriter::Format::Csv : TableWriter::Format::Tsv, rows), "bytes");
    }

    void numbersAndLongOutput()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QByteArray expected;
        {
            TableWriter w(buffer, TableWriter::Format::Tsv);
            // More than the writer's own buffer holds, so it hands over in pieces.
            for (qint64 n = -5; n < 40000; ++n) {
                // The 40,005 rows make 388,925 bytes; starting at -5 brings in the minus sign and
                // zero.
                w.number(n);
                w.plain("中");
                w.endRow();
                expected += QByteArray::number(n) + "\t\xE4\xB8\xAD\n";
            }
        }
        QCOMPARE(buffer.data(), expected);
    }

    // A row of cells written straight into the buffer, longer than the buffer itself.
    void claimedRowLongerThanTheBuffer()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // The literal is split because a hex escape takes in as many hex digits as follow: joined
        // up, the f of first would become part of \xBF.
        QByteArray expected = "\xEF\xBB\xBF"
                              "first";
        {
            TableWriter w(buffer, TableWriter::Format::Csv);
            w.text(u"first");
            // The claim is an upper bound in bytes. A cell takes at most six, a separator and five
            // digits, so 12 each is ample. The first claimed cell needs a separator too, because
            // "first" is already in the row.
            char *p = w.claim(100000 * 12);
            for (int n = 0; n < 100000; ++n) {
                *p++ = w.separator();
                // decimal returns the place after the last digit, where the next separator goes.
                p = TableWriter::decimal(p, quint64(n));
                expected += ',' + QByteArray::number(n);
            }
            // Tells the writer where the bytes end and how many cells they hold; the number after
            // it must again get its separator from the writer.
            w.written(p, 100000);
            w.number(-7);
            w.endRow();
            expected += ",-7\r\n";
        }
        QCOMPARE(buffer.data(), expected);
    }

    void refusedDeviceIsReported()
    {
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        TableWriter w(readOnly, TableWriter::Format::Csv);
        w.text(u"x"_s);
        w.endRow();
        // The calls before this one go unchecked; flush has to report that the device took
        // nothing.
        QVERIFY(!w.flush());
        QCOMPARE(TableWriter::failedMessage(), u"无法写出结果。"_s);
    }

    void formatNames()
    {
        QCOMPARE(TableWriter::formatNamed(u"csv"), TableWriter::Format::Csv);
        QCOMPARE(TableWriter::formatNamed(u"tsv"), TableWriter::Format::Tsv);
        // Names match in lower case only, and an unknown or empty one yields no format.
        QVERIFY(!TableWriter::formatNamed(u"CSV"));
        QVERIFY(!TableWriter::formatNamed(u""));
    }
};

QTEST_APPLESS_MAIN(TestTableWriter)
#include "tst_tablewriter.moc"
