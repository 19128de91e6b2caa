/*
 * Checks a project's tree against what the project itself declares and throws at the first
 * mismatch. validate first stores the file name, the framework's rule on file nodes and the sorted
 * languages, because the visits that accept starts read them. The visits look at folders and IDs;
 * after the walk come the IDs already let go, then the packages, then the language codes.
 * checkFolder can also be called without a walk, once prepareFolderChecks has run.
 */
#include "project/validateprojectvisitor.h"

#include "loaders/gettext/languagecodes.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace {

// Works on its own copy of the list, so the caller's keeps its order.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

ConceptLanguages ConceptLanguages::of(const ConceptNode* node)
{
    const PropertyListT<Translation>* translations = node->translations();
    ConceptLanguages result;
    // Stops at the first invalid entry, so the languages may be incomplete then: look at
    // pluralFormsValid before comparing them.
    for (int i = 0; i < translations->count() && result.pluralFormsValid; ++i) {
        const Translation* translation = translations->at(i);
        result.add(translation->languageRef(), !translation->pluralFormRef().isEmpty());
    }
    return result;
}

void ConceptLanguages::add(const QString& language, bool hasPluralForm)
{
    if (!pluralFormsValid)
        return;
    // Each language starts with its singular entry; only plural forms may follow it.
    // In a consistent project the languages come sorted: only a language before the last
    // one seen needs the whole list searched.
    const int order = languages.isEmpty() ? 1 : language.compare(languages.constLast());
    const bool isNew = order > 0 || (order < 0 && !languages.contains(language));
    if (isNew)
        languages.append(language);
    // An entry must be either new or a plural form, not both and not neither. After de, en: a
    // second singular de is not new and has no plural form, so it is invalid; a plural de is valid
    // even here, after en; a plural fr is new and so invalid.
    if (hasPluralForm == isNew)
        pluralFormsValid = false;
}

// The list is kept by pointer and read in validate, so it must live until that returns.
ValidateProjectVisitor::ValidateProjectVisitor(const QList<ConceptLanguages>* letGo)
    : m_letGo(letGo)
{
}

void ValidateProjectVisitor::fail(const QString& check, const QString& argument, const QString& hint) const
{
    // Only a text with a place marker takes the argument: "Duplicate node name detected: %1" with
    // a/b ends in a/b, while a text without one stays as it is.
    const QString detail = check.contains(QLatin1String("%1")) ? check.arg(argument) : check;
    const QString headline = m_fileName.isEmpty()
        ? tr("The .lexon project file is inconsistent and can't be opened.")
        : tr("The project file %1 is inconsistent and can't be opened.").arg(QDir::toNativeSeparators(m_fileName));
    QString message = headline + QLatin1Char('\n')
        + tr("This might happen if two files have been merged by your version control system.")
        + QStringLiteral("\n\n(") + detail + QLatin1Char(')');
    if (!hint.isEmpty())
        message += QStringLiteral("\n\n") + hint;
    throw LexonError(LexonErrorCode::Unusable, message, QStringList(), m_fileName.isEmpty() ? QString() : m_fileName,
                     -1);
}

ValidateProjectVisitor::~ValidateProjectVisitor() = default;

void ValidateProjectVisitor::prepareFolderChecks(const Project* project)
{
    m_fileName = project->filenameProperty()->value().path();
    const IFrameworkInfo* info = project->frameworkInfo();
    m_fileNodesAllowed = info && info->fileMode() == FileMode::LanguageDir;
}

void ValidateProjectVisitor::validate(Project* project)
{
    prepareFolderChecks(project);
    m_projectLanguages = projectLanguages(project);
    // Equal codes stand side by side in a sorted list, so comparing neighbours finds every
    // repetition.
    m_languagesDistinct =
        std::adjacent_find(m_projectLanguages.cbegin(), m_projectLanguages.cend()) == m_projectLanguages.cend();
    project->accept(this);
    if (m_letGo) {
        // The IDs let go are no longer in the tree to be named.
        for (const ConceptLanguages& found : *m_letGo) {
            if (!found.pluralFormsValid)
                fail(QStringLiteral("Invalid plural forms for a translation id"));
            if (found.languages != m_projectLanguages)
                fail(QStringLiteral("Languages of a translation id do not match project languages"));
        }
    }
    validatePackages(project);
    validateLanguages(project);
}

QStringList ValidateProjectVisitor::projectLanguages(const Project* project)
{
    return sorted(project->languageCodes(LanguageSet::All));
}

void ValidateProjectVisitor::visitFolderNode(FolderNode* node)
{
    checkFolder(node, node->treePath().size());
    visitTreeNode(node);
}

void ValidateProjectVisitor::checkFolder(const FolderNode* node, qsizetype depth) const
{
    const TreeNodeList* children = node->children();
    // Names are compared case-sensitively, so Save and save can stand in one folder.
    QSet<QString> names;
    for (int i = 0; i < children->count(); ++i) {
        const TreeNode* child = children->at(i);
        const QString name = child->name();
        if (name.isEmpty())
            fail(QStringLiteral("Node with empty name detected in '%1'"), node->translationId(FullId));
        if (names.contains(name))
            fail(QStringLiteral("Duplicate node name detected: %1"), child->translationId(FullId));
        names.insert(name);
    }

    // A folder at depth 0 that is no package passes here; at depth 1 it must be a package, and a
    // package at any other depth fails.
    if (node->isPackage()) {
        if (depth != 1)
            fail(QStringLiteral("Package nodes are only allowed on toplevel"));
    } else if (depth == 1) {
        fail(QStringLiteral("Toplevel nodes must be package nodes"));
    }

    // Where file nodes are allowed, a file at depth 3 fails and a plain folder at depth 2 fails,
    // while a plain folder at depth 3 passes.
    if (m_fileNodesAllowed) {
        if (node->isFile() && depth != 2)
            fail(QStringLiteral("File nodes are only allowed as children of package nodes"));
        if (node->nodeKind() == NodeKind::Folder && depth == 2)
            fail(QStringLiteral("Children of package node must be file nodes"));
    } else if (node->isFile()) {
        fail(QStringLiteral("File nodes not allowed for this framework"));
    }
}

void ValidateProjectVisitor::visitConceptNode(ConceptNode* node)
{
    // Most IDs hold the project's languages as the list would have them.
    if (holdsProjectLanguages(node))
        return;
    // A false above is no verdict. With project languages de and en, the entries de, en, de plural
    // fail the quick check at the third entry, yet the list here comes out as de, en and valid, so
    // the ID passes.
    const ConceptLanguages found = ConceptLanguages::of(node);
    if (!found.pluralFormsValid)
        fail(QStringLiteral("Invalid plural forms for translation id '%1'"), node->translationId(FullId));
    // The languages are compared in the order met, not sorted first: en, de does not match de, en.
    if (found.languages != m_projectLanguages)
        fail(QStringLiteral("Languages of id '%1' do not match project languages"), node->translationId(FullId));
}

bool ValidateProjectVisitor::holdsProjectLanguages(const ConceptNode* node) const
{
    if (!m_languagesDistinct)
        return false;
    // Sorted and distinct, the next project language is greater than the last one met: new to
    // the list, as ConceptLanguages::add has it; the last one again is not.
    const PropertyListT<Translation>* translations = node->translations();
    // Counts the project languages met so far, so at(next) is the one expected and at(next - 1)
    // the one whose plural forms may follow. For de, en the entries de, de plural, en take it to
    // 1, 1 and 2.
    qsizetype next = 0;
    for (int i = 0; i < translations->count(); ++i) {
        const Translation* translation = translations->at(i);
        const QString& language = translation->languageRef();
        const bool pluralForm = !translation->pluralFormRef().isEmpty();
        if (next < m_projectLanguages.size() && language == m_projectLanguages.at(next)) {
            if (pluralForm)
                return false;
            ++next;
        } else if (!pluralForm || next == 0 || language != m_projectLanguages.at(next - 1)) {
            return false;
        }
    }
    return next == m_projectLanguages.size();
}

void ValidateProjectVisitor::validatePackages(Project* project)
{
    QStringList nodeNames;
    const TreeNodeList* children = project->folderNode()->children();
    for (int i = 0; i < children->count(); ++i)
        nodeNames.append(children->at(i)->name());
    nodeNames = sorted(nodeNames);

    // With embedded source texts the source language has no file of its own.
    QStringList expected = m_projectLanguages;
    if (project->hasEmbeddedSourceTexts())
        expected.removeOne(project->primaryLanguageProperty()->value());

    QStringList packageNames;
    const PropertyListT<TranslationPackage>* packages = project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const TranslationPackage* package = packages->at(i);
        QStringList urlLanguages;
        const PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int j = 0; j < urls->count(); ++j)
            urlLanguages.append(urls->at(j)->languageProperty()->value());
        // The order of the URLs is free, but a repeated or missing language fails. With de, en, fr
        // and en as the embedded source language, each package must list exactly de and fr.
        if (sorted(urlLanguages) != expected)
            fail(QStringLiteral("Languages of package '%1' do not match project languages"), package->name());
        packageNames.append(package->name());
    }
    // Duplicates count: two packages of one name do not match a single node of that name.
    if (sorted(packageNames) != nodeNames)
        fail(QStringLiteral("Package definitions do not match package nodes"));
}

void ValidateProjectVisitor::validateLanguages(Project* project)
{
    const LanguageCodes table(*project);
    const QStringList known = table.codes();
    for (const QString& code : std::as_const(m_projectLanguages)) {
        // The binary search needs the codes of the table in ascending order.
        if (!std::binary_search(known.cbegin(), known.cend(), code))
            fail(QStringLiteral("Unknown language '%1'"), code,
                 tr("If '%1' is a language code of your own, declare it as a custom language of the project: "
                    "a <custom_language> entry with its name and code in the <custom_languages> of the "
                    "project file's <editor_configuration>.")
                     .arg(code));
    }
    // An empty source language is accepted unless the project has embedded source texts.
    const QString primary = project->primaryLanguageProperty()->value();
    if (!primary.isEmpty() && !m_projectLanguages.contains(primary))
        fail(QStringLiteral("Unknown source language '%1'"), primary);
    if (project->hasEmbeddedSourceTexts() && primary.isEmpty())
        fail(QStringLiteral("Language of embedded source texts not specified"));
}
