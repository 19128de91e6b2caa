/*
 * Builds a Project whose framework comes from a TestFileLoader filled in memory, then offers small
 * steps to give it languages, copy templates and translations. makeViewsProject() comes first,
 * since the other model helpers take its project or a node found in it. Those helpers change the
 * model through the WithoutUndo calls, so a test starts with no undo steps from its own setup. The
 * clipboard helpers share the single IClipboard instance, so one test can see what another left
 * there.
 */
#pragma once

// Projects for the ID view tests, built through the model without undo: a framework with
// a chosen file format (nested or flat, editable or not), languages, packages and IDs.

#include "core/clipboard.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/language.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treefixture.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyenum.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "project/treenodeclipboard.h"
#include "xref/ixrefcheck.h"

#include <QMimeData>
#include <QSet>

#include <memory>

namespace viewsfixture {

struct Options
{
    QString framework = QStringLiteral("json");
    bool nested = true;
    // Goes into both formats, while nested reaches "main" alone.
    bool editable = true;
    /// Without it the configuration has no "format" member at all.
    bool withFormat = true;
};

/// The configuration offers "main" (the options' kind) and "flat" (not nested, same editability).
inline QSharedPointer<Project> makeViewsProject(const Options& options)
{
    QSharedPointer<TestFileLoader> loader(new TestFileLoader);
    // A reference into the loader: what is filled in below is what the project finds when it asks
    // the loader for its frameworks, so it is done before the project is made.
    TestFrameworkInfo& info = loader->info;
    info.frameworkName = options.framework;
    if (options.withFormat) {
        auto description = std::make_unique<PropertyDescriptionEnum>(
            QStringLiteral("format"), QStringLiteral("format"), QString(),
            PropertyEnumElement(QStringLiteral("main"), QStringLiteral("main")));
        // "main" already went in through the constructor, so "flat" is the one element left to
        // add. Both names must match the keys of info.formats below.
        description->addElement(QStringLiteral("flat"), QStringLiteral("flat"));
        info.formats.insert(QStringLiteral("main"),
                            std::make_shared<FrameworkFileFormat>(QStringLiteral("main"), options.nested, false, false,
                                                                  options.editable, QString()));
        info.formats.insert(QStringLiteral("flat"),
                            std::make_shared<FrameworkFileFormat>(QStringLiteral("flat"), false, false, false,
                                                                  options.editable, QString()));
        // The description is moved away here, so its elements have to be added before this line.
        info.descriptions.push_back(std::move(description));
    }
    QSharedPointer<Project> project(new Project(loader));
    // Must be the same name as info.frameworkName, or the project would name a framework the
    // loader does not describe.
    project->frameworkProperty()->setValueWithoutUndo(options.framework);
    return project;
}

/// A source index with a settable state and a fixed set of used IDs.
class FakeXrefCheck : public IXrefCheck
{
public:
    // Independent of the set below: hasReferences() answers from used even while the state is
    // something other than Ready.
    XrefState currentState = Ready;
    // Nodes are matched by address and never dereferenced or owned here.
    QSet<const TreeNode*> used;
    XrefState state() const override { return currentState; }
    bool hasReferences(const TreeNode* node) const override { return used.contains(node); }
};

// Sets the values first and appends last, so the node's list receives a finished translation.
// Nothing looks for an existing entry of the same language: call it again with the same code and
// another pluralForm to add a further form.
inline Translation* addText(ConceptNode* node, const QString& code, const QString& text,
                            const QString& pluralForm = QString(), bool approved = false, bool sourceChanged = false)
{
    auto* t = new Translation(node->project());
    t->languageProperty()->setValueWithoutUndo(code);
    t->pluralFormProperty()->setValueWithoutUndo(pluralForm);
    t->textProperty()->setValueWithoutUndo(text);
    t->approvedProperty()->setValueWithoutUndo(approved);
    t->sourceChangedProperty()->setValueWithoutUndo(sourceChanged);
    node->translations()->appendWithoutUndo(static_cast<Property*>(t));
    return t;
}

// Adds to the languages the project already has. The source is set last, when its language exists;
// it is not checked against codes.
inline void setLanguages(Project* project, const QStringList& codes, const QString& source)
{
    for (const QString& code : codes)
        treefixture::addLanguage(project, code);
    project->primaryLanguageProperty()->setValueWithoutUndo(source);
}

inline void setCopyTemplates(Project* project, const QStringList& templates)
{
    PropertyListT<PropertyString>* list = project->editorConfiguration()->copyTemplates();
    // Empties the list from the front, so templates the configuration starts with do not mix with
    // the test's own.
    while (list->count() > 0)
        list->removeAtWithoutUndo(0);
    for (const QString& text : templates) {
        auto* item = new PropertyString(project);
        item->setValueWithoutUndo(text);
        list->appendWithoutUndo(static_cast<Property*>(item));
    }
}

// Splits the path at slashes, so "a/b" looks for b inside a. The result is null when the path
// leads to nothing or to a node that is not a ConceptNode.
inline ConceptNode* id(Project* project, const QString& path)
{
    return dynamic_cast<ConceptNode*>(project->findNode(path.split(QLatin1Char('/'))));
}

/// What the program's clipboard holds as text; the tests run on the process's memory clipboard.
inline QString clipboardText()
{
    const QMimeData* data = IClipboard::instance()->mimeData();
    return data ? data->text() : QString();
}

// Looks at the offered format alone; the payload is not decoded.
inline bool clipboardHoldsNodes()
{
    const QMimeData* data = IClipboard::instance()->mimeData();
    return data && data->hasFormat(TreeNodeClipboard::mimeType());
}

inline void setClipboardText(const QString& text)
{
    // Fresh data with text and no node format, so clipboardHoldsNodes() is false afterwards.
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    IClipboard::instance()->setMimeData(std::move(data));
}

// Stores the bytes unchecked under the given type, so a test can also offer a node payload that is
// malformed.
inline void setClipboardPayload(const QString& mimeType, const QByteArray& payload)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(mimeType, payload);
    IClipboard::instance()->setMimeData(std::move(data));
}

} // namespace viewsfixture
