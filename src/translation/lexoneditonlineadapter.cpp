/*
 * Translates between the program's request and answer structs and the online service's JSON over
 * HTTP. Request methods build a URL and body and return the pending reply at once; the network
 * manager's finished signal is passed on, and the caller then hands the reply to the matching
 * parse method. Those parse methods start with evaluateReply, which folds network failures, HTTP
 * statuses and the service's own status text into one error. A job that still runs also comes out
 * of it as an error, with the text "processing", which the batch parser turns back into a progress
 * result.
 */
#include "translation/lexoneditonlineadapter.h"

#include "core/glogstream.h"
#include "core/programversion.h"
#include "model/conceptnode.h"
#include "services/networkfailure.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

const QString TranslationServiceAdapter::RegistryName = QStringLiteral("TranslationService::TranslationServiceAdapter");

namespace {

QByteArray versionHeaderValue()
{
    const QString reported = QCoreApplication::applicationVersion();
    // programVersion steps in when the application object was given no version, so the header is
    // filled from one source or the other.
    return (reported.isEmpty() ? programVersion() : reported).toUtf8();
}

QNetworkRequest jsonRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("X-LexonEdit-Version"), versionHeaderValue());
    return request;
}

QString modeName(TranslationRequestMode mode)
{
    // Any mode other than Pretranslate is sent as "suggestions", so a new enum value needs its own
    // case here.
    return mode == TranslationRequestMode::Pretranslate ? QStringLiteral("pretranslate")
                                                        : QStringLiteral("suggestions");
}

LexonError failure(const QString& message)
{
    // Errors made here share the code Other; code that must tell them apart, as for "processing",
    // has to compare the text.
    return LexonError(LexonErrorCode::Other, message, QStringList());
}

QString replyPath(QNetworkReply* reply)
{
    // The path alone is used in messages: host and query parameters stay out of them.
    return reply->url().path(QUrl::FullyDecoded);
}

QString replyStatus(QNetworkReply* reply)
{
    // Without an HTTP answer the attribute is invalid and reads as "0".
    return QString::number(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
}

const QString CheckMode = QStringLiteral("consistency-check-gpt4");
const QString ModePrefix = QStringLiteral("mode:");

/// The service mode the instructions name ("mode:" and the rest, untrimmed), else the default.
QString checkMode(const QString& instructions)
{
    // The prefix is matched case-sensitively and at the very start: "mode:fast" gives "fast",
    // "mode: fast" gives " fast" with its space, and "Mode:fast" gives the default.
    return instructions.startsWith(ModePrefix) ? instructions.mid(ModePrefix.size()) : CheckMode;
}

/// The UTF-16 length of every text of the ID in the language, plural forms included.
int characterCount(const ConceptNode* conceptNode, const QString& language)
{
    // Plural forms add up: "file" and "files" count as 4 + 5 = 9. A language without translations
    // counts 0.
    int count = 0;
    for (const Translation* translation : conceptNode->translationsForLanguage(language))
        count += int(translation->text().size());
    return count;
}

/// Null without a translation in the language, the text with one, and plural form → text
/// with several (a later translation of the same plural form wins).
QJsonValue translationValue(const ConceptNode* conceptNode, const QString& language)
{
    const QList<Translation*> translations = conceptNode->translationsForLanguage(language);
    if (translations.isEmpty())
        return QJsonValue();
    // A single translation goes out as a bare string, so its plural form is not sent even if it
    // has one.
    if (translations.size() == 1)
        return translations.first()->text();
    QJsonObject forms;
    for (const Translation* translation : translations)
        forms.insert(translation->pluralForm(), translation->text());
    return forms;
}

QString consistencyPath(const QString& jobId)
{
    return QStringLiteral("consistency-check/") + jobId;
}

} // namespace

LexonEditOnlineAdapter::LexonEditOnlineAdapter()
{
    // Connects signal to signal: the replies of all requests leave through the one finished
    // signal, and the receiver must know which reply is which.
    connect(&networkAccessManager, &QNetworkAccessManager::finished, this, &TranslationServiceAdapter::finished);
}

LexonEditOnlineAdapter::~LexonEditOnlineAdapter() = default;

QNetworkReply* LexonEditOnlineAdapter::get(const QString& path, const QMap<QString, QString>& parameters)
{
    return networkAccessManager.get(jsonRequest(urlProvider.apiUrl(path, parameters)));
}

QNetworkReply* LexonEditOnlineAdapter::post(const QString& path, const QJsonObject& body)
{
    const QByteArray data = QJsonDocument(body).toJson(QJsonDocument::Indented);
    QNetworkRequest request = jsonRequest(urlProvider.apiUrl(path, {}));
    // The length is that of the encoded bytes, not of the text in characters, which differ as soon
    // as a text is not plain ASCII.
    request.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
    return networkAccessManager.post(request, data);
}

QNetworkReply* LexonEditOnlineAdapter::deleteResource(const QString& path)
{
    // Built without jsonRequest because a deletion sends no body; the version header therefore has
    // to be set here as well.
    QNetworkRequest request(urlProvider.apiUrl(path, {}));
    request.setRawHeader(QByteArrayLiteral("X-LexonEdit-Version"), versionHeaderValue());
    return networkAccessManager.deleteResource(request);
}

// Reduces a finished reply to its JSON object and one error. First the transport is judged
// (address, network, HTTP status), then the "status" field of the body, which may replace that
// verdict. A reply counts as a success only if neither step leaves an error text. Call it once per
// reply, since reading the body consumes it.
LexonEditOnlineAdapter::EvaluatedReply LexonEditOnlineAdapter::evaluateReply(QNetworkReply* reply)
{
    const OnlineService service = UrlProvider::translationService();
    const QString path = replyPath(reply);
    // The validity of the attribute matters, not just its number: it is invalid when no HTTP
    // answer arrived, and the branches below use that to tell a network failure from a server's
    // refusal.
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    // A reply that was aborted may be closed already; reading it then would only give a device
    // warning, so it counts as an empty body.
    const QByteArray body = reply->isReadable() ? reply->readAll() : QByteArray();
    QString error;
    // Said of a failed HTTP status, unless the server's own status text replaces it.
    QString serverSays;

    // Must be tested first: such a request has no HTTP status either and would otherwise be
    // reported as a network error.
    if (NetworkFailure::addressMissing(reply->url())) {
        // Nothing left the machine: the network's words for that would only puzzle.
        error = NetworkFailure::addressNotConfigured(service);
    } else if (!statusAttribute.isValid()) {
        switch (reply->error()) {
        case QNetworkReply::NoError:
            error = tr("Server request failed (path: %1, err: %2)").arg(path, QString::number(int(reply->error())));
            break;
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::UnknownNetworkError:
            error = tr("Network error. Please check your internet connection!");
            break;
        default:
            error = tr("Network error (path: %1, err: %2)").arg(path, reply->errorString());
            if (const QString advice = NetworkFailure::connectionAdvice(reply->error()); !advice.isEmpty())
                error += QStringLiteral(". ") + advice;
            break;
        }
    } else if (status > 299) {
        // Statuses from 300 up are failures. For 403 the text is made of three sentences: the
        // failed path and status, what the status means, and the hint at the access token.
        QStringList parts{tr("Server request failed (path: %1, status: %2)").arg(path, QString::number(status)) + u'.',
                          NetworkFailure::statusSentence(status, service)};
        if (status == 401 || status == 403)
            parts.append(tr("Check the access token in the environment variable %1.")
                             .arg(QString::fromLatin1(UrlProvider::tokenVariable())));
        error = parts.join(u' ');
        serverSays = NetworkFailure::serverSays(body);
    }

    // A body that is not JSON, or not a JSON object, gives an empty object here and so an empty
    // status text.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    // A status of another JSON type reads as none.
    const QString statusText = object.value(QStringLiteral("status")).toString();
    if (!statusText.isEmpty()) {
        if (statusText != QLatin1String("ok")) {
            // The service's own status outranks whatever was found above, HTTP failures included.
            // Status "failed" with the message "Quota used up" becomes "failed: Quota used up"; a
            // message equal to the status is not repeated.
            error = statusText;
            // A job that still runs is told by its status text alone.
            const QString message = NetworkFailure::serverMessage(body);
            if (statusText != QLatin1String("processing") && !message.isEmpty() && message != statusText)
                error += QStringLiteral(": ") + message;
        } else if (!serverSays.isEmpty()) {
            // Status "ok" does not clear an HTTP error: the error found above stays and gets the
            // server's words added.
            error += u' ' + serverSays;
        }
    } else if (error.isEmpty()) {
        // Even with HTTP 200, a body without a status text is an error; only an explicit "ok"
        // passes.
        error =
            tr("Received empty or invalid server response (path: %1, status: %2)").arg(path, QString::number(status));
    } else if (!serverSays.isEmpty()) {
        error += u' ' + serverSays;
    }
    // The object is returned along with an error as well, because parseBatchTranslation reads the
    // job ID from a "processing" answer.
    return {object, error.isEmpty() ? LexonError::noError : failure(error)};
}

QNetworkReply* LexonEditOnlineAdapter::requestAvailableTranslators(const QString& sourceLanguage)
{
    return get(QStringLiteral("available-translators"), {{QStringLiteral("source"), sourceLanguage}});
}

TranslatorsReply LexonEditOnlineAdapter::parseAvailableTranslators(QNetworkReply* reply)
{
    const EvaluatedReply evaluated = evaluateReply(reply);
    const QJsonObject& object = evaluated.object;
    TranslatorsReply answer;
    if (evaluated.error.isSet()) {
        answer.error = evaluated.error;
        return answer;
    }
    // Maps each target language to an array of service names. If the field is absent, the answer
    // is an empty map without an error.
    const QJsonObject languages = object.value(QStringLiteral("languages")).toObject();
    for (auto it = languages.constBegin(); it != languages.constEnd(); ++it) {
        QStringList services;
        for (const QJsonValue& service : it.value().toArray())
            services.append(service.toString());
        // Sorted so that the order of the services does not depend on the server's answer.
        services.sort(Qt::CaseSensitive);
        answer.translators.insert(it.key(), services);
    }
    return answer;
}

QNetworkReply* LexonEditOnlineAdapter::requestAccountInfo()
{
    return get(QStringLiteral("user"), {});
}

AccountInfoReply LexonEditOnlineAdapter::parseAccountInfo(QNetworkReply* reply)
{
    const EvaluatedReply evaluated = evaluateReply(reply);
    const QJsonObject& object = evaluated.object;
    AccountInfoReply answer;
    if (evaluated.error.isSet()) {
        answer.error = evaluated.error;
        return answer;
    }
    const QJsonObject account = object.value(QStringLiteral("account")).toObject();
    // Gives the fallback for a missing field, for a number sent as a string such as "5", and for a
    // fraction such as 2.5, so one odd field does not spoil the rest of the account data.
    const auto integer = [&account](const char* key, qint64 fallback) {
        const QJsonValue value = account.value(QLatin1String(key));
        return value.isDouble() ? value.toInteger(fallback) : fallback;
    };
    answer.info.quota = integer("quota", 0);
    answer.info.quotaUsed = integer("quota_used", 0);
    answer.info.increaseQuotaLink = account.value(QStringLiteral("increase_quota_link")).toString();
    // Without a usable value two parallel connections are assumed; a reported 0 is passed on as it
    // is.
    answer.info.maxParallelConnections = int(integer("max_parallel_connections", 2));
    // -1 tells the reader that the server named no maximum, which 0 could not do.
    answer.info.maxContextLength = int(integer("max_context_length", -1));
    return answer;
}

QNetworkReply* LexonEditOnlineAdapter::requestTranslation(const TranslationRequest& request)
{
    QJsonObject body;
    body.insert(QStringLiteral("source"), request.sourceLanguage);
    body.insert(QStringLiteral("target"), request.targetLanguage);
    body.insert(QStringLiteral("origin"), request.service);
    // The protected form of the text is sent; parseTranslation has the placeholders put back,
    // which is why it needs the same request again.
    body.insert(QStringLiteral("text"), request.protectedText);
    body.insert(QStringLiteral("formality"), request.formality);
    body.insert(QStringLiteral("context"), request.context);
    body.insert(QStringLiteral("mode"), modeName(request.mode));
    return post(QStringLiteral("translate"), body);
}

TranslationReply LexonEditOnlineAdapter::parseTranslation(const TranslationRequest& request, QNetworkReply* reply)
{
    const EvaluatedReply evaluated = evaluateReply(reply);
    const QJsonObject& object = evaluated.object;
    TranslationReply answer;
    if (evaluated.error.isSet()) {
        answer.error = evaluated.error;
        return answer;
    }
    answer.result = TranslationResult(request);
    for (const QJsonValue& element : object.value(QStringLiteral("translations")).toArray()) {
        const QJsonObject translation = element.toObject();
        const QString text = translation.value(QStringLiteral("text")).toString();
        const QJsonValue score = translation.value(QStringLiteral("score"));
        // Suggestions without a text, or whose score is missing, not a number or not above 0, are
        // skipped. If none remains, the result has no translations but also no error.
        if (!text.isEmpty() && score.isDouble() && score.toInteger() > 0)
            answer.result.restorePlaceholders(text);
    }
    return answer;
}

QNetworkReply* LexonEditOnlineAdapter::requestBatchTranslation(const QList<TranslationRequest>& requests)
{
    // An empty batch sends nothing and gives null, so callers must check the reply before they
    // keep or use it.
    if (requests.isEmpty())
        return nullptr;
    // Source language, mode, formality and context are sent once, from the first request, and hold
    // for the whole batch; requests that differ in them must not be mixed. Target language and
    // service are sent with each text and may differ.
    const TranslationRequest& first = requests.first();
    QJsonArray texts;
    for (const TranslationRequest& request : requests) {
        QJsonObject text;
        text.insert(QStringLiteral("id"), request.id);
        text.insert(QStringLiteral("text"), request.protectedText);
        text.insert(QStringLiteral("target"), request.targetLanguage);
        text.insert(QStringLiteral("origin"), request.service);
        texts.append(text);
    }
    QJsonObject body;
    body.insert(QStringLiteral("source"), first.sourceLanguage);
    body.insert(QStringLiteral("mode"), modeName(first.mode));
    body.insert(QStringLiteral("formality"), first.formality);
    body.insert(QStringLiteral("context"), first.context);
    body.insert(QStringLiteral("texts"), texts);
    return post(QStringLiteral("batch-translate"), body);
}

QNetworkReply* LexonEditOnlineAdapter::pollBatchTranslation(const QString& jobId)
{
    return get(QStringLiteral("batch-translate/") + jobId, {});
}

QNetworkReply* LexonEditOnlineAdapter::cancelBatchTranslation(const QString& jobId)
{
    return deleteResource(QStringLiteral("batch-translate/") + jobId);
}

BatchTranslationReply LexonEditOnlineAdapter::parseBatchTranslation(const QList<TranslationRequest>& requests,
                                                                    QNetworkReply* reply)
{
    const EvaluatedReply evaluated = evaluateReply(reply);
    const QJsonObject& object = evaluated.object;
    BatchTranslationReply answer;
    // Checked before the general error branch, since for a batch "processing" is progress: the
    // answer then carries a job ID to poll and the count of texts done, and no error.
    if (evaluated.error.isSet() && evaluated.error.text() == QLatin1String("processing")) {
        const QString jobId = object.value(QStringLiteral("job_id")).toString();
        // Without a job id there is nothing to poll: taking it for a finished job would end
        // the batch as if nothing had been translated.
        if (jobId.isEmpty()) {
            answer.error = failure(tr("Received empty or invalid server response (path: %1, status: %2)")
                                       .arg(replyPath(reply), replyStatus(reply)));
            return answer;
        }
        const QJsonValue processed = object.value(QStringLiteral("processed_translations"));
        // The count is for progress only, so a missing or non-numeric value reads as 0 and does
        // not fail the poll.
        answer.result = BatchTranslationResult(jobId, processed.isDouble() ? processed.toInt() : 0);
        return answer;
    }
    if (evaluated.error.isSet()) {
        answer.error = evaluated.error;
        return answer;
    }
    // Built from the requests so that the answers, which may come in any order, can be matched to
    // them by ID. The caller must therefore pass the requests of this very batch.
    answer.result = BatchTranslationResult(requests);
    for (const QJsonValue& element : object.value(QStringLiteral("translations")).toArray()) {
        const QJsonObject translation = element.toObject();
        answer.result.addTranslation(translation.value(QStringLiteral("id")).toString(),
                                     translation.value(QStringLiteral("language")).toString(),
                                     translation.value(QStringLiteral("origin")).toString(),
                                     translation.value(QStringLiteral("text")).toString());
    }
    // Only logged: the job itself succeeded, so the caller gets an empty result without an error
    // and has to deal with the unanswered requests.
    if (answer.result.isEmpty()) {
        gLog("LexonEditOnlineAdapter", WARN).nospace()
            << "no valid translations found in server reply:\n"
            << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    }
    return answer;
}

QNetworkReply* LexonEditOnlineAdapter::requestConsistencyEstimate(const ConsistencyCheckRequest& request)
{
    // Only character counts are sent for an estimate, not the texts. Two IDs with source texts of
    // 10 and 15 characters and one target text of 12 give 25 and 12.
    int sourceCharacters = 0;
    int targetCharacters = 0;
    for (const ConceptNode* conceptNode : request.concepts) {
        sourceCharacters += characterCount(conceptNode, request.sourceLanguage);
        targetCharacters += characterCount(conceptNode, request.targetLanguage);
    }
    QJsonObject body;
    body.insert(QStringLiteral("source"), request.sourceLanguage);
    body.insert(QStringLiteral("targets"), QJsonArray{request.targetLanguage});
    body.insert(QStringLiteral("num_ids"), int(request.concepts.size()));
    body.insert(QStringLiteral("source_characters"), sourceCharacters);
    // Keyed by language, matching the "targets" array, although one target language is sent.
    body.insert(QStringLiteral("target_characters"), QJsonObject{{request.targetLanguage, targetCharacters}});
    body.insert(QStringLiteral("mode"), checkMode(request.instructions));
    return post(QStringLiteral("consistency-check-estimate"), body);
}

ConsistencyCheckEstimate LexonEditOnlineAdapter::parseConsistencyEstimate(QNetworkReply* reply)
{
    const EvaluatedReply evaluated = evaluateReply(reply);
    const QJsonObject& object = evaluated.object;
    ConsistencyCheckEstimate answer;
    if (evaluated.error.isSet()) {
        answer.error = evaluated.error;
        return answer;
    }
    answer.estimatedQuota = object.value(QStringLiteral("estimated_quota")).toInt(0);
    answer.warning = object.value(QStringLiteral("warning")).toString();
    return answer;
}

QNetworkReply* LexonEditOnlineAdapter::requestConsistencyCheck(const ConsistencyCheckRequest& request)
{
    QJsonObject translations;
    for (const ConceptNode* conceptNode : request.concepts) {
        const QJsonValue source = translationValue(conceptNode, request.sourceLanguage);
        const QJsonValue target = translationValue(conceptNode, request.targetLanguage);
        // A pair needs both sides to be compared, so an ID lacking a translation in either
        // language is left out. A translation with an empty text is not null and is sent.
        if (source.isNull() || target.isNull())
            continue;
        QJsonObject pair;
        pair.insert(request.sourceLanguage, source);
        pair.insert(request.targetLanguage, target);
        // The full ID is the key, the form in which issues name their translation. Inserting an ID
        // twice would keep the later pair.
        translations.insert(conceptNode->translationId(FullId), pair);
    }
    const bool modeGiven = request.instructions.startsWith(ModePrefix);
    QJsonObject body;
    body.insert(QStringLiteral("source"), request.sourceLanguage);
    body.insert(QStringLiteral("targets"), QJsonArray{request.targetLanguage});
    body.insert(QStringLiteral("mode"), checkMode(request.instructions));
    // Instructions serve as mode or as prompt, never both: "mode:fast" sends mode "fast" and an
    // empty prompt, "Keep it formal" sends the default mode and that text as prompt.
    body.insert(QStringLiteral("prompt"), modeGiven ? QString() : request.instructions);
    body.insert(QStringLiteral("translations"), translations);
    return post(QStringLiteral("consistency-check"), body);
}

ConsistencyCheckJob LexonEditOnlineAdapter::parseConsistencyCheckJob(QNetworkReply* reply)
{
    const EvaluatedReply evaluated = evaluateReply(reply);
    const QJsonObject& object = evaluated.object;
    ConsistencyCheckJob answer;
    if (evaluated.error.isSet()) {
        answer.error = evaluated.error;
        return answer;
    }
    answer.jobId = object.value(QStringLiteral("job_id")).toString();
    // 30 seconds are assumed when the server gives no estimate.
    answer.estimatedExecutionTime = object.value(QStringLiteral("estimated_execution_time")).toInt(30);
    return answer;
}

QNetworkReply* LexonEditOnlineAdapter::cancelConsistencyCheck(const QString& jobId)
{
    // Polling and cancelling address the same job path; the HTTP method alone, DELETE here and GET
    // there, makes the difference.
    return deleteResource(consistencyPath(jobId));
}

QNetworkReply* LexonEditOnlineAdapter::pollConsistencyCheck(const QString& jobId)
{
    return get(consistencyPath(jobId), {});
}

ConsistencyCheckResultReply LexonEditOnlineAdapter::parseConsistencyCheckResults(QNetworkReply* reply)
{
    const EvaluatedReply evaluated = evaluateReply(reply);
    const QJsonObject& object = evaluated.object;
    ConsistencyCheckResultReply answer;
    // Here "processing" is passed on as an error, unlike in parseBatchTranslation;
    // ConsistencyCheckService recognises the text and polls again.
    if (evaluated.error.isSet()) {
        answer.error = evaluated.error;
        return answer;
    }
    ConsistencyCheckResultList results(object.value(QStringLiteral("quota_used")).toInt(0),
                                       object.value(QStringLiteral("warning")).toString());
    for (const QJsonValue& element : object.value(QStringLiteral("changes")).toArray()) {
        const QJsonObject change = element.toObject();
        // A field that is missing or not a string reads as empty. That is accepted for the plural
        // form, the text and the explanation, but not for the ID and the language checked below.
        const auto text = [&change](const char* key) { return change.value(QLatin1String(key)).toString(); };
        const ConsistencyCheckIssue issue(text("translation_id"), text("language"), text("plural_form"), text("text"),
                                          text("explanation"));
        // A change that names no translation cannot be shown; a result that lacks part of
        // its changes would look complete.
        if (issue.translationId().isEmpty() || issue.language().isEmpty()) {
            gLog("ConsistencyCheck", WARN) << "received incomplete result:"
                                           << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
            answer.error = failure(tr("received incomplete result from server"));
            return answer;
        }
        results.addIssue(issue);
    }
    // The list is handed over only after the loop has accepted each change, so an answer with an
    // error never carries part of the issues.
    answer.results = results;
    return answer;
}
