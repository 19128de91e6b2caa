#include "loaders/gettext/languagefilefinder.h"

#include "core/filetools.h"
#include "core/glogstream.h"
#include "loaders/gettext/languagefilesearch.h"
#include "loaders/gettext/languageguess.h"
#include "model/ifileloader.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>

#include <exception>

namespace {

constexpr int declaredLanguageScore = 40;
constexpr int pathLanguageScore = 20;
constexpr int wordScore = 10;
constexpr int uninspectableScore = -10;

} // namespace

LanguageFileFinder::LanguageFileFinder(const QSharedPointer<Project>& project)
    : m_project(project)
    , m_languageCodes(LanguageCodes::forProject(project))
{
}

LanguageFileFinder::~LanguageFileFinder() = default;

bool LanguageFileFinder::isLanguageDirMode() const
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    return framework && framework->fileMode() == FileMode::LanguageDir;
}

QStringList LanguageFileFinder::findLanguageFilesForProject(const QStringList& paths) const
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    if (!framework)
        return {};
    const QStringList files = findLanguageFiles(paths, *framework);
    if (!files.isEmpty() && framework->fileMode() == FileMode::LanguageDir)
        return FoundLanguageFiles::folders(files);
    return files;
}

QString LanguageFileFinder::displayPath(const QString& path, const QString& root) const
{
    QString result = path;
    if (!root.isEmpty() && path.startsWith(root)) {
        const QString rest = path.mid(root.size());
        result = rest.startsWith(u'/') ? QStringLiteral("...") + rest : QStringLiteral(".../") + rest;
    }
    if (isLanguageDirMode() && !result.endsWith(u'/'))
        result += u'/';
    return result;
}

FoundLanguageFile LanguageFileFinder::examineFile(const QString& path, const QString& root) const
{
    FoundLanguageFile file;
    file.path = path;
    file.displayPath = displayPath(path, root);

    if (!isLanguageDirMode()) {
        bool inspected = false;
        const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
        // A file that cannot be read or parsed ranks last; it must not cost the
        // user the other files of the drop.
        try {
            inspected = loader
                && loader->inspectTranslationFile(path, m_project->encoding(), file.sourceLanguage, file.language,
                                                  file.format, file.idIsText);
        } catch (const std::exception& e) {
            gWarning() << "Cannot inspect" << path << ":" << QString::fromUtf8(e.what());
            inspected = false;
        }
        if (!inspected) {
            file.sourceLanguage.clear();
            file.language.clear();
            file.format.clear();
            file.idIsText = false;
            file.score = uninspectableScore;
            return file;
        }
    }

    if (!file.language.isEmpty()) {
        file.score = declaredLanguageScore;
    } else {
        file.language = guessLanguageFromPath(m_languageCodes, path, root);
        if (!file.language.isEmpty())
            file.score = pathLanguageScore;
    }

    static const char16_t* const words[] = {u"translation", u"i18n", u"intl", u"language", u"translate", u"locale"};
    for (const char16_t* word : words) {
        if (file.displayPath.contains(QStringView(word), Qt::CaseInsensitive))
            file.score += wordScore;
    }
    return file;
}

QStringList LanguageFileFinder::takeKnownFiles(QStringList& files, const QString& root)
{
    QStringList known;
    for (const QString& path : m_project->translationUrlPaths()) {
        if (files.removeAll(path) > 0) {
            known.append(path);
            m_knownFileDisplayPaths.append(displayPath(path, root));
        }
    }
    return known;
}

void LanguageFileFinder::addDroppedFiles(const QStringList& files)
{
    QString root = FileTools::commonPath(files);
    const QString projectRoot = findProjectRoot(root, QDir::homePath());
    if (!projectRoot.isEmpty())
        root = projectRoot;

    QStringList newFiles = files;
    m_knownFiles = takeKnownFiles(newFiles, root);
    const TextLanguageVerdicts verdicts;
    for (const QString& file : std::as_const(newFiles))
        m_entries.append(examineFile(file, root));

    std::sort(m_entries.begin(), m_entries.end(), [](const FoundLanguageFile& a, const FoundLanguageFile& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.path < b.path;
    });
}

void LanguageFileFinder::addPickedFile(const QString& path)
{
    m_knownFiles.clear();
    m_knownFileDisplayPaths.clear();
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString root = slash >= 0 ? path.left(slash) : QString();
    m_entries = {examineFile(path, root)};
}

QStringList LanguageFileFinder::paths(bool displayPaths) const
{
    return displayPaths ? m_knownFileDisplayPaths : m_knownFiles;
}

bool LanguageFileFinder::firstEntryFlag() const
{
    return !m_entries.isEmpty() && m_entries.first().idIsText;
}

QString LanguageFileFinder::mostCommonSourceLanguage() const
{
    QStringList languages;
    for (const FoundLanguageFile& file : m_entries)
        languages.append(file.sourceLanguage);
    return mostFrequentString(languages);
}

QString LanguageFileFinder::mostCommonFormat() const
{
    QStringList formats;
    for (const FoundLanguageFile& file : m_entries)
        formats.append(file.format);
    return mostFrequentString(formats);
}

QString mostFrequentString(const QStringList& strings)
{
    QMap<QString, int> counts;
    for (const QString& s : strings)
        ++counts[s];
    QString best;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

QString preferredSourceLanguage(const QStringList& codes)
{
    static const char16_t* const preferred[] = {u"en-US", u"de-DE", u"en-GB", u"fr-FR", u"de-CH",
                                                u"es-ES", u"nl-NL", u"it-IT", u"sv-SE", u"pt-BR"};
    for (const char16_t* code : preferred) {
        const QString s = QString::fromUtf16(code);
        if (codes.contains(s))
            return s;
    }
    return QString();
}

QString findProjectRoot(const QString& start, const QString& stop)
{
    if (start.isEmpty())
        return QString();
    const QFileInfo startInfo(start);
    QDir dir(startInfo.isDir() ? startInfo.absoluteFilePath() : startInfo.absolutePath());
    const QDir stopDir(stop);
    QString previous;
    for (;;) {
        if (!dir.isReadable() || dir.isRoot())
            return QString();
        const QString current = dir.absolutePath();
        if (current == previous)
            return QString();
        if (canonicalPathsEqual(stopDir, current))
            return QString();
        previous = current;
        for (const char* marker : {"composer.json", "package.json"}) {
            if (QFileInfo(dir.filePath(QString::fromLatin1(marker))).isFile())
                return current;
        }
        if (!dir.cdUp())
            return QString();
    }
}
