/*
 * Checks the conversions between GBK bytes and QString in both directions, and the decoding of
 * bytes by a named charset, against fixed tables. Each slot ending in _data fills the rows that
 * the slot of the same name then runs through one at a time. Expected bytes are written as
 * hexadecimal, so the tables do not depend on the encoder they check. Decoding and encoding have
 * separate tables because the two treat input they cannot convert differently.
 */
#include "support/TextCodec.h"

#include <QTest>

using namespace Qt::StringLiterals;

// One table for every platform: GBK goes through ICU on Linux and through code page 936 on
// Windows, and both must give these results.
class TestTextCodec : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void roundTrip_data();
    void roundTrip();
    void charsets_data();
    void charsets();
};

namespace {

// Builds text from UTF-16 units one by one, without pairing surrogates, so rows can hold a NUL,
// U+FFFD or half a surrogate pair that a literal would hide or could not carry.
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (char16_t c : list)
        text += QChar(c);
    return text;
}

} // namespace

void TestTextCodec::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII and CR LF") << QByteArray("25\r\n") << u"25\r\n"_s;
    // The length is given because the constructor would otherwise stop at the NUL and leave only
    // "a".
    QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << units({u'a', 0, u'b'});
    QTest::newRow("GB2312") << QByteArray::fromHex("d6d0cec4") << u"中文"_s;
    QTest::newRow("GBK beyond GB2312") << QByteArray::fromHex("8140") << u"丂"_s;
    QTest::newRow("ideographic space") << QByteArray::fromHex("a1a1") << units({0x3000});
    QTest::newRow("middle dot") << QByteArray::fromHex("a1a4") << units({0x00B7});
    QTest::newRow("em dash") << QByteArray::fromHex("a1aa") << units({0x2014});
    QTest::newRow("pinyin e acute") << QByteArray::fromHex("a8a6") << u"é"_s;
    QTest::newRow("euro at 0x80") << QByteArray::fromHex("80") << u"€"_s;
    QTest::newRow("user area") << QByteArray::fromHex("aaa1") << units({0xE000});
    // 0x20 cannot follow the lead byte 0x81, so only the lead becomes U+FFFD and the blank is
    // decoded again by itself; two bytes give two characters.
    QTest::newRow("bad trail byte") << QByteArray::fromHex("8120") << units({0xFFFD, u' '});
    QTest::newRow("trail byte 0x7f")
        << QByteArray::fromHex("817f41") << units({0xFFFD, 0x7F, u'A'});
    // A lead byte at the very end is dropped without U+FFFD, unlike a lead byte followed by a
    // wrong trail byte.
    QTest::newRow("cut-off lead byte") << QByteArray::fromHex("41d6") << u"A"_s;
    QTest::newRow("bad pair among good text")
        << QByteArray::fromHex("d6d08120cec4") << units({0x4E2D, 0xFFFD, u' ', 0x6587});
    QTest::newRow("info.ini line")
        << QByteArray::fromHex("5b7379735d0d0a76657273696f6e3db2e2cad4b0e6310d0a")
        << u"[sys]\r\nversion=测试版1\r\n"_s;
}

void TestTextCodec::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::fromGbk(bytes), text);
}

void TestTextCodec::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ASCII and CR LF") << u"45\r\n"_s << QByteArray("45\r\n");
    QTest::newRow("GB2312") << u"中文"_s << QByteArray::fromHex("d6d0cec4");
    QTest::newRow("GBK beyond GB2312") << u"丂"_s << QByteArray::fromHex("8140");
    QTest::newRow("euro") << u"€"_s << QByteArray::fromHex("80");
    QTest::newRow("e acute") << u"é"_s << QByteArray::fromHex("a8a6");
    QTest::newRow("middle dot") << units({0x00B7}) << QByteArray::fromHex("a1a4");
    // A character without a GBK code becomes "?", even where a lookalike such as U+00B7 (a1a4) has
    // one.
    QTest::newRow("no best fit: katakana middle dot") << units({0x30FB}) << QByteArray("?");
    // The emoji takes two UTF-16 units but gives a single "?": four units in, three bytes out.
    QTest::newRow("outside the first plane") << u"a😀b"_s << QByteArray("a?b");
    // Half a surrogate pair disappears, where a whole pair gives "?".
    QTest::newRow("lone surrogate") << units({0xD800}) << QByteArray();
    QTest::newRow("user area") << units({0xE000}) << QByteArray::fromHex("aaa1");
}

void TestTextCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextCodec::toGbk(text), bytes);
}

// Holds only characters that have a GBK code, since one replaced by "?" would not come back.
void TestTextCodec::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("settings") << u"[sys]\r\nStartupPath=C:\\彩票\\七星\r\n"_s;
    QTest::newRow("message") << u"发现不完整数据，请重新下载"_s;
    // Long enough that a whole-buffer conversion and a piecewise one would differ in speed only.
    QTest::newRow("long") << u"升级文件以损坏，请重新下载 12345\r\n"_s.repeated(2000);
}

void TestTextCodec::roundTrip()
{
    QFETCH(QString, text);
    QCOMPARE(TextCodec::fromGbk(TextCodec::toGbk(text)), text);
}

void TestTextCodec::charsets_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("GB2312") << u"GB2312"_s << QByteArray::fromHex("d6d0") << u"中"_s;
    QTest::newRow("gbk, any case") << u" gbk "_s << QByteArray::fromHex("d6d0") << u"中"_s;
    QTest::newRow("cp936") << u"cp936"_s << QByteArray::fromHex("d6d0") << u"中"_s;
    QTest::newRow("none given") << QString() << QByteArray::fromHex("d6d0") << u"中"_s;
    // The three UTF-8 bytes would give other text if read as GBK, so this row shows that the
    // charset name is obeyed.
    QTest::newRow("UTF-8") << u"UTF-8"_s << u"中"_s.toUtf8() << u"中"_s;
    QTest::newRow("unknown falls back to GBK")
        << u"x-unknown"_s << QByteArray::fromHex("d6d0") << u"中"_s;
}

void TestTextCodec::charsets()
{
    QFETCH(QString, charset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::decode(bytes, charset), text);
}

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
