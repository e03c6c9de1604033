#include "app/ui/Contrast.h"
#include "support/net/InstanceHandover.h"
#include "tests/app/ui/AnalysisWindow.h"
#include "tests/app/ui/Form3Parts.h"
#include "tests/app/ui/GridClicks.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <future>

using namespace Qt::StringLiterals;

namespace {

// The control a focus belongs to: a spin box's inner edit counts as the spin box.
QWidget *controlOf(QWidget *focused, const QWidget *window)
{
    for (QWidget *w = focused; w && w != window; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"_s))
            return w;
    }
    return focused;
}

QString nameOf(QWidget *focused, const QWidget *window)
{
    QWidget *control = controlOf(focused, window);
    return control ? control->objectName() : u"(none)"_s;
}

// The name a screen reader announces: the one given to the control, else what the control
// shows (a button's text). Combo boxes announce their value and name themselves through the
// label that points at them.
QString accessibleName(QWidget *w)
{
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Presses the key `count` times from the focused control and lists where the focus went.
QStringList walk(const QWidget *window, Qt::Key key, int count)
{
    QStringList visited;
    for (int i = 0; i < count; ++i) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            return visited << u"(none)"_s;
        QTest::keyClick(focused, key);
        visited << nameOf(QApplication::focusWidget(), window);
    }
    return visited;
}

// The controls Tab stops at, the grid first, in the order of the window's reading.
const QStringList SettingsColumn = {
    u"fe2(4)"_s,   u"PushButton4"_s,  u"cbx1"_s,        u"fe2(5)"_s,  u"PushButton5"_s,
    u"fe3(0)"_s,   u"fe3(1)"_s,       u"PushButton7"_s, u"cbx2"_s,    u"fe2(2)"_s,
    u"fe2(3)"_s,   u"PushButton3"_s,  u"PushButton2"_s, u"sortBox"_s, u"thresholdBox"_s,
    u"soundBox"_s, u"exportButton"_s, u"fe"_s};

// A window with the link to the maker's site and a gap in its draws, so the status line has both
// of its links, or one without either.
struct AccessWindow : AnalysisWindow
{
    explicit AccessWindow(bool links) : AnalysisWindow(numberedFiles(12), links ? 0 : 30)
    {
        if (!links)
            return;
        inst.addCyclingDraws(20);
        inst.addDraws({u"12345"_s}, u"20110713"_s, 25);
        requireFixture(inst.settings().setValue(u"MakerSite"_s, u"http://127.0.0.1:9"_s),
                       "the maker's site in info.ini");
        open();
    }
    void activate()
    {
        QApplication::setActiveWindow(form.get());
        requireFixture(QTest::qWaitForWindowActive(form.get()), "the window active");
    }
};

// A dark desktop's palette, as the desktop hands it to every program.
QPalette darkPalette()
{
    QPalette p;
    const QColor light(0xe6, 0xe6, 0xe6);
    for (auto [role, colour] : {std::pair{QPalette::Window, QColor(0x2a, 0x2a, 0x2e)},
                                {QPalette::Base, QColor(0x1c, 0x1c, 0x20)},
                                {QPalette::AlternateBase, QColor(0x30, 0x30, 0x36)},
                                {QPalette::Button, QColor(0x3a, 0x3a, 0x40)},
                                {QPalette::Highlight, QColor(0x3d, 0x6e, 0xc9)},
                                {QPalette::ToolTipBase, QColor(0x30, 0x30, 0x36)},
                                {QPalette::Link, QColor(0x8a, 0xb4, 0xf8)}})
        p.setColor(role, colour);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                      QPalette::HighlightedText, QPalette::ToolTipText, QPalette::BrightText})
        p.setColor(role, light);
    return p;
}

// How well the text in `rect` of the picture stands out: the contrast of the colour that stands
// out most against the colour that covers most of it (the background).
double textContrast(const QImage &picture, const QRect &rect)
{
    QHash<QRgb, int> counts;
    const QRect inside = rect.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    if (counts.isEmpty())
        return 0;
    QRgb background = counts.begin().key();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts[background])
            background = it.key();
    double most = 1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        most = std::max(most, Contrast::ratio(QColor(it.key()), QColor(background)));
    return most;
}

const QString DemoStyle = QStringLiteral(QIVTESK_DEMO_STYLE);

} // namespace

class TestForm1Access : public QObject
{
    Q_OBJECT
private slots:
    void tabGoesRoundTheWindow_data()
    {
        QTest::addColumn<bool>("links");
        QTest::addColumn<QStringList>("cycle");
        QTest::newRow("plain") << false << (QStringList{u"fg"_s} + SettingsColumn);
        QTest::newRow("with the status line's links")
            << true
            << (QStringList{u"fg"_s} + SettingsColumn + QStringList{u"gapsStatus"_s, u"Label2"_s});
    }
    void tabGoesRoundTheWindow()
    {
        QFETCH(bool, links);
        QFETCH(QStringList, cycle);
        AccessWindow w(links);
        w.activate();
        // The focus starts in the grid.
        QCOMPARE(nameOf(QApplication::focusWidget(), w.form.get()), u"fg"_s);
        const QModelIndex current = w.ui->fg->currentIndex();

        const QStringList forward = walk(w.form.get(), Qt::Key_Tab, int(cycle.size()));
        QCOMPARE(forward, cycle.mid(1) + QStringList{u"fg"_s});
        // Tab left the grid without moving its current cell; the file box took no Tab.
        QCOMPARE(w.ui->fg->currentIndex(), current);
        QVERIFY(!w.ui->fe->toPlainText().contains(u'\t'));

        // Back from the grid to the last control, and round to the grid again.
        QStringList backward = cycle;
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(walk(w.form.get(), Qt::Key_Backtab, int(cycle.size())), backward);
    }

    // Whatever Tab reaches is shown, and nothing hidden or covered is on the way.
    void nothingInvisibleTakesTheFocus()
    {
        AccessWindow w(false);
        w.activate();
        QSet<QString> reached;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused && focused->isVisible());
            reached << nameOf(focused, w.form.get());
        }
        QVERIFY(!reached.contains(u"web1"_s));
        QVERIFY(!reached.contains(u"web"_s));
        QVERIFY(!reached.contains(u"gapsStatus"_s)); // no gap: not shown
        QVERIFY(!reached.contains(u"Label2"_s));     // no site: an empty label
        QCOMPARE(reached.size(), SettingsColumn.size() + 1);
    }

    void linksWorkFromTheKeyboard()
    {
        AccessWindow w(true);
        w.activate();
        w.ui->gapsStatus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.ui->gapsStatus, Qt::Key_Return);
        auto *list = w.form->findChild<QDialog *>(u"GapsDialog"_s);
        QVERIFY(list && list->isVisible());
        list->close();
        QVERIFY(w.ui->gapsStatus->frameShape() != QFrame::NoFrame);
        QTest::keyClick(w.ui->gapsStatus, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.ui->Label2);
        QCOMPARE(w.ui->gapsStatus->frameShape(), QFrame::NoFrame);
    }

    void controlsHaveNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        const std::pair<const char16_t *, const char16_t *> names[] = {
            {u"fg", u"开奖遗漏表格"},
            {u"fe2(4)", u"最近开奖期数"},
            {u"PushButton4", u"按最近开奖期数重新载入"},
            {u"cbx1", u"指定参考位置"},
            {u"fe2(5)", u"指定数据更新间隔（秒）"},
            {u"PushButton5", u"保存数据更新间隔"},
            {u"fe3(0)", u"手工输入期号"},
            {u"fe3(1)", u"手工输入开奖号"},
            {u"PushButton7", u"保存手工输入的开奖号"},
            {u"cbx2", u"选择模式"},
            {u"fe2(2)", u"验证范围起始文件编号"},
            {u"fe2(3)", u"验证范围结束文件编号"},
            {u"PushButton3", u"验证"},
            {u"PushButton2", u"添加自定义验证号码"},
            {u"sortBox", u"排序方式"},
            {u"thresholdBox", u"遗漏提醒"},
            {u"soundBox", u"声音提醒"},
            {u"exportButton", u"导出表格"},
            {u"fe", u"所选文件的号码"},
            {u"pbar", u"开奖数据保存进度"},
            {u"gapsStatus", u"缺 4 期"},
            {u"Label2", u"访问官方网站"},
        };
        for (const auto &[control, name] : names)
            QTest::newRow(QStringView(control).toUtf8())
                << QStringView(control).toString() << QStringView(name).toString();
    }
    void controlsHaveNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        AccessWindow w(true);
        QCOMPARE(accessibleName(w.ui->find<QWidget>(control)), name);
    }

    // Every control Tab reaches has a name of its own, and each label names the control it
    // stands beside.
    void everyControlIsNamed()
    {
        AccessWindow w(true);
        w.activate();
        QHash<QString, QString> owner;
        for (int i = 0; i < 21; ++i) {
            QWidget *control = controlOf(QApplication::focusWidget(), w.form.get());
            const QString name = accessibleName(control);
            QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
            QVERIFY2(
                !owner.contains(name) || owner[name] == control->objectName(),
                qPrintable(name + u" names "_s + owner[name] + u" and "_s + control->objectName()));
            owner[name] = control->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(owner.size(), 21);

        const std::pair<const char16_t *, const char16_t *> buddies[] = {
            {u"Label3(0)", u"fe2(4)"},  {u"Label3(1)", u"cbx1"},
            {u"Label3(2)", u"fe2(5)"},  {u"Label8", u"cbx2"},
            {u"sortLabel", u"sortBox"}, {u"thresholdLabel", u"thresholdBox"},
        };
        for (const auto &[label, control] : buddies)
            QCOMPARE(w.ui->find<QLabel>(QStringView(label).toString())->buddy(),
                     w.ui->find<QWidget>(QStringView(control).toString()));
    }

    // The style sheets the project ships set a text colour wherever they set a background: a dark
    // desktop's light text must not meet a light background of the sheet's.
    void styleSheetsSetTextWithBackground()
    {
        QFile file(DemoStyle);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString sheet = QString::fromUtf8(file.readAll());
        sheet.remove(
            QRegularExpression(u"/\\*.*?\\*/"_s, QRegularExpression::DotMatchesEverythingOption));
        const QRegularExpression rule(u"([^{}]+)\\{([^}]*)\\}"_s);
        const QRegularExpression background(u"(^|[;\\s])background(-color)?\\s*:"_s);
        const QRegularExpression colour(u"(^|[;\\s])color\\s*:"_s);
        int rules = 0;
        for (const QRegularExpressionMatch &m : rule.globalMatch(sheet)) {
            const QString selector = m.captured(1).trimmed();
            ++rules;
            // A progress bar's chunk holds no text.
            if (!m.captured(2).contains(background) || selector.contains(u"::chunk"_s))
                continue;
            QVERIFY2(m.captured(2).contains(colour), qPrintable(selector));
        }
        QVERIFY(rules > 10);
    }

    // The window on a dark desktop, with and without the demo's style sheet: the grid's text and
    // the labels stand out from what lies under them.
    void darkDesktopKeepsTextReadable_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("styled");
        QTest::newRow("dark desktop") << true << false;
        QTest::newRow("dark desktop, demo style") << true << true;
        QTest::newRow("light desktop, demo style") << false << true;
    }
    void darkDesktopKeepsTextReadable()
    {
        QFETCH(bool, dark);
        QFETCH(bool, styled);
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
        if (dark)
            QApplication::setPalette(darkPalette());
        AccessWindow w(true);
        if (styled) {
            QVERIFY(QDir(w.inst.path()).mkpath(u"styles"_s));
            QVERIFY(QFile::copy(DemoStyle, w.inst.path() + u"/styles/honghonghuohuo.qss"_s));
            w.open();
        }
        // A file shown, a starred file, files due at the threshold: every colour of the grid.
        const int file = OmissionGrid::FixedColumns;
        const OmissionGrid &grid = w.grid();
        int hitRow = -1;
        int missRow = -1;
        for (int row = 1; row < grid.largestRow() - 1; ++row) // the newest draw is due
            (grid.isHit(row, file) ? hitRow : missRow) = row;
        QVERIFY(hitRow > 0 && missRow > 0);
        GridClicks::click(*w.form, hitRow, file + 1);
        w.model()->toggleMarker(file);
        w.ui->thresholdBox->setValue(1);
        w.ui->fg->clearSelection();
        w.ui->fe2[2]->setFocus(); // no focus frame on the cells looked at
        QTest::qWait(50);
        const QImage picture = w.form->grab().toImage();
        const auto inWindow = [&w](const QWidget *widget, QRect rect) {
            return rect.translated(widget->mapTo(w.form.get(), QPoint(0, 0)));
        };
        QStringList unreadable;
        const auto check = [&](const QString &what, const QRect &rect) {
            const double contrast = textContrast(picture, rect);
            if (contrast < 3)
                unreadable << u"%1 (%2)"_s.arg(what).arg(contrast, 0, 'f', 2);
        };

        const auto cell = [&](int row, int column) {
            QAbstractItemView *view = GridClicks::viewFor(*w.form, column);
            const QRect r =
                view->visualRect(w.model()->indexOf(row, column)).adjusted(2, 2, -2, -2);
            return inWindow(view->viewport(), r);
        };
        const int newest = grid.largestRow() - 1;
        const std::pair<QString, QRect> cells[] = {
            {u"period"_s, cell(newest, 0)},
            {u"digit"_s, cell(newest, 5)},
            {u"hit"_s, cell(hitRow, file)},
            {u"omission"_s, cell(missRow, file)},
            {u"due omission"_s, cell(newest, file)},
            {u"largest omission"_s, cell(grid.largestRow(), file)},
            {u"star"_s, cell(grid.markerRow(), file)},
        };
        QVERIFY(grid.isHit(hitRow, file) && !grid.isHit(newest, file));
        QVERIFY(w.model()->data(w.model()->indexOf(newest, file), Qt::BackgroundRole).isValid());
        for (const auto &[what, rect] : cells)
            check(what, rect);
        QHeaderView *header = w.ui->fg->horizontalHeader();
        for (int column : {0, file}) {
            const QRect section(header->sectionViewportPosition(column) + 2, 2,
                                header->sectionSize(column) - 4, header->height() - 4);
            check(u"header %1"_s.arg(column), inWindow(header->viewport(), section));
        }

        for (const QString &name : {u"Label3(0)"_s, u"Label3(1)"_s, u"Label3(2)"_s, u"Label8"_s,
                                    u"sortLabel"_s, u"thresholdLabel"_s, u"Label4"_s, u"Label5"_s,
                                    u"Label6"_s, u"Label7"_s, u"gapsStatus"_s, u"Label2"_s}) {
            auto *label = w.ui->find<QLabel>(name);
            QVERIFY2(!label->text().isEmpty() && label->isVisible(), qPrintable(name));
            // Only the text: a label may reach under the control beside it.
            const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                                   label->fontMetrics().size(0, label->text()),
                                                   label->contentsRect());
            check(name, inWindow(label, text.intersected(label->contentsRect())));
        }
        for (const QString &name : {u"fe2(4)"_s, u"fe3(0)"_s, u"fe"_s}) {
            auto *box = w.ui->find<QWidget>(name);
            check(name, inWindow(box, box->rect().adjusted(4, 4, -box->width() / 3, -4)));
        }
        QStyleOptionButton soundOption;
        soundOption.initFrom(w.ui->soundBox);
        soundOption.text = w.ui->soundBox->text();
        check(u"soundBox"_s, inWindow(w.ui->soundBox, w.ui->soundBox->style()->subElementRect(
                                                          QStyle::SE_CheckBoxContents, &soundOption,
                                                          w.ui->soundBox)));
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u", "_s)));
    }

    // A second start of the installation brings the window forward from behind another window
    // and out of the task bar.
    void secondStartBringsTheWindowForward()
    {
        AccessWindow w(false);
        InstanceHandover handover(w.inst.path(), [&w] { w.form->bringToFront(); });
        QVERIFY(handover.isListening());
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w.form->showMinimized();
        QTRY_VERIFY(w.form->isMinimized());

        auto second = std::async(std::launch::async,
                                 [&w] { return InstanceHandover::askRunningCopy(w.inst.path()); });
        QTRY_VERIFY(w.form->isActiveWindow());
        QVERIFY(!w.form->isMinimized());
        QVERIFY(w.form->isVisible());
        QTRY_VERIFY(second.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready);
        QVERIFY(second.get());
    }

    // The custom file dialog: Tab goes from the text to the buttons and round.
    void customFileDialog()
    {
        TestInstallation inst;
        ScriptedMessageSeam messages;
        Form3 dialog(inst.path(), &messages);
        const Form3Parts d(dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        d.fe->setFocus(Qt::OtherFocusReason);
        QCOMPARE(walk(&dialog, Qt::Key_Tab, 5),
                 (QStringList{u"conditionsButton"_s, u"PushButton1"_s, u"PushButton2"_s,
                              u"PushButton3"_s, u"fe"_s}));
        QVERIFY(d.fe->toPlainText().isEmpty());
        QCOMPARE(accessibleName(d.fe), u"自定义号码"_s);
        QCOMPARE(QApplication::focusWidget(), d.fe);
    }
};

QTEST_MAIN(TestForm1Access)
#include "tst_form1_access.moc"
