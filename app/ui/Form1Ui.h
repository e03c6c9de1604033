#pragma once

#include "app/ui/AnalysisController.h"
#include "app/ui/DrawEntryController.h"
#include "app/ui/FilesController.h"
#include "app/ui/GridController.h"
#include "app/ui/OnlineController.h"
#include "app/ui/WindowServices.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

// The controls of the main window, placed as designed (in twips) and named as designed: the
// object name of each is its design name, "fe2(4)" for element 4 of the array fe2. Each
// controller's controls are created straight into its own Controls, which the window hands it:
// the list of a controller's controls is written once, in its header. Only the window and its
// controllers hold these pointers; tests find the controls by object name.
struct Form1Ui
{
    GridController::Controls grid;
    FilesController::Controls files;
    DrawEntryController::Controls entry;
    OnlineController::Controls online;
    WindowServices::Controls services;
    AnalysisController::Controls analysis; // its fg is the grid's

    // The window's own: the frames, the labels that name other controls, the reload button.
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QGroupBox *GroupBox6 = nullptr; // the analysis of the files
    std::array<QLabel *, 3> Label3{};
    QLabel *Label8 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *sortLabel = nullptr;
    QLabel *thresholdLabel = nullptr;
    QPushButton *PushButton4 = nullptr; // the load procedure again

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
