#pragma once

#include <QString>
#include <QStringList>

// Whole-file text in the installation's code page, and the few file-system operations.
class FileC
{
public:
    // The whole file decoded from GBK; empty text for an empty path, a missing or empty file.
    QString Open_File_FromBinary(const QString &path) const;
    // Replaces the file with the content in GBK followed by CR LF. False for an empty path or a
    // file that cannot be written.
    bool Save_File(const QString &path, const QString &content, bool replace = true) const;
    void FEH_DeleteFile(const QString &path) const;
    // Flag 1 replaces an existing target. Non-zero when the file was moved; never creates folders.
    int FEH_MoveFile(const QString &source, const QString &target, int flags) const;
    // The ordinary, non-hidden files of the folder matching the pattern; false (names untouched)
    // when there is none.
    bool GetFileList(const QString &folder, QStringList &names, const QString &pattern) const;
    bool PD_FolderExist(const QString &path) const;
    bool CreateFolderSimple(const QString &path) const;
};
