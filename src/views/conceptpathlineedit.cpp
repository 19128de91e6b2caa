/*
 * Completes a typed path level by level against a snapshot of the folder tree. The completer
 * splits the text into segments, QCompleter matches them against the model whose rows the rules
 * supply, and the chosen index is joined back into text. The line edit then posts a separator key
 * to itself, which starts the same cycle one level deeper.
 */
#include "views/conceptpathlineedit.h"

#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/treenode.h"
#include "propertyedit/propertytreeviewmodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace {

// The completion model is rebuilt only when its root is set; a reset tells the completer.
class CompletionModel : public PropertyTreeViewModel
{
public:
    using PropertyTreeViewModel::PropertyTreeViewModel;

    void resetRoot(Property* property)
    {
        beginResetModel();
        setRootProperty(property);
        endResetModel();
    }
};

// Stands for the package segment, which the typed text never holds.
QString placeholderPackage()
{
    return QStringLiteral("dummy");
}

} // namespace

QList<Property*> CompleterRules::children(Property* property)
{
    QList<Property*> folders;
    auto* folder = dynamic_cast<FolderNode*>(property);
    if (!folder)
        return folders;
    const TreeNodeList* children = folder->children();
    for (int i = 0; i < children->count(); ++i) {
        TreeNode* child = children->at(i);
        if (child->isFolder())
            folders.append(child);
    }
    return folders;
}

QVariant CompleterRules::data(Property* property, int role)
{
    // Only the display role carries text. The line edit makes it the completion role too, so the
    // names matched are the names that pathFromIndex joins.
    if (role == Qt::DisplayRole) {
        if (auto* node = dynamic_cast<TreeNode*>(property))
            return node->sortKey();
    }
    return QVariant();
}

void CompleterRules::observeProperty(Property*, Observer*)
{
}

TreeModelCompleter::TreeModelCompleter(QObject* parent, Project* project)
    : QCompleter(parent)
    , m_rules(new CompleterRules)
    , m_model(new CompletionModel(m_rules))
    , m_manipulator(project)
    , m_project(project)
{
    setModel(m_model);
}

TreeModelCompleter::~TreeModelCompleter()
{
    // QCompleter lets go of the model before it is deleted, and the rules go last because the
    // model was built on them.
    setModel(nullptr);
    delete m_model;
    delete m_rules;
}

void TreeModelCompleter::setRootProperty(Property* property)
{
    static_cast<CompletionModel*>(m_model)->resetRoot(property);
}

QStringList TreeModelCompleter::splitPath(const QString& path) const
{
    // The package is put in front so that the manipulator parses a whole ID, then cut off again:
    // segments dummy, menu, file give menu, file. A result with nothing beyond the package leaves
    // nothing to match.
    const QStringList segments = m_manipulator.treePathFromId(placeholderPackage() + QLatin1Char(':') + path, false);
    if (segments.size() <= 1)
        return {};
    return segments.mid(1);
}

QString TreeModelCompleter::pathFromIndex(const QModelIndex& index) const
{
    QStringList segments;
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        segments.prepend(i.data(completionRole()).toString());
    segments.prepend(placeholderPackage());
    return m_project->translationIdForPath(segments, WithoutPackage);
}

ConceptPathLineEdit::ConceptPathLineEdit(QWidget* parent, Project* project)
    : QLineEdit(parent)
    , m_completer(new TreeModelCompleter(this, project))
    , m_project(project)
{
    setCompleter(m_completer);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setCompletionRole(Qt::DisplayRole);
    m_completer->popup()->setStyleSheet(QStringLiteral("background: palette(base)"));
    // Queued: the completer writes the completed path into the line edit first.
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, &ConceptPathLineEdit::onCompleted,
            Qt::QueuedConnection);
}

ConceptPathLineEdit::~ConceptPathLineEdit() = default;

void ConceptPathLineEdit::setRootProperty(Property* property)
{
    m_completer->setRootProperty(property);
}

void ConceptPathLineEdit::onCompleted(const QString& path)
{
    const IFrameworkInfo* info = m_project->frameworkInfo();
    if (!info)
        return;
    // With ':' and '.' as delimiters in LanguageDir mode, "common" gets ':' and "common:menu" gets
    // '.'. An empty namespace delimiter counts as contained in every path, so the ID delimiter is
    // used then.
    const QString namespaceSeparator = info->namespaceDelimiter();
    // A completed file segment is followed by the namespace delimiter, anything else by the
    // ID delimiter.
    const QString separator = info->fileMode() == FileMode::LanguageDir && !path.contains(namespaceSeparator)
        ? namespaceSeparator
        : info->delimiter();
    if (separator.isEmpty())
        return;
    const int key = static_cast<unsigned char>(separator.toLocal8Bit().at(0));
    // Key events take the line edit's normal typing path, which brings up the completer again;
    // setText would not. The event queue takes ownership of both events.
    QApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, separator, false, 1));
    QApplication::postEvent(this, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, separator, false, 1));
}

void ConceptPathLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // QLineEdit can select the whole text on gaining focus, and the next key typed would then
    // replace the path.
    deselect();
}
