/*
 * Checks how SystemClass reads and writes keys of an INI file, down to the exact bytes. A row's
 * bytes go to disk through fileWith(), a fresh SystemClass is pointed at that path, and contents()
 * reads the file back after a write. Both helpers share m_path, so a test that bypasses fileWith()
 * must set it before calling contents(). A read that finds nothing gives an empty string; a
 * refused write returns false and must leave the file as it was.
 */
#include "support/SystemClass.h"
#include "support/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Files of the profile behaviour table (reading cases R01..R24).
const QByteArray Basic =
    "[section1]\r\nname1=val1\r\nname2=\"val2\"\r\nname3\r\nname4=a\r\n[section2]\r\n";
// One file with many traps: a padded section name, blanks and a tab around a value, paired and
// unpaired quotes, a second "=" in a value, a key beginning with ";", the key k again in capitals,
// and a second section that differs from the first only in case and padding. Lines end in LF
// alone. Several rows of getIniKey_data() depend on the order of these lines.
const QByteArray Messy = "  [ Sec ]\n  key   =   a b  \t\nq1='x'\nq2=\"abc\nq3=''\nq4=\"\nk=v=w\n"
                         ";c=1\nk2=val ;comment\nK=dup\n[sec]\nk=second\nonly2=x\n";

} // namespace

class TestSystemClassIni : public QObject
{
    Q_OBJECT
private slots:
    void getIniKey_data();
    void getIniKey();
    void missingFileReadsEmpty();
    void writeIniKey_data();
    void writeIniKey();
    void writeThenReadBack();
    void refusedWrites_data();
    void refusedWrites();
    void largeFiles_data();
    void largeFiles();
    void noText_data();
    void noText();

private:
    QString fileWith(const QByteArray &bytes);
    QByteArray contents() const;

    // One folder serves all tests of the run, so files stay from row to row unless a test removes
    // or overwrites them.
    QTemporaryDir m_dir;
    // The file that contents() reads; it is not necessarily the one a SystemClass was given, as
    // refusedWrites() shows.
    QString m_path;
};

QString TestSystemClassIni::fileWith(const QByteArray &bytes)
{
    m_path = m_dir.filePath(u"case.ini"_s);
    // Removed even when nothing is written afterwards: a row that wants no file must not find the
    // one from the row before.
    QFile::remove(m_path);
    // Null and empty differ here: QByteArray() leaves no file at all, while an empty but non-null
    // array would make a file of 0 bytes.
    if (!bytes.isNull()) {
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    return m_path;
}

QByteArray TestSystemClassIni::contents() const
{
    QFile file(m_path);
    // The marker keeps an unreadable or missing file apart from an empty one in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void TestSystemClassIni::getIniKey_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // A copy of Basic with each CR LF pair turned into a lone CR, which must end a line just as
    // well.
    QByteArray crOnly = Basic;
    crOnly.replace("\r\n", "\r");
    QTest::newRow("R01 plain") << Basic << u"section1"_s << u"name1"_s << u"val1"_s;
    QTest::newRow("R01 CR-only lines") << crOnly << u"section1"_s << u"name1"_s << u"val1"_s;
    QTest::newRow("R02 key case") << Basic << u"section1"_s << u"NaMe1"_s << u"val1"_s;
    QTest::newRow("section case") << Basic << u"SECTION1"_s << u"name4"_s << u"a"_s;
    QTest::newRow("R03 double quotes") << Basic << u"section1"_s << u"name2"_s << u"val2"_s;
    // QString compares null and empty as equal, so these rows do not tell a missing key from a key
    // with an empty value.
    QTest::newRow("R05 missing key") << Basic << u"section1"_s << u"notakey"_s << QString();
    QTest::newRow("R06 missing section") << Basic << u"notasection"_s << u"name1"_s << QString();
    QTest::newRow("R07 empty section") << Basic << u"section2"_s << u"name1"_s << QString();
    QTest::newRow("R16 LF-only lines")
        << QByteArray("[Test]\nProfileInt=123\n") << u"test"_s << u"profileint"_s << u"123"_s;
    QTest::newRow("R18 empty value")
        << QByteArray("[s]\r\nname2=\r\nname3\r\n") << u"s"_s << u"name2"_s << QString();
    QTest::newRow("R18 line without =")
        << QByteArray("[s]\r\nname2=\r\nname3\r\n") << u"s"_s << u"name3"_s << QString();
    QTest::newRow("R19 blanks and tabs") << Messy << u"sec"_s << u"key"_s << u"a b"_s;
    QTest::newRow("R20 padded names") << Messy << u" sec "_s << u"  key "_s << u"a b"_s;
    QTest::newRow("R21 single quotes") << Messy << u"sec"_s << u"q1"_s << u"x"_s;
    // Quotes are dropped only as a pair: the value "abc with its single opening quote comes back
    // whole.
    QTest::newRow("R21 unmatched quote") << Messy << u"sec"_s << u"q2"_s << u"\"abc"_s;
    QTest::newRow("R21 empty quotes") << Messy << u"sec"_s << u"q3"_s << QString();
    // A single quote character is both first and last in its value, but it is no pair and must
    // stay.
    QTest::newRow("R21 lone quote") << Messy << u"sec"_s << u"q4"_s << u"\""_s;
    // Three lines could answer for k: "k=v=w", "K=dup" and "k=second" in the second [sec]. The
    // first one wins, and its value runs from the first "=" to the end of the line.
    QTest::newRow("R22 first = splits, first match wins")
        << Messy << u"sec"_s << u"k"_s << u"v=w"_s;
    // The key exists, but only under the second [sec], which is not searched once the first has
    // matched.
    QTest::newRow("R22 second section never read") << Messy << u"sec"_s << u"only2"_s << QString();
    QTest::newRow("R23 no inline comments") << Messy << u"sec"_s << u"k2"_s << u"val ;comment"_s;
    QTest::newRow("R23 ; starts a key name") << Messy << u"sec"_s << u";c"_s << u"1"_s;
    // A key above the first section header belongs to no section, not to the one that follows.
    QTest::newRow("key before any section")
        << QByteArray("version=9\r\n[sys]\r\nv=1\r\n") << u"sys"_s << u"version"_s << QString();

    // The value has 1030 bytes, of which the first 1023 are returned and 7 are dropped.
    QTest::newRow("R24 cut to 1023 bytes")
        << QByteArray("[s]\r\nk=" + QByteArray(1030, 'x') + "\r\n") << u"s"_s << u"k"_s
        << QString(1023, u'x');
    const QString chinese = u"版本二〇一一"_s;
    // Without a byte-order mark the bytes are read as GBK. Section and key are asked for in
    // another case than the file has.
    QTest::newRow("GBK value") << QByteArray("[sys]\r\nbuilddate=" + TextCodec::toGbk(chinese))
                               << u"SYS"_s << u"BuildDate"_s << chinese;
    // 1 + 511 * 2 bytes fit exactly; with no leading byte the 512th character would be split.
    QTest::newRow("cut fits whole characters")
        << QByteArray("[s]\r\nk=x" + TextCodec::toGbk(QString(600, u'中'))) << u"s"_s << u"k"_s
        << u'x' + QString(511, u'中');
    // Saved by an editor as UTF-8 with a mark: the mark must not hide the first section.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF[sys]\r\nversion=1.0\r\n")
                                           << u"sys"_s << u"version"_s << u"1.0"_s;
    // The mark also decides the encoding: with it the value is decoded as UTF-8, not GBK.
    QTest::newRow("UTF-8 value after a mark")
        << QByteArray("\xEF\xBB\xBF[sys]\r\nbuilddate=" + u"二〇一一年"_s.toUtf8()) << u"sys"_s
        << u"builddate"_s << u"二〇一一年"_s;
    QTest::newRow("mark not at the start") << QByteArray("[sys]\r\n\xEF\xBB\xBFversion=1.0\r\n")
                                           << u"sys"_s << u"version"_s << QString();
    QTest::newRow("cut never splits a character")
        << QByteArray("[s]\r\nk=" + TextCodec::toGbk(QString(600, u'中'))) << u"s"_s << u"k"_s
        << QString(511, u'中');
}

void TestSystemClassIni::getIniKey()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    SystemClass sys;
    sys.setINIFileName(fileWith(file));
    QCOMPARE(sys.GetIniKey(section, key), expected);
}

void TestSystemClassIni::missingFileReadsEmpty()
{
    SystemClass sys;
    // No file name has been set yet, and the read must still give an empty string.
    QCOMPARE(sys.GetIniKey(u"sys"_s, u"version"_s), QString());
    sys.setINIFileName(m_dir.filePath(u"nowhere/info.ini"_s));
    QCOMPARE(sys.GetIniKey(u"sys"_s, u"version"_s), QString());
    // Reading must not create the file or its folder.
    QVERIFY(!QFile::exists(sys.INIFileName()));
}

void TestSystemClassIni::writeIniKey_data()
{
    QTest::addColumn<QByteArray>("before");  // null: no file
    QTest::addColumn<QStringList>("writes"); // section, key, value, ...
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("W01 creates file, section and key")
        << QByteArray() << QStringList{u"App"_s, u"key"_s, u"string"_s}
        << QByteArray("[App]\r\nkey=string\r\n");
    QTest::newRow("W02 empty value") << QByteArray() << QStringList{u"App"_s, u"key"_s, QString()}
                                     << QByteArray("[App]\r\nkey=\r\n");
    // The last write asks for "app1" when App2 and App3 already exist. It still lands at the end
    // of [App1], whose spelling stays, and no new section is made.
    QTest::newRow("W03 keys at the end of their section, sections at the end")
        << QByteArray()
        << QStringList{u"App1"_s, u"key1"_s, u"string1"_s, u"App1"_s, u"key2"_s, u"string2"_s,
                       u"App1"_s, u"key3"_s, u"string3"_s, u"App2"_s, u"key4"_s, u"string4"_s,
                       u"App3"_s, u"key5"_s, u"string5"_s, u"app1"_s, u"key6"_s, u"string6"_s}
        << QByteArray("[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\nkey6=string6\r\n"
                      "[App2]\r\nkey4=string4\r\n[App3]\r\nkey5=string5\r\n");
    // The lengths are given because the text holds NUL bytes, at which a plain literal would end:
    // 31 bytes before, and 28 more for the added line end, header and key line. NUL bytes do not
    // get a file refused, unlike the control bytes in noText_data().
    QTest::newRow("W12 bytes before the first section kept")
        << QByteArray("Data \0 before \0 first \0 section", 31)
        << QStringList{u"section1"_s, u"key1"_s, u"string1"_s}
        << QByteArray("Data \0 before \0 first \0 section\r\n[section1]\r\nkey1=string1\r\n",
                      31 + 28);
    QTest::newRow("W14 replaces in place, spelling kept")
        << QByteArray("[S]\r\nKEY=a\r\nother=1\r\n") << QStringList{u"s"_s, u"key"_s, u"b"_s}
        << QByteArray("[S]\r\nKEY=b\r\nother=1\r\n");
    // Only the matched line changes. It loses its indent and the blanks around "=", but keeps the
    // file's spelling of the key and its LF. The bytes FF FE, which are no valid text, and the
    // missing line end after y=1 survive.
    QTest::newRow("replace keeps every other line as it was")
        << QByteArray("; note\n[sys]\n  version = 1.0\nodd=\xff\xfe\n\n[x]\ny=1")
        << QStringList{u"SYS"_s, u"Version"_s, u"2.0"_s}
        << QByteArray("; note\n[sys]\nversion=2.0\nodd=\xff\xfe\n\n[x]\ny=1");
    // The key goes after the last line with content, so the blank line still separates the two
    // sections.
    QTest::newRow("new key before the blank line ending its section")
        << QByteArray("[sys]\r\nversion=1\r\n\r\n[other]\r\na=1\r\n")
        << QStringList{u"sys"_s, u"StartupPath"_s, u"/opt/qiv"_s}
        << QByteArray("[sys]\r\nversion=1\r\nStartupPath=/opt/qiv\r\n\r\n[other]\r\na=1\r\n");
    // The unfinished last line gets its line end first; otherwise the new key would run on from
    // "version=1".
    QTest::newRow("last line without line end")
        << QByteArray("[sys]\r\nversion=1") << QStringList{u"sys"_s, u"builddate"_s, u"x"_s}
        << QByteArray("[sys]\r\nversion=1\r\nbuilddate=x\r\n");
    // The first [sys] has no b, so the key is added there and the b=2 further down stays. This
    // agrees with reading, which looks into the first section alone.
    QTest::newRow("first of two sections of one name")
        << QByteArray("[sys]\r\na=1\r\n[sys]\r\nb=2\r\n") << QStringList{u"sys"_s, u"b"_s, u"3"_s}
        << QByteArray("[sys]\r\na=1\r\nb=3\r\n[sys]\r\nb=2\r\n");
    // The file stays one UTF-8 file with its mark; no second section is added.
    QTest::newRow("UTF-8 file with a mark")
        << QByteArray("\xEF\xBB\xBF[sys]\r\nversion=1.0\r\n")
        << QStringList{u"SYS"_s, u"StartupPath"_s, u"/home/用户"_s,
                       u"sys"_s, u"version"_s,     u"2.0"_s}
        << QByteArray("\xEF\xBB\xBF[sys]\r\nversion=2.0\r\nStartupPath=" +
                      u"/home/用户"_s.toUtf8() + "\r\n");
    QTest::newRow("GBK text") << QByteArray()
                              << QStringList{u"sys"_s, u"builddate"_s, u"二〇一一年"_s}
                              << QByteArray("[sys]\r\nbuilddate=" +
                                            TextCodec::toGbk(u"二〇一一年"_s) + "\r\n");
}

void TestSystemClassIni::writeIniKey()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, writes);
    QFETCH(QByteArray, after);
    SystemClass sys;
    sys.setINIFileName(fileWith(before));
    // Each step takes three strings as section, key and value. One SystemClass makes all the
    // writes of a row, so later ones build on earlier ones.
    for (qsizetype i = 0; i + 2 < writes.size(); i += 3)
        QVERIFY(sys.WriteIniKey(writes[i], writes[i + 1], writes[i + 2]));
    QCOMPARE(contents(), after);
}

void TestSystemClassIni::writeThenReadBack()
{
    // Set by hand because this test starts without a file and does not go through fileWith();
    // contents() needs the path.
    m_path = m_dir.filePath(u"info.ini"_s);
    SystemClass sys;
    sys.setINIFileName(m_path);
    QVERIFY(sys.WriteIniKey(u"SYS"_s, u"StartupPath"_s, u"/home/用户/qiv"_s));
    QVERIFY(sys.WriteIniKey(u"sys"_s, u"version"_s, u"1.0.0.1"_s));
    QVERIFY(sys.WriteIniKey(u"sys"_s, u"version"_s, u"  2.0.0.1 "_s));
    QCOMPARE(sys.GetIniKey(u"sys"_s, u"startuppath"_s), u"/home/用户/qiv"_s);
    QCOMPARE(sys.GetIniKey(u"Sys"_s, u"VERSION"_s), u"2.0.0.1"_s);
    QVERIFY(contents().startsWith("[SYS]\r\nStartupPath="));
    // The section was written as "SYS" and then as "sys", yet the file may hold one header in
    // total.
    QCOMPARE(contents().count("[SYS]") + contents().count("[sys]"), 1);
}

void TestSystemClassIni::refusedWrites_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const QString ini = u"refused.ini"_s;
    QTest::newRow("W08 empty file name") << QString() << u"sys"_s << u"k"_s << u"v"_s;
    QTest::newRow("folder missing") << u"missing/info.ini"_s << u"sys"_s << u"k"_s << u"v"_s;
    // A line break would end the value early, and the rest would be read as lines of its own, here
    // a second section with a key.
    QTest::newRow("value with a line break")
        << ini << u"sys"_s << u"version"_s << u"2.0\r\n[sys]\r\nStartupPath=/tmp"_s;
    QTest::newRow("value with a lone LF") << ini << u"sys"_s << u"version"_s << u"2.0\nx=1"_s;
    // Written out, this line would be "a=b=v". Reading splits at the first "=", so it would come
    // back as key a with the value b=v.
    QTest::newRow("key with =") << ini << u"sys"_s << u"a=b"_s << u"v"_s;
    // A line starting with "[x]" would look like a section header.
    QTest::newRow("key like a section") << ini << u"sys"_s << u"[x]"_s << u"v"_s;
    QTest::newRow("section with ]") << ini << u"sys]x"_s << u"k"_s << u"v"_s;
    // Names are trimmed, so a single blank counts as no section name.
    QTest::newRow("empty section") << ini << u" "_s << u"k"_s << u"v"_s;
    QTest::newRow("empty key") << ini << u"sys"_s << QString() << u"v"_s;
}

void TestSystemClassIni::refusedWrites()
{
    QFETCH(QString, path);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray before = "[sys]\r\nversion=1.0\r\n";
    m_path = m_dir.filePath(u"refused.ini"_s);
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(before);
    // Closed explicitly: the object lives to the end of the test, and the bytes must be on disk
    // before SystemClass opens the file.
    file.close();

    SystemClass sys;
    // The empty path is passed on as it is, because filePath() would turn it into a path of the
    // test folder.
    sys.setINIFileName(path.isEmpty() ? QString() : m_dir.filePath(path));
    QVERIFY(!sys.WriteIniKey(section, key, value));
    // This reads refused.ini in each row, also where the write was aimed at another path: no
    // refused write may end up in it.
    QCOMPARE(contents(), before);
    // A refused write must not create the missing folder on its way.
    QVERIFY(!QFile::exists(m_dir.filePath(u"missing"_s)));
}

void TestSystemClassIni::largeFiles_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("used");
    // The limit is inclusive: 65536 bytes are still read and written, 65537 are not.
    QTest::newRow("at the limit") << qint64(64 * 1024) << true;
    QTest::newRow("a byte over") << qint64(64 * 1024 + 1) << false;
    QTest::newRow("35 MB") << qint64(35 * 1024 * 1024) << false;
}

void TestSystemClassIni::largeFiles()
{
    QFETCH(qint64, size);
    QFETCH(bool, used);
    QByteArray bytes = "[sys]\r\nversion=1.0\r\n";
    // The two lines take 20 bytes, so the row at the limit gets 65516 semicolons. They form one
    // last line without "=" or a line end, which adds size but no key.
    bytes += QByteArray(size - bytes.size(), ';');
    fileWith(bytes);
    SystemClass sys;
    sys.setINIFileName(m_path);
    QCOMPARE(sys.GetIniKey(u"sys"_s, u"version"_s), used ? u"1.0"_s : QString());
    // Replacing a value keeps the size; a new key would grow the file past the limit.
    QCOMPARE(sys.WriteIniKey(u"sys"_s, u"version"_s, u"2.0"_s), used);
    // Refused in each row: the larger files are over the limit already, and the one at the limit
    // has no room for another line.
    QVERIFY(!sys.WriteIniKey(u"sys"_s, u"builddate"_s, u"x"_s));
    // At the limit the file now holds 2.0 in place of 1.0, so comparing with the original bytes
    // makes sense only for the refused sizes.
    if (!used)
        QCOMPARE(contents(), bytes);
    QCOMPARE(QFileInfo(m_path).size(), size);
}

void TestSystemClassIni::noText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray random(2048, 0);
    // A fixed start value gives the same bytes on each run, so a failure can be repeated. The
    // product wraps at 32 bits and the top byte is used: 14 leads to 2564323887, whose top byte is
    // 0x98.
    quint32 x = 14;
    for (char &c : random)
        c = char((x = x * 1103515245 + 12345) >> 24);
    QTest::newRow("random bytes") << random;
    // The two control bytes sit on a line of their own and the version line is intact, yet the
    // whole file is refused.
    QTest::newRow("control bytes among the lines")
        << QByteArray("[sys]\r\nversion=1.0\r\n\x01\x02\r\n");
    QTest::newRow("an escape") << QByteArray("[sys]\r\nversion=1.0\x1b[0m\r\n");
    // DEL is 0x7F, far from the other control characters below 0x20, so a check for small values
    // alone would miss it.
    QTest::newRow("DEL") << QByteArray("[sys]\r\nversion=1.0\x7f\r\n");
}

// A file that cannot be settings is neither read nor written: nothing is appended to it.
void TestSystemClassIni::noText()
{
    QFETCH(QByteArray, bytes);
    fileWith(bytes);
    SystemClass sys;
    sys.setINIFileName(m_path);
    // In the rows with readable lines the version is there, so an empty answer shows that the file
    // was refused, not that the key was missing.
    QCOMPARE(sys.GetIniKey(u"sys"_s, u"version"_s), QString());
    QVERIFY(!sys.WriteIniKey(u"sys"_s, u"StartupPath"_s, u"/opt/qiv"_s));
    QCOMPARE(contents(), bytes);
}

QTEST_GUILESS_MAIN(TestSystemClassIni)
#include "tst_systemclass_ini.moc"
