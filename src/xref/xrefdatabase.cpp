/*
 * Keeps an index from the IDs found in source code to the places that use them and answers lookups
 * from it. Reports of the file watcher go through onFilesUpdated to startRefresh, which works on a
 * copy of the index in a pool thread; onAsyncRefreshFinished takes the result over and starts the
 * next queued report. One refresh runs at a time, because each report only makes sense on top of
 * the index left by the one before. A change of scan settings empties the index and the queue and
 * marks the result of a running task to be dropped.
 */
#include "xref/xrefdatabase.h"

#include "core/filetools.h"
#include "model/compositename.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/treenode.h"
#include "properties/propertyfilename.h"
#include "xref/xrefextractor.h"

#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// Orders by path, then by offset. References on the same line of a file thus end up side by side,
// which the removal of duplicates in references() depends on.
bool referenceLessThan(const Xreference& a, const Xreference& b)
{
    const int byPath = QString::compare(a.filePath(), b.filePath(), Qt::CaseSensitive);
    if (byPath != 0)
        return byPath < 0;
    return a.offset() < b.offset();
}

// The worker side of one refresh: its own copy of the index, detached from the GUI
// thread's on the first change.
class XrefUpdater
{
public:
    XrefUpdater(const QRegularExpression& expression, const QMap<QString, QRegularExpression>& subExpressions,
                const XrefDatabase::Index& index, const IAbortCheck* abortCheck)
        : m_expression(expression)
        , m_subExpressions(subExpressions)
        , m_index(index)
        , m_abortCheck(abortCheck)
    {
    }

    XrefDatabase::Index update(const FileWatcher::FileChanges& changes)
    {
        // Without an expression nothing can match, so the answer is an empty index, not the old
        // one.
        if (m_expression.pattern().isEmpty())
            return {};
        // Changed files are in both steps. Their old references must go first: the multi-hash
        // would keep them beside the new ones, and removing afterwards would erase the new ones
        // too.
        removeFileReferences(changes.changedFiles() + changes.removedFiles());
        addFileReferences(changes.addedFiles() + changes.changedFiles());
        return m_index;
    }

private:
    // One walk over the index for all the files.
    void removeFileReferences(const QStringList& paths)
    {
        // Leaving here also saves a deep copy, since the non-const begin() below detaches the
        // shared index even when nothing is erased.
        if (paths.isEmpty() || m_index.isEmpty())
            return;
        const QSet<QString> gone(paths.cbegin(), paths.cend());
        for (auto it = m_index.begin(); it != m_index.end();) {
            if (gone.contains(it->filePath()))
                it = m_index.erase(it);
            else
                ++it;
        }
    }

    void addFileReferences(const QStringList& paths)
    {
        if (paths.isEmpty())
            return;
        using PerFile = QList<QList<Xreference>>;
        // Blocks until all paths are scanned. The reduce step runs in one thread at a time and in
        // the order of the paths, so it needs no lock; the index is filled only afterwards, by
        // this thread.
        const PerFile found = QtConcurrent::blockingMappedReduced<PerFile>(
            QThreadPool::globalInstance(), paths, XrefExtractor(m_expression, m_subExpressions, m_abortCheck),
            [](PerFile& result, const QList<Xreference>& references) { result.append(references); },
            QtConcurrent::OrderedReduce);
        for (const QList<Xreference>& references : found) {
            for (const Xreference& reference : references)
                m_index.insert(reference.id(), reference);
        }
    }

    QRegularExpression m_expression;
    QMap<QString, QRegularExpression> m_subExpressions;
    XrefDatabase::Index m_index;
    const IAbortCheck* m_abortCheck;
};

} // namespace

XrefDatabase::XrefDatabase()
    : QObject(nullptr)
{
    qRegisterMetaType<XrefState>();
    connect(&m_fileWatcher, &FileWatcher::filesChanged, this, &XrefDatabase::onFilesUpdated);
    connect(&m_refreshWatcher, &QFutureWatcher<Index>::finished, this, &XrefDatabase::onAsyncRefreshFinished);
    m_fileWatcher.setAbortCheck(this);
}

XrefDatabase::~XrefDatabase()
{
    // Relaxed order is enough, as the flag publishes no other data.
    m_abortRequested.store(2, std::memory_order_relaxed);
    // Disconnected first, so that a finished task cannot start the next queued refresh. The wait
    // is needed because the task holds a bare pointer to this object as its abort check.
    m_refreshWatcher.disconnect(this);
    m_refreshWatcher.waitForFinished();
    // The file watcher's destructor waits for its own scan, which polls the same check.
    m_fileWatcher.disconnect(this);
    // The project is shared and may outlive this object, so it must not keep a pointer to it.
    if (m_project)
        m_project->sourceRootDirProperty()->removeObserver(this);
}

void XrefDatabase::setProject(const QSharedPointer<Project>& project)
{
    if (m_project)
        m_project->sourceRootDirProperty()->removeObserver(this);
    m_project = project;

    ScanSettings settings;
    if (const IFrameworkInfo* info = frameworkInfo()) {
        settings.includePatterns = info->sourcesToScan();
        settings.excludePatterns = info->sourcesToExclude();
        settings.excludedDirectories = info->excludeDirs();
        settings.expression = info->sourceScannerRegex();
        settings.subExpressions = info->sourceScannerSubRegexes();
    }
    // Lets a match run across line ends. Set before the comparison below, because equality of
    // expressions includes their options; set later, unchanged settings would look different each
    // time.
    settings.expression.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
    settings.expression.optimize();

    if (!(settings == m_settings)) {
        // References found with other expressions or among other files must not survive the
        // switch: start from nothing, so that every file is scanned again with the new ones.
        m_index = Index();
        // Queued reports were made with the old filters and would bring back files that no longer
        // belong.
        m_pendingChanges.clear();
        m_fileWatcher.clearSnapshot();
        if (m_refreshing)
            m_dropRefreshResult = true;
    }
    m_settings = settings;
    m_fileWatcher.setFilters(settings.includePatterns, settings.excludePatterns, settings.excludedDirectories);

    if (m_project)
        m_project->sourceRootDirProperty()->addObserver(this);
    // Passes the property itself to get past the check for foreign observables. Without a project
    // the null pointer is fine, as that check is then skipped.
    observableChanged(m_project ? m_project->sourceRootDirProperty() : nullptr);
}

void XrefDatabase::observableChanged(Observable* observable)
{
    if (m_project && observable != m_project->sourceRootDirProperty())
        return;
    const QString sourceRoot = m_project ? m_project->sourceRootDir().path() : QString();
    // No root gives an empty list, not a list with one empty path.
    m_fileWatcher.setDirectories(sourceRoot.isEmpty() ? QStringList() : QStringList{sourceRoot});
    setState(Scanning);
    m_fileWatcher.refreshAsync();
}

void XrefDatabase::refreshAsync()
{
    setState(Scanning);
    m_fileWatcher.refreshAsync();
}

void XrefDatabase::onFilesUpdated(const FileWatcher::FileChanges& changes)
{
    // Each report is applied to the result of the one before it.
    if (m_refreshing) {
        m_pendingChanges.append(changes);
        return;
    }
    startRefresh(changes);
}

void XrefDatabase::startRefresh(const FileWatcher::FileChanges& changes)
{
    // Kept for onAsyncRefreshFinished, which tells Ready from NoSourcesFound by it.
    m_sourceFileCount = int(changes.allFiles().size());
    setState(Scanning);
    m_refreshing = true;
    // The arguments are copied into the task, so setProject may replace the settings and the index
    // meanwhile. Copying the index is cheap until the task changes it.
    m_refreshWatcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &XrefDatabase::refreshXrefIndex,
                                                 changes, m_settings.expression, m_settings.subExpressions, m_index,
                                                 static_cast<const IAbortCheck*>(this)));
}

XrefDatabase::Index XrefDatabase::refreshXrefIndex(const FileWatcher::FileChanges& changes,
                                                   const QRegularExpression& expression,
                                                   const QMap<QString, QRegularExpression>& subExpressions,
                                                   const Index& index, const IAbortCheck* abortCheck)
{
    return XrefUpdater(expression, subExpressions, index, abortCheck).update(changes);
}

void XrefDatabase::onAsyncRefreshFinished()
{
    const Index result = m_refreshWatcher.future().result();
    m_refreshing = false;
    // Read and cleared before the next refresh starts, so that the mark costs only one task its
    // result.
    const bool dropped = m_dropRefreshResult;
    m_dropRefreshResult = false;
    if (!dropped)
        m_index = result;

    // With reports A, B and C, where B and C arrive during A, the end of A starts B and the end of
    // B starts C; refreshFinished comes once, after C.
    if (!m_pendingChanges.isEmpty()) {
        startRefresh(m_pendingChanges.takeFirst());
        return;
    }
    // The scan that the switch of settings asked for has yet to report; it decides the state.
    if (dropped)
        return;

    if (!m_project || m_project->sourceRootDir().isEmpty())
        setState(NoSourceRootSet);
    else
        setState(m_sourceFileCount != 0 ? Ready : NoSourcesFound);
    emit refreshFinished();
}

void XrefDatabase::setState(XrefState state)
{
    if (state == m_state)
        return;
    // Stored before the signal, so that slots calling state() see the new value.
    m_state = state;
    emit stateChanged(state);
}

const IFrameworkInfo* XrefDatabase::frameworkInfo() const
{
    return m_project ? m_project->frameworkInfo() : nullptr;
}

QList<Xreference> XrefDatabase::lookup(const QString& key) const
{
    QList<Xreference> found = m_index.values(key);
    if (const IFrameworkInfo* info = frameworkInfo()) {
        // A null string means there is no suffix to strip; otherwise the hits of both forms are
        // returned.
        const QString stripped = info->stripPluralSuffix(key);
        if (!stripped.isNull())
            found.append(m_index.values(stripped));
    }
    return found;
}

QList<Xreference> XrefDatabase::references(const QString& id) const
{
    const IFrameworkInfo* info = frameworkInfo();
    if (id.isEmpty() || !info)
        return {};
    // The escaped form is tried only when the plain one finds nothing, while the form without
    // namespace is added in any case.
    QList<Xreference> found = lookup(id);
    if (found.isEmpty())
        found = lookup(FileTools::escapeString(id));
    if (const QString bare = idWithoutNamespace(info, id); !bare.isNull())
        found.append(lookup(bare));
    std::sort(found.begin(), found.end(), referenceLessThan);
    // The references are listed by their lines: a line that uses the ID twice is one place.
    const auto sameLine = [](const Xreference& a, const Xreference& b) {
        return a.line() == b.line() && a.filePath() == b.filePath();
    };
    found.erase(std::unique(found.begin(), found.end(), sameLine), found.end());
    return found;
}

bool XrefDatabase::codeMayOmitNamespace(const IFrameworkInfo* info)
{
    // An empty delimiter must be ruled out: it would be found at position 0, and the whole ID
    // would pass for the part without namespace.
    return info && info->namespaceIsOptionalInSourceCode() && info->fileMode() == FileMode::LanguageDir
        && !info->namespaceDelimiter().isEmpty();
}

QString XrefDatabase::idWithoutNamespace(const IFrameworkInfo* info, const QString& id)
{
    if (!codeMayOmitNamespace(info))
        return QString();
    const QString delimiter = info->namespaceDelimiter();
    // Cuts at the first delimiter only: with ":" as delimiter, "shop:cart:title" gives at = 4 and
    // the result "cart:title".
    const qsizetype at = id.indexOf(delimiter);
    return at >= 0 ? id.mid(at + delimiter.size()) : QString();
}

QString XrefDatabase::sourceKeyForNode(const TreeNode* node) const
{
    const IFrameworkInfo* info = frameworkInfo();
    if (!node || !info)
        return QString();
    const QString id = node->translationId(WithoutPackage);
    return info->usesCompositeNames() ? splitCompositeName(id).id : id;
}

bool XrefDatabase::hasReferences(const TreeNode* node) const
{
    // A null node gives an empty key, for which references() returns nothing, so the answer is
    // false.
    return !references(sourceKeyForNode(node)).isEmpty();
}

QStringList XrefDatabase::referencedIds() const
{
    // The hash returns its keys in no defined order, hence the sort.
    QStringList ids = m_index.uniqueKeys();
    ids.sort(Qt::CaseSensitive);
    return ids;
}
