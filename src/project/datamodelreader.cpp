#include "project/datamodelreader.h"

#include "core/changemanager.h"
#include "core/error.h"
#include "core/filetools.h"
#include "loaders/createfileloader.h"
#include "model/ifileloader.h"
#include "model/conceptnode.h"
#include "model/customlanguage.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/itemtags.h"
#include "model/language.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "project/arbupgrade.h"
#include "project/projectfileformat.h"
#include "project/validateprojectvisitor.h"
#include "properties/gfilename.h"
#include "properties/io/detectfileformat.h"
#include "properties/io/propertyfilereadvisitor.h"
#include "properties/io/propertyfilesourcexmldom.h"
#include "properties/io/propertyfilesourcexmlplain.h"
#include "properties/io/propertyfilesourcexmlstream.h"
#include "properties/io/propertytextreadvisitor.h"
#include "properties/io/propertytextsourcebuffer.h"
#include "properties/io/xmlhelpers.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertystring.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <memory>
#include <typeinfo>

namespace {

const QByteArray ptfSignature = QByteArrayLiteral("!ptf-");
const QByteArray ptfDocumentStart = QByteArrayLiteral("\n!ptf-");

/// Error messages quote a payload that failed to parse; a clipboard may hold megabytes.
constexpr qsizetype maxQuotedPayload = 300;

QString quotedPayload(const QString& text)
{
    if (text.size() <= maxQuotedPayload)
        return text;
    return text.left(maxQuotedPayload) + QStringLiteral("...");
}

QString notAProjectFile(const QString& fileName)
{
    return QObject::tr("'%1' is not a LexonEdit project file").arg(fileName);
}

QString notAValidProjectFile(const QString& fileName)
{
    return QObject::tr("'%1' is not a valid LexonEdit project file").arg(fileName);
}

QString absoluteFolderOf(const QString& fileName)
{
    return QFileInfo(fileName).absolutePath();
}

/// The version the document names equals `version` only when written with two parts:
/// "1.2.0" is no 1.2 file.
bool versionEquals(const QVersionNumber& v, int major, int minor)
{
    return v.segmentCount() == 2 && v == QVersionNumber(major, minor);
}

QDomElement appendTextElement(QDomDocument& document, QDomElement parent, const QString& name, const QString& text)
{
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
    return element;
}

/// The framework ids of retired frameworks: "react-intl" and the React Intl plug-in of
/// the JavaScript compiler, whose id is the compiler's name and "-plugin-react-intl".
bool isRetiredReactIntlFramework(const QString& framework)
{
    static const QLatin1String pluginSuffix("-plugin-react-intl");
    return framework == QLatin1String("react-intl")
        || (framework.endsWith(pluginSuffix) && framework.size() > pluginSuffix.size());
}

/// The framework id stored in a PTF project: the root record's "framework" field.
QString frameworkFromPtf(const QByteArray& bytes, const QString& fileName)
{
    PropertyTextSourceBuffer source(bytes);
    QByteArrayView typeName;
    QByteArrayView application;
    int format = 0;
    int schema = 0;
    source.readHeader(typeName, format, schema, application);
    if (!source.next())
        throw Error(notAProjectFile(fileName));
    if (source.valueKind() != PropertyTextSource::Struct)
        throw Error(notAValidProjectFile(fileName));
    source.enter();
    while (source.next()) {
        if (source.key() == QByteArrayView("framework")) {
            if (source.valueKind() != PropertyTextSource::Scalar)
                throw Error(notAValidProjectFile(fileName));
            return QString::fromUtf8(source.value());
        }
        source.skipValue();
    }
    throw Error(QObject::tr("'%1' is missing its framework").arg(fileName));
}

QString xmlParserError(const QString& message, int line)
{
    return QObject::tr("XML parser error: %1 (line %2)").arg(message, QString::number(line));
}

/// Reads to the end of the element the reader stands on, joining its character data.
/// A stream reader over bytes that are handed to it a piece at a time: what comes before
/// a document's end is read without decoding the rest of a large file. It reads the same
/// tokens as a reader given all bytes at once; texts may come in more pieces.
class PiecewiseXmlReader
{
public:
    explicit PiecewiseXmlReader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
        m_reader.setNamespaceProcessing(false);
    }

    QXmlStreamReader::TokenType readNext()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token != QXmlStreamReader::Invalid
                || m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_fed >= m_bytes.size())
                return token;
            const qsizetype piece = std::min<qsizetype>(PieceSize, m_bytes.size() - m_fed);
            m_reader.addData(m_bytes.mid(m_fed, piece));
            m_fed += piece;
        }
    }
    /// Whether the reader stopped for good: at the document's end or at an error that more
    /// bytes cannot mend.
    bool stopped() const
    {
        return m_reader.tokenType() == QXmlStreamReader::EndDocument
               || (m_reader.hasError()
                   && (m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_fed >= m_bytes.size()));
    }
    QXmlStreamReader& reader() { return m_reader; }

private:
    static constexpr qsizetype PieceSize = 64 * 1024;
    const QByteArray& m_bytes;
    qsizetype m_fed = 0;
    QXmlStreamReader m_reader;
};

QString elementText(PiecewiseXmlReader& pieces)
{
    QString text;
    int open = 0;
    while (!pieces.stopped()) {
        switch (pieces.readNext()) {
        case QXmlStreamReader::StartElement:
            ++open;
            break;
        case QXmlStreamReader::EndElement:
            if (open-- == 0)
                return text;
            break;
        case QXmlStreamReader::Characters:
            text.append(pieces.reader().text());
            break;
        default:
            break;
        }
    }
    return text;
}

/// The framework a project file in the current layout names, when the file can be read
/// as a stream: null for whatever upgradeProjectDom would change or refuse, and for files
/// whose start already fails (their errors come from the document reader). Reads no
/// further than the framework element, which this program writes near the top.
QString streamableFramework(const QByteArray& bytes)
{
    PiecewiseXmlReader pieces(bytes);
    QXmlStreamReader& reader = pieces.reader();
    while (!pieces.stopped() && pieces.readNext() != QXmlStreamReader::StartElement) {
    }
    if (reader.hasError() || !reader.isStartElement() || reader.qualifiedName() != QLatin1String("lexonedit_project"))
        return QString();
    const QXmlStreamAttributes attributes = reader.attributes();
    if (attributes.value(QLatin1String("version")) != projectFormatVersion().toString())
        return QString();
    const QVersionNumber programVersion = QVersionNumber::fromString(attributes.value(QLatin1String("lx_version")));
    int depth = 1;
    while (!pieces.stopped()) {
        const QXmlStreamReader::TokenType token = pieces.readNext();
        if (token == QXmlStreamReader::EndElement && --depth == 0)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (depth > 1 || reader.qualifiedName() != QLatin1String("framework")) {
            ++depth;
            continue;
        }
        const QString framework = elementText(pieces);
        const QString trimmed = framework.trimmed();
        // A Laravel project that may still keep the choice to drop empty translations in the
        // framework's configuration goes through the document, which moves it.
        const bool laravelUpgrade = framework == QLatin1String("laravel")
            && bytes.contains(QByteArrayLiteral("emptyTranslations"));
        if (reader.hasError() || framework.isNull() || isRetiredReactIntlFramework(trimmed)
            || trimmed == QLatin1String("vue-sfc") || laravelUpgrade
            || (framework == QLatin1String("arb") && programVersion < QVersionNumber(3, 0, 0)))
            return QString();
        return framework;
    }
    return QString();
}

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
                throw Error(QObject::tr("This file was created with a newer version of LexonEdit"));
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

} // namespace

DataModelReader::DataModelReader(const ReaderLimits& limits)
    : m_limits(limits)
{
}

DataModelReader::~DataModelReader() = default;

Property* DataModelReader::createElement(const QString& tag, PropertyList* list)
{
    if (tag == ItemTags::conceptNode())
        return new ConceptNode(m_project);
    if (tag == ItemTags::folderNode()) {
        // Frameworks with one file per language folder keep file nodes below the
        // packages; files written before file nodes existed name them folders.
        const auto* project = dynamic_cast<const Project*>(m_project);
        if (project && list && project->frameworkInfo() && project->frameworkInfo()->fileMode() == FileMode::LanguageDir
            && list == static_cast<const PropertyList*>(project->folderNode()->children()))
            return new FileNode(m_project);
        return new FolderNode(m_project);
    }
    if (tag == ItemTags::fileNode())
        return new FileNode(m_project);
    if (tag == ItemTags::packageNode())
        return new PackageNode(m_project);
    if (tag == ItemTags::language())
        return new Language(m_project);
    if (tag == ItemTags::translation())
        return new Translation(m_project);
    if (tag == ItemTags::translationPackage())
        return new TranslationPackage(m_project);
    if (tag == ItemTags::translationUrl())
        return new TranslationUrl(m_project);
    if (tag == ItemTags::customLanguage())
        return new CustomLanguage(m_project);
    if (tag == ItemTags::copyTemplate())
        return new PropertyString(m_project, QString());
    throw Error(QObject::tr("Unknown list element '%1'").arg(tag));
}

PropertyEnumElement DataModelReader::enumElement(const PropertyDescriptionEnum* description, const QString& name)
{
    return description->element(name);
}

QSharedPointer<Project> DataModelReader::createProject(const QString& frameworkId)
{
    QSharedPointer<Project> project(new Project(m_fileLoader ? m_fileLoader : createFileLoader(frameworkId)));
    project->frameworkProperty()->setValueWithoutUndo(frameworkId);
    return project;
}

QSharedPointer<Project> DataModelReader::readFromDom(const QDomDocument& document, const QString& fileName)
{
    const QDomElement root = document.documentElement();
    QSharedPointer<Project> project = createProject(root.firstChildElement(QStringLiteral("framework")).text());
    m_project = project.get();
    performRead(fileName, ProjectWriteFormat::Xml, [&] {
        PropertyFileSourceXmlDom source(root);
        PropertyFileReadVisitor visitor(project.get(), this);
        visitor.read(&source, project.get(), absoluteFolderOf(fileName));
    });
    if (upgradeArbDescriptionsInDom(document, project.get()))
        project->setPendingUpgrade(QString::fromLatin1(arbUpgradeStep));
    return project;
}

QSharedPointer<Project> DataModelReader::readFromXmlStream(const QByteArray& bytes, const QString& fileName)
{
    const QString framework = streamableFramework(bytes);
    if (framework.isNull())
        return nullptr;
    QSharedPointer<Project> project = createProject(framework);
    m_project = project.get();
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    PropertyFileSourceXmlStream source(&reader);
    const auto throwParserError = [&] {
        const int line = int(reader.lineNumber());
        throw Error(xmlParserError(reader.errorString(), line), fileName, line);
    };
    try {
        performRead(fileName, ProjectWriteFormat::Xml, [&] {
            PropertyFileReadVisitor visitor(project.get(), this);
            visitor.read(&source, project.get(), absoluteFolderOf(fileName));
            // A syntax error anywhere in the file fails it before what was read counts.
            if (!source.finish())
                throwParserError();
        });
    } catch (const Error&) {
        // The document reader reports a syntax error before anything the content holds.
        if (!source.finish())
            throwParserError();
        throw;
    }
    return project;
}

QSharedPointer<Project> DataModelReader::readFromPlainXml(const QByteArray& bytes, const QString& fileName,
                                                          const BeforeTree& beforeTree)
{
    const QString framework = streamableFramework(bytes);
    if (framework.isNull())
        return nullptr;
    PropertyFileSourceXmlPlain source(bytes);
    if (!source.isPlain())
        return nullptr;
    QSharedPointer<Project> project = createProject(framework);
    m_project = project.get();
    bool plain = true;
    performRead(fileName, ProjectWriteFormat::Xml, [&] {
        PropertyFileReadVisitor visitor(project.get(), this);
        Property* tree = project->folderNode();
        qsizetype treeFrom = -1;
        qsizetype treeTo = -1;
        int treeDepth = 0;
        // The tree is the project's only large member and ends the last of its end tags in
        // the file; a guess that is wrong (a comment holding such a tag) leaves bytes that
        // are not one plain element, and the read fails.
        if (beforeTree) {
            visitor.deferMember(tree, [&] {
                const QByteArray endTag = "</" + source.tagName().toLatin1() + '>';
                const qsizetype from = source.enteredAt();
                const qsizetype end = bytes.lastIndexOf(endTag);
                treeDepth = source.outerDepth();
                if (from < 0 || end < 0 || !source.skipEnteredTo(end + endTag.size()))
                    return false;
                treeFrom = from;
                treeTo = end + endTag.size();
                return true;
            });
        }
        const QString folder = absoluteFolderOf(fileName);
        visitor.read(&source, project.get(), folder);
        if (!source.finish()) {
            plain = false;
            return;
        }
        if (!beforeTree)
            return;
        // As the read ends, so that what beforeTree sees is what the project will hold.
        settleReadProject(project.get(), fileName, ProjectWriteFormat::Xml);
        beforeTree(project);
        if (treeFrom < 0)
            return; // the tree was read in its place (an empty one, closed in its start tag)
        const QByteArray element = QByteArray::fromRawData(bytes.constData() + treeFrom, treeTo - treeFrom);
        PropertyFileSourceXmlPlain treeSource(element, PropertyFileSourceXmlPlain::Part::Element, treeDepth);
        if (!treeSource.isPlain()) {
            plain = false;
            return;
        }
        visitor.read(&treeSource, tree, folder);
        plain = treeSource.finish();
    });
    return plain && source.finish() ? project : nullptr;
}

QSharedPointer<Project> DataModelReader::readFromText(const QByteArray& bytes, const QString& fileName)
{
    QSharedPointer<Project> project = createProject(frameworkFromPtf(bytes, fileName));
    m_project = project.get();
    performRead(fileName, ProjectWriteFormat::Ptf, [&] {
        PropertyTextSourceBuffer source(bytes);
        QByteArrayView typeName;
        QByteArrayView application;
        int format = 0;
        int schema = 0;
        source.readHeader(typeName, format, schema, application);
        PropertyTextReadVisitor visitor(project.get(), this);
        visitor.read(&source, project.get(), absoluteFolderOf(fileName));
    });
    return project;
}

void DataModelReader::performRead(const QString& fileName, ProjectWriteFormat writeFormat,
                                  const std::function<void()>& read)
{
    auto* project = static_cast<Project*>(m_project);
    ChangeManager* changes = ChangeManager::instance();
    changes->beginBulkOperation();
    try {
        read();
        project->folderNode()->updateTreePaths(project);
    } catch (...) {
        changes->endBulkOperation();
        throw;
    }
    changes->endBulkOperation();
    settleReadProject(project, fileName, writeFormat);
}

void DataModelReader::settleReadProject(Project* project, const QString& fileName, ProjectWriteFormat writeFormat)
{
    project->fixFileFormat();
    project->filenameProperty()->setValueWithoutUndo(GFileName(QFileInfo(fileName).canonicalFilePath()));
    project->setWriteFormat(writeFormat);
}

QList<QSharedPointer<Property>> DataModelReader::readNodesFromData(GProject* project, const QByteArray& data)
{
    if (data.size() > m_limits.maxPayloadBytes)
        throw Error(QObject::tr("Clipboard payload is too large to paste"));
    qint64 documents = 0;
    if (!data.isEmpty()) {
        documents = 1;
        for (qsizetype at = data.indexOf(ptfDocumentStart, 5); at >= 0; at = data.indexOf(ptfDocumentStart, at + 6)) {
            if (++documents > m_limits.maxPayloadItems)
                break;
        }
    }
    if (documents > m_limits.maxPayloadItems)
        throw Error(QObject::tr("Clipboard payload holds too many items to paste"));
    m_project = project;
    return readNodes(data);
}

QList<QSharedPointer<Property>> DataModelReader::readNodesFromText(GProject* project, const QString& text)
{
    m_project = project;
    return readNodes(text.toUtf8());
}

QList<QSharedPointer<Property>> DataModelReader::readNodes(const QByteArray& data)
{
    if (detectFileFormat(data) == DetectedFormat::Xml)
        return readXmlFragment(QString::fromUtf8(data));
    return readPtfPayload(data);
}

QList<QSharedPointer<Property>> DataModelReader::readXmlFragment(const QString& text)
{
    QDomDocument document;
    try {
        parseXml(document, text.toUtf8());
    } catch (const Error&) {
        throw Error(QObject::tr("Failed to parse XML: %1").arg(quotedPayload(text)));
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("properties"))
        throw Error(QObject::tr("Not a valid property list: %1").arg(quotedPayload(text)));
    QList<QSharedPointer<Property>> result;
    PropertyFileReadVisitor visitor(m_project, this);
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        QSharedPointer<Property> item(createElement(element.tagName(), nullptr));
        PropertyFileSourceXmlDom source(element);
        visitor.read(&source, item.get(), QStringLiteral("/"));
        result.append(item);
    }
    return result;
}

QList<QSharedPointer<Property>> DataModelReader::readPtfPayload(const QByteArray& data)
{
    if (!data.startsWith(ptfSignature))
        throw Error(QObject::tr("Not a valid clipboard payload"));
    QList<QSharedPointer<Property>> result;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype boundary = data.indexOf(ptfDocumentStart, start + 1);
        const qsizetype end = boundary < 0 ? data.size() : boundary + 1;
        const QByteArray document = data.mid(start, end - start);
        start = end;

        PropertyTextSourceBuffer source(document);
        QByteArrayView typeName;
        QByteArrayView application;
        int format = 0;
        int schema = 0;
        source.readHeader(typeName, format, schema, application);
        if (schema > 1)
            throw Error(QObject::tr("This clipboard payload was created with a newer version of LexonEdit"));
        QSharedPointer<Property> item(createElement(QString::fromUtf8(typeName), nullptr));
        PropertyTextReadVisitor visitor(m_project, this);
        visitor.read(&source, item.get(), QStringLiteral("/"));
        result.append(item);
    }
    return result;
}

namespace {

/// The hash of a project file's bytes, taken piece by piece: blocks of a fixed size, each
/// hash seeding the next, so that any division of the bytes into pieces gives one result.
class ProjectFileHash
{
public:
    void add(const char* data, qsizetype size)
    {
        m_size += size;
        if (!m_block.isEmpty()) {
            const qsizetype taken = std::min(size, blockSize - m_block.size());
            m_block.append(data, taken);
            data += taken;
            size -= taken;
            if (m_block.size() < blockSize)
                return;
            m_hash = qHashBits(m_block.constData(), size_t(blockSize), m_hash);
            m_block.resize(0);
        }
        for (; size >= blockSize; data += blockSize, size -= blockSize)
            m_hash = qHashBits(data, size_t(blockSize), m_hash);
        m_block.append(data, size);
    }
    size_t result() const
    {
        return m_block.isEmpty() ? m_hash : qHashBits(m_block.constData(), size_t(m_block.size()), m_hash);
    }
    qsizetype size() const { return m_size; }

private:
    static constexpr qsizetype blockSize = 1 << 20;
    QByteArray m_block;
    size_t m_hash = 0;
    qsizetype m_size = 0;
};

} // namespace

ProvenProjectFile ProvenProjectFile::of(const QString& fileName, const QByteArray& bytes)
{
    ProjectFileHash hash;
    hash.add(bytes.constData(), bytes.size());
    return {QFileInfo(fileName).absoluteFilePath(), bytes.size(), hash.result()};
}

QSharedPointer<Project> readProjectFile(DataModelReader& reader, const QString& fileName,
                                        const DataModelReader::BeforeTree& beforeTree, ProvenProjectFile* read)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QObject::tr("Failed to open file '%1'").arg(fileName));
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
        DataModelReader reader;
        reader.setFileLoader(loader);
        if (const QSharedPointer<Project> project = reader.readFromPlainXml(bytes, fileName)) {
            ValidateProjectVisitor().validate(project.data());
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
        throw Error(QObject::tr("The project was not saved, because the file written would not open again: %1\n"
                                "The project file on disk is unchanged.")
                        .arg(error.text()),
                    fileName);
    }
}

void writeProvenProjectFile(const QString& fileName, const QByteArray& bytes,
                            const QSharedPointer<IFileLoader>& loader, ProvenProjectFile* proven)
{
    ProvenProjectFileWriter writer(fileName, loader, proven);
    QByteArray piece = bytes;
    writer.add(piece);
    writer.finish();
}

struct ProvenProjectFileWriter::Private
{
    QString fileName;
    QSharedPointer<IFileLoader> loader;
    ProvenProjectFile* proven = nullptr;
    ProjectFileHash hash;
    /// The file on disk, open while every byte so far equals what it begins with.
    QFile old;
    bool same = false;
    QByteArray oldPiece;
    /// Every byte so far, once they differ from the file on disk.
    QByteArray bytes;

    /// The bytes so far, which the file on disk begins with, become the bytes.
    void takeOldBytes(qsizetype size)
    {
        same = false;
        if (!old.seek(0) || (bytes = old.read(size)).size() != size)
            throw Error(QObject::tr("Failed to read file '%1'").arg(fileName));
        old.close();
    }
};

ProvenProjectFileWriter::ProvenProjectFileWriter(const QString& fileName, const QSharedPointer<IFileLoader>& loader,
                                                 ProvenProjectFile* proven)
    : d(std::make_unique<Private>())
{
    d->fileName = fileName;
    d->loader = loader;
    d->proven = proven;
    d->old.setFileName(fileName);
    d->same = d->old.open(QIODevice::ReadOnly);
}

ProvenProjectFileWriter::~ProvenProjectFileWriter() = default;

void ProvenProjectFileWriter::add(QByteArray& piece)
{
    const qsizetype before = d->hash.size();
    d->hash.add(piece.constData(), piece.size());
    if (d->same) {
        d->oldPiece.resize(piece.size());
        if (d->old.read(d->oldPiece.data(), piece.size()) == piece.size() && d->oldPiece == piece) {
            piece.resize(0);
            return;
        }
        d->takeOldBytes(before);
        d->oldPiece = QByteArray();
    }
    if (d->bytes.isEmpty())
        d->bytes = std::move(piece);
    else
        d->bytes.append(piece);
    piece = QByteArray();
}

void ProvenProjectFileWriter::finish()
{
    const qsizetype size = d->hash.size();
    if (d->same) {
        // The file on disk may go on beyond the bytes.
        char more;
        if (d->old.read(&more, 1) != 0)
            d->takeOldBytes(size);
    }
    const ProvenProjectFile written{QFileInfo(d->fileName).absoluteFilePath(), size, d->hash.result()};
    if (d->proven && *d->proven == written) {
        // Saving a project whose tree did not change: the file is rewritten only when it no
        // longer holds these bytes (changed or removed since).
        if (!d->same)
            FileTools::writeFile(d->fileName, d->bytes, false);
        return;
    }
    // Bytes the file on disk holds already, but not proven: they are proven and written as any.
    if (d->same)
        d->takeOldBytes(size);
    // Proven while it goes to disk; only a proven file replaces the old one.
    FileTools::writeFileChecked(d->fileName, d->bytes,
                                [&] { requireReadableProjectFile(d->bytes, d->fileName, d->loader); });
    if (d->proven)
        *d->proven = written;
}

void upgradeProjectDom(QDomDocument& document)
{
    QDomElement root = document.documentElement();
    const QString versionText = root.attribute(QStringLiteral("version"));
    QVersionNumber version = QVersionNumber::fromString(versionText);

    // Files of the first releases name no framework: they were all of one kind.
    if (versionText.isEmpty()) {
        appendTextElement(document, root, QStringLiteral("framework"), QStringLiteral("ngx-translate"));
        version = QVersionNumber(1, 0);
    }

    // 1.0 kept one translation file per language apart from the language list.
    if (versionEquals(version, 1, 0)) {
        const QDomElement files = root.firstChildElement(QStringLiteral("translation_files"));
        QDomElement languages = document.createElement(QStringLiteral("languages"));
        root.insertBefore(languages, files);
        const QDomNodeList entries = files.elementsByTagName(QStringLiteral("translation_file"));
        for (int i = 0; i < entries.count(); ++i) {
            const QDomElement entry = entries.at(i).toElement();
            QDomElement language = document.createElement(QStringLiteral("language"));
            appendTextElement(document, language, QStringLiteral("code"),
                              entry.firstChildElement(QStringLiteral("language")).text());
            appendTextElement(document, language, QStringLiteral("source_file"),
                              entry.firstChildElement(QStringLiteral("file")).text());
            languages.appendChild(language);
        }
        version = QVersionNumber(1, 2);
    }

    if (versionEquals(version, 1, 1))
        version = QVersionNumber(1, 2);

    if (version > projectFormatVersion())
        throw Error(
            QStringLiteral("This file cannot be loaded because it was created with a newer version of LexonEdit"));

    const QString framework = root.firstChildElement(QStringLiteral("framework")).text().trimmed();
    if (isRetiredReactIntlFramework(framework))
        throw Error(QStringLiteral("LexonEdit no longer supports the framework type used in this file.\n"
                                   "Please downgrade to LexonEdit version 2.9.2 or older, or use project type "
                                   "\"React formatjs extract\"!"));
    if (framework == QLatin1String("vue-sfc"))
        throw Error(QStringLiteral("LexonEdit no longer supports the translation of \"single file component\" vue "
                                   "files.\nPlease downgrade to LexonEdit version 3.0.1 or older, or use vue-i18n "
                                   "JSON files!"));

    // Up to 1.2 a project had one implicit package; it becomes the package "main".
    if (versionEquals(version, 1, 2)) {
        QDomElement packages = document.createElement(QStringLiteral("translation_packages"));
        root.insertAfter(packages, root.firstChildElement(QStringLiteral("translation_files")));
        QDomElement package = document.createElement(QStringLiteral("translation_package"));
        packages.appendChild(package);
        appendTextElement(document, package, QStringLiteral("name"), QStringLiteral("main"));
        QDomElement urls = document.createElement(QStringLiteral("translation_urls"));
        package.appendChild(urls);
        const QDomNodeList languages =
            root.firstChildElement(QStringLiteral("languages")).elementsByTagName(QStringLiteral("language"));
        for (int i = 0; i < languages.count(); ++i) {
            const QDomElement language = languages.at(i).toElement();
            QDomElement url = document.createElement(QStringLiteral("translation_url"));
            appendTextElement(document, url, QStringLiteral("language"),
                              language.firstChildElement(QStringLiteral("code")).text());
            appendTextElement(document, url, QStringLiteral("path"),
                              language.firstChildElement(QStringLiteral("source_file")).text());
            urls.appendChild(url);
        }

        QDomElement folder = root.firstChildElement(QStringLiteral("folder_node"));
        const QDomElement oldChildren = folder.firstChildElement(QStringLiteral("children"));
        QDomElement packageNode = document.createElement(QStringLiteral("package_node"));
        appendTextElement(document, packageNode, QStringLiteral("name"), QStringLiteral("main"));
        packageNode.appendChild(oldChildren);
        QDomElement children = document.createElement(QStringLiteral("children"));
        folder.appendChild(children);
        children.appendChild(packageNode);
        version = QVersionNumber(1, 3);
    }

    // Laravel projects once kept the choice to drop empty translations in the framework's
    // own configuration; the editor configuration holds it now.
    if (root.firstChildElement(QStringLiteral("framework")).text() == QLatin1String("laravel")) {
        const QString emptyTranslations = root.firstChildElement(QStringLiteral("configuration"))
                                              .firstChildElement(QStringLiteral("emptyTranslations"))
                                              .text();
        if (emptyTranslations == QLatin1String("remove")) {
            QDomNode text = root.firstChildElement(QStringLiteral("editor_configuration"))
                                .firstChildElement(QStringLiteral("save_empty_translations"))
                                .firstChild();
            if (!text.isNull())
                text.setNodeValue(QStringLiteral("false"));
        }
    }
}
