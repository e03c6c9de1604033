/*
 * Wires the tools around the grid to its signals: each gridShown sorts the columns, then runs the
 * threshold alert and the missing-draw report, in the order of the connections. Charts and
 * back-tests open on demand from the current cell's column or, for charts, from a header double
 * click. Both read the grid from the GridController at that moment, so they use what is shown when
 * they are opened.
 */
#include "app/ui/AnalysisController.h"

#include "app/ui/BacktestWindow.h"
#include "app/ui/ColumnOrder.h"
#include "app/ui/FrozenTableView.h"
#include "app/ui/GapsReport.h"
#include "app/ui/GridController.h"
#include "app/ui/GridCopy.h"
#include "app/ui/GridExport.h"
#include "app/ui/OmissionAlert.h"
#ifdef QIVTESK_CHARTS
#include "app/ui/OmissionChart.h"
#endif
#include "app/ui/OmissionModel.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>

// The members are built in the order the header declares them, so m_c is filled before the helpers
// read it and m_order exists before the export receives it.
AnalysisController::AnalysisController(const QString &home, MessageSeam &messages,
                                       GridController &grid, const Controls &controls,
                                       QWidget *window)
    : QObject(window), m_grid(grid), m_c(controls), m_window(window),
      m_order(new ColumnOrder(home, m_c.sortBox, m_c.fg->horizontalHeader(), grid.model(), this)),
      m_alert(new OmissionAlert(home, {m_c.thresholdBox, m_c.soundBox, m_c.alertStatus},
                                grid.model(), this)),
      m_export(new GridExport(messages, grid.model(), m_order, window)),
      m_gaps(new GapsReport(m_c.gapsStatus, grid.model(), window))
{
    // Each grid on screen is sorted, checked against the threshold and for missing draws.
    connect(&grid, &GridController::gridShown, m_order, &ColumnOrder::apply);
    connect(&grid, &GridController::gridShown, m_alert, &OmissionAlert::gridShown);
    connect(&grid, &GridController::gridShown, m_gaps, &GapsReport::gridShown);
    connect(m_c.exportButton, &QPushButton::clicked, m_export, &GridExport::exportTables);
#ifdef QIVTESK_CHARTS
    connect(m_c.chartthis, &QAction::triggered, this,
            [this] { openChart(m_c.fg->currentIndex().column()); });
    // The signal carries the logical index, which stays with its file when ColumnOrder moves the
    // sections.
    connect(m_c.fg->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &AnalysisController::openChart);
#else
    m_c.chartthis->setVisible(false);
#endif
    connect(m_c.backtestthis, &QAction::triggered, this,
            [this] { openBacktest(m_c.fg->currentIndex().column()); });
    GridCopy::install(m_c.fg);
}

void AnalysisController::openBacktest(int column)
{
    const OmissionGrid &grid = m_grid.grid();
    if (!grid.isFileColumn(column))
        return;
    // The pointer is not kept: the window deletes itself when closed, and several can be open at
    // once.
    auto *window = new BacktestWindow(grid, column, m_window);
    window->show();
}

void AnalysisController::openChart(int column)
{
#ifndef QIVTESK_CHARTS
    Q_UNUSED(column);
#else
    const OmissionGrid &grid = m_grid.grid();
    if (!grid.isFileColumn(column))
        return;
    auto *chart = new OmissionChart(grid, column, m_grid.model()->threshold(), m_window);
    chart->show();
#endif
}
