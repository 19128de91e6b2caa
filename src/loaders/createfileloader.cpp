#include "loaders/createfileloader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>

#include <memory>

#include "core/datadirectory.h"
#include "core/error.h"
#include "loaders/scripts/fileloader.h"
#include "loaders/resx/fileloaderresx.h"
#include "loaders/xliff/fileloaderxliff.h"
#include "loaders/frameworkregistry.h"
#include "loaders/gettext/fileloaderpo.h"
#include "model/frameworkinfo.h"
#include "model/ifileloader.h"

namespace {

[[noreturn]] void unknownFramework(const QString& frameworkId)
{
    throw Error(QCoreApplication::translate("CreateFileLoader", "Unknown framework '%1'").arg(frameworkId));
}

QString loaderScriptPath(const QString& scriptName)
{
    return dataDirectory().absoluteFilePath(QStringLiteral("fileio/") + scriptName + QStringLiteral(".mjs"));
}

QSharedPointer<IFileLoader> scriptLoader(const QString& frameworkId, const QString& scriptName)
{
    const QString scriptPath = loaderScriptPath(scriptName);
    if (!QFileInfo::exists(scriptPath))
        unknownFramework(frameworkId);
    // A loader whose script fails to load is never handed out.
    auto loader = std::make_unique<FileLoader>();
    loader->loadScript(scriptPath);
    return QSharedPointer<IFileLoader>(loader.release());
}

} // namespace

QSharedPointer<IFileLoader> createFileLoader(const QString& frameworkId)
{
    if (frameworkId.isEmpty())
        return QSharedPointer<IFileLoader>(new FileLoader());
    const FrameworkEntry* entry = findFrameworkEntry(frameworkId);
    // An id the registry does not list may still name a script of the data folder, but
    // never a path: a project file must not make the program run a script from elsewhere.
    if (!entry) {
        if (frameworkId.contains(u'/') || frameworkId.contains(u'\\') || frameworkId.startsWith(u'.'))
            unknownFramework(frameworkId);
        return scriptLoader(frameworkId, frameworkId);
    }
    switch (entry->loader) {
    case LoaderKind::Resx:
        return QSharedPointer<IFileLoader>(new FileLoaderRESX(frameworkId));
    case LoaderKind::Po:
        return QSharedPointer<IFileLoader>(new FileLoaderPO(frameworkId));
    case LoaderKind::Xliff:
        return QSharedPointer<IFileLoader>(new FileLoaderXLIFF(frameworkId));
    case LoaderKind::Script:
        break;
    }
    return scriptLoader(frameworkId, entry->script);
}
