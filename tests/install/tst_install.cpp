/*
 * Runs the real install step and then the installed programs as child processes, judging them by
 * exit status, printed text and the files they leave. initTestCase fills the one prefix that the
 * checks of programs, icons, desktop entries and user folders share, so it has to succeed first.
 * The last two tests install into temporary folders of their own, and the last one also takes an
 * icon out of the build folder for a while. A failed check returns from its function at once, so
 * whatever a test renames is put back by a scope guard.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a child process left behind. A default one (-1 and two empty texts) stands for a program
// that gave no usable result.
struct Run
{
    // Stays -1 unless the program ended by itself; a normal exit on Unix gives 0 to 255, so the
    // two cannot be mixed up.
    int status = -1;
    QString out;
    QString err;
};

// Blocks until the program ends, with no event loop: waitForFinished itself collects both output
// channels meanwhile. Arguments go over as a list, so a path with a blank needs no quoting. An
// empty folder means the test's own current folder.
Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
        const QString &folder = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, arguments);
    // False covers a program that could not be started as well as one still running after 50
    // seconds; a crash is caught by the exit status. The three end alike: whatever still runs is
    // killed and waited for, so that no child outlives the call.
    if (!p.waitForFinished(50000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The value of the first line that begins with the key and "=", whatever group it stands in. The
// "=" belongs to the match: "Name" finds "Name=Rellix" but passes over "Name[zh]=...". The two
// texts in angle brackets keep a missing file or key apart from an empty value, and a test may
// expect "<no key>" outright.
QString desktopValue(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return u"<no file>"_s;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return u"<no key>"_s;
}

} // namespace

// Installs the build into a temporary prefix, as `cmake --install build --prefix DIR` does for a
// user, and checks that what lands there runs and that a desktop finds it.
class TestInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void programs_data();
    void programs();
    void icons_data();
    void icons();
    void desktopEntries_data();
    void desktopEntries();
    void installedProgramsRun();
    void installedCopyWorksInUserFolder();
    void renamedEntryStillInstalled();
    void componentsApart();
    void halfBuiltInstallsNothing();

private:
    // Without an argument this is the prefix folder itself, as the install command needs it.
    QString prefix(const QString &path = {}) const { return m_prefix.filePath(path); }
    // The X's become random characters, so runs side by side do not meet. The folder is deleted
    // together with the test object, after the last test.
    QTemporaryDir m_prefix{QDir::temp().filePath(u"qivtesk install XXXXXX"_s)};
};

// Qt Test calls this before the other slots and skips them all when it fails, so they may take a
// complete installation for granted.
void TestInstall::initTestCase()
{
    // A blank in the prefix: the desktop entries must quote their Exec lines.
    QVERIFY(m_prefix.isValid());
    const Run r = run(QStringLiteral(CMAKE_COMMAND),
                      {u"--install"_s, QStringLiteral(QIVTESK_BUILD_DIR), u"--prefix"_s, prefix()});
    QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
}

void TestInstall::programs_data()
{
    QTest::addColumn<QString>("name");
    for (const auto *name :
         {"Qiv-Tesk", "qiv-tesk-cli", "Rellix", "qivtesk-make-demo", "qivtesk-site"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestInstall::programs()
{
    QFETCH(QString, name);
    const QFileInfo program(prefix(u"bin/"_s + name));
    QVERIFY2(program.isFile(), qPrintable(program.filePath()));
    QVERIFY(program.isExecutable());
}

void TestInstall::icons_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestInstall::icons()
{
    QFETCH(int, size);
    // arg() fills both places of %1 at once: size 48 gives "48x48".
    const QString path = prefix(u"share/icons/hicolor/%1x%1/apps/qiv-tesk.png"_s.arg(size));
    QImage image;
    QVERIFY2(image.load(path, "PNG"), qPrintable(path));
    QCOMPARE(image.size(), QSize(size, size));
    // The red tile of the window icon, transparent at the corner.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // A point in the middle of the width and a tenth of the way down, where the tile's own colour
    // is expected: (24, 4) at size 48, (8, 1) at size 16. The limits leave room for the shades
    // that scaling brings.
    const QRgb middle = image.pixel(size / 2, size / 10);
    QVERIFY(qRed(middle) > 150 && qGreen(middle) < 100 && qBlue(middle) < 100);
}

void TestInstall::desktopEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("noDisplay");
    // "<no key>" is desktopValue's answer for an absent key: this entry must not carry NoDisplay
    // at all, while the next one must hide its program from the menus.
    QTest::newRow("Qiv-Tesk") << u"qiv-tesk"_s << u"Qiv-Tesk"_s << u"<no key>"_s;
    QTest::newRow("Rellix") << u"rellix"_s << u"Rellix"_s << u"true"_s;
}

void TestInstall::desktopEntries()
{
    QFETCH(QString, entry);
    QFETCH(QString, program);
    QFETCH(QString, noDisplay);
    const QString path = prefix(u"share/applications/"_s + entry + u".desktop"_s);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    QCOMPARE(desktopValue(path, u"Type"_s), u"Application"_s);
    QCOMPARE(desktopValue(path, u"Name"_s), program);
    QCOMPARE(desktopValue(path, u"Icon"_s), u"qiv-tesk"_s);
    QCOMPARE(desktopValue(path, u"NoDisplay"_s), noDisplay);
    // The full path, quoted for the blank in it.
    QCOMPARE(desktopValue(path, u"Exec"_s), u'"' + prefix(u"bin/"_s + program) + u'"');

    const QString validate = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    // The comparisons above have already been made, so a system without the validator loses only
    // this last check.
    if (validate.isEmpty())
        QSKIP("desktop-file-validate is missing (package desktop-file-utils, scripts/setup.sh)");
    const Run r = run(validate, {path});
    // Any output on standard output fails too, so a remark that leaves the exit code at 0 does not
    // slip through.
    QVERIFY2(r.status == 0 && r.out.isEmpty(), qPrintable(r.out + r.err));
}

void TestInstall::installedProgramsRun()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Fills the folder that the report and the fetch below work on, so it has to come first.
    const Run demo = run(prefix(u"bin/qivtesk-make-demo"_s), {u"--days=1"_s, home.path()});
    QVERIFY2(demo.status == 0, qPrintable(demo.err));

    const Run report = run(prefix(u"bin/Qiv-Tesk"_s),
                           {u"--home"_s, home.path(), u"--report"_s, u"--draws"_s, u"3"_s});
    QVERIFY2(report.status == 0, qPrintable(report.err));
    const QStringList lines = report.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5); // header, three draws, 最大遗漏
    QVERIFY2(lines.last().startsWith(u"最大遗漏"_s), qPrintable(lines.last()));
    // The command-line program beside it prints the same.
    const Run cli = run(prefix(u"bin/qiv-tesk-cli"_s),
                        {u"--home"_s, home.path(), u"--report"_s, u"--draws"_s, u"3"_s});
    QVERIFY2(cli.status == 0, qPrintable(cli.err));
    QCOMPARE(cli.out, report.out);
    // Its network part and Access reader lie out of bin/, where it finds them: each command that
    // needs one gets past loading it (no site answers on port 9, the file is no Access file).
    for (const auto *part : {"qivtesk-net", "qivtesk-mdb"}) {
        const QString file = prefix(QStringLiteral(QIVTESK_MODULE_INSTALL_DIR "/") +
                                    QLatin1String(part) + QStringLiteral(QIVTESK_MODULE_SUFFIX));
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
    }
    QFile ini(QDir(home.path()).filePath(u"info.ini"_s));
    QVERIFY(ini.open(QIODevice::ReadWrite));
    QByteArray settings = ini.readAll();
    // Without this line the replacement below would change nothing and the program would keep its
    // usual site. The file is opened without Text mode, so the \r\n ends are seen and kept.
    QVERIFY(settings.contains("[sys]\r\n"));
    settings.replace("[sys]\r\n", "[sys]\r\nDrawListSite=http://127.0.0.1:9\r\n");
    // Reading left the position at the end, hence the seek. The new text is longer than the old
    // one, so writing over it from the start leaves no old bytes behind it.
    QVERIFY(ini.seek(0) && ini.write(settings) == settings.size());
    // Closing writes out what is still buffered, before another process reads the file.
    ini.close();
    const Run fetch = run(prefix(u"bin/qiv-tesk-cli"_s), {u"--home"_s, home.path(), u"--fetch"_s});
    QCOMPARE(fetch.status, 2);
    // The address in the message shows that the edited setting was read and the request tried.
    QVERIFY2(fetch.err.startsWith(u"Qiv-Tesk --fetch: 无法读取开奖列表 http://127.0.0.1:9/"_s),
             qPrintable(fetch.err));
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QFile notAccess(empty.filePath(u"old.mdb"_s));
    QVERIFY(notAccess.open(QIODevice::WriteOnly) && notAccess.write("not an Access file") > 0);
    notAccess.close();
    const Run import = run(prefix(u"bin/qiv-tesk-cli"_s),
                           {u"--home"_s, empty.path(), u"--import-mdb"_s, notAccess.fileName()});
    QCOMPARE(import.status, 2);
    // 程序文件 means "program files": the complaint has to be about the file given, not about a part
    // of the installation.
    QVERIFY2(!import.err.contains(u"程序文件"_s), qPrintable(import.err));

    for (const auto *tool : {"qivtesk-make-demo", "qivtesk-site"}) {
        const Run version = run(prefix(u"bin/"_s + QLatin1String(tool)), {u"--version"_s});
        QCOMPARE(version.status, 0);
        QVERIFY(version.out.startsWith(QLatin1String(tool) + u' '));
    }

    // Rellix is a window; its help shows that it starts.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets a program with windows start on a machine without a display.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    const Run rellix = run(prefix(u"bin/Rellix"_s), {u"--help"_s}, env);
    QCOMPARE(rellix.status, 0);
    QVERIFY2(rellix.out.contains(u"--home"_s), qPrintable(rellix.out));
}

void TestInstall::installedCopyWorksInUserFolder()
{
    // Started through PATH from another folder and without --home, the installed program keeps
    // its files in the per-user folder: not in bin/, not in the current folder.
    QTemporaryDir user;
    QTemporaryDir elsewhere;
    QVERIFY(user.isValid() && elsewhere.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Moves the per-user data folder into a temporary one, so the real user's files are neither
    // read nor changed.
    env.insert(u"XDG_DATA_HOME"_s, user.path());
    // Put in front, so that the copy under test is found before any other on this system.
    env.insert(u"PATH"_s, prefix(u"bin"_s) + u':' + env.value(u"PATH"_s));
    // Asking for the version makes no folder yet.
    const Run version =
        run(u"/bin/sh"_s, {u"-c"_s, u"exec Qiv-Tesk --version"_s}, env, elsewhere.path());
    QCOMPARE(version.status, 0);
    QVERIFY2(version.out.startsWith(u"Qiv-Tesk "_s), qPrintable(version.out));
    QVERIFY(!QFileInfo::exists(user.filePath(u"Qiv-Tesk"_s)));
    // The shell looks the name up in the PATH set above, and exec replaces the shell with the
    // program, so the status is the program's own.
    const Run r = run(u"/bin/sh"_s, {u"-c"_s, u"exec Qiv-Tesk --report"_s}, env, elsewhere.path());
    QCOMPARE(r.status, 2); // a new folder has no draws yet
    QVERIFY2(QFileInfo::exists(user.filePath(u"Qiv-Tesk/db.sqlite3"_s)), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(prefix(u"bin/db.sqlite3"_s)));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), {});
}

void TestInstall::renamedEntryStillInstalled()
{
    // Distributions rename desktop entries (reverse-DNS): the copy stays an installed one.
    const QString entry = prefix(u"share/applications/qiv-tesk.desktop"_s);
    const QString renamed = prefix(u"share/applications/org.example.QivTesk.desktop"_s);
    QVERIFY(QFile::rename(entry, renamed));
    // Made only after the rename has worked; both names were declared before it and so still exist
    // when it runs.
    const auto back = qScopeGuard([&] { QFile::rename(renamed, entry); });
    QTemporaryDir user;
    QVERIFY(user.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, user.path());
    const Run r = run(prefix(u"bin/Qiv-Tesk"_s), {u"--report"_s}, env, user.path());
    QCOMPARE(r.status, 2); // a new folder has no draws yet
    QVERIFY2(QFileInfo::exists(user.filePath(u"Qiv-Tesk/db.sqlite3"_s)), qPrintable(r.err));
    // Hidden files count as well, and the list must match exactly: anything a program has written
    // beside itself, here or in an earlier test, fails the comparison.
    QStringList bin = QDir(prefix(u"bin"_s)).entryList(QDir::Files | QDir::Hidden);
    // Orders by character code: capitals come before small letters, and "qiv-" before "qivt".
    bin.sort();
    QCOMPARE(bin, (QStringList{u"Qiv-Tesk"_s, u"Rellix"_s, u"qiv-tesk-cli"_s,
                               u"qivtesk-make-demo"_s, u"qivtesk-site"_s}));
}

// Installs one component into a fresh folder: the programs and their desktop entry must arrive,
// the two tools must stay out.
void TestInstall::componentsApart()
{
    QTemporaryDir programs;
    QVERIFY(programs.isValid());
    const Run r = run(QStringLiteral(CMAKE_COMMAND),
                      {u"--install"_s, QStringLiteral(QIVTESK_BUILD_DIR), u"--prefix"_s,
                       programs.path(), u"--component"_s, u"programs"_s});
    QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
    QVERIFY(QFileInfo::exists(programs.filePath(u"bin/Qiv-Tesk"_s)));
    QVERIFY(QFileInfo::exists(programs.filePath(u"bin/qiv-tesk-cli"_s)));
    QVERIFY(QFileInfo::exists(programs.filePath(u"bin/Rellix"_s)));
    QVERIFY(QFileInfo::exists(programs.filePath(u"share/applications/qiv-tesk.desktop"_s)));
    QVERIFY(!QFileInfo::exists(programs.filePath(u"bin/qivtesk-site"_s)));
    QVERIFY(!QFileInfo::exists(programs.filePath(u"bin/qivtesk-make-demo"_s)));
}

void TestInstall::halfBuiltInstallsNothing()
{
    // A build of the programs without their icons: the install stops before it copies anything.
    const QString icon =
        QStringLiteral(QIVTESK_BUILD_DIR) + u"/desktop/icons/hicolor/48x48/apps/qiv-tesk.png"_s;
    // QFile::rename does not overwrite, so no file of this name may exist beforehand. This is the
    // build folder itself: nothing else may install from it while the test runs.
    const QString aside = icon + u".aside"_s;
    QVERIFY2(QFile::rename(icon, aside), qPrintable(icon));
    const auto back = qScopeGuard([&] { QFile::rename(aside, icon); });
    QTemporaryDir target;
    QVERIFY(target.isValid());
    const Run r =
        run(QStringLiteral(CMAKE_COMMAND),
            {u"--install"_s, QStringLiteral(QIVTESK_BUILD_DIR), u"--prefix"_s, target.path()});
    QVERIFY(r.status != 0);
    // The status alone proves little, since a run that never started also gives a value other than
    // 0 (-1); the message shows that the install stopped for the right reason.
    QVERIFY2(r.err.contains(u"Nothing was installed: not built yet:"_s), qPrintable(r.err));
    QVERIFY2(r.err.contains(icon), qPrintable(r.err));
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), {});

    // The tools alone do not need the icons.
    const Run tools = run(QStringLiteral(CMAKE_COMMAND),
                          {u"--install"_s, QStringLiteral(QIVTESK_BUILD_DIR), u"--prefix"_s,
                           target.path(), u"--component"_s, u"tools"_s});
    // The icon is still aside here, as the guard puts it back only when the function ends.
    QVERIFY2(tools.status == 0, qPrintable(tools.out + tools.err));
    QVERIFY(QFileInfo::exists(target.filePath(u"bin/qivtesk-site"_s)));
}

// No GUI application is needed: QImage loads pictures without one, and the program with windows
// runs in a process of its own.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
