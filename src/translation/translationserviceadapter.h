#pragma once

#include "translation/consistencycheckmessages.h"
#include "translation/translationmessages.h"

#include <QObject>

class QNetworkReply;

/// The one road to the online service. Each request operation sends one request and
/// returns its reply; each parse operation judges a finished reply and returns its record
/// with an error that is set on failure. The adapter keeps no record of its requests: the
/// caller remembers which reply answers what, and deletes every reply it parsed.
class TranslationServiceAdapter : public QObject
{
    Q_OBJECT

public:
    /// The name under which a program may register its own adapter in the dependency registry.
    static const QString RegistryName;

    using QObject::QObject;

    virtual QNetworkReply* requestAvailableTranslators(const QString& sourceLanguage) = 0;
    virtual TranslatorsReply parseAvailableTranslators(QNetworkReply* reply) = 0;
    virtual QNetworkReply* requestAccountInfo() = 0;
    virtual AccountInfoReply parseAccountInfo(QNetworkReply* reply) = 0;
    virtual QNetworkReply* requestTranslation(const TranslationRequest& request) = 0;
    virtual TranslationReply parseTranslation(const TranslationRequest& request, QNetworkReply* reply) = 0;
    /// Null for an empty list: nothing is sent.
    virtual QNetworkReply* requestBatchTranslation(const QList<TranslationRequest>& requests) = 0;
    virtual QNetworkReply* pollBatchTranslation(const QString& jobId) = 0;
    virtual BatchTranslationReply parseBatchTranslation(const QList<TranslationRequest>& requests,
                                                        QNetworkReply* reply) = 0;
    virtual QNetworkReply* cancelBatchTranslation(const QString& jobId) = 0;
    virtual QNetworkReply* requestConsistencyEstimate(const ConsistencyCheckRequest& request) = 0;
    virtual ConsistencyCheckEstimate parseConsistencyEstimate(QNetworkReply* reply) = 0;
    virtual QNetworkReply* requestConsistencyCheck(const ConsistencyCheckRequest& request) = 0;
    virtual ConsistencyCheckJob parseConsistencyCheckJob(QNetworkReply* reply) = 0;
    virtual QNetworkReply* cancelConsistencyCheck(const QString& jobId) = 0;
    virtual QNetworkReply* pollConsistencyCheck(const QString& jobId) = 0;
    /// A job that still runs fails with the text "processing".
    virtual ConsistencyCheckResultReply parseConsistencyCheckResults(QNetworkReply* reply) = 0;

signals:
    /// Every reply of the adapter, once, when it has finished.
    void finished(QNetworkReply* reply);
};
