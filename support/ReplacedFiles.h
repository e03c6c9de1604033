#pragma once

#include <QString>
#include <QStringList>

// An update puts a replaced file aside as "<name>.rellix-old" (then ...-old1, ...-old2) and
// deletes it once every new file is in place. Windows refuses to delete a program that is still
// running (the updater replacing itself), so such a copy stays until the next start tidies up.
namespace ReplacedFiles {

QString suffix();

// "<name>" for "<name>.rellix-old" or "<name>.rellix-old<digits>"; empty for any other name.
QString originalName(const QString &fileName);

struct Tidied
{
    QStringList removed;  // aside copies whose original is in place again
    QStringList restored; // aside copies put back because their original was missing
    QStringList kept;     // could not be removed or put back now (still running, no right)
};

// Tidies the aside copies of one folder (not its subfolders). A copy whose original is missing
// goes back under its name, so the folder never stays without its program. Nothing while the
// folder holds an install's journal (InstallJournal): those copies are its backups.
Tidied tidy(const QString &folder);

} // namespace ReplacedFiles
