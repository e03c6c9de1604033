#pragma once

#include <QList>
#include <QString>

// INI settings and process ending, shared by both programs.
class SystemClass
{
public:
    // A settings file holds a few short lines; a larger one is damaged and neither read nor
    // rewritten, since every read parses the whole file.
    static constexpr qint64 MaxIniFileBytes = 64 * 1024;

    QString INIFileName() const { return m_iniFileName; }
    void setINIFileName(const QString &path) { m_iniFileName = path; }

    // The stored value (at most 1023 bytes, never half a character), or empty text when file,
    // section or key is missing, the file is larger than MaxIniFileBytes or is no text
    // (IniFile::isText). Names are matched
    // without regard to case.
    QString GetIniKey(const QString &section, const QString &key) const;
    // Creates file, section and key as needed and replaces an existing value in place; the rest
    // of the file is kept byte for byte. False when the file cannot be written, is no text, is or
    // would grow larger than MaxIniFileBytes, or a name or the value would break the file's lines
    // (line breaks, "=" in a key, "]" in a section).
    bool WriteIniKey(const QString &section, const QString &key, const QString &value) const;

    // Ends every process of this user whose match name (see matchName) contains one of the
    // comma-separated tokens; empty tokens are ignored. The calling process is never ended (it
    // closes itself normally instead); true when at least one other process matched.
    static bool TerminateProcessByName(const QString &tokens);
    // The same, limited to the given processes, so that tests end only what they started.
    static bool TerminateProcessByName(const QString &tokens, const QList<qint64> &among);
    // Ends the process with this id at once. Refuses the calling process and ids below 1.
    static bool KillProcess(qint64 pid);
    // Executable file name, lower case, first nine characters, padded with blanks to nine.
    static QString matchName(const QString &executableFileName);

private:
    static bool terminateMatching(const QString &tokens, const QList<qint64> *among);

    QString m_iniFileName;
};
