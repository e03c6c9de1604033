/*
 * Compares what the program prints with --report to what the window shows for the same
 * installation. Each report test fills a TestInstallation, runs the program through runQivTesk()
 * and checks exit status and output. For the comparison a Form1 on the same folder is worked by
 * mouse clicks, and windowCells() writes its model as tab-separated lines in the form of the
 * report. The last test starts the window program itself while the installation is locked.
 */
#include "app/core/GridReport.h"
#include "app/ui/Form1.h"
#include "app/ui/OmissionModel.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form1Parts.h"
#include "tests/common/QivTeskProcess.h"
#include "tests/common/TestInstallation.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The cells of grid rows 0 to R-5 as the window's model serves them.
QString windowCells(const Form1 &form)
{
    QString out;
    // The bound is inclusive: the largest row is the closing 最大遗漏 line.
    for (int row = 0; row <= form.grid().largestRow(); ++row) {
        QStringList cells;
        for (int col = 0; col < form.model()->columnCount(); ++col) {
            // The model gives the headings as header data, so grid row 0 is read there and the
            // others through indexOf().
            cells << (row == 0 ? form.model()->headerData(col, Qt::Horizontal).toString()
                               : form.model()->indexOf(row, col).data().toString());
        }
        out += cells.join(u'\t') + u'\n';
    }
    return out;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void reportPrintsWhatTheWindowShows()
    {
        TestInstallation inst;
        inst.addDraws({u"90817"_s, u"12345"_s, u"00000"_s, u"98765"_s});
        // With the pair left as it is, a draw's last two digits count. 17 and 45 hit file 1, 00
        // and 65 hit file 3, and 98 is never drawn: the longest gaps are 2, 4 and 2.
        inst.addFiles({u"17 45"_s, u"98"_s, u"00 65"_s});
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);

        const ProgramRun full = runQivTesk({u"--home"_s, inst.path(), u"--report"_s});
        QCOMPARE(full.status, 0);
        QCOMPARE(full.out, windowCells(form));
        QVERIFY(full.out.startsWith(u"期号\t万\t千\t百\t十\t个\t1\t2\t3\n"_s));
        QVERIFY(full.out.contains(u"20110713-001\t9\t0\t8\t1\t7\t中\t1\t1\n"_s));
        QVERIFY(full.out.endsWith(u"最大遗漏\t\t\t\t\t\t2\t4\t2\n"_s));

        // The count takes effect with a reload, the range and the pair with 验证.
        ui.fe2[4]->setText(u"3"_s);
        QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        ui.fe2[2]->setText(u"2"_s);
        ui.fe2[3]->setText(u"3"_s);
        ui.cbx1->setCurrentText(u"1,3"_s);
        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        QVERIFY(messages.shown().isEmpty());
        const ProgramRun range =
            runQivTesk({u"--home"_s, inst.path(), u"--report"_s, u"--draws"_s, u"3"_s, u"--pair"_s,
                        u"1,3"_s, u"--range"_s, u"2-3"_s});
        QCOMPARE(range.status, 0);
        QCOMPARE(range.out, windowCells(form));
    }

    void pairAloneTakesAllFiles()
    {
        TestInstallation inst;
        inst.addDraws({u"90817"_s});
        // Ids with a gap, as an old installation's copy may have: the last file is not left out.
        QVERIFY(inst.db().addFile(1, u"98"_s).ok());
        // Two files with 3 as the largest id: going from 1 to the number of files would stop at 2
        // and lose this one.
        QVERIFY(inst.db().addFile(3, u"17"_s).ok());
        const ProgramRun r =
            runQivTesk({u"--home"_s, inst.path(), u"--report"_s, u"--pair"_s, u"1,3"_s});
        QCOMPARE(r.status, 0);
        // The pair 1,3 takes the first and third digit: 90817 gives 98, which file 1 holds (gap 0)
        // and file 3 does not (gap 1).
        QCOMPARE(r.out, u"期号\t万\t千\t百\t十\t个\t1\t3\n20110713-001\t9\t0\t8\t1\t7\t中\t1\n"
                        "最大遗漏\t\t\t\t\t\t0\t1\n"_s);
    }

    void failuresExitWithStatus2_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("withDraws");
        QTest::addColumn<bool>("withFiles");
        // What is refused is tst_reportstream's and tst_commandline's tables; here one failure
        // of the report and one of its options through the program.
        QTest::newRow("no draws") << QStringList{} << false << true;
        QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s} << true << true;
    }
    void failuresExitWithStatus2()
    {
        QFETCH(QStringList, extra);
        QFETCH(bool, withDraws);
        QFETCH(bool, withFiles);
        TestInstallation inst;
        if (withDraws)
            inst.addCyclingDraws(3);
        if (withFiles)
            inst.addFiles({u"00"_s});
        const ProgramRun r =
            runQivTesk(QStringList{u"--home"_s, inst.path(), u"--report"_s} + extra);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        // Exactly one line feed: the failure is told in a single line, and standard output stays
        // empty.
        QCOMPARE(r.err.count(u'\n'), 1);
    }

    void secondCopyEndsAtOnce()
    {
        TestInstallation inst;
        QLockFile lock(inst.path() + u"/Qiv-Tesk.lock"_s);
        // The test process holds the lock until the end of the function, so the program finds it
        // taken.
        QVERIFY(lock.tryLock(0));
        QProcess p;
        p.setProcessEnvironment([] {
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
            return env;
        }());
        p.start(QStringLiteral(QIVTESK_BIN "/Qiv-Tesk"), {u"--home"_s, inst.path()});
        // A copy that opened its window would go on running and fail here.
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
