/*
 * Wraps the rows of a download in a Qt table model, so that views follow them through signals.
 */
#pragma once

#include "updater/core/DownloadList.h"

#include <QAbstractTableModel>

// Shows a download run's rows in the updater's list view: number, name, size and state.
class DownloadListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // ColumnCount stays last, where its value, 4, is the number of columns. Titles and widths
    // elsewhere are listed in this order.
    enum Column { NumberColumn, NameColumn, SizeColumn, StateColumn, ColumnCount };

    explicit DownloadListModel(QObject *parent = nullptr);

    // Const, so that changes go through reset() and setComplete() and the views hear of them.
    const DownloadList &list() const { return m_list; }
    void reset(const QList<FileEntry> &entries);
    void setComplete(int row);

    static QString stateText(DownloadList::State state);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    DownloadList m_list;
};
