/*
 * Exercises ClsIcon with a real icon file of 14 images and with small files from IcoMaker whose
 * sizes, pixels and faults are known exactly. The tests load from a path or from bytes, then
 * compare the directory values and the decoded images, and last put an entry on a window with
 * SetWndIcon(). Two rules run through the failure cases: a refused load leaves no images behind,
 * and a refused SetWndIcon() leaves the window's icon as it was.
 */
#include "support/gui/ClsIcon.h"
#include "tests/support/IcoMaker.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;
using IcoMaker::Image;

namespace {

// The path is joined from adjacent literals, so the build has to define QIVTESK_TEST_DATA as a
// quoted string.
const QString RealIco = QStringLiteral(QIVTESK_TEST_DATA "/data/multi-image-14.ico");

// Eight small images of distinct sizes; the last one, the one the windows use, is 5 x 3 blue.
QByteArray eightImages()
{
    QList<Image> images;
    for (int i = 0; i < 7; ++i) {
        // Sides run from 2 to 8, all square, so the 5 x 3 image added last cannot be mistaken for
        // another entry, not even the 5 x 5 one.
        const int side = 2 + i;
        images.append({quint8(side), quint8(side), 32,
                       IcoMaker::dib32(IcoMaker::filled(side, side, Qt::red))});
    }
    images.append({5, 3, 32, IcoMaker::dib32(IcoMaker::filled(5, 3, Qt::blue))});
    return IcoMaker::ico(images);
}

// A green 4 x 4 icon that no entry of eightImages() matches in both size and colour, so a window
// still showing it was not changed.
QIcon marker()
{
    QPixmap p(4, 4);
    p.fill(Qt::green);
    return QIcon(p);
}

} // namespace

class TestClsIcon : public QObject
{
    Q_OBJECT
private slots:
    void readsDirectoryOfRealFile();
    void decodesEveryEntryOfRealFile();
    void decodesBitmapPixelsAndMask();
    void maskMakesOldBitmapsTransparent_data();
    void maskMakesOldBitmapsTransparent();
    void widthByteZeroMeans256_data();
    void widthByteZeroMeans256();
    void refusesBrokenFiles_data();
    void refusesBrokenFiles();
    void secondLoadReplacesFirst();
    void setWndIconUsesChosenEntry();
    void setWndIconLeavesIconOnFailure_data();
    void setWndIconLeavesIconOnFailure();
};

void TestClsIcon::readsDirectoryOfRealFile()
{
    ClsIcon icon;
    QVERIFY(icon.LoadFromFile(RealIco));
    QCOMPARE(icon.Count(), 14);
    QCOMPARE(icon.Width(0), 32);
    QCOMPARE(icon.Height(0), 32);
    QCOMPARE(icon.ColorCount(0), 16);
    QCOMPARE(icon.bitCount(0), 4);
    // 744 bytes are the 40-byte header, 16 palette entries of 4 bytes, 32 rows of 16 bytes and 32
    // mask rows of 4 bytes: 40 + 64 + 512 + 128.
    QCOMPARE(icon.Length(0), 744);
    // Entry 7 is the 256 x 256 PNG image: its size bytes are stored as 0.
    QCOMPARE(icon.Width(7), 0);
    QCOMPARE(icon.Height(7), 0);
    QCOMPARE(icon.bitCount(7), 32);
    QCOMPARE(icon.Length(7), 42702);
    QVERIFY(icon.Data(7).startsWith("\x89PNG"));
    QCOMPARE(icon.Data(13).size(), 251);

    // One index below the range and the first one past it: both must give zero or empty results
    // instead of reading outside the directory.
    for (int bad : {-1, 14}) {
        QCOMPARE(icon.Width(bad), 0);
        QVERIFY(icon.Data(bad).isEmpty());
    }
}

void TestClsIcon::decodesEveryEntryOfRealFile()
{
    ClsIcon icon;
    QVERIFY(icon.LoadFromFile(RealIco));
    for (int i = 0; i < icon.Count(); ++i) {
        const QImage img = icon.image(i);
        QVERIFY2(!img.isNull(), qPrintable(u"entry %1"_s.arg(i)));
        const int w = icon.Width(i) ? icon.Width(i) : 256;
        const int h = icon.Height(i) ? icon.Height(i) : 256;
        QCOMPARE(img.size(), QSize(w, h));
        // Every entry is a picture on a transparent background.
        const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(argb.pixel(0, 0)), 0);
        QVERIFY(qAlpha(argb.pixel(w / 2, h / 2)) > 200);

        // The palette bitmaps agree pixel for pixel with Qt's own icon reader.
        QImageReader reader(RealIco, "ico");
        // Where Qt cannot read the file or reach the entry, the comparison is left out and only
        // the checks above count for that entry.
        if (icon.bitCount(i) <= 8 && reader.canRead() && reader.jumpToImage(i))
            QCOMPARE(argb, reader.read().convertToFormat(QImage::Format_ARGB32));
    }
}

void TestClsIcon::decodesBitmapPixelsAndMask()
{
    // 4-bit palette image, 3 x 2, the top-left pixel masked out.
    const QList<QRgb> palette{qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    // The top row has indices 1, 2, 3 and the bottom row 3, 2, 1. As the rows differ and are
    // stored bottom-up, a decoder that forgot to flip them would fail the pixel checks below.
    const QByteArray four = IcoMaker::dib4(3, 2, palette, {1, 2, 3, 3, 2, 1}, {QPoint(0, 0)});
    QImage opaque(2, 2, QImage::Format_ARGB32);
    opaque.setPixel(0, 0, qRgba(10, 20, 30, 255));
    opaque.setPixel(1, 0, qRgba(40, 50, 60, 255));
    opaque.setPixel(0, 1, qRgba(70, 80, 90, 255));
    opaque.setPixel(1, 1, qRgba(100, 110, 120, 255));
    const QByteArray bytes = IcoMaker::ico({{3, 2, 4, four}, {2, 2, 32, IcoMaker::dib32(opaque)}});

    ClsIcon icon;
    QVERIFY(icon.LoadFromData(bytes));
    const QImage a = icon.image(0).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(a.size(), QSize(3, 2));
    QCOMPARE(qAlpha(a.pixel(0, 0)), 0);
    // Pixel (1, 0) has index 2, green. qRgb() sets alpha to 255, so these comparisons also require
    // unmasked pixels to be opaque.
    QCOMPARE(a.pixel(1, 0), qRgb(0, 255, 0));
    QCOMPARE(a.pixel(2, 0), qRgb(0, 0, 255));
    QCOMPARE(a.pixel(0, 1), qRgb(0, 0, 255));
    QCOMPARE(a.pixel(2, 1), qRgb(255, 0, 0));

    const QImage b = icon.image(1).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(b.size(), QSize(2, 2));
    QCOMPARE(b.pixel(0, 0), qRgba(10, 20, 30, 255));
    QCOMPARE(b.pixel(1, 1), qRgba(100, 110, 120, 255));
}

void TestClsIcon::maskMakesOldBitmapsTransparent_data()
{
    QTest::addColumn<quint16>("bits");
    QTest::newRow("24-bit") << quint16(24);
    QTest::newRow("32-bit without alpha") << quint16(32);
}

void TestClsIcon::maskMakesOldBitmapsTransparent()
{
    // Bitmaps without alpha leave transparency to the mask alone.
    QFETCH(quint16, bits);
    QImage noAlpha(3, 3, QImage::Format_ARGB32);
    // Alpha is 0 in every pixel. In the 32-bit row these zeros are stored, and a decoder taking
    // them literally would return a wholly transparent image; the 24-bit row stores no alpha at
    // all.
    noAlpha.fill(qRgba(200, 100, 50, 0));
    const QByteArray dib = IcoMaker::dib32(noAlpha, {QPoint(0, 0), QPoint(2, 2)}, bits);
    ClsIcon icon;
    QVERIFY(icon.LoadFromData(IcoMaker::ico({{3, 3, bits, dib}})));
    const QImage img = icon.image(0).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(img.size(), QSize(3, 3));
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(img.pixel(2, 2)), 0);
    QCOMPARE(img.pixel(1, 1), qRgb(200, 100, 50));
    QCOMPARE(img.pixel(2, 0), qRgb(200, 100, 50));
}

void TestClsIcon::widthByteZeroMeans256_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<quint16>("bits");
    const QImage big = IcoMaker::filled(256, 256, Qt::darkRed);
    QTest::newRow("png") << IcoMaker::png(big) << quint16(32);
    QTest::newRow("bitmap") << IcoMaker::dib32(big) << quint16(32);
}

void TestClsIcon::widthByteZeroMeans256()
{
    QFETCH(QByteArray, entry);
    QFETCH(quint16, bits);
    ClsIcon icon;
    QVERIFY(icon.LoadFromData(IcoMaker::ico({{0, 0, bits, entry}})));
    // The accessors return the directory byte as stored, 0, while the decoded image below must
    // have its full 256 x 256 size.
    QCOMPARE(icon.Width(0), 0);
    QCOMPARE(icon.Height(0), 0);
    const QImage img = icon.image(0);
    QCOMPARE(img.size(), QSize(256, 256));
    QCOMPARE(img.pixel(128, 128), QColor(Qt::darkRed).rgb());
}

void TestClsIcon::refusesBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each bitmap takes 40 + 16 + 8 = 64 bytes, so the whole file is 6 + 32 + 128 = 166 bytes. The
    // broken files are copies of it with one fault each.
    const QByteArray good =
        IcoMaker::ico({{2, 2, 32, IcoMaker::dib32(IcoMaker::filled(2, 2, Qt::red))},
                       {2, 2, 32, IcoMaker::dib32(IcoMaker::filled(2, 2, Qt::blue))}});

    // Bytes 4 and 5 of the header hold the image count, low byte first.
    QByteArray zero = good;
    zero[4] = 0;
    zero[5] = 0;
    QByteArray negative = good;
    // 0xFFFF is -1 as a signed 16-bit count and 65535 as an unsigned one; the directory does not
    // fit the file in the second case either.
    negative[4] = char(0xFF);
    negative[5] = char(0xFF);
    QByteArray beyondEnd = good;
    // 6 + 16 + 12 is the offset field of the second entry. Its 64 bytes would start at 156 and end
    // at 220, beyond the 166 there are.
    qToLittleEndian<quint32>(quint32(good.size()) - 10, beyondEnd.data() + 6 + 16 + 12);
    QByteArray offsetOverflow = good;
    qToLittleEndian<quint32>(0xFFFFFFF0u, offsetOverflow.data() + 6 + 12);
    // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which lies inside the file, so a check on the
    // plain sum would let this entry through.
    qToLittleEndian<quint32>(0x20u, offsetOverflow.data() + 6 + 8);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("shorter than the header") << good.left(5);
    QTest::newRow("count 0") << zero;
    QTest::newRow("count negative") << negative;
    // These 30 bytes hold the header, the first entry and half of the second, while the count
    // still says 2.
    QTest::newRow("directory cut short") << good.left(6 + 16 + 8);
    QTest::newRow("image data beyond the end") << beyondEnd;
    QTest::newRow("offset plus length overflows") << offsetOverflow;
    QTest::newRow("last image cut short") << good.left(good.size() - 1);
}

void TestClsIcon::refusesBrokenFiles()
{
    QFETCH(QByteArray, bytes);
    ClsIcon icon;
    // A good file is loaded first, so the empty results below show that a refused load also drops
    // the images held before.
    QVERIFY(icon.LoadFromFile(RealIco));
    QVERIFY(!icon.LoadFromData(bytes));
    QCOMPARE(icon.Count(), 0);
    QVERIFY(icon.Data(0).isEmpty());
    QVERIFY(icon.image(0).isNull());
}

void TestClsIcon::secondLoadReplacesFirst()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"qv2.ico"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(eightImages());
    // Closing writes out what QFile still buffers; without it the load below could find an
    // incomplete file.
    file.close();

    ClsIcon icon;
    QVERIFY(icon.LoadFromFile(RealIco));
    QVERIFY(icon.LoadFromFile(path));
    QCOMPARE(icon.Count(), 8);
    QCOMPARE(icon.Width(7), 5);
    QCOMPARE(icon.Height(7), 3);
    QCOMPARE(icon.image(7).size(), QSize(5, 3));

    // A path that cannot be opened clears the eight images just as broken bytes do.
    QVERIFY(!icon.LoadFromFile(dir.filePath(u"missing.ico"_s)));
    QCOMPARE(icon.Count(), 0);
}

void TestClsIcon::setWndIconUsesChosenEntry()
{
    ClsIcon icon;
    QVERIFY(icon.LoadFromData(eightImages()));
    QWidget window;
    window.setWindowIcon(marker());
    QVERIFY(icon.SetWndIcon(&window, 7));
    const QIcon set = window.windowIcon();
    // A single size of 5 x 3 shows that entry 7 was used alone and that the marker's 4 x 4 picture
    // is gone.
    QCOMPARE(set.availableSizes(), QList<QSize>{QSize(5, 3)});
    QCOMPARE(set.pixmap(QSize(5, 3)).toImage().pixel(2, 1), QColor(Qt::blue).rgb());

    // The real file's entry 7 is a 256 x 256 PNG image.
    QVERIFY(icon.LoadFromFile(RealIco));
    QVERIFY(icon.SetWndIcon(&window, 7));
    QCOMPARE(window.windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
}

void TestClsIcon::setWndIconLeavesIconOnFailure_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("index");
    const QByteArray eight = eightImages();
    QList<Image> undecodable;
    // Size and offset in the directory fit these 64 bytes, so only decoding the image can fail.
    for (int i = 0; i < 8; ++i)
        undecodable.append({16, 16, 32, QByteArray(64, 'x')});

    QTest::newRow("nothing loaded") << QByteArray() << 7;
    QTest::newRow("index past the last") << eight << 8;
    QTest::newRow("negative index") << eight << -1;
    // mid() skips the header and the eight directory entries, leaving the image data. As one entry
    // it gives a file with a single image, so index 7 is out of range.
    QTest::newRow("too few images") << IcoMaker::ico({{2, 2, 32, eight.mid(6 + 16 * 8)}}) << 7;
    QTest::newRow("bytes that do not decode") << IcoMaker::ico(undecodable) << 7;
    QList<Image> cut;
    // A full 4 x 4 bitmap needs 40 + 64 + 16 = 120 bytes. Cutting at 70 keeps the header, one row
    // of 16 bytes and 14 bytes of the next.
    for (int i = 0; i < 8; ++i)
        cut.append({4, 4, 32, IcoMaker::dib32(IcoMaker::filled(4, 4, Qt::red)).left(40 + 30)});
    QTest::newRow("bitmap rows cut short") << IcoMaker::ico(cut) << 7;
}

void TestClsIcon::setWndIconLeavesIconOnFailure()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, index);
    ClsIcon icon;
    // The result is not checked, because the row without bytes is meant to fail here and go on
    // with an empty icon.
    icon.LoadFromData(bytes);
    QWidget window;
    const QIcon before = marker();
    window.setWindowIcon(before);
    QVERIFY(!icon.SetWndIcon(&window, index));
    // Copies of a QIcon share their cache key, so equal keys mean the window still has the marker
    // itself and not a similar icon set anew.
    QCOMPARE(window.windowIcon().cacheKey(), before.cacheKey());
    QVERIFY(!icon.SetWndIcon(nullptr, index));
}

// QWidget and QPixmap need a GUI application object, which QTEST_MAIN creates and the guiless
// variant would not.
QTEST_MAIN(TestClsIcon)
#include "tst_clsicon.moc"
