/*
 * Checks which folder InstallationFolder picks for run-time files. A folder given by the user
 * comes first, then the program's own folder if it is not named bin and can be written to, then
 * the per-user folder. resolve() returns either a path or an error text, so the tests check it as
 * a condition before they read the path or the error. Each test builds its layout in a new
 * temporary folder and mostly passes the program and user folders in, which keeps the real ones
 * out of play.
 */
#include "support/InstallationFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The folder chain has to be made first, because QFile does not create folders. && keeps that
// order and skips the opening if it fails. The file is left empty: for these tests only its
// presence counts.
bool touch(const QString &path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly);
}

} // namespace

class TestInstallationFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void givenFolderWins();
    void programFolder_data();
    void programFolder();
    void installedPrefix_data();
    void installedPrefix();
    void readOnlyFolderUsesUserFolder();
    void userFolderCannotBeMade();
    void userFolderDefaultsToDataHome();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestInstallationFolder::init()
{
    // Runs before each data row too, so files made for one row cannot sway the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestInstallationFolder::givenFolderWins()
{
    const QString bin = m_dir->filePath(u"prefix/bin"_s);
    // This layout alone would lead to the per-user folder, so the test shows that a given folder
    // is taken before the layout is considered.
    QVERIFY(touch(m_dir->filePath(u"prefix/share/applications/qiv-tesk.desktop"_s)));
    const QString user = m_dir->filePath(u"user"_s);

    const auto absolute = InstallationFolder::resolve(m_dir->filePath(u"given"_s), bin, user);
    QVERIFY(absolute);
    QCOMPARE(*absolute, m_dir->filePath(u"given"_s));
    // The per-user folder is made only when it is chosen.
    QVERIFY(!QFileInfo::exists(user));

    // A relative --home is taken from the current directory, as the user typed it.
    const auto relative = InstallationFolder::resolve(u"some/where"_s, bin, user);
    QVERIFY(relative);
    QCOMPARE(*relative, QDir::current().absoluteFilePath(u"some/where"_s));
}

void TestInstallationFolder::programFolder_data()
{
    QTest::addColumn<QStringList>("files"); // made under the temporary folder
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("userFolder"); // expect the per-user folder, else the program's

    // Run-time files never go beside the programs in a folder named bin.
    QTest::newRow("build tree") << QStringList{} << u"build/bin"_s << true;
    // Outside a folder named bin the program's own folder is used, here with a database in it and
    // in the next row with info.ini.
    QTest::newRow("folder of its own")
        << QStringList{u"portable/db.sqlite3"_s} << u"portable"_s << false;
    QTest::newRow("folder of its own with info.ini")
        << QStringList{u"portable/info.ini"_s} << u"portable"_s << false;
    QTest::newRow("installed prefix")
        << QStringList{u"prefix/share/applications/qiv-tesk.desktop"_s} << u"prefix/bin"_s << true;
    // Even an info.ini already lying in bin does not make bin acceptable.
    QTest::newRow("installed prefix with an installation in bin")
        << QStringList{u"prefix/share/applications/qiv-tesk.desktop"_s, u"prefix/bin/info.ini"_s}
        << u"prefix/bin"_s << true;
    // The file name of the desktop entry makes no difference.
    QTest::newRow("desktop entry renamed as distributions do")
        << QStringList{u"prefix/share/applications/org.example.QivTesk.desktop"_s}
        << u"prefix/bin"_s << true;
    // The name bin decides by itself, with no share folder needed beside it.
    QTest::newRow("half installed: bin without share")
        << QStringList{u"prefix/bin/Qiv-Tesk"_s} << u"prefix/bin"_s << true;
    // The reverse case: share and a desktop entry are there, but the program lies in libexec, so
    // its own folder is used.
    QTest::newRow("entry beside a folder not named bin")
        << QStringList{u"prefix/share/applications/qiv-tesk.desktop"_s} << u"prefix/libexec"_s
        << false;
}

void TestInstallationFolder::installedPrefix_data()
{
    QTest::addColumn<QStringList>("folders"); // made under the temporary folder
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("installed");

    // Two things make a prefix: the program's folder is named bin, and a folder named share stands
    // beside it. Here usr/bin and usr/share give true.
    QTest::newRow("bin of a prefix")
        << QStringList{u"usr/bin"_s, u"usr/share"_s} << QStringList{} << u"usr/bin"_s << true;
    // usr/share is not listed as a folder because touch() makes it on the way to the desktop
    // entry.
    QTest::newRow("any desktop entry name")
        << QStringList{u"usr/bin"_s} << QStringList{u"usr/share/applications/x.y.Z.desktop"_s}
        << u"usr/bin"_s << true;
    // No share beside bin, hence no installed prefix. The choice of folder does not hang on this
    // answer alone: programFolder_data() expects the per-user folder for the same build/bin.
    QTest::newRow("build tree") << QStringList{u"build/bin"_s} << QStringList{} << u"build/bin"_s
                                << false;
    // p/share exists but is a plain file, so checking for mere existence would give the wrong
    // answer.
    QTest::newRow("share is a file")
        << QStringList{u"p/bin"_s} << QStringList{u"p/share"_s} << u"p/bin"_s << false;
    QTest::newRow("not named bin")
        << QStringList{u"p/libexec"_s, u"p/share"_s} << QStringList{} << u"p/libexec"_s << false;
    QTest::newRow("folder of its own")
        << QStringList{u"Qiv-Tesk"_s} << QStringList{u"Qiv-Tesk/info.ini"_s} << u"Qiv-Tesk"_s
        << false;
}

void TestInstallationFolder::installedPrefix()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(bool, installed);
    for (const QString &f : std::as_const(folders))
        QVERIFY(QDir().mkpath(m_dir->filePath(f)));
    for (const QString &f : std::as_const(files))
        QVERIFY(touch(m_dir->filePath(f)));
    QCOMPARE(InstallationFolder::isInstalledPrefix(m_dir->filePath(program)), installed);
}

void TestInstallationFolder::programFolder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(bool, userFolder);
    for (const QString &f : std::as_const(files))
        QVERIFY(touch(m_dir->filePath(f)));
    // Some rows put no file into the program's folder, build/bin for one, so it is made here in
    // any case.
    QVERIFY(QDir().mkpath(m_dir->filePath(program)));
    const QString user = m_dir->filePath(u"data/Qiv-Tesk"_s);

    // An empty first argument means that the user gave no folder, which leaves the choice to the
    // layout.
    const auto folder = InstallationFolder::resolve({}, m_dir->filePath(program), user);
    QVERIFY2(folder, qPrintable(folder.error()));
    QCOMPARE(*folder, userFolder ? user : m_dir->filePath(program));
    // resolve() also has to make the per-user folder, two levels deep here, when it picks it, and
    // must not make it otherwise.
    QCOMPARE(QFileInfo(user).isDir(), userFolder);
}

void TestInstallationFolder::readOnlyFolderUsesUserFolder()
{
#ifdef Q_OS_UNIX
    // Permission bits do not stop root, so the folder would count as writable and the test would
    // fail for no good reason.
    if (::geteuid() == 0)
        QSKIP("root may write into any folder");
#else
    QSKIP("a folder's write permission is not a file attribute on Windows");
#endif
    const QString program = m_dir->filePath(u"portable"_s);
    QVERIFY(QDir().mkpath(program));
    // Without the write bit the program's folder cannot take run-time files, although its name
    // alone would let it be chosen.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const QString user = m_dir->filePath(u"user"_s);
    const auto folder = InstallationFolder::resolve({}, program, user);
    // Write permission comes back before the checks, because a failing QVERIFY returns from the
    // function at once.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(folder);
    QCOMPARE(*folder, user);
}

void TestInstallationFolder::userFolderCannotBeMade()
{
    // The installed layout rules out the program's folder, so that only the per-user folder is
    // left to fail.
    QVERIFY(touch(m_dir->filePath(u"prefix/share/applications/qiv-tesk.desktop"_s)));
    const QString bin = m_dir->filePath(u"prefix/bin"_s);
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(touch(m_dir->filePath(u"blocked"_s))); // a file where the folder should go

    const auto folder =
        InstallationFolder::resolve({}, bin, m_dir->filePath(u"blocked/Qiv-Tesk"_s));
    QVERIFY(!folder);
    // Named as the system names paths (backslashes on Windows).
    QCOMPARE(folder.error(), u"无法创建文件夹 %1，请用 --home 指定文件夹。"_s.arg(
                                 QDir::toNativeSeparators(m_dir->filePath(u"blocked/Qiv-Tesk"_s))));

    // With no per-user folder to try, the error names the program's folder as unfit for data,
    // where the error before named the folder that could not be made.
    const auto none = InstallationFolder::resolve({}, bin, QString());
    QVERIFY(!none);
    QCOMPARE(none.error(),
             u"没有可用的数据文件夹（%1 不能存放数据），请用 --home 指定文件夹。"_s.arg(
                 QDir::toNativeSeparators(bin)));
}

void TestInstallationFolder::userFolderDefaultsToDataHome()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps per-user data under AppData, not XDG_DATA_HOME");
#endif
    // Both programs share it, whatever their application names.
    qputenv("XDG_DATA_HOME", m_dir->filePath(u"xdg"_s).toUtf8());
    // The variable must be set before this call and is not put back. QTest runs the slots in the
    // order of their declaration and this one is the last, so no later test sees the changed
    // value.
    QCOMPARE(InstallationFolder::userFolder(), m_dir->filePath(u"xdg/Qiv-Tesk"_s));
}

QTEST_GUILESS_MAIN(TestInstallationFolder)
#include "tst_installationfolder.moc"
