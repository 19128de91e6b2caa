#pragma once

#include "properties/io/propertyserializer.h"
#include "properties/io/propertyxmlwriter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ConceptNode;
class FolderNode;
class Project;
struct ProvenProjectFile;
class Property;
class Translation;
class TreeNode;

/// Writes a project as an XML project file, and tree nodes as the XML payloads of the
/// clipboard and of duplication. Made on the stack for one write.
class DataModelWriter : public PropertyXMLWriter
{
public:
    explicit DataModelWriter(Project* project);
    ~DataModelWriter() override;

    Project* project() const { return m_project; }
    /// While set, the members that a project file does not keep (tree paths, parameters,
    /// translation texts and states) are left out.
    bool omitTextFields() const { return m_omitTextFields; }
    void setOmitTextFields(bool omit) { m_omitTextFields = omit; }

    /// The nodes as text in the form LX_WRITE_PTF chooses: PTF documents or an XML fragment.
    static QString nodesToText(Project* project, const QList<Property*>& nodes);

    /// The members left out are the transient ones.
    bool skipsTransientMembers() const override { return m_omitTextFields; }

    /// A project file's ID tree goes to worker threads in pieces of about this many
    /// elements (an ID with its translations, a folder), each written beside the others;
    /// 0, the default, sizes the pieces by the tree and the machine.
    void setPieceSize(qsizetype elements) { m_pieceSize = elements; }

    /// IDs, folders and translations are written straight from their members; unset, they go
    /// member by member through the generic walk as any struct (which must give the same bytes).
    void setWritesNodesDirectly(bool direct) { m_writesNodesDirectly = direct; }

protected:
    void visitStruct(PropertyStruct* s) override;
    void visitStructWithExcludes(PropertyStruct* s, const QStringList& excludes);
    void visitList(PropertyList* list) override;
    void writeTranslation(const Translation* translation);
    /// A translation with every member, as a clipboard payload holds it.
    void writeWholeTranslation(const Translation* translation);
    void writeConcept(ConceptNode* id);
    void writeFolder(FolderNode* folder);
    /// Whether IDs and folders hold the members writeConcept and writeFolder write.
    static bool writesConceptMembers();
    static bool writesFolderMembers();
    static bool writesTranslationMembers();
    static bool isFolderNodeClass(const PropertyStruct* s);

private:
    class Pieces;
    friend void writeProjectXml(DataModelWriter& writer, ProvenProjectFile* proven);

    Project* m_project;
    PropertySerializer m_serializer;
    bool m_omitTextFields = true;
    qsizetype m_pieceSize = 0;
    bool m_writesNodesDirectly = true;
    /// While a project file is written: where the children of folders go.
    Pieces* m_pieces = nullptr;
};

/// The weights of a tree by which a project file's writer cuts it into pieces: an ID weighs
/// one and its translations, a folder one and its children.
struct TreeWeights
{
    /// The root's.
    qsizetype total = 0;
    /// At least the root's, the folders' on the way down to the first with many children,
    /// and every folder's whose folder weighs more than the weighing was asked to keep: a
    /// writer that opens only folders heavier than that finds every weight it asks for. The
    /// walk goes on several threads below a folder of many children.
    QHash<const FolderNode*, qsizetype> folders;
};
TreeWeights weighTree(const TreeNode* root, qsizetype keptAbove);

/// Writes the project to the file its "filename" names, through a save file: a failed
/// write leaves the old file as it was. Throws Error. With proven, as writeProvenProjectFile.
void writeProjectXml(DataModelWriter& writer, ProvenProjectFile* proven = nullptr);

/// The nodes with every member as "<properties>...</properties>". Throws Error for an
/// entry that is not a tree node.
QString writePropertiesFragment(DataModelWriter& writer, const QList<Property*>& nodes);
/// The same as UTF-8 bytes, as a clipboard payload holds them.
QByteArray writePropertiesFragmentUtf8(DataModelWriter& writer, const QList<Property*>& nodes);

/// The entries as tree nodes; throws Error "Cannot serialize a property that is not a
/// tree node" for a null entry or one of another kind.
QList<TreeNode*> toTreeNodes(const QList<Property*>& nodes);
