#pragma once

#include <QObject>
#include <QString>

class ColumnOrder;
class FrozenTableView;
class MessageSeam;
class OmissionAlert;
class OmissionModel;
class QGroupBox;
class QMenu;
class QProgressBar;
class QWidget;

// What the window offers beyond the grid itself: the order of the file columns and the omission
// threshold (a box of the settings column), a file's chart (from the grid menu or a double click
// on its header), copying cells, and the status line's alerts.
class AnalysisPanel : public QObject
{
    Q_OBJECT
public:
    // The height in twips the panel takes in the settings column, above the file box.
    static constexpr int Height = 1440;
    // Its top in the settings column.
    static constexpr int Top = 3600;

    struct Controls
    {
        FrozenTableView *fg = nullptr;
        OmissionModel *model = nullptr;
        QGroupBox *settingsColumn = nullptr; // GroupBox1
        QProgressBar *pbar = nullptr;        // the status line's labels follow it
        QMenu *menuoffg = nullptr;
    };

    AnalysisPanel(const QString &home, MessageSeam &messages, const Controls &controls,
                  QWidget *window);

    ColumnOrder *order() const { return m_order; }
    OmissionAlert *alert() const { return m_alert; }
    // Opens the chart of the file of the grid column; nothing for another column.
    void openChart(int column);

private:
    void createControls(QWidget *window);
    void followStatusLine();

    QString m_home;
    MessageSeam &m_messages;
    Controls m_c;
    ColumnOrder *m_order = nullptr;
    OmissionAlert *m_alert = nullptr;
    QWidget *m_window;
    QList<QWidget *> m_statusLabels;
};
