#pragma once

#include <QStringList>
#include <QtGlobal>

class IFrameworkInfo;

/// The files of a translation path: nothing when it does not exist; the path itself when
/// it is a file or the framework keeps one file per language; else the directory's files
/// with the framework's default extension, as absolute paths ordered by name.
QStringList listTranslationFiles(const IFrameworkInfo* framework, const QString& path);

/// Total size of the regular files among the paths and their latest modification time in
/// seconds since 1970 UTC; other paths contribute nothing.
void filesSizeAndModificationTime(const QStringList& files, qint64& size, qint64& modificationTime);

/// A hash of the readable files' contents in list order, for telling whether they changed
/// while the program runs (it is not kept anywhere and may differ between runs).
quint64 filesContentHash(const QStringList& files);
