#pragma once

#include "support/net/NetC.h"
#include "updater/core/DownloadCheck.h"
#include "updater/core/FileList.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Fetches the listed files one after the other into a folder, streaming each body to its file.
// A file that fails does not stop the run; the next one starts when the previous transfer ended.
class FileDownloader : public QObject
{
    Q_OBJECT
public:
    explicit FileDownloader(QObject *parent = nullptr);
    ~FileDownloader() override;

    // A file past this size is given up while it arrives, whatever the list says; a smaller byte
    // count in the list is the file's own cap.
    static constexpr qint64 DefaultMaxFileBytes = 256 * 1024 * 1024;

    // Longest time one file's request may take, from asking to the last byte.
    void setTimeoutMs(int ms) { m_timeoutMs = qMax(1, ms); }
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }
    // `baseUrl` is the folder address the names are appended to ("http://host/download/.../").
    void start(const QString &baseUrl, const QList<FileEntry> &entries, const QString &folder);
    void cancel();
    bool isRunning() const { return m_row >= 0; }
    // Why a row of the last run did not complete (a certificate error, a status, a time-out, a
    // checksum); empty for a complete row.
    QString failureReason(int row) const { return m_reasons.value(row); }

signals:
    void fileStarted(int row);
    // `total` is -1 when the server announced no length.
    void progress(int row, qint64 written, qint64 total);
    void fileFinished(int row, bool complete);
    void writeFailed(int row, const QString &error);
    void finished();

private:
    void startRow(int row);
    void onReadyRead();
    void onFinished();
    void giveUp(const QString &why);
    bool openTarget();

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QString m_baseUrl;
    QList<FileEntry> m_entries;
    QString m_folder;
    int m_row = -1;
    int m_run = 0; // tells a stale hand-over of an ended run from the current one
    int m_timeoutMs = NetC::DefaultTimeoutMs;
    qint64 m_maxFileBytes = DefaultMaxFileBytes;
    qint64 m_limit = 0; // most bytes the current file may have
    QTimer *m_deadline;
    QFile m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    Transfer m_transfer;
    QString m_reason; // why the current transfer was given up
    QHash<int, QString> m_reasons;
};
