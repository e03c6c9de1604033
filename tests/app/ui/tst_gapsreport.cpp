/*
 * Checks how the main window reports draws missing from the database: a short count in the status
 * line and, after a click on it, a dialog with the full list. AnalysisWindow supplies an
 * installation with a shown form, and GappedWindow lays out draws with known holes before opening
 * it. The tests then change the shown window or store further draws and compare both places, since
 * an open dialog has to follow the status line.
 */
#include "app/ui/GapsDialog.h"
#include "app/ui/OnlineController.h"
#include "tests/app/ui/AnalysisWindow.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Gives five equal digits per draw, going up by one and starting over after 9: 00000, 11111, up to
// 99999, then 00000 again.
QStringList cycling(int n)
{
    QStringList digits;
    for (int i = 0; i < n; ++i)
        digits << QString(5, QChar(u'0' + i % 10));
    return digits;
}

// An installation whose draws skip 20110713-011 to 013, the whole of 20110714 and the first two
// draws of 20110715: 001 to 010, 014 to 018, then 20110715-003 to 007.
struct GappedWindow : AnalysisWindow
{
    // The base class starts with 0 draws so that the holes are in the database before open() shows
    // the form.
    GappedWindow() : AnalysisWindow(numberedFiles(3), 0)
    {
        inst.addDraws(cycling(10), u"20110713"_s, 1);
        inst.addDraws(cycling(5), u"20110713"_s, 14);
        // With 120 draws a day, number 243 counted from 20110713 is 2 * 120 + 3, which is
        // 20110715-003.
        inst.addDraws(cycling(5), u"20110713"_s, 243);
        open();
    }
    // Null until the first click on the status line has made the dialog.
    GapsDialog *dialog() const { return form->findChild<GapsDialog *>(); }
    void clickStatus()
    {
        QTest::mouseClick(ui->gapsStatus, Qt::LeftButton, {}, ui->gapsStatus->rect().center());
    }
};

} // namespace

class TestGapsReport : public QObject
{
    Q_OBJECT
private slots:
    void noGapsNothingSaid()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        QVERIFY(w.ui->gapsStatus->text().isEmpty());
        QVERIFY(!w.ui->gapsStatus->isVisible());
    }

    void countInTheStatusLineAndTheList()
    {
        GappedWindow w;
        // 011 to 013 and the first two of 20110715 make 5 期; the day without draws counts as 1 天
        // and not as 120 more 期.
        QCOMPARE(w.ui->gapsStatus->text(), u"缺 5 期 1 天"_s);
        QVERIFY(w.ui->gapsStatus->isVisible());
        QCOMPARE(w.ui->gapsStatus->toolTip(), u"点击查看缺失的开奖期"_s);
        QVERIFY(!w.dialog());
        w.clickStatus();
        QVERIFY(w.dialog());
        QVERIFY(w.dialog()->isVisible());
        QCOMPARE(w.dialog()->windowTitle(), u"缺失的开奖期"_s);
        QCOMPARE(w.dialog()->findChild<QLabel *>(u"gapsCaption"_s)->text(),
                 u"最近 20 期中缺 5 期 1 天，只写日期的是整天缺失："_s);
        QCOMPARE(w.dialog()->findChild<QPlainTextEdit *>(u"gapsList"_s)->toPlainText(),
                 u"20110713-011\n20110713-012\n20110713-013\n20110714\n20110715-001\n"
                 "20110715-002"_s);
        // 关闭 closes it.
        for (QPushButton *b : w.dialog()->findChildren<QPushButton *>()) {
            if (b->text() == u"关闭"_s)
                QTest::mouseClick(b, Qt::LeftButton);
        }
        QVERIFY(!w.dialog()->isVisible());
    }

    void onlyTheShownWindowCounts()
    {
        GappedWindow w;
        // The newest 7 draws: 20110713-017 on.
        w.reload(u"7"_s);
        // The window holds 017, 018 and the five draws of 20110715, so 011 to 013 lie before it
        // and drop out.
        QCOMPARE(w.ui->gapsStatus->text(), u"缺 2 期 1 天"_s);
        w.clickStatus();
        QCOMPARE(w.dialog()->findChild<QPlainTextEdit *>(u"gapsList"_s)->toPlainText(),
                 u"20110714\n20110715-001\n20110715-002"_s);
        // The newest 5: all of one day, no gap left.
        w.reload(u"5"_s);
        QVERIFY(!w.ui->gapsStatus->isVisible());
        // The open list follows.
        QCOMPARE(w.dialog()->findChild<QLabel *>(u"gapsCaption"_s)->text(),
                 u"最近 5 期中没有缺失的开奖期。"_s);
        QVERIFY(w.dialog()->findChild<QPlainTextEdit *>(u"gapsList"_s)->toPlainText().isEmpty());
    }

    void newDrawThatSkipsIsCounted()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        QVERIFY(!w.ui->gapsStatus->isVisible());
        // 20110713-031 and 032 skipped.
        w.inst.addDraws({u"12345"_s}, u"20110713"_s, 33);
        QVERIFY(w.form->Resetfg());
        // The 天 part is left out when no whole day is missing.
        QCOMPARE(w.ui->gapsStatus->text(), u"缺 2 期"_s);
        QVERIFY(w.ui->gapsStatus->isVisible());
    }

    // A catch-up after a day away stores draws the list still holds; those it no longer holds
    // lie before them, often before the window, and are counted all the same.
    void drawsMissingBeforeACatchUpAreCounted()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        QVERIFY(!w.ui->gapsStatus->isVisible());
        // Emitted by hand in place of a real catch-up, naming one draw and one whole day; the
        // status line and the list are expected to show just these.
        emit w.form->online()->missingDraws({u"20110713-031"_s, u"20110714"_s});
        w.inst.addDraws({u"12345"_s}, u"20110715"_s, 1);
        QVERIFY(w.form->Resetfg());
        QCOMPARE(w.ui->gapsStatus->text(), u"缺 1 期 1 天"_s);
        QTest::mouseClick(w.ui->gapsStatus, Qt::LeftButton, {}, w.ui->gapsStatus->rect().center());
        QCOMPARE(w.form->findChild<GapsDialog *>()
                     ->findChild<QPlainTextEdit *>(u"gapsList"_s)
                     ->toPlainText(),
                 u"20110713-031\n20110714"_s);
    }
};

QTEST_MAIN(TestGapsReport)
#include "tst_gapsreport.moc"
