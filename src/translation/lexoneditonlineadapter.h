#pragma once

#include "translation/translationserviceadapter.h"
#include "translation/urlprovider.h"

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

    /// Reads the whole reply and judges it: the JSON object of its body, and in `error` an
    /// empty text on success, else why it failed (a job that still runs says "processing").
    /// A reply can be evaluated once.
    static QJsonObject evaluateReply(QNetworkReply* reply, QString& error);

private:
    QNetworkAccessManager networkAccessManager;
    UrlProvider urlProvider;
};
