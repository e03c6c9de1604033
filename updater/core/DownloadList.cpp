/*
 * Keeps one state per listed file: reset() starts each row as not downloaded, and setComplete()
 * moves single rows on.
 */
#include "updater/core/DownloadList.h"

#include <algorithm>

void DownloadList::reset(const QList<FileEntry> &entries)
{
    m_rows.clear();
    for (const FileEntry &entry : entries)
        m_rows.append(Row{entry.name, entry.sizeText, State::NotDownloaded});
}

bool DownloadList::setComplete(int i)
{
    if (i < 0 || i >= size())
        return false;
    m_rows[i].state = State::Complete;
    return true;
}

QList<bool> DownloadList::completeFlags() const
{
    QList<bool> flags;
    for (const Row &row : m_rows)
        flags.append(row.state == State::Complete);
    return flags;
}

bool DownloadList::allComplete() const
{
    // True for an empty list as well, unlike lastComplete().
    return std::all_of(m_rows.begin(), m_rows.end(),
                       [](const Row &row) { return row.state == State::Complete; });
}

bool DownloadList::lastComplete() const
{
    // Looks at the last row alone; earlier rows may still be incomplete.
    return !m_rows.isEmpty() && m_rows.last().state == State::Complete;
}
