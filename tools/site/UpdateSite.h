#pragma once

#include "support/Result.h"
#include "support/UpdateSignature.h"

#include <QByteArray>
#include <QList>
#include <QString>

class HttpServer;

// The update server of an installation, played from a folder:
//   <folder>/jlo_7dmv_UP.txt  the version text (UTF-8 here, served in GB2312)
//   <folder>/files/...        the update's files; a file directly in files/ is installed in the
//                             installation folder ("app"), files/styles/x in its styles subfolder
// The file list is made from files/ with each file's size and SHA-256.
class UpdateSite
{
public:
    struct File
    {
        QString name;
        QString folder; // "app" or "\sub\folder"
        QByteArray body;
    };

    // Reads the folder; fails when the version text is missing, files/ holds nothing or two files
    // share a name (they would meet in the updater's download folder).
    static Result<UpdateSite> load(const QString &folder);

    // A demo update for the installation `home`: its installed version followed by a newer one,
    // a notes file for the installation folder and, when the installation has one, its style
    // sheet for the styles subfolder. Returns the new version.
    static Result<QString> writeDemo(const QString &folder, const QString &home);
    // The 7-character version after `version`: its last digit counted up, with carry.
    static QString nextVersion(const QString &version);

    // With a key, the version text and the file list are served with their signatures
    // (jlo_7dmv_UP.txt.sig, readme.txt.sig).
    void setSigningKey(const UpdateSignature::KeyPair &key) { m_key = key; }
    bool isSigned() const { return m_key.has_value(); }
    // Registers the version text, the file list and every file, and the signatures when signed.
    void install(HttpServer &server) const;

    QByteArray versionText() const { return m_versionText; }
    QByteArray fileList() const;
    const QList<File> &files() const { return m_files; }

private:
    QByteArray m_versionText;
    QList<File> m_files;
    std::optional<UpdateSignature::KeyPair> m_key;
};
