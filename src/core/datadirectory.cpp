/*
 * Derives the data folder from the executable's location on demand and keeps it in one
 * mutex-guarded string. An empty string means "not computed yet", so setting an empty path makes
 * the next lookup compute it again.
 */
#include "core/datadirectory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>

namespace {

QMutex dataDirectoryMutex;
QString cachedDataDirectory;

} // namespace

QDir dataDirectory()
{
    const QMutexLocker locker(&dataDirectoryMutex);
    if (cachedDataDirectory.isEmpty()) {
        QString path = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
        // An installed program keeps its executable under .../lib/ and its data under .../share/.
        const qsizetype libPos = path.lastIndexOf(QLatin1String("/lib/"));
        // The folder has no trailing slash: "/usr/lib/app" becomes "/usr/share/app", while
        // "/usr/lib" stays as it is.
        if (libPos >= 0)
            path.replace(libPos, 5, QStringLiteral("/share/"));
        cachedDataDirectory = path;
    }
    return QDir(cachedDataDirectory);
}

void setDataDirectory(const QString& path)
{
    const QMutexLocker locker(&dataDirectoryMutex);
    cachedDataDirectory = path;
}
