#include "updater/core/FileDownloader.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QString tooLargeText(qint64 limit)
{
    return u"超过 %1 字节，已放弃"_s.arg(limit);
}

} // namespace

FileDownloader::FileDownloader(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this,
            [this] { giveUp(u"%1 秒内没有下载完"_s.arg(m_timeoutMs / 1000.0)); });
}

FileDownloader::~FileDownloader()
{
    cancel();
}

void FileDownloader::start(const QString &baseUrl, const QList<FileEntry> &entries,
                           const QString &folder)
{
    cancel();
    m_baseUrl = baseUrl;
    m_entries = entries;
    m_folder = folder;
    m_reasons.clear();
    startRow(0);
}

void FileDownloader::cancel()
{
    m_deadline->stop();
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file.isOpen())
        m_file.close();
    m_row = -1;
    ++m_run;
}

void FileDownloader::startRow(int row)
{
    if (row >= m_entries.size()) {
        m_row = -1;
        emit finished();
        return;
    }
    m_row = row;
    m_transfer = Transfer();
    m_reason.clear();
    m_hash.reset();
    // The list may lower the cap for its file, never raise it.
    m_limit = qMin(DownloadCheck::listedBytes(m_entries[row].sizeText).value_or(m_maxFileBytes),
                   m_maxFileBytes);
    emit fileStarted(row);

    // Names are sent percent-encoded, so that "#", "?" or blanks stay part of the name.
    const QUrl url(m_baseUrl + QString::fromLatin1(QUrl::toPercentEncoding(m_entries[row].name)));
    QNetworkRequest request(url);
    // The body has to arrive as stored, so that its length and checksum can be checked.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    m_reply = m_manager->get(request);
    // Bytes wait in the reply only until they are written, so memory stays small at any size.
    m_reply->setReadBufferSize(256 * 1024);
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownloader::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownloader::onFinished);
    // The whole request is bounded: a server sending a byte now and then cannot hold the run.
    m_deadline->start(m_timeoutMs);
}

void FileDownloader::giveUp(const QString &why)
{
    if (!m_reply)
        return;
    if (m_reason.isEmpty())
        m_reason = why;
    m_transfer.transferError = true;
    m_reply->abort();
}

bool FileDownloader::openTarget()
{
    if (m_file.isOpen())
        return true;
    // A file of the same name from an earlier run is replaced by a new file: whatever stands
    // there (a link to elsewhere included) is removed, never written through.
    m_file.setFileName(QDir(m_folder).filePath(m_entries[m_row].name));
    if (!QFileInfo(m_file.fileName()).isDir())
        QFile::remove(m_file.fileName());
    if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    m_transfer.writeError = true;
    emit writeFailed(m_row, m_file.errorString());
    return false;
}

void FileDownloader::onReadyRead()
{
    if (!m_reply || m_transfer.writeError)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_transfer.contentLength = length.isValid() ? length.toLongLong() : -1;
    if (m_transfer.contentLength > m_limit) {
        giveUp(tooLargeText(m_limit));
        return;
    }
    if (!openTarget()) {
        m_reply->abort();
        return;
    }
    while (m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(64 * 1024);
        // Too big for the list's byte count or any sane update: given up as it arrives.
        if (m_transfer.bytesWritten + chunk.size() > m_limit) {
            giveUp(tooLargeText(m_limit));
            return;
        }
        if (m_file.write(chunk) != chunk.size()) {
            m_transfer.writeError = true;
            emit writeFailed(m_row, m_file.errorString());
            m_reply->abort();
            return;
        }
        m_hash.addData(chunk);
        m_transfer.bytesWritten += chunk.size();
    }
    emit progress(m_row, m_transfer.bytesWritten, m_transfer.contentLength);
}

void FileDownloader::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply || sender() != reply)
        return;
    m_deadline->stop();
    onReadyRead();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_transfer.transferError = m_transfer.transferError ||
                               reply->error() != QNetworkReply::NoError || status < 200 ||
                               status >= 300;
    if (!m_transfer.transferError && !m_transfer.writeError)
        openTarget(); // an empty body still makes an (empty) file
    if (m_file.isOpen()) {
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            m_transfer.writeError = true;
    }
    m_transfer.sha256 = QString::fromLatin1(m_hash.result().toHex());
    const bool complete =
        DownloadCheck::isComplete(m_transfer, m_entries[m_row].sizeText, m_entries[m_row].sha256);
    if (!complete) {
        // A refused certificate, like any other failure, is said with its reason.
        QString why = m_reason;
        if (why.isEmpty() && status != 0 && (status < 200 || status >= 300))
            why = u"HTTP %1"_s.arg(status);
        else if (why.isEmpty() && reply->error() != QNetworkReply::NoError)
            why = reply->errorString();
        else if (why.isEmpty() && m_transfer.writeError)
            why = m_file.errorString();
        else if (why.isEmpty())
            why = u"大小或 SHA-256 与列表不符"_s;
        m_reasons.insert(m_row, why);
    }
    m_reply = nullptr;
    reply->deleteLater();

    const int row = m_row;
    const int run = m_run;
    emit fileFinished(row, complete);
    // The next transfer starts from the event loop, after the handlers of this one have run.
    QTimer::singleShot(0, this, [this, row, run] {
        if (m_run == run && m_row == row)
            startRow(row + 1);
    });
}
