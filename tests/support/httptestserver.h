#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests of the network clients: it records every
// request and answers with scripted replies, in order. Each test starts its own (any free
// port) and stops it; nothing leaves the machine. With a TLS configuration it serves
// HTTPS through QSslServer.
class HttpTestServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QByteArray version; // "HTTP/1.1"
        int connection = 0; // which connection carried it, counted from 1 in the order accepted
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
        QUrl url() const { return QUrl(QString::fromLatin1(target)); }
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool silent = false; // never answered: the client waits until it gives up
        bool held = false; // answered only when releaseHeld() is called
    };

    explicit HttpTestServer(QObject* parent = nullptr);
    ~HttpTestServer() override;

    /// Listens on 127.0.0.1 at a free port, with no requests recorded and no replies
    /// scripted; HTTPS when a configuration is given.
    bool start(const QSslConfiguration& tls = QSslConfiguration());
    void stop();

    quint16 port() const;
    /// "http://127.0.0.1:<port>" (or "https://...").
    QString baseUrl() const;

    /// Replies to the coming requests, in order; afterwards every request gets the
    /// responder's reply, or an empty 200 without one.
    void enqueueReply(const Reply& reply);
    /// Answers the requests that find no queued reply (a stand-in that plays a service by
    /// its paths); an empty function removes it.
    void setResponder(std::function<Reply(const Request&)> responder) { m_responder = std::move(responder); }
    /// Sends the answers held back so far, in the order their requests came; with a suffix
    /// only those to requests whose path ends with it.
    void releaseHeld(const QByteArray& pathSuffix = QByteArray());
    int heldCount() const { return int(m_held.size()); }

    const QList<Request>& requests() const { return m_requests; }
    int connectionCount() const { return m_connections; }

signals:
    void requestReceived();

private:
    void accept();
    void readFrom(QTcpSocket* socket);

    QTcpServer* m_server = nullptr;
    bool m_tls = false;
    QList<Request> m_requests;
    QList<Reply> m_replies;
    std::function<Reply(const Request&)> m_responder;
    struct HeldAnswer
    {
        QPointer<QTcpSocket> socket;
        QByteArray path;
        QByteArray answer;
    };
    QList<HeldAnswer> m_held;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QTcpSocket*, int> m_connectionNumbers;
    int m_connections = 0;
};
