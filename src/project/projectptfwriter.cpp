/*
 * Serializes a project, or a selection of tree nodes, to PTF text. Both routes first walk the
 * records with a visitor that insists on a matching default prototype, and only then let the write
 * visitor produce bytes. The project route leaves defaults out and hands the finished bytes on for
 * saving, whereas the node route writes them and returns one joined string.
 */
#include "project/projectptfwriter.h"

#include "core/error.h"
#include "core/filetools.h"
#include "model/project.h"
#include "model/treenode.h"
#include "project/datamodelreader.h"
#include "project/datamodelwriter.h"
#include "properties/io/propertytextwritevisitor.h"
#include "properties/propertyfilename.h"
#include "properties/propertylist.h"
#include "properties/propertystructstatic.h"
#include "properties/propertyvisitordefault.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>

namespace {

// Walks a property tree depth first and throws at the first static struct whose default prototype
// is absent or of another schema. The name of the current member or list item travels along for
// the message.
class RequireDefaultPrototypesVisitor : public PropertyVisitorDefault
{
public:
    explicit RequireDefaultPrototypesVisitor(const QString& startName)
        : m_currentName(startName)
    {
    }
    ~RequireDefaultPrototypesVisitor() override = default;

    using PropertyVisitorDefault::visit;

    void visitStruct(PropertyStruct* s) override
    {
        // Other kinds of struct have no prototype to check here, but their members are still
        // visited.
        if (const auto* fixed = dynamic_cast<const PropertyStructStatic*>(s)) {
            const PropertyStructStatic* prototype = fixed->defaultPrototype();
            if (!prototype)
                throw Error(
                    QCoreApplication::translate("ProjectPtfWriter",
                                                "Cannot save the project: no default prototype is registered for '%1' "
                                                "(internal error).")
                        .arg(m_currentName));
            // Defaults can be left out only by comparing like with like, so a prototype with a
            // different schema is as unusable as none.
            if (prototype->schema() != fixed->schema())
                throw Error(
                    QCoreApplication::translate("ProjectPtfWriter",
                                                "Cannot save the project: the default prototype registered for '%1' "
                                                "belongs to a different schema (internal error).")
                        .arg(m_currentName));
        }
        s->forEachMember([this](const QString& name, Property* member) {
            // Put back after the member, so that siblings and the enclosing record are reported
            // under their own names. A throw skips this, which is harmless because the visitor is
            // then discarded.
            const QString outer = m_currentName;
            m_currentName = name;
            member->accept(this);
            m_currentName = outer;
        });
    }

    void visitList(PropertyList* list) override
    {
        const int n = list->count();
        for (int i = 0; i < n; ++i) {
            Property* item = list->at(i);
            const QString outer = m_currentName;
            // List items have no member name, so the tag the list gives them is reported instead.
            m_currentName = list->itemTagFor(item);
            item->accept(this);
            m_currentName = outer;
        }
    }

private:
    QString m_currentName;
};

QString projectFileName(const Project* project)
{
    const QString fileName = project->filenameProperty()->value().path();
    if (fileName.isEmpty())
        throw Error(QCoreApplication::translate("ProjectPtfWriter", "No filename set on project"));
    return fileName;
}

} // namespace

// Keeps a plain pointer that the destructor does not delete, so the project must outlive the
// writer.
ProjectPtfWriter::ProjectPtfWriter(Project* project)
    : m_project(project)
{
}

ProjectPtfWriter::~ProjectPtfWriter() = default;

void requireDefaultPrototypes(Property* property, const QString& startName)
{
    RequireDefaultPrototypesVisitor visitor(startName);
    property->accept(&visitor);
}

void writeProjectPtf(ProjectPtfWriter& writer, ProvenProjectFile* proven)
{
    Project* project = writer.project();
    const QString fileName = projectFileName(project);
    // Has to come before serializing, since OmitDefaults relies on the prototypes.
    requireDefaultPrototypes(project, QStringLiteral("lexonedit_project"));
    PropertyTextWriteVisitor visitor(QFileInfo(fileName).absolutePath(), writer.serializer(),
                                     PropertyTextWriteVisitor::OmitDefaults);
    // The whole document is built in memory first, so an Error thrown up to here leaves the file
    // on disk as it was.
    const QByteArray bytes =
        visitor.writeDocument(project, QStringLiteral("lexonedit_project"), 1, QCoreApplication::applicationVersion());
    writeProvenProjectFile(fileName, bytes, project->fileLoader(), proven);
}

QString nodesToPtf(ProjectPtfWriter& writer, const QList<Property*>& nodes)
{
    const QList<TreeNode*> treeNodes = toTreeNodes(nodes);
    // Every node is checked before the first is written, so a bad one late in the list yields no
    // partial payload.
    for (TreeNode* node : treeNodes)
        requireDefaultPrototypes(node, node->itemTag());
    PropertyTextWriteVisitor visitor(QStringLiteral("/"), writer.serializer(), PropertyTextWriteVisitor::WriteDefaults);
    QByteArray bytes;
    // Each node becomes a complete document with its own header, under its own tag; an empty list
    // gives an empty string.
    for (TreeNode* node : treeNodes)
        bytes += visitor.writeDocument(node, node->itemTag(), 1, QCoreApplication::applicationVersion());
    return QString::fromUtf8(bytes);
}
