/*
 * Fills in translations of concepts through the translation service and collects messages on what
 * went wrong. start queues one request per text and records its target under a request ID;
 * sendPending hands the queue over and, called again after an answer or error, notices the end of
 * the run. Answers find their translation by the ID. targets, unanswered and dropped belong to one
 * run: start resets them, and what remains in the last two becomes the closing messages.
 */
#include "translation/autotranslator.h"

#include "core/glogstream.h"
#include "model/conceptnode.h"
#include "model/translation.h"

#include <algorithm>
#include <utility>

namespace {

// The ID alone for a text without a plural form, else with the form added, as in "ID ~[other]", so
// that the forms of a concept stay apart in requests and messages.
QString keyOf(const ConceptNode* node, const QString& pluralForm)
{
    QString key = node->translationId(FullId);
    if (!pluralForm.isEmpty())
        key += QStringLiteral(" ~[%1]").arg(pluralForm);
    return key;
}

/// The number of texts of a list of IDs with their languages.
int textCount(const QMap<QString, QStringList>& languagesById)
{
    qsizetype count = 0;
    for (const QStringList& languages : languagesById)
        count += languages.size();
    return int(count);
}

} // namespace

AutoTranslator::AutoTranslator(const QString& sourceLanguage, const QString& service, const QString& formality,
                               const QString& context, const QHash<QString, QString>& languageCodeMap)
    : sourceLanguage(sourceLanguage)
    , service(service)
    , formality(formality)
    , context(context)
    , languageCodeMap(languageCodeMap)
{
    // Queued, so an answer is handled from the event loop after batchTranslate has returned, even
    // if the service has it at once.
    connect(&translationService, &TranslationService::translationAvailable, this, &AutoTranslator::translationAvailable,
            Qt::QueuedConnection);
    connect(&translationService, &TranslationService::translationBatchAvailable, this,
            &AutoTranslator::translationBatchAvailable, Qt::QueuedConnection);
    connect(&translationService, &TranslationService::translationError, this, &AutoTranslator::translationError);
    connect(&translationService, &TranslationService::translationBatchProgress, this, &AutoTranslator::progress);
}

AutoTranslator::~AutoTranslator() = default;

QString AutoTranslator::preTranslateUndoText()
{
    return tr("pre-translate");
}

QString AutoTranslator::clearApprovedUndoText()
{
    return tr("clear approved flag");
}

QString AutoTranslator::mapLanguageCode(const QString& code) const
{
    return languageCodeMap.value(code, code);
}

// Applies the same test for existing text as start, so the two must change together. A source text
// counts once per target: 20 characters into 3 empty languages make 60. An empty source adds
// nothing.
qint64 AutoTranslator::countCharacters(const QList<ConceptNode*>& concepts, const QStringList& targetLanguages) const
{
    qint64 count = 0;
    for (const ConceptNode* node : concepts) {
        for (const QString& language : targetLanguages) {
            for (const Translation* t : node->translationsForLanguage(language)) {
                if (t && (t->text().isEmpty() || overwriteExisting))
                    count += node->translationText(t->pluralForm(), sourceLanguage).size();
            }
        }
    }
    return count;
}

void AutoTranslator::start(const QList<ConceptNode*>& concepts, const QStringList& targetLanguages)
{
    // A second run would hand the service a second batch, which it refuses without an
    // answer, and this run would never finish.
    if (!isFinished()) {
        gLog("AutoTranslator", WARN) << "start() ignored: the previous pre-translation has not finished";
        return;
    }
    errors_.clear();
    targets.clear();
    dropped.clear();
    unanswered.clear();
    const QString mappedSource = mapLanguageCode(sourceLanguage);
    for (const ConceptNode* node : concepts) {
        for (const QString& language : targetLanguages) {
            const QString mappedTarget = mapLanguageCode(language);
            for (Translation* t : node->translationsForLanguage(language)) {
                if (!t)
                    continue;
                const QString pluralForm = t->pluralForm();
                const QString source = node->translationText(pluralForm, sourceLanguage);
                if (source.isEmpty() || (!t->text().isEmpty() && !overwriteExisting))
                    continue;
                // start does not reset the counter, so a late answer to an earlier run carries an
                // ID that is no longer in targets and is ignored.
                const TranslationRequestId requestId = ++lastRequestId;
                const QString key = keyOf(node, pluralForm);
                // The translation must outlive the run, as the answer is written through this
                // pointer.
                targets.insert(requestId, Target{t, key, language});
                unanswered.insert(requestId);
                pending.append(TranslationRequest(key, source, mappedSource, mappedTarget, service,
                                                  TranslationRequestMode::Pretranslate, formality, context, requestId));
            }
        }
    }
    canceled = false;
    running = 0;
    done = 0;
    total = int(pending.size());
    // With nothing to translate this reaches the end at once, so translationFinished can come
    // before start returns.
    sendPending();
}

void AutoTranslator::sendPending()
{
    while (!pending.isEmpty()) {
        if (running >= maxParallelRequests)
            return;
        // The whole queue goes out as one batch. With 30 texts, running becomes 1 and pending is
        // empty; the answer brings running back to 0, and the next call falls through to the
        // closing part.
        QList<TranslationRequest> batch;
        batch.swap(pending);
        ++running;
        translationService.batchTranslate(batch);
    }
    if (running != 0)
        return;
    // The run's end says which answers it left out and which texts the service did not answer
    // at all: both keep their old text, which the user would not find otherwise. A cancelled
    // run was not answered on purpose.
    const QMap<QString, QStringList> lost = std::exchange(dropped, {});
    reportTexts(tr("%n answer(s) of the service left out, as they did not keep the placeholders of their "
                   "source text:",
                   nullptr, textCount(lost)),
                lost);
    QMap<QString, QStringList> left;
    if (!canceled) {
        for (const TranslationRequestId id : std::as_const(unanswered)) {
            const Target& target = targets[id];
            left[target.key].append(target.language);
        }
    }
    unanswered.clear();
    reportTexts(tr("%n text(s) the service did not answer, left as they were:", nullptr, textCount(left)), left);
    emit translationFinished();
}

void AutoTranslator::reportTexts(const QString& message, QMap<QString, QStringList> languagesById)
{
    if (languagesById.isEmpty())
        return;
    QStringList lines{message};
    for (auto it = languagesById.begin(); it != languagesById.end(); ++it) {
        // std::unique removes only neighbouring duplicates, so the list is sorted first: fr, de,
        // fr becomes "de, fr".
        std::sort(it->begin(), it->end());
        it->erase(std::unique(it->begin(), it->end()), it->end());
        lines.append(QStringLiteral("%1 (%2)").arg(it.key(), it->join(QStringLiteral(", "))));
    }
    errors_.append(lines.join(u'\n'));
}

void AutoTranslator::translationBatchAvailable(const QList<TranslationResult>& results)
{
    --running;
    ++done;
    for (const TranslationResult& result : results) {
        const auto target = targets.constFind(result.requestId);
        // Removing the ID lets an answer count once; a repeated one, or one that comes after an
        // error has cleared the set, changes no text.
        if (target == targets.cend() || !unanswered.remove(result.requestId))
            continue;
        Translation* t = target->translation;
        // An answer without a translation leaves the old text in place and is named at the end of
        // the run.
        if (result.translations.isEmpty()) {
            dropped[target->key].append(target->language);
            continue;
        }
        t->setText(result.translations.first(), preTranslateUndoText());
        if (resetApproved && t->pluralForm().isEmpty())
            t->setApproved(false, clearApprovedUndoText());
    }
    sendPending();
}

void AutoTranslator::translationAvailable(const TranslationResult& result)
{
    // Handled as a batch of one. If it ends the run, translationFinished comes before the progress
    // signal below. With 1 of 4 done that signal says 25.
    translationBatchAvailable({result});
    // Without queued requests every answer completes the run.
    emit progress(total == 0 ? 100 : done * 100 / total);
}

void AutoTranslator::translationError(const LexonError& error)
{
    --running;
    ++done;
    const QString message = error.text();
    // After a cancel the service's own cancel message is expected and left out; other errors are
    // still recorded.
    if (!(canceled && message == TranslationService::operationCanceledMessage()))
        errors_.append(message);
    // The error stands for the texts of its batch: they are not named once more. The service
    // runs one batch at a time.
    unanswered.clear();
    sendPending();
}

void AutoTranslator::cancel()
{
    // Cancelling stops further sending and tells the service, but running stays up until an answer
    // or error arrives, and sendPending then ends the run. The flag is set before the call so that
    // an error raised inside it already sees it. With nothing queued or running there is no
    // effect.
    if (!pending.isEmpty()) {
        canceled = true;
        pending.clear();
        translationService.cancel();
    } else if (running != 0) {
        canceled = true;
        translationService.cancel();
    }
}
