/*
 * Turns the update list's text into entries, keeping their order and judging neither names nor
 * folders.
 */
#include "updater/core/FileList.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace FileList {

QList<FileEntry> parse(const QString &text)
{
    QList<FileEntry> entries;
    for (const QString &line : text.split(u"\r\n"_s)) {
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u'@');
        if (fields.size() < 3)
            continue;
        // "a.dll@1025@app@ABC" gives sha256 "abc"; fields after the fourth are ignored, and an "@"
        // inside a name would shift the rest.
        FileEntry entry{fields[0], fields[1], fields[2], {}};
        if (fields.size() > 3)
            entry.sha256 = fields[3].trimmed().toLower();
        entries.append(entry);
    }
    return entries;
}

} // namespace FileList
