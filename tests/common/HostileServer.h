#pragma once

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// A server on 127.0.0.1 that answers every request badly on purpose: it drips its body one byte
// at a time, or floods more bytes than any document should hold.
class HostileServer : public QTcpServer
{
public:
    enum class Mode {
        Drip,  // announces `length` bytes, then sends one every `dripMs`
        Flood, // sends `length` bytes as fast as the client takes them
    };

    Mode mode = Mode::Drip;
    qint64 length = 1000;
    bool announceLength = true;
    int dripMs = 100;
    // Bytes the clients have taken so far, over all connections.
    qint64 sent = 0;
    // Connections that closed before their whole body was sent.
    int cutOff = 0;

    explicit HostileServer(Mode m, qint64 bytes = 1000) : mode(m), length(bytes)
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection())
                serve(s);
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    // Tries to send what waits on each open connection: a connection the client has closed fails
    // and counts as cut off. Under Wine a server whose send buffer is full may otherwise never
    // hear that the client is gone.
    void probe()
    {
        for (const QPointer<QTcpSocket> &s : std::as_const(m_sockets))
            if (s && s->state() == QAbstractSocket::ConnectedState)
                s->flush();
    }

private:
    void serve(QTcpSocket *socket)
    {
        m_sockets.append(socket);
        auto request = std::make_shared<QByteArray>();
        auto left = std::make_shared<qint64>(length);
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket, left] {
            if (*left > 0)
                ++cutOff;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) { sent += n; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request, left] {
            const bool started = request->contains("\r\n\r\n");
            *request += socket->readAll();
            if (!started && request->contains("\r\n\r\n"))
                answer(socket, left);
        });
    }

    void answer(QTcpSocket *socket, const std::shared_ptr<qint64> &left)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
        if (announceLength)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        socket->write(head + "\r\n");
        QPointer<QTcpSocket> s(socket);
        if (mode == Mode::Drip) {
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [s, left] {
                if (s && *left > 0 && s->write("x", 1) == 1 && --*left == 0)
                    s->disconnectFromHost();
            });
            timer->start(dripMs);
            return;
        }
        // Keeps a little ahead of the client, never the whole flood in memory.
        auto more = [s, left] {
            while (s && *left > 0 && s->bytesToWrite() < 256 * 1024) {
                const qint64 n = qMin<qint64>(*left, 64 * 1024);
                s->write(QByteArray(n, 'x'));
                *left -= n;
            }
            if (s && *left == 0)
                s->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    QList<QPointer<QTcpSocket>> m_sockets;
};
