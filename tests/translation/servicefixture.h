#pragma once

// The online service as the tests play it: a local HTTP server under LX_SERVICE_URL, and
// replies made up in memory for what no server can send (a request that never got an
// answer).

#include "support/httptestserver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

inline const QByteArray TestToken = QByteArrayLiteral("secret");

/// Starts the server and points the service's address at it. Adapters made afterwards
/// talk to it.
inline bool startService(HttpTestServer& server)
{
    if (!server.start())
        return false;
    qputenv("LX_SERVICE_URL", server.baseUrl().toUtf8());
    qputenv("LX_SERVICE_TOKEN", TestToken);
    QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0"));
    return true;
}

inline HttpTestServer::Reply jsonReply(const QByteArray& body, int status = 200)
{
    HttpTestServer::Reply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return reply;
}

inline HttpTestServer::Reply silentReply()
{
    HttpTestServer::Reply reply;
    reply.silent = true;
    return reply;
}

/// A finished reply with a status and a body, or without any HTTP status (status 0) and
/// with a network error.
class FakeReply : public QNetworkReply
{
public:
    FakeReply(const QString& path, int status, const QByteArray& body, NetworkError error = NoError,
              const QString& errorText = QString())
    {
        setUrl(QUrl(QStringLiteral("https://service.test") + path + QStringLiteral("?token=secret")));
        if (status > 0)
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        if (error != NoError)
            setError(error, errorText);
        m_body.setData(body);
        m_body.open(QIODevice::ReadOnly);
        setOpenMode(QIODevice::ReadOnly);
        setFinished(true);
    }
    void abort() override { }
    qint64 bytesAvailable() const override { return m_body.bytesAvailable() + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override { return m_body.read(data, maxSize); }

private:
    QBuffer m_body;
};

/// Waits until the reply has finished.
inline bool waitFor(QNetworkReply* reply)
{
    if (!reply)
        return false;
    if (reply->isFinished())
        return true;
    QSignalSpy spy(reply, &QNetworkReply::finished);
    return spy.wait(10000);
}
