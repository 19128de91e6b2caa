/*
 * Adds, removes and renames the languages and translation packages of a project, keeping the
 * language list, the URLs in each package and the ID tree in step with one another. The check
 * methods report a problem and change nothing; most editing methods do not repeat those checks, so
 * callers run them first. The edits run inside undo macros that may nest, as when removing the
 * last package removes the languages too. Giving or taking the role of source language is left to
 * m_sourceLanguageTools.
 */
#include "project/languagetools.h"

#include "loaders/gettext/languagecodes.h"
#include "model/createemptytranslationsvisitor.h"
#include "model/foldernode.h"
#include "model/ierrorreporter.h"
#include "model/iframeworkinfo.h"
#include "model/language.h"
#include "model/lexonerror.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "model/treemanipulator.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"

#include <QObject>

namespace {

/// Runs the edits as one named undo step. A failure part-way takes the partial edits
/// back when this is the outermost step, so the stack and the tree stay as they were.
template<class Edits>
void inUndoMacro(Project* project, const QString& text, Edits edits)
{
    // The guard is declared outside the try block so that the handler can still reach it after the
    // edits have thrown.
    GUndoMacroGuard guard(project->undoStack(), text, true);
    try {
        edits();
    } catch (...) {
        guard.revert();
        throw;
    }
}

} // namespace

LanguageTools::LanguageTools(QSharedPointer<Project> project, IErrorReporter* errorReporter)
    : m_project(project)
    , m_sourceLanguageTools(project)
    , m_errorReporter(errorReporter)
{
}

void LanguageTools::report(LexonErrorCode code, const QString& message, const QString& argument)
{
    // The reporter is optional; without one, a check's return value is the only sign of failure.
    if (m_errorReporter)
        m_errorReporter->reportError(LexonError(code, message, QStringList{argument}));
}

// Languages

bool LanguageTools::checkNewLanguage(const QString& code)
{
    if (!LanguageCodes::forProject(m_project).codes().contains(code)) {
        report(LexonErrorCode::UnknownLanguage, tr("Unknown language %1"), code);
        return false;
    }
    // An embedded source language is not among these: adding it gives it files.
    if (m_project->languageCodes(LanguageSet::WithFiles).contains(code)) {
        report(LexonErrorCode::AlreadyExists, tr("Language %1 already exists"), code);
        return false;
    }
    return true;
}

Language* LanguageTools::addLanguage(const QString& code)
{
    // Reset on each call, so that a code found here afterwards comes from the latest call.
    m_languageWithoutTexts.clear();
    // An embedded source language may already have an entry, which is why the search for an
    // existing one is skipped for it. It is added again as a language with files.
    const bool embeddedSource = m_project->hasEmbeddedSourceTexts() && m_project->isPrimaryLanguage(code);
    if (!embeddedSource) {
        // A second entry of one code would make the project unreadable; callers check
        // first, so this only keeps a slip from doing harm.
        if (Language* existing = m_project->findLanguage(code))
            return existing;
    }
    Language* language = nullptr;
    inUndoMacro(m_project.data(), tr("add language"), [&] {
        // The source role is taken away before the new entry with the same code is appended, and
        // given back at the end, once the entry, its URLs and its translations exist.
        if (embeddedSource)
            m_sourceLanguageTools.clearSourceLanguage();
        language = new Language(m_project.data());
        // Set without undo because the language is not yet in the project; undoing the append
        // takes the whole entry out.
        language->codeProperty()->setValueWithoutUndo(code);
        m_project->languages()->append(language, tr("add language"));
        addTranslationUrls(code);
        // In an open batch the first language added runs the pass over all languages, and later
        // ones create only their own translations. Adding de, fr and it in one batch runs the full
        // pass for de and a pass for one language each for fr and it. Outside a batch
        // m_batchFilled is set to false after each full pass, so the next call runs a full one
        // again.
        if (m_batchFilled) {
            // The source language's texts come in below.
            if (createEmptyTranslationsForLanguage(m_project.data(), code, nullptr) && !embeddedSource)
                m_languageWithoutTexts = code;
        } else {
            TreeManipulator(m_project).createEmptyTranslations(nullptr);
            m_batchFilled = m_batch.isOpen();
        }
        if (embeddedSource) {
            bool needsReload = false;
            m_sourceLanguageTools.setSourceLanguage(code, false, needsReload);
        }
    });
    return language;
}

void LanguageTools::removeLanguage(const QString& code)
{
    if (m_project->hasEmbeddedSourceTexts() && m_project->isPrimaryLanguage(code)) {
        // One step, so that a single undo cannot bring the entry back without its role
        // as source language (a language with files but no file in any package).
        inUndoMacro(m_project.data(), tr("remove language"), [&] { m_sourceLanguageTools.clearSourceLanguage(); });
        return;
    }
    Language* language = m_project->findLanguage(code);
    if (!language) {
        report(LexonErrorCode::DoesNotExist, tr("Language %1 does not exist"), code);
        return;
    }
    inUndoMacro(m_project.data(), tr("remove language"), [&] {
        // The entry goes first, so that hasLanguages below answers for the languages that remain.
        // If none does, the IDs are removed altogether instead of losing one translation each.
        removeLanguageEntry(language);
        removeTranslationUrls(code);
        if (m_project->hasLanguages())
            TreeManipulator(m_project).removeTranslationsForLanguage(code);
        else
            removeAllIds();
    });
}

void LanguageTools::removeLanguageEntry(Language* language)
{
    // Copied before the entry is removed, since the checks below still need it.
    const QString code = language->codeProperty()->value();
    if (m_project->hasEmbeddedSourceTexts()) {
        const QStringList withFiles = m_project->languageCodes(LanguageSet::WithFiles);
        // The language being removed is still counted here, so a size of 1 means that it is the
        // last one with files. With an embedded source en and files for de only, removing de also
        // clears en as the source language.
        if (withFiles.size() == 1 && withFiles.first() == code)
            m_sourceLanguageTools.clearSourceLanguage();
    } else if (m_project->isPrimaryLanguage(code)) {
        m_sourceLanguageTools.clearSourceLanguage();
    }
    m_project->languages()->remove(language, tr("remove language"));
}

void LanguageTools::removeAllIds()
{
    // Empties the package nodes but keeps them, so they still match the translation packages.
    for (PackageNode* package : m_project->packageNodes()) {
        if (package)
            package->children()->clear(tr("remove all translations"));
    }
}

// Packages and translation files

bool LanguageTools::checkPackageName(const QString& name)
{
    // Trimming serves this test only: a name of blanks is refused, while blanks around other text
    // stay in the name.
    if (name.trimmed().isEmpty()) {
        report(LexonErrorCode::InvalidName, tr("Package name must not be empty"), name);
        return false;
    }
    const IFrameworkInfo* info = m_project->frameworkInfo();
    QStringList forbidden;
    if (info)
        forbidden << info->delimiter() << info->namespaceDelimiter();
    // Forbidden whatever the framework, and also when the project has no framework information.
    forbidden << QStringLiteral(":");
    for (const QString& part : std::as_const(forbidden)) {
        // Every name "contains" the empty string: a framework without a delimiter forbids nothing.
        if (part.isEmpty() || !name.contains(part))
            continue;
        report(LexonErrorCode::InvalidName, tr("Package name must not contain '") + part + QLatin1Char('\''), name);
        return false;
    }
    if (m_project->findTranslationPackage(name)) {
        report(LexonErrorCode::AlreadyExists, tr("Package '%1' already exists"), name);
        return false;
    }
    // Looked up apart from the translation package, because a top-level node of that name would
    // clash with the one addPackage appends.
    if (m_project->folderNode()->findChildPackage(name)) {
        report(LexonErrorCode::AlreadyExists, tr("Package node '%1' already exists"), name);
        return false;
    }
    return true;
}

// Expects a name that passed checkPackageName. Package and node are each built completely without
// undo, then appended with undo, so the two appends are the recorded changes.
TranslationPackage* LanguageTools::addPackage(const QString& name)
{
    TranslationPackage* package = nullptr;
    inUndoMacro(m_project.data(), tr("add package"), [&] {
        package = new TranslationPackage(m_project.data());
        package->nameProperty()->setValueWithoutUndo(name);
        // Gives the package one URL for each language with files, the rule the other methods count
        // on. The path is not set here; ensureTranslationUrl can bind it later.
        for (const QString& code : m_project->languageCodes(LanguageSet::WithFiles)) {
            auto* url = new TranslationUrl(m_project.data());
            url->languageProperty()->setValueWithoutUndo(code);
            package->translationUrls()->appendWithoutUndo(static_cast<Property*>(url));
        }
        m_project->translationPackages()->append(package, tr("add translation package"));
        auto* node = new PackageNode(m_project.data());
        node->nameProperty()->setValueWithoutUndo(name);
        // The node sits directly below the root, so its tree path is its name alone.
        node->treePathProperty()->setValueWithoutUndo(QStringList{name});
        m_project->folderNode()->children()->append(static_cast<Property*>(node), tr("add package node"));
    });
    return package;
}

bool LanguageTools::renamePackage(const QString& oldName, const QString& newName)
{
    TranslationPackage* package = m_project->findTranslationPackage(oldName);
    PackageNode* node = m_project->folderNode()->findChildPackage(oldName);
    // Both halves must exist under the old name, otherwise a rename would leave package and node
    // with different names.
    if (!package || !node)
        return false;
    // Has to come before checkPackageName, which would find the package itself and report its name
    // as already taken.
    if (newName == oldName)
        return false;
    if (!checkPackageName(newName))
        return false;
    inUndoMacro(m_project.data(), tr("rename package"), [&] {
        package->nameProperty()->setValue(newName, tr("Rename translation package"));
        // Both lists are sorted again, since the new name may belong at another position.
        m_project->translationPackages()->sort();
        node->setName(newName, tr("Rename package node"));
        m_project->folderNode()->children()->sort();
        // The stored tree paths contain the package name, so they are rewritten within the same
        // undo step.
        node->updateTreePathsUndoable(m_project.data());
    });
    return true;
}

void LanguageTools::removePackage(const QString& name)
{
    TranslationPackage* package = m_project->findTranslationPackage(name);
    if (!package)
        return;
    inUndoMacro(m_project.data(), tr("remove package"), [&] {
        // Straight from the root's list: a node whose stored tree path went stale must
        // still go, or the package would leave its node behind.
        if (PackageNode* node = m_project->folderNode()->findChildPackage(name))
            m_project->folderNode()->children()->remove(node, tr("remove node"));
        m_project->translationPackages()->remove(package, tr("remove translation package"));
        // Without packages there is no place left for translation files, so the languages with
        // files go as well. The source role is cleared first, and removing the last language also
        // clears any IDs that remain.
        if (m_project->translationPackages()->isEmpty()) {
            m_sourceLanguageTools.clearSourceLanguage();
            for (const QString& code : m_project->languageCodes(LanguageSet::WithFiles))
                removeLanguage(code);
        }
    });
}

void LanguageTools::addTranslationUrls(const QString& code)
{
    SourceLanguageTools::addTranslationUrls(m_project.data(), code);
}

void LanguageTools::removeTranslationUrls(const QString& code)
{
    SourceLanguageTools::removeTranslationUrls(m_project.data(), code);
}

bool LanguageTools::checkTranslationPath(const QString& packageName, const QString& code, const QString& path)
{
    QString ownerPackage;
    if (TranslationUrl* url = m_project->findTranslationUrlByPath(path, &ownerPackage)) {
        // A path may be checked against its own binding: one bound to package app and language de
        // passes for app and de, but is refused for app and fr.
        if (ownerPackage != packageName || url->language() != code) {
            report(LexonErrorCode::AlreadyExists, tr("Path '%1' already used for other package / language"), path);
            return false;
        }
    }
    // An unknown package would be created by ensureTranslationUrl, so its name must be acceptable.
    // An existing one skips this check, which would report it as a duplicate.
    if (!m_project->findTranslationPackage(packageName) && !checkPackageName(packageName))
        return false;
    if (!LanguageCodes::forProject(m_project).codes().contains(code)) {
        report(LexonErrorCode::UnknownLanguage, tr("Unknown language %1"), code);
        return false;
    }
    return true;
}

// Expects arguments that passed checkTranslationPath. It opens no undo macro itself, so adding a
// language and adding a package are separate steps unless the caller holds a macro open.
void LanguageTools::ensureTranslationUrl(const QString& packageName, const QString& code, const QString& path)
{
    // The language comes before the package: addPackage then creates a URL for it along with the
    // others, while a package that already exists gets its URL from addLanguage.
    if (!m_project->languageCodes(LanguageSet::WithFiles).contains(code))
        addLanguage(code);
    TranslationPackage* package = m_project->findTranslationPackage(packageName);
    if (!package)
        package = addPackage(packageName);
    TranslationUrl* url = package->findTranslationUrl(code);
    if (!url) {
        // Only a project that broke the one-URL-per-language rule gets here; mend it
        // rather than leave the path unbound.
        SourceLanguageTools::addTranslationUrl(m_project.data(), package, code);
        // Looked up again because the pointer is still null after the URL has been added.
        url = package->findTranslationUrl(code);
    }
    // Only the binding changes: whatever lies at the path is replaced when the project is
    // saved, never from inside a step that can be undone.
    url->setPath(path);
}

bool LanguageTools::hasTranslationUrlWithoutPath() const
{
    // Stops at the first URL with an empty path; a project without packages gives false.
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const PropertyListT<TranslationUrl>* urls = packages->at(i)->translationUrls();
        for (int j = 0; j < urls->count(); ++j) {
            if (urls->at(j)->path().isEmpty())
                return true;
        }
    }
    return false;
}
