#pragma once

// The online service played by a local server, by path: what a window needs to go through
// suggestions and the consistency check from start to end. Each field is the answer the
// stand-in gives; a test changes them before the request. Requests are recorded by the server.

#include "translation/servicefixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

class ServiceStandIn
{
public:
    /// Target language → engines.
    QJsonObject languages{{QStringLiteral("de-DE"), QJsonArray{QStringLiteral("deepl"), QStringLiteral("google")}}};
    qint64 quota = 1000;
    qint64 quotaUsed = 0;
    QString increaseQuotaLink = QStringLiteral("https://example.test/credits");
    /// Status answered to "user" (with HTTP status 403 unless "ok").
    QString accountStatus = QStringLiteral("ok");
    /// Status answered to "available-translators" instead of the languages ("ok": answer).
    QString translatorsStatus = QStringLiteral("ok");
    /// The suggestions of "translate": every source text gets these, or, when empty, the
    /// text with the target language and the engine appended.
    QStringList suggestions;

    int estimatedQuota = 120;
    QString estimateWarning;
    /// Status answered to "consistency-check-estimate" (with HTTP status 503 unless "ok").
    QString estimateStatus = QStringLiteral("ok");
    QString jobId = QStringLiteral("job-1");
    /// Null: the key is left out.
    QJsonValue estimatedExecutionTime = 5;
    /// How often a poll is answered "processing" before the result.
    int processingPolls = 0;
    QJsonArray changes;
    QString resultWarning;
    int quotaCharged = 42;
    /// How often a pre-translation job is answered "processing" (its start included) before
    /// its translations (`translated`); the first "processing" counts none of the texts done, each further one half
    /// of them more.
    int batchProcessingPolls = 0;
    /// The body of the feedback endpoint's plain-text answer.
    QByteArray feedbackAnswer = QByteArrayLiteral("OK");

    /// Starts the server under LX_SERVICE_URL and LX_WEBSITE_URL and answers by path.
    bool start(HttpTestServer& server)
    {
        if (!startService(server))
            return false;
        qputenv("LX_WEBSITE_URL", server.baseUrl().toUtf8());
        server.setResponder([this](const HttpTestServer::Request& request) { return answer(request); });
        return true;
    }

    /// "METHOD path" of every request the server received, in order.
    static QStringList calls(const HttpTestServer& server)
    {
        QStringList list;
        for (const HttpTestServer::Request& request : server.requests())
            list << QString::fromLatin1(request.method) + QLatin1Char(' ') + request.url().path();
        return list;
    }

    /// The JSON bodies of the requests to the path, in order.
    static QList<QJsonObject> bodies(const HttpTestServer& server, const QString& path)
    {
        QList<QJsonObject> list;
        for (const HttpTestServer::Request& request : server.requests()) {
            if (request.url().path() == path)
                list << QJsonDocument::fromJson(request.body).object();
        }
        return list;
    }

    HttpTestServer::Reply answer(const HttpTestServer::Request& request)
    {
        const QString path = request.url().path();
        const QString method = QString::fromLatin1(request.method);
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString api = QStringLiteral("/api/v1/");
        const QString check = api + QStringLiteral("consistency-check/");
        if (path == api + QStringLiteral("available-translators")) {
            if (translatorsStatus != QLatin1String("ok"))
                return json({{QStringLiteral("status"), translatorsStatus}});
            return json({{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("languages"), languages}});
        }
        if (path == api + QStringLiteral("user")) {
            if (accountStatus != QLatin1String("ok"))
                return json({{QStringLiteral("status"), accountStatus}}, 403);
            const QJsonObject account{{QStringLiteral("quota"), quota},
                                      {QStringLiteral("quota_used"), quotaUsed},
                                      {QStringLiteral("increase_quota_link"), increaseQuotaLink}};
            return json({{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("account"), account}});
        }
        if (path == api + QStringLiteral("translate")) {
            QStringList texts = suggestions;
            if (texts.isEmpty()) {
                texts << translated(body.value(QStringLiteral("text")).toString(),
                                    body.value(QStringLiteral("target")).toString(),
                                    body.value(QStringLiteral("origin")).toString());
            }
            QJsonArray translations;
            for (const QString& text : std::as_const(texts))
                translations.append(QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("score"), 1}});
            return json(
                {{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("translations"), translations}});
        }
        if (path == api + QStringLiteral("consistency-check-estimate")) {
            if (estimateStatus != QLatin1String("ok"))
                return json({{QStringLiteral("status"), estimateStatus}}, 503);
            QJsonObject reply{{QStringLiteral("status"), QStringLiteral("ok")},
                              {QStringLiteral("estimated_quota"), estimatedQuota}};
            if (!estimateWarning.isEmpty())
                reply.insert(QStringLiteral("warning"), estimateWarning);
            return json(reply);
        }
        if (path == api + QStringLiteral("consistency-check")) {
            QJsonObject reply{{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("job_id"), jobId}};
            if (!estimatedExecutionTime.isNull())
                reply.insert(QStringLiteral("estimated_execution_time"), estimatedExecutionTime);
            return json(reply);
        }
        if (path.startsWith(check) && method == QLatin1String("DELETE"))
            return json({{QStringLiteral("status"), QStringLiteral("ok")}});
        if (path.startsWith(check)) {
            if (processingPolls > 0) {
                --processingPolls;
                return json({{QStringLiteral("status"), QStringLiteral("processing")}});
            }
            QJsonObject reply{{QStringLiteral("status"), QStringLiteral("ok")},
                              {QStringLiteral("changes"), changes},
                              {QStringLiteral("quota_used"), quotaCharged}};
            if (!resultWarning.isEmpty())
                reply.insert(QStringLiteral("warning"), resultWarning);
            return json(reply);
        }
        if (path == api + QStringLiteral("batch-translate")
            || path.startsWith(api + QStringLiteral("batch-translate/"))) {
            if (method == QLatin1String("DELETE"))
                return json({{QStringLiteral("status"), QStringLiteral("ok")}});
            if (method == QLatin1String("POST")) {
                batchTexts = body.value(QStringLiteral("texts")).toArray();
                batchProcessingAnswers = 0;
            }
            if (batchProcessingPolls > 0) {
                --batchProcessingPolls;
                const int processed = int(qMin(batchTexts.size(), batchProcessingAnswers++ * batchTexts.size() / 2));
                return json({{QStringLiteral("status"), QStringLiteral("processing")},
                             {QStringLiteral("job_id"), jobId},
                             {QStringLiteral("processed_translations"), processed}});
            }
            QJsonArray translations;
            for (const QJsonValue& value : std::as_const(batchTexts)) {
                const QJsonObject text = value.toObject();
                const QString target = text.value(QStringLiteral("target")).toString();
                const QString origin = text.value(QStringLiteral("origin")).toString();
                translations.append(
                    QJsonObject{{QStringLiteral("id"), text.value(QStringLiteral("id"))},
                                {QStringLiteral("language"), target},
                                {QStringLiteral("origin"), origin},
                                {QStringLiteral("text"),
                                 translated(text.value(QStringLiteral("text")).toString(), target, origin)}});
            }
            return json(
                {{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("translations"), translations}});
        }
        if (path == QLatin1String("/api/feedback")) {
            HttpTestServer::Reply reply;
            reply.body = feedbackAnswer;
            reply.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/plain")});
            return reply;
        }
        return json({{QStringLiteral("status"), QStringLiteral("not found")}}, 404);
    }

    /// The stand-in's machine translation of a text: the text with the target language and
    /// the engine appended, in front of the line breaks that end it, which it keeps as a
    /// translation keeps them.
    static QString translated(const QString& text, const QString& target, const QString& origin)
    {
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char('\n'))
            --end;
        return text.left(end) + QStringLiteral(" [") + target + QLatin1Char(' ') + origin + QLatin1Char(']')
            + text.mid(end);
    }

    /// One proposed change as the service sends it.
    static QJsonObject change(const QString& id, const QString& language, const QString& pluralForm,
                              const QString& text, const QString& explanation)
    {
        return {{QStringLiteral("translation_id"), id},
                {QStringLiteral("language"), language},
                {QStringLiteral("plural_form"), pluralForm},
                {QStringLiteral("text"), text},
                {QStringLiteral("explanation"), explanation}};
    }

private:
    /// The texts of the pre-translation job last started.
    QJsonArray batchTexts;
    int batchProcessingAnswers = 0;

    static HttpTestServer::Reply json(const QJsonObject& object, int status = 200)
    {
        return jsonReply(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
    }
};
