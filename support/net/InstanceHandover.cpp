#include "support/net/InstanceHandover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QByteArray Request = "activate\n";
const QByteArray Reply = "ok\n";
// A peer that says more than the request, or says nothing for this long, is dropped.
constexpr int MaxRequest = 64;
constexpr int IdleMs = 5000;

QString userId()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERDOMAIN") + u'\\' + qEnvironmentVariable("USERNAME");
#endif
}

} // namespace

QString InstanceHandover::serverName(const QString &home)
{
    QString folder = QFileInfo(home).canonicalFilePath();
    if (folder.isEmpty())
        folder = QFileInfo(home).absoluteFilePath();
    const QByteArray key = (folder + u'\n' + userId()).toUtf8();
    const QString name =
        u"qiv-tesk-"_s +
        QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
#ifdef Q_OS_UNIX
    // The user's runtime folder is his alone; a socket in /tmp could be taken by anybody first.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString inRuntime = runtime + u'/' + name;
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() &&
        inRuntime.toLocal8Bit().size() < 100)
        return inRuntime;
#endif
    return name;
}

InstanceHandover::InstanceHandover(const QString &home, std::function<void()> bringForward,
                                   QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this)), m_bringForward(std::move(bringForward))
{
    const QString name = serverName(home);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // This copy holds the lock: a socket of the name is what a crashed copy left.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            QTimer::singleShot(IdleMs, socket, [socket] { socket->abort(); });
        }
    });
}

InstanceHandover::~InstanceHandover() = default;

bool InstanceHandover::isListening() const
{
    return m_server->isListening();
}

void InstanceHandover::answer(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < Request.size())
        return;
    const QByteArray request = socket->read(MaxRequest);
    if (request != Request) {
        socket->abort();
        return;
    }
    m_bringForward();
    socket->write(Reply);
    socket->disconnectFromServer();
}

bool InstanceHandover::askRunningCopy(const QString &home, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(home));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(Request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray reply;
    while (reply.size() < Reply.size() && socket.waitForReadyRead(timeoutMs))
        reply += socket.read(Reply.size() - reply.size());
    return reply == Reply;
}
