#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;

/// The process-wide keeper of the recently used documents: the list lives in the settings
/// ("recentFileList", newest first), the provider shows it as five actions labelled with short
/// display names. Entries whose file is missing stay stored but are not shown, so they come
/// back once the file exists again. Created on first use and never destroyed; GUI thread.
class GRecentFileProvider : public QObject
{
    Q_OBJECT
public:
    static constexpr int actionCount = 5;

    static GRecentFileProvider* instance();

    /// Stores the path (backslashes turned into "/") at the front of the list when the
    /// suffix filter accepts it; the file need not exist.
    void addRecentFile(const QString& path);
    void clearRecentFiles();
    /// Only files with this suffix (compared ignoring case) are added and shown; empty: all.
    void setFileSuffixFilter(const QString& suffix);
    QString fileSuffixFilter() const { return m_suffixFilter; }

    /// The path of the first shown entry, or empty.
    QString mostRecentFile() const;
    QStringList recentFileNames() const { return m_names; }
    /// The five actions; the provider keeps owning them.
    QList<QAction*> actions() const { return m_actions; }
    /// Adds all five actions (hidden ones too) to the menu, in order.
    void addActionsToMenu(QWidget* menu) const;

    /// Re-reads the stored list into the actions; emits nothing.
    void refresh();
    bool acceptsFile(const QString& path) const;
    QStringList filterFiles(const QStringList& paths) const;
    static QStringList existingFiles(const QStringList& paths);

signals:
    /// The user chose an entry; its full path.
    void loadFile(const QString& fileName);
    /// The list changed through the provider and the actions show the change.
    void fileListRefreshed();

public slots:
    void openRecentFile();

private:
    GRecentFileProvider();

    QStringList m_names;
    QList<QAction*> m_actions;
    QString m_suffixFilter;
};
