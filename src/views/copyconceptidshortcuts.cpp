/*
 * Holds the tree's key sequences and runs the copy shortcuts. Each shortcut passes its own index
 * to copy(), which picks the template, finds the ID, lets copiedId() choose the form of the ID and
 * hands the filled-in text to the clipboard. Templates are read from the project on each press, so
 * edits to them apply at once.
 */
#include "views/copyconceptidshortcuts.h"

#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <QShortcut>
#include <QWidget>

namespace TreeKeySequences {

const QKeySequence& expandAll()
{
    static const QKeySequence sequence(Qt::ALT | Qt::Key_Right);
    return sequence;
}

const QKeySequence& collapseAll()
{
    static const QKeySequence sequence(Qt::ALT | Qt::Key_Left);
    return sequence;
}

const QKeySequence& addConcept()
{
    static const QKeySequence sequence(Qt::CTRL | Qt::Key_N);
    return sequence;
}

const QKeySequence& rename()
{
    static const QKeySequence sequence(Qt::Key_F2);
    return sequence;
}

} // namespace TreeKeySequences

CopyConceptIdShortcuts::CopyConceptIdShortcuts(QWidget* parent, QSharedPointer<Project> project,
                                               QSharedPointer<ItemSelectionModel> selection)
    : m_project(std::move(project))
    , m_selection(std::move(selection))
{
    m_clipboard.setProject(m_project);
    for (int i = 0; i < 9; ++i) {
        auto* shortcut = new QShortcut(keySequenceFor(i), parent);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [this, i] { copy(i); });
        m_shortcuts.append(shortcut);
    }
}

CopyConceptIdShortcuts::~CopyConceptIdShortcuts()
{
    qDeleteAll(m_shortcuts);
}

QKeySequence CopyConceptIdShortcuts::keySequenceFor(int index)
{
    if (index < 0 || index > 8)
        return {};
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_1 + index));
}

void CopyConceptIdShortcuts::copy(int index)
{
    if (!m_project || !m_selection || index < 0)
        return;
    QStringList templates;
    const PropertyListT<PropertyString>* list = m_project->editorConfiguration()->copyTemplates();
    // A null entry becomes an empty string rather than being skipped, so later templates keep
    // their numbers.
    for (int i = 0; i < list->count(); ++i)
        templates << (list->at(i) ? list->at(i)->value() : QString());
    // Index 0 needs no template and index n uses entry n - 1: with two templates, index 2 takes
    // the second and index 3 stops here.
    if (templates.size() < index)
        return;
    const QString copyTemplate = index == 0 ? QStringLiteral("%1") : templates.at(index - 1);

    // The focused ID wins over the selection.
    ConceptNode* node = m_selection->focusedNode();
    if (!node)
        node = m_selection->firstSelectedConcept();
    if (!node || copyTemplate.isEmpty())
        return;

    const QString id = copiedId(*m_project, *node, index > 0);
    // A template without %1 is copied as it stands; arg() would print a warning for it.
    const QString text = copyTemplate.contains(QLatin1String("%1")) ? copyTemplate.arg(id) : copyTemplate;
    m_clipboard.copyNode(node, text);
}

QString CopyConceptIdShortcuts::copiedId(const Project& project, const ConceptNode& node, bool forTemplate)
{
    const IFrameworkInfo* info = project.frameworkInfo();
    // Composite names come first: here the node's own name counts, not its path, and forTemplate
    // makes no difference.
    if (info && info->usesCompositeNames())
        return stripContextFromCompositeName(node.name());
    // The runtime looks a key without its namespace up in its default namespace only:
    // i18next reads t('pay') there, never in the file of checkout:pay.
    if (info && info->copyWithoutNamespace() && !forTemplate)
        return node.translationId(WithoutPackageAndFile);
    return node.translationId(WithoutPackage);
}
