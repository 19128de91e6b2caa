#include "project/datamodelreader.h"

#include "core/error.h"
#include "model/conceptnode.h"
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

/// The reader of a proof. Each ID's translations go once the ID is read, as soon as the next
/// node of the tree begins, and what the project's check looks at in them is noted instead:
/// proving a project file then holds its tree, not a second copy of every translation.
class ProvingReader : public DataModelReader
{
public:
    Property* createElement(const QString& tag, PropertyList* list) override
    {
        Property* made = DataModelReader::createElement(tag, list);
        // An ID holds no nodes: when a node begins, the ID before it is read whole.
        if (auto* node = dynamic_cast<TreeNode*>(made)) {
            settle();
            m_pending = dynamic_cast<ConceptNode*>(node);
        }
        return made;
    }

    /// Lets the translations of the last ID read go; call once the read has succeeded.
    void settle()
    {
        if (!m_pending)
            return;
        ConceptLanguages found = ConceptLanguages::of(m_pending);
        // IDs mostly hold the languages of the one before: they share its list.
        if (found.languages == m_lastLanguages)
            found.languages = m_lastLanguages;
        else
            m_lastLanguages = found.languages;
        m_noted.insert(m_pending, std::move(found));
        m_pending->translations()->setItems(PropertyList::Items());
        m_pending = nullptr;
    }

    const QHash<const ConceptNode*, ConceptLanguages>& noted() const { return m_noted; }

private:
    ConceptNode* m_pending = nullptr;
    QStringList m_lastLanguages;
    QHash<const ConceptNode*, ConceptLanguages> m_noted;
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
            ValidateProjectVisitor(&reader.noted()).validate(project.data());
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
