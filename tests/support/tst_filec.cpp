/*
 * Exercises FileC on real files: GBK text saved and read back, refused saves, deletion, moves,
 * folder listing and folder creation. QTest calls init() before each test function and each of its
 * data rows, so each starts in an empty temporary folder, while the one FileC object serves them
 * all. The helpers write() and read() go to the disk through plain QFile, so what FileC did is
 * judged by the bytes on disk and not by FileC's own reading.
 */
#include "support/FileC.h"
#include "support/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Opening with WriteOnly drops old content, and the file is closed when the QFile goes out of
// scope, so FileC finds it complete. An empty array works too: 0 bytes written equals size 0,
// which leaves an empty file.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

class TestFileC : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void saveThenOpen_data();
    void saveThenOpen();
    void openGivesEmptyText();
    void saveRefusals();
    void deleteFile();
    void moveFile_data();
    void moveFile();
    void moveAcrossFileSystems();
    void fileList();
    void folderExistAndCreate();

private:
    // Only joins the names and creates nothing, so it also serves for paths that must not exist.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
    FileC m_files;
};

void TestFileC::init()
{
    // Assigning the new folder destroys the previous one, and QTemporaryDir then removes it with
    // its contents.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileC::saveThenOpen_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("refresh interval") << u"25"_s;
    QTest::newRow("Chinese") << u"第 3 组：01 02 中奖"_s;
    // An empty text still leaves two bytes in the file, the line end that saving adds.
    QTest::newRow("empty") << QString();
    // Nothing is trimmed or merged: this text already ends in a line end and gets one more, so the
    // file ends in "b \r\n\r\n".
    QTest::newRow("line ends kept") << u"a\r\n\r\nb \r\n"_s;
}

void TestFileC::saveThenOpen()
{
    QFETCH(QString, content);
    const QString xdt = path(u"xdt.txt"_s);
    // The old content has 26 bytes and the row "25" saves 4, so a save that did not truncate would
    // leave a tail behind.
    QVERIFY(write(xdt, "old content that is longer"));
    QVERIFY(m_files.Save_File(xdt, content, true));
    QCOMPARE(read(xdt), TextCodec::toGbk(content) + "\r\n");
    // Reading does not take the added line end off again: a saved "25" comes back as "25\r\n", and
    // a caller that wants the number has to allow for that.
    QCOMPARE(m_files.Open_File_FromBinary(xdt), content + u"\r\n"_s);
}

void TestFileC::openGivesEmptyText()
{
    QCOMPARE(m_files.Open_File_FromBinary(QString()), QString());
    QCOMPARE(m_files.Open_File_FromBinary(path(u"missing.txt"_s)), QString());
    // Trying to read a missing file must not create it.
    QVERIFY(!QFile::exists(path(u"missing.txt"_s)));
    QVERIFY(write(path(u"empty.txt"_s), {}));
    QCOMPARE(m_files.Open_File_FromBinary(path(u"empty.txt"_s)), QString());
    QCOMPARE(m_files.Open_File_FromBinary(m_dir->path()), QString());
    // Raw GBK bytes, so that decoding is checked without help from TextCodec. The blank also ends
    // the hex escape, which would otherwise swallow the digits 45.
    QVERIFY(write(path(u"gbk.txt"_s), "\xd6\xd0 45\r\n"));
    QCOMPARE(m_files.Open_File_FromBinary(path(u"gbk.txt"_s)), u"中 45\r\n"_s);
}

void TestFileC::saveRefusals()
{
    QVERIFY(!m_files.Save_File(QString(), u"25"_s, true));
    QCOMPARE(FileC::emptyPathMessage(), u"文件名为空，请输入文件名后再行保存"_s);
    QVERIFY(!m_files.Save_File(path(u"no/such/folder/xdt.txt"_s), u"25"_s, true));
    // The refused save must not have made part of the missing folder chain either.
    QVERIFY(!QFileInfo::exists(path(u"no"_s)));
    QVERIFY(!m_files.Save_File(m_dir->path(), u"25"_s, true));

    const QString xdt = path(u"xdt.txt"_s);
    QVERIFY(write(xdt, "30\r\n"));
    // With false as the last argument an existing file is not overwritten: the save reports
    // failure and the old bytes stay.
    QVERIFY(!m_files.Save_File(xdt, u"45"_s, false));
    QCOMPARE(read(xdt), QByteArray("30\r\n"));
}

void TestFileC::deleteFile()
{
    QVERIFY(write(path(u"Qiv-Tesk.exe"_s), "x"));
    m_files.FEH_DeleteFile(path(u"Qiv-Tesk.exe"_s));
    QVERIFY(!QFile::exists(path(u"Qiv-Tesk.exe"_s)));
    // There is no result to check here. A file already gone and an empty path simply have to be
    // survived.
    m_files.FEH_DeleteFile(path(u"Qiv-Tesk.exe"_s));
    m_files.FEH_DeleteFile(QString());
    // A folder passed by mistake must stay, even an empty one that could be removed.
    QVERIFY(QDir(m_dir->path()).mkdir(u"sub"_s));
    m_files.FEH_DeleteFile(path(u"sub"_s));
    QVERIFY(QFileInfo(path(u"sub"_s)).isDir());
}

void TestFileC::moveFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("result");
    // Flag 1 allows an existing target file to be replaced. The result is 1 for a move done and 0
    // for one refused.
    QTest::newRow("new name") << u"app/new.dll"_s << false << 1 << 1;
    QTest::newRow("flag 1 replaces") << u"app/old.dll"_s << true << 1 << 1;
    QTest::newRow("no flag keeps the target") << u"app/old.dll"_s << true << 0 << 0;
    QTest::newRow("target folder missing") << u"missing/old.dll"_s << false << 1 << 0;
    // Flag 1 replaces files only. An existing folder as target is refused.
    QTest::newRow("target is a folder") << u"app"_s << true << 1 << 0;
}

void TestFileC::moveFile()
{
    QFETCH(QString, target);
    QFETCH(bool, targetExists);
    QFETCH(int, flags);
    QFETCH(int, result);
    QVERIFY(QDir(m_dir->path()).mkpath(u"download"_s));
    QVERIFY(QDir(m_dir->path()).mkpath(u"app"_s));
    const QString source = path(u"download/new.dll"_s);
    QVERIFY(write(source, "new"));
    // The target "app" is already there as a folder and cannot be opened for writing, so "old" is
    // written only where the target is to be a file.
    if (targetExists && !QFileInfo(path(target)).isDir())
        QVERIFY(write(path(target), "old"));

    QCOMPARE(m_files.FEH_MoveFile(source, path(target), flags), result);
    if (result) {
        QVERIFY(!QFile::exists(source));
        QCOMPARE(read(path(target)), QByteArray("new"));
    } else {
        // A refused move must leave both sides as they were, so the source still holds "new" and
        // an existing target file still holds "old".
        QCOMPARE(read(source), QByteArray("new"));
        if (targetExists && !QFileInfo(path(target)).isDir())
            QCOMPARE(read(path(target)), QByteArray("old"));
        // Matters for the target "missing/old.dll": the move fails instead of making the folder.
        QVERIFY(!QFileInfo::exists(path(u"missing"_s)));
    }
    // A source that does not exist gives 0 whatever the row, even with flag 1 and a free target
    // name.
    QCOMPARE(m_files.FEH_MoveFile(path(u"download/gone.dll"_s), path(u"app/x.dll"_s), 1), 0);
}

void TestFileC::moveAcrossFileSystems()
{
    QTemporaryDir other(u"/dev/shm/tst_filec-XXXXXX"_s);
    struct stat a, b;
    // A plain rename works only within one file system, so the test means something only if the
    // two device numbers differ. The tests joined by || run from left to right, so a and b are
    // compared only after both stat() calls have filled them.
    if (!other.isValid() || stat(QFile::encodeName(other.path()).constData(), &a) != 0 ||
        stat(QFile::encodeName(m_dir->path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        QSKIP("no second file system at hand");
    const QString source = other.filePath(u"Qiv-Tesk"_s);
    QVERIFY(write(source, "new program"));
    // The execute bit is set to see whether it survives a move that has to copy the content.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString target = path(u"Qiv-Tesk"_s);
    QVERIFY(write(target, "old"));
    QCOMPARE(m_files.FEH_MoveFile(source, target, 1), 1);
    QCOMPARE(read(target), QByteArray("new program"));
#ifdef Q_OS_UNIX
    QVERIFY(QFileInfo(target).isExecutable());
#endif
    QVERIFY(!QFile::exists(source));
    // Hidden files are listed as well, so a temporary copy left beside the target would show up
    // here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Qiv-Tesk"_s});
}

void TestFileC::fileList()
{
    const QString download = path(u"download"_s);
    QVERIFY(QDir(m_dir->path()).mkpath(u"download/sub"_s));
    // The entry "kept" shows that a call returning false leaves the caller's list alone.
    QStringList names{u"kept"_s};
    // The folder exists but holds only a subfolder. Folders do not count, so the answer is false.
    QVERIFY(!m_files.GetFileList(download, names, u"*.*"_s));
    QCOMPARE(names, QStringList{u"kept"_s});
    QVERIFY(!m_files.GetFileList(path(u"missing"_s), names, u"*.*"_s));
    QCOMPARE(names, QStringList{u"kept"_s});

    for (const QString &name : {u"Qiv-Tesk.exe"_s, u"Qiv-Tesk"_s, u"readme.txt"_s, u".hidden"_s})
        QVERIFY(write(download + u'/' + name, "x"));
    QVERIFY(m_files.GetFileList(download, names, u"*.*"_s));
    names.sort();
    // A successful call replaces the list, so "kept" is gone. The pattern *.* also takes Qiv-Tesk,
    // which has no dot, but .hidden is left out.
    QCOMPARE(names, (QStringList{u"Qiv-Tesk"_s, u"Qiv-Tesk.exe"_s, u"readme.txt"_s}));
    QStringList texts;
    // A slash at the end of the folder is accepted, and *.TXT finds readme.txt, so case does not
    // matter.
    QVERIFY(m_files.GetFileList(download + u'/', texts, u"*.TXT"_s));
    QCOMPARE(texts, QStringList{u"readme.txt"_s});
}

void TestFileC::folderExistAndCreate()
{
    const QString download = path(u"download"_s);
    QVERIFY(!m_files.PD_FolderExist(download));
    QVERIFY(!m_files.PD_FolderExist(QString()));
    QVERIFY(m_files.CreateFolderSimple(download));
    QVERIFY(m_files.PD_FolderExist(download));
    // False here means that nothing was created, also when the folder is already there.
    QVERIFY(!m_files.CreateFolderSimple(download));
    // Only one level is made: with "a" missing, "a/b" fails and "a" is not left behind.
    QVERIFY(!m_files.CreateFolderSimple(path(u"a/b"_s)));
    QVERIFY(!QFileInfo::exists(path(u"a"_s)));
    QVERIFY(write(path(u"file"_s), "x"));
    // The check asks only whether the path exists, so a plain file gives true as well.
    QVERIFY(m_files.PD_FolderExist(path(u"file"_s)));
}

QTEST_GUILESS_MAIN(TestFileC)
#include "tst_filec.moc"
