#include "setup/translationfiledialogs.h"

#include "core/filetools.h"
#include "loaders/gettext/languagefilesearch.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "properties/propertylist.h"
#include "shell/globalsettings.h"
#include "widgets/gmessagebox.h"

#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

TranslationFileDialogs::TranslationFileDialogs(Project* project, QWidget* parent)
    : m_project(project)
    , m_parent(parent)
{
}

bool TranslationFileDialogs::isLanguageDir() const
{
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    return info && info->isLanguageDir();
}

GFileTypes TranslationFileDialogs::translationFileTypes() const
{
    GFileTypes types;
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    if (!info)
        return types;
    for (const QString& extension : info->fileExtensions()) {
        const QString pattern = QLatin1Char('.') + extension;
        types.extensions.append(pattern);
        types.descriptions.insert(pattern, extension.toUpper() + QStringLiteral(" translation file"));
    }
    return types;
}

QString TranslationFileDialogs::languageCodePathPattern(const TranslationPackage* package, const QString& code) const
{
    const bool languageDir = isLanguageDir();
    QString referencePath;
    QString referenceCode;
    if (package) {
        const PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int i = 0; i < urls->count(); ++i) {
            if (!urls->at(i)->path().isEmpty()) {
                referencePath = urls->at(i)->path();
                referenceCode = urls->at(i)->language();
            }
        }
    }
    if (!referencePath.isEmpty() && !referenceCode.isEmpty()) {
        const QString separator = languageDir ? QStringLiteral("/?") : QStringLiteral("[/.]");
        QString underscored = referenceCode;
        underscored.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QString firstPart = referenceCode.section(QLatin1Char('-'), 0, 0);
        QString codeUnderscored = code;
        codeUnderscored.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QString codeFirstPart = code.section(QLatin1Char('-'), 0, 0);
        const QList<QPair<QString, QString>> candidates{
            {referenceCode, code}, {underscored, codeUnderscored}, {firstPart, codeFirstPart}};
        for (const auto& [found, replacement] : candidates) {
            // A code is text, not an expression: "+" or "." in it match only themselves.
            const QRegularExpression expression(QStringLiteral("/(") + QRegularExpression::escape(found)
                                                + QStringLiteral(")") + separator);
            QRegularExpressionMatch match;
            if (referencePath.lastIndexOf(expression, -1, &match) < 0)
                continue;
            const qsizetype at = match.capturedStart(1);
            return referencePath.left(at) + replacement + referencePath.mid(at + found.size());
        }
    }
    QString directory = package ? packageCommonDirectory(package) : QString();
    if (directory.isEmpty())
        directory = GlobalSettings().lastAddLanguagePath();
    if (languageDir)
        return directory;
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    const QString extension = info ? info->defaultFileExtension() : QString();
    const QString name =
        (directory.endsWith(QLatin1Char('/')) ? QStringLiteral("%1.") : QStringLiteral("/%1.")) + extension;
    return directory + name.arg(code);
}

QString TranslationFileDialogs::packageCommonDirectory(const TranslationPackage* package)
{
    QStringList paths;
    const PropertyListT<TranslationUrl>* urls = package->translationUrls();
    for (int i = 0; i < urls->count(); ++i) {
        const QString path = urls->at(i)->path();
        paths.append(path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath());
    }
    return FileTools::commonPath(paths);
}

QString TranslationFileDialogs::defaultStartDirectory() const
{
    const QStringList paths = m_project ? m_project->translationUrlPaths() : QStringList();
    if (!paths.isEmpty())
        return FileTools::commonPath(paths);
    return GlobalSettings().lastAddLanguagePath();
}

QStringList TranslationFileDialogs::collectLanguageFiles(const QStringList& directories)
{
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    const QStringList found = info ? findLanguageFiles(directories, *info) : QStringList();
    if (!found.isEmpty())
        return isLanguageDir() ? FoundLanguageFiles::folders(found) : found;
    const QStringList extensions = info ? info->fileExtensions() : QStringList();
    GMessageBox::warning(tr("No valid files found"),
                         tr("No language files found with extension .%1").arg(extensions.join(QStringLiteral("/."))));
    return {};
}

QStringList TranslationFileDialogs::selectTranslationDirectory()
{
    const QString directory = GFileDialog::getExistingDirectory(m_parent, tr("Select translation directory"),
                                                                defaultStartDirectory(), QFileDialog::ShowDirsOnly);
    if (directory.isEmpty())
        return {};
    GlobalSettings().setLastAddLanguagePath(directory);
    return collectLanguageFiles({directory});
}

QString TranslationFileDialogs::proposedPath(const QString& packageName, const QString& languageCode) const
{
    const TranslationPackage* package = m_project ? m_project->findTranslationPackage(packageName) : nullptr;
    return languageCodePathPattern(package, languageCode);
}

QString TranslationFileDialogs::selectTranslationFiles(const QString& packageName, const QString& languageCode)
{
    const QString file =
        GFileDialog::getOpenFileName(m_parent, tr("Select translation files"), proposedPath(packageName, languageCode),
                                     translationFileTypes(), true, true);
    if (file.isEmpty())
        return {};
    GlobalSettings().setLastAddLanguagePath(QFileInfo(file).absolutePath());
    return file;
}

QString TranslationFileDialogs::askTranslationFileName(const QString& packageName, const QString& languageCode)
{
    // The chooser asks before it takes an existing file's name: the new, empty file replaces
    // that file when the project is saved.
    const QString file =
        GFileDialog::getSaveFileName(m_parent, tr("Set translation file name"), proposedPath(packageName, languageCode),
                                     translationFileTypes(), true, true);
    if (file.isEmpty())
        return {};
    GlobalSettings().setLastAddLanguagePath(QFileInfo(file).absolutePath());
    return file;
}

QString TranslationFileDialogs::addLanguageDirectory(const QString& packageName, const QString& languageCode)
{
    const QString directory = GFileDialog::getExistingDirectory(m_parent, tr("Add language directory"),
                                                                proposedPath(packageName, languageCode), {});
    if (directory.isEmpty())
        return {};
    QString parent = directory;
    while (parent.size() > 1 && parent.endsWith(QLatin1Char('/')))
        parent.chop(1);
    GlobalSettings().setLastAddLanguagePath(QFileInfo(parent).absolutePath());
    return directory;
}
