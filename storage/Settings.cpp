/*
 * Resolves the program's file paths against one home folder, made absolute once, and reads and
 * writes the [sys] section of info.ini and the text of xdt.txt there. Callers get settings as
 * text; the time-out is also turned into a number here, with a fallback for text that gives none.
 */
#include "Settings.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

Settings::Settings(const QString &home) : m_home(QDir(home).absolutePath())
{
    m_ini.setINIFileName(iniPath());
}

QString Settings::filePath(const QString &name) const
{
    return QDir(m_home).filePath(name);
}

QString Settings::iniPath() const
{
    return filePath(u"info.ini"_s);
}

QString Settings::xdtPath() const
{
    return filePath(u"xdt.txt"_s);
}

QString Settings::downloadPath() const
{
    return filePath(u"download"_s);
}

QString Settings::value(const QString &key) const
{
    return m_ini.GetIniKey(u"sys"_s, key);
}

bool Settings::setValue(const QString &key, const QString &value) const
{
    return m_ini.WriteIniKey(u"sys"_s, key, value);
}

QString Settings::defaultDbPassword()
{
    return u"vortelmakquibdz_5297"_s;
}

QString Settings::dbPassword() const
{
    const QString v = value(u"DbPassword"_s);
    return v.isEmpty() ? defaultDbPassword() : v;
}

// Text that is no whole number and numbers below 1 give the default, so "0" and "abc" end alike.
// Twenty-five digits overflow the conversion but match the pattern and give the maximum; with a
// minus sign in front they give the default.
int Settings::timeoutSecondsFrom(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong seconds = t.toLongLong(&ok);
    if (!ok) {
        // Too many digits for a number is still a very long time.
        static const QRegularExpression manyDigits(u"^\\+?[0-9]+$"_s);
        return manyDigits.match(t).hasMatch() ? MaxTimeoutSeconds : DefaultTimeoutSeconds;
    }
    if (seconds < 1)
        return DefaultTimeoutSeconds;
    return int(qMin<qlonglong>(seconds, MaxTimeoutSeconds));
}

int Settings::networkTimeoutMs() const
{
    return timeoutSecondsFrom(value(u"TimeoutSeconds"_s)) * 1000;
}

QString Settings::readXdt() const
{
    return m_files.Open_File_FromBinary(xdtPath());
}

bool Settings::writeXdt(const QString &text) const
{
    return m_files.Save_File(xdtPath(), text, true);
}
