#include "loaders/createfileloader.h"

#include <QFileInfo>
#include <QObject>

#include "core/datadirectory.h"
#include "core/error.h"
#include "core/filetools.h"
#include "model/frameworkinfo.h"
#include "model/ifileloader.h"

namespace {

[[noreturn]] void unknownFramework(const QString& frameworkId)
{
    throw Error(QObject::tr("Unknown framework '%1'").arg(frameworkId));
}

// The loader of a project whose framework is not chosen yet: a script loader without a
// script. Its definition keeps the values of a framework that declares nothing.
class ScriptlessFileLoader : public IFileLoader
{
public:
    IFrameworkInfo* frameworkInfo() override { return &m_frameworkInfo; }

    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& textIds) override
    {
        FileTools::readFile(path, true);
        sourceLanguage = QString();
        targetLanguage = QString();
        format = QString();
        textIds = false;
        return true;
    }

    // Without a script nothing is parsed, but a file that cannot be read fails as it
    // would with one.
    void loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                             const QString& encoding) override
    {
        FileTools::readFile(path, true);
    }

    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                             IErrorReporter* reporter) override
    {
    }

private:
    FrameworkInfo m_frameworkInfo;
};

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
        unknownFramework(frameworkId);
    if (frameworkId == QLatin1String("gettext"))
        unknownFramework(frameworkId);
    if (frameworkId.contains(QLatin1String("xliff")))
        unknownFramework(frameworkId);

    if (frameworkId.isEmpty())
        return QSharedPointer<IFileLoader>(new ScriptlessFileLoader());

    if (!QFileInfo::exists(loaderScriptPath(frameworkId)))
        unknownFramework(frameworkId);
    // Loader scripts are not run yet: a framework whose script exists has no loader either.
    unknownFramework(frameworkId);
}
