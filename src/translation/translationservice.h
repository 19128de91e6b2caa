#pragma once

#include "translation/translationmessages.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QTimer>

class QNetworkReply;
class TranslationServiceAdapter;

/// The front of machine translation: available translators, account information, single
/// translations and one batch job at a time. Every user makes a service of its own; they
/// share only the TranslationCache. Every answer arrives as a signal from the event loop
/// after the call has returned, also when it comes from the cache. A destroyed service
/// signals nothing more. GUI thread only.
class TranslationService : public QObject
{
    Q_OBJECT

public:
    /// The adapter registered under TranslationServiceAdapter::RegistryName, else an online
    /// adapter of its own.
    TranslationService();
    ~TranslationService() override;

    void requestAccountInfo();
    void requestAvailableTranslators(const QString& sourceLanguage);
    void translate(const TranslationRequest& request);
    /// Answered by translationBatchAvailable (all results, sorted) or translationError.
    /// Refused with a log warning, and never answered, while another batch runs.
    void batchTranslate(const QList<TranslationRequest>& requests);
    /// Aborts the outstanding single translations (each answered by translationError with
    /// its own request number) and cancels the running batch on the server.
    void cancel();

    /// The error text that ends a cancelled batch or translation.
    static QString operationCanceledMessage();

signals:
    void availableTranslators(const Translators& translators);
    void translationAvailable(const TranslationResult& result);
    void translationBatchAvailable(const QList<TranslationResult>& results);
    void translationBatchProgress(int percent);
    /// `requestId` is that of the failed single translation, else NoTranslationRequest.
    void translationError(const LexonError& error, TranslationRequestId requestId);
    void accountInfo(const AccountInfo& info);

public slots:
    void requestFinished(QNetworkReply* reply);

private:
    void poll();
    void batchAnswer(QNetworkReply* reply);
    void cancelAnswer(QNetworkReply* reply);
    void resetBatch();
    bool batchRunning() const;

    QSharedPointer<TranslationServiceAdapter> adapter;
    QHash<QNetworkReply*, QString> pendingTranslators;
    QList<QNetworkReply*> pendingAccountInfo;
    QHash<QNetworkReply*, TranslationRequest> pendingTranslations;

    QTimer pollTimer;
    int initialProcessedCount = 0;
    QNetworkReply* batchReply = nullptr;
    QNetworkReply* cancelReply = nullptr;
    QList<TranslationRequest> batchRequests;
    QList<TranslationResult> localResults;
    QString jobId;
    bool cancelRequested = false;
};
