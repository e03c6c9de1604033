#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
struct WindowGaps;

// Lists the draws missing from the window of recent draws, one a line as --gaps writes them.
class GapsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GapsDialog(QWidget *parent = nullptr);
    // `windowDraws`: the draws of the window the gaps were looked for in.
    void showGaps(const WindowGaps &gaps, int windowDraws);

private:
    QLabel *m_caption;
    QPlainTextEdit *m_list;
};
