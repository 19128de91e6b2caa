// The members of TranslationLoadTools that write loaded records into the ID tree and
// clean it up around them.

#include "project/translationloadtools.h"

#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/conceptparameter.h"
#include "model/foldernode.h"
#include "model/frameworkfileformat.h"
#include "model/iframeworkinfo.h"
#include "model/ierrorreporter.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translationurl.h"
#include "model/translationpackage.h"
#include "model/translation.h"
#include "model/translationbuffer.h"
#include "model/translationfiles.h"
#include "model/translationorigin.h"
#include "project/arbupgrade.h"
#include "project/pendingidtree.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"

#include <QObject>
#include <QScopedValueRollback>
#include <QSet>

#include <array>
#include <utility>

namespace {

QList<ConceptParameter> conceptParameters(const ITranslationsConsumer::Parameters& pairs)
{
    QList<ConceptParameter> parameters;
    parameters.reserve(pairs.size());
    for (const auto& pair : pairs)
        parameters.append(ConceptParameter(pair.first, pair.second));
    return parameters;
}

/// A string property set with an undo step, or directly: on an ID that is not in the tree yet,
/// and during the first load of an open, whose undo history is thrown away.
void setString(PropertyString* property, const QString& value, const QString& undoText, bool undoable)
{
    if (undoable)
        property->setValue(value, undoText);
    else
        property->setValueWithoutUndo(value);
}

} // namespace

LexonError skippedEntryWarning(const LexonError& error, const BufferedTranslation& record)
{
    return LexonError(error.code(),
                      error.message() + QStringLiteral(" The entry was skipped; the rest of the file was loaded."),
                      error.details(), record.file(), record.line);
}

bool TranslationLoadTools::isPending(const ConceptNode* conceptNode) const
{
    return m_pending && m_pending->isPending(conceptNode);
}

bool TranslationLoadTools::isKept(const ConceptNode* conceptNode, const QString& language) const
{
    // Asked of every translation of a load; most loads keep no language.
    if (m_keptLanguages.isEmpty())
        return false;
    const QStringList path = conceptNode->treePath();
    return !path.isEmpty() && m_keptLanguages.contains(PackageLanguage(path.first(), language));
}

bool TranslationLoadTools::applyRecords(const QString& language, const QList<BufferedTranslation>& records,
                                        const QList<qint32>* idOrdinals)
{
    m_translationCounter = 0;
    if (records.isEmpty())
        return true;
    m_undoTexts = UndoTexts();
    const FrameworkFileFormat* format = m_project->fileFormat();
    const bool nested = format && format->nestedKeys();
    const IFrameworkInfo* info = m_project->frameworkInfo();
    const QString delimiter = info ? info->delimiter() : QString();
    // The language is the same for every record, so whether records carry the ID's own
    // texts is settled once rather than per record.
    const bool setsIdTexts = m_project->isPrimaryLanguage(language)
        || (info && info->filesCarrySourceTexts() && language == m_firstTargetLanguage);
    const bool newTranslations = holdsOnlyNewEmpty(language);

    PendingIdTree pending(m_project.data(), m_foundIds);
    // The one PendingIdTree of this call, while it runs.
    const QScopedValueRollback<PendingIdTree*> pendingScope(m_pending, &pending);
    bool result = true;
    // Each ID that cannot be created is reported once; its other records are skipped too.
    QSet<QStringList> failed;
    // The IDs of a file mostly hold their translations in one order.
    int position = -1;
    // Each record's ID and translation stand far from the last one's in memory. The IDs of
    // the records a few places ahead are found early and their memory is asked for, so that
    // it arrives while the records before them are applied.
    constexpr qsizetype lookAhead = 8;
    std::array<ConceptNode*, lookAhead> found{};
    const qsizetype count = records.size();
    // The check numbered every record's ID: the ID a record of this load found before is
    // found by its number, without hashing what the record names.
    const qint32* ordinals =
        idOrdinals && idOrdinals->size() == count && !m_nodeOfId.empty() ? idOrdinals->constData() : nullptr;
    const auto foundAt = [&](qsizetype at) {
        return ordinals ? m_nodeOfId[size_t(ordinals[at])] : found[at % lookAhead];
    };
    const auto findAhead = [&](qsizetype at) {
        ConceptNode* node = ordinals ? foundAt(at) : m_foundRecords->value(RecordId(records.at(at)));
        found[at % lookAhead] = node;
        if (node)
            __builtin_prefetch(node->translations());
    };
    const bool findsAhead = ordinals || m_foundRecords;
    if (findsAhead) {
        for (qsizetype at = 0; at < std::min(count, lookAhead); ++at)
            findAhead(at);
    }
    for (qsizetype at = 0; at < count; ++at) {
        const BufferedTranslation& record = records.at(at);
        // The records of another language's file that named this ID found it already.
        ConceptNode* conceptNode = nullptr;
        if (findsAhead) {
            // Not found ahead: new to the load, or added by a record since, which the tree
            // below then finds.
            conceptNode = foundAt(at);
            if (at + lookAhead < count)
                findAhead(at + lookAhead);
            const qsizetype half = at + lookAhead / 2;
            if (ConceptNode* next = half < count ? foundAt(half) : nullptr) {
                const PropertyList* list = next->translations();
                if (position >= 0 && position < list->count()) {
                    const char* translation = reinterpret_cast<const char*>(list->at(position));
                    __builtin_prefetch(translation);
                    __builtin_prefetch(translation + 64);
                }
            }
        }
        // An ID an earlier load of the batch found, or that a record of this load names as
        // another record named an ID it found (a path the conflict handler extended).
        if (!conceptNode && ordinals && m_foundRecords) {
            conceptNode = m_foundRecords->value(RecordId(record));
            m_nodeOfId[size_t(ordinals[at])] = conceptNode;
        }
        if (!conceptNode) {
            const QStringList path = nested ? idPathSegments(record) : flatIdPathSegments(record, delimiter);
            if (!failed.isEmpty() && failed.contains(path))
                continue;
            const auto [added, error] = pending.findOrAddConcept(path);
            conceptNode = added;
            if (!conceptNode) {
                // The entry stays out of the project; the rest of the file loads.
                if (m_errorReporter)
                    m_errorReporter->reportWarning(skippedEntryWarning(error, record));
                failed.insert(path);
                result = false;
                continue;
            }
            if (m_foundRecords)
                m_foundRecords->insert(RecordId(record), conceptNode);
            if (ordinals)
                m_nodeOfId[size_t(ordinals[at])] = conceptNode;
        }
        Translation* translation = conceptNode->findTranslation(language, record.pluralForm, position);
        if (!translation) {
            translation = new Translation(m_project.data());
            translation->setLanguageWithoutUndo(language);
            translation->setPluralFormWithoutUndo(record.pluralForm);
            if (!recordsUndo(conceptNode))
                conceptNode->translations()->appendWithoutUndo(static_cast<Property*>(translation));
            else
                conceptNode->translations()->append(translation, tr("add plural form"));
        }
        applyRecord(conceptNode, translation, record, setsIdTexts, newTranslations);
    }
    pending.commit(tr("add translation id"));
    return result;
}

bool TranslationLoadTools::takeInLeftOutEntries()
{
    const LeftOutEntries& leftOut = m_project->leftOutEntries();
    if (leftOut.files().isEmpty())
        return true;
    const FrameworkFileFormat* format = m_project->fileFormat();
    const bool nested = format && format->nestedKeys();
    const IFrameworkInfo* info = m_project->frameworkInfo();
    const QString delimiter = info ? info->delimiter() : QString();
    const auto pathOf = [&](const BufferedTranslation& record) {
        return nested ? idPathSegments(record) : flatIdPathSegments(record, delimiter);
    };
    // Whether the tree, as it is before the take-in, can hold an ID of the path and holds none.
    QHash<QStringList, bool> taken;
    const auto takes = [&](const BufferedTranslation& record) {
        const QStringList path = pathOf(record);
        auto it = taken.find(path);
        if (it == taken.end())
            it = taken.insert(path, m_project->validatePath(path) == PathCheck::Ok);
        return *it;
    };
    // The files in the order of their paths, so that the first file's source text of an ID wins.
    QStringList files = leftOut.files().keys();
    files.sort();
    QList<std::pair<QString, QList<BufferedTranslation>>> translations;
    QList<BufferedTranslation> sourceTexts;
    QSet<std::pair<QStringList, QString>> withSourceText;
    const TranslationFileStates& states = m_project->translationFileStates();
    for (const QString& file : std::as_const(files)) {
        const LeftOutEntries::File& entries = *leftOut.files().constFind(file);
        // Only what a file the project still reads for that language gave, and holds as read.
        const TranslationUrl* url = m_project->findTranslationUrl(entries.package, entries.language);
        if (!url || url->path().isEmpty() || !listTranslationFiles(info, url->path()).contains(file)
            || !states.writeBlocker(file).isEmpty())
            continue;
        QList<BufferedTranslation> records;
        for (const BufferedTranslation& record : entries.translations) {
            if (takes(record))
                records.append(record);
        }
        if (!records.isEmpty())
            translations.append({entries.language, std::move(records)});
        for (const BufferedTranslation& record : entries.sourceTexts) {
            if (takes(record) && !withSourceText.contains({pathOf(record), record.pluralForm})) {
                withSourceText.insert({pathOf(record), record.pluralForm});
                sourceTexts.append(record);
            }
        }
    }
    if (translations.isEmpty() && sourceTexts.isEmpty())
        return true;

    GUndoMacroGuard guard(m_project->undoStack(), tr("take in translations left out"), true);
    const QStringList targets = m_project->languageCodes(LanguageSet::WithFiles);
    m_firstTargetLanguage = targets.isEmpty() ? QString() : targets.first();
    QHash<QStringList, ConceptNode*> found;
    const QScopedValueRollback<QHash<QStringList, ConceptNode*>*> foundScope(m_foundIds, &found);
    const QScopedValueRollback<QHash<RecordId, ConceptNode*>*> recordsScope(m_foundRecords, nullptr);
    bool result = true;
    for (const auto& [language, records] : std::as_const(translations))
        result = applyRecords(language, records) && result;
    const QString sourceLanguage = m_project->primaryLanguageProperty()->value();
    if (m_project->hasEmbeddedSourceTexts() && !sourceLanguage.isEmpty())
        result = applyRecords(sourceLanguage, sourceTexts) && result;
    // The files hold these IDs as their loads read them: a save finds each one's entry there.
    const bool perChild = info && info->fileMode() == FileMode::LanguageDir;
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
        ConceptNode* idNode = it.value() ? found.value(it.key()) : nullptr;
        if (!idNode)
            continue;
        const TreeNode* unit = m_project->findNode(idNode->treePath().mid(0, perChild ? 2 : 1));
        if (unit)
            markTranslationOrigin(idNode, unit->serial());
    }
    return result;
}

void TranslationLoadTools::applyRecord(ConceptNode* conceptNode, Translation* translation,
                                       const BufferedTranslation& record, bool setsIdTexts, bool newTranslation)
{
    const bool undoable = recordsUndo(conceptNode) && !newTranslation;
    translation->setAwaitsLoad(false);
    if (undoable) {
        translation->setText(record.text.toString(), m_undoTexts.text);
        translation->setSortId(m_translationCounter);
        translation->setSourceChanged(record.sourceChanged, m_undoTexts.changeFlag);
    } else {
        translation->setTextWithoutUndo(record.text);
        translation->setSortIdWithoutUndo(m_translationCounter);
        translation->setSourceChangedWithoutUndo(record.sourceChanged);
    }
    ++m_translationCounter;

    if (setsIdTexts)
        setConceptTexts(conceptNode, record);
}

void TranslationLoadTools::setConceptTexts(ConceptNode* conceptNode, const BufferedTranslation& record)
{
    const bool undoable = recordsUndo(conceptNode);
    if (record.hasDescription)
        setString(conceptNode->descriptionProperty(), record.description(), m_undoTexts.description, undoable);
    // What the files say of the ID's notes, which a save writes back only where they changed.
    TranslationOrigin origin = conceptNode->origin();
    if (record.hasComment) {
        if (m_project->pendingUpgrade() == QLatin1String(arbUpgradeStep))
            mergeArbDescriptionIntoComment(conceptNode, record.comment());
        else
            setString(conceptNode->commentProperty(), record.comment(), m_undoTexts.comment, undoable);
        origin.notes.comment = commentDigest(record.comment());
        origin.notes.commentKnown = true;
    }
    if (record.hasParameters) {
        const QList<ConceptParameter> parameters = conceptParameters(record.parameters());
        if (undoable) {
            conceptNode->parametersProperty()->setParameters(parameters, tr("set concept parameters"));
        } else {
            QStringList texts;
            for (const ConceptParameter& parameter : parameters)
                texts.append(parameter.toJsonText());
            conceptNode->parametersProperty()->setValueWithoutUndo(texts);
        }
        origin.notes.parameters = parametersDigest(*conceptNode);
        origin.notes.parametersKnown = true;
    }
    if (record.hasComment || record.hasParameters)
        conceptNode->setOrigin(origin);
}

void TranslationLoadTools::resetTranslations(const QList<ConceptNode*>& ids, const QString& language)
{
    if (language.isEmpty()) {
        resetTranslationsWhere(ids, [](const ConceptNode*, const QString&) { return true; });
        return;
    }
    // One language: only its run in each ID's list, which is sorted by language, is looked
    // at, not every translation once for every file loaded.
    for (ConceptNode* conceptNode : ids) {
        const auto [begin, end] = conceptNode->languageRange(language);
        if (begin < end)
            resetRange(conceptNode, begin, end, nullptr, false);
    }
}

void TranslationLoadTools::resetTranslationsWhere(const QList<ConceptNode*>& ids,
                                                  const std::function<bool(const ConceptNode*, const QString&)>& resets,
                                                  bool defer)
{
    for (ConceptNode* conceptNode : ids)
        resetRange(conceptNode, 0, conceptNode->translations()->count(), &resets, defer);
}

void TranslationLoadTools::resetRange(ConceptNode* conceptNode, int begin, int end,
                                      const std::function<bool(const ConceptNode*, const QString&)>* resets, bool defer)
{
    PropertyListT<Translation>* translations = conceptNode->translations();
    QList<qsizetype> removals;
    for (int i = end - 1; i >= begin; --i) {
        auto* translation = static_cast<Translation*>(translations->PropertyList::at(i));
        if (resets && !(*resets)(conceptNode, translation->languageRef()))
            continue;
        if (translation->pluralFormRef().isEmpty()) {
            if (defer) {
                m_deferredResets.append(translation);
                translation->setAwaitsLoad(true);
            } else {
                clearTranslation(translation);
            }
        } else {
            removals.append(i);
        }
    }
    if (removals.isEmpty())
        return;
    // The plural forms of an ID go in one step rather than one copy of its list each.
    PropertyList::Items remaining = translations->items();
    for (const qsizetype i : std::as_const(removals)) // from the back
        remaining.removeAt(i);
    translations->setItemsUndoable(remaining, tr("remove plural form"));
}

void TranslationLoadTools::clearTranslation(Translation* translation)
{
    if (m_undoable) {
        translation->setText(QString(), m_undoTexts.clear);
        translation->setSortId(Translation::NoSortId);
    } else {
        translation->setTextWithoutUndo(QString());
        translation->setSortIdWithoutUndo(Translation::NoSortId);
    }
}

void TranslationLoadTools::finishDeferredResets()
{
    const QList<Translation*> translations = std::exchange(m_deferredResets, {});
    for (Translation* translation : translations) {
        if (translation->awaitsLoad()) {
            translation->setAwaitsLoad(false);
            clearTranslation(translation);
        }
    }
}

void TranslationLoadTools::removeUnloadedIds(const QList<ConceptNode*>& ids)
{
    forgetBatchIds();
    QList<ConceptNode*> unloaded;
    for (ConceptNode* conceptNode : ids) {
        const PropertyListT<Translation>* translations = conceptNode->translations();
        bool filled = false;
        for (int i = 0; i < translations->count() && !filled; ++i) {
            const auto* translation = static_cast<const Translation*>(translations->PropertyList::at(i));
            filled = translation->hasText() || translation->sortId() != Translation::NoSortId;
        }
        if (!filled)
            unloaded.append(conceptNode);
    }
    removeIds(unloaded);
}

QList<ConceptNode*> TranslationLoadTools::removeIdsNotLoaded(QList<ConceptNode*>* keptUnloaded)
{
    const QList<QStringList> loadedPaths = m_buffer->distinctIdPaths();
    const QSet<QStringList> loaded(loadedPaths.cbegin(), loadedPaths.cend());
    QList<ConceptNode*> remaining;
    QList<ConceptNode*> unloaded;
    QSet<QString> unreadPackages;
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count() && !m_keptLanguages.isEmpty(); ++i) {
        const TranslationPackage* package = packages->at(i);
        const PropertyListT<TranslationUrl>* urls = package->translationUrls();
        bool unread = true;
        for (int j = 0; j < urls->count() && unread; ++j) {
            const TranslationUrl* url = urls->at(j);
            unread =
                url->path().isEmpty() || m_keptLanguages.contains(PackageLanguage(package->name(), url->language()));
        }
        if (unread)
            unreadPackages.insert(package->name());
    }
    const QList<ConceptNode*> all = CollectNodesVisitor(m_project->folderNode()).conceptNodes();
    for (ConceptNode* conceptNode : all) {
        if (loaded.contains(conceptNode->treePath())) {
            remaining.append(conceptNode);
            continue;
        }
        // An ID that a file not read again filled (or the user typed) may be only there. A
        // package none of whose files was read keeps every ID (a folder moved away, a
        // checkout not made yet): the project file's tree stands, descriptions and all.
        bool kept = false;
        if (!m_keptLanguages.isEmpty()) {
            const QStringList path = conceptNode->treePath();
            kept = !path.isEmpty() && unreadPackages.contains(path.first());
            const PropertyListT<Translation>* translations = conceptNode->translations();
            for (int i = 0; i < translations->count() && !kept; ++i) {
                const auto* translation = static_cast<const Translation*>(translations->PropertyList::at(i));
                kept = isKept(conceptNode, translation->language())
                    && (translation->hasText() || translation->sortId() != Translation::NoSortId);
            }
        }
        if (kept)
            keptUnloaded->append(conceptNode);
        else
            unloaded.append(conceptNode);
    }
    removeIds(unloaded);
    return remaining;
}

void TranslationLoadTools::removeIds(const QList<ConceptNode*>& ids)
{
    // Removing nodes one by one copies their folder's children once per node; grouped by
    // folder, each folder changes once, and so does each folder left empty above them.
    QList<TreeNode*> level(ids.cbegin(), ids.cend());
    QString undoText = tr("remove node");
    while (!level.isEmpty()) {
        QList<FolderNode*> folders;
        QHash<FolderNode*, QSet<const Property*>> doomed;
        for (TreeNode* node : std::as_const(level)) {
            FolderNode* folder = node->parentFolder();
            if (!folder)
                continue;
            auto it = doomed.find(folder);
            if (it == doomed.end()) {
                it = doomed.insert(folder, {});
                folders.append(folder);
            }
            it->insert(node);
        }
        QList<TreeNode*> emptied;
        for (FolderNode* folder : std::as_const(folders)) {
            const QSet<const Property*>& gone = doomed[folder];
            PropertyList::Items items = folder->children()->items();
            items.removeIf([&gone](const QSharedPointer<Property>& item) { return gone.contains(item.data()); });
            folder->children()->setItemsUndoable(items, undoText);
            if (items.isEmpty() && !folder->isPackage() && !folder->isRoot())
                emptied.append(folder);
        }
        level = emptied;
        undoText = tr("remove empty folder");
    }
}
