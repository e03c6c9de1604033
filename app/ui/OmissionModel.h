#pragma once

#include "app/core/OmissionGrid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>

// Serves the cells of the omission grid. Grid row 0 is the horizontal header; model row m is
// grid row m + 1. Nothing is stored per cell: texts and colours come from the computed columns.
class OmissionModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit OmissionModel(QObject *parent = nullptr);

    const OmissionGrid &grid() const { return m_grid; }
    void setGrid(OmissionGrid grid);
    // Changes the grid where it lies: for changes that keep most of a large grid, which a copy
    // would cost time and memory for. The views reset around it, unless the change keeps the
    // grid's rows and columns (`keepsShape`): then every cell and header is told it changed, and
    // the views keep their rows (a reset lays out each of them again). True: the views reset.
    bool editGrid(const std::function<void(OmissionGrid &)> &edit, bool keepsShape = false);
    // A file was deleted and every later one moved down by one: its column leaves, the later
    // ones take their new numbers (OmissionGrid::removeDeletedFile).
    void removeDeletedFile(int fileId);

    // How a cell shows: its text, its own background and text colours (invalid: the view's),
    // and whether it takes the small font of the average row. data() serves the same.
    struct CellLook
    {
        QString text;
        QColor background;
        QColor foreground;
        bool small = false;
    };
    CellLook look(int gridRow, int column) const;

    static int gridRow(const QModelIndex &index) { return index.row() + 1; }
    QModelIndex indexOf(int gridRow, int column) const { return index(gridRow - 1, column); }
    // Text of a cell by grid row and column, the header row included.
    QString cellText(int gridRow, int column) const { return m_grid.cellText(gridRow, column); }
    void toggleMarker(int column);
    // Nothing on screen changes: the range only tells the next build what to show.
    void takeAddedFile(int fileId) { m_grid.takeAddedFile(fileId); }

    // File columns whose omission at the newest draw reached the threshold (0: none) are marked:
    // their header and that cell in dueColour().
    void setThreshold(int threshold);
    int threshold() const { return m_threshold; }
    static QColor dueColour();
    // The point size of the average row's figures.
    static constexpr int SmallPointSize = 7;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool isDueCell(int gridRow, int column) const;
    // look() without the text, for the roles that need only the colours or the font.
    CellLook colours(int gridRow, int column) const;

    OmissionGrid m_grid;
    int m_threshold = 0;
};
