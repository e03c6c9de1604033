#pragma once

#include "app/core/Backtest.h"

#include <QDialog>

class OmissionGrid;
class QChartView;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QTableWidget;

// 回测 of one file column: the back-test table over the grid's draws at the grid's pair, with
// the stake S, the prize P, the follow-up K and the starts T1 to T2 to change, and the running
// 盈亏 of the chosen row's T as a chart where the build has charts. A window of its own, as the
// file's chart is; it keeps the draws the grid showed when it was opened.
class BacktestWindow : public QDialog
{
    Q_OBJECT
public:
    BacktestWindow(const OmissionGrid &grid, int column, QWidget *parent = nullptr);

    static QString captionFor(const QString &file);
    // The chosen T, the one the chart shows.
    int chosenStart() const { return m_chosen; }

private:
    void recompute();
    void choose(int start);
    Backtest settings() const;

    MissRuns m_runs;
    qint64 m_codes = 0;
    int m_chosen = 0;
    QDoubleSpinBox *m_stake;
    QDoubleSpinBox *m_prize;
    QSpinBox *m_follow;
    QSpinBox *m_first;
    QSpinBox *m_last;
    QTableWidget *m_table;
    QLabel *m_chartCaption;
#ifdef QIVTESK_CHARTS
    QChartView *m_chart = nullptr;
#endif
};
