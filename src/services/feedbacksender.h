#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

/// Posts one feedback message (an XML document) to the feedback address and reports the
/// server's answer. Redirections are followed by the sender itself, the same message posted
/// again: at most five, and never from https to http. TLS errors are never ignored: the post
/// fails with the handshake. Every dialog that sends feedback goes through one of these.
class FeedbackSender : public QObject
{
    Q_OBJECT

public:
    /// How many redirections one message follows.
    static constexpr int maxRedirections = 5;

    /// What became of one message.
    struct Answer
    {
        /// The server took the request (an HTTP status below 300); `text` is its answer.
        bool delivered = false;
        /// The answer's body, trimmed, when delivered; otherwise what failed and what to do.
        QString text;
    };

    explicit FeedbackSender(QObject* parent = nullptr);
    ~FeedbackSender() override;

    /// Posts the message as "text/xml" (HTTP/2 off). A post still under way is dropped and
    /// never answered.
    void send(const QUrl& url, const QByteArray& message);
    /// Drops the post under way; it is never answered.
    void cancel();
    bool isSending() const { return !m_reply.isNull(); }

signals:
    /// Once for every message sent and not dropped.
    void answered(const FeedbackSender::Answer& answer);
    /// The TLS errors of a post, which then fails.
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    void post(const QUrl& url);
    void finished(QNetworkReply* reply);
    void answer(bool delivered, const QString& text);

    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_message;
    int m_redirections = 0;
};
