#pragma once

#include <QObject>
#include <functional>

class FrozenTableView;
class OmissionModel;
class QMenu;

// The keys for what the mouse does on the grid: a current cell moved by the keyboard shows its
// file as a click does, Space stars the current file column, the Menu key and Shift+F10 open the
// cell's menu (a file's, a draw period's) at the current cell.
class GridKeyboard : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        FrozenTableView *fg = nullptr;
        OmissionModel *model = nullptr; // fg's
    };
    // What the grid does for the mouse.
    struct Actions
    {
        // A click on the current cell: a file column shows its file, the others change nothing.
        std::function<void()> chooseCurrentCell;
        // The menu a right click on the cell would open, or none.
        std::function<QMenu *(int gridRow, int column)> menuAt;
    };

    GridKeyboard(const Controls &controls, Actions actions, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool toggleStar();
    void openMenu();

    Controls m_c;
    Actions m_actions;
};
