#include "Settings.h"

#include <QDir>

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

int Settings::clampedTimeoutSeconds(const QString &text)
{
    // Any count of seconds is bounded, so that a huge one cannot overflow into no time-out.
    bool ok = false;
    const qlonglong seconds = text.trimmed().toLongLong(&ok);
    if (!ok || seconds <= 0)
        return DefaultTimeoutSeconds;
    return int(qMin<qlonglong>(seconds, MaxTimeoutSeconds));
}

int Settings::networkTimeoutMs() const
{
    return clampedTimeoutSeconds(value(u"TimeoutSeconds"_s)) * 1000;
}

QString Settings::readXdt() const
{
    return m_files.Open_File_FromBinary(xdtPath());
}

bool Settings::writeXdt(const QString &text) const
{
    return m_files.Save_File(xdtPath(), text, true);
}
