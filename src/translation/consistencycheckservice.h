#pragma once

#include "translation/consistencycheckmessages.h"
#include "translation/lexoneditonlineadapter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

class QNetworkReply;

/// The online consistency check of one language against the source language: credit
/// estimates, and jobs that are started, polled until the service delivers its proposed
/// changes, or aborted. Several estimates and jobs may run at once; each answer arrives
/// through a signal from the event loop. A destroyed service signals nothing more. GUI
/// thread only.
class ConsistencyCheckService : public QObject
{
    Q_OBJECT
public:
    ConsistencyCheckService();
    ~ConsistencyCheckService() override;

    /// Answered by estimatedCost or checkFailed.
    virtual void requestEstimate(const ConsistencyCheckRequest& request);
    /// Answered by estimatedExecutionTime, then resultAvailable or checkFailed.
    virtual void startCheck(const ConsistencyCheckRequest& request);
    /// Deletes every job of this service on the server; checkAborted follows once all
    /// deletions are answered. A job whose start is unanswered is waited for first.
    virtual void abort();

    /// How long a job that still runs is left alone before it is asked again, and how long
    /// an abort waits for an unanswered start (milliseconds).
    static constexpr int RetryInterval = 2000;

signals:
    void estimatedCost(int quota, QString warning);
    void estimatedExecutionTime(int seconds);
    void resultAvailable(ConsistencyCheckResultList result);
    void checkFailed(const LexonError& error);
    void checkAborted();

public slots:
    void requestFinished(QNetworkReply* reply);

private:
    void poll(const QString& jobId);

    LexonEditOnlineAdapter adapter;
    QList<QNetworkReply*> estimateReplies;
    QList<QNetworkReply*> startReplies;
    QStringList jobIds;
    QHash<QNetworkReply*, QString> pollReplies;
    QList<QNetworkReply*> abortReplies;
};
