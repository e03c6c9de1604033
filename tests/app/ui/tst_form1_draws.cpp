/*
 * Drives a Form1 window through entering, storing and removing draws and through changing the
 * refresh interval. Each test fills a TestInstallation first and then builds the form over it,
 * with a ScriptedMessageSeam that records the messages and supplies the answers to questions. The
 * widgets are reached through Form1Parts, and results are checked on three sides: the recorded
 * messages, the database and the rebuilt grid. A store runs off the window's thread, so a test
 * calls settle() after submitting an entry and before it looks at the outcome.
 */
#include "app/core/ManualEntry.h"
#include "app/core/RefreshInterval.h"
#include "app/ui/Form1.h"
#include "app/ui/OmissionModel.h"
#include "storage/SqliteConnection.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form1Parts.h"
#include "tests/app/ui/GridClicks.h"
#include "tests/common/TestInstallation.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Clicks into the box and types; text the test keyboard has no keys for is pasted.
void enter(QLineEdit *box, const QString &text)
{
    // Focus by mouse makes the entry boxes drop their old text, so what follows starts from an
    // empty box. The focus event only arrives when the window is shown and active, which is why
    // callers wait for exposure first.
    box->setFocus(Qt::MouseFocusReason);
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    // insert() works at the cursor and respects the box's maximum length as typing does; setText()
    // would replace the content whatever the focus change had left there.
    if (ascii)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
}

// Delivers a focus event with a chosen reason without moving the real focus, so it works on a
// window that is not shown yet. sendEvent() handles the event before it returns, so the event may
// live on the stack.
void focusIn(QLineEdit *box, Qt::FocusReason reason)
{
    QFocusEvent event(QEvent::FocusIn, reason);
    QCoreApplication::sendEvent(box, &event);
}

} // namespace

// Qt Test runs the private slots one by one; a slot ending in _data fills the table for its
// namesake, which then runs once per row. No state is kept in the class: each test has its own
// installation and window, so the order of the slots does not matter.
class TestForm1Draws : public QObject
{
    Q_OBJECT
private slots:
    void manualEntry_data()
    {
        QTest::addColumn<int>("drawsBefore"); // cycling draws of 20110713 onwards
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("stored");
        const QStringList none;
        const QStringList warning{ManualEntry::warningText()};
        // With 45 draws the newest period is 20110713-045, so 046 follows it directly and is
        // stored without a question.
        QTest::newRow("next period")
            << 45 << u"20110713-046"_s << u"83156"_s << true << none << true;
        // The newest period is 20110713-120 here. The first period of the next day still brings
        // the question, although no draw of the 13th is left out.
        QTest::newRow("next day, OK")
            << 120 << u"20110714-001"_s << u"83156"_s << true << warning << true;
        // 048 after 045 leaves out 046 and 047, which brings the question. This row and the next
        // differ only in the answer, so they show that the answer alone decides about the store.
        QTest::newRow("skipped periods, Cancel")
            << 45 << u"20110713-048"_s << u"83156"_s << false << warning << false;
        QTest::newRow("skipped periods, OK")
            << 45 << u"20110713-048"_s << u"83156"_s << true << warning << true;
        // The scripted answer is OK in the refused rows too, so a question shown by mistake would
        // lead on to a store and be noticed in the count.
        QTest::newRow("last period again")
            << 45 << u"20110713-045"_s << u"83156"_s << true
            << QStringList{ManualEntry::duplicateMessage(u"20110713-045"_s)} << false;
        QTest::newRow("an older stored period")
            << 45 << u"20110713-010"_s << u"83156"_s << true
            << QStringList{ManualEntry::duplicateMessage(u"20110713-010"_s)} << false;
        // Refused without the question first: the store would refuse it after an OK.
        QTest::newRow("older than the newest, never stored")
            << 45 << u"20110712-100"_s << u"83156"_s << true
            << QStringList{u"第 20110712-100 期早于已保存的最新一期 20110713-045，不能保存。"_s}
            << false;
        // The clock reads 2011-07-13: a mistyped year would lock out every real draw.
        QTest::newRow("year mistyped")
            << 45 << u"20270731-046"_s << u"83156"_s << true
            << QStringList{u"期号 20270731-046 的日期晚于明天，请检查输入的年月日。"_s} << false;
        // Which texts are refused is tst_entrychecks' table; here one of each through the window.
        QTest::newRow("bad period") << 45 << u"20110230-001"_s << u"83156"_s << true
                                    << QStringList{ManualEntry::badPeriodMessage()} << false;
        // Four digits where five are needed; the period itself is the valid next one, so only the
        // result can be the cause of the refusal.
        QTest::newRow("bad result") << 45 << u"20110713-046"_s << u"8315"_s << true
                                    << QStringList{ManualEntry::badDigitsMessage()} << false;
    }
    void manualEntry()
    {
        QFETCH(int, drawsBefore);
        QFETCH(QString, period);
        QFETCH(QString, digits);
        QFETCH(bool, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, stored);
        TestInstallation inst;
        // The data goes in before the form is built, because the constructor loads what it finds.
        // The seam is declared before the form as well: the form uses it by pointer, and locals
        // are destroyed in reverse order.
        inst.addCyclingDraws(drawsBefore);
        inst.addFiles({u"56"_s, u"00 11"_s});
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        // A fixed today keeps the date check independent of the machine's clock. Under the real
        // one, the row with the year 2027 would stop being later than tomorrow once that date has
        // come.
        form.setToday([] { return QDate(2011, 7, 13); });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        enter(ui.fe3[0], period);
        enter(ui.fe3[1], digits);
        QCOMPARE(ui.fe3[0]->text(), period.left(12));
        // The answer has to be in place before the click, since the form asks its question while
        // it handles the entry.
        seam.setNextAnswer(answer);
        QTest::mouseClick(ui.PushButton7, Qt::LeftButton);
        QVERIFY(ui.settle());

        QCOMPARE(seam.texts(), messages);
        for (const auto &shown : seam.shown())
            QCOMPARE(shown.icon, MessageSeam::Icon::Critical);
        // A stored entry adds exactly one draw, 45 to 46 for the next period; a refused or
        // cancelled one leaves the count as it was.
        QCOMPARE(inst.db().countDraws().value(), drawsBefore + (stored ? 1 : 0));
        if (stored) {
            const Draw last = inst.db().lastDraw().value().value();
            QCOMPARE(last.period, period);
            QCOMPARE(last.digits, digits);
            // Rebuilt: the new draw is the newest row, tested against the range's files.
            QCOMPARE(form.lastStoredPeriod(), period);
            QCOMPARE(ui.Label5->text(), period + u"  "_s + digits);
            // Column 0 is the period, 1 to 5 are the digits and the files start at column 6. The
            // draw 83156 ends in 56, which the first file holds, so its cell shows the hit. The
            // row above largestRow() is the newest draw.
            QCOMPARE(form.grid().cellText(form.grid().largestRow() - 1, 6), u"中"_s);
        }
        // The boxes keep what was typed.
        QCOMPARE(ui.fe3[1]->text(), digits);
    }

    // A wrong draw stored (one dated far ahead keeps every real draw out) is taken out from its
    // period cell's menu, after a confirmation that names it; the grid follows.
    void removeDrawFromItsPeriodCell()
    {
        TestInstallation inst;
        inst.addCyclingDraws(10);
        // Its digits 99998 end in 98, and its date lies far after the cycling draws, so it counts
        // as the newest period even though the other ten are the regular ones.
        inst.addRawDraws({{u"20991231-120"_s, u"9"_s, u"9"_s, u"9"_s, u"9"_s, u"8"_s}});
        inst.addFiles({u"00"_s, u"11 98"_s});
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int newest = form.grid().largestRow() - 1;
        QCOMPARE(form.lastStoredPeriod(), u"20991231-120"_s);

        // Only a draw's period cell has it; a file column keeps its own menu.
        GridClicks::rightPress(form, form.grid().largestRow(), 0);
        GridClicks::rightRelease(form, form.grid().largestRow(), 0);
        QVERIFY(!ui.menuofqihao->isVisible());
        GridClicks::rightPress(form, newest, 7);
        GridClicks::rightRelease(form, newest, 7);
        QVERIFY(!ui.menuofqihao->isVisible());
        // The press on column 7 opened the file menu. It is closed here so that the later check on
        // it speaks for the period cell alone.
        ui.menuoffg->hide();
        GridClicks::rightPress(form, newest, 0);
        GridClicks::rightRelease(form, newest, 0);
        QVERIFY(ui.menuofqihao->isVisible());
        QVERIFY(!ui.menuoffg->isVisible());
        QCOMPARE(ui.menuofqihao->actions(), QList<QAction *>{ui.delqihao});
        QCOMPARE(ui.delqihao->text(), u"删除该期开奖数据"_s);
        ui.menuofqihao->hide();

        const QString question =
            u"该操作会删除第 20991231-120 期的开奖数据，请检查无误后，再行删除"_s;
        // Cancel comes first and must leave all 11 draws; the same action is then triggered again
        // with OK, so the question appears twice in the recorded texts.
        seam.setNextAnswer(false);
        ui.delqihao->trigger();
        QCOMPARE(seam.texts(), QStringList{question});
        QCOMPARE(*inst.db().countDraws(), qint64(11));

        seam.setNextAnswer(true);
        // There is no settle() here, unlike after a store: the draw is gone and the grid rebuilt
        // by the time trigger() returns.
        ui.delqihao->trigger();
        QCOMPARE(seam.texts(), (QStringList{question, question, u"删除成功"_s}));
        QCOMPARE(*inst.db().lastPeriod(), u"20110713-010"_s);
        QCOMPARE(form.lastStoredPeriod(), u"20110713-010"_s);
        QCOMPARE(ui.Label5->text(), u"20110713-010  99999"_s);
        QCOMPARE(form.grid().draws.size(), 10);
    }

    void twoEntriesInARowNeedNoQuestion()
    {
        TestInstallation inst;
        inst.addCyclingDraws(10);
        inst.addFiles({u"00"_s});
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        form.model()->toggleMarker(6);
        // 012 is the direct successor only once 011 is stored and the form has taken it as its
        // newest period. Settling inside the loop ensures that; otherwise the second entry would
        // be submitted while the first is still under way.
        for (const QString &period : {u"20110713-011"_s, u"20110713-012"_s}) {
            ui.fe3[0]->setText(period);
            ui.fe3[1]->setText(u"12345"_s);
            ui.PushButton7->click();
            QVERIFY(ui.settle());
        }
        QVERIFY(seam.shown().isEmpty());
        QCOMPARE(form.lastStoredPeriod(), u"20110713-012"_s);
        QCOMPARE(form.grid().draws.size(), 12);
        QCOMPARE(form.grid().markedColumns(), std::set<int>{6}); // the rebuild keeps the markers
    }

    // The store waits for the database off the window's thread (here another writer holds it):
    // the window goes on meanwhile, and a second entry waits for the first, to be checked against
    // it, never stored beside it unchecked nor lost.
    void storeWaitingForTheDatabase()
    {
        TestInstallation inst;
        inst.addCyclingDraws(10);
        inst.addFiles({u"00"_s});
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        // A second connection that holds the write lock stands for another writer; until it
        // commits, the form's store cannot finish.
        SqliteConnection holder(inst.db().path());
        QVERIFY(holder.beginWrite());

        ui.fe3[0]->setText(u"20110713-011"_s);
        ui.fe3[1]->setText(u"12345"_s);
        ui.PushButton7->click();
        // The digits box still holds 12345, so changing the period makes a complete second entry.
        // It is submitted by the button, and Return is then pressed in the digits box; the final
        // count of 12 shows that it is stored only once.
        ui.fe3[0]->setText(u"20110713-012"_s);
        ui.PushButton7->click();
        QTest::keyClick(ui.fe3[1], Qt::Key_Return);
        // Gives the event loop time to run while the lock is held. The newest period must still be
        // 010 afterwards, and the button must still be usable.
        QTest::qWait(50);
        QCOMPARE(form.lastStoredPeriod(), u"20110713-010"_s);
        QVERIFY(ui.PushButton7->isEnabled());
        // The lock has to go before settle(), because the waiting stores cannot complete while it
        // is held.
        QVERIFY(holder.commit());

        QVERIFY(ui.settle());
        QVERIFY(seam.shown().isEmpty());
        QCOMPARE(inst.db().countDraws().value(), 12);
        QCOMPARE(form.lastStoredPeriod(), u"20110713-012"_s);
        QCOMPARE(form.grid().draws.size(), 12);
    }

    // A store that fails off the window's thread says so as one on it did: the file, the reason.
    void storeFailureNamesTheFile()
    {
        TestInstallation inst;
        inst.addCyclingDraws(10);
        inst.addFiles({u"00"_s});
        {
            // The trigger makes SQLite abort an insert into the table db with the given text as
            // its error. It is created after the ten draws are in, as it would stop those too;
            // reading stays possible, so the form loads normally.
            SqliteConnection c(inst.db().path());
            QVERIFY(
                c.exec("create trigger t before insert on db "
                       "begin select raise(abort, 'attempt to write a readonly database'); end"));
        }
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        ui.fe3[0]->setText(u"20110713-011"_s);
        ui.fe3[1]->setText(u"12345"_s);
        ui.PushButton7->click();
        QVERIFY(ui.settle());

        QCOMPARE(seam.texts().size(), 1);
        const QString expected = u"无法写入数据库 %1：attempt to write a readonly database"_s.arg(
            QDir::toNativeSeparators(inst.db().path()));
        // Only the start is compared: the path in native form and the reason from SQLite. What may
        // follow the reason is left open.
        QVERIFY2(seam.texts().first().startsWith(expected), qPrintable(seam.texts().first()));
        QCOMPARE(seam.shown().first().icon, MessageSeam::Icon::Critical);
        QCOMPARE(inst.db().countDraws().value(), 10);
        QCOMPARE(form.lastStoredPeriod(), u"20110713-010"_s);
    }

    void firstDrawOfAnEmptyTable()
    {
        TestInstallation inst;
        inst.addFiles({u"45"_s});
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        // Drops the message about the empty table, so that the later check for no messages covers
        // the entry alone.
        seam.clear(); // the load found no draws
        ui.fe3[0]->setText(u"20110713-001"_s);
        ui.fe3[1]->setText(u"12345"_s);
        ui.PushButton7->click();
        QVERIFY(ui.settle());
        QVERIFY(seam.shown().isEmpty());
        QCOMPARE(form.lastStoredPeriod(), u"20110713-001"_s);
        // The only draw is in row 1, under the header. 12345 ends in 45, the single code of the
        // first file, so column 6 shows a hit.
        QCOMPARE(form.grid().cellText(1, 6), u"中"_s);
    }

    void boxesEmptyWhenEntered()
    {
        TestInstallation inst;
        inst.addCyclingDraws(3);
        inst.addFiles({u"00"_s});
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        QCOMPARE(ui.fe3[0]->text(), u"手工输入期号"_s);
        QCOMPARE(ui.fe3[1]->text(), u"开奖号"_s);
        QCOMPARE(ui.fe3[0]->toolTip(), u"此处输入期号"_s);
        QCOMPARE(ui.fe3[1]->toolTip(), u"此处输入开奖号"_s);
        // Each of these reasons means that the user entered the box, so the text is set afresh on
        // every turn and must be gone after the event.
        for (Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::TabFocusReason,
                                       Qt::BacktabFocusReason, Qt::OtherFocusReason}) {
            ui.fe3[0]->setText(u"20110713-004"_s);
            focusIn(ui.fe3[0], reason);
            QVERIFY(ui.fe3[0]->text().isEmpty());
        }
        // Typing is no entering; coming back to the window or from a menu neither.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        enter(ui.fe3[1], u"83"_s);
        // Continues without a new focus event: 83 and 156 have to join to 83156, where a box that
        // empties on typing would lose the first part.
        QTest::keyClicks(ui.fe3[1], u"156"_s);
        QCOMPARE(ui.fe3[1]->text(), u"83156"_s);
        focusIn(ui.fe3[1], Qt::ActiveWindowFocusReason);
        focusIn(ui.fe3[1], Qt::PopupFocusReason);
        QCOMPARE(ui.fe3[1]->text(), u"83156"_s);
        QCOMPARE(ui.fe3[0]->maxLength(), 12);
        QCOMPARE(ui.fe3[1]->maxLength(), 5);
    }

    void refreshInterval_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<QString>("fileAfter");
        const QString file = u"30\r\n"_s;
        const int critical = int(MessageSeam::Icon::Critical);
        const int info = int(MessageSeam::Icon::Information);
        const QString saved = RefreshInterval::savedMessage();
        // The accepted values lie above 20 and go up to 60. 20 is refused but stays in the box,
        // while 61 and texts that are no number put the box back to the 30 in force. Refusals
        // leave the file alone.
        QTest::newRow("20") << u"20"_s << RefreshInterval::tooSmallMessage() << critical << u"20"_s
                            << file;
        QTest::newRow("21") << u"21"_s << saved << info << u"21"_s << u"21\r\n"_s;
        QTest::newRow("25") << u"25"_s << saved << info << u"25"_s << u"25\r\n"_s;
        QTest::newRow("45.5") << u"45.5"_s << saved << info << u"45.5"_s << u"45.5\r\n"_s;
        QTest::newRow("60") << u"60"_s << saved << info << u"60"_s << u"60\r\n"_s;
        QTest::newRow("61") << u"61"_s << RefreshInterval::tooLargeMessage() << critical << u"30"_s
                            << file;
        QTest::newRow("abc") << u"abc"_s << RefreshInterval::notANumberMessage() << critical
                             << u"30"_s << file;
        QTest::newRow("empty") << QString() << RefreshInterval::notANumberMessage() << critical
                               << u"30"_s << file;
    }
    void refreshInterval()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, boxAfter);
        QFETCH(QString, fileAfter);
        TestInstallation inst;
        inst.addCyclingDraws(3);
        inst.addFiles({u"00"_s});
        // writeXdt() takes the bare number and readXdt() returns it with a line end, hence 30 here
        // and "30\r\n" in the refused rows.
        QVERIFY(inst.settings().writeXdt(u"30"_s));
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        QCOMPARE(ui.fe2[5]->text(), u"30"_s);
        ui.fe2[5]->setText(typed);
        QTest::mouseClick(ui.PushButton5, Qt::LeftButton);
        QCOMPARE(seam.texts(), QStringList{message});
        QCOMPARE(int(seam.shown()[0].icon), icon);
        QCOMPARE(ui.fe2[5]->text(), boxAfter);
        QCOMPARE(inst.settings().readXdt(), fileAfter);
        // The running timer keeps its interval until the next load.
        QCOMPARE(ui.Timer1->interval(), 30000);
        // The reload takes the interval from the file, in milliseconds: 45.5 seconds become 45500,
        // and after a refused value it is 30000 again.
        QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        QCOMPARE(ui.Timer1->interval(), qRound(RefreshInterval::seconds(fileAfter).value() * 1000));
    }

    void intervalBoxResetsToTheValueInForce()
    {
        TestInstallation inst;
        inst.addCyclingDraws(3);
        inst.addFiles({u"00"_s});
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam); // no xdt.txt
        const Form1Parts ui(form);
        // Without a saved value the form works with 25 seconds. 99 is too large, so the box
        // returns to that 25, and the refusal must not create the file.
        QCOMPARE(ui.fe2[5]->text(), u"25"_s);
        ui.fe2[5]->setText(u"99"_s);
        ui.PushButton5->click();
        QCOMPARE(ui.fe2[5]->text(), u"25"_s);
        QVERIFY(!QFileInfo::exists(inst.settings().xdtPath()));
    }
};

// QTEST_MAIN supplies main() with the application object the widgets need. As the class with
// Q_OBJECT is declared in a .cpp file, its moc output has to be included here for the test to
// link.
QTEST_MAIN(TestForm1Draws)
#include "tst_form1_draws.moc"
