#include "project/translationloadtools.h"

#include "core/error.h"
#include "core/freedmemory.h"
#include "core/loadedfiles.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/idconflictsets.h"
#include "model/ifileloader.h"
#include "model/ierrorreporter.h"
#include "model/isvalidpathvisitor.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translationbuffer.h"
#include "model/translationfiles.h"
#include "model/translationorigin.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "model/treeconflicthandler.h"
#include "project/pendingidtree.h"
#include "project/savefingerprints.h"
#include "model/translationfilestates.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"

#include <QHash>
#include <QObject>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QThread>

#include <algorithm>
#include <utility>

TranslationLoadTools::TranslationLoadTools(const QSharedPointer<Project>& project, IErrorReporter* errorReporter)
    : m_project(project)
    , m_errorReporter(errorReporter)
    , m_buffer(std::make_unique<TranslationBuffer>(project, errorReporter))
{
}

TranslationLoadTools::~TranslationLoadTools()
{
    dropReadAhead();
}

bool TranslationLoadTools::load(const QStringList& paths, bool replace)
{
    ErrorBatch batch(m_errorReporter);
    m_rememberedByLoad.clear();
    noteReachedFiles();
    // Within a batch, the batch's end records them, once for all its loads.
    const auto record = qScopeGuard([this] {
        if (!m_batch.isOpen())
            recordReachedFiles();
    });
    // Declared after the batch, so the buffer is empty before the batch ends, also when a
    // loader throws what this level does not handle.
    const auto clear = qScopeGuard([this] { clearBuffer(); });
    // A replacing load takes IDs away: what a batch knew of the tree is no longer so.
    if (replace)
        forgetBatchIds();
    // Files read again that hold what the project last read or wrote, and what it holds for
    // them now, stay what their first load read for the saves, and their IDs keep their
    // origins in them.
    const std::optional<QSet<QString>> noted = std::exchange(m_unchangedBeforeReload, std::nullopt);
    const QSet<QString> unchanged = !replace ? QSet<QString>() : noted ? *noted : unchangedFilesOf(paths);
    const QSharedPointer<IFileLoader> fileLoader = m_project->fileLoader();
    if (fileLoader && !unchanged.isEmpty())
        fileLoader->setUnchangedFilesReadAgain(unchanged);
    const auto forgetUnchanged = qScopeGuard([&] {
        if (fileLoader && !unchanged.isEmpty())
            fileLoader->setUnchangedFilesReadAgain({});
    });
    const bool loaded = loadFiles(paths);
    const QString format = loadedFileFormat();
    if (m_project->canAutoChooseFileFormat() && !format.isEmpty())
        m_project->setDetectedFileFormat(format);
    // The format the files were read in; the conflict check may turn the IDs flat.
    const auto currentFormat = [this]() -> const FrameworkFileFormat* {
        // A framework without formats has no IDs to turn flat.
        try {
            return m_project->fileFormat();
        } catch (const Error&) {
            return nullptr;
        }
    };
    const FrameworkFileFormat* readFormat = currentFormat();
    if (!checkLoadedIds() || !collectSourceTexts() || !handleIdConflicts(replace))
        return false;
    // The IDs the conflict check took in are the tree's only once they are all merged.
    auto forgetIds = qScopeGuard([this] { forgetBatchIds(); });
    // IDs that could not be created were reported as skipped entries; the rest merged.
    if (applyLoadedTranslations(replace))
        forgetIds.dismiss();
    LeftOutEntries& leftOut = m_project->leftOutEntries();
    for (auto it = m_leftOutOfLoad.begin(); it != m_leftOutOfLoad.end(); ++it) {
        if (it->translations.isEmpty() && it->sourceTexts.isEmpty())
            leftOut.forget(it.key());
        else
            leftOut.file(it.key()) = std::move(*it);
    }
    m_leftOutOfLoad.clear();
    // What this and earlier loads left out under the format the IDs had, the tree may hold now.
    if (currentFormat() != readFormat)
        takeInLeftOutEntries();
    m_project->updateTranslationPackagesFromTree();
    // What the files were read again hold: every ID stands where it is now (the others get an
    // origin with the reached files, below).
    if (replace) {
        QList<TreeNode*> units = translationSaveUnits(*m_project);
        if (!unchanged.isEmpty()) {
            const QStringList languages = m_project->languageCodes(LanguageSet::WithFiles);
            units.removeIf([&](const TreeNode* unit) {
                return std::all_of(languages.cbegin(), languages.cend(), [&](const QString& language) {
                    return unchanged.contains(LoadedFiles::key(m_project->translationFilePath(language, unit)));
                });
            });
        }
        markTranslationOrigins(units, false);
    }
    // Once for a batch of loads (binding many files), not after each of them.
    if (m_batch.isOpen())
        m_reportLoadedProject = true;
    else
        reportLoadedProject();
    return loaded;
}

void TranslationLoadTools::noteUnchangedFilesBeforeReload()
{
    m_unchangedBeforeReload = unchangedFilesOf(m_project->translationUrlPaths());
}

QSet<QString> TranslationLoadTools::unchangedFilesOf(const QStringList& paths) const
{
    QSet<QString> unchanged;
    const QSharedPointer<IFileLoader> fileLoader = m_project->fileLoader();
    if (!fileLoader || !fileLoader->savesFromLoadedEntries())
        return unchanged;
    // A file the user's work since reached gets other IDs from the load than the project holds
    // for it, which stand where the file has them now.
    const TranslationFileStates& states = m_project->translationFileStates();
    QStringList candidates;
    for (const QString& path : paths) {
        for (const QString& file : listTranslationFiles(m_project->frameworkInfo(), path)) {
            if (states.contentState(file) && !states.changedSinceRead(file))
                candidates.append(file);
        }
    }
    if (candidates.isEmpty())
        return unchanged;
    const QHash<QString, QByteArray> now = saveFingerprints(*m_project);
    for (const QString& file : std::as_const(candidates)) {
        if (states.holdsFingerprint(file, now.value(TranslationFileStates::key(file))))
            unchanged.insert(LoadedFiles::key(file));
    }
    return unchanged;
}

void TranslationLoadTools::reportLoadedProject()
{
    m_reportLoadedProject = false;
    if (m_errorReporter && m_project->fileLoader())
        m_project->fileLoader()->reportLoadedProject(*m_project, m_errorReporter);
}

void TranslationLoadTools::readAheadForNextLoad(const QStringList& paths)
{
    QList<PathToRead> toRead;
    toRead.reserve(paths.size());
    for (const QString& path : paths) {
        QString package;
        const TranslationUrl* url = m_project->findTranslationUrlByPath(path, &package);
        toRead.append({package, url ? url->sortKey() : QString(), path});
    }
    readAhead(toRead, 0);
    m_readAheadForNextLoad = m_readAhead != nullptr;
}

bool TranslationLoadTools::loadFiles(const QStringList& paths)
{
    // A caller that reads ahead itself (binding files one by one) keeps its readings; those
    // started for this load are its own.
    const bool readsAhead = !m_readAhead && paths.size() > 1;
    if (readsAhead)
        readAheadForNextLoad(paths);
    const bool ownReadAhead = std::exchange(m_readAheadForNextLoad, false) || readsAhead;
    const auto drop = qScopeGuard([this, ownReadAhead] {
        if (!ownReadAhead)
            return;
        dropReadAhead();
        // What the readings freed lies in the worker threads' heaps, where the merge that
        // follows cannot use it: given back, it does not add to the peak.
        releaseInBackground();
    });
    bool result = true;
    for (const QString& path : paths) {
        QString package;
        const TranslationUrl* url = m_project->findTranslationUrlByPath(path, &package);
        const QString language = url ? url->sortKey() : QString();
        const bool loaded = loadPath(package, language, path);
        // What a replacing load cannot read again stays as it is: emptying it would make
        // the next save write the file without the texts the project still held.
        if (!loaded) {
            m_keptLanguages.insert(PackageLanguage(package, language));
        } else if (listTranslationFiles(m_project->frameworkInfo(), path).isEmpty()) {
            m_missingPaths.insert(path);
            m_keptLanguages.insert(PackageLanguage(package, language));
        }
        result = loaded && result;
    }
    return result;
}

void TranslationLoadTools::readAhead(const QList<PathToRead>& paths, qsizetype window)
{
    dropReadAhead();
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    if (!loader || !loader->loadsConcurrently())
        return;
    m_readAhead = std::make_unique<ReadAhead>(window, loader->loadsAtOnce());
    const TranslationBuffer* buffer = m_buffer.get();
    for (const PathToRead& toRead : paths) {
        m_readAhead->add(toRead, [buffer, toRead]() -> ReadAhead::Job {
            // The settings are the project's when the reading starts; it runs on plain data.
            return [buffer, toRead, settings = buffer->readSettings(toRead.language)] {
                return buffer->readPath(toRead.package, toRead.language, toRead.path, settings);
            };
        });
    }
    // What the loader keeps for a worker thread (a script engine) goes as soon as the thread
    // reads no more for this load, not with the end of the last reading of all.
    m_readAhead->setThreadRelease([loader] { loader->releaseThreadResources(); });
    m_readAhead->start();
}

bool TranslationLoadTools::loadPath(const QString& package, const QString& language, const QString& path)
{
    std::optional<TranslationPathReading> reading =
        m_readAhead ? m_readAhead->take({package, language, path}) : std::nullopt;
    if (!reading)
        return m_buffer->loadFile(package, language, path);
    return m_buffer->takeReading(package, language, path, std::move(*reading));
}

void TranslationLoadTools::dropReadAhead()
{
    if (!m_readAhead)
        return;
    // The readings use the buffer; none may outlive it.
    m_readAhead.reset();
    m_readAheadForNextLoad = false;
    if (const QSharedPointer<IFileLoader> loader = m_project->fileLoader())
        loader->releaseConcurrentResources();
}

QString TranslationLoadTools::loadedFileFormat() const
{
    return m_buffer->fileFormat();
}

bool TranslationLoadTools::checkLoadedIds()
{
    // Every language's file repeats the project's IDs: each path walks the tree once.
    // In the order first met, which the next file mostly repeats: its next record's ID is
    // mostly the one after its last record's, found without a look-up in a table as large as
    // the project.
    QList<std::pair<RecordIdKey, PathCheck>> codes;
    QHash<RecordIdKey, qsizetype> indexOf;
    const QList<const BufferedTranslationUrl*> entries = m_buffer->sortedEntries();
    qsizetype mostRecords = 0;
    for (const BufferedTranslationUrl* entry : entries)
        mostRecords = std::max(mostRecords, entry->translations.size());
    codes.reserve(mostRecords);
    indexOf.reserve(mostRecords);
    QSet<QStringList> refused;
    QSet<QPair<QString, QStringList>> reported;
    m_idOrdinals.clear();
    m_nodeOfId.clear();
    m_leftOutOfLoad.clear();
    for (const BufferedTranslationUrl* entry : entries) {
        // Each file read now replaces what an earlier load left out of it.
        for (const QString& file : entry->files)
            m_leftOutOfLoad.insert(file, {entry->package, entry->language, {}, {}});
        qsizetype last = -1;
        QList<qint32>& ordinals = m_idOrdinals[entry];
        ordinals.reserve(entry->translations.size());
        for (const BufferedTranslation& record : entry->translations) {
            const RecordIdKey key{&record};
            // Equal IDs hash alike: other IDs are mostly told apart without reading their strings.
            const size_t hash = takenIdHash(record);
            const auto isAt = [&](qsizetype i) {
                return i >= 0 && i < codes.size() && takenIdHash(*codes.at(i).first.record) == hash
                    && codes.at(i).first == key;
            };
            // An ID's plural forms follow each other.
            qsizetype known = -1;
            if (isAt(last))
                known = last;
            else if (isAt(last + 1))
                known = last + 1;
            else
                known = indexOf.value(key, -1);
            if (known < 0) {
                // An ID an earlier load of the batch found or made is in the tree: told by
                // what the record names, most often without taking its path apart.
                PathCheck code = PathCheck::ExistingId;
                if (!m_batchFoundRecords || !m_batchFoundRecords->contains(RecordId(record))) {
                    const QStringList path = idPathSegments(record);
                    if (!m_batchFoundIds || !m_batchFoundIds->contains(path))
                        code = m_project->validatePath(path);
                }
                known = codes.size();
                codes.append({key, code});
                indexOf.insert(key, known);
            }
            last = known;
            ordinals.append(qint32(known));
            const PathCheck code = codes.at(known).second;
            if (IsValidPathVisitor::isAcceptableResult(code))
                continue;
            const QStringList path = idPathSegments(record);
            refused.insert(path);
            // One report per ID and file, however many plural forms it has there.
            if (!m_errorReporter || reported.contains({record.file(), path}))
                continue;
            reported.insert({record.file(), path});
            m_errorReporter->reportWarning(
                skippedEntryWarning(invalidTranslationIdError(m_project.data(), path, code), record));
        }
    }
    // An entry the project cannot hold stays out of it; the file's own merge keeps it on disk.
    if (!refused.isEmpty()) {
        // Kept aside, as read: the IDs may become ones the tree can hold (flat IDs).
        const auto keep = [&](const BufferedTranslation& record, bool source) {
            if (!refused.contains(idPathSegments(record)))
                return;
            LeftOutEntries::File& file = m_leftOutOfLoad[record.file()];
            (source ? file.sourceTexts : file.translations).append(record);
        };
        for (const BufferedTranslationUrl* entry : entries) {
            for (const BufferedTranslation& record : entry->translations)
                keep(record, false);
            for (const BufferedTranslation& record : entry->sourceTexts)
                keep(record, true);
        }
        m_idOrdinals.clear();
        m_buffer->removeRecords(refused);
        return true;
    }
    m_nodeOfId.assign(size_t(codes.size()), nullptr);
    // The distinct IDs met here, in this order, are those the conflict check asks for.
    QList<const BufferedTranslation*> distinct;
    distinct.reserve(codes.size());
    for (const auto& [key, code] : std::as_const(codes))
        distinct.append(key.record);
    m_buffer->setDistinctIdRecords(std::move(distinct));
    return true;
}

bool TranslationLoadTools::collectSourceTexts()
{
    try {
        m_buffer->collectSourceTexts();
    } catch (const LexonError& error) {
        reportTranslationFileError(m_buffer.get(), error);
        return false;
    }
    return true;
}

bool TranslationLoadTools::handleIdConflicts(bool replace)
{
    const QSharedPointer<TreeConflictHandler> handler =
        TreeConflictHandler::create(m_project->frameworkProperty()->value(), m_errorReporter);
    if (m_batch.isOpen() && !replace && !handler->changesIdsWithoutConflicts()) {
        if (!m_knownIds) {
            auto known = std::make_unique<IdConflictSets>(m_project.data());
            if (known->add(CollectNodesVisitor(m_project->folderNode()).conceptTreePaths()))
                m_knownIds = std::move(known);
        }
        if (m_knownIds && m_knownIds->addRecords(*m_buffer))
            return true;
        // The handler reports the conflicts and decides; it may change every ID.
        forgetBatchIds();
    }
    return handler->handleConflicts(m_project.data(), m_buffer.get(), replace);
}

bool TranslationLoadTools::applyLoadedTranslations(bool replace)
{
    // One undo step for the whole load, whatever the caller holds open, and one refresh
    // of the views per loaded file (the per-file macros below are bulk operations too).
    GUndoMacroGuard guard(m_project->undoStack(), tr("load translations"), true);
    // Translated once per load, in the language the interface has now.
    m_undoTexts = UndoTexts();
    // What an earlier load left deferred when it was cut short by an exception is stale.
    m_deferredResets.clear();
    bool result = true;
    if (replace) {
        QList<ConceptNode*> keptUnloaded;
        const QList<ConceptNode*> loaded = removeIdsNotLoaded(&keptUnloaded);
        resetTranslationsWhere(
            loaded,
            [this](const ConceptNode* conceptNode, const QString& language) { return !isKept(conceptNode, language); },
            true);
        if (!m_keptLanguages.isEmpty()) {
            // No loaded file holds these IDs, so no loaded file brings their source texts again.
            const QString embeddedSource =
                m_project->hasEmbeddedSourceTexts() ? m_project->primaryLanguageProperty()->value() : QString();
            resetTranslationsWhere(
                keptUnloaded,
                [this, embeddedSource](const ConceptNode* conceptNode, const QString& language) {
                    return !isKept(conceptNode, language) && (embeddedSource.isEmpty() || language != embeddedSource);
                },
                true);
        }
    }

    // No node leaves the tree from here on, so what one file's records found stays valid
    // for the next file's, and in a batch for the next load's.
    QHash<QStringList, ConceptNode*> foundIds;
    QHash<QStringList, ConceptNode*>* found = &foundIds;
    if (m_batch.isOpen() && !replace) {
        if (!m_batchFoundIds)
            m_batchFoundIds = std::make_unique<QHash<QStringList, ConceptNode*>>();
        found = m_batchFoundIds.get();
    }
    const QScopedValueRollback<QHash<QStringList, ConceptNode*>*> foundScope(m_foundIds, found);
    const QStringList targets = m_project->languageCodes(LanguageSet::WithFiles);
    m_firstTargetLanguage = targets.isEmpty() ? QString() : targets.first();

    // The files of every applied path are read once more for their snapshot: all at once,
    // on several threads, also when a path's merge throws.
    QList<TranslationUrl*> urlsToRemember;
    {
        const QScopedValueRollback<QList<TranslationUrl*>*> rememberScope(m_urlsToRemember, &urlsToRemember);
        const QStringList paths = m_buffer->loadedPaths();
        // Only the records of other paths name an ID again (a load of one path finds its
        // plural forms' ID by path as it finds every other), and in a batch those of the
        // next loads.
        QHash<RecordId, ConceptNode*> foundRecords;
        QHash<RecordId, ConceptNode*>* records = paths.size() > 1 ? &foundRecords : nullptr;
        if (found == m_batchFoundIds.get()) {
            if (!m_batchFoundRecords)
                m_batchFoundRecords = std::make_unique<QHash<RecordId, ConceptNode*>>();
            records = m_batchFoundRecords.get();
        }
        const QScopedValueRollback<QHash<RecordId, ConceptNode*>*> recordsScope(m_foundRecords, records);
        const auto remember = qScopeGuard([this, &urlsToRemember, readBefore = m_readFiles] {
            // What the loads read, not what the files hold by now: a change another program
            // made since is one the project does not hold, and a save must not write over it.
            QHash<QString, FileContentState> fileStates;
            TranslationUrl::rememberFileStates(urlsToRemember, &fileStates, std::exchange(m_readStates, {}));
            m_rememberedByLoad = QSet<const TranslationUrl*>(urlsToRemember.cbegin(), urlsToRemember.cend());
            // What the files held as they were read: a save compares them with it.
            TranslationFileStates& states = m_project->translationFileStates();
            for (const QString& file : std::as_const(m_readFiles)) {
                if (readBefore.contains(file))
                    continue;
                const auto it = fileStates.constFind(file);
                states.setContentState(file, it != fileStates.cend() ? *it : fileContentState(file));
            }
        });
        // The project holds what a path's records brought once they are merged: freed as the
        // merge goes on, they and the texts the project copied from them are not all held at
        // once. Their pages are given back once, with the rest of the load's (giving them back
        // holds the heap's locks while the merge allocates, and the next parse or merge would
        // fault them in again).
        for (const QString& path : paths) {
            result = loadTranslations(path, !replace) && result;
            releaseInBackground([records = m_buffer->takeTranslations(path)]() mutable { records.clear(); },
                                GiveBack::Nothing);
        }
    }
    if (m_project->hasEmbeddedSourceTexts())
        result = loadSourceTexts() && result;
    finishDeferredResets();
    return result;
}

void TranslationLoadTools::forgetBatchIds()
{
    m_knownIds.reset();
    m_batchFoundIds.reset();
    m_batchFoundRecords.reset();
}

void TranslationLoadTools::noteReachedFiles()
{
    if (m_reachedBefore)
        return;
    QSet<QString> reached;
    const TranslationFileStates& states = m_project->translationFileStates();
    // Before the first load of a project there is nothing to compare with.
    if (states.hasFingerprints()) {
        const QHash<QString, QByteArray> now = saveFingerprints(*m_project);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (!states.holdsFingerprint(it.key(), it.value()))
                reached.insert(it.key());
        }
    }
    m_reachedBefore = std::move(reached);
}

void TranslationLoadTools::recordReachedFiles()
{
    const QSet<QString> reachedBefore = m_reachedBefore.value_or(QSet<QString>());
    m_reachedBefore.reset();
    QSet<QString> read;
    for (const QString& file : std::as_const(m_readFiles))
        read.insert(TranslationFileStates::key(file));
    m_readFiles.clear();
    TranslationFileStates& states = m_project->translationFileStates();
    const QSet<QString> newFiles = std::exchange(m_newFiles, {});
    const QHash<QString, QByteArray> now = saveFingerprints(*m_project);
    // The IDs the loads brought stand in the files under the paths they have now.
    markTranslationOrigins(translationSaveUnits(*m_project), true);
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A new file of a binding is not on disk: what the project holds for it is to be
        // written, or the binding would point at a place without the language's texts.
        if (newFiles.contains(it.key()) && !read.contains(it.key()))
            states.forgetFingerprint(it.key());
        // A file the user's work had reached stays reached, unless it was just read again.
        else if (read.contains(it.key()) || !reachedBefore.contains(it.key()))
            states.setFingerprint(it.key(), it.value());
    }
}

void TranslationLoadTools::noteNewFiles(const QStringList& files)
{
    for (const QString& file : files)
        m_newFiles.insert(TranslationFileStates::key(file));
}

void TranslationLoadTools::endBatch()
{
    // Whatever the batch's loads left in the buffer (no load runs now) goes, its pooled paths too.
    m_buffer->clear();
    recordReachedFiles();
    forgetBatchIds();
    if (m_reportLoadedProject)
        reportLoadedProject();
    if (std::exchange(m_giveBackAfterBatch, false))
        releaseInBackground();
}

void TranslationLoadTools::clearBuffer()
{
    // Files that were read but whose contents never reached the tree (the merge was refused)
    // are not what the project holds.
    for (const QString& path : m_buffer->loadedPaths()) {
        const BufferedTranslationUrl* entry = m_buffer->findEntry(path);
        if (!entry || m_appliedPaths.contains(path))
            continue;
        for (const QString& file : entry->files)
            m_project->translationFileStates().setUnread(
                file, tr("its contents could not be taken into the project when it was loaded"));
    }
    m_appliedPaths.clear();
    m_idOrdinals.clear();
    m_nodeOfId.clear();
    // A large load's records take a while to free: the project is ready before that. Within
    // a batch (binding files one by one) the next load would take the pages again at once:
    // they go back when the batch ends.
    auto records = std::make_shared<TranslationBuffer::Entries>(m_buffer->takeEntries());
    const bool inBatch = m_batch.isOpen();
    m_giveBackAfterBatch = m_giveBackAfterBatch || inBatch;
    releaseInBackground([records] { records->clear(); }, inBatch ? GiveBack::Nothing : GiveBack::Pages);
    // The loads of a batch mostly name the same IDs: each finds the paths the ones before pooled.
    if (inBatch)
        m_buffer->clearKeepingPaths();
    else
        m_buffer->clear();
    m_missingPaths.clear();
    m_keptLanguages.clear();
    m_deferredResets.clear();
    m_languageWithoutTexts.clear();
}

bool TranslationLoadTools::loadTranslations(const QString& path, bool reset)
{
    const BufferedTranslationUrl* entry = m_buffer->findEntry(path);
    if (!entry)
        return true;
    GUndoMacroGuard guard(m_project->undoStack(), tr("load translations"), true);
    // A path without files brought nothing that could replace the texts it stands for.
    // A language that holds nothing but new empty translations has nothing to empty.
    if (reset && !m_missingPaths.contains(path) && !holdsOnlyNewEmpty(entry->language)) {
        if (PackageNode* packageNode = m_project->folderNode()->findChildPackage(entry->package))
            resetTranslations(CollectNodesVisitor(packageNode).conceptNodes(), entry->language);
    }
    TranslationUrl* url = m_project->findTranslationUrl(entry->package, entry->language);
    if (url)
        url->setPath(entry->path);
    const auto ordinals = m_idOrdinals.constFind(entry);
    const bool result =
        applyRecords(entry->language, entry->translations, ordinals != m_idOrdinals.cend() ? &*ordinals : nullptr);
    for (auto it = entry->readStates.cbegin(); it != entry->readStates.cend(); ++it)
        m_readStates.insert(it.key(), it.value());
    if (url && m_urlsToRemember) {
        if (!m_urlsToRemember->contains(url))
            m_urlsToRemember->append(url);
    } else if (url) {
        url->rememberFileState(std::exchange(m_readStates, {}));
    }
    // The project now holds what these files hold: a save may write them again.
    const int order = m_project->editorConfiguration()->translationOrder();
    for (const QString& file : entry->files) {
        m_project->translationFileStates().setRead(file);
        m_project->translationFileStates().setReadUnderOrder(file, order);
        m_readFiles.insert(file);
    }
    m_appliedPaths.insert(path);
    return result;
}

bool TranslationLoadTools::loadSourceTexts()
{
    const QString sourceLanguage = m_project->primaryLanguageProperty()->value();
    if (sourceLanguage.isEmpty())
        return true;
    GUndoMacroGuard guard(m_project->undoStack(), tr("load source texts"), true);
    return applyRecords(sourceLanguage, m_buffer->sourceTexts());
}

void TranslationLoadTools::recordFileStates()
{
    m_rememberedByLoad.clear();
    recordFileStatesAfterLoad();
}

void TranslationLoadTools::recordFileStatesAfterLoad()
{
    TranslationUrl::rememberFileStates(urlsNotRememberedByLoad());
}

void TranslationLoadTools::recordFileStatesAfterSave(const QHash<QString, FileContentState>& written)
{
    m_rememberedByLoad.clear();
    TranslationUrl::rememberWrittenFileStates(urlsNotRememberedByLoad(), written);
}

QList<TranslationUrl*> TranslationLoadTools::urlsNotRememberedByLoad()
{
    const QSet<const TranslationUrl*> remembered = std::exchange(m_rememberedByLoad, {});
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    QList<TranslationUrl*> all;
    for (int i = 0; i < packages->count(); ++i) {
        const PropertyListT<TranslationUrl>* urls = packages->at(i)->translationUrls();
        for (int j = 0; j < urls->count(); ++j) {
            if (!remembered.contains(urls->at(j)))
                all.append(urls->at(j));
        }
    }
    return all;
}

bool TranslationLoadTools::filesChangedOnDisk() const
{
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const PropertyListT<TranslationUrl>* urls = packages->at(i)->translationUrls();
        for (int j = 0; j < urls->count(); ++j) {
            if (urls->at(j)->filesChangedOnDisk())
                return true;
        }
    }
    return false;
}
