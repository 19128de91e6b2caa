#include "loaders/fileloaderresx.h"

#include "core/error.h"
#include "core/filetools.h"
#include "loaders/gettext/languagecodes.h"
#include "loaders/gettext/languageguess.h"
#include "loaders/gettext/savetranslationfilevisitor.h"
#include "loaders/xmlcontent.h"
#include "model/classifyidsbyspaces.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/frameworkinfo.h"
#include "model/lexonerror.h"
#include "model/lexonwarning.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationbuffer.h"
#include "model/translationorigin.h"
#include "model/translationimporterobject.h"
#include "model/treenode.h"
#include "properties/io/xmlhelpers.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QXmlStreamReader>

#include <utility>

const QString resxInfoScript = QStringLiteral(R"js(info = {
    "name": "resx",
    "version": "1.0.0",
    "description": ".NET XML resource file",
    "file-mode": "language-file",
    "file-extensions": ["resx"],
    "delimiter": ".",
    "requires-reload-on-source-language-change": true,
    "runtime-shows-empty-texts": true,
    "translation-order-default": "keep_original",
    "configuration": [
        {
            "name": "format",
            "displayName": "Format",
            "type": "enum",
            "default": "resx",
            "values": {
                "resx": ".NET resource XML files",
                "plaintext-resx": ".NET resource XML files (plaintext keys)"
            }
        }
    ],
    "formats": {
        "resx": {
            "flags": { "nested-keys": true, "split-join-keys": true },
            "list-fallback-format": "plaintext-resx"
        },
        "plaintext-resx": {
            "flags": { "nested-keys": false, "split-join-keys": false }
        }
    }
};)js");

namespace {

// The error code of a translation file that cannot be read.
constexpr LexonErrorCode unreadableFileCode = LexonErrorCode::UnreadableFile;

const QString dataTag = QStringLiteral("data");
const QString valueTag = QStringLiteral("value");
const QString commentTag = QStringLiteral("comment");
const QString nameAttribute = QStringLiteral("name");

// Whether the file is the neutral resources of its set (Strings.resx beside Strings.de.resx):
// no culture stands between its base name and the extension. The neutral resources are what
// the application falls back to, so they hold the source language.
bool isNeutralResources(const QString& path)
{
    const QString baseName = QFileInfo(path).completeBaseName();
    const qsizetype dot = baseName.lastIndexOf(u'.');
    if (dot < 0)
        return true;
    static const LanguageCodes codes;
    return codes.normalizeCode(baseName.mid(dot + 1)).isEmpty();
}

// The XML of an entry's child, empty (never null) when the entry has none: an empty
// translation is a translation, not a missing one.
QString childXml(const QDomElement& entry, const QString& childName)
{
    const QString xml = innerXml(entry.firstChildElement(childName));
    return xml.isNull() ? QString(QLatin1String("")) : xml;
}

} // namespace

struct FileLoaderRESX::Document
{
    QDomDocument document;
    XmlAttributeOrder attributeOrder;
    QDomElement root;
    /// How the file was encoded, which a save keeps, and whether its lines end with CR LF.
    XmlFileEncoding encoding;
    /// The line of each `data` child of the root, in document order, once a name was met twice.
    QList<int> dataLines;
    /// The file the document was read from or is written to.
    QString path;
    /// What the save of the file has to tell the user.
    QList<std::shared_ptr<const Error>> warnings;
};

FileLoaderRESX::FileLoaderRESX(const QString& frameworkId)
    : m_frameworkInfo(std::make_shared<FrameworkInfo>())
    , m_document(std::make_unique<Document>())
{
    if (frameworkId != QLatin1String("resx"))
        throw Error(tr("Unknown framework '%1'").arg(frameworkId));
    m_frameworkInfo->readBuiltInInfo(resxInfoScript);
}

FileLoaderRESX::FileLoaderRESX(const FileLoaderRESX& other, Worker)
    : m_frameworkInfo(other.m_frameworkInfo)
    , m_document(std::make_unique<Document>())
{
}

FileLoaderRESX::~FileLoaderRESX() = default;

IFrameworkInfo* FileLoaderRESX::frameworkInfo()
{
    return m_frameworkInfo.get();
}

void FileLoaderRESX::parse(const QString& path)
{
    // Read as bytes to see the file's encoding and line ends, which a save keeps: resource
    // files made on Windows end their lines with CR LF, and some are in UTF-16 or begin with a
    // byte-order mark. The XML reader reads them all alike.
    const QByteArray data = FileTools::readFile(path, false);
    m_document->encoding = XmlFileEncoding::of(data);
    m_document->attributeOrder.clear();
    m_document->root = QDomElement();
    m_document->dataLines.clear();
    m_document->path = path;
    try {
        parseXml(m_document->document, data, &m_document->attributeOrder);
    } catch (const Error& error) {
        // A half-read document must not be written back by a later save.
        m_document->document = QDomDocument();
        throw LexonError(unreadableFileCode, error.message(), path, error.lineNumber());
    }
    const QDomElement root = m_document->document.documentElement();
    if (root.tagName() != QLatin1String("root")) {
        m_document->document = QDomDocument();
        throw LexonError(unreadableFileCode, QStringLiteral("File does not contain valid resource data"), path, -1);
    }
    m_document->root = root;

    // The DOM keeps no line numbers: the entries come in the same order in the text. Looked
    // for only when a name comes twice, which the user is told of with both lines.
    QSet<QString> names;
    for (const QDomElement& entry : dataElements()) {
        if (names.contains(entry.attribute(nameAttribute))) {
            m_document->dataLines = dataLines(data);
            break;
        }
        names.insert(entry.attribute(nameAttribute));
    }
}

QList<int> FileLoaderRESX::dataLines(const QByteArray& data)
{
    QList<int> lines;
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth == 2 && reader.qualifiedName() == dataTag)
                lines.append(int(reader.lineNumber()));
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return lines;
}

int FileLoaderRESX::lineOf(const QDomElement& entry) const
{
    int index = 0;
    for (QDomElement element = m_document->root.firstChildElement(dataTag); !element.isNull();
         element = element.nextSiblingElement(dataTag), ++index) {
        if (element == entry)
            return index < m_document->dataLines.size() ? m_document->dataLines.at(index) : -1;
    }
    return -1;
}

QList<FileLoaderRESX::Repeated> FileLoaderRESX::repeatedNames() const
{
    QList<Repeated> repeated;
    if (m_document->dataLines.isEmpty())
        return repeated;
    QHash<QString, qsizetype> byName;
    for (const QDomElement& entry : dataElements()) {
        const QString name = entry.attribute(nameAttribute);
        const auto found = byName.constFind(name);
        if (found == byName.constEnd()) {
            byName.insert(name, repeated.size());
            repeated.append({name, {entry}});
        } else {
            repeated[found.value()].entries.append(entry);
        }
    }
    repeated.removeIf([](const Repeated& name) { return name.entries.size() < 2; });
    return repeated;
}

void FileLoaderRESX::newDocument()
{
    QDomDocument& document = m_document->document;
    document = QDomDocument();
    m_document->encoding = XmlFileEncoding();
    m_document->dataLines.clear();
    QDomElement root = document.createElement(QStringLiteral("root"));
    document.appendChild(root);
    const QList<QPair<QString, QString>> headers{{QStringLiteral("resmimetype"), QStringLiteral("text/microsoft-resx")},
                                                 {QStringLiteral("version"), QStringLiteral("2.0")}};
    for (const auto& header : headers) {
        QDomElement element = document.createElement(QStringLiteral("resheader"));
        element.setAttribute(nameAttribute, header.first);
        QDomElement value = document.createElement(valueTag);
        value.appendChild(document.createTextNode(header.second));
        element.appendChild(value);
        root.appendChild(element);
    }
    m_document->root = root;
}

QList<QDomElement> FileLoaderRESX::dataElements() const
{
    // Binary resources (images, serialised objects) and values of other types (sizes, file
    // references, numbers) are no texts to translate: they are left exactly as they are.
    QList<QDomElement> entries;
    for (QDomElement element = m_document->root.firstChildElement(dataTag); !element.isNull();
         element = element.nextSiblingElement(dataTag)) {
        if (element.attribute(nameAttribute).isEmpty())
            continue;
        if (element.attribute(QStringLiteral("mimetype")).contains(QLatin1String("base64")))
            continue;
        const QString type = element.attribute(QStringLiteral("type")).section(QLatin1Char(','), 0, 0).trimmed();
        if (!type.isEmpty() && type != QLatin1String("System.String"))
            continue;
        entries.append(element);
    }
    return entries;
}

bool FileLoaderRESX::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                            QString& targetLanguage, QString& format, bool& textIds)
{
    try {
        parse(path);
        QStringList ids;
        QStringList texts;
        for (const QDomElement& entry : dataElements()) {
            ids.append(entry.attribute(nameAttribute));
            texts.append(childXml(entry, valueTag));
        }
        const bool isText = classifyIdsBySpaces(ids, m_frameworkInfo->delimiter()) == 0;
        const LanguageCodes codes;
        const QString target = codes.normalizeCode(detectTextLanguage(codes, texts.join(u' ')));

        format = isText ? QStringLiteral("plaintext-resx") : QStringLiteral("resx");
        textIds = isText;
        targetLanguage = target;
        return true;
    } catch (const Error&) {
        // Inspection only asks whether the file is one of ours; a broken one is not.
        return false;
    }
}

void FileLoaderRESX::loadTranslationFile(const QString& path, const QString& format,
                                         TranslationImporterObject* importer, const QString&)
{
    FileLoaderRESX(*this, Worker{}).loadHere(path, format, importer);
}

void FileLoaderRESX::loadHere(const QString& path, const QString& format, TranslationImporterObject* importer)
{
    const bool split = m_frameworkInfo->splitsJoinKeys(format, true);
    const QString delimiter = m_frameworkInfo->delimiter();
    parse(path);

    for (const Repeated& repeated : repeatedNames()) {
        const int first = lineOf(repeated.entries.first());
        for (qsizetype i = 1; i < repeated.entries.size(); ++i) {
            importer->addWarning(QCoreApplication::translate("FileLoaderRESX",
                                                             "The resource name '%1' is used more than once (first "
                                                             "on line %2); only the last of these entries is read.")
                                     .arg(repeated.name, QString::number(first)),
                                 lineOf(repeated.entries.at(i)));
        }
    }

    for (const QDomElement& entry : dataElements()) {
        const QString name = entry.attribute(nameAttribute);
        const QStringList idPath =
            split ? name.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive) : QStringList{name};
        importer->addTranslation(idPath, childXml(entry, valueTag), QString());
        // Every file reports its comments; only the source-language file's reach the IDs.
        importer->setComment(idPath, childXml(entry, commentTag));
    }
    if (isNeutralResources(path))
        importer->proposeAsSourceLanguage();
}

void FileLoaderRESX::setChildXml(const QString& text, QDomElement& entry, const QString& childName)
{
    QDomElement child = entry.firstChildElement(childName);
    // A text the user did not change stays as read, with the line and paragraph separators
    // that the load made line feeds.
    if (!child.isNull() && text.contains(u'\n') && normalizeLineSeparators(innerXml(child)) == text)
        return;
    if (child.isNull()) {
        child = m_document->document.createElement(childName);
        // The resource schema wants the value before the comment.
        const QDomElement comment = entry.firstChildElement(commentTag);
        if (childName == valueTag && !comment.isNull())
            entry.insertBefore(child, comment);
        else
            entry.appendChild(child);
    }
    setInnerXmlOrText(m_document->document, child, text);
}

QList<qsizetype> FileLoaderRESX::idsWithNotes(const Project& project, const QString& language, const QString& path,
                                              const QList<QStringList>& treePaths)
{
    if (treePaths.isEmpty() || project.isPrimaryLanguage(language) || !QFileInfo::exists(path))
        return {};
    QDomDocument document;
    try {
        parseXml(document, FileTools::readFile(path, false));
    } catch (const Error&) {
        return {};
    }
    QSet<QString> commented;
    const QDomElement root = document.documentElement();
    for (QDomElement entry = root.firstChildElement(dataTag); !entry.isNull();
         entry = entry.nextSiblingElement(dataTag)) {
        if (!entry.firstChildElement(commentTag).text().trimmed().isEmpty())
            commented.insert(entry.attribute(nameAttribute));
    }
    QList<qsizetype> found;
    for (qsizetype i = 0; i < treePaths.size(); ++i) {
        if (commented.contains(project.translationIdForPath(treePaths.at(i), WithoutPackageAndFile)))
            found.append(i);
    }
    return found;
}

void FileLoaderRESX::writeDocument(const Project& project, const QString& language, TreeNode* node)
{
    // The entries of each name. A name on several entries keeps them all as they are: which
    // of them the text belongs to, the file does not say.
    QHash<QString, QList<QDomElement>> unwritten;
    for (const QDomElement& entry : dataElements())
        unwritten[entry.attribute(nameAttribute)].append(entry);
    QHash<QString, QList<QDomElement>> repeated;
    QSet<QString> warned;
    // IDs renamed, moved or copied since the file was read keep their entries: a renamed
    // entry changes its name only, a copy starts as a copy of the original's entry.
    const RefusedRenames refused = followMoves(project, node, unwritten);

    const bool isSourceFile = project.isPrimaryLanguage(language);
    const int order = project.editorConfiguration()->translationOrder();
    const bool moveToEnd = order == 0 || (order == 1 && !isSourceFile);

    // An ID that comes twice (plural forms) fills its one entry: two entries of one name
    // would make the file unusable for the resource compiler.
    QHash<QString, QDomElement> written;
    for (const TranslationToSave& pair : collectTranslationsToSave(node, project, language)) {
        const QString id = pair.node()->translationId(WithoutPackageAndFile);
        const auto* conceptNode = dynamic_cast<const ConceptNode*>(pair.node());
        const QString comment = conceptNode ? conceptNode->comment() : QString();
        if (refused.newNames.contains(id))
            continue;
        if (const auto entries = unwritten.constFind(id); entries != unwritten.constEnd() && entries->size() > 1)
            repeated.insert(id, unwritten.take(id));
        if (const auto entries = repeated.constFind(id); entries != repeated.constEnd()) {
            // The text read is the last entry's: what differs from it is an edit not written.
            const QDomElement& last = entries->last();
            if (!warned.contains(id)
                && (childXml(last, valueTag) != pair.translation()->text()
                    || (isSourceFile && childXml(last, commentTag) != comment))) {
                warned.insert(id);
                warnRepeatedName(id, *entries);
            }
            continue;
        }
        QDomElement entry = written.value(id);
        bool created = false;
        if (entry.isNull()) {
            const QList<QDomElement> entries = unwritten.take(id);
            if (entries.isEmpty()) {
                created = true;
                entry = m_document->document.createElement(dataTag);
                entry.setAttribute(nameAttribute, id);
                m_document->root.appendChild(entry);
            } else {
                entry = entries.first();
                if (moveToEnd)
                    m_document->root.appendChild(entry);
            }
            written.insert(id, entry);
        }
        setChildXml(pair.translation()->text(), entry, valueTag);
        if (isSourceFile) {
            // An entry the file has without a comment gets no empty one: that would change the
            // file for nothing.
            if (created || !comment.isEmpty() || !entry.firstChildElement(commentTag).isNull())
                setChildXml(comment, entry, commentTag);
        }
    }

    // Entries of IDs the project no longer has go, every entry of such a name. An ID whose
    // text the save leaves out (an empty translation where those are not saved) keeps its
    // entries as they were; an entry holding a text the user emptied gets the empty value,
    // or the text would come back on reload.
    QSet<QString> ids;
    for (ConceptNode* conceptNode : collectConceptNodes(node))
        ids.insert(conceptNode->translationId(WithoutPackageAndFile));
    for (auto it = unwritten.begin(); it != unwritten.end(); ++it) {
        QList<QDomElement>& entries = it.value();
        if (refused.oldNames.contains(it.key()))
            continue;
        if (!ids.contains(it.key()) && entries.size() > 1 && !it.key().startsWith(QChar(1))) {
            // Which of the entries the deleted ID stood for, the file does not say.
            refuseRepeatedName(it.key(), entries, tr("deleted"));
        } else if (!ids.contains(it.key())) {
            for (const QDomElement& entry : std::as_const(entries))
                m_document->root.removeChild(entry);
        } else if (entries.size() == 1 && entries.first().firstChildElement(valueTag).hasChildNodes()) {
            setChildXml(QString(), entries.first(), valueTag);
        }
    }
}

FileLoaderRESX::RefusedRenames FileLoaderRESX::followMoves(const Project& project, TreeNode* node,
                                                           QHash<QString, QList<QDomElement>>& entries)
{
    RefusedRenames refused;
    const QList<ConceptNode*> nodes = collectConceptNodes(node);
    const TranslationIdOrigins origins(project, node, nodes);
    if (!origins.anyMoved())
        return refused;
    // Entries left under a name another takes over belong to an ID the user deleted: they go.
    const auto setAside = [&entries](const QString& name) {
        if (entries.contains(name))
            entries.insert(QChar(1) + name, entries.take(name));
    };
    QHash<QString, QList<QDomElement>> renamed;
    QList<std::pair<QString, QString>> copies;
    for (const ConceptNode* idNode : nodes) {
        const QString id = idNode->translationId(WithoutPackageAndFile);
        const QString previous = origins.previousId(idNode);
        if (previous.isEmpty() || previous == id) {
            if (const QString original = origins.copiedFromId(idNode); previous.isEmpty() && !original.isEmpty())
                copies.append({original, id});
            continue;
        }
        const QList<QDomElement> found = entries.value(previous);
        if (found.size() > 1) {
            // The file does not say which entry the ID stood for: all stay as they are.
            refuseRepeatedName(previous, found, tr("renamed to '%1'").arg(id));
            refused.newNames.insert(id);
            refused.oldNames.insert(previous);
            continue;
        }
        if (!found.isEmpty())
            renamed.insert(id, entries.take(previous));
    }
    for (auto it = renamed.begin(); it != renamed.end(); ++it) {
        setAside(it.key());
        for (QDomElement& entry : it.value())
            entry.setAttribute(nameAttribute, it.key());
        entries.insert(it.key(), it.value());
    }
    for (const auto& [original, id] : std::as_const(copies)) {
        if (entries.contains(id))
            continue;
        const QString now =
            origins.takerOf(original) ? origins.takerOf(original)->translationId(WithoutPackageAndFile) : original;
        QList<QDomElement> from = entries.value(now);
        if (from.isEmpty())
            from = entries.value(QChar(1) + original);
        if (from.isEmpty())
            from = entries.value(original);
        if (from.size() != 1)
            continue;
        QDomElement copy = from.first().cloneNode(true).toElement();
        copy.setAttribute(nameAttribute, id);
        m_document->root.appendChild(copy);
        entries.insert(id, {copy});
    }
    return refused;
}

void FileLoaderRESX::refuseRepeatedName(const QString& name, const QList<QDomElement>& entries, const QString& action)
{
    QStringList lines;
    for (const QDomElement& entry : entries)
        lines.append(QString::number(lineOf(entry)));
    m_document->warnings.append(std::make_shared<const LexonError>(
        LexonErrorCode::Other,
        QCoreApplication::translate("FileLoaderRESX",
                                    "'%1' was not %2: the file has the resource name '%1' on more than one data "
                                    "element (lines %3). Give each entry its own name to change it.")
            .arg(name, action, lines.join(QStringLiteral(", "))),
        m_document->path, lineOf(entries.first())));
}

void FileLoaderRESX::warnRepeatedName(const QString& name, const QList<QDomElement>& entries)
{
    QStringList lines;
    for (const QDomElement& entry : entries)
        lines.append(QString::number(lineOf(entry)));
    // An edit the file does not take: the save did not write what the user did.
    m_document->warnings.append(std::make_shared<const LexonError>(
        LexonErrorCode::Other,
        QCoreApplication::translate("FileLoaderRESX",
                                    "The translation of '%1' was not written: the file has the resource name '%1' "
                                    "on more than one data element (lines %2). Give each entry its own name to "
                                    "edit it.")
            .arg(name, lines.join(QStringLiteral(", "))),
        m_document->path, lineOf(entries.first())));
}

void FileLoaderRESX::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                         TreeNode* node, IErrorReporter* reporter)
{
    writePreparedTranslationFile(prepareTranslationFile(project, language, node), reporter);
}

PreparedTranslationFile FileLoaderRESX::prepareTranslationFile(const QSharedPointer<Project>& project,
                                                               const QString& language, TreeNode* node)
{
    return FileLoaderRESX(*this, Worker{}).prepareHere(project, language, node);
}

PreparedTranslationFile FileLoaderRESX::prepareHere(const QSharedPointer<Project>& project, const QString& language,
                                                    TreeNode* node)
{
    const QString path = project->translationFilePath(language, node);
    if (path.isEmpty())
        throw Error(QCoreApplication::translate("FileLoaderRESX", "No translation file is set for language '%1'.")
                        .arg(language));
    // A file that cannot be read stops the save here, before anything is written.
    if (QFileInfo::exists(path))
        parse(path);
    else
        newDocument();
    m_document->path = path;
    m_document->warnings.clear();
    writeDocument(*project, language, node);
    PreparedTranslationFile prepared;
    prepared.path = path;
    prepared.bytes = domToByteArray(m_document->document, m_document->attributeOrder, {valueTag}, 2);
    if (m_document->encoding.crlf)
        prepared.bytes.replace("\n", "\r\n");
    else
        prepared.textMode = true;
    m_document->encoding.encode(prepared);
    prepared.warningsBeforeWrite = std::exchange(m_document->warnings, {});
    return prepared;
}
