/*
 * Turns a clipboard payload into a list of newly created property items, kept in payload order.
 * Both public entry points store the project in m_project, which the read visitors are built with,
 * and then hand UTF-8 bytes to a dispatcher that picks the XML or the PTF route from the detected
 * format. XML gets a quick attempt first and a full parse if that yields nothing; PTF is cut into
 * documents that are read singly. Failures surface as Error, and no partial list is returned.
 */
#include "project/datamodelreader.h"

#include "core/error.h"
#include "properties/gproject.h"
#include "properties/io/detectfileformat.h"
#include "properties/io/propertyfilereadvisitor.h"
#include "properties/io/propertyfilesourcexmlplain.h"
#include "properties/io/propertyfilesourcexmlstream.h"
#include "properties/io/propertytextreadvisitor.h"
#include "properties/io/propertytextsourcebuffer.h"

#include <QObject>
#include <QXmlStreamReader>

// Nodes of a clipboard payload: an XML fragment or PTF documents, one after the other.

namespace {

const QByteArray ptfSignature = QByteArrayLiteral("!ptf-");
const QByteArray ptfDocumentStart = QByteArrayLiteral("\n!ptf-");

/// Error messages quote a payload that failed to parse; a clipboard may hold megabytes.
constexpr qsizetype maxQuotedPayload = 300;

QString quotedPayload(const QString& text)
{
    // The limit counts UTF-16 units of the decoded text: 300 pass unchanged, while 301 become the
    // first 300 plus three dots.
    if (text.size() <= maxQuotedPayload)
        return text;
    return text.left(maxQuotedPayload) + QStringLiteral("...");
}

} // namespace

// Checks size and document count on the raw bytes, so an oversized payload is refused before any
// item is created.
QList<QSharedPointer<Property>> DataModelReader::readNodesFromData(GProject* project, const QByteArray& data)
{
    if (data.size() > m_limits.maxPayloadBytes)
        throw Error(tr("Clipboard payload is too large to paste"));
    qint64 documents = 0;
    if (!data.isEmpty()) {
        documents = 1;
        // Counts the same boundaries that readPtfPayload cuts at: the search starts after the
        // 5-byte signature and steps over each 6-byte match. "!ptf-A\n!ptf-B" gives 1 + 1 = 2.
        // Counting stops at one past the limit, which is enough for the check below to throw.
        for (qsizetype at = data.indexOf(ptfDocumentStart, 5); at >= 0; at = data.indexOf(ptfDocumentStart, at + 6)) {
            if (++documents > m_limits.maxPayloadItems)
                break;
        }
    }
    if (documents > m_limits.maxPayloadItems)
        throw Error(tr("Clipboard payload holds too many items to paste"));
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
        return readXmlFragment(data);
    return readPtfPayload(data);
}

QList<QSharedPointer<Property>> DataModelReader::readXmlFragment(const QByteArray& bytes)
{
    // This program's own payloads (megabytes for a move of many IDs) are read as the project
    // file is, without the general parser; anything else, and any failure, goes through the
    // stream reader, whose verdict and messages count.
    if (const std::optional<QList<QSharedPointer<Property>>> plain = readPlainXmlFragment(bytes))
        return *plain;
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    // Skips whatever precedes the root element. The loop also ends on a syntax error or at the end
    // of input, so the token type has to be checked afterwards.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    const auto parseFailed = [&] {
        return Error(tr("Failed to parse XML: %1").arg(quotedPayload(QString::fromUtf8(bytes))));
    };
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        throw parseFailed();
    if (reader.qualifiedName() != QLatin1String("properties")) {
        // A syntax error anywhere is reported before what the content holds.
        if (PropertyFileSourceXmlStream rest(&reader); !rest.finish())
            throw parseFailed();
        throw Error(tr("Not a valid property list: %1").arg(quotedPayload(QString::fromUtf8(bytes))));
    }
    PropertyFileSourceXmlStream source(&reader);
    QList<QSharedPointer<Property>> result;
    try {
        result = readFragmentItems(&source);
    } catch (const Error&) {
        // An Error about the content gives way to a syntax error further on; if the rest parses,
        // the original one is rethrown.
        if (!source.finish())
            throw parseFailed();
        throw;
    }
    if (!source.finish())
        throw parseFailed();
    return result;
}

// An empty optional means "use the stream reader", whereas an empty list is a valid result for a
// properties element without children.
std::optional<QList<QSharedPointer<Property>>> DataModelReader::readPlainXmlFragment(const QByteArray& bytes)
{
    PropertyFileSourceXmlPlain source(bytes, PropertyFileSourceXmlPlain::Part::Element);
    if (!source.isPlain() || source.tagName() != QLatin1String("properties"))
        return std::nullopt;
    QList<QSharedPointer<Property>> result;
    try {
        result = readFragmentItems(&source);
    } catch (const Error&) {
        // The message is dropped because the caller parses the same bytes again from the start and
        // reports its own.
        return std::nullopt;
    }
    if (!source.finish())
        return std::nullopt;
    return result;
}

// Shared by both XML routes, so they build items identically; the source must already stand on the
// properties element, whose direct children become the items.
QList<QSharedPointer<Property>> DataModelReader::readFragmentItems(PropertyFileSource* source)
{
    QList<QSharedPointer<Property>> result;
    PropertyFileReadVisitor visitor(m_project, this);
    while (source->nextChild()) {
        QSharedPointer<Property> item(createElement(source->tagName(), nullptr));
        visitor.read(source, item.get(), QStringLiteral("/"));
        result.append(item);
    }
    return result;
}

QList<QSharedPointer<Property>> DataModelReader::readPtfPayload(const QByteArray& data)
{
    if (!data.startsWith(ptfSignature))
        throw Error(tr("Not a valid clipboard payload"));
    QList<QSharedPointer<Property>> result;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype boundary = data.indexOf(ptfDocumentStart, start + 1);
        // The newline stays with the document before it, so the next one starts at its signature.
        // In "!ptf-A\n!ptf-B" the boundary is 6, giving bytes 0 to 6 and then 7 to 12.
        const qsizetype end = boundary < 0 ? data.size() : boundary + 1;
        const QByteArray document = data.mid(start, end - start);
        start = end;

        PropertyTextSourceBuffer source(document);
        // These views own no bytes, so what they point to must outlive the conversion of the type
        // name below.
        QByteArrayView typeName;
        QByteArrayView application;
        int format = 0;
        int schema = 0;
        source.readHeader(typeName, format, schema, application);
        // Checked before the item is created; one document with a newer schema rejects the whole
        // payload, including items already read.
        if (schema > 1)
            throw Error(tr("This clipboard payload was created with a newer version of LexonEdit"));
        QSharedPointer<Property> item(createElement(QString::fromUtf8(typeName), nullptr));
        PropertyTextReadVisitor visitor(m_project, this);
        visitor.read(&source, item.get(), QStringLiteral("/"));
        result.append(item);
    }
    return result;
}
