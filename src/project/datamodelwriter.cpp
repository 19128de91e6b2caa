#include "project/datamodelwriter.h"

#include "core/error.h"
#include "core/filetools.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "model/projectwriteformat.h"
#include "model/translation.h"
#include "model/treenode.h"
#include "project/datamodelreader.h"
#include "project/projectfileformat.h"
#include "project/projectptfwriter.h"
#include "properties/io/propertyfilesinkxmlstream.h"
#include "properties/propertyfilename.h"

#include <QFileInfo>
#include <QObject>

DataModelWriter::DataModelWriter(Project* project)
    : PropertyXMLWriter(QStringLiteral("/"), &m_serializer)
    , m_project(project)
{
}

DataModelWriter::~DataModelWriter() = default;

void DataModelWriter::visitStruct(PropertyStruct* s)
{
    if (!m_omitTextFields || !s) {
        PropertyFileWriteVisitor::visitStruct(s);
        return;
    }
    // A project file keeps the shape of the tree; texts and their states live in the
    // translation files, tree paths and parameters are derived on loading.
    if (const auto* translation = dynamic_cast<const Translation*>(s)) {
        // What is left of its members, in their order: the language, then the approval of a
        // singular or the form of a plural. Written without a walk over the members: a large
        // project has hundreds of thousands.
        static const QString languageTag = QStringLiteral("language");
        static const QString approvedTag = QStringLiteral("approved");
        static const QString pluralFormTag = QStringLiteral("plural_form");
        static const QString trueText = QStringLiteral("true");
        static const QString falseText = QStringLiteral("false");
        const auto write = [this](const QString& tag, const QString& text) {
            sink()->beginElement(tag);
            sink()->addText(text);
            sink()->endElement();
        };
        write(languageTag, translation->languageRef());
        if (translation->pluralFormRef().isEmpty())
            write(approvedTag, translation->isApproved() ? trueText : falseText);
        else
            write(pluralFormTag, translation->pluralFormRef());
    } else if (dynamic_cast<const ConceptNode*>(s)) {
        static const QStringList excludes{QStringLiteral("tree_path"), QStringLiteral("parameters")};
        visitStructWithExcludes(s, excludes);
    } else if (dynamic_cast<const TreeNode*>(s)) {
        static const QStringList excludes{QStringLiteral("tree_path")};
        visitStructWithExcludes(s, excludes);
    } else {
        PropertyFileWriteVisitor::visitStruct(s);
    }
}

void DataModelWriter::visitStructWithExcludes(PropertyStruct* s, const QStringList& excludes)
{
    s->forEachMember([this, &excludes](const QString& name, Property* member) {
        if (excludes.contains(name) || !member->isSaved())
            return;
        sink()->beginElement(name);
        member->accept(this);
        sink()->endElement();
    });
}

QString DataModelWriter::nodesToText(Project* project, const QList<Property*>& nodes)
{
    if (ptfWriteFormatRequested()) {
        ProjectPtfWriter writer(project);
        return nodesToPtf(writer, nodes);
    }
    DataModelWriter writer(project);
    return writePropertiesFragment(writer, nodes);
}

void writeProjectXml(DataModelWriter& writer, ProvenProjectFile* proven)
{
    writer.setOmitTextFields(true);
    Project* project = writer.project();
    const QString fileName = project->filenameProperty()->value().path();
    if (fileName.isEmpty())
        throw Error(QObject::tr("No filename set on project"));
    writer.setBaseDirectory(QFileInfo(fileName).absolutePath());

    // Made and compared with the file on disk a piece at a time: a large project's file is
    // held whole only when it changed.
    ProvenProjectFileWriter file(fileName, project->fileLoader(), proven);
    QByteArray bytes;
    PropertyFileSinkXmlStream sink(&bytes, PropertyFileSinkXmlStream::Document, -1);
    sink.setFlush(1 << 20, [&file](QByteArray& piece) { file.add(piece); });
    sink.beginElement(QStringLiteral("lexonedit_project"));
    sink.setAttribute(QStringLiteral("version"), projectFormatVersion().toString());
    sink.setAttribute(QStringLiteral("lx_version"), projectFileProgramVersion());
    sink.addComment(projectFileHeaderComment());
    writer.writeContent(&sink, project);
    sink.endElement();
    sink.finish();
    file.finish();
}

QString writePropertiesFragment(DataModelWriter& writer, const QList<Property*>& nodes)
{
    const QList<TreeNode*> treeNodes = toTreeNodes(nodes);
    writer.setOmitTextFields(false);
    writer.setBaseDirectory(QStringLiteral("/"));
    QByteArray text = QByteArrayLiteral("<properties>");
    for (TreeNode* node : treeNodes) {
        QByteArray element;
        PropertyFileSinkXmlStream sink(&element, PropertyFileSinkXmlStream::Fragment, 1);
        writer.write(&sink, node, node->itemTag());
        sink.finish();
        text += element;
    }
    text += QByteArrayLiteral("</properties>");
    return QString::fromUtf8(text);
}

QList<TreeNode*> toTreeNodes(const QList<Property*>& nodes)
{
    QList<TreeNode*> result;
    result.reserve(nodes.size());
    for (Property* property : nodes) {
        auto* node = dynamic_cast<TreeNode*>(property);
        if (!node)
            throw Error(QObject::tr("Cannot serialize a property that is not a tree node"));
        result.append(node);
    }
    return result;
}
