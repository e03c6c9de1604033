/*
 * Presents the omission grid to Qt's views, working out texts and colours when a view asks for
 * them. The methods that change what is shown pair the change with the signals the views depend
 * on: a reset, a column removal, or dataChanged and headerDataChanged. Qt passes model rows while
 * the grid counts its header as row 0, so gridRow() and indexOf() convert between the two.
 * colours() decides the look for both look() and data(), which keeps them in agreement.
 */
#include "app/ui/OmissionModel.h"

#include "app/core/GridAnalysis.h"

#include <QBrush>
#include <QColor>
#include <QFont>

OmissionModel::OmissionModel(QObject *parent) : QAbstractTableModel(parent) {}

void OmissionModel::setGrid(OmissionGrid grid)
{
    beginResetModel();
    m_grid = std::move(grid);
    endResetModel();
}

bool OmissionModel::editGrid(const std::function<void(OmissionGrid &)> &edit, bool keepsShape)
{
    if (!keepsShape) {
        beginResetModel();
        edit(m_grid);
        endResetModel();
        return true;
    }
    // Without a reset the edit must leave the row and column counts as they were. index(0, 0) is
    // invalid in an empty table, hence the check; the headers are announced separately because
    // columns can exist without draws.
    edit(m_grid);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    return false;
}

void OmissionModel::removeDeletedFile(int fileId)
{
    // Looked up while the file is still in the grid, since the views must hear of the removal
    // before the data changes. When the file has no column here, the grid is still updated but no
    // removal is announced.
    const int column = m_grid.columnOf(fileId);
    if (column >= 0)
        beginRemoveColumns(QModelIndex(), column, column);
    m_grid.removeDeletedFile(fileId);
    if (column >= 0)
        endRemoveColumns();
    // The later files' numbers.
    if (columnCount() > OmissionGrid::FixedColumns)
        emit headerDataChanged(Qt::Horizontal, OmissionGrid::FixedColumns, columnCount() - 1);
}

void OmissionModel::toggleMarker(int column)
{
    // Without draws the model serves no rows, so there would be no marker cell to announce.
    if (m_grid.draws.isEmpty() || column < 0 || column >= m_grid.columnCount())
        return;
    m_grid.toggleMarker(column);
    const QModelIndex cell = indexOf(m_grid.markerRow(), column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

int OmissionModel::rowCount(const QModelIndex &parent) const
{
    // No draws means no rows at all, while columnCount() still gives the header its columns. A
    // valid parent is a cell, and cells of a table have no children.
    if (parent.isValid() || m_grid.draws.isEmpty())
        return 0;
    return m_grid.rowCount() - 1;
}

int OmissionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

OmissionModel::CellLook OmissionModel::look(int row, int column) const
{
    CellLook look = colours(row, column);
    look.text = m_grid.cellText(row, column);
    return look;
}

OmissionModel::CellLook OmissionModel::colours(int row, int column) const
{
    CellLook look;
    const bool fileColumn = m_grid.isFileColumn(column);
    // A hit is tested first, so in the newest draw's row it stays red even when its column is due.
    if (m_grid.isHit(row, column))
        look.background = QColor(Qt::red);
    else if (isDueCell(row, column))
        look.background = dueColour();
    if (row == m_grid.markerRow() && fileColumn)
        look.foreground = QColor(Qt::blue);
    // Whatever the desktop's text colour, text on the grid's own colours is dark.
    else if (look.background.isValid())
        look.foreground = QColor(Qt::black);
    // Two decimals in a column made for two digits.
    look.small = row == m_grid.averageRow() && fileColumn;
    return look;
}

QVariant OmissionModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes as well as those of another model or outside the current rows and
    // columns.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = gridRow(index);
    switch (role) {
    case Qt::DisplayRole:
        return m_grid.cellText(row, index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole: {
        const QColor background = colours(row, index.column()).background;
        return background.isValid() ? QVariant(QBrush(background)) : QVariant();
    }
    case Qt::FontRole:
        if (colours(row, index.column()).small) {
            // The view's family stays.
            QFont small;
            small.setPointSize(SmallPointSize);
            return small;
        }
        return {};
    case Qt::ForegroundRole: {
        const QColor foreground = colours(row, index.column()).foreground;
        return foreground.isValid() ? QVariant(QBrush(foreground)) : QVariant();
    }
    default:
        return {};
    }
}

QVariant OmissionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return m_grid.cellText(0, section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::BackgroundRole && GridAnalysis::reachesThreshold(m_grid, section, m_threshold))
        return QBrush(dueColour());
    return {};
}

Qt::ItemFlags OmissionModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void OmissionModel::setThreshold(int threshold)
{
    if (threshold == m_threshold)
        return;
    m_threshold = threshold;
    if (m_grid.draws.isEmpty() || m_grid.files.empty())
        return;
    // The newest draw lies just above the largest row: if that is grid row 101, the draw is grid
    // row 100 and model row 99. The text colour is announced too, since a marked cell takes black
    // text.
    const int newest = m_grid.largestRow() - 1;
    emit dataChanged(indexOf(newest, OmissionGrid::FixedColumns),
                     indexOf(newest, m_grid.columnCount() - 1),
                     {Qt::BackgroundRole, Qt::ForegroundRole});
    emit headerDataChanged(Qt::Horizontal, OmissionGrid::FixedColumns, m_grid.columnCount() - 1);
}

QColor OmissionModel::dueColour()
{
    // Amber: apart from the red of a hit and from the selection.
    return QColor(255, 196, 0);
}

bool OmissionModel::isDueCell(int gridRow, int column) const
{
    // reachesThreshold() answers for a whole column; the row test confines the mark to its newest
    // draw.
    return gridRow == m_grid.largestRow() - 1 &&
           GridAnalysis::reachesThreshold(m_grid, column, m_threshold);
}
