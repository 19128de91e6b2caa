/*
 * Carries a text from request to answer. A request's constructor cuts out the placeholders; a
 * result copies the request's fields and uses them to repair each returned text before keeping it.
 * A batch result does this for many requests, filed under a key of ID, language and engine so that
 * a returned text finds its request.
 */
#include "translation/translationmessages.h"

#include "core/glogstream.h"
#include "translation/placeholderprotector.h"

namespace {

bool isUpperLetter(QChar c)
{
    if (c.unicode() < 0x80)
        return c >= u'A' && c <= u'Z';
    // Title-case letters have a category of their own and count as neither upper nor lower.
    return c.category() == QChar::Letter_Uppercase;
}

bool isLowerLetter(QChar c)
{
    if (c.unicode() < 0x80)
        return c >= u'a' && c <= u'z';
    return c.category() == QChar::Letter_Lowercase;
}

} // namespace

// protectedText and placeholders are derived from sourceText once, here; assigning sourceText
// afterwards leaves them as they were.
TranslationRequest::TranslationRequest(const QString& id, const QString& sourceText, const QString& sourceLanguage,
                                       const QString& targetLanguage, const QString& service,
                                       TranslationRequestMode mode, const QString& formality, const QString& context,
                                       TranslationRequestId requestId)
    : TranslationFields{id, sourceText, sourceLanguage, targetLanguage, service, mode, formality, context, requestId,
                        {}, {}}
{
    // This engine keeps placeholders intact by itself.
    if (service == QLatin1String("openai"))
        protectedText = sourceText;
    else
        protectedText = PlaceholderProtector().protect(sourceText, placeholders);
}

bool TranslationRequest::operator==(const TranslationRequest& other) const
{
    return id == other.id && sourceText == other.sourceText && sourceLanguage == other.sourceLanguage
        && targetLanguage == other.targetLanguage && service == other.service && mode == other.mode
        && formality == other.formality && context == other.context;
}

size_t qHash(const TranslationRequest& request, size_t seed)
{
    // Requests that differ only in engine, mode, formality, context or ID share a hash and are
    // told apart by operator==. A field added here must also be compared there, or equal requests
    // could hash differently.
    return qHash(request.sourceText, seed) ^ qHash(request.sourceLanguage, seed) ^ qHash(request.targetLanguage, seed);
}

TranslationResult::TranslationResult(const TranslationRequest& request)
    : TranslationFields(request)
{
}

QString TranslationResult::matchFirstLetterCase(const QString& text) const
{
    if (sourceText.isEmpty() || text.isEmpty() || !isUpperLetter(sourceText.front()) || !isLowerLetter(text.front()))
        return text;
    QString adjusted = text;
    adjusted[0] = text.front().toUpper();
    return adjusted;
}

// Where the source has no outer break, every one is stripped; where it has one, a break is added
// only if none is there. For the source "A\n", the text "\nB" becomes "B\n".
QString TranslationResult::matchOuterLineBreaks(const QString& text) const
{
    const QChar lineBreak = u'\n';
    QString adjusted = text;
    const bool sourceStarts = sourceText.startsWith(lineBreak);
    if (sourceStarts && !adjusted.startsWith(lineBreak))
        adjusted.prepend(lineBreak);
    else if (!sourceStarts)
        while (adjusted.startsWith(lineBreak))
            adjusted.remove(0, 1);
    const bool sourceEnds = sourceText.endsWith(lineBreak);
    if (sourceEnds && !adjusted.endsWith(lineBreak))
        adjusted.append(lineBreak);
    else if (!sourceEnds)
        while (adjusted.endsWith(lineBreak))
            adjusted.chop(1);
    return adjusted;
}

void TranslationResult::restorePlaceholders(const QString& text)
{
    // The order matters. Percent signs are repaired before the pieces return, since a restored
    // "%d" would stop that repair. Line breaks come last, since a piece can hold the outer one:
    // "\n%s" is cut out whole.
    const QString cased = matchFirstLetterCase(text);
    const QString percent = PlaceholderProtector::restorePercentSigns(cased, protectedText);
    const QString restored = PlaceholderProtector().restore(percent, placeholders);
    if (!restored.isNull())
        translations.append(matchOuterLineBreaks(restored));
}

bool TranslationResult::lessThan(const TranslationResult& a, const TranslationResult& b)
{
    // IDs compare as strings, so "10" sorts before "9".
    if (a.id != b.id)
        return a.id < b.id;
    if (a.targetLanguage != b.targetLanguage)
        return a.targetLanguage < b.targetLanguage;
    return a.service < b.service;
}

BatchTranslationResult::BatchTranslationResult(const QString& jobId, int processedTranslations)
    : m_jobId(jobId)
    , m_processedTranslations(processedTranslations)
{
}

BatchTranslationResult::BatchTranslationResult(const QList<TranslationRequest>& requests)
{
    // Of several requests with the same key, the last one stays.
    for (const TranslationRequest& request : requests)
        m_requests.insert(batchKey(request.id, request.targetLanguage, request.service), request);
    m_results.reserve(requests.size());
}

QString BatchTranslationResult::batchKey(const QString& id, const QString& language, const QString& service)
{
    // The three-argument form replaces in one pass, so a "%2" inside an ID stays as it is.
    return QStringLiteral("%1/%2/%3").arg(id, language, service);
}

void BatchTranslationResult::addTranslation(const QString& id, const QString& language, const QString& service,
                                            const QString& text)
{
    const QString key = batchKey(id, language, service);
    const auto request = m_requests.constFind(key);
    if (request == m_requests.constEnd()) {
        gLog("BatchTranslationResult", WARN) << "unexpected translation result:" << key;
        return;
    }
    // The first text for a key creates the result and later ones add to it. The result stays, with
    // a count of 0, even if its only text is dropped.
    auto result = m_results.find(key);
    if (result == m_results.end())
        result = m_results.insert(key, TranslationResult(request.value()));
    result->restorePlaceholders(text);
}
