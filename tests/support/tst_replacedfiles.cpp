/*
 * Checks how files set aside during a replacement are recognised by name and cleared up
 * afterwards. An aside copy is the original name plus ".rellix-old", with digits after it or none.
 * tidy() deletes such copies while the original is in place, renames a copy back when the original
 * is missing, and touches nothing while an install journal lies in the folder. Each tidy row
 * describes a folder as "name=content" strings, builds it, and compares both the report and the
 * files that remain.
 */
#include "support/ReplacedFiles.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using TestFiles::read;
using TestFiles::write;

class TestReplacedFiles : public QObject
{
    Q_OBJECT
private slots:
    void originalName_data();
    void originalName();
    void tidy_data();
    void tidy();
};

void TestReplacedFiles::originalName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("original");
    QTest::newRow("first aside copy") << u"Rellix.exe.rellix-old"_s << u"Rellix.exe"_s;
    QTest::newRow("numbered") << u"Qiv-Tesk.exe.rellix-old12"_s << u"Qiv-Tesk.exe"_s;
    QTest::newRow("Chinese name") << u"说明.txt.rellix-old"_s << u"说明.txt"_s;
    // Only digits may follow the suffix; otherwise the result is empty, which means the file is
    // not an aside copy.
    QTest::newRow("not numbered") << u"Rellix.exe.rellix-oldx"_s << QString();
    // With nothing before the suffix there is no original to name.
    QTest::newRow("suffix alone") << u".rellix-old"_s << QString();
    QTest::newRow("other file") << u"Rellix.exe"_s << QString();
    QTest::newRow("suffix inside") << u"a.rellix-old.txt"_s << QString();
}

void TestReplacedFiles::originalName()
{
    QFETCH(QString, name);
    QFETCH(QString, original);
    QCOMPARE(ReplacedFiles::originalName(name), original);
}

void TestReplacedFiles::tidy_data()
{
    // Files before, as name=content; what remains after, as name=content.
    QTest::addColumn<QStringList>("before");
    // Listed in name order, because tidy() reads the folder back sorted by name.
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("restored");
    QTest::newRow("nothing aside")
        << QStringList{u"Rellix.exe=new"_s} << QStringList{u"Rellix.exe=new"_s} << QStringList()
        << QStringList();
    QTest::newRow("updater replaced itself")
        << QStringList{u"Rellix.exe=new"_s, u"Rellix.exe.rellix-old=old"_s}
        << QStringList{u"Rellix.exe=new"_s} << QStringList{u"Rellix.exe.rellix-old"_s}
        << QStringList();
    // The copy is renamed, not deleted: its content "old" reappears under the original name. The
    // restored list holds the aside name, not the name it went back to.
    QTest::newRow("program missing: the old one goes back")
        << QStringList{u"Qiv-Tesk.exe.rellix-old=old"_s} << QStringList{u"Qiv-Tesk.exe=old"_s}
        << QStringList() << QStringList{u"Qiv-Tesk.exe.rellix-old"_s};
    // Every copy of a program in place goes, numbered or not, and the removed list has them in
    // name order.
    QTest::newRow("several copies, original in place")
        << QStringList{u"Qiv-Tesk.exe=new"_s, u"Qiv-Tesk.exe.rellix-old=a"_s,
                       u"Qiv-Tesk.exe.rellix-old1=b"_s}
        << QStringList{u"Qiv-Tesk.exe=new"_s}
        << QStringList{u"Qiv-Tesk.exe.rellix-old"_s, u"Qiv-Tesk.exe.rellix-old1"_s}
        << QStringList();
    // Killed half way: the old program waits beside the new one until the next start puts it
    // back, which it cannot once the copy is gone.
    QTest::newRow("an install's backups")
        << QStringList{u"Qiv-Tesk.exe=new"_s, u"Qiv-Tesk.exe.rellix-old=old"_s,
                       u"rellix-install.journal=version"_s}
        << QStringList{u"Qiv-Tesk.exe=new"_s, u"Qiv-Tesk.exe.rellix-old=old"_s,
                       u"rellix-install.journal=version"_s}
        << QStringList() << QStringList();
    // A suffix in the middle of a name does not count. The two lists differ only in order, as
    // "after" is sorted.
    QTest::newRow("other names stay") << QStringList{u"notes.rellix-old.txt=x"_s, u"info.ini=y"_s}
                                      << QStringList{u"info.ini=y"_s, u"notes.rellix-old.txt=x"_s}
                                      << QStringList() << QStringList();
}

void TestReplacedFiles::tidy()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, restored);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &file : before) {
        // "Rellix.exe=new" splits into the name and the content, so neither may contain a further
        // "=".
        const QStringList parts = file.split(u'=');
        write(dir.filePath(parts[0]), parts[1].toUtf8());
    }
    // A subfolder is not looked into.
    QVERIFY(QDir(dir.path()).mkdir(u"styles"_s));
    // The name looks like an aside copy whose original is missing. If tidy() went into subfolders
    // it would rename this file, and the last check would fail.
    write(dir.filePath(u"styles/a.qss.rellix-old"_s), "x");

    const ReplacedFiles::Tidied tidied = ReplacedFiles::tidy(dir.path());
    QCOMPARE(tidied.removed, removed);
    QCOMPARE(tidied.restored, restored);
    // No row expects a copy that could be neither removed nor restored.
    QCOMPARE(tidied.kept, QStringList());
    QStringList left;
    // Only files are listed, so the styles folder does not show up in the comparison.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files, QDir::Name))
        left << name + u'=' + QString::fromUtf8(read(dir.filePath(name)));
    QCOMPARE(left, after);
    QVERIFY(QFile::exists(dir.filePath(u"styles/a.qss.rellix-old"_s)));
}

QTEST_GUILESS_MAIN(TestReplacedFiles)
#include "tst_replacedfiles.moc"
