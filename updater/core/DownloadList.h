#pragma once

#include "updater/core/FileList.h"

#include <QList>
#include <QString>

// The rows of a download run, one per listed file in the list's order, and how far each got.
// Whether a file is complete is read from here; the window's list only shows these rows.
class DownloadList
{
public:
    enum class State { NotDownloaded, Complete };
    struct Row
    {
        QString name;
        QString sizeText;
        State state = State::NotDownloaded;
    };

    void reset(const QList<FileEntry> &entries);
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const Row &row(int i) const { return m_rows.at(i); }
    // False for a row that does not exist.
    bool setComplete(int i);

    // One flag per row, in order: what the install checks.
    QList<bool> completeFlags() const;
    bool allComplete() const;
    // The last row complete: the run has got through its whole list.
    bool lastComplete() const;

private:
    QList<Row> m_rows;
};
