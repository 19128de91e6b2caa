#include "loaders/fileloaderxliff.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/keptfiles.h"
#include "core/parallelruns.h"
#include "loaders/xmlcontent.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/frameworkinfo.h"
#include "model/lexonerror.h"
#include "model/lexonwarning.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationimporterobject.h"
#include "model/translationsbylanguage.h"
#include "properties/io/xmlhelpers.h"
#include "properties/propertybool.h"
#include "properties/propertystring.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QXmlStreamReader>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>
#include <exception>

namespace {

QString definitionScript(bool angular)
{
    const QString name = angular ? QStringLiteral("ng-xliff") : QStringLiteral("xliff");
    const QString description =
        angular ? QStringLiteral("Angular, XLIFF 1.2 format") : QStringLiteral("Generic XLIFF format");
    const QString canEditIds = angular ? QStringLiteral("false") : QStringLiteral("true");
    // Angular projects take their IDs and source texts from the extraction tool, never from here.
    const QString angularKeys = angular ? QStringLiteral(R"js(
    "source-language-is-readonly": true,
    "modifies-existing-files": true,
    "sources-to-scan": ["*.ts", "*.html"],
    "sources-to-exclude": [],
    "source-scanner-rx": "@@%ID%['\":]",)js")
                                        : QString();
    const QString templates = angular ? QStringLiteral(R"js(["i18n=\"@@%1\""])js") : QStringLiteral("[]");
    return QStringLiteral(R"js(info = {
    "name": "%1",
    "version": "1.0.0",
    "description": "%2",
    "file-mode": "language-file",
    "file-extensions": ["xlf", "xliff"],
    "delimiter": ".",
    "save-empty-translations-default": false,
    "source-language-is-mandatory": true,
    "requires-reload-on-source-language-change": true,%3
    "copy-template-defaults": %4,
    "exclude-dirs": ["node_modules", "vendor", "dist"],
    "configuration": [
        {
            "name": "format",
            "displayName": "Format",
            "type": "enum",
            "default": "xliff-1.2",
            "values": {
                "xliff-1.2": "XLIFF 1.2 files (hierarchical IDs, tree view)",
                "xliff-1.2-flat": "XLIFF 1.2 files (flat IDs)"
            }
        }
    ],
    "formats": {
        "xliff-1.2": {
            "flags": { "nested-keys": true, "split-join-keys": true, "display-text-in-treeview": true,
                       "add-remove-rename-concepts": %5 },
            "list-fallback-format": "xliff-1.2-flat"
        },
        "xliff-1.2-flat": {
            "flags": { "nested-keys": false, "split-join-keys": false, "display-text-in-treeview": true,
                       "add-remove-rename-concepts": %5 }
        }
    }
};)js")
        .arg(name, description, angularKeys, templates, canEditIds);
}

const QString unitTag = QStringLiteral("trans-unit");
const QString xmlSpaceAttribute = QStringLiteral("xml:space");
const QString sourceTag = QStringLiteral("source");
const QString targetTag = QStringLiteral("target");
const QString noteTag = QStringLiteral("note");
const QString idAttribute = QStringLiteral("id");
const QString fromAttribute = QStringLiteral("from");
const QString fileTag = QStringLiteral("file");
// The one attribute of a unit that tells about its translation rather than its source.
const QString approvedAttribute = QStringLiteral("approved");
// Laying out the content of these would change it: a blank between two inline elements is
// text, and a note may consist of blanks.
const QStringList contentTags{sourceTag, targetTag, QStringLiteral("seg-source"), noteTag};
// Wraps a text while it is written out; never part of a file.
const QString wrapperTag = QStringLiteral("lx-text");

QStringList attributeNames(const QDomElement& element)
{
    const QDomNamedNodeMap map = element.attributes();
    QStringList names;
    names.reserve(map.count());
    for (int i = 0; i < map.count(); ++i)
        names.append(map.item(i).nodeName());
    return names;
}

/// What tells a child of a unit apart from its siblings when the children of two units
/// are matched: the tag, and for notes who they are from.
QString childKey(const QString& tagName, const QString& from)
{
    return tagName == noteTag ? noteTag + QLatin1Char(':') + from : tagName;
}

QString childKey(const QDomElement& element)
{
    return childKey(element.tagName(), element.tagName() == noteTag ? element.attribute(fromAttribute) : QString());
}

/// The line of every unit's start tag, in document order.
QList<int> unitLines(const QByteArray& data)
{
    QList<int> lines;
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == unitTag)
            lines.append(int(reader.lineNumber()));
    }
    return lines;
}

bool sameLanguage(QString a, QString b)
{
    a.replace(QLatin1Char('_'), QLatin1Char('-'));
    b.replace(QLatin1Char('_'), QLatin1Char('-'));
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// Whether a file with these languages keeps its own language's texts in targets: its target
/// language is its source language (or the given language). There a unit's source may hold
/// something else, such as a key.
bool keepsTextsInTargets(const QString& sourceLanguage, const QString& targetLanguage, const QString& language)
{
    return !targetLanguage.isEmpty()
        && (sameLanguage(targetLanguage, sourceLanguage)
            || (!language.isEmpty() && sameLanguage(targetLanguage, language)));
}

/// Text as the XML writer puts it into an element whose layout it leaves alone (a carriage
/// return as a reference); false for a character XML cannot hold, which the writer refuses.
bool appendEscaped(QString& out, const QString& text)
{
    if (firstNonXmlCharacter(text) >= 0)
        return false;
    out.reserve(out.size() + text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += c;
        }
    }
    return true;
}

/// The encoding that the declaration names, when it is one the document road refuses.
bool declaresOtherThanUtf8(const QByteArray& data)
{
    const qsizetype end = data.indexOf("?>");
    if (end < 0)
        return false;
    static const QRegularExpression pattern(QStringLiteral("encoding=['\"]([^'\"]*)['\"]"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(data.left(end + 2)));
    return match.hasMatch() && match.captured(1).toUpper() != QLatin1String("UTF-8");
}

void reportDuplicate(TranslationImporterObject* importer, const QString& id, int line, int firstLine)
{
    importer->addWarning(QCoreApplication::translate("FileLoaderXLIFF",
                                                     "The translation unit id '%1' is used more than once (first "
                                                     "on line %2); only the last of these units is read.")
                             .arg(id, QString::number(firstLine)),
                         line);
}

/// What a load reports of one unit.
struct StreamedUnit
{
    QString id;
    int line = 0;
    /// The text of the unit's first source and first target child: null when there is none.
    QString source;
    QString target;
    QString description = QString(QLatin1String(""));
    /// For a save, of the language's old file: the unit's attributes and those of its first
    /// target, in the file's order, and the childKey of each child element.
    QList<std::pair<QString, QString>> attributes;
    bool hasTarget = false;
    QList<std::pair<QString, QString>> targetAttributes;
    QStringList childKeys;
    /// For a save, of the file it writes from: where the unit starts and ends in the bytes
    /// (see StreamedFile::unitBytesKnown).
    qsizetype start = -1;
    qsizetype end = -1;
};

/// What a load needs of a file, read in one pass without a document.
struct StreamedFile
{
    /// The languages of the first file element.
    QString sourceLanguage;
    QString targetLanguage;
    /// The units with an id, in document order.
    QList<StreamedUnit> units;
    /// For a save: as parseXml records it.
    XmlAttributeOrder attributeOrder;
    /// For a save, of the file it writes from: whether every unit's start and end are known.
    bool unitBytesKnown = false;
    /// The "xml:space" of the first unit with an id, which the units a save adds follow.
    QString unitSpace;
};

/// The tag of the element that stands for a unit in a file's skeleton (see writeStreamed).
const QString unitPlaceholderTag = QStringLiteral("lx-unit");

/// Finds the bytes at which the characters a reader counts in UTF-8 data start, going
/// forward: the reader counts UTF-16 code units and leaves a byte order mark out.
class Utf8Positions
{
public:
    explicit Utf8Positions(const QByteArray& data)
        : m_data(data)
        , m_byte(data.startsWith("\xEF\xBB\xBF") ? 3 : 0)
    {
    }
    /// -1 for an offset behind the last one asked for or past the end of the data.
    qsizetype byteAt(qint64 offset)
    {
        const auto* bytes = reinterpret_cast<const uchar*>(m_data.constData());
        const qsizetype size = m_data.size();
        while (m_offset < offset && m_byte < size) {
            const uchar lead = bytes[m_byte];
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            m_byte += length;
            m_offset += length == 4 ? 2 : 1;
        }
        return m_offset == offset && m_byte <= size ? m_byte : -1;
    }

private:
    const QByteArray& m_data;
    qsizetype m_byte;
    qint64 m_offset = 0;
};

QList<std::pair<QString, QString>> attributePairs(const QXmlStreamAttributes& attributes)
{
    QList<std::pair<QString, QString>> pairs;
    pairs.reserve(attributes.size());
    for (const QXmlStreamAttribute& attribute : attributes)
        pairs.append({attribute.qualifiedName().toString(), attribute.value().toString()});
    return pairs;
}

/// What a file is read for without a document.
enum class StreamedFor {
    /// A load: the units' texts and descriptions.
    Load,
    /// A save, of the language's old file: the attribute orders and what each unit holds
    /// (PreviousUnit).
    OldFile,
    /// A save, of the file it writes from: the attribute orders and the units' IDs.
    Template
};

/// Reads the file as the purpose needs it. False for whatever the document road has to
/// decide: errors of any kind, units inside units, and for a load markup, comments or CDATA
/// inside a text; that road then gives the same results or the error.
/// keepSources off, the units' sources are checked as ever but not kept (a load of a file
/// whose texts are in its targets).
bool readStreamed(const QByteArray& data, StreamedFile& result, StreamedFor purpose, bool keepSources = true)
{
    const bool forSave = purpose != StreamedFor::Load;
    const bool unitDetails = purpose == StreamedFor::OldFile;
    if (declaresOtherThanUtf8(data))
        return false;
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    bool rootIsXliff = false;
    // 0: no file element yet, 1: inside the first one, 2: after it.
    int firstFile = 0;
    bool hasBody = false;
    StreamedUnit* unit = nullptr;
    int unitDepth = -1;
    QString* text = nullptr;
    bool description = false;
    int descriptionDepth = -1;
    bool descriptionSeen = false;
    bool sourceSeen = false;
    bool targetSeen = false;
    QString unkeptSource;
    // Where the units are in the bytes, worked out from the reader's character offsets
    // and checked against the bytes; given up on at the first doubt.
    bool findsUnitBytes = purpose == StreamedFor::Template && data.isValidUtf8();
    Utf8Positions positions(data);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > maxXmlNestingDepth || text)
                return false;
            const QStringView name = reader.qualifiedName();
            const QXmlStreamAttributes attributes = reader.attributes();
            if (forSave) {
                QStringList names;
                names.reserve(attributes.size());
                for (const QXmlStreamAttribute& attribute : attributes)
                    names.append(attribute.qualifiedName().toString());
                result.attributeOrder.insert(attributeOrderKey(name.toString(), names), names);
                if (unitDetails && unit && depth == unitDepth + 1) {
                    const QString tag = name.toString();
                    unit->childKeys.append(childKey(tag, attributes.value(fromAttribute).toString()));
                    if (tag == targetTag && !unit->hasTarget) {
                        unit->hasTarget = true;
                        unit->targetAttributes = attributePairs(attributes);
                    }
                }
            }
            if (depth == 1) {
                rootIsXliff = name == u"xliff";
            } else if (depth == 2 && firstFile == 0 && name == u"file") {
                firstFile = 1;
                result.sourceLanguage = attributes.value(QLatin1String("source-language")).toString();
                result.targetLanguage = attributes.value(QLatin1String("target-language")).toString();
            } else if (depth == 3 && firstFile == 1 && name == u"body") {
                hasBody = true;
            }
            if (name == unitPlaceholderTag)
                findsUnitBytes = false;
            if (name == unitTag) {
                if (unit)
                    return false;
                const QString id = attributes.value(idAttribute).toString();
                if (id.isEmpty())
                    break;
                unit = &result.units.emplace_back();
                if (result.units.size() == 1)
                    result.unitSpace = attributes.value(xmlSpaceAttribute).toString();
                if (findsUnitBytes) {
                    // The reader stands behind the start tag, whose attribute values hold no '<'.
                    const qsizetype tagEnd = positions.byteAt(reader.characterOffset());
                    const qsizetype start = tagEnd > 0 ? data.lastIndexOf('<', tagEnd - 1) : -1;
                    const QByteArrayView tag =
                        start < 0 ? QByteArrayView() : QByteArrayView(data).sliced(start, tagEnd - start);
                    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
                    findsUnitBytes = tag.size() > unitTag.size() + 2 && tag.startsWith("<trans-unit")
                        && tag.endsWith('>') && isSpace(tag.at(unitTag.size() + 1));
                    unit->start = start;
                }
                unit->id = id;
                unit->line = int(reader.lineNumber());
                if (unitDetails)
                    unit->attributes = attributePairs(attributes);
                unitDepth = depth;
                sourceSeen = targetSeen = descriptionSeen = false;
            } else if (forSave) {
                break;
            } else if (unit && depth == unitDepth + 1 && name == sourceTag && !sourceSeen) {
                sourceSeen = true;
                text = keepSources ? &unit->source : &unkeptSource;
                *text = QString(QLatin1String(""));
            } else if (unit && depth == unitDepth + 1 && name == targetTag && !targetSeen) {
                targetSeen = true;
                text = &unit->target;
                *text = QString(QLatin1String(""));
            } else if (unit && !descriptionSeen && name == noteTag
                       && attributes.value(fromAttribute) == u"description") {
                description = descriptionSeen = true;
                descriptionDepth = depth;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (text && depth == unitDepth + 1) {
                // The writer refuses what XML cannot hold; the document road reports it.
                if (firstNonXmlCharacter(*text) >= 0)
                    return false;
                text = nullptr;
            }
            if (description && depth == descriptionDepth)
                description = false;
            if (unit && depth == unitDepth) {
                if (findsUnitBytes) {
                    unit->end = positions.byteAt(reader.characterOffset());
                    findsUnitBytes = unit->end > 0 && data.at(unit->end - 1) == '>';
                }
                unit = nullptr;
            }
            if (depth == 2 && firstFile == 1)
                firstFile = 2;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (text) {
                if (reader.isCDATA())
                    return false;
                text->append(reader.text());
            }
            if (description)
                unit->description.append(reader.text());
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (text)
                return false;
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    result.unitBytesKnown = findsUnitBytes;
    return !reader.hasError() && rootIsXliff && hasBody;
}

} // namespace

/// The language's old file at a save: read without a document, until a unit needs one.
struct FileLoaderXLIFF::PreviousFile
{
    QString path;
    QByteArray data;
    StreamedFile streamed;
    /// The last unit of each ID among the streamed units.
    QHash<QString, qsizetype> units;
};

/// What a save takes over from a unit of the language's old file.
struct FileLoaderXLIFF::PreviousUnit
{
    /// The attributes of the unit and of its first target: from a stream in the file's
    /// order, from a document in the document's.
    QList<std::pair<QString, QString>> attributes;
    bool hasTarget = false;
    QList<std::pair<QString, QString>> targetAttributes;
    QStringList childKeys;
    /// The unit, when the file was read into a document.
    QDomElement element;
};

/// Units of the file a save writes from that follow each other in the output, read and
/// written apart from the rest of the file (see writeStreamed).
struct FileLoaderXLIFF::UnitRun
{
    std::unique_ptr<FileLoaderXLIFF> loader;
    /// Of the units' parent.
    int depth = 0;
    struct Unit
    {
        const StreamedUnit* unit;
        /// Null for a unit written as it is.
        const WrittenUnit* written;
    };
    QList<Unit> units;
    /// Where the output of the whole has the run's placeholder.
    qsizetype placeholder = -1;
    QByteArray output;
    bool written = false;
};

namespace {

/// The unit as readXmlElement reads it from its bytes in data; a null element when they hold
/// anything else.
QDomElement readUnitBytes(const QByteArray& data, const StreamedUnit& streamed, QDomDocument& document)
{
    QXmlStreamReader reader(QByteArray::fromRawData(data.constData() + streamed.start, streamed.end - streamed.start));
    reader.setNamespaceProcessing(false);
    if (reader.readNext() != QXmlStreamReader::StartDocument || reader.readNext() != QXmlStreamReader::StartElement
        || reader.qualifiedName() != unitTag)
        return QDomElement();
    const QDomElement unit = readXmlElement(reader, document);
    if (unit.isNull() || unit.attribute(idAttribute) != streamed.id
        || reader.readNext() != QXmlStreamReader::EndDocument)
        return QDomElement();
    return unit;
}

} // namespace

const QString xliffInfoScript = definitionScript(false);
const QString ngXliffInfoScript = definitionScript(true);

/// One XLIFF document with what the loader knows of it.
struct FileLoaderXLIFF::Document
{
    QDomDocument document;
    QDomElement body;
    /// The unit of each ID; of several units with one ID, the last.
    QHash<QString, QDomElement> units;
    /// The earlier units of IDs that several units share, in document order.
    QHash<QString, QList<QDomElement>> shadowed;
    /// Per unit that repeats an earlier unit's ID: the ID, its line and the first unit's line.
    struct Duplicate
    {
        QString id;
        int line;
        int firstLine;
    };
    QList<Duplicate> duplicates;
    /// The "xml:space" of the first unit with an id, which the units a save adds follow.
    QString unitSpace;

    /// Whether the document keeps its own language's texts in targets, as files do whose
    /// target language is their source language (or the given language): there a unit's
    /// source may hold something else, such as a key.
    bool holdsTextsInTargets(const QString& language) const
    {
        const QDomElement file = document.documentElement().firstChildElement(QStringLiteral("file"));
        return keepsTextsInTargets(file.attribute(QStringLiteral("source-language")),
                                   file.attribute(QStringLiteral("target-language")), language);
    }
    /// The IDs in the order of their units in the document.
    QStringList ids;
    XmlAttributeOrder attributeOrder;
    /// See FileLoaderXLIFF::setShortcuts.
    bool shortcuts = true;

    /// The element's content as XML text. Attributes of inline elements come in the order
    /// the file gave them, not in the order of the DOM's hash, which differs from run to run.
    QString innerMarkup(const QDomElement& element) const
    {
        // Plain text, the common case, needs no writer.
        QString plain(QLatin1String(""));
        bool isPlain = shortcuts;
        for (QDomNode child = element.firstChild(); isPlain && !child.isNull(); child = child.nextSibling())
            isPlain = child.nodeType() == QDomNode::TextNode && appendEscaped(plain, child.nodeValue());
        if (isPlain)
            return plain;
        QDomDocument scratch;
        QDomElement wrapper = scratch.createElement(wrapperTag);
        scratch.appendChild(wrapper);
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
            wrapper.appendChild(scratch.importNode(child, true));
        // The writer lays out the wrapper itself; only what is inside it is the text.
        const QString text = QString::fromUtf8(domToByteArray(wrapper, attributeOrder, {wrapperTag}, 2)).trimmed();
        const QString open = QLatin1Char('<') + wrapperTag + QLatin1Char('>');
        const QString close = QStringLiteral("</") + wrapperTag + QLatin1Char('>');
        if (!text.startsWith(open) || !text.endsWith(close))
            return QString(QLatin1String("")); // written as an empty element
        return text.mid(open.size(), text.size() - open.size() - close.size());
    }
};

FileLoaderXLIFF::FileLoaderXLIFF(const QString& frameworkId)
    : m_frameworkInfo(std::make_shared<FrameworkInfo>())
    , m_keptFiles(std::make_shared<KeptFiles>())
{
    QString script;
    if (frameworkId == QLatin1String("xliff"))
        script = xliffInfoScript;
    else if (frameworkId == QLatin1String("ng-xliff"))
        script = ngXliffInfoScript;
    else
        throw Error(tr("Unknown framework '%1'").arg(frameworkId));
    m_frameworkInfo->readBuiltInInfo(script);
}

FileLoaderXLIFF::FileLoaderXLIFF(const FileLoaderXLIFF& other, Worker)
    : m_frameworkInfo(other.m_frameworkInfo)
    , m_shortcuts(other.m_shortcuts)
    , m_unitRunSize(other.m_unitRunSize)
    , m_keptFiles(other.m_keptFiles)
{
}

FileLoaderXLIFF::~FileLoaderXLIFF() = default;

IFrameworkInfo* FileLoaderXLIFF::frameworkInfo()
{
    return m_frameworkInfo.get();
}

std::unique_ptr<FileLoaderXLIFF::Document> FileLoaderXLIFF::parse(const QString& path) const
{
    return parse(path, FileTools::readFile(path, true));
}

std::unique_ptr<FileLoaderXLIFF::Document> FileLoaderXLIFF::parse(const QString& path, const QByteArray& data) const
{
    auto result = std::make_unique<Document>();
    result->shortcuts = m_shortcuts;
    QString message;
    int line = 0;
    if (!parseXml(result->document, data, &result->attributeOrder, &message, &line))
        throw LexonError(LexonErrorCode::UnreadableFile, message, path, line);

    const QDomElement root = result->document.documentElement();
    result->body = root.firstChildElement(QStringLiteral("file")).firstChildElement(QStringLiteral("body"));
    if (root.tagName() != QLatin1String("xliff") || result->body.isNull())
        throw LexonError(LexonErrorCode::UnreadableFile, QStringLiteral("File does not contain valid XLIFF v1.2 data"),
                         path, -1);

    // Units may sit at any depth: in groups, and in the bodies of further files.
    QList<QDomElement> stack{root};
    // The position of each unit among all units, and of the first unit of each ID.
    int unitIndex = 0;
    QHash<QString, int> firstIndex;
    QList<std::pair<QString, int>> repeats;
    while (!stack.isEmpty()) {
        const QDomElement element = stack.takeLast();
        if (element.tagName() == unitTag) {
            const QString id = element.attribute(idAttribute);
            // A unit without an id cannot be told apart from others; it is left as it is.
            if (!id.isEmpty()) {
                const auto previous = result->units.constFind(id);
                if (previous == result->units.constEnd()) {
                    if (result->ids.isEmpty())
                        result->unitSpace = element.attribute(xmlSpaceAttribute);
                    result->ids.append(id);
                    firstIndex.insert(id, unitIndex);
                } else {
                    result->shadowed[id].append(previous.value());
                    repeats.append({id, unitIndex});
                }
                result->units.insert(id, element);
            }
            ++unitIndex;
        }
        for (QDomElement child = element.lastChildElement(); !child.isNull(); child = child.previousSiblingElement())
            stack.append(child);
    }
    if (!repeats.isEmpty()) {
        // The DOM keeps no line numbers; the units come in the same order in the text.
        const QList<int> lines = unitLines(data);
        const auto lineOf = [&lines](int index) { return index < lines.size() ? lines.at(index) : -1; };
        for (const auto& [id, index] : std::as_const(repeats))
            result->duplicates.append({id, lineOf(index), lineOf(firstIndex.value(id))});
    }
    return result;
}

std::unique_ptr<FileLoaderXLIFF::Document> FileLoaderXLIFF::newDocument(const QString& sourceLanguage,
                                                                         const QString& path) const
{
    auto result = std::make_unique<Document>();
    result->shortcuts = m_shortcuts;
    QDomDocument& document = result->document;
    QDomElement root = document.createElement(QStringLiteral("xliff"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    root.setAttribute(QStringLiteral("xmlns"), QStringLiteral("urn:oasis:names:tc:xliff:document:1.2"));
    document.appendChild(root);
    QDomElement file = document.createElement(QStringLiteral("file"));
    file.setAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
    // The standard asks every file element for the name of what it was made from.
    file.setAttribute(QStringLiteral("original"), QFileInfo(path).fileName());
    file.setAttribute(QStringLiteral("source-language"), sourceLanguage);
    root.appendChild(file);
    result->body = document.createElement(QStringLiteral("body"));
    file.appendChild(result->body);
    return result;
}

void FileLoaderXLIFF::loadTranslationFile(const QString& path, const QString& format,
                                          TranslationImporterObject* importer, const QString& encoding)
{
    const bool split = m_frameworkInfo->splitsJoinKeys(format, true);
    const QString delimiter = m_frameworkInfo->delimiter();
    QByteArray data = FileTools::readFile(path, true);
    const auto idPathOf = [&](const QString& id) {
        return split ? id.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive) : QStringList{id};
    };
    StreamedFile streamed;
    // Only the file of the source language may take its texts from the sources.
    if (m_shortcuts && readStreamed(data, streamed, StreamedFor::Load, importer->isSourceLanguage())) {
        // The units hold all that is reported.
        data = QByteArray();
        const bool textsInTargets = importer->isSourceLanguage()
            && keepsTextsInTargets(streamed.sourceLanguage, streamed.targetLanguage, importer->language());
        const bool fromSource = importer->isSourceLanguage() && !textsInTargets;
        // The unit read of each ID is the last one, reported where the first one stands.
        QHash<QString, std::pair<qsizetype, qsizetype>> firstAndLast;
        QList<qsizetype> order;
        for (qsizetype i = 0; i < streamed.units.size(); ++i) {
            const StreamedUnit& unit = streamed.units.at(i);
            const auto found = firstAndLast.find(unit.id);
            if (found == firstAndLast.end()) {
                firstAndLast.insert(unit.id, {i, i});
                order.append(i);
                continue;
            }
            reportDuplicate(importer, unit.id, unit.line, streamed.units.at(found->first).line);
            found->second = i;
        }
        for (const qsizetype first : std::as_const(order)) {
            StreamedUnit& unit = streamed.units[firstAndLast.value(streamed.units.at(first).id).second];
            const QString& raw = fromSource || (textsInTargets && unit.target.isNull()) ? unit.source : unit.target;
            QString text(QLatin1String(""));
            if (!raw.isNull())
                appendEscaped(text, raw);
            const QStringList idPath = idPathOf(unit.id);
            importer->addTranslation(idPath, text, QString());
            importer->setDescription(idPath, unit.description);
            // Reported once: its texts make room for the next units' records.
            unit.source = unit.target = unit.description = QString();
        }
        return;
    }

    // The document is the load's own: loads run on several threads at once.
    const std::unique_ptr<Document> document = parse(path, data);
    const bool textsInTargets = importer->isSourceLanguage() && document->holdsTextsInTargets(importer->language());
    const QString& textTag = importer->isSourceLanguage() && !textsInTargets ? sourceTag : targetTag;

    for (const Document::Duplicate& duplicate : std::as_const(document->duplicates))
        reportDuplicate(importer, duplicate.id, duplicate.line, duplicate.firstLine);

    for (const QString& id : std::as_const(document->ids)) {
        const QDomElement unit = document->units.value(id);
        const QStringList idPath = idPathOf(id);
        QDomElement textElement = unit.firstChildElement(textTag);
        // A unit without a target keeps its text in the source.
        if (textsInTargets && textElement.isNull())
            textElement = unit.firstChildElement(sourceTag);
        const QString text = textElement.isNull() ? QString(QLatin1String("")) : document->innerMarkup(textElement);
        importer->addTranslation(idPath, text, QString());
        importer->setDescription(idPath, readNotes(unit));
    }
}

QString FileLoaderXLIFF::readNotes(const QDomElement& unit)
{
    // Notes at any depth count, in document order.
    const QDomNodeList notes = unit.elementsByTagName(noteTag);
    for (int i = 0; i < notes.count(); ++i) {
        const QDomElement note = notes.item(i).toElement();
        if (note.attribute(fromAttribute) == QLatin1String("description"))
            return note.text();
    }
    return QString(QLatin1String(""));
}

void FileLoaderXLIFF::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                          TreeNode* node, IErrorReporter* reporter)
{
    writePreparedTranslationFile(prepareHere(project, language, node), reporter);
}

PreparedTranslationFile FileLoaderXLIFF::prepareTranslationFile(const QSharedPointer<Project>& project,
                                                                const QString& language, TreeNode* node)
{
    FileLoaderXLIFF worker(*this, Worker{});
    return worker.prepareHere(project, language, node);
}

PreparedTranslationFile FileLoaderXLIFF::prepareHere(const QSharedPointer<Project>& project, const QString& language,
                                                     TreeNode* node)
{
    m_project = project.data();
    m_node = node;
    m_sourceLanguage = project->primaryLanguageProperty()->value();
    m_fileLanguage = language;
    m_sourcesElsewhere.reset();
    m_warnings.clear();

    const QString targetPath = project->translationFilePath(language, node);
    m_targetPath = targetPath;
    if (targetPath.isEmpty())
        throw Error(QCoreApplication::translate("FileLoaderXLIFF", "No translation file is set for language '%1'.")
                        .arg(language));
    const QString sourcePath =
        m_sourceLanguage.isEmpty() ? QString() : project->translationFilePath(m_sourceLanguage, node);

    // Everything that has to be read is read before anything is written, so that a broken
    // file stops the save with the old files intact.
    m_previous.reset();
    m_previousFile.reset();
    m_textsInTargets = false;
    m_templateIsOwnFile = true;
    m_unitRunsOfLastSave = 0;
    const bool targetExists = QFileInfo::exists(targetPath);
    const bool templateExists = !sourcePath.isEmpty() && QFileInfo::exists(sourcePath);
    const bool templateIsOwnFile = !templateExists || QFileInfo(targetPath) == QFileInfo(sourcePath);
    const QByteArray templateBytes = templateExists ? FileTools::readFile(sourcePath, true) : QByteArray();
    const QByteArray targetBytes = !targetExists ? QByteArray()
        : templateExists && templateIsOwnFile   ? templateBytes
                                                : FileTools::readFile(targetPath, true);
    // Found once for the digest and the document.
    const NodeIds ids = node ? nodeIds(project.data(), node) : NodeIds();
    const NodeIds* idsOrNull = node ? &ids : nullptr;
    const QByteArray inputs = saveInputs(targetPath, sourcePath, templateIsOwnFile,
                                         templateExists ? &templateBytes : nullptr,
                                         targetExists ? &targetBytes : nullptr, idsOrNull);
    if (targetExists && m_keptFiles->contains(targetPath, inputs)) {
        // Worked out again, it would be the bytes the file holds.
        PreparedTranslationFile kept;
        kept.path = targetPath;
        kept.write = false;
        return kept;
    }
    // The language's old file, when the template is another file: most of what its units hold
    // comes from the template, a stream gives the rest (unless a unit turns out to need its
    // document, see usePreviousDocument).
    const bool readsPrevious = templateExists && targetExists && !templateIsOwnFile;
    std::shared_ptr<PreviousFile> previousStream;
    // Read on another thread while the template's layout is read, which comes first.
    struct PreviousRead
    {
        std::shared_ptr<PreviousFile> file;
        std::exception_ptr error;
    };
    QFuture<std::shared_ptr<PreviousRead>> previousRead;
    if (readsPrevious && m_shortcuts) {
        previousRead = QtConcurrent::run([path = targetPath, data = targetBytes] {
            auto read = std::make_shared<PreviousRead>();
            try {
                auto previous = std::make_shared<PreviousFile>();
                previous->path = path;
                previous->data = data;
                if (readStreamed(previous->data, previous->streamed, StreamedFor::OldFile)) {
                    for (qsizetype i = 0; i < previous->streamed.units.size(); ++i)
                        previous->units.insert(previous->streamed.units.at(i).id, i);
                    read->file = std::move(previous);
                }
            } catch (...) {
                read->error = std::current_exception();
            }
            return read;
        });
    }
    // Waits for the old file's stream, if one is being read; it stays null when the stream
    // cannot handle the file.
    const auto takePrevious = [&previousRead, &previousStream] {
        if (!previousRead.isValid())
            return;
        const std::shared_ptr<PreviousRead> read = previousRead.result();
        previousRead = QFuture<std::shared_ptr<PreviousRead>>();
        if (read->error)
            std::rethrow_exception(read->error);
        previousStream = std::move(read->file);
    };
    // A file the stream can handle is written as it is read, without a document of the whole
    // file; what it cannot handle goes the document's way below, which gives the same bytes.
    if (m_shortcuts && node && (templateExists || targetExists)) {
        m_templateIsOwnFile = templateIsOwnFile;
        QByteArray bytes;
        // The old file is needed once the template's layout is known.
        const auto previousReady = [&] {
            takePrevious();
            if (readsPrevious && !previousStream)
                return false;
            m_previousFile = std::move(previousStream);
            return true;
        };
        const bool streamed = writeStreamed(templateExists ? templateBytes : targetBytes, templateExists, ids, &bytes,
                                            previousReady);
        takePrevious();
        m_document.reset();
        if (m_previousFile)
            previousStream = std::move(m_previousFile);
        m_textsInTargets = false;
        if (streamed) {
            PreparedTranslationFile prepared;
            prepared.path = targetPath;
            prepared.bytes = std::move(bytes);
            prepared.textMode = true;
            m_keptFiles->set(targetPath, inputs, targetExists && prepared.bytes == targetBytes);
            return prepared;
        }
    }
    takePrevious();
    if (templateExists) {
        m_document = parse(sourcePath, templateBytes);
        m_textsInTargets = m_document->holdsTextsInTargets(m_sourceLanguage);
        m_templateIsOwnFile = templateIsOwnFile;
        // The template knows nothing of what a translator wrote into this language's file.
        if (readsPrevious) {
            const XmlAttributeOrder* previousOrder = nullptr;
            if (previousStream) {
                m_previousFile = std::move(previousStream);
                previousOrder = &m_previousFile->streamed.attributeOrder;
            } else {
                m_previous = parse(targetPath, targetBytes);
                previousOrder = &m_previous->attributeOrder;
            }
            mergeAttributeOrder(m_document->attributeOrder, *previousOrder);
        }
    } else if (targetExists) {
        // Without a template the file itself is the best one: its header, groups and notes stay.
        m_document = parse(targetPath, targetBytes);
    } else {
        m_document = newDocument(m_sourceLanguage, targetPath);
    }

    writeDocument(idsOrNull);
    m_previous.reset();
    m_previousFile.reset();

    PreparedTranslationFile prepared;
    prepared.path = targetPath;
    prepared.bytes = domToByteArray(m_document->document, m_document->attributeOrder, contentTags, 2);
    prepared.textMode = true;
    prepared.warningsBeforeWrite = std::exchange(m_warnings, {});
    m_document.reset();
    // Warnings are the user's to hear at every save: a file that gave some is worked out again.
    m_keptFiles->set(targetPath, inputs,
                     targetExists && prepared.bytes == targetBytes && prepared.warningsBeforeWrite.isEmpty());
    return prepared;
}

FileLoaderXLIFF::NodeIds FileLoaderXLIFF::nodeIds(const Project* project, TreeNode* node)
{
    // Within a save, made once for the files of every language.
    if (std::optional<NodeIds> kept = TreeSnapshotScope::conceptIds(project, node, WithoutPackageAndFile))
        return *std::move(kept);
    NodeIds ids;
    for (ConceptNode* conceptNode : collectConceptNodes(node))
        ids.append({conceptNode, conceptNode->translationId(WithoutPackageAndFile)});
    return ids;
}

QByteArray FileLoaderXLIFF::saveInputs(const QString& targetPath, const QString& sourcePath, bool templateIsOwnFile,
                                       const QByteArray* templateBytes, const QByteArray* targetBytes,
                                       const NodeIds* ids) const
{
    SaveInputs inputs;
    inputs.addText(targetPath);
    inputs.addText(sourcePath);
    inputs.addText(m_sourceLanguage);
    inputs.addText(m_fileLanguage);
    inputs.addFlag(templateIsOwnFile);
    inputs.addFlag(m_shortcuts);
    inputs.addFlag(m_project->editorConfiguration()->saveEmptyTranslationsProperty()->value());
    inputs.addBytes(templateBytes);
    inputs.addBytes(targetBytes);
    inputs.addFlag(ids != nullptr);
    if (ids) {
        // What writeDocument takes from the tree. Most IDs hold their languages at the same
        // places: where the last one held a language, the next one is looked at first.
        int hints[2] = {-1, -1};
        for (const auto& [conceptNode, id] : *ids) {
            inputs.addText(id);
            for (int i = 0; i < 2; ++i) {
                const QString& language = i == 0 ? m_fileLanguage : m_sourceLanguage;
                const Translation* translation = conceptNode->findTranslation(language, QString(), hints[i]);
                inputs.addFlag(translation != nullptr);
                if (translation)
                    inputs.addText(translation->text());
            }
        }
    }
    return inputs.result();
}

void FileLoaderXLIFF::writeDocument(const NodeIds* ids)
{
    const QDomElement root = m_document->document.documentElement();
    for (QDomElement file = root.firstChildElement(QStringLiteral("file")); !file.isNull();
         file = file.nextSiblingElement(QStringLiteral("file"))) {
        static const QString sourceLanguageAttribute = QStringLiteral("source-language");
        if (file.attribute(sourceLanguageAttribute).isEmpty())
            setAttributeKeepingOrder(file, sourceLanguageAttribute, m_sourceLanguage);
        if (m_sourceLanguage != m_fileLanguage)
            setAttributeKeepingOrder(file, QStringLiteral("target-language"), m_fileLanguage);
    }

    QSet<QString> pending(m_document->ids.cbegin(), m_document->ids.cend());
    if (ids) {
        for (const auto& [conceptNode, id] : *ids) {
            if (writeNode(conceptNode, id))
                pending.remove(id);
        }
    }
    // Only units the body holds directly go; a stale unit inside a group is the group's business.
    for (const QString& id : std::as_const(m_document->ids)) {
        if (!pending.contains(id))
            continue;
        QList<QDomElement> units = m_document->shadowed.value(id);
        units.append(m_document->units.value(id));
        for (QDomElement& unit : units) {
            if (unit.parentNode() == m_document->body)
                m_document->body.removeChild(unit);
        }
    }
}

bool FileLoaderXLIFF::writeNode(ConceptNode* node, const QString& id)
{
    const Translation* translation = node->findTranslation(m_fileLanguage, QString(), m_fileLanguageHint);
    const QString text = translation ? translation->text() : QString(QLatin1String(""));
    const bool saveEmpty = m_project->editorConfiguration()->saveEmptyTranslationsProperty()->value();
    if (!saveEmpty && text.isEmpty() && !m_sourceLanguage.isEmpty() && m_sourceLanguage != m_fileLanguage) {
        // Left pending, so that a unit of the template without a translation here goes.
        return false;
    }

    if (m_templateIsOwnFile && m_document->shadowed.contains(id)) {
        keepRepeatedUnits(id, text);
        return true;
    }

    bool created = false;
    QDomElement unit = writeUnit(id, &created);
    PreviousUnit previous;
    bool hasPrevious = previousUnit(id, &previous);
    if (hasPrevious && previous.element.isNull() && (created || needsPreviousDocument(unit, previous))) {
        usePreviousDocument();
        previousUnit(id, &previous);
    }
    if (created && hasPrevious) {
        // A unit only this language's file had keeps what it held.
        QDomElement copy = m_document->document.importNode(previous.element, true).toElement();
        m_document->body.replaceChild(copy, unit);
        m_document->units.insert(id, copy);
        unit = copy;
        hasPrevious = false;
    }

    if (!m_templateIsOwnFile && m_document->shadowed.contains(id) && !created && writeRepeatedUnits(node, id, text))
        return true;
    writeUnitTexts(unit, node, text, hasPrevious ? &previous : nullptr, created);
    // Earlier units with the same ID come from the template as they are; in another
    // language's file a target of theirs would be the template language's text.
    if (!m_templateIsOwnFile) {
        for (QDomElement other : m_document->shadowed.value(id)) {
            if (!other.firstChildElement(targetTag).isNull())
                writeUnitTexts(other, node, text, nullptr);
        }
    }
    return true;
}

bool FileLoaderXLIFF::previousUnit(const QString& id, PreviousUnit* unit) const
{
    *unit = PreviousUnit();
    if (m_previous) {
        const QDomElement element = m_previous->units.value(id);
        if (element.isNull())
            return false;
        *unit = previousOf(element);
        return true;
    }
    if (!m_previousFile)
        return false;
    const auto found = m_previousFile->units.constFind(id);
    if (found == m_previousFile->units.constEnd())
        return false;
    const StreamedUnit& streamed = m_previousFile->streamed.units.at(found.value());
    unit->attributes = streamed.attributes;
    unit->hasTarget = streamed.hasTarget;
    unit->targetAttributes = streamed.targetAttributes;
    unit->childKeys = streamed.childKeys;
    return true;
}

FileLoaderXLIFF::PreviousUnit FileLoaderXLIFF::previousOf(const QDomElement& element)
{
    PreviousUnit unit;
    unit.element = element;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        unit.attributes.append({attributes.item(i).nodeName(), attributes.item(i).nodeValue()});
    const QDomElement target = element.firstChildElement(targetTag);
    unit.hasTarget = !target.isNull();
    const QDomNamedNodeMap targetAttributes = target.attributes();
    for (int i = 0; i < targetAttributes.count(); ++i)
        unit.targetAttributes.append({targetAttributes.item(i).nodeName(), targetAttributes.item(i).nodeValue()});
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        unit.childKeys.append(childKey(child));
    return unit;
}

bool FileLoaderXLIFF::writeRepeatedUnits(ConceptNode* node, const QString& id, const QString& text)
{
    // The language's old file holds the ID on as many units as the template: each unit gets
    // the text its counterpart has there, so that nothing of it goes.
    if (m_previousFile)
        usePreviousDocument();
    if (!m_previous)
        return false;
    QList<QDomElement> units = m_document->shadowed.value(id);
    units.append(m_document->units.value(id));
    QList<QDomElement> oldUnits = m_previous->shadowed.value(id);
    if (!m_previous->units.value(id).isNull())
        oldUnits.append(m_previous->units.value(id));
    if (oldUnits.size() != units.size())
        return false;
    const auto oldText = [this](const QDomElement& unit) {
        const QDomElement target = unit.firstChildElement(targetTag);
        return target.isNull() ? QString(QLatin1String("")) : m_previous->innerMarkup(target);
    };
    if (oldText(oldUnits.last()) != text)
        warnRepeatedUnits(*m_previous, id);
    for (qsizetype k = 0; k < units.size(); ++k) {
        const PreviousUnit previous = previousOf(oldUnits.at(k));
        writeUnitTexts(units[k], node, oldText(oldUnits.at(k)), &previous);
    }
    return true;
}

bool FileLoaderXLIFF::needsPreviousDocument(const QDomElement& unit, const PreviousUnit& previous)
{
    // Elements to copy come from the document. So does the order of several attributes the
    // unit gains: each added one decides the next one's place, in the document's order.
    QSet<QString> keys{sourceTag, targetTag};
    for (QDomElement child = unit.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        keys.insert(childKey(child));
    for (const QString& key : previous.childKeys) {
        if (!keys.contains(key))
            return true;
    }
    int added = 0;
    for (const auto& [name, value] : previous.attributes)
        added += unit.hasAttribute(name) ? 0 : 1;
    return added > 1;
}

void FileLoaderXLIFF::usePreviousDocument()
{
    // The stream read the same bytes without error, so the document reads them too.
    m_previous = parse(m_previousFile->path, m_previousFile->data);
    m_previousFile.reset();
}

void FileLoaderXLIFF::writeUnitTexts(QDomElement& unit, ConceptNode* node, const QString& text,
                                     const PreviousUnit* previous, bool isNew)
{
    const Translation* sourceTranslation = node->findTranslation(m_sourceLanguage, QString(), m_sourceLanguageHint);
    const QString sourceText = sourceTranslation ? sourceTranslation->text() : QString(QLatin1String(""));
    QDomElement source;
    if (m_textsInTargets) {
        // The template's sources stay as they are (often keys); its language's texts are
        // in the targets, or in the source of a unit without target.
        source = unit.firstChildElement(sourceTag);
        if (m_sourceLanguage == m_fileLanguage) {
            QDomElement target = unit.firstChildElement(targetTag);
            if (target.isNull() && !source.isNull()) {
                setText(source, text);
                return;
            }
            if (source.isNull()) {
                source = ensureChildElement(unit, sourceTag, QDomElement());
                setText(source, text);
            }
            target = ensureChildElement(unit, targetTag, source);
            setText(target, text);
            return;
        }
        if (source.isNull()) {
            source = ensureChildElement(unit, sourceTag, QDomElement());
            setText(source, sourceText);
        }
    } else if (!m_sourceLanguage.isEmpty()) {
        source = ensureChildElement(unit, sourceTag, QDomElement());
        setText(source, sourceText);
    } else if (isNew) {
        // Every unit has a source; without a source language the other files know it.
        source = ensureChildElement(unit, sourceTag, QDomElement());
        setText(source, sourceTextElsewhere(unit.attribute(idAttribute)));
    }
    if (m_sourceLanguage == m_fileLanguage) {
        const QDomElement target = unit.firstChildElement(targetTag);
        if (!target.isNull())
            unit.removeChild(target);
        return;
    }
    QDomElement target = ensureChildElement(unit, targetTag, source);
    setText(target, text);
    if (previous)
        takeOverTargetSide(unit, *previous, target);
}

QDomElement FileLoaderXLIFF::writeUnit(const QString& id, bool* created)
{
    const auto found = m_document->units.constFind(id);
    *created = found == m_document->units.constEnd();
    if (!*created)
        return found.value();
    QDomElement unit = newUnit(id);
    m_document->body.appendChild(unit);
    m_document->units.insert(id, unit);
    return unit;
}

QDomElement FileLoaderXLIFF::newUnit(const QString& id)
{
    QDomElement unit = m_document->document.createElement(unitTag);
    unit.setAttribute(idAttribute, id);
    // Texts keep their white space where the file's units ask for it.
    if (!m_document->unitSpace.isEmpty())
        unit.setAttribute(xmlSpaceAttribute, m_document->unitSpace);
    return unit;
}

QString FileLoaderXLIFF::sourceTextElsewhere(const QString& id)
{
    if (!m_sourcesElsewhere) {
        QHash<QString, QString> sources;
        for (const QString& language : m_project->languageCodes(LanguageSet::All)) {
            const QString path = m_project->translationFilePath(language, m_node);
            if (path.isEmpty() || QFileInfo(path) == QFileInfo(m_targetPath) || !QFileInfo(path).isFile())
                continue;
            StreamedFile file;
            try {
                if (!readStreamed(FileTools::readFile(path, true), file, StreamedFor::Load))
                    continue;
            } catch (const Error&) {
                // A file that cannot be read knows no sources; the next may.
                continue;
            }
            for (const StreamedUnit& unit : std::as_const(file.units)) {
                if (unit.source.isNull() || sources.contains(unit.id))
                    continue;
                QString text(QLatin1String(""));
                appendEscaped(text, unit.source);
                sources.insert(unit.id, text);
            }
        }
        m_sourcesElsewhere = std::move(sources);
    }
    return m_sourcesElsewhere->value(id, QString(QLatin1String("")));
}

QString FileLoaderXLIFF::unitText(const QDomElement& unit) const
{
    QDomElement element;
    if (m_sourceLanguage != m_fileLanguage)
        element = unit.firstChildElement(targetTag);
    else if (m_textsInTargets && !unit.firstChildElement(targetTag).isNull())
        element = unit.firstChildElement(targetTag);
    else
        element = unit.firstChildElement(sourceTag);
    return element.isNull() ? QString(QLatin1String("")) : m_document->innerMarkup(element);
}

void FileLoaderXLIFF::keepRepeatedUnits(const QString& id, const QString& text)
{
    if (unitText(m_document->units.value(id)) != text)
        warnRepeatedUnits(*m_document, id);
}

void FileLoaderXLIFF::warnRepeatedUnits(const Document& document, const QString& id)
{
    QStringList lines;
    for (const Document::Duplicate& duplicate : std::as_const(document.duplicates)) {
        if (duplicate.id != id)
            continue;
        if (lines.isEmpty())
            lines.append(QString::number(duplicate.firstLine));
        lines.append(QString::number(duplicate.line));
    }
    m_warnings.append(std::make_shared<const LexonWarning>(
        QCoreApplication::translate("FileLoaderXLIFF",
                                    "The translation of '%1' was not written: the file has the translation unit id "
                                    "'%1' on more than one unit (lines %2). Give each unit its own id to edit it.")
            .arg(id, lines.join(QStringLiteral(", "))),
        m_targetPath, lines.isEmpty() ? -1 : lines.first().toInt()));
}

void FileLoaderXLIFF::takeOverTargetSide(QDomElement& unit, const PreviousUnit& previous, const QDomElement& target)
{
    for (const auto& [name, value] : previous.attributes) {
        if (!unit.hasAttribute(name) || name == approvedAttribute)
            setAttributeKeepingOrder(unit, name, value);
    }

    // The state of the translation lives in the target's attributes.
    if (previous.hasTarget) {
        QDomElement element = target;
        QSet<QString> kept;
        for (const auto& [name, value] : previous.targetAttributes)
            kept.insert(name);
        for (const QString& name : attributeNames(element)) {
            if (!kept.contains(name))
                element.removeAttribute(name);
        }
        for (const auto& [name, value] : previous.targetAttributes)
            element.setAttribute(name, value);
    }

    // Notes and other elements of a kind the template does not have are the translator's;
    // they follow the target, in their old order. A unit read without its document has none.
    if (previous.element.isNull())
        return;
    QSet<QString> templateKeys;
    for (QDomElement child = unit.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        templateKeys.insert(childKey(child));
    QDomNode anchor = target;
    for (QDomElement child = previous.element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (templateKeys.contains(childKey(child)))
            continue;
        anchor = unit.insertAfter(m_document->document.importNode(child, true), anchor);
    }
}

QDomElement FileLoaderXLIFF::ensureChildElement(QDomElement& parent, const QString& tagName, const QDomElement& after)
{
    QDomElement child = parent.firstChildElement(tagName);
    if (!child.isNull())
        return child;
    child = parent.ownerDocument().createElement(tagName);
    if (after.isNull())
        parent.appendChild(child);
    else
        parent.insertAfter(child, after);
    return child;
}

void FileLoaderXLIFF::setText(QDomElement& element, const QString& text)
{
    // An unchanged text keeps its element exactly as read (escapes, CDATA sections).
    if (m_document->innerMarkup(element) == text)
        return;
    setInnerXmlOrText(m_document->document, element, text, m_shortcuts);
}

void FileLoaderXLIFF::setAttributeKeepingOrder(QDomElement& element, const QString& name, const QString& value)
{
    if (!element.hasAttribute(name))
        recordGainedAttribute(element.tagName(), attributeNames(element), name);
    element.setAttribute(name, value);
}

void FileLoaderXLIFF::recordGainedAttribute(const QString& tagName, const QStringList& names, const QString& name)
{
    // A new attribute goes behind those the element had, which keep their order.
    QStringList order = m_document->attributeOrder.value(attributeOrderKey(tagName, names));
    if (order.isEmpty()) {
        order = names;
        order.sort();
    }
    const QString newKey = attributeOrderKey(tagName, names + QStringList{name});
    if (m_document->attributeOrder.contains(newKey))
        return;
    m_document->attributeOrder.insert(newKey, order + QStringList{name});
    // The first element to reach an attribute set neither file has decides its order for
    // every element of the kind: the document's way meets the units in the order of the
    // tree, a stream in the file's.
    if (tagName != fileTag)
        m_orderDependsOnUnits = true;
}

void FileLoaderXLIFF::mergeAttributeOrder(XmlAttributeOrder& order, const XmlAttributeOrder& previous)
{
    for (auto it = previous.constBegin(); it != previous.constEnd(); ++it) {
        if (!order.contains(it.key()))
            order.insert(it.key(), it.value());
    }
}

bool FileLoaderXLIFF::writeStreamed(const QByteArray& base, bool baseIsTemplate, const NodeIds& ids,
                                    QByteArray* output, const std::function<bool()>& previousReady)
{
    StreamedFile layout;
    if (!readStreamed(base, layout, StreamedFor::Template) || !previousReady())
        return false;
    // With every ID in one unit and one node, the document's way and this one do the same
    // work on each unit, whatever the order.
    QSet<QString> fileIds;
    fileIds.reserve(layout.units.size());
    for (const StreamedUnit& unit : std::as_const(layout.units)) {
        if (fileIds.contains(unit.id))
            return false;
        fileIds.insert(unit.id);
    }
    const bool saveEmpty = m_project->editorConfiguration()->saveEmptyTranslationsProperty()->value();
    QHash<QString, WrittenUnit> written;
    written.reserve(ids.size());
    QSet<QString> treeIds;
    treeIds.reserve(ids.size());
    // The IDs the file lacks, in the order of the tree: they go at the end of the body.
    QList<qsizetype> created;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto& [conceptNode, id] = ids.at(i);
        if (treeIds.contains(id))
            return false;
        treeIds.insert(id);
        const Translation* translation = conceptNode->findTranslation(m_fileLanguage, QString(), m_fileLanguageHint);
        QString text = translation ? translation->text() : QString(QLatin1String(""));
        // As writeNode decides.
        if (!saveEmpty && text.isEmpty() && !m_sourceLanguage.isEmpty() && m_sourceLanguage != m_fileLanguage)
            continue;
        if (!fileIds.contains(id)) {
            // Such a unit of the old file is copied from its document.
            if (m_previousFile && m_previousFile->units.contains(id))
                return false;
            created.append(i);
        }
        written.insert(id, {conceptNode, std::move(text)});
    }
    fileIds = QSet<QString>();
    treeIds = QSet<QString>();

    m_textsInTargets =
        baseIsTemplate && keepsTextsInTargets(layout.sourceLanguage, layout.targetLanguage, m_sourceLanguage);
    // The units are read one at a time into this document and written from it.
    m_document = std::make_unique<Document>();
    m_document->shortcuts = m_shortcuts;
    m_document->attributeOrder = std::move(layout.attributeOrder);
    // Where the bytes of the units with an ID are known, they are cut out of the base: the
    // skeleton left is read here, and the units are read and written in runs on several
    // threads at the end, which the output gets in place of placeholders.
    const QList<StreamedUnit> units = layout.unitBytesKnown ? std::move(layout.units) : QList<StreamedUnit>();
    QByteArray skeleton;
    if (!units.isEmpty()) {
        static const QByteArray placeholder = '<' + unitPlaceholderTag.toLatin1() + "/>";
        qsizetype at = 0;
        for (const StreamedUnit& unit : units) {
            skeleton.append(base.constData() + at, unit.start - at);
            skeleton.append(placeholder);
            at = unit.end;
        }
        skeleton.append(base.constData() + at, base.size() - at);
    }
    m_document->unitSpace = layout.unitSpace;
    layout = StreamedFile();
    if (m_previousFile)
        mergeAttributeOrder(m_document->attributeOrder, m_previousFile->streamed.attributeOrder);
    m_orderDependsOnUnits = false;

    // Their references stay valid as more are added.
    std::deque<UnitRun> runs;
    const qsizetype runSize = m_unitRunSize > 0
        ? m_unitRunSize
        : std::max<qsizetype>(64, units.size() / (4 * std::max(1, QThread::idealThreadCount())));

    try {
        XmlLayoutWriter writer(output, m_document->attributeOrder, contentTags, 2);
        qsizetype runEnd = -1;
        qsizetype nextUnit = 0;
        writer.startDocument();
        QXmlStreamReader reader(units.isEmpty() ? base : skeleton);
        reader.setNamespaceProcessing(false);
        int depth = 0;
        // 0: no file element yet, 1: inside the first one, 2: after it.
        int firstFile = 0;
        bool bodySeen = false;
        bool inBody = false;
        static const QString xmlSpace = QStringLiteral("xml:space");
        static const QString sourceLanguageAttribute = QStringLiteral("source-language");
        static const QString targetLanguageAttribute = QStringLiteral("target-language");
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                ++depth;
                const QString name = reader.qualifiedName().toString();
                if (!units.isEmpty() && name == unitPlaceholderTag) {
                    reader.skipCurrentElement();
                    const bool inBodyItself = inBody && depth == 4;
                    --depth;
                    if (nextUnit >= units.size())
                        return false;
                    const StreamedUnit& streamed = units.at(nextUnit++);
                    const QString& id = streamed.id;
                    const auto found = written.constFind(id);
                    const WrittenUnit* tree = found == written.constEnd() ? nullptr : &found.value();
                    if (!tree && inBodyItself)
                        break;
                    if (!writer.laysOut()) {
                        // Inside text kept as it is; rare enough to be written here.
                        QDomElement unit = readUnitBytes(base, streamed, m_document->document);
                        if (unit.isNull() || (tree && !writeTreeUnit(writer, unit, id, *tree)))
                            return false;
                        if (!tree)
                            writer.node(unit);
                        break;
                    }
                    // A run goes on while nothing else was written since its last unit.
                    if (runs.empty() || output->size() != runEnd || runs.back().units.size() >= runSize) {
                        UnitRun& run = runs.emplace_back();
                        run.loader = runLoader();
                        run.depth = depth;
                        run.placeholder = writer.placeholder();
                        runEnd = output->size();
                    }
                    runs.back().units.append({&streamed, tree});
                    break;
                }
                if (name == unitTag) {
                    QDomElement unit = readXmlElement(reader, m_document->document);
                    if (unit.isNull())
                        return false;
                    const bool inBodyItself = inBody && depth == 4;
                    --depth;
                    const QString id = unit.attribute(idAttribute);
                    const auto found = id.isEmpty() ? written.constEnd() : written.constFind(id);
                    if (found != written.constEnd()) {
                        if (!writeTreeUnit(writer, unit, id, found.value()))
                            return false;
                    } else if (id.isEmpty() || !inBodyItself) {
                        // Left as it is; a stale unit inside a group is the group's business.
                        writer.node(unit);
                    }
                    break;
                }
                QList<std::pair<QString, QString>> attributes = attributePairs(reader.attributes());
                const auto valueOf = [&attributes](const QString& attribute) -> QString* {
                    for (auto& [name, value] : attributes) {
                        if (name == attribute)
                            return &value;
                    }
                    return nullptr;
                };
                const auto names = [&attributes] {
                    QStringList result;
                    result.reserve(attributes.size());
                    for (const auto& pair : std::as_const(attributes))
                        result.append(pair.first);
                    return result;
                };
                const auto set = [&](const QString& attribute, const QString& value) {
                    if (QString* existing = valueOf(attribute)) {
                        *existing = value;
                        return;
                    }
                    recordGainedAttribute(name, names(), attribute);
                    attributes.append({attribute, value});
                };
                if (depth == 2 && name == fileTag) {
                    const QString* sourceLanguage = valueOf(sourceLanguageAttribute);
                    if (!sourceLanguage || sourceLanguage->isEmpty())
                        set(sourceLanguageAttribute, m_sourceLanguage);
                    if (m_sourceLanguage != m_fileLanguage)
                        set(targetLanguageAttribute, m_fileLanguage);
                    if (firstFile == 0)
                        firstFile = 1;
                } else if (depth == 3 && firstFile == 1 && name == QLatin1String("body") && !bodySeen) {
                    bodySeen = inBody = true;
                }
                const QString* space = valueOf(xmlSpace);
                writer.startElement(name, space && *space == QLatin1String("preserve"));
                for (const QString& attribute : orderedAttributeNames(name, names(), m_document->attributeOrder))
                    writer.attribute(attribute, *valueOf(attribute));
                break;
            }
            case QXmlStreamReader::EndElement:
                if (inBody && depth == 3) {
                    inBody = false;
                    for (const qsizetype i : std::as_const(created)) {
                        const auto& [conceptNode, id] = ids.at(i);
                        QDomElement unit = newUnit(id);
                        if (!writeTreeUnit(writer, unit, id, written.value(id), true))
                            return false;
                    }
                }
                if (depth == 2 && firstFile == 1)
                    firstFile = 2;
                writer.endElement();
                --depth;
                break;
            case QXmlStreamReader::Characters:
                // What stands outside the document element has no place in the document.
                if (depth == 0)
                    break;
                if (reader.isCDATA())
                    writer.cdata(reader.text().toString());
                else
                    writer.text(reader.text().toString());
                break;
            case QXmlStreamReader::Comment:
                if (depth > 0)
                    writer.comment(reader.text().toString());
                break;
            default:
                break;
            }
        }
        if (reader.hasError() || nextUnit != units.size())
            return false;
        writer.endDocument();
        forEachRunInParallel(qsizetype(runs.size()), [&runs, &base](qsizetype i) {
            UnitRun& run = runs[size_t(i)];
            run.written = run.loader->writeUnitRun(base, run);
        });
    } catch (const Error&) {
        // The document's way reports it.
        return false;
    }

    if (runs.empty())
        return true;
    qsizetype size = output->size();
    for (const UnitRun& run : runs) {
        if (!run.written)
            return false;
        size += run.output.size() - XmlLayoutWriter::placeholderSize;
    }
    QByteArray whole;
    whole.reserve(size);
    qsizetype at = 0;
    for (UnitRun& run : runs) {
        whole.append(output->constData() + at, run.placeholder - at);
        whole.append(run.output);
        run.output = QByteArray();
        at = run.placeholder + XmlLayoutWriter::placeholderSize;
    }
    whole.append(output->constData() + at, output->size() - at);
    *output = std::move(whole);
    m_unitRunsOfLastSave = int(runs.size());
    return true;
}

bool FileLoaderXLIFF::writeTreeUnit(XmlLayoutWriter& writer, QDomElement& unit, const QString& id,
                                    const WrittenUnit& written, bool isNew)
{
    PreviousUnit previous;
    const bool hasPrevious = previousUnit(id, &previous);
    if (hasPrevious && needsPreviousDocument(unit, previous))
        return false;
    writeUnitTexts(unit, written.node, written.text, hasPrevious ? &previous : nullptr, isNew);
    if (m_orderDependsOnUnits)
        return false;
    writer.node(unit);
    return true;
}

std::unique_ptr<FileLoaderXLIFF> FileLoaderXLIFF::runLoader() const
{
    std::unique_ptr<FileLoaderXLIFF> loader(new FileLoaderXLIFF(*this, Worker{}));
    loader->m_project = m_project;
    loader->m_sourceLanguage = m_sourceLanguage;
    loader->m_fileLanguage = m_fileLanguage;
    loader->m_textsInTargets = m_textsInTargets;
    loader->m_templateIsOwnFile = m_templateIsOwnFile;
    loader->m_previousFile = m_previousFile;
    loader->m_document = std::make_unique<Document>();
    loader->m_document->shortcuts = m_document->shortcuts;
    loader->m_document->attributeOrder = m_document->attributeOrder;
    return loader;
}

bool FileLoaderXLIFF::writeUnitRun(const QByteArray& base, UnitRun& run)
{
    QByteArray output;
    XmlLayoutWriter writer(&output, m_document->attributeOrder, contentTags, 2, run.depth);
    for (const UnitRun::Unit& item : std::as_const(run.units)) {
        QDomElement unit = readUnitBytes(base, *item.unit, m_document->document);
        if (unit.isNull())
            return false;
        if (item.written) {
            if (!writeTreeUnit(writer, unit, item.unit->id, *item.written))
                return false;
        } else {
            writer.node(unit);
        }
    }
    writer.finish();
    run.output = writer.fragment();
    return true;
}
