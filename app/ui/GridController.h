#pragma once

#include "OmissionGrid.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class FrozenTableView;
class MessageSeam;
class OmissionModel;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QWidget;

// The omission grid on screen: its builds (the load's full build and the rebuild after new
// draws), the selection mode, the mouse on the grid (which cell is current, the markers, the
// right-button menu). What a click means for a file is left to whoever listens to its signals.
class GridController : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        FrozenTableView *fg = nullptr;
        QLineEdit *drawCount = nullptr; // fe2(4)
        QComboBox *cbx2 = nullptr;
        QMenu *menuoffg = nullptr;
        QAction *delthis = nullptr;
    };

    GridController(const QString &home, MessageSeam &messages, const Controls &controls,
                   QObject *parent = nullptr);

    OmissionModel *model() const { return m_model; }
    const OmissionGrid &grid() const;

    // Load procedure: cbx2 back to its three modes, the first chosen.
    void resetSelectionModes();
    // Full build for the count in fe2(4): every stored file at positions 4 and 5. False (grid
    // unchanged) on failure.
    bool buildGrid();
    // Rebuild after new draws, for the count, range and pair of the grid on screen (never the
    // boxes, which may be half typed); markers, the current cell and the selection kept.
    bool Resetfg();
    // Puts a grid on screen with the newest draw in view; keepSelection: the current cell and the
    // selection stay on their draws.
    void show(OmissionGrid grid, bool keepSelection);

signals:
    // A full build is on screen (its range is the one the file-range boxes start from).
    void fullBuildShown();
    // Any grid is on screen.
    void gridShown();
    // A cell of a file column became current by the mouse or the keys: the file is to be shown.
    void fileChosen(int fileId);
    // The user chose 删除该数据 for the file of the current column.
    void deleteRequested(int fileId);

private:
    void onSelectionModeChosen(int index);
    bool showFullBuild();
    void connectMouse();
    void hookRightButton(QWidget *area, std::function<QPoint(QPoint)> cellAt);
    void makeCellCurrent(int gridRow, int column);
    void chooseCurrentCell();
    void rightRelease(const QPoint &globalPos);
    bool menuWantedAt(int gridRow, int column) const;
    void toggleCurrentMarker();
    void requestDeletion();
    void showNewestDraw(int sideways);

    QString m_home;
    MessageSeam &m_messages;
    Controls m_c;
    OmissionModel *m_model;
    QPoint m_rightCell{-1, -1}; // grid column and row of the last right press
    DrawCount m_drawCount;      // recent draws of the grid on screen, as the last load asked
};
