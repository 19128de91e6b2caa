/*
 * Compares the files below a set of directories with the snapshot of the last scan and announces
 * the differences. A scan is a static function that turns a ScannerData value into a
 * RefreshResult, so it reads no member while it runs. refresh calls it in place; refreshAsync
 * gives the thread pool a copy of the input, and asyncRefreshFinished takes the result back. Both
 * ways end in applyResult, which stores the new snapshot and emits filesChanged. The three flags
 * are plain bools, so the methods belong on the watcher's own thread.
 */
#include "xref/filewatcher.h"

#include "core/directoryscanner.h"
#include "core/iabortcheck.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

FileWatcher::FileState::FileState(const QFileInfo& info)
{
    *this = info;
}

FileWatcher::FileState& FileWatcher::FileState::operator=(const QFileInfo& info)
{
    m_lastModified = info.fileTime(QFileDevice::FileModificationTime);
    m_size = info.size();
    m_path = info.absoluteFilePath();
    return *this;
}

// The path is not compared: the caller has already looked the state up by path. Contents are not
// read either; 10 bytes growing to 12 counts as a change even when the time is equal.
bool FileWatcher::FileState::matches(const QFileInfo& info) const
{
    return info.fileTime(QFileDevice::FileModificationTime) == m_lastModified && info.size() == m_size;
}

FileWatcher::FileChanges::FileChanges(const QStringList& addedFiles, const QStringList& changedFiles,
                                      const QStringList& removedFiles, const QStringList& allFiles)
    : m_addedFiles(addedFiles)
    , m_changedFiles(changedFiles)
    , m_removedFiles(removedFiles)
    , m_allFiles(allFiles)
    , m_aborted(false)
{
}

// Also true for an aborted record, so ask aborted() to tell the two apart.
bool FileWatcher::FileChanges::isEmpty() const
{
    return m_addedFiles.isEmpty() && m_changedFiles.isEmpty() && m_removedFiles.isEmpty();
}

// Leaves m_changes default-constructed, and that is what marks the result as aborted.
FileWatcher::RefreshResult::RefreshResult(const Snapshot& snapshot)
    : m_snapshot(snapshot)
{
}

FileWatcher::RefreshResult::RefreshResult(const FileChanges& changes, const Snapshot& snapshot)
    : m_changes(changes)
    , m_snapshot(snapshot)
{
}

FileWatcher::FileWatcher()
    : QObject(nullptr)
{
    qRegisterMetaType<FileWatcher::FileChanges>();
    connect(&m_refreshWatcher, &QFutureWatcher<RefreshResult>::finished, this, &FileWatcher::asyncRefreshFinished);
}

FileWatcher::~FileWatcher()
{
    // Disconnecting first keeps the result from being applied to a dying object. The wait matters
    // because the scan still uses the abort check, which is held only as a pointer.
    m_refreshWatcher.disconnect(this);
    m_refreshWatcher.waitForFinished();
}

void FileWatcher::setDirectories(const QStringList& directories)
{
    m_scannerData.directories = directories;
}

void FileWatcher::addDirectory(const QString& directory)
{
    m_scannerData.directories.append(directory);
}

void FileWatcher::removeDirectory(const QString& directory)
{
    m_scannerData.directories.removeAll(directory);
}

void FileWatcher::setFilters(const QStringList& includePatterns, const QStringList& excludePatterns,
                             const QStringList& excludedDirectories)
{
    m_scannerData.includePatterns = includePatterns;
    m_scannerData.excludePatterns = excludePatterns;
    m_scannerData.excludedDirectories = excludedDirectories;
}

void FileWatcher::setAbortCheck(IAbortCheck* abortCheck)
{
    m_scannerData.abortCheck = abortCheck;
}

void FileWatcher::clearSnapshot()
{
    m_scannerData.snapshot.clear();
    if (m_scanning) {
        m_dropRunningResult = true;
        m_refreshPending = true;
    }
}

FileWatcher::RefreshResult FileWatcher::scanDirectories(const ScannerData& data)
{
    DirectoryScanner scanner(data.includePatterns, QStringList());
    scanner.setExcludePatterns(data.excludePatterns);
    scanner.setExcludedDirectories(data.excludedDirectories);
    scanner.setAbortCheck(data.abortCheck);

    QList<QFileInfo> found;
    for (const QString& directory : data.directories)
        found.append(scanner.findFileInfosRecursive(directory));

    const auto aborted = [&data] { return data.abortCheck && data.abortCheck->shouldAbort(); };
    // A walk that was cut short may lack files, and comparing it would report them as removed.
    if (aborted())
        return RefreshResult(data.snapshot);

    const Snapshot& previous = data.snapshot;
    QStringList addedFiles;
    QStringList changedFiles;
    QStringList removedFiles;
    QStringList allFiles;
    Snapshot snapshot;
    allFiles.reserve(found.size());
    snapshot.reserve(found.size());
    // With 120 files found and 100 known, room for 20 is made; the test keeps the difference from
    // going negative.
    if (found.size() > previous.size())
        addedFiles.reserve(found.size() - previous.size());
    // Shared with the previous snapshot until the first path is taken out.
    Snapshot notFound = previous;

    for (const QFileInfo& info : found) {
        const QString path = info.absoluteFilePath();
        snapshot[path] = info;
        allFiles.append(path);
        const auto known = previous.constFind(path);
        if (known == previous.constEnd()) {
            addedFiles.append(path);
        } else {
            if (!known->matches(info))
                changedFiles.append(path);
            // Whatever is left in notFound after the loop was not seen by this scan and so was
            // removed.
            notFound.remove(path);
        }
        if (aborted())
            return RefreshResult(data.snapshot);
    }

    removedFiles.reserve(notFound.size());
    for (const FileState& state : std::as_const(notFound))
        removedFiles.append(state.path());
    return RefreshResult(FileChanges(addedFiles, changedFiles, removedFiles, allFiles), snapshot);
}

void FileWatcher::refresh()
{
    applyResult(scanDirectories(m_scannerData));
}

void FileWatcher::refreshAsync()
{
    if (m_scanning) {
        m_refreshPending = true;
        return;
    }
    m_scanning = true;
    m_refreshWatcher.setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), &FileWatcher::scanDirectories, m_scannerData));
}

void FileWatcher::asyncRefreshFinished()
{
    const RefreshResult result = m_refreshWatcher.future().result();
    // Cleared before the announcement, so that a filesChanged handler calling refreshAsync starts
    // a scan at once.
    m_scanning = false;
    // A scan that compared against a snapshot forgotten meanwhile tells nothing about the
    // files as the owner now sees them; the scan noted after it does.
    if (m_dropRunningResult)
        m_dropRunningResult = false;
    else
        applyResult(result);
    if (m_refreshPending) {
        // Reset before the call: refreshAsync may set the flag again if a handler has already
        // started a scan.
        m_refreshPending = false;
        refreshAsync();
    }
}

void FileWatcher::applyResult(const RefreshResult& result)
{
    // Stored before the signal, so that a scan started by a handler compares against the new
    // state. An aborted result carries its input snapshot.
    m_scannerData.snapshot = result.snapshot();
    emit filesChanged(result.changes());
}
