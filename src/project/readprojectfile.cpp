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
/// let go as soon as the next node of the tree begins, their languages noted then: proving a
/// project file then holds its tree, not a second copy of every translation.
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
        // An ID holds no nodes: when a node begins, the ID before it is read whole.
        if (auto* node = dynamic_cast<TreeNode*>(made)) {
            settle();
            m_pending = dynamic_cast<ConceptNode*>(node);
        }
        return made;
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
        // IDs mostly hold the languages of the one before: they share its list.
        if (found.languages == m_lastLanguages)
            found.languages = m_lastLanguages;
        else
            m_lastLanguages = found.languages;
        m_noted.insert(m_pending, std::move(found));
        if (m_pending->translations()->count() > 0)
            m_pending->translations()->setItems(PropertyList::Items());
        m_pending = nullptr;
    }

    const QHash<const ConceptNode*, ConceptLanguages>& noted() const { return m_noted; }

private:
    ConceptNode* m_pending = nullptr;
    /// What was noted of the pending ID's translations, where they were noted.
    ConceptLanguages m_pendingLanguages;
    QString m_pendingLast;
    bool m_pendingNoted = false;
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
