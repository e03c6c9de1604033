#pragma once

#include "FileList.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>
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
    // Every line safe and every name listed once.
    static Status checkEntries(const QList<FileEntry> &entries);

    // Refused with damagedText() for an unsafe line, a listed file that was not downloaded or a
    // stray file in download/.
    static Result<InstallPlan> make(const QList<FileEntry> &entries, const QStringList &downloaded,
                                    const QString &home);

    const QList<Move> &moves() const { return m_moves; }

    // What the file system says, checked before anything is ended or moved: every target folder
    // exists, and the real paths of the target folders and of download/ (links resolved) stay
    // inside the installation folder, targets outside download/.
    Status checkTargets() const;

    // After checkTargets, moves in list order, replacing older copies; a replacing file takes the
    // permissions of the file it replaces, a new program file is made executable. The first move
    // that fails stops the run and puts back what was moved; `moved` then names what could not
    // be put back.
    Outcome run(const FileC &files) const;

private:
    QString m_home;
    QString m_download;
    QList<Move> m_moves;
};
