#pragma once

#include <QString>
#include <optional>

// The version text of the update server, read by the main program's check and by the updater
// with one rule. A marker is "jlo_7dmv-" followed by a 7-character version; the text opens with
// the newest version's marker, and older markers follow, each with its notes.
namespace UpdateText {

QString versionPrefix();
// Document paths on the update server, appended to the setting UpdateServer.
QString versionTextPath();
QString fileListPath();
QString filesPath();
// The setting's base address joined with one of the paths above (no doubled slash).
QString url(const QString &server, const QString &path);

// 1-based position of the first exact occurrence of the installed version's marker, 0 if none.
qsizetype markerPosition(const QString &text, const QString &installedVersion);

struct Offer
{
    QString newVersion; // the 7 characters after the opening prefix
    QString notes;      // everything before the installed version's marker
};

// An offer only when the installed version's marker lies beyond the opening prefix.
std::optional<Offer> newerVersion(const QString &text, const QString &installedVersion);

// A version that may be installed and written into info.ini: 7 characters, each a letter, a
// digit, '.', '-' or '_'.
bool isVersion(const QString &version);
// Whether `candidate` comes after `installed`: runs of digits compare as numbers, everything else
// character by character ("1.0.10" after "1.0.9").
bool isNewer(const QString &candidate, const QString &installed);
// What the updaters say when an offered version may not be installed.
QString notAVersionText();
QString notNewerText(const QString &candidate, const QString &installed);

} // namespace UpdateText
