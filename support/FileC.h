#pragma once

#include <QString>
#include <QStringList>

// Whole-file text in the installation's code page, and the few file-system operations.
class FileC
{
public:
    // What a window shows when asked to save under an empty file name (FileC shows nothing).
    static QString emptyPathMessage();

    // The whole file decoded from GBK, line ends and all; empty text for an empty path, a missing
    // or empty file.
    QString Open_File_FromBinary(const QString &path) const;
    // Replaces the file with the content in GBK followed by CR LF. False for an empty path (the
    // caller shows emptyPathMessage()), for an existing file when replace is false, or a file
    // that cannot be written; the old content then stays.
    bool Save_File(const QString &path, const QString &content, bool replace = true) const;
    // A missing or locked file is no error.
    void FEH_DeleteFile(const QString &path) const;
    // Flag 1 replaces an existing target. 1 when the file was moved, else 0; never creates
    // folders, and a failed move leaves source and target as they were.
    int FEH_MoveFile(const QString &source, const QString &target, int flags) const;
    // The ordinary, non-hidden files of the folder matching the pattern ("*.*" also lists names
    // without an extension); false, and names untouched, when there is none.
    bool GetFileList(const QString &folder, QStringList &names, const QString &pattern) const;
    // True for a folder and also for a file of that name.
    bool PD_FolderExist(const QString &path) const;
    // Creates the last level only; false when it exists already or its parent is missing.
    bool CreateFolderSimple(const QString &path) const;
};
