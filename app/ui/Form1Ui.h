#pragma once

#include <array>

class FrozenTableView;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTextBrowser;
class QTimer;
class QWidget;

// The controls of the main window, placed as designed (in twips) and named as designed: the
// object name of each is its design name, "fe2(4)" for element 4 of the array fe2. Only the
// window and its controllers hold these pointers; tests find the controls by object name.
struct Form1Ui
{
    FrozenTableView *fg = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    std::array<QLabel *, 3> Label3{};
    std::array<QLineEdit *, 6> fe2{}; // indices 2 to 5 are used
    std::array<QLineEdit *, 2> fe3{};
    QPushButton *PushButton2 = nullptr;
    QPushButton *PushButton3 = nullptr;
    QPushButton *PushButton4 = nullptr;
    QPushButton *PushButton5 = nullptr;
    QPushButton *PushButton7 = nullptr;
    QComboBox *cbx1 = nullptr;
    QComboBox *cbx2 = nullptr;
    QLabel *Label8 = nullptr;
    QPlainTextEdit *fe = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QProgressBar *pbar = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label2 = nullptr;
    QTextBrowser *web1 = nullptr;
    QTextBrowser *web = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QMenu *menuoffg = nullptr;
    QAction *delthis = nullptr;
    // The menu of a draw's period cell: takes a wrong draw out of the database.
    QMenu *menuofqihao = nullptr;
    QAction *delqihao = nullptr;
    // The analysis of the files: a box between the file range and the file box, two labels of
    // the status line and the chart's entry in menuoffg.
    QGroupBox *GroupBox6 = nullptr;
    QLabel *sortLabel = nullptr;
    QComboBox *sortBox = nullptr;
    QLabel *thresholdLabel = nullptr;
    QSpinBox *thresholdBox = nullptr;
    QCheckBox *soundBox = nullptr;
    QPushButton *exportButton = nullptr;
    QLabel *alertStatus = nullptr;
    QLabel *gapsStatus = nullptr;
    QAction *chartthis = nullptr;
    QAction *backtestthis = nullptr;

    // Creates every control as a child of `window`, with its initial text; no behaviour.
    void setupUi(QWidget *window);

private:
    void setupGrid(QWidget *window);
    void setupSettings();
    void setupStatusLine(QWidget *window);
    void setupTimersAndMenu(QWidget *window);
    void setupAnalysis(QWidget *window);
    // Focus order, names for assistive technology, the keys that leave the grid and the file box.
    void setupKeyboard();
};
