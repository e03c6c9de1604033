/*
 * Back-tests one file column of the grid for a range of starts and shows the results as table
 * rows, with the running profit of one chosen start below. The constructor takes the column's runs
 * and code count out of the grid; afterwards only these and the input boxes are read. Any input
 * change goes through recompute, which refills the table and ends in choose; picking a row calls
 * choose alone. The chosen start is kept in m_chosen between calls.
 */
#include "app/ui/BacktestWindow.h"

#include "app/core/OmissionGrid.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#ifdef QIVTESK_CHARTS
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#endif
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QDoubleSpinBox *moneyBox(const QString &name, const QString &caption, double low, double value)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->setDecimals(2);
    // The range has to come before the value: a new spin box stops at 99.99, so a prize of 100
    // would be cut to that.
    box->setRange(low, double(Backtest::MaxCents) / 100);
    box->setValue(value);
    box->setSuffix(u" 元"_s);
    return box;
}

QSpinBox *countBox(const QString &name, const QString &caption, int low, int high, int value)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

#ifdef QIVTESK_CHARTS
// At most about two thousand points: each stretch of draws keeps its lowest and highest value,
// so the line keeps its shape over a whole history.
QList<QPointF> chartPoints(const std::vector<qint64> &profit)
{
    QList<QPointF> points;
    const size_t n = profit.size();
    // 5000 draws give a step of 5 and 1000 stretches; below 1000 draws the division gives 0, and
    // without the minimum of 1 the loop would not advance.
    const size_t step = std::max<size_t>(1, n / 1000);
    for (size_t from = 0; from < n; from += step) {
        const size_t to = std::min(n, from + step);
        const auto [low, high] =
            std::minmax_element(profit.begin() + qsizetype(from), profit.begin() + qsizetype(to));
        // Lowest and highest are added in the order they occurred, so x never runs backwards: with
        // the low at index 7 and the high at 3, index 3 goes first. Index 3 holding -250 cents
        // becomes the point (4, -2.5).
        const size_t a = size_t(low - profit.begin());
        const size_t b = size_t(high - profit.begin());
        for (size_t i : {std::min(a, b), std::max(a, b)})
            points.append(QPointF(qreal(i + 1), qreal(profit[i]) / 100));
    }
    return points;
}
#endif

} // namespace

BacktestWindow::BacktestWindow(const OmissionGrid &grid, int column, QWidget *parent)
    : QDialog(parent), m_stake(moneyBox(u"stakeBox"_s, u"单注金额 S"_s, 0.01, 2)),
      m_prize(moneyBox(u"prizeBox"_s, u"中奖金额 P"_s, 0, 100)),
      m_follow(countBox(u"followBox"_s, u"跟投期数 K"_s, 1, Backtest::MaxFollow, 5)),
      m_first(countBox(u"firstStartBox"_s, u"起始遗漏 T1"_s, 0, Backtest::MaxStart, 0)),
      m_last(countBox(u"lastStartBox"_s, u"起始遗漏 T2"_s, 0, Backtest::MaxStart, 20)),
      m_table(new QTableWidget), m_chartCaption(new QLabel)
{
    setObjectName(u"BacktestWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // The column must be a file column, which openBacktest checks beforehand; a lower one would
    // wrap to a huge index.
    const OmissionColumn &file = grid.files[size_t(column - OmissionGrid::FixedColumns)];
    setWindowTitle(captionFor(file.header));
    m_runs = MissRuns::fromHits(file.hits.get(), file.drawCount());
    m_codes = file.stats.codes;

    auto *about = new QLabel(
        u"最近 %1 期，参考位置 %2，注数 %3。每期按文件全部号码各投一注；"
        "遗漏达到起始遗漏 T 时开始跟投，中出或跟投 K 期未中即止。"_s.arg(file.drawCount())
            .arg(grid.range.pair.text())
            .arg(m_codes));
    about->setObjectName(u"backtestAbout"_s);
    about->setWordWrap(true);
    auto *fields = new QHBoxLayout;
    const auto field = [fields](const QString &caption, QWidget *box) {
        auto *label = new QLabel(caption);
        label->setBuddy(box);
        fields->addWidget(label);
        fields->addWidget(box);
    };
    field(u"单注金额 S："_s, m_stake);
    field(u"中奖金额 P："_s, m_prize);
    field(u"跟投期数 K："_s, m_follow);
    field(u"起始遗漏 T："_s, m_first);
    field(u"至"_s, m_last);
    fields->addStretch();

    m_table->setObjectName(u"backtestTable"_s);
    m_table->setAccessibleName(u"回测结果"_s);
    m_table->setColumnCount(int(Backtest::header().size()));
    m_table->setHorizontalHeaderLabels(Backtest::header());
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_chartCaption->setObjectName(u"chartCaption"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(fields);
    layout->addWidget(m_table, 2);
    layout->addWidget(m_chartCaption);
#ifdef QIVTESK_CHARTS
    m_chart = new QChartView(new QChart);
    m_chart->setObjectName(u"profitChart"_s);
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumSize(560, 220);
    layout->addWidget(m_chart, 2);
#endif
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(u"关闭"_s);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);

    // Connected only now: the starting values are already set, and the table and chart that choose
    // works on exist.
    for (QDoubleSpinBox *box : {m_stake, m_prize})
        connect(box, &QDoubleSpinBox::valueChanged, this, &BacktestWindow::recompute);
    for (QSpinBox *box : {m_follow, m_first, m_last})
        connect(box, &QSpinBox::valueChanged, this, &BacktestWindow::recompute);
    // Row 0 is the start T1, so with T1 at 3 row 2 chooses 5; a row of -1 means no current cell.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            choose(m_first->value() + row);
    });
    recompute();
    resize(820, 720);
}

QString BacktestWindow::captionFor(const QString &file)
{
    return u"第 %1 组回测"_s.arg(file);
}

// lastStart is never below firstStart, which std::clamp in recompute requires: T1 at 8 with T2 at
// 5 gives 8 to 8.
Backtest BacktestWindow::settings() const
{
    Backtest b;
    b.firstStart = m_first->value();
    // T2 before T1 counts as T1 alone.
    b.lastStart = std::max(m_first->value(), m_last->value());
    b.follow = m_follow->value();
    // Rounded rather than cut, as 0.29 * 100 comes out slightly below 29 in binary and would lose
    // a cent.
    b.stakeCents = qRound64(m_stake->value() * 100);
    b.prizeCents = qRound64(m_prize->value() * 100);
    return b;
}

void BacktestWindow::recompute()
{
    const Backtest b = settings();
    const std::vector<BacktestLine> lines = b.run(m_runs, m_codes);
    // Changing the rows or the current cell could emit currentCellChanged and call choose halfway
    // through. It is called once at the end instead, since new inputs change the profit even when
    // the row stays the same.
    const QSignalBlocker quiet(m_table);
    m_table->setRowCount(int(lines.size()));
    for (int row = 0; row < int(lines.size()); ++row) {
        const BacktestLine &l = lines[size_t(row)];
        const QStringList cells{QString::number(l.start),
                                QString::number(l.rounds()),
                                QString::number(l.hits),
                                QString::number(l.failures),
                                QString::number(l.longestLosing),
                                Backtest::moneyText(l.spentCents),
                                Backtest::moneyText(l.returnedCents),
                                Backtest::moneyText(l.profitCents()),
                                Backtest::rateText(l)};
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, col, item);
        }
    }
    // The chosen T stays chosen while it is in the table.
    const int start = std::clamp(m_chosen, b.firstStart, b.lastStart);
    // Row and start match by offset, so run has to give its lines in steps of one from firstStart.
    // A chosen 10 with T1 raised to 12 becomes 12 in row 0, and choose stores that, so lowering T1
    // again does not bring 10 back.
    m_table->setCurrentCell(start - b.firstStart, 0);
    choose(start);
}

void BacktestWindow::choose(int start)
{
    m_chosen = start;
    const Backtest b = settings();
    const std::vector<qint64> profit = b.runningProfit(m_runs, m_codes, start);
    m_chartCaption->setText(u"起始遗漏 %1 的累计盈亏：%2 元"_s.arg(start).arg(
        Backtest::moneyText(profit.empty() ? 0 : profit.back())));
#ifdef QIVTESK_CHARTS
    auto *chart = new QChart;
    chart->setTitle(u"累计盈亏（起始遗漏 %1）"_s.arg(start));
    chart->legend()->hide();
    auto *line = new QLineSeries;
    line->setName(u"盈亏"_s);
    line->replace(chartPoints(profit));
    chart->addSeries(line);
    auto *x = new QValueAxis;
    x->setTitleText(u"期数（由早到晚）"_s);
    // The right end is at least 2, so that one draw or none still gives the axis some width.
    x->setRange(1, qreal(std::max<size_t>(profit.size(), 2)));
    x->setLabelFormat(u"%d"_s);
    auto *y = new QValueAxis;
    y->setTitleText(u"盈亏（元）"_s);
    // On an empty profit both iterators are the end and must not be read, hence the checks below.
    // The range includes 0 and reaches at least 1: values from -30 to -1 give -30 to 1.
    const auto [low, high] = std::minmax_element(profit.begin(), profit.end());
    const qreal bottom = profit.empty() ? 0 : std::min<qreal>(0, qreal(*low) / 100);
    const qreal top = profit.empty() ? 1 : std::max<qreal>(1, qreal(*high) / 100);
    y->setRange(bottom, top);
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    line->attachAxis(x);
    line->attachAxis(y);
    // setChart leaves the previous chart to the caller, so it is deleted here, along with its
    // series and axes.
    QChart *old = m_chart->chart();
    m_chart->setChart(chart);
    delete old;
#endif
}
