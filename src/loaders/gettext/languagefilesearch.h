#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class IFrameworkInfo;
class QDir;

/// The files among the paths, and below the folders among them, whose names match
/// the wildcard without regard to case, in the order of the paths. Folders named in
/// `excludedNames` and hidden entries are skipped; a file below two given folders is
/// listed twice. Paths that do not exist add nothing.
QStringList findMatchingFiles(const QStringList& paths, const QString& pattern, const QStringList& excludedNames);

namespace FoundLanguageFiles {
/// The absolute folders (ending in "/") that hold the paths, each once, sorted, and
/// only the innermost where one lies below another. A path that is not a folder,
/// existing or not, stands for the folder that holds it.
QStringList folders(const QStringList& paths);
} // namespace FoundLanguageFiles

/// Folders that hold other projects' packages, never a project's own translations.
QStringList excludedFolderNames();
/// Path pieces of project description files that share an extension with translation
/// files; a leading "/" ties a piece to the start of a path segment.
QStringList ignoredProjectJsonFiles();
/// True when the path exists and resolves to the same folder as the directory.
bool canonicalPathsEqual(const QDir& directory, const QString& path);

/// The framework's translation files among and below the paths, by extension in the
/// framework's order, leaving out excluded folders and project description files.
QStringList findLanguageFiles(const QStringList& paths, const IFrameworkInfo& framework);
