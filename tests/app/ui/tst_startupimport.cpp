#include "Database.h"
#include "MdbFixture.h"
#include "ScriptedMessageSeam.h"
#include "StartupImport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestStartupImport : public QObject
{
    Q_OBJECT

private slots:
    void copiesThenTellsCounts();
    void failureShownAndNothingCreated();
    void newFolderGetsEmptyDatabaseSilently();
};

namespace {

QString writeInstallation(const QString &home, int draws, bool withFiles)
{
    QList<Draw> rows;
    for (int i = 1; i <= draws; ++i)
        rows.append({i, u"2011%1-%2"_s.arg(1000 + i / 100).arg(i % 100 + 1, 3, 10, QChar(u'0')),
                     u"12345"_s});
    QList<JetWriter::Table> tables{MdbFixture::drawTable(rows)};
    if (withFiles)
        tables.append(MdbFixture::fileTable({{1, u"05 16 27"_s}, {2, u"中文 号码"_s}}));
    JetWriter writer;
    for (const JetWriter::Table &t : tables)
        writer.addTable(t);
    return MdbFixture::writeChecked(writer, tables, QDir(home).filePath(u"db.mdb"_s));
}

} // namespace

void TestStartupImport::copiesThenTellsCounts()
{
    QTemporaryDir home;
    QVERIFY(writeInstallation(home.path(), 1500, true).isEmpty());
    ScriptedMessageSeam messages;
    QVERIFY(prepareDatabaseShowingProgress(home.path(), messages));
    QCOMPARE(messages.texts(), QStringList{u"已从 db.mdb 导入 1500 期开奖号码和 2 组号码文件。"_s});
    QCOMPARE(messages.shown().first().icon, MessageSeam::Icon::Information);
    QCOMPARE(*Database(home.path()).countDraws(), 1500);
    QCOMPARE(Database(home.path()).oneFile(2)->value().haoma, u"中文 号码"_s);

    // The next start finds db.sqlite3 and says nothing.
    messages.clear();
    QVERIFY(prepareDatabaseShowingProgress(home.path(), messages));
    QVERIFY(messages.texts().isEmpty());
}

void TestStartupImport::failureShownAndNothingCreated()
{
    QTemporaryDir home;
    QVERIFY(writeInstallation(home.path(), 10, false).isEmpty());
    ScriptedMessageSeam messages;
    QVERIFY(!prepareDatabaseShowingProgress(home.path(), messages));
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().icon, MessageSeam::Icon::Critical);
    QVERIFY2(messages.texts().first().contains(u"中没有表 dd"_s),
             qPrintable(messages.texts().first()));
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"db.mdb"_s});
}

void TestStartupImport::newFolderGetsEmptyDatabaseSilently()
{
    QTemporaryDir home;
    ScriptedMessageSeam messages;
    QVERIFY(prepareDatabaseShowingProgress(home.path(), messages));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(*Database(home.path()).countFiles(), 0);
}

QTEST_MAIN(TestStartupImport)
#include "tst_startupimport.moc"
