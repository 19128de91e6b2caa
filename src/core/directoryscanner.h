#pragma once

#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

class IAbortCheck;
class QDir;

/// Lists the files and sub-directories of a directory tree through wildcard filters that are
/// matched against each file's absolute path, a list of directory names to skip, and an optional
/// abort check. A small value class: build it on the stack, configure it, query it.
class DirectoryScanner
{
public:
    /// Receives one status text per directory of a recursive scan.
    class StatusSink
    {
    public:
        virtual void showStatus(const QString& text) = 0;
        virtual ~StatusSink() = default;
    };

    DirectoryScanner();
    DirectoryScanner(const QStringList& includePatterns, const QStringList& excludedDirectories);
    explicit DirectoryScanner(const QString& includePattern);
    ~DirectoryScanner();

    void setIncludePatterns(const QStringList& wildcards);
    void setExcludePatterns(const QStringList& wildcards);
    void setIncludeExpressions(const QList<QRegularExpression>& expressions);
    void setExcludeExpressions(const QList<QRegularExpression>& expressions);
    /// Accepts the files with one of the extensions ("po" accepts "*.po"); replaces the include patterns.
    void setExtensions(const QStringList& extensions);
    void setExcludedDirectories(const QStringList& names);
    void setIncludeHidden(bool includeHidden);
    void setAbortCheck(IAbortCheck* abortCheck);
    void setStatusSink(StatusSink* statusSink);

    /// One case-insensitive, fully anchored expression per wildcard, in the same order.
    static QList<QRegularExpression> wildcardsToRegularExpressions(const QStringList& wildcards);

    /// Every entry of the one directory, "." and ".." included, sorted by name without regard to case.
    QList<QFileInfo> entries(const QDir& dir) const;
    /// The files of the one directory that pass the include and exclude filters, sorted by name.
    QList<QFileInfo> files(const QDir& dir) const;
    /// The sub-directories of the one directory whose names are not excluded, sorted by name.
    QList<QFileInfo> subdirectories(const QDir& dir) const;

    /// The filtered files of the whole tree: each directory's files first, then its
    /// sub-directories depth-first in name order. Paths keep the form of the given path.
    QList<QFileInfo> findFileInfosRecursive(const QString& path) const;
    QStringList findFilesRecursive(const QString& path) const;
    /// Absolute paths of every non-hidden directory below the path, in pre-order; no filter applies.
    QStringList subdirectoriesRecursive(const QString& path) const;

    /// The first regular file below the directory whose path ends with the file name in whole
    /// path components ("b.txt" does not find "ab.txt"), or an empty string. Does not follow
    /// links to directories.
    static QString findFileRecursive(const QString& directory, const QString& fileName);

private:
    QList<QFileInfo> filesOf(const QList<QFileInfo>& listing) const;
    QList<QFileInfo> subdirectoriesOf(const QList<QFileInfo>& listing) const;
    void scan(const QString& path, QStringList& ancestors, QList<QFileInfo>& result) const;

    QList<QRegularExpression> includeExpressions;
    QStringList excludedDirectories;
    QList<QRegularExpression> excludeExpressions;
    bool includeHidden = false;
    IAbortCheck* abortCheck = nullptr;
    StatusSink* statusSink = nullptr;
};
