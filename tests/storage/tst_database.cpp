/*
 * Tests the Database class on real SQLite files: schema creation, storing and removing draws,
 * numbering of the number files, and the texts and codes of errors. The tests that open a database
 * make their own TestInstallation or QTemporaryDir, so they share no state and can run in any
 * order. Some open a second, raw SqliteConnection to plant a trigger or an incomplete table, and
 * let it go out of scope before Database is used. Error messages are compared literally, so a
 * change of wording has to be made here as well.
 */
#include "storage/DrawReader.h"
#include "tests/common/TestInstallation.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    void newFolderGetsTheSchema()
    {
        QTemporaryDir dir;
        const Database db(dir.path());
        QVERIFY(!db.countDraws().ok()); // no file yet, and none created by a read
        QVERIFY(!QFileInfo::exists(db.path()));
        QVERIFY(db.ensure().ok());
        QCOMPARE(*db.countDraws(), 0);
        QCOMPARE(*db.countFiles(), 0);
        QCOMPARE(*db.maxFileId(), 0);
        // An empty table is no error: the call succeeds and holds no draw, unlike the read before
        // ensure(), which fails.
        QVERIFY(!db.lastDraw()->has_value());
        QCOMPARE(*db.lastPeriod(), QString());
        QVERIFY(db.ensure().ok()); // a second call keeps the file
    }

    void storeDrawsKeepsOnePerPeriod()
    {
        TestInstallation inst;
        const Database db = inst.db();
        auto first = db.storeDraws({{0, u"20110713-045"_s, u"12345"_s}});
        QVERIFY(first.ok());
        QCOMPARE(first->first().id, 1);
        // The batch repeats a stored period with other digits. That entry is skipped without
        // failing the batch, and the result lists only the draw that was added.
        auto batch =
            db.storeDraws({{0, u"20110713-045"_s, u"99999"_s}, {0, u"20110713-046"_s, u"83156"_s}});
        QVERIFY(batch.ok());
        QCOMPARE(batch->size(), 1);
        QCOMPARE(batch->first().period, u"20110713-046"_s);
        QCOMPARE(*db.countDraws(), 2);
        auto last = db.lastDraw();
        QCOMPARE(last->value().digits, u"83156"_s);
        QCOMPARE(*db.lastPeriod(), u"20110713-046"_s);
        QCOMPARE(*db.hasPeriod(u"20110713-045"_s), true);
        QCOMPARE(db.recentDraws(1)->first().digits, u"12345"_s);
    }

    void shortDrawTextLeavesColumnsEmpty()
    {
        TestInstallation inst;
        // Three digits for five columns: the text must come back as the same three characters,
        // without padding.
        QVERIFY(inst.db().storeDraws({{0, u"20110713-001"_s, u"831"_s}}).ok());
        QCOMPARE(inst.db().lastDraw()->value().digits, u"831"_s);
    }

    void deleteFileRenumbers_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("deleted");
        // A file from the middle, the last one and the only one. Deleting 3 of 10 moves files 4 to
        // 10 down to 3 to 9; the other two cases have nothing to move.
        QTest::newRow("file 3 of 10") << 10 << 3;
        QTest::newRow("file 10 of 10") << 10 << 10;
        QTest::newRow("file 1 of 1") << 1 << 1;
    }
    void deleteFileRenumbers()
    {
        QFETCH(int, files);
        QFETCH(int, deleted);
        TestInstallation inst;
        QStringList texts;
        // The texts "01", "02" and so on differ, so the comparison below shows which file ended up
        // under which id.
        for (int i = 1; i <= files; ++i)
            texts << u"%1"_s.arg(i, 2, 10, QChar(u'0'));
        inst.addFiles(texts);
        QVERIFY(inst.db().deleteFile(deleted).ok());
        auto all = inst.db().allFiles();
        QVERIFY(all.ok());
        // Ids start at 1 and list positions at 0.
        texts.removeAt(deleted - 1);
        QCOMPARE(all->size(), texts.size());
        for (qsizetype i = 0; i < all->size(); ++i) {
            QCOMPARE(all->at(i).id, int(i + 1));
            QCOMPARE(all->at(i).haoma, texts[i]);
        }
        // With the only file deleted this expects 0, the value for an empty table.
        QCOMPARE(*inst.db().maxFileId(), files - 1);
    }

    void deletingKeepsGapsOfCopiedFiles()
    {
        TestInstallation inst;
        // The ids have a gap from 2 to 5. Deleting 2 lowers each later id by exactly one, so 5 and
        // 6 become 4 and 5, and the numbers are not closed up to 2 and 3.
        for (int id : {1, 2, 5, 6})
            QVERIFY(inst.db().addFile(id, QString::number(id)).ok());
        QVERIFY(inst.db().deleteFile(2).ok());
        auto all = inst.db().allFiles();
        QCOMPARE(all->size(), 3);
        QCOMPARE(all->at(1), (NumberFile{4, u"5"_s}));
        QCOMPARE(all->at(2), (NumberFile{5, u"6"_s}));
    }

    void deletingAMissingFileChangesNothing()
    {
        TestInstallation inst;
        inst.addFiles({u"01"_s, u"02"_s});
        const Status missing = inst.db().deleteFile(5);
        QCOMPARE(missing.error(), u"第 5 组号码文件不存在"_s);
        QCOMPARE(missing.errorCode(), ErrorCode::NotFound);
        QCOMPARE(*inst.db().countFiles(), 2);
    }

    void failedRenumberingRollsBack()
    {
        TestInstallation inst;
        inst.addFiles({u"01"_s, u"02"_s, u"03"_s});
        {
            // A trigger that makes the second renumbering fail.
            SqliteConnection raw(inst.db().path());
            // Deleting file 1 moves 2 to 1 and then 3 to 2. The trigger stops only the move of
            // file 3, so the failure comes when part of the work is already done.
            QVERIFY(raw.exec("create trigger t before update on dd when old.id=3 "
                             "begin select raise(abort, 'locked'); end"));
        }
        const Status failed = inst.db().deleteFile(1);
        const QString locked =
            u"无法写入数据库 %1：locked"_s.arg(QDir::toNativeSeparators(inst.db().path()));
        QVERIFY2(failed.error().startsWith(locked), qPrintable(failed.error()));
        QCOMPARE(failed.errorCode(), ErrorCode::Failed);
        // All three files must be there again, with "01" first: the deletion and the first move
        // are undone together with the failed one.
        auto all = inst.db().allFiles();
        QCOMPARE(all->size(), 3);
        QCOMPARE(all->first().haoma, u"01"_s);
    }

    // Columns are read by position: a table without them must say so, not show blank digits.
    void tablesWithoutTheirColumns()
    {
        QTemporaryDir home;
        const Database db(home.path());
        {
            // The folder has no database yet and ensure() is not called, since it would bring the
            // full schema; the connection has to create the file itself.
            SqliteConnection c(db.path(), SqliteConnection::Open::CreateIfMissing);
            QVERIFY(c.exec("create table db (id integer primary key, qihao text)"));
            QVERIFY(c.exec("insert into db (qihao) values ('20110713-001')"));
            QVERIFY(c.exec("create table dd (id integer primary key)"));
            QVERIFY(c.exec("insert into dd (id) values (1)"));
        }
        const QString path = QDir::toNativeSeparators(db.path());
        const QString draws =
            u"数据库 %1 的表 db 只有 2 列，缺少开奖号的列（应为 "
            u"id、qihao、wan、qian、bai、shi、ge 共 7 列），无法读取。"_s.arg(path);
        // The different ways of reading draws must all report the same text, whether they go
        // through Database or DrawReader.
        QCOMPARE(db.recentWindow(10).error(), draws);
        QCOMPARE(db.lastDraw().error(), draws);
        QCOMPARE(DrawReader(db).recentRows(10).error(), draws);
        QCOMPARE(DrawReader(db).rowsAfter(0, 10).error(), draws);
        // The callback accepts every row, so a false result can only come from the read itself.
        QVERIFY(!DrawReader(db).eachRecent(10, [](const DrawRowView &) { return true; }));
        QCOMPARE(
            db.allFiles().error(),
            u"数据库 %1 的表 dd 只有 1 列，缺少号码的列（应为 id、haoma 共 2 列），无法读取。"_s
                .arg(path));
    }

    // A write that fails names the file; a refusal of the data itself does not.
    void writeFailuresNameTheFile()
    {
        TestInstallation inst;
        inst.addCyclingDraws(3);
        {
            SqliteConnection c(inst.db().path());
            // The trigger raises a text of its own, which must appear right after the prefix with
            // the file's path.
            QVERIFY(
                c.exec("create trigger t before insert on db "
                       "begin select raise(abort, 'attempt to write a readonly database'); end"));
        }
        const auto stored = inst.db().storeDraws({{0, u"20110713-004"_s, u"12345"_s}});
        QVERIFY(!stored);
        const QString prefix =
            u"无法写入数据库 %1："_s.arg(QDir::toNativeSeparators(inst.db().path()));
        QVERIFY2(stored.error().startsWith(prefix + u"attempt to write a readonly database"_s),
                 qPrintable(stored.error()));
        QCOMPARE(stored.errorCode(), ErrorCode::Failed);
        // The trigger is still in place, so the code Older instead of Failed shows that the period
        // is checked before the insert is tried.
        const auto older = inst.db().storeDraws({{0, u"20110712-004"_s, u"12345"_s}});
        QCOMPARE(older.error(), u"期号 20110712-004 早于已保存的最新一期 20110713-003"_s);
        QCOMPARE(older.errorCode(), ErrorCode::Older);
    }

    void removeDraw()
    {
        TestInstallation inst;
        inst.addCyclingDraws(3);
        const auto missing = inst.db().removeDraw(u"20991231-120"_s);
        QCOMPARE(missing.error(), u"没有第 20991231-120 期的开奖数据"_s);
        QCOMPARE(missing.errorCode(), ErrorCode::NotFound);
        // The removed draw is handed back whole, with its id. After that the previous period is
        // the last one, and the same period can be stored again.
        const auto removed = inst.db().removeDraw(u"20110713-003"_s);
        QCOMPARE(*removed, (Draw{3, u"20110713-003"_s, u"22222"_s}));
        QCOMPARE(*inst.db().lastPeriod(), u"20110713-002"_s);
        // The next draw takes a new id: the ids keep the order the draws were stored in.
        QCOMPARE(inst.db().storeDraws({{0, u"20110713-003"_s, u"33333"_s}})->first().id, 4);
    }

    void fileQueries()
    {
        TestInstallation inst;
        inst.addFiles({u"01"_s, u"02"_s, u"03"_s, u"04"_s});
        // Both ends belong to the range, so 2 to 3 gives two files. A reversed range gives an
        // empty list, not an error.
        QCOMPARE(inst.db().fileRange(2, 3)->size(), 2);
        QCOMPARE(inst.db().fileRange(3, 2)->size(), 0);
        QCOMPARE(inst.db().oneFile(4)->value().haoma, u"04"_s);
        // An unknown id is a successful read without a value, whereas deleting one reports
        // NotFound.
        QVERIFY(!inst.db().oneFile(9)->has_value());
        QCOMPARE(*inst.db().maxFileId(), 4);
        QVERIFY(!inst.db().addFile(4, u"dup"_s).ok()); // ids stay unique
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
