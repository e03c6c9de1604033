#pragma once

#include "storage/settings/Settings.h"
#include "support/Result.h"
#include "updater/core/FileList.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

// The window's update run without a window, for schedulers and administrators: check, download,
// verify, end this installation's running main program, install. The same rules as the window;
// a failure at any step leaves the installation and info.ini as they were.
class UnattendedUpdate
{
public:
    static constexpr int Failed = 2;

    // `programFolder`: where the updater runs from; a copy installed into a prefix (bin/ beside
    // share/) is left to whatever installed it.
    explicit UnattendedUpdate(const QString &home, const QString &programFolder = {});

    // 0 after installing (a line per installed file, then the new version) or when nothing newer
    // is listed (one line); Failed with one line on `err` otherwise.
    int run(QTextStream &out, QTextStream &err);

private:
    // Whether each file arrived complete, in list order; `reasons` gets why each one did not.
    QList<bool> download(const QList<FileEntry> &entries, QStringList *reasons) const;
    Status downloadAndInstall(const QList<FileEntry> &entries, const QString &newVersion,
                              QTextStream &out) const;

    Settings m_settings;
    QString m_programFolder;
    QString m_server;
};
