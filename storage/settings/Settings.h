#pragma once

#include "support/Fetch.h"
#include "support/FileC.h"
#include "support/Result.h"
#include "support/SystemClass.h"
#include "support/UpdateSignature.h"

#include <QString>

// info.ini (section sys) and xdt.txt of an installation folder.
class Settings
{
public:
    explicit Settings(const QString &home);

    QString home() const { return m_home; }
    QString iniPath() const;
    QString xdtPath() const;
    QString downloadPath() const;
    QString filePath(const QString &name) const;

    QString value(const QString &key) const;
    bool setValue(const QString &key, const QString &value) const;

    QString version() const { return value(QStringLiteral("version")); }
    QString buildDate() const { return value(QStringLiteral("builddate")); }
    // Base addresses of the outside sources; empty means not configured.
    QString drawListSite() const { return value(QStringLiteral("DrawListSite")); }
    QString resultsSite() const { return value(QStringLiteral("ResultsSite")); }
    QString makerSite() const { return value(QStringLiteral("MakerSite")); }
    QString updateServer() const { return value(QStringLiteral("UpdateServer")); }
    // The key updates must be signed with: UpdateKey, else the one built in, else none.
    UpdateSignature::Trust updateTrust() const
    {
        return UpdateSignature::trustFor(value(QStringLiteral("UpdateKey")));
    }
    QString dbPassword() const;
    // How long one request of either program may take in all, in milliseconds: key
    // TimeoutSeconds through timeoutSecondsFrom.
    int networkTimeoutMs() const;
    static constexpr int DefaultTimeoutSeconds = Fetch::DefaultTimeoutMs / 1000;
    // An hour: long enough for a large update file on a slow line.
    static constexpr int MaxTimeoutSeconds = 3600;
    // A TimeoutSeconds text as whole seconds, 1 to MaxTimeoutSeconds: larger numbers count as
    // the largest (no value may switch the time-out off); empty text, 0, negative numbers and
    // anything that is no whole number give the default.
    static int timeoutSecondsFrom(const QString &text);

    static QString defaultDbPassword();

    // info.ini and xdt.txt hold a few short lines each; one larger than MaxFileBytes, or an
    // info.ini that is no text (random bytes, a binary file), is damaged: it is neither read nor
    // written, and keeps the program from starting (the failure says which file and why).
    static constexpr qint64 MaxFileBytes = SystemClass::MaxIniFileBytes;
    Status checkFiles() const;

    // The refresh interval file as stored (raw text, line break included); empty when it is
    // larger than MaxFileBytes.
    QString readXdt() const;
    bool writeXdt(const QString &text) const;

private:
    QString m_home;
    SystemClass m_ini;
    FileC m_files;
};
