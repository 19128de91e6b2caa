/*
 * Turns the files a user drops or picks into ranked entries with a language, a source language and
 * a format. A drop first loses the files the project already has and the settings files; the rest
 * are examined, their source texts are detected only until the most common source language is
 * certain, and the entries are sorted by score. Entries add up over several drops, and those left
 * undetected are remembered by path for the next one, whereas a picked file replaces everything.
 * Apart from choosing the language table, the methods use the project without testing it for null.
 */
#include "loaders/gettext/languagefilefinder.h"

#include "core/filetools.h"
#include "core/glogstream.h"
#include "loaders/gettext/languagefilesearch.h"
#include "loaders/gettext/languageguess.h"
#include "model/frameworkfileformat.h"
#include "model/ifileloader.h"
#include "model/iframeworkinfo.h"
#include "model/itranslationsconsumer.h"
#include "model/project.h"
#include "model/translationimporterobject.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// For a language the loader found in the file itself. It outweighs one read from the path, but two
// word bonuses make up the difference: 20 + 2 * 10 = 40.
constexpr int declaredLanguageScore = 40;
// For a language or locale taken from the file's name or folders.
constexpr int pathLanguageScore = 20;
// Added once for each of the listed words that the display path contains.
constexpr int wordScore = 10;
// Given instead of the other scores, never added to them.
constexpr int uninspectableScore = -10;

/// The base a file's name shares with the other languages' files, when a language code
/// ends the name ("messages" of "messages_de.properties" or "messages.de.xlf"); "" when
/// the name is no more than a language ("pt_BR.po") or ends in none ("application.properties").
QString languageFamilyBase(const LanguageCodes& codes, const QString& path)
{
    // Cuts only the last suffix: "messages.de.xlf" gives "messages.de", which still shows the
    // language.
    const QString stem = QFileInfo(path).completeBaseName();
    // Has to come before the split below. "pt_BR" would otherwise be cut at "_", and as "BR" is
    // itself a spelling (of "br-FR"), "pt" would pass for a base.
    if (!codes.normalizeCode(stem).isEmpty())
        return QString();
    // The bounds keep at least one character on each side of the separator. Going from the left
    // finds the longest code first: "messages_pt_BR" is cut at index 8, where "pt_BR" is known,
    // and gives "messages" and not "messages_pt".
    for (qsizetype i = 1; i + 1 < stem.size(); ++i) {
        const QChar c = stem.at(i);
        if ((c == u'_' || c == u'.' || c == u'-') && !codes.normalizeCode(stem.mid(i + 1)).isEmpty())
            return stem.left(i);
    }
    return QString();
}

} // namespace

// The language table is made once, here; custom languages added to the project later are not seen
// by this finder.
LanguageFileFinder::LanguageFileFinder(const QSharedPointer<Project>& project)
    : m_project(project)
    , m_languageCodes(LanguageCodes::forProject(project))
{
}

LanguageFileFinder::~LanguageFileFinder() = default;

// Tells whether entries stand for folders and not for files. Without a framework the answer is
// false.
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
    // In folder mode callers get the language folders and not the files found in them.
    if (!files.isEmpty() && framework->fileMode() == FileMode::LanguageDir)
        return FoundLanguageFiles::folders(files);
    return files;
}

// Shortens a path below the root: with root "/srv/app", "/srv/app/i18n/de.json" becomes
// ".../i18n/de.json". The result also feeds the word bonus in examine(), so it influences the
// ranking.
QString LanguageFileFinder::displayPath(const QString& path, const QString& root) const
{
    QString result = path;
    if (!root.isEmpty() && path.startsWith(root)) {
        const QString rest = path.mid(root.size());
        // A root that ends in "/" leaves a rest without one, so the slash is supplied here.
        result = rest.startsWith(u'/') ? QStringLiteral("...") + rest : QStringLiteral(".../") + rest;
    }
    if (isLanguageDirMode() && !result.endsWith(u'/'))
        result += u'/';
    return result;
}

FoundLanguageFile LanguageFileFinder::examineFile(const QString& path, const QString& root) const
{
    QString sourceText;
    FoundLanguageFile file = examine(path, root, &sourceText);
    // Null means there is no text to detect, and the source language found by examine() stays.
    // This detects at once, while addDroppedFiles() collects the texts first to save detections.
    if (!sourceText.isNull())
        file.sourceLanguage = sourceLanguageOfText(sourceText);
    return file;
}

// Fills an entry in order of trust: the language the loader reports, then a gettext locale in the
// path, then a guess from the path. Detecting the language of the source text is slow and left to
// the caller, who gets that text through sourceText, or null if there is none.
FoundLanguageFile LanguageFileFinder::examine(const QString& path, const QString& root, QString* sourceText) const
{
    *sourceText = QString();
    FoundLanguageFile file;
    file.path = path;
    file.displayPath = displayPath(path, root);

    // In folder mode the path names a folder, so there is nothing for a loader to read and the
    // path alone decides.
    if (!isLanguageDirMode()) {
        bool inspected = false;
        const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
        // A file that cannot be read or parsed ranks last; it must not cost the
        // user the other files of the drop.
        try {
            inspected = loader
                && loader->inspectTranslationFileText(path, m_project->encoding(), file.sourceLanguage, *sourceText,
                                                      file.language, file.format, file.idIsText);
        } catch (const std::exception& e) {
            gWarning() << "Cannot inspect" << path << ":" << QString::fromUtf8(e.what());
            inspected = false;
        }
        // The loader writes straight into the entry and may have filled part of it before it
        // failed, so all its outputs are reset. Returning here also skips the word bonus, which
        // could otherwise lift the file above readable ones.
        if (!inspected) {
            *sourceText = QString();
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
        // A catalogue named after a gettext locale is read the way gettext names it.
        const IFrameworkInfo* framework = m_project->frameworkInfo();
        const QString locale = framework && framework->isGettext() ? gettextLocaleOfPath(path) : QString();
        if (!locale.isEmpty()) {
            file.language = languageFromGettextLocale(m_languageCodes, locale);
            // A locale the table lacks (ast, eo, ca@valencia, be@latin) is still the file's own
            // language: the bare language a path guess would find in its name is another one.
            if (file.language.isEmpty()) {
                file.customCode = customCodeOfGettextLocale(locale);
                file.customName = customNameOfGettextLocale(locale);
            }
            // Given even if the table lacks the locale, because the name does state a language.
            file.score = pathLanguageScore;
        } else {
            file.language = guessLanguageFromPath(m_languageCodes, path, root);
            if (!file.language.isEmpty())
                file.score = pathLanguageScore;
        }
    }

    // Looked for in the display path, so folders above the root do not count. They match as parts
    // of words: in ".../i18n/locales/de.json" both "i18n" and "locale" add 10.
    static const char16_t* const words[] = {u"translation", u"i18n", u"intl", u"language", u"translate", u"locale"};
    for (const char16_t* word : words) {
        if (file.displayPath.contains(QStringView(word), Qt::CaseInsensitive))
            file.score += wordScore;
    }
    return file;
}

// Moves the files the project already uses out of the list, comparing paths as exact strings.
// removeAll() also drops repeats within the drop, so a path is reported once.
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

// The order of the steps matters: the groups refer to entries by index, so the source language is
// settled before the sort, and rankFilesOfOneLanguage() needs both the final languages and the
// sorted places.
void LanguageFileFinder::addDroppedFiles(const QStringList& files)
{
    QString root = FileTools::commonPath(files);
    // A folder with a project marker makes a better root than the common folder, which for a
    // single language may lie deep in the tree. The search ends at the home folder.
    const QString projectRoot = findProjectRoot(root, QDir::homePath());
    if (!projectRoot.isEmpty())
        root = projectRoot;

    QStringList newFiles = files;
    // Known files leave first, so the check for settings files judges the new ones only.
    m_knownFiles = takeKnownFiles(newFiles, root);
    leaveOutSettingsFiles(newFiles, root);
    const TextLanguageVerdicts verdicts;
    // The files of a drop are mostly catalogues of one domain, many of them with the same IDs:
    // each text is detected at most once, for all files that hold it.
    QList<TextGroup> groups;
    QHash<QString, qsizetype> groupOfText;
    const auto addText = [&](qsizetype entry, QString text) {
        if (text.isNull())
            return;
        // Groups are referred to by index, because appending may move them in memory.
        qsizetype group = groupOfText.value(text, -1);
        if (group < 0) {
            group = groups.size();
            // The hash has to take its copy before the text is moved into the group.
            groupOfText.insert(text, group);
            groups.append(TextGroup{std::move(text), {}});
        }
        groups[group].entries.append(entry);
    };
    // Entries of an earlier drop whose language was not needed then count now.
    for (const QString& path : std::exchange(m_undetectedPaths, {})) {
        // The earlier sort moved the entries, so they are found again by path. The old list was
        // swapped out first, since settleSourceLanguage() may fill it anew.
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).path == path) {
                QString text;
                // Reads the file again for its text only; the returned entry is dropped and the
                // existing one stays as it is.
                examine(path, root, &text);
                addText(i, std::move(text));
                break;
            }
        }
    }
    for (const QString& file : std::as_const(newFiles)) {
        QString text;
        m_entries.append(examine(file, root, &text));
        addText(m_entries.size() - 1, std::move(text));
    }
    groupOfText.clear();
    settleSourceLanguage(std::move(groups));
    keepNamedLanguages();

    // The path breaks ties, so the order does not depend on the order of the drop.
    std::sort(m_entries.begin(), m_entries.end(), [](const FoundLanguageFile& a, const FoundLanguageFile& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.path < b.path;
    });
    rankFilesOfOneLanguage();
}

// For gettext, where a bare locale and one with more detail can end up with the same table code.
// If de.po and de_DE.po both came out as "de-DE", de_DE.po keeps it and de.po gets a custom code
// from its own locale. Two passes are needed because the bare file may come first.
void LanguageFileFinder::keepNamedLanguages()
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    if (!framework || !framework->isGettext())
        return;
    QSet<QString> named;
    for (const FoundLanguageFile& file : std::as_const(m_entries)) {
        const QString locale = gettextLocaleOfPath(file.path);
        if (!file.language.isEmpty() && !locale.isEmpty() && !isBareGettextLanguage(locale))
            named.insert(file.language);
    }
    for (FoundLanguageFile& file : m_entries) {
        const QString locale = gettextLocaleOfPath(file.path);
        if (file.language.isEmpty() || !named.contains(file.language) || !isBareGettextLanguage(locale))
            continue;
        file.language.clear();
        file.customCode = customCodeOfGettextLocale(locale);
        file.customName = customNameOfGettextLocale(locale);
    }
}

// Puts the fullest file of a language first, using only the places that language already holds.
// With files at places 0 and 3 that have 5 and 120 texts, the two swap, and the entries between
// them stay put.
void LanguageFileFinder::rankFilesOfOneLanguage()
{
    if (isLanguageDirMode())
        return;
    QHash<QString, QList<qsizetype>> places;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const FoundLanguageFile& file = m_entries.at(i);
        // Files with a custom code compete among themselves just like those with a table code.
        const QString language = file.language.isEmpty() ? file.customCode : file.language;
        if (!language.isEmpty())
            places[language].append(i);
    }
    for (const QList<qsizetype>& at : std::as_const(places)) {
        // Counting loads the whole file, so it is done only where there is something to compare.
        if (at.size() < 2)
            continue;
        QList<FoundLanguageFile> files;
        for (const qsizetype i : at) {
            files.append(m_entries.at(i));
            files.last().textCount = countTexts(files.last());
        }
        // Being stable, the sort keeps the score order among files with equally many texts. Files
        // that could not be counted have -1 and go last.
        std::stable_sort(files.begin(), files.end(), [](const FoundLanguageFile& a, const FoundLanguageFile& b) {
            return a.textCount > b.textCount;
        });
        for (qsizetype k = 0; k < at.size(); ++k)
            m_entries[at.at(k)] = files.at(k);
    }
}

namespace {

/// Counts the texts a loader reports, and nothing else.
class TextCounter : public IgnoringTranslationsConsumer
{
public:
    int count = 0;

    // Source texts and translations go into the same count, so an entry that reports both adds 2.
    void setSourceText(const QStringList&, const QString&, const QString&, const QString& text) override
    {
        if (!text.isEmpty())
            ++count;
    }
    void addTranslation(const QStringList&, const QString&, const QString&, const QString& text) override
    {
        if (!text.isEmpty())
            ++count;
    }
};

} // namespace

// Loads the file as an import would, but into a consumer that only counts. Returns -1 if there is
// no loader or the load fails; a readable file without texts gives 0 and still ranks above that.
int LanguageFileFinder::countTexts(const FoundLanguageFile& file) const
{
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    if (!loader)
        return -1;
    // The importer is given the address of the counter, so the counter is declared first and
    // destroyed last.
    TextCounter counter;
    TranslationImporterObject importer(&counter);
    importer.setLanguage(file.language.isEmpty() ? file.customCode : file.language, false);
    importer.setFile(file.path);
    // A file that cannot be read ranks after those that can; it costs the drop nothing else.
    try {
        // Stays empty if the project may choose the format itself or has none set.
        QString format;
        if (!m_project->canAutoChooseFileFormat()) {
            if (const FrameworkFileFormat* current = m_project->fileFormat())
                format = current->id();
        }
        loader->loadTranslationFile(file.path, format, &importer, m_project->encoding());
    } catch (const std::exception& e) {
        gWarning() << "Cannot count the texts of" << file.path << ":" << QString::fromUtf8(e.what());
        return -1;
    } catch (...) {
        gWarning() << "Cannot count the texts of" << file.path;
        return -1;
    }
    // A load with errors may have stopped halfway, so its count is not compared with complete
    // ones.
    return importer.errors().isEmpty() ? counter.count : -1;
}

// With messages_de.properties, messages.properties and application.properties in one folder, the
// only family is "messages": the first file carries a language, the second is the base itself, and
// the third is removed.
void LanguageFileFinder::leaveOutSettingsFiles(QStringList& files, const QString& root) const
{
    if (isLanguageDirMode())
        return;
    // Where the languages' files are named after one base (messages_de.properties), a file of
    // that base alone holds the default language (messages.properties); a file beside them
    // whose name neither carries a language nor is such a base holds something else: the
    // framework's own settings (Spring's application.properties), which must not be bound as
    // a language. A file whose path shows a language stays, however it is named.
    QSet<QString> families;
    for (const QString& file : std::as_const(files)) {
        const QString base = languageFamilyBase(m_languageCodes, file);
        if (!base.isEmpty())
            families.insert(QFileInfo(file).absolutePath() + u'/' + base);
    }
    // Without a file named after a language there is no pattern to judge by, so all files stay.
    if (families.isEmpty())
        return;
    files.removeIf([&](const QString& file) {
        const QFileInfo info(file);
        if (families.contains(info.absolutePath() + u'/' + info.completeBaseName()))
            return false;
        return languageFamilyBase(m_languageCodes, file).isEmpty()
            && guessLanguageFromPath(m_languageCodes, file, root).isEmpty();
    });
}

// Starts over with a single file whose own folder is the root. It is examined completely, so
// nothing remains to be detected later.
void LanguageFileFinder::addPickedFile(const QString& path)
{
    m_knownFiles.clear();
    m_knownFileDisplayPaths.clear();
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString root = slash >= 0 ? path.left(slash) : QString();
    m_entries = {examineFile(path, root)};
    m_undetectedPaths.clear();
    m_mostCommonSourceLanguage = m_entries.first().sourceLanguage;
}

namespace {

/// The key with the highest count; of equal ones the smallest; "" for none.
QString mostFrequentKey(const QMap<QString, int>& counts)
{
    QString best;
    int bestCount = 0;
    // QMap iterates in ascending key order and the comparison is strict, so the smallest of
    // equally frequent keys wins.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

/// Whether the key with the highest count stays ahead of every other however the outstanding
/// ones count.
bool isSettled(const QMap<QString, int>& counts, qsizetype outstanding)
{
    qsizetype first = 0;
    qsizetype second = 0;
    for (const int count : counts) {
        if (count > first) {
            second = first;
            first = count;
        } else if (count > second) {
            second = count;
        }
    }
    // Assumes the worst case, in which all outstanding entries go to the runner-up. With counts 5
    // and 2, two outstanding are settled (5 > 4), three are not (5 > 5 fails), as a tie would be
    // decided by the key.
    return first > second + outstanding;
}

} // namespace

// Detects one text after another and stops once the rest can no longer change the winner. If 6 of
// 10 files share a text, a single detection gives 6 > 0 + 4 and the other texts are left alone.
void LanguageFileFinder::settleSourceLanguage(QList<TextGroup> groups)
{
    QList<bool> pending(m_entries.size(), false);
    qsizetype outstanding = 0;
    for (const TextGroup& group : std::as_const(groups)) {
        for (const qsizetype entry : group.entries)
            pending[entry] = true;
        outstanding += group.entries.size();
    }
    QMap<QString, int> counts;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // Entries without a text to detect count right away with what they have. An empty source
        // language is a key like any other and can win.
        if (!pending.at(i))
            ++counts[m_entries.at(i).sourceLanguage];
    }
    // The most common texts first: they settle the count soonest.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const TextGroup& a, const TextGroup& b) { return a.entries.size() > b.entries.size(); });
    qsizetype next = 0;
    for (; next < groups.size() && !isSettled(counts, outstanding); ++next) {
        const QString language = sourceLanguageOfText(groups.at(next).text);
        for (const qsizetype entry : groups.at(next).entries)
            m_entries[entry].sourceLanguage = language;
        counts[language] += int(groups.at(next).entries.size());
        outstanding -= groups.at(next).entries.size();
    }
    // Saved as paths because the caller sorts the entries next, which makes indexes useless.
    for (; next < groups.size(); ++next) {
        for (const qsizetype entry : groups.at(next).entries)
            m_undetectedPaths.append(m_entries.at(entry).path);
    }
    m_mostCommonSourceLanguage = mostFrequentKey(counts);
}

// Concerns the files the project already had, not the ranked entries.
QStringList LanguageFileFinder::paths(bool displayPaths) const
{
    return displayPaths ? m_knownFileDisplayPaths : m_knownFiles;
}

// Speaks for the best-ranked entry only; false if there is none.
bool LanguageFileFinder::firstEntryFlag() const
{
    return !m_entries.isEmpty() && m_entries.first().idIsText;
}

QString LanguageFileFinder::mostCommonSourceLanguage() const
{
    return m_mostCommonSourceLanguage;
}

// Counts over all entries, including those whose format is empty.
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
    return mostFrequentKey(counts);
}

// The order of the list is the preference, whatever the order of the codes passed in: "fr-FR" and
// "de-DE" give "de-DE". Codes are compared exactly, so they must be in the table's casing.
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

// Climbs from the start to the nearest folder that holds a composer.json or package.json, and
// returns "" if it meets none.
QString findProjectRoot(const QString& start, const QString& stop)
{
    if (start.isEmpty())
        return QString();
    const QFileInfo startInfo(start);
    // If the start is not an existing folder, the search begins in the folder that contains it.
    QDir dir(startInfo.isDir() ? startInfo.absoluteFilePath() : startInfo.absolutePath());
    const QDir stopDir(stop);
    QString previous;
    for (;;) {
        if (!dir.isReadable() || dir.isRoot())
            return QString();
        const QString current = dir.absolutePath();
        // Ends the loop if going up did not lead to another folder.
        if (current == previous)
            return QString();
        // Tested before the markers, so the stop folder is never a root, even if it holds a
        // package.json.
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
