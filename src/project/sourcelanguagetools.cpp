/*
 * Switches a project's source language and works out which one to propose for a set of files. A
 * switch changes the primary language property and the embedded flag first, then the language
 * entries and their translations, and last the translation URLs, since each later step reads what
 * the earlier ones left. Proposals come from two separate paths that change nothing: one asks the
 * files for the language they declare, the other weighs what a file finder saw. Only
 * proposeSourceLanguage carries a proposal on into a switch.
 */
#include "project/sourcelanguagetools.h"

#include "loaders/frameworkdetector.h"
#include "loaders/gettext/languagecodes.h"
#include "loaders/gettext/languagefilefinder.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/createemptytranslationsvisitor.h"
#include "model/foldernode.h"
#include "model/ifileloader.h"
#include "model/iframeworkinfo.h"
#include "model/language.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "model/treemanipulator.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <exception>

SourceLanguageTools::SourceLanguageTools(QSharedPointer<Project> project)
    : m_project(std::move(project))
{
}

// Mirrors the guards and branches of setSourceLanguage without changing anything, so the two must
// be kept in step: a case added there needs its answer here.
bool SourceLanguageTools::wouldReadFilesAgain(const QString& code, bool embedded) const
{
    if (embedded && code.isEmpty())
        return false;
    if (!embedded && !code.isEmpty() && !m_project->findLanguage(code))
        return false;
    const QString oldCode = m_project->primaryLanguageProperty()->value();
    const bool oldEmbedded = m_project->hasEmbeddedSourceTexts();
    if (oldCode == code && oldEmbedded == embedded)
        return false;
    // The framework can demand a reload for any real change, so it is asked only after rejected
    // and unchanged requests have returned false.
    const IFrameworkInfo* info = m_project->frameworkInfo();
    if (info && info->requiresReloadOnSourceLanguageChange())
        return true;
    // An embedded language's texts come from the source texts of the files: read again where
    // one becomes embedded, and where the embedded one cannot simply take the new code (it
    // has an entry of its own).
    if (!oldEmbedded && embedded)
        return true;
    // With "en" embedded and listed, a switch to an unlisted "de" is a plain rename and needs no
    // reload. If "de" is already listed, changeLanguage refuses and the texts must be read again.
    return oldEmbedded && embedded
        && (oldCode.isEmpty() || !m_project->findLanguage(oldCode) || m_project->findLanguage(code));
}

void SourceLanguageTools::setSourceLanguage(const QString& code, bool embedded, bool& needsReload)
{
    // Must come before the first setValue below: the answer compares the request with the
    // project's present code and flag, and afterwards the two would look equal.
    needsReload = wouldReadFilesAgain(code, embedded);
    if (embedded && code.isEmpty())
        return;
    if (!embedded && !code.isEmpty() && !m_project->findLanguage(code))
        return;

    // The old state is kept in locals because the property and the flag are overwritten before the
    // branches below decide what to do with the old language.
    const QString oldCode = m_project->primaryLanguageProperty()->value();
    const bool oldEmbedded = m_project->hasEmbeddedSourceTexts();
    if (oldCode == code && oldEmbedded == embedded)
        return;

    m_project->primaryLanguageProperty()->setValue(
        code, code.isEmpty() ? tr("clear source language") : tr("set source language"));
    m_project->setEmbeddedSourceTexts(embedded);

    // When neither the old nor the new language is embedded, no branch runs: the guard above has
    // already made sure that a non-empty code is in the language list.
    if (oldEmbedded && !embedded) {
        // The embedded language that becomes one with files keeps its entry and texts;
        // removing it would leave a source language that is no project language.
        if (oldCode != code)
            removeLanguageStep(oldCode);
    } else if (!oldEmbedded && embedded) {
        // Does nothing if the code is already listed. Such a language keeps its entry and
        // translations, and only its URLs are dealt with further down.
        addLanguageStep(code);
    } else if (oldEmbedded && embedded) {
        if (oldCode.isEmpty()) {
            addLanguageStep(code);
        } else if (!changeLanguage(oldCode, code)) {
            // The new code has an entry of its own: the old embedded language would stay
            // behind as a language with files but without any, so it goes, and the new
            // one's texts must come from the source texts of the files again.
            removeLanguageStep(oldCode);
            addLanguageStep(code);
        }
    }

    // An embedded source language has no files; a language with files has one per package.
    matchTranslationUrls(code);
    // The old code may have lost its entry or changed between embedded and having files, so its
    // URLs are matched too. With an unchanged code the call above has done that already.
    if (oldCode != code)
        matchTranslationUrls(oldCode);
}

void SourceLanguageTools::clearSourceLanguage()
{
    // An empty code passes the guards only with embedded false. An embedded old language then
    // differs from the empty code and is removed.
    bool ignored = false;
    setSourceLanguage(QString(), false, ignored);
}

SourceLanguageTools::Proposal SourceLanguageTools::sourceLanguageProposal(const QStringList& filePaths,
                                                                          const QStringList& languageCodes,
                                                                          const LanguageFileFinder& finder) const
{
    // The files' languages are the project's once they are added.
    QStringList projectCodes = m_project->languageCodes(LanguageSet::WithFiles);
    // Works on a local copy and skips codes already in it, so the project stays as it is and a
    // code shared by several files is added once.
    for (const QString& code : languageCodes) {
        if (!projectCodes.contains(code))
            projectCodes.append(code);
    }
    return proposal(filePaths, languageCodes, finder, projectCodes);
}

SourceLanguageTools::Proposal SourceLanguageTools::namedSourceLanguage() const
{
    // Path and code are appended in pairs, which keeps the lists parallel as the overload called
    // at the end requires. A URL without a path, such as addTranslationUrl creates, stands for no
    // file and is left out.
    QStringList paths;
    QStringList codes;
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const PropertyListT<TranslationUrl>* urls = packages->at(i)->translationUrls();
        for (int j = 0; j < urls->count(); ++j) {
            if (urls->at(j)->path().isEmpty())
                continue;
            paths.append(urls->at(j)->path());
            codes.append(urls->at(j)->language());
        }
    }
    return namedSourceLanguage(paths, codes);
}

QString SourceLanguageTools::templateSourceLanguage(const QStringList& filePaths,
                                                    const QStringList& languageCodes) const
{
    const IFrameworkInfo* info = m_project->frameworkInfo();
    // The index found in one list is used in the other, so lists of unequal length are turned away
    // here.
    if (!info || info->name() != QLatin1String("arb") || filePaths.size() != languageCodes.size())
        return QString();
    for (const QString& path : filePaths) {
        const QString templateFile = flutterTemplateArbFile(path);
        if (templateFile.isEmpty())
            continue;
        for (qsizetype i = 0; i < filePaths.size(); ++i) {
            const QFileInfo file(filePaths.at(i));
            // The cleaned path is compared first, which also works for a file not on disk. The
            // canonical comparison catches links to the same file. It needs the exists() test,
            // because canonicalFilePath() is empty for a missing file and two missing files would
            // count as equal.
            if (QDir::cleanPath(file.absoluteFilePath()) == templateFile
                || (file.exists() && file.canonicalFilePath() == QFileInfo(templateFile).canonicalFilePath()))
                return languageCodes.at(i);
        }
    }
    return QString();
}

SourceLanguageTools::Proposal SourceLanguageTools::namedSourceLanguage(const QStringList& filePaths,
                                                                       const QStringList& languageCodes) const
{
    Proposal result;
    const IFrameworkInfo* info = m_project->frameworkInfo();
    if (!info || info->isGettext() || filePaths.size() != languageCodes.size())
        return result;
    // For this framework the template alone decides: without one the result stays empty, and no
    // file is inspected for a declared language.
    if (info->name() == QLatin1String("arb")) {
        result.code = templateSourceLanguage(filePaths, languageCodes);
        return result;
    }
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    if (!loader)
        return result;
    QString declared;
    // The first file that declares a source language settles it. Later files are not inspected, so
    // differing declarations among them go unnoticed.
    for (const QString& path : filePaths) {
        QString source;
        QString target;
        QString format;
        bool textIds = false;
        // A file that cannot be read names nothing; the others may.
        try {
            if (loader->inspectTranslationFile(path, m_project->encoding(), source, target, format, textIds)
                && !source.isEmpty()) {
                declared = source;
                break;
            }
        } catch (const std::exception&) {
        }
    }
    if (declared.isEmpty())
        return result;
    // The language of the files that is the declared one: the same code, else the one file
    // language of the declared language's subtag ("en" of en-GB).
    const LanguageCodes table = LanguageCodes::forProject(m_project);
    const QString code = table.normalizeCode(declared);
    if (!code.isEmpty() && languageCodes.contains(code)) {
        result.code = code;
        return result;
    }
    // Taken from the declared spelling, not the normalized code, so it also works where the table
    // gives none: "en_GB" and "en-GB" both become "en".
    const QString subtag = declared.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
    QStringList sameLanguage;
    for (const QString& language : languageCodes) {
        if (language.section(u'-', 0, 0).toLower() == subtag && !sameLanguage.contains(language))
            sameLanguage.append(language);
    }
    // Exactly one match is needed. A declared "en-AU" with files in "en-US" and "en-GB" is
    // ambiguous and proposes nothing, while "en-US" in two packages counts once. Only when no file
    // shares the subtag, as with "de" and "fr", can the declared language be proposed as embedded.
    if (sameLanguage.size() == 1) {
        result.code = sameLanguage.first();
    } else if (sameLanguage.isEmpty() && !code.isEmpty()
               && (info->supportsEmbeddedSourceTexts() || info->writesEmbeddedSourceTexts())) {
        result.code = code;
        result.embedded = true;
    }
    return result;
}

SourceLanguageTools::Proposal SourceLanguageTools::proposal(const QStringList& filePaths,
                                                            const QStringList& languageCodes,
                                                            const LanguageFileFinder& finder,
                                                            const QStringList& projectCodes) const
{
    Proposal result;
    // A source language already set is never replaced by a proposal.
    if (m_project->hasPrimaryLanguage() || filePaths.isEmpty())
        return result;
    const IFrameworkInfo* info = m_project->frameworkInfo();
    if (!info || !info->supportsEmbeddedSourceTexts())
        return result;

    const bool singleFile = filePaths.size() == 1;
    const LanguageCodes table = LanguageCodes::forProject(m_project);
    if (finder.firstEntryFlag()) {
        // A file names its source language in its own spelling; a code the table does not
        // know would make the project fail its check when it is opened next.
        const QString named = table.normalizeCode(finder.mostCommonSourceLanguage());
        // Tests the finder's own spelling rather than the normalized code. A named language that
        // normalizes to nothing thus leaves the code empty, meaning no proposal, instead of
        // falling through to the "en-US" guess below.
        if (!finder.mostCommonSourceLanguage().isEmpty()) {
            result.code = named;
            result.embedded = !projectCodes.contains(named);
        } else if (singleFile) {
            // A single "de" file gets "en-US" as its embedded language. If "en-US" is already
            // among the project's codes, the code stays empty and nothing is proposed.
            const QString fallback = QStringLiteral("en-US");
            if (!projectCodes.contains(fallback))
                result.code = fallback;
            result.embedded = true;
        } else {
            result.code = preferredSourceLanguage(projectCodes);
        }
    } else if (singleFile) {
        // value(0) yields an empty string for an empty list, which again means no proposal.
        result.code = languageCodes.value(0);
    } else {
        result.code = preferredSourceLanguage(projectCodes);
    }
    return result;
}

// Expects the files' languages to be in the project already, so it passes the project's own codes,
// where sourceLanguageProposal has to merge them in. needsReload is reset first because
// setSourceLanguage, which would set it, may not be called.
void SourceLanguageTools::proposeSourceLanguage(const QStringList& filePaths, const QStringList& languageCodes,
                                                const LanguageFileFinder& finder, bool& needsReload)
{
    needsReload = false;
    const Proposal chosen =
        proposal(filePaths, languageCodes, finder, m_project->languageCodes(LanguageSet::WithFiles));
    if (!chosen.code.isEmpty())
        setSourceLanguage(chosen.code, chosen.embedded, needsReload);
}

// Does not look for an existing URL: a second call with the same code gives each package a second
// one. matchTranslationUrls checks before it adds.
void SourceLanguageTools::addTranslationUrls(Project* project, const QString& code)
{
    PropertyListT<TranslationPackage>* packages = project->translationPackages();
    for (int i = 0; i < packages->count(); ++i)
        addTranslationUrl(project, packages->at(i), code);
}

void SourceLanguageTools::addTranslationUrl(Project* project, TranslationPackage* package, const QString& code)
{
    auto* url = new TranslationUrl(project);
    // The code is set before the append, so the package's list never holds a URL without its
    // language.
    url->languageProperty()->setValue(code, tr("initialize translation URL"));
    package->translationUrls()->append(url, tr("add translation URL to package ") + package->name());
}

void SourceLanguageTools::removeTranslationUrls(Project* project, const QString& code)
{
    PropertyListT<TranslationPackage>* packages = project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        TranslationPackage* package = packages->at(i);
        // Packages without a URL for the code are passed over, so repeating the call is harmless.
        if (TranslationUrl* url = package->findTranslationUrl(code))
            package->translationUrls()->remove(url, tr("remove translation URL from package"));
    }
}

void SourceLanguageTools::addLanguageStep(const QString& code)
{
    if (code.isEmpty() || m_project->findLanguage(code))
        return;
    auto* language = new Language(m_project.data());
    // Set before the language joins the list, so the append below is the step that undo takes
    // back, not the naming of an entry nobody has seen yet.
    language->codeProperty()->setValueWithoutUndo(code);
    m_project->languages()->append(language, tr("add language"));
    createEmptyTranslationsForLanguage(m_project.data(), code, nullptr);
}

void SourceLanguageTools::removeLanguageStep(const QString& code)
{
    Language* language = m_project->findLanguage(code);
    if (!language)
        return;
    // Takes the language's translations out of the tree first, so none is left behind for a code
    // that is no longer listed.
    TreeManipulator(m_project).removeTranslationsForLanguage(code);
    m_project->languages()->remove(language, tr("remove language"));
}

bool SourceLanguageTools::changeLanguage(const QString& oldCode, const QString& newCode)
{
    Language* language = m_project->findLanguage(oldCode);
    // Both checks run before anything is touched, so false means an unchanged project, and
    // setSourceLanguage can fall back to removing one language and adding the other. They also
    // keep two entries from sharing a code.
    if (!language || m_project->findLanguage(newCode))
        return false;
    language->codeProperty()->setValue(newCode, tr("change language"));
    // Both lists are sorted by code and searched by bisection; a renamed entry must move
    // to its place, and every ID must list its languages in the project's order.
    m_project->languages()->sort();
    const QList<ConceptNode*> concepts = CollectNodesVisitor(m_project->folderNode()).conceptNodes();
    for (ConceptNode* conceptNode : concepts) {
        const QList<Translation*> translations = conceptNode->translationsForLanguage(oldCode);
        for (Translation* translation : translations)
            translation->setLanguage(newCode, tr("change translation"));
        // Only IDs that had a translation in the old language can be out of order, so the others
        // are not sorted.
        if (!translations.isEmpty())
            conceptNode->translations()->sort();
    }
    return true;
}

void SourceLanguageTools::matchTranslationUrls(const QString& code)
{
    if (code.isEmpty())
        return;
    // Reads the language list and embedded flag as they are now, so it must run after both are
    // updated. Called earlier, it would match the URLs to the old state.
    if (!m_project->languageCodes(LanguageSet::WithFiles).contains(code)) {
        removeTranslationUrls(m_project.data(), code);
        return;
    }
    PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        TranslationPackage* package = packages->at(i);
        // Adding only where a URL is missing keeps existing ones with their paths and makes
        // repeated calls harmless.
        if (!package->findTranslationUrl(code))
            addTranslationUrl(m_project.data(), package, code);
    }
}
