/*
 * Drives the main window against a scratch installation and checks the grid, the input fields and
 * the messages it ends up with. A typical test fills the installation with draws and number files,
 * constructs the form, which loads at once, then types or clicks and reads the result back through
 * the parts object. Two paths lead to a new grid: the buttons, which take what is typed in the
 * fields, and Resetfg(), which works from the settings last applied. Much of the checking is about
 * keeping those two apart.
 */
#include "app/core/GridBuilder.h"
#include "app/ui/Form1.h"
#include "app/ui/FrozenTableView.h"
#include "app/ui/OmissionModel.h"
#include "support/ProgramCommandLine.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form1Parts.h"
#include "tests/app/ui/Form3Parts.h"
#include "tests/common/ModalDialog.h"
#include "tests/common/TestInstallation.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Lists the number files' headers in column order, without the fixed columns before them.
// Comparing the whole list catches a missing file, an extra one and a wrong order in one check.
QStringList headers(const Form1 &form)
{
    QStringList texts;
    for (const OmissionColumn &c : form.grid().files)
        texts << c.header;
    return texts;
}

} // namespace

// Qt Test runs the private slots as separate tests, and a slot ending in _data supplies the rows
// for its namesake. Each test builds its own installation, so no draws or files carry over. The
// form is declared after the installation and the message seam it was given, so it is destroyed
// before them.
class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void loadBuildsTheFullGrid()
    {
        TestInstallation inst;
        inst.addCyclingDraws(200);
        inst.addFiles({u"00 11"_s, u"99"_s, u"55"_s});
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);
        // Watches the model for the rest of the test and reports a broken index, count or signal
        // as a test failure, including during the marker change below.
        QAbstractItemModelTester tester(form.model());

        QVERIFY(messages.shown().isEmpty());
        // No info.ini: the program's own version.
        QCOMPARE(form.windowTitle(), u"Qiv-Tesk Version "_s + ProgramCommandLine::projectVersion());
        QCOMPARE(ui.fe2[3]->text(), u"3"_s);
        // The grid takes the newest 120 of the 200 draws, and six of its rows hold no draw: 120 +
        // 6 = 126.
        QCOMPARE(form.grid().rowCount(), 126);
        QCOMPARE(form.model()->rowCount(), 125); // grid row 0 is the header
        // Columns 0 to 5 are fixed, so with files numbered from 1 without a gap, file n stands in
        // column 5 + n.
        QCOMPARE(form.model()->headerData(6, Qt::Horizontal).toString(), u"1"_s);
        // A day holds 120 periods, so draw 200 is number 80 of the second day.
        QCOMPARE(form.lastStoredPeriod(), u"20110714-080"_s);
        QCOMPARE(ui.Label5->text(), u"20110714-080  99999"_s);
        QCOMPARE(ui.cbx1->currentText(), u"4,5"_s);
        QCOMPARE(ui.cbx2->currentText(), u"按行选择"_s);
        QVERIFY(ui.Timer2->isActive());
        QVERIFY(ui.Timer3->isActive());
        QVERIFY(!ui.Timer1->isActive());

        // A hit is red, the marker row's text blue.
        const QModelIndex hit = form.model()->indexOf(1, 6);
        QCOMPARE(hit.data().toString(), u"中"_s);
        QCOMPARE(hit.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
        QVERIFY(!form.model()->indexOf(2, 7).data(Qt::BackgroundRole).isValid());
        form.model()->toggleMarker(7);
        // The marker row lies below the draws and moves with their number, so its position is
        // asked of the grid.
        const QModelIndex marker = form.model()->indexOf(form.grid().markerRow(), 7);
        QCOMPARE(marker.data().toString(), u"★"_s);
        QCOMPARE(marker.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    }

    void frozenColumnsStayInView()
    {
        TestInstallation inst;
        inst.addCyclingDraws(20);
        // Eighty files fill columns 6 to 85. That makes the table far wider than the window, so
        // scrolling to column 85 must move it.
        inst.addFiles(QStringList(80, u"00"_s));
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTableView *frozen = ui.fg->frozenView();
        QVERIFY(frozen->isVisible());
        for (int col = 0; col < 6; ++col)
            QVERIFY(!frozen->isColumnHidden(col));
        QVERIFY(frozen->isColumnHidden(6));
        ui.fg->scrollTo(form.model()->indexOf(1, 85));
        QVERIFY(ui.fg->horizontalScrollBar()->value() > 0);
        // The frozen view still starts right inside the frame although the table beneath has
        // scrolled.
        QCOMPARE(frozen->x(), ui.fg->frameWidth());
        QCOMPARE(frozen->columnWidth(0), ui.fg->columnWidth(0));
    }

    void reloadRunsTheLoadAgain()
    {
        TestInstallation inst;
        inst.addCyclingDraws(200);
        inst.addFiles({u"00"_s, u"11"_s});
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);
        // Each control is moved away from its loaded value first, so the checks after the clicks
        // can tell a reset from a value that was left alone.
        ui.fe2[3]->setText(u"7"_s);
        ui.cbx1->setCurrentIndex(0);
        ui.cbx2->setCurrentIndex(2);
        form.model()->toggleMarker(6);
        ui.fe2[4]->setText(u"30"_s);
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        // Ten entries are the pairs that five positions allow. Three loads in a row must not
        // append the entries again.
        QCOMPARE(ui.cbx1->count(), 10);
        QCOMPARE(ui.cbx2->count(), 3);
        QCOMPARE(ui.cbx1->currentText(), u"4,5"_s);
        QCOMPARE(ui.cbx2->currentText(), u"按行选择"_s);
        QCOMPARE(ui.fg->selectionBehavior(), QAbstractItemView::SelectRows);
        // The typed 7 gives way to the number of the last file, while the typed 30 is what this
        // button applies.
        QCOMPARE(ui.fe2[3]->text(), u"2"_s);
        QCOMPARE(form.grid().draws.size(), 30);
        QVERIFY(form.grid().markedColumns().empty()); // a full build drops the markers
    }

    void selectionModes_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("behaviour");
        QTest::newRow("by row") << 0 << int(QAbstractItemView::SelectRows);
        QTest::newRow("by column") << 1 << int(QAbstractItemView::SelectColumns);
        QTest::newRow("free") << 2 << int(QAbstractItemView::SelectItems);
    }
    void selectionModes()
    {
        QFETCH(int, entry);
        QFETCH(int, behaviour);
        TestInstallation inst;
        inst.addCyclingDraws(5);
        inst.addFiles({u"00"_s});
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);
        // Entry 0 is already chosen after the load, so the first row checks the state the load
        // leaves; the other two check a change.
        ui.cbx2->setCurrentIndex(entry);
        QCOMPARE(int(ui.fg->selectionBehavior()), behaviour);
        QCOMPARE(ui.fg->selectionMode(), entry == 2 ? QAbstractItemView::ExtendedSelection
                                                    : QAbstractItemView::SingleSelection);
    }

    void failedBuildKeepsTheGrid()
    {
        TestInstallation inst;
        inst.addCyclingDraws(50);
        inst.addFiles({u"00"_s, u"11"_s});
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);
        const QString before = ui.Label5->text();
        // Text that is no number makes the build fail. That must give one error box and leave the
        // 50 draws and the status text as they were.
        ui.fe2[4]->setText(u"abc"_s);
        QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageSeam::Icon::Critical);
        QCOMPARE(form.grid().draws.size(), 50);
        QCOMPARE(ui.Label5->text(), before);
    }

    void emptyDatabaseShowsWhereToSetUp()
    {
        // A first start: no error box, but where the folder and info.ini are and which keys name
        // the sites and the update server, over the empty grid.
        TestInstallation inst;
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(messages.texts(), QStringList{});
        QCOMPARE(form.model()->rowCount(), 0);
        QVERIFY(form.lastStoredPeriod().isEmpty());
        auto *note = form.findChild<QLabel *>(u"firstStartNote"_s);
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QCOMPARE(
            note->text(),
            u"还没有开奖数据。\n安装文件夹：%1\n设置文件：%2\n在设置文件的 [sys] 节中，"
            "DrawListSite 和 ResultsSite 是两个开奖网站（开奖列表和开奖页面）的地址，UpdateServer "
            "是升级服务器的地址，例如 DrawListSite=http://127.0.0.1:8080。也可以在右侧手工输入开奖号码。"_s
                .arg(QDir::toNativeSeparators(inst.path()),
                     QDir::toNativeSeparators(inst.path() + u"/info.ini"_s)));
        // The note covers the grid's cell area exactly, and without a focus policy it is no stop
        // for the Tab key.
        QCOMPARE(note->geometry(), ui.fg->viewport()->geometry());
        QCOMPARE(note->focusPolicy(), Qt::NoFocus);
        // 验证 and + on the empty database say nothing more either.
        QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{});

        // The first stored draws bring the whole grid, as the load would have built it.
        inst.addCyclingDraws(3);
        inst.addFiles({u"00"_s, u"11"_s});
        ui.fe2[4]->setText(u"1"_s); // typed, not applied
        QVERIFY(form.Resetfg());
        QCOMPARE(messages.shown().size(), 0);
        QVERIFY(!note->isVisible());
        // Had the typed 1 been used, one draw would show instead of three. The eight columns are
        // the six fixed ones and the two files.
        QCOMPARE(form.grid().draws.size(), 3);
        QCOMPARE(form.grid().columnCount(), 8);
        QCOMPARE(ui.fe2[3]->text(), u"2"_s);
    }

    void automaticRebuildsUseTheGridOnScreen()
    {
        TestInstallation inst;
        inst.addCyclingDraws(200);
        QStringList files;
        for (int i = 1; i <= 20; ++i)
            files << QString::number(i % 10) + QString::number(i / 10) + u" 9"_s;
        inst.addFiles(files);
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);
        ui.fe2[2]->setText(u"11"_s);
        ui.fe2[3]->setText(u"20"_s);
        ui.cbx1->setCurrentText(u"1,2"_s);
        // This click applies files 11 to 20 and positions 1,2. Column 8, marked next, is then the
        // third file of the range, number 13.
        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        form.model()->toggleMarker(8);

        // Half typed, or changed without 验证 or "+": none of it is what the grid shows.
        ui.fe2[2]->clear();
        ui.fe2[3]->setText(u"2x"_s);
        ui.fe2[4]->setText(u"3"_s);
        ui.cbx1->setCurrentText(u"3,5"_s);
        // Number 201 counts on from the first day: 201 - 120 = 81, hence period 20110714-081.
        inst.addDraws({u"12345"_s}, u"20110713"_s, 201);
        QVERIFY(form.Resetfg());
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(form.lastStoredPeriod(), u"20110714-081"_s);
        // Built from the same database after the new draw was added, with the applied settings
        // written out. The omissions would show it if positions 3,5 had been used.
        const auto expected =
            GridBuilder::rebuild(inst.db(), DrawCount{120}, FileRangeRequest{11, 20, {1, 2}});
        QCOMPARE(form.grid().draws, expected->draws);
        // Files 11 to 20 make ten. A mismatch ends the test here, before the loop indexes the
        // form's files.
        QCOMPARE(form.grid().files.size(), size_t(10));
        for (size_t k = 0; k < expected->files.size(); ++k) {
            QCOMPARE(form.grid().files[k].header, expected->files[k].header);
            QCOMPARE(form.grid().files[k].omissions(), expected->files[k].omissions());
        }
        QCOMPARE(form.grid().markedColumns(), std::set<int>{8});
        // The rebuild leaves the half-typed text in the field, so the user can finish it.
        QCOMPARE(ui.fe2[3]->text(), u"2x"_s);
    }

    void rangeEndIsTheLargestFileNumber()
    {
        // Ids with a gap, as the copy of an old installation keeps them.
        TestInstallation inst;
        inst.addCyclingDraws(30);
        for (int id : {1, 2, 3, 5})
            QVERIFY(inst.db().addFile(id, u"00"_s).ok());
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);
        // Four files are stored but the largest number is 5. A range ending at the count, 4, would
        // drop the last file.
        QCOMPARE(ui.fe2[3]->text(), u"5"_s);
        QCOMPARE(headers(form), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"5"_s}));

        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(headers(form), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"5"_s}));
        inst.addDraws({u"12345"_s}, u"20110713"_s, 31);
        QVERIFY(form.Resetfg());
        QCOMPARE(headers(form), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"5"_s}));
    }

    void noNumberFilesShowTheDraws()
    {
        TestInstallation inst;
        inst.addCyclingDraws(10);
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);
        QVERIFY(messages.shown().isEmpty());
        // Ten draws and the five rows below them; the header row is not counted by the model.
        QCOMPARE(form.model()->rowCount(), 15);
        QCOMPARE(form.model()->columnCount(), 6);
        // indexOf() takes grid rows, where the header is row 0, so row 10 is the tenth draw.
        QCOMPARE(form.model()->indexOf(10, 0).data().toString(), u"20110713-010"_s);
        QCOMPARE(ui.fe2[3]->text(), u"0"_s);
        QCOMPARE(ui.Label5->text(), u"20110713-010  99999"_s);

        inst.addDraws({u"12345"_s}, u"20110713"_s, 11);
        QVERIFY(form.Resetfg());
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(form.grid().draws.size(), 11);

        // The first file added is the range 1 to 1.
        whenModal<Form3>(this, [&](Form3 *dialog) {
            const Form3Parts d(*dialog);
            d.fe->setPlainText(u"45 67"_s);
            d.PushButton1->click();
        });
        // The handler above has to be in place before this click, because the click opens the
        // modal dialog that the handler fills in.
        ui.PushButton2->click();
        QCOMPARE(ui.fe2[3]->text(), u"1"_s);
        // Drops whatever adding the file reported, so the next check covers the range button
        // alone.
        messages.clear();
        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(headers(form), QStringList{u"1"_s});
    }

    void resetfgKeepsMarkersAndRange()
    {
        TestInstallation inst;
        inst.addCyclingDraws(10);
        inst.addFiles(QStringList(20, u"00"_s));
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);
        ui.fe2[2]->setText(u"11"_s);
        ui.fe2[3]->setText(u"20"_s);
        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        form.model()->toggleMarker(8);
        inst.addDraws({u"12345"_s}, u"20110713"_s, 11);
        QVERIFY(form.Resetfg());
        // Row 0 is the header, so this shows that the first file column still belongs to file 11
        // after the rebuild.
        QCOMPARE(form.grid().cellText(0, 6), u"11"_s);
        // Unlike a load by button, Resetfg() keeps the marked column. The marker row itself has
        // moved down by one with the added draw.
        QCOMPARE(form.grid().cellText(form.grid().markerRow(), 8), u"★"_s);
        QCOMPARE(form.lastStoredPeriod(), u"20110713-011"_s);
        QCOMPARE(ui.Label5->text(), u"20110713-011  12345"_s);
        // Scrolled to the end.
        QCOMPARE(ui.fg->verticalScrollBar()->value(), ui.fg->verticalScrollBar()->maximum());
    }
};

// Supplies main() with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
