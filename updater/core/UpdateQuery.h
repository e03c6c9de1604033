#pragma once

#include "storage/settings/Settings.h"
#include "support/Result.h"
#include "support/UpdateSignature.h"
#include "support/net/NetC.h"
#include "updater/core/FileList.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// Rellix's look at the update server, the same for the window and the unattended run: the
// version text and the file list, with their signatures when a key is in force, all checked
// before anything is downloaded.
class UpdateQuery : public QObject
{
    Q_OBJECT
public:
    // What a query that did not fail learnt. A failure says why, with its code: Unreachable
    // (the version text could not be read), NotConfigured (no UpdateServer), Invalid (UpdateKey
    // unreadable, no version offered, a signed list without files), Older (not newer than the
    // installed version), Untrusted (a signature or a checksum missing or wrong), Failed (the
    // signed list could not be read).
    enum class Answer {
        NoUpdate, // nothing newer is listed
        Found,    // an update that may be downloaded; see update()
    };

    struct Update
    {
        QString newVersion;
        QString notes;
        QList<FileEntry> entries; // empty when the list could not be read (listError says why)
        QString listError;        // only unsigned: a signed update without its list fails
        bool isSigned = false;
    };

    explicit UpdateQuery(const Settings &settings, QObject *parent = nullptr);

    // Asynchronous; ends with finished(). versionFound() comes first when a newer version is
    // listed (and, with a key, signed), while the file list is still being read.
    void start(const QString &installedVersion);
    bool isRunning() const { return m_running; }
    // The update server the last start asked.
    QString server() const { return m_server; }

    const Result<Answer> &result() const { return m_result; }
    // The update found, or being read since versionFound(); its entries are cleared on failure.
    const Update &update() const { return m_update; }

    // Texts the updaters show.
    static QString notSignedText();
    static QString badSignatureText(const QString &what);
    static QString missingSignatureText(const QString &what, const QString &why);
    static QString missingChecksumText(const QString &name);
    static QString unreadableText(const QString &url, const QString &why);

signals:
    void versionFound();
    void finished();

private:
    void onVersionText(const FetchResult &r);
    // False, and the query finished as refused, when the signature of `message` (`what`, for the
    // user) is missing or does not hold.
    bool signatureHolds(const FetchResult &r, const QByteArray &message, const QString &what);
    void onVersionSignature(const FetchResult &r);
    void readList();
    void onList(const FetchResult &r);
    void onListSignature(const FetchResult &r);
    void acceptList();
    void fetch(const QString &path, void (UpdateQuery::*next)(const FetchResult &));
    void finish(const Result<Answer> &result);
    void refuse(const QString &message, ErrorCode code);

    Settings m_settings;
    NetC *m_net;
    UpdateSignature::Trust m_trust;
    QString m_server;
    QString m_installed;
    QByteArray m_versionText;
    QByteArray m_list;
    Update m_update;
    Result<Answer> m_result = Answer::NoUpdate;
    bool m_running = false;
};
