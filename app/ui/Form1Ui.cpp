/*
 * Creates the controls of the main window at fixed places and leaves each pointer either in the
 * Controls struct of the controller that works with it or in a member of Form1Ui. setupUi runs the
 * steps one after another, and later steps build on the widgets and menus of earlier ones. The
 * keyboard step comes last, since it goes over controls from the other steps to give them names
 * and a Tab order. No signal is connected and no timer started here.
 */
#include "app/ui/Form1Ui.h"

#include "app/core/OmissionGrid.h"
#include "app/core/RefreshInterval.h"
#include "app/ui/FontFit.h"
#include "app/ui/FrozenTableView.h"
#include "app/ui/GridDelegate.h"
#include "support/ui/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Returns the pointer in its own type, so that a control can be created, placed and stored in one
// expression without a cast. There is no layout: a control stays where these numbers put it.
template <typename W>
W *place(W *widget, const QString &name, int left, int top, int width, int height)
{
    // Lookups by object name depend on this string, and a changed name shows up only at run time,
    // as a control that is not found.
    widget->setObjectName(name);
    // The position counts from the parent's corner, not the window's. A left of 120 in GroupBox5
    // is 11040 + 0 + 120 = 11160 in the window.
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return widget;
}

// The parent owns the new label and deletes it, so the stored pointer must not be deleted. The
// same holds for edit, button and timer.
QLabel *label(QWidget *parent, const QString &name, const QString &text, int left, int top,
              int width, int height)
{
    return place(new QLabel(text, parent), name, left, top, width, height);
}

QLineEdit *edit(QWidget *parent, const QString &name, const QString &text, int left, int top,
                int width, int height)
{
    return place(new QLineEdit(text, parent), name, left, top, width, height);
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, int left, int top,
                    int width, int height)
{
    return place(new QPushButton(text, parent), name, left, top, width, height);
}

// The timer comes back stopped and with interval 0. Set an interval before starting it, or it
// fires on every pass of the event loop.
QTimer *timer(QWidget *parent, const QString &name)
{
    auto *t = new QTimer(parent);
    t->setObjectName(name);
    return t;
}

} // namespace

void Form1Ui::setupUi(QWidget *window)
{
    // SimSun where it exists; elsewhere a CJK font of the same size.
    QFont font;
    font.setFamilies({u"SimSun"_s, u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s});
    font.setPointSize(9);
    // Controls created as children later take this font unless they get one of their own.
    window->setFont(font);

    // The order matters. setupGrid makes GroupBox1, the parent of the boxes in setupSettings and
    // setupAnalysis, and the grid under which setupStatusLine stacks web1. setupAnalysis adds
    // entries to the menu from setupTimersAndMenu. A step moved too early would work with a null
    // pointer.
    setupGrid(window);
    setupSettings();
    setupStatusLine(window);
    setupTimersAndMenu(window);
    setupAnalysis(window);
    setupKeyboard();
}

void Form1Ui::setupGrid(QWidget *window)
{
    // The grid ends at 120 + 10815 = 10935, which leaves 105 before the settings column at 11040.
    // Its lower edge, 120 + 7815 = 7935, leaves the same 105 above the status line at 8040.
    grid.fg = place(new FrozenTableView(OmissionGrid::FixedColumns, window), u"fg"_s, 120, 120,
                    10815, 7815);
    // FrozenTableView::refreshFrozenColumns copies the fonts of the grid and of its header to the
    // frozen part, so setting them here serves both.
    grid.fg->setFont(window->font());
    grid.fg->horizontalHeader()->setFont(window->font());
    grid.fg->verticalHeader()->hide();
    // Although hidden, the vertical header still decides the row height. The frozen part takes
    // over the same default, which keeps its rows level with the others.
    grid.fg->verticalHeader()->setDefaultSectionSize(twips(255));
    grid.fg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.fg->setStyleSheet(u"QTableView { gridline-color: #8000ff; }"_s);
    grid.fg->setContextMenuPolicy(Qt::NoContextMenu);
    // A view does not own its delegate, so each delegate gets its view as parent and goes with it.
    // Qt advises against sharing one delegate between views, hence two.
    grid.fg->setItemDelegate(new GridDelegate(grid.fg));
    // The frozen part's cells as the others', without the style's per-cell work.
    grid.fg->frozenView()->setItemDelegate(new GridDelegate(grid.fg->frozenView()));
    GroupBox1 = place(new QGroupBox(u"综合设置"_s, window), u"GroupBox1"_s, 11040, 120, 2415, 7815);
}

void Form1Ui::setupSettings()
{
    // The boxes in GroupBox1 follow one another at a distance of 105: this one ends at 240 + 2055
    // = 2295 and GroupBox4 starts at 2400. Making one taller means moving those below it.
    GroupBox5 = place(new QGroupBox(GroupBox1), u"GroupBox5"_s, 0, 240, 2415, 2055);
    Label3[0] = label(GroupBox5, u"Label3(0)"_s, u"最近开奖期数："_s, 120, 240, 1455, 255);
    grid.drawCount = edit(GroupBox5, u"fe2(4)"_s, u"120"_s, 1320, 195, 735, 255);
    PushButton4 = button(GroupBox5, u"PushButton4"_s, u"+"_s, 2040, 200, 255, 255);
    Label3[1] = label(GroupBox5, u"Label3(1)"_s, u"指定参考位置："_s, 120, 600, 1455, 300);
    files.cbx1 = place(new QComboBox(GroupBox5), u"cbx1"_s, 1320, 560, 975, 300);
    Label3[2] = label(GroupBox5, u"Label3(2)"_s, u"指定数据更新间隔："_s, 120, 960, 1695, 300);
    entry.interval = edit(GroupBox5, u"fe2(5)"_s, QString::number(RefreshInterval::DefaultSeconds),
                          1680, 960, 375, 255);
    entry.interval->setToolTip(
        u"在此处设置完在线数据更新的时间间隔之后，请点击其右侧的“+”按钮并重启"_s);
    entry.PushButton5 = button(GroupBox5, u"PushButton5"_s, u"+"_s, 2040, 960, 255, 255);
    // This hint is the field's real text, not a placeholder, so reading the field returns it until
    // the user types something else.
    entry.fe3[0] = edit(GroupBox5, u"fe3(0)"_s, u"手工输入期号"_s, 120, 1320, 1215, 255);
    entry.fe3[0]->setToolTip(u"此处输入期号"_s);
    // Twelve characters hold a whole period such as 20110713-046. Longer input is cut off.
    entry.fe3[0]->setMaxLength(12);
    entry.fe3[1] = edit(GroupBox5, u"fe3(1)"_s, u"开奖号"_s, 1440, 1320, 615, 255);
    entry.fe3[1]->setToolTip(u"此处输入开奖号"_s);
    // At most five characters; the initial text has three and so is not cut.
    entry.fe3[1]->setMaxLength(5);
    entry.PushButton7 = button(GroupBox5, u"PushButton7"_s, u"+"_s, 2040, 1320, 255, 255);
    QFont plusFont(u"Arial"_s);
    plusFont.setPointSizeF(14.25);
    plusFont.setBold(true);
    // size() is already the final one, because place() has set the geometry. Four pixels come off
    // each way before the font is fitted.
    entry.PushButton7->setFont(
        fittedFont(plusFont, u"+"_s, entry.PushButton7->size() - QSize(4, 4)));
    Label8 = label(GroupBox5, u"Label8"_s, u"选择模式："_s, 120, 1680, 975, 300);
    grid.cbx2 = place(new QComboBox(GroupBox5), u"cbx2"_s, 960, 1680, 1335, 315);

    GroupBox4 = place(new QGroupBox(GroupBox1), u"GroupBox4"_s, 0, 2400, 2415, 1095);
    files.low = edit(GroupBox4, u"fe2(2)"_s, u"1"_s, 120, 240, 495, 255);
    files.high = edit(GroupBox4, u"fe2(3)"_s, u"50"_s, 720, 240, 495, 255);
    files.PushButton3 = button(GroupBox4, u"PushButton3"_s, u"验证"_s, 1320, 240, 975, 300);
    files.PushButton2 =
        button(GroupBox4, u"PushButton2"_s, u"添加自定义验证号码"_s, 120, 720, 2175, 300);

    // The analysis box (GroupBox6) takes the top 1440 of the file box's place.
    files.fe = place(new QPlainTextEdit(GroupBox1), u"fe"_s, 0, 5040, 2415, 2415);
    // With the bar always there, the width for the text does not change when the content grows
    // past the box.
    files.fe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    files.Label6 = label(GroupBox1, u"Label6"_s, QString(), 0, 7440, 855, 375);
    files.Label7 = label(GroupBox1, u"Label7"_s, QString(), 840, 7440, 1575, 375);
}

void Form1Ui::setupStatusLine(QWidget *window)
{
    // Short enough to leave the analysis labels room in the status line.
    online.pbar = place(new QProgressBar(window), u"pbar"_s, 120, 8040, 2415, 255);
    online.pbar->setTextVisible(false);
    Label4 = label(window, u"Label4"_s, u"状态指示："_s, 8280, 8040, 855, 255);
    online.Label5 = label(window, u"Label5"_s, u"无更新"_s, 9120, 8040, 1815, 255);
    services.Label2 = label(window, u"Label2"_s, QString(), 11040, 8040, 2415, 255);

    // The results page is kept under the grid: it is read, not looked at.
    online.web1 = place(new QTextBrowser(window), u"web1"_s, 8640, 1920, 1455, 735);
    // Without this, a click on a link would make the browser load the target itself and replace
    // the page.
    online.web1->setOpenLinks(false);
    // stackUnder works only between siblings, so both need the window as parent. The browser lies
    // wholly inside the grid's rectangle and is therefore covered, though not hidden.
    online.web1->stackUnder(grid.fg);
    services.web = place(new QTextBrowser(window), u"web"_s, 6840, 1920, 1455, 735);
    services.web->hide();
}

void Form1Ui::setupTimersAndMenu(QWidget *window)
{
    // Their rhythms are their controllers'.
    online.Timer1 = timer(window, u"Timer1"_s);
    online.Timer2 = timer(window, u"Timer2"_s);
    services.Timer3 = timer(window, u"Timer3"_s);

    grid.menuoffg = new QMenu(u"menuoffg"_s, window);
    grid.menuoffg->setObjectName(u"menuoffg"_s);
    // Entries appear in the order they are added. setupAnalysis appends two more to this menu, so
    // this one stays first.
    grid.delthis = grid.menuoffg->addAction(u"删除该数据"_s);
    grid.delthis->setObjectName(u"delthis"_s);

    grid.menuofqihao = new QMenu(u"menuofqihao"_s, window);
    grid.menuofqihao->setObjectName(u"menuofqihao"_s);
    grid.delqihao = grid.menuofqihao->addAction(u"删除该期开奖数据"_s);
    grid.delqihao->setObjectName(u"delqihao"_s);
}

void Form1Ui::setupAnalysis(QWidget *window)
{
    GroupBox6 = place(new QGroupBox(GroupBox1), u"GroupBox6"_s, 0, 3600, 2415, 1335);
    sortLabel = label(GroupBox6, u"sortLabel"_s, u"排序方式："_s, 120, 240, 975, 300);
    analysis.sortBox = place(new QComboBox(GroupBox6), u"sortBox"_s, 960, 200, 1335, 315);
    thresholdLabel = label(GroupBox6, u"thresholdLabel"_s, u"遗漏提醒："_s, 120, 600, 975, 300);
    analysis.thresholdBox = place(new QSpinBox(GroupBox6), u"thresholdBox"_s, 960, 560, 1335, 300);
    analysis.thresholdBox->setToolTip(u"当前遗漏达到此数的文件，列头和当前遗漏以黄色标出"_s);
    analysis.soundBox =
        place(new QCheckBox(u"声音提醒"_s, GroupBox6), u"soundBox"_s, 120, 960, 1095, 300);
    analysis.exportButton =
        button(GroupBox6, u"exportButton"_s, u"导出表格"_s, 1320, 960, 975, 300);
    analysis.exportButton->setToolTip(u"把表格和各文件的统计导出为 CSV 文件，可用 Excel 打开"_s);

    // In the status line, between the progress bar and 状态指示.
    analysis.alertStatus = label(window, u"alertStatus"_s, QString(), 2640, 8040, 4095, 255);
    // The status line leaves 105 between neighbours: alertStatus ends at 2640 + 4095 = 6735, this
    // label runs from 6840 to 8175, and Label4 starts at 8280.
    analysis.gapsStatus = label(window, u"gapsStatus"_s, QString(), 6840, 8040, 1335, 255);
    analysis.gapsStatus->hide();

    analysis.fg = grid.fg;
    analysis.chartthis = grid.menuoffg->addAction(u"遗漏走势图"_s);
    analysis.chartthis->setObjectName(u"chartthis"_s);
    analysis.backtestthis = grid.menuoffg->addAction(u"回测"_s);
    analysis.backtestthis->setObjectName(u"backtestthis"_s);
}

void Form1Ui::setupKeyboard()
{
    // The results pages are read, never worked with.
    online.web1->setFocusPolicy(Qt::NoFocus);
    services.web->setFocusPolicy(Qt::NoFocus);
    // Tab leaves the grid and the file box: the arrow keys move in them.
    grid.fg->setTabKeyNavigation(false);
    files.fe->setTabChangesFocus(true);

    // A label names the control beside it; the rest say what they do.
    Label3[0]->setBuddy(grid.drawCount);
    // The label texts contain no ampersand, so a buddy brings no shortcut key; it ties the label
    // to its control for assistive technology.
    Label3[1]->setBuddy(files.cbx1);
    Label3[2]->setBuddy(entry.interval);
    Label8->setBuddy(grid.cbx2);
    sortLabel->setBuddy(analysis.sortBox);
    thresholdLabel->setBuddy(analysis.thresholdBox);
    // The pointers are read as the array is filled, so the controls must exist by now. Three of
    // the buttons show nothing but a plus sign, and only these names tell them apart. Buttons with
    // a worded caption are left out.
    const std::pair<QWidget *, QString> names[] = {
        {grid.fg, u"开奖遗漏表格"_s},
        {grid.drawCount, u"最近开奖期数"_s},
        {PushButton4, u"按最近开奖期数重新载入"_s},
        {files.cbx1, u"指定参考位置"_s},
        {entry.interval, u"指定数据更新间隔（秒）"_s},
        {entry.PushButton5, u"保存数据更新间隔"_s},
        {entry.fe3[0], u"手工输入期号"_s},
        {entry.fe3[1], u"手工输入开奖号"_s},
        {entry.PushButton7, u"保存手工输入的开奖号"_s},
        {grid.cbx2, u"选择模式"_s},
        {files.low, u"验证范围起始文件编号"_s},
        {files.high, u"验证范围结束文件编号"_s},
        {analysis.sortBox, u"排序方式"_s},
        {analysis.thresholdBox, u"遗漏提醒"_s},
        {files.fe, u"所选文件的号码"_s},
        {online.pbar, u"开奖数据保存进度"_s},
        {online.web1, u"开奖结果页"_s},
    };
    for (const auto &[widget, name] : names)
        widget->setAccessibleName(name);

    // The status line's links take the focus while they show (see LinkLabel); the order needs
    // them focusable now.
    analysis.gapsStatus->setFocusPolicy(Qt::TabFocus);
    // A QLabel has no focus policy by default, and setTabOrder passes over a widget that cannot
    // take the focus.
    services.Label2->setFocusPolicy(Qt::TabFocus);
    // Reading order: the grid, the settings column from the top, then the status line.
    QWidget *const order[] = {grid.fg,           grid.drawCount,
                              PushButton4,       files.cbx1,
                              entry.interval,    entry.PushButton5,
                              entry.fe3[0],      entry.fe3[1],
                              entry.PushButton7, grid.cbx2,
                              files.low,         files.high,
                              files.PushButton3, files.PushButton2,
                              analysis.sortBox,  analysis.thresholdBox,
                              analysis.soundBox, analysis.exportButton,
                              files.fe,          analysis.gapsStatus,
                              services.Label2};
    // Each call puts one widget right after its predecessor, so the chain has to be built from
    // front to back: 21 widgets take 20 calls, the first linking the grid to the draw count.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
