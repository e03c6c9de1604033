#pragma once

#include <QList>
#include <QString>

// One line of the update's file list: name@size@folder[@sha256].
struct FileEntry
{
    QString name;     // the file's name on the server and in download/
    QString sizeText; // shown only
    QString folder;   // "app" for the installation folder, else a subfolder such as "\styles"
    QString sha256;   // lower-case hex, empty when the line carries none

    bool operator==(const FileEntry &) const = default;
};

namespace FileList {
// Lines split at CR LF; empty lines and lines with fewer than three fields are skipped.
QList<FileEntry> parse(const QString &text);
} // namespace FileList
