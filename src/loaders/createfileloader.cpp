#include "loaders/createfileloader.h"

#include <QFileInfo>
#include <QObject>

#include <memory>

#include "core/datadirectory.h"
#include "core/error.h"
#include "loaders/fileloader.h"
#include "loaders/fileloaderresx.h"
#include "loaders/fileloaderxliff.h"
#include "loaders/gettext/fileloaderpo.h"
#include "model/frameworkinfo.h"
#include "model/ifileloader.h"

namespace {

[[noreturn]] void unknownFramework(const QString& frameworkId)
{
    throw Error(QObject::tr("Unknown framework '%1'").arg(frameworkId));
}

QString loaderScriptPath(const QString& frameworkId)
{
    // The Laravel loader reads PHP arrays and is named after that.
    const QString scriptName = frameworkId == QLatin1String("laravel") ? QStringLiteral("laravel-php") : frameworkId;
    return dataDirectory().absoluteFilePath(QStringLiteral("fileio/") + scriptName + QStringLiteral(".mjs"));
}

} // namespace

QSharedPointer<IFileLoader> createFileLoader(const QString& frameworkId)
{
    // The built-in loaders register here as they become available.
    if (frameworkId == QLatin1String("resx"))
        return QSharedPointer<IFileLoader>(new FileLoaderRESX(frameworkId));
    if (frameworkId == QLatin1String("gettext"))
        return QSharedPointer<IFileLoader>(new FileLoaderPO(frameworkId));
    if (frameworkId.contains(QLatin1String("xliff")))
        return QSharedPointer<IFileLoader>(new FileLoaderXLIFF(frameworkId));

    if (frameworkId.isEmpty())
        return QSharedPointer<IFileLoader>(new FileLoader());

    const QString scriptPath = loaderScriptPath(frameworkId);
    if (!QFileInfo::exists(scriptPath))
        unknownFramework(frameworkId);
    // A loader whose script fails to load is never handed out.
    auto loader = std::make_unique<FileLoader>();
    loader->loadScript(scriptPath);
    return QSharedPointer<IFileLoader>(loader.release());
}
