#pragma once

#include "support/Result.h"
#include "updater/core/FileList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FileC;

// Where each downloaded file goes. Files are paired with their list lines by name, never by the
// order a folder listing happens to give, and every path stays inside the installation folder.
class InstallPlan
{
public:
    struct Move
    {
        QString name;
        QString source; // download/<name>
        QString target; // <home>[/<folder>]/<name>
    };

    struct Outcome
    {
        bool ok = false;
        QStringList moved; // names moved before a failure stopped the run
        QString message;   // why it stopped; empty when ok
    };

    static QString damagedText();

    // A plain file name: no separator, no drive, not "." or "..", no control characters.
    static bool isSafeName(const QString &name);
    // "" for "app", the cleaned relative path ("styles/sub") for a subfolder, nullopt when the
    // value would leave the installation folder or lead into its download folder.
    static std::optional<QString> relativeFolder(const QString &folder);
    // Every line safe, every name listed once, and none of the player's own files (the database,
    // info.ini, xdt.txt), which an update may never replace.
    static Status checkEntries(const QList<FileEntry> &entries);
    static QString userDataText(const QString &name);
    // All that can be known before anything is downloaded or ended: make() as if every listed
    // file were downloaded, then checkDestinations.
    static Status checkBeforeDownload(const QList<FileEntry> &entries, const QString &home);

    // Refused as checkEntries refuses the list, and with damagedText() for a listed file that was
    // not downloaded or a stray file in download/.
    static Result<InstallPlan> make(const QList<FileEntry> &entries, const QStringList &downloaded,
                                    const QString &home);

    const QList<Move> &moves() const { return m_moves; }

    // What the file system says, checked before anything is ended or moved: every downloaded
    // file is a plain file, and checkDestinations.
    Status checkTargets() const;
    // Every target folder exists, the real paths of the target folders and of download/ (links
    // resolved) stay inside the installation folder, targets outside download/, and no target is
    // a folder.
    Status checkDestinations() const;

    // How long a new program may take to answer --version.
    static constexpr int ProgramCheckMs = 10000;

    // After checkTargets, under the install lock and its journal (InstallJournal): keeps a copy
    // of each old file, then moves in list order, each file replacing its target in one rename;
    // a replacing file takes the permissions of the file it replaces, a new program file is made
    // executable. Then each new program must answer --version, and `finish` (writing the version)
    // must succeed; only then are the old copies removed. The first step that fails puts back
    // what was moved; `moved` then names what could not be put back.
    Outcome run(const FileC &files, const QString &newVersion = QString(),
                const std::function<Status()> &finish = {}) const;

    // Called before each step of run() with its name ("journal", "backup NAME", "move NAME",
    // "check", "version", "cleanup NAME", "done"): lets tests end the process at any of them.
    void setStepHook(std::function<void(const QString &)> hook) { m_stepHook = std::move(hook); }

private:
    struct Applied
    {
        const Move *move;
        QString backup; // where the old file is kept until the run has succeeded
        bool operator==(const Applied &o) const { return move == o.move; }
    };
    void step(const QString &what) const;
    QStringList rollBack(const FileC &files, const QList<Applied> &applied) const;

    QString m_home;
    QString m_download;
    QList<Move> m_moves;
    std::function<void(const QString &)> m_stepHook;
};
