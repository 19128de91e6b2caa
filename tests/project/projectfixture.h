/*
 * Fills a project's model directly and turns it back into text that tests can compare. A test adds
 * URLs and translations and sets the source language, takes the lines of state(), runs an
 * operation, and compares the lines again after it and after its undo. inconsistency() checks the
 * rules that tie the language list, the files of the packages, the package nodes and the
 * translations of the IDs together, while stepTexts() looks into a macro on the undo stack. The
 * helpers keep nothing of their own: what they make lives in the project passed in.
 */
#pragma once

// Small projects for the language and package tests, built without undo, and the means
// to compare a project's state before and after an operation and its undo.

#include "core/error.h"
#include "support/recordingreporter.h"
#include "support/appendwithoutundo.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/ierrorreporter.h"
#include "model/language.h"
#include "model/lexonerror.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "model/treemanipulator.h"
#include "model/treefixture.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "properties/propertyfilename.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <QList>
#include <QStringList>
#include <QUndoCommand>

namespace projectfixture {

/// Keeps every report, converted as the controller would.
/// A test framework whose definition can ask for a reload on a source language change.
class ReloadingFrameworkInfo : public TestFrameworkInfo
{
public:
    // Off until a test turns it on, so the framework asks for no reload by default.
    bool reload = false;
    bool requiresReloadOnSourceLanguageChange() const override { return reload; }
};

// Binds a path to a language within a package. The package has to exist already, as the result of
// the lookup is used without a test for null.
inline void addUrl(Project* project, const QString& package, const QString& code, const QString& path)
{
    auto* url = new TranslationUrl(project);
    // Both properties are filled before the URL joins the package, so the list gets it complete.
    url->languageProperty()->setValueWithoutUndo(code);
    url->pathProperty()->setValueWithoutUndo(GFileName(path));
    appendWithoutUndo(project->findTranslationPackage(package)->translationUrls(), url);
}

// Appends one translation to the ID. Without a plural form given, the form is empty; an ID with
// plurals needs one call per form. The node must belong to a project, which becomes the
// translation's project too.
inline void addTranslation(ConceptNode* node, const QString& code, const QString& text,
                           const QString& pluralForm = QString())
{
    auto* t = new Translation(node->project());
    t->languageProperty()->setValueWithoutUndo(code);
    t->pluralFormProperty()->setValueWithoutUndo(pluralForm);
    t->textProperty()->setValueWithoutUndo(text);
    appendWithoutUndo(node->translations(), t);
}

/// An ID at the path with the text "<last segment>-<code>" in each language.
inline ConceptNode* addId(Project* project, const QStringList& path, const QStringList& codes)
{
    ConceptNode* node = treefixture::addConceptAt(project, path);
    // For the path main, files, open and the codes en-US and de-DE the texts are "open-en-US" and
    // "open-de-DE", so a text that lands on another ID or in another language shows in a
    // comparison. The path must not be empty, as its last segment is read.
    for (const QString& code : codes)
        addTranslation(node, code, path.last() + QLatin1Char('-') + code);
    return node;
}

// Writes both values as given, without comparing them: embedding with an empty code is left for
// inconsistency() to report.
inline void setSource(Project* project, const QString& code, bool embedded)
{
    project->primaryLanguageProperty()->setValueWithoutUndo(code);
    project->embeddedSourceTextsProperty()->setValueWithoutUndo(embedded);
}

/// Everything the operations touch, one line per item, for before/after comparisons.
inline QStringList state(const Project* project)
{
    // Packages, URLs and translations are listed in the order the project holds them. An undo that
    // brings back the right items in another order therefore gives different lines.
    QStringList lines;
    lines << QStringLiteral("source=") + project->primaryLanguageProperty()->value()
            + (project->hasEmbeddedSourceTexts() ? QStringLiteral(" embedded") : QString());
    lines << QStringLiteral("languages=") + project->languageCodes(LanguageSet::All).join(QLatin1Char(','));
    const PropertyListT<TranslationPackage>* packages = project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const TranslationPackage* package = packages->at(i);
        QStringList urls;
        for (int j = 0; j < package->translationUrls()->count(); ++j) {
            const TranslationUrl* url = package->translationUrls()->at(j);
            urls << url->language() + QLatin1Char('=') + url->path();
        }
        lines << QStringLiteral("package ") + package->name() + QStringLiteral(": ") + urls.join(QLatin1Char(' '));
    }
    const QList<TreeNode*> nodes = CollectNodesVisitor(project->folderNode()).nodes();
    for (const TreeNode* node : nodes) {
        // An ID gives a line such as "main/open {en-US[]=Open de-DE[]=Auf}", with the plural form
        // between the square brackets; any other node gives its path alone.
        QString line = node->treePath().join(QLatin1Char('/'));
        if (auto* conceptNode = dynamic_cast<const ConceptNode*>(node)) {
            QStringList texts;
            for (int j = 0; j < conceptNode->translations()->count(); ++j) {
                const Translation* t = conceptNode->translations()->at(j);
                texts << t->languageProperty()->value() + QLatin1Char('[') + t->pluralForm() + QStringLiteral("]=")
                        + t->text();
            }
            line += QStringLiteral(" {") + texts.join(QLatin1Char(' ')) + QLatin1Char('}');
        }
        lines << line;
    }
    return lines;
}

/// Why the project would not pass the check made when it is opened; empty when it would.
inline QString inconsistency(const Project* project)
{
    // The checks start at the language list, and the first that fails gives the answer. Those
    // further down rely on the ones before: they compare with the sorted list, which by then is
    // known to hold no language twice.
    QStringList all = project->languageCodes(LanguageSet::All);
    QStringList sorted = all;
    sorted.sort();
    if (all != sorted)
        return QStringLiteral("language list out of order: ") + all.join(QLatin1Char(','));
    for (const QString& code : all) {
        if (!project->findLanguage(code))
            return QStringLiteral("language not found by its code: ") + code;
    }
    // This call changes the list itself, which is not read again below; the sorted copy serves
    // from here on.
    if (all.removeDuplicates() > 0)
        return QStringLiteral("duplicate language");
    const QString primary = project->primaryLanguageProperty()->value();
    if (!primary.isEmpty() && !sorted.contains(primary))
        return QStringLiteral("unknown source language ") + primary;
    if (project->hasEmbeddedSourceTexts() && primary.isEmpty())
        return QStringLiteral("embedded source texts without a language");
    // Embedded source texts need no file for the source language. With de-DE and en-US in the
    // project and en-US embedded, each package must bind de-DE alone; without embedding it must
    // bind both.
    QStringList withFiles = sorted;
    if (project->hasEmbeddedSourceTexts())
        withFiles.removeOne(primary);
    QStringList packageNames;
    const PropertyListT<TranslationPackage>* packages = project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const TranslationPackage* package = packages->at(i);
        QStringList urlLanguages;
        for (int j = 0; j < package->translationUrls()->count(); ++j)
            urlLanguages << package->translationUrls()->at(j)->language();
        // The order of the URLs in a package is free, hence the sorting. A language that is
        // missing, unknown or bound twice makes the lists differ.
        urlLanguages.sort();
        if (urlLanguages != withFiles)
            return QStringLiteral("languages of package %1: %2")
                .arg(package->name(), urlLanguages.join(QLatin1Char(',')));
        packageNames << package->name();
    }
    // Packages and the nodes directly below the root must match by name in both directions;
    // sorting both lists leaves their order out of it.
    packageNames.sort();
    QStringList nodeNames;
    for (int i = 0; i < project->folderNode()->children()->count(); ++i)
        nodeNames << project->folderNode()->children()->at(i)->name();
    nodeNames.sort();
    if (packageNames != nodeNames)
        return QStringLiteral("packages and package nodes differ");
    for (ConceptNode* node : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
        // Compared as it comes: the ID passes when it names each language of the project once, in
        // sorted order, and no other.
        if (node->translationLanguages() != sorted)
            return QStringLiteral("languages of id %1: %2")
                .arg(node->treePath().join(QLatin1Char('/')), node->translationLanguages().join(QLatin1Char(',')));
    }
    return QString();
}

/// The texts of the steps in the macro at the index, bulk brackets left out; a nested
/// macro appears as its own text.
inline QStringList stepTexts(const GUndoStack* stack, int index)
{
    // Just the direct children of the macro are read. The index has to be that of a command on the
    // stack, because the command is used without a test for null.
    QStringList texts;
    const QUndoCommand* macro = stack->command(index);
    for (int i = 0; i < macro->childCount(); ++i) {
        const QString text = macro->child(i)->text();
        // The brackets are known by the end of their text, so any step whose text ends in these
        // words is left out too.
        if (!text.endsWith(QLatin1String("bulk operation")))
            texts << text;
    }
    return texts;
}

} // namespace projectfixture
