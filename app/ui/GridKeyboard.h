#pragma once

#include <QObject>
#include <functional>

class FrozenTableView;
class OmissionModel;
class QLineEdit;
class QMenu;
class QPushButton;

// The keys for what the mouse does in the main window: a current cell moved by the keyboard shows
// its file as a click does, Space stars the current file column, the Menu key and Shift+F10 open
// the file's menu at the current cell, Enter in the digits box stores the typed draw as the red
// "+" does.
class GridKeyboard : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        FrozenTableView *fg = nullptr;
        OmissionModel *model = nullptr; // fg's
        QMenu *menuoffg = nullptr;
        QLineEdit *digits = nullptr;  // fe3(1)
        QPushButton *store = nullptr; // PushButton7
    };
    // What the window does for the mouse.
    struct Actions
    {
        // A click on the current cell: a file column shows its file, the others change nothing.
        std::function<void()> chooseCurrentCell;
        // Whether a right click on the cell would open menuoffg.
        std::function<bool(int gridRow, int column)> menuWantedAt;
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
