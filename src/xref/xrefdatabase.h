#pragma once

#include "core/iabortcheck.h"
#include "core/observer.h"
#include "xref/filewatcher.h"
#include "xref/ixrefcheck.h"
#include "xref/xreference.h"

#include <QFutureWatcher>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QObject>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QStringList>

#include <atomic>

class IFrameworkInfo;
class Project;

/// The source-reference index of one main window: where the open project's IDs are used in
/// its source folder. A file watcher over the project's source root reports added, changed
/// and removed files; each report starts a background refresh that scans the added and changed
/// files with the framework's scanner expressions and replaces the index on the GUI thread.
/// Lookups never wait: they answer from the last finished index.
class XrefDatabase : public QObject, public Observer, public IAbortCheck, public IXrefCheck
{
    Q_OBJECT
public:
    /// Translation ID as captured in the source to its references.
    using Index = QMultiHash<QString, Xreference>;

    XrefDatabase();
    /// Tells background work to stop, then waits for it.
    ~XrefDatabase() override;

    /// Follows the project's source root and scans with its framework's expressions and
    /// filters (null: no project). A project whose expressions or filters differ from the
    /// previous ones starts from an empty index and an empty snapshot.
    void setProject(const QSharedPointer<Project>& project);
    QSharedPointer<Project> project() const { return m_project; }

    /// The references of an ID, by path and then offset. Also finds the ID written with C
    /// escapes, without its plural suffix and, where the framework allows it, without its
    /// namespace. One reference per line: the first on it.
    QList<Xreference> references(const QString& id) const;
    /// The ID as source code may also write it: without its namespace, where the framework
    /// lets code leave the namespace out; a null string when it may not or the ID has none.
    /// Whether source code of the framework may write an ID without its namespace.
    static bool codeMayOmitNamespace(const IFrameworkInfo* info);
    static QString idWithoutNamespace(const IFrameworkInfo* info, const QString& id);
    /// The key under which a node's ID is looked up: its ID without the package, and for
    /// gettext only the message part. Empty for a null node or without a project.
    QString sourceKeyForNode(const TreeNode* node) const;
    bool hasReferences(const TreeNode* node) const override;
    /// Every ID the sources use, once each, sorted case-sensitively.
    QStringList referencedIds() const;
    XrefState state() const override { return m_state; }
    int shouldAbort() const override { return m_abortRequested.load(std::memory_order_relaxed); }

    void observableChanged(Observable* observable) override;

    /// The work of one refresh on a pool thread: drops the references of changed and removed
    /// files from its copy of the index, then scans the added and changed files.
    static Index refreshXrefIndex(const FileWatcher::FileChanges& changes, const QRegularExpression& expression,
                                  const QMap<QString, QRegularExpression>& subExpressions, const Index& index,
                                  const IAbortCheck* abortCheck);

public slots:
    /// Scans the source folder again and refreshes the index from what changed.
    void refreshAsync();
    void onFilesUpdated(const FileWatcher::FileChanges& changes);
    void onAsyncRefreshFinished();

signals:
    void stateChanged(XrefState state);
    /// Once the last queued change report has been applied.
    void refreshFinished();

private:
    /// What decides which references the index holds.
    struct ScanSettings
    {
        QRegularExpression expression;
        QMap<QString, QRegularExpression> subExpressions;
        QStringList includePatterns;
        QStringList excludePatterns;
        QStringList excludedDirectories;
        bool operator==(const ScanSettings& other) const = default;
    };

    const IFrameworkInfo* frameworkInfo() const;
    QList<Xreference> lookup(const QString& key) const;
    void startRefresh(const FileWatcher::FileChanges& changes);
    void setState(XrefState state);

    QSharedPointer<Project> m_project;
    XrefState m_state = Initializing;
    std::atomic<int> m_abortRequested{0};
    QList<FileWatcher::FileChanges> m_pendingChanges;
    Index m_index;
    FileWatcher m_fileWatcher;
    ScanSettings m_settings;
    int m_sourceFileCount = 0;
    /// From the start of a refresh task until its result has been taken over.
    bool m_refreshing = false;
    /// The running task works for settings that were replaced meanwhile.
    bool m_dropRefreshResult = false;
    QFutureWatcher<Index> m_refreshWatcher;
};

Q_DECLARE_METATYPE(XrefState)
