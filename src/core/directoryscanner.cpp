/*
 * Walks directory trees in two ways. The member scans list one directory at a time through QDir,
 * sort the listing, split it into filtered files and permitted sub-directories, and recurse with a
 * stack of canonical ancestor paths that stops link cycles. The static file search uses the
 * standard library's recursive iterator instead and ignores the filters. Configuration must be in
 * place before a query, since each query reads the current settings and keeps no results.
 */
#include "core/directoryscanner.h"

#include "core/filetools.h"
#include "core/glogstream.h"
#include "core/iabortcheck.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include <exception>
#include <filesystem>

namespace {

bool matchesAny(const QList<QRegularExpression>& expressions, const QString& subject)
{
    for (const QRegularExpression& expression : expressions) {
        // A broken wildcard such as "[*.po" matches nothing; asking it would only warn once per file.
        if (expression.isValid() && expression.match(subject).hasMatch())
            return true;
    }
    return false;
}

QString statusText(const QString& path)
{
    // Only the last 40 characters are kept, so the most specific folders stay visible; with the
    // dots the shown path has at most 43.
    const qsizetype shownLength = 40;
    const QString shown = path.size() > shownLength ? QStringLiteral("...") + path.right(shownLength) : path;
    return QCoreApplication::translate("DirectoryScanner", "Scanning directory '%1'").arg(shown);
}

// A directory's real location, known cheaply for plain directories from their parent's;
// only links need the file system's answer.
QString canonicalChild(const QString& parentCanonical, const QFileInfo& child)
{
    // An empty parent means its real location could not be determined, so there is nothing to
    // build on and the child is resolved by itself.
    if (child.isSymLink() || parentCanonical.isEmpty())
        return child.canonicalFilePath();
    // The file system root already ends in a slash; adding another would give "//usr", which would
    // never equal the "/usr" that a resolved link yields.
    if (parentCanonical.endsWith(QLatin1Char('/')))
        return parentCanonical + child.fileName();
    return parentCanonical + QLatin1Char('/') + child.fileName();
}

void collectSubdirectories(const QString& path, const QString& canonical, QStringList& ancestors, QStringList& result)
{
    const QDir dir(path);
    const QStringList names = dir.entryList(QDir::AllDirs | QDir::NoDot | QDir::NoDotDot, QDir::Name);
    for (const QString& name : names) {
        // The children are made absolute here, so the results are absolute even when the starting
        // path is relative.
        const QString childPath = dir.absoluteFilePath(name);
        const QString childCanonical = canonicalChild(canonical, QFileInfo(childPath));
        // A link back to a directory we are inside of would never end.
        if (ancestors.contains(childCanonical))
            continue;
        result.append(childPath);
        // The list holds just the chain from the root to the current directory. Popping after the
        // recursion lets two sibling links to one folder both be listed, while a link to an
        // enclosing folder is skipped.
        ancestors.append(childCanonical);
        collectSubdirectories(childPath, childCanonical, ancestors, result);
        ancestors.removeLast();
    }
}

// Whether the path ends with the whole components of the suffix: "b.txt" names ".../b.txt"
// but not ".../ab.txt". An empty suffix names no file.
bool endsWithPathComponents(const std::string& path, const std::string& suffix)
{
    if (suffix.empty() || path.size() < suffix.size())
        return false;
    // For the suffix "b.txt", "/a/b.txt" gives start 3 with a separator at index 2 and matches;
    // "/a/ab.txt" gives start 4 with 'a' at index 3 and is refused.
    const size_t start = path.size() - suffix.size();
    if (path.compare(start, suffix.size(), suffix) != 0)
        return false;
    const char separator = char(std::filesystem::path::preferred_separator);
    // A suffix that covers the whole path, or that brings its own leading separator, needs no
    // separator before it.
    return start == 0 || suffix.front() == separator || path[start - 1] == separator;
}

} // namespace

DirectoryScanner::DirectoryScanner() = default;

DirectoryScanner::DirectoryScanner(const QStringList& includePatterns, const QStringList& excludedDirectories)
    : includeExpressions(wildcardsToRegularExpressions(includePatterns))
    , excludedDirectories(excludedDirectories)
{
}

DirectoryScanner::DirectoryScanner(const QString& includePattern)
    : includeExpressions(wildcardsToRegularExpressions(QStringList{includePattern}))
{
}

DirectoryScanner::~DirectoryScanner() = default;

void DirectoryScanner::setIncludePatterns(const QStringList& wildcards)
{
    includeExpressions = wildcardsToRegularExpressions(wildcards);
}

void DirectoryScanner::setExcludePatterns(const QStringList& wildcards)
{
    excludeExpressions = wildcardsToRegularExpressions(wildcards);
}

void DirectoryScanner::setIncludeExpressions(const QList<QRegularExpression>& expressions)
{
    includeExpressions = expressions;
}

void DirectoryScanner::setExcludeExpressions(const QList<QRegularExpression>& expressions)
{
    excludeExpressions = expressions;
}

void DirectoryScanner::setExtensions(const QStringList& extensions)
{
    // An empty extension list leaves no include expressions, which lets every file name through
    // rather than none.
    includeExpressions.clear();
    for (const QString& extension : extensions)
        includeExpressions.append(
            FileTools::wildcardToRegularExpression(QStringLiteral("*.") + extension, Qt::CaseInsensitive));
}

void DirectoryScanner::setExcludedDirectories(const QStringList& names)
{
    excludedDirectories = names;
}

void DirectoryScanner::setIncludeHidden(bool include)
{
    includeHidden = include;
}

// The check is borrowed, not owned: it must outlive the scans that use it. Null turns aborting
// off.
void DirectoryScanner::setAbortCheck(IAbortCheck* check)
{
    abortCheck = check;
}

// Borrowed like the abort check; null means no status texts are built at all.
void DirectoryScanner::setStatusSink(StatusSink* sink)
{
    statusSink = sink;
}

QList<QRegularExpression> DirectoryScanner::wildcardsToRegularExpressions(const QStringList& wildcards)
{
    QList<QRegularExpression> expressions;
    expressions.reserve(wildcards.size());
    for (const QString& wildcard : wildcards)
        expressions.append(FileTools::wildcardToRegularExpression(wildcard, Qt::CaseInsensitive));
    return expressions;
}

QList<QFileInfo> DirectoryScanner::entries(const QDir& dir) const
{
    // Without QDir::System, broken links and special files such as sockets are left out of the
    // listing on Unix.
    QDir::Filters filters = QDir::AllEntries;
    if (includeHidden)
        filters |= QDir::Hidden | QDir::System;
    QList<QFileInfo> listing = dir.entryInfoList(filters, QDir::NoSort);
    // Names that differ only in case are put in a fixed order, so two scans of one tree agree.
    std::sort(listing.begin(), listing.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QString nameA = a.fileName();
        const QString nameB = b.fileName();
        // "README" and "readme" compare equal when folded, so the case-sensitive comparison
        // decides and puts "README" first.
        const int folded = QString::compare(nameA, nameB, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(nameA, nameB, Qt::CaseSensitive) < 0;
    });
    return listing;
}

QList<QFileInfo> DirectoryScanner::files(const QDir& dir) const
{
    return filesOf(entries(dir));
}

QList<QFileInfo> DirectoryScanner::subdirectories(const QDir& dir) const
{
    return subdirectoriesOf(entries(dir));
}

QList<QFileInfo> DirectoryScanner::filesOf(const QList<QFileInfo>& listing) const
{
    QList<QFileInfo> result;
    for (const QFileInfo& entry : listing) {
        if (!includeExpressions.isEmpty() || !excludeExpressions.isEmpty()) {
            // The expressions are anchored to the whole absolute path. "*.po" matches "/x/a.po"
            // because its star also spans slashes, whereas a bare "a.po" matches nothing.
            const QString subject = entry.absoluteFilePath();
            // An empty include list accepts everything; an exclude match wins over an include
            // match.
            if (!includeExpressions.isEmpty() && !matchesAny(includeExpressions, subject))
                continue;
            if (matchesAny(excludeExpressions, subject))
                continue;
        }
        // Directories may pass the patterns too and are dropped here, as are broken links.
        if (entry.isFile())
            result.append(entry);
    }
    return result;
}

QList<QFileInfo> DirectoryScanner::subdirectoriesOf(const QList<QFileInfo>& listing) const
{
    QList<QFileInfo> result;
    for (const QFileInfo& entry : listing) {
        // A link to a directory counts as a directory, so the recursive callers have to guard
        // against cycles.
        if (!entry.isDir())
            continue;
        const QString name = entry.fileName();
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        // Names are compared exactly, unlike the case-insensitive wildcards, and at every depth of
        // a scan.
        if (excludedDirectories.contains(name, Qt::CaseSensitive))
            continue;
        result.append(entry);
    }
    return result;
}

QList<QFileInfo> DirectoryScanner::findFileInfosRecursive(const QString& path) const
{
    QList<QFileInfo> result;
    // Seeding with the root makes a link back to it recognisable and guarantees that scan finds a
    // last element, even if that is an empty string for a path that does not exist.
    QStringList ancestors{QFileInfo(path).canonicalFilePath()};
    scan(path, ancestors, result);
    return result;
}

void DirectoryScanner::scan(const QString& path, QStringList& ancestors, QList<QFileInfo>& result) const
{
    // Aborting raises no error: the callers unwind normally and return the files gathered so far.
    if (abortCheck && abortCheck->shouldAbort())
        return;
    if (statusSink)
        statusSink->showStatus(statusText(path));

    // One listing serves both the files and the sub-directories, so the directory is read once.
    const QList<QFileInfo> listing = entries(QDir(path));
    result.append(filesOf(listing));

    // Taken as a copy, because the list grows and shrinks in the loop below and a reference into
    // it could dangle.
    const QString canonical = ancestors.constLast();
    for (const QFileInfo& subdirectory : subdirectoriesOf(listing)) {
        // With "/t/a/up" linking to "/t", the child resolves to "/t", which is already an
        // ancestor, and is not entered.
        const QString childCanonical = canonicalChild(canonical, subdirectory);
        // A link back to a directory we are inside of would never end.
        if (ancestors.contains(childCanonical))
            continue;
        ancestors.append(childCanonical);
        scan(subdirectory.filePath(), ancestors, result);
        ancestors.removeLast();
    }
}

QStringList DirectoryScanner::findFilesRecursive(const QString& path) const
{
    QStringList paths;
    const QList<QFileInfo> infos = findFileInfosRecursive(path);
    paths.reserve(infos.size());
    for (const QFileInfo& info : infos)
        paths.append(info.filePath());
    return paths;
}

QStringList DirectoryScanner::subdirectoriesRecursive(const QString& path) const
{
    QStringList result;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QStringList ancestors{canonical};
    collectSubdirectories(path, canonical, ancestors, result);
    return result;
}

QString DirectoryScanner::findFileRecursive(const QString& directory, const QString& fileName)
{
    namespace fs = std::filesystem;
    // The wanted name and the entries are compared as native path strings, so a name with folders
    // such as "sub/b.txt" needs the platform's separators.
    const QByteArray wanted = QDir::toNativeSeparators(fileName).toUtf8();
    const std::string wantedSuffix(wanted.constData(), size_t(wanted.size()));
    try {
        const QByteArray nativeDirectory = QDir::toNativeSeparators(directory).toUtf8();
        const fs::path root(std::string(nativeDirectory.constData(), size_t(nativeDirectory.size())));
        if (directory.isEmpty() || !fs::exists(root) || !fs::is_directory(root))
            return QString();
        // The iterator yields entries in no particular order, so which of several matching files
        // is found first is unspecified. Folders that deny access are passed over instead of
        // ending the search.
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
             it != fs::recursive_directory_iterator(); ++it) {
            std::error_code error;
            // With an error code instead of an exception, an entry that cannot be examined is
            // skipped and the search goes on.
            if (!it->is_regular_file(error))
                continue;
            const std::string entryPath = it->path().string();
            if (endsWithPathComponents(entryPath, wantedSuffix))
                return QDir::fromNativeSeparators(QString::fromUtf8(entryPath.data(), qsizetype(entryPath.size())));
        }
    } catch (const std::exception& e) {
        // Failures while opening or advancing the iterator end up here; they are logged and the
        // caller gets the same empty string as for "not found".
        gLog("DirectoryScanner", WARN) << "DirectoryScanner::findFileRecursive: unexpected error:" << e.what();
    }
    return QString();
}
