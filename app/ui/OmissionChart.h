#pragma once

#include <QDialog>

class OmissionGrid;

// One file's omissions over the draws of the grid, as a line with the threshold, and how often
// the file came back after each number of misses. A window of its own, so several files can be
// compared side by side; it keeps what the grid showed when it was opened.
class OmissionChart : public QDialog
{
    Q_OBJECT
public:
    // The file of the grid column; threshold 0 draws no threshold line.
    OmissionChart(const OmissionGrid &grid, int column, int threshold, QWidget *parent = nullptr);

    static QString captionFor(const QString &file);
};
