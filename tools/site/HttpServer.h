#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <functional>

class QSslConfiguration;
class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the local sites and the tests: one handler per path,
// one request per connection, the connection closed after the answer.
class HttpServer : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request
    {
        QByteArray method;
        QByteArray path; // without the query
        Headers headers;
        QByteArray header(const QByteArray &name) const;
    };

    struct Response
    {
        int status = 200;
        QByteArray contentType = "text/plain";
        QByteArray body;
        bool sendContentLength = true;
        // When >= 0: announce the whole body but close the connection after this many bytes.
        qint64 closeAfter = -1;
    };

    using Handler = std::function<Response(const Request &)>;

    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    // Port 0 takes any free port; only the loopback address is ever used.
    bool listen(quint16 port = 0);
    // Answers over TLS with this certificate and key (call before listen): an https site.
    void useTls(const QSslConfiguration &configuration);
    quint16 port() const;
    // "http://127.0.0.1:<port>", or https with TLS
    QString baseUrl() const;

    void route(const QByteArray &path, Handler handler);
    // A handler that gives every request the same answer.
    static Handler always(const Response &response);
    // Paths without a handler answer 404.
    int requestCount(const QByteArray &path) const { return m_counts.value(path); }
    const QList<Request> &requests() const { return m_requests; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);

    QTcpServer *m_server;
    bool m_tls = false;
    QHash<QByteArray, Handler> m_routes;
    QHash<QByteArray, int> m_counts;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
