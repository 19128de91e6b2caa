/*
 * Serves HTTP or HTTPS on the loopback interface and answers each request from a script. Bytes
 * from a connection gather in a buffer of its own until a whole request is there; the request is
 * recorded, a reply is chosen, and the answer is written, held back or left out. Start the server
 * before queueing replies, because a start clears the queue and the records. Stopping keeps the
 * recorded requests for reading.
 */
#include "support/httptestserver.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

HttpTestServer::HttpTestServer(QObject* parent)
    : QObject(parent)
{
}

HttpTestServer::~HttpTestServer()
{
    // Members are destroyed before QObject deletes its children, so the sockets must go while the
    // maps their handlers use still exist.
    stop();
}

bool HttpTestServer::start(const QSslConfiguration& tls)
{
    stop();
    m_requests.clear();
    m_replies.clear();
    m_held.clear();
    m_connections = 0;
    m_tls = !tls.isNull();
    if (m_tls) {
        auto* server = new QSslServer(this);
        server->setSslConfiguration(tls);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    // This signal comes once the connection is in the pending queue, which for TLS means after the
    // handshake.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpTestServer::accept);
    // Port 0 lets the system pick a free port, so port() and baseUrl() are useful only after this
    // call.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

void HttpTestServer::stop()
{
    if (!m_server)
        return;
    m_server->close();
    const QList<QTcpSocket*> sockets = m_server->findChildren<QTcpSocket*>();
    // Deleting an open socket can emit disconnected, whose handler would change m_buffers during
    // the teardown.
    for (QTcpSocket* socket : sockets)
        socket->disconnect(this);
    delete m_server; // takes its sockets along
    m_server = nullptr;
    m_buffers.clear();
    m_connectionNumbers.clear();
}

quint16 HttpTestServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString HttpTestServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port());
}

void HttpTestServer::enqueueReply(const Reply& reply)
{
    m_replies.append(reply);
}

void HttpTestServer::releaseHeld(const QByteArray& pathSuffix)
{
    QList<HeldAnswer> kept;
    // The list is emptied first, so that an answer held during the writes is kept, behind the
    // older ones. A matching entry with a null socket is dropped.
    const QList<HeldAnswer> held = std::exchange(m_held, {});
    for (const HeldAnswer& entry : held) {
        if (!entry.path.endsWith(pathSuffix))
            kept.append(entry);
        else if (entry.socket)
            entry.socket->write(entry.answer);
    }
    m_held = kept + m_held;
}

void HttpTestServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_connectionNumbers.insert(socket, ++m_connections);
        // stop() finds the sockets among the server's children and deletes them with it.
        socket->setParent(m_server);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes that came before the connect above raise no readyRead of their own.
        if (socket->bytesAvailable())
            readFrom(socket);
    }
}

void HttpTestServer::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // A client may send several requests over one kept-alive connection.
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        request.version = requestLine.value(2);
        request.connection = m_connectionNumbers.value(socket);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        // With the blank line found at 60 and a length of 5, the request needs 69 bytes; until
        // then the buffer stays untouched for the next readyRead. No Content-Length counts as 0.
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);

        m_requests.append(request);
        const QByteArray path = request.target.left(request.target.indexOf('?'));
        Reply reply;
        // Queued replies go first, one per request, then the responder, then a default Reply.
        if (!m_replies.isEmpty())
            reply = m_replies.takeFirst();
        else if (m_responder)
            reply = m_responder(request);
        if (!reply.silent) {
            QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
            answer += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
            for (const auto& [name, value] : reply.headers)
                answer += name + ": " + value + "\r\n";
            answer += "\r\n" + reply.body;
            if (reply.held)
                m_held.append({socket, path, answer});
            else
                socket->write(answer);
        }
        emit requestReceived();
    }
}
