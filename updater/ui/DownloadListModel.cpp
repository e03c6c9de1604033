/*
 * Presents a DownloadList as a read-only table. Changes enter through reset() and setComplete(),
 * which alter the list and notify the views; cell texts are made on demand in data().
 */
#include "updater/ui/DownloadListModel.h"

using namespace Qt::StringLiterals;

DownloadListModel::DownloadListModel(QObject *parent) : QAbstractTableModel(parent) {}

void DownloadListModel::reset(const QList<FileEntry> &entries)
{
    beginResetModel();
    m_list.reset(entries);
    endResetModel();
}

// When the list reports no change, no signal is sent. Otherwise only the state cell is redrawn, as
// nothing else in the row depends on it.
void DownloadListModel::setComplete(int row)
{
    if (!m_list.setComplete(row))
        return;
    const QModelIndex cell = index(row, StateColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

QString DownloadListModel::stateText(DownloadList::State state)
{
    return state == DownloadList::State::Complete ? u"已完成"_s : u"未下载"_s;
}

int DownloadListModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children; without this test a tree view would find the whole table again below
    // each row.
    return parent.isValid() ? 0 : m_list.size();
}

int DownloadListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DownloadListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const DownloadList::Row &row = m_list.row(index.row());
    switch (index.column()) {
    case NumberColumn:
        // Rows count from 0, the shown numbers from 1.
        return QString::number(index.row() + 1);
    case NameColumn:
        return row.name;
    case SizeColumn:
        return row.sizeText;
    case StateColumn:
        return stateText(row.state);
    default:
        return {};
    }
}

QVariant DownloadListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The order has to follow the Column enum.
    static const QString titles[ColumnCount] = {u"序号"_s, u"文件名"_s, u"文件大小"_s, u"状态"_s};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    return titles[section];
}
