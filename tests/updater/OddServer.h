/*
 * A small HTTP server for tests whose answers are set per path with route(). A connection's bytes
 * are gathered until the request head is complete, then the path selects a Way and answer() sends
 * the body whole, byte by byte or endlessly. Everything runs on signals, so the thread that owns
 * the server needs a running event loop.
 */
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// A server on 127.0.0.1 that answers badly on purpose: it drips a body a byte at a time, or floods
// one without end. One answer per connection; every path has its own way of answering.
class OddServer : public QObject
{
public:
    struct Way
    {
        enum Kind { Normal, Drip, Flood };
        Kind kind = Normal;
        QByteArray body;          // Normal and Drip
        // Ignored for Normal, which announces the real size. For Drip it may differ from the body.
        qint64 announced = -1;    // Content-Length sent, -1 for none
        int dripIntervalMs = 100; // Drip
    };

    OddServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    // Valid only after listen(). It ends with a slash, while paths given to route() begin with
    // one.
    QString baseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
    }
    void route(const QByteArray &path, const Way &way) { m_ways.insert(path, way); }
    // Body bytes written to clients so far.
    qint64 sent() const { return m_sent; }

private:
    void accept(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A request may arrive in pieces, so they are collected per socket up to the empty
            // line.
            QByteArray &request = m_requests[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            // "GET /a HTTP/1.1" gives "/a". Taken before the remove() below, which invalidates the
            // reference.
            const QByteArray path = request.split(' ').value(1);
            m_requests.remove(socket);
            // An unknown path gets a default Way: status 200 with an empty body.
            answer(socket, m_ways.value(path));
        });
    }

    void answer(QTcpSocket *socket, const Way &way)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        const qint64 announced = way.kind == Way::Normal ? way.body.size() : way.announced;
        if (announced >= 0)
            head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
        socket->write(head + "Connection: close\r\n\r\n");
        if (way.kind == Way::Normal) {
            socket->write(way.body);
            m_sent += way.body.size();
            // Closes only after the pending bytes have been written.
            socket->disconnectFromHost();
        } else if (way.kind == Way::Drip) {
            // Owned by the socket, so it ends with the connection.
            auto *timer = new QTimer(socket);
            auto next = std::make_shared<qsizetype>(0);
            connect(timer, &QTimer::timeout, socket, [this, socket, timer, next, way] {
                // The close takes a tick of its own: 3 bytes at 100 ms are sent by 300 ms, and the
                // connection closes at 400 ms.
                if (*next >= way.body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(way.body.mid((*next)++, 1));
                ++m_sent;
            });
            timer->start(way.dripIntervalMs);
        } else {
            // As fast as the client takes it, and no faster, until it hangs up.
            const QByteArray chunk(64 * 1024, 'f');
            const auto more = [this, socket, chunk] {
                // Refills while less than 256 KiB is waiting, so memory stays bounded with a slow
                // client.
                while (socket->state() == QAbstractSocket::ConnectedState &&
                       socket->bytesToWrite() < 4 * chunk.size()) {
                    socket->write(chunk);
                    m_sent += chunk.size();
                }
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        }
    }

    QTcpServer m_server;
    QHash<QByteArray, Way> m_ways;
    QHash<QTcpSocket *, QByteArray> m_requests;
    qint64 m_sent = 0;
};
