#include "app/ui/OmissionChart.h"

#include "app/core/AxisScale.h"
#include "app/core/GridAnalysis.h"
#include "app/core/OmissionGrid.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QChartView *chartView(QChart *chart, const QString &name)
{
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *view = new QChartView(chart);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(560, 260);
    return view;
}

// Ticks on whole numbers only: a draw, a miss and a hit are never a fraction. `margin` widens
// the range on both sides without moving the ticks (the bars stand on theirs, half a bar wide
// each way).
QValueAxis *valueAxis(const QString &title, const AxisScale &scale, qreal margin = 0)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(qreal(scale.low) - margin, qreal(scale.high) + margin);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(qreal(scale.interval));
    axis->setMinorTickCount(0);
    axis->setLabelFormat(u"%d"_s);
    // A few digits: never cut to "…" (a bar chart's counts were, though they fit).
    axis->setTruncateLabels(false);
    return axis;
}

QChart *omissionLine(const GridAnalysis::OmissionHistory &history, int threshold)
{
    auto *chart = new QChart;
    chart->setTitle(u"遗漏走势"_s);
    auto *line = new QLineSeries;
    line->setName(u"遗漏"_s);
    for (size_t i = 0; i < history.omissions.size(); ++i)
        line->append(qreal(i + 1), history.omissions[i]);
    chart->addSeries(line);
    const qint64 last = qint64(std::max<size_t>(history.omissions.size(), 2));
    const qint32 top = history.omissions.empty()
                           ? 0
                           : *std::max_element(history.omissions.begin(), history.omissions.end());
    auto *x = valueAxis(u"期数（由早到晚）"_s, AxisScale::between(1, last));
    auto *y = valueAxis(u"遗漏"_s, AxisScale::upTo(std::max(top, threshold)));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    line->attachAxis(x);
    line->attachAxis(y);
    if (threshold > 0) {
        auto *mark = new QLineSeries;
        mark->setName(u"提醒线"_s);
        mark->append(1, threshold);
        mark->append(qreal(last), threshold);
        mark->setPen(QPen(QColor(255, 196, 0), 2, Qt::DashLine));
        chart->addSeries(mark);
        mark->attachAxis(x);
        mark->attachAxis(y);
    }
    return chart;
}

// A bar for every length from 0 to the longest, those no hit came after included: the gaps are
// what the chart is read for.
QChart *lengthBars(const GridAnalysis::OmissionHistory &history)
{
    auto *chart = new QChart;
    chart->setTitle(u"遗漏分布"_s);
    // One set of bars: its name is the vertical axis' title.
    chart->legend()->hide();
    auto *set = new QBarSet(u"次数"_s);
    const qint32 longest = history.lengths.empty() ? -1 : history.lengths.rbegin()->first;
    qint32 most = 0;
    for (qint32 length = 0; length <= longest; ++length) {
        const auto found = history.lengths.find(length);
        const qint32 count = found == history.lengths.end() ? 0 : found->second;
        *set << count;
        most = std::max(most, count);
    }
    auto *bars = new QBarSeries;
    bars->append(set);
    chart->addSeries(bars);
    // Bar k stands at k, the length it counts.
    auto *x = valueAxis(u"中出前的遗漏"_s, AxisScale::between(0, std::max(longest, 0)), 0.5);
    auto *y = valueAxis(u"次数"_s, AxisScale::upTo(most));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    return chart;
}

QString figuresLine(const OmissionGrid &grid, int column)
{
    const FileStatistics &f = grid.files[size_t(column - OmissionGrid::FixedColumns)].stats;
    return u"最近 %1 期：出现次数 %2，当前遗漏 %3，最大遗漏 %4，平均遗漏 %5，最大连出 %6"_s
        .arg(f.draws)
        .arg(f.hits)
        .arg(f.current)
        .arg(f.largest)
        .arg(f.averageText())
        .arg(f.streak);
}

} // namespace

OmissionChart::OmissionChart(const OmissionGrid &grid, int column, int threshold, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"OmissionChart"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(captionFor(grid.cellText(0, column)));
    const GridAnalysis::OmissionHistory history = GridAnalysis::historyOf(grid, column);
    auto *layout = new QVBoxLayout(this);
    auto *figures = new QLabel(grid.isFileColumn(column) ? figuresLine(grid, column) : QString());
    figures->setObjectName(u"figures"_s);
    layout->addWidget(figures);
    layout->addWidget(chartView(omissionLine(history, threshold), u"omissionChart"_s), 3);
    layout->addWidget(chartView(lengthBars(history), u"lengthChart"_s), 2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(u"关闭"_s);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(760, 720);
}

QString OmissionChart::captionFor(const QString &file)
{
    return u"第 %1 组遗漏走势"_s.arg(file);
}
