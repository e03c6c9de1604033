#pragma once

#include <QString>

// INI settings and process ending, shared by both programs.
class SystemClass
{
public:
    QString INIFileName() const { return m_iniFileName; }
    void setINIFileName(const QString &path) { m_iniFileName = path; }

    // The stored value (at most 1023 bytes), or empty text when file, section or key is missing.
    QString GetIniKey(const QString &section, const QString &key) const;
    // Creates file, section and key as needed and replaces an existing value in place.
    bool WriteIniKey(const QString &section, const QString &key, const QString &value) const;

    // Ends every process of this user whose match name (executable file name, lower case, first
    // nine characters padded with blanks) contains one of the comma-separated tokens.
    // The calling process is never ended; true when at least one other process matched.
    static bool TerminateProcessByName(const QString &tokens);
    // Ends the process with this id at once.
    static void KillProcess(qint64 pid);
    // The match name of an executable file name, as TerminateProcessByName compares it.
    static QString matchName(const QString &executableFileName);

private:
    QString m_iniFileName;
};
