#include "project/datamodelreader.h"

#include "core/error.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/projectfilereading.h"
#include "project/validateprojectvisitor.h"
#include "properties/io/propertytextsourcebuffer.h"
#include "properties/io/xmlhelpers.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QObject>

#include <limits>
#include <typeinfo>
#include <utility>

// Opening a project file and proving the bytes of one about to be written: the general
// reader decides, the plain one goes first where it can.

using namespace ProjectFileReading;

namespace {

/// Errors about a file's content should say which file: a plain Error that does not
/// name it yet gets the file name; every other error passes on unchanged.
[[noreturn]] void rethrowNamingFile(const Error& error, const QString& fileName)
{
    if (typeid(error) != typeid(Error) || !error.fileName().isNull() || error.message().contains(fileName))
        throw;
    throw Error(error.message(), fileName, error.lineNumber());
}

QSharedPointer<Project> readProjectBytes(DataModelReader& reader, const QByteArray& bytes, const QString& fileName)
{
    // A buffer refuses documents of 2 GiB and more before it looks at them.
    if (bytes.size() >= std::numeric_limits<qint32>::max() || PropertyTextSourceBuffer::mayStartWithHeader(bytes)) {
        PropertyTextSourceBuffer header(bytes);
        QByteArrayView typeName;
        QByteArrayView application;
        int format = 0;
        int schema = 0;
        if (header.readHeader(typeName, format, schema, application)) {
            if (typeName != QByteArrayView("lexonedit_project"))
                throw Error(notAProjectFile(fileName));
            if (schema > 1)
                throw Error(QCoreApplication::translate("DataModelReader",
                                                        "This file was created with a newer version of LexonEdit"));
            return reader.readFromText(bytes, fileName);
        }
    }

    if (QSharedPointer<Project> project = reader.readFromXmlStream(bytes, fileName))
        return project;
    QDomDocument document;
    try {
        parseXml(document, bytes, nullptr, XmlEncoding::AsDeclared);
    } catch (const Error& error) {
        throw Error(xmlParserError(error.message(), error.lineNumber()), fileName, error.lineNumber());
    }
    if (document.documentElement().tagName() != QLatin1String("lexonedit_project"))
        throw Error(notAProjectFile(fileName));
    upgradeProjectDom(document);
    return reader.readFromDom(document, fileName);
}

/// The reader of a proof. An ID's translations are not made: what the project's check looks at
/// in them is noted as they are read. Translations that are not plain child texts are made, and
/// let go once the ID is read, their languages noted then. A folder read whole is checked as the
/// project's check would check it, and its children are let go: proving a project file holds
/// one branch of its tree at a time, and makes each in the memory of the branch before.
class ProvingReader : public DataModelReader
{
public:
    Property* createElement(const QString& tag, PropertyList* list) override
    {
        // A translation made among noted ones would be out of their order: such a file is the
        // general reader's to prove.
        if (m_pending && m_pendingNoted && list == m_pending->translations())
            throw Error(QStringLiteral("A translation made among noted ones"));
        Property* made = DataModelReader::createElement(tag, list);
        if (auto* node = dynamic_cast<TreeNode*>(made)) {
            // An ID holds no nodes: when a node begins, the ID before it is read whole.
            settle();
            m_pending = dynamic_cast<ConceptNode*>(node);
            const int depth = depthOfItemsIn(list);
            if (auto* folder = dynamic_cast<FolderNode*>(node)) {
                m_depths.insert(folder->children(), depth + 1);
                m_folderDepths.insert(folder, depth);
            }
        }
        return made;
    }

    void itemRead(PropertyList*, Property* item) override
    {
        if (item == m_pending) {
            settle();
            return;
        }
        auto* folder = dynamic_cast<FolderNode*>(item);
        if (!folder)
            return;
        settle();
        const auto depth = m_folderDepths.constFind(folder);
        if (depth == m_folderDepths.constEnd())
            throw Error(QStringLiteral("A folder of unknown depth"));
        m_check.checkFolder(folder, *depth);
        m_folderDepths.erase(depth);
        // Checked as they stand in it, its children are needed no longer (nor their own,
        // let go before them): the next folder is made in their memory.
        TreeNodeList* children = folder->children();
        m_depths.remove(children);
        if (children->count() > 0)
            children->setItems(PropertyList::Items());
    }

    bool notesFromChildTexts(const QString&, PropertyList* list, const PropertyFileChildTexts& children) override
    {
        if (!m_pending || list != m_pending->translations() || list->count() > 0)
            return false;
        TranslationLanguage noted = translationLanguage(children);
        // The list holds its translations sorted by language, as the writer writes them; one
        // that a list would put before the last is the general reader's to prove.
        if (m_pendingNoted && noted.language < m_pendingLast)
            throw Error(QStringLiteral("A translation out of the order of its list"));
        m_pendingLanguages.add(noted.language, !noted.pluralForm.isEmpty());
        m_pendingLast = std::move(noted.language);
        m_pendingNoted = true;
        return true;
    }

    /// Each ID's translations are noted, not copied from the ID's before.
    bool fillsRepeatedList(const QString&, PropertyList*, const QList<QSharedPointer<Property>>&) override
    {
        return false;
    }

    /// Notes the languages of the last ID read and lets its translations go; call once the
    /// read has succeeded.
    void settle()
    {
        if (!m_pending)
            return;
        ConceptLanguages found =
            m_pendingNoted ? std::exchange(m_pendingLanguages, {}) : ConceptLanguages::of(m_pending);
        m_pendingNoted = false;
        m_pendingLast.clear();
        // IDs mostly hold the languages of the one before: what they hold is noted once.
        if (m_letGo.isEmpty() || found.languages != m_letGo.constLast().languages
            || found.pluralFormsValid != m_letGo.constLast().pluralFormsValid)
            m_letGo.append(std::move(found));
        if (m_pending->translations()->count() > 0)
            m_pending->translations()->setItems(PropertyList::Items());
        m_pending = nullptr;
    }

    /// What was noted of the translations of the IDs read.
    const QList<ConceptLanguages>& letGo() const { return m_letGo; }

private:
    /// How deep the items of list stand (the size of their tree paths).
    int depthOfItemsIn(const PropertyList* list)
    {
        if (!m_rootChildren) {
            const auto* project = dynamic_cast<const Project*>(readProject());
            if (!project)
                throw Error(QStringLiteral("No project to prove"));
            m_rootChildren = project->folderNode()->children();
            m_depths.insert(m_rootChildren, 1);
            m_check.prepareFolderChecks(project);
        }
        const auto depth = m_depths.constFind(list);
        if (depth == m_depths.constEnd())
            throw Error(QStringLiteral("A node outside the tree"));
        return *depth;
    }

    ConceptNode* m_pending = nullptr;
    /// What was noted of the pending ID's translations, where they were noted.
    ConceptLanguages m_pendingLanguages;
    QString m_pendingLast;
    bool m_pendingNoted = false;
    QList<ConceptLanguages> m_letGo;
    /// The depth of the items of each list of children being read, and of each folder.
    const PropertyList* m_rootChildren = nullptr;
    QHash<const PropertyList*, int> m_depths;
    QHash<const FolderNode*, int> m_folderDepths;
    ValidateProjectVisitor m_check;
};

} // namespace

QSharedPointer<Project> readProjectFile(DataModelReader& reader, const QString& fileName,
                                        const DataModelReader::BeforeTree& beforeTree, ProvenProjectFile* read)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("DataModelReader", "Failed to open file '%1'").arg(fileName));
    const QByteArray bytes = file.readAll();
    file.close();
    if (read)
        *read = ProvenProjectFile::of(fileName, bytes);
    // Files as this program writes them are read in their plain form; anything else, and
    // every failure, goes to the general reader, whose verdict and message stand.
    try {
        if (QSharedPointer<Project> project = reader.readFromPlainXml(bytes, fileName, beforeTree))
            return project;
    } catch (const Error&) {
    }
    try {
        return readProjectBytes(reader, bytes, fileName);
    } catch (const Error& error) {
        rethrowNamingFile(error, fileName);
    }
}

void requireReadableProjectFile(const QByteArray& bytes, const QString& fileName,
                                const QSharedPointer<IFileLoader>& loader)
{
    // The bytes of this program's own XML writer read in their plain form give the
    // project that the general reader would, without a general parse. Whatever fails or
    // is not plain is read again in full: that verdict and its message are the ones that
    // count.
    try {
        ProvingReader reader;
        reader.setFileLoader(loader);
        if (const QSharedPointer<Project> project = reader.readFromPlainXml(bytes, fileName)) {
            reader.settle();
            ValidateProjectVisitor(&reader.letGo()).validate(project.data());
            return;
        }
    } catch (const Error&) {
    }
    try {
        DataModelReader reader;
        reader.setFileLoader(loader);
        const QSharedPointer<Project> project = readProjectBytes(reader, bytes, fileName);
        ValidateProjectVisitor().validate(project.data());
    } catch (const Error& error) {
        throw Error(
            QCoreApplication::translate("DataModelReader",
                                        "The project was not saved, because the file written would not open again: %1\n"
                                        "The project file on disk is unchanged.")
                .arg(error.text()),
            fileName);
    }
}
