/*
 * Posts a message, follows redirections by posting it again, and emits one answer at the end.
 * `m_reply` marks the post that counts: finished() ignores other replies, and a null value means
 * that nothing is being sent. The message is kept in `m_message` so that each hop can repeat it.
 */
#include "services/feedbacksender.h"

#include "services/networkfailure.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

FeedbackSender::FeedbackSender(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &FeedbackSender::finished);
    connect(m_manager, &QNetworkAccessManager::sslErrors, this, &FeedbackSender::sslErrors);
}

FeedbackSender::~FeedbackSender()
{
    // A post still under way ends with the sender, unanswered.
    m_manager->disconnect(this);
}

void FeedbackSender::send(const QUrl& url, const QByteArray& message)
{
    cancel();
    m_message = message;
    m_redirections = 0;
    post(url);
}

void FeedbackSender::cancel()
{
    if (QNetworkReply* reply = m_reply) {
        // Cleared before abort(), which emits finished() at once: finished() then sees a foreign
        // reply and disposes of it without answering.
        m_reply = nullptr;
        reply->abort();
    }
}

void FeedbackSender::post(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Redirections come back here, so that their number and direction can be checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->post(request, m_message);
}

void FeedbackSender::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return; // dropped: nobody waits for its answer

    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isEmpty() && reply->error() == QNetworkReply::NoError) {
        // The target may be relative, such as "/b", and is resolved against the address that sent
        // it.
        const QUrl next = reply->url().resolved(target);
        // Counts before comparing: redirections one to five are followed, the sixth makes the
        // count 6 and ends the post.
        if (++m_redirections > maxRedirections)
            answer(false, tr("Too many redirections."));
        else if (reply->url().scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https"))
            answer(false, tr("Refused a redirection from a secure to an insecure address."));
        else
            post(next);
        return;
    }

    const QByteArray body = reply->readAll();
    const QString failure = NetworkFailure::describe(reply, body, OnlineService::webSite());
    if (!failure.isEmpty())
        answer(false, failure);
    else
        answer(true, QString::fromUtf8(body).trimmed());
}

void FeedbackSender::answer(bool delivered, const QString& text)
{
    // Cleared before the signal, so that a receiver already finds isSending() false and can enable
    // its Send button.
    m_reply = nullptr;
    emit answered({delivered, text});
}
