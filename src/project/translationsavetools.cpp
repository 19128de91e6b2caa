#include "project/translationsavetools.h"

#include "core/filetools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <exception>

#include "core/error.h"
#include "core/glogstream.h"
#include "model/collectnodesvisitor.h"
#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/frameworkabilities.h"
#include "model/frameworkfileformat.h"
#include "model/ierrorreporter.h"
#include "model/ifileloader.h"
#include "model/iframeworkinfo.h"
#include "model/lexonerror.h"
#include "model/lexonwarning.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "model/translationsbylanguage.h"
#include "model/translationurl.h"
#include "model/editorconfiguration.h"
#include "model/translation.h"
#include "properties/propertybool.h"
#include "properties/propertylistt.h"
#include "model/translationfiles.h"
#include "model/translationfilestates.h"
#include "model/translationorigin.h"
#include "model/treenodelist.h"
#include "project/savefingerprints.h"
#include "properties/gundostack.h"
#include "properties/propertylistt.h"

/// What preparing one file gave: the file, or what the preparation threw.
struct TranslationSaveTools::Prepared
{
    PreparedTranslationFile file;
    std::exception_ptr exception;
    /// The file's bytes in a save file beside the old one, waiting for the save's turn to
    /// commit them (the bytes themselves are then dropped); null when they were not written.
    std::shared_ptr<FileTools::PendingWrite> writtenAhead;
    /// What the file holds once the bytes are written (in binary mode, or in text mode where
    /// that writes them as given).
    std::optional<FileContentState> written;
    /// The file holds these bytes already: nothing is written.
    bool unchanged = false;
};

namespace {

/// Writes the prepared bytes into a save file on the preparing thread, so that they need not
/// wait in memory for the save's turn; the commit stays in the save's order.
void writeAhead(TranslationSaveTools::Prepared& prepared)
{
    PreparedTranslationFile& file = prepared.file;
    if (!file.write || file.path.isEmpty())
        return;
    if (!file.textMode || FileTools::textModeWritesBytesAsGiven)
        prepared.written = fileContentStateOfBytes(file.bytes);
    if (holdsPreparedBytes(file)) {
        prepared.unchanged = true;
        return;
    }
    prepared.writtenAhead = FileTools::PendingWrite::begin(file.path, file.bytes, file.textMode);
    if (prepared.writtenAhead)
        file.bytes = QByteArray();
}

/// Whether the unit holds IDs and none of them has a text in the language: nothing a file of
/// the unit in that language would hold. Asked of every unit in every language of a save: the
/// save's index of the unit's translations answers where there is one (made once for all
/// languages), stopping at the first text, not a walk of the unit for each language.
bool idsWithoutTexts(const Project* project, TreeNode* unit, const QString& language)
{
    if (const TranslationsByLanguage* index = TreeSnapshotScope::translationsByLanguage(project, unit)) {
        const TranslationsByLanguage::Items& items = index->items(language);
        return !index->conceptNodes().isEmpty()
            && std::none_of(items.cbegin(), items.cend(),
                            [](const TranslationsByLanguage::Item& item) { return item.translation->hasText(); });
    }
    const QList<ConceptNode*> ids = CollectNodesVisitor(unit).conceptNodes();
    return !ids.isEmpty() && std::none_of(ids.cbegin(), ids.cend(), [&](const ConceptNode* id) {
        const QList<Translation*> translations = id->translationsForLanguage(language);
        return std::any_of(translations.cbegin(), translations.cend(),
                           [](const Translation* translation) { return translation->hasText(); });
    });
}

/// Whether an ID of the unit has a text in the language: something a file of the unit in that
/// language would hold.
bool holdsTextIn(const Project* project, TreeNode* unit, const QString& language)
{
    return !idsWithoutTexts(project, unit, language) && !CollectNodesVisitor(unit).conceptNodes().isEmpty();
}

/// Passes reports on, counting the warnings and errors: each tells of something not written.
class WarningCounter : public IErrorReporter
{
public:
    explicit WarningCounter(IErrorReporter* reporter)
        : m_reporter(reporter)
    {
    }
    void reportError(const Error& error) override
    {
        // A loader reports an edit the file refused as an error, and still writes the rest.
        ++warnings;
        if (m_reporter)
            m_reporter->reportError(error);
    }
    void reportWarning(const Error& warning) override
    {
        ++warnings;
        if (m_reporter)
            m_reporter->reportWarning(warning);
    }
    void beginBatch() override
    {
        if (m_reporter)
            m_reporter->beginBatch();
    }
    void endBatch() override
    {
        if (m_reporter)
            m_reporter->endBatch();
    }

    int warnings = 0;

private:
    IErrorReporter* m_reporter;
};

} // namespace

TranslationSaveTools::TranslationSaveTools(QSharedPointer<Project> project, IErrorReporter* errorReporter)
    : m_project(std::move(project))
    , m_errorReporter(errorReporter)
{
}

TranslationSaveTools::~TranslationSaveTools() = default;

TranslationSaveTools::Plan TranslationSaveTools::savePlan() const
{
    Plan plan;
    plan.units = collectSaveUnits();
    const IFrameworkInfo* info = m_project->frameworkInfo();

    bool skipSourceLanguage = false;
    if (m_project->hasPrimaryLanguage() && info && info->sourceLanguageIsReadonly()) {
        // A read-only source file is written only where the format lets the user change its
        // IDs; a format that cannot be told counts as one that does not.
        const FrameworkFileFormat* format = nullptr;
        try {
            format = m_project->fileFormat();
        } catch (const Error& error) {
            GLogStream("TranslationSaveTools::saveTranslationFiles", WARN)
                << "file format not known, the source file is not written:" << error.text();
            format = nullptr;
        }
        skipSourceLanguage = !format || !format->addRemoveRenameConcepts();
    }
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    // The other languages' files take what the source language's files hold after the save.
    const bool sourceFirst = loader && loader->writesFromSourceLanguageFile();
    for (const QString& language : m_project->languageCodes(LanguageSet::WithFiles)) {
        if (skipSourceLanguage && m_project->isPrimaryLanguage(language))
            plan.readOnlySource = language;
        if (sourceFirst && m_project->isPrimaryLanguage(language))
            plan.languages.prepend(language);
        else
            plan.languages.append(language);
    }
    return plan;
}

qsizetype TranslationSaveTools::languagesFirst(const Plan& plan)
{
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    if (!loader || !loader->writesFromSourceLanguageFile() || plan.languages.isEmpty()
        || !m_project->isPrimaryLanguage(plan.languages.first()))
        return plan.languages.size();
    for (TreeNode* unit : plan.units) {
        const QString path = m_project->translationFilePath(plan.languages.first(), unit);
        if (!path.isEmpty() && !isUnreached(path))
            return 1;
    }
    // Files the save leaves alone stay the templates they are on disk.
    return plan.languages.size();
}

TranslationSaveTools::Selection& TranslationSaveTools::selection()
{
    if (m_selection)
        return *m_selection;
    Selection selection;
    const Plan plan = savePlan();
    selection.fingerprints = saveFingerprints(*m_project, plan.units, plan.languages);
    const TranslationFileStates& states = m_project->translationFileStates();
    QStringList toCheck;
    for (const QString& language : plan.languages) {
        for (TreeNode* unit : plan.units) {
            const QString path = m_project->translationFilePath(language, unit);
            if (path.isEmpty())
                continue;
            const QString key = TranslationFileStates::key(path);
            // A read-only source file is what the sources' extraction wrote; the program's own
            // saves are all it takes back (made while another language was the source), and
            // the work such a save would have written.
            if (language == plan.readOnlySource && !states.takesSessionWork(key))
                continue;
            // A file without a recorded fingerprint is one the project has not written or
            // read yet: a new binding or language, a new child of a package.
            if (selection.reached.contains(key) || states.holdsFingerprint(key, selection.fingerprints.value(key)))
                continue;
            selection.reached.insert(key);
            // A file the save leaves alone anyway needs no question.
            if (states.writeBlocker(path).isEmpty())
                toCheck.append(path);
        }
    }
    // Each file is read whole for its hash: the files at once, listed in the save's order.
    const QList<bool> changed =
        QtConcurrent::blockingMapped(toCheck, [&states](const QString& path) { return states.changedSinceRead(path); });
    for (qsizetype i = 0; i < toCheck.size(); ++i) {
        if (changed.at(i))
            selection.changed.append(toCheck.at(i));
    }
    m_selection = std::move(selection);
    return *m_selection;
}

bool TranslationSaveTools::isUnreached(const QString& file)
{
    return !file.isEmpty() && !selection().reached.contains(TranslationFileStates::key(file));
}

QStringList TranslationSaveTools::changedFilesToWrite()
{
    return selection().changed;
}

QStringList TranslationSaveTools::filesToWrite()
{
    const Plan plan = savePlan();
    const TranslationFileStates& states = m_project->translationFileStates();
    QStringList files;
    QSet<QString> seen;
    for (const QString& language : plan.languages) {
        for (TreeNode* unit : plan.units) {
            const QString path = m_project->translationFilePath(language, unit);
            if (path.isEmpty() || isUnreached(path) || !states.writeBlocker(path).isEmpty())
                continue;
            if (!seen.contains(TranslationFileStates::key(path))) {
                seen.insert(TranslationFileStates::key(path));
                files.append(path);
            }
        }
    }
    return files;
}

void TranslationSaveTools::overwriteChangedFiles()
{
    selection().overwriteChanged = true;
}

void TranslationSaveTools::forgetSelection()
{
    m_selection.reset();
}

void TranslationSaveTools::prepareEarly()
{
    dropEarly();
    const Plan plan = savePlan();
    m_earlySnapshot.emplace(m_project.data());
    prepareAhead(plan.languages.first(languagesFirst(plan)), plan.units);
    // A loader that prepares nothing ahead leaves nothing to keep.
    if (!m_ahead)
        m_earlySnapshot.reset();
}

void TranslationSaveTools::dropEarly()
{
    dropPrepared();
    m_earlySnapshot.reset();
}

bool TranslationSaveTools::reportSourceEditsNotSaved() const
{
    // The edit should have been refused where it was made; this is the last guard.
    const QStringList edited = idsWithChangedMessageSources(m_project.data());
    if (edited.isEmpty())
        return false;
    m_errorReporter->reportWarning(LexonWarning(
        tr("The source text of %n ID(s) was changed, first of \"%1\": the translation files hold the ID's message "
           "as its source text and no text of their own, so the change is not saved, and the next open reads the "
           "message again.",
           nullptr, int(edited.size()))
            .arg(edited.first())));
    return true;
}

bool TranslationSaveTools::reportIdsWithoutTexts() const
{
    if (m_project->editorConfiguration()->saveEmptyTranslationsProperty()->value())
        return false;
    QStringList unwritten;
    for (const ConceptNode* id : CollectNodesVisitor(m_project->folderNode()).conceptNodes()) {
        if (id->origin().isSet())
            continue;
        const PropertyListT<Translation>* translations = id->translations();
        bool text = false;
        for (int i = 0; i < translations->count() && !text; ++i)
            text = translations->at(i)->hasText();
        if (!text)
            unwritten.append(id->translationId(WithoutPackage));
    }
    if (unwritten.isEmpty())
        return false;
    m_errorReporter->reportWarning(LexonWarning(
        tr("%n translation ID(s) without any text, first \"%1\", are written into no file, as empty translations "
           "are not saved: the next open would not have them. Give them a text, or save empty translations "
           "(Configuration).",
           nullptr, int(unwritten.size()))
            .arg(unwritten.first())));
    return true;
}

bool TranslationSaveTools::saveTranslationFiles()
{
    const Plan plan = savePlan();
    ErrorBatch batch(m_errorReporter);
    // Writing files leaves the tree as it is: what loaders work out from it may be kept
    // from one file to the next (since prepareEarly, when that was called).
    std::optional<TreeSnapshotScope> snapshot;
    if (!m_earlySnapshot)
        snapshot.emplace(m_project.data());
    // The other languages' files are worked out once the first ones are written: they read those.
    const qsizetype first = languagesFirst(plan);
    // Preparations begun early are for the same files, unless the project changed since:
    // a file without one is prepared when it is written.
    if (!m_ahead)
        prepareAhead(plan.languages.first(first), plan.units);
    const auto dropAhead = qScopeGuard([this] {
        dropEarly();
        forgetSelection();
    });
    QSet<QString> savedLanguages;
    m_written.emplace();
    m_unwritten.clear();
    // A source edit no file holds is saved nowhere: the project stays modified for it.
    // So is an ID without any text where empty translations are not saved.
    m_failedWithoutFile = reportSourceEditsNotSaved();
    if (reportIdsWithoutTexts())
        m_failedWithoutFile = true;
    bool result = !m_failedWithoutFile;
    const QHash<TreeNode*, QString> heldBack = unitsHeldBack(plan);
    for (qsizetype i = 0; i < plan.languages.size(); ++i) {
        const QString& language = plan.languages.at(i);
        if (i == first && i > 0)
            prepareAhead(plan.languages.sliced(first), plan.units);
        // The read-only source's files are written only to take back what a save changed: no
        // language folder of it is cleaned up.
        if (saveUnits(plan.units, language, language == plan.readOnlySource, heldBack)) {
            if (language != plan.readOnlySource)
                savedLanguages.insert(language);
        } else
            result = false;
    }
    dropEarly();
    // The files of a namespace renamed or removed stay while its new files are not made: its
    // texts would be on disk nowhere, or in some languages' folders only.
    if (!heldBack.isEmpty())
        result = false;
    else if (!removeStaleNamespaceFiles(savedLanguages))
        result = false;
    if (!removeMadeFilesUndone(plan))
        result = false;
    markWrittenOrigins(plan);
    return result;
}

void TranslationSaveTools::markWrittenOrigins(const Plan& plan) const
{
    // A loader that writes from the entries its loads read keeps every origin as the load
    // gave it: the entries stay where they were read, whatever a save wrote since.
    if (const QSharedPointer<IFileLoader> loader = m_project->fileLoader(); loader && loader->savesFromLoadedEntries())
        return;
    // Where a file of a unit was left unwritten, some file still holds the IDs where they
    // stood: the unit's IDs keep their origins until a save writes all of its files.
    QList<TreeNode*> written;
    for (TreeNode* unit : plan.units) {
        const bool all = std::none_of(plan.languages.begin(), plan.languages.end(), [&](const QString& language) {
            const QString file = m_project->translationFilePath(language, unit);
            return !file.isEmpty() && m_unwritten.contains(file);
        });
        if (all)
            written.append(unit);
    }
    markTranslationOrigins(written, false);
}

void TranslationSaveTools::dropPrepared()
{
    if (!m_ahead)
        return;
    // The preparations use the project; none may outlive the save.
    m_ahead.reset();
    if (const QSharedPointer<IFileLoader> loader = m_project->fileLoader())
        loader->releaseConcurrentResources();
}

void TranslationSaveTools::prepareAhead(const QStringList& languages, const QList<TreeNode*>& units)
{
    dropPrepared();
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    if (!loader || !loader->savesConcurrently())
        return;
    const qsizetype window = std::max(4, 2 * QThreadPool::globalInstance()->maxThreadCount());
    auto ahead = std::make_unique<PreparingAhead>(window);
    // A file reached twice would be read by one preparation while another write replaces
    // it: such a save goes one file after another.
    QSet<QString> paths;
    const TranslationFileStates& states = m_project->translationFileStates();
    qsizetype preparing = 0;
    for (const QString& language : languages) {
        for (TreeNode* unit : units) {
            const QString path = m_project->translationFilePath(language, unit);
            if (!path.isEmpty()) {
                if (paths.contains(path))
                    return;
                paths.insert(path);
            }
            // A file the save will not write is not prepared.
            if (!path.isEmpty() && (isUnreached(path) || !states.writeBlocker(path).isEmpty()))
                continue;
            if (!path.isEmpty() && !m_selection->overwriteChanged && m_selection->changed.contains(path))
                continue;
            ++preparing;
            ahead->add({language, unit}, [loader, project = m_project, language, unit]() -> PreparingAhead::Job {
                return [loader, project, language, unit] {
                    Prepared prepared;
                    try {
                        prepared.file = loader->prepareTranslationFile(project, language, unit);
                        writeAhead(prepared);
                    } catch (...) {
                        prepared.exception = std::current_exception();
                    }
                    return prepared;
                };
            });
        }
    }
    if (const int perByte = loader->preparationBytesPerFileByte(); perByte > 0) {
        // The preparations alive together hold about one and a half times the bytes of the
        // files the save writes, for files of the average size: few large files are prepared
        // a few at a time, many small ones as the threads allow. On as many threads: each
        // thread's heap keeps what its preparations freed.
        const qsizetype fit = std::clamp<qsizetype>(preparing * 3 / (2 * perByte), 1, window);
        ahead->setBounds(fit, int(fit));
    }
    // What the loader keeps for a worker thread (a script engine) goes as soon as the thread
    // prepares no more for this save.
    ahead->setThreadRelease([loader] { loader->releaseThreadResources(); });
    m_ahead = std::move(ahead);
    m_ahead->start();
}

TranslationSaveTools::Prepared TranslationSaveTools::takePrepared(const QString& language, TreeNode* unit)
{
    std::optional<Prepared> prepared = m_ahead ? m_ahead->take({language, unit}) : std::nullopt;
    if (!prepared) {
        Prepared here;
        here.file = m_project->fileLoader()->prepareTranslationFile(m_project, language, unit);
        return here;
    }
    if (prepared->exception)
        std::rethrow_exception(prepared->exception);
    return std::move(*prepared);
}

QList<TreeNode*> TranslationSaveTools::collectSaveUnits() const
{
    // Every child of the root is a package; anything else has no file to go to.
    if (m_project->packageNodes().contains(nullptr))
        GLogStream("TranslationSaveTools::collectSaveUnits", WARN) << "node below the root is no package";
    return translationSaveUnits(*m_project);
}

QHash<TreeNode*, QString> TranslationSaveTools::unitsHeldBack(const Plan& plan)
{
    QHash<TreeNode*, QString> held;
    const IFrameworkInfo* info = m_project->frameworkInfo();
    if (!info || info->fileMode() != FileMode::LanguageDir)
        return held;
    // A file of a namespace renamed or removed that the save may not touch (a file the program
    // refused to read, one another program changed) keeps its texts there: the new files of
    // its package would hold them a second time.
    const TranslationFileStates& states = m_project->translationFileStates();
    const QString extension = info->defaultFileExtension();
    const auto untouchable = [&](const QString& path) {
        return !states.writeBlocker(path).isEmpty() || states.changedSinceRead(path);
    };
    // A language's folder that holds a file the save may not write is not saved completely, and
    // keeps the files of namespaces renamed or removed: their package's new files would hold
    // their texts a second time there. (The read-only source's folders are never cleaned up.)
    QSet<QString> keepingOldFiles;
    for (const QString& language : plan.languages) {
        for (TreeNode* unit : plan.units) {
            if (language == plan.readOnlySource)
                break;
            const QString file = m_project->translationFilePath(language, unit);
            if (!file.isEmpty() && QFileInfo(file).isFile()
                && (!states.writeBlocker(file).isEmpty()
                    || (states.changedSinceRead(file) && !selection().overwriteChanged && !isUnreached(file)))) {
                keepingOldFiles.insert(language);
                break;
            }
        }
    }
    QHash<QString, QString> stuckPackages;
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const TranslationPackage* package = packages->at(i);
        const FolderNode* packageNode = m_project->folderNode()->findChildPackage(package->name());
        if (!packageNode)
            continue;
        const PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (const QString& name : package->fileNodeNames()) {
            if (packageNode->findChildFolder(name) || !FileTools::isPlainFileName(name))
                continue;
            for (int j = 0; j < urls->count() && !stuckPackages.contains(package->name()); ++j) {
                const QString directory = urls->at(j)->path();
                const QString path = directory + QLatin1Char('/') + name + QLatin1Char('.') + extension;
                if (!directory.isEmpty() && QFileInfo(path).isFile()
                    && (untouchable(path) || keepingOldFiles.contains(urls->at(j)->language())))
                    stuckPackages.insert(package->name(), path);
            }
        }
    }
    for (TreeNode* unit : plan.units) {
        for (const QString& language : plan.languages) {
            const QString file = m_project->translationFilePath(language, unit);
            const QFileInfo fileInfo(file);
            if (file.isEmpty() || language == plan.readOnlySource || fileInfo.isFile() || isUnreached(file))
                continue;
            if (const auto stuck = stuckPackages.constFind(unit->treePath().value(0)); stuck != stuckPackages.cend()) {
                held.insert(unit, stuck.value());
                break;
            }
            // A new file: its language's folder must take it. A folder the save makes takes it.
            const QFileInfo folder(fileInfo.absolutePath());
            if (!fileInfo.exists() && (!folder.exists() || (folder.isDir() && folder.isWritable())))
                continue;
            held.insert(unit, file);
            break;
        }
    }
    return held;
}

bool TranslationSaveTools::saveUnits(const QList<TreeNode*>& units, const QString& language, bool readOnlySource,
                                     const QHash<TreeNode*, QString>& heldBack)
{
    bool complete = true;
    TranslationFileStates& states = m_project->translationFileStates();
    // In a language's folder that holds files, a namespace with IDs the language has no text
    // in needs no file of its own: none is made for it, and one a save of this session made
    // goes again. A new language's folder gets a file for each.
    const IFrameworkInfo* info = m_project->frameworkInfo();
    const bool languageDir = info && info->fileMode() == FileMode::LanguageDir;
    QSet<QString> foldersThere;
    if (languageDir) {
        for (TreeNode* unit : units) {
            const QString file = m_project->translationFilePath(language, unit);
            const QString folder = QFileInfo(file).absolutePath();
            if (!file.isEmpty() && !foldersThere.contains(folder) && folderWasThere(folder))
                foldersThere.insert(folder);
        }
    }
    for (qsizetype i = 0; i < units.size(); ++i) {
        TreeNode* unit = units.at(i);
        const QString file = m_project->translationFilePath(language, unit);
        if (readOnlySource && (file.isEmpty() || !states.takesSessionWork(file)))
            continue;
        // A language without a file of the unit and without a text in it holds nothing the
        // save leaves unsaved there (a language just added, its file to come).
        if (file.isEmpty() && !holdsTextIn(m_project.data(), unit, language))
            continue;
        if (languageDir && !file.isEmpty() && idsWithoutTexts(m_project.data(), unit, language)) {
            const bool there = QFileInfo::exists(file);
            if (!there && foldersThere.contains(QFileInfo(file).absolutePath()))
                continue;
            if (there && m_made.value(TranslationFileStates::key(file)).inFolderThere) {
                if (!removeMadeFile(file))
                    complete = false;
                continue;
            }
        }
        const bool existed = !file.isEmpty() && QFileInfo::exists(file);
        // A namespace whose file one language's folder cannot take gets its new file in none:
        // in some folders only, the next open would read its IDs twice, or in part.
        if (const auto held = heldBack.constFind(unit); held != heldBack.cend() && !QFileInfo(file).isFile()) {
            const bool stale = QFileInfo(held.value()).isFile();
            const bool staleWritable =
                stale && states.writeBlocker(held.value()).isEmpty() && !states.changedSinceRead(held.value());
            reportNotSaved(file,
                           held.value() == file ? tr("the file cannot be made there")
                               : staleWritable
                               ? tr("%1, of a namespace renamed or removed, stays while its folder holds a file "
                                    "that cannot be written, and the package's new files would hold its texts a "
                                    "second time")
                                     .arg(QDir::toNativeSeparators(Error::shownPath(held.value())))
                               : stale ? tr("%1, of a namespace renamed or removed, cannot be changed, and the "
                                            "package's new files would hold its texts a second time")
                                             .arg(QDir::toNativeSeparators(Error::shownPath(held.value())))
                                       : tr("the file of this namespace cannot be made at %1, and it "
                                            "is made in no language's folder until it can be in all")
                                             .arg(QDir::toNativeSeparators(Error::shownPath(held.value()))));
            noteUnwritten(file);
            complete = false;
            continue;
        }
        // A file the project did not read holds texts the project does not have: writing it
        // from the tree would lose them. It stays as it is, and the save is not complete.
        const QString blocker = file.isEmpty() ? QString() : states.writeBlocker(file);
        const bool unreached = isUnreached(file);
        // A file missing since the open is no loss while the user's work does not reach it.
        if (!blocker.isEmpty() && !(unreached && !QFileInfo::exists(file))) {
            reportNotSaved(file, blocker);
            complete = false;
            // Only what the user's work reached is an edit the save leaves unsaved.
            if (!unreached)
                noteUnwritten(file);
            continue;
        }
        // The file holds what the project would write there, or what another program wrote
        // since, which only the user's work may replace.
        if (unreached)
            continue;
        if (!file.isEmpty() && !m_selection->overwriteChanged && m_selection->changed.contains(file)) {
            reportNotSaved(file, tr("another program changed it since it was read"));
            complete = false;
            noteUnwritten(file);
            continue;
        }
        const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
        FileContentState written;
        bool leftOut = false;
        try {
            if (m_ahead || loader->savesConcurrently()) {
                const Prepared taken = takePrepared(language, unit);
                const PreparedTranslationFile& prepared = taken.file;
                // What the file could not take stays the project's alone.
                leftOut = !prepared.warningsBeforeWrite.isEmpty();
                if (taken.unchanged) {
                    PreparedTranslationFile kept = prepared;
                    kept.write = false;
                    writePreparedTranslationFile(kept, m_errorReporter);
                } else {
                    writePreparedTranslationFile(prepared, m_errorReporter, taken.writtenAhead.get());
                }
                // The bytes written are what the file holds; a text-mode write may have
                // changed its line ends.
                const bool binary = prepared.write && (!prepared.textMode || FileTools::textModeWritesBytesAsGiven)
                    && prepared.path == file;
                if (binary && taken.written)
                    written = *taken.written;
                else
                    written = binary ? fileContentStateOfBytes(prepared.bytes) : fileContentState(file);
                if (prepared.write && prepared.path != file)
                    m_written.reset();
                else if (prepared.write && m_written && !file.isEmpty())
                    m_written->insert(TranslationFileStates::key(file), written);
            } else {
                // A loader that writes on its own says only through its warnings what the file
                // could not take: any of them counts.
                WarningCounter counter(m_errorReporter);
                loader->saveTranslationFile(m_project, language, unit, &counter);
                leftOut = counter.warnings > 0;
                written = fileContentState(file);
                m_written.reset();
            }
        } catch (const Error& error) {
            if (m_errorReporter)
                m_errorReporter->reportError(LexonError::fromError(error, file));
            if (file.isEmpty())
                m_failedWithoutFile = true;
            // This file and the language's files after it stay as they are on disk.
            for (qsizetype j = i; j < units.size(); ++j) {
                const QString rest = m_project->translationFilePath(language, units.at(j));
                if (!rest.isEmpty() && !isUnreached(rest))
                    noteUnwritten(rest);
            }
            return false;
        }
        if (file.isEmpty()) {
            // A loader that writes nothing where the unit has no file in the language leaves
            // what the project holds for it saved nowhere: that is no complete save.
            if (m_errorReporter)
                m_errorReporter->reportError(
                    LexonError(LexonErrorCode::Other, tr("No translation file is set for language '%1'.").arg(language),
                               QStringList()));
            m_failedWithoutFile = true;
            complete = false;
        } else {
            if (!existed && QFileInfo::exists(file))
                noteMade(file, language, foldersThere.contains(QFileInfo(file).absolutePath()));
            // Bytes the save gave back as they were stand for what they stood for before.
            const std::optional<FileContentState> before = states.contentState(file);
            const bool sameBytes = before && before->exists && *before == written;
            if (!sameBytes)
                states.setChangedBySave(file);
            states.setRead(file);
            states.setContentState(file, written);
            const QByteArray fingerprint = m_selection->fingerprints.value(TranslationFileStates::key(file));
            if (leftOut) {
                // The file lacks some of the project's texts: the next save writes it again.
                states.forgetFingerprint(file);
                noteUnwritten(file);
                complete = false;
            } else if (sameBytes) {
                states.addFingerprint(file, fingerprint);
            } else {
                states.setFingerprint(file, fingerprint);
            }
        }
    }
    return complete;
}

void TranslationSaveTools::noteUnwritten(const QString& file)
{
    if (!m_unwritten.contains(file))
        m_unwritten.append(file);
}

void TranslationSaveTools::reportNotSaved(const QString& file, const QString& reason) const
{
    if (!m_errorReporter)
        return;
    // A file that is not there was not made either.
    const QString message = QFileInfo::exists(file) ? tr("Not saved, because %1. The file on disk is unchanged.")
                                                    : tr("Not saved, because %1. No file was created.");
    m_errorReporter->reportWarning(LexonWarning(message.arg(reason), QDir::toNativeSeparators(file), -1));
}

bool TranslationSaveTools::removeStaleNamespaceFiles(const QSet<QString>& savedLanguages)
{
    const IFrameworkInfo* info = m_project->frameworkInfo();
    if (!info || info->fileMode() != FileMode::LanguageDir)
        return true;
    bool complete = true;
    bool asked = false;
    // The script engine the loader made on this thread for those files goes with the save.
    const auto release = qScopeGuard([&] {
        if (const QSharedPointer<IFileLoader> loader = m_project->fileLoader(); asked && loader)
            loader->releaseThreadResources();
    });
    const QString extension = info->defaultFileExtension();
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const TranslationPackage* package = packages->at(i);
        const FolderNode* packageNode = m_project->folderNode()->findChildPackage(package->name());
        if (!packageNode)
            continue; // nothing of it was written
        QStringList staleNames;
        for (const QString& name : package->fileNodeNames()) {
            if (!packageNode->findChildFolder(name) && FileTools::isPlainFileName(name))
                staleNames.append(name);
        }
        if (staleNames.isEmpty())
            continue;
        const PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int j = 0; j < urls->count(); ++j) {
            const TranslationUrl* url = urls->at(j);
            // A language whose files were not all written still needs its old files: a
            // renamed child's texts would otherwise be on disk nowhere.
            if (!savedLanguages.contains(url->language()))
                continue;
            const QString directory = url->path();
            if (directory.isEmpty() || !QFileInfo(directory).isDir())
                continue;
            for (const QString& name : std::as_const(staleNames)) {
                const QString path = directory + QLatin1Char('/') + name + QLatin1Char('.') + extension;
                if (!QFileInfo(path).isFile())
                    continue;
                asked = true;
                if (!leaveWithoutTexts(url->language(), path))
                    complete = false;
            }
        }
    }
    return complete;
}

bool TranslationSaveTools::leaveWithoutTexts(const QString& language, const QString& path)
{
    TranslationFileStates& states = m_project->translationFileStates();
    // What another program wrote, or what the project never read whole, is not the save's
    // to remove.
    if (const QString blocker = states.writeBlocker(path); !blocker.isEmpty()) {
        reportNotSaved(path, blocker);
        noteUnwritten(path);
        return false;
    }
    if (!selection().overwriteChanged && states.changedSinceRead(path)) {
        reportNotSaved(path, tr("another program changed it since it was read"));
        noteUnwritten(path);
        return false;
    }
    // The file keeps what it holds beyond its texts (numbers, lists, comments, code); only one
    // that would hold nothing of the sort goes. Either way the next save that finds texts
    // for it again (an undo) writes it: it stands for no state of the project any more.
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    try {
        const std::optional<PreparedTranslationFile> left =
            loader ? loader->prepareFileWithoutTexts(m_project, language, path) : std::nullopt;
        if (left) {
            writePreparedTranslationFile(*left, m_errorReporter);
            if (left->write) {
                states.setRead(path);
                states.setContentState(path, fileContentState(path));
            }
        } else {
            if (!QFile::remove(path)) {
                reportNotSaved(path, tr("it cannot be removed"));
                noteUnwritten(path);
                return false;
            }
            states.setContentState(path, FileContentState());
        }
        states.setChangedBySave(path);
    } catch (const Error& error) {
        if (m_errorReporter)
            m_errorReporter->reportError(LexonError::fromError(error, path));
        noteUnwritten(path);
        return false;
    }
    states.forgetFingerprint(path);
    // The files of the language folders are recorded afresh.
    m_written.reset();
    return true;
}

bool TranslationSaveTools::folderWasThere(const QString& folder) const
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files);
    return std::any_of(entries.cbegin(), entries.cend(), [this](const QFileInfo& entry) {
        const auto made = m_made.constFind(TranslationFileStates::key(entry.filePath()));
        return made == m_made.cend() || made->inFolderThere;
    });
}

void TranslationSaveTools::noteMade(const QString& file, const QString& language, bool inFolderThere)
{
    m_made.insert(TranslationFileStates::key(file),
                  {file, language, m_project->undoStack()->currentPoint(), inFolderThere});
}

void TranslationSaveTools::forgetMade(const QStringList& files)
{
    for (const QString& file : files)
        m_made.remove(TranslationFileStates::key(file));
}

bool TranslationSaveTools::removeMadeFile(const QString& file)
{
    TranslationFileStates& states = m_project->translationFileStates();
    const QString key = TranslationFileStates::key(file);
    if (!selection().overwriteChanged && states.changedSinceRead(file)) {
        reportNotSaved(file, tr("another program changed it since it was written"));
        noteUnwritten(file);
        return false;
    }
    if (!QFile::remove(file)) {
        reportNotSaved(file, tr("it cannot be removed"));
        noteUnwritten(file);
        return false;
    }
    m_made.remove(key);
    states.setContentState(file, FileContentState());
    states.setChangedBySave(file);
    states.forgetFingerprint(file);
    // The files of the language folders are recorded afresh.
    m_written.reset();
    return true;
}

bool TranslationSaveTools::removeMadeFilesUndone(const Plan& plan)
{
    if (m_made.isEmpty())
        return true;
    QSet<QString> files;
    const QStringList languages = m_project->languageCodes(LanguageSet::WithFiles);
    for (const QString& language : languages) {
        for (TreeNode* unit : plan.units) {
            const QString file = m_project->translationFilePath(language, unit);
            if (!file.isEmpty())
                files.insert(TranslationFileStates::key(file));
        }
    }
    bool complete = true;
    const QList<QString> keys = m_made.keys();
    for (const QString& key : keys) {
        const MadeFile made = m_made.value(key);
        // The files of a language the project no longer has are left to the step that took
        // the language away.
        if (files.contains(key) || !languages.contains(made.language))
            continue;
        if (!QFileInfo::exists(made.path)) {
            m_made.remove(key);
            continue;
        }
        // A file the project's later steps left behind (a namespace removed, a language
        // removed) stays, as any file the user's work left does.
        if (!made.point || !made.point->isLeft())
            continue;
        if (!removeMadeFile(made.path))
            complete = false;
    }
    return complete;
}
