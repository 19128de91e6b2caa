#pragma once

#include "translation/translationserviceadapter.h"
#include "services/urlprovider.h"

#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>

/// The adapter of the maker's online service: JSON over HTTPS below the API base of the
/// UrlProvider, the access token in every query. TLS errors are never ignored, and nothing
/// is retried or timed out here.
class LexonEditOnlineAdapter : public TranslationServiceAdapter
{
    Q_OBJECT

public:
    LexonEditOnlineAdapter();
    ~LexonEditOnlineAdapter() override;

    QNetworkReply* requestAvailableTranslators(const QString& sourceLanguage) override;
    TranslatorsReply parseAvailableTranslators(QNetworkReply* reply) override;
    QNetworkReply* requestAccountInfo() override;
    AccountInfoReply parseAccountInfo(QNetworkReply* reply) override;
    QNetworkReply* requestTranslation(const TranslationRequest& request) override;
    TranslationReply parseTranslation(const TranslationRequest& request, QNetworkReply* reply) override;
    QNetworkReply* requestBatchTranslation(const QList<TranslationRequest>& requests) override;
    QNetworkReply* pollBatchTranslation(const QString& jobId) override;
    BatchTranslationReply parseBatchTranslation(const QList<TranslationRequest>& requests,
                                                QNetworkReply* reply) override;
    QNetworkReply* cancelBatchTranslation(const QString& jobId) override;
    QNetworkReply* requestConsistencyEstimate(const ConsistencyCheckRequest& request) override;
    ConsistencyCheckEstimate parseConsistencyEstimate(QNetworkReply* reply) override;
    QNetworkReply* requestConsistencyCheck(const ConsistencyCheckRequest& request) override;
    ConsistencyCheckJob parseConsistencyCheckJob(QNetworkReply* reply) override;
    QNetworkReply* cancelConsistencyCheck(const QString& jobId) override;
    QNetworkReply* pollConsistencyCheck(const QString& jobId) override;
    ConsistencyCheckResultReply parseConsistencyCheckResults(QNetworkReply* reply) override;

    QNetworkReply* get(const QString& path, const QMap<QString, QString>& parameters);
    QNetworkReply* post(const QString& path, const QJsonObject& body);
    QNetworkReply* deleteResource(const QString& path);

    /// A judged reply: the JSON object of its body, and an error that is set when it failed
    /// (a job that still runs says "processing").
    struct EvaluatedReply
    {
        QJsonObject object;
        LexonError error = LexonError::noError;
    };
    /// Reads the whole reply and judges it. A reply can be evaluated once.
    static EvaluatedReply evaluateReply(QNetworkReply* reply);

private:
    QNetworkAccessManager networkAccessManager;
    UrlProvider urlProvider;
};
