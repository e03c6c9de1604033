#pragma once

#include <QObject>
#include <QString>

class ColumnOrder;
class FrozenTableView;
class GapsReport;
class GridController;
class GridExport;
class MessageSeam;
class OmissionAlert;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

// The analysis of the files beyond the grid's cells: the order of the file columns, the omission
// threshold and its alert, a file's chart (from menuoffg or a double click on its header), the
// export, Ctrl+C, the missing draws of the status line and a file's back-test (回测). It follows
// the grids the GridController shows; the grid's own behaviour stays there.
class AnalysisController : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        FrozenTableView *fg = nullptr;
        QComboBox *sortBox = nullptr;
        QSpinBox *thresholdBox = nullptr;
        QCheckBox *soundBox = nullptr;
        QPushButton *exportButton = nullptr;
        QLabel *alertStatus = nullptr;
        QLabel *gapsStatus = nullptr;
        QAction *chartthis = nullptr;
        QAction *backtestthis = nullptr;
    };

    AnalysisController(const QString &home, MessageSeam &messages, GridController &grid,
                       const Controls &controls, QWidget *window);

    OmissionAlert *alert() const { return m_alert; }
    GridExport *exporter() const { return m_export; }
    GapsReport *gaps() const { return m_gaps; }
    // Opens the chart of the file of the grid column; nothing for another column.
    void openChart(int column);
    // Opens the back-test of the file of the grid column; nothing for another column.
    void openBacktest(int column);

private:
    GridController &m_grid;
    Controls m_c;
    QWidget *m_window;
    ColumnOrder *m_order;
    OmissionAlert *m_alert;
    GridExport *m_export;
    GapsReport *m_gaps;
};
