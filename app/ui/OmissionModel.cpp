#include "OmissionModel.h"

#include <QBrush>
#include <QColor>

OmissionModel::OmissionModel(QObject *parent) : QAbstractTableModel(parent) {}

void OmissionModel::setGrid(OmissionGrid grid)
{
    beginResetModel();
    m_grid = std::move(grid);
    endResetModel();
}

void OmissionModel::editGrid(const std::function<void(OmissionGrid &)> &edit)
{
    beginResetModel();
    edit(m_grid);
    endResetModel();
}

void OmissionModel::toggleMarker(int column)
{
    if (m_grid.draws.isEmpty() || column < 0 || column >= m_grid.columnCount())
        return;
    m_grid.toggleMarker(column);
    const QModelIndex cell = indexOf(m_grid.markerRow(), column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

int OmissionModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_grid.draws.isEmpty())
        return 0;
    return m_grid.rowCount() - 1;
}

int OmissionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

QVariant OmissionModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = gridRow(index);
    switch (role) {
    case Qt::DisplayRole:
        return m_grid.cellText(row, index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        if (m_grid.isHit(row, index.column()))
            return QBrush(Qt::red);
        return {};
    case Qt::ForegroundRole:
        if (row == m_grid.markerRow() && m_grid.isFileColumn(index.column()))
            return QBrush(Qt::blue);
        return {};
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
    return {};
}

Qt::ItemFlags OmissionModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
