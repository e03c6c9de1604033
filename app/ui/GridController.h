#pragma once

#include "app/core/DatabaseWrite.h"
#include "app/core/GridPlanner.h"
#include "app/core/OmissionGrid.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class FrozenTableView;
class GridBuildQueue;
class MessageSeam;
class OmissionModel;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QWidget;

// The omission grid on screen: its builds (the load's full build, the rebuild after new draws,
// the range view), the selection mode, the mouse on the grid (which cell is current, the markers,
// the right-button menu). What a click means for a file is left to whoever listens to its signals.
// What each build is and where it runs is the GridPlanner's; small builds run at once, larger
// ones off the window's thread (GridBuildQueue), the grid on screen staying usable meanwhile.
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
        QMenu *menuofqihao = nullptr; // a draw's period cell
        QAction *delqihao = nullptr;
    };

    static constexpr qint64 DefaultSyncCells = GridPlanner::DefaultSyncCells;

    GridController(const QString &home, MessageSeam &messages, const Controls &controls,
                   QObject *parent = nullptr);
    ~GridController() override;

    OmissionModel *model() const { return m_model; }
    const OmissionGrid &grid() const;

    // Load procedure: cbx2 back to its three modes, the first chosen.
    void resetSelectionModes();
    // Full build for the count in fe2(4): every stored file at positions 4 and 5. False (grid
    // unchanged) on failure; true once a build off the window's thread has started.
    bool buildGrid();
    // Rebuild after new draws, for the count, range and pair of the grid on screen (never the
    // boxes, which may be half typed); markers, the current cell and the selection kept. The
    // window moves on by the new draws where it can instead of being built anew.
    bool Resetfg();
    // 验证: the files of the range at its pair against the draws on screen; the stars of files
    // dropped. A range the stored files cannot serve is refused with a message, grid unchanged.
    void showRange(const FileRangeRequest &range);
    // A file was deleted from the database and every later one moved down by one: its column
    // goes, the later columns take their new numbers, stars stay with their files.
    void removeDeletedFile(int fileId);
    // A stored draw was taken out of the database: the grid is read again for the count, range
    // and pair on screen.
    bool rebuildAfterRemoval();
    // A file was added after the last one: a range that ended at the last file takes it in, so
    // that it shows with the next draw. The columns on screen stay until then.
    void takeAddedFile(int fileId);
    // Puts a grid on screen with the newest draw in view; keepSelection: the current cell and the
    // selection stay on their draws.
    void show(OmissionGrid grid, bool keepSelection);

    // Runs a write to the database off the window's thread, in turn with the builds: a build
    // asked for afterwards reads what it wrote. No file is deleted meanwhile (delthis is
    // disabled), as the columns on screen may not name their files any more.
    void write(DatabaseWrite write);
    // Whether a build asked for, or a write, has neither reached the screen (come back) nor
    // failed yet.
    bool building() const;
    // For tests: builds of more cells than this run off the window's thread (0: every build).
    void setSyncLimit(qint64 cells) { m_planner.setSyncLimit(cells); }

signals:
    // A full build is on screen (its range is the one the file-range boxes start from).
    void fullBuildShown();
    // Any grid is on screen.
    void gridShown();
    // A cell of a file column became current by the mouse or the keys: the file is to be shown.
    void fileChosen(int fileId);
    // The user chose 删除该数据 for the file of the current column.
    void deleteRequested(int fileId);
    // The user chose 删除该期开奖数据 on the period cell of a draw.
    void drawRemovalRequested(const QString &period);
    // The files of a range (showRange) are on screen, tested at the pair.
    void rangeShown(PositionPair pair);
    // The build asked for last is done: its grid on screen, or its failure told.
    void gridBuilt();

private:
    // Runs a build the planner asked for: here and now, or off the window's thread.
    bool run(std::optional<GridPlanner::Build> build);
    // A build's result: its notice, its grid on screen, the build it asks for next.
    bool take(Result<GridJobOutcome> outcome);
    void showScreen(GridPlanner::Screen screen);

    // Puts the grid `change` leaves in the model on screen (show()); newDraws: the view follows
    // the newest draw only when it was in view.
    void present(const std::function<void()> &change, bool keepSelection, bool newDraws = false);
    void onSelectionModeChosen(int index);
    void connectMouse();
    void hookRightButton(QWidget *area, std::function<QPoint(QPoint)> cellAt);
    void makeCellCurrent(int gridRow, int column);
    void chooseCurrentCell();
    void rightRelease(const QPoint &globalPos);
    // The menu a right click on the cell opens: menuoffg on a file column, menuofqihao on a
    // draw's period; none elsewhere.
    QMenu *menuAt(int gridRow, int column) const;
    void toggleCurrentMarker();
    void requestDeletion();
    void requestDrawRemoval();
    void showNewestDraw(int sideways);

    QString m_home;
    MessageSeam &m_messages;
    Controls m_c;
    OmissionModel *m_model;
    QPoint m_rightCell{-1, -1}; // grid column and row of the last right press
    GridPlanner m_planner;
    GridBuildQueue *m_queue;
};
