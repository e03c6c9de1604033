/*
 * Answers loopback HTTP or HTTPS requests from a table of handlers keyed by exact path. A new
 * connection gets its signals wired, its bytes gather in a buffer per socket until the header
 * block is complete, and the parsed request then goes to answer(), which records it, looks up the
 * handler and writes the reply. useTls() replaces the underlying server and therefore has to come
 * before listen().
 */
#include "tools/site/HttpServer.h"

#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

QByteArray HttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

HttpServer::HttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer() = default;

void HttpServer::useTls(const QSslConfiguration &configuration)
{
    // The old server object goes, and any listening it did with it; routes and counts live in this
    // class and stay.
    delete m_server;
    auto *server = new QSslServer(this);
    server->setSslConfiguration(configuration);
    // Handed over only once the handshake is done.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &HttpServer::onNewConnection);
    m_server = server;
    m_tls = true;
}

bool HttpServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 HttpServer::port() const
{
    return m_server->serverPort();
}

QString HttpServer::baseUrl() const
{
    return (m_tls ? u"https://127.0.0.1:%1"_s : u"http://127.0.0.1:%1"_s).arg(port());
}

HttpServer::Handler HttpServer::always(const Response &response)
{
    return [response](const Request &) { return response; };
}

void HttpServer::route(const QByteArray &path, Handler handler)
{
    m_routes.insert(path, std::move(handler));
}

void HttpServer::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer.size() > 64 * 1024)
            socket->abort();
        // abort() can emit disconnected at once, which removes the entry that `buffer` refers to,
        // so the reference is not touched again.
        return;
    }
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // Cleared before answer(), which may close the socket and so remove the entry. Bytes after the
    // blank line, such as a request body, are dropped.
    buffer.clear();
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    if (const qsizetype q = request.path.indexOf('?'); q >= 0)
        request.path.truncate(q);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append(
                {lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    answer(socket, request);
}

void HttpServer::answer(QTcpSocket *socket, const Request &request)
{
    m_requests.append(request);
    // Counted before the lookup, so paths that end in 404 count too.
    m_counts[request.path] += 1;
    Response response;
    if (auto it = m_routes.constFind(request.path); it != m_routes.constEnd()) {
        response = (*it)(request);
    } else {
        response.status = 404;
        response.body = "not found\n";
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) +
                      (response.status == 200 ? " OK" : " Error") + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    if (response.sendContentLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
    socket->write(head);
    if (request.method == "HEAD") {
        socket->disconnectFromHost();
        return;
    }
    // Content-Length above still names the whole body: with 100 bytes and closeAfter 10 the client
    // is promised 100 and gets 10. The wait gives those bytes time to leave, as abort() discards
    // unsent data.
    if (response.closeAfter >= 0) {
        socket->write(response.body.left(response.closeAfter));
        socket->flush();
        socket->waitForBytesWritten(1000);
        socket->abort();
        return;
    }
    socket->write(response.body);
    socket->disconnectFromHost();
}
