#include "FileC.h"
#include "InstallPlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

FileEntry entry(const QString &name, const QString &folder)
{
    return {name, u"1KB"_s, folder, {}};
}

} // namespace

class TestInstallPlan : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void folders_data();
    void folders();
    void pairing_data();
    void pairing();
    void movesByNameIntoFolders();
    void failedMoveStopsAndReports();
    void missingFolderMovesNothing();
};

void TestInstallPlan::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << u"Qiv-Tesk.exe"_s << true;
    QTest::newRow("Chinese") << u"说明.txt"_s << true;
    QTest::newRow("dots inside") << u"a..b"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot dot") << u".."_s << false;
    QTest::newRow("dot") << u"."_s << false;
    QTest::newRow("slash") << u"../info.ini"_s << false;
    QTest::newRow("backslash") << u"..\\info.ini"_s << false;
    QTest::newRow("drive") << u"C:evil.exe"_s << false;
    QTest::newRow("control character") << u"a\nb"_s << false;
}

void TestInstallPlan::names()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(InstallPlan::isSafeName(name), safe);
}

void TestInstallPlan::folders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("safe");
    QTest::addColumn<QString>("relative");
    QTest::newRow("app") << u"app"_s << true << QString();
    QTest::newRow("backslash subfolder") << u"\\styles"_s << true << u"styles"_s;
    QTest::newRow("nested") << u"\\styles\\dark"_s << true << u"styles/dark"_s;
    QTest::newRow("slash subfolder") << u"/styles"_s << true << u"styles"_s;
    QTest::newRow("without separator") << u"styles"_s << true << u"styles"_s;
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("parent") << u"\\.."_s << false << QString();
    QTest::newRow("parent inside") << u"\\styles\\..\\..\\etc"_s << false << QString();
    QTest::newRow("drive") << u"C:\\Windows"_s << false << QString();
    QTest::newRow("network share") << u"\\\\server\\share"_s << false << QString();
    QTest::newRow("only a separator") << u"\\"_s << false << QString();
}

void TestInstallPlan::folders()
{
    QFETCH(QString, folder);
    QFETCH(bool, safe);
    QFETCH(QString, relative);
    const auto cleaned = InstallPlan::relativeFolder(folder);
    QCOMPARE(cleaned.has_value(), safe);
    if (cleaned)
        QCOMPARE(*cleaned, relative);
}

void TestInstallPlan::pairing_data()
{
    using Entries = QList<FileEntry>;
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("downloaded");
    QTest::addColumn<bool>("accepted");

    const Entries two{entry(u"a.exe"_s, u"app"_s), entry(u"b.qss"_s, u"\\styles"_s)};
    QTest::newRow("same files") << two << QStringList{u"a.exe"_s, u"b.qss"_s} << true;
    QTest::newRow("listing order differs") << two << QStringList{u"b.qss"_s, u"a.exe"_s} << true;
    QTest::newRow("stray file") << two << QStringList{u"a.exe"_s, u"b.qss"_s, u"old.dll"_s}
                                << false;
    QTest::newRow("listed file missing") << two << QStringList{u"a.exe"_s} << false;
    QTest::newRow("same count, other name") << two << QStringList{u"a.exe"_s, u"c.qss"_s} << false;
    QTest::newRow("nothing downloaded") << two << QStringList{} << false;
    QTest::newRow("name listed twice")
        << Entries{entry(u"a.exe"_s, u"app"_s), entry(u"a.exe"_s, u"\\styles"_s)}
        << QStringList{u"a.exe"_s, u"x"_s} << false;
    QTest::newRow("name leaving the folder")
        << Entries{entry(u"..\\a.exe"_s, u"app"_s)} << QStringList{u"..\\a.exe"_s} << false;
    QTest::newRow("folder leaving the folder")
        << Entries{entry(u"a.exe"_s, u"\\..\\..\\bin"_s)} << QStringList{u"a.exe"_s} << false;
}

void TestInstallPlan::pairing()
{
    QFETCH(QList<FileEntry>, entries);
    QFETCH(QStringList, downloaded);
    QFETCH(bool, accepted);
    const Result<InstallPlan> plan = InstallPlan::make(entries, downloaded, u"/inst"_s);
    QCOMPARE(plan.ok(), accepted);
    if (!plan) {
        QCOMPARE(plan.error(), u"升级文件以损坏，请重新下载"_s);
        return;
    }
    QCOMPARE(plan->moves().size(), entries.size());
    QCOMPARE(plan->moves()[0].source, u"/inst/download/a.exe"_s);
    QCOMPARE(plan->moves()[0].target, u"/inst/a.exe"_s);
    QCOMPARE(plan->moves()[1].target, u"/inst/styles/b.qss"_s);
}

void TestInstallPlan::movesByNameIntoFolders()
{
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(u"download"_s) && dir.mkpath(u"styles"_s));
    write(dir.filePath(u"a.exe"_s), "old");
    write(dir.filePath(u"download/a.exe"_s), "new a");
    write(dir.filePath(u"download/b.qss"_s), "new b");
    const QList<FileEntry> entries{entry(u"a.exe"_s, u"app"_s), entry(u"b.qss"_s, u"\\styles"_s)};

    const auto plan = InstallPlan::make(entries, {u"b.qss"_s, u"a.exe"_s}, home.path());
    QVERIFY(plan);
    const InstallPlan::Outcome outcome = plan->run(FileC());
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.moved, (QStringList{u"a.exe"_s, u"b.qss"_s}));
    QCOMPARE(read(dir.filePath(u"a.exe"_s)), "new a");
    QCOMPARE(read(dir.filePath(u"styles/b.qss"_s)), "new b");
    QVERIFY(QDir(dir.filePath(u"download"_s)).isEmpty());
}

void TestInstallPlan::failedMoveStopsAndReports()
{
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(u"download"_s));
    // A folder standing where the second file belongs makes its move fail.
    QVERIFY(dir.mkpath(u"b.dll/inside"_s));
    for (const char *name : {"a.exe", "b.dll", "c.txt"})
        write(dir.filePath(u"download/"_s + QLatin1StringView(name)), "new");
    const QList<FileEntry> entries{entry(u"a.exe"_s, u"app"_s), entry(u"b.dll"_s, u"app"_s),
                                   entry(u"c.txt"_s, u"app"_s)};

    const auto plan = InstallPlan::make(entries, {u"a.exe"_s, u"b.dll"_s, u"c.txt"_s}, home.path());
    QVERIFY(plan);
    const InstallPlan::Outcome outcome = plan->run(FileC());
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.moved, QStringList{u"a.exe"_s});
    QVERIFY(outcome.message.contains(u"b.dll"_s));
    QVERIFY(outcome.message.contains(u"已移入的文件：a.exe"_s));
    QVERIFY(outcome.message.contains(u"版本号未更新"_s));
    QCOMPARE(read(dir.filePath(u"a.exe"_s)), "new");
    QVERIFY(QFile::exists(dir.filePath(u"download/b.dll"_s)));
    QVERIFY(QFile::exists(dir.filePath(u"download/c.txt"_s)));
    QVERIFY(!QFile::exists(dir.filePath(u"c.txt"_s)));
}

void TestInstallPlan::missingFolderMovesNothing()
{
    QTemporaryDir home;
    const QDir dir(home.path());
    QVERIFY(dir.mkpath(u"download"_s));
    write(dir.filePath(u"download/a.exe"_s), "new");
    write(dir.filePath(u"download/b.qss"_s), "new");
    const QList<FileEntry> entries{entry(u"a.exe"_s, u"app"_s), entry(u"b.qss"_s, u"\\styles"_s)};

    const auto plan = InstallPlan::make(entries, {u"a.exe"_s, u"b.qss"_s}, home.path());
    QVERIFY(plan);
    const InstallPlan::Outcome outcome = plan->run(FileC());
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.moved.isEmpty());
    QVERIFY(outcome.message.contains(u"安装目录不存在"_s));
    QVERIFY(!QFile::exists(dir.filePath(u"a.exe"_s)));
}

QTEST_GUILESS_MAIN(TestInstallPlan)
#include "tst_installplan.moc"
