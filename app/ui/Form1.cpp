#include "Form1.h"

#include "AnalysisPanel.h"
#include "FontFit.h"
#include "FrozenTableView.h"
#include "GridDelegate.h"
#include "GridKeyboard.h"
#include "OmissionModel.h"
#include "OnlineController.h"
#include "QtMessageSeam.h"
#include "Twips.h"
#include "UpdateCheck.h"
#include "WatchedMessageSeam.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

template <typename W> W *place(W *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return widget;
}

QLabel *label(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    return place(new QLabel(text, parent), left, top, width, height);
}

QLineEdit *edit(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    return place(new QLineEdit(text, parent), left, top, width, height);
}

QPushButton *button(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    return place(new QPushButton(text, parent), left, top, width, height);
}

} // namespace

Form1::Form1(const QString &home, MessageSeam *messages, QWidget *parent)
    : QWidget(parent), m_home(home), m_settings(home), m_messages(messages),
      m_model(new OmissionModel(this))
{
    if (!m_messages) {
        m_ownMessages = std::make_unique<QtMessageSeam>(this);
        m_messages = m_ownMessages.get();
    }
    m_watched = std::make_unique<WatchedMessageSeam>(*m_messages);
    m_messages = m_watched.get();
    setObjectName(u"Form1"_s);
    setWindowTitle(baseCaption());
    createControls();
    createOnline();
    m_updateCheck = new UpdateCheck(m_settings, *m_messages, this);
    // The offer waits for the window's open question (the catch-up, say) to be answered.
    m_updateCheck->setQuestionOpen(
        [this] { return m_watched->isOpen() || QApplication::activeModalWidget(); });
    connect(Timer3, &QTimer::timeout, this, &Form1::Timer3_Timer);
    // Small enough to share a screen, large enough that the settings column, a usable grid and
    // the newest draw of the status line stay on the window.
    setMinimumSize(twips(11055), twips(6000 + AnalysisPanel::Height));
    resize(twips(13470), twips(8355));
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Form1_Load();
}

Form1::~Form1() = default;

QString Form1::baseCaption()
{
    return u"Qiv-Tesk"_s;
}

void Form1::createControls()
{
    // SimSun where it exists; elsewhere a CJK font of the same size.
    QFont gridFont;
    gridFont.setFamilies({u"SimSun"_s, u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s});
    gridFont.setPointSize(9);
    setFont(gridFont);

    fg = place(new FrozenTableView(OmissionGrid::FixedColumns, this), 120, 120, 10815, 7815);
    fg->setObjectName(u"fg"_s);
    fg->setModel(m_model);
    fg->setFont(gridFont);
    fg->horizontalHeader()->setFont(gridFont);
    fg->verticalHeader()->hide();
    fg->verticalHeader()->setDefaultSectionSize(twips(255));
    fg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fg->setStyleSheet(u"QTableView { gridline-color: #8000ff; }"_s);
    fg->setContextMenuPolicy(Qt::NoContextMenu);
    fg->setItemDelegate(new GridDelegate(fg));

    GroupBox1 = place(new QGroupBox(u"综合设置"_s, this), 11040, 120, 2415, 7815);
    GroupBox5 = place(new QGroupBox(GroupBox1), 0, 240, 2415, 2055);
    Label3[0] = label(GroupBox5, u"最近开奖期数："_s, 120, 240, 1455, 255);
    fe2[4] = edit(GroupBox5, u"120"_s, 1320, 195, 735, 255);
    PushButton4 = button(GroupBox5, u"+"_s, 2040, 200, 255, 255);
    Label3[1] = label(GroupBox5, u"指定参考位置："_s, 120, 600, 1455, 300);
    cbx1 = place(new QComboBox(GroupBox5), 1320, 560, 975, 300);
    Label3[2] = label(GroupBox5, u"指定数据更新间隔："_s, 120, 960, 1695, 300);
    fe2[5] = edit(GroupBox5, u"25"_s, 1680, 960, 375, 255);
    fe2[5]->setToolTip(u"在此处设置完在线数据更新的时间间隔之后，请点击其右侧的“+”按钮并重启"_s);
    PushButton5 = button(GroupBox5, u"+"_s, 2040, 960, 255, 255);
    fe3[0] = edit(GroupBox5, u"手工输入期号"_s, 120, 1320, 1215, 255);
    fe3[0]->setObjectName(u"fe3(0)"_s);
    fe3[0]->setToolTip(u"此处输入期号"_s);
    fe3[0]->setMaxLength(12);
    fe3[1] = edit(GroupBox5, u"开奖号"_s, 1440, 1320, 615, 255);
    fe3[1]->setObjectName(u"fe3(1)"_s);
    fe3[1]->setToolTip(u"此处输入开奖号"_s);
    fe3[1]->setMaxLength(5);
    PushButton7 = button(GroupBox5, u"+"_s, 2040, 1320, 255, 255);
    PushButton7->setObjectName(u"PushButton7"_s);
    QFont plusFont(u"Arial"_s);
    plusFont.setPointSizeF(14.25);
    plusFont.setBold(true);
    PushButton7->setFont(fittedFont(plusFont, u"+"_s, PushButton7->size() - QSize(4, 4)));
    Label8 = label(GroupBox5, u"选择模式："_s, 120, 1680, 975, 300);
    cbx2 = place(new QComboBox(GroupBox5), 960, 1680, 1335, 315);

    GroupBox4 = place(new QGroupBox(GroupBox1), 0, 2400, 2415, 1095);
    fe2[2] = edit(GroupBox4, u"1"_s, 120, 240, 495, 255);
    fe2[3] = edit(GroupBox4, u"50"_s, 720, 240, 495, 255);
    PushButton3 = button(GroupBox4, u"验证"_s, 1320, 240, 975, 300);
    PushButton2 = button(GroupBox4, u"添加自定义验证号码"_s, 120, 720, 2175, 300);

    // The analysis panel lies between the file range and the file box.
    fe = place(new QPlainTextEdit(GroupBox1), 0, 3600 + AnalysisPanel::Height, 2415,
               3855 - AnalysisPanel::Height);
    fe->setObjectName(u"fe"_s);
    fe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label6 = label(GroupBox1, QString(), 0, 7440, 855, 375);
    Label6->setObjectName(u"Label6"_s);
    Label7 = label(GroupBox1, QString(), 840, 7440, 1575, 375);
    Label7->setObjectName(u"Label7"_s);

    // Short enough to leave the analysis panel's alerts room in the status line.
    pbar = place(new QProgressBar(this), 120, 8040, 2415, 255);
    pbar->setTextVisible(false);
    Label4 = label(this, u"状态指示："_s, 8280, 8040, 855, 255);
    Label5 = label(this, u"无更新"_s, 9120, 8040, 1815, 255);
    Label2 = label(this, QString(), 11040, 8040, 2415, 255);

    // The results page is kept under the grid: it is read, not looked at.
    web1 = place(new QTextBrowser(this), 8640, 1920, 1455, 735);
    web1->setOpenLinks(false);
    web1->stackUnder(fg);
    web = place(new QTextBrowser(this), 6840, 1920, 1455, 735);
    web->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(25000);
    Timer2 = new QTimer(this);
    Timer2->setInterval(2000);
    Timer3 = new QTimer(this);
    Timer3->setInterval(15000);
    Timer3->setSingleShot(true);
    Timer3->start();

    menuoffg = new QMenu(u"menuoffg"_s, this);
    menuoffg->setObjectName(u"menuoffg"_s);
    delthis = menuoffg->addAction(u"删除该数据"_s);
    delthis->setObjectName(u"delthis"_s);
    // Sorting, the threshold, charts, export and copying; it lives as long as the window.
    new AnalysisPanel(m_home, *m_messages, {fg, m_model, GroupBox1, pbar, menuoffg}, this);

    connect(PushButton4, &QPushButton::clicked, this, &Form1::Form1_Load);
    connect(cbx2, &QComboBox::currentIndexChanged, this, &Form1::onSelectionModeChosen);
    connectFileHandlers();
    connectDrawHandlers();
    connectServices();
    // The keys for what the mouse does.
    new GridKeyboard({fg, m_model, menuoffg, fe3[1], PushButton7},
                     {[this] { showCurrentFile(); },
                      [this](int gridRow, int column) { return menuWantedAt(gridRow, column); }},
                     this);
}

void Form1::Form1_Load()
{
    loadCaption();
    recordBaselines();

    cbx2->blockSignals(true);
    cbx2->clear();
    cbx2->addItems({u"按行选择"_s, u"按列选择"_s, u"自由选择"_s});
    cbx2->blockSignals(false);
    cbx2->setCurrentIndex(0);
    onSelectionModeChosen(0);

    m_online->navigateResultsPage();

    loadServices();

    cbx1->clear();
    cbx1->addItems({u"1,2"_s, u"1,3"_s, u"1,4"_s, u"1,5"_s, u"2,3"_s, u"2,4"_s, u"2,5"_s, u"3,4"_s,
                    u"3,5"_s, u"4,5"_s});
    cbx1->setCurrentIndex(9);

    buildGrid();

    loadMakerPage();
    m_online->armPolling();
}

void Form1::Timer3_Timer()
{
    // Once per start, whatever the outcome; the polling does not run on past this point.
    Timer3->stop();
    Timer2->stop();
    m_updateCheck->run(m_installedVersion);
}

void Form1::onSelectionModeChosen(int index)
{
    static const QAbstractItemView::SelectionBehavior behaviours[] = {
        QAbstractItemView::SelectRows, QAbstractItemView::SelectColumns,
        QAbstractItemView::SelectItems};
    if (index < 0 || index > 2)
        return;
    fg->setSelectionBehavior(behaviours[index]);
    fg->setSelectionMode(index == 2 ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
    fg->refreshFrozenColumns();
}

void Form1::recordBaselines()
{
    m_base.window = size();
    m_base.grid = fg->size();
    m_base.boxLeft = GroupBox1->x();
    m_base.boxHeight = GroupBox1->height();
    m_base.textHeight = fe->height();
    m_base.statusTop = pbar->y();
    m_base.label6Top = Label6->y();
    m_base.label7Top = Label7->y();
    m_haveBaselines = true;
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void Form1::applyLayout()
{
    if (!m_haveBaselines)
        return;
    const int dw = width() - m_base.window.width();
    const int dh = height() - m_base.window.height();
    // A window made smaller than the controls allow keeps the last layout that fitted.
    if (m_base.grid.width() + dw < 1 || m_base.grid.height() + dh < 1 ||
        m_base.boxHeight + dh < 1 || m_base.textHeight + dh < 1)
        return;
    fg->resize(m_base.grid.width() + dw, m_base.grid.height() + dh);
    GroupBox1->move(m_base.boxLeft + dw, GroupBox1->y());
    for (QWidget *w : {static_cast<QWidget *>(pbar), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(Label4), static_cast<QWidget *>(Label5)})
        w->move(w->x(), m_base.statusTop + dh);
    GroupBox1->resize(GroupBox1->width(), m_base.boxHeight + dh);
    fe->resize(fe->width(), m_base.textHeight + dh);
    Label6->move(Label6->x(), m_base.label6Top + dh);
    Label7->move(Label7->x(), m_base.label7Top + dh);
}
