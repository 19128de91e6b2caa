#pragma once

#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QStringList>

class IAbortCheck;
class QFileInfo;

/// Keeps a snapshot of the files below a set of directories (modification time and size per
/// file) and, when asked, scans them again and reports what was added, changed and removed.
/// It has no timer of its own: its owner asks for every scan. Scans run on Qt's global thread
/// pool; their results are applied and announced on the watcher's thread. Requests that
/// arrive while a scan runs are merged into one further scan.
class FileWatcher : public QObject
{
    Q_OBJECT
public:
    /// One file of a snapshot.
    class FileState
    {
    public:
        FileState() = default;
        explicit FileState(const QFileInfo& info);
        FileState& operator=(const QFileInfo& info);

        QString path() const { return m_path; }
        QDateTime lastModified() const { return m_lastModified; }
        qint64 size() const { return m_size; }
        /// Same modification time (to the millisecond) and same size.
        bool matches(const QFileInfo& info) const;

    private:
        QDateTime m_lastModified;
        qint64 m_size = -1;
        QString m_path;
    };

    /// Absolute file path to its state.
    using Snapshot = QHash<QString, FileState>;

    /// What one scan found compared with the snapshot before it.
    class FileChanges
    {
    public:
        /// An aborted record: no comparison was made.
        FileChanges() = default;
        FileChanges(const QStringList& addedFiles, const QStringList& changedFiles, const QStringList& removedFiles,
                    const QStringList& allFiles);

        /// Found now, not in the previous snapshot; in scan order.
        QStringList addedFiles() const { return m_addedFiles; }
        /// Found now with another modification time or size; in scan order.
        QStringList changedFiles() const { return m_changedFiles; }
        /// In the previous snapshot, not found now; in no defined order.
        QStringList removedFiles() const { return m_removedFiles; }
        /// Every file found now, in scan order.
        QStringList allFiles() const { return m_allFiles; }
        /// True when the scan stopped at the abort check (the lists are then empty).
        bool aborted() const { return m_aborted; }
        /// Nothing added, changed or removed.
        bool isEmpty() const;

    private:
        QStringList m_addedFiles;
        QStringList m_changedFiles;
        QStringList m_removedFiles;
        QStringList m_allFiles;
        bool m_aborted = true;
    };

    /// The input of one scan: a copy is handed to the worker thread.
    struct ScannerData
    {
        QStringList directories;
        QStringList includePatterns;
        QStringList excludePatterns;
        QStringList excludedDirectories;
        IAbortCheck* abortCheck = nullptr;
        Snapshot snapshot;
    };

    /// The output of one scan: the changes and the snapshot to hold from now on.
    class [[nodiscard]] RefreshResult
    {
    public:
        RefreshResult() = default;
        /// An aborted scan: no changes, the snapshot kept.
        explicit RefreshResult(const Snapshot& snapshot);
        RefreshResult(const FileChanges& changes, const Snapshot& snapshot);

        FileChanges changes() const { return m_changes; }
        Snapshot snapshot() const { return m_snapshot; }

    private:
        FileChanges m_changes;
        Snapshot m_snapshot;
    };

    FileWatcher();
    /// Waits for a running scan; its result is dropped.
    ~FileWatcher() override;

    void setDirectories(const QStringList& directories);
    void addDirectory(const QString& directory);
    void removeDirectory(const QString& directory);
    /// Include and exclude wildcards (matched against absolute paths) and directory names not entered.
    void setFilters(const QStringList& includePatterns, const QStringList& excludePatterns,
                    const QStringList& excludedDirectories);
    void setAbortCheck(IAbortCheck* abortCheck);
    /// Forgets the snapshot, so that the next scan reports every file as added. A scan that is
    /// running compared against the old snapshot: its result is dropped unannounced and one
    /// more scan follows it.
    void clearSnapshot();

    /// True from the start of a background scan until its result has been applied.
    bool isRefreshing() const { return m_scanning; }

    /// One scan of the given input; touches nothing but the file system and the abort check,
    /// so it may run on any thread.
    static RefreshResult scanDirectories(const ScannerData& data);

public slots:
    /// Scans on the calling thread and announces the result.
    void refresh();
    /// Starts a scan in the background, or notes the request while one runs.
    void refreshAsync();

signals:
    /// After every applied scan, also an empty or aborted one.
    void filesChanged(const FileWatcher::FileChanges& changes);

private slots:
    void asyncRefreshFinished();

private:
    void applyResult(const RefreshResult& result);

    bool m_refreshPending = false;
    bool m_scanning = false;
    bool m_dropRunningResult = false;
    QFutureWatcher<RefreshResult> m_refreshWatcher;
    ScannerData m_scannerData;
};

Q_DECLARE_METATYPE(FileWatcher::FileChanges)
