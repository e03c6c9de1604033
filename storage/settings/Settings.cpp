/*
 * Gives access to the settings of one installation folder: single values of section sys go through
 * m_ini, the refresh interval file through m_files. Paths are built from the absolute folder path
 * that the constructor stores. Values come back as text, and the password and time-out getters put
 * a default in place of a missing one. checkFiles looks at the files on disk itself, without
 * m_ini.
 */
#include "storage/settings/Settings.h"

#include "support/IniFile.h"
#include "support/InstallationFiles.h"
#include "support/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    return filePath(InstallationFiles::settings());
}

QString Settings::xdtPath() const
{
    return filePath(InstallationFiles::refreshInterval());
}

QString Settings::downloadPath() const
{
    return filePath(InstallationFiles::downloadFolder());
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

int Settings::timeoutSecondsFrom(const QString &text)
{
    const QString t = text.trimmed();
    // The conversion fails for text that is no whole number and also for a number too large for 64
    // bits; the pattern below tells them apart. Twenty nines give 3600, while "abc" or "1.5" gives
    // 10.
    bool ok = false;
    const qlonglong seconds = t.toLongLong(&ok);
    if (!ok) {
        // Too many digits for a number is still a very long time.
        static const QRegularExpression manyDigits(u"^\\+?[0-9]+$"_s);
        return manyDigits.match(t).hasMatch() ? MaxTimeoutSeconds : DefaultTimeoutSeconds;
    }
    if (seconds < 1)
        return DefaultTimeoutSeconds;
    // Capped while still 64 bits wide, so 5000000000 becomes 3600 before the narrowing to int.
    return int(qMin<qlonglong>(seconds, MaxTimeoutSeconds));
}

int Settings::networkTimeoutMs() const
{
    return timeoutSecondsFrom(value(u"TimeoutSeconds"_s)) * 1000;
}

Status Settings::checkFiles() const
{
    for (const QString &path : {iniPath(), xdtPath()}) {
        const QFileInfo file(path);
        // A missing file passes, as isFile is false for it.
        if (file.isFile() && file.size() > MaxFileBytes)
            return Status::failure(
                u"设置文件 %1 太大（%2 KB，上限为 %3 KB），可能已损坏，程序不读取它。"
                "请检查该文件，改好或删除后重新启动。"_s.arg(QDir::toNativeSeparators(path))
                    .arg((file.size() + 1023) / 1024)
                    .arg(MaxFileBytes / 1024));
    }
    QFile ini(iniPath());
    if (ini.open(QIODevice::ReadOnly) && !IniFile::isText(ini.read(MaxFileBytes)))
        return Status::failure(u"设置文件 %1 不是文本（含有控制字符），可能已损坏，程序不读取也"
                               "不改写它。请检查该文件，改好或删除后重新启动。"_s.arg(
                                   QDir::toNativeSeparators(iniPath())));
    return success();
}

QString Settings::readXdt() const
{
    QFile file(xdtPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One byte beyond the limit is asked for, which tells an oversized file from one of exactly
    // the limit.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    return bytes.size() > MaxFileBytes ? QString() : TextCodec::fromGbk(bytes);
}

bool Settings::writeXdt(const QString &text) const
{
    // Save_File adds CR LF, so text straight from readXdt would gain another line end.
    return m_files.Save_File(xdtPath(), text, true);
}
