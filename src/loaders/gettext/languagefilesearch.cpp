/*
 * Collects candidate translation files from a mix of given files and folders, and reduces paths to
 * the folders that hold them. The search runs once per file extension of the framework: folders
 * are scanned recursively, files given directly are matched themselves, and the hits are then
 * filtered by pieces of their paths. The functions share no state, so each can be called alone.
 */
#include "loaders/gettext/languagefilesearch.h"

#include "core/directoryscanner.h"
#include "core/filetools.h"
#include "model/iframeworkinfo.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

QStringList findMatchingFiles(const QStringList& paths, const QString& pattern, const QStringList& excludedNames)
{
    QStringList result;
    const QRegularExpression wholePath = FileTools::wildcardToRegularExpression(pattern, Qt::CaseInsensitive);
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            // The excluded names act only on this scan; a file given directly is tested against
            // the pattern alone.
            const DirectoryScanner scanner(QStringList{pattern}, excludedNames);
            result += scanner.findFilesRecursive(path);
        } else if (info.isFile() && wholePath.match(path).hasMatch()) {
            result.append(path);
        }
    }
    return result;
}

QStringList FoundLanguageFiles::folders(const QStringList& paths)
{
    QStringList result;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        // The closing slash keeps the prefix test below to whole segments: "/p/de/" does not begin
        // "/p/de-AT/".
        if (!folder.endsWith(u'/'))
            folder += u'/';
        if (!result.contains(folder))
            result.append(folder);
    }
    std::sort(result.begin(), result.end());

    // Sorted, a folder is followed by the folders below it, if any. Only a leading
    // part makes a folder an outer one: /p/de/ is no parent of /q/p/de/.
    for (qsizetype k = result.size() - 1; k >= 1; --k) {
        // Going backwards keeps the indexes still to visit valid after a removal. With /p/,
        // /p/de/, /p/fr/, k = 2 removes nothing and k = 1 removes /p/, which leaves both language
        // folders.
        if (result.at(k).startsWith(result.at(k - 1)))
            result.removeAt(k - 1);
    }
    return result;
}

QStringList excludedFolderNames()
{
    return {QStringLiteral("node_modules"), QStringLiteral("vendor")};
}

QStringList ignoredProjectJsonFiles()
{
    return {QStringLiteral("/composer.json"), QStringLiteral("/package.json"),    QStringLiteral("/package-lock.json"),
            QStringLiteral("/tsconfig."),     QStringLiteral("/tslint.json"),     QStringLiteral(".metadata.json"),
            QStringLiteral("/schema.json"),   QStringLiteral("/proxy.conf.json"), QStringLiteral("/angular.json")};
}

bool canonicalPathsEqual(const QDir& directory, const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Both canonical paths are empty for missing folders, so without the first test two missing
    // ones would count as equal.
    return !canonical.isEmpty() && canonical == directory.canonicalPath();
}

QStringList findLanguageFiles(const QStringList& paths, const IFrameworkInfo& framework)
{
    const QStringList excludedNames = framework.excludeDirs() + excludedFolderNames();
    const QStringList ignored = ignoredProjectJsonFiles();
    QStringList result;
    for (const QString& extension : framework.fileExtensions()) {
        const QStringList candidates = findMatchingFiles(paths, QStringLiteral("*.") + extension, excludedNames);
        for (const QString& candidate : candidates) {
            // A piece may match anywhere in the path, with case: "/tsconfig." also drops
            // /app/tsconfig.app.json.
            const bool isProjectFile = std::any_of(ignored.begin(), ignored.end(), [&candidate](const QString& piece) {
                return candidate.contains(piece);
            });
            if (!isProjectFile)
                result.append(candidate);
        }
    }
    return result;
}
