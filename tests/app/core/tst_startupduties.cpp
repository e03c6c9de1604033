/*
 * Checks what StartupDuties::run leaves in a home folder: a download folder, and two keys in the
 * sys section of info.ini. Missing items are filled in, present ones are left alone, and a failure
 * comes back as a Status. Each test works in a temporary folder, and settings are read back
 * through SystemClass.
 */
#include "app/core/StartupDuties.h"
#include "support/SystemClass.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestStartupDuties : public QObject
{
    Q_OBJECT
private slots:
    void firstStartFillsEverything()
    {
        QTemporaryDir home;
        // The program's path lies outside home, which shows that StartupPath comes from home and
        // only the file name from the program's path.
        QVERIFY(StartupDuties::run(home.path(), u"/opt/elsewhere/Qiv-Tesk"_s).ok());
        QVERIFY(QFileInfo(home.filePath(u"download"_s)).isDir());
        SystemClass ini;
        ini.setINIFileName(home.filePath(u"info.ini"_s));
        QCOMPARE(ini.GetIniKey(u"sys"_s, u"StartupPath"_s),
                 QDir::toNativeSeparators(QDir(home.path()).absolutePath()));
        QCOMPARE(ini.GetIniKey(u"sys"_s, u"ExecutableFileName"_s), u"Qiv-Tesk"_s);
    }

    void valuesPresentAreKept()
    {
        QTemporaryDir home;
        SystemClass ini;
        ini.setINIFileName(home.filePath(u"info.ini"_s));
        QVERIFY(ini.WriteIniKey(u"sys"_s, u"version"_s, u"2.1"_s));
        QVERIFY(ini.WriteIniKey(u"sys"_s, u"StartupPath"_s, u"D:\\old\\place"_s));
        QVERIFY(QDir(home.path()).mkdir(u"download"_s));
        // The unnamed QFile closes at the end of the statement and leaves an empty file, which
        // would vanish if run made the folder anew.
        QVERIFY(QFile(home.filePath(u"download/keep.txt"_s)).open(QIODevice::WriteOnly));
        // What the first start writes must also survive the second. ExecutableFileName was not set
        // beforehand, so it is filled in, without the .exe.
        for (int start = 0; start < 2; ++start)
            QVERIFY(StartupDuties::run(home.path(), u"/x/Qiv-Tesk.exe"_s).ok());
        // Written under sys and read under SYS: section names match whatever their case.
        QCOMPARE(ini.GetIniKey(u"SYS"_s, u"StartupPath"_s), u"D:\\old\\place"_s);
        QCOMPARE(ini.GetIniKey(u"SYS"_s, u"ExecutableFileName"_s), u"Qiv-Tesk"_s);
        QCOMPARE(ini.GetIniKey(u"sys"_s, u"version"_s), u"2.1"_s);
        QVERIFY(QFileInfo::exists(home.filePath(u"download/keep.txt"_s)));
    }

    void folderThatCannotBeMadeIsReported()
    {
        // A home folder that does not exist: nothing can be created in it.
        QTemporaryDir parent;
        // filePath only joins the names and creates nothing.
        const QString home = parent.filePath(u"gone"_s);
        const Status s = StartupDuties::run(home, u"/x/Qiv-Tesk"_s);
        QVERIFY(!s.ok());
        QVERIFY(s.error().contains(u"download"_s));
    }
};

QTEST_GUILESS_MAIN(TestStartupDuties)
#include "tst_startupduties.moc"
