#pragma once

#include "model/lexonerror.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

/// How the online service is asked: for the one text a pre-translation writes, or for
/// suggestions the translator chooses from.
enum class TranslationRequestMode { Pretranslate = 0, Suggestions = 1 };

/// The caller's number for one request, handed back with its answer or its error, so the
/// caller finds what the request was for. NoTranslationRequest stands for none: an error
/// of the engines' list, the account or a batch as a whole.
using TranslationRequestId = quint64;
constexpr TranslationRequestId NoTranslationRequest = 0;

/// What a request and its answer both carry: the text, how it is to be translated, the
/// caller's request number, and the text as it goes out with its placeholders.
struct TranslationFields
{
    QString id;
    QString sourceText;
    QString sourceLanguage;
    QString targetLanguage;
    QString service;
    TranslationRequestMode mode = TranslationRequestMode::Pretranslate;
    QString formality;
    QString context;
    /// The caller's own number, handed back with the answer.
    TranslationRequestId requestId = NoTranslationRequest;
    QString protectedText;
    QStringList placeholders;
};

/// One text to translate: what the service needs to translate it and what the caller needs
/// to recognise the answer. The constructor protects the text's placeholders.
class TranslationRequest : public TranslationFields
{
public:
    TranslationRequest() = default;
    /// The text goes out with its placeholders replaced by markers, except for the engine "openai".
    TranslationRequest(const QString& id, const QString& sourceText, const QString& sourceLanguage,
                       const QString& targetLanguage, const QString& service, TranslationRequestMode mode,
                       const QString& formality, const QString& context, TranslationRequestId requestId);

    /// Equal requests ask the same engine for the same text in the same way; `requestId`,
    /// `protectedText` and `placeholders` take no part.
    bool operator==(const TranslationRequest& other) const;
    bool operator!=(const TranslationRequest& other) const { return !(*this == other); }
};

size_t qHash(const TranslationRequest& request, size_t seed = 0);

/// The answer to one request: the request's fields and the engine's texts, placeholders
/// restored, in the order the service returned them.
class TranslationResult : public TranslationFields
{
public:
    TranslationResult() = default;
    explicit TranslationResult(const TranslationRequest& request);

    int count() const { return int(translations.size()); }
    QString translation(int index) const { return translations.value(index); }

    /// The text with its first letter in upper case when the source text starts with an
    /// upper-case letter and the text with a lower-case one.
    QString matchFirstLetterCase(const QString& text) const;
    /// The text with a line break at its start and at its end exactly where the source text
    /// has one: engines drop or add them, and gettext refuses a translation whose outer line
    /// breaks differ from its source's.
    QString matchOuterLineBreaks(const QString& text) const;
    /// Repairs one returned text and restores its placeholders; appends it to
    /// `translations` when the markers match the pieces, else drops it.
    void restorePlaceholders(const QString& text);

    /// Sorts by `id`, then `targetLanguage`, then `service`.
    static bool lessThan(const TranslationResult& a, const TranslationResult& b);

    QStringList translations;
};

/// Target language code → the engines that translate into it, sorted.
using Translators = QHash<QString, QStringList>;

/// The user's account at the online service.
struct AccountInfo
{
    qint64 quota = 0;
    qint64 quotaUsed = 0;
    QString increaseQuotaLink;
    int maxParallelConnections = 0;
    int maxContextLength = -1;
};

/// The state of a running batch job, or the outcome of a finished one.
class BatchTranslationResult
{
public:
    BatchTranslationResult() = default;
    BatchTranslationResult(const QString& jobId, int processedTranslations);
    /// A finished job of these requests: every request under its batch key.
    explicit BatchTranslationResult(const QList<TranslationRequest>& requests);

    /// "%1/%2/%3": the ID, the target language and the engine.
    static QString batchKey(const QString& id, const QString& language, const QString& service);

    bool isRunning() const { return !m_jobId.isEmpty(); }
    bool isEmpty() const { return m_results.isEmpty(); }
    QString jobId() const { return m_jobId; }
    int processedTranslations() const { return m_processedTranslations; }
    QList<TranslationResult> results() const { return m_results.values(); }
    const QHash<QString, TranslationRequest>& requests() const { return m_requests; }

    /// Adds one returned text to the result of its request; a text of no request is
    /// logged and dropped.
    void addTranslation(const QString& id, const QString& language, const QString& service, const QString& text);

private:
    QString m_jobId;
    int m_processedTranslations = 0;
    QHash<QString, TranslationRequest> m_requests;
    QHash<QString, TranslationResult> m_results;
};

// What the parse operations return: the record, and an error that is set on failure.
struct TranslatorsReply
{
    Translators translators;
    LexonError error = LexonError::noError;
};

struct AccountInfoReply
{
    AccountInfo info;
    LexonError error = LexonError::noError;
};

struct TranslationReply
{
    TranslationResult result;
    LexonError error = LexonError::noError;
};

struct BatchTranslationReply
{
    BatchTranslationResult result;
    LexonError error = LexonError::noError;
};

Q_DECLARE_METATYPE(TranslationRequest)
Q_DECLARE_METATYPE(TranslationResult)
Q_DECLARE_METATYPE(AccountInfo)
