/*
 * Builds the controls around the grid, hands them to the helpers that use them, and opens a file's
 * chart on request. The helpers share the one OmissionModel from Controls, and the export also
 * receives the column order. Two labels sit in the window's status line instead of the box, so an
 * event hook on the progress bar keeps them level with it.
 */
#include "AnalysisPanel.h"

#include "ColumnOrder.h"
#include "EventHook.h"
#include "FrozenTableView.h"
#include "GapsReport.h"
#include "GridCopy.h"
#include "GridExport.h"
#include "OmissionAlert.h"
#include "OmissionChart.h"
#include "OmissionModel.h"
#include "Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

// Positions and sizes come in twips and are converted here; the widget is returned in its own
// type, so creating and placing it fit one expression.
template <typename W>
W *place(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return widget;
}

} // namespace

AnalysisPanel::AnalysisPanel(const QString &home, MessageSeam &messages, const Controls &controls,
                             QWidget *window)
    : QObject(window), m_home(home), m_messages(messages), m_c(controls), m_window(window)
{
    createControls(window);
    GridCopy::install(m_c.fg);
    QAction *chart = m_c.menuoffg->addAction(u"遗漏走势图"_s);
    chart->setObjectName(u"chartthis"_s);
    connect(chart, &QAction::triggered, this,
            [this] { openChart(m_c.fg->currentIndex().column()); });
    connect(m_c.fg->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &AnalysisPanel::openChart);
    followStatusLine();
}

// The box takes 1335 of the 1440 twips of Height, from 3600 to 4935, which leaves 105 free below
// it.
void AnalysisPanel::createControls(QWidget *window)
{
    // Above the file box, which the window makes shorter by Height.
    auto *box = place(new QGroupBox(m_c.settingsColumn), u"GroupBox6"_s, 0, Top, 2415, 1335);
    place(new QLabel(u"排序方式："_s, box), u"sortLabel"_s, 120, 240, 975, 300);
    // 960 plus 1335 ends at 2295, 120 short of the box's width of 2415, which matches the labels'
    // left margin.
    auto *sort = place(new QComboBox(box), u"sortBox"_s, 960, 200, 1335, 315);
    place(new QLabel(u"遗漏提醒："_s, box), u"thresholdLabel"_s, 120, 600, 975, 300);
    auto *threshold = place(new QSpinBox(box), u"thresholdBox"_s, 960, 560, 1335, 300);
    auto *sound = place(new QCheckBox(u"声音提醒"_s, box), u"soundBox"_s, 120, 960, 1095, 300);
    auto *exportButton =
        place(new QPushButton(u"导出表格"_s, box), u"exportButton"_s, 1320, 960, 975, 300);
    exportButton->setToolTip(u"把表格和各文件的统计导出为 CSV 文件，可用 Excel 打开"_s);

    // In the status line, between the progress bar and 状态指示.
    auto *alert = place(new QLabel(window), u"alertStatus"_s, 2640, 0, 4095, 255);
    auto *gaps = place(new QLabel(window), u"gapsStatus"_s, 6840, 0, 1335, 255);
    // The top of 0 given above is provisional: the loop takes y from the progress bar now, and
    // followStatusLine repeats that on later moves.
    m_statusLabels = {alert, gaps};
    for (QWidget *label : m_statusLabels)
        label->move(label->x(), m_c.pbar->y());

    // Created before the exporter, which takes it as an argument.
    m_order = new ColumnOrder(m_home, sort, m_c.fg->horizontalHeader(), m_c.model, this);
    m_alert = new OmissionAlert(m_home, {threshold, sound, alert}, m_c.model, this);
    auto *exporter = new GridExport(m_home, m_messages, m_c.model, m_order, window);
    connect(exportButton, &QPushButton::clicked, exporter, &GridExport::exportTables);
    new GapsReport(gaps, m_c.model, window);
}

void AnalysisPanel::followStatusLine()
{
    // The window moves the status line when it is resized; these labels belong to it.
    EventHook::install(m_c.pbar, [this](QEvent *e) {
        // Only y is copied, so each label keeps its x; the hook returns false for moves and other
        // events alike.
        if (e->type() == QEvent::Move) {
            for (QWidget *label : m_statusLabels)
                label->move(label->x(), m_c.pbar->y());
        }
        return false;
    });
}

void AnalysisPanel::openChart(int column)
{
    const OmissionGrid &grid = m_c.model->grid();
    // A grid without draws opens no chart, even for a file column.
    if (!grid.isFileColumn(column) || grid.draws.isEmpty())
        return;
    auto *chart = new OmissionChart(grid, column, m_c.model->threshold(), m_window);
    chart->show();
}
