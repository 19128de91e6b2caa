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

#include <QDir>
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

namespace {

/// The reference path with its language, written as `referenceCode` is or as its parts are,
/// replaced by `code` written the same way; "" when the path shows the language nowhere.
QString replaceLanguageInPath(const QString& referencePath, const QString& referenceCode, const QString& code,
                              bool languageDir)
{
    // A language is a folder, or ends a file name after its base: messages_de.properties,
    // messages.de.xlf. In a folder per language it names the folder alone.
    const QString before = languageDir ? QStringLiteral("/") : QStringLiteral("[/_.]");
    const QString after = languageDir ? QStringLiteral("/?") : QStringLiteral("[/.]");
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
        const QRegularExpression expression(before + QStringLiteral("(") + QRegularExpression::escape(found)
                                            + QStringLiteral(")") + after);
        QRegularExpressionMatch match;
        if (referencePath.lastIndexOf(expression, -1, &match) < 0)
            continue;
        const qsizetype at = match.capturedStart(1);
        return referencePath.left(at) + replacement + referencePath.mid(at + found.size());
    }
    return QString();
}

/// The folders a proposed path needs that do not exist yet, made for a chooser to start in and
/// take (a file chooser takes no folder that is not there); those left unused and empty when
/// the chooser closes go again.
class ProposedFolders
{
public:
    explicit ProposedFolders(const QString& folder)
    {
        QString missing = FileTools::cleanAbsolutePath(folder);
        QStringList created;
        while (!missing.isEmpty() && !QFileInfo::exists(missing)) {
            created.prepend(missing);
            const QString parent = QFileInfo(missing).absolutePath();
            if (parent == missing)
                break;
            missing = parent;
        }
        for (const QString& path : std::as_const(created)) {
            if (!QDir().mkdir(path))
                break;
            m_created.append(path);
        }
    }
    ProposedFolders(const ProposedFolders&) = delete;
    ProposedFolders& operator=(const ProposedFolders&) = delete;

    /// The folder the user chose, or that holds the file the user named: it stays.
    void keep(const QString& folder) { m_kept = FileTools::cleanAbsolutePath(folder); }

    ~ProposedFolders()
    {
        for (auto it = m_created.crbegin(); it != m_created.crend(); ++it) {
            // Only an empty folder goes: whatever the user put there stays, and so do the
            // folders around the one kept.
            if (*it != m_kept)
                QDir().rmdir(*it);
        }
    }

private:
    QStringList m_created;
    QString m_kept;
};

} // namespace

QString TranslationFileDialogs::pathNamedLikeOthers(const TranslationPackage* package, const QString& code) const
{
    if (!package)
        return QString();
    // The last file first; a file whose path names no language (the default language's
    // messages.properties) leaves the choice to the one before it.
    const PropertyListT<TranslationUrl>* urls = package->translationUrls();
    for (int i = urls->count() - 1; i >= 0; --i) {
        const TranslationUrl* url = urls->at(i);
        if (url->path().isEmpty() || url->language().isEmpty())
            continue;
        const QString proposal = replaceLanguageInPath(url->path(), url->language(), code, isLanguageDir());
        if (!proposal.isEmpty())
            return proposal;
    }
    return QString();
}

QString TranslationFileDialogs::languageCodePathPattern(const TranslationPackage* package, const QString& code) const
{
    const QString named = pathNamedLikeOthers(package, code);
    if (!named.isEmpty())
        return named;
    QString directory = package ? packageCommonDirectory(package) : QString();
    if (directory.isEmpty())
        directory = GlobalSettings().lastAddLanguagePath();
    if (isLanguageDir())
        return directory;
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    const QString extension = info ? info->defaultFileExtension() : QString();
    const QString name =
        (directory.endsWith(QLatin1Char('/')) ? QStringLiteral("%1.") : QStringLiteral("/%1.")) + extension;
    return directory + name.arg(code);
}

QString TranslationFileDialogs::packageCommonDirectory(const TranslationPackage* package)
{
    // A language without its file yet (the one being set, most often) lies beside the others.
    QStringList paths;
    const PropertyListT<TranslationUrl>* urls = package->translationUrls();
    for (int i = 0; i < urls->count(); ++i) {
        const QString path = urls->at(i)->path();
        if (!path.isEmpty())
            paths.append(QFileInfo(path).absoluteFilePath());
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
    const QString proposal = proposedPath(packageName, languageCode);
    ProposedFolders folders(QFileInfo(proposal).absolutePath());
    // The chooser asks before it takes an existing file's name: the new, empty file replaces
    // that file when the project is saved.
    const QString file = GFileDialog::getSaveFileName(m_parent, tr("Set translation file name"), proposal,
                                                      translationFileTypes(), true, true);
    if (file.isEmpty())
        return {};
    folders.keep(QFileInfo(file).absolutePath());
    GlobalSettings().setLastAddLanguagePath(QFileInfo(file).absolutePath());
    return file;
}

QString TranslationFileDialogs::addLanguageDirectory(const QString& packageName, const QString& languageCode)
{
    const QString proposal = proposedPath(packageName, languageCode);
    // Only a folder per language makes the proposal a folder.
    ProposedFolders folders(isLanguageDir() ? proposal : QFileInfo(proposal).absolutePath());
    const QString directory = GFileDialog::getExistingDirectory(m_parent, tr("Add language directory"), proposal, {});
    if (directory.isEmpty())
        return {};
    folders.keep(directory);
    QString parent = directory;
    while (parent.size() > 1 && parent.endsWith(QLatin1Char('/')))
        parent.chop(1);
    GlobalSettings().setLastAddLanguagePath(QFileInfo(parent).absolutePath());
    return directory;
}
