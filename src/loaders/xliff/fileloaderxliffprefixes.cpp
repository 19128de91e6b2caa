// The XLIFF loader: namespace prefixes of units that move from one file into another. A file
// written from another language's file takes over some units of the language's old file as
// they were; a prefix they use that only the old file declared (on its root or file element)
// is declared on the unit itself, so that the new file stays well-formed with namespaces.

#include "loaders/xliff/fileloaderxliffinternal.h"

#include <QDomNamedNodeMap>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>

namespace xliff {

namespace {

const QString xmlnsPrefix = QStringLiteral("xmlns:");

void addDeclarations(Prefixes& prefixes, const QList<std::pair<QString, QString>>& attributes)
{
    for (const auto& [name, value] : attributes) {
        if (name.startsWith(xmlnsPrefix) && !prefixes.contains(name.mid(xmlnsPrefix.size())))
            prefixes.insert(name.mid(xmlnsPrefix.size()), value);
    }
}

QList<std::pair<QString, QString>> attributesOf(const QDomElement& element)
{
    QList<std::pair<QString, QString>> pairs;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        pairs.append({map.item(i).nodeName(), map.item(i).nodeValue()});
    return pairs;
}

} // namespace

Prefixes outerPrefixes(const QByteArray& data)
{
    Prefixes prefixes;
    // Only the head is read: the reader gets the bytes a piece at a time, as it asks for them,
    // and decodes no more than it reads.
    constexpr qsizetype piece = 16 * 1024;
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    qsizetype given = 0;
    const auto giveMore = [&] {
        const qsizetype size = std::min(piece, data.size() - given);
        reader.addData(QByteArray::fromRawData(data.constData() + given, size));
        given += size;
    };
    giveMore();
    int depth = 0;
    while (!reader.atEnd() || reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            if (given >= data.size())
                break;
            giveMore();
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // The units stand below the file elements: the rest is not read.
            if (depth > 2)
                break;
            addDeclarations(prefixes, attributePairs(reader.attributes()));
        }
    }
    return prefixes;
}

Prefixes outerPrefixes(const QDomDocument& document)
{
    Prefixes prefixes;
    const QDomElement root = document.documentElement();
    addDeclarations(prefixes, attributesOf(root));
    for (QDomElement file = root.firstChildElement(); !file.isNull(); file = file.nextSiblingElement())
        addDeclarations(prefixes, attributesOf(file));
    return prefixes;
}

Prefixes prefixesToDeclare(const QString& unitText, const Prefixes& old, const Prefixes& present)
{
    Prefixes missing;
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        if (present.value(it.key()) == it.value() && present.contains(it.key()))
            continue;
        const QString used = it.key() + u':';
        // Used as an element's or attribute's prefix, and not declared on the unit itself.
        if (unitText.contains(u'<' + used) || unitText.contains(u' ' + used) || unitText.contains(u'\n' + used)
            || unitText.contains(u'\t' + used)) {
            if (!unitText.contains(xmlnsPrefix + it.key() + u'='))
                missing.insert(it.key(), it.value());
        }
    }
    return missing;
}

void declarePrefixes(QDomElement& unit, const Prefixes& old, const Prefixes& present)
{
    if (old.isEmpty())
        return;
    QString text;
    QTextStream out(&text);
    unit.save(out, -1);
    const Prefixes missing = prefixesToDeclare(text, old, present);
    for (auto it = missing.cbegin(); it != missing.cend(); ++it)
        unit.setAttribute(xmlnsPrefix + it.key(), it.value());
}

QByteArray withPrefixesDeclared(const QByteArray& unit, const Prefixes& old, const Prefixes& present)
{
    if (old.isEmpty())
        return unit;
    const Prefixes missing = prefixesToDeclare(QString::fromUtf8(unit), old, present);
    if (missing.isEmpty())
        return unit;
    QXmlStreamReader reader(unit);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        return {};
    // Where the start tag ends: before its "/>" or ">".
    qsizetype end = qsizetype(reader.characterOffset());
    if (end <= 0 || end > unit.size())
        return {};
    end -= 1;
    if (end > 0 && unit.at(end - 1) == '/')
        --end;
    QByteArray declarations;
    for (auto it = missing.cbegin(); it != missing.cend(); ++it) {
        QString value;
        if (!appendEscaped(value, it.value()))
            return {};
        declarations += ' ' + (xmlnsPrefix + it.key()).toUtf8() + "=\"" + value.toUtf8() + '"';
    }
    QByteArray result = unit;
    result.insert(end, declarations);
    return result;
}

} // namespace xliff
