#pragma once

#include "storage/settings/Settings.h"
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
    enum class Outcome {
        NoUpdate,    // nothing newer is listed
        Unreachable, // the version text could not be read; message says why
        Found,       // an update that may be downloaded; see found()
        Failed,      // refused (a bad key, a signature, the version); message says why
    };

    struct Update
    {
        QString newVersion;
        QString notes;
        QList<FileEntry> entries; // empty when the list could not be read (message says why)
        bool isSigned = false;
    };

    explicit UpdateQuery(const Settings &settings, QObject *parent = nullptr);

    // Asynchronous; ends with finished(). versionFound() comes first when a newer version is
    // listed (and, with a key, signed), while the file list is still being read.
    void start(const QString &installedVersion);
    bool isRunning() const { return m_running; }
    // The update server the last start asked.
    QString server() const { return m_server; }

    Outcome outcome() const { return m_outcome; }
    QString message() const { return m_message; }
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
    void finish(Outcome outcome, const QString &message = QString());

    Settings m_settings;
    NetC *m_net;
    UpdateSignature::Trust m_trust;
    QString m_server;
    QString m_installed;
    QByteArray m_versionText;
    QByteArray m_list;
    Update m_update;
    Outcome m_outcome = Outcome::NoUpdate;
    QString m_message;
    bool m_running = false;
};
